#include "daily_tally.h"

#include <charconv>
#include <map>

#include "data_manager.h"
#include "study_error.h"

namespace {

const char* const MSG_UNREADABLE =
    "学習記録を読み込めませんでした（記録ファイルは変更していません）。";

struct Counts {
    long long total = 0;
    long long correct = 0;
};

[[noreturn]] void unreadable(const std::string& why) {
    throw StudyError(MSG_UNREADABLE, data_manager::RESULTS_FILE + " " + why);
}

} // namespace

double round_to_tenth(double value) {
    // to_chars rounds the exact binary value, ties to even, as printf does; reading
    // the digits back gives the double nearest to that decimal.
    char buf[400]; // room for the longest fixed-point double
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    double rounded = value;
    std::from_chars(buf, written.ptr, rounded);
    return rounded;
}

double correct_rate(long long correct, long long total) {
    return round_to_tenth(static_cast<double>(correct) / static_cast<double>(total) * 100.0);
}

std::string_view day_key(std::string_view timestamp) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < timestamp.size(); ++i) {
        // Count characters, not bytes: a UTF-8 continuation byte starts none.
        if ((static_cast<unsigned char>(timestamp[i]) & 0xC0) != 0x80 && chars++ == 10)
            return timestamp.substr(0, i);
    }
    return timestamp;
}

DailyTally tally_by_day(const ResultLog& log) {
    if (!log.is_array)
        unreadable("does not hold an array");
    std::map<std::string, Counts, std::less<>> days;
    // Entries come mostly in time order, so the day of the previous entry is
    // usually the day of this one.
    std::string last_key;
    Counts* last = nullptr;
    std::string decoded;
    const std::size_t n = log.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ResultLog::Entry& e = log.entries[i];
        // The timestamps lie a few hundred bytes apart in a text long gone from the
        // cache; asking for those a few entries ahead hides most of the wait.
        if (i + 8 < n)
            __builtin_prefetch(log.text.data() + log.entries[i + 8].timestamp.begin);
        using C = ResultLog::Entry::Correct;
        if (!e.is_object || !e.has_timestamp)
            unreadable("holds an entry without a text \"timestamp\"");
        if (e.correct != C::True && e.correct != C::False)
            unreadable("holds an entry without a true/false \"correct\"");
        std::string_view timestamp =
            std::string_view(log.text).substr(e.timestamp.begin, e.timestamp.length);
        if (e.timestamp.escaped) {
            decoded = log.decode(e.timestamp);
            timestamp = decoded;
        }
        const std::string_view key = day_key(timestamp);
        if (!last || key != last_key) {
            auto it = days.find(key);
            if (it == days.end())
                it = days.emplace(std::string(key), Counts{}).first;
            last_key = key;
            last = &it->second;
        }
        ++last->total;
        if (e.correct == C::True)
            ++last->correct;
    }

    DailyTally tally;
    tally.days.reserve(days.size());
    tally.totals.reserve(days.size());
    tally.correct_rates.reserve(days.size());
    for (const auto& [day, counts] : days) {
        tally.days.push_back(day);
        tally.totals.push_back(counts.total);
        tally.correct_rates.push_back(correct_rate(counts.correct, counts.total));
    }
    return tally;
}

std::optional<DailyTally> load_daily_tally() {
    ResultLog log;
    json::ParseError error;
    switch (data_manager::read_results_file(log, MSG_UNREADABLE, &error)) {
    case data_manager::ResultsRead::Missing:
        return std::nullopt;
    case data_manager::ResultsRead::NotJson:
        unreadable("is not valid JSON (" + error.what + " at byte " + std::to_string(error.offset) +
                   ")");
    case data_manager::ResultsRead::Read:
        break;
    }
    return tally_by_day(log);
}

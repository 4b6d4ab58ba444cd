#include "daily_tally.h"

#include <charconv>
#include <map>

#include "data_manager.h"
#include "record_files.h"
#include "study_error.h"

namespace {

struct Counts {
    long long total = 0;
    long long correct = 0;
};

[[noreturn]] void unreadable(const std::string& why) {
    throw StudyError(data_manager::MSG_RESULTS_UNREADABLE, data_manager::RESULTS_FILE + " " + why);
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

DailyTally tally_by_day(const std::vector<ResultEntry>& entries) {
    std::map<std::string, Counts, std::less<>> days;
    // Entries come mostly in time order, so the day of the previous entry is
    // usually the day of this one.
    std::string last_key;
    Counts* last = nullptr;
    for (const ResultEntry& e : entries) {
        using C = ResultEntry::Correct;
        if (!e.is_object || !e.has_timestamp)
            unreadable("holds an entry without a text \"timestamp\"");
        if (e.correct != C::True && e.correct != C::False)
            unreadable("holds an entry without a true/false \"correct\"");
        const std::string_view key = day_key(e.timestamp);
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
    ResultsLog log;
    if (!data_manager::read_results_log(log))
        return std::nullopt;
    return tally_by_day(log.entries());
}

#include "daily_tally.h"

#include <charconv>
#include <map>

#include "records.h"

namespace {

struct Counts {
    long long total = 0;
    long long correct = 0;
};

[[noreturn]] void unreadable(const std::string& why) {
    records::results_damaged(why);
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

namespace {

// Counts entries one at a time, as they are read. The first entry that is not a
// graded answer is remembered and reported once all are in.
class DayCounter {
public:
    void add(const ResultEntry& e) {
        using C = ResultEntry::Correct;
        if (!problem_.empty())
            return;
        if (!e.is_object || !e.has_timestamp) {
            problem_ = "holds an entry without a text \"timestamp\"";
            return;
        }
        if (e.correct != C::True && e.correct != C::False) {
            problem_ = "holds an entry without a true/false \"correct\"";
            return;
        }
        const std::string_view key = day_key(e.timestamp);
        // Entries come mostly in time order, so the day of the previous entry is
        // usually the day of this one.
        if (!last_ || key != last_key_) {
            auto it = days_.find(key);
            if (it == days_.end())
                it = days_.emplace(std::string(key), Counts{}).first;
            last_key_ = key;
            last_ = &it->second;
        }
        ++last_->total;
        if (e.correct == C::True)
            ++last_->correct;
    }

    DailyTally tally() const {
        if (!problem_.empty())
            unreadable(problem_);
        DailyTally tally;
        tally.days.reserve(days_.size());
        tally.totals.reserve(days_.size());
        tally.correct_rates.reserve(days_.size());
        for (const auto& [day, counts] : days_) {
            tally.days.push_back(day);
            tally.totals.push_back(counts.total);
            tally.correct_rates.push_back(correct_rate(counts.correct, counts.total));
        }
        return tally;
    }

private:
    std::map<std::string, Counts, std::less<>> days_;
    std::string last_key_;
    Counts* last_ = nullptr;
    std::string problem_;
};

} // namespace

DailyTally tally_by_day(const std::vector<ResultEntry>& entries) {
    DayCounter counter;
    for (const ResultEntry& e : entries)
        counter.add(e);
    return counter.tally();
}

std::optional<DailyTally> load_daily_tally(records::Records& records) {
    DayCounter counter;
    ResultsLog log;
    // Counted while the walk has each entry's text at hand; a later pass over the
    // kept entries would fetch every timestamp from memory again.
    log.hand_entries_to([&counter](const ResultEntry& e) { counter.add(e); });
    if (!records.read_results_log(log))
        return std::nullopt;
    return counter.tally();
}

#include "daily_tally.h"

#include <charconv>
#include <map>

#include "records.h"

namespace pelmora::records {

namespace {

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

void DayTally::add(const records::Answer& a) {
    if (!problem_.empty())
        return;
    if (!a.has_timestamp) {
        problem_ = "holds an entry without a text \"timestamp\"";
        return;
    }
    if (!a.graded) {
        problem_ = "holds an entry without a true/false \"correct\"";
        return;
    }
    const std::string_view key = day_key(a.timestamp);
    // Answers come mostly in time order, so the day of the previous one is usually
    // the day of this one.
    if (!last_ || key != last_key_) {
        auto it = days_.find(key);
        if (it == days_.end())
            it = days_.emplace(std::string(key), Counts{}).first;
        last_key_ = key;
        last_ = &it->second;
    }
    ++last_->total;
    if (a.correct)
        ++last_->correct;
}

DailyTally DayTally::result() const {
    if (!problem_.empty())
        unreadable(problem_);
    DailyTally tally;
    tally.days.reserve(days_.size());
    tally.totals.reserve(days_.size());
    tally.corrects.reserve(days_.size());
    tally.correct_rates.reserve(days_.size());
    for (const auto& [day, counts] : days_) {
        tally.days.push_back(day);
        tally.totals.push_back(counts.total);
        tally.corrects.push_back(counts.correct);
        tally.correct_rates.push_back(correct_rate(counts.correct, counts.total));
    }
    return tally;
}

DailyTally tally_by_day(const std::vector<records::Answer>& answers) {
    DayTally tally;
    for (const records::Answer& a : answers)
        tally.add(a);
    return tally.result();
}

std::optional<DailyTally> load_daily_tally(records::AnswerSource& records) {
    DayTally tally;
    records::ResultsLog log;
    // Counted while the walk has each answer at hand; a later pass over kept answers
    // would fetch every timestamp from memory again.
    if (!records.read_answers(log, [&tally](const records::Answer& a) { tally.add(a); }))
        return std::nullopt;
    return tally.result();
}

} // namespace pelmora::records

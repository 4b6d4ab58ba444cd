#pragma once
// Answers per calendar day: how many were graded and what share of them was right.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "records.h"
#include "results_reader.h"

namespace pelmora::records {

// One element per day with answers, days ascending; a day's place in these lists
// is its position on the chart.
struct DailyTally {
    std::vector<std::string> days;     // the day keys, "YYYY-MM-DD"
    std::vector<long long> totals;     // answers graded that day
    std::vector<long long> corrects;   // of them answered right
    std::vector<double> correct_rates; // percent right, rounded to one decimal
};

// The multiple of 0.1 nearest to the exact value of `value`; an exact tie goes to
// the even last digit (6.25 → 6.2, 18.75 → 18.8).
double round_to_tenth(double value);

// `correct` ÷ `total` × 100, rounded to one decimal.
double correct_rate(long long correct, long long total);

// Counts answers one at a time, as they are read, each on the day of its day key.
class DayTally {
public:
    void add(const records::Answer& answer);
    // Throws RecordError (ResultsUnreadable) unless each answer held a text
    // "timestamp" and a true/false "correct".
    DailyTally result() const;

private:
    struct Counts {
        long long total = 0;
        long long correct = 0;
    };
    std::map<std::string, Counts, std::less<>> days_;
    std::string last_key_;
    Counts* last_ = nullptr;
    std::string problem_;
};

// Throws as DayTally::result does.
DailyTally tally_by_day(const std::vector<records::Answer>& answers);

// The tally of the results file, or nothing when there is no results file. Creates
// nothing. Throws RecordError (ResultsUnreadable) when the file cannot be read or is not a results
// log.
std::optional<DailyTally> load_daily_tally(records::AnswerSource& records);

} // namespace pelmora::records

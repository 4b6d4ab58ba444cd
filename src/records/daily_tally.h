#pragma once
// Answers per calendar day: how many were graded and what share of them was right.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"
#include "results_reader.h"

// One element per day with answers, days ascending; a day's place in these lists
// is its position on the chart.
struct DailyTally {
    std::vector<std::string> days;     // the day keys, "YYYY-MM-DD"
    std::vector<long long> totals;     // answers graded that day
    std::vector<double> correct_rates; // percent right, rounded to one decimal
};

// The multiple of 0.1 nearest to the exact value of `value`; an exact tie goes to
// the even last digit (6.25 → 6.2, 18.75 → 18.8).
double round_to_tenth(double value);

// `correct` ÷ `total` × 100, rounded to one decimal.
double correct_rate(long long correct, long long total);

// The day key of a timestamp: its first 10 characters (the local date).
std::string_view day_key(std::string_view timestamp);

// Throws RecordError (ResultsUnreadable) unless each entry holds a text "timestamp" and a
// true/false "correct".
DailyTally tally_by_day(const std::vector<ResultEntry>& entries);

// The tally of the results file, or nothing when there is no results file. Creates
// nothing. Throws RecordError (ResultsUnreadable) when the file cannot be read or is not a results
// log.
std::optional<DailyTally> load_daily_tally(records::Records& records);

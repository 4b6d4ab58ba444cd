#pragma once
// A minimal per-day tally of answers and right answers over the indexed results
// file, so the statistics path can be measured before the chart lands.

#include <string>
#include <vector>

#include "results_log.h"

namespace bench {

struct DayCount {
    std::string day; // the first 10 characters of the timestamps
    long total = 0;
    long correct = 0;
};

// Days ascending, with their counts; empty when the log is not an array.
std::vector<DayCount> tally_days(const ResultLog& log);

} // namespace bench

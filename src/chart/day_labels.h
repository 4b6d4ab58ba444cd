#pragma once
// Which days on the chart carry a date label, and which stretch of days a zoom
// shows. Days are counted by their place on the chart, 0 for the first.

#include <cstddef>
#include <vector>

namespace pelmora::chart {

// Of `count` days set `pitch` apart, the ones to label when two labels need at
// least `spacing` between them: every day while they all fit; otherwise every k-th
// day from the first, k the smallest step that fits. The last day is always
// labelled, in place of a regular label that would stand too close to it.
std::vector<std::size_t> labelled_days(std::size_t count, double pitch, double spacing);

struct DayRange {
    std::size_t first = 0;
    std::size_t count = 0;

    bool operator==(const DayRange&) const = default;
};

// The `span` days of `total` that end with day `last`, moved left or right as far
// as needed to lie within the history; all days when `span` is 0 or covers them.
DayRange zoomed_range(std::size_t total, std::size_t span, std::size_t last);

} // namespace pelmora::chart

#include "day_labels.h"

#include <algorithm>
#include <cmath>

namespace pelmora::chart {

std::vector<std::size_t> labelled_days(std::size_t count, double pitch, double spacing) {
    std::vector<std::size_t> days;
    if (count == 0)
        return days;
    // A hair of tolerance, so that labels that exactly touch still count as fitting.
    double step = 1;
    if (pitch <= 0)
        step = static_cast<double>(count);
    else if (spacing > pitch)
        step = std::ceil(spacing / pitch - 1e-9);
    const auto k = static_cast<std::size_t>(std::min(step, static_cast<double>(count)));
    const std::size_t last = count - 1;
    for (std::size_t day = 0; day == 0 || day + k <= last; day += k)
        days.push_back(day);
    if (days.back() != last)
        days.push_back(last);
    return days;
}

DayRange zoomed_range(std::size_t total, std::size_t span, std::size_t last) {
    if (span == 0 || span >= total)
        return {0, total};
    last = std::clamp(last, span - 1, total - 1);
    return {last + 1 - span, span};
}

} // namespace pelmora::chart

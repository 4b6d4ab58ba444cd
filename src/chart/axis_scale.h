#pragma once

namespace pelmora::chart {
// The range and tick spacing of a value axis, taken from the data it shows: a
// small margin beyond the data, ticks at round multiples.

struct AxisScale {
    double min = 0;
    double max = 1;
    double step = 1;  // distance between ticks, ticks at whole multiples of it
    int decimals = 0; // digits after the point that the tick labels need
};

// `lo`..`hi` is the data's extent. With `from_zero` the axis starts at 0 exactly
// (bars stand on it); with `whole_numbers` the ticks fall on whole numbers only.
AxisScale axis_scale(double lo, double hi, bool from_zero, bool whole_numbers);

} // namespace pelmora::chart

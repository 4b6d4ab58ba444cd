#include "axis_scale.h"

#include <algorithm>
#include <cmath>

namespace pelmora::chart {

namespace {

constexpr double MARGIN = 0.05; // of the data's extent, beyond each end
constexpr double MAX_STEPS = 8; // between the lowest and the highest tick

} // namespace

AxisScale axis_scale(double lo, double hi, bool from_zero, bool whole_numbers) {
    if (from_zero)
        lo = std::min(lo, 0.0);
    if (hi <= lo) {
        // A single value still needs a scale around it.
        const double pad = std::max(std::abs(lo) * MARGIN, 1.0);
        lo -= from_zero && lo == 0 ? 0 : pad;
        hi += pad;
    }
    const double margin = (hi - lo) * MARGIN;
    AxisScale s;
    s.min = from_zero && lo == 0 ? 0 : lo - margin;
    s.max = hi + margin;

    // The smallest of 1, 2, 2.5 and 5 times a power of ten that spans the range in
    // at most MAX_STEPS steps.
    const double wanted = (s.max - s.min) / MAX_STEPS;
    int exponent = static_cast<int>(std::floor(std::log10(wanted)));
    if (whole_numbers)
        exponent = std::max(exponent, 0);
    for (;;) {
        const double power = std::pow(10.0, exponent);
        for (const double m : {1.0, 2.0, 2.5, 5.0}) {
            if (m == 2.5 && whole_numbers && exponent == 0)
                continue;
            if (m * power >= wanted * (1 - 1e-9)) {
                s.step = m * power;
                s.decimals = std::max(0, -exponent + (m == 2.5 ? 1 : 0));
                return s;
            }
        }
        ++exponent;
    }
}

} // namespace pelmora::chart

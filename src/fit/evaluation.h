#pragma once
// How well a parameter set predicts a history: the measures of the FSRS
// optimiser's own evaluation, and the calibration data for a chart.

#include <array>
#include <cstddef>

#include "history.h"
#include "parameters.h"

namespace pelmora::fit {

// The items whose predicted recall fell in one tenth of the range.
struct CalibrationBin {
    std::size_t count = 0;
    double predicted = 0; // the mean predicted recall
    double actual = 0;    // the share answered right
};

struct Evaluation {
    std::size_t items = 0;
    // The recency-weighted binary cross-entropy between predicted recall and outcome.
    double log_loss = 0;
    // The root of the weighted mean squared gap between mean predicted recall and the
    // share right, over bins of items alike in interval, number of earlier reviews
    // and lapses.
    double rmse_bins = 0;
    // Bin i holds predictions from i/10 up to (i+1)/10; the last one includes 1.
    std::array<CalibrationBin, 10> calibration{};
};

// The evaluation of `w` over the items of `history` whose ranks lie in [from, to),
// each predicted from its card's whole history before it. An item's weight grows
// with its place in time, from 0.25 for the oldest to 1 for the newest.
Evaluation evaluate(const History& history, const Parameters& w, std::size_t from = 0,
                    std::size_t to = static_cast<std::size_t>(-1));

} // namespace pelmora::fit

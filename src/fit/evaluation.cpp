/*
 * Replays each card's reviews in order through the memory model and scores the recall predicted
 * just before each item whose rank is in range. One pass feeds three tallies: the weighted log
 * loss, a map of bins keyed by interval, review count and lapses, and ten calibration bins. Sums
 * become means only after the last card, so the closing loops must follow the replay.
 */
#include "evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "fsrs_step.h"
#include "recency.h"

namespace pelmora::fit {

namespace {

// The bin of a value on a geometric scale: scale * base^floor(log_base(x)) * then,
// rounded (the two factors apart, so that the rounding falls as the optimiser's).
std::uint32_t geometric_bin(double x, double base, double scale, double then = 1) {
    // For an interval of 10 with base 3.62, the logarithm is about 1.79 and its floor 1, so 2.48 *
    // 3.62 * 100 rounds to 898.
    return static_cast<std::uint32_t>(
        std::round(scale * std::pow(base, std::floor(std::log(x) / std::log(base))) * then));
}

struct Bin {
    double predicted = 0;
    double actual = 0;
    double count = 0;
    double weight = 0;
};

} // namespace

Evaluation evaluate(const History& history, const Parameters& w, std::size_t from, std::size_t to) {
    to = std::min(to, history.items);
    Evaluation e;
    if (from >= to)
        return e;
    const StepModel<double> model(w.data());
    // Weights span the chosen range alone, hence the rank is passed less `from`.
    const Recency recency(to - from);
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, Bin> bins;
    double loss = 0, weights = 0;
    for (const Card& card : history.cards) {
        const Review* r = history.reviews.data() + card.first;
        MemoryState<double> m = model.first(r[0].rating());
        long long_term = 0, lapses = 0;
        for (std::uint32_t t = 1; t < card.count; ++t) {
            const Review& now = r[t];
            if (now.is_item()) {
                // Counted even when the rank is out of range, since later items' bins depend on
                // the full history.
                ++long_term;
                if (now.rank() >= from && now.rank() < to) {
                    const double p = model.recall(now.delta_t, m.s);
                    const double y = now.right() ? 1.0 : 0.0;
                    const double weight = recency.weight(now.rank() - from);
                    loss -= weight * (now.right() ? std::log(p) : std::log(1.0 - p));
                    weights += weight;
                    // One lapse gives bin 2, so 0 stays free for cards without any.
                    const auto key = std::make_tuple(
                        geometric_bin(now.delta_t, 3.62, 2.48, 100),
                        geometric_bin(static_cast<double>(long_term + 1), 1.89, 1.99),
                        lapses == 0 ? 0u : geometric_bin(static_cast<double>(lapses), 1.73, 1.65));
                    Bin& b = bins[key];
                    b.predicted += p;
                    b.actual += y;
                    b.count += 1;
                    b.weight += weight;
                    // A prediction of exactly 1 would index 10, so it is capped at 9.
                    CalibrationBin& c =
                        e.calibration[std::min<std::size_t>(9, static_cast<std::size_t>(p * 10))];
                    ++c.count;
                    c.predicted += p;
                    c.actual += y;
                    ++e.items;
                }
                // Raised after scoring, so an item's own outcome never affects its bin.
                if (!now.right())
                    ++lapses;
            }
            m = model.next(m, now.delta_t, now.rating());
        }
    }
    e.log_loss = weights > 0 ? loss / weights : 0;
    double gap = 0, bin_weights = 0;
    for (const auto& [key, b] : bins) {
        const double d = b.predicted / b.count - b.actual / b.count;
        // Means of 0.8 predicted and 0.5 actual add 0.09 times the bin's weight.
        gap += d * d * b.weight;
        bin_weights += b.weight;
    }
    e.rmse_bins = bin_weights > 0 ? std::sqrt(gap / bin_weights) : 0;
    for (CalibrationBin& c : e.calibration)
        if (c.count != 0) {
            c.predicted /= static_cast<double>(c.count);
            c.actual /= static_cast<double>(c.count);
        }
    return e;
}

} // namespace pelmora::fit

#pragma once
// The first step of a fit: the initial stabilities w[0..3] from the cards' first
// items alone (how often a card was still known the first time it came back, by its
// first rating and the days until then), and the choice of the cards the rest of the
// fit learns from. A card whose first interval is rare for its first rating (those
// groups that together make the smallest twentieth, at least 20 cards, and any of
// fewer than 6 cards or over 100 days) is left out of the whole fit.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "history.h"
#include "parameters.h"

namespace pelmora::fit {

struct Pretraining {
    std::vector<char> card_kept; // per card of the history
    std::size_t train_items = 0; // items of the kept cards
    std::size_t first_items = 0; // first items the initial stabilities come from
    double average_recall = 0;   // the share right of the kept items
    // By first rating (1 or 3), how many first items had it.
    std::map<int, std::size_t> rating_count;
    // Nothing when no group of first items was large enough.
    std::optional<std::array<double, 4>> initial_stability;
};

// The pretraining on the items of `history` ranked below `cut`.
Pretraining pretrain(const History& history, std::size_t cut);

// The four initial stabilities from those of the ratings seen (`by_rating`, keyed 1
// to 4, each seen `rating_count` times): kept in order of rating, the missing ones
// filled in from the seen ones, each within 0.001 to 100 days.
std::array<double, 4> fill_initial_stability(std::map<int, double> by_rating,
                                             const std::map<int, std::size_t>& rating_count);

} // namespace pelmora::fit

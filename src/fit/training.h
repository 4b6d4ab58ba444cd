#pragma once
// The second step of a fit: all 21 parameters, by gradient descent on the
// recency-weighted binary cross-entropy between predicted recall and outcome, plus a
// pull of each parameter towards where it started, in units of its spread between
// learners. Adam (learning rate 0.04, cosine annealing to 0), batches of up to 512
// items, 5 epochs; after every step each parameter is clipped to its bounds, and the
// parameters of the epoch with the least loss are the result.

#include <cstddef>
#include <optional>
#include <stop_token>

#include "history.h"
#include "parameters.h"
#include "pretraining.h"

namespace pelmora::fit {

struct TrainingConfig {
    int epochs = 5;
    std::size_t batch_size = 512;
    double learning_rate = 0.04;
    // An item with more answers than this is left out (and its card's later ones).
    std::size_t max_answers = 256;
    std::uint64_t seed = 2023; // of the order of the batches in each epoch
};

// Trains from `start` on the items of the kept cards of `pre` ranked below `cut`.
// Nothing when `stop` was asked for.
std::optional<Parameters> train(const History& history, std::size_t cut, const Pretraining& pre,
                                const Parameters& start, std::stop_token stop = {},
                                const TrainingConfig& config = {});

} // namespace pelmora::fit

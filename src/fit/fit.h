#pragma once
// The learner's own FSRS-6 parameters, fitted to the log's answers, and whether they
// predict the learner better than the defaults. Long work: run it off the window's
// thread; it stops early when asked.

#include <cstddef>
#include <optional>
#include <stop_token>
#include <vector>

#include "answer.h"
#include "evaluation.h"
#include "history.h"
#include "parameters.h"

namespace pelmora::fit {

// Below this many items no fit is tried.
inline constexpr std::size_t MIN_ITEMS = 64;
// The share of the items, oldest first, that the check of a fit is fitted on; it is
// judged on the rest.
inline constexpr double SPLIT_SHARE = 0.8;

// What the fit's rules let it fit on a history.
enum class Fitted {
    None,             // too little: the defaults
    InitialStability, // w[0..3] alone, from the cards' first items
    All,              // all 21
};

struct Result {
    // The parameters to use: the personal ones when kept, else the defaults.
    Parameters parameters = DEFAULT_PARAMETERS;
    // What the fit on the whole history gave (the defaults when nothing was fitted).
    Parameters personal = DEFAULT_PARAMETERS;
    bool personal_kept = false;
    Fitted fitted = Fitted::None;
    std::size_t answers = 0; // answers replayed
    std::size_t items = 0;
    // How many more items a fit needs at least (0 once there are MIN_ITEMS); every
    // answer to a card on a later day than its previous answer is one.
    std::size_t items_needed = 0;
    // Over the whole history.
    Evaluation defaults_evaluation;
    Evaluation personal_evaluation;
    // The check: the log loss on the later part of the defaults and of the
    // parameters fitted on the earlier part. Nothing when no fit was tried.
    std::optional<double> check_defaults_loss;
    std::optional<double> check_fitted_loss;
};

// What the rules fit on the items of `history` ranked below `cut`, and the
// parameters; nothing when `stop` was asked for.
struct Fit {
    Fitted fitted = Fitted::None;
    Parameters parameters = DEFAULT_PARAMETERS;
};
std::optional<Fit> fit_items(const History& history, std::size_t cut, std::stop_token stop = {});

// Fits the parameters to `answers` (the log's, in file order), checks them on a
// split in time, and evaluates both sets over the whole history. Nothing when
// `stop` was asked for.
std::optional<Result> fit(const std::vector<records::Answer>& answers, std::stop_token stop = {});
// The same on a history made already.
std::optional<Result> fit_history(const History& history, std::stop_token stop = {});

} // namespace pelmora::fit

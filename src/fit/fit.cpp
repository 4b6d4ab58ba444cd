#include "fit.h"

#include <cmath>

#include "pretraining.h"
#include "training.h"

namespace pelmora::fit {

std::optional<Fit> fit_items(const History& history, std::size_t cut, std::stop_token stop) {
    cut = std::min(cut, history.items);
    Fit out;
    if (cut < MIN_ITEMS)
        return out;
    const Pretraining pre = pretrain(history, cut);
    // With too few items, or none whose first interval is common enough, the
    // defaults.
    if (pre.train_items < 8 || !pre.initial_stability)
        return out;
    Parameters start = DEFAULT_PARAMETERS;
    std::copy(pre.initial_stability->begin(), pre.initial_stability->end(), start.begin());
    out.parameters = start;
    out.fitted = Fitted::InitialStability;
    // Nothing beyond first items, or too few items left for the rest.
    if (pre.train_items == pre.first_items || pre.train_items < MIN_ITEMS)
        return out;
    std::optional<Parameters> trained = train(history, cut, pre, start, stop);
    if (!trained)
        return std::nullopt;
    for (double v : *trained)
        if (!std::isfinite(v))
            return out;
    // The initial stabilities of the ratings never seen follow from the seen ones.
    std::map<int, double> seen;
    for (const auto& [rating, count] : pre.rating_count)
        seen[rating] = (*trained)[static_cast<std::size_t>(rating - 1)];
    const std::array<double, 4> s = fill_initial_stability(seen, pre.rating_count);
    std::copy(s.begin(), s.end(), trained->begin());
    out.parameters = *trained;
    out.fitted = Fitted::All;
    return out;
}

std::optional<Result> fit_history(const History& history, std::stop_token stop) {
    Result r;
    r.answers = history.answers;
    r.items = history.items;
    r.items_needed = history.items < MIN_ITEMS ? MIN_ITEMS - history.items : 0;
    r.defaults_evaluation = evaluate(history, DEFAULT_PARAMETERS);
    r.personal_evaluation = r.defaults_evaluation;
    if (r.items_needed != 0)
        return r;
    const std::optional<Fit> whole = fit_items(history, history.items, stop);
    if (!whole)
        return std::nullopt;
    r.fitted = whole->fitted;
    r.personal = whole->parameters;
    if (whole->fitted == Fitted::None)
        return r;
    r.personal_evaluation = evaluate(history, r.personal);
    // The check: fitted on the older items alone, do the parameters predict the newer
    // ones better than the defaults?
    const auto cut =
        static_cast<std::size_t>(std::floor(static_cast<double>(history.items) * SPLIT_SHARE));
    const std::optional<Fit> older = fit_items(history, cut, stop);
    if (!older)
        return std::nullopt;
    r.check_defaults_loss = evaluate(history, DEFAULT_PARAMETERS, cut).log_loss;
    r.check_fitted_loss = older->fitted == Fitted::None
                              ? *r.check_defaults_loss
                              : evaluate(history, older->parameters, cut).log_loss;
    r.personal_kept = *r.check_fitted_loss < *r.check_defaults_loss;
    if (r.personal_kept)
        r.parameters = r.personal;
    return r;
}

std::optional<Result> fit(const std::vector<records::Answer>& answers, std::stop_token stop) {
    return fit_history(history_of(answers), stop);
}

} // namespace pelmora::fit

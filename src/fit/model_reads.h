#pragma once
// What the program's reads of the log take from the fit: the cards' memory replayed
// with the parameters in use and whether a new fit is due; the fit itself on a
// snapshot of the log; and how well the defaults and the learner's own parameters
// predict the whole history, for the statistics window. Each is long work on a whole
// log: run it off the window's thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include "evaluation.h"
#include "fit.h"
#include "history.h"
#include "memory_model.h"
#include "parameter_cache.h"
#include "records.h"

namespace pelmora::fit {

// The replay's parameter set of a fit: its parameters to use, else the defaults.
records::memory_model::Parameters in_use(const std::optional<CachedFit>& model);

struct MemoryRead {
    std::vector<records::memory_model::WordMemory> memory;
    // The fit the memory was replayed with, when one matches the log.
    std::optional<CachedFit> model;
    // The log has no fit yet, one that no longer matches it, or has grown enough
    // since its fit.
    bool fit_due = false;
    std::size_t answers = 0;
};

// Every card's memory from `log`, replayed with `known` when it was fitted on the
// start of this log, else with the fit in `cache_file` when that was (the file is
// read only without `known`, and not at all when the path is empty), else with the
// defaults. Throws RecordError as
// records::memory_model::load_word_memory does.
MemoryRead read_memory(records::AnswerSource& log, const std::optional<CachedFit>& known,
                       const std::filesystem::path& cache_file);

// A fit of the whole log and the mark of the answers it was fitted on; nothing when
// `stop` was asked for. The log's text is let go before the fit starts, which holds
// only the history, eight bytes an answer.
struct FitRead {
    Result result;
    LogMark mark;
};
std::optional<FitRead> fit_log(records::AnswerSource& log, std::stop_token stop = {});

// How the learner's memory model does on the whole history.
struct ModelReport {
    // The fit in use, when one matches the log.
    std::optional<CachedFit> model;
    std::size_t answers = 0;
    std::size_t items = 0;
    // Items a fit still needs (0 from MIN_ITEMS on).
    std::size_t items_needed = 0;
    Evaluation defaults;
    // Of the fitted parameters, kept or not; the defaults' without a fit.
    Evaluation personal;
    // Whether the personal parameters are the ones in use.
    bool personal_in_use() const { return model && model->personal_kept; }
    // The evaluation of the parameters in use, whose calibration the panel draws.
    const Evaluation& in_use() const { return personal_in_use() ? personal : defaults; }
};
ModelReport model_report(const History& history, const std::optional<CachedFit>& model);

} // namespace pelmora::fit

/*
 * Joins one streaming pass over the log to the memory replay and to the fit, and sets the
 * evaluations of both parameter sets side by side for a report. Each read feeds a MarkCounter next
 * to its main consumer, so the same pass also yields the checksum that ties a fit to the log. When
 * the pass was made on a wrong guess, with another log's parameters or on answers out of time
 * order, the answers are read again through the ResultsLog.
 */
#include "model_reads.h"

#include <utility>

namespace pelmora::fit {

records::memory_model::Parameters in_use(const std::optional<CachedFit>& model) {
    return model ? records::memory_model::Parameters{model->parameters}
                 : records::memory_model::Parameters{};
}

MemoryRead read_memory(records::AnswerSource& log, const std::optional<CachedFit>& known,
                       const std::filesystem::path& cache_file) {
    MemoryRead out;
    const std::optional<CachedFit> cache = known                ? known
                                           : cache_file.empty() ? std::nullopt
                                                                : read_cache(cache_file);
    // Replayed with the fit's parameters as the answers come; in the rare case that
    // the fit turns out to be of another log, replayed again with the defaults.
    records::memory_model::Replay first(in_use(cache));
    // Without a cache the counter marks no answers and only counts them.
    MarkCounter marker(cache ? cache->fitted_on.count : 0);
    records::ResultsLog results;
    if (!log.read_answers(results, [&](const records::Answer& a) {
            first.add(a);
            marker.add(a);
        }))
        return out;
    out.answers = marker.answers();
    // This can be decided only after the whole pass, since the replay had to start before the mark
    // was known.
    if (cache && fitted_on_log(*cache, marker)) {
        out.model = cache;
        out.fit_due = cache->refit_due(out.answers);
        out.memory = records::memory_model::replay_log(first, results);
        return out;
    }
    out.fit_due = out.answers != 0;
    // Without a cache the first replay already ran on the defaults, so its result stands.
    if (!cache) {
        out.memory = records::memory_model::replay_log(first, results);
        return out;
    }
    records::memory_model::Replay defaults;
    results.read_again([&defaults](const records::Answer& a) { defaults.add(a); });
    out.memory = records::memory_model::replay_log(defaults, results);
    return out;
}

std::optional<FitRead> fit_log(records::AnswerSource& log, std::stop_token stop) {
    History history;
    MarkCounter marker;
    {
        // The block ends before the fit so that the answers and the builder are freed first. The
        // history holds numbers only, no views of the texts.
        records::ResultsLog results;
        HistoryBuilder builder;
        if (log.read_answers(results, [&](const records::Answer& a) {
                builder.add(a);
                marker.add(a);
            })) {
            if (std::optional<History> made = builder.finish()) {
                history = std::move(*made);
            } else {
                std::vector<records::Answer> all;
                results.read_again([&all](const records::Answer& a) { all.push_back(a); });
                history = history_of(all);
            }
        }
    }
    // The mark covers each answer streamed, including those the history leaves out, so its count
    // can exceed history.answers.
    const LogMark mark = marker.seen();
    std::optional<Result> result = fit_history(history, stop);
    if (!result)
        return std::nullopt;
    return FitRead{std::move(*result), mark};
}

ModelReport model_report(const History& history, const std::optional<CachedFit>& model) {
    ModelReport r;
    r.model = model;
    r.answers = history.answers;
    r.items = history.items;
    r.items_needed = history.items < MIN_ITEMS ? MIN_ITEMS - history.items : 0;
    r.defaults = evaluate(history, DEFAULT_PARAMETERS);
    // The personal set is evaluated even when it was not kept. With nothing fitted it would equal
    // the defaults, so their evaluation is reused.
    r.personal =
        model && model->fitted != Fitted::None ? evaluate(history, model->personal) : r.defaults;
    return r;
}

} // namespace pelmora::fit

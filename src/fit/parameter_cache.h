#pragma once
// The fitted parameters kept between runs in the data folder ("fsrs_params.json"),
// so that a long log is not fitted again at every start. Only a cache: the log stays
// the one record of study, and a missing, damaged or outdated cache file means a fit.
// It names how many of the log's answers it was fitted on and a checksum of them, so
// that a log that was changed or shortened since (not merely added to) is told apart.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "answer.h"
#include "fit.h"
#include "records.h"

namespace pelmora::fit {

inline const std::string CACHE_FILE = "fsrs_params.json";

// Refit once the log has grown by this share of the answers fitted on, or by
// REFIT_ANSWERS answers, whichever comes first.
inline constexpr double REFIT_SHARE = 0.1;
inline constexpr std::size_t REFIT_ANSWERS = 500;

// The first `count` answers of a log, told apart from any other answers.
struct LogMark {
    std::size_t count = 0;
    std::uint32_t checksum = 0;
    bool operator==(const LogMark&) const = default;
};
// The mark of the first `count` of `answers` (the log's entries in file order).
LogMark mark_of(const std::vector<records::Answer>& answers, std::size_t count);

// The same taken as the log's answers stream past, so that a read that keeps none
// can still tell whether a cache was fitted on its start: it marks the first `at`.
class MarkCounter {
public:
    // Without `at`, it marks every answer it is given.
    explicit MarkCounter(std::size_t at = static_cast<std::size_t>(-1));
    void add(const records::Answer& answer);
    // Every answer seen.
    std::size_t answers() const { return seen_; }
    // The mark of the first `at`; nothing while fewer have come.
    std::optional<LogMark> mark() const;
    // The mark of the answers seen, up to `at`.
    LogMark seen() const { return {std::min(seen_, at_), static_cast<std::uint32_t>(crc_)}; }

private:
    std::size_t at_;
    std::size_t seen_ = 0;
    unsigned long crc_;
};

struct CachedFit {
    Parameters parameters = DEFAULT_PARAMETERS; // to use
    Parameters personal = DEFAULT_PARAMETERS;   // what the fit gave
    bool personal_kept = false;
    Fitted fitted = Fitted::None;
    LogMark fitted_on;

    // Whether a log of `answers` entries, of which the fitted ones are the first, is
    // due for a new fit.
    bool refit_due(std::size_t answers) const;
};

// The cache file of a data folder.
std::filesystem::path cache_file(const records::RecordPaths& paths);

// The cached fit, when the file exists, can be read and was fitted on the first
// answers of `answers`; otherwise nothing. A damaged file is reported with one line
// in the error log.
std::optional<CachedFit> load_cache(const std::filesystem::path& file,
                                    const std::vector<records::Answer>& answers);
// The cached fit as the file holds it, whatever log it was fitted on; nothing
// without a file, and for a damaged one, with one line in the error log.
std::optional<CachedFit> read_cache(const std::filesystem::path& file);
// Whether `cache` was fitted on the start of the log `counter` has seen whole.
bool fitted_on_log(const CachedFit& cache, const MarkCounter& counter);

// Replaces the cache file with the fit of `result` on `answers` (the answers it was
// fitted on), atomically, under the data folder's lock. A failure is logged in one
// line and returns false: a cache not written is only a fit to do again.
bool store_cache(const records::RecordPaths& paths, const Result& result,
                 const std::vector<records::Answer>& answers);
// The same with the mark of the answers fitted on taken already.
bool store_cache(const records::RecordPaths& paths, const Result& result, const LogMark& mark);
// What the cache file keeps of `result` fitted on `mark`.
CachedFit cached(const Result& result, const LogMark& mark);

} // namespace pelmora::fit

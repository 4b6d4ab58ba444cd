/*
 * Keeps the result of a fit as JSON and decides later whether it still belongs to a log. That
 * rests on a mark, a count with a running CRC-32 over the first answers: answers added at the end
 * leave it valid, while a shorter log does not match and changed early answers show in the
 * checksum. Reading gives nothing when a check on the file's contents fails, so that the caller
 * fits again, and writing replaces the file under the data folder's lock.
 */
#include "parameter_cache.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "error_log.h"
#include "file_lock.h"
#include "file_text.h"
#include "replace_file.h"

namespace pelmora::fit {

namespace {

// Raise this when the layout or the meaning of a field changes: a file with another number is
// turned down and fitted again.
constexpr int CACHE_VERSION = 1;

// These names are stored in the file, and part_of compares against them. Changing one makes files
// that hold the old name count as damaged.
const char* part_name(Fitted f) {
    switch (f) {
    case Fitted::None:
        return "none";
    case Fitted::InitialStability:
        return "initial_stability";
    case Fitted::All:
        return "all";
    }
    return "none";
}

// Inverts part_name by trying each value, so a new Fitted value has to be added to this list as
// well as to the switch.
std::optional<Fitted> part_of(const std::string& name) {
    for (Fitted f : {Fitted::None, Fitted::InitialStability, Fitted::All})
        if (name == part_name(f))
            return f;
    return std::nullopt;
}

uLong add(uLong crc, std::string_view text) {
    return crc32_z(crc, reinterpret_cast<const Bytef*>(text.data()), text.size());
}

// 21 finite numbers, each within the bounds the fit keeps to.
std::optional<Parameters> parameters_of(const nlohmann::json& v) {
    // A missing key arrives here as a JSON null, which is no array, so it is refused like a wrong
    // type.
    if (!v.is_array() || v.size() != PARAMETER_COUNT)
        return std::nullopt;
    Parameters w{};
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        if (!v[i].is_number())
            return std::nullopt;
        w[i] = v[i].get<double>();
        if (!std::isfinite(w[i]) || w[i] < PARAMETER_BOUNDS[i][0] || w[i] > PARAMETER_BOUNDS[i][1])
            return std::nullopt;
    }
    return w;
}

} // namespace

namespace {

// One answer's part of a mark.
uLong add_answer(uLong crc, const records::Answer& a) {
    // The bytes, their order and the choice of fields are part of the stored checksum. Changing
    // them makes existing cache files stop matching their logs.
    const char flags[4] = {static_cast<char>(a.graded), static_cast<char>(a.correct),
                           static_cast<char>(a.direction), '\n'};
    crc = add(crc, a.timestamp);
    // The zero byte keeps the timestamp and the word apart, so that "ab" with "c" differs from "a"
    // with "bc". The length is given because a view made from "\0" alone would be empty.
    crc = add(crc, std::string_view("\0", 1));
    crc = add(crc, a.word);
    return add(crc, std::string_view(flags, sizeof flags));
}

} // namespace

LogMark mark_of(const std::vector<records::Answer>& answers, std::size_t count) {
    // The mark carries the shortened count, so a log that is too short cannot equal a mark with a
    // larger one.
    count = std::min(count, answers.size());
    // With a null buffer zlib returns the starting value. Each later call continues from the last
    // checksum, so feeding answers one at a time gives the same result as one loop over them.
    uLong crc = crc32_z(0L, Z_NULL, 0);
    for (std::size_t i = 0; i < count; ++i)
        crc = add_answer(crc, answers[i]);
    return {count, static_cast<std::uint32_t>(crc)};
}

MarkCounter::MarkCounter(std::size_t at) : at_(at), crc_(crc32_z(0L, Z_NULL, 0)) {}

void MarkCounter::add(const records::Answer& answer) {
    // The count goes on past the limit while the checksum stops there: with a limit of 3 and five
    // answers, the checksum covers three and answers() gives 5.
    if (seen_++ < at_)
        crc_ = add_answer(crc_, answer);
}

std::optional<LogMark> MarkCounter::mark() const {
    // With a limit of 0 the mark is there from the start, as the starting checksum.
    if (seen_ < at_)
        return std::nullopt;
    return LogMark{at_, static_cast<std::uint32_t>(crc_)};
}

bool fitted_on_log(const CachedFit& cache, const MarkCounter& counter) {
    // The counter must have been made with the cache's own count, or the marks differ even on the
    // same log. On a shorter log mark() is empty, which never equals a filled optional.
    return counter.mark() == std::optional<LogMark>(cache.fitted_on);
}

bool CachedFit::refit_due(std::size_t answers) const {
    // The subtraction is guarded because the sizes are unsigned and a shorter log would wrap to a
    // huge growth.
    const std::size_t grown = answers > fitted_on.count ? answers - fitted_on.count : 0;
    // Fitted on 2000 answers, a refit is due after 200 more, by the share; fitted on 8000, after
    // 500, before the share's 800. With a fitted count of 0 the share is 0 too, so a refit is due
    // at once.
    return grown >= REFIT_ANSWERS ||
           static_cast<double>(grown) >= REFIT_SHARE * static_cast<double>(fitted_on.count);
}

std::filesystem::path cache_file(const records::RecordPaths& paths) {
    return paths.data_folder / CACHE_FILE;
}

std::optional<CachedFit> load_cache(const std::filesystem::path& file,
                                    const std::vector<records::Answer>& answers) {
    std::optional<CachedFit> c = read_cache(file);
    // A log shorter than the one fitted on, or with other answers where those were,
    // is another log.
    if (!c || answers.size() < c->fitted_on.count ||
        !(mark_of(answers, c->fitted_on.count) == c->fitted_on))
        return std::nullopt;
    return c;
}

std::optional<CachedFit> read_cache(const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        text = platform::read_if_exists(file);
    } catch (const std::exception& e) {
        platform::error_log::error("the fitted parameters cannot be read, fitting again: " +
                                   std::string(e.what()));
        return std::nullopt;
    }
    // Having no file is the normal state before the first fit, so it is not logged, unlike a
    // failed read.
    if (!text)
        return std::nullopt;
    CachedFit c;
    const auto damaged = [&file](const std::string& why) {
        platform::error_log::error("the fitted parameters in " + file.string() + " are damaged (" +
                                   why + "), fitting again");
        return std::nullopt;
    };
    // The false turns exceptions off: text that does not parse comes back as a discarded value,
    // caught by the next check.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return damaged("not a JSON object");
    if (j.value("version", 0) != CACHE_VERSION)
        return damaged("no version " + std::to_string(CACHE_VERSION));
    const auto on = j.find("fitted_on");
    // The null default makes a missing number fail the same test as a negative, fractional or
    // non-numeric one.
    if (on == j.end() || !on->is_object() ||
        !on->value("answers", nlohmann::json()).is_number_unsigned() ||
        !on->value("crc32", nlohmann::json()).is_number_unsigned())
        return damaged("no \"fitted_on\" with \"answers\" and \"crc32\"");
    c.fitted_on.count = (*on)["answers"].get<std::size_t>();
    // Taken as 64 bits first, so that a value too large is noticed instead of being cut to 32 bits
    // and compared.
    const auto crc = (*on)["crc32"].get<std::uint64_t>();
    if (crc > 0xffffffffu)
        return damaged("a \"crc32\" out of range");
    c.fitted_on.checksum = static_cast<std::uint32_t>(crc);
    const std::optional<Parameters> use = parameters_of(j.value("parameters", nlohmann::json()));
    const std::optional<Parameters> personal =
        parameters_of(j.value("personal_parameters", nlohmann::json()));
    if (!use || !personal)
        return damaged("parameters missing or out of bounds");
    const auto kept = j.find("personal_kept");
    const std::optional<Fitted> part = part_of(
        j.value("fitted", nlohmann::json()).is_string() ? j["fitted"].get<std::string>() : "");
    if (kept == j.end() || !kept->is_boolean() || !part)
        return damaged("no \"personal_kept\" or \"fitted\"");
    c.parameters = *use;
    c.personal = *personal;
    c.personal_kept = kept->get<bool>();
    c.fitted = *part;
    return c;
}

// Gives the caller the form that read_cache would return, without going through the file. A field
// added to CachedFit has to be carried here, in store_cache and in read_cache alike.
CachedFit cached(const Result& result, const LogMark& mark) {
    CachedFit c;
    c.parameters = result.parameters;
    c.personal = result.personal;
    c.personal_kept = result.personal_kept;
    c.fitted = result.fitted;
    c.fitted_on = mark;
    return c;
}

bool store_cache(const records::RecordPaths& paths, const Result& result,
                 const std::vector<records::Answer>& answers) {
    // The mark covers the whole vector, so the result must have been fitted on exactly these
    // answers.
    return store_cache(paths, result, mark_of(answers, answers.size()));
}

bool store_cache(const records::RecordPaths& paths, const Result& result, const LogMark& mark) {
    // The ordered type writes the keys in the order they are set here, where the plain one would
    // sort them.
    nlohmann::ordered_json j;
    j["version"] = CACHE_VERSION;
    j["fitted_on"] = {{"answers", mark.count}, {"crc32", mark.checksum}};
    j["personal_kept"] = result.personal_kept;
    j["fitted"] = part_name(result.fitted);
    j["parameters"] = result.parameters;
    j["personal_parameters"] = result.personal;
    const std::filesystem::path file = cache_file(paths);
    try {
        // Taken inside the try, so that an exception from locking also ends in the log line and
        // false. It is held over both the cleanup and the replacement.
        const platform::Lock lock(paths.lock_file());
        platform::remove_stale_temporaries(file);
        platform::replace(file, j.dump(1) + "\n");
        return true;
    } catch (const std::exception& e) {
        platform::error_log::error("the fitted parameters could not be kept: " +
                                   std::string(e.what()));
        return false;
    }
}

} // namespace pelmora::fit

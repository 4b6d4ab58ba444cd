// The results file's reader and re-renderer on any bytes: no crash and no
// sanitizer report; whatever nlohmann's reader accepts is accepted too; the
// re-rendered text is in the indented form, re-rendering it again changes nothing,
// and it says exactly what the input said, values and key order alike.

#include <cstdint>
#include <string>
#include <vector>

#include "data_manager.h"
#include "fuzz_check.h"
#include "json_events.h"
#include "json_text.h"
#include "results_log.h"

namespace {

bool in_indented_form(std::string_view text) {
    if (text.empty() || text.back() == '\n' || text.find('\r') != std::string_view::npos)
        return false;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1))
        if (at > 0 && text[at - 1] == ' ')
            return false;
    return text.back() != ' ';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string once;
    const bool accepted = json::canonicalize(text, once);
    ResultLog log;
    FUZZ_CHECK(read_result_log(text, log) == accepted,
               "the log reader and the re-renderer disagree on what is JSON");
    if (log.is_array) {
        try {
            data_manager::extract_unique_incorrect(log, 20);
        } catch (const StudyError&) {
        }
    }

    std::vector<std::string> theirs;
    const bool they_accept = nlohmann_reads(text, json::MAX_NESTING, theirs);
    if (!accepted) {
        FUZZ_CHECK(!they_accept, "a JSON text that nlohmann accepts was refused");
        return 0;
    }
    FUZZ_CHECK(in_indented_form(once), "the re-rendered text is not in the indented form");
    std::string twice;
    FUZZ_CHECK(json::canonicalize(once, twice), "the re-rendered text does not parse");
    FUZZ_CHECK(twice == once, "re-rendering is not idempotent");
    if (they_accept) {
        std::vector<std::string> ours;
        FUZZ_CHECK(test_support::json_events(once, ours), "nlohmann refuses the re-rendered text");
        FUZZ_CHECK(ours == theirs, "re-rendering changed a value or the order of keys");
    }
    return 0;
}

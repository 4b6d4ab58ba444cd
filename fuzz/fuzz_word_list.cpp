// The word list loader on any file content: no crash and no sanitizer report; it
// returns either records that are all well-formed word records, held whole and in
// file order, or an empty list with exactly one error message (none for an empty
// array); a list of well-formed records that nlohmann reads is always loaded.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data_manager.h"
#include "fuzz_check.h"
#include "json_events.h"
#include "json_text.h"
#include "notices.h"

using namespace pelmora;
using namespace pelmora::records;

namespace {

int errors_shown = 0;
std::string words_path; // in a temporary folder of its own

bool is_word_record(const nlohmann::ordered_json& r) {
    auto text = [&](const char* key) {
        const auto it = r.find(key);
        return it != r.end() && it->is_string();
    };
    if (!r.is_object() || !text("word") || !text("meaning") || !text("example"))
        return false;
    const auto d = r.find("derivatives");
    if (d == r.end() || !d->is_array())
        return false;
    for (const auto& item : *d)
        if (!item.is_string())
            return false;
    const auto rank = r.find("rank");
    // A whole number beyond 64 bits (or a double's reach) is loaded kept as written;
    // nlohmann reads it as a number, which the comparison below checks.
    return rank == r.end() || rank->is_number_integer() || rank->is_string() ||
           records::json_text::number_as_written(*rank).has_value();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = (std::filesystem::temp_directory_path() / "pelmora-fuzz-XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        std::abort();
    words_path = (std::filesystem::path(dir) / messages::data_manager::WORDS_FILE).string();
    messages::notices::set_handler(
        [](messages::notices::Kind kind, const std::string&, const std::string&) {
            FUZZ_CHECK(kind == messages::notices::Kind::Error,
                       "a damaged word list gave a non-error notice");
            ++errors_shown;
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(words_path, std::ios::binary | std::ios::trunc) << text;
    errors_shown = 0;
    const messages::data_manager::WordList words =
        messages::data_manager::load_words(records::Records({.words_file = words_path}));

    std::vector<std::string> theirs;
    const bool they_accept = nlohmann_reads(text, 64, theirs);
    if (words.empty()) {
        const bool empty_array = they_accept && theirs.size() == 2 && theirs[0] == "[";
        FUZZ_CHECK(errors_shown == (empty_array ? 0 : 1),
                   "an unusable word list was not reported exactly once");
        if (they_accept && !empty_array) {
            const auto parsed = nlohmann::ordered_json::parse(text);
            bool all_records = parsed.is_array();
            for (const auto& r : parsed)
                all_records = all_records && is_word_record(r);
            FUZZ_CHECK(!all_records, "a list of well-formed word records was refused");
        }
        return 0;
    }
    FUZZ_CHECK(errors_shown == 0, "a loaded word list was reported as an error");
    for (const auto& w : words)
        FUZZ_CHECK(is_word_record(w), "a record without the word record's fields was loaded");
    if (they_accept) {
        const auto parsed = nlohmann::ordered_json::parse(text);
        FUZZ_CHECK(parsed.size() == words.size(), "records were lost or added");
        // Numbers beyond a double's reach are kept as written; read back by nlohmann
        // they must say what nlohmann reads in the file.
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto rank = words[i].find("rank");
            if (rank != words[i].end() && records::json_text::number_as_written(*rank))
                FUZZ_CHECK(parsed[i]["rank"].is_number(), "a rank kept as written is no number");
            std::string rendered;
            records::json_text::render(words[i], 0, rendered);
            FUZZ_CHECK(nlohmann::ordered_json::parse(rendered) == parsed[i],
                       "a loaded record differs from the file");
        }
    }
    return 0;
}

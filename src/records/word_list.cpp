/*
 * Reads the word list file into memory and stops at the first thing wrong with it, so a caller
 * gets a complete list or an exception, not a part of one. load_words makes sure in turn that the
 * file can be read, exists, is JSON and holds an array, then has bad_field look at each element
 * before taking it over.
 */
#include "records.h"

#include <optional>

#include "file_failure.h"
#include "file_io.h"
#include "json_text.h"

namespace pelmora::records {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using Kind = RecordError::Kind;

namespace {

// What is wrong with a word record, or nullptr.
const char* bad_field(const ordered_json& r) {
    // A record that is no object has no fields at all, so it is reported under the first one
    // looked for.
    if (!r.is_object())
        return "word";
    for (const char* key : {"word", "meaning"}) {
        const auto it = r.find(key);
        if (it == r.end() || !it->is_string())
            return key;
    }
    const auto d = r.find("derivatives");
    if (d == r.end() || !d->is_array())
        return "derivatives";
    for (const auto& item : *d)
        if (!item.is_string())
            return "derivatives";
    const auto ex = r.find("example");
    if (ex == r.end() || !ex->is_string())
        return "example";
    // A whole number of any length: one beyond 64 bits is kept as written.
    const auto rank = r.find("rank");
    // A record without a rank passes; only one that is present must have a usable kind.
    if (rank != r.end() && !rank->is_number_integer() && !rank->is_string() &&
        !records::json_text::number_as_written(*rank))
        return "rank";
    return nullptr;
}

} // namespace

std::string Records::words_path() const {
    return fs::absolute(paths_.words_file).string();
}

WordList Records::load_words() const {
    const std::string path = words_path();
    std::optional<platform::FileText> text;
    try {
        // Parsed where it was read, without a copy: the word list is read at every start.
        text = platform::read_text_if_exists(path, 0);
    } catch (const platform::FileError&) {
        throw unreadable(Kind::WordsUnreadable).about(path);
    }
    if (!text)
        throw RecordError(Kind::WordsMissing, path + " is missing").about(path);
    std::optional<ordered_json> parsed = records::json_text::parse_tree(text->view());
    if (!parsed)
        throw RecordError(Kind::WordsNotJson, path + " is not valid JSON").about(path);
    if (!parsed->is_array())
        throw RecordError(Kind::WordsNotList, path + " does not hold an array").about(path);
    WordList words;
    words.reserve(parsed->size());
    for (std::size_t i = 0; i < parsed->size(); ++i) {
        // Words are counted from 1 for the reader: a bad element at index 0 is reported as word 1.
        if (const char* field = bad_field((*parsed)[i]))
            throw RecordError(Kind::WordInvalid, path + ": word " + std::to_string(i + 1) +
                                                     " has no usable \"" + field + "\"")
                .about(path)
                .at_word(i + 1, field);
        // Moved only once it has passed; the tree's element is left empty and not read again.
        words.push_back(std::move((*parsed)[i]));
    }
    return words;
}

} // namespace pelmora::records

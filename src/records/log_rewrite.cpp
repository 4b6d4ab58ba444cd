/*
 * Writes a JSON array out again in the indented form, one entry at a time. value_end cuts out the
 * next entry by brackets and quotes, parse_logged builds its tree, and render appends it to a
 * buffer passed to `write` in pieces. One entry's tree exists at a time. An unreadable entry
 * throws, possibly after earlier pieces were written.
 */
#include "log_rewrite.h"

#include <optional>
#include <string>

#include "json_space.h"
#include "json_text.h"
#include "record_error.h"

namespace pelmora::records {

namespace {

// How much rendered text is gathered before it is written.
constexpr std::size_t PIECE = 1 << 20;

std::size_t skip_space(std::string_view text, std::size_t i) {
    while (i < text.size() && is_space(text[i]))
        ++i;
    return i;
}

using json_text::past_string;

[[noreturn]] void unreadable_entry(std::size_t n) {
    throw RecordError(RecordError::Kind::ResultNotSaved,
                      "entry " + std::to_string(n) + " of the results file cannot be read");
}

} // namespace

std::size_t value_end(std::string_view text, std::size_t i) {
    if (text[i] == '"')
        return past_string(text, i);
    if (text[i] != '{' && text[i] != '[') {
        while (i < text.size() && !is_space(text[i]) && text[i] != ',' && text[i] != ']' &&
               text[i] != '}')
            ++i;
        return i;
    }
    int depth = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Strings are skipped whole, so brackets inside them don't count: for [{"a":"]"}] the
        // depth goes 1, 2, 1, 0 and the result is 11.
        if (c == '"') {
            i = past_string(text, i);
            continue;
        }
        ++i;
        if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            break;
    }
    return i;
}

std::size_t render_entries(std::string_view text,
                           const std::function<void(std::string_view)>& write) {
    if (text.starts_with(json_text::BYTE_ORDER_MARK))
        text.remove_prefix(json_text::BYTE_ORDER_MARK.size());
    std::string out = "[";
    std::size_t i = skip_space(text, 0);
    if (i >= text.size() || text[i] != '[')
        unreadable_entry(0);
    i = skip_space(text, i + 1);
    std::size_t entries = 0;
    while (i < text.size() && text[i] != ']') {
        // May be one past the end of `text` for a cut-off string; substr and skip_space both
        // accept that.
        const std::size_t end = value_end(text, i);
        const std::optional<nlohmann::ordered_json> entry =
            json_text::parse_logged(text.substr(i, end - i));
        if (!entry)
            unreadable_entry(entries + 1);
        if (entries++ != 0)
            out += ',';
        out.append(json_text::LINE_BREAK);
        out += "  ";
        json_text::render(*entry, 1, out);
        // Tested between entries only, so no entry is split across pieces.
        if (out.size() >= PIECE) {
            write(out);
            out.clear();
        }
        i = skip_space(text, end);
        if (i < text.size() && text[i] == ',')
            i = skip_space(text, i + 1);
    }
    // Runs for an empty array too, giving just "[".
    write(out);
    return entries;
}

} // namespace pelmora::records

#pragma once
// The JSON text of the study record files: reading a whole text into a tree, and the
// indented form in which the results file is written (two spaces a level, members as
// `"key": value`, non-ASCII written as itself, only the characters JSON requires
// escaped, and no line break after the last bracket).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pelmora::records::json_text {

inline constexpr std::string_view LINE_BREAK = "\n";

// Deeper nesting is refused, so that no reader or writer recurses without bound.
inline constexpr int MAX_NESTING = 512;

// The whole text as a tree, keys in file order, or nothing when it is not strict
// JSON: a byte-order mark, a NUL byte, text that is not UTF-8 or nesting deeper
// than MAX_NESTING is refused, and so is a number beyond a double's range. A whole
// number beyond 64 bits is kept as written, so that rendering it gives it back
// exactly.
std::optional<nlohmann::ordered_json> parse_tree(std::string_view text);

// The text of a number kept as written, or nothing for any other value.
std::optional<std::string_view> number_as_written(const nlohmann::ordered_json& value);

// The value in one line: texts without quotation marks, numbers kept as written as
// they were written, other numbers as render() writes them, anything else as
// compact JSON.
std::string plain_text(const nlohmann::ordered_json& value);

// Appends `utf8` in quotation marks, escaping quotation mark, backslash and control
// characters only.
void append_quoted(std::string& out, std::string_view utf8);

// Appends a value in the indented form, as if it stood `level` levels deep: its
// first line is not indented, nested lines are.
void render(const nlohmann::ordered_json& value, int level, std::string& out);

// Re-renders any JSON text in the indented form (as parse_tree reads it). Returns
// false, with `out` unchanged, when the text is not JSON.
bool canonicalize(std::string_view text, std::string& out);

// Whether each escape in `body`, the text between the quotation marks of a valid JSON
// string, is the one append_quoted() writes.
bool escapes_in_indented_form(std::string_view body);

} // namespace pelmora::records::json_text

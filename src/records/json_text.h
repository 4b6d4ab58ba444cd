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

// What some editors put before the text on saving; the results log is read as if it
// were not there.
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Deeper nesting is refused, so that no reader or writer recurses without bound.
inline constexpr int MAX_NESTING = 512;

// The whole text as a tree, keys in file order, or nothing when it is not strict
// JSON: a byte-order mark, a NUL byte, text that is not UTF-8 or nesting deeper
// than MAX_NESTING is refused, and so is a number beyond a double's range. A whole
// number beyond 64 bits is kept as written, so that rendering it gives it back
// exactly.
std::optional<nlohmann::ordered_json> parse_tree(std::string_view text);

// The same for the text of the results log and of the records in it, which keeps
// what is JSON although nlohmann's reader refuses it: a number a double cannot hold
// (beyond its range, or not zero but read as zero) is kept as written, and so is a
// text or key with a lone surrogate escape ("\ud800"), whole, between its quotation
// marks. Rendering gives each back exactly.
std::optional<nlohmann::ordered_json> parse_logged(std::string_view text);

// The text of a number kept as written, or nothing for any other value.
std::optional<std::string_view> number_as_written(const nlohmann::ordered_json& value);
// What stands between the quotation marks of a text kept as written, or nothing for
// any other value.
std::optional<std::string_view> text_as_written(const nlohmann::ordered_json& value);

// The offset just past the closing quotation mark of the string whose opening one is
// at `open`; past the end of `text` when it is cut off.
std::size_t past_string(std::string_view text, std::size_t open);

// Whether `token` is a number of JSON's grammar, whatever its size.
bool is_number(std::string_view token);
// Whether `body`, the text between a string's quotation marks, escapes half of a
// surrogate pair alone: a high half not followed by a low one, or a low one without
// a high one before it.
bool has_lone_surrogate(std::string_view body);
// The text `body` stands for, a lone surrogate escape read as U+FFFD; nothing when it
// is not the body of a JSON string.
std::optional<std::string> decode(std::string_view body);

// The value in one line: texts without quotation marks (a text kept as written
// decoded), numbers kept as written as they were written, other numbers as render()
// writes them, anything else as compact JSON.
std::string plain_text(const nlohmann::ordered_json& value);

// Appends `utf8` in quotation marks, escaping quotation mark, backslash and control
// characters only.
void append_quoted(std::string& out, std::string_view utf8);

// Appends a value in the indented form, as if it stood `level` levels deep: its
// first line is not indented, nested lines are.
void render(const nlohmann::ordered_json& value, int level, std::string& out);

// Re-renders any JSON text in the indented form (as parse_logged reads it, a
// byte-order mark before it left out). Returns false, with `out` unchanged, when the
// text is not JSON.
bool canonicalize(std::string_view text, std::string& out);

// Whether each escape in `body`, the text between the quotation marks of a valid JSON
// string, is the one append_quoted() writes; a text with a lone surrogate escape is
// kept as written, and so is always in the form.
bool escapes_in_indented_form(std::string_view body);

} // namespace pelmora::records::json_text

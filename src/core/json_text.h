#pragma once
// The indented text form of the study record files: two spaces a level, members as
// `"key": value`, non-ASCII written as itself, only the characters JSON requires
// escaped, and no line break after the last bracket.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "json_sax.h"

namespace json {

#ifdef _WIN32
inline constexpr std::string_view LINE_BREAK = "\r\n";
#else
inline constexpr std::string_view LINE_BREAK = "\n";
#endif

// Appends `utf8` in quotation marks, escaping quotation mark, backslash and control
// characters only.
void append_quoted(std::string& out, std::string_view utf8);

// Appends a value in the indented form, as if it stood `level` levels deep: its
// first line is not indented, nested lines are.
void render(const nlohmann::ordered_json& value, int level, std::string& out);

// Re-renders any JSON text in the indented form, without building a tree. The
// spelling of numbers is kept as written, so every value reads back the same.
// Returns false, with `out` in an unspecified state, when the text is not JSON.
bool canonicalize(std::string_view text, std::string& out, ParseError* error = nullptr);

// The same, except that when `text` is in the indented form already, `out` is left
// as it was and `unchanged` is set: the caller then uses `text` itself, which spares
// copying a large file that this program wrote.
bool canonicalize_unless_canonical(std::string_view text, std::string& out, bool& unchanged,
                                   ParseError* error = nullptr);

} // namespace json

#pragma once
// What the fuzz targets share: stopping loudly when an invariant fails, and a
// plain bracket count that trusts none of the readers under test.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "json_events.h"

namespace pelmora {

// Standard output, because the targets that log run with standard error closed.
#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::printf("invariant broken: %s\n", what);                                           \
            std::fflush(stdout);                                                                   \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// How deep brackets and braces nest outside strings.
inline std::size_t max_nesting(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// The events of `text` when nlohmann's reader takes it as the strict JSON the files
// hold. It skips a byte-order mark and ends the text at a NUL byte, so such texts
// are left out, as are texts nested deeper than `max_depth`.
inline bool nlohmann_reads(const std::string& text, std::size_t max_depth,
                           std::vector<std::string>& events) {
    if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string::npos ||
        max_nesting(text) > max_depth)
        return false;
    return test_support::json_events(text, events);
}

} // namespace pelmora

#include "json_split.h"

#include <string>

#include "json_text.h"

namespace json {

std::size_t split_point(std::string_view text) {
    // A raw line break never stands inside a string, so in JSON this pattern is
    // always between tokens; whether it is at the top level, the first half's parse
    // finds out when it gets there.
    std::string pattern = ",";
    pattern += LINE_BREAK;
    pattern += "  {";
    const std::size_t middle = text.size() / 2;
    std::size_t at = text.find(pattern, middle);
    if (at == std::string_view::npos)
        at = text.rfind(pattern, middle);
    if (at == std::string_view::npos)
        return std::string_view::npos;
    return at + pattern.size() - 1;
}

} // namespace json

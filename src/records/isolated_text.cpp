#include "isolated_text.h"

#include <utility>

namespace pelmora::records {

namespace {
const std::string_view FSI = "\u2068";
const std::string_view PDI = "\u2069";

enum class Kind { Plain, Mark, Opens, Closes, Paragraph };

// What the character at `at` does to the order of text, and its length in bytes.
std::pair<Kind, std::size_t> kind_at(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0;
    };
    const unsigned char b0 = byte(0);
    if (b0 == '\n' || b0 == '\r' || (b0 >= 0x1C && b0 <= 0x1E))
        return {Kind::Paragraph, 1};
    if (b0 == 0xC2 && byte(1) == 0x85) // U+0085
        return {Kind::Paragraph, 2};
    if (b0 == 0xD8 && byte(1) == 0x9C) // U+061C
        return {Kind::Mark, 2};
    if (b0 == 0xE2 && byte(1) == 0x80) {
        const unsigned char b2 = byte(2);
        if (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE)) // U+200E/F, U+202A–E
            return {Kind::Mark, 3};
        if (b2 == 0xA9) // U+2029
            return {Kind::Paragraph, 3};
    }
    if (b0 == 0xE2 && byte(1) == 0x81) {
        const unsigned char b2 = byte(2);
        if (b2 >= 0xA6 && b2 <= 0xA8) // U+2066–U+2068
            return {Kind::Opens, 3};
        if (b2 == 0xA9) // U+2069
            return {Kind::Closes, 3};
    }
    return {Kind::Plain, 1};
}

} // namespace

std::string isolated(std::string_view text) {
    bool steers = false;
    for (std::size_t at = 0; at < text.size() && !steers;) {
        const auto [kind, length] = kind_at(text, at);
        steers = kind == Kind::Mark || kind == Kind::Opens || kind == Kind::Closes;
        at += length;
    }
    if (!steers)
        return std::string(text);
    // Bidi state ends with each paragraph, so each line gets an isolate of its own.
    // Within one, a close with nothing of the text's own to close would end ours
    // early, so it is left out; an isolate the text leaves open is closed before
    // ours. Its embeddings and overrides end with our close.
    std::string out;
    bool open = false;
    std::size_t depth = 0;
    const auto close = [&] {
        for (; depth > 0; --depth)
            out += PDI;
        if (open)
            out += PDI;
        open = false;
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto [kind, length] = kind_at(text, at);
        const std::string_view c = text.substr(at, length);
        at += length;
        if (kind == Kind::Paragraph) {
            close();
            out += c;
            continue;
        }
        if (!open) {
            out += FSI;
            open = true;
        }
        if (kind == Kind::Opens) {
            ++depth;
        } else if (kind == Kind::Closes) {
            if (depth == 0)
                continue;
            --depth;
        }
        out += c;
    }
    close();
    return out;
}

} // namespace pelmora::records

/*
 * Checks and decodes JSON strings in two steps. The scan runs from a given point inside a string
 * to its closing mark, testing escapes, surrogate pairs and UTF-8 without writing anything, and
 * reports whether a backslash was met. Decoding later takes that flag and the raw text and trusts
 * both, so it must only get text the scan has accepted. The UTF-8 check of a whole text stands
 * apart from these steps but uses the same sequence test as the scan.
 */
#include "json_sax.h"

#include <cstdint>
#include <cstring>

namespace json::detail {

namespace {
// The range of the second byte of a three-byte sequence, by its first byte's low
// four bits: E0 excludes overlong forms, ED the surrogates.
constexpr unsigned char THREE_BYTE_LOW[16] = {0xA0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                              0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
constexpr unsigned char THREE_BYTE_HIGH[16] = {0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF,
                                               0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0x9F, 0xBF, 0xBF};
} // namespace

StringScan scan_string_rest(const unsigned char* p, const unsigned char* end) {
    bool escaped = false;
    // Captures p by reference, so the fault lies wherever p stands at the call: a bad hex digit is
    // reported at its backslash, a lone surrogate just after its six bytes.
    auto fault = [&](const char* what) {
        return StringScan{p, escaped, what};
    };
    auto read4 = [&](const unsigned char* q, unsigned& v) {
        if (end - q < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hex_value(q[i]);
            if (d < 0)
                return false;
            v = v * 16 + static_cast<unsigned>(d);
        }
        return true;
    };
    for (;;) {
        p = skip_plain(p, end);
        if (p >= end)
            return fault("unterminated string");
        const unsigned char c = *p;
        if (c == '"')
            return StringScan{p, escaped, nullptr};
        if (c == '\\') {
            escaped = true;
            if (p + 1 >= end)
                return fault("unterminated escape");
            const unsigned char e = p[1];
            if (e == 'u') {
                unsigned cp = 0;
                if (!read4(p + 2, cp))
                    return fault("bad \\u escape");
                p += 6;
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return fault("lone low surrogate");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    // The length test comes first so that p[0] and p[1] are not read past the end.
                    if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || !read4(p + 2, low) ||
                        low < 0xDC00 || low > 0xDFFF)
                        return fault("lone high surrogate");
                    p += 6;
                }
                continue;
            }
            // Each case continues the outer loop or returns, so a backslash never reaches the
            // tests below.
            switch (e) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                p += 2;
                continue;
            default:
                return fault("bad escape");
            }
        }
        if (c < 0x20)
            return fault("control character in string");
        // A run of multi-byte characters, as in a Japanese meaning. Three-byte
        // characters, which make up Japanese text, are checked with one test each.
        do {
            // Four bytes are loaded to test three, so a character in the last three bytes is left
            // to utf8_sequence below.
            while (end - p >= 4) {
                std::uint32_t w;
                std::memcpy(&w, p, 4);
                const unsigned lead = w & 0xFF, second = (w >> 8) & 0xFF;
                // With the first byte lowest in w, E3 81 82 followed by a quotation mark loads as
                // 0x228281E3 and masks to 0x008080E0; the fourth byte is ignored. The tables then
                // narrow the second byte.
                if ((w & 0x00C0C0F0u) != 0x008080E0u || second < THREE_BYTE_LOW[lead & 0xF] ||
                    second > THREE_BYTE_HIGH[lead & 0xF])
                    break;
                p += 3;
            }
            if (p >= end || *p < 0x80)
                break;
            // Takes two- and four-byte characters and whatever the quick test turned down; only a
            // 0 here makes the text invalid.
            const std::size_t n = utf8_sequence(p, end);
            if (n == 0)
                return fault("invalid UTF-8");
            p += n;
        } while (p < end && *p >= 0x80);
    }
}

} // namespace json::detail

namespace json {

namespace {
// U+3042 becomes E3 81 82. The last branch needs no upper limit, since a surrogate pair yields at
// most 0x10FFFF.
void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Does not look for hex_value's -1, so the four digits must have passed the scan.
unsigned read_hex4(const char* p) {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i)
        v = v * 16 + static_cast<unsigned>(detail::hex_value(static_cast<unsigned char>(p[i])));
    return v;
}
} // namespace

// Appends to `out` without clearing it.
void decode_string(std::string_view raw, bool escaped, std::string& out) {
    if (!escaped) {
        out.append(raw);
        return;
    }
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t next = raw.find('\\', i);
        if (next == std::string_view::npos) {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, next - i));
        const char e = raw[next + 1];
        // Stepping over both characters keeps the second of two backslashes from being taken as a
        // new escape.
        i = next + 2;
        switch (e) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            unsigned cp = read_hex4(raw.data() + i);
            i += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                // i stands at the second escape's backslash, so its digits begin two further on.
                const unsigned low = read_hex4(raw.data() + i + 2);
                i += 6;
                // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(out, cp);
            break;
        }
        default: // '"', '\\', '/'
            out += e;
        }
    }
}

bool is_valid_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // ASCII must be passed here because utf8_sequence returns 0 for it. Control characters
        // count as valid, and so does an empty text.
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const std::size_t n = detail::utf8_sequence(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

} // namespace json

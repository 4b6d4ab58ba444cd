#include "json_sax.h"

namespace json::detail {

std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
    const auto avail = end - p;
    auto cont = [](unsigned char b) {
        return (b & 0xC0) == 0x80;
    };
    if (c >= 0xC2 && c <= 0xDF)
        return avail >= 2 && cont(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (avail < 3 || !cont(p[1]) || !cont(p[2]))
            return 0;
        if (c == 0xE0 && p[1] < 0xA0)
            return 0; // overlong
        if (c == 0xED && p[1] >= 0xA0)
            return 0; // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (avail < 4 || !cont(p[1]) || !cont(p[2]) || !cont(p[3]))
            return 0;
        if (c == 0xF0 && p[1] < 0x90)
            return 0; // overlong
        if (c == 0xF4 && p[1] >= 0x90)
            return 0; // above U+10FFFF
        return 4;
    }
    return 0;
}

} // namespace json::detail

namespace json {

namespace {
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

unsigned read_hex4(const char* p) {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i)
        v = v * 16 + static_cast<unsigned>(detail::hex_value(static_cast<unsigned char>(p[i])));
    return v;
}
} // namespace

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
                const unsigned low = read_hex4(raw.data() + i + 2);
                i += 6;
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

#pragma once
// A strict, non-recursive JSON reader (RFC 8259) that reports what it reads to a
// handler instead of building a tree. The results file can hold hundreds of
// thousands of entries, so reading it must cost about as much as touching its bytes;
// and because it never recurses, deeply nested input cannot exhaust the stack.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace json {

struct ParseError {
    std::size_t offset = 0;
    std::string what;
};

// Decodes the raw text between a string's quotation marks (already validated by
// the parser) into UTF-8. `escaped` says whether the raw text holds backslashes.
void decode_string(std::string_view raw, bool escaped, std::string& out);

// True when `text` is well-formed UTF-8 throughout.
bool is_valid_utf8(std::string_view text);

namespace detail {

// 0: plain ASCII that may stand in a string as it is; 1: quotation mark or
// backslash; 2: control character; 3: first byte of a multi-byte sequence.
constexpr std::array<std::uint8_t, 256> make_string_class() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c < 0x20 ? 2 : c >= 0x80 ? 3 : 0;
    t['"'] = 1;
    t['\\'] = 1;
    return t;
}
inline constexpr auto string_class = make_string_class();

// Validates one multi-byte UTF-8 sequence starting at p; returns its length or 0.
std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end);

inline bool is_ws(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

inline int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace detail

// How deep arrays and objects may nest. Every file the program writes stays far
// shallower (word records are read at most 256 deep); a deeper one is refused,
// because its indented form grows with the square of its depth and would exhaust
// memory when a log is re-rendered.
inline constexpr std::size_t MAX_NESTING = 512;

// Handler interface (all offsets are byte offsets into the text):
//   begin_array(size_t at)  end_array(size_t after)
//   begin_object(size_t at) end_object(size_t after)
//   key(std::string_view raw, bool escaped)
//   string(std::string_view raw, bool escaped, size_t at, size_t after)
//   number(std::string_view lexeme, size_t at)
//   boolean(bool value, size_t at)
//   null(size_t at)
template <class Handler> bool parse(std::string_view text, Handler& h, ParseError* error) {
    using detail::is_ws;
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const unsigned char* p = begin;
    std::vector<char> stack; // '[' or '{' for each open container
    stack.reserve(16);

    auto fail = [&](const char* what) {
        if (error) {
            error->offset = static_cast<std::size_t>(p - begin);
            error->what = what;
        }
        return false;
    };
    auto skip_ws = [&] {
        while (p < end && is_ws(*p))
            ++p;
    };
    // Scans a string whose opening quotation mark is at p; leaves p after the closing one.
    auto scan_string = [&](std::string_view& raw, bool& escaped) -> bool {
        const unsigned char* start = ++p;
        escaped = false;
        for (;;) {
            while (p < end && detail::string_class[*p] == 0)
                ++p;
            if (p >= end)
                return fail("unterminated string");
            const unsigned char c = *p;
            if (c == '"') {
                raw = std::string_view(reinterpret_cast<const char*>(start),
                                       static_cast<std::size_t>(p - start));
                ++p;
                return true;
            }
            if (c == '\\') {
                escaped = true;
                if (p + 1 >= end)
                    return fail("unterminated escape");
                const unsigned char e = p[1];
                if (e == 'u') {
                    auto read4 = [&](const unsigned char* q, unsigned& v) {
                        if (end - q < 4)
                            return false;
                        v = 0;
                        for (int i = 0; i < 4; ++i) {
                            const int d = detail::hex_value(q[i]);
                            if (d < 0)
                                return false;
                            v = v * 16 + static_cast<unsigned>(d);
                        }
                        return true;
                    };
                    unsigned cp = 0;
                    if (!read4(p + 2, cp))
                        return fail("bad \\u escape");
                    p += 6;
                    if (cp >= 0xDC00 && cp <= 0xDFFF)
                        return fail("lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || !read4(p + 2, low) ||
                            low < 0xDC00 || low > 0xDFFF)
                            return fail("lone high surrogate");
                        p += 6;
                    }
                    continue;
                }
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
                    return fail("bad escape");
                }
            }
            if (c < 0x20)
                return fail("control character in string");
            const std::size_t n = detail::utf8_sequence(p, end);
            if (n == 0)
                return fail("invalid UTF-8");
            p += n;
        }
    };
    auto scan_number = [&]() -> bool {
        const unsigned char* start = p;
        if (*p == '-')
            ++p;
        if (p >= end)
            return fail("bad number");
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
        } else {
            return fail("bad number");
        }
        if (p < end && *p == '.') {
            ++p;
            if (p >= end || *p < '0' || *p > '9')
                return fail("bad number");
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p >= end || *p < '0' || *p > '9')
                return fail("bad number");
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
        }
        h.number(std::string_view(reinterpret_cast<const char*>(start),
                                  static_cast<std::size_t>(p - start)),
                 static_cast<std::size_t>(start - begin));
        return true;
    };
    auto literal = [&](std::string_view word) {
        if (static_cast<std::size_t>(end - p) < word.size() ||
            std::string_view(reinterpret_cast<const char*>(p), word.size()) != word)
            return false;
        p += word.size();
        return true;
    };

    enum class State { Value, Key, AfterValue };
    State state = State::Value;
    skip_ws();
    for (;;) {
        switch (state) {
        case State::Value: {
            if (p >= end)
                return fail("unexpected end of text");
            const auto at = static_cast<std::size_t>(p - begin);
            switch (*p) {
            case '{':
                if (stack.size() >= MAX_NESTING)
                    return fail("nested too deep");
                h.begin_object(at);
                stack.push_back('{');
                ++p;
                skip_ws();
                if (p < end && *p == '}') {
                    ++p;
                    stack.pop_back();
                    h.end_object(static_cast<std::size_t>(p - begin));
                    state = State::AfterValue;
                } else {
                    state = State::Key;
                }
                continue;
            case '[':
                if (stack.size() >= MAX_NESTING)
                    return fail("nested too deep");
                h.begin_array(at);
                stack.push_back('[');
                ++p;
                skip_ws();
                if (p < end && *p == ']') {
                    ++p;
                    stack.pop_back();
                    h.end_array(static_cast<std::size_t>(p - begin));
                    state = State::AfterValue;
                }
                continue;
            case '"': {
                std::string_view raw;
                bool escaped = false;
                if (!scan_string(raw, escaped))
                    return false;
                h.string(raw, escaped, at, static_cast<std::size_t>(p - begin));
                state = State::AfterValue;
                continue;
            }
            case 't':
                if (!literal("true"))
                    return fail("bad literal");
                h.boolean(true, at);
                state = State::AfterValue;
                continue;
            case 'f':
                if (!literal("false"))
                    return fail("bad literal");
                h.boolean(false, at);
                state = State::AfterValue;
                continue;
            case 'n':
                if (!literal("null"))
                    return fail("bad literal");
                h.null(at);
                state = State::AfterValue;
                continue;
            default:
                if (*p == '-' || (*p >= '0' && *p <= '9')) {
                    if (!scan_number())
                        return false;
                    state = State::AfterValue;
                    continue;
                }
                return fail("unexpected character");
            }
        }
        case State::Key: {
            if (p >= end || *p != '"')
                return fail("expected a key");
            std::string_view raw;
            bool escaped = false;
            if (!scan_string(raw, escaped))
                return false;
            h.key(raw, escaped);
            skip_ws();
            if (p >= end || *p != ':')
                return fail("expected a colon");
            ++p;
            skip_ws();
            state = State::Value;
            continue;
        }
        case State::AfterValue: {
            skip_ws();
            if (stack.empty()) {
                if (p != end)
                    return fail("text after the value");
                return true;
            }
            if (p >= end)
                return fail("unexpected end of text");
            if (*p == ',') {
                ++p;
                skip_ws();
                state = stack.back() == '{' ? State::Key : State::Value;
                continue;
            }
            const char close = stack.back() == '{' ? '}' : ']';
            if (*p != static_cast<unsigned char>(close))
                return fail("expected a comma or a closing bracket");
            ++p;
            stack.pop_back();
            if (close == '}')
                h.end_object(static_cast<std::size_t>(p - begin));
            else
                h.end_array(static_cast<std::size_t>(p - begin));
            continue;
        }
        }
    }
}

} // namespace json

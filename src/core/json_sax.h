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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
inline std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
    const auto avail = end - p;
    auto cont = [](unsigned char b) {
        return (b & 0xC0) == 0x80;
    };
    if (c >= 0xE0 && c <= 0xEF) { // first: Japanese text is made of these
        if (avail < 3 || !cont(p[1]) || !cont(p[2]))
            return 0;
        if (c == 0xE0 && p[1] < 0xA0)
            return 0; // overlong
        if (c == 0xED && p[1] >= 0xA0)
            return 0; // surrogate
        return 3;
    }
    if (c >= 0xC2 && c <= 0xDF)
        return avail >= 2 && cont(p[1]) ? 2 : 0;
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

struct StringScan {
    const unsigned char* at; // the closing quotation mark, or where the fault lies
    bool escaped;            // whether the string holds backslash escapes
    const char* error;       // nullptr when the string is well-formed
};
// Scans the rest of a string from p, which lies inside it, up to its closing mark.
StringScan scan_string_rest(const unsigned char* p, const unsigned char* end);

inline bool is_ws(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first byte at or after p that is not plain ASCII allowed in a string as it
// is: a quotation mark, a backslash, a control character or a non-ASCII byte.
// Sixteen bytes at a time where the processor allows, since strings make up most
// of a results file.
[[gnu::always_inline]] inline const unsigned char* skip_plain(const unsigned char* p,
                                                              const unsigned char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // As signed bytes, controls and non-ASCII bytes are both below 0x20.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_cmplt_epi8(v, space));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && string_class[*p] == 0)
        ++p;
    return p;
}

// The first byte at or after p that is not JSON whitespace. The indented form puts
// a line break and up to a dozen spaces between tokens, so one block test usually
// covers the whole run.
[[gnu::always_inline]] inline const unsigned char* skip_ws(const unsigned char* p,
                                                           const unsigned char* end) {
#if defined(__SSE2__)
    if (p < end && !is_ws(*p))
        return p;
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ws = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ws)) ^ 0xFFFFu;
        if (mask != 0)
            return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    while (p < end && is_ws(*p))
        ++p;
    return p;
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

// How a parse of a text, or of part of it, ended.
enum class Outcome {
    Invalid,  // the text is not JSON; ParseError tells where
    Complete, // the whole text, from `from` on, was read and is JSON
    Stopped,  // the parse reached `stop` and left the rest to another
};

// Which part of a text a parse reads. A parse from `from` > 0 takes over from one
// that stopped there: it begins inside the top-level array, at one of its elements.
// A parse stops at `stop` only when it finds an element of the top-level array
// there; reaching `stop` in any other state, it reads on to the end, so a wrong
// guess costs time but never changes the outcome.
// How deep arrays and objects may nest. Every file the program writes stays far
// shallower (word records are read at most 256 deep); a deeper one is refused,
// because its indented form grows with the square of its depth and would exhaust
// memory when a log is re-rendered.
inline constexpr std::size_t MAX_NESTING = 512;

struct Part {
    std::size_t from = 0;
    std::size_t stop = std::string_view::npos;
};

// Handler interface (all offsets are byte offsets into the text):
//   begin_array(size_t at)  end_array(size_t after)
//   begin_object(size_t at) end_object(size_t after)
//   key(std::string_view raw, bool escaped)
//   string(std::string_view raw, bool escaped, size_t at, size_t after)
//   number(std::string_view lexeme, size_t at)
//   boolean(bool value, size_t at)
//   null(size_t at)
template <class Handler>
Outcome parse_part(std::string_view text, Handler& h, ParseError* error, Part part) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const unsigned char* p = begin + part.from;
    const unsigned char* const stop = part.stop < text.size() ? begin + part.stop : nullptr;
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
        p = detail::skip_ws(p, end);
    };
    // Scans a string whose opening quotation mark is at p; leaves p after the closing
    // one. Plain ASCII strings, the most common by far, end in the first block test.
    auto scan_string = [&](std::string_view& raw, bool& escaped) -> bool {
        const unsigned char* const start = p + 1;
        const unsigned char* q = detail::skip_plain(start, end);
        escaped = false;
        if (q >= end || *q != '"') {
            const detail::StringScan r = detail::scan_string_rest(q, end);
            if (r.error) {
                p = r.at;
                return fail(r.error);
            }
            escaped = r.escaped;
            q = r.at;
        }
        raw = std::string_view(reinterpret_cast<const char*>(start),
                               static_cast<std::size_t>(q - start));
        p = q + 1;
        return true;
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

    auto invalid = [&](const char* what) {
        fail(what);
        return Outcome::Invalid;
    };

    // The three places a token may stand (a value, a key, after a value) are
    // labels, so that moving between them is a plain jump rather than a dispatch on
    // a state variable that the processor cannot predict.
    if (part.from == 0)
        skip_ws();
    else
        stack.push_back('['); // taking over inside the top-level array, at an element
value:
    if (p == stop && stack.size() == 1 && stack.front() == '[')
        return Outcome::Stopped;
    if (p >= end)
        return invalid("unexpected end of text");
    switch (*p) {
    case '"': {
        const auto at = static_cast<std::size_t>(p - begin);
        std::string_view raw;
        bool escaped = false;
        if (!scan_string(raw, escaped))
            return Outcome::Invalid;
        h.string(raw, escaped, at, static_cast<std::size_t>(p - begin));
        goto after_value;
    }
    case '{':
        if (stack.size() >= MAX_NESTING)
            return invalid("nested too deep");
        h.begin_object(static_cast<std::size_t>(p - begin));
        stack.push_back('{');
        ++p;
        skip_ws();
        if (p < end && *p == '}') {
            ++p;
            stack.pop_back();
            h.end_object(static_cast<std::size_t>(p - begin));
            goto after_value;
        }
        goto key;
    case '[':
        if (stack.size() >= MAX_NESTING)
            return invalid("nested too deep");
        h.begin_array(static_cast<std::size_t>(p - begin));
        stack.push_back('[');
        ++p;
        skip_ws();
        if (p < end && *p == ']') {
            ++p;
            stack.pop_back();
            h.end_array(static_cast<std::size_t>(p - begin));
            goto after_value;
        }
        goto value;
    case 't':
        if (!literal("true"))
            return invalid("bad literal");
        h.boolean(true, static_cast<std::size_t>(p - begin) - 4);
        goto after_value;
    case 'f':
        if (!literal("false"))
            return invalid("bad literal");
        h.boolean(false, static_cast<std::size_t>(p - begin) - 5);
        goto after_value;
    case 'n':
        if (!literal("null"))
            return invalid("bad literal");
        h.null(static_cast<std::size_t>(p - begin) - 4);
        goto after_value;
    default:
        if (*p == '-' || (*p >= '0' && *p <= '9')) {
            if (!scan_number())
                return Outcome::Invalid;
            goto after_value;
        }
        return invalid("unexpected character");
    }

key : {
    if (p >= end || *p != '"')
        return invalid("expected a key");
    std::string_view raw;
    bool escaped = false;
    if (!scan_string(raw, escaped))
        return Outcome::Invalid;
    h.key(raw, escaped);
    if (p < end && *p == ':') {
        ++p;
    } else {
        skip_ws();
        if (p >= end || *p != ':')
            return invalid("expected a colon");
        ++p;
    }
    // The indented form puts exactly one space here.
    if (end - p >= 2 && p[0] == ' ' && !detail::is_ws(p[1]))
        ++p;
    else
        skip_ws();
    goto value;
}

after_value:
    // A parse moves a few bytes per step, which some processors' own prefetching
    // does not follow well; asking for the text a kilobyte ahead once per value
    // cut the parse of a 33 MB results file by about a sixth.
    __builtin_prefetch(p + 1024);
    skip_ws();
    if (stack.empty()) {
        if (p != end)
            return invalid("text after the value");
        return Outcome::Complete;
    }
    if (p >= end)
        return invalid("unexpected end of text");
    if (*p == ',') {
        ++p;
        skip_ws();
        if (stack.back() == '{')
            goto key;
        goto value;
    }
    {
        const char close = stack.back() == '{' ? '}' : ']';
        if (*p != static_cast<unsigned char>(close))
            return invalid("expected a comma or a closing bracket");
        ++p;
        stack.pop_back();
        if (close == '}')
            h.end_object(static_cast<std::size_t>(p - begin));
        else
            h.end_array(static_cast<std::size_t>(p - begin));
    }
    goto after_value;
}

// Reads the whole text; true when it is JSON.
template <class Handler> bool parse(std::string_view text, Handler& h, ParseError* error) {
    return parse_part(text, h, error, Part{}) == Outcome::Complete;
}

} // namespace json

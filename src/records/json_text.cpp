#include "json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pelmora::records::json_text {

namespace {

using nlohmann::ordered_json;

// Marks a binary value that holds the text of a number kept as written.
constexpr std::uint64_t WRITTEN_NUMBER = 0x4E; // 'N'
// Marks one that holds a text kept as written: what stands between its quotation marks.
constexpr std::uint64_t WRITTEN_TEXT = 0x53; // 'S'
// Begins a key kept as written, followed by what stands between its quotation marks.
// No decoded text holds this byte: it is never part of UTF-8.
constexpr char WRITTEN_KEY = '\xFF';

bool hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The code unit of the escape "\uXXXX" at `p`, or -1 for any other text there.
int escaped_unit(std::string_view body, std::size_t p) {
    if (p + 6 > body.size() || body[p] != '\\' || body[p + 1] != 'u')
        return -1;
    int unit = 0;
    for (std::size_t i = p + 2; i < p + 6; ++i) {
        const char c = body[i];
        if (!hex(c))
            return -1;
        unit = unit * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return unit;
}

// Calls `lone(at)` for each escape of half a surrogate pair that stands alone in
// `body`, at the offset of its backslash; stops early when `lone` returns false.
template <typename Lone> void each_lone_surrogate(std::string_view body, Lone lone) {
    std::size_t p = 0;
    while ((p = body.find('\\', p)) != std::string_view::npos) {
        const int unit = escaped_unit(body, p);
        if (unit < 0) {
            p += 2; // any other escape is two characters
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int low = escaped_unit(body, p + 6);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                p += 12;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF && !lone(p))
            return;
        p += 6;
    }
}

// A number of the grammar whose value a double does not hold: beyond its range, or
// not zero but so small that it reads as zero.
bool beyond_a_double(std::string_view token) {
    // At most 25 characters and an exponent of two digits: within 1e±124.
    const std::size_t e = token.find_first_of("eE");
    if (token.size() <= 25) {
        std::size_t digits = 0;
        for (std::size_t i = e == std::string_view::npos ? token.size() : e + 1; i < token.size();
             ++i)
            digits += token[i] >= '0' && token[i] <= '9' ? 1 : 0;
        if (digits < 3)
            return false;
    }
    const std::string text(token);
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value))
        return true;
    if (value != 0)
        return false;
    const std::size_t mantissa_end = token.find_first_of("eE");
    return token.substr(0, mantissa_end).find_first_of("123456789") != std::string_view::npos;
}

bool lower_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

int hex_value(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

bool needs_escape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

void append_escaped_char(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default: {
        static constexpr char hex[] = "0123456789abcdef";
        const char esc[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(esc, sizeof esc);
    }
    }
}

void append_double(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null"; // JSON has no spelling for these
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    out.append(text);
    // Keep a non-whole number recognisable as one when its value happens to be whole.
    if (text.find_first_of(".eE") == std::string_view::npos)
        out += ".0";
}

void indent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// What a text holds that nlohmann's reader refuses although it is JSON, each given
// to the reader as a stand-in and kept as written: the place of each among the
// values of its kind (numbers, texts, keys), counted from 0 in text order.
struct KeptAsWritten {
    std::vector<std::pair<std::size_t, std::string>> numbers, texts, keys;
    bool empty() const { return numbers.empty() && texts.empty() && keys.empty(); }
};

// Builds the tree as nlohmann's own reader does, but refuses deep nesting and keeps
// whole numbers beyond 64 bits as written, and what `kept` names.
class TreeBuilder : public nlohmann::detail::json_sax_dom_parser<ordered_json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<ordered_json>;
    TreeBuilder(ordered_json& root, const KeptAsWritten* kept = nullptr)
        : Base(root, false), kept_(kept) {}

    bool start_object(std::size_t n) { return ++depth_ <= MAX_NESTING && Base::start_object(n); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool start_array(std::size_t n) { return ++depth_ <= MAX_NESTING && Base::start_array(n); }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    bool number_integer(number_integer_t value) {
        if (const std::string* raw = next(kept_ ? &kept_->numbers : nullptr, numbers_, number_at_))
            return written(*raw, WRITTEN_NUMBER);
        return Base::number_integer(value);
    }
    bool number_unsigned(number_unsigned_t value) {
        if (const std::string* raw = next(kept_ ? &kept_->numbers : nullptr, numbers_, number_at_))
            return written(*raw, WRITTEN_NUMBER);
        return Base::number_unsigned(value);
    }
    bool number_float(double value, const std::string& raw) {
        if (const std::string* kept = next(kept_ ? &kept_->numbers : nullptr, numbers_, number_at_))
            return written(*kept, WRITTEN_NUMBER);
        // The reader gives a whole number as a double only when 64 bits cannot hold it.
        if (raw.find_first_of(".eE") != std::string::npos)
            return Base::number_float(value, raw);
        return written(raw, WRITTEN_NUMBER);
    }
    bool string(string_t& value) {
        if (const std::string* raw = next(kept_ ? &kept_->texts : nullptr, texts_, text_at_))
            return written(*raw, WRITTEN_TEXT);
        return Base::string(value);
    }
    bool key(string_t& value) {
        if (const std::string* raw = next(kept_ ? &kept_->keys : nullptr, keys_, key_at_)) {
            string_t kept(1, WRITTEN_KEY);
            kept += *raw;
            return Base::key(kept);
        }
        return Base::key(value);
    }

private:
    // The text kept for the value of its kind that comes now, if any.
    static const std::string* next(const std::vector<std::pair<std::size_t, std::string>>* list,
                                   std::size_t& count, std::size_t& at) {
        const std::size_t place = count++;
        if (list == nullptr || at >= list->size() || (*list)[at].first != place)
            return nullptr;
        return &(*list)[at++].second;
    }
    bool written(const std::string& raw, std::uint64_t subtype) {
        ordered_json::binary_t kept(std::vector<std::uint8_t>(raw.begin(), raw.end()), subtype);
        return Base::binary(kept);
    }

    const KeptAsWritten* kept_;
    int depth_ = 0;
    std::size_t numbers_ = 0, texts_ = 0, keys_ = 0;
    std::size_t number_at_ = 0, text_at_ = 0, key_at_ = 0;
};

// Finds in `text` the numbers a double cannot hold and the texts and keys with a
// lone surrogate escape, and gives the text with a stand-in for each that
// nlohmann's reader takes: 0 for a number, the text with U+FFFD for each lone half.
// Only a token of JSON's grammar is stood in for, so the reader still refuses any
// text that is not JSON.
std::string stand_ins(std::string_view text, KeptAsWritten& kept) {
    std::string out;
    std::size_t copied = 0, numbers = 0, texts = 0, keys = 0;
    const auto put = [&](std::size_t from, std::size_t to, std::string_view with) {
        out.append(text.substr(copied, from - copied));
        out.append(with);
        copied = to;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t j = past_string(text, i) - 1;
            if (j >= text.size())
                break; // cut off: the reader says so
            const std::string_view body = text.substr(i + 1, j - i - 1);
            std::size_t after = j + 1;
            while (after < text.size() && (text[after] == ' ' || text[after] == '\t' ||
                                           text[after] == '\n' || text[after] == '\r'))
                ++after;
            const bool is_key = after < text.size() && text[after] == ':';
            const std::size_t place = is_key ? keys++ : texts++;
            if (has_lone_surrogate(body)) {
                (is_key ? kept.keys : kept.texts).emplace_back(place, std::string(body));
                std::string with = "\"";
                std::size_t from = 0;
                each_lone_surrogate(body, [&](std::size_t at) {
                    with.append(body.substr(from, at - from));
                    with += "\\ufffd";
                    from = at + 6;
                    return true;
                });
                with.append(body.substr(from));
                with += '"';
                put(i, j + 1, with);
            }
            i = j + 1;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t j = i;
            while (j < text.size() &&
                   (std::strchr("0123456789+-.eE", text[j]) != nullptr && text[j] != '\0'))
                ++j;
            const std::string_view token = text.substr(i, j - i);
            const std::size_t place = numbers++;
            if (is_number(token) && beyond_a_double(token)) {
                kept.numbers.emplace_back(place, std::string(token));
                put(i, j, "0");
            }
            i = j;
        } else {
            ++i;
        }
    }
    if (kept.empty())
        return {};
    out.append(text.substr(copied));
    return out;
}

std::optional<ordered_json> build_tree(std::string_view text, bool keep_what_a_double_cannot) {
    // nlohmann's reader skips a byte-order mark and stops at a NUL byte; the files
    // hold neither.
    if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    KeptAsWritten kept;
    std::string stood_in;
    if (keep_what_a_double_cannot)
        stood_in = stand_ins(text, kept);
    ordered_json root;
    TreeBuilder builder(root, kept.empty() ? nullptr : &kept);
    if (!ordered_json::sax_parse(kept.empty() ? text : std::string_view(stood_in), &builder) ||
        builder.is_errored())
        return std::nullopt;
    return root;
}

} // namespace

std::optional<ordered_json> parse_tree(std::string_view text) {
    return build_tree(text, false);
}

std::optional<ordered_json> parse_logged(std::string_view text) {
    return build_tree(text, true);
}

std::size_t past_string(std::string_view text, std::size_t open) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + open + 1;
    while (p < end) {
        const auto* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
        if (!quote)
            break;
        // Escaped when an odd number of backslashes stands before it.
        const char* back = quote;
        while (back > p && back[-1] == '\\')
            --back;
        if ((quote - back) % 2 == 0)
            return static_cast<std::size_t>(quote - begin) + 1;
        p = quote + 1;
    }
    return text.size() + 1;
}

bool is_number(std::string_view n) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < n.size() && n[i] >= '0' && n[i] <= '9')
            ++i;
        return i > from;
    };
    if (i < n.size() && n[i] == '-')
        ++i;
    if (i < n.size() && n[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < n.size() && n[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
        ++i;
        if (i < n.size() && (n[i] == '+' || n[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n.size();
}

bool has_lone_surrogate(std::string_view body) {
    bool found = false;
    each_lone_surrogate(body, [&found](std::size_t) {
        found = true;
        return false;
    });
    return found;
}

std::optional<std::string> decode(std::string_view body) {
    std::string quoted = "\"";
    std::size_t from = 0;
    each_lone_surrogate(body, [&](std::size_t at) {
        quoted.append(body.substr(from, at - from));
        quoted += "\\ufffd";
        from = at + 6;
        return true;
    });
    quoted.append(body.substr(from));
    quoted += '"';
    if (quoted.find('\0') != std::string::npos)
        return std::nullopt;
    const nlohmann::json value = nlohmann::json::parse(quoted, nullptr, false);
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

std::optional<std::string_view> text_as_written(const ordered_json& value) {
    if (!value.is_binary())
        return std::nullopt;
    const auto& bin = value.get_binary();
    if (!bin.has_subtype() || bin.subtype() != WRITTEN_TEXT)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bin.data()), bin.size());
}

std::optional<std::string_view> number_as_written(const ordered_json& value) {
    if (!value.is_binary())
        return std::nullopt;
    const auto& bin = value.get_binary();
    if (!bin.has_subtype() || bin.subtype() != WRITTEN_NUMBER)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bin.data()), bin.size());
}

std::string plain_text(const ordered_json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (const auto written = number_as_written(value))
        return std::string(*written);
    if (const auto written = text_as_written(value))
        return decode(*written).value_or(std::string(*written));
    std::string out;
    if (value.is_number_float())
        append_double(out, value.get<double>());
    else
        // A key kept as written is no UTF-8: shown with U+FFFD rather than refused.
        out = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    return out;
}

void append_quoted(std::string& out, std::string_view utf8) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (needs_escape(c)) {
            out.append(utf8.substr(run, i - run));
            append_escaped_char(out, c);
            run = i + 1;
        }
    }
    out.append(utf8.substr(run));
    out += '"';
}

void render(const ordered_json& value, int level, std::string& out) {
    switch (value.type()) {
    case ordered_json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& [k, v] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            out.append(LINE_BREAK);
            indent(out, level + 1);
            if (!k.empty() && k[0] == WRITTEN_KEY) {
                out += '"';
                out.append(k, 1);
                out += '"';
            } else {
                append_quoted(out, k);
            }
            out += ": ";
            render(v, level + 1, out);
        }
        out.append(LINE_BREAK);
        indent(out, level);
        out += '}';
        return;
    }
    case ordered_json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& v : value) {
            if (!first)
                out += ',';
            first = false;
            out.append(LINE_BREAK);
            indent(out, level + 1);
            render(v, level + 1, out);
        }
        out.append(LINE_BREAK);
        indent(out, level);
        out += ']';
        return;
    }
    case ordered_json::value_t::string:
        append_quoted(out, value.get_ref<const std::string&>());
        return;
    case ordered_json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case ordered_json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        return;
    case ordered_json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        return;
    case ordered_json::value_t::number_float:
        append_double(out, value.get<double>());
        return;
    case ordered_json::value_t::binary:
        if (const auto written = number_as_written(value)) {
            out.append(*written);
            return;
        }
        if (const auto written = text_as_written(value)) {
            out += '"';
            out.append(*written);
            out += '"';
            return;
        }
        out += "null";
        return;
    default:
        out += "null";
        return;
    }
}

bool canonicalize(std::string_view text, std::string& out) {
    if (text.starts_with(BYTE_ORDER_MARK))
        text.remove_prefix(BYTE_ORDER_MARK.size());
    const std::optional<ordered_json> tree = parse_logged(text);
    if (!tree)
        return false;
    render(*tree, 0, out);
    return true;
}

bool escapes_in_indented_form(std::string_view body) {
    // A text with a lone surrogate escape is kept as written, whatever its escapes.
    if (has_lone_surrogate(body))
        return true;
    const char* p = body.data();
    const char* const end = p + body.size();
    while (const char* slash = static_cast<const char*>(std::memchr(p, '\\', end - p))) {
        if (end - slash < 2)
            return false;
        const char e = slash[1];
        if (e == 'u') {
            // Only control characters without a short escape take this form.
            if (end - slash < 6 || slash[2] != '0' || slash[3] != '0' || !lower_hex(slash[4]) ||
                !lower_hex(slash[5]))
                return false;
            const int code = hex_value(slash[4]) * 16 + hex_value(slash[5]);
            if (code >= 0x20 || code == '\b' || code == '\f' || code == '\n' || code == '\r' ||
                code == '\t')
                return false;
            p = slash + 6;
        } else if (e == '"' || e == '\\' || e == 'b' || e == 'f' || e == 'n' || e == 'r' ||
                   e == 't') {
            p = slash + 2;
        } else {
            return false; // "\/" and the like
        }
    }
    return true;
}

} // namespace pelmora::records::json_text

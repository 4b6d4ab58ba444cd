#include "json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pelmora::records::json_text {

namespace {

using nlohmann::ordered_json;

// Marks a binary value that holds the text of a number kept as written.
constexpr std::uint64_t WRITTEN_NUMBER = 0x4E; // 'N'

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

// Builds the tree as nlohmann's own reader does, but refuses deep nesting and keeps
// whole numbers beyond 64 bits as written.
class TreeBuilder : public nlohmann::detail::json_sax_dom_parser<ordered_json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<ordered_json>;
    explicit TreeBuilder(ordered_json& root) : Base(root, false) {}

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
    bool number_float(double value, const std::string& raw) {
        // The reader gives a whole number as a double only when 64 bits cannot hold it.
        if (raw.find_first_of(".eE") != std::string::npos)
            return Base::number_float(value, raw);
        ordered_json::binary_t kept(std::vector<std::uint8_t>(raw.begin(), raw.end()),
                                    WRITTEN_NUMBER);
        return Base::binary(kept);
    }

private:
    int depth_ = 0;
};

} // namespace

std::optional<ordered_json> parse_tree(std::string_view text) {
    // nlohmann's reader skips a byte-order mark and stops at a NUL byte; the files
    // hold neither.
    if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    ordered_json root;
    TreeBuilder builder(root);
    if (!ordered_json::sax_parse(text, &builder) || builder.is_errored())
        return std::nullopt;
    return root;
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
    std::string out;
    if (value.is_number_float())
        append_double(out, value.get<double>());
    else
        out = value.dump();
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
            append_quoted(out, k);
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
        out += "null";
        return;
    default:
        out += "null";
        return;
    }
}

bool canonicalize(std::string_view text, std::string& out) {
    const std::optional<ordered_json> tree = parse_tree(text);
    if (!tree)
        return false;
    render(*tree, 0, out);
    return true;
}

bool escapes_in_indented_form(std::string_view body) {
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

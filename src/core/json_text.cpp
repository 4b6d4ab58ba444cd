#include "json_text.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace json {

namespace {

void indent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 2, ' ');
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

void append_number(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null"; // JSON has no spelling for these
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    out.append(text);
    // Keep a non-whole number recognisable as one when its value happens to be whole.
    if (text.find_first_of(".eE") == std::string_view::npos)
        out += ".0";
}

// Writes the indented form while the reader walks the text.
class CanonicalWriter {
public:
    explicit CanonicalWriter(std::string& out) : out_(out) {}

    void begin_array(std::size_t) { open('['); }
    void end_array(std::size_t) { close(']'); }
    void begin_object(std::size_t) { open('{'); }
    void end_object(std::size_t) { close('}'); }
    void key(std::string_view raw, bool escaped) {
        separate();
        write_string(raw, escaped);
        out_ += ": ";
    }
    void string(std::string_view raw, bool escaped, std::size_t, std::size_t) {
        before_value();
        write_string(raw, escaped);
    }
    void number(std::string_view lexeme, std::size_t) {
        before_value();
        out_.append(lexeme);
    }
    void boolean(bool v, std::size_t) {
        before_value();
        out_ += v ? "true" : "false";
    }
    void null(std::size_t) {
        before_value();
        out_ += "null";
    }

private:
    struct Level {
        bool is_array;
        bool empty;
    };

    void separate() {
        Level& top = levels_.back();
        if (!top.empty)
            out_ += ',';
        top.empty = false;
        out_.append(LINE_BREAK);
        indent(out_, static_cast<int>(levels_.size()));
    }
    // Elements of an array start their own line; a member's value follows its key.
    void before_value() {
        if (!levels_.empty() && levels_.back().is_array)
            separate();
    }
    void open(char bracket) {
        before_value();
        out_ += bracket;
        levels_.push_back({bracket == '[', true});
    }
    void close(char bracket) {
        const bool empty = levels_.back().empty;
        levels_.pop_back();
        if (!empty) {
            out_.append(LINE_BREAK);
            indent(out_, static_cast<int>(levels_.size()));
        }
        out_ += bracket;
    }
    void write_string(std::string_view raw, bool escaped) {
        out_ += '"';
        if (!escaped) {
            // Valid raw text holds no control characters, so it stands as it is.
            out_.append(raw);
        } else {
            decoded_.clear();
            decode_string(raw, true, decoded_);
            append_body(decoded_);
        }
        out_ += '"';
    }
    void append_body(std::string_view s) {
        std::size_t run = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (detail::string_class[c] == 1 || detail::string_class[c] == 2) {
                out_.append(s.substr(run, i - run));
                append_escaped_char(out_, c);
                run = i + 1;
            }
        }
        out_.append(s.substr(run));
    }

    std::string& out_;
    std::vector<Level> levels_;
    std::string decoded_;
};

} // namespace

void append_quoted(std::string& out, std::string_view utf8) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (detail::string_class[c] == 1 || detail::string_class[c] == 2) {
            out.append(utf8.substr(run, i - run));
            append_escaped_char(out, c);
            run = i + 1;
        }
    }
    out.append(utf8.substr(run));
    out += '"';
}

void render(const nlohmann::ordered_json& value, int level, std::string& out) {
    using nlohmann::ordered_json;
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
        append_number(out, value.get<double>());
        return;
    default:
        out += "null";
        return;
    }
}

bool canonicalize(std::string_view text, std::string& out, ParseError* error) {
    CanonicalWriter writer(out);
    return parse(text, writer, error);
}

} // namespace json

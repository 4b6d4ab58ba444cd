#include "json_text.h"

#include "json_split.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Where the indented form goes. Until the form first differs from the source text
// it only checks the source, writing nothing: a results file that this program
// wrote is in that form already, and then its own bytes are the answer.
class Sink {
public:
    // `out` nullptr: only check, and once the form differs, do nothing more.
    // `from`: where in the source the form to be checked begins (a second half).
    Sink(std::string* out, std::string_view source, bool check_first, std::size_t from = 0)
        : out_(out), src_(source), pos_(from), matching_(check_first) {}

    // How far the source has been found in the form, while it still is.
    std::size_t matched_up_to() const { return matching_ ? pos_ : std::string_view::npos; }

    void put(std::string_view s) {
        if (matching_ && s.size() <= 8) {
            // Short pieces (": ", "true") are compared inline, not through memcmp.
            if (src_.size() - pos_ >= s.size() && same_short(src_.data() + pos_, s)) {
                pos_ += s.size();
                return;
            }
            diverge();
        }
        if (matching_) {
            if (src_.size() - pos_ >= s.size() &&
                std::memcmp(src_.data() + pos_, s.data(), s.size()) == 0) {
                pos_ += s.size();
                return;
            }
            diverge();
        }
        if (out_)
            out_->append(s);
    }
    void put(char c) {
        if (matching_) {
            if (pos_ < src_.size() && src_[pos_] == c) {
                ++pos_;
                return;
            }
            diverge();
        }
        if (out_)
            *out_ += c;
    }
    // Text that the reader found in the source: when it stands exactly where the
    // form continues, it matches without being compared.
    void put_source(std::string_view raw) {
        if (matching_ && raw.data() == src_.data() + pos_) {
            pos_ += raw.size();
            return;
        }
        put(raw);
    }
    void put_line_break(std::size_t indent_spaces) {
        if (matching_) {
            const std::size_t n = LINE_BREAK.size() + indent_spaces;
            if (src_.size() - pos_ >= n && src_.compare(pos_, LINE_BREAK.size(), LINE_BREAK) == 0 &&
                all_spaces(src_.data() + pos_ + LINE_BREAK.size(), indent_spaces)) {
                pos_ += n;
                return;
            }
            diverge();
        }
        if (out_) {
            out_->append(LINE_BREAK);
            out_->append(indent_spaces, ' ');
        }
    }
    // True when the whole source is in the form already and nothing was written.
    bool source_unchanged() {
        if (matching_ && pos_ != src_.size())
            diverge();
        return matching_;
    }

private:
    static bool same_short(const char* p, std::string_view s) {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (p[i] != s[i])
                return false;
        return true;
    }
    static bool all_spaces(const char* p, std::size_t n) {
        constexpr std::uint64_t eight_spaces = 0x2020202020202020u;
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t v;
            std::memcpy(&v, p, 8);
            if (v != eight_spaces)
                return false;
        }
        for (; n > 0; ++p, --n)
            if (*p != ' ')
                return false;
        return true;
    }
    void diverge() {
        matching_ = false;
        if (out_) {
            out_->reserve(src_.size() + src_.size() / 8 + 4096);
            out_->append(src_.substr(0, pos_));
        }
    }

    std::string* out_;
    std::string_view src_;
    std::size_t pos_ = 0;
    bool matching_;
};

// Writes the indented form while the reader walks the text.
class CanonicalWriter {
public:
    explicit CanonicalWriter(Sink& out) : out_(out) {}
    // Takes over inside the top-level array after its first element (a second half).
    CanonicalWriter(Sink& out, bool continuation) : out_(out) {
        if (continuation)
            levels_.push_back({true, false});
    }

    void begin_array(std::size_t) { open('['); }
    void end_array(std::size_t) { close(']'); }
    void begin_object(std::size_t) { open('{'); }
    void end_object(std::size_t) { close('}'); }
    void key(std::string_view raw, bool escaped) {
        separate();
        write_string(raw, escaped);
        out_.put(": ");
    }
    void string(std::string_view raw, bool escaped, std::size_t, std::size_t) {
        before_value();
        write_string(raw, escaped);
    }
    void number(std::string_view lexeme, std::size_t) {
        before_value();
        out_.put_source(lexeme);
    }
    void boolean(bool v, std::size_t) {
        before_value();
        out_.put(v ? std::string_view("true") : std::string_view("false"));
    }
    void null(std::size_t) {
        before_value();
        out_.put(std::string_view("null"));
    }

private:
    struct Level {
        bool is_array;
        bool empty;
    };

    void separate() {
        Level& top = levels_.back();
        if (!top.empty)
            out_.put(',');
        top.empty = false;
        out_.put_line_break(levels_.size() * 2);
    }
    // Elements of an array start their own line; a member's value follows its key.
    void before_value() {
        if (!levels_.empty() && levels_.back().is_array)
            separate();
    }
    void open(char bracket) {
        before_value();
        out_.put(bracket);
        levels_.push_back({bracket == '[', true});
    }
    void close(char bracket) {
        const bool empty = levels_.back().empty;
        levels_.pop_back();
        if (!empty)
            out_.put_line_break(levels_.size() * 2);
        out_.put(bracket);
    }
    void write_string(std::string_view raw, bool escaped) {
        if (!escaped) {
            // Valid raw text holds no control characters, so it stands as it is;
            // with its quotation marks it is a slice of the source.
            out_.put_source(std::string_view(raw.data() - 1, raw.size() + 2));
            return;
        }
        out_.put('"');
        decoded_.clear();
        decode_string(raw, true, decoded_);
        escaped_.clear();
        append_body(escaped_, decoded_);
        out_.put(escaped_);
        out_.put('"');
    }
    static void append_body(std::string& out, std::string_view s) {
        std::size_t run = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (detail::string_class[c] == 1 || detail::string_class[c] == 2) {
                out.append(s.substr(run, i - run));
                append_escaped_char(out, c);
                run = i + 1;
            }
        }
        out.append(s.substr(run));
    }

    Sink& out_;
    std::vector<Level> levels_;
    std::string decoded_, escaped_;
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
    Sink sink(&out, text, false);
    CanonicalWriter writer(sink);
    return parse(text, writer, error);
}

bool canonicalize_unless_canonical(std::string_view text, std::string& out, bool& unchanged,
                                   ParseError* error) {
    // A large text is checked in two halves at once. The second half begins at an
    // element of the top-level array; in the form, the separator before it starts
    // where the first half's form must end.
    const std::size_t split =
        text.size() >= SPLIT_MIN_SIZE ? split_point(text) : std::string_view::npos;
    const std::size_t separator = 1 + LINE_BREAK.size() + 2;
    Sink first_sink(&out, text, true);
    Sink second_sink(nullptr, text, true, split == std::string_view::npos ? 0 : split - separator);
    CanonicalWriter first(first_sink);
    CanonicalWriter second(second_sink, true);
    const Outcome outcome = split == std::string_view::npos
                                ? parse_part(text, first, error, Part{})
                                : parse_in_two(text, first, second, error);
    if (outcome == Outcome::Invalid)
        return false;
    if (outcome == Outcome::Complete) {
        unchanged = first_sink.source_unchanged();
        return true;
    }
    unchanged = first_sink.matched_up_to() == split - separator && second_sink.source_unchanged();
    if (!unchanged) {
        // Rare: a valid text in another layout is rendered in one piece.
        out.clear();
        canonicalize(text, out);
    }
    return true;
}

} // namespace json

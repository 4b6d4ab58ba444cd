#include "results_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "json_text.h"

namespace {

using namespace simdjson;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

// Walks one document and checks every value in it. simdjson has checked UTF-8,
// control characters in strings and the brackets already; escapes, numbers and
// literals are checked here as each value is met.
//
// On the way it tells whether the text is in the indented form already, so that a
// save need not look at the text a second time: `form_at_` is where the next token
// must begin in that form, and the bytes between tokens must be exactly those the
// indented writer puts there. A value at `depth` containers deep stands on a line
// indented `depth - 1` levels.
class Walker {
public:
    // With `tell_form` false the form is not looked at, and the text is taken as not
    // in it.
    Walker(ondemand::document& doc, std::string_view text, bool tell_form,
           std::deque<std::string>& decoded, std::string& problem)
        : doc_(doc), end_(text.data() + text.size()), decoded_(decoded), problem_(problem),
          form_at_(text.data()), indented_(tell_form && text.starts_with('[')) {}

    bool fail(const char* what, error_code error = SUCCESS) {
        if (problem_.empty()) {
            problem_ = what;
            if (error != SUCCESS) {
                problem_ += ": ";
                problem_ += error_message(error);
            }
        }
        return false;
    }

    bool value(ondemand::value v, int depth) {
        ondemand::json_type type;
        if (const auto error = v.type().get(type))
            return fail("no value", error);
        return value(v, type, depth);
    }

    // A whole value of the given type, `depth` containers deep once it is one itself.
    bool value(ondemand::value v, ondemand::json_type type, int depth) {
        switch (type) {
        case ondemand::json_type::array:
            return elements(v, depth, [&](ondemand::value x) { return value(x, depth + 1); });
        case ondemand::json_type::object:
            return members(v, depth,
                           [&](std::string_view, ondemand::value& x, ondemand::json_type t) {
                               return value(x, t, depth + 1);
                           });
        case ondemand::json_type::string: {
            std::string_view ignored;
            return string(v, ignored);
        }
        case ondemand::json_type::number:
            return number(v);
        case ondemand::json_type::boolean: {
            bool ignored;
            return boolean(v, ignored);
        }
        case ondemand::json_type::null: {
            bool is_null = false;
            if (v.is_null().get(is_null) || !is_null)
                return fail("bad literal");
            form_at_ += 4;
            return true;
        }
        }
        return fail("unknown value");
    }

    // The elements of an array `depth` containers deep, each handed to `on_element`.
    template <typename OnElement>
    bool elements(ondemand::value v, int depth, OnElement on_element) {
        if (depth > json::MAX_NESTING)
            return fail("nested too deep");
        ondemand::array array;
        if (const auto error = v.get_array().get(array))
            return fail("bad array", error);
        ++form_at_;
        bool first = true;
        for (auto element : array) {
            ondemand::value x;
            if (const auto error = std::move(element).get(x))
                return fail("bad array", error);
            line_break(!first, depth);
            first = false;
            if (!on_element(x))
                return false;
        }
        closing(first, ']', depth - 1);
        return true;
    }

    // The members of an object `depth` containers deep: each key is checked, and its
    // value handed to `on_value` with its name and type.
    template <typename OnValue> bool members(ondemand::value v, int depth, OnValue on_value) {
        if (depth > json::MAX_NESTING)
            return fail("nested too deep");
        ondemand::object object;
        if (const auto error = v.get_object().get(object))
            return fail("bad object", error);
        ++form_at_;
        bool first = true;
        for (auto member : object) {
            ondemand::field field;
            if (const auto error = std::move(member).get(field))
                return fail("bad object", error);
            line_break(!first, depth);
            first = false;
            std::string_view name;
            if (!key(field, name))
                return false;
            ondemand::value& x = field.value();
            ondemand::json_type type;
            if (const auto error = x.type().get(type))
                return fail("no value", error);
            if (!on_value(name, x, type))
                return false;
        }
        closing(first, '}', depth - 1);
        return true;
    }

    // A text value; `out` is its decoded text, in the file's own bytes when it
    // holds no escape.
    bool string(ondemand::value v, std::string_view& out) {
        // The token runs on to the next one: the text in quotation marks, then any space.
        const std::string_view token = trim_end(v.raw_json_token());
        if (token.size() >= 2 && token.back() == '"') {
            const std::string_view body = token.substr(1, token.size() - 2);
            if (body.find('\\') == std::string_view::npos) {
                out = body;
                ondemand::raw_json_string ignored;
                if (const auto error = v.get_raw_json_string().get(ignored))
                    return fail("bad string", error);
                form_at_ = body.data() + body.size() + 1;
                return true;
            }
        }
        std::string_view decoded;
        if (const auto error = v.get_string().get(decoded))
            return fail("bad string", error);
        out = decoded_.emplace_back(decoded);
        if (token.size() < 2 || token.back() != '"')
            indented_ = false;
        else
            note_escapes(token.substr(1, token.size() - 2));
        form_at_ = token.data() + token.size();
        return true;
    }

    bool key(ondemand::field& field, std::string_view& out) {
        const char* raw = field.key().raw();
        // Back from the value over the space, the colon and the space to the key's
        // closing quotation mark.
        const char* value_at = field.value().raw_json_token().data();
        const char* close = value_at - 1;
        while (is_space(*close))
            --close;
        --close;
        while (is_space(*close))
            --close;
        if (std::find(raw, close, '\\') == close) {
            out = std::string_view(raw, static_cast<std::size_t>(close - raw));
        } else {
            std::string_view decoded;
            if (const auto error = field.unescaped_key().get(decoded))
                return fail("bad key", error);
            out = decoded_.emplace_back(decoded);
            note_escapes(std::string_view(raw, static_cast<std::size_t>(close - raw)));
        }
        // `"key": value`, with one space.
        if (indented_) {
            indented_ = close[1] == ':' && close[2] == ' ' && close + 3 == value_at;
            form_at_ = value_at;
        }
        return true;
    }

    bool number(ondemand::value v) {
        const std::string_view token = trim_end(v.raw_json_token());
        // A whole number is written with a minus sign only when it is below zero.
        if (indented_) {
            indented_ = token != "-0";
            form_at_ += token.size();
        }
        double d;
        if (!v.get_double().get(d))
            return true;
        // simdjson refuses numbers a double cannot hold, which are still JSON.
        if (!nlohmann::json::accept(std::string(token)))
            return fail("bad number");
        return true;
    }

    bool boolean(ondemand::value v, bool& out) {
        if (const auto error = v.get_bool().get(out))
            return fail("bad literal", error);
        form_at_ += out ? 4 : 5;
        return true;
    }

    // One element of the top-level array.
    bool entry(ondemand::value v, ResultEntry& e) {
        ondemand::json_type type;
        if (const auto error = v.type().get(type))
            return fail("no value", error);
        if (type != ondemand::json_type::object)
            return value(v, type, 2);
        e.is_object = true;
        return members(v, 2, [&](std::string_view name, ondemand::value& x, ondemand::json_type t) {
            // A later duplicate key replaces what an earlier one said.
            if (name == "correct") {
                e.correct = ResultEntry::Correct::NotBoolean;
                if (t == ondemand::json_type::boolean) {
                    bool b;
                    if (!boolean(x, b))
                        return false;
                    e.correct = b ? ResultEntry::Correct::True : ResultEntry::Correct::False;
                    return true;
                }
            } else if (name == "timestamp") {
                e.has_timestamp = t == ondemand::json_type::string;
                if (e.has_timestamp)
                    return string(x, e.timestamp);
            } else if (name == "word_data") {
                e.has_word_data = t == ondemand::json_type::object;
                e.has_word = false;
                if (e.has_word_data)
                    return word_data(x, e);
            }
            return value(x, t, 3);
        });
    }

    bool word_data(ondemand::value v, ResultEntry& e) {
        const char* begin = v.raw_json_token().data();
        const bool ok =
            members(v, 3, [&](std::string_view name, ondemand::value& x, ondemand::json_type t) {
                if (name == "word") {
                    e.has_word = t == ondemand::json_type::string;
                    if (e.has_word)
                        return string(x, e.word);
                }
                return value(x, t, 4);
            });
        if (!ok)
            return false;
        // The object ends where the next token begins, but for the space between.
        const char* next = nullptr;
        if (doc_.current_location().get(next))
            return fail("cut off");
        e.word_data = trim_end(std::string_view(begin, static_cast<std::size_t>(next - begin)));
        return true;
    }

    // Once the whole text is walked: whether it is in the indented form, with nothing
    // after the closing bracket.
    bool in_indented_form() const { return indented_ && form_at_ == end_; }

private:
    // Before a member or an element `depth` containers deep: the comma after the one
    // before it, then a new line indented `depth` levels.
    void line_break(bool comma, int depth) {
        if (!indented_)
            return;
        const char* p = form_at_;
        if (comma && *p++ != ',') {
            indented_ = false;
            return;
        }
        const std::size_t spaces = 2 * static_cast<std::size_t>(depth);
        indented_ = at_line_start(p, spaces) && !is_space(p[json::LINE_BREAK.size() + spaces]);
        form_at_ = p + json::LINE_BREAK.size() + spaces;
    }

    // After the last member or element: a new line indented `level` levels and then
    // the closing bracket; an empty container is closed at once.
    void closing(bool empty, char bracket, int level) {
        if (!indented_)
            return;
        const std::size_t spaces = empty ? 0 : 2 * static_cast<std::size_t>(level);
        const std::size_t skip = empty ? 0 : json::LINE_BREAK.size() + spaces;
        indented_ = (empty || at_line_start(form_at_, spaces)) && form_at_[skip] == bracket;
        form_at_ += skip + 1;
    }

    // Whether a line break and `spaces` spaces stand at `p`.
    bool at_line_start(const char* p, std::size_t spaces) const {
        const std::size_t n = json::LINE_BREAK.size();
        if (static_cast<std::size_t>(end_ - p) <= n + spaces)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] != json::LINE_BREAK[i])
                return false;
        for (std::size_t i = n; i < n + spaces; ++i)
            if (p[i] != ' ')
                return false;
        return true;
    }

    // Whether the escapes in the text of a string are the ones the indented writer
    // uses.
    void note_escapes(std::string_view body) {
        indented_ = indented_ && json::escapes_in_indented_form(body);
    }

    ondemand::document& doc_;
    const char* end_;
    std::deque<std::string>& decoded_;
    std::string& problem_;
    const char* form_at_;
    bool indented_;
};

} // namespace

ResultsLog::Verdict ResultsLog::read(const std::filesystem::path& path, bool entries) {
    std::optional<file_io::FileText> text = file_io::read_text_if_exists(path, SIMDJSON_PADDING);
    if (!text)
        return Verdict::Missing;
    text_ = std::move(*text);
    return check_text(entries);
}

ResultsLog::Verdict ResultsLog::check(file_io::FileText text, bool entries) {
    text_ = std::move(text);
    return check_text(entries);
}

std::size_t ResultsLog::padding() {
    return SIMDJSON_PADDING;
}

ResultsLog::Verdict ResultsLog::check(std::string_view text, bool entries) {
    // Copied into a padded buffer, as a file would be read.
    text_ = file_io::FileText::copy_of(text, SIMDJSON_PADDING);
    return check_text(entries);
}

struct ResultsParser::Buffers {
    simdjson::ondemand::parser parser;
};

ResultsParser::ResultsParser() : buffers_(std::make_unique<Buffers>()) {}
ResultsParser::~ResultsParser() = default;

ResultsLog::Verdict ResultsLog::check_text(bool with_entries) {
    entries_.clear();
    decoded_.clear();
    problem_.clear();
    indented_ = false;
    const std::string_view text = text_.view();
    // simdjson takes a NUL byte for the end of a number or a literal; JSON allows
    // none outside an escape.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        problem_ = "a NUL byte";
        return Verdict::NotJson;
    }
    std::optional<ResultsParser> own;
    ondemand::parser& parser = (parser_ ? *parser_ : own.emplace()).buffers().parser;
    // The log grows by one entry a save: with room to grow, the parser keeps its
    // buffers, whose pages are touched already, for many saves to come.
    if (parser.capacity() < text.size()) {
        const std::size_t room = std::min(text.size() + text.size() / 8, parser.max_capacity());
        if (const auto error = parser.allocate(std::max(room, text.size()), parser.max_depth())) {
            problem_ = error_message(error);
            return Verdict::NotJson;
        }
    }
    ondemand::document doc;
    const padded_string_view padded(text.data(), text.size(), text_.capacity());
    if (const auto error = parser.iterate(padded).get(doc)) {
        problem_ = error_message(error);
        return Verdict::NotJson;
    }
    ondemand::json_type type;
    if (const auto error = doc.type().get(type)) {
        problem_ = error_message(error);
        return Verdict::NotJson;
    }
    if (type != ondemand::json_type::array)
        return Verdict::NotArray;
    ondemand::value array;
    if (const auto error = doc.get_value().get(array)) {
        problem_ = error_message(error);
        return Verdict::NotJson;
    }
    const bool keep = with_entries && !sink_;
    if (keep)
        entries_.reserve(text.size() / 256 + 1);
    ResultEntry scratch;
    // Only a save needs the form, and it needs no entries.
    Walker walker(doc, text, !with_entries, decoded_, problem_);
    walker.elements(array, 1, [&](ondemand::value v) {
        ResultEntry& e = keep ? entries_.emplace_back() : (scratch = ResultEntry{});
        if (!walker.entry(v, e))
            return false;
        if (with_entries && sink_)
            sink_(e);
        return true;
    });
    if (problem_.empty() && doc.current_location().error() != OUT_OF_BOUNDS)
        problem_ = "text after the end";
    if (!problem_.empty()) {
        entries_.clear();
        return Verdict::NotJson;
    }
    indented_ = walker.in_indented_form();
    return Verdict::Read;
}

#include "results_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "json_text.h"

namespace records {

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

// Whether a text is in the indented form, told token by token as a walk meets them:
// `at_` is where the next token must begin in that form, and the bytes between tokens
// must be exactly those the indented writer puts there. A value at `depth`
// containers deep stands on a line indented `depth - 1` levels.
class IndentedForm {
public:
    explicit IndentedForm(std::string_view text)
        : at_(text.data()), end_(text.data() + text.size()), kept_(text.starts_with('[')) {}

    // A token of `n` bytes, or one that ends at `p`.
    void skip(std::size_t n) { at_ += n; }
    void to(const char* p) { at_ = p; }
    void lose() { kept_ = false; }
    // Whether each escape in the text of a string is the one the indented writer uses.
    void escapes(std::string_view body) { kept_ = kept_ && json::escapes_in_indented_form(body); }
    // `"key": value`, with one space: `close` is the key's closing quotation mark.
    void key(const char* close, const char* value_at) {
        if (!kept_)
            return;
        kept_ = close[1] == ':' && close[2] == ' ' && close + 3 == value_at;
        at_ = value_at;
    }
    // A whole number is written with a minus sign only when it is below zero.
    void number(std::string_view token) {
        if (!kept_)
            return;
        kept_ = token != "-0";
        at_ += token.size();
    }

    // Before a member or an element `depth` containers deep: the comma after the one
    // before it, then a new line indented `depth` levels.
    void line_break(bool comma, int depth) {
        if (!kept_)
            return;
        const char* p = at_;
        if (comma && *p++ != ',') {
            kept_ = false;
            return;
        }
        const std::size_t spaces = 2 * static_cast<std::size_t>(depth);
        kept_ = at_line_start(p, spaces) && !is_space(p[json::LINE_BREAK.size() + spaces]);
        at_ = p + json::LINE_BREAK.size() + spaces;
    }

    // After the last member or element: a new line indented `level` levels and then
    // the closing bracket; an empty container is closed at once.
    void closing(bool empty, char bracket, int level) {
        if (!kept_)
            return;
        const std::size_t spaces = empty ? 0 : 2 * static_cast<std::size_t>(level);
        const std::size_t skip = empty ? 0 : json::LINE_BREAK.size() + spaces;
        kept_ = (empty || at_line_start(at_, spaces)) && at_[skip] == bracket;
        at_ += skip + 1;
    }

    // Once the whole text is walked, with nothing after the closing bracket.
    bool kept() const { return kept_ && at_ == end_; }

private:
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

    const char* at_;
    const char* end_;
    bool kept_;
};

// A read that needs no form: every step costs nothing.
struct NoForm {
    void skip(std::size_t) {}
    void to(const char*) {}
    void lose() {}
    void escapes(std::string_view) {}
    void key(const char*, const char*) {}
    void number(std::string_view) {}
    void line_break(bool, int) {}
    void closing(bool, char, int) {}
};

// Walks one document and checks every value in it, telling `form` each token.
// simdjson has checked UTF-8, control characters in strings and the brackets already;
// escapes, numbers and literals are checked here as each value is met.
template <typename Form> class Walk {
public:
    Walk(ondemand::document& doc, Form& form, std::deque<std::string>& decoded,
         std::string& problem)
        : doc_(doc), form_(form), decoded_(decoded), problem_(problem) {}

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
            form_.skip(4);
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
        form_.skip(1);
        bool first = true;
        for (auto element : array) {
            ondemand::value x;
            if (const auto error = std::move(element).get(x))
                return fail("bad array", error);
            form_.line_break(!first, depth);
            first = false;
            if (!on_element(x))
                return false;
        }
        form_.closing(first, ']', depth - 1);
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
        form_.skip(1);
        bool first = true;
        for (auto member : object) {
            ondemand::field field;
            if (const auto error = std::move(member).get(field))
                return fail("bad object", error);
            form_.line_break(!first, depth);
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
        form_.closing(first, '}', depth - 1);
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
                form_.to(body.data() + body.size() + 1);
                return true;
            }
        }
        std::string_view decoded;
        if (const auto error = v.get_string().get(decoded))
            return fail("bad string", error);
        out = decoded_.emplace_back(decoded);
        if (token.size() < 2 || token.back() != '"')
            form_.lose();
        else
            form_.escapes(token.substr(1, token.size() - 2));
        form_.to(token.data() + token.size());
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
            form_.escapes(std::string_view(raw, static_cast<std::size_t>(close - raw)));
        }
        form_.key(close, value_at);
        return true;
    }

    bool number(ondemand::value v) {
        const std::string_view token = trim_end(v.raw_json_token());
        form_.number(token);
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
        form_.skip(out ? 4 : 5);
        return true;
    }

    // Where the walk stands in the text: just past the value it walked last.
    const char* location() {
        const char* next = nullptr;
        if (doc_.current_location().get(next))
            return nullptr;
        return next;
    }

private:
    ondemand::document& doc_;
    Form& form_;
    std::deque<std::string>& decoded_;
    std::string& problem_;
};

// The fields of one element of the top-level array, taken while the walk checks it.
class AnswerFields {
public:
    explicit AnswerFields(Walk<NoForm>& walk) : walk_(walk) {}

    bool read(ondemand::value v, Answer& a) {
        ondemand::json_type type;
        if (const auto error = v.type().get(type))
            return walk_.fail("no value", error);
        if (type != ondemand::json_type::object)
            return walk_.value(v, type, 2);
        const bool ok = walk_.members(
            v, 2, [&](std::string_view name, ondemand::value& x, ondemand::json_type t) {
                // A later duplicate key replaces what an earlier one said.
                if (name == "correct") {
                    a.graded = t == ondemand::json_type::boolean;
                    if (a.graded)
                        return walk_.boolean(x, a.correct);
                } else if (name == "timestamp") {
                    a.has_timestamp = t == ondemand::json_type::string;
                    if (a.has_timestamp)
                        return walk_.string(x, a.timestamp);
                } else if (name == "word_data") {
                    a.has_word = false;
                    a.word_data = {};
                    if (t == ondemand::json_type::object)
                        return word_data(x, a);
                } else if (name == DIRECTION_KEY) {
                    a.direction = Direction::EnglishToJapanese;
                    std::string_view text;
                    if (t == ondemand::json_type::string) {
                        if (!walk_.string(x, text))
                            return false;
                        if (text == JAPANESE_TO_ENGLISH)
                            a.direction = Direction::JapaneseToEnglish;
                        return true;
                    }
                } else if (name == TYPED_KEY) {
                    a.typed = {};
                    if (t == ondemand::json_type::string)
                        return walk_.string(x, a.typed);
                }
                return walk_.value(x, t, 3);
            });
        if (ok && a.has_timestamp)
            a.day = day_of(a.timestamp);
        return ok;
    }

private:
    bool word_data(ondemand::value v, Answer& a) {
        const char* begin = v.raw_json_token().data();
        const bool ok = walk_.members(
            v, 3, [&](std::string_view name, ondemand::value& x, ondemand::json_type t) {
                if (name == "word") {
                    a.has_word = t == ondemand::json_type::string;
                    if (a.has_word)
                        return walk_.string(x, a.word);
                }
                return walk_.value(x, t, 4);
            });
        if (!ok)
            return false;
        // The object ends where the next token begins, but for the space between.
        const char* next = walk_.location();
        if (!next)
            return walk_.fail("cut off");
        a.word_data = trim_end(std::string_view(begin, static_cast<std::size_t>(next - begin)));
        return true;
    }

    Walk<NoForm>& walk_;
};

// A walk of the top-level array that only checks, telling the form.
struct FormPass {
    IndentedForm form;
    bool run(ondemand::document& doc, ondemand::value array, std::deque<std::string>& decoded,
             std::string& problem) {
        Walk<IndentedForm> walk(doc, form, decoded, problem);
        return walk.elements(array, 1, [&](ondemand::value v) { return walk.value(v, 2); });
    }
};

// A walk of the top-level array that takes each element as an Answer.
struct AnswerPass {
    const AnswerSink& sink;
    std::vector<Answer>& kept;
    std::size_t size_hint;
    bool run(ondemand::document& doc, ondemand::value array, std::deque<std::string>& decoded,
             std::string& problem) {
        NoForm none;
        Walk<NoForm> walk(doc, none, decoded, problem);
        AnswerFields fields(walk);
        if (!sink)
            kept.reserve(size_hint / 256 + 1);
        Answer scratch;
        std::size_t position = 0;
        return walk.elements(array, 1, [&](ondemand::value v) {
            Answer& a = sink ? (scratch = Answer{}) : kept.emplace_back();
            a.position = position++;
            if (!fields.read(v, a))
                return false;
            if (sink)
                sink(a);
            return true;
        });
    }
};

} // namespace

ResultsLog::Verdict ResultsLog::read_answers(const std::filesystem::path& path,
                                             const AnswerSink& sink) {
    std::optional<file_io::FileText> text = file_io::read_text_if_exists(path, SIMDJSON_PADDING);
    if (!text)
        return Verdict::Missing;
    return read_answers(std::move(*text), sink);
}

ResultsLog::Verdict ResultsLog::read_answers(file_io::FileText text, const AnswerSink& sink) {
    text_ = std::move(text);
    AnswerPass pass{sink, answers_, text_.view().size()};
    return walk(pass);
}

ResultsLog::Verdict ResultsLog::read_answers(std::string_view text, const AnswerSink& sink) {
    // Copied into a padded buffer, as a file would be read.
    return read_answers(file_io::FileText::copy_of(text, SIMDJSON_PADDING), sink);
}

ResultsLog::Verdict ResultsLog::read_again(const AnswerSink& sink) {
    AnswerPass pass{sink, answers_, text_.view().size()};
    return walk(pass);
}

ResultsLog::Verdict ResultsLog::check_form(file_io::FileText text) {
    text_ = std::move(text);
    FormPass pass{IndentedForm(text_.view())};
    const Verdict verdict = walk(pass);
    indented_ = verdict == Verdict::Read && pass.form.kept();
    return verdict;
}

ResultsLog::Verdict ResultsLog::check_form(std::string_view text) {
    return check_form(file_io::FileText::copy_of(text, SIMDJSON_PADDING));
}

std::size_t ResultsLog::padding() {
    return SIMDJSON_PADDING;
}

struct ResultsParser::Buffers {
    simdjson::ondemand::parser parser;
};

ResultsParser::ResultsParser() : buffers_(std::make_unique<Buffers>()) {}
ResultsParser::~ResultsParser() = default;

template <typename Pass> ResultsLog::Verdict ResultsLog::walk(Pass& pass) {
    answers_.clear();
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
    pass.run(doc, array, decoded_, problem_);
    if (problem_.empty() && doc.current_location().error() != OUT_OF_BOUNDS)
        problem_ = "text after the end";
    if (!problem_.empty()) {
        answers_.clear();
        return Verdict::NotJson;
    }
    return Verdict::Read;
}

} // namespace records

#include "results_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "json_text.h"

namespace records {

namespace {

using namespace simdjson;

bool is_space(char c) {
    // One comparison and one bit test: this is asked of every byte between tokens.
    constexpr std::uint64_t spaces = 1ULL << ' ' | 1ULL << '\t' | 1ULL << '\r' | 1ULL << '\n';
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && (spaces >> u & 1) != 0;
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

// A walk of the top-level array that takes each element as an Answer, the first
// numbered `first_position`.
struct AnswerPass {
    const AnswerSink& sink;
    std::vector<Answer>& kept;
    std::size_t first_position = 0;
    bool run(ondemand::document& doc, ondemand::value array, std::deque<std::string>& decoded,
             std::string& problem) {
        NoForm none;
        Walk<NoForm> walk(doc, none, decoded, problem);
        AnswerFields fields(walk);
        Answer scratch;
        std::size_t position = first_position;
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

// The keys the fast read looks for by their spelling.
static_assert(DIRECTION_KEY == "direction" && TYPED_KEY == "typed");

// Where the entries of a log in the indented form part: the comma after an entry, a
// line break and the next entry's brace two spaces in. A raw line break cannot stand
// inside a string, so this only ever parts elements of some array; a part taken for
// the top level's that is not comes out unbalanced and fails to parse.
constexpr std::string_view ENTRY_BREAK = ",\n  {";

} // namespace

// The answers of a log in the indented form, read a run of whole entries at a time
// while its bytes are still in the processor's cache. simdjson's stage 1 checks a
// run's UTF-8 and strings and indexes its tokens; a strict walk of that index then
// checks the grammar, each number and literal and the depth, and takes the fields,
// each text at its place in the log. A run holding an escape is checked by
// simdjson's DOM parser first. Any run that does not parse this way, and any text not
// in that form, is left to the on-demand walk from that run on, which gives the
// verdict and the problem as a whole read would; the answers of the runs before it
// stand.
class EntryRuns {
public:
    EntryRuns(dom::parser& parser, std::size_t run_bytes, std::deque<std::string>& decoded,
              const AnswerSink& sink, std::vector<Answer>& kept)
        : parser_(parser), run_bytes_(run_bytes), decoded_(decoded), sink_(sink), kept_(kept) {}

    // Takes the runs of whole entries among the first `size` bytes of `text`; with
    // `last`, the text is complete and is taken to its end.
    void take(char* text, std::size_t size, bool last) {
        if (given_up_)
            return;
        if (!started_) {
            std::size_t i = 0;
            while (i < size && is_space(text[i]))
                ++i;
            if (i == size) {
                given_up_ = last; // an empty text is the walk's to report
                return;
            }
            started_ = true;
            start_ = i;
            if (text[i] != '[')
                return give_up();
            anchored_ = true;
        }
        // Runs of about run_bytes_ each, parted at the next entry break.
        while (start_ + run_bytes_ < size) {
            const std::string_view rest(text + start_ + run_bytes_, size - start_ - run_bytes_);
            const std::size_t at = rest.find(ENTRY_BREAK);
            if (at == std::string_view::npos)
                break;
            const std::size_t comma = start_ + run_bytes_ + at;
            if (!run(text, comma))
                return give_up();
            start_ = comma;
        }
        if (!last) {
            // An entry longer than any run, or a text in another layout: no break
            // comes, and the walk takes it rather than the DOM parser whole.
            if (size - start_ > MAX_RUN)
                give_up();
            return;
        }
        std::size_t end = size;
        while (end > start_ && is_space(text[end - 1]))
            --end;
        if (end == start_ || text[end - 1] != ']' || !run(text, end - 1))
            return give_up();
        start_ = end - 1;
        done_ = true;
    }

    // Whether the whole text was taken; else the walk goes on from resume_at().
    bool done() const { return done_; }
    // Whether the text opens an array, so that the walk may go on from resume_at(),
    // the '[' or ',' before the entries not yet taken; else it reads the whole text.
    bool anchored() const { return anchored_; }
    std::size_t resume_at() const { return start_; }
    std::size_t taken() const { return position_; }

private:
    // Bigger than any run the breaks make; beyond it the text is not read in runs.
    static constexpr std::size_t MAX_RUN = 16 * 1024 * 1024;

    void give_up() { given_up_ = true; }

    // The entries between the '[' or ',' at `from` and the ',' or ']' at `to`, read as
    // an array of their own: the two bytes are made brackets meanwhile.
    bool run(char* text, std::size_t to) {
        const std::size_t from = start_;
        char* base = text + from;
        const std::size_t length = to + 1 - from;
        // simdjson takes a NUL byte for the end of a number or a literal.
        if (std::memchr(base, '\0', length) != nullptr)
            return false;
        // The parser nests no deeper than the walk allows, so that it never takes a
        // text the walk would refuse; a deeper one goes to the walk, which says so.
        if (parser_.capacity() < length || parser_.max_depth() != json::MAX_NESTING) {
            if (parser_.allocate(std::max(length, 2 * run_bytes_), json::MAX_NESTING))
                return false;
        }
        const char open = base[0], close = base[length - 1];
        base[0] = '[';
        base[length - 1] = ']';
        const auto* bytes = reinterpret_cast<const uint8_t*>(base);
        // Mostly a run holds no escape at all. Then stage 1 (UTF-8, control characters
        // and the ends of strings checked, every token found) and the walk below, which
        // checks the grammar, each number and literal and the depth as it reads, check
        // the whole run. Anything that walk is not sure of (an escape, a number a double
        // may not hold) the DOM parser checks before the walk reads it.
        bool ok = false;
        if (std::memchr(base, '\\', length) == nullptr) {
            checked_ = false;
            ok = parser_.implementation->stage1(bytes, length, stage1_mode::regular) == SUCCESS &&
                 entries(base);
        }
        if (!ok) {
            checked_ = true;
            dom::element root;
            ok = parser_.parse(bytes, length, false).get(root) == SUCCESS && entries(base);
        }
        base[0] = open;
        base[length - 1] = close;
        if (!ok)
            return false;
        position_ += staged_.size();
        for (Answer& a : staged_) {
            if (sink_)
                sink_(a);
            else
                kept_.push_back(std::move(a));
        }
        return true;
    }

    // The entries of a run, read off stage 1's index of its structural characters: each
    // bracket, comma and colon and the first byte of each value. The fields are found
    // by the byte each points at, and a text's own bytes stay where they are in the
    // log. Unless the DOM parser has checked the run (`checked_`), every token is
    // checked here to be where the grammar allows it.
    bool entries(const char* base) {
        base_ = base;
        index_ = parser_.implementation->structural_indexes.get();
        count_ = parser_.implementation->n_structural_indexes;
        at_ = 0;
        staged_.clear();
        if (!expect('['))
            return false;
        if (peek() != ']') {
            for (;;) {
                Answer& a = staged_.emplace_back();
                a.position = position_ + staged_.size() - 1;
                if (!(peek() == '{' ? fields(a) : value(2)))
                    return false;
                const char c = next();
                if (c == ']')
                    break;
                if (c != ',')
                    return false;
            }
        } else {
            ++at_;
        }
        return at_ == count_;
    }

    // The members of one entry, as the walk's AnswerFields takes them.
    bool fields(Answer& a) {
        ++at_; // the brace
        if (peek() == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            std::string_view name;
            if (!key(name))
                return false;
            const char c = peek();
            bool read = false; // the value was read to its end already
            // A later duplicate key replaces what an earlier one said.
            if (is(name, "correct")) {
                a.graded = c == 't' || c == 'f';
                if (a.graded)
                    a.correct = c == 't';
            } else if (is(name, "timestamp")) {
                a.has_timestamp = c == '"';
                if (a.has_timestamp && !text(a.timestamp))
                    return false;
            } else if (is(name, "word_data")) {
                a.has_word = false;
                a.word_data = {};
                if (c == '{') {
                    if (!word_data(a))
                        return false;
                    read = true;
                }
            } else if (is(name, "direction")) {
                std::string_view direction;
                a.direction = Direction::EnglishToJapanese;
                if (c == '"') {
                    if (!text(direction))
                        return false;
                    if (direction == JAPANESE_TO_ENGLISH)
                        a.direction = Direction::JapaneseToEnglish;
                }
            } else if (is(name, "typed")) {
                a.typed = {};
                if (c == '"' && !text(a.typed))
                    return false;
            }
            if (!read && !value(3))
                return false;
            const char after = next();
            if (after == '}')
                break;
            if (after != ',')
                return false;
        }
        if (a.has_timestamp)
            a.day = day(a.timestamp);
        return true;
    }

    // The word's record: its text as the log holds it, and its "word".
    bool word_data(Answer& a) {
        const std::size_t begin = index_[at_];
        ++at_; // the brace
        if (peek() != '}') {
            for (;;) {
                std::string_view name;
                if (!key(name))
                    return false;
                if (is(name, "word")) {
                    a.has_word = peek() == '"';
                    if (a.has_word && !text(a.word))
                        return false;
                }
                if (!value(4))
                    return false;
                const char after = next();
                if (after == '}')
                    break;
                if (after != ',')
                    return false;
            }
        } else {
            ++at_;
        }
        a.word_data = std::string_view(base_ + begin, index_[at_ - 1] + 1 - begin);
        return true;
    }

    // A key and its colon.
    bool key(std::string_view& name) {
        if (peek() != '"' || !text(name))
            return false;
        ++at_;
        return next() == ':';
    }

    // The text of the string that stands next, which is left to be passed: its own
    // bytes in the log when it holds no escape, else its decoded text, kept by the log.
    bool text(std::string_view& out) {
        const std::string_view raw = token();
        if (raw.size() < 2 || raw.back() != '"')
            return false;
        const std::string_view body = raw.substr(1, raw.size() - 2);
        if (!checked_ || body.find('\\') == std::string_view::npos) {
            out = body;
            return true;
        }
        return decode(raw, out);
    }

    // Rare: a text with escapes in a run the DOM parser checked, decoded by
    // nlohmann/json, which reads escapes as the walk does.
    [[gnu::noinline]] bool decode(std::string_view raw, std::string_view& out) {
        const nlohmann::json value = nlohmann::json::parse(raw, nullptr, false);
        if (!value.is_string())
            return false;
        out = decoded_.emplace_back(value.get_ref<const std::string&>());
        return true;
    }

    // The bytes of the token that stands next: from its first byte to the last one
    // before the next token that is no space.
    std::string_view token() const {
        if (at_ + 1 >= count_)
            return {};
        const char* begin = base_ + index_[at_];
        const char* end = base_ + index_[at_ + 1];
        while (end > begin && is_space(end[-1]))
            --end;
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    }

    // Whether the token that stands next is the literal `word`.
    template <std::size_t N> bool literal(const char (&word)[N]) const {
        if (at_ + 1 >= count_)
            return false;
        const char* p = base_ + index_[at_];
        const char* end = base_ + index_[at_ + 1];
        if (end - p < static_cast<std::ptrdiff_t>(N - 1) || std::memcmp(p, word, N - 1) != 0)
            return false;
        for (p += N - 1; p < end; ++p)
            if (!is_space(*p))
                return false;
        return true;
    }

    // Whether a key is `name`, compared at the length known at compile time.
    template <std::size_t N> static bool is(std::string_view key, const char (&name)[N]) {
        return key.size() == N - 1 && key[0] == name[0] &&
               std::memcmp(key.data(), name, N - 1) == 0;
    }

    // Past a whole value that stands next, `depth` containers deep once it is one.
    bool value(int depth) {
        switch (peek()) {
        case '{':
        case '[': {
            if (depth > json::MAX_NESTING)
                return false;
            const char close = next() == '{' ? '}' : ']';
            if (peek() == close) {
                ++at_;
                return true;
            }
            for (;;) {
                if (close == '}') {
                    std::string_view name;
                    if (!key(name))
                        return false;
                }
                if (!value(depth + 1))
                    return false;
                const char after = next();
                if (after == close)
                    return true;
                if (after != ',')
                    return false;
            }
        }
        case '"': {
            const std::string_view raw = token();
            if (raw.size() < 2 || raw.back() != '"')
                return false;
            break;
        }
        case 't':
            if (!literal("true"))
                return false;
            break;
        case 'f':
            if (!literal("false"))
                return false;
            break;
        case 'n':
            if (!literal("null"))
                return false;
            break;
        default:
            if (!checked_ && !plain_number(token()))
                return false;
            break;
        }
        ++at_;
        return true;
    }

    // A number of JSON's grammar that any double holds near enough: at most 17
    // digits and an exponent within 280. Any other the DOM parser judges.
    static bool plain_number(std::string_view n) {
        std::size_t i = 0, digits = 0;
        const auto run_of_digits = [&] {
            const std::size_t from = i;
            while (i < n.size() && n[i] >= '0' && n[i] <= '9')
                ++i;
            digits += i - from;
            return i - from;
        };
        if (i < n.size() && n[i] == '-')
            ++i;
        if (i < n.size() && n[i] == '0') {
            ++i;
            ++digits;
        } else if (run_of_digits() == 0) {
            return false;
        }
        if (i < n.size() && n[i] == '.') {
            ++i;
            if (run_of_digits() == 0)
                return false;
        }
        if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
            ++i;
            if (i < n.size() && (n[i] == '+' || n[i] == '-'))
                ++i;
            const std::size_t from = i;
            std::size_t before = digits;
            if (run_of_digits() == 0 || i - from > 3)
                return false;
            digits = before;
            int exponent = 0;
            for (std::size_t k = from; k < i; ++k)
                exponent = exponent * 10 + (n[k] - '0');
            if (exponent > 280)
                return false;
        }
        return i == n.size() && digits <= 17;
    }

    // The byte of the current token, and the next token's; NUL past the last.
    char peek() const { return at_ < count_ ? base_[index_[at_]] : '\0'; }
    char next() {
        const char c = peek();
        ++at_;
        return c;
    }
    // Past the structural character `c`, which must stand next.
    bool expect(char c) { return next() == c; }

    // Answers come mostly in time order: the day of the one before is usually this
    // one's. A key of ten whole characters that begins this stamp is this stamp's key.
    std::optional<Day> day(std::string_view timestamp) {
        if (!have_day_ || !timestamp.starts_with(day_key_) || !day_key_whole_) {
            day_ = day_of(timestamp);
            day_key_ = day_key(timestamp);
            day_key_whole_ = day_key_.size() < timestamp.size();
            have_day_ = true;
        }
        return day_;
    }

    dom::parser& parser_;
    std::size_t run_bytes_;
    std::deque<std::string>& decoded_;
    const AnswerSink& sink_;
    std::vector<Answer>& kept_;
    std::vector<Answer> staged_; // a run's answers, handed on once it all parsed
    std::size_t start_ = 0;
    std::size_t position_ = 0;
    bool started_ = false;
    bool anchored_ = false;
    bool given_up_ = false;
    bool done_ = false;
    const char* base_ = nullptr;
    const uint32_t* index_ = nullptr;
    std::size_t count_ = 0;
    std::size_t at_ = 0;
    bool have_day_ = false;
    bool day_key_whole_ = false;
    bool checked_ = false; // the DOM parser has checked the run
    std::string_view day_key_;
    std::optional<Day> day_;
};

struct ResultsParser::Buffers {
    simdjson::ondemand::parser parser;
    simdjson::dom::parser dom;
};

namespace {

// How much of the file one read brings in before its entries are parsed: small
// enough to stay in the processor's cache until the parser has been over it.
constexpr std::size_t PIECE = 512 * 1024;

} // namespace

ResultsLog::Verdict ResultsLog::read_answers(const std::filesystem::path& path,
                                             const AnswerSink& sink) {
    const std::optional<file_io::OpenFile> file = file_io::OpenFile::open(path);
    if (!file)
        return Verdict::Missing;
    return read_answers(*file, file->opened_as().size, {}, sink);
}

ResultsLog::Verdict ResultsLog::read_answers(const file_io::OpenFile& file, long long length,
                                             std::string_view known_end, const AnswerSink& sink) {
    start_read();
    const auto whole = static_cast<std::size_t>(std::max(length, 0LL));
    text_ = file_io::FileText::with_room(whole, SIMDJSON_PADDING);
    if (!sink)
        answers_.reserve(whole / 256 + 1);
    EntryRuns runs(parser().buffers().dom, parser().run_bytes(), decoded_, sink, answers_);
    // The last bytes are taken as `known_end` says only once all are in; until then
    // the runs stop short of them.
    const std::size_t held_back = std::min(known_end.size(), whole);
    while (text_.view().size() < whole) {
        if (stop_ && stop_->load(std::memory_order_relaxed))
            throw ReadStopped();
        const std::size_t got = file.read_more(text_, std::min(PIECE, whole - text_.view().size()));
        if (got == 0)
            break; // cut short meanwhile: what is there is read
        const std::size_t size = text_.view().size();
        if (size < whole)
            runs.take(text_.data(), std::min(size, whole - held_back), false);
    }
    if (text_.view().size() == whole && held_back != 0)
        std::memcpy(text_.data() + whole - held_back,
                    known_end.data() + known_end.size() - held_back, held_back);
    return finish_read(runs, sink);
}

ResultsLog::Verdict ResultsLog::read_answers(file_io::FileText text, const AnswerSink& sink) {
    start_read();
    text_ = std::move(text);
    EntryRuns runs(parser().buffers().dom, parser().run_bytes(), decoded_, sink, answers_);
    return finish_read(runs, sink);
}

ResultsLog::Verdict ResultsLog::read_answers(std::string_view text, const AnswerSink& sink) {
    // Copied into a padded buffer, as a file would be read.
    return read_answers(file_io::FileText::copy_of(text, SIMDJSON_PADDING), sink);
}

ResultsLog::Verdict ResultsLog::read_again(const AnswerSink& sink) {
    start_read();
    EntryRuns runs(parser().buffers().dom, parser().run_bytes(), decoded_, sink, answers_);
    return finish_read(runs, sink);
}

void ResultsLog::start_read() {
    answers_.clear();
    decoded_.clear();
    problem_.clear();
    indented_ = false;
    if (!parser_)
        own_parser_ = std::make_unique<ResultsParser>();
}

ResultsParser& ResultsLog::parser() {
    return parser_ ? *parser_ : *own_parser_;
}

ResultsLog::Verdict ResultsLog::finish_read(EntryRuns& runs, const AnswerSink& sink) {
    char* text = text_.data();
    const std::size_t size = text_.view().size();
    if (!sink && answers_.capacity() == 0)
        answers_.reserve(size / 256 + 1);
    runs.take(text, size, true);
    if (runs.done())
        return Verdict::Read;
    // The on-demand walk takes what the runs left: the whole text, or the entries
    // from the run that did not parse on, as an array of their own.
    const std::size_t from = runs.anchored() ? runs.resume_at() : 0;
    const char mark = runs.anchored() ? text[from] : '\0';
    if (runs.anchored())
        text[from] = '[';
    AnswerPass pass{sink, answers_, runs.taken()};
    const Verdict verdict = walk(pass, from);
    if (runs.anchored())
        text[from] = mark;
    return verdict;
}

ResultsLog::Verdict ResultsLog::check_form(file_io::FileText text) {
    start_read();
    text_ = std::move(text);
    FormPass pass{IndentedForm(text_.view())};
    const Verdict verdict = walk(pass, 0);
    indented_ = verdict == Verdict::Read && pass.form.kept();
    return verdict;
}

ResultsLog::Verdict ResultsLog::check_form(std::string_view text) {
    return check_form(file_io::FileText::copy_of(text, SIMDJSON_PADDING));
}

std::size_t ResultsLog::padding() {
    return SIMDJSON_PADDING;
}

ResultsParser::ResultsParser(std::size_t run_bytes)
    : buffers_(std::make_unique<Buffers>()), run_bytes_(std::max<std::size_t>(run_bytes, 1)) {}
ResultsParser::~ResultsParser() = default;

// Walks the text from `from`, where an array must begin, to its end.
template <typename Pass> ResultsLog::Verdict ResultsLog::walk(Pass& pass, std::size_t from) {
    const std::string_view text = text_.view().substr(from);
    // simdjson takes a NUL byte for the end of a number or a literal; JSON allows
    // none outside an escape.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        problem_ = "a NUL byte";
        return fail_read();
    }
    ondemand::parser& parser = this->parser().buffers().parser;
    // The log grows by one entry a save: with room to grow, the parser keeps its
    // buffers, whose pages are touched already, for many saves to come.
    if (parser.capacity() < text.size()) {
        const std::size_t room = std::min(text.size() + text.size() / 8, parser.max_capacity());
        if (const auto error = parser.allocate(std::max(room, text.size()), parser.max_depth())) {
            problem_ = error_message(error);
            return fail_read();
        }
    }
    ondemand::document doc;
    const padded_string_view padded(text.data(), text.size(), text_.capacity() - from);
    if (const auto error = parser.iterate(padded).get(doc)) {
        problem_ = error_message(error);
        return fail_read();
    }
    ondemand::json_type type;
    if (const auto error = doc.type().get(type)) {
        problem_ = error_message(error);
        return fail_read();
    }
    if (type != ondemand::json_type::array) {
        answers_.clear();
        return Verdict::NotArray;
    }
    ondemand::value array;
    if (const auto error = doc.get_value().get(array)) {
        problem_ = error_message(error);
        return fail_read();
    }
    pass.run(doc, array, decoded_, problem_);
    if (problem_.empty() && doc.current_location().error() != OUT_OF_BOUNDS)
        problem_ = "text after the end";
    if (!problem_.empty())
        return fail_read();
    return Verdict::Read;
}

ResultsLog::Verdict ResultsLog::fail_read() {
    answers_.clear();
    return Verdict::NotJson;
}

} // namespace records

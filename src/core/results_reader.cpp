/*
 * Checks a results text with simdjson in one forward pass and, when asked, keeps the wanted fields
 * of each entry. read and both forms of check put the text in text_ and end in check_text, which
 * steps through the top-level array and hands each element to a Walker. The entries hold views
 * into text_ or, for strings with escapes, into decoded_, so they last only until the next text is
 * taken in. The Walker reports failure through problem_, and check_text draws its verdict from
 * that.
 */
#include "results_reader.h"

#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "json_text.h"

namespace {

using namespace simdjson;

// Kept from one read to the next: its buffers, once touched, cost no page faults
// again. It holds nothing of a file after the read that used it.
ondemand::parser& shared_parser() {
    static ondemand::parser parser;
    return parser;
}

// strchr also finds the terminating NUL, so a NUL at the end would be trimmed like a space;
// check_text refuses such a text before any Walker runs.
std::string_view trim_end(std::string_view s) {
    while (!s.empty() && std::strchr(" \t\r\n", s.back()) != nullptr)
        s.remove_suffix(1);
    return s;
}

// Walks one document and checks every value in it. simdjson has checked UTF-8,
// control characters in strings and the brackets already; escapes, numbers and
// literals are checked here as each value is met.
class Walker {
public:
    Walker(ondemand::document& doc, std::deque<std::string>& decoded, std::string& problem)
        : doc_(doc), decoded_(decoded), problem_(problem) {}

    // Keeps the first problem only, so a caller further out cannot cover the real cause. It
    // returns false to let callers write `return fail(...)`. A non-empty problem_ is what makes
    // check_text answer NotJson, so a step that gives up must come through here.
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

    // A whole value, `depth` containers deep once it is one itself.
    bool value(ondemand::value v, int depth) {
        // simdjson reads a value only when it is asked for, so one that was merely skipped would
        // go unchecked. That is why this descends to the leaves though it keeps nothing.
        ondemand::json_type type;
        if (const auto error = v.type().get(type))
            return fail("no value", error);
        switch (type) {
        case ondemand::json_type::array: {
            // Only containers are held to the limit. In `[[[1]]]` the middle array comes in with
            // depth 2 and the inner one with 3, while the number's depth is not looked at.
            if (depth > json::MAX_NESTING)
                return fail("nested too deep");
            ondemand::array array;
            if (const auto error = v.get_array().get(array))
                return fail("bad array", error);
            for (auto element : array) {
                ondemand::value x;
                if (const auto error = std::move(element).get(x))
                    return fail("bad array", error);
                if (!value(x, depth + 1))
                    return false;
            }
            return true;
        }
        case ondemand::json_type::object: {
            if (depth > json::MAX_NESTING)
                return fail("nested too deep");
            ondemand::object object;
            if (const auto error = v.get_object().get(object))
                return fail("bad object", error);
            for (auto member : object) {
                ondemand::field field;
                std::string_view name;
                if (const auto error = std::move(member).get(field))
                    return fail("bad object", error);
                if (!key(field, name) || !value(field.value(), depth + 1))
                    return false;
            }
            return true;
        }
        case ondemand::json_type::string: {
            std::string_view ignored;
            return string(v, ignored);
        }
        case ondemand::json_type::number:
            return number(v);
        case ondemand::json_type::boolean: {
            bool b;
            // type() judges by the first character, so a misspelt `tru` still arrives as a
            // boolean; reading it is what finds the error.
            if (const auto error = v.get_bool().get(b))
                return fail("bad literal", error);
            return true;
        }
        case ondemand::json_type::null: {
            bool is_null = false;
            if (v.is_null().get(is_null) || !is_null)
                return fail("bad literal");
            return true;
        }
        }
        return fail("unknown value");
    }

    // A text value; `out` is its decoded text, in the file's own bytes when it
    // holds no escape.
    bool string(ondemand::value v, std::string_view& out) {
        // The token runs from the opening quotation mark up to the next token, so it can end in
        // white space. For `"ab" ` the closing mark is found at index 3, which gives a view of
        // length 3 - 0 - 1 = 2.
        const std::string_view token = v.raw_json_token();
        if (token.size() >= 2 && std::memchr(token.data(), '\\', token.size()) == nullptr) {
            const char* close =
                static_cast<const char*>(std::memchr(token.data() + 1, '"', token.size() - 1));
            if (close) {
                out = std::string_view(token.data() + 1,
                                       static_cast<std::size_t>(close - token.data() - 1));
                // raw_json_token only looks. This call consumes the string, so the walk goes on
                // behind it.
                ondemand::raw_json_string ignored;
                if (const auto error = v.get_raw_json_string().get(ignored))
                    return fail("bad string", error);
                return true;
            }
        }
        std::string_view decoded;
        if (const auto error = v.get_string().get(decoded))
            return fail("bad string", error);
        // The decoded text lies in the parser's own buffer, which the next read uses again, so it
        // is copied. A deque leaves its elements in place as it grows, which keeps the views
        // already handed out good.
        out = decoded_.emplace_back(decoded);
        return true;
    }

    // raw() points just behind the opening quotation mark and carries no length, so the first mark
    // after it is taken as the end. In `a\"b` that mark is an escaped one at index 2, but the
    // backslash before it sends the key to the decoding path.
    bool key(ondemand::field& field, std::string_view& out) {
        const char* raw = field.key().raw();
        const char* end = text_end();
        const char* close = static_cast<const char*>(std::memchr(raw, '"', end - raw));
        if (close && std::memchr(raw, '\\', close - raw) == nullptr) {
            out = std::string_view(raw, static_cast<std::size_t>(close - raw));
            return true;
        }
        std::string_view decoded;
        if (const auto error = field.unescaped_key().get(decoded))
            return fail("bad key", error);
        out = decoded_.emplace_back(decoded);
        return true;
    }

    bool number(ondemand::value v) {
        double d;
        // The number itself is thrown away; the conversion serves as the check of its spelling.
        if (!v.get_double().get(d))
            return true;
        // simdjson refuses numbers a double cannot hold, which are still JSON.
        const std::string token(trim_end(v.raw_json_token()));
        if (!nlohmann::json::accept(token))
            return fail("bad number");
        return true;
    }

    // One element of the top-level array.
    bool entry(ondemand::value v, ResultEntry& e) {
        ondemand::json_type type;
        if (const auto error = v.type().get(type))
            return fail("no value", error);
        // An element that is not an object is still checked in full and keeps its place in the
        // list, with is_object left false. It gets depth 2 because the top-level array is the
        // first container.
        if (type != ondemand::json_type::object)
            return value(v, 2);
        e.is_object = true;
        ondemand::object object;
        if (const auto error = v.get_object().get(object))
            return fail("bad object", error);
        for (auto member : object) {
            ondemand::field field;
            std::string_view name;
            if (const auto error = std::move(member).get(field))
                return fail("bad object", error);
            if (!key(field, name))
                return false;
            ondemand::value& x = field.value();
            if (x.type().get(type))
                return fail("no value");
            // A later duplicate key replaces what an earlier one said.
            if (name == "correct") {
                // Set before the type is looked at, so in `"correct":true,"correct":1` the second
                // value leaves NotBoolean and not the earlier True.
                e.correct = ResultEntry::Correct::NotBoolean;
                if (type == ondemand::json_type::boolean) {
                    bool b;
                    if (const auto error = x.get_bool().get(b))
                        return fail("bad literal", error);
                    e.correct = b ? ResultEntry::Correct::True : ResultEntry::Correct::False;
                    continue;
                }
            } else if (name == "timestamp") {
                // A later value that is not a string clears the flag but leaves the old view in
                // e.timestamp, so the flag has to be asked first.
                e.has_timestamp = type == ondemand::json_type::string;
                if (e.has_timestamp) {
                    if (!string(x, e.timestamp))
                        return false;
                    continue;
                }
            } else if (name == "word_data") {
                e.has_word_data = type == ondemand::json_type::object;
                e.has_word = false;
                if (e.has_word_data) {
                    if (!word_data(x, e))
                        return false;
                    continue;
                }
            }
            // Reached by members with other names and by known ones of the wrong type; the
            // branches above that consumed their value have moved on with `continue`, as a value
            // can be read only once.
            if (!value(x, 3))
                return false;
        }
        return true;
    }

    bool word_data(ondemand::value v, ResultEntry& e) {
        // Taken before get_object moves the reader past the opening brace.
        const char* begin = v.raw_json_token().data();
        ondemand::object object;
        if (const auto error = v.get_object().get(object))
            return fail("bad object", error);
        for (auto member : object) {
            ondemand::field field;
            std::string_view name;
            if (const auto error = std::move(member).get(field))
                return fail("bad object", error);
            if (!key(field, name))
                return false;
            ondemand::value& x = field.value();
            ondemand::json_type type;
            if (x.type().get(type))
                return fail("no value");
            if (name == "word") {
                e.has_word = type == ondemand::json_type::string;
                if (e.has_word) {
                    if (!string(x, e.word))
                        return false;
                    continue;
                }
            }
            if (!value(x, 4))
                return false;
        }
        // The object ends where the next token begins, but for the space between.
        const char* next = nullptr;
        // The loop has consumed the closing brace, so the reader stands at the next token, a comma
        // or the entry's own brace. For `{"word":"a"} ,` the slice runs up to the comma and
        // trim_end drops the space.
        if (doc_.current_location().get(next))
            return fail("cut off");
        e.word_data = trim_end(std::string_view(begin, static_cast<std::size_t>(next - begin)));
        return true;
    }

    // Must be called before the first entry is walked: key() searches for the closing quotation
    // mark up to this point.
    void set_text_end(const char* end) { end_ = end; }
    const char* text_end() const { return end_; }

private:
    ondemand::document& doc_;
    std::deque<std::string>& decoded_;
    std::string& problem_;
    const char* end_ = nullptr;
};

} // namespace

ResultsLog::Verdict ResultsLog::read(const std::filesystem::path& path, bool entries) {
    std::optional<file_io::FileText> text = file_io::read_text_if_exists(path, SIMDJSON_PADDING);
    // When the file is missing, the text and entries of an earlier read stay as they were.
    if (!text)
        return Verdict::Missing;
    text_ = std::move(*text);
    return check_text(entries);
}

// The text must come with at least padding() spare bytes behind its end, because simdjson reads
// past the end in whole blocks. With fewer, iterate refuses it and even valid JSON is answered
// with NotJson.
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

ResultsLog::Verdict ResultsLog::check_text(bool with_entries) {
    // The old entries point into the text just replaced and into decoded_, so they are dropped
    // together with it.
    entries_.clear();
    decoded_.clear();
    problem_.clear();
    const std::string_view text = text_.view();
    // simdjson takes a NUL byte for the end of a number or a literal; JSON allows
    // none outside an escape.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        problem_ = "a NUL byte";
        return Verdict::NotJson;
    }
    ondemand::parser& parser = shared_parser();
    ondemand::document doc;
    const padded_string_view padded(text.data(), text.size(), text_.capacity());
    if (const auto error = parser.iterate(padded).get(doc)) {
        problem_ = error_message(error);
        return Verdict::NotJson;
    }
    Walker walker(doc, decoded_, problem_);
    walker.set_text_end(text.data() + text.size());
    ondemand::json_type type;
    if (const auto error = doc.type().get(type)) {
        problem_ = error_message(error);
        return Verdict::NotJson;
    }
    // Decided by the first token alone, without walking the rest: `{"a":tru}` is answered with
    // NotArray, not NotJson.
    if (type != ondemand::json_type::array)
        return Verdict::NotArray;
    ondemand::array array;
    if (const auto error = doc.get_array().get(array)) {
        problem_ = error_message(error);
        return Verdict::NotJson;
    }
    if (with_entries)
        entries_.reserve(text.size() / 256 + 1);
    // Stands in for the list when no entries are wanted, so the same checks run without storing
    // anything. It is reset for each element, as the Walker expects a fresh entry.
    ResultEntry scratch;
    for (auto element : array) {
        ondemand::value v;
        if (const auto error = std::move(element).get(v)) {
            walker.fail("bad array", error);
            break;
        }
        ResultEntry& e = with_entries ? entries_.emplace_back() : (scratch = ResultEntry{});
        if (!walker.entry(v, e))
            break;
    }
    // Once the array is closed no token may be left, and simdjson then reports OUT_OF_BOUNDS. For
    // `[1] []` it finds the second bracket instead. After a failure the position says nothing, so
    // it is asked only when there is no problem yet.
    if (problem_.empty() && doc.current_location().error() != OUT_OF_BOUNDS)
        problem_ = "text after the end";
    if (!problem_.empty()) {
        // The last entry may be half filled, and those before it come from a text that is now
        // refused.
        entries_.clear();
        return Verdict::NotJson;
    }
    return Verdict::Read;
}

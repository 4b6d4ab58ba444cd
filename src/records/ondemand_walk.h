#pragma once
// The on-demand walk: one document checked value by value with simdjson's on-demand
// parser, for a log in any layout and for the form check. Its passes over the
// top-level array take each entry as an Answer, or only check it and its form.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "answer.h"
#include "entry_fields.h"
#include "indented_form.h"
#include "json_space.h"
#include "json_text.h"

namespace pelmora::records {

// Walks one document and checks every value in it, telling `form` each token.
// simdjson has checked UTF-8, control characters in strings and the brackets already;
// escapes, numbers and literals are checked here as each value is met.
template <typename Form> class Walk {
public:
    Walk(simdjson::ondemand::document& doc, Form& form, std::deque<std::string>& decoded,
         std::string& problem)
        : doc_(doc), form_(form), decoded_(decoded), problem_(problem) {}

    bool fail(const char* what, simdjson::error_code error = simdjson::SUCCESS) {
        if (problem_.empty()) {
            problem_ = what;
            if (error != simdjson::SUCCESS) {
                problem_ += ": ";
                problem_ += simdjson::error_message(error);
            }
        }
        return false;
    }

    bool value(simdjson::ondemand::value v, int depth) {
        simdjson::ondemand::json_type type;
        if (const auto error = v.type().get(type))
            return fail("no value", error);
        return value(v, type, depth);
    }

    // A whole value of the given type, `depth` containers deep once it is one itself.
    bool value(simdjson::ondemand::value v, simdjson::ondemand::json_type type, int depth) {
        switch (type) {
        case simdjson::ondemand::json_type::array:
            return elements(v, depth,
                            [&](simdjson::ondemand::value x) { return value(x, depth + 1); });
        case simdjson::ondemand::json_type::object:
            return members(v, depth,
                           [&](std::string_view, simdjson::ondemand::value& x,
                               simdjson::ondemand::json_type t) { return value(x, t, depth + 1); });
        case simdjson::ondemand::json_type::string: {
            std::string_view ignored;
            return string(v, ignored);
        }
        case simdjson::ondemand::json_type::number:
            return number(v);
        case simdjson::ondemand::json_type::boolean: {
            bool ignored;
            return boolean(v, ignored);
        }
        case simdjson::ondemand::json_type::null: {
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
    bool elements(simdjson::ondemand::value v, int depth, OnElement on_element) {
        if (depth > records::json_text::MAX_NESTING)
            return fail("nested too deep");
        simdjson::ondemand::array array;
        if (const auto error = v.get_array().get(array))
            return fail("bad array", error);
        form_.skip(1);
        bool first = true;
        for (auto element : array) {
            simdjson::ondemand::value x;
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
    template <typename OnValue>
    bool members(simdjson::ondemand::value v, int depth, OnValue on_value) {
        if (depth > records::json_text::MAX_NESTING)
            return fail("nested too deep");
        simdjson::ondemand::object object;
        if (const auto error = v.get_object().get(object))
            return fail("bad object", error);
        form_.skip(1);
        bool first = true;
        for (auto member : object) {
            simdjson::ondemand::field field;
            if (const auto error = std::move(member).get(field))
                return fail("bad object", error);
            form_.line_break(!first, depth);
            first = false;
            std::string_view name;
            if (!key(field, name))
                return false;
            simdjson::ondemand::value& x = field.value();
            simdjson::ondemand::json_type type;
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
    bool string(simdjson::ondemand::value v, std::string_view& out) {
        // The token runs on to the next one: the text in quotation marks, then any space.
        const std::string_view token = trim_end(v.raw_json_token());
        if (token.size() >= 2 && token.back() == '"') {
            const std::string_view body = token.substr(1, token.size() - 2);
            if (body.find('\\') == std::string_view::npos) {
                out = body;
                simdjson::ondemand::raw_json_string ignored;
                if (const auto error = v.get_raw_json_string().get(ignored))
                    return fail("bad string", error);
                form_.to(body.data() + body.size() + 1);
                return true;
            }
        }
        std::string_view decoded;
        if (const auto error = v.get_string().get(decoded)) {
            // simdjson refuses a lone surrogate escape, which is still JSON.
            if (error != simdjson::STRING_ERROR || token.size() < 2 || token.back() != '"')
                return fail("bad string", error);
            std::optional<std::string> text =
                records::json_text::decode(token.substr(1, token.size() - 2));
            if (!text)
                return fail("bad string", error);
            decoded = decoded_.emplace_back(std::move(*text));
        } else {
            decoded = decoded_.emplace_back(decoded);
        }
        out = decoded;
        if (token.size() < 2 || token.back() != '"')
            form_.lose();
        else
            form_.escapes(token.substr(1, token.size() - 2));
        form_.to(token.data() + token.size());
        return true;
    }

    bool key(simdjson::ondemand::field& field, std::string_view& out) {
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
            const std::string_view body(raw, static_cast<std::size_t>(close - raw));
            std::string_view decoded;
            if (const auto error = field.unescaped_key().get(decoded)) {
                // A lone surrogate escape, as in a text.
                std::optional<std::string> text = records::json_text::decode(body);
                if (error != simdjson::STRING_ERROR || !text)
                    return fail("bad key", error);
                out = decoded_.emplace_back(std::move(*text));
            } else {
                out = decoded_.emplace_back(decoded);
            }
            form_.escapes(std::string_view(raw, static_cast<std::size_t>(close - raw)));
        }
        form_.key(close, value_at);
        return true;
    }

    bool number(simdjson::ondemand::value v) {
        const std::string_view token = trim_end(v.raw_json_token());
        form_.number(token);
        double d;
        if (!v.get_double().get(d))
            return true;
        // simdjson refuses numbers a double cannot hold, which are still JSON.
        if (!records::json_text::is_number(token))
            return fail("bad number");
        return true;
    }

    bool boolean(simdjson::ondemand::value v, bool& out) {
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
    simdjson::ondemand::document& doc_;
    Form& form_;
    std::deque<std::string>& decoded_;
    std::string& problem_;
};

class AnswerFields;

// How entry_member reads a member's value with the walk, `depth` containers deep.
struct WalkMember {
    Walk<NoForm>& walk;
    simdjson::ondemand::value& value;
    simdjson::ondemand::json_type type;
    int depth;
    AnswerFields* fields; // which reads the word's record

    bool boolean(bool& out) { return walk.boolean(value, out); }
    bool text(std::string_view& out) { return walk.string(value, out); }
    inline bool record(Answer& a);
    bool other() { return walk.value(value, type, depth); }
};

inline ValueKind kind_of(simdjson::ondemand::json_type type) {
    switch (type) {
    case simdjson::ondemand::json_type::object:
        return ValueKind::Object;
    case simdjson::ondemand::json_type::array:
        return ValueKind::Array;
    case simdjson::ondemand::json_type::string:
        return ValueKind::String;
    case simdjson::ondemand::json_type::boolean:
        return ValueKind::Boolean;
    case simdjson::ondemand::json_type::null:
        return ValueKind::Null;
    case simdjson::ondemand::json_type::number:
        break;
    }
    return ValueKind::Number;
}

// The fields of one element of the top-level array, taken while the walk checks it.
class AnswerFields {
public:
    explicit AnswerFields(Walk<NoForm>& walk) : walk_(walk) {}

    bool read(simdjson::ondemand::value v, Answer& a) {
        simdjson::ondemand::json_type type;
        if (const auto error = v.type().get(type))
            return walk_.fail("no value", error);
        if (type != simdjson::ondemand::json_type::object)
            return walk_.value(v, type, 2);
        const bool ok = walk_.members(v, 2,
                                      [&](std::string_view name, simdjson::ondemand::value& x,
                                          simdjson::ondemand::json_type t) {
                                          WalkMember member{walk_, x, t, 3, this};
                                          return entry_member(a, name, kind_of(t), member);
                                      });
        if (ok && a.has_timestamp)
            a.day = day_of(a.timestamp);
        return ok;
    }

    bool word_data(simdjson::ondemand::value v, Answer& a) {
        const char* begin = v.raw_json_token().data();
        const bool ok = walk_.members(v, 3,
                                      [&](std::string_view name, simdjson::ondemand::value& x,
                                          simdjson::ondemand::json_type t) {
                                          WalkMember member{walk_, x, t, 4, this};
                                          return record_member(a, name, kind_of(t), member);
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

private:
    Walk<NoForm>& walk_;
};

bool WalkMember::record(Answer& a) {
    return fields->word_data(value, a);
}

// A walk of the top-level array that only checks, telling `form`.
template <typename Form> struct FormCheck {
    Form& form;
    bool run(simdjson::ondemand::document& doc, simdjson::ondemand::value array,
             std::deque<std::string>& decoded, std::string& problem) {
        Walk<Form> walk(doc, form, decoded, problem);
        return walk.elements(array, 1,
                             [&](simdjson::ondemand::value v) { return walk.value(v, 2); });
    }
};

// The same, telling whether the text is in the indented form.
struct FormPass {
    IndentedForm form;
    bool run(simdjson::ondemand::document& doc, simdjson::ondemand::value array,
             std::deque<std::string>& decoded, std::string& problem) {
        return FormCheck<IndentedForm>{form}.run(doc, array, decoded, problem);
    }
};

// A walk of the top-level array that takes each element as an Answer, the first
// numbered `first_position`.
struct AnswerPass {
    const AnswerSink& sink;
    std::vector<Answer>& kept;
    LeftOut& left_out;
    std::size_t first_position = 0;
    bool run(simdjson::ondemand::document& doc, simdjson::ondemand::value array,
             std::deque<std::string>& decoded, std::string& problem) {
        NoForm none;
        Walk<NoForm> walk(doc, none, decoded, problem);
        AnswerFields fields(walk);
        Answer scratch;
        std::size_t position = first_position;
        return walk.elements(array, 1, [&](simdjson::ondemand::value v) {
            Answer& a = sink ? (scratch = Answer{}) : kept.emplace_back();
            a.position = position++;
            if (!fields.read(v, a))
                return false;
            if (left_out.leaves_out(a)) {
                if (!sink)
                    kept.pop_back();
            } else if (sink) {
                sink(a);
            }
            return true;
        });
    }
};
} // namespace pelmora::records

#pragma once
// The check of the indented form: whether a text is byte for byte what the indented
// writer makes of it, told token by token as the on-demand walk meets them, so that a
// save may append to it in place.

#include <cstddef>
#include <string_view>

#include "json_space.h"
#include "json_text.h"

namespace pelmora::records {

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
    void escapes(std::string_view body) {
        kept_ = kept_ && records::json_text::escapes_in_indented_form(body);
    }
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
        kept_ = at_line_start(p, spaces) &&
                !is_space(p[records::json_text::LINE_BREAK.size() + spaces]);
        at_ = p + records::json_text::LINE_BREAK.size() + spaces;
    }

    // After the last member or element: a new line indented `level` levels and then
    // the closing bracket; an empty container is closed at once.
    void closing(bool empty, char bracket, int level) {
        if (!kept_)
            return;
        const std::size_t spaces = empty ? 0 : 2 * static_cast<std::size_t>(level);
        const std::size_t skip = empty ? 0 : records::json_text::LINE_BREAK.size() + spaces;
        kept_ = (empty || at_line_start(at_, spaces)) && at_[skip] == bracket;
        at_ += skip + 1;
    }

    // Once the whole text is walked, with nothing after the closing bracket.
    bool kept() const { return kept_ && at_ == end_; }

private:
    // Whether a line break and `spaces` spaces stand at `p`.
    bool at_line_start(const char* p, std::size_t spaces) const {
        const std::size_t n = records::json_text::LINE_BREAK.size();
        if (static_cast<std::size_t>(end_ - p) <= n + spaces)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] != records::json_text::LINE_BREAK[i])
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
} // namespace pelmora::records

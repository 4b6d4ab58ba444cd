#include "entry_runs.h"

#include <algorithm>
#include <cstring>

#include "entry_fields.h"
#include "json_space.h"
#include "json_text.h"

// The runs read stage 1's index straight from the parser's implementation
// (`implementation->stage1`, `structural_indexes`, `n_structural_indexes`), which
// simdjson's header marks as its own: no release promises to keep them. Written
// against simdjson 3.0.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0,
              "entry_runs.cpp reads simdjson's private stage-1 index: on another simdjson, "
              "check that implementation::stage1 still indexes a whole buffer, that "
              "structural_indexes holds each token's offset with n_structural_indexes their "
              "count, and that the reader's tests pass on every kernel (also with "
              "SIMDJSON_FORCE_IMPLEMENTATION=fallback), then update this check");

namespace pelmora::records {

namespace {

// Where the entries of a log in the indented form part: the comma after an entry, a
// line break and the next entry's brace two spaces in. A raw line break cannot stand
// inside a string, so this only ever parts elements of some array; a part taken for
// the top level's that is not comes out unbalanced and fails to parse.
constexpr std::string_view ENTRY_BREAK = ",\n  {";

} // namespace

struct EntryRuns::Member {
    EntryRuns& runs;
    int depth;

    bool boolean(bool& out) {
        out = runs.peek() == 't';
        return runs.value(depth);
    }
    bool text(std::string_view& out) { return runs.text(out) && runs.value(depth); }
    bool record(Answer& a) { return runs.word_data(a); }
    bool other() { return runs.value(depth); }
};

// Takes the runs of whole entries among the first `size` bytes of `text`; with
// `last`, the text is complete and is taken to its end.
void EntryRuns::take(char* text, std::size_t size, bool last) {
    if (given_up_)
        return;
    if (!started_) {
        std::size_t i = 0;
        // Read as if it were not there.
        if (size < records::json_text::BYTE_ORDER_MARK.size() && !last)
            return;
        if (std::string_view(text, size).starts_with(records::json_text::BYTE_ORDER_MARK))
            i = records::json_text::BYTE_ORDER_MARK.size();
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

// The entries between the '[' or ',' at `from` and the ',' or ']' at `to`, read as
// an array of their own: the two bytes are made brackets meanwhile.
bool EntryRuns::run(char* text, std::size_t to) {
    const std::size_t from = start_;
    char* base = text + from;
    const std::size_t length = to + 1 - from;
    // Only the whole log may hold no entry ("[]"): a run with none beside a ','
    // would read "[,{…}]" or "{…},,{…}" as valid.
    if (text[from] == ',' || text[to] == ',') {
        std::size_t i = 1;
        while (i + 1 < length && is_space(base[i]))
            ++i;
        if (i + 1 >= length)
            return false;
    }
    // simdjson takes a NUL byte for the end of a number or a literal.
    if (std::memchr(base, '\0', length) != nullptr)
        return false;
    // The parser nests no deeper than the walk allows, so that it never takes a
    // text the walk would refuse; a deeper one goes to the walk, which says so.
    if (parser_.capacity() < length || parser_.max_depth() != records::json_text::MAX_NESTING) {
        if (parser_.allocate(std::max(length, 2 * run_bytes_), records::json_text::MAX_NESTING))
            return false;
    }
    const char open = base[0], close = base[length - 1];
    base[0] = '[';
    base[length - 1] = ']';
    const auto* bytes = reinterpret_cast<const uint8_t*>(base);
    // Mostly a run holds no escape at all. Then stage 1 (UTF-8, control characters
    // and the ends of strings checked, every token found) and the walk below, which
    // checks the grammar, each number and literal and the depth as it reads, check
    // the whole run. A run with an escape the DOM parser checks before the walk reads
    // it; should it refuse the run, the walk checks each escaped text itself, as
    // the DOM parser refuses a lone surrogate escape.
    bool ok = false;
    const bool escapes = std::memchr(base, '\\', length) != nullptr;
    own_escapes_ = false;
    if (!escapes) {
        checked_ = false;
        ok = parser_.implementation->stage1(bytes, length, simdjson::stage1_mode::regular) ==
                 simdjson::SUCCESS &&
             entries(base);
    }
    if (!ok) {
        checked_ = true;
        simdjson::dom::element root;
        ok = parser_.parse(bytes, length, false).get(root) == simdjson::SUCCESS && entries(base);
    }
    if (!ok && escapes) {
        checked_ = false;
        own_escapes_ = true;
        ok = parser_.implementation->stage1(bytes, length, simdjson::stage1_mode::regular) ==
                 simdjson::SUCCESS &&
             entries(base);
        own_escapes_ = false;
    }
    base[0] = open;
    base[length - 1] = close;
    if (!ok)
        return false;
    position_ += staged_.size();
    for (Answer& a : staged_) {
        if (left_out_.leaves_out(a))
            continue;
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
bool EntryRuns::entries(const char* base) {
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

// The members of one entry, each taken as entry_member decides.
bool EntryRuns::fields(Answer& a) {
    ++at_; // the brace
    if (peek() == '}') {
        ++at_;
        return true;
    }
    Member member{*this, 3};
    for (;;) {
        std::string_view name;
        if (!key(name) || !entry_member(a, name, kind_of_first_byte(peek()), member))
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
bool EntryRuns::word_data(Answer& a) {
    const std::size_t begin = index_[at_];
    ++at_; // the brace
    Member member{*this, 4};
    if (peek() != '}') {
        for (;;) {
            std::string_view name;
            if (!key(name) || !record_member(a, name, kind_of_first_byte(peek()), member))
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
bool EntryRuns::key(std::string_view& name) {
    if (peek() != '"' || !text(name))
        return false;
    ++at_;
    return next() == ':';
}

// The text of the string that stands next, which is left to be passed: its own
// bytes in the log when it holds no escape, else its decoded text, kept by the log.
bool EntryRuns::text(std::string_view& out) {
    const std::string_view raw = token();
    if (raw.size() < 2 || raw.back() != '"')
        return false;
    const std::string_view body = raw.substr(1, raw.size() - 2);
    if (!(checked_ || own_escapes_) || body.find('\\') == std::string_view::npos) {
        out = body;
        return true;
    }
    return decode(raw, out);
}

// Rare: a text with escapes in a run the DOM parser or this walk checks, decoded by
// nlohmann/json, which reads escapes as the walk does (a lone surrogate as U+FFFD).
bool EntryRuns::decode(std::string_view raw, std::string_view& out) {
    std::optional<std::string> text = records::json_text::decode(raw.substr(1, raw.size() - 2));
    if (!text)
        return false;
    out = decoded_.emplace_back(std::move(*text));
    return true;
}

// The bytes of the token that stands next: from its first byte to the last one
// before the next token that is no space.
std::string_view EntryRuns::token() const {
    if (at_ + 1 >= count_)
        return {};
    const char* begin = base_ + index_[at_];
    const char* end = base_ + index_[at_ + 1];
    while (end > begin && is_space(end[-1]))
        --end;
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// Whether the token that stands next is the literal `word`.
template <std::size_t N> bool EntryRuns::literal(const char (&word)[N]) const {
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

// Past a whole value that stands next, `depth` containers deep once it is one.
bool EntryRuns::value(int depth) {
    switch (peek()) {
    case '{':
    case '[': {
        if (depth > records::json_text::MAX_NESTING)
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
        if (own_escapes_ && raw.find('\\') != std::string_view::npos &&
            !records::json_text::decode(raw.substr(1, raw.size() - 2)))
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
        // Any number of the grammar, one a double cannot hold included.
        if (!checked_ && !records::json_text::is_number(token()))
            return false;
        break;
    }
    ++at_;
    return true;
}

// The byte of the current token, and the next token's; NUL past the last.
char EntryRuns::peek() const {
    return at_ < count_ ? base_[index_[at_]] : '\0';
}
char EntryRuns::next() {
    const char c = peek();
    ++at_;
    return c;
}
// Past the structural character `c`, which must stand next.
bool EntryRuns::expect(char c) {
    return next() == c;
}

// Answers come mostly in time order: the day of the one before is usually this
// one's. A key of ten whole characters that begins this stamp is this stamp's key.
std::optional<Day> EntryRuns::day(std::string_view timestamp) {
    if (!have_day_ || !timestamp.starts_with(day_key_) || !day_key_whole_) {
        day_ = day_of(timestamp);
        day_key_ = day_key(timestamp);
        day_key_whole_ = day_key_.size() < timestamp.size();
        have_day_ = true;
    }
    return day_;
}

} // namespace pelmora::records

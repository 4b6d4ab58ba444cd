/*
 * Builds an index of a results text without a tree: parser events drive an Indexer, which notes
 * where the wanted fields lie instead of copying them. read_result_log first moves the text into
 * shared storage and points the log at it, then index_log runs two Indexers through parse_in_two.
 * Both are given the whole text, so spans from either half count from the same start, and when the
 * parse really was split the second list is simply appended to the first. ResultLog::decode turns
 * a span into text on request.
 */
#include "results_log.h"

#include <utility>

#include "json_split.h"

namespace {

// Follows the nesting with a depth count instead of a stack: 1 is between entries, 2 inside an
// entry, 3 inside a container that an entry holds. In `[{"word_data":{"word":"x"}}]` the string x
// arrives at depth 3.
class Indexer {
public:
    // Collects the entries of `text` into `entries`. A continuation takes over from
    // another indexer at an element of the top-level array.
    Indexer(std::string_view text, std::vector<ResultLog::Entry>& entries, bool continuation)
        : text_(text), entries_(entries), is_array_(continuation), depth_(continuation ? 1 : 0) {}

    bool is_array() const { return is_array_; }

    void begin_array(std::size_t at) { open(Kind::Container, at, false); }
    void end_array(std::size_t after) { close(after); }
    void begin_object(std::size_t at) { open(Kind::Container, at, true); }
    void end_object(std::size_t after) { close(after); }
    void key(std::string_view raw, bool escaped) {
        Member m = Member::Other;
        std::string_view name = raw;
        if (escaped) {
            decoded_.clear();
            json::decode_string(raw, true, decoded_);
            name = decoded_;
        }
        if (depth_ == 2) {
            if (name == "correct")
                m = Member::Correct;
            else if (name == "timestamp")
                m = Member::Timestamp;
            else if (name == "word_data")
                m = Member::WordData;
        } else if (depth_ == 3 && name == "word") {
            m = Member::Word;
        }
        // Slot 0 keeps the entry's latest key and slot 1 that of an object inside it, so keys
        // within "word_data" leave slot 0 alone.
        if (depth_ == 2 || depth_ == 3)
            member_[depth_ - 2] = m;
    }
    void string(std::string_view raw, bool escaped, std::size_t at, std::size_t) {
        // This has to come first: it clears what an earlier duplicate key set, and the code below
        // sets it again for this value.
        scalar(Kind::String, at);
        if (!in_entry_member())
            return;
        // The subtraction needs `raw` to be a slice of text_. In `[{"timestamp":"x"}]` the x gives
        // begin 15 and length 1.
        auto span = ResultLog::Span{static_cast<std::size_t>(raw.data() - text_.data()), raw.size(),
                                    escaped};
        ResultLog::Entry& e = entries_.back();
        if (depth_ == 2 && member_[0] == Member::Timestamp) {
            e.has_timestamp = true;
            e.timestamp = span;
        } else if (depth_ == 3 && in_word_data_ && member_[1] == Member::Word) {
            e.has_word = true;
            e.word = span;
        }
    }
    void number(std::string_view, std::size_t at) { scalar(Kind::Other, at); }
    void boolean(bool v, std::size_t at) {
        scalar(Kind::Other, at);
        if (in_entry_member() && depth_ == 2 && member_[0] == Member::Correct)
            entries_.back().correct =
                v ? ResultLog::Entry::Correct::True : ResultLog::Entry::Correct::False;
    }
    void null(std::size_t at) { scalar(Kind::Other, at); }

private:
    enum class Kind { Container, String, Other };
    enum class Member { Other, Correct, Timestamp, WordData, Word };

    // The depth is tested before back() is called, because between the brackets of an array with
    // no element yet entries_ is still empty.
    bool in_entry_member() const { return is_array_ && depth_ >= 2 && entries_.back().is_object; }

    // Called as any value begins, before the depth changes.
    void value_begins(Kind kind, bool is_object, std::size_t at) {
        if (depth_ == 0) {
            is_array_ = kind == Kind::Container && !is_object;
            return;
        }
        if (!is_array_)
            return;
        if (depth_ == 1) {
            entries_.emplace_back();
            entries_.back().is_object = is_object;
            return;
        }
        if (depth_ == 2 && entries_.back().is_object) {
            ResultLog::Entry& e = entries_.back();
            // A later duplicate key replaces what an earlier one said.
            if (member_[0] == Member::Correct)
                e.correct = ResultLog::Entry::Correct::NotBoolean;
            else if (member_[0] == Member::Timestamp)
                e.has_timestamp = false;
            else if (member_[0] == Member::WordData) {
                e.has_word_data = is_object;
                // The word belonged to the object being replaced, so it goes even when the new
                // "word_data" has none.
                e.has_word = false;
                e.word_data_begin = at;
                in_word_data_ = is_object;
            }
        } else if (depth_ == 3 && in_word_data_ && member_[1] == Member::Word) {
            entries_.back().has_word = false;
        }
    }
    void scalar(Kind kind, std::size_t at) { value_begins(kind, false, at); }
    void open(Kind kind, std::size_t at, bool is_object) {
        value_begins(kind, is_object, at);
        ++depth_;
        // Without this reset, the last key of an earlier object at this level could claim an
        // element of an array, which has no key of its own.
        if (depth_ == 2 || depth_ == 3)
            member_[depth_ - 2] = Member::Other;
    }
    void close(std::size_t after) {
        --depth_;
        // Containers nested in "word_data" close to depth 3 or more, so the first return to depth
        // 2 is its own end.
        if (depth_ == 2 && in_word_data_) {
            entries_.back().word_data_end = after;
            in_word_data_ = false;
        }
    }

    std::string_view text_;
    std::vector<ResultLog::Entry>& entries_;
    bool is_array_;
    int depth_;
    Member member_[2] = {Member::Other, Member::Other};
    bool in_word_data_ = false;
    std::string decoded_;
};

} // namespace

std::string ResultLog::decode(const Span& span) const {
    std::string out;
    json::decode_string(text.substr(span.begin, span.length), span.escaped, out);
    return out;
}

namespace {

bool index_log(ResultLog& log, json::ParseError* error) {
    // A canonical entry takes a few hundred bytes; reserving for that spares the
    // copies of a growing index without holding much more than it needs.
    log.entries.reserve(log.text.size() / 256 + 1);
    // May be filled on the worker thread while the first indexer fills log.entries; the two share
    // only the text, which neither changes.
    std::vector<ResultLog::Entry> second_half;
    second_half.reserve(log.text.size() / 512 + 1);
    Indexer first(log.text, log.entries, false);
    Indexer second(log.text, second_half, true);
    const json::Outcome outcome = json::parse_in_two(log.text, first, second, error);
    if (outcome == json::Outcome::Invalid) {
        log.entries.clear();
        log.is_array = false;
        return false;
    }
    log.is_array = first.is_array();
    // After Complete the first indexer holds every entry, and second_half may hold leftovers of a
    // split that was not used, so it is dropped.
    if (outcome == json::Outcome::Stopped)
        log.entries.insert(log.entries.end(), second_half.begin(), second_half.end());
    return true;
}

} // namespace

bool read_result_log(std::string text, ResultLog& log, json::ParseError* error) {
    log = ResultLog{};
    // The string reaches its final place before the view is taken, since moving a short string can
    // move its characters too.
    auto owned = std::make_shared<const std::string>(std::move(text));
    log.text = *owned;
    log.storage = std::move(owned);
    return index_log(log, error);
}

bool read_result_log(file_io::FileText text, ResultLog& log, json::ParseError* error) {
    log = ResultLog{};
    auto owned = std::make_shared<const file_io::FileText>(std::move(text));
    log.text = owned->view();
    // The pointer to const void still destroys a FileText, and copies of the log share it.
    log.storage = std::move(owned);
    return index_log(log, error);
}

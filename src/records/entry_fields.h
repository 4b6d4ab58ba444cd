#pragma once
// What each member of a results entry means for its Answer, decided here once for
// both readers of the log: the on-demand walk and the walk of stage 1's index. A
// reader tells the kind of the member's value and hands over how to read it; this
// says which field the key fills, what a later duplicate key resets, and which
// values are taken rather than only checked.

#include <cstddef>
#include <string_view>

#include "answer.h"

namespace pelmora::records {

// The kind of a member's value, as a reader sees it before reading it.
enum class ValueKind : unsigned char { Object, Array, String, Number, Boolean, Null };

// The kind of the value whose first byte is `c`, in a text checked to be JSON.
inline ValueKind kind_of_first_byte(char c) {
    switch (c) {
    case '{':
        return ValueKind::Object;
    case '[':
        return ValueKind::Array;
    case '"':
        return ValueKind::String;
    case 't':
    case 'f':
        return ValueKind::Boolean;
    case 'n':
        return ValueKind::Null;
    default:
        return ValueKind::Number;
    }
}

// The members of an entry that make its Answer; any other is only checked.
enum class EntryKey : unsigned char { Other, Correct, Timestamp, WordData, Direction, Typed };

inline constexpr std::string_view CORRECT_KEY = "correct";
inline constexpr std::string_view TIMESTAMP_KEY = "timestamp";
inline constexpr std::string_view WORD_DATA_KEY = "word_data";
inline constexpr std::string_view WORD_KEY = "word";

// Asked of every key of every entry: told by its length first.
inline EntryKey entry_key(std::string_view name) {
    switch (name.size()) {
    case CORRECT_KEY.size():
        return name == CORRECT_KEY ? EntryKey::Correct : EntryKey::Other;
    case TYPED_KEY.size():
        return name == TYPED_KEY ? EntryKey::Typed : EntryKey::Other;
    case TIMESTAMP_KEY.size():
        if (name == TIMESTAMP_KEY)
            return EntryKey::Timestamp;
        if (name == WORD_DATA_KEY)
            return EntryKey::WordData;
        return name == DIRECTION_KEY ? EntryKey::Direction : EntryKey::Other;
    default:
        return EntryKey::Other;
    }
}
static_assert(TIMESTAMP_KEY.size() == WORD_DATA_KEY.size() &&
                  TIMESTAMP_KEY.size() == DIRECTION_KEY.size(),
              "entry_key tells these three apart by their text alone");

// Notes whether the member `key` has a value of the type it must have: an entry
// whose member has another is left out by the reader, whichever duplicate said so
// last.
inline void typed_as(Answer& a, std::string_view key, bool right) {
    if (!right)
        a.mistyped = key;
    else if (a.mistyped == key)
        a.mistyped = {};
}

// One member `name` of an entry, whose value is of `kind`, into `a`. `read` reads the
// value that stands next: `boolean(bool&)`, `text(std::string_view&)` and
// `record(Answer&)` (the word's record, an object) take it, `other()` only checks it;
// each returns false when the text is not JSON. A later duplicate key replaces what
// an earlier one said.
template <typename Reader>
bool entry_member(Answer& a, std::string_view name, ValueKind kind, Reader& read) {
    switch (entry_key(name)) {
    case EntryKey::Correct:
        a.graded = kind == ValueKind::Boolean;
        typed_as(a, CORRECT_KEY, a.graded);
        if (a.graded)
            return read.boolean(a.correct);
        break;
    case EntryKey::Timestamp:
        a.has_timestamp = kind == ValueKind::String;
        typed_as(a, TIMESTAMP_KEY, a.has_timestamp);
        if (a.has_timestamp)
            return read.text(a.timestamp);
        break;
    case EntryKey::WordData:
        a.has_word = false;
        a.word_data = {};
        typed_as(a, WORD_DATA_KEY, kind == ValueKind::Object);
        if (kind == ValueKind::Object)
            return read.record(a);
        break;
    case EntryKey::Direction:
        a.direction = Direction::EnglishToJapanese;
        typed_as(a, DIRECTION_KEY, kind == ValueKind::String);
        if (kind == ValueKind::String) {
            std::string_view text;
            if (!read.text(text))
                return false;
            if (text == JAPANESE_TO_ENGLISH)
                a.direction = Direction::JapaneseToEnglish;
            else if (text == LISTENING)
                a.direction = Direction::Listening;
            return true;
        }
        break;
    case EntryKey::Typed:
        a.typed = {};
        typed_as(a, TYPED_KEY, kind == ValueKind::String);
        if (kind == ValueKind::String)
            return read.text(a.typed);
        break;
    case EntryKey::Other:
        break;
    }
    return read.other();
}

// The entries a read leaves out because a member has the wrong type, counted as
// they are met, with the first one's place, for the one line the read logs.
struct LeftOut {
    std::size_t count = 0;
    std::size_t first = 0; // its place in the log, counted from 0
    std::string_view first_member;

    // Whether `a` is left out; counts it when it is.
    bool leaves_out(const Answer& a) {
        if (a.mistyped.empty())
            return false;
        if (count++ == 0) {
            first = a.position;
            first_member = a.mistyped;
        }
        return true;
    }
};

// One member `name` of an entry's word record, likewise: only its text "word" is
// taken, as the word's identity.
template <typename Reader>
bool record_member(Answer& a, std::string_view name, ValueKind kind, Reader& read) {
    if (name == WORD_KEY) {
        a.has_word = kind == ValueKind::String;
        typed_as(a, WORD_KEY, a.has_word);
        if (a.has_word)
            return read.text(a.word);
    }
    return read.other();
}

} // namespace pelmora::records

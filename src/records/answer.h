#pragma once
// One graded answer as the results log holds it, read and checked once: every reader
// of the history (review selection, the daily tally, the memory model, the counts)
// takes these, so what a day is and what a graded answer is are written here only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::records {

// A calendar date as a count of days since 1970-01-01.
using Day = long;

// The day key of a timestamp: its first 10 characters, the local date
// "YYYY-MM-DD" for the stamps the program writes.
std::string_view day_key(std::string_view timestamp);
// The day its key names; nothing when the key is not a calendar date.
std::optional<Day> day_of(std::string_view timestamp);
// "YYYY-MM-DD".
std::string date_text(Day day);

// Which way a card asks: the English word for its meaning (every entry without a
// direction), the meaning for the English word, typed, or the spoken word, typed.
enum class Direction : std::uint8_t { EnglishToJapanese, JapaneseToEnglish, Listening };
// How many directions there are, for tables indexed by one.
inline constexpr int DIRECTIONS = 3;

// The members a typed answer adds after "timestamp", and the direction's value.
inline constexpr std::string_view DIRECTION_KEY = "direction";
inline constexpr std::string_view TYPED_KEY = "typed";
inline constexpr std::string_view JAPANESE_TO_ENGLISH = "ja-en";
// A dictation answer: the English word heard, typed in English.
inline constexpr std::string_view LISTENING = "audio-en";
// The value of "direction" a typed answer in `direction` carries.
constexpr std::string_view direction_value(Direction direction) {
    return direction == Direction::Listening ? LISTENING : JAPANESE_TO_ENGLISH;
}

// One element of the results file. Texts point into the log that read it and live
// as long as its text; escapes are decoded.
struct Answer {
    bool graded = false; // an object with a true/false "correct"
    bool correct = false;
    bool has_timestamp = false; // a text "timestamp"
    bool has_word = false;      // an object "word_data" holding a text "word"
    Direction direction = Direction::EnglishToJapanese;
    std::string_view timestamp;
    // The local day of the timestamp; nothing when it is not a date.
    std::optional<Day> day;
    // The word's identity: the text "word" of its record.
    std::string_view word;
    // Where its record lies: the JSON text of "word_data" as the file holds it.
    std::string_view word_data;
    // What the learner typed, for a typed answer.
    std::string_view typed;
    // The entry's place in the log, counted from 0.
    std::size_t position = 0;
    // The member whose value is of the wrong type ("correct" not true or false, a
    // "word_data" that is no object, ...), empty when none is: no reader is handed
    // such an entry.
    std::string_view mistyped;

    // A graded answer with its timestamp and its word, the least the memory model
    // needs of an entry.
    bool complete() const { return graded && has_timestamp && has_word; }
};

using AnswerSink = std::function<void(const Answer&)>;

} // namespace pelmora::records

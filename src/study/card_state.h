#pragma once
// What a card on show is and where it stands, and the one description of what a
// press on it changed. The session decides both; a window only draws them.

#include <optional>
#include <string>

#include "record_error.h"
#include "typed_answer.h"

namespace pelmora::study {

// How the card asks, decided once when it is presented.
enum class CardKind {
    Recognition, // 英→日: the word shown, the learner recalls the meaning and grades it
    Typed,       // 日→英: the meaning shown, the learner types the word and it is checked
    Listening,   // 🎧: the word spoken, the learner types it and it is checked
};

// How a card of each kind gets its grade: from the learner, or from a check of what
// was typed. A new kind of card chooses one of these and needs nothing else of the
// grading.
enum class Answering { SelfGraded, Checked };
constexpr Answering answering(CardKind kind) {
    return kind == CardKind::Recognition ? Answering::SelfGraded : Answering::Checked;
}

enum class CardState {
    None,     // no card yet
    Question, // presented, nothing answered
    Answer,   // the answer shown, waiting for the learner's grade
    Retry,    // an answer that is not graded: the card waits for another try
    Saving,   // graded, the answer being logged elsewhere: no press is taken meanwhile
    Graded,   // the answer is logged; only moving on is left
};

// What one press changed: the card's state after it, whether an answer was logged
// (then the card is graded whatever failure comes with it: only the position after
// it could not be saved), any failure, and for a checked card the check and the note
// to show with it (why another try is asked for, or that a spelling variant counted).
struct Outcome {
    CardState state = CardState::None;
    bool logged = false;
    std::optional<records::RecordError> failure;
    std::optional<TypedCheck> check;
    std::string note;
    // After a wrong check, when the word typed is another word of the list: that
    // word and its meaning as one line, so that the two can be told apart.
    std::string typed_meaning;
};

} // namespace pelmora::study

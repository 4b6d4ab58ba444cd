#pragma once

class QPushButton;
class QWidget;

namespace pelmora::quiz {
// The keys of a flashcard window, all in one place: Space and Enter move the card
// on, O and ← grade it right, X and → wrong, each pressing the first usable of its
// buttons; the buttons outside the card take Space and Enter only while Tab has
// given them the focus.

struct CardButtons {
    QPushButton* show_answer;
    QPushButton* correct;
    QPushButton* incorrect;
    QPushButton* next;
};

// The card's keys on `root`, with their names in the buttons' tooltips.
void bind_card_keys(QWidget* root, const CardButtons& buttons);

// Alt+D presses 「わからない」 (`give_up`) while it is usable, even from the field: a
// key that no Enter, however quick, can reach, and that an input method composing
// Japanese does not take for its own (as it takes Esc).
void bind_give_up_key(QWidget* root, QPushButton* give_up);

// Only Tab brings the focus to `button`, and while it has it, Space and Enter press
// it rather than the card's buttons.
void takes_keys_when_focused(QPushButton* button);

} // namespace pelmora::quiz

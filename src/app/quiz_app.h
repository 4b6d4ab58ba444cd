#pragma once
// Normal mode: the whole word list in order, resuming at the saved position and
// starting over after the last word.

#include "base_quiz_app.h"

class QuizApp : public BaseQuizApp {
    Q_OBJECT

public:
    QuizApp(QWidget* root, WordList words);

    void next_question() override;
    void record(bool correct) override;
    void exit_quiz() override;
    void toggle_theme() override;

    QPushButton* stats_btn;
    QPushButton* review_btn;
};

// A new top-level window for a quiz; it is deleted when it closes.
QWidget* make_root();

// Loads the word list and opens a normal window on it, in the light theme; nullptr
// when there is nothing to study or the window could not be built (the user has
// been told).
QuizApp* open_normal_window();

// Opens normal mode on the word list and runs the event loop until the program ends.
int launch_quiz();

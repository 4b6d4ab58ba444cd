#pragma once
// Review mode: the words most recently answered wrong, until each has been
// answered right once; and the switching between the two modes.

#include "base_quiz_app.h"

class ReviewApp : public BaseQuizApp {
    Q_OBJECT

public:
    ReviewApp(QWidget* root, WordList words);

    void next_question() override;
    void record(bool correct) override;
    void exit_quiz() override;
    void toggle_theme() override;

    long long correct_count = 0;
};

// Closes the normal window and opens review on the recent misses; with none, only
// says so.
void launch_review_mode(QWidget* current_root, bool dark_mode = false);
// Opens a new normal window that resumes from the progress file.
void launch_normal_mode(bool dark_mode = false);

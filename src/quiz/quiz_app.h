#pragma once
// Normal mode: the whole word list in order, resuming at the saved position and
// starting over after the last word.

#include <optional>

#include "base_quiz_app.h"

class QTimer;

class QuizApp : public BaseQuizApp {
    Q_OBJECT

public:
    // Resumes at the position saved in `records`, which must outlive the window.
    QuizApp(QWidget* root, WordList words, records::Records& records,
            SpeechEngine* speech = nullptr);

    void next_question() override;
    void exit_quiz() override;

    // The walk this window draws; index, counter and the bar mirror it.
    study::NormalWalk& session;

    QPushButton* stats_btn;
    QPushButton* review_btn;
    // 「📅 今日の復習 (N)」: N cards are due today.
    QPushButton* due_btn;
    // Shows the count of the new day at local midnight.
    QTimer* midnight_timer = nullptr;

signals:
    // The review button: the program decides how review mode opens over this window.
    void review_requested(QWidget* root, bool dark_mode);
    // The due-review button, likewise.
    void due_review_requested(QWidget* root, bool dark_mode);

protected:
    void graded() override;

private:
    void watch_for_midnight();
    // The session's count of due cards; no number until it is known, or when the
    // results file could not be read (pressing the button then reports the file, as
    // review mode does).
    void show_due_count();
};

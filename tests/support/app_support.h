#pragma once
// Window tests: a word list in the working directory, the quiz window on screen,
// and presses on its buttons.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "base_quiz_app.h"
#include "data_manager.h"
#include "due_review_app.h"
#include "history_reader.h"
#include "mode_switch.h"
#include "quiz_app.h"
#include "review_app.h"
#include "test_support.h"

namespace pelmora::speech {
class SpeechEngine;
}

namespace pelmora::test_support {

// Words "w0", "w1", … with ranks 1, 2, … as the word list file.
void write_words(int n);

// The quiz object of the one visible window of type T, or nullptr.
template <class T> T* live_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (T* app = w->findChild<T*>(QString(), Qt::FindDirectChildrenOnly))
                return app;
    return nullptr;
}

int visible_windows();

// A normal ("normal"), review ("review") or due review ("due") window on `root`, not
// yet shown, linked to the other modes as the program links the windows it opens,
// logging to `records`.
quiz::BaseQuizApp* build_mode(const QString& mode, QWidget* root,
                              messages::data_manager::WordList words, records::Records& records,
                              speech::SpeechEngine* speech = nullptr);

// Lets closed windows be deleted.
void settle();

// Deletes every window a test left open.
void close_all_windows();

// Lets every read of the history that a window began come back to it.
void wait_for_history();

// Clicks the button, and lets what it reads off the window's thread come back.
void press(QPushButton* button);

// Show, grade and go on.
void answer(quiz::BaseQuizApp* app, bool correct);

} // namespace pelmora::test_support

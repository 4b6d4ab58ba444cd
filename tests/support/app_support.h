#pragma once
// Window tests: a word list in the working directory, the quiz window on screen,
// and presses on its buttons.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "base_quiz_app.h"
#include "data_manager.h"
#include "mode_switch.h"
#include "quiz_app.h"
#include "review_app.h"
#include "test_support.h"

namespace test_support {

// Words "w0", "w1", … with ranks 1, 2, … as the word list file.
inline void write_words(int n) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"word", "w" + std::to_string(i)},
                        {"meaning", "意味" + std::to_string(i)},
                        {"derivatives", nlohmann::ordered_json::array()},
                        {"example", "example " + std::to_string(i)},
                        {"rank", i + 1}});
    write_file(data_manager::WORDS_FILE, list.dump(2));
}

// The quiz object of the one visible window of type T, or nullptr.
template <class T> T* live_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (T* app = w->findChild<T*>(QString(), Qt::FindDirectChildrenOnly))
                return app;
    return nullptr;
}

inline int visible_windows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

// A normal ("normal") or review ("review") window on `root`, not yet shown.
inline BaseQuizApp* build_mode(const QString& mode, QWidget* root, data_manager::WordList words) {
    if (mode == QLatin1String("normal"))
        return new QuizApp(root, std::move(words));
    return new ReviewApp(root, std::move(words));
}

// Lets closed windows be deleted.
inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Deletes every window a test left open.
inline void close_all_windows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->deleteLater();
    settle();
}

inline void press(QPushButton* button) {
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Show, grade and go on.
inline void answer(BaseQuizApp* app, bool correct) {
    press(app->show_answer_btn);
    press(correct ? app->correct_btn : app->incorrect_btn);
}

} // namespace test_support

#include "app_support.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

namespace pelmora::test_support {

void write_words(int n) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"word", "w" + std::to_string(i)},
                        {"meaning", "意味" + std::to_string(i)},
                        {"derivatives", nlohmann::ordered_json::array()},
                        {"example", "example " + std::to_string(i)},
                        {"rank", i + 1}});
    write_file(messages::data_manager::WORDS_FILE, list.dump(2));
}

int visible_windows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

quiz::BaseQuizApp* build_mode(const QString& mode, QWidget* root,
                              messages::data_manager::WordList words, records::Records& records,
                              speech::SpeechEngine* speech) {
    if (mode == QLatin1String("normal")) {
        auto* quiz = new quiz::QuizApp(root, std::move(words), records, speech);
        app::link_modes(quiz);
        return quiz;
    }
    if (mode == QLatin1String("due")) {
        auto* due =
            new quiz::DueReviewApp(root, study::DueReview(std::move(words), records), speech);
        app::link_modes(due);
        return due;
    }
    auto* review = new quiz::ReviewApp(root, std::move(words), records, speech);
    app::link_modes(review);
    return review;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void close_all_windows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->deleteLater();
    settle();
}

void wait_for_history() {
    // A window begins some reads just after it is on screen.
    QCoreApplication::processEvents();
    QVERIFY(QTest::qWaitFor([] { return quiz::history_reader::pending() == 0; }, 20000));
}

void press(QPushButton* button) {
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // What the press read off the window's thread has come back.
    wait_for_history();
}

void answer(quiz::BaseQuizApp* app, bool correct) {
    press(app->show_answer_btn);
    press(correct ? app->correct_btn : app->incorrect_btn);
}

} // namespace pelmora::test_support

// A grade to a log the window has not checked yet, made while the history reader is
// held busy: the card says 「保存中…」, logs nothing yet and takes no second grade,
// while the other keys work; once the reader is free the answer is logged once and
// the card graded. Leaving meanwhile waits for the save and opens nothing else, and
// a save that fails is reported as a grade that fails at once is.

#include <QtTest>

#include <string>

#include "app_support.h"
#include "reader_blocker.h"
#include "typed_card.h"

#include <QLineEdit>

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

using namespace test_support;
using messages::data_manager::load_progress;
using messages::data_manager::load_words;
using messages::data_manager::WordList;

namespace {

const std::string NOW = "2025-03-10T20:00:00.000000";

// One answer of yesterday in the program's own form, written by another hand: the
// window's Records has not seen it.
const std::string OLD_LOG = R"([
  {
    "word_data": {
      "word": "w1",
      "meaning": "意味1"
    },
    "correct": false,
    "timestamp": "2025-03-09T20:00:00.000000"
  }
])";

// The same with w0 answered right now after it.
const std::string GRADED_LOG = R"([
  {
    "word_data": {
      "word": "w1",
      "meaning": "意味1"
    },
    "correct": false,
    "timestamp": "2025-03-09T20:00:00.000000"
  },
  {
    "word_data": {
      "word": "w0",
      "meaning": "意味0",
      "derivatives": [],
      "example": "example 0",
      "rank": 1
    },
    "correct": true,
    "timestamp": "2025-03-10T20:00:00.000000"
  }
])";

// The same with w0 typed wrong now after it.
const std::string TYPED_LOG = R"([
  {
    "word_data": {
      "word": "w1",
      "meaning": "意味1"
    },
    "correct": false,
    "timestamp": "2025-03-09T20:00:00.000000"
  },
  {
    "word_data": {
      "word": "w0",
      "meaning": "意味0",
      "derivatives": [],
      "example": "example 0",
      "rank": 1
    },
    "correct": false,
    "timestamp": "2025-03-10T20:00:00.000000",
    "direction": "ja-en",
    "typed": "xyz"
  }
])";

struct Dated : ClockedRecords {
    Dated() : ClockedRecords(NOW) {}
};

// The normal window on w0 to w2 and `log`, shown and active, its first card revealed.
QuizApp* open_revealed(Dated& clock, const std::string& log) {
    write_words(3);
    clock.records.ensure_data_folder();
    write_file(RESULTS_FILE, log);
    QWidget* root = make_root();
    auto* app = new QuizApp(root, load_words(clock.records), clock.records);
    link_modes(app);
    root->show();
    root->activateWindow();
    if (!QTest::qWaitForWindowActive(root))
        return nullptr;
    QTest::keyClick(root, Qt::Key_Space);
    return app;
}

} // namespace

class TestSavingGrade : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    void a_grade_waits_for_the_reader_and_is_logged_once() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        Blocker blocker(clock.records);
        QuizApp* app = open_revealed(clock, OLD_LOG);
        QVERIFY(app);
        QVERIFY(app->correct_btn->isEnabled());
        QTest::keyClick(app->root, Qt::Key_O);
        QVERIFY(app->saving_label->isVisible());
        QCOMPARE(app->saving_label->text(), QStringLiteral("保存中…"));
        QCOMPARE(read_file(RESULTS_FILE), OLD_LOG);
        for (QPushButton* b :
             {app->show_answer_btn, app->correct_btn, app->incorrect_btn, app->next_btn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // A second grade, either way, and Space are taken by nothing.
        QTest::keyClick(app->root, Qt::Key_O);
        QTest::keyClick(app->root, Qt::Key_X);
        QTest::keyClick(app->root, Qt::Key_Space);
        QTest::mouseClick(app->incorrect_btn, Qt::LeftButton);
        // The theme still changes, the line with it.
        QTest::mouseClick(app->toggle_theme_btn, Qt::LeftButton);
        QVERIFY(app->dark_mode);
        QCOMPARE(app->saving_label->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(read_file(RESULTS_FILE), OLD_LOG);
        QVERIFY(app->saving_label->isVisible());

        blocker.release();
        wait_for_history();
        QCOMPARE(read_file(RESULTS_FILE), GRADED_LOG);
        QVERIFY(!app->saving_label->isVisible());
        QVERIFY(app->next_btn->isEnabled());
        QVERIFY(!app->correct_btn->isEnabled());
        QVERIFY(app->session.last_logged());
        QCOMPARE(app->session.last_logged()->word.word, std::string("w0"));
        QCOMPARE(load_progress(clock.records), 1LL);
        // The next grade appends to the file as the reader left it, at once.
        QTest::keyClick(app->root, Qt::Key_Space);
        QTest::keyClick(app->root, Qt::Key_Space);
        QTest::keyClick(app->root, Qt::Key_X);
        QVERIFY(app->next_btn->isEnabled());
        QVERIFY(read_file(RESULTS_FILE).starts_with(GRADED_LOG.substr(0, GRADED_LOG.size() - 2)));
        QVERIFY(notices.shown.empty());
    }

    void a_typed_card_waits_likewise() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        write_words(3);
        clock.records.ensure_data_folder();
        write_file(RESULTS_FILE, OLD_LOG);
        const WordList words = load_words(clock.records);
        Blocker blocker(clock.records);
        QWidget* root = make_root();
        auto* app = new DueReviewApp(
            root, study::DueReview({words.at(0)}, clock.records, {Direction::JapaneseToEnglish}));
        root->show();
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root));
        QVERIFY(app->typed_card);
        QTest::keyClicks(app->typed_card->answer_edit, QStringLiteral("xyz"));
        QTest::keyClick(app->typed_card->answer_edit, Qt::Key_Return);
        QVERIFY(app->saving_label->isVisible());
        QVERIFY(!app->give_up_btn->isEnabled());
        // Typing still reaches the field; Enter and 「わからない」 grade nothing.
        QTest::keyClicks(app->typed_card->answer_edit, QStringLiteral("x"));
        QTest::keyClick(app->typed_card->answer_edit, Qt::Key_Return);
        QTest::keyClick(root, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(read_file(RESULTS_FILE), OLD_LOG);
        blocker.release();
        wait_for_history();
        QCOMPARE(read_file(RESULTS_FILE), TYPED_LOG);
        QVERIFY(!app->saving_label->isVisible());
        QVERIFY(app->next_btn->isEnabled());
        QVERIFY(notices.shown.empty());
    }

    void leaving_while_saving_waits_and_opens_nothing_data() {
        QTest::addColumn<bool>("title_bar");
        QTest::newRow("終了") << false;
        QTest::newRow("×") << true;
    }
    void leaving_while_saving_waits_and_opens_nothing() {
        QFETCH(bool, title_bar);
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        Blocker blocker(clock.records);
        QuizApp* app = open_revealed(clock, OLD_LOG);
        QVERIFY(app);
        QWidget* root = app->root;
        // Review mode asked for first: its read waits behind the blocker too.
        QTest::mouseClick(app->review_btn, Qt::LeftButton);
        QTest::keyClick(root, Qt::Key_O);
        QVERIFY(app->saving_label->isVisible());
        if (title_bar)
            root->close();
        else
            QTest::mouseClick(app->exit_btn, Qt::LeftButton);
        // Nothing is cut off: the window stays until the answer is logged.
        QVERIFY(root->isVisible());
        QVERIFY(notices.shown.empty());
        blocker.release();
        wait_for_history();
        settle();
        QCOMPARE(read_file(RESULTS_FILE), GRADED_LOG);
        QCOMPARE(visible_windows(), 0);
        QCOMPARE(notices.shown.size(), std::size_t{1});
        QCOMPARE(notices.shown[0].title, std::string("終了"));
        // The position saved on leaving is the card's, as always.
        QCOMPARE(load_progress(clock.records), 0LL);
    }

    void a_save_that_fails_is_reported_and_the_card_waits() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        Blocker blocker(clock.records);
        const std::string cut = OLD_LOG.substr(0, 40);
        QuizApp* app = open_revealed(clock, cut);
        QVERIFY(app);
        QTest::keyClick(app->root, Qt::Key_O);
        QVERIFY(app->saving_label->isVisible());
        blocker.release();
        wait_for_history();
        // The count's read reports nothing until 📅 is pressed; the grade reports once.
        QCOMPARE(notices.shown.size(), std::size_t{1});
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
        QCOMPARE(notices.shown[0].title, std::string("エラー"));
        QVERIFY2(notices.shown[0].text.starts_with("解答を記録できませんでした。"),
                 notices.shown[0].text.c_str());
        QVERIFY(!app->saving_label->isVisible());
        QVERIFY(app->correct_btn->isEnabled());
        QVERIFY(app->incorrect_btn->isEnabled());
        QVERIFY(!app->next_btn->isEnabled());
        QCOMPARE(read_file(RESULTS_FILE), cut);
    }
};

QTEST_MAIN(TestSavingGrade)
#include "test_saving_grade.moc"

// Review mode through the real windows, and the switches between the two modes.

#include <QtTest>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

#include "app_support.h"
#include "mode_switch.h"
#include "quiz_app.h"
#include "review_app.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

using namespace test_support;
using namespace messages::data_manager;

namespace {

// The normal window on a list of n words, after misses of the first `missed` of
// them in list order (so the newest miss is the last of those).
QuizApp* normal_window_after_misses(records::Records& records, int n, int missed) {
    write_words(n);
    const WordList words = load_words(records);
    for (int i = 0; i < missed; ++i)
        records.save_result(words[static_cast<std::size_t>(i)], false);
    QWidget* root = make_root();
    auto* app = new QuizApp(root, load_words(records), records);
    link_modes(app);
    root->show();
    return app;
}

ReviewApp* enter_review(QuizApp* normal) {
    press(normal->review_btn);
    settle();
    return live_window<ReviewApp>();
}

std::size_t logged() {
    return nlohmann::ordered_json::parse(read_file(messages::data_manager::RESULTS_FILE)).size();
}

QString question(int counter, int word) {
    return QStringLiteral("Q%1: w%2（登録番号#%3）").arg(counter).arg(word).arg(word + 1);
}

} // namespace

class TestReviewApp : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    void nothing_to_review_leaves_the_normal_window_as_it_was() {
        TempWorkDir dir;
        NoticeRecorder notices;
        QuizApp* normal = normal_window_after_misses(dir.records, 5, 0);
        press(normal->toggle_theme_btn);
        press(normal->show_answer_btn);
        press(normal->review_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("復習モード"));
        QCOMPARE(notices.shown[0].text, std::string("最近の間違いはありません。"));
        settle();
        QCOMPARE(live_window<QuizApp>(), normal);
        QVERIFY(normal->dark_mode && normal->correct_btn->isEnabled());
        QCOMPARE(normal->question_label->text(), question(1, 0));
    }

    // Only the data folder may be made, and nothing in it.
    void nothing_to_review_without_results_file_creates_nothing_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no data folder") << false;
        QTest::newRow("data folder, no results file") << true;
    }
    void nothing_to_review_without_results_file_creates_nothing() {
        QFETCH(bool, folder);
        TempWorkDir dir;
        NoticeRecorder notices;
        QuizApp* normal = normal_window_after_misses(dir.records, 3, 0);
        std::filesystem::remove_all(
            messages::data_manager::DATA_FOLDER); // the window made it as it opened
        if (folder)
            std::filesystem::create_directory(messages::data_manager::DATA_FOLDER);
        press(normal->review_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].text, std::string("最近の間違いはありません。"));
        settle();
        QCOMPARE(live_window<QuizApp>(), normal);
        QVERIFY(std::filesystem::is_directory(messages::data_manager::DATA_FOLDER));
        QVERIFY(std::filesystem::is_empty(messages::data_manager::DATA_FOLDER));
    }

    void a_results_file_that_cannot_be_read_is_reported() {
        TempWorkDir dir;
        NoticeRecorder notices;
        QuizApp* normal = normal_window_after_misses(dir.records, 5, 0);
        write_file(messages::data_manager::RESULTS_FILE, "{\"not\": \"a list\"}");
        press(normal->review_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("エラー"));
        settle();
        QCOMPARE(live_window<QuizApp>(), normal);
    }

    // A damaged history is reported as the chart reports it, never as no mistakes,
    // and the file stays as it is.
    void a_damaged_results_file_is_reported_data() {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("cut off") << QByteArray("cut");
        QTest::newRow("NUL byte") << QByteArray("nul");
        QTest::newRow("nested too deep") << QByteArray("deep");
        QTest::newRow("zero bytes") << QByteArray("empty");
    }
    void a_damaged_results_file_is_reported() {
        QFETCH(QByteArray, damage);
        TempWorkDir dir;
        NoticeRecorder notices;
        QuizApp* normal = normal_window_after_misses(dir.records, 5, 2);
        std::string text = read_file(messages::data_manager::RESULTS_FILE);
        if (damage == "cut")
            text.resize(text.size() - 5);
        else if (damage == "nul")
            text.insert(text.find("\"correct\""), std::string(1, '\0'));
        else if (damage == "deep")
            text.insert(text.find("\"word\": \"w1\""),
                        "\"n\": " + std::string(600, '[') + std::string(600, ']') + ", ");
        else
            text.clear();
        write_file(messages::data_manager::RESULTS_FILE, text);

        press(normal->review_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
        QCOMPARE(notices.shown[0].title, std::string("エラー"));
        // The file is named, with the place reading stopped where the parser can tell
        // it (the places themselves: tests/records/test_damaged_log_place.cpp).
        const QString shown = QString::fromStdString(notices.shown[0].text);
        QVERIFY2(QRegularExpression("^学習記録を読み込めませんでした。学習記録 "
                                    "Pelmora_data/quiz_results.json は ([1-9][0-9]* 行 "
                                    "[1-9][0-9]* 文字目で読み込みが止まりました（JSON "
                                    "として正しくありません）|JSON "
                                    "として正しくないため、読み込めませんでした)。"
                                    "ファイルは変更せず、そのまま残しています。$")
                     .match(shown)
                     .hasMatch(),
                 qPrintable(shown));
        settle();
        QCOMPARE(live_window<QuizApp>(), normal);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), text);

        // The chart says the same of the same file.
        press(normal->stats_btn);
        QCOMPARE(notices.shown.size(), std::size_t(2));
        QCOMPARE(notices.shown[1].title, notices.shown[0].title);
        QCOMPARE(notices.shown[1].text, notices.shown[0].text);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), text);
    }

    void entering_review_opens_the_recent_misses() {
        TempWorkDir dir;
        NoticeRecorder notices;
        QuizApp* normal = normal_window_after_misses(dir.records, 10, 3);
        dir.records.save_progress(7);
        press(normal->show_answer_btn); // revealed, not graded: nothing is written
        ReviewApp* review = enter_review(normal);
        QVERIFY(review);
        QCOMPARE(visible_windows(), 1);
        QVERIFY(notices.shown.empty());
        QCOMPARE(read_file(messages::data_manager::PROGRESS_FILE), std::string("{\"index\": 7}"));
        QCOMPARE(review->root->windowTitle(), QStringLiteral("Pelmora（復習モード）"));
        QCOMPARE(review->header_label->text(), QStringLiteral("🔁 復習モード"));
        QCOMPARE(review->sub_label->text(), QStringLiteral("間違えた単語をもう一度確認しましょう"));
        QCOMPARE(review->root->palette().color(QPalette::Window),
                 QColor(255, 228, 225)); // mistyrose
        QCOMPARE(review->root->size(), QSize(500, 500));
        QCOMPARE(review->question_label->text(), question(1, 2)); // newest miss first
        QCOMPARE(review->progress_bar->maximum(), 3);
        QCOMPARE(review->progress_bar->value(), 0);
        QCOMPARE(review->progress_style, QStringLiteral("Red.Horizontal.TProgressbar"));
        // The bar stands above the theme toggle, the window's last widget.
        QVERIFY(review->progress_bar->y() < review->toggle_theme_btn->y());
        QVERIFY(!review->root->findChild<QPushButton*>(QStringLiteral("stats_btn")));
    }

    // A missed word from the results file, fields in forms the word list would not
    // take, is shown with its direction marks kept to their own fields.
    void direction_marks_in_a_missed_word_stay_in_their_field() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(3);
        write_file(messages::data_manager::RESULTS_FILE,
                   R"([{"word_data": {"word": "\u202Egnp.exe", "meaning": "m",)"
                   R"( "derivatives": "\u202Ea, b", "example": 12, "rank": "\u202B7"},)"
                   R"( "correct": false, "timestamp": "2024-05-01T12:00:00.000001"}])");
        QWidget* root = make_root();
        auto* normal = new QuizApp(root, load_words(dir.records), dir.records);
        link_modes(normal);
        root->show();
        ReviewApp* review = enter_review(normal);
        QVERIFY(review);
        QCOMPARE(review->question_label->text(),
                 QStringLiteral("Q1: \u2068\u202Egnp.exe\u2069（登録番号#\u2068\u202B7\u2069）"));
        press(review->show_answer_btn);
        QCOMPARE(review->answer_label->text(),
                 QStringLiteral("意味: m\n派生語: \u2068\u202Ea, b\u2069\n例文: 12"));
        QVERIFY(notices.shown.empty());
    }

    // A log with a byte-order mark, a number beyond a double's range and a lone
    // surrogate escape is valid JSON: the missed word is asked, and the grade writes
    // the log again in the own form, the mark gone and the values as written.
    void a_log_in_json_others_refuse_is_reviewed() {
        TempDir dir;
        ClockedRecords clocked("2024-05-02T08:00:00");
        NoticeRecorder notices;
        write_words(3);
        write_file(messages::data_manager::RESULTS_FILE,
                   "\xEF\xBB\xBF"
                   R"([{"word_data": {"word": "x\ud800", "meaning": "m", "derivatives": [],)"
                   R"( "example": "e", "rank": 1e400}, "correct": false,)"
                   R"( "timestamp": "2024-05-01T12:00:00"}])");
        QWidget* root = make_root();
        auto* normal = new QuizApp(root, load_words(clocked.records), clocked.records);
        link_modes(normal);
        root->show();
        ReviewApp* review = enter_review(normal);
        QVERIFY(review);
        QVERIFY(notices.shown.empty());
        QCOMPARE(review->question_label->text(), QStringLiteral("Q1: x\uFFFD（登録番号#1e400）"));
        answer(review, false);
        QVERIFY(notices.shown.empty());
        const std::string entry = R"(  {
    "word_data": {
      "word": "x\ud800",
      "meaning": "m",
      "derivatives": [],
      "example": "e",
      "rank": 1e400
    },
    "correct": false,
)";
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE),
                 "[\n" + entry + "    \"timestamp\": \"2024-05-01T12:00:00\"\n  },\n" + entry +
                     "    \"timestamp\": \"2024-05-02T08:00:00\"\n  }\n]");
    }

    void the_walk_data() {
        QTest::addColumn<QString>("grades");
        QTest::addColumn<QStringList>("questions"); // shown after each next press
        // Three misses give the list w2, w1, w0.
        QTest::newRow("last word right goes back to the first")
            << "--+" << QStringList{question(2, 1), question(3, 0), question(4, 2)};
        QTest::newRow("a middle word right") << "-+" << QStringList{question(2, 1), question(3, 0)};
        QTest::newRow("every answer wrong")
            << "----"
            << QStringList{question(2, 1), question(3, 0), question(4, 2), question(5, 1)};
        QTest::newRow("right then wrong on the last")
            << "+--" << QStringList{question(2, 1), question(3, 0), question(4, 1)};
    }
    void the_walk() {
        QFETCH(QString, grades);
        QFETCH(QStringList, questions);
        TempWorkDir dir;
        NoticeRecorder notices;
        ReviewApp* review = enter_review(normal_window_after_misses(dir.records, 10, 3));
        const std::size_t before = logged();
        for (int i = 0; i < grades.size(); ++i) {
            answer(review, grades[i] == u'+');
            QCOMPARE(logged(), before + static_cast<std::size_t>(i) + 1);
            press(review->next_btn);
            QCOMPARE(review->question_label->text(), questions[i]);
        }
        QVERIFY(notices.shown.empty());
        QCOMPARE(review->correct_count + static_cast<long long>(review->words.size()), 3LL);
        QVERIFY(!std::filesystem::exists(
            messages::data_manager::PROGRESS_FILE)); // review never saves a position
    }

    void stages_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("cleared");
        QTest::addColumn<QString>("style");
        QTest::newRow("2, 1 cleared is exactly half") << 2 << 1 << "Yellow.Horizontal.TProgressbar";
        QTest::newRow("5, 4 cleared is exactly 0.8") << 5 << 4 << "Green.Horizontal.TProgressbar";
        QTest::newRow("4, 3 cleared stays yellow") << 4 << 3 << "Yellow.Horizontal.TProgressbar";
        QTest::newRow("20, 9 cleared") << 20 << 9 << "Red.Horizontal.TProgressbar";
        QTest::newRow("20, 16 cleared") << 20 << 16 << "Green.Horizontal.TProgressbar";
    }
    void stages() {
        QFETCH(int, n);
        QFETCH(int, cleared);
        QFETCH(QString, style);
        TempWorkDir dir;
        NoticeRecorder notices;
        ReviewApp* review = enter_review(normal_window_after_misses(dir.records, 25, n));
        QCOMPARE(review->progress_bar->maximum(), n);
        for (int i = 0; i < cleared; ++i) {
            answer(review, true);
            press(review->next_btn);
        }
        QCOMPARE(review->progress_bar->value(), cleared);
        QCOMPARE(review->progress_style, style);
    }

    void completion_returns_to_a_light_normal_window() {
        TempWorkDir dir;
        NoticeRecorder notices;
        QuizApp* normal = normal_window_after_misses(dir.records, 10, 1);
        dir.records.save_progress(4);
        press(normal->toggle_theme_btn);
        ReviewApp* review = enter_review(normal);
        QVERIFY(review->dark_mode); // entered in the normal window's theme
        QCOMPARE(review->root->palette().color(QPalette::Window), QColor(38, 38, 38)); // gray15
        answer(review, true);
        QCOMPARE(review->progress_style, QStringLiteral("Red.Horizontal.TProgressbar"));
        QCOMPARE(review->progress_bar->value(), 0); // the bar never shows the word cleared
        QPointer<QWidget> old_root = review->root;
        press(review->next_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("復習完了"));
        QCOMPARE(notices.shown[0].text,
                 std::string("すべての復習が終わりました！\n今回の復習で 1 問クリアしました！"));
        settle();
        QVERIFY(old_root.isNull());
        QuizApp* back = live_window<QuizApp>();
        QVERIFY(back);
        QCOMPARE(visible_windows(), 1);
        QVERIFY(!back->dark_mode);
        QCOMPARE(back->question_label->text(), question(1, 4));
    }

    void leaving_keeps_the_review_theme_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("by_close_button");
        QTest::newRow("light, exit button") << false << false;
        QTest::newRow("dark, exit button") << true << false;
        QTest::newRow("dark, close button") << true << true;
    }
    void leaving_keeps_the_review_theme() {
        QFETCH(bool, dark);
        QFETCH(bool, by_close_button);
        TempWorkDir dir;
        NoticeRecorder notices;
        ReviewApp* review = enter_review(normal_window_after_misses(dir.records, 10, 2));
        if (dark)
            press(review->toggle_theme_btn);
        if (by_close_button)
            review->root->close();
        else
            press(review->exit_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("終了"));
        QCOMPARE(notices.shown[0].text, std::string("復習モードを終了し、通常モードに戻ります。"));
        settle();
        QuizApp* back = live_window<QuizApp>();
        QVERIFY(back);
        QCOMPARE(visible_windows(), 1);
        QCOMPARE(back->dark_mode, dark);
        QCOMPARE(back->root->palette().color(QPalette::Window),
                 dark ? QColor(38, 38, 38) : QColor(240, 255, 240)); // gray15, honeydew
    }

    void returning_resumes_like_a_start_past_the_end() {
        TempWorkDir dir;
        NoticeRecorder notices;
        ReviewApp* review = enter_review(normal_window_after_misses(dir.records, 10, 2));
        dir.records.save_progress(10);
        press(review->exit_btn);
        settle();
        QCOMPARE(notices.shown.size(), std::size_t(2));
        QCOMPARE(notices.shown[1].title, std::string("お知らせ"));
        QuizApp* back = live_window<QuizApp>();
        QCOMPARE(back->question_label->text(), question(1, 0));
        answer(back, true);
        press(back->next_btn);
        QCOMPARE(back->question_label->text(), question(2, 1));
    }

    void a_word_list_gone_on_return_leaves_no_window() {
        TempWorkDir dir;
        NoticeRecorder notices;
        ReviewApp* review = enter_review(normal_window_after_misses(dir.records, 10, 2));
        std::filesystem::remove(messages::data_manager::WORDS_FILE);
        press(review->exit_btn);
        settle();
        QCOMPARE(notices.shown.size(), std::size_t(2));
        QCOMPARE(notices.shown[1].title, std::string("エラー"));
        QCOMPARE(visible_windows(), 0);
    }

    void a_grade_that_cannot_be_logged_changes_nothing() {
        TempWorkDir dir;
        NoticeRecorder notices;
        ReviewApp* review = enter_review(normal_window_after_misses(dir.records, 10, 2));
        const std::string log = read_file(messages::data_manager::RESULTS_FILE);
        write_file(messages::data_manager::RESULTS_FILE, "[");
        answer(review, true);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("エラー"));
        QVERIFY(review->correct_btn->isEnabled() && !review->next_btn->isEnabled());
        QCOMPARE(review->words.size(), std::size_t(2));
        QCOMPARE(review->correct_count, 0LL);
        QCOMPARE(review->index, 0LL);
        write_file(messages::data_manager::RESULTS_FILE, log);
        press(review->correct_btn); // the user can grade again
        QCOMPARE(review->words.size(), std::size_t(1));
    }

    void the_program_runs_on_through_a_switch() {
        TempWorkDir dir;
        NoticeRecorder notices;
        QuizApp* normal = normal_window_after_misses(dir.records, 10, 2);
        bool review_seen = false;
        // Drive both switches from inside the running event loop; the loop must not
        // end while the old window is closed and the new one not yet shown.
        QTimer::singleShot(0, normal, [&] { press(normal->review_btn); });
        QTimer::singleShot(50, qApp, [&] {
            ReviewApp* review = live_window<ReviewApp>();
            review_seen = review != nullptr;
            if (review)
                press(review->exit_btn);
        });
        QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(42); });
        QCOMPARE(QCoreApplication::exec(), 42);
        QVERIFY(review_seen);
        QVERIFY(live_window<QuizApp>());
    }
};

QTEST_MAIN(TestReviewApp)
#include "test_review_app.moc"

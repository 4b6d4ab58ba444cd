// Due review through the real windows: the count on the normal window's button, a
// history of known dates walked in the order the independent table gives, a word
// answered wrong coming back, the bytes logged, the way back to normal mode, and the
// boxes for nothing due and for a damaged history.

#include <QtTest>

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

#include "app_support.h"
#include "captured_stderr.h"
#include "due_review_app.h"
#include "memory_model_oracle.h"
#include "mode_switch.h"
#include "quiz_app.h"
#include "typed_card.h"

#include <QLineEdit>

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

using namespace test_support;
using namespace messages::data_manager;
using nlohmann::ordered_json;

namespace {

// The day every test stands on, as the clock that stamps answers gives it.
const std::string NOW = "2025-03-10T20:00:00.000000";

// The record files of the working directory, with a clock that stands at NOW until
// moved.
struct Dated : ClockedRecords {
    Dated() : ClockedRecords(NOW) {}
};

// The table's cases as the words w0, w1, … of write_words, each answered at the
// table's times, logged through the program in time order as a learner's answers
// are; the clock is left at NOW.
void write_oracle_history(Dated& clock) {
    write_words(static_cast<int>(memory_model_oracle()["cases"].size()));
    const WordList words = load_words(clock.records);
    struct Answer {
        std::string at;
        std::size_t word;
        bool right;
    };
    std::vector<Answer> answers;
    std::size_t i = 0;
    for (const auto& c : memory_model_oracle()["cases"]) {
        for (const auto& a : c["answers"])
            answers.push_back({a[0].get<std::string>() + ".000000", i, a[1] == "right"});
        ++i;
    }
    std::stable_sort(answers.begin(), answers.end(),
                     [](const Answer& a, const Answer& b) { return a.at < b.at; });
    for (const Answer& a : answers) {
        clock.set(a.at);
        clock.records.save_result(words.at(a.word), a.right);
    }
    clock.set(NOW);
}

// The oracle's due words on NOW's day, in its order.
QStringList oracle_due() {
    for (const auto& list : memory_model_oracle()["due_lists"])
        if (list["today"] == NOW.substr(0, 10)) {
            QStringList words;
            for (const auto& d : list["due"])
                words << QString::fromStdString(d["word"].get<std::string>());
            return words;
        }
    return {};
}

// The normal window, once its count has come in.
QuizApp* open_normal(records::Records& records) {
    QWidget* root = make_root();
    auto* app = new QuizApp(root, load_words(records), records);
    link_modes(app);
    root->show();
    wait_for_history();
    return app;
}

DueReviewApp* enter_due_review(QuizApp* normal) {
    press(normal->due_btn);
    settle();
    return live_window<DueReviewApp>();
}

QString accessible_name(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

// The words whose typed card (日→英) is new today: those answered right before NOW's
// day, in the list's order, the first ten.
QStringList oracle_typed() {
    QStringList words;
    int i = 0;
    for (const auto& c : memory_model_oracle()["cases"]) {
        for (const auto& a : c["answers"])
            if (a[1] == "right" && a[0].get<std::string>().substr(0, 10) < NOW.substr(0, 10)) {
                words << QStringLiteral("w%1").arg(i);
                break;
            }
        ++i;
    }
    return words.mid(0, 10);
}

// Word wN of write_words as the program writes an entry of it at NOW; a typed answer
// adds its direction and the text typed.
std::string entry_text(int n, bool right, const std::string& typed = {}) {
    const std::string i = std::to_string(n);
    return "  {\n"
           "    \"word_data\": {\n"
           "      \"word\": \"w" +
           i +
           "\",\n"
           "      \"meaning\": \"意味" +
           i +
           "\",\n"
           "      \"derivatives\": [],\n"
           "      \"example\": \"example " +
           i +
           "\",\n"
           "      \"rank\": " +
           std::to_string(n + 1) +
           "\n"
           "    },\n"
           "    \"correct\": " +
           (right ? "true" : "false") +
           ",\n"
           "    \"timestamp\": \"" +
           NOW + "\"" +
           (typed.empty() ? std::string()
                          : ",\n    \"direction\": \"ja-en\",\n    \"typed\": \"" + typed + "\"") +
           "\n  }";
}

} // namespace

class TestDueReviewApp : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    // The walk of the table's history: the count, the order, a miss coming back, the
    // log, and normal mode again at the end.
    void the_oracles_due_words_in_its_order() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        write_oracle_history(clock);
        const QStringList due = oracle_due();
        QCOMPARE(due.size(), 14); // as the table lists them for 2025-03-10
        const QStringList typed = oracle_typed();
        QCOMPARE(typed.size(), 10);
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);

        QWidget* root = make_root();
        auto* normal = new QuizApp(root, load_words(clock.records), clock.records);
        link_modes(normal);
        root->show();
        // The first card does not wait for the count.
        QCOMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習"));
        QTRY_COMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習 (24)"));
        QCOMPARE(accessible_name(normal->due_btn), QStringLiteral("今日の復習 24 語"));
        DueReviewApp* app = enter_due_review(normal);
        QVERIFY(app);
        QCOMPARE(live_window<QuizApp>(), nullptr);
        QCOMPARE(app->root->windowTitle(), QStringLiteral("Pelmora（今日の復習）"));
        QCOMPARE(app->header_label->text(), QStringLiteral("📅 今日の復習"));
        QCOMPARE(app->progress_bar->maximum(), 24);
        QVERIFY(notices.shown.empty());

        // The due words first, then the new typed cards in the list's order; the
        // first word wrong, the rest right: it comes back after them.
        QStringList shown;
        std::string expected = before.substr(0, before.size() - 2);
        for (int k = 0; k < 25; ++k) {
            const QString q = app->question_label->text();
            if (k >= 14 && k < 24) {
                QCOMPARE(q, QStringLiteral("Q%1: 日→英（登録番号#%2）")
                                .arg(k + 1)
                                .arg(typed[k - 14].mid(1).toInt() + 1));
                shown << typed[k - 14];
                QTest::keyClicks(app->typed_card->answer_edit, typed[k - 14]);
                QTest::keyClick(app->typed_card->answer_edit, Qt::Key_Return);
                expected += ",\n" + entry_text(typed[k - 14].mid(1).toInt(), true,
                                               typed[k - 14].toStdString());
            } else {
                QVERIFY2(q.startsWith(QStringLiteral("Q%1: w").arg(k + 1)), qPrintable(q));
                shown << q.section(' ', 1).section(QChar(u'（'), 0, 0);
                const bool right = k != 0;
                expected += ",\n" + entry_text(shown.last().mid(1).toInt(), right);
                answer(app, right);
            }
            press(app->next_btn);
        }
        QCOMPARE(shown, due + typed + QStringList{due.first()});
        // Each grade appended to the log, the older bytes as they were.
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), expected + "\n]");
        QVERIFY(!std::filesystem::exists(messages::data_manager::PROGRESS_FILE));

        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("復習完了"));
        QCOMPARE(notices.shown[0].text,
                 std::string("すべての復習が終わりました！\n今回の復習で 24 問クリアしました！"));
        settle();
        QuizApp* back = live_window<QuizApp>();
        QVERIFY(back);
        QCOMPARE(visible_windows(), 1);
        // All answered right today, and today's ten new typed cards answered: none is due.
        QTRY_COMPARE(back->due_btn->text(), QStringLiteral("📅 今日の復習 (0)"));
    }

    // Tab reaches the button from the card, and Space then presses it.
    void tab_and_space_open_it() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        write_oracle_history(clock);
        QuizApp* normal = open_normal(clock.records);
        normal->root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(normal->root));
        const auto key = [&](Qt::Key k) {
            for (bool press : {true, false})
                QTest::simulateEvent(normal->root->windowHandle(), press, k, Qt::NoModifier,
                                     QString(), false);
        };
        for (int i = 0; i < 12 && !normal->due_btn->hasFocus(); ++i)
            key(Qt::Key_Tab);
        QVERIFY(normal->due_btn->hasFocus());
        QCOMPARE(normal->question_label->text(), QStringLiteral("Q1: w0（登録番号#1）"));
        key(Qt::Key_Space);
        wait_for_history();
        settle();
        DueReviewApp* app = live_window<DueReviewApp>();
        QVERIFY(app);
        QCOMPARE(app->question_label->text(), QStringLiteral("Q1: w11（登録番号#12）"));
    }

    // Leaving goes back to normal mode in the theme of the moment.
    void leaving_returns_to_normal_mode_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void leaving_returns_to_normal_mode() {
        QFETCH(bool, dark);
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        write_oracle_history(clock);
        DueReviewApp* app = enter_due_review(open_normal(clock.records));
        QVERIFY(app);
        if (dark)
            press(app->toggle_theme_btn);
        answer(app, false);
        press(app->exit_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("終了"));
        QCOMPARE(notices.shown[0].text, std::string("今日の復習を終了し、通常モードに戻ります。"));
        settle();
        QuizApp* back = live_window<QuizApp>();
        QVERIFY(back);
        QCOMPARE(back->dark_mode, dark);
        QCOMPARE(visible_windows(), 1);
        // The miss made the first word due tomorrow; the others are still due.
        QTRY_COMPARE(back->due_btn->text(), QStringLiteral("📅 今日の復習 (23)"));
    }

    // A grade in normal mode moves the count without reading the file again.
    void a_grade_in_normal_mode_moves_the_count() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        write_words(3);
        clock.set("2025-03-09T10:00:00.000000");
        const WordList words = load_words(clock.records);
        clock.records.save_result(words[0], false); // due on the 10th
        clock.records.save_result(words[2], false);
        clock.set(NOW);
        QuizApp* normal = open_normal(clock.records);
        QCOMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習 (2)"));
        answer(normal, true); // w0
        QCOMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習 (1)"));
        press(normal->next_btn);
        answer(normal, false); // w1, never answered before: due tomorrow
        QCOMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習 (1)"));
        press(normal->next_btn);
        answer(normal, false); // w2, due today and missed: due tomorrow at the earliest
        QCOMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習 (0)"));
        // The button fits its text, whatever the number.
        QCOMPARE(normal->due_btn->size(), normal->due_btn->sizeHint());
    }

    void nothing_due_says_so_and_opens_nothing_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("no results file") << false;
        QTest::newRow("answered today") << true;
    }
    void nothing_due_says_so_and_opens_nothing() {
        QFETCH(bool, answered);
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        write_words(3);
        if (answered)
            clock.records.save_result(load_words(clock.records)[1], false);
        const bool had_file = std::filesystem::exists(messages::data_manager::RESULTS_FILE);
        const std::string before =
            had_file ? read_file(messages::data_manager::RESULTS_FILE) : std::string();
        QuizApp* normal = open_normal(clock.records);
        press(normal->toggle_theme_btn);
        press(normal->show_answer_btn);
        QCOMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習 (0)"));
        press(normal->due_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Information);
        QCOMPARE(notices.shown[0].title, std::string("今日の復習"));
        QCOMPARE(notices.shown[0].text, std::string("今日復習する単語はありません。"));
        settle();
        QCOMPARE(live_window<QuizApp>(), normal);
        QCOMPARE(visible_windows(), 1);
        QVERIFY(normal->dark_mode && normal->correct_btn->isEnabled());
        QCOMPARE(std::filesystem::exists(messages::data_manager::RESULTS_FILE), had_file);
        if (had_file)
            QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), before);
    }

    // The same box as review mode, the file byte for byte as it was; damaged before
    // the window opened, the button shows no number.
    // An answer whose timestamp is no date (a day that does not exist) says nothing of
    // the others: the count and the due words are the table's, and the one answer is
    // left out with a line in the error log.
    void an_undated_answer_leaves_the_rest_working() {
        NoticeRecorder notices;
        TempWorkDir dir;
        Dated clock;
        write_oracle_history(clock);
        std::string text = read_file(messages::data_manager::RESULTS_FILE);
        text.resize(text.size() - 2);
        text += ",\n  {\n    \"word_data\": {\n      \"word\": \"zz\"\n    },\n"
                "    \"correct\": false,\n    \"timestamp\": \"2025-02-29T00:00:00\"\n  }\n]";
        write_file(messages::data_manager::RESULTS_FILE, text);
        CapturedStderr log;
        QuizApp* normal = open_normal(clock.records);
        QTRY_COMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習 (24)"));
        QCOMPARE(QString::fromStdString(log.text()).count(QStringLiteral("not a date")), 1);
        DueReviewApp* app = enter_due_review(normal);
        QVERIFY(app);
        QVERIFY(notices.shown.empty());
        QCOMPARE(app->progress_bar->maximum(), 24);
        QCOMPARE(app->question_label->text().section(' ', 1).section(QChar(u'（'), 0, 0),
                 oracle_due().first());
    }

    void a_damaged_history_is_reported_data() {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<bool>("at_start");
        // Text that is not JSON is named with the place reading stopped (the line and
        // column themselves: tests/records/test_damaged_log_place.cpp).
        QTest::addColumn<bool>("placed");
        QTest::newRow("cut off") << QByteArray("cut") << false << true;
        QTest::newRow("cut off at start") << QByteArray("cut") << true << true;
        QTest::newRow("NUL byte") << QByteArray("nul") << false << true;
        // Review mode reads no dates: these only the memory model finds.
        QTest::newRow("an answer without a timestamp") << QByteArray("stamp") << true << false;
    }
    void a_damaged_history_is_reported() {
        QFETCH(QByteArray, damage);
        QFETCH(bool, at_start);
        QFETCH(bool, placed);
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        write_oracle_history(clock);
        std::string text = read_file(messages::data_manager::RESULTS_FILE);
        if (damage == "cut")
            text.resize(text.size() - 5);
        else if (damage == "nul")
            text.insert(text.find("\"correct\""), std::string(1, '\0'));
        else
            text.replace(text.find("\"timestamp\""), 11, "\"time\"");
        QuizApp* normal = nullptr;
        if (!at_start)
            normal = open_normal(clock.records);
        write_file(messages::data_manager::RESULTS_FILE, text);
        if (at_start) {
            normal = open_normal(clock.records);
            QCOMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習"));
            QCOMPARE(accessible_name(normal->due_btn), QStringLiteral("今日の復習"));
            QVERIFY(notices.shown.empty()); // said when asked, not at start
        }
        press(normal->due_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
        QCOMPARE(notices.shown[0].title, std::string("エラー"));
        if (placed) {
            const QString shown = QString::fromStdString(notices.shown[0].text);
            QVERIFY2(QRegularExpression(
                         "^学習記録を読み込めませんでした。学習記録 Pelmora_data/quiz_results.json "
                         "は [1-9][0-9]* 行 [1-9][0-9]* 文字目で読み込みが止まりました（JSON "
                         "として正しくありません）。ファイルは変更せず、そのまま残しています。$")
                         .match(shown)
                         .hasMatch(),
                     qPrintable(shown));
        } else {
            QCOMPARE(
                notices.shown[0].text,
                std::string("学習記録を読み込めませんでした（記録ファイルは変更していません）。"));
        }
        settle();
        QCOMPARE(live_window<QuizApp>(), normal);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), text);

        if (damage == "stamp")
            return;
        // Review mode says the same of the same file.
        press(normal->review_btn);
        QCOMPARE(notices.shown.size(), std::size_t(2));
        QCOMPARE(notices.shown[1].title, notices.shown[0].title);
        QCOMPARE(notices.shown[1].text, notices.shown[0].text);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), text);
    }
};

QTEST_MAIN(TestDueReviewApp)
#include "test_due_review_app.moc"

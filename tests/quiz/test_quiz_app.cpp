// Normal mode through the real window: positions, counters, the saved position,
// starting over, leaving, the theme and the layout.

#include <QtTest>

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "app_support.h"
#include "mode_switch.h"
#include "quiz_app.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

using namespace test_support;
using namespace messages::data_manager;

namespace {

// The colours by their values in X11's colour table.
const QColor HONEYDEW(240, 255, 240);
const QColor DARK_GREEN(0, 100, 0);
const QColor LIGHT_GRAY(211, 211, 211);
const QColor GRAY15(38, 38, 38);
const QColor GRAY90(229, 229, 229);
const QColor DIM_GRAY(105, 105, 105);
const QColor LIGHT_BLUE(173, 216, 230);
const QColor LIGHT_YELLOW(255, 255, 224);
const QColor LIGHT_CYAN(224, 255, 255);
const QColor LIGHT_PINK(255, 182, 193);
const QColor TOMATO(255, 99, 71);
const QColor LIGHT_GREEN(144, 238, 144);

QuizApp* open_quiz(records::Records& records) {
    QWidget* root = make_root();
    auto* app = new QuizApp(root, load_words(records), records);
    root->show();
    return app;
}

std::string progress() {
    return read_file(messages::data_manager::PROGRESS_FILE);
}

std::size_t logged() {
    const std::string text = read_file(messages::data_manager::RESULTS_FILE);
    return text.empty() ? 0 : nlohmann::ordered_json::parse(text).size();
}

QColor background(QWidget* w) {
    return w->palette().color(QPalette::Window);
}
QColor foreground(QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// The colour a widget really shows a few pixels inside its left edge.
QColor shown_color(QWidget* w) {
    return w->grab().toImage().pixelColor(4 * w->devicePixelRatio(), w->height() / 2);
}

} // namespace

class TestQuizApp : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    void first_card_at_the_saved_position_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("starts_over");
        QTest::newRow("no progress file")
            << ""
            << "Q1: w0（登録番号#1）" << 1 << "Red.Horizontal.TProgressbar" << false;
        QTest::newRow("5") << "5"
                           << "Q1: w5（登録番号#6）" << 6 << "Yellow.Horizontal.TProgressbar"
                           << false;
        QTest::newRow("4 is exactly half")
            << "4"
            << "Q1: w4（登録番号#5）" << 5 << "Yellow.Horizontal.TProgressbar" << false;
        QTest::newRow("7 is exactly 0.8")
            << "7"
            << "Q1: w7（登録番号#8）" << 8 << "Green.Horizontal.TProgressbar" << false;
        QTest::newRow("9 is the last")
            << "9"
            << "Q1: w9（登録番号#10）" << 10 << "Green.Horizontal.TProgressbar" << false;
        QTest::newRow("10 starts over")
            << "10"
            << "Q1: w0（登録番号#1）" << 1 << "Red.Horizontal.TProgressbar" << true;
    }
    void first_card_at_the_saved_position() {
        QFETCH(QString, saved);
        QFETCH(QString, question);
        QFETCH(int, bar);
        QFETCH(QString, style);
        QFETCH(bool, starts_over);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(10);
        if (!saved.isEmpty())
            dir.records.save_progress(saved.toLongLong());
        QuizApp* app = open_quiz(dir.records);
        QCOMPARE(app->question_label->text(), question);
        QCOMPARE(app->index, static_cast<long long>(bar));
        QCOMPARE(app->counter, 2LL);
        QCOMPARE(app->progress_bar->maximum(), 10);
        QCOMPARE(app->progress_bar->value(), bar);
        QCOMPARE(app->progress_style, style);
        QCOMPARE(notices.shown.size(), std::size_t(starts_over ? 1 : 0));
        if (starts_over) {
            QCOMPARE(notices.shown[0].title, std::string("お知らせ"));
            QCOMPARE(notices.shown[0].text,
                     std::string("すべての問題が終了しました！最初の問題に戻ります。"));
        }
        // Building the window writes nothing.
        QCOMPARE(QString::fromStdString(progress()),
                 saved.isEmpty() ? QString() : QStringLiteral("{\"index\": %1}").arg(saved));
    }

    void grade_next_and_leave() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(10);
        QuizApp* app = open_quiz(dir.records);
        QPointer<QWidget> root = app->root;

        // Only the show-answer button is usable until the answer is shown.
        QVERIFY(app->show_answer_btn->isEnabled());
        QVERIFY(!app->correct_btn->isEnabled() && !app->incorrect_btn->isEnabled());
        QVERIFY(!app->next_btn->isEnabled());
        QVERIFY(app->answer_label->text().isEmpty());
        press(app->show_answer_btn);
        QCOMPARE(app->answer_label->text(),
                 QStringLiteral("意味: 意味0\n派生語: \n例文: example 0"));
        QVERIFY(!app->show_answer_btn->isEnabled() && !app->next_btn->isEnabled());
        press(app->correct_btn);
        QCOMPARE(logged(), std::size_t(1));
        QCOMPARE(progress(), std::string("{\"index\": 1}"));
        QVERIFY(!app->correct_btn->isEnabled() && !app->incorrect_btn->isEnabled());
        QVERIFY(!app->show_answer_btn->isEnabled() && app->next_btn->isEnabled());

        press(app->next_btn);
        QCOMPARE(app->question_label->text(), QStringLiteral("Q2: w1（登録番号#2）"));
        QVERIFY(app->answer_label->text().isEmpty());
        QCOMPARE(app->progress_bar->value(), 2);
        QCOMPARE(app->progress_style, QStringLiteral("Red.Horizontal.TProgressbar"));

        // Leaving saves the card on screen; the bar shows it while the notice is up.
        int bar_during_notice = -1;
        notices.on_notice = [&](const Notice&) {
            bar_during_notice = app->progress_bar->value();
        };
        press(app->exit_btn);
        QCOMPARE(progress(), std::string("{\"index\": 1}"));
        QCOMPARE(bar_during_notice, 1);
        QCOMPARE(notices.shown.back().title, std::string("終了"));
        QCOMPARE(notices.shown.back().text,
                 std::string("進捗を保存しました。またいつでも再開できます！"));
        settle();
        QVERIFY(root.isNull());

        // The next start shows that card again, as question 1.
        QCOMPARE(open_quiz(dir.records)->question_label->text(),
                 QStringLiteral("Q1: w1（登録番号#2）"));
    }

    void leaving_at_once_saves_the_first_position() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(10);
        press(open_quiz(dir.records)->exit_btn);
        QCOMPARE(progress(), std::string("{\"index\": 0}"));
    }

    void the_close_button_leaves_like_the_exit_button() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(10);
        dir.records.save_progress(5);
        QuizApp* app = open_quiz(dir.records);
        answer(app, false);
        QCOMPARE(progress(), std::string("{\"index\": 6}"));
        QPointer<QWidget> root = app->root;
        root->close();
        QCOMPARE(progress(), std::string("{\"index\": 5}"));
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("終了"));
        settle();
        QVERIFY(root.isNull());
    }

    void the_list_starts_over_after_the_last_word() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(10);
        dir.records.save_progress(9);
        QuizApp* app = open_quiz(dir.records);
        QCOMPARE(app->progress_bar->value(), app->progress_bar->maximum());
        answer(app, true);
        QCOMPARE(progress(), std::string("{\"index\": 10}"));
        QString on_screen;
        notices.on_notice = [&](const Notice&) {
            on_screen = app->question_label->text();
        };
        press(app->next_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("お知らせ"));
        QCOMPARE(on_screen, QStringLiteral("Q1: w9（登録番号#10）"));
        QCOMPARE(app->question_label->text(), QStringLiteral("Q1: w0（登録番号#1）"));
        QCOMPARE(app->progress_bar->value(), 1);
        QCOMPARE(app->progress_style, QStringLiteral("Red.Horizontal.TProgressbar"));
        QCOMPARE(progress(), std::string("{\"index\": 10}"));
    }

    // While the start-over notice is up the window stands at the start of the list
    // with the card before it on screen; then the first card is on show.
    void the_fields_while_the_list_starts_over() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(3);
        dir.records.save_progress(2);
        QuizApp* app = open_quiz(dir.records);
        QCOMPARE(app->word_data.word, std::string("w2"));
        QCOMPARE(app->index, 3LL);
        QCOMPARE(app->progress_var, 3.0);
        answer(app, true);
        long long index = -1, counter = -1;
        double bar = -1;
        std::string card;
        notices.on_notice = [&](const Notice&) {
            index = app->index;
            counter = app->counter;
            bar = app->progress_var;
            card = app->word_data.word;
        };
        press(app->next_btn);
        QCOMPARE(index, 0LL);
        QCOMPARE(counter, 1LL);
        QCOMPARE(bar, 3.0);
        QCOMPARE(card, std::string("w2"));
        QCOMPARE(app->word_data.word, std::string("w0"));
        QCOMPARE(app->index, 1LL);
        QCOMPARE(app->counter, 2LL);
        QCOMPARE(app->progress_var, 1.0);
    }

    void a_list_of_one_word() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(1);
        QuizApp* app = open_quiz(dir.records);
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(app->question_label->text(), QStringLiteral("Q1: w0（登録番号#1）"));
            QCOMPARE(app->progress_style, QStringLiteral("Green.Horizontal.TProgressbar"));
            QCOMPARE(app->progress_bar->value(), 1);
            answer(app, true);
            press(app->next_btn);
        }
        QCOMPARE(notices.shown.size(), std::size_t(2));
    }

    void a_grade_that_cannot_be_logged_does_not_look_logged() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(10);
        QuizApp* app = open_quiz(dir.records);
        write_file(messages::data_manager::RESULTS_FILE, "[{\"cut off");
        answer(app, true);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
        QCOMPARE(notices.shown[0].title, std::string("エラー"));
        QVERIFY(app->correct_btn->isEnabled() && app->incorrect_btn->isEnabled());
        QVERIFY(!app->next_btn->isEnabled());
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), std::string("[{\"cut off"));
        QVERIFY(!std::filesystem::exists(messages::data_manager::PROGRESS_FILE));
    }

    void leaving_when_the_position_cannot_be_saved_still_closes() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(10);
        QuizApp* app = open_quiz(dir.records);
        QPointer<QWidget> root = app->root;
        std::filesystem::remove_all(messages::data_manager::DATA_FOLDER);
        write_file(messages::data_manager::DATA_FOLDER, "not a folder");
        press(app->exit_btn);
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].title, std::string("エラー"));
        QCOMPARE(notices.shown[0].text,
                 std::string("Pelmora_data がフォルダではないため、進捗（学習の位置）を保存でき"
                             "ませんでした。"));
        settle();
        QVERIFY(root.isNull());
        QCOMPARE(read_file(messages::data_manager::DATA_FOLDER), std::string("not a folder"));
    }

    void words_are_shown_as_typed() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::WORDS_FILE,
                   R"([{"word": "<b>bold</b>", "meaning": "<i>m</i>",
            "derivatives": ["a", "b"], "example": "<img src=x>"}])");
        QuizApp* app = open_quiz(dir.records);
        QCOMPARE(app->question_label->textFormat(), Qt::PlainText);
        QCOMPARE(app->question_label->text(), QStringLiteral("Q1: <b>bold</b>（登録番号#?）"));
        press(app->show_answer_btn);
        QCOMPARE(app->answer_label->textFormat(), Qt::PlainText);
        QCOMPARE(app->answer_label->text(),
                 QStringLiteral("意味: <i>m</i>\n派生語: a, b\n例文: <img src=x>"));
    }

    // A mark that steers text direction, in any field, is kept to its own field:
    // the field is set apart (U+2068 … U+2069), and a field without one is as typed.
    void direction_marks_stay_in_their_field_data() {
        // The word list's one entry, from its fields as JSON texts.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        const auto entry = [](const char* word, const char* meaning, const char* derivatives,
                              const char* example, const char* rank) {
            return QByteArray("{\"word\": ") + word + ", \"meaning\": " + meaning +
                   ", \"derivatives\": " + derivatives + ", \"example\": " + example +
                   ", \"rank\": " + rank + "}";
        };
        QTest::newRow("override in the word")
            << entry(R"("\u202Egnp.exe")", R"("m")", "[]", R"("e")", "1")
            << QStringLiteral("Q1: \u2068\u202Egnp.exe\u2069（登録番号#1）")
            << QStringLiteral("意味: m\n派生語: \n例文: e");
        QTest::newRow("embedding in the rank")
            << entry(R"("w")", R"("m")", "[]", R"("e")", R"("\u202B7")")
            << QStringLiteral("Q1: w（登録番号#\u2068\u202B7\u2069）")
            << QStringLiteral("意味: m\n派生語: \n例文: e");
        QTest::newRow("marks in the meaning")
            << entry(R"("w")", R"("\u200F意味\u061C")", "[]", R"("e")", "1")
            << QStringLiteral("Q1: w（登録番号#1）")
            << QStringLiteral("意味: \u2068\u200F意味\u061C\u2069\n派生語: \n例文: e");
        QTest::newRow("overrides in two derived words")
            << entry(R"("w")", R"("m")", R"(["a", "\u202Eb", "\u202Dc\u200E"])", R"("e")", "1")
            << QStringLiteral("Q1: w（登録番号#1）")
            << QStringLiteral(
                   "意味: m\n派生語: a, \u2068\u202Eb\u2069, \u2068\u202Dc\u200E\u2069\n例文: e");
        QTest::newRow("embedding in the example")
            << entry(R"("w")", R"("m")", "[]", R"("\u202Aex")", "1")
            << QStringLiteral("Q1: w（登録番号#1）")
            << QStringLiteral("意味: m\n派生語: \n例文: \u2068\u202Aex\u2069");
        QTest::newRow("isolate left open in the example")
            << entry(R"("w")", R"("m")", "[]", R"("\u2067ex")", "1")
            << QStringLiteral("Q1: w（登録番号#1）")
            << QStringLiteral("意味: m\n派生語: \n例文: \u2068\u2067ex\u2069\u2069");
        QTest::newRow("close of nothing in the word")
            << entry(R"("e\u2069\u202Ex\u2066y\u2069")", R"("m")", "[]", R"("e")", "1")
            << QStringLiteral("Q1: \u2068e\u202Ex\u2066y\u2069\u2069（登録番号#1）")
            << QStringLiteral("意味: m\n派生語: \n例文: e");
        QTest::newRow("override on a second line of the word")
            << entry(R"("a\n\u202Eb")", R"("m")", "[]", R"("e")", "2")
            << QStringLiteral("Q1: \u2068a\u2069\n\u2068\u202Eb\u2069（登録番号#2）")
            << QStringLiteral("意味: m\n派生語: \n例文: e");
        QTest::newRow("right-to-left letters and separators, no mark")
            << entry(R"("שלום")", R"("\u2028")", R"(["\u2029"])", R"("a\u0085b")", "3")
            << QStringLiteral("Q1: שלום（登録番号#3）")
            << QStringLiteral("意味: \u2028\n派生語: \u2029\n例文: a\u0085b");
    }
    void direction_marks_stay_in_their_field() {
        QFETCH(QByteArray, record);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::WORDS_FILE, "[" + record.toStdString() + "]");
        QuizApp* app = open_quiz(dir.records);
        QCOMPARE(app->question_label->text(), question);
        press(app->show_answer_btn);
        QCOMPARE(app->answer_label->text(), answer);
        // The log keeps the word as it came.
        press(app->correct_btn);
        const auto log = nlohmann::json::parse(read_file(messages::data_manager::RESULTS_FILE));
        QVERIFY(log.at(0).at("word_data") == nlohmann::json::parse(record.toStdString()));
    }

    void theme_toggles_both_ways() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(3);
        QuizApp* app = open_quiz(dir.records);
        const QList<QLabel*> labels = {app->header_label, app->sub_label, app->question_label,
                                       app->answer_label};
        QCOMPARE(app->root->windowTitle(), QStringLiteral("Pelmora"));
        QCOMPARE(app->header_label->text(), QStringLiteral("📝 Pelmora"));
        QCOMPARE(background(app->root), HONEYDEW);
        QCOMPARE(foreground(app->header_label), DARK_GREEN);
        QCOMPARE(app->toggle_theme_btn->text(), QStringLiteral("🌙 ダークモード"));
        QCOMPARE(shown_color(app->toggle_theme_btn), LIGHT_GRAY);

        QList<QPushButton*> kept = {app->show_answer_btn, app->correct_btn, app->incorrect_btn,
                                    app->next_btn,        app->exit_btn,    app->stats_btn,
                                    app->review_btn};
        QStringList sheets;
        for (auto* b : kept)
            sheets << b->styleSheet();
        const QString bar_sheet = app->progress_bar->styleSheet();
        const QColor frame = background(app->answer_frame);

        press(app->toggle_theme_btn);
        QVERIFY(app->dark_mode);
        QCOMPARE(background(app->root), GRAY15);
        for (QLabel* l : labels) {
            QCOMPARE(background(l), GRAY15);
            QCOMPARE(foreground(l), QColor(Qt::white));
        }
        QCOMPARE(app->toggle_theme_btn->text(), QStringLiteral("☀️ ライトモード"));
        QCOMPARE(shown_color(app->toggle_theme_btn), DIM_GRAY);

        press(app->toggle_theme_btn);
        QVERIFY(!app->dark_mode);
        QCOMPARE(background(app->root), HONEYDEW);
        for (QLabel* l : labels) {
            QCOMPARE(background(l), HONEYDEW);
            QCOMPARE(foreground(l), QColor(Qt::black)); // the header no longer dark green
        }
        QCOMPARE(app->toggle_theme_btn->text(), QStringLiteral("🌙 ダークモード"));

        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(kept[i]->styleSheet(), sheets[i]);
        QCOMPARE(app->progress_bar->styleSheet(), bar_sheet);
        QCOMPARE(background(app->answer_frame), frame);
    }

    void buttons_show_their_colours() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(3);
        QuizApp* app = open_quiz(dir.records);
        QCOMPARE(shown_color(app->show_answer_btn), LIGHT_BLUE);
        QCOMPARE(shown_color(app->next_btn), LIGHT_YELLOW);
        QCOMPARE(shown_color(app->exit_btn), GRAY90);
        QCOMPARE(shown_color(app->stats_btn), LIGHT_CYAN);
        QCOMPARE(shown_color(app->review_btn), LIGHT_PINK);
        QCOMPARE(shown_color(app->incorrect_btn), TOMATO);
        QCOMPARE(shown_color(app->correct_btn), LIGHT_GREEN);
        QCOMPARE(app->stats_btn->text(), QStringLiteral("📊 統計を見る"));
        QCOMPARE(app->review_btn->text(), QStringLiteral("🔁 復習モード"));
        QCOMPARE(app->next_btn->text(), QStringLiteral("🌱 次の問題へ"));
        QCOMPARE(app->header_label->font().family(), QStringLiteral("Arial"));
        QCOMPARE(app->header_label->font().pointSize(), 14);
        QVERIFY(app->header_label->font().bold());
        QCOMPARE(app->question_label->font().pointSize(), 16);
    }

    void layout_at_500_by_500() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(3);
        QuizApp* app = open_quiz(dir.records);
        QCOMPARE(app->root->size(), QSize(500, 500));
        const QRect right = app->correct_btn->geometry();
        const QRect wrong = app->incorrect_btn->geometry();
        QCOMPARE(right.left(), 50);
        QCOMPARE(wrong.right() + 1, 450);
        // Both at mid-height of the space below the show-answer button and its 10 px.
        const int top = app->show_answer_btn->geometry().bottom() + 1 + 10;
        QVERIFY(qAbs(right.center().y() - (top + 500) / 2) <= 1);
        QVERIFY(qAbs(wrong.center().y() - (top + 500) / 2) <= 1);
        // The middle column lies between the grading buttons' strips.
        const int column_left = right.right() + 1 + 50;
        const int column_right = wrong.left() - 50;
        QCOMPARE(app->progress_bar->width(), column_right - column_left);
        for (QWidget* w :
             {static_cast<QWidget*>(app->next_btn), static_cast<QWidget*>(app->exit_btn),
              static_cast<QWidget*>(app->stats_btn), static_cast<QWidget*>(app->review_btn),
              static_cast<QWidget*>(app->toggle_theme_btn),
              static_cast<QWidget*>(app->progress_bar)}) {
            QVERIFY(qAbs(w->geometry().center().x() - (column_left + column_right) / 2) <= 1);
            QVERIFY(w->geometry().top() > app->show_answer_btn->geometry().bottom());
        }
        // Stacked in creation order.
        QVERIFY(app->next_btn->y() < app->exit_btn->y());
        QVERIFY(app->exit_btn->y() < app->stats_btn->y());
        QVERIFY(app->stats_btn->y() < app->review_btn->y());
        QVERIFY(app->review_btn->y() < app->toggle_theme_btn->y());
        QVERIFY(app->toggle_theme_btn->y() < app->progress_bar->y());
        // A wider window gives the bar its full 300 px.
        app->root->resize(900, 500);
        QTRY_COMPARE(app->progress_bar->width(), 300);
    }
};

QTEST_MAIN(TestQuizApp)
#include "test_quiz_app.moc"

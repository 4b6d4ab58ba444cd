// The typed card (日→英) through the real window: the program grades what is typed,
// names a Japanese learner's mistake, logs the direction and the text typed, brings
// a wrong card back, takes full-width letters, waits on a word of the same meaning,
// and keeps the card's keys out of the field.

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app_support.h"
#include "due_review_app.h"
#include "mode_switch.h"
#include "speech_buttons.h"
#include "typed_card.h"

using namespace test_support;
using namespace data_manager;
using nlohmann::ordered_json;

namespace {

const std::string NOW = "2025-03-10T20:00:00.000000";

// Four words, each answered right (英→日) on the 8th and the 9th: not due again
// in that direction for days, so today's review holds their new typed cards, in
// the list's order.
struct Fixture : ClockedRecords {
    Fixture() {
        ordered_json list = ordered_json::array();
        const char* words[][3] = {
            {"rice", "〔名〕米、ご飯", "We eat rice with most meals."},
            {"receive", "〔動〕～を受け取る", "Did you receive my letter?"},
            {"rarely", "〔副〕めったに～ない、まれにしか～ない", "He rarely eats meat."},
            {"seldom", "〔副〕（堅い語）めったに～ない", "She seldom goes out."},
        };
        int rank = 1;
        for (const auto& w : words)
            list.push_back({{"word", w[0]},
                            {"meaning", w[1]},
                            {"derivatives", ordered_json::array()},
                            {"example", w[2]},
                            {"rank", rank++}});
        write_file(WORDS_FILE, list.dump(2));
        const WordList loaded = load_words(records);
        for (const char* day : {"2025-03-08T09:00:00.000000", "2025-03-09T09:00:00.000000"}) {
            now = day;
            for (const auto& record : loaded)
                records.save_result(record, true);
        }
        now = NOW;
    }

    DueReviewApp* open() {
        auto* due = new DueReviewApp(make_root(),
                                     study::DueReview::for_today(records, load_words(records)));
        link_modes(due);
        due->root->show();
        return due;
    }
};

ordered_json last_entry() {
    return ordered_json::parse(read_file(RESULTS_FILE)).back();
}

void type_and_check(DueReviewApp* app, const QString& text) {
    QLineEdit* field = app->typed_card->answer_edit;
    QVERIFY(field->isVisible() && field->isEnabled());
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Text from an input method: shown while composed, then committed at once.
void compose(QLineEdit* field, const QString& text) {
    QInputMethodEvent preedit(text, {});
    QCoreApplication::sendEvent(field, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

} // namespace

class TestTypedCard : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    // What the card shows before the check gives the word away nowhere.
    void the_card_asks_without_giving_the_word_away() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        DueReviewApp* app = f.open();
        QCOMPARE(app->progress_bar->maximum(), 4);
        QCOMPARE(app->question_label->text(), QStringLiteral("Q1: 日→英（登録番号#1）"));
        QCOMPARE(app->answer_label->text(),
                 QStringLiteral("意味: 〔名〕米、ご飯\n例文: We eat ＿＿＿＿ with most meals.\n"
                                "英単語を原形（辞書に載っている形）で入力してください:"));
        QCOMPARE(app->show_answer_btn->text(), QStringLiteral("答え合わせ"));
        QVERIFY(!app->speech_buttons->word_btn->isEnabled());
        QVERIFY(!app->speech_buttons->example_btn->isEnabled());
        QVERIFY(!app->correct_btn->isEnabled() && !app->incorrect_btn->isEnabled());
        QCOMPARE(app->typed_card->answer_edit->accessibleName(), QStringLiteral("英単語の入力欄"));
        QVERIFY(app->typed_card->answer_edit->focusPolicy() & Qt::TabFocus);
    }

    // "lice" for "rice": wrong, the L/R mistake named with its letters, logged with
    // its direction and text; the card comes back after the others until right.
    void a_wrong_word_is_named_logged_and_comes_back() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        DueReviewApp* app = f.open();
        const std::string before = read_file(RESULTS_FILE);
        type_and_check(app, QStringLiteral("lice"));
        QCOMPARE(app->answer_label->text(),
                 QStringLiteral("× 不正解　答え: rice\n例文: We eat rice with most meals."));
        QCOMPARE(app->typed_card->note_label->text(), QStringLiteral("💡 L と R の取り違え: l → r"));
        QVERIFY(app->typed_card->comparison_label->text().contains(QStringLiteral("<s")));
        QVERIFY(app->next_btn->isEnabled());
        QVERIFY(!app->correct_btn->isEnabled() && !app->incorrect_btn->isEnabled());
        // The entry as the program writes it, appended to the old bytes.
        QCOMPARE(read_file(RESULTS_FILE),
                 before.substr(0, before.size() - 2) +
                     ",\n  {\n    \"word_data\": {\n      \"word\": \"rice\",\n"
                     "      \"meaning\": \"〔名〕米、ご飯\",\n      \"derivatives\": [],\n"
                     "      \"example\": \"We eat rice with most meals.\",\n      \"rank\": 1\n"
                     "    },\n    \"correct\": false,\n    \"timestamp\": \"" +
                     NOW + "\",\n    \"direction\": \"ja-en\",\n    \"typed\": \"lice\"\n  }\n]");
        press(app->next_btn);
        QStringList asked;
        const QStringList answers{"receive", "rarely", "seldom", "rice"};
        for (const QString& word : answers) {
            asked << app->question_label->text();
            type_and_check(app, word);
            QVERIFY2(app->answer_label->text().startsWith(QStringLiteral("○ 正解")),
                     qPrintable(app->answer_label->text()));
            press(app->next_btn);
        }
        QCOMPARE(asked, (QStringList{"Q2: 日→英（登録番号#2）", "Q3: 日→英（登録番号#3）",
                                     "Q4: 日→英（登録番号#4）", "Q5: 日→英（登録番号#1）"}));
        QCOMPARE(notices.shown.back().title, std::string("復習完了"));
    }

    // Letters from a Japanese input method left in full-width mode are read as
    // letters, each once; the log keeps what was typed.
    void full_width_letters_count() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        DueReviewApp* app = f.open();
        compose(app->typed_card->answer_edit, QStringLiteral("Ｒｉｃｅ"));
        QCOMPARE(app->typed_card->answer_edit->text(), QStringLiteral("Ｒｉｃｅ"));
        QTest::keyClick(app->typed_card->answer_edit, Qt::Key_Return);
        QVERIFY(app->answer_label->text().startsWith(QStringLiteral("○ 正解")));
        const ordered_json e = last_entry();
        QCOMPARE(e["correct"].get<bool>(), true);
        QCOMPARE(e["typed"].get<std::string>(), std::string("Ｒｉｃｅ"));
        QCOMPARE(e["direction"].get<std::string>(), std::string("ja-en"));
    }

    // Another word of the same meaning is not graded: the card says so and waits.
    void a_word_of_the_same_meaning_waits_for_another_try() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        DueReviewApp* app = f.open();
        for (const char* w : {"rice", "receive"}) {
            type_and_check(app, w);
            press(app->next_btn);
        }
        const std::string before = read_file(RESULTS_FILE);
        type_and_check(app, QStringLiteral("seldom")); // asked: rarely
        QCOMPARE(read_file(RESULTS_FILE), before);
        QVERIFY(app->typed_card->note_label->isVisible());
        QCOMPARE(app->typed_card->note_label->text(),
                 QStringLiteral("同じ意味の単語ですが、問われているのは別の単語です"));
        QVERIFY(!app->next_btn->isEnabled());
        app->typed_card->answer_edit->clear();
        type_and_check(app, QStringLiteral("rarely"));
        QCOMPARE(last_entry()["typed"].get<std::string>(), std::string("rarely"));
        QCOMPARE(last_entry()["correct"].get<bool>(), true);
    }

    // While the field has the focus the card's letters type and the arrows move in
    // it: nothing grades the card but the check.
    void the_card_keys_type_into_the_field() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        DueReviewApp* app = f.open();
        app->root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app->root));
        QLineEdit* field = app->typed_card->answer_edit;
        QVERIFY(field->hasFocus());
        const std::string before = read_file(RESULTS_FILE);
        QWindow* window = app->root->windowHandle();
        for (const auto& [key, text] :
             {std::pair{Qt::Key_O, "o"}, std::pair{Qt::Key_X, "x"}, std::pair{Qt::Key_Left, ""},
              std::pair{Qt::Key_Right, ""}, std::pair{Qt::Key_P, "p"}, std::pair{Qt::Key_E, "e"}}) {
            for (bool press : {true, false})
                QTest::simulateEvent(window, press, key, Qt::NoModifier, QString::fromLatin1(text),
                                     false);
        }
        QCOMPARE(field->text(), QStringLiteral("oxpe"));
        QCOMPARE(read_file(RESULTS_FILE), before);
        QVERIFY(!app->next_btn->isEnabled());
        // Enter checks; after the check Space goes on.
        for (bool press : {true, false})
            QTest::simulateEvent(window, press, Qt::Key_Return, Qt::NoModifier, QString(), false);
        QVERIFY(app->next_btn->isEnabled());
        for (bool press : {true, false})
            QTest::simulateEvent(window, press, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                                 false);
        QCOMPARE(app->question_label->text(), QStringLiteral("Q2: 日→英（登録番号#2）"));
    }
};

QTEST_MAIN(TestTypedCard)
#include "test_typed_card.moc"

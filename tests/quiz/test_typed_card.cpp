// The typed card (日→英) through the real window: the program grades what is typed,
// names a Japanese learner's mistake, logs the direction and the text typed, brings
// a wrong card back, takes full-width letters, waits on a form, a synonym (WordNet's)
// or a word of the same meaning, never grades an empty field, logs 「わからない」 as
// wrong with nothing typed, says what a wrong word of the list means, shows what was
// typed letter by letter whatever its letters, and keeps the card's keys out of the
// field.

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include <QtTest>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app_support.h"
#include "captured_stderr.h"
#include "due_review_app.h"
#include "mode_switch.h"
#include "speech_buttons.h"
#include "typed_card.h"
#include "wordnet.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;
using namespace pelmora::speech;

using namespace test_support;
using namespace messages::data_manager;
using nlohmann::ordered_json;

namespace {

const std::string NOW = "2025-03-10T20:00:00.000000";

// A word of the list: headword, meaning, example.
using Entry = std::array<const char*, 3>;

const std::vector<Entry> FOUR_WORDS = {
    {"rice", "〔名〕米、ご飯", "We eat rice with most meals."},
    {"receive", "〔動〕～を受け取る", "Did you receive my letter?"},
    {"rarely", "〔副〕めったに～ない、まれにしか～ない", "He rarely eats meat."},
    {"seldom", "〔副〕（堅い語）めったに～ない", "She seldom goes out."},
};

// Each word answered right (英→日) on the 8th and the 9th: not due again in that
// direction for days, so today's review holds their new typed cards, in the list's
// order.
struct Fixture : ClockedRecords {
    explicit Fixture(const std::vector<Entry>& words = FOUR_WORDS) {
        ordered_json list = ordered_json::array();
        int rank = 1;
        for (const auto& w : words)
            list.push_back({{"word", w[0]},
                            {"meaning", w[1]},
                            {"derivatives", ordered_json::array()},
                            {"example", w[2]},
                            {"rank", rank++}});
        write_file(messages::data_manager::WORDS_FILE, list.dump(2));
        const WordList loaded = load_words(records);
        for (const char* day : {"2025-03-08T09:00:00.000000", "2025-03-09T09:00:00.000000"}) {
            now = day;
            for (const auto& record : loaded)
                records.save_result(record, true);
        }
        now = NOW;
    }

    // Checking typed answers with `lexicon`, as the program's windows do with its one.
    DueReviewApp* open(const lexicon::Lexicon* lexicon = nullptr) {
        const WordList list = load_words(records);
        auto* due = new DueReviewApp(
            make_root(),
            study::DueReview::for_today(records, list, records::memory_model::DUE_LIMIT,
                                        records::memory_model::Hearing::Off, lexicon));
        link_modes(due);
        due->root->show();
        return due;
    }
};

ordered_json last_entry() {
    return ordered_json::parse(read_file(messages::data_manager::RESULTS_FILE)).back();
}

// Presses and lets go of `key` in the window, as the keyboard does.
void key(QWidget* root, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = QString()) {
    for (bool press : {true, false})
        QTest::simulateEvent(root->windowHandle(), press, key, modifiers, text, false);
}

bool has_latin_letter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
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
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);
        type_and_check(app, QStringLiteral("lice"));
        QCOMPARE(app->answer_label->text(),
                 QStringLiteral("× 不正解　答え: rice\n例文: We eat rice with most meals."));
        QCOMPARE(app->typed_card->note_label->text(), QStringLiteral("💡 L と R の取り違え: l → r"));
        QVERIFY(app->typed_card->comparison_label->text().contains(QStringLiteral("<s")));
        QVERIFY(app->next_btn->isEnabled());
        QVERIFY(!app->correct_btn->isEnabled() && !app->incorrect_btn->isEnabled());
        // The entry as the program writes it, appended to the old bytes.
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE),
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
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);
        type_and_check(app, QStringLiteral("seldom")); // asked: rarely
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), before);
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
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);
        QWindow* window = app->root->windowHandle();
        for (const auto& [key, text] :
             {std::pair{Qt::Key_O, "o"}, std::pair{Qt::Key_X, "x"}, std::pair{Qt::Key_Left, ""},
              std::pair{Qt::Key_Right, ""}, std::pair{Qt::Key_P, "p"}, std::pair{Qt::Key_E, "e"}}) {
            for (bool press : {true, false})
                QTest::simulateEvent(window, press, key, Qt::NoModifier, QString::fromLatin1(text),
                                     false);
        }
        QCOMPARE(field->text(), QStringLiteral("oxpe"));
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), before);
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

    // A form of the word, a synonym by WordNet and another word of the same meaning
    // are not graded: nothing is logged, the card says why in a line that gives
    // away no letter, and waits; the word itself is then right.
    void an_answer_that_shows_the_word_is_known_waits_data() {
        QTest::addColumn<QString>("headword");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        const QString form =
            QStringLiteral("変化形です。原形（辞書に載っている形）で入力してください");
        const QString synonym =
            QStringLiteral("意味は合っていますが、問われているのは別の単語です");
        QTest::newRow("a regular form") << "support"
                                        << "〔動〕～を支持する、支える"
                                        << "supported" << form;
        QTest::newRow("an irregular form") << "go"
                                           << "〔動〕行く"
                                           << "went" << form;
        QTest::newRow("a synonym") << "receive"
                                   << "〔動〕～を受け取る"
                                   << "get" << synonym;
        QTest::newRow("another synonym") << "hire"
                                         << "〔動〕（人）を雇う、採用する"
                                         << "employ" << synonym;
        // till is the list's other word, WordNet has no prepositions.
        QTest::newRow("the same meaning")
            << "until"
            << "〔前〕～まで"
            << "till" << QStringLiteral("同じ意味の単語ですが、問われているのは別の単語です");
    }
    void an_answer_that_shows_the_word_is_known_waits() {
        QFETCH(QString, headword);
        QFETCH(QString, meaning);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        TempWorkDir dir;
        NoticeRecorder notices;
        const std::string h = headword.toStdString(), m = meaning.toStdString();
        Fixture f({{h.c_str(), m.c_str(), "An example."},
                   {"till", "〔前〕～まで", "Wait till tomorrow."}});
        lexicon::WordNet wordnet;
        DueReviewApp* app = f.open(&wordnet);
        app->root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app->root));
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);
        type_and_check(app, typed);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), before);
        QLabel* note_label = app->typed_card->note_label;
        QVERIFY(note_label->isVisible());
        QCOMPARE(note_label->text(), note);
        QVERIFY(!has_latin_letter(note_label->text()));
        QVERIFY(!app->typed_card->comparison_label->isVisible());
        QCOMPARE(app->question_label->text(), QStringLiteral("Q1: 日→英（登録番号#1）"));
        QVERIFY(!app->next_btn->isEnabled());
        QVERIFY(app->give_up_btn->isEnabled());
        QLineEdit* field = app->typed_card->answer_edit;
        QVERIFY(field->isEnabled() && field->hasFocus());
        QCOMPARE(field->selectedText(), typed);
        type_and_check(app, headword); // typed over the selection
        QVERIFY2(app->answer_label->text().startsWith(QStringLiteral("○ 正解")),
                 qPrintable(app->answer_label->text()));
        QCOMPARE(last_entry()["typed"].get<std::string>(), h);
        QCOMPARE(last_entry()["correct"].get<bool>(), true);
        QCOMPARE(ordered_json::parse(read_file(messages::data_manager::RESULTS_FILE)).size(),
                 std::size_t(5));
    }

    // Enter on an empty field does nothing, so a quick double Enter after a check
    // (the first goes on, the second lands on the next card's empty field) grades
    // no card the learner has not seen.
    void an_empty_field_is_never_graded() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        DueReviewApp* app = f.open();
        app->root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app->root));
        QLineEdit* field = app->typed_card->answer_edit;
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);
        key(app->root, Qt::Key_Return);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), before);
        QVERIFY(field->hasFocus() && field->isEnabled());
        QVERIFY(!app->typed_card->note_label->isVisible());
        QTest::keyClicks(field, QStringLiteral("rice"));
        key(app->root, Qt::Key_Return); // checks
        const std::string checked = read_file(messages::data_manager::RESULTS_FILE);
        QVERIFY(checked != before);
        key(app->root, Qt::Key_Return); // goes on
        key(app->root, Qt::Key_Enter);  // lands on the next card's empty field
        key(app->root, Qt::Key_Return);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), checked);
        QCOMPARE(app->question_label->text(), QStringLiteral("Q2: 日→英（登録番号#2）"));
        QVERIFY(field->isVisible() && field->isEnabled() && field->hasFocus());
        QVERIFY(field->text().isEmpty());
        QVERIFY(!app->next_btn->isEnabled());
        QVERIFY(!app->typed_card->note_label->isVisible());
        QVERIFY(!app->typed_card->comparison_label->isVisible());
        // Spaces alone are nothing typed, too.
        QTest::keyClicks(field, QStringLiteral("   "));
        key(app->root, Qt::Key_Return);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), checked);
        QVERIFY(field->hasFocus());
    }

    // 「わからない」, by click, by its key from the field or by Tab and Space, shows
    // the answer and logs the card wrong with nothing typed, whatever the field held.
    void giving_up_logs_wrong_with_nothing_typed_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("Alt+D") << "alt+d";
        QTest::newRow("Tab, then Space") << "tab";
    }
    void giving_up_logs_wrong_with_nothing_typed() {
        QFETCH(QString, how);
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        DueReviewApp* app = f.open();
        app->root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app->root));
        QPushButton* give_up = app->give_up_btn;
        QVERIFY(give_up && give_up->isVisible() && give_up->isEnabled());
        QCOMPARE(give_up->text(), QStringLiteral("わからない"));
        QVERIFY(give_up->toolTip().contains(QStringLiteral("Alt+D")));
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(give_up);
        QVERIFY(named);
        QCOMPARE(named->text(QAccessible::Name), QStringLiteral("わからない"));
        QVERIFY(named->text(QAccessible::Description).contains(QStringLiteral("Alt+D")));
        QCOMPARE(give_up->y(), app->show_answer_btn->y());
        QTest::keyClicks(app->typed_card->answer_edit, QStringLiteral("ri"));
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);
        if (how == QLatin1String("click")) {
            QTest::mouseClick(give_up, Qt::LeftButton);
        } else if (how == QLatin1String("alt+d")) {
            key(app->root, Qt::Key_D, Qt::AltModifier);
        } else {
            key(app->root, Qt::Key_Tab);
            QCOMPARE(app->root->focusWidget(), give_up);
            key(app->root, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        }
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE),
                 before.substr(0, before.size() - 2) +
                     ",\n  {\n    \"word_data\": {\n      \"word\": \"rice\",\n"
                     "      \"meaning\": \"〔名〕米、ご飯\",\n      \"derivatives\": [],\n"
                     "      \"example\": \"We eat rice with most meals.\",\n      \"rank\": 1\n"
                     "    },\n    \"correct\": false,\n    \"timestamp\": \"" +
                     NOW + "\",\n    \"direction\": \"ja-en\",\n    \"typed\": \"\"\n  }\n]");
        QCOMPARE(app->answer_label->text(),
                 QStringLiteral("× 不正解　答え: rice\n例文: We eat rice with most meals."));
        // Every letter of the word is one the learner did not type.
        QVERIFY(app->typed_card->comparison_label->text().endsWith(
            QStringLiteral("正解: \u2066\u202D") +
            QStringLiteral("<u style=\"color:#006400\"><b>%1</b></u>").arg('r') +
            QStringLiteral("<u style=\"color:#006400\"><b>%1</b></u>").arg('i') +
            QStringLiteral("<u style=\"color:#006400\"><b>%1</b></u>").arg('c') +
            QStringLiteral("<u style=\"color:#006400\"><b>%1</b></u>").arg('e') +
            QStringLiteral("\u202C\u2069")));
        QVERIFY(app->next_btn->isEnabled());
        QVERIFY(!give_up->isVisible());
        // Graded once: the key does nothing more.
        const std::string graded = read_file(messages::data_manager::RESULTS_FILE);
        key(app->root, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), graded);
        // Nor on the next card before anything is typed there... it waits, and
        // the field has the focus again.
        press(app->next_btn);
        QVERIFY(give_up->isVisible() && give_up->isEnabled());
        QVERIFY(app->typed_card->answer_edit->hasFocus());
    }

    // A wrong word that is itself a word of the list: one more line says what it
    // means. Another wrong word gets none.
    void the_meaning_of_a_wrong_word_of_the_list_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line"); // empty: none shown
        QTest::newRow("a word of the list")
            << "seldom" << QStringLiteral("入力した seldom: 〔副〕（堅い語）めったに～ない");
        QTest::newRow("in capitals, a space after")
            << "RARELY "
            << QStringLiteral("入力した rarely: 〔副〕めったに～ない、まれにしか～ない");
        QTest::newRow("no word of the list") << "lice" << QString();
    }
    void the_meaning_of_a_wrong_word_of_the_list() {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        DueReviewApp* app = f.open();
        type_and_check(app, typed); // asked: rice
        QVERIFY(app->answer_label->text().startsWith(QStringLiteral("× 不正解")));
        QCOMPARE(last_entry()["correct"].get<bool>(), false);
        QLabel* meaning = app->typed_card->meaning_label;
        QCOMPARE(meaning->isVisible(), !line.isEmpty());
        if (!line.isEmpty())
            QCOMPARE(meaning->text(), line);
        // Gone with the card.
        press(app->next_btn);
        QVERIFY(!meaning->isVisible());
    }

    // Without a WordNet database the card still works: a synonym is graded wrong
    // as any other word, a regular form still waits, and the error log says why in
    // one line.
    void without_the_database_the_card_still_works() {
        TempWorkDir dir;
        NoticeRecorder notices;
        CapturedStderr log;
        Fixture f({{"support", "〔動〕～を支持する、支える", "They support the plan."},
                   {"receive", "〔動〕～を受け取る", "Did you receive my letter?"}});
        lexicon::WordNet missing((std::filesystem::current_path() / "no-wordnet").string());
        DueReviewApp* app = f.open(&missing);
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);
        type_and_check(app, QStringLiteral("supported"));
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), before);
        QVERIFY(app->typed_card->note_label->isVisible());
        type_and_check(app, QStringLiteral("support"));
        QVERIFY(app->answer_label->text().startsWith(QStringLiteral("○ 正解")));
        press(app->next_btn);
        type_and_check(app, QStringLiteral("get"));
        QVERIFY(app->answer_label->text().startsWith(QStringLiteral("× 不正解")));
        QCOMPARE(last_entry()["typed"].get<std::string>(), std::string("get"));
        QCOMPARE(last_entry()["correct"].get<bool>(), false);
        const std::string text = log.text();
        QCOMPARE(std::count(text.begin(), text.end(), '\n'), 1L);
        QVERIFY2(text.find("WordNet") != std::string::npos, text.c_str());
    }

    // The field hands the check what was typed as it stands: spaces and invisible
    // characters at the ends (a paste's) do not count, and the log keeps them.
    void spaces_at_the_ends_do_not_count_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a no-break space after") << QStringLiteral("rice\u00A0");
        QTest::newRow("a zero-width space before") << QStringLiteral("\u200Brice");
        QTest::newRow("an ideographic space before") << QStringLiteral("\u3000rice");
        QTest::newRow("a word joiner after") << QStringLiteral("rice\u2060");
        QTest::newRow("a byte order mark before") << QStringLiteral("\uFEFFrice");
        QTest::newRow("a left-to-right mark after") << QStringLiteral("rice\u200E");
        QTest::newRow("an em space and a space") << QStringLiteral(" rice\u2003");
    }
    void spaces_at_the_ends_do_not_count() {
        QFETCH(QString, typed);
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        DueReviewApp* app = f.open();
        compose(app->typed_card->answer_edit, typed);
        QCOMPARE(app->typed_card->answer_edit->text(), typed);
        QTest::keyClick(app->typed_card->answer_edit, Qt::Key_Return);
        QVERIFY2(app->answer_label->text().startsWith(QStringLiteral("○ 正解")),
                 qPrintable(app->answer_label->text()));
        // Compared as bytes: reading UTF-8 into a QString would drop a leading byte
        // order mark.
        QCOMPARE(last_entry()["typed"].get<std::string>(), typed.toStdString());
    }

    // What was typed, against the word, letter by letter in the order typed: a
    // right-to-left letter or a direction mark turns neither line around, a space
    // and an invisible character show, and a headword of several words or with an
    // apostrophe is blanked in its example like any other.
    void the_comparison_shows_every_letter_in_order_data() {
        QTest::addColumn<QString>("headword");
        QTest::addColumn<QString>("example");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("prompt_example"); // the example as the prompt shows it
        QTest::addColumn<QStringList>("shown");      // in the comparison
        QTest::newRow("a right-to-left override typed")
            << "rice"
            << "We eat rice." << QStringLiteral("r\u202Eice") << "We eat ＿＿＿＿."
            << QStringList{QStringLiteral("入力: \u2066\u202Dr<s style=\"color:#b22222\">◌</s>ice"
                                          "\u202C\u2069<br>正解: \u2066\u202Drice\u202C\u2069")};
        QTest::newRow("Hebrew letters typed")
            << "rice"
            << "We eat rice." << QStringLiteral("ריס") << "We eat ＿＿＿＿."
            << QStringList{QStringLiteral("入力: \u2066\u202D<s style=\"color:#b22222\">ר</s>"),
                           QStringLiteral("\u202C\u2069<br>正解: \u2066\u202D")};
        QTest::newRow("several words, the space left out")
            << "look after"
            << "Who will look after the dog?"
            << "lookafter"
            << "Who will ＿＿＿＿ the dog?"
            << QStringList{QStringLiteral("<u style=\"color:#006400\"><b>␣</b></u>")};
        QTest::newRow("an apostrophe, a space for it")
            << "o'clock"
            << "It is ten o'clock."
            << "o clock"
            << "It is ten ＿＿＿＿."
            << QStringList{QStringLiteral("<s style=\"color:#b22222\">␣</s>"),
                           QStringLiteral("<u style=\"color:#006400\"><b>'</b></u>")};
    }
    void the_comparison_shows_every_letter_in_order() {
        QFETCH(QString, headword);
        QFETCH(QString, example);
        QFETCH(QString, typed);
        QFETCH(QString, prompt_example);
        QFETCH(QStringList, shown);
        TempWorkDir dir;
        NoticeRecorder notices;
        const std::string h = headword.toStdString(), e = example.toStdString();
        Fixture f({{h.c_str(), "〔動〕意味", e.c_str()}});
        DueReviewApp* app = f.open();
        QVERIFY2(app->answer_label->text().contains(QStringLiteral("例文: ") + prompt_example),
                 qPrintable(app->answer_label->text()));
        compose(app->typed_card->answer_edit, typed);
        QTest::keyClick(app->typed_card->answer_edit, Qt::Key_Return);
        QVERIFY(app->answer_label->text().startsWith(QStringLiteral("× 不正解")));
        const QString comparison = app->typed_card->comparison_label->text();
        for (const QString& part : shown)
            QVERIFY2(comparison.contains(part), qPrintable(comparison));
        // No direction mark of the learner's is left to steer the lines.
        QVERIFY(!comparison.contains(QChar(0x202E)));
        QCOMPARE(comparison.count(QStringLiteral("\u2066\u202D")), 2);
        QCOMPARE(comparison.count(QStringLiteral("\u202C\u2069")), 2);
    }
};

QTEST_MAIN(TestTypedCard)
#include "test_typed_card.moc"

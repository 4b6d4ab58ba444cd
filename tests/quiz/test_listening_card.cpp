// The dictation card (🎧) through the real window, with an engine that records what
// it is asked to say: the word is nowhere on the card before the check, it is asked
// for on show, on P and slowly on Shift+P; a typed answer is graded and logged with
// the card's direction and text; a word of the same sound waits; without sound the
// card says why, and a sitting made without sound leaves the cards out and says so.

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "app_support.h"
#include "due_count.h"
#include "due_review_app.h"
#include "listening_card.h"
#include "mode_switch.h"
#include "quiz_app.h"
#include "speech_buttons.h"
#include "speech_engine.h"
#include "typed_card.h"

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

// Two words, recognised on the 7th and the 9th and typed right on the 8th and the 9th: today's
// review holds their new dictation cards, and nothing else of theirs is due yet.
struct Fixture : ClockedRecords {
    Fixture() {
        ordered_json list = ordered_json::array();
        const char* words[][3] = {
            {"rice", "〔名〕米、ご飯", "We eat rice with most meals."},
            {"right", "〔形〕正しい", "You are right about that."},
        };
        int rank = 1;
        for (const auto& w : words)
            list.push_back({{"word", w[0]},
                            {"meaning", w[1]},
                            {"derivatives", ordered_json::array()},
                            {"example", w[2]},
                            {"rank", rank++}});
        write_file(messages::data_manager::WORDS_FILE, list.dump(2));
        loaded = load_words(records);
        for (const char* day : {"2025-03-07T09:00:00.000000", "2025-03-09T08:00:00.000000"}) {
            now = day;
            for (const auto& record : loaded)
                records.save_result(record, true);
        }
        for (const char* day : {"2025-03-08T09:00:00.000000", "2025-03-09T09:00:00.000000"}) {
            now = day;
            for (const auto& record : loaded)
                records.record_grade({record, true, record["word"].get<std::string>(), std::nullopt,
                                      records::Direction::JapaneseToEnglish});
        }
        now = NOW;
    }

    DueReviewApp*
    open(SpeechEngine& engine,
         records::memory_model::Hearing hearing = records::memory_model::Hearing::On) {
        auto* due = new DueReviewApp(
            make_root(),
            study::DueReview::for_today(records, loaded, records::memory_model::DUE_LIMIT, hearing),
            &engine);
        link_modes(due);
        due->root->show();
        // Keys reach the window's shortcuts only while it is active.
        due->root->activateWindow();
        if (!QTest::qWaitForWindowActive(due->root))
            qWarning("the window did not become active");
        return due;
    }

    WordList loaded;
};

ordered_json last_entry() {
    return ordered_json::parse(read_file(messages::data_manager::RESULTS_FILE)).back();
}

void type_and_check(DueReviewApp* app, const QString& text) {
    QLineEdit* field = app->typed_card->answer_edit;
    QVERIFY(field->isVisible() && field->isEnabled());
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Every text the window shows, for looking for the word.
QString shown_text(QWidget* root) {
    QString all;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible())
            all += label->text() + '\n';
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (button->isVisible())
            all += button->text() + '\n' + button->toolTip() + '\n';
    return all;
}

QStringList asked(const QSignalSpy& spy) {
    QStringList out;
    for (const QList<QVariant>& call : spy)
        out << call[0].toString() +
                   (call[1].value<SpeechEngine::Pace>() == SpeechEngine::Pace::Slow ? " slow" : "");
    return out;
}

} // namespace

class TestListeningCard : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    void the_card_asks_by_sound_only() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        SpeechEngine engine(SpeechEngine::Output::Recorded);
        QSignalSpy spy(&engine, &SpeechEngine::asked);
        DueReviewApp* app = f.open(engine);
        QCOMPARE(app->progress_bar->maximum(), 2);
        QCOMPARE(app->question_label->text(), QStringLiteral("Q1: 🎧 聞き取り（登録番号#1）"));
        const QString shown = shown_text(app->root);
        for (const char* given : {"rice", "米", "meals"})
            QVERIFY2(!shown.contains(QString::fromUtf8(given), Qt::CaseInsensitive), given);
        QCOMPARE(app->show_answer_btn->text(), QStringLiteral("答え合わせ"));
        QVERIFY(!app->correct_btn->isEnabled() && !app->incorrect_btn->isEnabled());
        QVERIFY(app->typed_card->answer_edit->hasFocus());
        QVERIFY(!app->speech_buttons->example_btn->isEnabled());
        QVERIFY(!app->listening_card->sound_label->isVisible());
        // Spoken as it shows.
        QCOMPARE(asked(spy), QStringList{"rice"});
    }

    void p_speaks_and_shift_p_speaks_slowly() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        SpeechEngine engine(SpeechEngine::Output::Recorded);
        QSignalSpy spy(&engine, &SpeechEngine::asked);
        DueReviewApp* app = f.open(engine);
        // In the field, P is a letter like any other.
        QTest::keyClick(app->typed_card->answer_edit, Qt::Key_P);
        QCOMPARE(app->typed_card->answer_edit->text(), QStringLiteral("p"));
        QCOMPARE(asked(spy), QStringList{"rice"});
        app->typed_card->answer_edit->clear();
        app->root->setFocus();
        QTest::keyClick(app->root, Qt::Key_P);
        QTest::keyClick(app->root, Qt::Key_P, Qt::ShiftModifier);
        app->listening_card->slow_btn->click();
        app->speech_buttons->word_btn->click();
        QCOMPARE(asked(spy), (QStringList{"rice", "rice", "rice slow", "rice slow", "rice"}));
    }

    // Typed right: 正解, logged with the dictation direction and the text; then the
    // word, its meaning and the example are shown, and E may speak the example.
    void a_right_answer_is_logged_with_its_direction() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        SpeechEngine engine(SpeechEngine::Output::Recorded);
        DueReviewApp* app = f.open(engine);
        type_and_check(app, QStringLiteral("Rice"));
        const ordered_json e = last_entry();
        QCOMPARE(e["correct"], true);
        QCOMPARE(e["direction"], "audio-en");
        QCOMPARE(e["typed"], "Rice");
        QCOMPARE(e["word_data"]["word"], "rice");
        QCOMPARE(
            app->answer_label->text(),
            QStringLiteral(
                "○ 正解　答え: rice\n意味: 〔名〕米、ご飯\n例文: We eat rice with most meals."));
        QVERIFY(app->speech_buttons->example_btn->isEnabled());
        QVERIFY(app->next_btn->isEnabled());
    }

    // "lice" for a heard "rice": 不正解 with the L/R mistake named, logged as heard.
    void lice_for_rice_is_wrong_and_named() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        SpeechEngine engine(SpeechEngine::Output::Recorded);
        DueReviewApp* app = f.open(engine);
        type_and_check(app, QStringLiteral("lice"));
        const ordered_json e = last_entry();
        QCOMPARE(e["correct"], false);
        QCOMPARE(e["direction"], "audio-en");
        QCOMPARE(e["typed"], "lice");
        QVERIFY(app->typed_card->note_label->isVisible());
        QCOMPARE(app->typed_card->note_label->text(),
                 QStringLiteral("💡 %1: l → r")
                     .arg(QString::fromUtf8(study::mistake_text(study::Mistake::LR))));
        QVERIFY(app->typed_card->comparison_label->isVisible());
    }

    // "write" for a heard "right": not graded, the card says why and waits.
    void write_for_right_waits() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        SpeechEngine engine(SpeechEngine::Output::Recorded);
        DueReviewApp* app = f.open(engine);
        type_and_check(app, QStringLiteral("rice"));
        app->next_btn->click();
        QCOMPARE(app->question_label->text(), QStringLiteral("Q2: 🎧 聞き取り（登録番号#2）"));
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);
        type_and_check(app, QStringLiteral("write"));
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), before);
        QVERIFY(app->typed_card->note_label->isVisible());
        QVERIFY(app->typed_card->note_label->text().startsWith(QStringLiteral("発音は同じですが")));
        QVERIFY(!app->typed_card->note_label->text().contains(QStringLiteral("right")));
        QVERIFY(app->typed_card->answer_edit->isEnabled());
        QVERIFY(!app->next_btn->isEnabled());
        // Then right.
        app->typed_card->answer_edit->clear();
        type_and_check(app, QStringLiteral("right"));
        QCOMPARE(last_entry()["typed"], "right");
        QCOMPARE(last_entry()["correct"], true);
    }

    // Sound lost with the card on screen: the line says why, the field still takes
    // the answer and the slow button still asks; nothing is logged until answered.
    void without_sound_the_card_says_why() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        SpeechEngine engine(SpeechEngine::Output::Silent);
        QSignalSpy spy(&engine, &SpeechEngine::asked);
        const std::string before = read_file(messages::data_manager::RESULTS_FILE);
        DueReviewApp* app = f.open(engine);
        QVERIFY(app->listening_card->sound_label->isVisible());
        QVERIFY(app->listening_card->sound_label->text().startsWith(
            QStringLiteral("音声が使えないため")));
        QVERIFY(app->typed_card->answer_edit->isEnabled());
        app->listening_card->slow_btn->click();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), before);
        QVERIFY(notices.shown.empty());
    }

    // A sitting made without sound: no dictation card, one line saying why; the count
    // leaves them out too.
    void without_sound_none_is_offered() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        SpeechEngine engine(SpeechEngine::Output::Silent);
        const study::DueReview none =
            study::DueReview::for_today(f.records, f.loaded, records::memory_model::DUE_LIMIT,
                                        records::memory_model::Hearing::Off);
        QCOMPARE(none.words().size(), std::size_t{0});
        QCOMPARE(none.left_unheard(), std::size_t{2});
        study::DueCount count = study::DueCount::from_results(f.records, f.loaded);
        QCOMPARE(count.count(), 0L);
        count.set_hearing(records::memory_model::Hearing::On);
        QCOMPARE(count.count(), 2L);
    }

    // The count on 「📅 今日の復習 (N)」 takes the dictation cards with sound only, and
    // 📅 then opens a sitting that asks them.
    void the_button_counts_them_with_sound_only_data() {
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("count");
        QTest::newRow("with sound") << int(SpeechEngine::Output::Recorded) << "(2)";
        QTest::newRow("without") << int(SpeechEngine::Output::Silent) << "(0)";
    }
    void the_button_counts_them_with_sound_only() {
        QFETCH(int, output);
        QFETCH(QString, count);
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        SpeechEngine engine(static_cast<SpeechEngine::Output>(output));
        QWidget* root = make_root();
        auto* normal = new QuizApp(root, f.loaded, f.records, &engine);
        link_modes(normal);
        root->show();
        QTRY_COMPARE(normal->due_btn->text(), QStringLiteral("📅 今日の復習 ") + count);
    }

    void the_due_review_line_without_sound() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Fixture f;
        SpeechEngine engine(SpeechEngine::Output::Silent);
        // One recognition card due besides, so that the sitting opens.
        f.now = "2025-03-09T10:00:00.000000";
        f.records.save_result({{"word", "bread"}, {"meaning", "〔名〕パン"}, {"rank", 3}}, false);
        f.now = NOW;
        DueReviewApp* app = f.open(engine, records::memory_model::Hearing::Off);
        QVERIFY(app->no_sound_label);
        QVERIFY(app->no_sound_label->isVisible());
        QCOMPARE(app->no_sound_label->text(), no_sound_text());
        QVERIFY(no_sound_text().startsWith(QStringLiteral("音声が使えないため")));
        QCOMPARE(app->question_label->text(), QStringLiteral("Q1: bread（登録番号#3）"));
    }
};

QTEST_MAIN(TestListeningCard)
#include "test_listening_card.moc"

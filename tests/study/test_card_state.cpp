// The card's kind and state as the study session keeps them: which presses each
// kind of card takes in each state, what each press changes, that an answer is
// logged once and with what was typed, and that an answer the check does not grade
// waits for another try.

#include <filesystem>
#include <string>
#include <vector>

#include <QtTest>

#include "records_support.h"
#include "study_session.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace test_support;
using study::CardKind;
using study::CardState;
using study::DueReview;
using study::NormalWalk;
using study::Outcome;

namespace {

// The clock handed to the records returns this fixed time, so a logged grade does not depend on
// when the test runs.
const std::string NOW = "2025-03-10T20:00:00.000000";

// Every word made here has the same meaning. That is what makes "seldom" a same-meaning answer
// when "rarely" is asked.
study::WordRecord word(const char* w) {
    return {{"word", w}, {"meaning", "〔副〕めったに～ない"}, {"rank", 1}};
}

// These names are the ones the states column uses. The switch has no default, so a compiler can
// warn about a state added later; the "?" after it matches no row.
QString state_name(CardState state) {
    switch (state) {
    case CardState::None:
        return QStringLiteral("none");
    case CardState::Question:
        return QStringLiteral("question");
    case CardState::Answer:
        return QStringLiteral("answer");
    case CardState::Retry:
        return QStringLiteral("retry");
    case CardState::Saving:
        return QStringLiteral("saving");
    case CardState::Graded:
        return QStringLiteral("graded");
    }
    return QStringLiteral("?");
}

// One press: "reveal", "o" (right), "x" (wrong) or "=text" (check what was typed).
Outcome press(study::StudySession& s, const QString& p) {
    // The order of the tests matters: the fixed word and the "=" prefix come first, and what is
    // left over is taken as a grade.
    if (p == QLatin1String("reveal"))
        return s.reveal();
    // The "=" only marks the press and is cut off, so "=rarely" checks "rarely".
    if (p.startsWith('='))
        return s.check_answer(p.mid(1).toStdString());
    // Any other token ends up here, and all but "o" grade as wrong. A misspelt press in a row
    // would therefore count as "x".
    return s.grade(p == QLatin1String("o"));
}

// Reads the log from disk instead of asking the session, so a test sees what was really written. A
// log that does not exist yet counts as an empty array, which lets callers compare its size with
// 0.
nlohmann::ordered_json log_entries() {
    if (!std::filesystem::exists(records::RESULTS_FILE))
        return nlohmann::ordered_json::array();
    return nlohmann::ordered_json::parse(read_file(records::RESULTS_FILE));
}

} // namespace

// The class has no members: a slot builds its own records and session, so no state passes from one
// slot or row to the next. The records are declared before the session that is given them and so
// are destroyed after it. A session shows its first card only on next(), so next() comes before
// the presses.
class TestCardState : public QObject {
    Q_OBJECT

private slots:
    // "rarely" asked, "seldom" the other word of the list with its meaning.
    void presses_on_one_card_data() {
        QTest::addColumn<bool>("typed");
        // Presses, states and logged are split at spaces and hold one item per press, so a typed
        // answer in this table cannot contain a space.
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("states"); // after each press
        QTest::addColumn<QString>("logged"); // per press: 1 when it logged the answer
        QTest::addColumn<QString>("entry");  // the one log entry: correct, typed; or none
        // The reveal logs nothing and the grade logs once. "true -" means an entry with correct
        // set to true and no typed field.
        QTest::newRow("recognition: reveal, right") << false << "reveal o"
                                                    << "answer graded"
                                                    << "0 1"
                                                    << "true -";
        QTest::newRow("recognition: wrong") << false << "reveal x"
                                            << "answer graded"
                                            << "0 1"
                                            << "false -";
        // A reveal is not required: a recognition card also takes a grade straight from Question.
        QTest::newRow("recognition: graded without a look") << false << "o"
                                                            << "graded"
                                                            << "1"
                                                            << "true -";
        QTest::newRow("recognition: a second reveal changes nothing") << false << "reveal reveal"
                                                                      << "answer answer"
                                                                      << "0 0"
                                                                      << "none";
        // The first grade stands. The later "x" and "o" leave the state at Graded and add nothing
        // to the log, so the entry still says true.
        QTest::newRow("recognition: graded once") << false << "reveal o x o"
                                                  << "answer graded graded graded"
                                                  << "0 1 0 0"
                                                  << "true -";
        QTest::newRow("recognition: no reveal after the grade") << false << "reveal o reveal"
                                                                << "answer graded graded"
                                                                << "0 1 0"
                                                                << "true -";
        // A recognition card ignores a check before and after the reveal, even when the text is
        // the right word.
        QTest::newRow("recognition: nothing to check") << false << "=rarely reveal =rarely"
                                                       << "question answer answer"
                                                       << "0 0 0"
                                                       << "none";
        QTest::newRow("typed: right") << true << "=rarely"
                                      << "graded"
                                      << "1"
                                      << "true rarely";
        // The entry keeps the answer as it was typed, with its slip, not the word that was asked.
        QTest::newRow("typed: wrong") << true << "=raerly"
                                      << "graded"
                                      << "1"
                                      << "false raerly";
        QTest::newRow("typed: same meaning waits") << true << "=seldom"
                                                   << "retry"
                                                   << "0"
                                                   << "none";
        // A same-meaning answer can be repeated without using up the card: both tries stay at
        // Retry, and only the third answer is logged.
        QTest::newRow("typed: then right") << true << "=seldom =seldom =rarely"
                                           << "retry retry graded"
                                           << "0 0 1"
                                           << "true rarely";
        // Having waited once does not soften the next check; "rarly" is graded wrong and is the
        // answer that gets logged.
        QTest::newRow("typed: then wrong") << true << "=seldom =rarly"
                                           << "retry graded"
                                           << "0 1"
                                           << "false rarly";
        // A typed card is graded only by its check. The reveal and both grades leave it at
        // Question, and the answer after them still counts.
        QTest::newRow("typed: no reveal, no grade by the learner")
            << true << "reveal o x =rarely"
            << "question question question graded"
            << "0 0 0 1"
            << "true rarely";
        // Once graded, neither another check nor a grade changes the entry, so the wrong "raerly"
        // leaves no trace.
        QTest::newRow("typed: checked once") << true << "=rarely =raerly o"
                                             << "graded graded graded"
                                             << "1 0 0"
                                             << "true rarely";
    }
    void presses_on_one_card() {
        QFETCH(bool, typed);
        QFETCH(QString, presses);
        QFETCH(QString, states);
        QFETCH(QString, logged);
        QFETCH(QString, entry);
        // Comes first so that the row starts without a log: the size checks at the end count on
        // finding nothing but this row's grade.
        TempWorkDir dir;
        records::Records records{{}, {.clock = [] {
                                     return NOW;
                                 }}};
        // The direction settles the kind of card: Japanese to English gives a typed card, English
        // to Japanese a recognition card.
        const auto direction =
            typed ? records::Direction::JapaneseToEnglish : records::Direction::EnglishToJapanese;
        // The last argument is the wider word list. "seldom" is in that list but not in the due
        // words, so it is known to the check but never asked.
        DueReview s({word("rarely")}, records, {direction}, {word("rarely"), word("seldom")});
        // Before the first next() there is no card, so the state is None, not Question.
        QCOMPARE(s.card_state(), CardState::None);
        QCOMPARE(s.next(), study::Advance::Shown);
        QCOMPARE(s.card_kind(), typed ? CardKind::Typed : CardKind::Recognition);
        QCOMPARE(s.card_state(), CardState::Question);
        QStringList seen, logs;
        for (const QString& p : presses.split(' ')) {
            const Outcome out = press(s, p);
            // The outcome of a press and the session itself must name the same state, also when
            // the press was ignored.
            QCOMPARE(out.state, s.card_state());
            // A press the card does not take is no failure: it returns the unchanged state with
            // logged false.
            QVERIFY(!out.failure);
            seen << state_name(out.state);
            logs << (out.logged ? QStringLiteral("1") : QStringLiteral("0"));
        }
        QCOMPARE(seen.join(' '), states);
        QCOMPARE(logs.join(' '), logged);
        const auto log = log_entries();
        // Returns before log[0] is read, since an empty log has no first entry.
        if (entry == QLatin1String("none")) {
            QCOMPARE(log.size(), std::size_t(0));
            return;
        }
        QCOMPARE(log.size(), std::size_t(1));
        // An entry other than "none" needs both words, as e[0] and e[1] are read without a length
        // check.
        const QStringList e = entry.split(' ');
        QCOMPARE(log[0]["correct"].get<bool>(), e[0] == QLatin1String("true"));
        // A recognition grade must leave the typed key out altogether, not store it empty.
        if (e[1] == QLatin1String("-")) {
            QVERIFY(!log[0].contains("typed"));
        } else {
            QCOMPARE(log[0]["typed"].get<std::string>(), e[1].toStdString());
            QCOMPARE(log[0]["direction"].get<std::string>(), std::string("ja-en"));
        }
    }

    // What a check tells the card: the verdict, and the note to show with it.
    void a_check_comes_with_its_note_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("note");
        QTest::newRow("right") << "colour" << int(study::Verdict::Right) << "";
        QTest::newRow("wrong") << "coler" << int(study::Verdict::Wrong) << "";
        // A spelling variant has a verdict of its own, but its note tells the learner that the
        // answer is correct.
        QTest::newRow("a spelling variant")
            << "color" << int(study::Verdict::RightVariant)
            << "イギリス英語とアメリカ英語のつづりの違いです（正解）";
        // "hue" and "colour" carry the same meaning text. The note says so and adds that a
        // different word is being asked for.
        QTest::newRow("another word of the same meaning")
            << "hue" << int(study::Verdict::SameMeaning)
            << "同じ意味の単語ですが、問われているのは別の単語です";
    }
    void a_check_comes_with_its_note() {
        QFETCH(QString, typed);
        QFETCH(int, verdict);
        QFETCH(QString, note);
        TempWorkDir dir;
        records::Records records{{}, {.clock = [] {
                                     return NOW;
                                 }}};
        const study::WordRecord colour{{"word", "colour"}, {"meaning", "〔名〕色"}, {"rank", 1}};
        const study::WordRecord hue{{"word", "hue"}, {"meaning", "〔名〕色"}, {"rank", 2}};
        // Only "colour" is due; "hue" is there just for the check to recognise.
        DueReview s({colour}, records, {records::Direction::JapaneseToEnglish}, {colour, hue});
        s.next();
        const Outcome out = s.check_answer(typed.toStdString());
        // QVERIFY leaves the slot when it fails, so the check is not dereferenced below when there
        // is none.
        QVERIFY(out.check);
        QCOMPARE(int(out.check->verdict), verdict);
        QCOMPARE(QString::fromStdString(out.note), note);
    }

    // A grade that cannot be logged leaves the card waiting for it.
    void a_grade_not_logged_waits() {
        TempWorkDir dir;
        // A directory standing at the log's path cannot be opened as a file for writing, so the
        // save fails for real without a substitute for the records.
        std::filesystem::create_directories(records::RESULTS_FILE);
        NormalWalk s({word("rarely")}, dir.records);
        s.next();
        QCOMPARE(s.reveal().state, CardState::Answer);
        const Outcome out = s.grade(true);
        // Both halves matter: the grade must not claim to be logged, and the reason must come back
        // with it.
        QVERIFY(!out.logged && out.failure);
        QCOMPARE(out.state, CardState::Answer);
        // The card stays at Answer, not Graded and not back at Question, so the same grade can be
        // pressed again.
        QCOMPARE(s.card_state(), CardState::Answer);
    }

    // Starting the list over comes before the next card: the walk stands at its
    // start and the card on show stays until next().
    void starting_over_keeps_the_card_until_next() {
        records::Records records; // nothing is graded
        // Starting at position 2 in a list of two words puts the walk past its last card, which is
        // why it is at its end before any next().
        NormalWalk s({word("a"), word("b")}, records, 2);
        QVERIFY(s.at_end());
        s.start_over();
        // The index counts from 0 and the counter from 1, so the start of the list reads 0 and 1.
        QCOMPARE(s.index(), 0LL);
        QCOMPARE(s.counter(), 1LL);
        // No card had been shown before start_over(), and it must not load one itself: the card's
        // record is still null.
        QVERIFY(s.card().raw.is_null());
        QVERIFY(!s.at_end());
        QCOMPARE(s.next(), study::Advance::Shown);
        QCOMPARE(s.card().word, std::string("a"));
        QCOMPARE(s.card_number(), 1LL);
    }

    // A grade to a log this object has not checked goes to whoever saves elsewhere:
    // the card is Saving and takes no press; what comes back ends the grade as a grade
    // logged at once ends it, or leaves the card waiting as it stood.
    void a_grade_saved_elsewhere_ends_as_one_logged_at_once_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("logged") << false;
        QTest::newRow("not logged") << true;
    }
    void a_grade_saved_elsewhere_ends_as_one_logged_at_once() {
        QFETCH(bool, fails);
        TempWorkDir dir;
        records::Records records{{}, {.clock = [] {
                                     return NOW;
                                 }}};
        std::filesystem::create_directory(records::DATA_FOLDER);
        // One earlier entry, put into the file directly and not through the records object. The
        // object has therefore not checked this log, and the grade has to take the way through
        // save_elsewhere.
        const std::string old = "[\n  {\n    \"word_data\": {\n      \"word\": \"seldom\"\n    },\n"
                                "    \"correct\": true,\n    \"timestamp\": \"2025-03-09\"\n  }\n]";
        write_file(records::RESULTS_FILE, old);
        DueReview s({word("rarely")}, records, {records::Direction::JapaneseToEnglish});
        std::vector<study::GradeRequest> asked;
        // Stands in for whoever saves: it only keeps the request, so the card stays at Saving
        // until saved() is called below.
        s.save_elsewhere([&](study::GradeRequest r) { asked.push_back(std::move(r)); });
        s.next();
        Outcome out = s.check_answer("rarely");
        QCOMPARE(out.state, CardState::Saving);
        QVERIFY(!out.logged);
        QVERIFY(s.saving());
        // While the save is pending, a second check and giving up are both ignored. The single
        // request in asked shows that neither started another save.
        QCOMPARE(s.check_answer("rarely").state, CardState::Saving);
        QCOMPARE(s.give_up().state, CardState::Saving);
        QCOMPARE(asked.size(), std::size_t(1));
        // The log is compared as text, so even a rewrite with other spacing would be noticed.
        QCOMPARE(read_file(records::RESULTS_FILE), old);
        QCOMPARE(asked[0].typed.value_or(""), std::string("rarely"));
        QVERIFY(asked[0].correct);

        records::Logged logged;
        // The failed case writes nothing and hands back a failure made by hand; the other case
        // lets the twin append the grade for real.
        if (fails)
            logged.failure = records::RecordError(records::RecordError::Kind::ResultNotSaved, "");
        else
            logged = records.twin()->record_grade(asked[0].grade());
        out = s.saved(logged);
        QCOMPARE(out.logged, !fails);
        QCOMPARE(out.failure.has_value(), fails);
        // A failed save returns the card to Question, where it stood before the check, so the
        // answer can be typed again.
        QCOMPARE(out.state, fails ? CardState::Question : CardState::Graded);
        QCOMPARE(s.card_state(), out.state);
        // The check comes with the grade's end, as with a grade logged at once.
        QVERIFY(out.check);
        QCOMPARE(int(out.check->verdict), int(study::Verdict::Right));
        // The old entry must survive in both cases: 1 entry when the save failed, 1 + 1 = 2 when
        // it was logged.
        QCOMPARE(log_entries().size(), std::size_t(fails ? 1 : 2));
        // The grade after it appends without reading: the twin's append is known.
        QCOMPARE(records.appends_without_reading(), !fails);
    }
};

QTEST_MAIN(TestCardState)
#include "test_card_state.moc"

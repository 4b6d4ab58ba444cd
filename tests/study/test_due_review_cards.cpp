// Due review's cards and their grades: a word still in the word list is asked, and
// logged, as the list has it now, one no longer there as the log last had it; a
// typed card answered with a British or American spelling of the word is right.
//
// By hand: a word missed yesterday is due today; a word first answered right
// yesterday is not due (two days after), but its typed card is, from today.

#include <QtTest>

#include "records_support.h"
#include "study_session.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace test_support;
using nlohmann::ordered_json;
using study::Advance;
using study::DueReview;
using study::Verdict;

namespace {

const std::string NOW = "2025-03-10T20:00:00.000000";

ordered_json record(const std::string& word, const std::string& meaning) {
    return {{"word", word}, {"meaning", meaning}, {"example", "e"}, {"rank", 1}};
}

ordered_json entry(const ordered_json& record, bool correct, const std::string& timestamp) {
    return {{"word_data", record}, {"correct", correct}, {"timestamp", timestamp}};
}

void write_log(records::Records& records, const ordered_json& log) {
    records.ensure_data_folder();
    write_file(records::RESULTS_FILE, log.dump(2));
}

ordered_json last_entry() {
    return ordered_json::parse(read_file(records::RESULTS_FILE)).back();
}

} // namespace

class TestDueReviewCards : public QObject {
    Q_OBJECT

private slots:
    // "a" was missed yesterday with the meaning "old", after a first right answer with
    // the meaning "oldest" long before: due, and its typed card too while the word is
    // in the list, whose words alone get new typed cards.
    void the_record_asked_and_logged_data() {
        QTest::addColumn<QString>("list"); // the meaning of "a" in the list, or none
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<int>("cards");
        QTest::newRow("in the list: as the list has it") << "new"
                                                         << "new" << 2;
        QTest::newRow("no longer in the list: as the log last had it") << ""
                                                                       << "old" << 1;
    }
    void the_record_asked_and_logged() {
        QFETCH(QString, list);
        QFETCH(QString, meaning);
        QFETCH(int, cards);
        TempWorkDir dir;
        records::Records records({}, stamped(NOW));
        ordered_json log = ordered_json::array();
        log.push_back(entry(record("a", "oldest"), true, "2025-03-01T10:00:00"));
        log.push_back(entry(record("a", "old"), false, "2025-03-09T10:00:00"));
        write_log(records, log);
        records::WordList words = {record("b", "other")};
        if (!list.isEmpty())
            words.push_back(record("a", list.toStdString()));

        DueReview s = DueReview::for_today(records, words);
        for (int i = 0; i < cards; ++i) {
            QCOMPARE(s.next(), Advance::Shown);
            QCOMPARE(s.card_direction(), i == 0 ? records::Direction::EnglishToJapanese
                                                : records::Direction::JapaneseToEnglish);
            QCOMPARE(s.card().word, std::string("a"));
            QCOMPARE(QString::fromStdString(s.card().meaning), meaning);
            // A typed card is graded by its check, the other by the learner.
            QVERIFY(i == 0 ? s.grade(true).logged : s.check_answer("a").logged);
            QCOMPARE(
                QString::fromStdString(last_entry()["word_data"]["meaning"].get<std::string>()),
                meaning);
        }
        QCOMPARE(s.next(), Advance::Finished);
    }

    // "color" was first answered right yesterday: today its typed card is asked.
    void a_typed_card_graded_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<bool>("right");
        QTest::newRow("the word") << "color"
                                  << "right" << true;
        QTest::newRow("its British spelling") << "colour"
                                              << "variant" << true;
        QTest::newRow("a typo") << "colr"
                                << "wrong" << false;
    }
    void a_typed_card_graded() {
        QFETCH(QString, typed);
        QFETCH(QString, verdict);
        QFETCH(bool, right);
        TempWorkDir dir;
        records::Records records({}, stamped(NOW));
        ordered_json log = ordered_json::array();
        log.push_back(entry(record("color", "old"), true, "2025-03-09T10:00:00"));
        write_log(records, log);
        const records::WordList words = {record("color", "色")};

        DueReview s = DueReview::for_today(records, words);
        QCOMPARE(s.next(), Advance::Shown);
        QCOMPARE(s.card_direction(), records::Direction::JapaneseToEnglish);
        const auto graded = s.check_answer(typed.toStdString());
        const Verdict expected = verdict == "right"     ? Verdict::Right
                                 : verdict == "variant" ? Verdict::RightVariant
                                                        : Verdict::Wrong;
        QVERIFY(graded.check);
        QCOMPARE(graded.check->verdict, expected);
        QVERIFY(graded.logged);
        const ordered_json e = last_entry();
        QCOMPARE(e["correct"].get<bool>(), right);
        QCOMPARE(QString::fromStdString(e["typed"].get<std::string>()), typed);
        QCOMPARE(e["direction"].get<std::string>(), std::string("ja-en"));
        QCOMPARE(e["word_data"]["meaning"].get<std::string>(), std::string("色"));
        QCOMPARE(s.correct_count(), right ? 1LL : 0LL);
        // A card answered right leaves the sitting; a wrong one comes back.
        QCOMPARE(s.next(), right ? Advance::Finished : Advance::Shown);
    }
};

QTEST_GUILESS_MAIN(TestDueReviewCards)
#include "test_due_review_cards.moc"

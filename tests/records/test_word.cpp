// A word read from its record: each field as a card shows it, odd fields included.

#include <QtTest>

#include "json_text.h"
#include "records_support.h"
#include "word.h"

using namespace pelmora;
using namespace pelmora::records;

namespace {

// "-" for a word without a rank, which no field text can be here.
const QString NO_RANK = QStringLiteral("-");

} // namespace

class TestWord : public QObject {
    Q_OBJECT

private slots:
    void fields_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QStringList>("derivatives");
        QTest::addColumn<QString>("example");
        QTest::addColumn<QString>("rank");
        QTest::addColumn<bool>("word_is_text");
        QTest::addColumn<bool>("example_is_text");

        QTest::newRow("whole record")
            << QByteArray(R"({"word": "plan", "meaning": "計画", "derivatives": ["planner",)"
                          R"( "planning"], "example": "We plan.", "rank": 7})")
            << "plan" << QString::fromUtf8("計画") << QStringList{"planner", "planning"}
            << "We plan."
            << "7" << true << true;
        QTest::newRow("rank as text") << QByteArray(R"({"word": "a", "rank": "A-1"})") << "a"
                                      << "" << QStringList{} << ""
                                      << "A-1" << true << false;
        QTest::newRow("no rank") << QByteArray(R"({"word": "a", "example": "e"})") << "a"
                                 << "" << QStringList{} << "e" << NO_RANK << true << true;
        QTest::newRow("rank null") << QByteArray(R"({"rank": null})") << ""
                                   << "" << QStringList{} << ""
                                   << "null" << false << false;
        QTest::newRow("rank with a fraction") << QByteArray(R"({"rank": 2.5})") << ""
                                              << "" << QStringList{} << ""
                                              << "2.5" << false << false;
        QTest::newRow("rank beyond 64 bits as written")
            << QByteArray(R"({"rank": 18446744073709551616})") << ""
            << "" << QStringList{} << ""
            << "18446744073709551616" << false << false;
        QTest::newRow("word a number, shown but not spoken")
            << QByteArray(R"({"word": 12})") << "12"
            << "" << QStringList{} << "" << NO_RANK << false << false;
        QTest::newRow("example a list")
            << QByteArray(R"({"example": ["a", 1]})") << ""
            << "" << QStringList{} << R"(["a",1])" << NO_RANK << false << false;
        QTest::newRow("meaning an object")
            << QByteArray(R"({"meaning": {"k": "v"}})") << ""
            << R"({"k":"v"})" << QStringList{} << "" << NO_RANK << false << false;
        QTest::newRow("derivatives a text is one entry")
            << QByteArray(R"({"derivatives": "a, b"})") << ""
            << "" << QStringList{"a, b"} << "" << NO_RANK << false << false;
        QTest::newRow("derivatives an object is one entry")
            << QByteArray(R"({"derivatives": {"k": "v"}})") << ""
            << "" << QStringList{R"({"k":"v"})"} << "" << NO_RANK << false << false;
        QTest::newRow("derivatives not text")
            << QByteArray(R"({"derivatives": [1, null, "c"]})") << ""
            << "" << QStringList{"1", "null", "c"} << "" << NO_RANK << false << false;
        QTest::newRow("empty text is still text")
            << QByteArray(R"({"word": "", "example": ""})") << ""
            << "" << QStringList{} << "" << NO_RANK << true << true;
        QTest::newRow("not an object") << QByteArray(R"(["plan", "rank"])") << ""
                                       << "" << QStringList{} << "" << NO_RANK << false << false;
        QTest::newRow("no card") << QByteArray("null") << ""
                                 << "" << QStringList{} << "" << NO_RANK << false << false;
    }
    void fields() {
        QFETCH(QByteArray, record);
        QFETCH(QString, word);
        QFETCH(QString, meaning);
        QFETCH(QStringList, derivatives);
        QFETCH(QString, example);
        QFETCH(QString, rank);
        QFETCH(bool, word_is_text);
        QFETCH(bool, example_is_text);
        const auto tree = records::json_text::parse_tree(record.toStdString());
        QVERIFY(tree);
        const records::Word w = records::word_from(*tree);
        QCOMPARE(QString::fromStdString(w.word), word);
        QCOMPARE(QString::fromStdString(w.meaning), meaning);
        QStringList got;
        for (const std::string& d : w.derivatives)
            got << QString::fromStdString(d);
        QCOMPARE(got, derivatives);
        QCOMPARE(QString::fromStdString(w.example), example);
        QCOMPARE(w.rank ? QString::fromStdString(*w.rank) : NO_RANK, rank);
        QCOMPARE(w.word_is_text, word_is_text);
        QCOMPARE(w.example_is_text, example_is_text);
    }

    // Every whole number or text is a rank: the list loads, the card shows the rank
    // as written, and the answer is logged, and comes back for review, with it as
    // written.
    void rank_from_the_word_list_data() {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole number") << QByteArray("7") << "7";
        QTest::newRow("largest in 64 bits")
            << QByteArray("18446744073709551615") << "18446744073709551615";
        QTest::newRow("beyond 64 bits")
            << QByteArray("12345678901234567890123") << "12345678901234567890123";
        QTest::newRow("beyond 64 bits, negative")
            << QByteArray("-12345678901234567890123") << "-12345678901234567890123";
        QTest::newRow("text") << QByteArray(R"("A-1")") << "A-1";
    }
    void rank_from_the_word_list() {
        QFETCH(QByteArray, written);
        QFETCH(QString, shown);
        test_support::TempWorkDir dir;
        test_support::write_file(records::WORDS_FILE,
                                 R"([{"word": "w", "meaning": "m", "derivatives": [], )"
                                 R"("example": "e", "rank": )" +
                                     written.toStdString() + "}]");
        const records::WordList words = dir.records.load_words();
        QCOMPARE(words.size(), std::size_t(1));
        const records::Word w = records::word_from(words[0]);
        QVERIFY(w.rank);
        QCOMPARE(QString::fromStdString(*w.rank), shown);
        dir.records.save_result(w.raw, false);
        const std::string log = test_support::read_file(records::RESULTS_FILE);
        QVERIFY2(log.find("\n      \"rank\": " + written.toStdString() + "\n") != std::string::npos,
                 log.c_str());
        // Review takes it back from the log as written too.
        const records::WordList missed = dir.records.load_recent_incorrect_words();
        QCOMPARE(missed.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(records::word_from(missed[0]).rank.value_or("-")), shown);
    }

    // The record itself goes to the results log: kept whole, keys in file order.
    void key_order_kept_in_the_record() {
        const auto tree =
            records::json_text::parse_tree(R"({"rank": 3, "word": "w", "note": "n"})");
        QVERIFY(tree);
        QCOMPARE(records::word_from(*tree).raw.dump(),
                 std::string(R"({"rank":3,"word":"w","note":"n"})"));
    }
};

QTEST_GUILESS_MAIN(TestWord)
#include "test_word.moc"

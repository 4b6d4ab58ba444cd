// save_result and the review selection on results files of megabytes: the text
// written stays byte for byte the indented form, and a damaged file is never
// replaced.

#include <QTest>

#include <string>

#include "file_io.h"
#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using nlohmann::ordered_json;
using test_support::read_file;
using test_support::write_file;

namespace {

const char* const STAMP = "2025-04-01T09:30:15.250000";

ordered_json record(int i) {
    ordered_json r = ordered_json::object();
    r["word"] = std::string("word") + std::to_string(i);
    r["meaning"] = std::string("意味 その") + std::to_string(i) + "（\"引用\"\tタブ）";
    r["derivatives"] = i % 3 == 0 ? ordered_json::array() : ordered_json::array({"a", "b/c"});
    r["example"] = std::string("An example for number ") + std::to_string(i) + ".";
    r["rank"] = i;
    return r;
}

ordered_json entry(int i, bool correct) {
    return test_support::log_entry(record(i), correct, STAMP);
}

// Enough entries for a text of megabytes.
constexpr int BIG = 4000;
ordered_json big_log() {
    ordered_json log = ordered_json::array();
    for (int i = 0; i < BIG; ++i)
        log.push_back(entry(i, i % 10 < 7));
    return log;
}

// The library's own two-space dump is the indented form for texts like these
// (whole numbers only), so it serves as an independent account of that form.
std::string form(const ordered_json& log) {
    return log.dump(2);
}

} // namespace

class LargeResultsTest : public QObject {
    Q_OBJECT

private slots:
    void appends_in_the_indented_form_data();
    void appends_in_the_indented_form();
    void leaves_a_damaged_file_alone_data();
    void leaves_a_damaged_file_alone();
    void review_reads_a_large_file();

private:
};

void LargeResultsTest::appends_in_the_indented_form_data() {
    QTest::addColumn<QByteArray>("before");
    const ordered_json log = big_log();
    const std::string indented = form(log);
    QVERIFY(indented.size() > 1024 * 1024);
    QTest::newRow("in the form") << QByteArray::fromStdString(indented);
    QTest::newRow("compact") << QByteArray::fromStdString(log.dump());
    QTest::newRow("four spaces") << QByteArray::fromStdString(log.dump(4));
    QTest::newRow("escaped non-ASCII") << QByteArray::fromStdString(log.dump(2, ' ', true));
    QTest::newRow("trailing line break") << QByteArray::fromStdString(indented + "\n");
    // Only the first or the last entry's layout differs: one half of the text is in
    // the form, the other is not.
    std::string early = indented;
    early.erase(early.find("\"correct\": ") + 10, 1);
    QTest::newRow("differs near the start") << QByteArray::fromStdString(early);
    std::string late = indented;
    late.erase(late.rfind("\"correct\": ") + 10, 1);
    QTest::newRow("differs near the end") << QByteArray::fromStdString(late);
    QTest::newRow("absent") << QByteArray();
    QTest::newRow("empty array") << QByteArray("[]");
}

void LargeResultsTest::appends_in_the_indented_form() {
    QFETCH(QByteArray, before);
    test_support::TempWorkDir dir;
    records::Records records({}, test_support::stamped(STAMP));
    ordered_json expected = ordered_json::array();
    if (!before.isEmpty()) {
        write_file(records::RESULTS_FILE, before.toStdString());
        expected = ordered_json::parse(before.toStdString());
    }
    records.save_result(record(7), false);
    expected.push_back(entry(7, false));
    QCOMPARE(read_file(records::RESULTS_FILE), form(expected));

    // The next save starts from the text just written, which is in the form.
    records.save_result(record(8), true);
    expected.push_back(entry(8, true));
    QCOMPARE(read_file(records::RESULTS_FILE), form(expected));
}

void LargeResultsTest::leaves_a_damaged_file_alone_data() {
    QTest::addColumn<QByteArray>("damaged");
    const std::string indented = form(big_log());
    QTest::newRow("cut off") << QByteArray::fromStdString(indented.substr(0, indented.size() - 3));
    QTest::newRow("zero bytes") << QByteArray();
    std::string bad_utf8 = indented;
    bad_utf8[bad_utf8.find("意味")] = '\xFF';
    QTest::newRow("not UTF-8 deep inside") << QByteArray::fromStdString(bad_utf8);
    QTest::newRow("object at the top")
        << QByteArray::fromStdString(form(ordered_json{{"log", big_log()}}));
    QTest::newRow("damaged first entry")
        << QByteArray::fromStdString(std::string("[\n  {,\n") + indented.substr(4));
}

void LargeResultsTest::leaves_a_damaged_file_alone() {
    QFETCH(QByteArray, damaged);
    test_support::TempWorkDir dir;
    records::Records records({}, test_support::stamped(STAMP));
    write_file(records::RESULTS_FILE, damaged.toStdString());
    QVERIFY_THROWS_EXCEPTION(records::RecordError, records.save_result(record(1), true));
    QCOMPARE(read_file(records::RESULTS_FILE), damaged.toStdString());
    // Nothing is left behind beside it either.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(records::DATA_FOLDER))
        ++entries;
    QCOMPARE(entries, 2); // the results file and the lock file
}

void LargeResultsTest::review_reads_a_large_file() {
    test_support::TempWorkDir dir;
    records::Records records({}, test_support::stamped(STAMP));
    ordered_json log = big_log();
    log.push_back(entry(3, false)); // 3 again, newest
    const std::string text = form(log);
    write_file(records::RESULTS_FILE, text);
    const auto words = records.load_recent_incorrect_words(20);
    QCOMPARE(static_cast<int>(words.size()), 20);
    QVERIFY(words.front() == record(3));
    // Wrong answers are those with i % 10 in 7..9; newest first, 3 taken once.
    QVERIFY(words[1] == record(BIG - 1));
    QVERIFY(words[2] == record(BIG - 2));
    QVERIFY(words[3] == record(BIG - 3));
    QVERIFY(words[4] == record(BIG - 11));

    // The same file cut off is damaged, which review reports; it stays as it is.
    write_file(records::RESULTS_FILE, text.substr(0, text.size() / 2));
    QVERIFY_THROWS_EXCEPTION(records::RecordError, records.load_recent_incorrect_words(20));
    QCOMPARE(read_file(records::RESULTS_FILE), text.substr(0, text.size() / 2));
}

QTEST_GUILESS_MAIN(LargeResultsTest)
#include "test_large_results.moc"

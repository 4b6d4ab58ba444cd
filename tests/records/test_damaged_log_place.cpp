// A results log that does not parse is named: the failure carries the file and the
// line and column (in characters) where reading stopped, for a read and for a grade,
// and the file stays byte for byte.

#include <string>

#include <QTest>

#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace test_support;
using Kind = records::RecordError::Kind;

namespace {

// One entry of the program's own form, as it stands on lines 2 to 9 of a log.
const std::string ENTRY = "  {\n"
                          "    \"word_data\": {\n"
                          "      \"word\": \"rice\",\n"
                          "      \"meaning\": \"米\"\n"
                          "    },\n"
                          "    \"correct\": true,\n"
                          "    \"timestamp\": \"2025-03-10T20:00:00.123456\"\n"
                          "  }";

} // namespace

class TestDamagedLogPlace : public QObject {
    Q_OBJECT

private slots:
    void place_data();
    void read_names_the_place();
    void read_names_the_place_data() { place_data(); }
    void grade_names_the_place();
    void grade_names_the_place_data() { place_data(); }
};

// Lines and columns counted by hand from the texts, each from 1.
void TestDamagedLogPlace::place_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("text after the end") << "[\n" + ENTRY + "\n]\nx" << 11 << 1;
    QTest::newRow("a NUL byte in a string")
        << "[\n" + ENTRY + ",\n  \"a" + std::string(1, '\0') + "\"\n]" << 10 << 5;
    QTest::newRow("a bad literal on the first line") << std::string("[tru]") << 1 << 2;
    QTest::newRow("a missing comma") << "[\n" + ENTRY + "\n" + ENTRY + "\n]" << 10 << 3;
    QTest::newRow("CR LF, then text after the end") << std::string("[\r\n]\r\n  x") << 3 << 3;
    QTest::newRow("a column after Japanese text") << std::string("[\n  \"日本語\" x\n]") << 2 << 9;
    // Cut short: reading stops at the end of the file, just past its last character.
    QTest::newRow("cut off after an entry") << "[\n" + ENTRY + ",\n" << 10 << 1;
    QTest::newRow("cut off in a string") << std::string("[\n  {\"word_data\": {\"wo") << 2 << 21;
}

void TestDamagedLogPlace::read_names_the_place() {
    QFETCH(std::string, text);
    QFETCH(int, line);
    QFETCH(int, column);
    TempWorkDir dir;
    write_file(records::RESULTS_FILE, text);
    records::ResultsLog log;
    try {
        dir.records.read_answers(log, [](const records::Answer&) {});
        QFAIL("the damaged log was read");
    } catch (const records::RecordError& e) {
        QCOMPARE(e.kind(), Kind::ResultsUnreadable);
        QCOMPARE(e.damaged_file(), std::string(records::RESULTS_FILE));
        QCOMPARE(e.line(), std::size_t(line));
        QCOMPARE(e.column(), std::size_t(column));
    }
    QCOMPARE(read_file(records::RESULTS_FILE), text);
}

void TestDamagedLogPlace::grade_names_the_place() {
    QFETCH(std::string, text);
    QFETCH(int, line);
    QFETCH(int, column);
    TempWorkDir dir;
    write_file(records::RESULTS_FILE, text);
    const records::Logged logged =
        dir.records.record_grade({nlohmann::ordered_json{{"word", "w"}}, true});
    QVERIFY(!logged.logged());
    QVERIFY(logged.failure);
    QCOMPARE(logged.failure->kind(), Kind::ResultNotSaved);
    QCOMPARE(logged.failure->damaged_file(), std::string(records::RESULTS_FILE));
    QCOMPARE(logged.failure->line(), std::size_t(line));
    QCOMPARE(logged.failure->column(), std::size_t(column));
    QCOMPARE(read_file(records::RESULTS_FILE), text);
}

QTEST_GUILESS_MAIN(TestDamagedLogPlace)
#include "test_damaged_log_place.moc"

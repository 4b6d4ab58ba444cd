// The per-day tally of the results file: day keys, counts, rounding and the
// results files it refuses.

#include <QTest>

#include "daily_tally.h"
#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using test_support::read_file;
using test_support::TempWorkDir;
using test_support::write_file;

using records::ResultsLog;

namespace {

// A result entry as the program writes it; only "correct" and "timestamp" matter.
std::string entry(const std::string& timestamp, bool correct) {
    return test_support::log_entry_line("apple", correct, timestamp);
}

// `right` right answers then `wrong` wrong ones, all at `timestamp`.
std::string entries(const std::string& timestamp, int right, int wrong) {
    std::string out;
    for (int i = 0; i < right + wrong; ++i)
        out += (out.empty() ? "" : ", ") + entry(timestamp, i < right);
    return out;
}

std::string array(std::initializer_list<std::string> parts) {
    std::string out = "[";
    for (const std::string& p : parts)
        out += (out.size() > 1 ? ", " : "") + p;
    return out + "]";
}

} // namespace

class TestDailyTally : public QObject {
    Q_OBJECT

private slots:
    void rate_rounds_exact_value_ties_to_even_data() {
        QTest::addColumn<long long>("correct");
        QTest::addColumn<long long>("total");
        QTest::addColumn<double>("expected");
        QTest::newRow("1 of 16 (6.25)") << 1LL << 16LL << 6.2;
        QTest::newRow("3 of 16 (18.75)") << 3LL << 16LL << 18.8;
        QTest::newRow("1 of 80 (1.25)") << 1LL << 80LL << 1.2;
        QTest::newRow("3 of 80 (3.75)") << 3LL << 80LL << 3.8;
        QTest::newRow("1 of 3") << 1LL << 3LL << 33.3;
        QTest::newRow("2 of 3") << 2LL << 3LL << 66.7;
        QTest::newRow("0 of 3") << 0LL << 3LL << 0.0;
        QTest::newRow("all right") << 7LL << 7LL << 100.0;
    }
    void rate_rounds_exact_value_ties_to_even() {
        QFETCH(long long, correct);
        QFETCH(long long, total);
        QFETCH(double, expected);
        const double rate = correct_rate(correct, total);
        QVERIFY2(rate == expected, qPrintable(QString::number(rate, 'g', 17)));
    }

    // Decimal ties that are not exact in binary round by the value actually held.
    void round_to_tenth_uses_the_doubles_exact_value_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.35 is below the tie") << 0.35 << 0.3;
        QTest::newRow("0.45 is above the tie") << 0.45 << 0.5;
        QTest::newRow("2.25 is a tie, to even") << 2.25 << 2.2;
        QTest::newRow("99.95 is above the tie") << 99.95 << 100.0;
        QTest::newRow("0.15 is below the tie") << 0.15 << 0.1;
        QTest::newRow("whole") << 50.0 << 50.0;
    }
    void round_to_tenth_uses_the_doubles_exact_value() {
        QFETCH(double, value);
        QFETCH(double, expected);
        const double rounded = round_to_tenth(value);
        QVERIFY2(rounded == expected, qPrintable(QString::number(rounded, 'g', 17)));
    }

    void tally_groups_by_sorted_day_key_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QList<long long>>("totals");
        QTest::addColumn<QList<double>>("rates");

        QTest::newRow("empty array")
            << "[]" << QStringList{} << QList<long long>{} << QList<double>{};
        QTest::newRow("one day") << QString::fromStdString(
                                        array({entries("2024-05-01T09:00:00.000001", 2, 1)}))
                                 << QStringList{"2024-05-01"} << QList<long long>{3}
                                 << QList<double>{66.7};
        QTest::newRow("across local midnight")
            << QString::fromStdString(array({entry("2024-05-01T23:59:59.999999", true),
                                             entry("2024-05-02T00:00:00", false)}))
            << QStringList{"2024-05-01", "2024-05-02"} << QList<long long>{1, 1}
            << QList<double>{100.0, 0.0};
        QTest::newRow("unsorted, a week apart")
            << QString::fromStdString(array({entries("2024-05-08T10:00:00.5", 1, 15),
                                             entries("2024-05-01T10:00:00.5", 0, 3),
                                             entry("2024-05-08T11:00:00", false)}))
            << QStringList{"2024-05-01", "2024-05-08"} << QList<long long>{3, 17}
            << QList<double>{0.0, 5.9};
        QTest::newRow("16 answers, 1 right")
            << QString::fromStdString(array({entries("2023-12-31T08:00:00.1", 1, 15)}))
            << QStringList{"2023-12-31"} << QList<long long>{16} << QList<double>{6.2};
        QTest::newRow("days sort as text")
            << QString::fromStdString(
                   array({entry("2024-10-01T00:00:00", true), entry("2024-09-30T00:00:00", true),
                          entry("2025-01-01T00:00:00", true)}))
            << QStringList{"2024-09-30", "2024-10-01", "2025-01-01"} << QList<long long>{1, 1, 1}
            << QList<double>{100.0, 100.0, 100.0};
        QTest::newRow("escaped timestamp")
            << QString::fromStdString(array({entry(R"(2024\u002d05\u002d01T10:00:00)", true),
                                             entry("2024-05-01T11:00:00", false)}))
            << QStringList{"2024-05-01"} << QList<long long>{2} << QList<double>{50.0};
        QTest::newRow("first ten characters, not bytes")
            << QString::fromStdString(
                   array({entry("令和6年5月1日午前十時", true), entry("short", true)}))
            << QStringList{"short", "令和6年5月1日午前"} << QList<long long>{1, 1}
            << QList<double>{100.0, 100.0};
        QTest::newRow("other members play no part")
            << R"([{"correct": true, "extra": [1, {"timestamp": 5}], "timestamp": "2024-01-02T03:04:05"}])"
            << QStringList{"2024-01-02"} << QList<long long>{1} << QList<double>{100.0};
    }
    void reader_refuses_a_nul_byte_anywhere() {
        // simdjson alone would end the number at the NUL byte and read [12].
        ResultsLog log;
        QVERIFY(log.read_answers(std::string_view("[12\0\0\0"
                                                  "34]",
                                                  9)) == ResultsLog::Verdict::NotJson);
        QVERIFY(log.read_answers(std::string_view("[12]")) == ResultsLog::Verdict::Read);
    }
    void tally_groups_by_sorted_day_key() {
        QFETCH(QString, text);
        QFETCH(QStringList, days);
        QFETCH(QList<long long>, totals);
        QFETCH(QList<double>, rates);
        ResultsLog log;
        const std::string bytes = text.toStdString();
        QVERIFY(log.read_answers(std::string_view(bytes)) == ResultsLog::Verdict::Read);
        const DailyTally tally = tally_by_day(log.answers());
        QStringList got_days;
        for (const std::string& d : tally.days)
            got_days << QString::fromStdString(d);
        QCOMPARE(got_days, days);
        QCOMPARE(QList<long long>(tally.totals.begin(), tally.totals.end()), totals);
        QCOMPARE(QList<double>(tally.correct_rates.begin(), tally.correct_rates.end()), rates);
    }

    void load_without_results_file_gives_nothing_and_creates_nothing() {
        TempWorkDir dir;
        records::Records records;
        QVERIFY(!load_daily_tally(records));
        QVERIFY(!std::filesystem::exists(dir.path() / records::DATA_FOLDER));
        std::filesystem::create_directory(dir.path() / records::DATA_FOLDER);
        QVERIFY(!load_daily_tally(records));
        QVERIFY(!std::filesystem::exists(dir.path() / records::RESULTS_FILE));
    }

    void load_reads_the_results_file() {
        TempWorkDir dir;
        records::Records records;
        write_file(records::RESULTS_FILE, array({entry("2024-05-02T10:00:00", true),
                                                 entry("2024-05-01T10:00:00", false)}));
        const auto tally = load_daily_tally(records);
        QVERIFY(tally);
        QCOMPARE(tally->days, (std::vector<std::string>{"2024-05-01", "2024-05-02"}));
    }

    void load_damaged_file_throws_and_leaves_it_alone_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not UTF-8") << QByteArray("[\"\xff\"]");
        QTest::newRow("cut off") << QByteArray(entry("2024-05-01T10:00:00", true).c_str());
        QTest::newRow("not an array") << QByteArray("{}");
        QTest::newRow("entry not an object") << QByteArray("[1]");
        QTest::newRow("no timestamp") << QByteArray(R"([{"correct": true}])");
        QTest::newRow("no correct") << QByteArray(R"([{"timestamp": "2024-05-01T10:00:00"}])");
        QTest::newRow("good entry, then one without a timestamp")
            << QByteArray(R"([{"correct": true, "timestamp": "2024-05-01T10:00:00"}, )"
                          R"({"correct": false}])");
        QTest::newRow("entry without a timestamp, then a cut")
            << QByteArray(R"([{"correct": true}, {"correct": true, "timestamp": )");
    }
    void load_damaged_file_throws_and_leaves_it_alone() {
        QFETCH(QByteArray, text);
        TempWorkDir dir;
        records::Records records;
        write_file(records::RESULTS_FILE, text.toStdString());
        QVERIFY_THROWS_EXCEPTION(records::RecordError, load_daily_tally(records));
        try {
            load_daily_tally(records);
        } catch (const records::RecordError& e) {
            QVERIFY2(test_support::results_unreadable(e), e.what());
        }
        QCOMPARE(QByteArray::fromStdString(read_file(records::RESULTS_FILE)), text);
    }

    void load_unreadable_file_throws() {
        TempWorkDir dir;
        records::Records records;
        std::filesystem::create_directories(records::RESULTS_FILE);
        QVERIFY_THROWS_EXCEPTION(records::RecordError, load_daily_tally(records));
    }
};

QTEST_GUILESS_MAIN(TestDailyTally)
#include "test_daily_tally.moc"

// Logs that are JSON in ways the program never writes: a byte-order mark, numbers a
// double cannot hold, lone surrogate escapes, and entries whose members have the
// wrong types. Every reader takes them (the wrong-typed entries left out with one
// line in the error log for each read), and a grade rewrites them in the own form,
// what they hold kept as written. The texts were checked to be JSON with Python's
// json module; the counts and the texts after a grade are by hand.

#include <algorithm>

#include <QTest>

#include "captured_stderr.h"
#include "daily_tally.h"
#include "json_text.h"
#include "memory_model.h"
#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;
using test_support::CapturedStderr;
using test_support::read_file;
using test_support::write_file;

namespace {

const std::string STAMP = "2025-04-01T09:30:15";

// The new entry a grade of "z" adds after the old ones.
const std::string NEW_ENTRY = R"(  {
    "word_data": {
      "word": "z"
    },
    "correct": true,
    "timestamp": "2025-04-01T09:30:15"
  }
])";

const std::string B_ENTRY = R"(  {
    "word_data": {
      "word": "b"
    },
    "correct": true,
    "timestamp": "2025-03-02T09:00:00"
  },
)";

int lines(const CapturedStderr& log) {
    const std::string text = log.text();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

class TestUnusualLogs : public QObject {
    Q_OBJECT

private slots:
    void read_and_graded_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("days");       // day, answers, right; one per day
        QTest::addColumn<QStringList>("misses"); // newest first
        QTest::addColumn<int>("cards");          // in the memory model
        QTest::addColumn<int>("left_out");       // entries of the wrong type
        QTest::addColumn<QByteArray>("after");   // the file after one grade

        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF"
                          R"([{"word_data": {"word": "a"}, "correct": false, "timestamp": )"
                          R"("2025-03-01T09:00:00"},)"
                          "\n"
                          R"( {"word_data": {"word": "b"}, "correct": true, "timestamp": )"
                          R"("2025-03-02T09:00:00"}])")
            << "2025-03-01 1 0, 2025-03-02 1 1" << QStringList{"a"} << 2 << 0
            << QByteArray::fromStdString(R"([
  {
    "word_data": {
      "word": "a"
    },
    "correct": false,
    "timestamp": "2025-03-01T09:00:00"
  },
)" + B_ENTRY + NEW_ENTRY);

        QTest::newRow("numbers beyond a double")
            << QByteArray(R"([{"word_data": {"word": "a", "rank": 1e400}, "correct": false, )"
                          R"("timestamp": "2025-03-01T09:00:00", "n": [-1e400, 1e-400]},)"
                          R"({"word_data": {"word": "b"}, "correct": true, "timestamp": )"
                          R"("2025-03-02T09:00:00"}])")
            << "2025-03-01 1 0, 2025-03-02 1 1" << QStringList{"a 1e400"} << 2 << 0
            << QByteArray::fromStdString(R"([
  {
    "word_data": {
      "word": "a",
      "rank": 1e400
    },
    "correct": false,
    "timestamp": "2025-03-01T09:00:00",
    "n": [
      -1e400,
      1e-400
    ]
  },
)" + B_ENTRY + NEW_ENTRY);

        QTest::newRow("lone surrogate escapes")
            << QByteArray(R"([{"word_data": {"word": "a\ud800", "rank": "\udc00\u0041"}, )"
                          R"("correct": false, "timestamp": "2025-03-01T09:00:00"},)"
                          R"({"word_data": {"word": "b"}, "correct": true, "timestamp": )"
                          R"("2025-03-02T09:00:00", "x\uDBFF": "\ud800\ud800"}])")
            << "2025-03-01 1 0, 2025-03-02 1 1" << QStringList{"a\uFFFD \uFFFDA"} << 2 << 0
            << QByteArray::fromStdString(R"([
  {
    "word_data": {
      "word": "a\ud800",
      "rank": "\udc00\u0041"
    },
    "correct": false,
    "timestamp": "2025-03-01T09:00:00"
  },
  {
    "word_data": {
      "word": "b"
    },
    "correct": true,
    "timestamp": "2025-03-02T09:00:00",
    "x\uDBFF": "\ud800\ud800"
  },
)" + NEW_ENTRY);

        // Six entries of the wrong type between two that count.
        QTest::newRow("members of the wrong type")
            << QByteArray(R"([{"word_data": {"word": "a"}, "correct": false, "timestamp": )"
                          R"("2025-03-01T09:00:00"},)"
                          R"({"word_data": {"word": "b"}, "correct": "yes", "timestamp": )"
                          R"("2025-03-01T09:00:00"},)"
                          R"({"word_data": {"word": "c"}, "correct": false, "timestamp": 5},)"
                          R"({"word_data": [], "correct": false, "timestamp": )"
                          R"("2025-03-01T09:00:00"},)"
                          R"({"word_data": {"word": 7}, "correct": false, "timestamp": )"
                          R"("2025-03-01T09:00:00"},)"
                          R"({"word_data": {"word": "d"}, "correct": false, "timestamp": )"
                          R"("2025-03-01T09:00:00", "direction": 1, "typed": "d"},)"
                          R"({"word_data": {"word": "e"}, "correct": false, "timestamp": )"
                          R"("2025-03-01T09:00:00", "direction": "ja-en", "typed": null},)"
                          R"({"word_data": {"word": "b"}, "correct": true, "timestamp": )"
                          R"("2025-03-02T09:00:00"}])")
            << "2025-03-01 1 0, 2025-03-02 1 1" << QStringList{"a"} << 2 << 6
            << QByteArray::fromStdString(R"([
  {
    "word_data": {
      "word": "a"
    },
    "correct": false,
    "timestamp": "2025-03-01T09:00:00"
  },
  {
    "word_data": {
      "word": "b"
    },
    "correct": "yes",
    "timestamp": "2025-03-01T09:00:00"
  },
  {
    "word_data": {
      "word": "c"
    },
    "correct": false,
    "timestamp": 5
  },
  {
    "word_data": [],
    "correct": false,
    "timestamp": "2025-03-01T09:00:00"
  },
  {
    "word_data": {
      "word": 7
    },
    "correct": false,
    "timestamp": "2025-03-01T09:00:00"
  },
  {
    "word_data": {
      "word": "d"
    },
    "correct": false,
    "timestamp": "2025-03-01T09:00:00",
    "direction": 1,
    "typed": "d"
  },
  {
    "word_data": {
      "word": "e"
    },
    "correct": false,
    "timestamp": "2025-03-01T09:00:00",
    "direction": "ja-en",
    "typed": null
  },
)" + B_ENTRY + NEW_ENTRY);
    }

    void read_and_graded() {
        QFETCH(QByteArray, text);
        QFETCH(QString, days);
        QFETCH(QStringList, misses);
        QFETCH(int, cards);
        QFETCH(int, left_out);
        QFETCH(QByteArray, after);
        test_support::TempWorkDir dir;
        write_file(RESULTS_FILE, text.toStdString());
        Records records({}, test_support::stamped(STAMP));
        // Each read says once what it left out.
        const int expected_lines = left_out == 0 ? 0 : 1;
        {
            CapturedStderr log;
            const std::optional<DailyTally> tally = load_daily_tally(records);
            QVERIFY(tally);
            QStringList got;
            for (std::size_t i = 0; i < tally->days.size(); ++i)
                got << QString("%1 %2 %3")
                           .arg(QString::fromStdString(tally->days[i]))
                           .arg(tally->totals[i])
                           .arg(tally->corrects[i]);
            QCOMPARE(got.join(", "), days);
            QCOMPARE(lines(log), expected_lines);
            if (left_out != 0)
                QVERIFY2(log.text().find(std::to_string(left_out) + " entries") !=
                             std::string::npos,
                         log.text().c_str());
        }
        {
            CapturedStderr log;
            QStringList got;
            for (const WordRecord& record : records.load_recent_incorrect_words()) {
                QString shown = QString::fromStdString(json_text::plain_text(record["word"]));
                if (record.contains("rank"))
                    shown += " " + QString::fromStdString(json_text::plain_text(record["rank"]));
                got << shown;
            }
            QCOMPARE(got, misses);
            QCOMPARE(lines(log), expected_lines);
        }
        {
            CapturedStderr log;
            QCOMPARE(static_cast<int>(memory_model::load_word_memory(records).size()), cards);
            // The missed word is due the next day: its record comes back as logged.
            const WordList due = memory_model::load_due_words(records);
            QCOMPARE(static_cast<int>(due.size()), 2);
            QCOMPARE(lines(log), 2 * expected_lines);
        }
        QCOMPARE(read_file(RESULTS_FILE), text.toStdString()); // the reads wrote nothing

        records.save_result(WordRecord{{"word", "z"}}, true);
        QCOMPARE(QByteArray::fromStdString(read_file(RESULTS_FILE)), after);
        // In the own form now: the next grade appends in place.
        Records again({}, test_support::stamped(STAMP));
        again.save_result(WordRecord{{"word", "z"}}, true);
        std::string twice = after.toStdString();
        twice.insert(twice.size() - 2, ",\n" + NEW_ENTRY.substr(0, NEW_ENTRY.size() - 2));
        QCOMPARE(read_file(RESULTS_FILE), twice);
    }
};

QTEST_GUILESS_MAIN(TestUnusualLogs)
#include "test_unusual_logs.moc"

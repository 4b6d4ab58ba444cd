// Reading the results log in runs of whole entries gives what one reading of the whole
// text gives, wherever the runs part it; and a snapshot of the log read while grades
// append to it sees the entries it was taken with, none of them half-written.

#include <QtTest>

#include <cstdlib>
#include <future>
#include <thread>

#include "file_io.h"
#include "json_text.h"
#include "records.h"
#include "records_support.h"
#include "results_reader.h"

using namespace pelmora;
using namespace pelmora::records;

using records::ResultsLog;
using records::ResultsParser;
using Verdict = records::ResultsLog::Verdict;
using nlohmann::ordered_json;
using namespace test_support;

Q_DECLARE_METATYPE(records::ResultsLog::Verdict)

namespace {

// One entry as the program writes it, two spaces in.
std::string entry(const std::string& word, bool correct, const std::string& extra = {}) {
    return "  {\n    \"word_data\": {\n      \"word\": \"" + word +
           "\",\n      \"meaning\": \"意味\",\n      \"derivatives\": [\n        \"x\"\n      ],\n"
           "      \"rank\": 7" +
           extra + "\n    },\n    \"correct\": " + (correct ? "true" : "false") +
           ",\n    \"timestamp\": \"2025-04-01T09:30:15\"\n  }";
}

std::string log_of(const std::vector<std::string>& entries) {
    std::string text = "[";
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += (i ? ",\n" : "\n") + entries[i];
    return text + (entries.empty() ? "]" : "\n]");
}

// `depth` arrays one in another, the outermost counted.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

} // namespace

class TestLogReading : public QObject {
    Q_OBJECT

private slots:
    // CTest runs these tests a second time on the portable kernel: a kernel asked for
    // that is not the one the reads run on would pass both runs on one kernel only.
    void initTestCase() {
        const std::string kernel = records::ResultsLog::kernel();
        qInfo("simdjson kernel: %s", kernel.c_str());
        if (const char* forced = std::getenv("SIMDJSON_FORCE_IMPLEMENTATION"))
            QCOMPARE(kernel, std::string(forced));
        else
            QVERIFY(!kernel.empty());
    }

    void reads_in_runs_as_whole_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<int>("answers");
        QTest::addColumn<QString>("last_word");
        const std::string a = entry("alpha", true), b = entry("beta", false),
                          c = entry("gamma", true);
        auto row = [](const char* name, const std::string& text, Verdict v, int n,
                      const char* last) {
            QTest::newRow(name) << QByteArray::fromStdString(text) << v << n
                                << QString::fromUtf8(last);
        };
        row("three entries", log_of({a, b, c}), Verdict::Read, 3, "gamma");
        row("empty log", "[]", Verdict::Read, 0, "");
        row("empty log over two lines", "[\n]", Verdict::Read, 0, "");
        row("an escape in a word", log_of({a, entry("be\\u0074a", false), c}), Verdict::Read, 3,
            "gamma");
        row("an escape in the last word", log_of({a, b, entry("g\\\"amma", true)}), Verdict::Read,
            3, "g\"amma");
        // JSON that simdjson and nlohmann refuse, read all the same.
        row("a number beyond a double's range",
            log_of({a, entry("beta", false, ",\n      \"n\": 1e400"), c}), Verdict::Read, 3,
            "gamma");
        row("numbers beyond a double's range, with an escape in the run",
            log_of({a, entry("be\\u0074a", false, ",\n      \"n\": [-1e400, 1e-400]"), c}),
            Verdict::Read, 3, "gamma");
        row("a lone high surrogate escape",
            log_of({a, entry("beta", false, ",\n      \"n\": \"\\ud800\""), c}), Verdict::Read, 3,
            "gamma");
        row("a high surrogate escape before one that is no low half",
            log_of({a, b, entry("gamma\\ud800\\u0041", true)}), Verdict::Read, 3, "gamma\uFFFDA");
        row("a lone low surrogate escape in a key",
            log_of({a, entry("beta", false, ",\n      \"\\udc00\": 1"), c}), Verdict::Read, 3,
            "gamma");
        row("a byte-order mark before the log", "\xEF\xBB\xBF" + log_of({a, b, c}), Verdict::Read,
            3, "gamma");
        row("a byte-order mark inside the log", "[\xEF\xBB\xBF]", Verdict::NotJson, 0, "");
        row("a whole number beyond 64 bits",
            log_of({a, entry("beta", false, ",\n      \"n\": 123456789012345678901234567890"), c}),
            Verdict::Read, 3, "gamma");
        row("odd numbers and literals",
            log_of({a, entry("beta", false, ",\n      \"n\": [-0.5e-3, 0, -0, 1E+2, null, false]"),
                    c}),
            Verdict::Read, 3, "gamma");
        row("an entry of another kind", log_of({a, "  7", "  {}", c}), Verdict::Read, 4, "gamma");
        row("an entry break inside an entry",
            "[\n {\"word_data\": {\"word\": \"delta\"}, \"x\": [\n  {\"y\": 1},\n  {\"y\": 2}\n "
            "]}\n]",
            Verdict::Read, 1, "delta");
        row("nesting as deep as allowed",
            log_of({a, entry("beta", false,
                             ",\n      \"n\": " + nested(records::json_text::MAX_NESTING - 3))}),
            Verdict::Read, 2, "beta");
        row("nesting too deep",
            log_of({a, entry("beta", false,
                             ",\n      \"n\": " + nested(records::json_text::MAX_NESTING - 2))}),
            Verdict::NotJson, 0, "");
        row("a misspelt literal", log_of({a, entry("beta", false, ",\n      \"n\": tru"), c}),
            Verdict::NotJson, 0, "");
        row("a number cut short", log_of({a, entry("beta", false, ",\n      \"n\": 1."), c}),
            Verdict::NotJson, 0, "");
        row("a leading zero", log_of({a, entry("beta", false, ",\n      \"n\": 01"), c}),
            Verdict::NotJson, 0, "");
        row("a bad escape", log_of({a, entry("be\\qta", false), c}), Verdict::NotJson, 0, "");
        row("a tab in a text", log_of({a, entry("be\tta", false), c}), Verdict::NotJson, 0, "");
        row("no comma between entries", "[\n" + a + "\n" + b + "\n]", Verdict::NotJson, 0, "");
        row("a comma after the last entry", "[\n" + a + ",\n]", Verdict::NotJson, 0, "");
        row("an entry cut off", log_of({a, b}).substr(0, 200), Verdict::NotJson, 0, "");
        row("text after the end", log_of({a, b}) + " x", Verdict::NotJson, 0, "");
        row("a byte before the array", "\xa7[]]", Verdict::NotJson, 0, "");
        row("two arrays", "[] []", Verdict::NotJson, 0, "");
        row("an object", "{}", Verdict::NotArray, 0, "");
        row("nothing", "", Verdict::NotJson, 0, "");
    }

    // Runs of one entry part the text at every entry break, runs of 300 bytes at some,
    // and the usual runs not at all in so short a text.
    void reads_in_runs_as_whole() {
        QFETCH(QByteArray, text);
        QFETCH(Verdict, verdict);
        QFETCH(int, answers);
        QFETCH(QString, last_word);
        const std::string t = text.toStdString();
        for (std::size_t run : {std::size_t{1}, std::size_t{300}, ResultsParser::RUN_BYTES}) {
            ResultsParser parser(run);
            ResultsLog log(&parser);
            QCOMPARE(log.read_answers(std::string_view(t)), verdict);
            QCOMPARE(static_cast<int>(log.answers().size()), answers);
            for (std::size_t i = 0; i < log.answers().size(); ++i)
                QCOMPARE(log.answers()[i].position, i);
            if (answers != 0) {
                QCOMPARE(QString::fromUtf8(log.answers().back().word), last_word);
                QVERIFY(log.answers().back().has_word);
            }
            if (answers != 0 && log.answers().front().word == "alpha") {
                QVERIFY(log.answers().front().graded && log.answers().front().correct);
                QCOMPARE(log.answers().front().day, records::day_of("2025-04-01"));
                // The record as the log holds it, byte for byte.
                QVERIFY(t.find(log.answers().front().word_data) != std::string::npos);
                QVERIFY(log.answers().front().word_data.starts_with("{"));
                QVERIFY(log.answers().front().word_data.ends_with("}"));
            }
        }
    }

    // A snapshot's read that is under way while this program appends answers: the
    // appends rewrite the end of the log that the read has not reached yet.
    void a_read_under_way_while_grades_append() {
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        // Some hundreds of kilobytes, so that the read takes several pieces.
        ordered_json log = ordered_json::array();
        for (int i = 0; i < 3000; ++i)
            log.push_back(log_entry({{"word", "w" + std::to_string(i % 300)},
                                     {"meaning", "意味の説明がここに入ります。"},
                                     {"derivatives", ordered_json::array({"a", "b"})},
                                     {"example", "An example sentence for the word."}},
                                    i % 3 != 0, "2025-01-10T08:00:00"));
        std::string text;
        records::json_text::render(log, 0, text);
        write_file(records::RESULTS_FILE, text);

        const auto before = platform::identity_of(records::RESULTS_FILE);
        records::LogSnapshot snapshot = dir.records.snapshot_log();
        std::promise<void> first_answer, graded;
        std::shared_future<void> go = graded.get_future().share();
        std::size_t seen = 0;
        std::optional<std::string> failure;
        std::thread reader([&] {
            records::ResultsLog read;
            try {
                snapshot.read_answers(read, [&](const records::Answer&) {
                    if (seen++ == 0) {
                        first_answer.set_value();
                        go.wait();
                    }
                });
            } catch (const records::RecordError& e) {
                failure = e.what();
            }
        });
        first_answer.get_future().wait();
        const ordered_json word = {{"word", "new"}, {"meaning", "m"}};
        for (int i = 0; i < 3; ++i)
            QVERIFY(dir.records.record_grade({word, true}).logged());
        graded.set_value();
        reader.join();

        QVERIFY2(!failure, failure ? failure->c_str() : "");
        QCOMPARE(seen, std::size_t{3000});
        // The appends were made in place, and the next read has them all.
        QCOMPARE(platform::identity_of(records::RESULTS_FILE)->inode, before->inode);
        records::ResultsLog again;
        std::size_t now = 0;
        QVERIFY(dir.records.read_answers(again, [&now](const records::Answer&) { ++now; }));
        QCOMPARE(now, std::size_t{3003});
    }

    // Without a results file the snapshot reads as none and makes nothing.
    void a_snapshot_of_no_log() {
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        records::LogSnapshot snapshot = dir.records.snapshot_log();
        write_file(records::RESULTS_FILE, log_of({entry("alpha", true)}));
        records::ResultsLog log;
        QVERIFY(!snapshot.read_answers(log));
        QVERIFY(!std::filesystem::exists(dir.records.paths().lock_file()));
    }

    // A read told to stop ends at the next piece, with nothing handed on after it.
    void a_read_told_to_stop() {
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        std::vector<std::string> entries(4000, entry("alpha", true));
        write_file(records::RESULTS_FILE, log_of(entries));
        records::LogSnapshot snapshot = dir.records.snapshot_log();
        auto stop = std::make_shared<std::atomic<bool>>(true);
        snapshot.stop_when(stop);
        records::ResultsLog log;
        std::size_t seen = 0;
        QVERIFY_THROWS_EXCEPTION(
            records::ReadStopped,
            snapshot.read_answers(log, [&seen](const records::Answer&) { ++seen; }));
        QCOMPARE(seen, std::size_t{0});
    }
};

QTEST_GUILESS_MAIN(TestLogReading)
#include "test_log_reading.moc"

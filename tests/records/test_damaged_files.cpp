// A damaged results file: every bad input gets its settled behaviour, nothing
// crashes, and no file that must not change is changed. A results file that cannot
// be parsed is never rewritten, while any valid one is appended to. (What the user
// is told about a damaged word list or progress file: tests/messages.)

#include <filesystem>
#include <string>

#include <QTest>

#include "damaged_texts.h"
#include "journal_check.h"
#include "json_text.h"
#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

namespace fs = std::filesystem;
using namespace test_support;
using nlohmann::ordered_json;

namespace {

const std::string TIMESTAMP = "2025-04-01T09:30:15.250000";

ordered_json two_entries() {
    ordered_json log = ordered_json::array();
    for (const auto& w : two_words())
        log.push_back(test_support::log_entry(w, false, TIMESTAMP));
    return log;
}

} // namespace

class TestDamagedFiles : public QObject {
    Q_OBJECT

private slots:
    void results_data();
    void results();
};

// Results file: whether save_result refuses it (leaving it byte for byte), and a
// spelling that must survive the rewrite where nlohmann cannot read the value.
void TestDamagedFiles::results_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<std::string>("kept");
    const std::string valid = two_entries().dump(2);
    const std::string none;
    auto entry_with = [](const std::string& member) {
        return R"([{"word_data": {"word": "w", )" + member +
               R"(}, "correct": false, "timestamp": "2025-01-01T00:00:00"}])";
    };
    QTest::newRow("two entries") << valid << false << none;
    QTest::newRow("empty array") << std::string("[]") << false << none;
    QTest::newRow("empty array, CR LF") << std::string(" [ ]\r\n") << false << none;
    QTest::newRow("compact") << two_entries().dump() << false << none;
    QTest::newRow("indented by four") << two_entries().dump(4) << false << none;
    QTest::newRow("non-ASCII as escapes") << two_entries().dump(2, ' ', true) << false << none;
    QTest::newRow("CR LF line breaks")
        << QString::fromStdString(valid).replace("\n", "\r\n").toStdString() << false << none;
    QTest::newRow("entries of any type")
        << std::string(R"([1, "x", null, {"correct": "yes"}, [], {}])") << false << none;
    QTest::newRow("duplicate keys")
        << entry_with(R"("a": 1, "a": 2)") << false << std::string("\"a\": 2");
    QTest::newRow("escapes") << entry_with(R"("n": "\u00e9\ud83d\ude00\"\\\/\b\f\n\r\t\u0000")")
                             << false << none;
    QTest::newRow("huge number") << entry_with(R"("n": 123456789012345678901234567890)") << false
                                 << none;
    QTest::newRow("huge number kept exactly")
        << entry_with(R"("n": -123456789012345678901234567890)") << false
        << std::string("\"n\": -123456789012345678901234567890");
    // JSON although simdjson and nlohmann refuse it: kept as written.
    QTest::newRow("number beyond double")
        << entry_with(R"("n": -1e400)") << false << std::string("\"n\": -1e400");
    QTest::newRow("lone surrogate escape")
        << entry_with(R"("n": "\ud800\/")") << false << std::string("\"n\": \"\\ud800\\/\"");
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + valid << false << none;
    QTest::newRow("nested 200 deep") << entry_with(R"("n": )" + nested(200)) << false << none;
    QTest::newRow("nested 400 deep") << entry_with(R"("n": )" + nested(400)) << false << none;
    QTest::newRow("very long text")
        << entry_with(R"("meaning": ")" + std::string(8 << 20, 'm') + "\"") << false << none;

    for (const auto& [what, text] : broken_texts(valid))
        QTest::newRow(what) << text << true << none;
    // In the indented form but for a number that is not JSON: only the check of each
    // number tells, as the layout looks like the one an answer is appended to.
    for (const char* number : {"01", "1.", "-", "-01", "1e"}) {
        ordered_json log = two_entries();
        log[1]["word_data"]["n"] = "@";
        std::string text = log.dump(2);
        text.replace(text.find("\"@\""), 3, number);
        QTest::addRow("indented, number %s", number) << text << true << none;
    }
    add_cut_offs("results", valid, [none](QTestData& row) { row << true << none; });
    QTest::newRow("a folder") << A_FOLDER << true << none;
    // Its indented form would need gigabytes; refused rather than re-rendered.
    QTest::newRow("nested 100000 deep") << entry_with(R"("n": )" + nested(100000)) << true << none;
    QTest::newRow("top level object") << std::string(R"({"entries": []})") << true << none;
    QTest::newRow("top level text") << std::string(R"("x")") << true << none;
    QTest::newRow("top level number") << std::string("12") << true << none;
    QTest::newRow("top level null") << std::string("null") << true << none;
    QTest::newRow("top level true") << std::string("true") << true << none;
}

void TestDamagedFiles::results() {
    QFETCH(std::string, text);
    QFETCH(bool, refused);
    QFETCH(std::string, kept);
    TempWorkDir dir;
    put(records::RESULTS_FILE, text);
    records::Records records({}, stamped(TIMESTAMP));

    // The review selection reads it without harm, whatever it holds.
    try {
        records.load_recent_incorrect_words();
    } catch (const records::RecordError&) {
    }
    QCOMPARE(content(records::RESULTS_FILE), text);

    const ordered_json word = two_words()[0];
    bool failed = false;
    try {
        records.save_result(word, false);
    } catch (const records::RecordError&) {
        failed = true;
    }
    // Nothing is left in the data folder but the results file, its lock and, once an
    // answer was appended, the cleared journal.
    for (const auto& e : fs::directory_iterator(records::DATA_FOLDER)) {
        const std::string name = e.path().filename().string();
        QVERIFY2(name == "quiz_results.json" || name == ".quiz_results.lock" ||
                     name == ".quiz_results.json.pelmora-journal",
                 name.c_str());
    }
    QVERIFY(!journal_holds_record());
    if (refused) {
        QVERIFY2(failed, "a file that cannot be parsed was rewritten");
        QCOMPARE(content(records::RESULTS_FILE), text);
        return;
    }
    QVERIFY2(!failed, "a valid results file was refused");
    const std::string now = read_file(records::RESULTS_FILE);
    std::string rendered;
    QVERIFY(records::json_text::canonicalize(now, rendered));
    QVERIFY2(rendered == now, "the results file is not in its canonical text form");
    if (!kept.empty())
        QVERIFY2(now.find(kept) != std::string::npos, kept.c_str());

    // The old entries say what they said, keys in order, and the new one follows.
    ordered_json want = ordered_json::parse(text, nullptr, false);
    if (want.is_discarded())
        return; // values nlohmann cannot hold; their spelling was checked above
    want.push_back(test_support::log_entry(word, false, TIMESTAMP));
    QVERIFY(ordered_json::parse(now) == want);
}

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "test_damaged_files.moc"

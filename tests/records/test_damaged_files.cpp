// Damaged study record files: every bad input gets its settled behaviour (a clear
// message where one is due), nothing crashes, and no file that must not change is
// changed. A damaged word list is reported and gives an empty list; a damaged
// progress file is logged as a warning and gives position 0; a results file that
// cannot be parsed is never rewritten, while any valid one is appended to.

#include <filesystem>
#include <string>

#include <QTest>

#include "captured_stderr.h"
#include "data_manager.h"
#include "journal_check.h"
#include "json_events.h"
#include "json_text.h"
#include "record_texts.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace test_support;
using nlohmann::ordered_json;

namespace {

// In place of a text: the path names a folder instead of a file.
const std::string A_FOLDER = "\x01(a folder)";

const std::string TIMESTAMP = "2025-04-01T09:30:15.250000";

void put(const fs::path& path, const std::string& text) {
    if (text == A_FOLDER)
        fs::create_directories(path);
    else
        write_file(path, text);
}

std::string content(const fs::path& path) {
    return fs::is_directory(path) ? A_FOLDER : read_file(path);
}

std::string nested(int levels, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

std::string word_list(const std::string& members) {
    return "[{" + members + "}]";
}
const std::string FIELDS =
    R"("word": "plan", "meaning": "計画", "derivatives": ["planner"], "example": "We plan.")";
std::string record_with(const std::string& more) {
    return word_list(FIELDS + ", " + more);
}

ordered_json two_words() {
    return ordered_json::parse(R"([
        {"word": "plan", "meaning": "計画", "derivatives": ["planner", "planning"],
         "example": "We plan to \"meet\".", "rank": 7},
        {"rank": "12", "word": "achieve", "meaning": "達成する", "derivatives": [],
         "example": "Achieve it.", "note": null}])");
}

ordered_json two_entries() {
    ordered_json log = ordered_json::array();
    for (const auto& w : two_words())
        log.push_back({{"word_data", w}, {"correct", false}, {"timestamp", TIMESTAMP}});
    return log;
}

// Every proper prefix of `text`, each row finished by `expectation`.
void add_cut_offs(const std::string& what, const std::string& text, auto expectation) {
    for (std::size_t n = 0; n < text.size(); ++n)
        expectation(QTest::addRow("%s cut off after %zu bytes", what.c_str(), n)
                    << text.substr(0, n));
}

std::string in_a_string(const std::string& bytes) {
    return "[\"a" + bytes + "\"]";
}

// Text that is not JSON, or not the JSON a study record file may hold, in ways
// that no file of any kind may be accepted.
std::vector<std::pair<const char*, std::string>> broken_texts(const std::string& valid) {
    const std::string inside = valid.substr(0, valid.size() / 2);
    return {
        {"empty file", ""},
        {"only white space", " \r\n\t"},
        {"byte-order mark", "\xEF\xBB\xBF" + valid},
        {"text after the value", valid + " x"},
        {"two values", valid + valid},
        {"a comment", valid + " // done"},
        {"invalid UTF-8: lone continuation byte", in_a_string("\x80")},
        {"invalid UTF-8: overlong form", in_a_string("\xC0\xAF")},
        {"invalid UTF-8: encoded surrogate", in_a_string("\xED\xA0\x80")},
        {"invalid UTF-8: cut-off sequence", in_a_string("\xE6\x84")},
        {"invalid UTF-8: byte FF", in_a_string("\xFF")},
        {"invalid UTF-8: above U+10FFFF", in_a_string("\xF4\x90\x80\x80")},
        {"invalid UTF-8 outside a string", "[\xE3\x80\x80]"},
        {"raw NUL in a string", std::string("[\"a\0b\"]", 7)},
        {"raw line break in a string", "[\"a\nb\"]"},
        {"lone high surrogate escape", R"(["\ud800"])"},
        {"lone low surrogate escape", R"(["\udc00x"])"},
        {"bad escape", R"(["\x41"])"},
        {"trailing comma", "[1,]"},
        {"single quotes", "['a']"},
        {"leading zero", "[01]"},
        {"NaN", "[NaN]"},
        {"Infinity", "[Infinity]"},
        {"hexadecimal number", "[0x10]"},
        {"unclosed, nested 100000 deep", std::string(100000, '[')},
        {"cut off inside", inside},
    };
}

} // namespace

class TestDamagedFiles : public QObject {
    Q_OBJECT

private slots:
    void word_list_file_data();
    void word_list_file();
    void progress_data();
    void progress();
    void results_data();
    void results();
};

// Word list: the number of records loaded, or -1 when the file is reported, and
// what the report says besides the file's path.
void TestDamagedFiles::word_list_file_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<std::string>("says");
    const std::string not_json = "は JSON として読めません。";
    const std::string not_a_list = "は単語の一覧（JSON の配列）ではありません。";
    const auto field = [](int n, const char* key) {
        return "の " + std::to_string(n) + " 番目の単語の \"" + key +
               "\" がないか、正しくありません。";
    };
    const std::string none;
    const std::string valid = two_words().dump(2);
    QTest::newRow("two words") << valid << 2 << none;
    QTest::newRow("empty array") << std::string("[]") << 0 << none;
    QTest::newRow("empty array, CR LF") << std::string(" [ ]\r\n") << 0 << none;
    QTest::newRow("rank as text") << record_with(R"("rank": "12")") << 1 << none;
    QTest::newRow("rank, largest whole number")
        << record_with(R"("rank": 18446744073709551615)") << 1 << none;
    QTest::newRow("unread key, huge number")
        << record_with(R"("n": 123456789012345678901234567890)") << 1 << none;
    QTest::newRow("unread key, tiny number") << record_with(R"("n": -1e-400)") << 1 << none;
    QTest::newRow("unread key, nested 200 deep")
        << record_with(R"("n": )" + nested(200)) << 1 << none;
    QTest::newRow("escapes") << record_with(R"("n": "\u00e9\ud83d\ude00\"\\\/\b\f\n\r\t\u0000")")
                             << 1 << none;
    QTest::newRow("very long meaning")
        << word_list(R"("word": "w", "meaning": ")" + std::string(4 << 20, 'm') +
                     R"(", "derivatives": [], "example": "e")")
        << 1 << none;
    QTest::newRow("very long word")
        << word_list(R"("word": ")" + std::string(1 << 20, 'w') +
                     R"(", "meaning": "m", "derivatives": [], "example": "e")")
        << 1 << none;

    for (const auto& [what, text] : broken_texts(valid))
        QTest::newRow(what) << text << -1 << not_json;
    add_cut_offs("word list", valid, [not_json](QTestData& row) { row << -1 << not_json; });
    QTest::newRow("a folder") << A_FOLDER << -1 << std::string("を読み込めませんでした。");
    QTest::newRow("top level object") << std::string(R"({"word": "plan"})") << -1 << not_a_list;
    QTest::newRow("top level text") << std::string(R"("plan")") << -1 << not_a_list;
    QTest::newRow("top level number") << std::string("12") << -1 << not_a_list;
    QTest::newRow("top level null") << std::string("null") << -1 << not_a_list;
    QTest::newRow("array of numbers") << std::string("[1]") << -1 << field(1, "word");
    QTest::newRow("array of arrays") << std::string("[[]]") << -1 << field(1, "word");
    QTest::newRow("array of texts") << std::string(R"(["plan"])") << -1 << field(1, "word");
    QTest::newRow("array of null") << std::string("[null]") << -1 << field(1, "word");
    QTest::newRow("no word") << word_list(R"("meaning": "m", "derivatives": [], "example": "e")")
                             << -1 << field(1, "word");
    QTest::newRow("word a number")
        << word_list(R"("word": 1, "meaning": "m", "derivatives": [], "example": "e")") << -1
        << field(1, "word");
    QTest::newRow("no meaning") << word_list(R"("word": "w", "derivatives": [], "example": "e")")
                                << -1 << field(1, "meaning");
    QTest::newRow("meaning null")
        << word_list(R"("word": "w", "meaning": null, "derivatives": [], "example": "e")") << -1
        << field(1, "meaning");
    QTest::newRow("derivatives a text")
        << word_list(R"("word": "w", "meaning": "m", "derivatives": "d", "example": "e")") << -1
        << field(1, "derivatives");
    QTest::newRow("derivatives holding a number")
        << word_list(R"("word": "w", "meaning": "m", "derivatives": [1], "example": "e")") << -1
        << field(1, "derivatives");
    QTest::newRow("no example") << word_list(R"("word": "w", "meaning": "m", "derivatives": [])")
                                << -1 << field(1, "example");
    QTest::newRow("rank with a fraction")
        << record_with(R"("rank": 1.5)") << -1 << field(1, "rank");
    QTest::newRow("rank true") << record_with(R"("rank": true)") << -1 << field(1, "rank");
    QTest::newRow("rank a list") << record_with(R"("rank": [])") << -1 << field(1, "rank");
    // Beyond what a reader can hold: reported, in whichever words.
    QTest::newRow("rank beyond any number")
        << record_with(R"("rank": 1e400)") << -1 << std::string();
    QTest::newRow("unread key beyond any number")
        << record_with(R"("n": -1e400)") << -1 << std::string();
    QTest::newRow("unread key, nested 100000 deep")
        << record_with(R"("n": )" + nested(100000)) << -1 << std::string();
    QTest::newRow("second record damaged")
        << std::string(R"([{"word": "w", "meaning": "m", "derivatives": [], "example": "e"}, 7])")
        << -1 << field(2, "word");
    QTest::newRow("second record without meaning")
        << std::string(R"([{"word": "w", "meaning": "m", "derivatives": [], "example": "e"},
            {"word": "x", "derivatives": [], "example": "c"}])")
        << -1 << field(2, "meaning");
}

void TestDamagedFiles::word_list_file() {
    QFETCH(std::string, text);
    QFETCH(int, loaded);
    QFETCH(std::string, says);
    TempWorkDir dir;
    const records::Records records({.words_file = dir.path() / data_manager::WORDS_FILE});
    const std::string path = records.words_path();
    put(path, text);

    NoticeRecorder notices;
    data_manager::WordList words;
    std::string log;
    {
        CapturedStderr err;
        words = data_manager::load_words(records);
        log = err.text();
    }

    QCOMPARE(content(path), text);
    QVERIFY2(!fs::exists(data_manager::DATA_FOLDER), "loading the word list made the data folder");
    if (loaded < 0) {
        QVERIFY(words.empty());
        QCOMPARE(notices.shown.size(), std::size_t{1});
        QCOMPARE(notices.shown[0].kind, notices::Kind::Error);
        QCOMPARE(notices.shown[0].title, std::string("エラー"));
        QVERIFY2(notices.shown[0].text.starts_with(path), "the message does not name the file");
        QVERIFY2(notices.shown[0].text.ends_with(says), notices.shown[0].text.c_str());
        QVERIFY(log.starts_with("ERROR:root:"));
        return;
    }
    QCOMPARE(static_cast<int>(words.size()), loaded);
    QVERIFY(notices.shown.empty());
    QCOMPARE(log, std::string());
    // Each record whole, keys in file order.
    std::vector<std::string> expected, got;
    QVERIFY(json_events(text, expected));
    ordered_json list = ordered_json::array();
    for (auto& w : words)
        list.push_back(w);
    std::string rendered;
    json::render(list, 0, rendered);
    QVERIFY(json_events(rendered, got));
    QVERIFY(got == expected);
}

// Progress file: the position loaded and whether a warning was logged. -1: nested
// too deep to be sure of; either the position without a warning or 0 with one.
void TestDamagedFiles::progress_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<long long>("position");
    QTest::addColumn<bool>("warned");
    const std::string valid = R"({"index": 12})";
    QTest::newRow("the position") << valid << 12LL << false;
    QTest::newRow("position 0") << std::string(R"({"index": 0})") << 0LL << false;
    QTest::newRow("no index") << std::string("{}") << 0LL << false;
    QTest::newRow("a further key after")
        << std::string(R"({"index": 3, "note": "x"})") << 3LL << false;
    QTest::newRow("a further key before")
        << std::string(R"({"note": [1], "index": 3})") << 3LL << false;
    QTest::newRow("other layout") << std::string(" {\r\n\t\"index\":5}\r\n") << 5LL << false;
    QTest::newRow("past any word list") << std::string(R"({"index": 99999})") << 99999LL << false;
    QTest::newRow("largest position")
        << std::string(R"({"index": 9223372036854775807})") << 9223372036854775807LL << false;
    QTest::newRow("whole number with a fraction part")
        << std::string(R"({"index": 12.0})") << 12LL << false;
    QTest::newRow("whole number with an exponent")
        << std::string(R"({"index": 1e2})") << 100LL << false;
    QTest::newRow("very long further key")
        << std::string(R"({"index": 3, "note": ")" + std::string(4 << 20, 'x') + "\"}") << 3LL
        << false;
    QTest::newRow("further key nested 100 deep")
        << std::string(R"({"x": )" + nested(100) + R"(, "index": 1})") << 1LL << false;
    QTest::newRow("further key nested 100000 deep")
        << std::string(R"({"x": )" + nested(100000) + R"(, "index": 1})") << -1LL << true;

    for (const auto& [what, text] : broken_texts(valid))
        QTest::newRow(what) << text << 0LL << true;
    add_cut_offs("progress", valid, [](QTestData& row) { row << 0LL << true; });
    QTest::newRow("a folder") << A_FOLDER << 0LL << true;
    QTest::newRow("top level array") << std::string("[12]") << 0LL << true;
    QTest::newRow("top level number") << std::string("12") << 0LL << true;
    QTest::newRow("top level text") << std::string(R"("12")") << 0LL << true;
    QTest::newRow("top level null") << std::string("null") << 0LL << true;
    QTest::newRow("index as text") << std::string(R"({"index": "12"})") << 0LL << true;
    QTest::newRow("index negative") << std::string(R"({"index": -1})") << 0LL << true;
    QTest::newRow("index with a fraction") << std::string(R"({"index": 1.5})") << 0LL << true;
    QTest::newRow("index true") << std::string(R"({"index": true})") << 0LL << true;
    QTest::newRow("index null") << std::string(R"({"index": null})") << 0LL << true;
    QTest::newRow("index a list") << std::string(R"({"index": [1]})") << 0LL << true;
    QTest::newRow("index an object") << std::string(R"({"index": {}})") << 0LL << true;
    QTest::newRow("index beyond any number") << std::string(R"({"index": 1e400})") << 0LL << true;
    QTest::newRow("index beyond 64 bits")
        << std::string(R"({"index": 99999999999999999999})") << 0LL << true;
    QTest::newRow("index just beyond the largest")
        << std::string(R"({"index": 9223372036854775808})") << 0LL << true;
    // Written as digits alone, every whole number up to the largest is exact; with a
    // fraction part or an exponent only those up to 2^53 are sure to be.
    QTest::newRow("2^53 + 1 as digits")
        << std::string(R"({"index": 9007199254740993})") << 9007199254740993LL << false;
    QTest::newRow("2^53 with a fraction part")
        << std::string(R"({"index": 9007199254740992.0})") << 9007199254740992LL << false;
    QTest::newRow("2^53 + 2 with a fraction part")
        << std::string(R"({"index": 9007199254740994.0})") << 0LL << true;
    QTest::newRow("index 1e300") << std::string(R"({"index": 1e300})") << 0LL << true;
    QTest::newRow("invalid UTF-8 in a further key")
        << std::string("{\"n\xFF\": 1, \"index\": 4}") << 0LL << true;
}

void TestDamagedFiles::progress() {
    QFETCH(std::string, text);
    QFETCH(long long, position);
    QFETCH(bool, warned);
    TempWorkDir dir;
    put(data_manager::PROGRESS_FILE, text);
    const records::Records records;

    long long got = -2;
    std::string log;
    {
        CapturedStderr err;
        got = data_manager::load_progress(records);
        log = err.text();
    }

    QCOMPARE(content(data_manager::PROGRESS_FILE), text);
    if (position < 0) {
        QVERIFY2((got == 1 && log.empty()) || (got == 0 && log.starts_with("WARNING:root:")),
                 qPrintable(QStringLiteral("position %1").arg(got)));
        return;
    }
    QCOMPARE(got, position);
    if (warned)
        QVERIFY2(log.starts_with("WARNING:root:"), log.c_str());
    else
        QCOMPARE(log, std::string());
}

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
    // nlohmann's reader refuses a number out of a double's range, so the file is
    // treated as damaged and left as it is.
    QTest::newRow("number beyond double") << entry_with(R"("n": -1e400)") << true << none;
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
    put(data_manager::RESULTS_FILE, text);
    records::Records records({}, stamped(TIMESTAMP));

    // The review selection reads it without harm, whatever it holds.
    try {
        records.load_recent_incorrect_words();
    } catch (const records::RecordError&) {
    }
    QCOMPARE(content(data_manager::RESULTS_FILE), text);

    const ordered_json word = two_words()[0];
    bool failed = false;
    try {
        records.save_result(word, false);
    } catch (const records::RecordError& e) {
        failed = true;
        QVERIFY(!record_texts::user_text(e).empty());
    }
    // Nothing is left in the data folder but the results file, its lock and, once an
    // answer was appended, the cleared journal.
    for (const auto& e : fs::directory_iterator(data_manager::DATA_FOLDER)) {
        const std::string name = e.path().filename().string();
        QVERIFY2(name == "quiz_results.json" || name == ".quiz_results.lock" ||
                     name == ".quiz_results.json.pelmora-journal",
                 name.c_str());
    }
    QVERIFY(!journal_holds_record());
    if (refused) {
        QVERIFY2(failed, "a file that cannot be parsed was rewritten");
        QCOMPARE(content(data_manager::RESULTS_FILE), text);
        return;
    }
    QVERIFY2(!failed, "a valid results file was refused");
    const std::string now = read_file(data_manager::RESULTS_FILE);
    std::string rendered;
    QVERIFY(json::canonicalize(now, rendered));
    QVERIFY2(rendered == now, "the results file is not in its canonical text form");
    if (!kept.empty())
        QVERIFY2(now.find(kept) != std::string::npos, kept.c_str());

    // The old entries say what they said, keys in order, and the new one follows.
    ordered_json want = ordered_json::parse(text, nullptr, false);
    if (want.is_discarded())
        return; // values nlohmann cannot hold; their spelling was checked above
    want.push_back({{"word_data", word}, {"correct", false}, {"timestamp", TIMESTAMP}});
    QVERIFY(ordered_json::parse(now) == want);
}

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "test_damaged_files.moc"

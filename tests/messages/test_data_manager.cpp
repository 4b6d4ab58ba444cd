// What the user meets when the word list or the progress file is damaged or
// missing: a damaged word list is reported with its path and gives an empty list; a
// damaged progress file is logged as a warning and gives position 0. Neither file
// is changed, and loading the word list makes no data folder.

#include <filesystem>
#include <string>

#include <QTest>

#include "captured_stderr.h"
#include "damaged_texts.h"
#include "data_manager.h"
#include "json_events.h"
#include "json_text.h"
#include "test_support.h"

using namespace pelmora;
using namespace pelmora::records;

namespace fs = std::filesystem;
using namespace test_support;
using nlohmann::ordered_json;

namespace {

std::string word_list(const std::string& members) {
    return "[{" + members + "}]";
}
const std::string FIELDS =
    R"("word": "plan", "meaning": "計画", "derivatives": ["planner"], "example": "We plan.")";
std::string record_with(const std::string& more) {
    return word_list(FIELDS + ", " + more);
}

} // namespace

class TestDataManager : public QObject {
    Q_OBJECT

private slots:
    void word_list_file_data();
    void word_list_file();
    void missing_word_list_is_reported_with_its_full_path();
    void progress_data();
    void progress();
};

// Word list: the number of records loaded, or -1 when the file is reported, and
// what the report says besides the file's path.
void TestDataManager::word_list_file_data() {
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
    for (const auto& [what, text] : strict_only_texts(valid))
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

void TestDataManager::word_list_file() {
    QFETCH(std::string, text);
    QFETCH(int, loaded);
    QFETCH(std::string, says);
    TempWorkDir dir;
    const records::Records records({.words_file = dir.path() / messages::data_manager::WORDS_FILE});
    const std::string path = records.words_path();
    put(path, text);

    NoticeRecorder notices;
    messages::data_manager::WordList words;
    std::string log;
    {
        CapturedStderr err;
        words = messages::data_manager::load_words(records);
        log = err.text();
    }

    QCOMPARE(content(path), text);
    QVERIFY2(!fs::exists(messages::data_manager::DATA_FOLDER),
             "loading the word list made the data folder");
    if (loaded < 0) {
        QVERIFY(words.empty());
        QCOMPARE(notices.shown.size(), std::size_t{1});
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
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
    records::json_text::render(list, 0, rendered);
    QVERIFY(json_events(rendered, got));
    QVERIFY(got == expected);
}

void TestDataManager::missing_word_list_is_reported_with_its_full_path() {
    TempWorkDir dir;
    NoticeRecorder notices;
    QVERIFY(messages::data_manager::load_words(dir.records).empty());
    const std::string path = (fs::current_path() / messages::data_manager::WORDS_FILE).string();
    QCOMPARE(notices.shown.size(), std::size_t(1));
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
    QCOMPARE(notices.shown[0].title, std::string("エラー"));
    QCOMPARE(notices.shown[0].text, path + " が見つかりません。");
    QVERIFY(!fs::exists(messages::data_manager::DATA_FOLDER));
}

// Progress file: the position loaded and whether a warning was logged. -1: nested
// too deep to be sure of; either the position without a warning or 0 with one.
void TestDataManager::progress_data() {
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
    for (const auto& [what, text] : strict_only_texts(valid))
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

void TestDataManager::progress() {
    QFETCH(std::string, text);
    QFETCH(long long, position);
    QFETCH(bool, warned);
    TempWorkDir dir;
    put(messages::data_manager::PROGRESS_FILE, text);
    const records::Records records;

    long long got = -2;
    std::string log;
    {
        CapturedStderr err;
        got = messages::data_manager::load_progress(records);
        log = err.text();
    }

    QCOMPARE(content(messages::data_manager::PROGRESS_FILE), text);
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

QTEST_GUILESS_MAIN(TestDataManager)
#include "test_data_manager.moc"

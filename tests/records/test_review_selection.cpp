// Choosing the words for review: the distinct words most recently answered wrong.

#include <QtTest>

#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using records::DATA_FOLDER;
using records::RESULTS_FILE;
using records::WordList;
using namespace test_support;
using nlohmann::ordered_json;

namespace {

// A results file from a compact script: "w1-" is a miss of w1, "w1+" a right
// answer; an optional ":tag" goes into the record's meaning so that tests can
// tell records of the same word apart.
std::string results(const QStringList& script) {
    // Script and log both run from the oldest answer to the newest. All entries get the same
    // timestamp, so only their place in the array tells which is newer.
    ordered_json log = ordered_json::array();
    for (const QString& step : script) {
        // "a-:old" splits into "a-" and "old". The sign is read from the end of the first part and
        // then cut off, which leaves "a"; a step without a colon gets an empty meaning.
        QString word = step.section(u':', 0, 0);
        const bool correct = word.endsWith(u'+');
        word.chop(1);
        ordered_json record = ordered_json::object();
        record["word"] = word.toStdString();
        record["meaning"] = step.section(u':', 1).toStdString();
        record["derivatives"] = ordered_json::array();
        record["example"] = "";
        log.push_back(test_support::log_entry(record, correct, "2025-04-01T09:30:15"));
    }
    return log.dump(2);
}

QStringList chosen(const WordList& words) {
    QStringList out;
    for (const auto& w : words) {
        QString s = QString::fromStdString(w["word"].get<std::string>());
        if (!w["meaning"].get<std::string>().empty())
            s += u':' + QString::fromStdString(w["meaning"].get<std::string>());
        out << s;
    }
    return out;
}

QStringList numbered(int from, int to, const QString& suffix) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("w%1%2").arg(i).arg(suffix);
    return out;
}

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data. Each
// test makes its own TempWorkDir and Records, so none relies on objects left by another.
class TestReviewSelection : public QObject {
    Q_OBJECT

private slots:
    void selection_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("expected");
        // The limit of 20 cuts off w1 to w5. The result is newest first, so the names w6 to w25,
        // built in rising order, are turned round to begin with w25.
        QTest::newRow("25 misses give the 20 newest") << numbered(1, 25, "-") << [] {
            QStringList l = numbered(6, 25, "");
            std::reverse(l.begin(), l.end());
            return l;
        }();
        QTest::newRow("3 misses") << QStringList{"a-", "b-", "c-"} << QStringList{"c", "b", "a"};
        QTest::newRow("right answers never clear a miss")
            << QStringList{"a-", "b-", "a+", "a+", "a+"} << QStringList{"b", "a"};
        // Read from the newest end: d, a:new, c, then a:mid is passed over, then b, then a:old is
        // passed over. The newest miss gives a word its place as well as its record.
        QTest::newRow("repeated misses count once, newest record")
            << QStringList{"a-:old", "b-", "a-:mid", "c-", "a-:new", "d-"}
            << QStringList{"d", "a:new", "c", "b"};
        QTest::newRow("letter case makes two words")
            << QStringList{"Plan-", "b-", "plan-"} << QStringList{"plan", "b", "Plan"};
        QTest::newRow("only right answers") << QStringList{"a+", "b+"} << QStringList{};
        QTest::newRow("empty log") << QStringList{} << QStringList{};
    }
    void selection() {
        QFETCH(QStringList, script);
        QFETCH(QStringList, expected);
        TempWorkDir dir;
        records::Records records;
        write_file(RESULTS_FILE, results(script));
        QCOMPARE(chosen(records.load_recent_incorrect_words(20)), expected);
    }

    // The same word written once with escapes and once without is one word.
    void spellings_of_one_word_data() {
        QTest::addColumn<QByteArray>("words"); // the "word" of three misses, oldest first
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("escaped, then as itself")
            << QByteArray("\"caf\\u00e9\", \"b\", \"café\"") << QStringList{"café:3", "b:2"};
        QTest::newRow("as itself, then escaped")
            << QByteArray("\"café\", \"b\", \"caf\\u00e9\"") << QStringList{"café:3", "b:2"};
        QTest::newRow("escaped solidus")
            << QByteArray("\"a/b\", \"c\", \"a\\/b\"") << QStringList{"a/b:3", "c:2"};
    }
    void spellings_of_one_word() {
        QFETCH(QByteArray, words);
        QFETCH(QStringList, expected);
        TempWorkDir dir;
        records::Records records;
        // The text is put together by hand because a JSON library would dump both spellings alike.
        // The meaning is the number of the miss, so "café:3" shows that the third record was
        // chosen over the first.
        std::string log = "[";
        int n = 0;
        for (const QByteArray& word : words.split(',')) {
            log += std::string(n ? ",\n" : "\n");
            ++n;
            log += "  {\"word_data\": {\"word\": " + word.trimmed().toStdString() +
                   ", \"meaning\": \"" + std::to_string(n) +
                   "\"}, \"correct\": false, \"timestamp\": \"2025-04-01T09:30:15\"}";
        }
        write_file(RESULTS_FILE, log + "\n]");
        QCOMPARE(chosen(records.load_recent_incorrect_words(20)), expected);
    }

    void array_order_not_timestamps_decides() {
        TempWorkDir dir;
        records::Records records;
        auto log = ordered_json::parse(results({"a-", "b-"}));
        log[1]["timestamp"] = "2001-01-01T00:00:00"; // appended later, stamped earlier
        write_file(RESULTS_FILE, log.dump());
        // By timestamp, newest first, the result would be a, b. The parentheses keep the
        // preprocessor from splitting the macro argument at the comma inside the braces.
        QCOMPARE(chosen(records.load_recent_incorrect_words(20)), (QStringList{"b", "a"}));
    }

    // With a limit of 20 the entries w21 to w2 fill the list and the walk ends before w1. With 21
    // it goes one entry further, meets the missing key and throws.
    void the_walk_stops_at_the_limit() {
        TempWorkDir dir;
        records::Records records;
        // The oldest entry lacks "correct"; it is never reached.
        auto log = ordered_json::parse(results(numbered(1, 21, "-")));
        log[0].erase("correct");
        write_file(RESULTS_FILE, log.dump());
        QCOMPARE(records.load_recent_incorrect_words(20).size(), std::size_t(20));
        QVERIFY_THROWS_EXCEPTION(records::RecordError, records.load_recent_incorrect_words(21));
    }

    // This record has no meaning, which chosen() would look up, so the whole dump is compared. Key
    // order, nested values and the null have to survive, while the escape comes back as the
    // character itself.
    void records_come_back_whole() {
        TempWorkDir dir;
        records::Records records;
        write_file(RESULTS_FILE, R"([{"word_data": {"rank": 9, "word": "a\u00e9", "x": [1, {"y":
            null}]}, "correct": false, "timestamp": "t"}])");
        const WordList words = records.load_recent_incorrect_words(20);
        QCOMPARE(words.size(), std::size_t(1));
        QCOMPARE(words[0].dump(), std::string(R"({"rank":9,"word":"aé","x":[1,{"y":null}]})"));
    }

    // A missing file counts as an empty log, unlike a file of zero bytes, which is an error. The
    // data folder has to exist afterwards.
    void no_file_is_nothing_to_review() {
        TempWorkDir dir;
        records::Records records;
        QVERIFY(records.load_recent_incorrect_words(20).empty());
        QVERIFY(std::filesystem::is_directory(DATA_FOLDER));
    }

    // A damaged history is reported, never taken for one without misses, and it
    // stays as it is.
    void text_that_is_not_json_is_reported_data() {
        QTest::addColumn<QByteArray>("text");
        const QByteArray valid = QByteArray::fromStdString(results({"a-", "b-"}));
        QTest::newRow("zero bytes") << QByteArray();
        QTest::newRow("cut off") << valid.left(60);
        QTest::newRow("NUL byte between values") << QByteArray(valid).insert(1, '\0');
        // The byte is made by count, since a C string would end at the zero and add nothing.
        QTest::newRow("NUL byte after the array") << valid + QByteArray(1, '\0');
        // With the array, the entry and word_data around them, 513 brackets make 516 levels,
        // beyond the 512 that nesting_up_to_the_limit_is_read() accepts.
        QTest::newRow("nested too deep") << QByteArray(valid).replace(
            "\"word\": \"a\"",
            "\"n\": " + QByteArray(513, '[') + QByteArray(513, ']') + ", \"word\": \"a\"");
        // The key of the oldest entry's "correct" loses its quotation marks; the
        // newest entry is intact.
        QByteArray damaged = valid;
        // The oldest entry comes first in the text, so the first match is the right one; 9 is the
        // length of the key with both quotation marks.
        damaged.replace(damaged.indexOf("\"correct\""), 9, "correct");
        QTest::newRow("damaged oldest entry") << damaged;
    }
    void text_that_is_not_json_is_reported() {
        QFETCH(QByteArray, text);
        TempWorkDir dir;
        records::Records records;
        std::filesystem::create_directories(DATA_FOLDER);
        write_file(RESULTS_FILE, text.toStdString());
        // The exception itself is needed here, not just its type, because results_unreadable() has
        // to accept it.
        try {
            records.load_recent_incorrect_words(20);
            QFAIL("a damaged results file was taken for one without misses");
        } catch (const records::RecordError& e) {
            QVERIFY2(results_unreadable(e), e.what());
        }
        QCOMPARE(read_file(RESULTS_FILE), text.toStdString());
    }

    void nesting_up_to_the_limit_is_read() {
        TempWorkDir dir;
        records::Records records;
        const std::string valid = results({"a-"});
        // The 11 bytes replaced below are the whole of "word": "a". The deep array goes in front
        // of the word, so the reader has to get past it first.
        std::string text = valid;
        // 512 levels in all: the array, the entry, word_data and 509 more.
        text.replace(text.find("\"word\": \"a\""), 11,
                     "\"n\": " + std::string(509, '[') + std::string(509, ']') +
                         ", \"word\": \"a\"");
        write_file(RESULTS_FILE, text);
        QCOMPARE(chosen(records.load_recent_incorrect_words(20)), (QStringList{"a"}));
    }

    void whole_numbers_beyond_64_bits_stay_exact() {
        TempWorkDir dir;
        records::Records records;
        // The rank has 30 digits, more than 64 bits hold, and as a double it would lose its last
        // ones. Reading and saving both have to keep it exact.
        write_file(
            RESULTS_FILE,
            R"([{"word_data": {"word": "a", "rank": 123456789012345678901234567890, "z": -0},)"
            R"( "correct": false, "timestamp": "t"}])");
        const WordList words = records.load_recent_incorrect_words(20);
        QCOMPARE(words.size(), std::size_t(1));
        // Logged again, as review mode does after a grade.
        std::filesystem::remove(RESULTS_FILE);
        // The local variable named records does not get in the way, since only namespaces and
        // types are looked up before a double colon.
        records::Records({}, stamped("2025-04-01T09:30:15")).save_result(words[0], true);
        QCOMPARE(read_file(RESULTS_FILE),
                 std::string("[\n  {\n    \"word_data\": {\n"
                             "      \"word\": \"a\",\n"
                             "      \"rank\": 123456789012345678901234567890,\n"
                             "      \"z\": 0\n"
                             "    },\n    \"correct\": true,\n"
                             "    \"timestamp\": \"2025-04-01T09:30:15\"\n  }\n]"));
    }

    void other_faults_are_reported_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("object") << QByteArray("{\"a\": 1}");
        QTest::newRow("not UTF-8") << QByteArray("[\"\xC3\"]");
        QTest::newRow("entry not an object") << QByteArray("[1]");
        QTest::newRow("no correct") << QByteArray("[{\"word_data\": {\"word\": \"a\"}}]");
        // A miss has to bring a record with a word. The single entry is sure to be reached, as the
        // limit is 20.
        QTest::newRow("miss without word_data") << QByteArray("[{\"correct\": false}]");
        QTest::newRow("miss without word")
            << QByteArray("[{\"word_data\": {\"w\": \"a\"}, \"correct\": false}]");
    }
    void other_faults_are_reported() {
        QFETCH(QByteArray, text);
        TempWorkDir dir;
        records::Records records;
        write_file(RESULTS_FILE, text.toStdString());
        QVERIFY_THROWS_EXCEPTION(records::RecordError, records.load_recent_incorrect_words(20));
    }

    // A folder at that path must not pass for a missing file, which would give an empty list.
    void a_folder_in_place_of_the_file_is_reported() {
        TempWorkDir dir;
        records::Records records;
        std::filesystem::create_directories(RESULTS_FILE);
        QVERIFY_THROWS_EXCEPTION(records::RecordError, records.load_recent_incorrect_words(20));
    }
};

// Supplies a main() that needs no GUI. The .moc file has to be included below because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestReviewSelection)
#include "test_review_selection.moc"

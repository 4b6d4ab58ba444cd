// A large results file read in two halves at once gives exactly what one reading
// from start to end gives: the same entries, and the same verdict and fault
// position for a damaged file.

#include <QTest>

#include <string>

#include <nlohmann/json.hpp>

#include "json_split.h"
#include "json_text.h"
#include "results_log.h"

using nlohmann::ordered_json;

namespace {

std::string numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

ordered_json big_log(int entries) {
    ordered_json log = ordered_json::array();
    for (int i = 0; i < entries; ++i) {
        ordered_json word = ordered_json::object();
        word["word"] = numbered("w", i);
        word["meaning"] = numbered("意味の説明 ", i);
        word["derivatives"] = ordered_json::array({"x", "y"});
        word["example"] = "An example sentence long enough to matter.";
        ordered_json e = ordered_json::object();
        e["word_data"] = word;
        e["correct"] = i % 3 != 0;
        e["timestamp"] = numbered("2025-04-01T09:30:", 10 + i % 50);
        log.push_back(e);
    }
    return log;
}

// `text` with one more space at `at`.
std::string with_space_at(std::string text, std::size_t at) {
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), ' ');
    return text;
}

const ordered_json& shared_log() {
    static const ordered_json log = big_log(6000);
    return log;
}

} // namespace

class SplitReadTest : public QObject {
    Q_OBJECT

private slots:
    void reads_every_entry_data();
    void reads_every_entry();
    void reports_the_first_fault_data();
    void reports_the_first_fault();
    void checks_the_form_in_two_halves_data();
    void checks_the_form_in_two_halves();
};

void SplitReadTest::reads_every_entry_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("entries"); // -1: the top-level value is not a list of entries
    const std::string indented = shared_log().dump(2);
    QVERIFY(indented.size() > json::SPLIT_MIN_SIZE);
    QVERIFY(json::split_point(indented) != std::string_view::npos);
    QTest::newRow("indented, split") << QByteArray::fromStdString(indented) << 6000;
    QTest::newRow("compact, no split point")
        << QByteArray::fromStdString(shared_log().dump()) << 6000;
    // The split pattern stands one level deeper: the first half must read it all.
    const ordered_json nested = ordered_json::array({shared_log()});
    std::string deeper = nested.dump(2);
    std::string flat = "[";
    flat += shared_log().dump(2);
    flat += "]";
    QTest::newRow("pattern one level down")
        << QByteArray::fromStdString(flat) << 1; // one element: an array
    QTest::newRow("nested and indented") << QByteArray::fromStdString(deeper) << 1;
}

void SplitReadTest::reads_every_entry() {
    QFETCH(QByteArray, text);
    QFETCH(int, entries);
    ResultLog log;
    QVERIFY(read_result_log(text.toStdString(), log));
    QVERIFY(log.is_array);
    QCOMPARE(static_cast<int>(log.entries.size()), entries);
    if (entries == 1) {
        QVERIFY(!log.entries.front().is_object);
        return;
    }
    const ordered_json& expected = shared_log();
    for (int i = 0; i < entries; ++i) {
        const ResultLog::Entry& e = log.entries[static_cast<std::size_t>(i)];
        const ordered_json& want = expected[static_cast<std::size_t>(i)];
        QVERIFY(e.is_object);
        QCOMPARE(e.correct == ResultLog::Entry::Correct::True, want["correct"].get<bool>());
        QCOMPARE(log.decode(e.timestamp), want["timestamp"].get<std::string>());
        QCOMPARE(log.decode(e.word), want["word_data"]["word"].get<std::string>());
        const std::string_view record =
            log.text.substr(e.word_data_begin, e.word_data_end - e.word_data_begin);
        QVERIFY(ordered_json::parse(record) == want["word_data"]);
    }
}

void SplitReadTest::reports_the_first_fault_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("fault_at");
    const std::string indented = shared_log().dump(2);
    auto damage_at = [&](double where) {
        std::string t = indented;
        const std::size_t at = t.find("意味", static_cast<std::size_t>(t.size() * where));
        t[at] = '\xFF';
        return std::make_pair(QByteArray::fromStdString(t), static_cast<int>(at));
    };
    const auto [early, early_at] = damage_at(0.25);
    QTest::newRow("first half") << early << early_at;
    const auto [late, late_at] = damage_at(0.75);
    QTest::newRow("second half") << late << late_at;
    std::string both = late.toStdString();
    both[static_cast<std::size_t>(early_at)] = '\xFF';
    QTest::newRow("both halves") << QByteArray::fromStdString(both) << early_at;
    QTest::newRow("cut off") << QByteArray::fromStdString(indented.substr(0, indented.size() - 2))
                             << static_cast<int>(indented.size() - 2);
    QTest::newRow("text after the end")
        << QByteArray::fromStdString(indented + " x") << static_cast<int>(indented.size() + 1);
}

void SplitReadTest::reports_the_first_fault() {
    QFETCH(QByteArray, text);
    QFETCH(int, fault_at);
    ResultLog log;
    json::ParseError error;
    QVERIFY(!read_result_log(text.toStdString(), log, &error));
    QCOMPARE(static_cast<int>(error.offset), fault_at);
    QVERIFY(log.entries.empty());
    QVERIFY(!log.is_array);
}

void SplitReadTest::checks_the_form_in_two_halves_data() {
    QTest::addColumn<QByteArray>("text");
    const std::string indented = shared_log().dump(2);
    QTest::newRow("in the form") << QByteArray::fromStdString(indented);
    const std::string early = with_space_at(indented, indented.find("\"correct\": ") + 10);
    QTest::newRow("first half differs") << QByteArray::fromStdString(early);
    const std::string late = with_space_at(indented, indented.rfind("\"correct\": ") + 10);
    QTest::newRow("second half differs") << QByteArray::fromStdString(late);
    // Three spaces before the element that starts the second half.
    const std::string at_split = with_space_at(indented, json::split_point(indented) - 2);
    QTest::newRow("separator at the split differs") << QByteArray::fromStdString(at_split);
    QTest::newRow("escaped non-ASCII")
        << QByteArray::fromStdString(shared_log().dump(2, ' ', true));
}

void SplitReadTest::checks_the_form_in_two_halves() {
    QFETCH(QByteArray, text);
    const std::string in = text.toStdString();
    const std::string form = shared_log().dump(2);
    std::string out;
    bool unchanged = false;
    QVERIFY(json::canonicalize_unless_canonical(in, out, unchanged));
    QCOMPARE(unchanged, in == form);
    QVERIFY((unchanged ? in : out) == form);
}

QTEST_GUILESS_MAIN(SplitReadTest)
#include "split_read_test.moc"

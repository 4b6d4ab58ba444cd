// A grade writes only the new end of the results file, in place, with a journal
// that lets the next access put back an end that a killed program left half-written.
// Killed at each step, the next access of any kind leaves a file that parses, is in
// the indented form and holds every acknowledged answer; a torn or stale journal
// never damages the file; a file grown to its new size without its new end is put
// back; and the bytes are those the whole-file writer gives.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include <QTest>

#include <sys/stat.h>

#include "daily_tally.h"
#include "records_support.h"
#include "results_check.h"
#include "writer_process.h"
#include "writer_record.h"

using namespace pelmora;
using namespace pelmora::records;

namespace fs = std::filesystem;
using namespace test_support;

namespace {

enum Access { Grade, Review, Chart, Start };

// Logs `n` answers of writer "w" through a writer process.
void log_answers(const TempWorkDir& dir, long long n) {
    WriterProcess w(dir.path().string(), "w", 0, n);
    QVERIFY(w.started());
    QCOMPARE(w.wait(), 0);
    QCOMPARE(w.acknowledged(), n);
}

// Starts logging answer `k` and is killed at `step`.
void kill_at(const TempWorkDir& dir, long long k, const std::string& step,
             const std::string& answer) {
    WriterProcess w(dir.path().string(), "w", k, 3,
                    {"PELMORA_STOP_STEP=" + step, "PELMORA_STOP_ANSWER=" + answer});
    QVERIFY(w.started());
    w.wait();
    QVERIFY2(w.was_killed(), ("the writer never reached " + step).c_str());
    QCOMPARE(w.acknowledged(), 0LL);
}

// As a program that starts after the writer was killed.
void access(Access how) {
    records::Records records;
    switch (how) {
    case Grade:
        records.save_result(writer_record::record("g", 0), writer_record::correct(0));
        break;
    case Review:
        (void)records.load_recent_incorrect_words();
        break;
    case Chart:
        QVERIFY(load_daily_tally(records).has_value());
        break;
    case Start:
        records.settle_results_file();
        break;
    }
}

unsigned long long inode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_ino;
}

// Random text with what needs escaping, non-ASCII and control characters.
std::string random_text(std::mt19937& rng) {
    static const std::vector<std::string> pieces = {"a",
                                                    "Z",
                                                    " ",
                                                    "\"",
                                                    "\\",
                                                    "/",
                                                    "\t",
                                                    "\n",
                                                    "\r",
                                                    "\b",
                                                    "\f",
                                                    std::string(1, '\x01'),
                                                    std::string(1, '\x1f'),
                                                    "\x7f",
                                                    "計画",
                                                    "é",
                                                    "😀",
                                                    "{",
                                                    "]",
                                                    ",",
                                                    ":"};
    std::uniform_int_distribution<std::size_t> len(0, 12), pick(0, pieces.size() - 1);
    std::string out;
    for (std::size_t i = len(rng); i > 0; --i)
        out += pieces[pick(rng)];
    return out;
}

nlohmann::ordered_json random_record(std::mt19937& rng) {
    nlohmann::ordered_json r = nlohmann::ordered_json::object();
    std::uniform_int_distribution<int> coin(0, 3);
    r["word"] = random_text(rng);
    r["meaning"] = random_text(rng);
    nlohmann::ordered_json derivatives = nlohmann::ordered_json::array();
    for (int i = coin(rng); i > 0; --i)
        derivatives.push_back(random_text(rng));
    r["derivatives"] = derivatives;
    r["example"] = random_text(rng);
    if (coin(rng) != 0)
        r["rank"] = std::uniform_int_distribution<long long>(-1000000, 1000000000000)(rng);
    if (coin(rng) == 0)
        r[random_text(rng) + "x"] = nlohmann::ordered_json::object();
    return r;
}

} // namespace

class TestAppendJournal : public QObject {
    Q_OBJECT

private slots:
    void killed_at_each_step_next_access_settles_data();
    void killed_at_each_step_next_access_settles();
    void killed_while_putting_back_next_access_settles_data();
    void killed_while_putting_back_next_access_settles();
    void at_new_size_without_new_end_rolled_back_data();
    void at_new_size_without_new_end_rolled_back();
    void torn_journal_is_cleared_file_untouched();
    void stale_journal_file_left_alone_data();
    void stale_journal_file_left_alone();
    void changed_behind_its_back_is_checked_whole_data();
    void changed_behind_its_back_is_checked_whole();
    void long_random_run_same_bytes_as_whole_file_writes();
};

void TestAppendJournal::killed_at_each_step_next_access_settles_data() {
    QTest::addColumn<std::string>("step");
    QTest::addColumn<bool>("kept"); // the answer being written is in the file after all
    QTest::addColumn<int>("how");
    const std::pair<const char*, bool> steps[] = {
        {"mid-journal", false},     {"journal-written", false}, {"journal-synced", false},
        {"journal-durable", false}, {"mid-append", false},      {"appended", true},
        {"file-synced", true},      {"journal-cleared", true}};
    const std::pair<Access, const char*> accesses[] = {
        {Access::Grade, "grade"}, {Review, "review"}, {Chart, "chart"}, {Start, "start"}};
    for (const auto& [step, kept] : steps)
        for (const auto& [how, name] : accesses)
            QTest::addRow("%s, then %s", step, name) << std::string(step) << kept << int(how);
}

void TestAppendJournal::killed_at_each_step_next_access_settles() {
    QFETCH(std::string, step);
    QFETCH(bool, kept);
    QFETCH(int, how);
    TempWorkDir dir;
    log_answers(dir, 3);
    const std::string before = read_file(records::RESULTS_FILE);
    kill_at(dir, 3, step, "3");
    QCOMPARE(journal_holds_record(), step != "journal-cleared");

    access(static_cast<Access>(how));

    QVERIFY(!journal_holds_record());
    std::vector<LoggedAnswer> answers;
    const std::string error = read_logged_answers(read_file(records::RESULTS_FILE), answers);
    QVERIFY2(error.empty(), error.c_str());
    std::size_t i = 0;
    for (; i < 3; ++i) {
        QCOMPARE(answers.at(i).prefix, std::string("w"));
        QCOMPARE(answers.at(i).number, static_cast<long long>(i));
    }
    if (kept) {
        QCOMPARE(answers.at(i).prefix, std::string("w"));
        QCOMPARE(answers.at(i).number, 3LL);
        ++i;
    }
    if (how == Access::Grade) {
        QCOMPARE(answers.at(i).prefix, std::string("g"));
        ++i;
    }
    QCOMPARE(answers.size(), i);
    if (!kept && how != Access::Grade)
        QCOMPARE(read_file(records::RESULTS_FILE), before);
}

void TestAppendJournal::killed_while_putting_back_next_access_settles_data() {
    QTest::addColumn<std::string>("step");
    QTest::newRow("cut back, old end not yet written") << std::string("rollback-truncated");
    QTest::newRow("put back, journal not yet removed") << std::string("rolled-back");
}

void TestAppendJournal::killed_while_putting_back_next_access_settles() {
    QFETCH(std::string, step);
    TempWorkDir dir;
    log_answers(dir, 3);
    const std::string before = read_file(records::RESULTS_FILE);
    kill_at(dir, 3, "mid-append", "3");
    kill_at(dir, 3, step, "start"); // the next program, at its start
    QVERIFY(journal_holds_record());

    records::Records().settle_results_file();

    QVERIFY(!journal_holds_record());
    QCOMPARE(read_file(records::RESULTS_FILE), before);
}

void TestAppendJournal::at_new_size_without_new_end_rolled_back_data() {
    QTest::addColumn<int>("how");
    // A crash can leave a file grown to its new size before its new bytes are on disk.
    QTest::newRow("zeros where the new end should be") << 0;
    QTest::newRow("old bytes where the new end should be") << 1;
    QTest::newRow("the new end with one byte of it zero") << 2;
}

void TestAppendJournal::at_new_size_without_new_end_rolled_back() {
    QFETCH(int, how);
    TempWorkDir dir;
    log_answers(dir, 3);
    const std::string before = read_file(records::RESULTS_FILE);
    kill_at(dir, 3, "file-synced", "3");
    QVERIFY(journal_holds_record());
    std::string torn = read_file(records::RESULTS_FILE);
    // The new end begins at the old closing line break and bracket.
    const std::size_t at = before.size() - 2;
    QVERIFY(torn.size() > before.size());
    QCOMPARE(torn.substr(0, at), before.substr(0, at));
    switch (how) {
    case 0:
        std::fill(torn.begin() + static_cast<long>(at), torn.end(), '\0');
        break;
    case 1:
        for (std::size_t i = at; i < torn.size(); ++i)
            torn[i] = before[i - at];
        break;
    case 2:
        torn[at + (torn.size() - at) / 2] = '\0';
        break;
    }
    write_file(records::RESULTS_FILE, torn); // in place: the same file

    records::Records().settle_results_file();

    QVERIFY(!journal_holds_record());
    QCOMPARE(read_file(records::RESULTS_FILE), before);
}

void TestAppendJournal::torn_journal_is_cleared_file_untouched() {
    TempWorkDir dir;
    log_answers(dir, 3);
    const std::string before = read_file(records::RESULTS_FILE);
    kill_at(dir, 3, "mid-journal", "3");
    QVERIFY(journal_holds_record());
    QCOMPARE(read_file(records::RESULTS_FILE), before);
    // Cut shorter still, down to nothing: it is never taken for a whole journal.
    const std::string torn = read_file(JOURNAL);
    for (std::size_t keep : {torn.size(), torn.size() / 2, std::size_t{1}, std::size_t{0}}) {
        write_file(JOURNAL, torn.substr(0, keep));
        records::Records().settle_results_file();
        QVERIFY(!journal_holds_record());
        QCOMPARE(read_file(records::RESULTS_FILE), before);
    }
    // A whole record with any one of its bytes changed fails its checksum the same
    // way. The record is shorter than the journal, whose rest is zero padding.
    kill_at(dir, 3, "journal-durable", "3");
    const std::string whole = read_file(JOURNAL);
    const std::size_t record = whole.find('\0');
    QVERIFY(record != std::string::npos && record > 64);
    for (std::size_t i = 0; i < record; ++i) {
        std::string changed = whole;
        changed[i] ^= 1;
        write_file(JOURNAL, changed);
        records::Records().settle_results_file();
        const std::string at = "byte " + std::to_string(i) + " of " + std::to_string(record);
        QVERIFY2(!journal_holds_record(), at.c_str());
        QVERIFY2(read_file(records::RESULTS_FILE) == before, at.c_str());
    }
}

void TestAppendJournal::stale_journal_file_left_alone_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("replaced by another file") << 0;
    QTest::newRow("rewritten in place, shorter") << 1;
    // The journal keeps the 64 bytes before the end it overwrote, to tell its file by.
    QTest::newRow("rewritten in place, as long, other last entry") << 2;
    QTest::newRow("removed") << 3;
    // Longer than the append could have made it: someone else wrote there since.
    QTest::newRow("written on past the end of the answer") << 4;
    // Byte for byte the file the journal describes, but another file all the same.
    QTest::newRow("replaced by a copy of itself") << 5;
}

void TestAppendJournal::stale_journal_file_left_alone() {
    QFETCH(int, how);
    TempWorkDir dir;
    log_answers(dir, 3);
    kill_at(dir, 3, "mid-append", "3");
    const std::string torn = read_file(records::RESULTS_FILE);
    const fs::path file = records::RESULTS_FILE;
    std::string theirs;
    switch (how) {
    case 0:
        theirs = "[\n  1\n]";
        write_file("elsewhere.json", theirs);
        fs::rename("elsewhere.json", file);
        break;
    case 1:
        theirs = "[]";
        write_file(file, theirs);
        break;
    case 2:
        theirs = torn;
        theirs.replace(theirs.rfind("\"timestamp\": \"") + 14, 4, "1999");
        write_file(file, theirs);
        break;
    case 3:
        fs::remove(file);
        break;
    case 4: {
        theirs = torn + std::string(4096, ' ');
        std::ofstream out(file, std::ios::app | std::ios::binary);
        out << std::string(4096, ' ');
        break;
    }
    case 5:
        theirs = torn;
        write_file("elsewhere.json", theirs);
        fs::rename("elsewhere.json", file);
        break;
    }

    records::Records().settle_results_file();

    QVERIFY(!journal_holds_record());
    if (how == 3)
        QVERIFY(!fs::exists(file));
    else
        QCOMPARE(read_file(file), theirs);
}

void TestAppendJournal::changed_behind_its_back_is_checked_whole_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("replaced, damaged") << 0;
    QTest::newRow("changed in place, same size, damaged") << 1;
    QTest::newRow("replaced, valid, other layout") << 2;
}

void TestAppendJournal::changed_behind_its_back_is_checked_whole() {
    QFETCH(int, how);
    TempWorkDir dir;
    records::Records records;
    for (long long k = 0; k < 3; ++k)
        records.save_result(writer_record::record("w", k), writer_record::correct(k));
    const fs::path file = records::RESULTS_FILE;
    std::string text = read_file(file);
    if (how == 0 || how == 1) {
        // A bracket of the first entry's word record dropped: no longer JSON.
        text[text.find('{', 5)] = ' ';
        if (how == 0) {
            write_file("elsewhere.json", text);
            fs::rename("elsewhere.json", file);
        } else {
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            out.seekp(0);
            out << text;
        }
        QVERIFY_THROWS_EXCEPTION(
            records::RecordError,
            records.save_result(writer_record::record("w", 3), writer_record::correct(3)));
        QCOMPARE(read_file(file), text);
        return;
    }
    const auto log = nlohmann::ordered_json::parse(text);
    write_file("elsewhere.json", log.dump());
    fs::rename("elsewhere.json", file);
    records.save_result(writer_record::record("w", 3), writer_record::correct(3));
    std::vector<LoggedAnswer> answers;
    const std::string error = read_logged_answers(read_file(file), answers);
    QVERIFY2(error.empty(), error.c_str());
    QCOMPARE(answers.size(), std::size_t{4});
}

void TestAppendJournal::long_random_run_same_bytes_as_whole_file_writes() {
    constexpr int GRADES = 400;
    const unsigned seed = std::random_device{}();
    qInfo("seed %u", seed);
    // Both runs start from a log in another layout, which the first grade rewrites.
    const std::string compact =
        nlohmann::ordered_json::array({{{"word_data", {{"word", "a/b"}}},
                                        {"correct", false},
                                        {"timestamp", "2025-01-01T00:00:00"}}})
            .dump();
    auto run = [&](bool whole, std::vector<std::string>& texts,
                   std::vector<unsigned long long>& inodes) {
        TempWorkDir dir;
        write_file(records::RESULTS_FILE, compact);
        long long tick = 0;
        records::Records records({},
                                 {.clock =
                                      [&tick] {
                                          const long long t = tick++;
                                          return "2025-04-01T09:30:" + std::to_string(10 + t % 50) +
                                                 "." + std::to_string(100000 + t);
                                      },
                                  .whole_file_writes = whole});
        std::mt19937 rng(seed);
        nlohmann::ordered_json expected = nlohmann::ordered_json::parse(compact);
        for (int i = 0; i < GRADES; ++i) {
            const auto record = random_record(rng);
            const bool correct = rng() % 2 == 0;
            const std::string stamp_preview = "2025-04-01T09:30:" + std::to_string(10 + tick % 50) +
                                              "." + std::to_string(100000 + tick);
            records.save_result(record, correct);
            texts.push_back(read_file(records::RESULTS_FILE));
            inodes.push_back(inode_of(records::RESULTS_FILE));
            expected.push_back(test_support::log_entry(record, correct, stamp_preview));
            // nlohmann's own indented dump is the same text form, written independently.
            if (texts.back() != expected.dump(2)) {
                QFAIL(qPrintable(QStringLiteral("grade %1 (%2): not the indented form of the log")
                                     .arg(i)
                                     .arg(whole ? "whole" : "append")));
            }
        }
    };
    std::vector<std::string> appended, whole;
    std::vector<unsigned long long> appended_inodes, whole_inodes;
    run(false, appended, appended_inodes);
    run(true, whole, whole_inodes);
    QCOMPARE(appended.size(), std::size_t{GRADES});
    QCOMPARE(whole.size(), std::size_t{GRADES});
    for (int i = 0; i < GRADES; ++i)
        QVERIFY2(appended[i] == whole[i], qPrintable(QStringLiteral("grade %1 differs").arg(i)));
    // After the first grade rewrote it whole, the appends wrote the same file in place.
    for (int i = 2; i < GRADES; ++i)
        QCOMPARE(appended_inodes[i], appended_inodes[1]);
    QVERIFY(whole_inodes[2] != whole_inodes[1]);
}

QTEST_GUILESS_MAIN(TestAppendJournal)
#include "test_append_journal.moc"

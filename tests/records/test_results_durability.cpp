// The results file survives the program being killed at any moment, keeps the
// answers of two programs that log at the same time, oldest first, and is not
// disturbed by the temporary files that a killed program leaves behind.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

#include <QTest>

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

// Temporary files, and the journal when it holds a record. A writer killed as it
// starts may not have made the data folder yet.
int count_temporaries(const std::string& prefix) {
    int n = journal_holds_record() ? 1 : 0;
    std::error_code ec;
    for (fs::directory_iterator it(records::DATA_FOLDER, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && it->path() != JOURNAL)
            ++n;
    }
    return n;
}

const std::string RESULTS_TEMP = ".quiz_results.json.";

} // namespace

class TestResultsDurability : public QObject {
    Q_OBJECT

private slots:
    void killed_at_any_moment_keeps_every_logged_answer();
    void stale_temporary_files_are_removed_and_ignored();
    void two_writers_at_once_keep_every_answer_once();
};

void TestResultsDurability::killed_at_any_moment_keeps_every_logged_answer() {
    constexpr int KILLS = 250;
    // The writer needs a few milliseconds to start and a few per answer; kills spread
    // over this span land before, inside and between the writes.
    // A sanitized writer starts far slower; its run sets a longer window.
    const long MAX_DELAY_US = qEnvironmentVariableIntValue("PELMORA_KILL_MAX_DELAY_US") > 0
                                  ? qEnvironmentVariableIntValue("PELMORA_KILL_MAX_DELAY_US")
                                  : 20000;

    TempWorkDir dir;

    records::Records records;
    // The kill moments come from this seed; PELMORA_KILL_SEED replays a run.
    bool given = false;
    std::uint32_t seed = qEnvironmentVariable("PELMORA_KILL_SEED").toUInt(&given);
    if (!given)
        seed = std::random_device{}();
    qInfo("kill moments from seed %u; PELMORA_KILL_SEED=%u replays them", seed, seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> delay_us(0, MAX_DELAY_US);

    long long in_file = 0; // answers the results file holds
    int mid_write = 0, in_flight_landed = 0;
    std::vector<LoggedAnswer> answers;
    // The file as last checked. Appends are fast, so the log grows by many answers a
    // kill; only what came after this text is read entry by entry, or the checks
    // would grow with the square of the log.
    std::string checked;
    for (int kill = 0; kill < KILLS; ++kill) {
        WriterProcess writer(dir.path().string(), "w", in_file, 1000000);
        QVERIFY(writer.started());
        QVERIFY2(writer.collect_for(std::chrono::microseconds(delay_us(rng))),
                 "the writer stopped before it was killed");
        writer.kill_now();
        QVERIFY(writer.acks_in_order());
        const long long acknowledged = in_file + writer.acknowledged();

        // A temporary file or the journal of an append in place.
        if (count_temporaries(RESULTS_TEMP) > 0)
            ++mid_write;
        // The next access of any kind settles what the kill left.
        switch (kill % 3) {
        case 0:
            records.settle_results_file();
            break;
        case 1:
            if (fs::exists(records::DATA_FOLDER))
                (void)load_daily_tally(records);
            break;
        case 2:
            if (fs::exists(records::DATA_FOLDER))
                (void)records.load_recent_incorrect_words();
            break;
        }
        if (!fs::exists(records::RESULTS_FILE)) {
            QVERIFY2(acknowledged == 0, "answers were acknowledged but no results file exists");
            continue;
        }
        const std::string text = read_file(records::RESULTS_FILE);
        // The new entries as a log of their own: the old text but for its closing
        // "\n]" must stand unchanged, followed by a comma and the new entries.
        std::string added = text;
        long long first_added = 0;
        if (!checked.empty()) {
            const std::size_t kept = checked.size() - 2;
            QVERIFY2(text.size() >= checked.size() && text.compare(0, kept, checked, 0, kept) == 0,
                     qPrintable(QStringLiteral("kill %1: logged answers changed").arg(kill)));
            added = text == checked ? "[]" : "[" + text.substr(kept + 1);
            if (text != checked)
                QCOMPARE(text[kept], ',');
            first_added = in_file;
        }
        const std::string error = read_logged_answers(added, answers);
        QVERIFY2(error.empty(), (error + " after kill " + std::to_string(kill)).c_str());
        const auto n = first_added + static_cast<long long>(answers.size());
        // Every acknowledged answer is there; the one being written may be too.
        QVERIFY2(n == acknowledged || n == acknowledged + 1,
                 qPrintable(QStringLiteral("kill %1: %2 answers in the file, %3 acknowledged")
                                .arg(kill)
                                .arg(n)
                                .arg(acknowledged)));
        for (std::size_t i = 0; i < answers.size(); ++i) {
            QCOMPARE(answers[i].prefix, std::string("w"));
            QCOMPARE(answers[i].number, first_added + static_cast<long long>(i));
        }
        if (n == acknowledged + 1)
            ++in_flight_landed;
        in_file = n;
        checked = text;
    }
    qInfo("kills survived: %d; killed mid-write (journal or temporary file left): %d; in-flight "
          "answer already in the "
          "file: %d; answers logged: %lld; answers lost: 0",
          KILLS, mid_write, in_flight_landed, in_file);
    QVERIFY2(mid_write > 0, "no kill landed while the results file was being written");
    QVERIFY(in_file > 0);

    // A later start is not disturbed by what the kills left, and clears it away.
    QVERIFY(!records.load_recent_incorrect_words().empty());
    records.save_result(writer_record::record("w", in_file), writer_record::correct(in_file));
    QCOMPARE(count_temporaries(RESULTS_TEMP), 0);
    const std::string error = read_logged_answers(read_file(records::RESULTS_FILE), answers);
    QVERIFY2(error.empty(), error.c_str());
    QCOMPARE(static_cast<long long>(answers.size()), in_file + 1);
}

void TestResultsDurability::stale_temporary_files_are_removed_and_ignored() {
    TempWorkDir dir;
    records::Records records;
    // The first answer from another program, so that this one meets the file anew,
    // as a program does at its first grade.
    {
        WriterProcess first(dir.path().string(), "w", 0, 1);
        QVERIFY(first.started());
        QCOMPARE(first.wait(), 0);
        QCOMPARE(first.acknowledged(), 1LL);
    }
    const fs::path folder = records::DATA_FOLDER;
    write_file(folder / ".quiz_results.json.pelmora-Ab12Cd.tmp", "[\n  {\n    \"word_da");
    write_file(folder / ".quiz_results.json.backup", "kept");
    write_file(folder / ".progress.json.pelmora-Ab12Cd.tmp", "{\"ind");

    QCOMPARE(records.load_recent_incorrect_words().size(), std::size_t{1});
    QCOMPARE(records.load_progress(), 0LL);
    records.save_result(writer_record::record("w", 1), writer_record::correct(1));

    QVERIFY(!fs::exists(folder / ".quiz_results.json.pelmora-Ab12Cd.tmp"));
    QCOMPARE(read_file(folder / ".quiz_results.json.backup"), std::string("kept"));
    // The progress file's temporaries are cleared by its own next write.
    QVERIFY(fs::exists(folder / ".progress.json.pelmora-Ab12Cd.tmp"));
    records.save_progress(1);
    QVERIFY(!fs::exists(folder / ".progress.json.pelmora-Ab12Cd.tmp"));
    std::vector<LoggedAnswer> answers;
    QVERIFY(read_logged_answers(read_file(records::RESULTS_FILE), answers).empty());
    QCOMPARE(answers.size(), std::size_t{2});
}

void TestResultsDurability::two_writers_at_once_keep_every_answer_once() {
    constexpr long long EACH = 500;
    TempWorkDir dir;
    records::Records records;
    WriterProcess a(dir.path().string(), "a", 0, EACH);
    WriterProcess b(dir.path().string(), "b", 0, EACH);
    QVERIFY(a.started() && b.started());
    QCOMPARE(a.wait(), 0);
    QCOMPARE(b.wait(), 0);
    QCOMPARE(a.acknowledged(), EACH);
    QCOMPARE(b.acknowledged(), EACH);

    std::vector<LoggedAnswer> answers;
    const std::string error = read_logged_answers(read_file(records::RESULTS_FILE), answers);
    QVERIFY2(error.empty(), error.c_str());
    QCOMPARE(static_cast<long long>(answers.size()), 2 * EACH);
    // Each program's answers appear once each, in the order it logged them, and the
    // log stays oldest first across the two. Timestamps of one form compare as text.
    long long next_a = 0, next_b = 0;
    int switches = 0, out_of_order = 0;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        long long& next = answers[i].prefix == "a" ? next_a : next_b;
        QCOMPARE(answers[i].number, next);
        ++next;
        if (i > 0 && answers[i].prefix != answers[i - 1].prefix)
            ++switches;
        if (i > 0 && answers[i].timestamp < answers[i - 1].timestamp) {
            if (out_of_order == 0)
                qWarning("entry %zu at %s after one at %s", i, answers[i].timestamp.c_str(),
                         answers[i - 1].timestamp.c_str());
            ++out_of_order;
        }
    }
    QCOMPARE(next_a, EACH);
    QCOMPARE(next_b, EACH);
    QCOMPARE(out_of_order, 0);
    qInfo("two writers: %lld answers, each once; the writers took turns %d times", 2 * EACH,
          switches);
}

QTEST_GUILESS_MAIN(TestResultsDurability)
#include "test_results_durability.moc"

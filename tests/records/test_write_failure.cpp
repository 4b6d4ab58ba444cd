// A write that fails part-way (a file-size limit, a full disk, a read-only folder)
// leaves the previous file byte for byte, reports the failure, leaves no temporary
// file behind, and the same call succeeds once the cause is gone. Meanwhile review
// and the chart still read the history, as they do from a folder the user may not
// write.

#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>

#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "daily_tally.h"
#include "json_text.h"
#include "records_support.h"
#include "results_check.h"
#include "write_fault.h"
#include "writer_record.h"

using namespace pelmora;
using namespace pelmora::records;

namespace fs = std::filesystem;
using namespace test_support;

namespace {

// How far a write gets before it fails, measured on the file being replaced.
enum Reach { Nothing, OneByte, Half, AllOfTheOldSize, JournalOnly };

std::size_t reach_bytes(Reach reach, std::size_t old_size) {
    switch (reach) {
    case Nothing:
        return 0;
    case OneByte:
        return 1;
    case Half:
        return old_size / 2;
    case AllOfTheOldSize:
        return old_size;
    case JournalOnly:
        return 2 * 4096;
    }
    return 0;
}

// Temporary files, or a journal record that nobody settled.
bool temporaries_left() {
    for (const auto& e : fs::directory_iterator(records::DATA_FOLDER)) {
        const std::string name = e.path().filename().string();
        if ((name.starts_with(".quiz_results.json.") && e.path() != JOURNAL) ||
            name.starts_with(".progress.json."))
            return true;
    }
    return journal_holds_record();
}

constexpr long long OLD_ANSWERS = 40;
constexpr long long OLD_INDEX = 12;
constexpr long long NEW_INDEX = 123; // one digit longer, so the new text is the longer one

} // namespace

class TestWriteFailure : public QObject {
    Q_OBJECT

private slots:
    void save_result_fails_part_way_keeps_old_file_data() { faults(true); }
    void save_result_fails_part_way_keeps_old_file() { check(true); }
    void save_progress_fails_part_way_keeps_old_file_data() { faults(false); }
    void save_progress_fails_part_way_keeps_old_file() { check(false); }
    void history_is_read_where_the_user_may_not_write();

private:
    void faults(bool results);
    void check(bool results);
};

void TestWriteFailure::faults(bool results) {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("reach");
    QTest::newRow("file-size limit, nothing written") << int(WriteFault::SizeLimit) << int(Nothing);
    QTest::newRow("file-size limit, one byte written")
        << int(WriteFault::SizeLimit) << int(OneByte);
    QTest::newRow("file-size limit, half written") << int(WriteFault::SizeLimit) << int(Half);
    QTest::newRow("file-size limit, all but the end written")
        << int(WriteFault::SizeLimit) << int(AllOfTheOldSize);
    QTest::newRow("full disk, nothing fits") << int(WriteFault::FullDisk) << int(Nothing);
    QTest::newRow("full disk, half fits") << int(WriteFault::FullDisk) << int(Half);
    // An answer is written in place at the file's end: room for its journal, none for
    // all of it.
    if (results)
        QTest::newRow("full disk, room for the journal only")
            << int(WriteFault::FullDisk) << int(JournalOnly);
    QTest::newRow("read-only folder") << int(WriteFault::ReadOnly) << int(Nothing);
}

void TestWriteFailure::check(bool results) {
    QFETCH(int, kind);
    QFETCH(int, reach);
    TempWorkDir dir;
    records::Records records;
    WriteFault fault(static_cast<WriteFault::Kind>(kind));
    if (!fault.prepare(records::DATA_FOLDER))
        QSKIP("this process may not mount a filesystem of its own");
    for (long long k = 0; k < OLD_ANSWERS; ++k)
        records.save_result(writer_record::record("w", k), writer_record::correct(k));
    records.save_progress(OLD_INDEX);
    const std::string old_results = read_file(records::RESULTS_FILE);
    const std::string old_progress = read_file(records::PROGRESS_FILE);
    const std::size_t old_size = results ? old_results.size() : old_progress.size();

    // An answer appended in place may fit in the room left in the file's last page;
    // this one is longer than all the room a full disk leaves here.
    records::WordRecord record = writer_record::record("w", OLD_ANSWERS);
    if (results && kind == WriteFault::FullDisk)
        record["example"] = std::string(20000, 'e');
    auto write = [&] {
        if (results)
            records.save_result(record, writer_record::correct(OLD_ANSWERS));
        else
            records.save_progress(NEW_INDEX);
    };
    bool failed = false;
    QVERIFY(fault.begin(reach_bytes(static_cast<Reach>(reach), old_size)));
    try {
        write();
    } catch (const records::RecordError&) {
        failed = true;
    }
    // Reading needs no write: in a folder that has become read-only the lock file
    // can only be opened for reading.
    std::optional<DailyTally> tally;
    std::string read_error;
    try {
        (void)records.load_recent_incorrect_words();
        tally = load_daily_tally(records);
    } catch (const records::RecordError& e) {
        read_error = e.what();
    }
    fault.end();
    QVERIFY2(read_error.empty(), read_error.c_str());
    QVERIFY(tally.has_value());
    QCOMPARE(std::accumulate(tally->totals.begin(), tally->totals.end(), 0LL), OLD_ANSWERS);

    QVERIFY2(failed, "the write did not fail");
    QCOMPARE(read_file(records::RESULTS_FILE), old_results);
    QCOMPARE(read_file(records::PROGRESS_FILE), old_progress);
    QVERIFY(!temporaries_left());

    write();
    if (results) {
        const std::string text = read_file(records::RESULTS_FILE);
        const auto log = nlohmann::ordered_json::parse(text);
        QCOMPARE(static_cast<long long>(log.size()), OLD_ANSWERS + 1);
        QVERIFY(log.back()["word_data"] == record);
        // The old text kept as it was, the new entry after it, all in the indented form.
        QVERIFY(text.starts_with(old_results.substr(0, old_results.size() - 2)));
        std::string rendered;
        QVERIFY(records::json_text::canonicalize(text, rendered));
        QCOMPARE(rendered, text);
    } else {
        QCOMPARE(records.load_progress(), NEW_INDEX);
    }
}

// A data folder this user may not write (EACCES, where a read-only disk gives EROFS):
// the lock file cannot be made there, so a reader reads without it, as no writer can
// be at work there either. No permission stops root, who runs the tests, so the
// reading runs in a child process as the unprivileged user "nobody".
void TestWriteFailure::history_is_read_where_the_user_may_not_write() {
    if (::geteuid() != 0)
        QSKIP("only root can read as another user");
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        QSKIP("there is no user nobody");
    TempWorkDir dir;
    write_file(records::RESULTS_FILE, R"([
  {
    "word_data": {
      "word": "plan"
    },
    "correct": false,
    "timestamp": "2025-04-01T09:30:15"
  }
])");
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(records::DATA_FOLDER, fs::perms(0555));

    enum Outcome { Read = 0, Failed = 1, OtherWords = 2, NotNobody = 3 };
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
            ::setuid(nobody->pw_uid) != 0)
            ::_exit(NotNobody);
        try {
            records::Records records;
            const records::WordList words = records.load_recent_incorrect_words();
            ::_exit(words.size() == 1 && words[0]["word"] == "plan" ? Read : OtherWords);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ::_exit(Failed);
        }
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    fs::permissions(records::DATA_FOLDER, fs::perms(0755));
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == NotNobody)
        QSKIP("this process may not become nobody");
    QCOMPARE(WEXITSTATUS(status), int(Read));
    // Nothing was made beside the results file: no lock file, no journal.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(records::DATA_FOLDER))
        ++entries;
    QCOMPARE(entries, 1);
}

QTEST_GUILESS_MAIN(TestWriteFailure)
#include "test_write_failure.moc"

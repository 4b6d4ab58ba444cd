// The progress and results files: exact text forms, reading back, file modes and
// timestamps. Damaged files of every kind are test_damaged_files' subject.

#include <QtTest>

#include <QScopeGuard>

#include <sys/stat.h>

#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using records::DATA_FOLDER;
using records::format_timestamp;
using records::local_timestamp;
using records::local_timestamp_now;
using records::PROGRESS_FILE;
using records::RESULTS_FILE;
using records::WordList;
using records::WordRecord;
using records::WORDS_FILE;
using namespace test_support;
using nlohmann::ordered_json;

namespace {

// Key order matters here. Parsed as ordered_json, the record is written back with its keys in this
// order, which PLAN_ENTRY repeats.
const std::string PLAN =
    R"({"word": "plan", "meaning": "計画", "derivatives": ["planner", "planning"], "example": "We plan to meet at noon.", "rank": 7})";

// One log entry byte for byte, with no comma or line break after its brace, so that tests can join
// entries with ",\n" and close them with "\n]". The timestamp is the one the fixed clock in init()
// gives, and the two must change together.
const std::string PLAN_ENTRY = "  {\n"
                               "    \"word_data\": {\n"
                               "      \"word\": \"plan\",\n"
                               "      \"meaning\": \"計画\",\n"
                               "      \"derivatives\": [\n"
                               "        \"planner\",\n"
                               "        \"planning\"\n"
                               "      ],\n"
                               "      \"example\": \"We plan to meet at noon.\",\n"
                               "      \"rank\": 7\n"
                               "    },\n"
                               "    \"correct\": %1,\n"
                               "    \"timestamp\": \"2025-04-01T09:30:15.250000\"\n"
                               "  }";

// The text passes through QString only for arg(), which fills in %1. Both conversions are UTF-8,
// so the Japanese meaning comes out with the same bytes.
std::string plan_entry(bool correct) {
    return QString::fromStdString(PLAN_ENTRY).arg(correct ? "true" : "false").toStdString();
}

} // namespace

// Each test enters a fresh working directory, acts through records_ or a Records of its own, and
// compares the files' text. The exact bytes are compared in most cases, so a change of spacing,
// key order or final newline counts as a failure.
class TestRecordFiles : public QObject {
    Q_OBJECT

    // On the default paths, in each test's working directory.
    std::optional<records::Records> records_;

    // These forwarders dereference records_ unchecked. init() fills it before each test and each
    // data row.
    void save_progress(long long index) { records_->save_progress(index); }
    void save_result(const WordRecord& word, bool correct) { records_->save_result(word, correct); }
    long long load_progress() { return records_->load_progress(); }
    WordList load_words() { return records_->load_words(); }

private slots:
    void init() {
        // The clock returns the same text for each entry, so whole files can be compared. The
        // default paths are relative, so the files land in the directory the test enters
        // afterwards.
        records_.emplace(records::RecordPaths{}, records::RecordOptions{.clock = [] {
                             return std::string("2025-04-01T09:30:15.250000");
                         }});
    }
    // Runs after the test function has returned, when its TempWorkDir has already been destroyed.
    void cleanup() { records_.reset(); }

    void progress_is_written_compact_data() {
        // Qt Test matches column types exactly, hence the LL suffixes below: a plain 12 would be
        // an int and be refused for this column.
        QTest::addColumn<long long>("index");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("12") << 12LL << QByteArray("{\"index\": 12}");
        QTest::newRow("0") << 0LL << QByteArray("{\"index\": 0}");
        QTest::newRow("large") << 123456789LL << QByteArray("{\"index\": 123456789}");
    }
    void progress_is_written_compact() {
        QFETCH(long long, index);
        QFETCH(QByteArray, bytes);
        TempWorkDir dir;
        save_progress(index);
        // The whole file is compared: one space after the colon and no newline at the end.
        QCOMPARE(QByteArray::fromStdString(read_file(PROGRESS_FILE)), bytes);
        QCOMPARE(load_progress(), index);
    }

    void progress_without_folder_is_zero_and_makes_the_folder() {
        TempWorkDir dir;
        QCOMPARE(load_progress(), 0LL);
        QVERIFY(std::filesystem::is_directory(DATA_FOLDER));
        // Loading makes the folder but leaves nothing in it, neither a progress file nor a lock.
        QVERIFY(std::filesystem::is_empty(DATA_FOLDER));
    }

    // A save writes the file anew from the index alone and does not merge it into what was there,
    // so "theme" is gone after it.
    void progress_ignores_other_keys_and_drops_them_on_save() {
        TempWorkDir dir;
        write_file(PROGRESS_FILE, R"({"theme": "dark", "index": 42})");
        QCOMPARE(load_progress(), 42LL);
        save_progress(43);
        QCOMPARE(read_file(PROGRESS_FILE), std::string(R"({"index": 43})"));
    }

    void first_and_second_answer_are_written_indented() {
        TempWorkDir dir;
        // The ordered type is needed: plain nlohmann::json sorts keys, and "correct" text would
        // then come out with "derivatives" ahead of "word".
        const auto plan = ordered_json::parse(PLAN);
        save_result(plan, true);
        QCOMPARE(read_file(RESULTS_FILE), "[\n" + plan_entry(true) + "\n]");
        // The second answer goes between the first entry and the closing bracket. The first
        // entry's text must stay as it was, with only a comma added after it.
        save_result(plan, false);
        QCOMPARE(read_file(RESULTS_FILE),
                 "[\n" + plan_entry(true) + ",\n" + plan_entry(false) + "\n]");
    }

    void empty_array_takes_the_first_entry_as_if_absent() {
        TempWorkDir dir;
        // Blanks inside and around the brackets make this differ from a bare "[]". None of them
        // may survive in the saved file.
        write_file(RESULTS_FILE, " [ ] \n");
        save_result(ordered_json::parse(PLAN), true);
        QCOMPARE(read_file(RESULTS_FILE), "[\n" + plan_entry(true) + "\n]");
    }

    void texts_are_escaped_only_where_needed() {
        TempWorkDir dir;
        ordered_json record = ordered_json::object();
        // The quote, backslash and tab need escapes. The solidus and the DEL byte 0x7f do not, and
        // must be written as they are.
        record["word"] = "a\"b\\c\td/e\x7f";
        record["meaning"] = "意味\x01\n\r\b\f";
        // Empty containers are written as [] and {} on the key's own line, even in the indented
        // form.
        record["derivatives"] = ordered_json::array();
        record["example"] = ordered_json::object();
        save_result(record, false);
        const std::string expected = "[\n"
                                     "  {\n"
                                     "    \"word_data\": {\n"
                                     "      \"word\": \"a\\\"b\\\\c\\td/e\x7f\",\n"
                                     "      \"meaning\": \"意味\\u0001\\n\\r\\b\\f\",\n"
                                     "      \"derivatives\": [],\n"
                                     "      \"example\": {}\n"
                                     "    },\n"
                                     "    \"correct\": false,\n"
                                     "    \"timestamp\": \"2025-04-01T09:30:15.250000\"\n"
                                     "  }\n"
                                     "]";
        QCOMPARE(read_file(RESULTS_FILE), expected);
    }

    void word_list_records_are_logged_whole_in_file_order() {
        TempWorkDir dir;
        // The key order is unusual and "note" is an extra key, so a writer that picked out known
        // fields or used a fixed order would fail. The number in "big" is 2^64 - 1, which fits an
        // unsigned 64-bit integer but not a signed one.
        write_file(WORDS_FILE, R"([{"rank": 3, "word": "w", "meaning": "m", "derivatives": [],
            "example": "e", "note": {"level": "B2", "score": 1.5, "big": 18446744073709551615,
            "neg": -4, "tiny": 1e-7, "whole": 2.0}}])");
        const WordList words = load_words();
        QCOMPARE(words.size(), std::size_t(1));
        save_result(words[0], true);
        const std::string text = read_file(RESULTS_FILE);
        // Checked on the raw text, apart from any parsing: "rank" comes first, as in the word
        // list.
        QVERIFY(text.find("\"word_data\": {\n      \"rank\": 3,\n      \"word\": \"w\"") !=
                std::string::npos);
        const auto back = ordered_json::parse(text);
        QCOMPARE(back[0]["word_data"].dump(), words[0].dump()); // same values, same key order
        // Read as an unsigned integer, since a double cannot hold this value and would round it up
        // to 2^64.
        QCOMPARE(back[0]["word_data"]["note"]["big"].get<std::uint64_t>(), 18446744073709551615ULL);
        QCOMPARE(back[0]["word_data"]["note"]["tiny"].get<double>(), 1e-7);
    }

    void another_layout_is_rewritten_in_the_indented_form() {
        TempWorkDir dir;
        // Compact, escaped non-ASCII, CR LF, odd spacing and an escaped solidus.
        write_file(RESULTS_FILE,
                   "[{\"word_data\":{\"word\":\"plan\",\"meaning\":\"\\u8a08\\u753b\","
                   "\"derivatives\":[\"planner\",\"planning\"],\"example\":\"We plan to meet "
                   "at noon.\",\"rank\":7},\"correct\":true,\r\n \"timestamp\":"
                   "\"2025-04-01T09:30:15.250000\"}]\r\n");
        save_result(ordered_json::parse(PLAN), false);
        QCOMPARE(read_file(RESULTS_FILE),
                 "[\n" + plan_entry(true) + ",\n" + plan_entry(false) + "\n]");
    }

    void saving_keeps_the_mode_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("set"); // the mode the user gives the file, or -1 for a new file
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("compact"); // the file put in another layout before the save
        for (const char* file : {"progress", "results"}) {
            // A new file gets 0666 less the umask bits: 022 leaves 0644, and 027 in the next row
            // leaves 0640.
            QTest::addRow("%s, new, umask 022", file) << file << 022 << -1 << 0644 << false;
            QTest::addRow("%s, new, umask 027", file) << file << 027 << -1 << 0640 << false;
            QTest::addRow("%s, set to 0640", file) << file << 022 << 0640 << 0640 << false;
            // Umask 022 would strip the group write bit and leave 0644, so this row tells a kept
            // mode from one given afresh.
            QTest::addRow("%s, set to 0664", file) << file << 022 << 0664 << 0664 << false;
        }
        // An answer is written in place; a log in another layout is written whole, as a
        // new file put in the old one's place.
        QTest::newRow("results in another layout, set to 0640")
            << "results" << 022 << 0640 << 0640 << true;
        // The replacement is a new file, so the old mode has to be carried over to it. Creation
        // under umask 022 alone would not give 0664.
        QTest::newRow("results in another layout, set to 0664")
            << "results" << 022 << 0664 << 0664 << true;
    }
    void saving_keeps_the_mode() {
        QFETCH(QString, file);
        QFETCH(int, umask);
        QFETCH(int, set);
        QFETCH(int, mode);
        QFETCH(bool, compact);
        TempWorkDir dir;
        // The umask belongs to the whole process. The guard below puts it back even when a failed
        // QCOMPARE returns early, or later tests would create files under it.
        const mode_t old_mask = ::umask(static_cast<mode_t>(umask));
        const auto restore = qScopeGuard([old_mask] { ::umask(old_mask); });
        const bool progress = file == QLatin1String("progress");
        const std::string path = progress ? PROGRESS_FILE : RESULTS_FILE;
        const auto save = [this, progress] {
            if (progress)
                save_progress(3);
            else
                save_result(ordered_json::parse(PLAN), true);
        };
        // With -1 nothing is saved here, so the save under test is the one that creates the file.
        // Otherwise a first save creates it and chmod, which the umask does not affect, sets the
        // mode to be kept.
        if (set >= 0) {
            save();
            QCOMPARE(::chmod(path.c_str(), static_cast<mode_t>(set)), 0);
        }
        struct stat was {};
        if (compact) {
            // Rewritten in place, so that it keeps its mode.
            write_file(path, ordered_json::parse(read_file(path)).dump());
            // The inode is noted after the compact rewrite and just before the save, for the
            // comparison at the end.
            QCOMPARE(::stat(path.c_str(), &was), 0);
        }
        save();
        struct stat st {};
        QCOMPARE(::stat(path.c_str(), &st), 0);
        // The mask drops the file type bits from st_mode and keeps the permissions with the
        // setuid, setgid and sticky bits.
        QCOMPARE(static_cast<int>(st.st_mode & 07777), mode);
        // A write in place would keep the mode by itself. A changed inode proves that the file was
        // replaced, so that the row tests what it is meant to.
        if (compact)
            QVERIFY2(st.st_ino != was.st_ino, "the log was not written whole");
    }

    // A plain file stands where the folder should be. Loading falls back to 0 without an error,
    // but saving must throw, since an answer or index would otherwise be lost unnoticed.
    void a_file_named_like_the_data_folder_survives() {
        TempWorkDir dir;
        write_file(DATA_FOLDER, "mine");
        QCOMPARE(load_progress(), 0LL);
        QVERIFY_THROWS_EXCEPTION(records::RecordError, save_progress(3));
        QVERIFY_THROWS_EXCEPTION(records::RecordError,
                                 save_result(ordered_json::parse(PLAN), true));
        // Neither the load nor the failed saves may remove or overwrite the user's file to make
        // room for the folder.
        QCOMPARE(read_file(DATA_FOLDER), std::string("mine"));
    }

    void word_list_in_a_folder_of_its_own() {
        TempWorkDir dir;
        // The rank is text here and a number in other tests. It must come back as the string it
        // was.
        write_file("share/" + WORDS_FILE, R"([{"word": "a", "meaning": "b", "derivatives": [],
            "example": "c", "rank": "A-1"}])");
        // Only the word list's path is set; the other paths keep their defaults.
        const records::Records shared({.words_file = dir.path() / "share" / WORDS_FILE});
        const WordList words = shared.load_words();
        QCOMPARE(words.size(), std::size_t(1));
        QCOMPARE(words[0]["rank"].get<std::string>(), std::string("A-1"));
    }

    void timestamps_drop_a_zero_fraction_data() {
        QTest::addColumn<long>("micros");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole second") << 0L << "2025-04-01T09:30:15";
        // The fraction is padded to six digits. Unpadded, 5 microseconds would read as ".5", half
        // a second.
        QTest::newRow("5 microseconds") << 5L << "2025-04-01T09:30:15.000005";
        QTest::newRow("quarter") << 250000L << "2025-04-01T09:30:15.250000";
    }
    void timestamps_drop_a_zero_fraction() {
        QFETCH(long, micros);
        QFETCH(QString, expected);
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 125 and 3 mean April 2025.
        t.tm_year = 125;
        t.tm_mon = 3;
        t.tm_mday = 1;
        t.tm_hour = 9;
        t.tm_min = 30;
        t.tm_sec = 15;
        QCOMPARE(QString::fromStdString(format_timestamp(t, micros)), expected);
    }

    // A fixed instant in a fixed zone nine hours east of UTC, without the zone
    // database: the local date and time, not UTC's, and the day changes at local
    // midnight.
    void local_time_of_an_instant_data() {
        QTest::addColumn<qlonglong>("seconds");
        QTest::addColumn<long>("micros");
        QTest::addColumn<QString>("expected");
        // 1743467415 is 00:30:15 UTC on 1 April 2025, and nine hours more give 09:30:15.
        QTest::newRow("morning") << 1743467415LL << 250000L << "2025-04-01T09:30:15.250000";
        QTest::newRow("just before midnight")
            << 1743519599LL << 999999L << "2025-04-01T23:59:59.999999";
        // This instant is 15:00 UTC on 1 April, so a date taken from UTC would be a day behind. It
        // also has no fraction to show.
        QTest::newRow("midnight") << 1743519600LL << 0L << "2025-04-02T00:00:00";
    }
    void local_time_of_an_instant() {
        QFETCH(qlonglong, seconds);
        QFETCH(long, micros);
        QFETCH(QString, expected);
        const QByteArray old_tz = qgetenv("TZ");
        // qgetenv gives an empty array both for an unset and for an empty variable, so whether TZ
        // was set is kept apart.
        const bool had_tz = qEnvironmentVariableIsSet("TZ");
        // Restores the zone on an early return as well. tzset() has to follow the change of TZ, so
        // that the C library takes it up for later tests.
        const auto restore = qScopeGuard([&] {
            if (had_tz)
                qputenv("TZ", old_tz);
            else
                qunsetenv("TZ");
            ::tzset();
        });
        // POSIX zone strings count the offset westward, so -9 means nine hours east of UTC. No
        // daylight saving rule is given.
        qputenv("TZ", "JST-9");
        ::tzset();
        QCOMPARE(QString::fromStdString(local_timestamp(static_cast<std::time_t>(seconds), micros)),
                 expected);
    }

    // Existing data is found by these names, so a change to one would leave a user's files behind.
    // The word list lies beside the data folder, the other files inside it.
    void default_paths_are_the_programs_names_data() {
        QTest::addColumn<std::string>("path");
        QTest::addColumn<std::string>("expected");
        const records::RecordPaths paths;
        QTest::newRow("data folder") << paths.data_folder.string() << std::string("Pelmora_data");
        QTest::newRow("word list")
            << paths.words_file.string() << std::string("premium_words.json");
        QTest::newRow("progress") << paths.progress_file().string()
                                  << std::string("Pelmora_data/progress.json");
        QTest::newRow("results") << paths.results_file().string()
                                 << std::string("Pelmora_data/quiz_results.json");
        QTest::newRow("lock") << paths.lock_file().string()
                              << std::string("Pelmora_data/.quiz_results.lock");
        QTest::newRow("journal") << paths.journal_file().string()
                                 << std::string("Pelmora_data/.quiz_results.json.pelmora-journal");
    }
    void default_paths_are_the_programs_names() {
        QFETCH(std::string, path);
        QFETCH(std::string, expected);
        QCOMPARE(path, expected);
    }

    // Two records in one process, each on a folder of its own given by path: each
    // writes only there, with its own clock and step hook, and what one has checked
    // of its results file is not forgotten when the other writes.
    void two_records_keep_apart() {
        // An empty working directory gives the last check its meaning: a data folder found there
        // could only come from this test.
        TempWorkDir work;
        QTemporaryDir first_dir, second_dir;
        // "mine" does not exist yet, so the first save has to create it.
        const std::filesystem::path first_folder =
            std::filesystem::path(first_dir.path().toStdString()) / "mine";
        const std::filesystem::path second_folder =
            std::filesystem::path(second_dir.path().toStdString()) / "mine";
        // Static, so that the hook can count without capturing anything. It is set to 0 again
        // below because it keeps its value if the test runs twice in one process.
        static int first_steps = 0;
        first_steps = 0;
        records::Records first({.data_folder = first_folder},
                               {.clock = [] { return std::string("2025-01-01T08:00:00"); },
                                .step_hook =
                                    [](const char*) {
                                        ++first_steps;
                                    }});
        // No step hook is given here, so first_steps counts the first records' steps alone.
        records::Records second({.data_folder = second_folder}, {.clock = [] {
                                    return std::string("2025-02-02T09:00:00");
                                }});
        const ordered_json plan = ordered_json::parse(PLAN);
        first.save_result(plan, true);
        first.save_result(plan, false); // appended: the file is known to `first` now
        const int steps_after_first = first_steps;
        QVERIFY(steps_after_first > 0);
        // Left by a program that ended part-way; looked for only in a file new to us.
        const std::filesystem::path stale = first_folder / ".quiz_results.json.pelmora-Ab12Cd.tmp";
        write_file(stale, "[");

        second.save_result(plan, false);
        second.save_progress(4);
        // The save that decides the test: had the second records' writes made the first forget its
        // file, this one would look for leftovers again and remove the stale file.
        first.save_result(plan, true);
        first.save_progress(7);

        // The first records' hook must still be called after the second records, which have none,
        // were made and used.
        QVERIFY(first_steps > steps_after_first);
        QVERIFY2(std::filesystem::exists(stale),
                 "the second records made the first forget its file");
        const auto first_log = ordered_json::parse(read_file(first_folder / "quiz_results.json"));
        const auto second_log = ordered_json::parse(read_file(second_folder / "quiz_results.json"));
        QCOMPARE(first_log.size(), std::size_t(3));
        QCOMPARE(second_log.size(), std::size_t(1));
        // Entry 2 was saved after the second records had written, so it would carry the February
        // time if the clock were shared.
        QCOMPARE(first_log[2]["timestamp"].get<std::string>(), std::string("2025-01-01T08:00:00"));
        QCOMPARE(second_log[0]["timestamp"].get<std::string>(), std::string("2025-02-02T09:00:00"));
        QCOMPARE(read_file(first_folder / "progress.json"), std::string("{\"index\": 7}"));
        QCOMPARE(read_file(second_folder / "progress.json"), std::string("{\"index\": 4}"));
        QVERIFY(std::filesystem::exists(second_folder / ".quiz_results.lock"));
        // Nothing in the working directory.
        QVERIFY(!std::filesystem::exists(DATA_FOLDER));
    }

    void the_local_clock_stamps_entries() {
        TempWorkDir dir;
        // Replaces the fixed clock from init() with the default options, whose clock is the real
        // local one.
        records_.emplace();
        const std::string before = local_timestamp_now();
        save_result(ordered_json::parse(PLAN), true);
        const std::string after = local_timestamp_now();
        const std::string ts = ordered_json::parse(read_file(RESULTS_FILE))[0]["timestamp"];
        // The fraction is optional, because a time that falls on a whole second is written without
        // it.
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d{6})?$")
                     .match(QString::fromStdString(ts))
                     .hasMatch(),
                 ts.c_str());
        // Taken between the two readings of the clock, across midnight too.
        QVERIFY2(ts.substr(0, 10) == before.substr(0, 10) ||
                     ts.substr(0, 10) == after.substr(0, 10),
                 (before + " " + ts + " " + after).c_str());
    }
};

// Makes a main() with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRecordFiles)
#include "test_record_files.moc"

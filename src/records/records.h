#pragma once
// The study record files of one data folder: the shipped word list, the saved
// position and the log of graded answers. Every call goes to the file system; what
// an object keeps between calls only spares work (the identity of a results file it
// has checked, the journal whose folder entry it has made durable).

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "answer.h"
#include "append_journal.h"
#include "file_io.h"
#include "record_error.h"
#include "results_reader.h"

namespace pelmora::records {

// A word record is kept whole, keys in file order, as the word list holds it.
using WordRecord = nlohmann::ordered_json;
using WordList = std::vector<WordRecord>;

// The names the program uses; relative paths resolve against the working directory
// at each call.
inline const std::string DATA_FOLDER = "Pelmora_data";
inline const std::string PROGRESS_FILE = DATA_FOLDER + "/progress.json";
inline const std::string RESULTS_FILE = DATA_FOLDER + "/quiz_results.json";
inline const std::string WORDS_FILE = "premium_words.json";

struct RecordPaths {
    std::filesystem::path data_folder = DATA_FOLDER;
    std::filesystem::path words_file = WORDS_FILE;

    std::filesystem::path progress_file() const { return data_folder / "progress.json"; }
    std::filesystem::path results_file() const { return data_folder / "quiz_results.json"; }
    // Taken by every write to the data folder, so that no running program sees a
    // temporary file of another one's write as stale.
    std::filesystem::path lock_file() const { return data_folder / ".quiz_results.lock"; }
    // Beside the results file; it holds a record only while a grade changes the
    // file's end.
    std::filesystem::path journal_file() const {
        return data_folder / ".quiz_results.json.pelmora-journal";
    }
};

// "YYYY-MM-DDTHH:MM:SS" plus ".ffffff" unless the microseconds are zero.
std::string format_timestamp(const std::tm& local, long microseconds);
// The local time at `seconds` since the epoch and `microseconds` past them.
std::string local_timestamp(std::time_t seconds, long microseconds);
std::string local_timestamp_now();

// One graded answer to log: the word's record as the card had it, right or wrong,
// for a typed answer what was typed, and the position to save after it, if any.
struct Grade {
    const WordRecord& word_data;
    bool correct;
    std::optional<std::string> typed = std::nullopt;
    std::optional<long long> position = std::nullopt;
    // Which way a typed answer's card asked.
    Direction direction = Direction::JapaneseToEnglish;
};

// What became of a grade. The answer is logged when it has its stamp; a failure is
// either why it was not, or that the position after it could not be saved.
struct Logged {
    std::string timestamp;
    std::optional<RecordError> failure;
    bool logged() const { return !timestamp.empty(); }
};

// Whatever hands out the answers of a results log: the Records of a data folder, or
// a snapshot of its log taken for another thread.
class AnswerSource {
public:
    // Reads the results file into `log`, each answer handed to `sink` as it is read or,
    // without one, kept in the log. False when there is none; throws
    // ResultsUnreadable when it cannot be read, is not JSON or does not hold an array.
    // Creates nothing.
    virtual bool read_answers(ResultsLog& log, const AnswerSink& sink = {}) = 0;

protected:
    ~AnswerSource() = default;
};

// The results log as it stood at one moment: the file open, and the length of its
// entries that were whole then. Reading it takes no lock and nothing of the Records
// that took it, so another thread may read it while this program or another one
// grades: an append rewrites only the end of the log, which the snapshot knows, and a
// whole-file write replaces the file by renaming, leaving the open one as it was.
class LogSnapshot : public AnswerSource {
public:
    // No results file.
    LogSnapshot() = default;
    LogSnapshot(LogSnapshot&&) = default;

    // Reads with a parser of the log's own, as Records::read_answers does.
    bool read_answers(ResultsLog& log, const AnswerSink& sink = {}) override;
    // Reads from now on end with ReadStopped soon after `stop` is set.
    void stop_when(std::shared_ptr<const std::atomic<bool>> stop) { stop_ = std::move(stop); }
    // Checks the whole file as the snapshot opened it, on any thread: its identity
    // when it is valid, in the indented form and holds an entry, unchanged since, so
    // that a grade may append to it in place (Records::vouch_for_form); nothing
    // otherwise, and nothing without a file.
    std::optional<platform::FileIdentity> check_form() const;

private:
    friend class Records;
    std::shared_ptr<const std::atomic<bool>> stop_;
    std::string path_;
    std::optional<platform::OpenFile> file_;
    long long length_ = 0;
    std::string known_end_;
};

// What the Records of one data folder know of its results file, shared between a
// Records and the copies it makes for another thread (Records::twin), so that a
// check made on one thread spares the others the read. Any thread may call it.
class KnownForm {
public:
    // The file as a Records last wrote it or checked it whole, when it was valid, in
    // the indented form and held an entry: while the file keeps that identity,
    // nobody else has changed it, and it needs no new check.
    bool known(const platform::FileIdentity& id) const;
    void set_known(std::optional<platform::FileIdentity> id);
    // The same, checked by a read elsewhere (LogSnapshot::check_form) and not yet
    // used by a grade.
    void vouch(const platform::FileIdentity& checked);
    bool vouched(const platform::FileIdentity& id) const;
    // Whether `id` was vouched for; the vouching is used up either way.
    bool take_vouched(const platform::FileIdentity& id);

private:
    mutable std::mutex mutex_;
    std::optional<platform::FileIdentity> known_;
    std::optional<platform::FileIdentity> vouched_;
};

// What tests and benchmarks change; the program takes the defaults.
struct RecordOptions {
    // Stamps each result entry.
    std::function<std::string()> clock = local_timestamp_now;
    // Every grade rewrites the whole results file, as before appends in place; for
    // the benchmark and the tests that compare the two.
    bool whole_file_writes = false;
    // Called at each step of an append and of putting one back, with the step's
    // name; tests stop a writer there.
    records::append_journal::StepHook step_hook = nullptr;
};

class Records : public AnswerSource {
public:
    explicit Records(RecordPaths paths = {}, RecordOptions options = {});
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    // A Records on the same paths and options for another thread, sharing what this
    // one knows of the results file: a grade either of them appends, or a check
    // either is vouched, spares the other the read. Each keeps its own parser and
    // journal; the two take turns through the lock as two programs do.
    std::unique_ptr<Records> twin() const;

    const RecordPaths& paths() const { return paths_; }

    // Creates the data folder when nothing of that name exists.
    void ensure_data_folder() const;

    // The word list in file order. Throws RecordError with a Words… kind naming the
    // file, or WordInvalid naming the word and field.
    WordList load_words() const;
    // The full path load_words reads.
    std::string words_path() const;

    // The saved position; 0 without a progress file. Throws ProgressUnreadable when
    // the file cannot be read or is damaged.
    long long load_progress() const;
    // The file on disk is unchanged when this throws.
    void save_progress(long long index);

    // Appends one result entry; the file on disk is unchanged when this throws. When
    // another program keeps the results file locked, gives up after a few seconds.
    void save_result(const WordRecord& word_data, bool correct);

    // A grade as one transaction under one lock: the answer appended as save_result
    // appends it, then the position saved as save_progress saves it. Throws nothing.
    Logged record_grade(const Grade& grade);

    // Puts back the end of the results file when a program ended part-way through a
    // grade; run at program start. Failures are logged; the next access tries again.
    void settle_results_file();

    // The up to `limit` distinct words most recently answered wrong, newest miss
    // first. Empty without a results file.
    WordList load_recent_incorrect_words(int limit = 20);

    // Reads the results file as AnswerSource says, with this object's parser.
    bool read_answers(ResultsLog& log, const AnswerSink& sink = {}) override;

    // The log as it stands now, to be read later, by any thread: the shared lock is
    // held only while the length of its whole entries is taken (a journal left by a
    // program that ended part-way through a grade is settled first). Without a
    // results file, one that reads as none; creates nothing. Throws ResultsUnreadable
    // when the file cannot be opened.
    LogSnapshot snapshot_log();

    // Takes a check of the whole log made off the window's thread
    // (LogSnapshot::check_form): while the file keeps that identity, the next grade
    // appends in place without reading the log again.
    void vouch_for_form(const platform::FileIdentity& checked) { form_->vouch(checked); }
    // What this object and its twins know of the results file, for a check on
    // another thread to vouch into directly.
    const std::shared_ptr<KnownForm>& known_form() const { return form_; }

    // Whether the next grade appends in place without reading the log, asked with
    // no more than an open and a stat: the file is one this object or a twin wrote
    // or that a check vouched for, unchanged since and writable, whole-file writes
    // are off and no journal waits to be settled. True without a results file (a
    // new log is written whole, but is tiny) and for a file that cannot be opened
    // (the grade fails at once). Reads nothing, throws nothing.
    bool appends_without_reading() const;

    // The timestamp for a new result entry, from the clock.
    std::string stamp_now() const { return options_.clock(); }

private:
    std::string append_locked(const Grade& grade, bool& fresh);
    void write_progress_locked(long long index, bool look_for_temporaries);
    // The error of the kind for the file_io error being handled.
    RecordError not_saved(RecordError::Kind kind);
    void settle_journal(records::append_journal::Journal& journal);
    std::optional<records::append_journal::Journal> open_settled_journal();

    RecordPaths paths_;
    RecordOptions options_;
    // What this object and its twins know of the results file.
    std::shared_ptr<KnownForm> form_ = std::make_shared<KnownForm>();
    records::append_journal::Watch journal_watch_;
    ResultsParser parser_;
};

// Throws ResultsUnreadable for an entry that is not what the reader needs; `why`
// follows "the results file ".
[[noreturn]] void results_damaged(const std::string& why);

} // namespace pelmora::records

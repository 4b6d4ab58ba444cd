#include "data_manager.h"

#include <optional>
#include <string_view>

#include "append_journal.h"
#include "error_log.h"
#include "file_io.h"
#include "json_text.h"
#include "record_files.h"

namespace data_manager {

using nlohmann::ordered_json;

namespace {

// Beside the results file; it holds a record only while a grade changes the file's end.
const std::string JOURNAL_FILE = DATA_FOLDER + "/.quiz_results.json.pelmora-journal";

// The results file as this program last wrote it or last checked it whole, when it
// was valid, in the indented form and held an entry. While the file keeps that
// identity, nobody else has changed it, and it needs no new check.
std::optional<file_io::FileIdentity> known_good;

bool whole_file_writes = false;

// Under the exclusive lock: puts back the end of a grade that a program ended
// part-way through.
void settle_journal(append_journal::Journal& journal) {
    const append_journal::Outcome outcome = journal.recover(RESULTS_FILE);
    if (outcome == append_journal::Outcome::NoJournal)
        return;
    known_good.reset();
    switch (outcome) {
    case append_journal::Outcome::RolledBack:
        error_log::warning(RESULTS_FILE + ": an answer cut off part-way was taken back");
        break;
    case append_journal::Outcome::Completed:
        error_log::warning(RESULTS_FILE + ": an answer written in full was kept");
        break;
    default:
        break;
    }
}

// The journal, when there is one, with whatever a program that ended part-way
// through a grade left in it settled. Under the exclusive lock.
std::optional<append_journal::Journal> open_settled_journal() {
    std::optional<append_journal::Journal> journal = append_journal::Journal::open(JOURNAL_FILE);
    if (journal)
        settle_journal(*journal);
    return journal;
}

// True when the log was read as an array, false when there is none; throws with
// `message` for the user when it is not a JSON array.
bool found_array(ResultsLog::Verdict verdict, const ResultsLog& log, const char* message) {
    switch (verdict) {
    case ResultsLog::Verdict::Missing:
        return false;
    case ResultsLog::Verdict::NotJson:
        throw StudyError(message, RESULTS_FILE + " is not valid JSON (" + log.problem() + ")");
    case ResultsLog::Verdict::NotArray:
        throw StudyError(message, RESULTS_FILE + " does not hold an array");
    case ResultsLog::Verdict::Read:
        break;
    }
    return true;
}

// Reads and checks the whole log. Its text in the indented form: the text read into
// `log` itself or, for a valid text in another layout, `rendered`.
std::string_view checked_log_text(const file_io::OpenFile& file, ResultsLog& log,
                                  std::string& rendered) {
    if (!found_array(log.check(file.read_text(ResultsLog::padding()), false), log,
                     MSG_RESULT_NOT_SAVED))
        return "[]";
    if (log.in_indented_form())
        return log.text();
    if (!json::canonicalize(log.text(), rendered))
        throw StudyError(MSG_RESULT_NOT_SAVED, RESULTS_FILE + " is not valid JSON");
    return rendered;
}

} // namespace

void save_result(const WordRecord& word_data, bool correct) {
    ensure_data_folder();
    std::string old_end(json::LINE_BREAK);
    old_end += ']';

    try {
        // Two running programs must not both read the old log and each drop the
        // other's entry.
        file_io::Lock lock(LOCK_FILE);
        // Stamped only now, so that of two programs grading at once, the one that
        // waited for the other logs the later time, and the log stays oldest first.
        ordered_json entry = ordered_json::object();
        entry["word_data"] = word_data;
        entry["correct"] = correct;
        entry["timestamp"] = stamp_now();
        // The new end of the log: the entry after the last one, and the closing bracket.
        std::string tail = ",";
        tail.append(json::LINE_BREAK);
        tail += "  ";
        json::render(entry, 1, tail);
        tail.append(json::LINE_BREAK);
        tail += ']';

        // Made at the first append, so that a log never appended to has none.
        std::optional<append_journal::Journal> journal = open_settled_journal();
        std::optional<file_io::OpenFile> file = file_io::OpenFile::open(RESULTS_FILE);
        const bool known = file && known_good == file->opened_as();
        if (!known) {
            // Every temporary results file is made under this lock, so any left now is
            // from a program that ended part-way through a write. An append makes
            // none, so they are looked for only when the file is new to this program.
            file_io::remove_stale_temporaries(RESULTS_FILE);
        }
        std::string_view log_text = "[]";
        ResultsLog old;
        std::string rendered; // only when the old text is not in the indented form
        if (file) {
            const file_io::FileIdentity& id = file->opened_as();
            const long long at = id.size - static_cast<long long>(old_end.size());
            const bool can_append = !whole_file_writes && file->writable();
            // Where it cannot be appended to, the log is read whole to be written whole.
            bool appendable =
                can_append && known && at > 0 && file->read_at(at, old_end.size()) == old_end;
            if (!appendable) {
                known_good.reset();
                log_text = checked_log_text(*file, old, rendered);
                // The indented form of a log with entries ends in a line break and "]".
                appendable = can_append && log_text.data() == old.text().data() &&
                             static_cast<long long>(log_text.size()) == id.size &&
                             log_text.ends_with(old_end) && log_text != "[]";
                if (appendable && file->identity().size != id.size)
                    throw file_io::FileError(RESULTS_FILE + " changed while being read");
            }
            if (appendable) {
                if (!journal)
                    journal.emplace(append_journal::Journal::open_or_create(JOURNAL_FILE));
                journal->replace_end(*file, at, tail);
                known_good = file->identity();
                return;
            }
        }
        // A new log, an empty one or one in another layout is written whole.
        log_text.remove_suffix(1);
        if (log_text.size() > 1)
            log_text.remove_suffix(json::LINE_BREAK.size());
        else
            tail.erase(0, 1); // no entry before this one
        file.reset();
        file_io::replace(RESULTS_FILE, {log_text, tail});
        known_good = whole_file_writes ? std::nullopt : file_io::identity_of(RESULTS_FILE);
    } catch (const file_io::LockBusy& e) {
        throw StudyError(MSG_RESULTS_BUSY, e.what());
    } catch (const file_io::NotPlainFile& e) {
        known_good.reset();
        throw StudyError(not_plain_file_message(e.path().string(), MSG_RESULT_NOT_SAVED), e.what());
    } catch (const file_io::FileError& e) {
        known_good.reset();
        throw StudyError(MSG_RESULT_NOT_SAVED, e.what());
    }
}

void settle_results_file() {
    try {
        if (!append_journal::pending(JOURNAL_FILE))
            return;
        file_io::Lock lock(LOCK_FILE);
        open_settled_journal();
    } catch (const file_io::FileError& e) {
        error_log::warning(std::string(e.what()) + "; the next access tries again");
    }
}

void set_whole_file_writes(bool on) {
    whole_file_writes = on;
    known_good.reset();
}

void forget_known_results_file() {
    known_good.reset();
}

bool read_results_log(ResultsLog& log) {
    ResultsLog::Verdict verdict;
    try {
        // Without a results file there is nothing to wait for, and no lock file is
        // made. A grade replaces the file by renaming, so it never seems to vanish.
        if (!file_io::identity_of(RESULTS_FILE))
            return false;
        // Shared: readers take turns with a grade, never with each other, and so
        // never see the end of the log half-written.
        std::optional<file_io::Lock> lock;
        lock.emplace(LOCK_FILE, file_io::Lock::Shared);
        if (append_journal::pending(JOURNAL_FILE)) {
            lock.reset();
            lock.emplace(LOCK_FILE);
            open_settled_journal();
        }
        verdict = log.read(RESULTS_FILE, true);
    } catch (const file_io::NotPlainFile& e) {
        throw StudyError(not_plain_file_message(e.path().string(), MSG_RESULTS_UNREADABLE),
                         e.what());
    } catch (const file_io::FileError& e) {
        throw StudyError(MSG_RESULTS_UNREADABLE, e.what());
    }
    return found_array(verdict, log, MSG_RESULTS_UNREADABLE);
}

} // namespace data_manager

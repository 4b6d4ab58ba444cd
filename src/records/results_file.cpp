#include "records.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "append_journal.h"
#include "error_log.h"
#include "file_failure.h"
#include "file_io.h"
#include "json_text.h"
#include "log_rewrite.h"
#include "results_reader.h"

namespace pelmora::records {

using nlohmann::ordered_json;
using Kind = RecordError::Kind;

namespace {

// Line and column, both from 1, of byte `at` of `text`: lines end at a line feed (a
// carriage return before it is part of the line's end), and a column counts
// characters, as an editor shows them, not bytes.
std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n') {
            ++line;
            start = i + 1;
        }
    std::size_t column = 1;
    for (std::size_t i = start; i < at; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++column;
    return {line, column};
}

// True when the log was read as an array, false when there is none; throws with
// `message` for the user when it is not a JSON array.
bool found_array(ResultsLog::Verdict verdict, const ResultsLog& log, const std::string& path,
                 Kind kind) {
    switch (verdict) {
    case ResultsLog::Verdict::Missing:
        return false;
    case ResultsLog::Verdict::NotJson: {
        RecordError error(kind, path + " is not valid JSON (" + log.problem() + ")");
        if (const std::optional<std::size_t> at = log.stopped_at()) {
            const auto [line, column] = line_and_column(log.text(), *at);
            error = RecordError(kind, path + " is not valid JSON (" + log.problem() + " at line " +
                                          std::to_string(line) + ", column " +
                                          std::to_string(column) + ")");
            error.stopped_at(path, line, column);
        } else {
            error.stopped_at(path, 0, 0);
        }
        throw error;
    }
    case ResultsLog::Verdict::NotArray:
        throw RecordError(kind, path + " does not hold an array");
    case ResultsLog::Verdict::Read:
        break;
    }
    return true;
}

// Reads and checks the whole log into `log`: false when there is none. A valid log
// in another layout, or with a byte-order mark, is rendered again entry by entry
// when it is written (render_entries).
bool checked_log_text(const platform::OpenFile& file, ResultsLog& log, const std::string& path) {
    return found_array(log.check_form(file.read_text(ResultsLog::padding())), log, path,
                       Kind::ResultNotSaved);
}

} // namespace

Records::Records(RecordPaths paths, RecordOptions options)
    : paths_(std::move(paths)), options_(std::move(options)) {
    journal_watch_.step_hook = options_.step_hook;
}

std::unique_ptr<Records> Records::twin() const {
    auto twin = std::make_unique<Records>(paths_, options_);
    twin->form_ = form_;
    return twin;
}

bool KnownForm::known(const platform::FileIdentity& id) const {
    const std::lock_guard lock(mutex_);
    return known_ == id;
}

void KnownForm::set_known(std::optional<platform::FileIdentity> id) {
    const std::lock_guard lock(mutex_);
    known_ = id;
}

void KnownForm::vouch(const platform::FileIdentity& checked) {
    const std::lock_guard lock(mutex_);
    vouched_ = checked;
}

bool KnownForm::vouched(const platform::FileIdentity& id) const {
    const std::lock_guard lock(mutex_);
    return vouched_ == id;
}

bool KnownForm::take_vouched(const platform::FileIdentity& id) {
    const std::lock_guard lock(mutex_);
    return std::exchange(vouched_, std::nullopt) == id;
}

bool Records::appends_without_reading() const {
    try {
        const std::optional<platform::OpenFile> file =
            platform::OpenFile::open(paths_.results_file());
        if (!file)
            return true;
        // A journal to settle may take the end back, and the file is checked again.
        if (options_.whole_file_writes || !file->writable() ||
            records::append_journal::pending(paths_.journal_file()))
            return false;
        return form_->known(file->opened_as()) || form_->vouched(file->opened_as());
    } catch (const platform::FileError&) {
        return true;
    }
}

// Under the exclusive lock: puts back the end of a grade that a program ended
// part-way through.
void Records::settle_journal(records::append_journal::Journal& journal) {
    const std::string results = paths_.results_file().string();
    const records::append_journal::Outcome outcome = journal.recover(results);
    if (outcome == records::append_journal::Outcome::NoJournal)
        return;
    form_->set_known(std::nullopt);
    switch (outcome) {
    case records::append_journal::Outcome::RolledBack:
        platform::error_log::warning(results + ": an answer cut off part-way was taken back");
        break;
    case records::append_journal::Outcome::Completed:
        platform::error_log::warning(results + ": an answer written in full was kept");
        break;
    default:
        break;
    }
}

// The journal, when there is one, with whatever a program that ended part-way
// through a grade left in it settled. Under the exclusive lock.
std::optional<records::append_journal::Journal> Records::open_settled_journal() {
    std::optional<records::append_journal::Journal> journal =
        records::append_journal::Journal::open(paths_.journal_file(), journal_watch_);
    if (journal)
        settle_journal(*journal);
    return journal;
}

// Under the exclusive lock: appends one answer and gives the stamp it was logged
// with. `fresh` tells whether the results file was new to this object, so that
// another program may have left temporary files behind. Throws file_io errors.
std::string Records::append_locked(const Grade& grade, bool& fresh) {
    const std::string results = paths_.results_file().string();
    std::string old_end(records::json_text::LINE_BREAK);
    old_end += ']';

    // Stamped only now, so that of two programs grading at once, the one that
    // waited for the other logs the later time, and the log stays oldest first.
    std::string stamp = stamp_now();
    ordered_json entry = ordered_json::object();
    entry["word_data"] = grade.word_data;
    entry["correct"] = grade.correct;
    entry["timestamp"] = stamp;
    if (grade.typed) {
        entry[std::string(DIRECTION_KEY)] = direction_value(grade.direction);
        entry[std::string(TYPED_KEY)] = *grade.typed;
    }
    // The new end of the log: the entry after the last one, and the closing bracket.
    std::string tail = ",";
    tail.append(records::json_text::LINE_BREAK);
    tail += "  ";
    records::json_text::render(entry, 1, tail);
    tail.append(records::json_text::LINE_BREAK);
    tail += ']';

    // Made at the first append, so that a log never appended to has none.
    std::optional<records::append_journal::Journal> journal = open_settled_journal();
    std::optional<platform::OpenFile> file = platform::OpenFile::open(results);
    fresh = !(file && form_->known(file->opened_as()));
    // Checked whole by this object or a twin, or by a read of the history for them.
    const bool vouched = file && form_->take_vouched(file->opened_as());
    const bool known = file && (!fresh || vouched);
    if (fresh) {
        // Every temporary results file is made under this lock, so any left now is
        // from a program that ended part-way through a write. An append makes
        // none, so they are looked for only when the file is new to this program.
        platform::remove_stale_temporaries(results);
    }
    std::string_view log_text = "[]";
    ResultsLog old(&parser_);
    bool rendered = false; // the old text is to be rendered again entry by entry
    if (file) {
        const platform::FileIdentity& id = file->opened_as();
        const long long at = id.size - static_cast<long long>(old_end.size());
        const bool can_append = !options_.whole_file_writes && file->writable();
        // Where it cannot be appended to, the log is read whole to be written whole.
        bool appendable =
            can_append && known && at > 0 && file->read_at(at, old_end.size()) == old_end;
        if (!appendable) {
            form_->set_known(std::nullopt);
            if (checked_log_text(*file, old, results)) {
                log_text = old.text();
                rendered = !old.in_indented_form();
            }
            // The indented form of a log with entries ends in a line break and "]".
            appendable = can_append && !rendered && log_text.data() == old.text().data() &&
                         static_cast<long long>(log_text.size()) == id.size &&
                         log_text.ends_with(old_end) && log_text != "[]";
            if (appendable && file->identity().size != id.size)
                throw platform::FileError(results + " changed while being read");
        }
        if (appendable) {
            if (!journal)
                journal.emplace(records::append_journal::Journal::open_or_create(
                    paths_.journal_file(), journal_watch_));
            journal->replace_end(*file, at, tail);
            form_->set_known(file->identity());
            return stamp;
        }
    }
    // A new log, an empty one or one in another layout is written whole.
    file.reset();
    if (rendered) {
        // Entry by entry into the temporary file: the old text and one entry's tree
        // are all that is held at once.
        platform::replace_streamed(results, [&](const platform::PieceSink& write) {
            if (render_entries(log_text, write) == 0)
                tail.erase(0, 1); // no entry before this one
            write(tail);
        });
    } else {
        log_text.remove_suffix(1);
        if (log_text.size() > 1)
            log_text.remove_suffix(records::json_text::LINE_BREAK.size());
        else
            tail.erase(0, 1); // no entry before this one
        platform::replace(results, {log_text, tail});
    }
    form_->set_known(options_.whole_file_writes ? std::nullopt : platform::identity_of(results));
    return stamp;
}

RecordError Records::not_saved(Kind kind) {
    try {
        throw;
    } catch (const platform::LockBusy& e) {
        return RecordError(kind == Kind::ResultNotSaved ? Kind::ResultsBusy : kind, e.what());
    } catch (const platform::NotPlainFile& e) {
        if (kind == Kind::ResultNotSaved)
            form_->set_known(std::nullopt);
        return RecordError(kind, e.what()).about(e.path().string());
    } catch (const platform::FileError& e) {
        if (kind == Kind::ResultNotSaved)
            form_->set_known(std::nullopt);
        // A file or a link to nothing in the data folder's place: nothing has ever
        // been kept there, answers included, and the user is told so.
        std::error_code ec;
        if (kind == Kind::ProgressNotSaved &&
            !std::filesystem::is_directory(paths_.data_folder, ec))
            return RecordError(Kind::ProgressNoFolder, e.what());
        return RecordError(kind, e.what());
    }
}

void Records::save_result(const WordRecord& word_data, bool correct) {
    // The grade's own transaction, without a position: one place where a failed
    // append becomes its RecordError.
    Logged logged = record_grade({word_data, correct});
    if (logged.failure)
        throw std::move(*logged.failure);
}

Logged Records::record_grade(const Grade& grade) {
    Logged logged;
    try {
        ensure_data_folder();
    } catch (const RecordError& e) {
        logged.failure = e;
        return logged;
    }
    // One lock for both files: the answer first, then the position after it. Two
    // running programs must not both read the old log and each drop the other's
    // entry.
    std::optional<platform::Lock> lock;
    bool fresh = false;
    try {
        lock.emplace(paths_.lock_file());
        logged.timestamp = append_locked(grade, fresh);
    } catch (const platform::FileError&) {
        logged.failure = not_saved(Kind::ResultNotSaved);
        return logged;
    } catch (const RecordError& e) {
        logged.failure = e;
        return logged;
    }
    if (grade.position) {
        try {
            write_progress_locked(*grade.position, fresh);
        } catch (const platform::FileError&) {
            logged.failure = not_saved(Kind::ProgressNotSaved);
        }
    }
    return logged;
}

void Records::settle_results_file() {
    try {
        if (!records::append_journal::pending(paths_.journal_file()))
            return;
        platform::Lock lock(paths_.lock_file());
        open_settled_journal();
    } catch (const platform::FileError& e) {
        platform::error_log::warning(std::string(e.what()) + "; the next access tries again");
    }
}

LogSnapshot Records::snapshot_log() {
    LogSnapshot snapshot;
    snapshot.path_ = paths_.results_file().string();
    try {
        // Without a results file there is nothing to wait for, and no lock file is
        // made. A grade replaces the file by renaming, so it never seems to vanish.
        if (!platform::identity_of(snapshot.path_))
            return snapshot;
        // Shared: readers take turns with a grade, never with each other, and so
        // never see the end of the log half-written.
        std::optional<platform::Lock> lock;
        lock.emplace(paths_.lock_file(), platform::Lock::Shared);
        if (records::append_journal::pending(paths_.journal_file())) {
            lock.reset();
            lock.emplace(paths_.lock_file());
            open_settled_journal();
        }
        std::optional<platform::OpenFile> file = platform::OpenFile::open(paths_.results_file());
        if (!file)
            return snapshot;
        snapshot.file_.emplace(std::move(*file));
        // An append rewrites nothing but the closing line break and bracket of a log
        // that ends in them, and only under the exclusive lock; every byte before
        // them stays as it is now.
        const long long size = snapshot.file_->opened_as().size;
        std::string end(records::json_text::LINE_BREAK);
        end += ']';
        snapshot.length_ = size;
        if (size >= static_cast<long long>(end.size()) &&
            snapshot.file_->read_at(size - static_cast<long long>(end.size()), end.size()) == end)
            snapshot.known_end_ = std::move(end);
    } catch (const platform::FileError&) {
        throw unreadable(Kind::ResultsUnreadable);
    }
    return snapshot;
}

bool LogSnapshot::read_answers(ResultsLog& log, const AnswerSink& sink) {
    if (!file_)
        return false;
    ResultsLog::Verdict verdict;
    log.stop_when(stop_.get());
    try {
        verdict = log.read_answers(*file_, length_, known_end_, sink);
    } catch (const platform::FileError&) {
        throw unreadable(Kind::ResultsUnreadable);
    }
    return found_array(verdict, log, path_, Kind::ResultsUnreadable);
}

std::optional<platform::FileIdentity> LogSnapshot::check_form() const {
    if (!file_)
        return std::nullopt;
    const platform::FileIdentity& id = file_->opened_as();
    std::string end(records::json_text::LINE_BREAK);
    end += ']';
    try {
        ResultsLog log;
        if (log.check_form(file_->read_text(ResultsLog::padding())) != ResultsLog::Verdict::Read)
            return std::nullopt;
        // The same test a grade makes of a log it has read whole.
        const std::string_view text = log.text();
        if (!log.in_indented_form() || static_cast<long long>(text.size()) != id.size ||
            !text.ends_with(end) || text == "[]")
            return std::nullopt;
        // Read without the lock: only a file still as it was opened was read whole.
        if (file_->identity() != id)
            return std::nullopt;
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
    return id;
}

bool Records::read_answers(ResultsLog& log, const AnswerSink& sink) {
    log = ResultsLog(&parser_);
    return snapshot_log().read_answers(log, sink);
}

void results_damaged(const std::string& why) {
    throw RecordError(Kind::ResultsUnreadable, "the results file " + why);
}

} // namespace pelmora::records

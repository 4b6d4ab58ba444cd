#pragma once
// Changing the end of a file in place so that a crash at any moment leaves either
// the old file or the new one. Before the file is touched, its old end goes to a
// small journal beside it, made durable; once the new end is durable the journal is
// cleared. Whoever finds a record in the journal later settles it with recover().
//
// The journal file stays, cleared, between changes: made once, its folder entry
// needs flushing only once, and each change costs two flushes of file content.

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "file_io.h"

namespace append_journal {

enum class Outcome {
    NoJournal,  // no record: none was left, or it was cleared
    Torn,       // the record was cut short: the file was never touched
    Stale,      // the record does not describe the file there now, which is left alone
    RolledBack, // the file has its old end again
    Completed,  // the new end was all there; it is kept
};

// The journal of one file, open for one change. Use it under the lock that every
// change of the file takes.
class Journal {
public:
    // The journal at `path`; nothing when there is none. Throws FileError, and
    // NotPlainFile for a link or anything but a regular file there, which is never
    // followed: a journal is cleared in place, and must not clear a file elsewhere.
    static std::optional<Journal> open(const std::filesystem::path& path);
    // The journal at `path`, made when missing. Throws as open().
    static Journal open_or_create(const std::filesystem::path& path);

    // Settles a record that a program left when it ended part-way through
    // replace_end.
    Outcome recover(const std::filesystem::path& file);

    // Writes `bytes` over the end of `file` from offset `at` (at most 64 bytes before
    // its end). On a failure the old end is put back at once and FileError is
    // thrown; only when even that fails does the record stay for recover().
    void replace_end(file_io::OpenFile& file, long long at, std::string_view bytes);

private:
    Journal(file_io::OpenFile file, bool created) : file_(std::move(file)), created_(created) {}
    file_io::OpenFile file_;
    bool created_ = false;
};

// Whether the journal at `path` holds a record that recover() must settle. Cheap,
// and makes nothing. Throws as Journal::open() when the journal cannot be read.
bool pending(const std::filesystem::path& path);

// For tests: called at each step of replace_end and recover with the step's name.
using StepHook = void (*)(const char* step);
StepHook set_step_hook(StepHook hook);

} // namespace append_journal

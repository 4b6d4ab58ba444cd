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

namespace pelmora::records::append_journal {

enum class Outcome {
    NoJournal,  // no record: none was left, or it was cleared
    Torn,       // the record was cut short: the file was never touched
    Stale,      // the record does not describe the file there now, which is left alone
    RolledBack, // the file has its old end again
    Completed,  // the new end was all there; it is kept
};

// Called at each step of replace_end and recover with the step's name; tests stop
// a writer there.
using StepHook = void (*)(const char* step);

// What the journals of one program share between changes: the step hook, and the
// journal whose folder entry it has made durable. A journal made by a program that
// ended before flushing its folder may not be on disk yet.
struct Watch {
    StepHook step_hook = nullptr;
    struct JournalId {
        unsigned long long device = 0, inode = 0;
        bool operator==(const JournalId&) const = default;
    };
    std::optional<JournalId> durable;
};

// The journal of one file, open for one change. Use it under the lock that every
// change of the file takes.
class Journal {
public:
    // The journal at `path`; nothing when there is none. Throws FileError, and
    // NotPlainFile for a link or anything but a regular file there, which is never
    // followed: a journal is cleared in place, and must not clear a file elsewhere.
    static std::optional<Journal> open(const std::filesystem::path& path, Watch& watch);
    // The journal at `path`, made when missing. Throws as open().
    static Journal open_or_create(const std::filesystem::path& path, Watch& watch);

    // Settles a record that a program left when it ended part-way through
    // replace_end.
    Outcome recover(const std::filesystem::path& file);

    // Writes `bytes` over the end of `file` from offset `at` (at most 64 bytes before
    // its end). On a failure the old end is put back at once and FileError is
    // thrown; only when even that fails does the record stay for recover().
    void replace_end(platform::OpenFile& file, long long at, std::string_view bytes);

private:
    Journal(platform::OpenFile file, bool created, Watch& watch)
        : file_(std::move(file)), created_(created), watch_(&watch) {}
    platform::OpenFile file_;
    bool created_ = false;
    Watch* watch_;
};

// Whether the journal at `path` holds a record that recover() must settle. Cheap,
// and makes nothing. Throws as Journal::open() when the journal cannot be read.
bool pending(const std::filesystem::path& path);

} // namespace pelmora::records::append_journal

#pragma once
// Whole-file reads and crash-safe whole-file replacement.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace file_io {

// Thrown with the path and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole content, or nothing when no entry exists at `path` (a missing parent
// folder, or a file where a folder should be, counts as no entry). Any other
// failure to read throws FileError.
std::optional<std::string> read_if_exists(const std::filesystem::path& path);

// Replaces the file's content so that a reader only ever sees the old or the new
// text: the new text goes to a temporary file in the same folder, is flushed to
// disk and then renamed over the old file. On failure the old file is untouched,
// the temporary file is removed, and FileError is thrown.
void replace(const std::filesystem::path& path, std::string_view content);

// Holds an exclusive advisory lock on `path` (created when missing) for its
// lifetime, so that running programs take turns at a read-modify-write.
class Lock {
public:
    explicit Lock(const std::filesystem::path& path);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int fd_ = -1;
};

// Removes the temporary files that replace(path) left behind when a program ended
// part-way. Only safe while holding a lock that every replace of `path` takes, so
// that no temporary file found is still being written. Failures are ignored.
void remove_stale_temporaries(const std::filesystem::path& path);

} // namespace file_io

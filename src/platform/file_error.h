#pragma once
// How the file calls fail.

#include <filesystem>
#include <stdexcept>

namespace pelmora::platform {

// Thrown with the path and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another program has held a lock for longer than the caller would wait.
class LockBusy : public FileError {
public:
    using FileError::FileError;
};

// Something else stands where one of the program's own files (a journal, a lock)
// belongs: a symbolic link, a folder, a pipe or the like. It is the user's: nothing
// was read or written through it, and it is left as it is.
class NotPlainFile : public FileError {
public:
    explicit NotPlainFile(const std::filesystem::path& path)
        : FileError("not a regular file of this program's own: " + path.string()), path_(path) {}
    // The place as the caller named it.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace pelmora::platform

#pragma once
// Advisory locks between running programs.

#include <chrono>
#include <filesystem>

#include "file_error.h"

namespace pelmora::platform {

// Holds an exclusive advisory lock on `path` (created when missing) for its
// lifetime, so that running programs take turns at a read-modify-write. Waits for
// another holder as long as it keeps writing in the lock's folder, but no more than
// `patience` after its last write there; then throws LockBusy. The lock file is the
// program's own: a link or anything but a regular file at `path` throws NotPlainFile.
//
// A shared lock is for readers: they take turns with writers, not with each other.
// Where the lock file cannot be made (no folder, a read-only one), a shared lock
// holds nothing, as no writer can be at work there either.
class Lock {
public:
    enum Mode { Exclusive, Shared };
    static constexpr std::chrono::milliseconds PATIENCE{5000};
    explicit Lock(const std::filesystem::path& path, std::chrono::milliseconds patience = PATIENCE)
        : Lock(path, Exclusive, patience) {}
    Lock(const std::filesystem::path& path, Mode mode,
         std::chrono::milliseconds patience = PATIENCE);
    ~Lock();
    bool held() const { return fd_ >= 0; }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int fd_ = -1;
};

} // namespace pelmora::platform

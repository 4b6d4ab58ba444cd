#pragma once
// The system calls under the file jobs of this folder, each written once: opening a
// file and checking what stands there, the retry of a call that a signal
// interrupted, and the failure for each condition. Private to src/platform; nothing
// above it includes this.

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

#include "file_error.h"
#include "file_identity.h"

namespace pelmora::platform::posix {

// FileError: "`what` `path`: the system's reason for `err`".
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int err);

// Whose file a path names. The user's may be reached through a link; the program's
// own (a journal, a lock) never are.
enum class Whose { User, Own };

// The one failure for anything but a regular file where a file is opened or
// replaced: NotPlainFile in the place of one of the program's own files, FileError
// in the place of the user's.
[[noreturn]] void not_regular(const std::filesystem::path& path, Whose whose);

// Calls `call` again for as long as a signal interrupts it (-1 with EINTR).
template <class Call> auto retry(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

// A file descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A regular file opened, or why none was.
struct Opened {
    Fd fd;
    int error = 0;     // the failed open's errno
    struct stat st {}; // the open file's status
    explicit operator bool() const { return fd.get() >= 0; }
};

// Opens the regular file at `path` with `flags`: O_RDONLY, O_RDWR, or O_RDWR |
// O_CREAT | O_EXCL to make a new one with `mode`. Anything but a regular file there
// throws not_regular(); for the program's own files a link counts as such. A pipe is
// not waited for, and a terminal does not become the program's. Any other failure
// comes back in `error`: ENOENT or ENOTDIR for no entry, EEXIST when a new file's
// place was taken meanwhile, EACCES, EROFS and the rest.
Opened open_regular(const std::filesystem::path& path, int flags, Whose whose, mode_t mode = 0);

// The mode a new file gets: read and write for all, less the process's umask.
mode_t new_file_mode();

FileIdentity identity_from(const struct stat& st);

// Writes all of `bytes` at `offset`. False, with errno set, when a write fails.
bool write_all(int fd, std::string_view bytes, off_t offset);

} // namespace pelmora::platform::posix

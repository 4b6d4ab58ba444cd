#include "file_lock.h"

#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix_file.h"
#include "replace_file.h"

namespace pelmora::platform {

namespace {

// The lock file, open for reading and writing, made when missing; for a shared lock
// where it cannot be made or written, open for reading, or nothing when it is not
// there either.
posix::Fd open_lock_file(const std::filesystem::path& path, Lock::Mode mode) {
    using posix::Whose;
    for (;;) {
        posix::Opened file = posix::open_regular(path, O_RDWR, Whose::Own);
        if (!file && file.error == ENOENT) {
            file = posix::open_regular(path, O_RDWR | O_CREAT | O_EXCL, Whose::Own, 0666);
            if (!file && file.error == EEXIST)
                continue; // made by another program meanwhile
        }
        if (!file && mode == Lock::Shared) {
            if (file.error == ENOENT || file.error == ENOTDIR)
                return posix::Fd(); // no folder: nothing to read, and no writer
            if (file.error == EACCES || file.error == EROFS) {
                file = posix::open_regular(path, O_RDONLY, Whose::Own);
                if (!file && (file.error == ENOENT || file.error == EACCES))
                    return posix::Fd();
            }
        }
        if (!file)
            posix::fail("cannot open the lock file", path, file.error);
        return std::move(file.fd);
    }
}

} // namespace

Lock::Lock(const std::filesystem::path& path, Mode mode, std::chrono::milliseconds patience) {
    posix::Fd fd = open_lock_file(path, mode);
    if (fd.get() < 0)
        return;
    const int how = mode == Shared ? LOCK_SH : LOCK_EX;
    // A holder that is writing replaces files in the lock's folder, which changes the
    // folder's time stamp; one that holds the lock without writing is stuck or not
    // ours, and the window must not wait for it for ever.
    const std::filesystem::path dir = folder_of(path);
    auto folder_stamp = [&dir] {
        struct stat st {};
        return ::stat(dir.c_str(), &st) == 0 ? std::pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec)
                                             : std::pair(time_t{0}, long{0});
    };
    // Looked at only once the lock is found taken: most of the time it is free.
    std::optional<std::pair<time_t, long>> stamp;
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (posix::retry([&] { return ::flock(fd.get(), how | LOCK_NB); }) != 0) {
        const int err = errno;
        if (err != EWOULDBLOCK)
            posix::fail("cannot lock", path, err);
        const auto now = std::chrono::steady_clock::now();
        if (!stamp) {
            stamp = folder_stamp();
            deadline = now + patience;
        } else if (const auto seen = folder_stamp(); seen != *stamp) {
            stamp = seen;
            deadline = now + patience;
        }
        if (now >= deadline)
            throw LockBusy("another program holds " + path.string());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fd_ = fd.release();
}

Lock::~Lock() {
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

} // namespace pelmora::platform

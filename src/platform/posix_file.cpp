#include "posix_file.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace pelmora::platform::posix {

void fail(const std::string& what, const std::filesystem::path& path, int err) {
    throw FileError(what + " " + path.string() + ": " + std::strerror(err));
}

void not_regular(const std::filesystem::path& path, Whose whose) {
    if (whose == Whose::Own)
        throw NotPlainFile(path);
    throw FileError("not a regular file: " + path.string());
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0)
        ::close(fd_);
}

Opened open_regular(const std::filesystem::path& path, int flags, Whose whose, mode_t mode) {
    // O_NONBLOCK: opening a pipe would wait for a writer; O_NOCTTY: a terminal there
    // must not become this program's.
    int all = flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (whose == Whose::Own)
        all |= O_NOFOLLOW;
    Opened opened;
    opened.fd = Fd(retry([&] { return ::open(path.c_str(), all, mode); }));
    if (!opened) {
        opened.error = errno;
        // What stands there decides: a link to an own file fails with ELOOP, a
        // folder opened for writing with EISDIR, a socket with ENXIO.
        struct stat st {};
        if (opened.error != ENOENT && opened.error != ENOTDIR &&
            (whose == Whose::Own ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0 &&
            !S_ISREG(st.st_mode))
            not_regular(path, whose);
        errno = opened.error;
        return opened;
    }
    if (::fstat(opened.fd.get(), &opened.st) != 0)
        fail("cannot stat", path, errno);
    if (!S_ISREG(opened.st.st_mode))
        not_regular(path, whose);
    // A regular file is read and written waiting, as any other.
    const int status = ::fcntl(opened.fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(opened.fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        fail("cannot open", path, errno);
    return opened;
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

FileIdentity identity_from(const struct stat& st) {
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified_s = st.st_mtim.tv_sec;
    id.modified_ns = st.st_mtim.tv_nsec;
    id.changed_s = st.st_ctim.tv_sec;
    id.changed_ns = st.st_ctim.tv_nsec;
    return id;
}

bool write_all(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = retry([&] { return ::pwrite(fd, bytes.data(), bytes.size(), offset); });
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

} // namespace pelmora::platform::posix

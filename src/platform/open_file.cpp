#include "open_file.h"

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix_file.h"

namespace pelmora::platform {

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        posix::fail("cannot stat", path, errno);
    }
    return posix::identity_from(st);
}

OpenFile::OpenFile(int fd, std::filesystem::path path, bool writable, FileIdentity opened_as)
    : fd_(fd), path_(std::move(path)), writable_(writable), opened_as_(opened_as) {}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), writable_(other.writable_),
      opened_as_(other.opened_as_) {}

OpenFile::~OpenFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<OpenFile> OpenFile::open(const std::filesystem::path& path) {
    return open_as(path, false);
}

std::optional<OpenFile> OpenFile::open_own(const std::filesystem::path& path) {
    return open_as(path, true);
}

std::optional<OpenFile> OpenFile::open_as(const std::filesystem::path& path, bool own) {
    const posix::Whose whose = own ? posix::Whose::Own : posix::Whose::User;
    bool writable = true;
    posix::Opened file = posix::open_regular(path, O_RDWR, whose);
    if (!file && (file.error == EACCES || file.error == EROFS || file.error == ETXTBSY)) {
        writable = false;
        file = posix::open_regular(path, O_RDONLY, whose);
    }
    if (!file) {
        if (file.error == ENOENT || file.error == ENOTDIR)
            return std::nullopt;
        posix::fail("cannot open", path, file.error);
    }
    return OpenFile(file.fd.release(), path, writable, posix::identity_from(file.st));
}

OpenFile OpenFile::open_or_create_own(const std::filesystem::path& path, bool& created) {
    for (;;) {
        if (std::optional<OpenFile> file = open_own(path)) {
            if (!file->writable())
                posix::fail("cannot write", path, EACCES);
            created = false;
            return std::move(*file);
        }
        posix::Opened file = posix::open_regular(path, O_RDWR | O_CREAT | O_EXCL, posix::Whose::Own,
                                                 posix::new_file_mode());
        // Made by another program meanwhile; a link that leads nowhere is refused
        // by open_own next time round.
        if (!file && file.error == EEXIST)
            continue;
        if (!file)
            posix::fail("cannot create", path, file.error);
        created = true;
        return OpenFile(file.fd.release(), path, true, posix::identity_from(file.st));
    }
}

FileIdentity OpenFile::identity() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        posix::fail("cannot stat", path_, errno);
    return posix::identity_from(st);
}

std::string OpenFile::read_at(long long offset, std::size_t size) const {
    std::string out(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = posix::retry([&] {
            return ::pread(fd_, out.data() + got, size - got, static_cast<off_t>(offset + got));
        });
        if (n < 0)
            posix::fail("cannot read", path_, errno);
        if (n == 0)
            throw FileError("shorter than expected: " + path_.string());
        got += static_cast<std::size_t>(n);
    }
    return out;
}

FileText OpenFile::read_text(std::size_t padding) const {
    return FileText::read_from(fd_, identity().size, padding, path_);
}

std::size_t OpenFile::read_more(FileText& text, std::size_t piece) const {
    const std::size_t want = std::min(piece, text.room());
    const ssize_t n = posix::retry([&] {
        return ::pread(fd_, text.data_ + text.size_, want, static_cast<off_t>(text.size_));
    });
    if (n < 0)
        posix::fail("cannot read", path_, errno);
    text.size_ += static_cast<std::size_t>(n);
    return static_cast<std::size_t>(n);
}

void OpenFile::write_at(long long offset, std::string_view bytes) {
    if (!posix::write_all(fd_, bytes, static_cast<off_t>(offset)))
        posix::fail("cannot write", path_, errno);
}

void OpenFile::truncate(long long size) {
    if (posix::retry([&] { return ::ftruncate(fd_, static_cast<off_t>(size)); }) != 0)
        posix::fail("cannot truncate", path_, errno);
}

void OpenFile::sync() {
    if (::fsync(fd_) != 0)
        posix::fail("cannot flush", path_, errno);
}

void OpenFile::sync_data() {
    if (::fdatasync(fd_) != 0)
        posix::fail("cannot flush", path_, errno);
}

} // namespace pelmora::platform

#include "file_io.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_io {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int err) {
    throw FileError(what + " " + path.string() + ": " + std::strerror(err));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Opens one of the program's own files with `access` (O_RDWR or O_RDONLY), never
// through a link. -1 with errno set when it cannot be opened; NotPlainFile when
// anything but a regular file stands there.
int open_own_file(const std::filesystem::path& path, int access) {
    // O_NONBLOCK: opening a pipe would wait for a writer; O_NOCTTY: a terminal there
    // must not become this program's.
    Fd fd(::open(path.c_str(), access | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0) {
        const int err = errno;
        // A link fails with ELOOP, a folder with EISDIR, a socket with ENXIO.
        if (err != ENOENT && err != ENOTDIR && ::lstat(path.c_str(), &st) == 0 &&
            !S_ISREG(st.st_mode))
            throw NotPlainFile(path);
        errno = err;
        return -1;
    }
    if (::fstat(fd.get(), &st) != 0)
        fail("cannot stat", path, errno);
    if (!S_ISREG(st.st_mode))
        throw NotPlainFile(path);
    return fd.release();
}

// Makes one of the program's own files where no entry is. O_EXCL: whatever stands
// there meanwhile, even a link that leads nowhere, is left alone (EEXIST).
int create_own_file(const std::filesystem::path& path, int extra_flags, mode_t mode) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | extra_flags,
                  mode);
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Opens a file for reading; nothing when no entry exists there. Throws FileError
// for any other failure, and for anything but a regular file: a folder, or a pipe
// or device, whose read could wait for ever.
std::optional<Fd> open_for_reading(const std::filesystem::path& path, struct stat& st) {
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        fail("cannot open", path, errno);
    }
    if (::fstat(fd.get(), &st) != 0)
        fail("cannot stat", path, errno);
    if (S_ISDIR(st.st_mode))
        fail("cannot read", path, EISDIR);
    if (!S_ISREG(st.st_mode))
        throw FileError("not a regular file: " + path.string());
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        fail("cannot read", path, errno);
    return std::optional<Fd>(std::in_place, fd.release());
}

// Fresh memory costs a page fault for every 4 KiB it spans, which for a text of tens
// of megabytes outweighs reading it; in 2 MiB pages, where the system has them, that
// cost all but vanishes.
constexpr std::size_t HUGE_PAGE = 2 * 1024 * 1024;
constexpr std::size_t SMALL_PAGE = 4096;

std::size_t round_up(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

char* map_zeroed(std::size_t bytes) {
    // A small buffer is mapped in whole at once: one call instead of a fault for every
    // page, which on a virtual machine costs more than the read that fills it.
    const int populate = bytes < HUGE_PAGE ? MAP_POPULATE : 0;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate,
                     -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    if (bytes >= HUGE_PAGE)
        ::madvise(p, bytes, MADV_HUGEPAGE); // only a hint: refused, nothing changes
    return static_cast<char*>(p);
}

// Temporary files are ".<name>" + TEMP_MARK + six random characters + TEMP_END,
// a form no user names a file by chance, so that only they are ever cleaned up.
constexpr std::string_view TEMP_MARK = ".pelmora-";
constexpr std::string_view TEMP_END = ".tmp";
constexpr std::size_t TEMP_RANDOM = 6;

std::string temporary_prefix(const std::filesystem::path& target) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "." + a
    // temporary string.
    std::string prefix(1, '.');
    prefix.append(target.filename().string()).append(TEMP_MARK);
    return prefix;
}

bool is_temporary_of(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + TEMP_RANDOM + TEMP_END.size() || !name.starts_with(prefix) ||
        !name.ends_with(TEMP_END))
        return false;
    // mkostemps draws the random part from letters and digits only.
    for (std::size_t i = prefix.size(); i < prefix.size() + TEMP_RANDOM; ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The file a write to `path` lands in: where `path` is a symbolic link, the file
// it leads to (possibly not there yet), so that replacing keeps the link.
std::filesystem::path write_target(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec)
            fail("cannot follow the link", p, ec.value());
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    fail("cannot follow the link", path, ELOOP);
}

} // namespace

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : ".";
}

NotPlainFile::NotPlainFile(const std::filesystem::path& path)
    : FileError("not a regular file of this program's own: " + path.string()), path_(path) {}

std::optional<std::string> read_if_exists(const std::filesystem::path& path) {
    // The files read this way are small, so the copy costs nothing worth a second
    // reading loop.
    const std::optional<FileText> text = read_text_if_exists(path, 0);
    if (!text)
        return std::nullopt;
    return std::string(text->view());
}

FileText::FileText(FileText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), mapped_(std::exchange(other.mapped_, 0)),
      padding_(std::exchange(other.padding_, 0)) {}

FileText& FileText::operator=(FileText&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        padding_ = std::exchange(other.padding_, 0);
    }
    return *this;
}

FileText::~FileText() {
    release();
}

void FileText::release() {
    if (data_)
        ::munmap(data_, mapped_);
    data_ = nullptr;
    size_ = capacity_ = mapped_ = padding_ = 0;
}

void FileText::allocate(std::size_t bytes) {
    release();
    mapped_ = round_up(bytes, bytes >= HUGE_PAGE ? HUGE_PAGE : SMALL_PAGE);
    data_ = map_zeroed(mapped_);
    capacity_ = mapped_;
}

FileText FileText::copy_of(std::string_view text, std::size_t padding) {
    FileText copy;
    copy.allocate(text.size() + padding);
    std::memcpy(copy.data_, text.data(), text.size());
    copy.size_ = text.size();
    return copy;
}

FileText FileText::with_room(std::size_t size, std::size_t padding) {
    FileText text;
    text.allocate(size + padding);
    text.padding_ = padding;
    return text;
}

FileText FileText::read_from(int fd, long long size, std::size_t padding,
                             const std::filesystem::path& path) {
    FileText text;
    // One byte more than expected, so that reaching the end needs no second buffer.
    text.allocate(static_cast<std::size_t>(size) + 1 + padding);
    std::size_t got = 0;
    for (;;) {
        if (got + padding == text.mapped_) { // the file has grown meanwhile
            const std::size_t bigger = round_up(text.mapped_ * 2, HUGE_PAGE);
            char* more = map_zeroed(bigger);
            std::memcpy(more, text.data_, got);
            ::munmap(text.data_, text.mapped_);
            text.data_ = more;
            text.mapped_ = text.capacity_ = bigger;
        }
        const ssize_t n =
            ::pread(fd, text.data_ + got, text.mapped_ - padding - got, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot read", path, errno);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // The bytes past the text were never written to, so they are zero.
    text.size_ = got;
    return text;
}

std::optional<FileText> read_text_if_exists(const std::filesystem::path& path,
                                            std::size_t padding) {
    struct stat st {};
    const std::optional<Fd> fd = open_for_reading(path, st);
    if (!fd)
        return std::nullopt;
    return FileText::read_from(fd->get(), st.st_size, padding, path);
}

namespace {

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

} // namespace

void replace(const std::filesystem::path& path, std::string_view content) {
    replace(path, {content});
}

void replace(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces) {
    const std::filesystem::path target = write_target(path);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A pipe, device or folder in the file's place is the user's, not ours to replace.
    if (exists && !S_ISREG(st.st_mode))
        throw FileError("not a regular file: " + target.string());
    const std::filesystem::path dir = folder_of(target);
    std::string tmp =
        (dir / (temporary_prefix(target) + std::string(TEMP_RANDOM, 'X') + std::string(TEMP_END)))
            .string();
    // mkostemps makes the file with O_EXCL, so nothing already at its name is opened.
    Fd fd(::mkostemps(tmp.data(), static_cast<int>(TEMP_END.size()), O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        fail("cannot create a temporary file for", path, errno);
    auto abandon = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        fail(what, path, err);
    };

    const mode_t mode = exists ? (st.st_mode & 07777) : new_file_mode();
    if (::fchmod(fd.get(), mode) != 0)
        abandon("cannot set the mode of", errno);

    for (const std::string_view content : pieces) {
        const char* p = content.data();
        std::size_t left = content.size();
        while (left > 0) {
            const ssize_t n = ::write(fd.get(), p, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                abandon("cannot write", errno);
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (::fsync(fd.get()) != 0)
        abandon("cannot flush", errno);
    if (::close(fd.release()) != 0)
        abandon("cannot close", errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0)
        abandon("cannot replace", errno);
    // Make the rename itself durable.
    Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd.get() >= 0)
        ::fsync(dfd.get());
}

Lock::Lock(const std::filesystem::path& path, Mode mode, std::chrono::milliseconds patience) {
    for (;;) {
        fd_ = open_own_file(path, O_RDWR);
        if (fd_ >= 0)
            break;
        int err = errno;
        if (err == ENOENT) {
            fd_ = create_own_file(path, O_NONBLOCK, 0666);
            if (fd_ >= 0)
                break;
            err = errno;
            if (err == EEXIST)
                continue; // made by another program meanwhile
        }
        if (mode == Shared) {
            if (err == ENOENT || err == ENOTDIR)
                return; // no folder: nothing to read, and no writer
            if (err == EACCES || err == EROFS) {
                fd_ = open_own_file(path, O_RDONLY);
                if (fd_ >= 0)
                    break;
                if (errno == ENOENT || errno == EACCES)
                    return;
                err = errno;
            }
        }
        fail("cannot open the lock file", path, err);
    }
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
    while (::flock(fd_, how | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err == EWOULDBLOCK) {
            const auto now = std::chrono::steady_clock::now();
            if (!stamp) {
                stamp = folder_stamp();
                deadline = now + patience;
            } else if (const auto seen = folder_stamp(); seen != *stamp) {
                stamp = seen;
                deadline = now + patience;
            }
            if (now < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
        }
        ::close(fd_);
        fd_ = -1;
        if (err == EWOULDBLOCK)
            throw LockBusy("another program holds " + path.string());
        fail("cannot lock", path, err);
    }
}

Lock::~Lock() {
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        fail("cannot stat", path, errno);
    }
    return identity_from(st);
}

void sync_folder(const std::filesystem::path& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        fail("cannot open the folder", folder, errno);
    if (::fsync(fd.get()) != 0)
        fail("cannot flush the folder", folder, errno);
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
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    auto open_with = [&](int access) {
        return own ? open_own_file(path, access)
                   : ::open(path.c_str(), access | O_CLOEXEC | O_NONBLOCK);
    };
    bool writable = true;
    int raw = open_with(O_RDWR);
    if (raw < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY)) {
        writable = false;
        raw = open_with(O_RDONLY);
    }
    Fd fd(raw);
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        fail("cannot open", path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        fail("cannot stat", path, errno);
    if (!S_ISREG(st.st_mode))
        throw FileError("not a regular file: " + path.string());
    // O_NONBLOCK may stay: it changes nothing for a regular file.
    return OpenFile(fd.release(), path, writable, identity_from(st));
}

OpenFile OpenFile::open_or_create_own(const std::filesystem::path& path, bool& created) {
    for (;;) {
        if (std::optional<OpenFile> file = open_own(path)) {
            if (!file->writable())
                fail("cannot write", path, EACCES);
            created = false;
            return std::move(*file);
        }
        Fd fd(create_own_file(path, 0, new_file_mode()));
        // Made by another program meanwhile; a link that leads nowhere is refused
        // by open_own next time round.
        if (fd.get() < 0 && errno == EEXIST)
            continue;
        if (fd.get() < 0)
            fail("cannot create", path, errno);
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            fail("cannot stat", path, errno);
        created = true;
        return OpenFile(fd.release(), path, true, identity_from(st));
    }
}

FileIdentity OpenFile::identity() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        fail("cannot stat", path_, errno);
    return identity_from(st);
}

std::string OpenFile::read_at(long long offset, std::size_t size) const {
    std::string out(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n =
            ::pread(fd_, out.data() + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot read", path_, errno);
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
    for (;;) {
        const ssize_t n =
            ::pread(fd_, text.data_ + text.size_, want, static_cast<off_t>(text.size_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot read", path_, errno);
        text.size_ += static_cast<std::size_t>(n);
        return static_cast<std::size_t>(n);
    }
}

void OpenFile::write_at(long long offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot write", path_, errno);
        done += static_cast<std::size_t>(n);
    }
}

void OpenFile::truncate(long long size) {
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        if (errno != EINTR)
            fail("cannot truncate", path_, errno);
}

void OpenFile::sync() {
    if (::fsync(fd_) != 0)
        fail("cannot flush", path_, errno);
}

void OpenFile::sync_data() {
    if (::fdatasync(fd_) != 0)
        fail("cannot flush", path_, errno);
}

void remove_stale_temporaries(const std::filesystem::path& path) {
    std::filesystem::path target;
    try {
        target = write_target(path);
    } catch (const FileError&) {
        return;
    }
    const std::string prefix = temporary_prefix(target);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_of(target), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (is_temporary_of(it->path().filename().string(), prefix) &&
            it->symlink_status(type_ec).type() == std::filesystem::file_type::regular) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

} // namespace file_io

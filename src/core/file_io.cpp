#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <new>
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

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Reads an open file from its start to its end; `size_hint` is its size as last seen.
std::string read_all(int fd, std::size_t size_hint, const std::filesystem::path& path) {
    std::string data;
    // One byte more than expected, so that reaching the end needs no second buffer.
    data.resize(size_hint + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == data.size())
            data.resize(data.size() * 2 + 65536); // the file has grown meanwhile
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot read", path, errno);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    return data;
}

// Opens a file for reading; nothing when no entry exists there. Throws FileError
// for any other failure, a folder included.
std::optional<Fd> open_for_reading(const std::filesystem::path& path, struct stat& st) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        fail("cannot open", path, errno);
    }
    if (::fstat(fd.get(), &st) != 0)
        fail("cannot stat", path, errno);
    if (S_ISDIR(st.st_mode))
        fail("cannot read", path, EISDIR);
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
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    if (bytes >= HUGE_PAGE)
        ::madvise(p, bytes, MADV_HUGEPAGE); // only a hint: refused, nothing changes
    return static_cast<char*>(p);
}

} // namespace

std::optional<std::string> read_if_exists(const std::filesystem::path& path) {
    struct stat st {};
    const std::optional<Fd> fd = open_for_reading(path, st);
    if (!fd)
        return std::nullopt;
    return read_all(fd->get(), static_cast<std::size_t>(st.st_size), path);
}

FileText::FileText(FileText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), mapped_(std::exchange(other.mapped_, 0)) {}

FileText& FileText::operator=(FileText&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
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
    size_ = capacity_ = mapped_ = 0;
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

std::optional<FileText> read_text_if_exists(const std::filesystem::path& path,
                                            std::size_t padding) {
    struct stat st {};
    const std::optional<Fd> fd = open_for_reading(path, st);
    if (!fd)
        return std::nullopt;
    FileText text;
    // One byte more than expected, so that reaching the end needs no second buffer.
    text.allocate(static_cast<std::size_t>(st.st_size) + 1 + padding);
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
        const ssize_t n = ::read(fd->get(), text.data_ + got, text.mapped_ - padding - got);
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

void replace(const std::filesystem::path& path, std::string_view content) {
    replace(path, {content});
}

void replace(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces) {
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string tmp = (dir / name).string();
    Fd fd(::mkostemp(tmp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        fail("cannot create a temporary file for", path, errno);
    auto abandon = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        fail(what, path, err);
    };

    struct stat st {};
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : new_file_mode();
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
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        abandon("cannot replace", errno);
    // Make the rename itself durable.
    Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd.get() >= 0)
        ::fsync(dfd.get());
}

Lock::Lock(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        fail("cannot open the lock file", path, errno);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int err = errno;
            ::close(fd_);
            fail("cannot lock", path, err);
        }
    }
}

Lock::~Lock() {
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

void remove_stale_temporaries(const std::filesystem::path& path) {
    // replace() names them ".<name>." plus the six characters mkostemp chooses.
    const std::string prefix = "." + path.filename().string() + ".";
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

} // namespace file_io

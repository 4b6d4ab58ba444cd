#include "file_text.h"

#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "posix_file.h"

namespace pelmora::platform {

namespace {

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

} // namespace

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
        const ssize_t n = posix::retry([&] {
            return ::pread(fd, text.data_ + got, text.mapped_ - padding - got,
                           static_cast<off_t>(got));
        });
        if (n < 0)
            posix::fail("cannot read", path, errno);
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
    const posix::Opened file = posix::open_regular(path, O_RDONLY, posix::Whose::User);
    if (!file) {
        if (file.error == ENOENT || file.error == ENOTDIR)
            return std::nullopt;
        posix::fail("cannot open", path, file.error);
    }
    return FileText::read_from(file.fd.get(), file.st.st_size, padding, path);
}

} // namespace pelmora::platform

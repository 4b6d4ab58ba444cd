#pragma once
// Makes writes fail the ways the world makes them fail: a file-size limit, a full
// disk and a read-only folder. The disk cases mount a small filesystem of their own
// over the data folder, in a mount namespace of this test process alone; where the
// process may not mount, prepare() says so and the caller skips.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace pelmora::test_support {

class WriteFault {
public:
    enum Kind { SizeLimit, FullDisk, ReadOnly };

    explicit WriteFault(Kind kind) : kind_(kind) {}
    ~WriteFault() {
        end();
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    // Call before anything is written to `folder`. False when this fault cannot be
    // made here.
    bool prepare(const std::filesystem::path& folder) {
        folder_ = std::filesystem::absolute(folder);
        if (kind_ == SizeLimit)
            return true;
        std::filesystem::create_directories(folder_);
        if (!private_mounts())
            return false;
        mounted_ = ::mount("pelmora-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=1m,mode=0755") == 0;
        return mounted_;
    }

    // From now on writes fail: past `bytes` bytes into a file (size limit), or with
    // about `bytes` left on the disk (full disk), or at once (read-only). False when
    // the fault could not be set up.
    bool begin(std::size_t bytes) {
        active_ = true;
        switch (kind_) {
        case SizeLimit: {
            old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &old_limit_);
            rlimit limit = old_limit_;
            limit.rlim_cur = bytes;
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        case FullDisk:
            return fill(bytes);
        case ReadOnly:
            return ::mount(nullptr, folder_.c_str(), nullptr,
                           MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
        }
        return false;
    }

    // Writes work again.
    void end() {
        if (!active_)
            return;
        active_ = false;
        switch (kind_) {
        case SizeLimit:
            ::setrlimit(RLIMIT_FSIZE, &old_limit_);
            std::signal(SIGXFSZ, old_handler_);
            break;
        case FullDisk:
            ::unlink((folder_ / "filler").c_str());
            break;
        case ReadOnly:
            ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, nullptr);
            break;
        }
    }

private:
    static bool private_mounts() {
        static const bool ok = ::unshare(CLONE_NEWNS) == 0 &&
                               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return ok;
    }

    // Fills the disk, then gives back about `spare` bytes (whole pages).
    bool fill(std::size_t spare) {
        const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const std::vector<char> chunk(65536, 'x');
        off_t size = 0;
        for (;;) {
            const ssize_t n = ::write(fd, chunk.data(), chunk.size());
            if (n <= 0)
                break;
            size += n;
        }
        const auto keep = static_cast<off_t>(spare) < size ? size - static_cast<off_t>(spare) : 0;
        const bool ok = errno == ENOSPC && ::ftruncate(fd, keep) == 0;
        ::close(fd);
        return ok;
    }

    Kind kind_;
    std::filesystem::path folder_;
    bool mounted_ = false;
    bool active_ = false;
    rlimit old_limit_{};
    void (*old_handler_)(int) = SIG_DFL;
};

} // namespace pelmora::test_support

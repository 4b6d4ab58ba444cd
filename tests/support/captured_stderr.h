#pragma once
// Catches what is written to the standard error stream (the error log) for its
// lifetime, so that a test can check which lines were logged.

#include <cstdio>
#include <string>

#include <unistd.h>

namespace pelmora::test_support {

class CapturedStderr {
public:
    CapturedStderr() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = ::dup(STDERR_FILENO);
        if (file_)
            ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~CapturedStderr() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        if (file_)
            std::fclose(file_);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    std::string text() const {
        std::fflush(stderr);
        std::string out;
        char buf[4096];
        off_t at = 0;
        ssize_t n;
        while (file_ && (n = ::pread(::fileno(file_), buf, sizeof buf, at)) > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            at += n;
        }
        return out;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

} // namespace pelmora::test_support

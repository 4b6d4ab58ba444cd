#include "records.h"

#include <cstdio>

#include <sys/time.h>

namespace pelmora::records {

std::string format_timestamp(const std::tm& t, long microseconds) {
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900,
                          t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    if (microseconds != 0)
        n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), ".%06ld",
                           microseconds);
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string local_timestamp(std::time_t seconds, long microseconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return format_timestamp(local, microseconds);
}

std::string local_timestamp_now() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    return local_timestamp(tv.tv_sec, tv.tv_usec);
}

} // namespace pelmora::records

#include "answer.h"

#include <chrono>
#include <cstdio>

namespace pelmora::records {

namespace {

int digits(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

std::string_view day_key(std::string_view timestamp) {
    // A stamp the program wrote begins with ten ASCII characters; every answer of
    // the history asks this, so that case is told at once.
    if (timestamp.size() > 10 && (static_cast<unsigned char>(timestamp[10]) & 0xC0) != 0x80) {
        unsigned char bits = 0;
        for (std::size_t i = 0; i < 10; ++i)
            bits |= static_cast<unsigned char>(timestamp[i]);
        if (bits < 0x80)
            return timestamp.substr(0, 10);
    }
    std::size_t chars = 0;
    for (std::size_t i = 0; i < timestamp.size(); ++i) {
        // Count characters, not bytes: a UTF-8 continuation byte starts none.
        if ((static_cast<unsigned char>(timestamp[i]) & 0xC0) != 0x80 && chars++ == 10)
            return timestamp.substr(0, i);
    }
    return timestamp;
}

std::optional<Day> day_of(std::string_view timestamp) {
    const std::string_view t = day_key(timestamp);
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    const int y = digits(t.substr(0, 4)), m = digits(t.substr(5, 2)), d = digits(t.substr(8, 2));
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{y},
                                           std::chrono::month{static_cast<unsigned>(m)},
                                           std::chrono::day{static_cast<unsigned>(d)}};
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

std::string date_text(Day day) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buf;
}

} // namespace pelmora::records

#include "day_tally.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace bench {

namespace {

// The first `n` code points of UTF-8 text.
std::string_view first_chars(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (; i < s.size() && n > 0; --n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return s.substr(0, i);
}

} // namespace

std::vector<DayCount> tally_days(const ResultLog& log) {
    std::unordered_map<std::string, DayCount> days;
    std::string key;
    // Answers come a day at a time, so the day of the entry before is usually the
    // one to count in.
    DayCount* last = nullptr;
    const std::size_t n = log.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ResultLog::Entry& e = log.entries[i];
        // The timestamps lie a few hundred bytes apart in a text long gone from the
        // cache; asking for those a few entries ahead hides most of the wait.
        if (i + 8 < n)
            __builtin_prefetch(log.text.data() + log.entries[i + 8].timestamp.begin);
        if (!e.has_timestamp)
            continue;
        std::string_view ts =
            std::string_view(log.text).substr(e.timestamp.begin, e.timestamp.length);
        if (e.timestamp.escaped) {
            key = log.decode(e.timestamp);
            ts = key;
        }
        const std::string_view day = first_chars(ts, 10);
        if (!last || last->day != day) {
            auto it = days.find(std::string(day));
            if (it == days.end())
                it = days.emplace(std::string(day), DayCount{std::string(day)}).first;
            last = &it->second;
        }
        ++last->total;
        if (e.correct == ResultLog::Entry::Correct::True)
            ++last->correct;
    }
    std::vector<DayCount> out;
    out.reserve(days.size());
    for (auto& [k, v] : days)
        out.push_back(std::move(v));
    std::sort(out.begin(), out.end(),
              [](const DayCount& a, const DayCount& b) { return a.day < b.day; });
    return out;
}

} // namespace bench

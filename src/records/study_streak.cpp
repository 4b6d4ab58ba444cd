#include "study_streak.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pelmora::records {

StudyStreak study_streak(const DailyTally& tally, records::Day today) {
    std::vector<records::Day> days;
    days.reserve(tally.days.size());
    for (const std::string& key : tally.days)
        if (const std::optional<records::Day> day = records::day_of(key))
            days.push_back(*day);
    // Text order is date order for dates; sorted anyway, it does not rest on that.
    std::sort(days.begin(), days.end());
    StudyStreak s;
    long run = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        run = i > 0 && days[i] == days[i - 1] + 1 ? run + 1 : 1;
        s.longest = std::max(s.longest, run);
        if (days[i] == today || (days[i] == today - 1))
            s.current = run;
    }
    return s;
}

} // namespace pelmora::records

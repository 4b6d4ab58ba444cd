#pragma once
// Days in a row with at least one answer logged.

#include "answer.h"
#include "daily_tally.h"

namespace pelmora::records {

struct StudyStreak {
    // The run of days that reaches today; while today has no answer yet, the run that
    // ended yesterday still counts, as the day is not over. 0 when neither has one.
    long current = 0;
    long longest = 0; // the longest run of the whole history

    bool operator==(const StudyStreak&) const = default;
};

// The days of `tally` that are dates count; a day after `today` (a clock set back)
// counts for the longest run only.
StudyStreak study_streak(const DailyTally& tally, records::Day today);

} // namespace pelmora::records

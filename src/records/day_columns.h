#pragma once
// The columns of the daily chart: one per day with answers, or, on a history too long
// for a column a day, one per week, month or year. A grouped column adds up the
// answers of its days, and its share right is its right answers over its answers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "daily_tally.h"

namespace pelmora::records {

// What one column of the chart stands for. Weeks begin on Monday.
enum class ColumnSpan : std::uint8_t { Day, Week, Month, Year };

inline constexpr std::array<ColumnSpan, 4> COLUMN_SPANS = {ColumnSpan::Day, ColumnSpan::Week,
                                                           ColumnSpan::Month, ColumnSpan::Year};

// The fewest pixels of width a column needs to be told from its neighbours, its bar
// and its point of the line.
inline constexpr double MIN_COLUMN_PIXELS = 4;

struct DayColumn {
    // Names the column: the day key; the date of the week's Monday ("2024-12-30");
    // the month ("2024-12"); the year ("2024"). A day key that is not a date is a
    // column of its own at every span, named by the key.
    std::string label;
    std::size_t first_day = 0; // the place in the tally of its first day
    std::size_t days = 0;      // how many days with answers it holds
    long long total = 0;
    long long correct = 0;
    double rate = 0; // correct ÷ total × 100, rounded to one decimal

    bool operator==(const DayColumn&) const = default;
};

// The columns of `tally` at `span`, in day order.
std::vector<DayColumn> group_days(const DailyTally& tally, ColumnSpan span);

// The finest span at which each of its `columns` (how many columns each span gives,
// finest first) gets at least MIN_COLUMN_PIXELS of `width`; the year when none does.
// For example 400 days in 850 pixels (2.1 each) as 67 weeks (12.7 each): Week.
ColumnSpan span_for_width(const std::array<std::size_t, 4>& columns, double width);

// The columns of one tally at every span, grouped once.
struct ChartColumns {
    std::array<std::vector<DayColumn>, 4> by_span;

    const std::vector<DayColumn>& at(ColumnSpan span) const {
        return by_span[static_cast<std::size_t>(span)];
    }
    std::size_t day_count() const { return at(ColumnSpan::Day).size(); }
    // The span that fits all columns in `width` pixels.
    ColumnSpan span_for(double width) const;
};

ChartColumns chart_columns(const DailyTally& tally);

} // namespace pelmora::records

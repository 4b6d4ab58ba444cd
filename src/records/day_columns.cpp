/*
 * Builds the chart's columns from a tally and picks the span that fits a width. chart_columns
 * groups the days once for every span; span_for then needs only the column counts, so a new width
 * regroups nothing.
 */
#include "day_columns.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "answer.h"

namespace pelmora::records {

namespace {

// The key that days of one column share, and the column's name.
struct Group {
    std::string key;
    std::string label;
};

Group group_of(const std::string& day_key, ColumnSpan span) {
    const std::optional<records::Day> day = records::day_of(day_key);
    // Without the prefix, a key "2024" that is no date would fall into the column of the year
    // 2024.
    if (span == ColumnSpan::Day || !day)
        // Set apart from every date's group: a key that is no date merges with nothing.
        return {day ? day_key : std::string(1, '\0') + day_key, day_key};
    const std::chrono::sys_days date{std::chrono::days{*day}};
    const std::chrono::year_month_day ymd{date};
    char text[16];
    switch (span) {
    case ColumnSpan::Week: {
        // iso_encoding runs from 1 for Monday to 7 for Sunday: 2025-01-01, a Wednesday (3), goes
        // back 2 days to 2024-12-30.
        const std::chrono::sys_days monday =
            date - std::chrono::days{std::chrono::weekday{date}.iso_encoding() - 1};
        const std::string label = records::date_text(monday.time_since_epoch().count());
        return {label, label};
    }
    case ColumnSpan::Month:
        std::snprintf(text, sizeof text, "%04d-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()));
        return {text, text};
    default:
        std::snprintf(text, sizeof text, "%04d", static_cast<int>(ymd.year()));
        return {text, text};
    }
}

} // namespace

std::vector<DayColumn> group_days(const DailyTally& tally, ColumnSpan span) {
    std::vector<DayColumn> columns;
    std::string key;
    for (std::size_t i = 0; i < tally.days.size(); ++i) {
        Group g = group_of(tally.days[i], span);
        // Days come in order, so the days of a week, month or year follow each other.
        if (columns.empty() || g.key != key) {
            key = std::move(g.key);
            columns.push_back({std::move(g.label), i, 0, 0, 0, 0});
        }
        DayColumn& c = columns.back();
        ++c.days;
        c.total += tally.totals[i];
        c.correct += tally.corrects[i];
    }
    // Taken from the sums, not averaged over days: 1 of 1 and 0 of 3 give 25.0, not 50.0.
    for (DayColumn& c : columns)
        c.rate = correct_rate(c.correct, c.total);
    return columns;
}

ColumnSpan span_for_width(const std::array<std::size_t, 4>& columns, double width) {
    // An empty tally gives zero counts, which fit a width of 0 or more, so Day is chosen.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (static_cast<double>(columns[i]) * MIN_COLUMN_PIXELS <= width)
            return COLUMN_SPANS[i];
    return ColumnSpan::Year;
}

ColumnSpan ChartColumns::span_for(double width) const {
    std::array<std::size_t, 4> counts{};
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = by_span[i].size();
    return span_for_width(counts, width);
}

ChartColumns chart_columns(const DailyTally& tally) {
    ChartColumns c;
    // The enum value is the index here, while span_for_width turns a position back into a span
    // through COLUMN_SPANS, so the two must keep the same order.
    for (const ColumnSpan span : COLUMN_SPANS)
        c.by_span[static_cast<std::size_t>(span)] = group_days(tally, span);
    return c;
}

} // namespace pelmora::records

#pragma once
// The daily statistics chart: answers per day and the share right per day, how much
// of the shipped word list the learner knows, the cards due in the days ahead, what
// was kept of the cards that came due, and the days studied in a row.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "daily_tally.h"
#include "day_columns.h"
#include "due_forecast.h"
#include "memory_model.h"
#include "model_reads.h"
#include "parameter_cache.h"
#include "records.h"
#include "retention.h"
#include "study_streak.h"

namespace pelmora::chart {

// What the statistics read needs besides the log, taken on the window's thread at the
// press: the day it is, the words of the list in their order, for today's new
// typed cards, and the learner's fit in use (none: the defaults).
struct StatsRequest {
    std::optional<records::Day> today; // nothing when the clock gives no date
    std::vector<std::string> list;
    std::optional<fit::CachedFit> model;
};
StatsRequest stats_request(const records::Records& records, const records::WordList& list,
                           const std::optional<fit::CachedFit>& model = {});

// What one read of the results log gives the statistics window.
struct DailyStats {
    // Nothing when there is no results file yet.
    std::optional<records::DailyTally> days;
    // The chart's columns at every span, grouped off the window's thread.
    std::shared_ptr<const records::ChartColumns> columns;
    // Every card's memory, for the known-word counts; nothing when an answer names no
    // word, with the failure that says so.
    std::optional<std::vector<records::memory_model::WordMemory>> memory;
    std::optional<records::RecordError> memory_failure;
    // The day of the request, and what is counted from it: the cards due on each of
    // the next days and what was kept (both with the memory), the days in a row.
    std::optional<records::Day> today;
    std::optional<records::memory_model::DueForecast> forecast;
    std::optional<
        std::array<records::memory_model::KeptRow, records::memory_model::KEPT_PERIODS.size()>>
        kept;
    std::optional<records::StudyStreak> streak;
    // How the defaults and the learner's own parameters predict the history.
    std::optional<fit::ModelReport> model;
};

// Reads the results log once for the chart and everything under it; it touches no
// window, so it may run on any thread. Throws RecordError when the log cannot be read
// or is not a results log.
DailyStats read_daily_stats(records::AnswerSource& log, const StatsRequest& request = {});

// Shows the chart in a window of its own, or a notice when there are no records yet.
// With the shipped list given, the window also counts its words never answered, being
// learned and known.
void show_daily_stats(const DailyStats& stats, const records::WordList& shipped = {});

// Closes every chart window.
void close_chart_windows();

// Sets the font family of all chart text; called once at program start.
void set_chart_font_family();

} // namespace pelmora::chart

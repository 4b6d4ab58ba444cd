#pragma once
// The daily statistics chart: answers per day and the share right per day, and
// how much of the shipped word list the learner knows.

#include <optional>
#include <vector>

#include "daily_tally.h"
#include "memory_model.h"
#include "records.h"

// What one read of the results log gives the statistics window.
struct DailyStats {
    // Nothing when there is no results file yet.
    std::optional<DailyTally> days;
    // Every card's memory, for the known-word counts; nothing when an answer names no
    // word, with the failure that says so.
    std::optional<std::vector<memory_model::WordMemory>> memory;
    std::optional<records::RecordError> memory_failure;
};

// Reads the results log once for both the chart and the counts; it touches no window,
// so it may run on any thread. Throws RecordError when the log cannot be read or is
// not a results log.
DailyStats read_daily_stats(records::AnswerSource& log);

// Shows the chart in a window of its own, or a notice when there are no records yet.
// With the shipped list given, the window also counts its words never answered, being
// learned and known.
void show_daily_stats(const DailyStats& stats, const records::WordList& shipped = {});

// Closes every chart window.
void close_chart_windows();

// Sets the font family of all chart text; called once at program start.
void set_chart_font_family();

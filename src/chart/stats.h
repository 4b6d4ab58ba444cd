#pragma once
// The daily statistics chart: answers per day and the share right per day, and
// how much of the shipped word list the learner knows.

#include "records.h"

// Reads the results file afresh and shows the chart in a window of its own, or a
// notice when there are no records yet. With the shipped list given, the window
// also counts its words never answered, being learned and known.
void show_daily_stats(records::Records& records, const records::WordList& shipped = {});

// Closes every chart window.
void close_chart_windows();

// Sets the font family of all chart text; called once at program start.
void set_chart_font_family();

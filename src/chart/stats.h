#pragma once
// The daily statistics chart: answers per day and the share right per day.

namespace records {
class Records;
}

// Reads the results file afresh and shows the chart in a window of its own, or a
// notice when there are no records yet.
void show_daily_stats(records::Records& records);

// Closes every chart window (the program is ending).
void close_chart_windows();

// Sets the font family of all chart text; called once at program start.
void set_chart_font_family();

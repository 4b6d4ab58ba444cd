#pragma once
// The daily statistics chart: a bar per day for the answers graded, and a line of
// the day's right-answer rate on a second axis at the right.

#include <QStringList>

#include "daily_tally.h"

class QChart;

// The font families of all chart text, first choice first.
void set_chart_font_families(const QStringList& families);

// A new chart of `tally`; the caller owns it.
QChart* make_daily_chart(const DailyTally& tally);

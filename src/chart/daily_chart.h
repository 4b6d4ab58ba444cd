#pragma once
// The daily statistics chart: a bar per day for the answers graded, and a line of
// the day's right-answer rate on a second axis at the right. It can show a stretch
// of the days; the dates under the axis are thinned to as many as can be read.

#include <QChart>
#include <QList>
#include <QStringList>

#include "daily_tally.h"

class QBarCategoryAxis;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;
class QLineSeries;

// The font families of all chart text, first choice first.
void set_chart_font_families(const QStringList& families);

class DailyChart : public QChart {
    Q_OBJECT

public:
    explicit DailyChart(const DailyTally& tally);

    qsizetype day_count() const { return day_labels.size(); }
    qsizetype first_shown() const { return first_shown_; }
    qsizetype shown_count() const { return shown_count_; }

    // Shows the `count` days from day `first` on, and labels them afresh.
    void show_days(qsizetype first, qsizetype count);

    // One date per day, in day order; those not labelled at the present zoom and
    // width are hidden.
    QList<QGraphicsSimpleTextItem*> day_labels;

private:
    // Labels the days that fit and sizes the circles to the room each day has.
    void lay_out_days();

    QBarCategoryAxis* day_axis_ = nullptr;
    QGraphicsTextItem* day_title_ = nullptr;
    qreal label_depth_ = 0; // how far the tallest turned date reaches below its top
    QLineSeries* rates_ = nullptr;
    qsizetype first_shown_ = 0;
    qsizetype shown_count_ = 0;
};

// A new chart of `tally`, all days shown; the caller owns it.
DailyChart* make_daily_chart(const DailyTally& tally);

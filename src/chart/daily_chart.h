#pragma once
// The daily statistics chart: a bar per column for the answers graded, and a line of
// the column's right-answer rate on a second axis at the right. A column is a day, or
// on a history too long for a column a day in the width, a week, month or year. The
// chart holds only the columns shown, so that neither a long history nor a step along
// it costs more than those few; the dates under the axis are thinned to as many as can
// be read.

#include <memory>

#include <QBrush>
#include <QChart>
#include <QList>
#include <QStringList>

#include "day_columns.h"

class QBarCategoryAxis;
class QBarSet;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;
class QLineSeries;
class QValueAxis;

namespace pelmora::chart {

// The font families of all chart text, first choice first.
void set_chart_font_families(const QStringList& families);
// `font` in those families, its size and weight kept.
QFont in_chart_family(QFont font);

// The axis title and the chart title for columns of `span`.
QString column_axis_title(records::ColumnSpan span);
QString chart_title(records::ColumnSpan span);

class DailyChart : public QChart {
    Q_OBJECT

public:
    // Shows every column, grouped as the chart's width asks.
    explicit DailyChart(std::shared_ptr<const records::ChartColumns> columns);

    qsizetype day_count() const;
    // What a column shown stands for, and which columns of that span are shown.
    records::ColumnSpan span() const { return span_; }
    qsizetype first_shown() const { return first_shown_; }
    qsizetype shown_count() const { return shown_count_; }
    // Every column of its span, or a stretch of days.
    bool all_shown() const { return all_shown_; }
    // The columns of the span shown; the ones shown are from first_shown() on.
    const std::vector<records::DayColumn>& columns() const;
    // The place of the last day shown among all days.
    qsizetype last_day_shown() const;

    // Shows the `count` days from day `first` on, a column a day.
    void show_days(qsizetype first, qsizetype count);
    // Shows every column, grouped so that each gets a few pixels of the width.
    void show_all();

    // One date per column shown, in order; those not labelled at the present width
    // are hidden.
    QList<QGraphicsSimpleTextItem*> day_labels;

private:
    // Hands the columns from `first` on of `span` to the series and the axis.
    void present(records::ColumnSpan span, qsizetype first, qsizetype count);
    // Labels the columns that fit and sizes the circles to the room each has; in
    // the view of all columns, groups them afresh when the width asks another span.
    void lay_out_days();

    std::shared_ptr<const records::ChartColumns> columns_;
    QBarSet* totals_ = nullptr;
    QLineSeries* rates_ = nullptr;
    QBarCategoryAxis* day_axis_ = nullptr;
    QValueAxis* total_axis_ = nullptr;
    QValueAxis* rate_axis_ = nullptr;
    QGraphicsTextItem* day_title_ = nullptr;
    QBrush label_brush_;
    qreal label_depth_ = 0; // how far the tallest turned date reaches below its top
    records::ColumnSpan span_ = records::ColumnSpan::Day;
    bool all_shown_ = true;
    bool presented_ = false;
    bool regrouping_ = false;
    bool presenting_ = false;
    qsizetype first_shown_ = 0;
    qsizetype shown_count_ = 0;
};

// A new chart of `tally`, all columns shown; the caller owns it.
DailyChart* make_daily_chart(const records::DailyTally& tally);
DailyChart* make_daily_chart(std::shared_ptr<const records::ChartColumns> columns);

} // namespace pelmora::chart

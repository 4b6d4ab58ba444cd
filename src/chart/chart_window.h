#pragma once
// A window of its own for one chart, with a button that saves the chart as shown
// as a PNG image. On a long history the tool bar offers a closer look at 30 or 90
// days, a column a day, with a scroll bar to move along them. The window is deleted when it
// closes and never keeps the program running.

#include <QWidget>

class QChartView;
class QScrollBar;

namespace pelmora::chart {

class DailyChart;

class ChartWindow : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of `chart`, and of `footer`, shown under the chart when given.
    explicit ChartWindow(DailyChart* chart, QWidget* footer = nullptr, QWidget* parent = nullptr);

    QChartView* chart_view;
    QScrollBar* day_scroll; // shown while only a stretch of the days is

    DailyChart* chart() const;

    // Shows `span` days, a column a day, keeping the last day shown in place; for 0
    // every column, by week, month or year where days would crowd.
    void show_span(qsizetype span);

    // Asks where to save the chart as a PNG image, without blocking other windows.
    void ask_save_png();
    // Writes the chart as drawn to `path`; tells the user when that fails.
    bool save_png(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scroll_to(int first);
};

} // namespace pelmora::chart

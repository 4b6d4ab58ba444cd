#pragma once
// A window of its own for one chart, with a button that saves the chart as a PNG
// image. It is deleted when it closes and never keeps the program running.

#include <QWidget>

class QChart;
class QChartView;

class ChartWindow : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of `chart`.
    explicit ChartWindow(QChart* chart, QWidget* parent = nullptr);

    QChartView* chart_view;

    // Asks where to save the chart as a PNG image, without blocking other windows.
    void ask_save_png();
    // Writes the chart as drawn to `path`; tells the user when that fails.
    bool save_png(const QString& path);
};

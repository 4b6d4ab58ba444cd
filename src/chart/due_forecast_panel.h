#pragma once
// Under the chart: the cards that come due on each of the next 30 days, as stacked
// bars (英→日 below, the typed cards 日→英 above), today's first, with a line that
// names today's, tomorrow's and the week's counts.

#include <QWidget>

#include "due_forecast.h"

class QLabel;

namespace pelmora::chart {

class DueForecastPanel : public QWidget {
    Q_OBJECT

public:
    explicit DueForecastPanel(records::memory_model::DueForecast forecast,
                              QWidget* parent = nullptr);

    QLabel* summary_label;
    QWidget* bars; // one bar a day, its parts in the colours below
    const records::memory_model::DueForecast& forecast() const { return forecast_; }

private:
    records::memory_model::DueForecast forecast_;
};

// The colours of the two kinds, as X11 names.
inline constexpr const char* RECOGNISED_COLOUR = "steel blue";
inline constexpr const char* TYPED_COLOUR = "medium purple";

} // namespace pelmora::chart

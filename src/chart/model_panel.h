#pragma once
// Under the chart: 「あなたの記憶モデル」, how well the memory model of today's review
// predicts this learner. Which parameters are in use (the learner's own, fitted on
// how many answers, or the defaults, and why), the log loss and RMSE(bins) of both
// sets over the whole history, and the calibration of the set in use: the predicted
// recall in ten bins against the share actually answered right, beside the diagonal.

#include <QString>
#include <QWidget>

#include "model_reads.h"

class QChartView;
class QLabel;

namespace pelmora::chart {

class ModelPanel : public QWidget {
    Q_OBJECT

public:
    explicit ModelPanel(const fit::ModelReport& report, QWidget* parent = nullptr);

    QLabel* status_label;
    // The measures, three decimals each: the defaults' and the learner's own ("—"
    // with no fit).
    QLabel* defaults_loss;
    QLabel* defaults_rmse;
    QLabel* personal_loss;
    QLabel* personal_rmse;
    QChartView* calibration;
};

// What the panel says of the parameters in use.
QString model_status(const fit::ModelReport& report);
// A measure as the panel shows it: three decimals.
QString measure_text(double value);

} // namespace pelmora::chart

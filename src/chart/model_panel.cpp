/*
 * Reports how well the memory model predicts past answers: a sentence on the parameters in use and
 * the reason, a small table of two error measures, and a chart of predicted against actual recall.
 * The table sets the default parameters beside the learner's own, while the chart shows just the
 * set in use. The constructor reads everything from the report once and keeps no reference to it,
 * so a new report needs a new panel.
 */
#include "model_panel.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include "colors.h"
#include "daily_chart.h"

namespace pelmora::chart {

namespace {

// The text beside the calibration chart wraps at this width, so that the panel leaves
// the known-word bars beside it room in a window 1000 pixels wide.
constexpr int STATUS_WIDTH = 270;

QLabel* plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Three ticks over 0 to 1 fall at 0.0, 0.5 and 1.0, which one decimal shows exactly. The axis is
// made without a parent; the chart takes ownership when it is added.
QValueAxis* unit_axis(const QString& title) {
    auto* axis = new QValueAxis;
    axis->setRange(0, 1);
    axis->setTickCount(3);
    axis->setLabelFormat(QStringLiteral("%.1f"));
    axis->setTitleText(title);
    QFont small = axis->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    axis->setLabelsFont(in_chart_family(small));
    axis->setTitleFont(in_chart_family(small));
    return axis;
}

// The bins of the parameters in use, beside the diagonal of a perfect prediction.
QChartView* calibration_chart(const fit::Evaluation& in_use, QWidget* parent) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    auto* diagonal = new QLineSeries;
    diagonal->setObjectName(QStringLiteral("calibration_diagonal"));
    diagonal->append(0, 0);
    diagonal->append(1, 1);
    QPen dashed(theme::x11_color(QStringLiteral("gray50")));
    dashed.setStyle(Qt::DashLine);
    diagonal->setPen(dashed);
    auto* line = new QLineSeries;
    line->setObjectName(QStringLiteral("calibration_line"));
    auto* points = new QScatterSeries;
    points->setObjectName(QStringLiteral("calibration_points"));
    points->setMarkerSize(7);
    const QColor colour = theme::x11_color(QStringLiteral("dark orange"));
    line->setPen(QPen(colour, 2));
    points->setColor(colour);
    points->setBorderColor(colour);
    // An empty bin has no rate to plot, so it is left out, and the line then runs straight from
    // the bin before it to the one after.
    for (const fit::CalibrationBin& bin : in_use.calibration) {
        if (bin.count == 0)
            continue;
        line->append(bin.predicted, bin.actual);
        points->append(bin.predicted, bin.actual);
    }
    chart->addSeries(diagonal);
    chart->addSeries(line);
    chart->addSeries(points);
    QValueAxis* x = unit_axis(QStringLiteral("予測"));
    QValueAxis* y = unit_axis(QStringLiteral("実際"));
    // A series can be attached to an axis only once both belong to the chart, so the series and
    // the axes are added before the loop below. Sharing one pair of axes puts the diagonal on the
    // same scale as the points.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    auto* view = new QChartView(chart, parent); // the view takes the chart
    view->setObjectName(QStringLiteral("calibration_chart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setFixedSize(200, 150);
    view->setAccessibleName(QStringLiteral("予測した想起率と実際の正答率"));
    view->setToolTip(
        QStringLiteral("横：予測した想起率（10 区間）　縦：実際の正答率　点線：予測どおりの場合"));
    return view;
}

} // namespace

// The number of decimals is fixed, so 0.34567 gives 0.346 and 0.3 gives 0.300, and the values in a
// column have the same precision.
QString measure_text(double value) {
    return QString::number(value, 'f', 3);
}

// The tests run in order and the first that holds decides. With no model, 40 items needed gives
// the sentence asking for 40 more answers, and 0 needed says the estimate is still being made. A
// model whose fit is None, with 0 needed, reports that nothing could be estimated from its
// answers.
QString model_status(const fit::ModelReport& r) {
    // This branch reads `r.model` without a test of its own, so personal_in_use() may hold only
    // when a model is present.
    if (r.personal_in_use())
        return QStringLiteral("使用中：あなたのパラメータ（%1 回の解答から推定）")
            .arg(r.model->fitted_on.count);
    // A fit that was made, and not kept, says why before what a new one would need.
    if (r.model && r.model->fitted != fit::Fitted::None)
        return QStringLiteral("使用中：標準のパラメータ（%1 回の解答から推定したあなたのパラメー"
                              "タは、新しい解答の予測で標準に及びませんでした）")
            .arg(r.model->fitted_on.count);
    // Tested before the missing model, so that a learner with too few answers learns how many are
    // still needed instead of being told to wait for an estimate.
    if (r.items_needed != 0)
        return QStringLiteral("使用中：標準のパラメータ。あなたのパラメータの推定には、前の解答"
                              "とは別の日の解答があと %1 回必要です。")
            .arg(r.items_needed);
    // Ruling out a missing model here is what lets the last return read `fitted_on`. Only a model
    // with Fitted::None gets that far.
    if (!r.model)
        return QStringLiteral("使用中：標準のパラメータ（あなたのパラメータはまだ推定中です）");
    return QStringLiteral("使用中：標準のパラメータ（%1 回の解答からは推定できませんでした）")
        .arg(r.model->fitted_on.count);
}

ModelPanel::ModelPanel(const fit::ModelReport& report, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("model_panel"));
    auto* heading = plain(QStringLiteral("あなたの記憶モデル"), this);
    heading->setObjectName(QStringLiteral("model_heading"));
    heading->setToolTip(QStringLiteral(
        "今日の復習の記憶モデルが、これまでの解答をどれだけよく予測するか（小さいほど良い）"));
    status_label = plain(model_status(report), this);
    status_label->setObjectName(QStringLiteral("model_status"));
    status_label->setWordWrap(true);
    status_label->setFixedWidth(STATUS_WIDTH);

    // This asks whether a fit exists, not whether it is in use. A fit that lost to the defaults
    // still shows its measures, so the two rows can be compared.
    const bool fitted = report.model && report.model->fitted != fit::Fitted::None;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(2);
    grid->addWidget(plain(QStringLiteral("全履歴（%1 件）").arg(report.items), this), 0, 0);
    QLabel* loss_name = plain(QStringLiteral("対数損失"), this);
    loss_name->setToolTip(QStringLiteral("予測した想起率と正誤の交差エントロピー"));
    grid->addWidget(loss_name, 0, 1, Qt::AlignRight);
    QLabel* rmse_name = plain(QStringLiteral("RMSE(bins)"), this);
    rmse_name->setToolTip(QStringLiteral("似た解答ごとに、予測した想起率と実際の正答率の差"));
    grid->addWidget(rmse_name, 0, 2, Qt::AlignRight);
    // The last two parameters are references to pointers, so each call fills in the panel's own
    // members. Both calls must come before the object names are set below, which goes through
    // those pointers.
    const auto row = [&](int r, const QString& name, const QString& loss, const QString& rmse,
                         QLabel*& loss_label, QLabel*& rmse_label) {
        grid->addWidget(plain(name, this), r, 0);
        loss_label = plain(loss, this);
        rmse_label = plain(rmse, this);
        // The accessible names repeat the row and the measure, because the number alone would not
        // tell which of the four values it is.
        loss_label->setAccessibleName(name + QStringLiteral(" 対数損失 ") + loss);
        rmse_label->setAccessibleName(name + QStringLiteral(" RMSE ") + rmse);
        grid->addWidget(loss_label, r, 1, Qt::AlignRight);
        grid->addWidget(rmse_label, r, 2, Qt::AlignRight);
    };
    // Without an item there is nothing a measure could be taken over.
    const QString none = QStringLiteral("—");
    const bool measured = report.items != 0;
    row(1, QStringLiteral("標準のパラメータ"),
        measured ? measure_text(report.defaults.log_loss) : none,
        measured ? measure_text(report.defaults.rmse_bins) : none, defaults_loss, defaults_rmse);
    // This row depends on a fit, the one above on there being items: with items but no fit, the
    // defaults have numbers and this row has two dashes.
    row(2, QStringLiteral("あなたのパラメータ"),
        fitted ? measure_text(report.personal.log_loss) : none,
        fitted ? measure_text(report.personal.rmse_bins) : none, personal_loss, personal_rmse);
    defaults_loss->setObjectName(QStringLiteral("defaults_loss"));
    defaults_rmse->setObjectName(QStringLiteral("defaults_rmse"));
    personal_loss->setObjectName(QStringLiteral("personal_loss"));
    personal_rmse->setObjectName(QStringLiteral("personal_rmse"));

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(heading);
    text->addWidget(status_label);
    text->addLayout(grid);
    // The caption speaks of the figure on the right, so the chart has to stay after the text in
    // the horizontal layout below.
    QLabel* caption = plain(
        QStringLiteral("右図：予測した想起率（横）と実際の正答率（縦）。点線は予測どおり"), this);
    caption->setWordWrap(true);
    caption->setFixedWidth(STATUS_WIDTH);
    text->addWidget(caption);
    // The stretch takes up spare height, so the text stays at the top, level with the chart, which
    // is aligned to the top as well.
    text->addStretch(1);

    // Takes its bins from the set in use, so when a fit was made but not kept the chart shows the
    // defaults, in line with the status sentence.
    calibration = calibration_chart(report.in_use(), this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 8);
    layout->setSpacing(12);
    layout->addLayout(text, 0);
    layout->addWidget(calibration, 0, Qt::AlignTop);
}

} // namespace pelmora::chart

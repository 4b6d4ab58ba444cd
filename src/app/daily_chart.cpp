#include "daily_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <utility>

#include "axis_scale.h"
#include "colors.h"

namespace {

constexpr qreal LABEL_GAP = 6; // between the plot area and the day labels

QStringList& font_families() {
    static QStringList families;
    return families;
}

// Keeps the theme's size and weight, changing only the family.
QFont with_chart_family(QFont font) {
    if (!font_families().isEmpty())
        font.setFamilies(font_families());
    return font;
}

void set_fonts(QAbstractAxis* axis) {
    axis->setTitleFont(with_chart_family(axis->titleFont()));
    axis->setLabelsFont(with_chart_family(axis->labelsFont()));
}

// Only the title and the tick labels take the colour; tick marks and the axis
// line keep the theme's.
void colour_axis(QAbstractAxis* axis, const QColor& colour) {
    axis->setTitleBrush(colour);
    axis->setLabelsColor(colour);
}

// Round ticks a little beyond the data, rather than ticks at its exact extremes.
void apply_scale(QValueAxis* axis, const std::vector<double>& values, bool bars) {
    const auto [lo, hi] = values.empty()
                              ? std::pair(0.0, bars ? 1.0 : 100.0)
                              : std::pair(*std::min_element(values.begin(), values.end()),
                                          *std::max_element(values.begin(), values.end()));
    const AxisScale s = axis_scale(lo, hi, bars, bars);
    axis->setRange(s.min, s.max);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(s.step);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(s.decimals) + u'f');
}

// Qt Charts hides a category label whose turned text would reach past the left
// end of the plot area, which drops the first days' labels once there are many.
// The axis keeps its own labels, transparent, so that it still makes room for
// them; the labels seen are these, one for every day.
void draw_day_labels(QChart* chart, QBarCategoryAxis* axis, const QStringList& days) {
    const QBrush brush = axis->labelsBrush();
    axis->setLabelsBrush(Qt::transparent);
    QList<QGraphicsSimpleTextItem*> labels;
    for (const QString& day : days) {
        auto* label = new QGraphicsSimpleTextItem(day, chart);
        label->setFont(axis->labelsFont());
        label->setBrush(brush);
        label->setTransformOriginPoint(label->boundingRect().center());
        label->setRotation(axis->labelsAngle());
        labels << label;
    }
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [labels](const QRectF& plot) {
        const qreal width = plot.width() / static_cast<qreal>(labels.size());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // Centred under the day's bar, the turned text's top just below the plot.
            const QRectF text = labels[i]->boundingRect();
            const QRectF turned = QTransform().rotate(labels[i]->rotation()).mapRect(text);
            const qreal x = plot.left() + (static_cast<qreal>(i) + 0.5) * width;
            labels[i]->setPos(x - text.width() / 2,
                              plot.bottom() + LABEL_GAP + (turned.height() - text.height()) / 2);
        }
    });
}

} // namespace

void set_chart_font_families(const QStringList& families) {
    font_families() = families;
}

QChart* make_daily_chart(const DailyTally& tally) {
    const QColor skyblue = x11_color(QStringLiteral("skyblue"));
    const QColor orange = x11_color(QStringLiteral("orange"));

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("日別の解答数と正解率"));
    chart->legend()->hide();
    // A plain white figure up to the window's edges.
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);

    auto* totals = new QBarSet(QStringLiteral("解答数"));
    totals->setColor(skyblue);
    totals->setBorderColor(skyblue);
    auto* bars = new QBarSeries;
    bars->setName(QStringLiteral("解答数"));
    bars->append(totals);

    auto* rates = new QLineSeries;
    rates->setName(QStringLiteral("正解率"));
    rates->setPen(QPen(orange, 2));
    rates->setPointsVisible(true);

    QStringList days;
    for (std::size_t i = 0; i < tally.days.size(); ++i) {
        days << QString::fromStdString(tally.days[i]);
        totals->append(static_cast<qreal>(tally.totals[i]));
        // x is the day's category index, so the point stands over its bar.
        rates->append(static_cast<qreal>(i), tally.correct_rates[i]);
    }

    // Added after the bars, so the line is drawn over them.
    chart->addSeries(bars);
    chart->addSeries(rates);
    rates->setMarkerSize(4); // drawn as the radius: circles 8 px across

    auto* day_axis = new QBarCategoryAxis;
    day_axis->setTitleText(QStringLiteral("日付"));
    if (days.isEmpty()) {
        // An axis without categories is never laid out and would leave its title
        // at the chart's corner; one blank category, without tick or grid line,
        // keeps the title in place below an empty plot.
        day_axis->append(QStringLiteral(""));
        day_axis->setLineVisible(false);
        day_axis->setGridLineVisible(false);
    } else {
        day_axis->append(days);
    }
    day_axis->setLabelsAngle(-45);      // counter-clockwise
    day_axis->setTruncateLabels(false); // room for whole dates, not for "2024-..."
    chart->addAxis(day_axis, Qt::AlignBottom);
    bars->attachAxis(day_axis);
    rates->attachAxis(day_axis);

    auto* total_axis = new QValueAxis;
    total_axis->setTitleText(QStringLiteral("解答数"));
    colour_axis(total_axis, skyblue);
    chart->addAxis(total_axis, Qt::AlignLeft);
    bars->attachAxis(total_axis);

    auto* rate_axis = new QValueAxis;
    rate_axis->setTitleText(QStringLiteral("正解率（％）"));
    colour_axis(rate_axis, orange);
    rate_axis->setGridLineVisible(false); // one grid is enough
    chart->addAxis(rate_axis, Qt::AlignRight);
    rates->attachAxis(rate_axis);
    apply_scale(total_axis, std::vector<double>(tally.totals.begin(), tally.totals.end()), true);
    apply_scale(rate_axis, tally.correct_rates, false);

    // The theme set its fonts as the axes were added; only the family changes.
    chart->setTitleFont(with_chart_family(chart->titleFont()));
    for (QAbstractAxis* axis : chart->axes())
        set_fonts(axis);
    draw_day_labels(chart, day_axis, days);
    return chart;
}

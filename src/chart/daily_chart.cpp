#include "daily_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

#include "axis_scale.h"
#include "colors.h"
#include "day_labels.h"
#include "isolated_text.h"

namespace {

constexpr qreal LABEL_GAP = 6;     // between the plot area and the day labels
constexpr qreal MARKER_RADIUS = 4; // circles 8 px across where the days leave room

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

} // namespace

void set_chart_font_families(const QStringList& families) {
    font_families() = families;
}

DailyChart::DailyChart(const DailyTally& tally) {
    const QColor skyblue = x11_color(QStringLiteral("skyblue"));
    const QColor orange = x11_color(QStringLiteral("orange"));

    setTitle(QStringLiteral("日別の解答数と正解率"));
    legend()->hide();
    // A plain white figure up to the window's edges.
    setBackgroundRoundness(0);
    layout()->setContentsMargins(0, 0, 0, 0);

    auto* totals = new QBarSet(QStringLiteral("解答数"));
    totals->setColor(skyblue);
    totals->setBorderColor(skyblue);
    auto* bars = new QBarSeries;
    bars->setName(QStringLiteral("解答数"));
    bars->append(totals);

    auto* rates = rates_ = new QLineSeries;
    rates->setName(QStringLiteral("正解率"));
    rates->setPen(QPen(orange, 2));
    rates->setPointsVisible(true);

    // The axis reads its categories as markup; a day key is data, so it gets the
    // escaped form, which reads back as the key itself.
    QStringList days;
    for (std::size_t i = 0; i < tally.days.size(); ++i) {
        days << QString::fromStdString(tally.days[i]).toHtmlEscaped();
        totals->append(static_cast<qreal>(tally.totals[i]));
        // x is the day's category index, so the point stands over its bar.
        rates->append(static_cast<qreal>(i), tally.correct_rates[i]);
    }

    // Added after the bars, so the line is drawn over them.
    addSeries(bars);
    addSeries(rates);
    rates->setMarkerSize(MARKER_RADIUS); // drawn as the radius

    auto* day_axis = day_axis_ = new QBarCategoryAxis;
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
    addAxis(day_axis, Qt::AlignBottom);
    bars->attachAxis(day_axis);
    rates->attachAxis(day_axis);

    auto* total_axis = new QValueAxis;
    total_axis->setTitleText(QStringLiteral("解答数"));
    colour_axis(total_axis, skyblue);
    addAxis(total_axis, Qt::AlignLeft);
    bars->attachAxis(total_axis);

    auto* rate_axis = new QValueAxis;
    rate_axis->setTitleText(QStringLiteral("正解率（％）"));
    colour_axis(rate_axis, orange);
    rate_axis->setGridLineVisible(false); // one grid is enough
    addAxis(rate_axis, Qt::AlignRight);
    rates->attachAxis(rate_axis);
    apply_scale(total_axis, std::vector<double>(tally.totals.begin(), tally.totals.end()), true);
    apply_scale(rate_axis, tally.correct_rates, false);

    // The theme set its fonts as the axes were added; only the family changes.
    setTitleFont(with_chart_family(titleFont()));
    for (QAbstractAxis* axis : axes())
        set_fonts(axis);

    // Qt Charts hides a category label whose turned text would reach past the left
    // end of the plot area, and draws all others however closely they crowd. The
    // axis keeps its own labels, transparent, so that it still makes room for them;
    // the labels seen are these.
    const QBrush brush = day_axis->labelsBrush();
    day_axis->setLabelsBrush(Qt::transparent);
    for (const std::string& day : tally.days) {
        // A day key is data: set apart, it cannot turn the chart's own text around.
        auto* label =
            new QGraphicsSimpleTextItem(QString::fromStdString(records::isolated(day)), this);
        label->setFont(day_axis->labelsFont());
        label->setBrush(brush);
        label->setTransformOriginPoint(label->boundingRect().center());
        label->setRotation(day_axis->labelsAngle());
        label_depth_ = std::max(label_depth_, label->sceneBoundingRect().height());
        day_labels << label;
    }
    // Qt Charts places the axis title only while each day has two pixels or more;
    // below that (some 450 days in a 1,000 pixel window) the title stays wherever it
    // was last, or at the chart's corner. The axis keeps its title, transparent, for
    // the room it makes; the title seen is this one, placed with the dates.
    day_title_ = new QGraphicsTextItem(this);
    day_title_->setPlainText(day_axis->titleText());
    day_title_->setFont(day_axis->titleFont());
    day_title_->setDefaultTextColor(day_axis->titleBrush().color());
    day_axis->setTitleBrush(Qt::transparent);
    shown_count_ = day_labels.size();
    connect(this, &QChart::plotAreaChanged, this, &DailyChart::lay_out_days);
}

void DailyChart::show_days(qsizetype first, qsizetype count) {
    first = std::clamp<qsizetype>(first, 0, std::max<qsizetype>(day_count() - 1, 0));
    count = std::clamp<qsizetype>(count, 0, day_count() - first);
    if (count == 0 || (first == first_shown_ && count == shown_count_))
        return;
    first_shown_ = first;
    shown_count_ = count;
    day_axis_->setRange(day_axis_->at(first), day_axis_->at(first + count - 1));
    lay_out_days();
}

void DailyChart::lay_out_days() {
    const QRectF plot = plotArea();
    // Centred under the plot, below the lowest reach of the dates.
    day_title_->setPos(plot.center().x() - day_title_->boundingRect().width() / 2,
                       plot.bottom() + LABEL_GAP + label_depth_);
    for (QGraphicsSimpleTextItem* label : day_labels)
        label->setVisible(false);
    if (shown_count_ == 0)
        return;
    const qreal pitch = plot.width() / static_cast<qreal>(shown_count_);
    // Circles no wider than half a day's room, so that the line between them can
    // still be seen when many days are shown.
    rates_->setMarkerSize(std::clamp(pitch / 4, 1.0, MARKER_RADIUS));
    // Labels turned alike stand clear of each other once their long sides are a
    // text height apart; unturned ones, once they are a text width apart.
    const qreal sine = std::abs(std::sin(qDegreesToRadians(day_axis_->labelsAngle())));
    qreal spacing = 0;
    if (sine > 0.01) {
        spacing = day_labels[0]->boundingRect().height() / sine;
    } else {
        for (QGraphicsSimpleTextItem* label : day_labels)
            spacing = std::max(spacing, label->boundingRect().width());
    }
    for (const std::size_t shown :
         labelled_days(static_cast<std::size_t>(shown_count_), pitch, spacing)) {
        QGraphicsSimpleTextItem* label = day_labels[first_shown_ + static_cast<qsizetype>(shown)];
        // Centred under the day's bar, the turned text's top just below the plot.
        const QRectF text = label->boundingRect();
        const QRectF turned = QTransform().rotate(label->rotation()).mapRect(text);
        const qreal x = plot.left() + (static_cast<qreal>(shown) + 0.5) * pitch;
        label->setPos(x - text.width() / 2,
                      plot.bottom() + LABEL_GAP + (turned.height() - text.height()) / 2);
        label->setVisible(true);
    }
}

DailyChart* make_daily_chart(const DailyTally& tally) {
    return new DailyChart(tally);
}

#include "daily_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QSet>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

#include "axis_scale.h"
#include "colors.h"
#include "day_labels.h"
#include "isolated_text.h"

namespace pelmora::chart {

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
void apply_scale(QValueAxis* axis, double lo, double hi, bool bars) {
    const AxisScale s = axis_scale(lo, hi, bars, bars);
    // Ticks counted, not spaced, while the range changes: the old spacing over a new
    // range a thousand times wider would lay out a tick every few pixels first.
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(s.min, s.max);
    axis->setTickAnchor(0);
    axis->setTickInterval(s.step);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(s.decimals) + u'f');
}

// Until the chart is first laid out its plot area is unknown: this is about the plot's
// width in a window of the first size, so that a long history is grouped from the
// start rather than handed to Qt Charts a column a day.
constexpr qreal FIRST_PLOT_WIDTH = 850;
// More than the axes' labels of two spans differ in width.
constexpr qreal REGROUP_MARGIN = 40;

} // namespace

QFont in_chart_family(QFont font) {
    return with_chart_family(std::move(font));
}

void set_chart_font_families(const QStringList& families) {
    font_families() = families;
}

QString column_axis_title(records::ColumnSpan span) {
    switch (span) {
    case records::ColumnSpan::Week:
        return QStringLiteral("週（月曜始まり）");
    case records::ColumnSpan::Month:
        return QStringLiteral("月");
    case records::ColumnSpan::Year:
        return QStringLiteral("年");
    default:
        return QStringLiteral("日付");
    }
}

QString chart_title(records::ColumnSpan span) {
    switch (span) {
    case records::ColumnSpan::Week:
        return QStringLiteral("週別の解答数と正解率");
    case records::ColumnSpan::Month:
        return QStringLiteral("月別の解答数と正解率");
    case records::ColumnSpan::Year:
        return QStringLiteral("年別の解答数と正解率");
    default:
        return QStringLiteral("日別の解答数と正解率");
    }
}

DailyChart::DailyChart(std::shared_ptr<const records::ChartColumns> columns)
    : columns_(std::move(columns)) {
    const QColor skyblue = theme::x11_color(QStringLiteral("skyblue"));
    const QColor orange = theme::x11_color(QStringLiteral("orange"));

    setTitle(chart_title(records::ColumnSpan::Day));
    legend()->hide();
    // A plain white figure up to the window's edges.
    setBackgroundRoundness(0);
    layout()->setContentsMargins(0, 0, 0, 0);

    auto* totals = totals_ = new QBarSet(QStringLiteral("解答数"));
    totals->setColor(skyblue);
    totals->setBorderColor(skyblue);
    auto* bars = new QBarSeries;
    bars->setName(QStringLiteral("解答数"));
    bars->append(totals);

    auto* rates = rates_ = new QLineSeries;
    rates->setName(QStringLiteral("正解率"));
    rates->setPen(QPen(orange, 2));
    rates->setPointsVisible(true);

    // Added after the bars, so the line is drawn over them.
    addSeries(bars);
    addSeries(rates);
    rates->setMarkerSize(MARKER_RADIUS); // drawn as the radius

    auto* day_axis = day_axis_ = new QBarCategoryAxis;
    day_axis->setTitleText(column_axis_title(records::ColumnSpan::Day));
    if (day_count() == 0) {
        // An axis without categories is never laid out and would leave its title
        // at the chart's corner; one blank category, without tick or grid line,
        // keeps the title in place below an empty plot.
        day_axis->append(QStringLiteral(""));
        day_axis->setLineVisible(false);
        day_axis->setGridLineVisible(false);
    }
    day_axis->setLabelsAngle(-45);      // counter-clockwise
    day_axis->setTruncateLabels(false); // room for whole dates, not for "2024-..."
    addAxis(day_axis, Qt::AlignBottom);
    bars->attachAxis(day_axis);
    rates->attachAxis(day_axis);

    auto* total_axis = total_axis_ = new QValueAxis;
    total_axis->setTitleText(QStringLiteral("解答数"));
    colour_axis(total_axis, skyblue);
    addAxis(total_axis, Qt::AlignLeft);
    bars->attachAxis(total_axis);

    auto* rate_axis = rate_axis_ = new QValueAxis;
    rate_axis->setTitleText(QStringLiteral("正解率（％）"));
    colour_axis(rate_axis, orange);
    rate_axis->setGridLineVisible(false); // one grid is enough
    addAxis(rate_axis, Qt::AlignRight);
    rates->attachAxis(rate_axis);
    apply_scale(total_axis, 0, 1, true);
    apply_scale(rate_axis, 0, 100, false);

    // The theme set its fonts as the axes were added; only the family changes.
    setTitleFont(with_chart_family(titleFont()));
    for (QAbstractAxis* axis : axes())
        set_fonts(axis);

    // Qt Charts hides a category label whose turned text would reach past the left
    // end of the plot area, and draws all others however closely they crowd. The
    // axis keeps its own labels, transparent, so that it still makes room for them;
    // the labels seen are day_labels.
    label_brush_ = day_axis->labelsBrush();
    day_axis->setLabelsBrush(Qt::transparent);
    // Qt Charts places the axis title only while each column has two pixels or more,
    // and leaves it wherever it was last, or at the chart's corner, below that. The
    // axis keeps its title, transparent, for the room it makes; the title seen is
    // this one, placed with the dates.
    day_title_ = new QGraphicsTextItem(this);
    day_title_->setPlainText(day_axis->titleText());
    day_title_->setFont(day_axis->titleFont());
    day_title_->setDefaultTextColor(day_axis->titleBrush().color());
    day_axis->setTitleBrush(Qt::transparent);
    connect(this, &QChart::plotAreaChanged, this, &DailyChart::lay_out_days);
    show_all();
}

qsizetype DailyChart::day_count() const {
    return static_cast<qsizetype>(columns_->day_count());
}

const std::vector<records::DayColumn>& DailyChart::columns() const {
    return columns_->at(span_);
}

qsizetype DailyChart::last_day_shown() const {
    if (shown_count_ == 0)
        return 0;
    const records::DayColumn& last =
        columns()[static_cast<std::size_t>(first_shown_ + shown_count_ - 1)];
    return static_cast<qsizetype>(last.first_day + last.days) - 1;
}

void DailyChart::show_days(qsizetype first, qsizetype count) {
    first = std::clamp<qsizetype>(first, 0, std::max<qsizetype>(day_count() - 1, 0));
    count = std::clamp<qsizetype>(count, 0, day_count() - first);
    if (count == 0 || (!all_shown_ && span_ == records::ColumnSpan::Day && first == first_shown_ &&
                       count == shown_count_))
        return;
    all_shown_ = false;
    present(records::ColumnSpan::Day, first, count);
}

void DailyChart::show_all() {
    all_shown_ = true;
    const qreal width = plotArea().width() > 1 ? plotArea().width() : FIRST_PLOT_WIDTH;
    const records::ColumnSpan span = columns_->span_for(width);
    present(span, 0, static_cast<qsizetype>(columns_->at(span).size()));
}

void DailyChart::present(records::ColumnSpan span, qsizetype first, qsizetype count) {
    // Qt Charts may lay the chart out while the series change; the dates wait until
    // the series are whole.
    presenting_ = true;
    const std::vector<records::DayColumn>& all = columns_->at(span);
    const bool new_span = !presented_ || span != span_;
    presented_ = true;
    span_ = span;
    first_shown_ = first;
    shown_count_ = count;

    if (new_span) {
        // One scale for every stretch of the span, so that heights compare as the
        // view moves along the history.
        double lo_total = 0, hi_total = 1, lo_rate = 0, hi_rate = 100;
        if (!all.empty()) {
            lo_total = hi_total = static_cast<double>(all.front().total);
            lo_rate = hi_rate = all.front().rate;
            for (const records::DayColumn& c : all) {
                lo_total = std::min(lo_total, static_cast<double>(c.total));
                hi_total = std::max(hi_total, static_cast<double>(c.total));
                lo_rate = std::min(lo_rate, c.rate);
                hi_rate = std::max(hi_rate, c.rate);
            }
        }
        apply_scale(total_axis_, lo_total, hi_total, true);
        apply_scale(rate_axis_, lo_rate, hi_rate, false);
        setTitle(chart_title(span));
        day_axis_->setTitleText(column_axis_title(span));
        day_title_->setPlainText(day_axis_->titleText());
    }
    if (all.empty()) {
        presenting_ = false;
        return;
    }

    QList<qreal> heights;
    QList<QPointF> points;
    QStringList categories;
    QSet<QString> named;
    heights.reserve(count);
    points.reserve(count);
    categories.reserve(count);
    while (day_labels.size() > count)
        delete day_labels.takeLast();
    label_depth_ = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const records::DayColumn& c = all[static_cast<std::size_t>(first + i)];
        heights << static_cast<qreal>(c.total);
        // x is the column's category index, so the point stands over its bar.
        points << QPointF(static_cast<qreal>(i), c.rate);
        // The axis reads its categories as markup and keeps each text once; a day key
        // is data, so it gets the escaped form, and a key that is no date may name two
        // columns alike, which an invisible mark tells apart.
        QString category = QString::fromStdString(c.label).toHtmlEscaped();
        while (named.contains(category))
            category += QChar(0x200B);
        named.insert(category);
        categories << category;

        if (i == day_labels.size()) {
            auto* label = new QGraphicsSimpleTextItem(this);
            label->setFont(day_axis_->labelsFont());
            label->setBrush(label_brush_);
            label->setRotation(day_axis_->labelsAngle());
            day_labels << label;
        }
        QGraphicsSimpleTextItem* label = day_labels[i];
        // A day key is data: set apart, it cannot turn the chart's own text around.
        label->setText(QString::fromStdString(records::isolated(c.label)));
        label->setTransformOriginPoint(label->boundingRect().center());
        label_depth_ = std::max(label_depth_, label->sceneBoundingRect().height());
    }
    totals_->remove(0, totals_->count());
    totals_->append(heights);
    rates_->replace(points);
    day_axis_->setCategories(categories);
    presenting_ = false;
    lay_out_days();
}

void DailyChart::lay_out_days() {
    if (presenting_)
        return;
    const QRectF plot = plotArea();
    // Grouped afresh when the width has changed enough for another span to fit, once
    // a layout. A finer span must fit with room to spare: its axes' labels may take
    // more of the width, and the two spans would otherwise take turns.
    if (all_shown_ && !regrouping_ && plot.width() > 1) {
        records::ColumnSpan fits = columns_->span_for(plot.width());
        if (fits < span_ && columns_->span_for(plot.width() - REGROUP_MARGIN) != fits)
            fits = span_;
        if (fits != span_) {
            regrouping_ = true;
            present(fits, 0, static_cast<qsizetype>(columns_->at(fits).size()));
            regrouping_ = false;
            return;
        }
    }
    // Centred under the plot, below the lowest reach of the dates.
    day_title_->setPos(plot.center().x() - day_title_->boundingRect().width() / 2,
                       plot.bottom() + LABEL_GAP + label_depth_);
    for (QGraphicsSimpleTextItem* label : day_labels)
        label->setVisible(false);
    if (shown_count_ == 0)
        return;
    const qreal pitch = plot.width() / static_cast<qreal>(shown_count_);
    // Circles no wider than half a column's room, so that the line between them can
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
        QGraphicsSimpleTextItem* label = day_labels[static_cast<qsizetype>(shown)];
        // Centred under the column's bar, the turned text's top just below the plot.
        const QRectF text = label->boundingRect();
        const QRectF turned = QTransform().rotate(label->rotation()).mapRect(text);
        const qreal x = plot.left() + (static_cast<qreal>(shown) + 0.5) * pitch;
        label->setPos(x - text.width() / 2,
                      plot.bottom() + LABEL_GAP + (turned.height() - text.height()) / 2);
        label->setVisible(true);
    }
}

DailyChart* make_daily_chart(const records::DailyTally& tally) {
    return make_daily_chart(
        std::make_shared<const records::ChartColumns>(records::chart_columns(tally)));
}

DailyChart* make_daily_chart(std::shared_ptr<const records::ChartColumns> columns) {
    return new DailyChart(std::move(columns));
}

} // namespace pelmora::chart

/*
 * Paints the cards due on each coming day as stacked bars, under a heading, a line of counts and a
 * colour key. The panel stores the forecast in its own member first, and the child widget that
 * paints the bars holds a reference to that member, so both read the same data. The texts are made
 * once in the constructor, while the bars are worked out anew at each paint from the widget's
 * current size.
 */
#include "due_forecast_panel.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "colors.h"

namespace pelmora::chart {

namespace {

// The bars, drawn with the window's palette so that they read in either theme; the
// days under them every week from today.
class ForecastBars : public QWidget {
public:
    ForecastBars(const records::memory_model::DueForecast& f, QWidget* parent)
        : QWidget(parent), f_(f) {
        setMinimumSize(300, 120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {480, 150}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        const QFontMetrics fm = fontMetrics();
        const std::size_t n = f_.recognised.size();
        // Starting at 1 keeps the division in height_of defined when no card is due at all; the
        // scale then runs from 0 to 1 and no bar shows.
        long most = 1;
        for (std::size_t i = 0; i < n; ++i)
            most = std::max(most, f_.total(i));
        const int scale_width = fm.horizontalAdvance(QString::number(most)) + 6;
        // Half a text line stays free above, because the top number is centred on the area's upper
        // edge, and one line plus 6 pixels below for the day labels.
        const QRect area(scale_width, fm.height() / 2, width() - scale_width - 2,
                         height() - fm.height() / 2 - fm.height() - 6);
        const QColor text = palette().color(QPalette::WindowText);
        p.setPen(text);
        // The scale: the largest count at the top, 0 at the base line.
        p.drawText(QRect(0, area.top() - fm.height() / 2, scale_width - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(most));
        p.drawText(QRect(0, area.bottom() - fm.height() / 2, scale_width - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
        p.drawLine(area.bottomLeft(), area.bottomRight());
        if (n == 0)
            return;
        const double pitch = static_cast<double>(area.width()) / static_cast<double>(n);
        const QColor recognised = theme::x11_color(QString::fromLatin1(RECOGNISED_COLOUR));
        const QColor typed = theme::x11_color(QString::fromLatin1(TYPED_COLOUR));
        for (std::size_t i = 0; i < n; ++i) {
            // Each day owns a slot `pitch` wide: 15% gap, 70% bar, 15% gap. With 30 days in 450
            // pixels the pitch is 15, so day 2 starts 32 pixels in (30 + 2.25, cut) and is 10
            // wide. The minimum of 1 keeps bars visible when slots get very narrow.
            const int left =
                area.left() + static_cast<int>(pitch * static_cast<double>(i) + pitch * 0.15);
            const int w = std::max(1, static_cast<int>(pitch * 0.7));
            const auto height_of = [&](long count) {
                return static_cast<int>(static_cast<double>(area.height()) *
                                        static_cast<double>(count) / static_cast<double>(most));
            };
            // Both heights are measured from the base line and the typed part is their difference,
            // so rounding leaves no gap between the parts. With an area 100 high and `most` 8, a
            // day of 3 recognised cards among 8 gives 37 and 100, hence a typed part of 63.
            const int low = height_of(f_.recognised[i]);
            const int all = height_of(f_.total(i));
            p.fillRect(QRect(left, area.bottom() - low, w, low), recognised);
            p.fillRect(QRect(left, area.bottom() - all, w, all - low), typed);
            if (i % 7 == 0) {
                const QString day =
                    i == 0 ? QStringLiteral("今日") : QStringLiteral("%1日後").arg(i);
                const int centre =
                    area.left() + static_cast<int>(pitch * (static_cast<double>(i) + 0.5));
                const int tw = fm.horizontalAdvance(day);
                p.setPen(text);
                // The label is centred on the day's slot, then moved as far as needed to stay
                // inside the widget, which matters near its edges.
                p.drawText(std::clamp(centre - tw / 2, 0, width() - tw),
                           area.bottom() + 4 + fm.ascent(), day);
            }
        }
    }

private:
    // A reference to the panel's member, not a copy: the forecast passed in has to outlive every
    // paint.
    const records::memory_model::DueForecast& f_;
};

// Only the square is coloured, which takes rich text, so `text` is escaped to keep characters such
// as & or < literal. The accessible name is the bare text without the markup.
QLabel* key(const char* colour, const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(
        QStringLiteral("<span style=\"color:%1\">■</span> %2")
            .arg(theme::x11_color(QString::fromLatin1(colour)).name(), text.toHtmlEscaped()));
    label->setAccessibleName(text);
    return label;
}

} // namespace

// The parameter is moved from here, so everything below has to read `forecast_` instead.
DueForecastPanel::DueForecastPanel(records::memory_model::DueForecast forecast, QWidget* parent)
    : QWidget(parent), forecast_(std::move(forecast)) {
    setObjectName(QStringLiteral("due_forecast_panel"));
    auto* heading =
        new QLabel(QStringLiteral("今後 %1 日の復習予定").arg(forecast_.recognised.size()), this);
    heading->setObjectName(QStringLiteral("due_forecast_heading"));
    heading->setTextFormat(Qt::PlainText);

    long week = 0;
    // Today is part of the seven days: totals of 5, 3, 0, 2, 0, 0, 1 give 5, 3 and 11 in the
    // summary. A shorter forecast is summed as far as it goes.
    for (std::size_t i = 0; i < std::min<std::size_t>(7, forecast_.recognised.size()); ++i)
        week += forecast_.total(i);
    // A day beyond the end of the forecast counts as 0, so the summary can be made even from an
    // empty one.
    const auto at = [this](std::size_t i) {
        return i < forecast_.recognised.size() ? forecast_.total(i) : 0L;
    };
    summary_label = new QLabel(
        QStringLiteral("今日 %1 枚　明日 %2 枚　7日間で %3 枚").arg(at(0)).arg(at(1)).arg(week),
        this);
    summary_label->setObjectName(QStringLiteral("due_forecast_summary"));
    summary_label->setTextFormat(Qt::PlainText);

    bars = new ForecastBars(forecast_, this);
    bars->setObjectName(QStringLiteral("due_forecast_bars"));
    bars->setAccessibleName(heading->text());
    // Painted bars hold no text for a screen reader, so the heading and the summary stand in for
    // them.
    bars->setAccessibleDescription(summary_label->text());

    auto* keys = new QHBoxLayout;
    keys->setSpacing(16);
    keys->addWidget(summary_label);
    keys->addStretch(1);
    keys->addWidget(key(RECOGNISED_COLOUR, QStringLiteral("英→日"), this));
    keys->addWidget(key(TYPED_COLOUR, QStringLiteral("日→英"), this));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 6, 8);
    layout->setSpacing(4);
    layout->addWidget(heading);
    layout->addLayout(keys);
    layout->addWidget(bars, 1);
}

} // namespace pelmora::chart

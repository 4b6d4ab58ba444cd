#include "stats.h"

#include <QApplication>

#include "chart_window.h"
#include "daily_chart.h"
#include "daily_tally.h"
#include "notices.h"
#include "record_texts.h"

void show_daily_stats(records::Records& records) {
    std::optional<DailyTally> tally;
    try {
        tally = load_daily_tally(records);
    } catch (const records::RecordError& e) {
        report_failure(e);
        return;
    }
    if (!tally) {
        notices::info("統計", "まだ記録がありません。");
        return;
    }
    auto* window = new ChartWindow(make_daily_chart(*tally));
    window->show();
}

void close_chart_windows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* chart = qobject_cast<ChartWindow*>(w))
            chart->close();
}

void set_chart_font_family() {
    // Meiryo where it is installed; otherwise a Noto font with Japanese glyphs, as
    // fontconfig would otherwise pick one without them.
    set_chart_font_families({QStringLiteral("Meiryo"), QStringLiteral("Noto Sans CJK JP")});
}

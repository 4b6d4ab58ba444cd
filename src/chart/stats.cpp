#include "stats.h"

#include <QApplication>
#include <QLabel>

#include "chart_window.h"
#include "daily_chart.h"
#include "daily_tally.h"
#include "error_log.h"
#include "known_words.h"
#include "memory_model.h"
#include "notices.h"

namespace {

// The known-word counts of `shipped`, or a line saying why they are missing.
QWidget* known_words_footer(const DailyStats& stats, const records::WordList& shipped) {
    if (stats.memory)
        return new KnownWordsPanel(memory_model::count_list(shipped, *stats.memory),
                                   memory_model::count_list(shipped, *stats.memory,
                                                            records::Direction::JapaneseToEnglish));
    // The chart still helps; the counts need every answer to name its word.
    if (stats.memory_failure)
        error_log::error(stats.memory_failure->what());
    auto* label = new QLabel(QStringLiteral(
        "学習記録に単語の分からない解答があるため、覚えた単語の数は表示できません。"));
    label->setObjectName(QStringLiteral("known_words_missing"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(12, 8, 12, 10);
    return label;
}

} // namespace

DailyStats read_daily_stats(records::AnswerSource& source) {
    // One read of the log feeds both the chart and the counts.
    DayTally tally;
    memory_model::Replay replay;
    records::ResultsLog log;
    DailyStats stats;
    if (!source.read_answers(log, [&](const records::Answer& a) {
            tally.add(a);
            replay.add(a);
        }))
        return stats;
    stats.days = tally.result();
    try {
        stats.memory = memory_model::replay_log(replay, log);
    } catch (const records::RecordError& e) {
        stats.memory_failure = e;
    }
    return stats;
}

void show_daily_stats(const DailyStats& stats, const records::WordList& shipped) {
    if (!stats.days) {
        notices::info("統計", "まだ記録がありません。");
        return;
    }
    auto* window = new ChartWindow(make_daily_chart(*stats.days),
                                   shipped.empty() ? nullptr : known_words_footer(stats, shipped));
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

#include "stats.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "chart_window.h"
#include "daily_chart.h"
#include "daily_tally.h"
#include "due_forecast_panel.h"
#include "error_log.h"
#include "kept_panel.h"
#include "known_words.h"
#include "memory_model.h"
#include "model_panel.h"
#include "notices.h"
#include "word.h"

namespace pelmora::chart {

namespace {

// The known-word counts of `shipped`, or a line saying why they are missing.
QWidget* known_words_footer(const DailyStats& stats, const records::WordList& shipped) {
    if (stats.memory)
        return new KnownWordsPanel(
            records::memory_model::count_list(shipped, *stats.memory),
            records::memory_model::count_list(shipped, *stats.memory,
                                              records::Direction::JapaneseToEnglish),
            records::memory_model::count_list(shipped, *stats.memory,
                                              records::Direction::Listening));
    // The chart still helps; the counts need every answer to name its word.
    if (stats.memory_failure)
        platform::error_log::error(stats.memory_failure->what());
    auto* label = new QLabel(QStringLiteral(
        "学習記録に単語の分からない解答があるため、覚えた単語の数は表示できません。"));
    label->setObjectName(QStringLiteral("known_words_missing"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(12, 8, 12, 10);
    return label;
}

// Everything under the chart: the known-word counts with the shipped list beside how
// well the memory model predicts the learner, then the days ahead beside what was
// kept and the days in a row, with the day of the read.
QWidget* footer(const DailyStats& stats, const records::WordList& shipped) {
    const bool today = stats.today && stats.streak;
    if (shipped.empty() && !today && !stats.model)
        return nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("stats_footer"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!shipped.empty() || stats.model) {
        auto* top = new QHBoxLayout;
        top->setSpacing(0);
        if (!shipped.empty())
            top->addWidget(known_words_footer(stats, shipped), 1);
        if (stats.model)
            top->addWidget(new ModelPanel(*stats.model), shipped.empty() ? 1 : 0);
        layout->addLayout(top);
    }
    if (today) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        if (stats.forecast)
            row->addWidget(new DueForecastPanel(*stats.forecast), 1);
        row->addWidget(new KeptPanel(*stats.streak, stats.kept), stats.forecast ? 0 : 1);
        layout->addLayout(row);
    }
    return box;
}

} // namespace

StatsRequest stats_request(const records::Records& records, const records::WordList& list,
                           const std::optional<fit::CachedFit>& model) {
    StatsRequest request;
    request.model = model;
    request.today = records::day_of(records.stamp_now());
    request.list.reserve(list.size());
    for (const records::WordRecord& record : list)
        if (records::Word w = records::word_from(record); w.word_is_text)
            request.list.push_back(std::move(w.word));
    return request;
}

DailyStats read_daily_stats(records::AnswerSource& source, const StatsRequest& request) {
    // One read of the log feeds the chart and everything under it.
    records::DayTally tally;
    records::memory_model::Replay replay(fit::in_use(request.model));
    records::memory_model::KeptTally kept;
    replay.observe([&kept](const records::memory_model::Applied& a) { kept.add(a); });
    fit::HistoryBuilder history;
    fit::MarkCounter marker(request.model ? request.model->fitted_on.count : 0);
    records::ResultsLog log;
    DailyStats stats;
    if (!source.read_answers(log, [&](const records::Answer& a) {
            tally.add(a);
            replay.add(a);
            history.add(a);
            marker.add(a);
        }))
        return stats;
    {
        std::optional<fit::History> items = history.finish();
        if (!items) {
            std::vector<records::Answer> all;
            log.read_again([&all](const records::Answer& a) { all.push_back(a); });
            items = fit::history_of(all);
        }
        // A fit of another log (rewritten since) is not the learner's any more.
        std::optional<fit::CachedFit> model = request.model;
        if (model && !fit::fitted_on_log(*model, marker))
            model.reset();
        stats.model = fit::model_report(*items, model);
    }
    stats.days = tally.result();
    stats.columns =
        std::make_shared<const records::ChartColumns>(records::chart_columns(*stats.days));
    try {
        stats.memory = records::memory_model::replay_log(replay, log, kept);
    } catch (const records::RecordError& e) {
        stats.memory_failure = e;
    }
    stats.today = request.today;
    if (request.today) {
        stats.streak = records::study_streak(*stats.days, *request.today);
        if (stats.memory) {
            stats.forecast =
                records::memory_model::due_forecast(*stats.memory, request.list, *request.today);
            stats.kept = kept.table(*request.today);
        }
    }
    return stats;
}

void show_daily_stats(const DailyStats& stats, const records::WordList& shipped) {
    if (!stats.days) {
        messages::notices::info("統計", "まだ記録がありません。");
        return;
    }
    auto* window = new ChartWindow(stats.columns ? make_daily_chart(stats.columns)
                                                 : make_daily_chart(*stats.days),
                                   footer(stats, shipped));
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

} // namespace pelmora::chart

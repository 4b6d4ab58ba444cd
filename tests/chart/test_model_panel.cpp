// The panel 「あなたの記憶モデル」 on a history small enough to count by hand: 50 cards
// answered right, then again two days later, the first 25 wrong and the rest right.
// Every item has the same predicted recall, so each measure is a count: the defaults
// predict 0.909493 two days after a first Good (log loss 0.8084 as the optimiser's
// binding gave it, RMSE(bins) |0.909 - 0.5|); a fit whose first Good lasts 2 days
// predicts 0.9 (log loss, with the recency weights 0.25 + 0.75 (i/49)³, 0.7848;
// RMSE(bins) 0.4).

#include <QtTest>

#include <filesystem>
#include <string>

#include <QChartView>
#include <QLabel>
#include <QScatterSeries>

#include <nlohmann/json.hpp>

#include "captured_stderr.h"
#include "files.h"
#include "made_history.h"
#include "model_panel.h"
#include "stats.h"

using namespace pelmora;
using namespace pelmora::chart;
using namespace pelmora::records;

using namespace test_support;

namespace {

std::vector<std::string> fifty_cards() {
    std::vector<std::string> cards;
    for (int c = 0; c < 50; ++c)
        cards.push_back(c < 25 ? "0r2w" : "0r2r");
    return cards;
}

void write_log(const MadeLog& made) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const records::Answer& a : made.answers())
        entries.push_back({{"word_data", {{"word", std::string(a.word)}}},
                           {"correct", a.correct},
                           {"timestamp", std::string(a.timestamp)}});
    std::filesystem::create_directories("Pelmora_data");
    write_file("Pelmora_data/quiz_results.json", entries.dump(4));
}

// The fit named in the test's header, kept or not, of the first `count` answers.
fit::CachedFit two_day_fit(const MadeLog& made, bool kept, std::size_t count = 100) {
    fit::Result r;
    r.personal[2] = 2.0;
    r.personal_kept = kept;
    r.parameters = kept ? r.personal : fit::DEFAULT_PARAMETERS;
    r.fitted = fit::Fitted::All;
    return fit::cached(r, fit::mark_of(made.answers(), count));
}

QList<QPointF> calibration_points(const ModelPanel& panel) {
    auto* points = panel.calibration->chart()->findChild<QScatterSeries*>(
        QStringLiteral("calibration_points"));
    return points ? points->points() : QList<QPointF>{};
}

} // namespace

class TestModelPanel : public QObject {
    Q_OBJECT

private slots:
    void panel_data() {
        QTest::addColumn<int>("model"); // 0 none, 1 kept, 2 fitted and not kept, 3 stale
        QTest::addColumn<QString>("personal_loss");
        QTest::addColumn<QString>("personal_rmse");
        QTest::addColumn<double>("predicted"); // the calibration of the set in use
        QTest::addColumn<QString>("status");
        QTest::newRow("no fit") << 0 << QStringLiteral("—") << QStringLiteral("—") << 0.9094932
                                << QStringLiteral("使用中：標準のパラメータ。あなたのパラメータの推"
                                                  "定には、前の解答とは別の日の解答があと 14 "
                                                  "回必要です。");
        QTest::newRow("kept") << 1 << QStringLiteral("0.785") << QStringLiteral("0.400") << 0.9
                              << QStringLiteral(
                                     "使用中：あなたのパラメータ（100 回の解答から推定）");
        QTest::newRow("not kept")
            << 2 << QStringLiteral("0.785") << QStringLiteral("0.400") << 0.9094932
            << QStringLiteral("使用中：標準のパラメータ（100 回の解答から推定したあなたのパラ"
                              "メータは、新しい解答の予測で標準に及びませんでした）");
        // A fit of another log's start is no fit of this one.
        QTest::newRow("of another log")
            << 3 << QStringLiteral("—") << QStringLiteral("—") << 0.9094932
            << QStringLiteral("使用中：標準のパラメータ。あなたのパラ"
                              "メータの推定には、前の解答とは別の日の"
                              "解答があと 14 回必要です。");
    }
    void panel() {
        QFETCH(int, model);
        QFETCH(QString, personal_loss);
        QFETCH(QString, personal_rmse);
        QFETCH(double, predicted);
        QFETCH(QString, status);
        TempDir dir;
        const MadeLog made(fifty_cards());
        write_log(made);
        records::Records records;
        StatsRequest request;
        if (model == 1 || model == 2)
            request.model = two_day_fit(made, model == 1);
        if (model == 3)
            request.model = two_day_fit(made, true, 99), request.model->fitted_on.count = 100;
        const DailyStats stats = read_daily_stats(records, request);
        QVERIFY(stats.model);
        QCOMPARE(stats.model->items, std::size_t(50));
        QCOMPARE(stats.model->items_needed, std::size_t(14));
        QVERIFY(std::abs(stats.model->defaults.log_loss - 0.8084220290) < 1e-6);

        const ModelPanel panel(*stats.model);
        QCOMPARE(panel.defaults_loss->text(), QStringLiteral("0.808"));
        QCOMPARE(panel.defaults_rmse->text(), QStringLiteral("0.409"));
        QCOMPARE(panel.personal_loss->text(), personal_loss);
        QCOMPARE(panel.personal_rmse->text(), personal_rmse);
        QCOMPARE(panel.status_label->text(), status);
        // One bin, the last: every item predicted the same, half of them right.
        const QList<QPointF> points = calibration_points(panel);
        QCOMPARE(points.size(), 1);
        QVERIFY(std::abs(points[0].x() - predicted) < 1e-6);
        QCOMPARE(points[0].y(), 0.5);
    }

    // Entries with a member of the wrong type: the one read for the chart and all
    // under it leaves them out, with one line in the error log, and the rest counts
    // as without them (the days and answers of the chart, the model's 50 items).
    void wrong_types_are_left_out_once() {
        TempDir dir;
        const MadeLog made(fifty_cards());
        write_log(made);
        const std::string path = "Pelmora_data/quiz_results.json";
        std::string text = read_file(path);
        text.insert(1,
                    R"({"word_data": {"word": "0"}, "correct": "yes", "timestamp": "2020-01-01"},)"
                    R"({"word_data": [], "correct": true, "timestamp": "2020-01-01"},)");
        write_file(path, text);
        records::Records records;
        test_support::CapturedStderr err;
        const DailyStats stats = read_daily_stats(records, {});
        QVERIFY(stats.model);
        QCOMPARE(stats.model->items, std::size_t(50));
        QVERIFY(stats.memory);
        QVERIFY(stats.days && stats.days->days.front() != "2020-01-01");
        const QString logged = QString::fromStdString(err.text());
        QCOMPARE(logged.count('\n'), 1);
        QVERIFY2(logged.contains("2 entries with a member of the wrong type"), qPrintable(logged));
    }

    // A history without an item (every card answered on one day only) has no
    // measure to show, and needs all 64.
    void no_item_no_measure() {
        TempDir dir;
        write_log(MadeLog({"0r0w", "1r"}));
        records::Records records;
        const DailyStats stats = read_daily_stats(records, {});
        QVERIFY(stats.model);
        const ModelPanel panel(*stats.model);
        QCOMPARE(panel.defaults_loss->text(), QStringLiteral("—"));
        QCOMPARE(panel.defaults_rmse->text(), QStringLiteral("—"));
        QVERIFY(panel.status_label->text().contains(QStringLiteral("あと 64 回")));
        QVERIFY(calibration_points(panel).isEmpty());
    }

    // The forecast and what was kept come from the replay with the parameters in use:
    // a first Good that lasts 20 days is not due two days later.
    void the_replay_uses_the_fit_in_use() {
        TempDir dir;
        const MadeLog made({"0r"});
        write_log(made);
        records::Records records;
        StatsRequest request;
        request.today = 19723 + 3;
        fit::Result r;
        r.personal[2] = 20;
        r.parameters = r.personal;
        r.personal_kept = true;
        r.fitted = fit::Fitted::All;
        const DailyStats defaults = read_daily_stats(records, request);
        request.model = fit::cached(r, fit::mark_of(made.answers(), 1));
        const DailyStats personal = read_daily_stats(records, request);
        QVERIFY(defaults.forecast && personal.forecast);
        // By the defaults, 2.3 days: due today; by the fit, on day 20.
        QCOMPARE(defaults.forecast->total(0), 1L);
        QCOMPARE(personal.forecast->total(0), 0L);
        QCOMPARE(personal.forecast->total(17), 1L);
    }
};

QTEST_MAIN(TestModelPanel)
#include "test_model_panel.moc"

// The learner's own memory model in the program: the count's read finds no fit, the
// fit runs on the history reader after the count (the window taking keys while it
// waits there) and is kept in the data folder; at the next start the count and
// today's cards use it, and the statistics window shows it. A damaged file of kept
// parameters is ignored with one line in the error log.

#include <QtTest>

#include <filesystem>
#include <future>
#include <string>

#include <QLabel>

#include <nlohmann/json.hpp>

#include "app_support.h"
#include "captured_stderr.h"
#include "chart_window.h"
#include "history_reader.h"
#include "made_history.h"
#include "model_panel.h"
#include "reader_blocker.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::chart;
using namespace pelmora::quiz;
using namespace pelmora::records;

using namespace test_support;
using namespace messages::data_manager;

namespace {

const std::filesystem::path CACHE = "Pelmora_data/fsrs_params.json";

// The cards of a made-up learner of the fit's oracle table who forgets faster than
// the defaults assume; the first `n` of them.
std::vector<std::string> fast_forgetter(std::size_t n) {
    const char* src = std::getenv("PELMORA_SOURCE_DIR");
    const auto table = nlohmann::json::parse(
        read_file(std::string(src ? src : ".") + "/tests/fit/data/fit_oracle.json"));
    for (const auto& h : table["histories"])
        if (h["name"] == "forgets fast, 20000 answers") {
            auto cards = h["cards"].get<std::vector<std::string>>();
            cards.resize(std::min(n, cards.size()));
            return cards;
        }
    throw std::runtime_error("no such history in the oracle table");
}

// The log of `cards` as the results file; the day after its last answer, at 20:00.
std::string write_log(const std::vector<std::string>& cards) {
    const MadeLog log(cards);
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    records::Day last = 0;
    for (const records::Answer& a : log.answers()) {
        entries.push_back({{"word_data", {{"word", std::string(a.word)}, {"meaning", "意味"}}},
                           {"correct", a.correct},
                           {"timestamp", std::string(a.timestamp) + ".000000"}});
        last = std::max(last, *a.day);
    }
    write_file("Pelmora_data/quiz_results.json", entries.dump(4));
    return records::date_text(last + 1) + "T20:00:00.000000";
}

QuizApp* open_normal(records::Records& records) {
    QWidget* root = make_root();
    auto* app = new QuizApp(root, load_words(records), records);
    link_modes(app);
    root->show();
    QCoreApplication::processEvents();
    return app;
}

// The N of 「📅 今日の復習 (N)」.
long due_count(QuizApp* app) {
    const QString text = app->due_btn->text();
    const auto open = text.indexOf(u'('), close = text.indexOf(u')');
    return open < 0 ? -1 : text.mid(open + 1, close - open - 1).toLong();
}

nlohmann::json read_cache() {
    return nlohmann::json::parse(read_file(CACHE.string()));
}

// The answers of the fast learner's log, counted once by the tool that made the
// table: 4,925 for its first 250 cards (every letter of a compact card is one).
std::size_t answers_of(const std::vector<std::string>& cards) {
    std::size_t n = 0;
    for (const std::string& c : cards)
        for (char ch : c)
            n += ch == 'r' || ch == 'w';
    return n;
}

} // namespace

class TestLearnerModel : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    // A few thousand answers of a learner who forgets fast: the first start counts
    // with the defaults and fits meanwhile; the next start brings more words back
    // today, and the panel shows the personal parameters predicting better.
    void a_fast_forgetter_gets_words_back_earlier() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(3);
        const std::vector<std::string> cards = fast_forgetter(250);
        ClockedRecords clock(write_log(cards));
        QVERIFY(!std::filesystem::exists(CACHE));

        QuizApp* first = open_normal(clock.records);
        wait_for_history();
        const long with_defaults = due_count(first);
        QVERIFY(with_defaults > 0);
        // The fit was kept, with what it was fitted on.
        QVERIFY(std::filesystem::exists(CACHE));
        const nlohmann::json kept = read_cache();
        QCOMPARE(kept["fitted_on"]["answers"].get<std::size_t>(), answers_of(cards));
        QVERIFY(kept["personal_kept"].get<bool>());
        QCOMPARE(kept["fitted"].get<std::string>(), std::string("all"));
        QCOMPARE(kept["parameters"], kept["personal_parameters"]);
        // The count already shown stays as it was read: the next read uses the fit.
        QCOMPARE(due_count(first), with_defaults);
        close_all_windows();
        settle();

        const auto written = std::filesystem::last_write_time(CACHE);
        QuizApp* next = open_normal(clock.records);
        wait_for_history();
        const long personal = due_count(next);
        QVERIFY2(personal > with_defaults, qPrintable(QStringLiteral("%1 with the defaults, %2 "
                                                                     "with the learner's own")
                                                          .arg(with_defaults)
                                                          .arg(personal)));
        // Nothing to fit again: the log has not grown.
        QCOMPARE(std::filesystem::last_write_time(CACHE), written);

        press(next->stats_btn);
        ChartWindow* chart = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<ChartWindow*>(w); c && c->isVisible())
                chart = c;
        QVERIFY(chart);
        auto* panel = chart->findChild<ModelPanel*>();
        QVERIFY(panel);
        QCOMPARE(panel->status_label->text(),
                 QStringLiteral("使用中：あなたのパラメータ（%1 回の解答から推定）")
                     .arg(answers_of(cards)));
        QVERIFY(panel->personal_loss->text().toDouble() < panel->defaults_loss->text().toDouble());
        QVERIFY(notices.shown.empty());
    }

    // The fit waits on the history reader behind another read; the card takes its
    // keys meanwhile, and the fit ends once the reader is free.
    void the_window_takes_keys_while_the_fit_waits() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(3);
        ClockedRecords clock(write_log(fast_forgetter(100)));
        QuizApp* app = open_normal(clock.records);
        Blocker blocker(clock.records);
        // The count comes; the check of the log's form and the fit it starts queue
        // behind the blocker.
        QVERIFY(QTest::qWaitFor([app] { return due_count(app) >= 0; }, 10000));
        QCOMPARE(quiz::history_reader::pending(), 3);
        app->root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app->root));
        QTest::keyClick(app->root, Qt::Key_Space);
        QVERIFY(!app->answer_label->text().isEmpty());
        // The log, in another layout, is rewritten whole on the history reader, before
        // the fit: the card says it is saving meanwhile.
        QTest::keyClick(app->root, Qt::Key_O);
        QVERIFY(app->saving_label->isVisible());
        QVERIFY(!app->next_btn->isEnabled());
        QVERIFY(!std::filesystem::exists(CACHE));
        blocker.release();
        wait_for_history();
        QVERIFY(app->next_btn->isEnabled());
        QVERIFY(!app->saving_label->isVisible());
        QVERIFY(std::filesystem::exists(CACHE));
        QVERIFY(notices.shown.empty());
    }

    void a_damaged_cache_is_fitted_again_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << QStringLiteral("{\"version\": 1, \"fitted_on\"");
        QTest::newRow("parameters out of bounds")
            << QStringLiteral(R"({"version": 1, "fitted_on": {"answers": 1, "crc32": 0},
                "personal_kept": true, "fitted": "all", "parameters": [1e9],
                "personal_parameters": [1e9]})");
    }
    // One line in the error log, the count with the defaults, a new fit kept.
    void a_damaged_cache_is_fitted_again() {
        QFETCH(QString, text);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_words(3);
        ClockedRecords clock(write_log(fast_forgetter(100)));
        write_file(CACHE, text.toStdString());
        CapturedStderr log;
        QuizApp* app = open_normal(clock.records);
        wait_for_history();
        QVERIFY(due_count(app) >= 0);
        const std::string logged = log.text();
        QCOMPARE(std::count(logged.begin(), logged.end(), '\n'), 1L);
        QVERIFY(logged.find("fsrs_params.json") != std::string::npos);
        QCOMPARE(read_cache()["fitted_on"]["answers"].get<std::size_t>(),
                 answers_of(fast_forgetter(100)));
        // Pressing 📅 reads the history again without telling of the old file again.
        press(app->due_btn);
        const std::string after = log.text();
        QCOMPARE(std::count(after.begin(), after.end(), '\n'), 1L);
        QVERIFY(notices.shown.empty());
    }
};

QTEST_MAIN(TestLearnerModel)
#include "test_learner_model.moc"

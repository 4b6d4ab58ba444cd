// The normal window while its reads of the history run on the history reader: a grade
// made meanwhile counts, the due-review button pressed before the count opens the
// window from the same read, a read that takes long says so, a window closed
// meanwhile gets nothing, and the read of a window that goes is told to stop.

#include <QtTest>

#include <atomic>
#include <future>

#include "app_support.h"
#include "history_reader.h"
#include "json_text.h"
#include "reader_blocker.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

using namespace test_support;
using namespace messages::data_manager;

namespace {

const std::string YESTERDAY = "2025-03-09T20:00:00.000000";
const std::string NOW = "2025-03-10T20:00:00.000000";

// The record files of the working directory, with a clock that can be moved.
struct Dated : ClockedRecords {
    Dated() : ClockedRecords(NOW) {}
};

// Words w0 to w2, and `missed` of them answered wrong yesterday: due today.
WordList history_with_misses(Dated& clock, int missed) {
    write_words(3);
    const WordList words = load_words(clock.records);
    clock.now = YESTERDAY;
    for (int i = 0; i < missed; ++i)
        clock.records.save_result(words.at(static_cast<std::size_t>(i)), false);
    clock.now = NOW;
    return words;
}

// The normal window, shown, with the first turn of its event loop taken: its count's
// read has begun.
QuizApp* open_normal(Dated& clock) {
    QWidget* root = make_root();
    auto* app = new QuizApp(root, load_words(clock.records), clock.records);
    link_modes(app);
    root->show();
    QCoreApplication::processEvents();
    return app;
}

// A log of `n` answers in the program's own form, written whole.
void write_answers(records::Records& records, int n) {
    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    for (int i = 0; i < n; ++i)
        log.push_back(
            {{"word_data", {{"word", "w" + std::to_string(i % 300)}, {"meaning", "意味"}}},
             {"correct", i % 3 != 0},
             {"timestamp", "2025-03-01T09:00:00"}});
    std::string text;
    records::json_text::render(log, 0, text);
    records.ensure_data_folder();
    write_file(records::RESULTS_FILE, text);
}

// A read of the whole log on the history reader for `context`, which notes what it
// sees and whether it was told to stop; `first` is called at its first answer.
struct WatchedRead {
    std::atomic<int> seen{0};
    std::atomic<bool> stopped{false};
    bool delivered = false;
    std::promise<void> ended;

    void start(QObject* context, records::Records& records, std::function<void()> first = {}) {
        quiz::history_reader::read<int>(
            context, records,
            [this, first](records::LogSnapshot& log) {
                struct End {
                    std::promise<void>& ended;
                    ~End() { ended.set_value(); }
                } end{ended};
                records::ResultsLog read;
                try {
                    log.read_answers(read, [&](const records::Answer&) {
                        if (seen++ == 0 && first)
                            first();
                    });
                } catch (const records::ReadStopped&) {
                    stopped = true;
                    throw;
                }
                return 0;
            },
            [this](quiz::history_reader::Outcome<int>) { delivered = true; });
    }
    // Whether the read has ended within a while.
    bool end_seen() {
        return ended.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }
};

} // namespace

class TestHistoryReads : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    void a_grade_while_the_count_runs_counts_data() {
        QTest::addColumn<bool>("grade");
        QTest::addColumn<QString>("count");
        // w0 is due today; answered right today, it is due again on a later day.
        QTest::newRow("graded meanwhile") << true << QStringLiteral("📅 今日の復習 (0)");
        QTest::newRow("not graded") << false << QStringLiteral("📅 今日の復習 (1)");
    }
    void a_grade_while_the_count_runs_counts() {
        QFETCH(bool, grade);
        QFETCH(QString, count);
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        history_with_misses(clock, 1);
        Blocker blocker(clock.records);
        QuizApp* app = open_normal(clock);
        QCOMPARE(quiz::history_reader::pending(), 2);
        QCOMPARE(app->due_btn->text(), QStringLiteral("📅 今日の復習"));
        if (grade) {
            // The card takes its keys while the count waits.
            app->root->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(app->root));
            QTest::keyClick(app->root, Qt::Key_Space);
            QTest::keyClick(app->root, Qt::Key_O);
            QVERIFY(app->next_btn->isEnabled());
        }
        blocker.release();
        wait_for_history();
        QCOMPARE(app->due_btn->text(), count);
        QVERIFY(notices.shown.empty());
    }

    void due_review_pressed_before_the_count_opens_from_its_read() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        history_with_misses(clock, 2);
        Blocker blocker(clock.records);
        QuizApp* app = open_normal(clock);
        QTest::mouseClick(app->due_btn, Qt::LeftButton);
        // No read of its own: it waits for the count's.
        QCOMPARE(quiz::history_reader::pending(), 2);
        QVERIFY(live_window<QuizApp>());
        blocker.release();
        wait_for_history();
        settle();
        DueReviewApp* due = live_window<DueReviewApp>();
        QVERIFY(due);
        QCOMPARE(live_window<QuizApp>(), nullptr);
        QCOMPARE(due->progress_bar->maximum(), 2);
        QVERIFY(notices.shown.empty());
    }

    void a_long_read_shows_it_is_working() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        history_with_misses(clock, 1);
        Blocker blocker(clock.records);
        QuizApp* app = open_normal(clock);
        QTest::mouseClick(app->stats_btn, Qt::LeftButton);
        QCOMPARE(app->stats_btn->text(), QStringLiteral("📊 統計を見る"));
        QTRY_COMPARE(app->stats_btn->text(), QStringLiteral("📊 統計を見る …"));
        QCOMPARE(app->stats_btn->accessibleDescription(), QStringLiteral("読み込み中"));
        QCOMPARE(app->due_btn->text(), QStringLiteral("📅 今日の復習 …"));
        QCOMPARE(app->root->cursor().shape(), Qt::BusyCursor);
        blocker.release();
        wait_for_history();
        QCOMPARE(app->stats_btn->text(), QStringLiteral("📊 統計を見る"));
        QCOMPARE(app->stats_btn->accessibleDescription(), QString());
        QCOMPARE(app->due_btn->text(), QStringLiteral("📅 今日の復習 (1)"));
        QCOMPARE(app->root->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(visible_windows(), 2); // the chart came
        QVERIFY(notices.shown.empty());
    }

    // A window that goes while its read waits behind another: the read is told to
    // stop, and stops before it hands on a single answer.
    void a_read_whose_window_goes_before_it_begins_stops() {
        TempWorkDir dir;
        write_answers(dir.records, 3);
        Blocker blocker(dir.records);
        auto* window = new QObject;
        WatchedRead read;
        read.start(window, dir.records);
        delete window;
        blocker.release();
        QVERIFY(read.end_seen());
        QVERIFY(read.stopped);
        QCOMPARE(read.seen.load(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!read.delivered);
    }

    // A window that goes while its read is under way: the read stops at its next
    // piece, long before the end of a log of several pieces.
    void a_read_whose_window_goes_while_it_runs_stops() {
        TempWorkDir dir;
        write_answers(dir.records, 8000);
        std::promise<void> at_first;
        std::promise<void> window_gone;
        auto* window = new QObject;
        WatchedRead read;
        read.start(window, dir.records, [&] {
            at_first.set_value();
            window_gone.get_future().wait();
        });
        at_first.get_future().wait();
        delete window;
        window_gone.set_value();
        QVERIFY(read.end_seen());
        QVERIFY(read.stopped);
        QVERIFY2(read.seen < 8000, qPrintable(QString::number(read.seen.load())));
        QCoreApplication::processEvents();
        QVERIFY(!read.delivered);
    }

    // A read that is over turns the busy state on no more, even while what it gave is
    // still being shown (a message box, say) when the busy time comes.
    void a_read_over_is_never_shown_as_busy() {
        TempWorkDir dir;
        write_answers(dir.records, 1);
        QObject window;
        QStringList calls;
        quiz::history_reader::read<int>(
            &window, dir.records, [](records::LogSnapshot&) { return 0; },
            [&calls](quiz::history_reader::Outcome<int>) {
                calls << "done";
                QEventLoop shown;
                QTimer::singleShot(2 * quiz::history_reader::BUSY_AFTER, &shown, &QEventLoop::quit);
                shown.exec();
                calls << "closed";
            },
            [&calls](bool busy) { calls << (busy ? "busy" : "idle"); });
        QTRY_COMPARE(calls, (QStringList{"done", "closed"}));
        QTest::qWait(static_cast<int>(quiz::history_reader::BUSY_AFTER.count()));
        QCOMPARE(calls, (QStringList{"done", "closed"}));
    }

    void a_window_closed_meanwhile_gets_nothing() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        history_with_misses(clock, 1);
        Blocker blocker(clock.records);
        QuizApp* app = open_normal(clock);
        QTest::mouseClick(app->review_btn, Qt::LeftButton);
        QTest::mouseClick(app->stats_btn, Qt::LeftButton);
        QCOMPARE(quiz::history_reader::pending(), 4);
        app->close_window();
        settle();
        QCOMPARE(quiz::history_reader::pending(), 1);
        blocker.release();
        wait_for_history();
        settle();
        QCOMPARE(visible_windows(), 0);
        QVERIFY(notices.shown.empty());
    }

    // From the learner's asking to leave on, a read that ends (here while the box
    // after 終了 is up, the reader held busy until then) opens no window: the quiz
    // window closes and nothing is left open.
    void leaving_while_a_read_runs_opens_nothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("by_close_button");
        for (const char* button : {"review_btn", "due_btn", "stats_btn"}) {
            QTest::newRow(qPrintable(QString(button) + ", 終了")) << button << false;
            QTest::newRow(qPrintable(QString(button) + ", ×")) << button << true;
        }
    }
    void leaving_while_a_read_runs_opens_nothing() {
        QFETCH(QString, button);
        QFETCH(bool, by_close_button);
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        history_with_misses(clock, 2);
        Blocker blocker(clock.records);
        QuizApp* app = open_normal(clock);
        // 📅 while the count still runs waits for the count's read.
        QTest::mouseClick(app->root->findChild<QPushButton*>(button), Qt::LeftButton);
        notices.on_notice = [&blocker](const Notice&) {
            blocker.release();
            wait_for_history();
            settle();
        };
        if (by_close_button)
            app->root->close();
        else
            QTest::mouseClick(app->exit_btn, Qt::LeftButton);
        wait_for_history();
        settle();
        QCOMPARE(notices.shown.size(), 1u);
        QCOMPARE(notices.shown[0].title, "終了");
        QCOMPARE(visible_windows(), 0);
        QCOMPARE(live_window<QuizApp>(), nullptr);
        QCOMPARE(live_window<ReviewApp>(), nullptr);
        QCOMPARE(live_window<DueReviewApp>(), nullptr);
    }
};

QTEST_MAIN(TestHistoryReads)
#include "test_history_reads.moc"

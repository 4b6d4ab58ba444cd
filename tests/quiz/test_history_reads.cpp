// The normal window while its reads of the history run on the history reader: a grade
// made meanwhile counts, the due-review button pressed before the count opens the
// window from the same read, a read that takes long says so, and a window closed
// meanwhile gets nothing.

#include <QtTest>

#include <future>

#include "app_support.h"
#include "history_reader.h"

using namespace test_support;
using namespace data_manager;

namespace {

const std::string YESTERDAY = "2025-03-09T20:00:00.000000";
const std::string NOW = "2025-03-10T20:00:00.000000";

// The record files of the working directory, with a clock that can be moved.
struct Dated : ClockedRecords {
    Dated() : ClockedRecords(NOW) {}
};

// Holds the history reader busy until released (at the latest when it goes), so that
// the reads a window asks for wait behind it.
class Blocker {
public:
    explicit Blocker(records::Records& records) {
        std::shared_future<void> go = go_.get_future().share();
        history_reader::read<int>(
            &context_, records,
            [go](records::LogSnapshot&) {
                go.wait();
                return 0;
            },
            [](history_reader::Outcome<int>) {});
    }
    ~Blocker() { release(); }
    void release() {
        if (!released_)
            go_.set_value();
        released_ = true;
    }

private:
    QObject context_;
    std::promise<void> go_;
    bool released_ = false;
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
        QCOMPARE(history_reader::pending(), 2);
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
        QCOMPARE(history_reader::pending(), 2);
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

    void a_window_closed_meanwhile_gets_nothing() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock;
        history_with_misses(clock, 1);
        Blocker blocker(clock.records);
        QuizApp* app = open_normal(clock);
        QTest::mouseClick(app->review_btn, Qt::LeftButton);
        QTest::mouseClick(app->stats_btn, Qt::LeftButton);
        QCOMPARE(history_reader::pending(), 4);
        app->close_window();
        settle();
        QCOMPARE(history_reader::pending(), 1);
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

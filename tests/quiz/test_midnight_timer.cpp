// The normal window's midnight timer on the clock of its records, the one that stamps
// the answers and says the day the due count is of: started once the count is known,
// for the next midnight of that clock; at midnight the count moves on to the new day
// and the timer starts again for the midnight after.

#include <QtTest>

#include <QTimer>

#include "history_reader.h"

#include "app_support.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

using namespace test_support;
using namespace messages::data_manager;

namespace {

// The record files of the working directory, with a clock that can be moved.
struct Dated {
    std::string now;
    records::Records records{{}, {.clock = [this] {
                                 return now;
                             }}};
};

constexpr int DAY_MS = 24 * 60 * 60 * 1000;
// The timer fires this long after midnight, so that the clock surely shows the day.
constexpr int PAST_MIDNIGHT_MS = 500;

} // namespace

class TestMidnightTimer : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    void started_for_the_clocks_midnight_and_again_after_it_data() {
        QTest::addColumn<QString>("before"); // the clock when the window opens
        QTest::addColumn<int>("first_ms");   // until its next midnight, by hand
        QTest::addColumn<QString>("after");  // the clock when the timer fires
        QTest::addColumn<int>("second_ms");  // until the midnight after, by hand
        QTest::newRow("a second before")
            << "2025-03-10T23:59:58.750000" << 1250 << "2025-03-11T00:00:00.500000" << DAY_MS - 500;
        QTest::newRow("in the morning") << "2025-03-10T08:00:00" << 16 * 3600 * 1000
                                        << "2025-03-11T00:00:00.600000" << DAY_MS - 600;
        // Not rounded into the next day.
        QTest::newRow("the last microsecond")
            << "2025-03-10T23:59:59.999999" << 1 << "2025-03-11T00:00:01" << DAY_MS - 1000;
        // The month and the year end on the clock's calendar.
        QTest::newRow("new year's eve")
            << "2025-12-31T23:00:00" << 3600 * 1000 << "2026-01-01T00:00:00.500000" << DAY_MS - 500;
    }
    void started_for_the_clocks_midnight_and_again_after_it() {
        QFETCH(QString, before);
        QFETCH(int, first_ms);
        QFETCH(QString, after);
        QFETCH(int, second_ms);
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock{before.toStdString()};
        write_words(2);
        auto* app = static_cast<QuizApp*>(build_mode(QStringLiteral("normal"), make_root(),
                                                     load_words(clock.records), clock.records));
        app->root->show();
        wait_for_history();
        QTRY_VERIFY(app->midnight_timer != nullptr);
        QVERIFY(app->midnight_timer->isActive());
        QVERIFY(app->midnight_timer->isSingleShot());
        QCOMPARE(app->midnight_timer->interval(), first_ms + PAST_MIDNIGHT_MS);

        clock.now = after.toStdString();
        QMetaObject::invokeMethod(app->midnight_timer, "timeout");
        QVERIFY(app->midnight_timer->isActive());
        QCOMPARE(app->midnight_timer->interval(), second_ms + PAST_MIDNIGHT_MS);
    }

    // w0 answered right on the 9th is due on the 11th (a first "Good" holds 2.3 days),
    // and its typed card is new from the 10th: one card on the 10th, two at midnight,
    // with nothing answered and the window left open.
    void the_count_moves_on_at_midnight() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock{"2025-03-09T20:00:00"};
        write_words(2);
        const WordList words = load_words(clock.records);
        clock.records.save_result(words.at(0), true);
        clock.now = "2025-03-10T23:59:59";
        auto* app = static_cast<QuizApp*>(
            build_mode(QStringLiteral("normal"), make_root(), words, clock.records));
        app->root->show();
        wait_for_history();
        QTRY_COMPARE(app->due_btn->text(), QStringLiteral("📅 今日の復習 (1)"));
        QVERIFY(app->midnight_timer && app->midnight_timer->isActive());
        clock.now = "2025-03-11T00:00:00.500000";
        QMetaObject::invokeMethod(app->midnight_timer, "timeout");
        QCOMPARE(app->due_btn->text(), QStringLiteral("📅 今日の復習 (2)"));
        QCOMPARE(app->due_btn->accessibleName(), QStringLiteral("今日の復習 2 語"));
    }

    // A clock that jumps past midnight (a laptop resumed from sleep: the midnight timer
    // counts time awake only) is seen by the check once a minute and when the window
    // is active again; the count moves on without a read, and the midnight timer is
    // set for the new day's midnight. On the same day each check changes nothing.
    void a_jumped_clock_brings_the_new_count_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("after"); // the clock at the check
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("midnight_ms"); // the timer then, by hand; 0: as it was
        for (const char* how : {"the minute's check", "the window active again"}) {
            QTest::newRow(qPrintable(QString(how) + ", a day and a half on"))
                << how << "2025-03-12T09:00:00"
                << "📅 今日の復習 (2)" << 15 * 3600 * 1000 + PAST_MIDNIGHT_MS;
            QTest::newRow(qPrintable(QString(how) + ", later the same day"))
                << how << "2025-03-10T23:00:00"
                << "📅 今日の復習 (1)" << 0;
        }
    }
    void a_jumped_clock_brings_the_new_count() {
        QFETCH(QString, how);
        QFETCH(QString, after);
        QFETCH(QString, count);
        QFETCH(int, midnight_ms);
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock{"2025-03-09T20:00:00"};
        write_words(2);
        const WordList words = load_words(clock.records);
        clock.records.save_result(words.at(0), true);
        clock.now = "2025-03-10T08:00:00";
        auto* app = static_cast<QuizApp*>(
            build_mode(QStringLiteral("normal"), make_root(), words, clock.records));
        app->root->show();
        wait_for_history();
        QTRY_COMPARE(app->due_btn->text(), QStringLiteral("📅 今日の復習 (1)"));
        QVERIFY(app->day_check_timer && app->day_check_timer->isActive());
        QVERIFY(app->day_check_timer->interval() <= 60 * 1000);
        const int before_ms = app->midnight_timer->interval();

        clock.now = after.toStdString();
        if (how == "the minute's check") {
            QMetaObject::invokeMethod(app->day_check_timer, "timeout");
        } else {
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(app->root, &activate);
        }
        QCOMPARE(quiz::history_reader::pending(), 0); // no read of the log
        QCOMPARE(app->due_btn->text(), count);
        QVERIFY(app->midnight_timer->isActive());
        QCOMPARE(app->midnight_timer->interval(), midnight_ms ? midnight_ms : before_ms);
        QVERIFY(notices.shown.empty());
    }

    // A clock that gives no date has no midnight: no timer runs, and the button shows
    // no number.
    void no_timer_without_a_date() {
        TempWorkDir dir;
        NoticeRecorder notices;
        Dated clock{"soon"};
        write_words(2);
        auto* app = static_cast<QuizApp*>(build_mode(QStringLiteral("normal"), make_root(),
                                                     load_words(clock.records), clock.records));
        app->root->show();
        wait_for_history();
        QTRY_VERIFY(app->midnight_timer != nullptr);
        QVERIFY(!app->midnight_timer->isActive());
        QCOMPARE(app->due_btn->text(), QStringLiteral("📅 今日の復習"));
    }
};

QTEST_MAIN(TestMidnightTimer)
#include "test_midnight_timer.moc"

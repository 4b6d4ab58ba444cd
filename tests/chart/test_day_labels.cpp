// Which days carry a date label, and which stretch of days a zoom shows.

#include <QTest>

#include "day_labels.h"

using namespace pelmora;
using namespace pelmora::chart;

using Days = std::vector<std::size_t>;

class TestDayLabels : public QObject {
    Q_OBJECT

private slots:
    void labelled_days_thin_only_when_labels_would_overlap_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<Days>("expected");
        QTest::newRow("no days") << 0 << 60.0 << 20.0 << Days{};
        QTest::newRow("one day") << 1 << 870.0 << 20.0 << Days{0};
        QTest::newRow("all fit with room") << 5 << 30.0 << 20.0 << Days{0, 1, 2, 3, 4};
        QTest::newRow("all fit exactly") << 4 << 20.0 << 20.0 << Days{0, 1, 2, 3};
        QTest::newRow("a hair too close") << 5 << 19.9 << 20.0 << Days{0, 2, 4};
        QTest::newRow("every other, ending on the step") << 7 << 15.0 << 20.0 << Days{0, 2, 4, 6};
        QTest::newRow("every other, last one off the step")
            << 8 << 15.0 << 20.0 << Days{0, 2, 4, 7};
        QTest::newRow("every third, last one step and a day on")
            << 11 << 7.0 << 20.0 << Days{0, 3, 6, 10};
        QTest::newRow("every third, last two steps less a day on")
            << 12 << 7.0 << 20.0 << Days{0, 3, 6, 11};
        QTest::newRow("two days that do not fit keep both") << 2 << 5.0 << 20.0 << Days{0, 1};
        QTest::newRow("step wider than the days") << 5 << 1.0 << 20.0 << Days{0, 4};
        QTest::newRow("no room at all") << 5 << 0.0 << 20.0 << Days{0, 4};
        QTest::newRow("1500 days, 0.58 px apart, labels 22.6 px apart")
            << 1500 << 0.58 << 22.6 << [] {
                   Days d;
                   for (std::size_t i = 0; i + 39 <= 1499; i += 39)
                       d.push_back(i);
                   d.push_back(1499);
                   return d;
               }();
    }
    void labelled_days_thin_only_when_labels_would_overlap() {
        QFETCH(int, count);
        QFETCH(double, pitch);
        QFETCH(double, spacing);
        QFETCH(Days, expected);
        QCOMPARE(labelled_days(static_cast<std::size_t>(count), pitch, spacing), expected);
    }

    void zoomed_range_keeps_the_last_day_within_the_history_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("all days") << 400 << 0 << 399 << 0 << 400;
        QTest::newRow("span covers the history") << 20 << 30 << 19 << 0 << 20;
        QTest::newRow("span equals the history") << 30 << 30 << 29 << 0 << 30;
        QTest::newRow("latest 30") << 400 << 30 << 399 << 370 << 30;
        QTest::newRow("30 ending mid-way") << 400 << 30 << 199 << 170 << 30;
        QTest::newRow("too near the start, moved right") << 400 << 90 << 10 << 0 << 90;
        QTest::newRow("past the end, moved left") << 400 << 90 << 1000 << 310 << 90;
    }
    void zoomed_range_keeps_the_last_day_within_the_history() {
        QFETCH(int, total);
        QFETCH(int, span);
        QFETCH(int, last);
        QFETCH(int, first);
        QFETCH(int, count);
        const DayRange range =
            zoomed_range(static_cast<std::size_t>(total), static_cast<std::size_t>(span),
                         static_cast<std::size_t>(last));
        QCOMPARE(range.first, static_cast<std::size_t>(first));
        QCOMPARE(range.count, static_cast<std::size_t>(count));
    }
};

QTEST_GUILESS_MAIN(TestDayLabels)
#include "test_day_labels.moc"

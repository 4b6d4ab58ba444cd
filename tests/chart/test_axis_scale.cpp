// The value axes' range and tick spacing, taken from the data they show.

#include <QTest>

#include "axis_scale.h"

using namespace pelmora;
using namespace pelmora::chart;

class TestAxisScale : public QObject {
    Q_OBJECT

private slots:
    void scale_covers_the_data_with_round_ticks_data() {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<bool>("bars"); // from zero, whole numbers
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::newRow("answers 8 to 57") << 8.0 << 57.0 << true << 0.0 << 59.85 << 10.0 << 0;
        // Steps of 2.5 would fit 0 to 16 better, but a count has no halves.
        QTest::newRow("answers 0 to 16") << 0.0 << 16.0 << true << 0.0 << 16.8 << 5.0 << 0;
        QTest::newRow("one answer") << 1.0 << 1.0 << true << 0.0 << 1.05 << 1.0 << 0;
        QTest::newRow("no answers") << 0.0 << 0.0 << true << 0.0 << 1.05 << 1.0 << 0;
        QTest::newRow("rates 0 to 100") << 0.0 << 100.0 << false << -5.0 << 105.0 << 20.0 << 0;
        QTest::newRow("rates 0 to 18") << 0.0 << 18.0 << false << -0.9 << 18.9 << 2.5 << 1;
        QTest::newRow("rates 33.3 to 36.4")
            << 33.3 << 36.4 << false << 33.145 << 36.555 << 0.5 << 1;
        QTest::newRow("one rate of 100") << 100.0 << 100.0 << false << 94.5 << 105.5 << 2.0 << 0;
        QTest::newRow("one rate of 0") << 0.0 << 0.0 << false << -1.1 << 1.1 << 0.5 << 1;
    }
    void scale_covers_the_data_with_round_ticks() {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(bool, bars);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(int, decimals);
        const AxisScale s = axis_scale(lo, hi, bars, bars);
        QCOMPARE(s.min, min);
        QCOMPARE(s.max, max);
        QCOMPARE(s.step, step);
        QCOMPARE(s.decimals, decimals);
    }
};

QTEST_GUILESS_MAIN(TestAxisScale)
#include "test_axis_scale.moc"

// The daily chart's columns: days grouped into weeks, months and years, their sums
// and shares against hand counts, and the span a width asks for.

#include <QTest>

#include "day_columns.h"

using namespace pelmora;
using namespace pelmora::records;

namespace {

// A tally of the days given as "YYYY-MM-DD right/answers", in day order.
DailyTally tally_of(const QStringList& days) {
    DailyTally t;
    for (const QString& d : days) {
        const QStringList parts = d.split(u' ');
        const QStringList counts = parts[1].split(u'/');
        t.days.push_back(parts[0].toStdString());
        t.corrects.push_back(counts[0].toLongLong());
        t.totals.push_back(counts[1].toLongLong());
        t.correct_rates.push_back(0); // the columns work their own out
    }
    return t;
}

// One answer on each of `count` days in a row from Monday 2024-01-01.
DailyTally days_in_a_row(int count) {
    DailyTally t;
    for (int i = 0; i < count; ++i) {
        const std::string day = records::date_text(*records::day_of("2024-01-01") + i);
        t.days.push_back(day);
        t.totals.push_back(1);
        t.corrects.push_back(1);
        t.correct_rates.push_back(100);
    }
    return t;
}

// A column as "label first+days right/answers rate".
QString text_of(const DayColumn& c) {
    return QStringLiteral("%1 %2+%3 %4/%5 %6")
        .arg(QString::fromStdString(c.label))
        .arg(c.first_day)
        .arg(c.days)
        .arg(c.correct)
        .arg(c.total)
        .arg(c.rate, 0, 'f', 1);
}

} // namespace

class TestDayColumns : public QObject {
    Q_OBJECT

private slots:
    void columns_sum_their_days_data() {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<int>("span");
        QTest::addColumn<QStringList>("columns");

        // Sunday 29 December to Monday 6 January: the week of Monday the 30th crosses
        // into the new year.
        const QStringList new_year{"2024-12-29 3/4", "2024-12-30 1/1", "2025-01-01 1/3",
                                   "2025-01-05 0/2", "2025-01-06 5/5"};
        QTest::newRow("days stay days")
            << new_year << int(ColumnSpan::Day)
            << QStringList{"2024-12-29 0+1 3/4 75.0", "2024-12-30 1+1 1/1 100.0",
                           "2025-01-01 2+1 1/3 33.3", "2025-01-05 3+1 0/2 0.0",
                           "2025-01-06 4+1 5/5 100.0"};
        // 2 of 6 right is 33.3%, where the mean of the days' shares would be 44.4%.
        QTest::newRow("a week across the new year")
            << new_year << int(ColumnSpan::Week)
            << QStringList{"2024-12-23 0+1 3/4 75.0", "2024-12-30 1+3 2/6 33.3",
                           "2025-01-06 4+1 5/5 100.0"};
        QTest::newRow("months across the new year")
            << new_year << int(ColumnSpan::Month)
            << QStringList{"2024-12 0+2 4/5 80.0", "2025-01 2+3 6/10 60.0"};
        QTest::newRow("years across the new year")
            << new_year << int(ColumnSpan::Year)
            << QStringList{"2024 0+2 4/5 80.0", "2025 2+3 6/10 60.0"};

        // Monday 29 April to Sunday 5 May 2024: one week, two months.
        const QStringList may{"2024-04-29 1/1", "2024-05-01 1/2", "2024-05-05 2/3"};
        QTest::newRow("a week across a month")
            << may << int(ColumnSpan::Week) << QStringList{"2024-04-29 0+3 4/6 66.7"};
        QTest::newRow("the months of that week")
            << may << int(ColumnSpan::Month)
            << QStringList{"2024-04 0+1 1/1 100.0", "2024-05 1+2 3/5 60.0"};

        // 16 answers, 1 right: 6.25% exactly, which rounds to the even 6.2.
        QTest::newRow("a share that ties")
            << QStringList{"2024-02-28 1/10", "2024-02-29 0/6"} << int(ColumnSpan::Month)
            << QStringList{"2024-02 0+2 1/16 6.2"};
        // A week of the history without answers has no column; days off inside a week
        // leave it one.
        QTest::newRow("weeks without answers have no column")
            << QStringList{"2024-03-04 1/1", "2024-03-10 1/2", "2024-03-25 0/1"}
            << int(ColumnSpan::Week)
            << QStringList{"2024-03-04 0+2 2/3 66.7", "2024-03-25 2+1 0/1 0.0"};
        // A day key that is no date is a column of its own, named by the key.
        QTest::newRow("a key that is no date")
            << QStringList{"2024-03-04 1/1", "2024-03-05 1/1", "short 0/1"}
            << int(ColumnSpan::Month) << QStringList{"2024-03 0+2 2/2 100.0", "short 2+1 0/1 0.0"};
        QTest::newRow("no days") << QStringList{} << int(ColumnSpan::Week) << QStringList{};
    }
    void columns_sum_their_days() {
        QFETCH(QStringList, days);
        QFETCH(int, span);
        QFETCH(QStringList, columns);
        QStringList got;
        for (const DayColumn& c : group_days(tally_of(days), static_cast<ColumnSpan>(span)))
            got << text_of(c);
        QCOMPARE(got, columns);
    }

    // The finest span that gives each column MIN_COLUMN_PIXELS (4); counted by hand
    // from Monday 2024-01-01 on.
    void width_chooses_the_span_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("columns");
        QTest::newRow("30 days in 850 px") << 30 << 850.0 << int(ColumnSpan::Day) << 30;
        QTest::newRow("212 days, 4 px each exactly") << 212 << 848.0 << int(ColumnSpan::Day) << 212;
        // To 31 July: 30 weeks and three days.
        QTest::newRow("213 days in 848 px") << 213 << 848.0 << int(ColumnSpan::Week) << 31;
        QTest::newRow("400 days in 850 px") << 400 << 850.0 << int(ColumnSpan::Week) << 58;
        QTest::newRow("400 days in 1600 px") << 400 << 1600.0 << int(ColumnSpan::Day) << 400;
        // To 28 December 2033: 522 weeks, 120 months.
        QTest::newRow("3,650 days in 850 px") << 3650 << 850.0 << int(ColumnSpan::Month) << 120;
        QTest::newRow("3,650 days in 2100 px") << 3650 << 2100.0 << int(ColumnSpan::Week) << 522;
        QTest::newRow("3,650 days in 400 px") << 3650 << 400.0 << int(ColumnSpan::Year) << 10;
        // To 18 May 2051: 1,429 weeks, 329 months, 28 years.
        QTest::newRow("10,000 days in 850 px") << 10000 << 850.0 << int(ColumnSpan::Year) << 28;
        QTest::newRow("10,000 days in 1316 px") << 10000 << 1316.0 << int(ColumnSpan::Month) << 329;
        // Years however narrow.
        QTest::newRow("10,000 days in 50 px") << 10000 << 50.0 << int(ColumnSpan::Year) << 28;
        QTest::newRow("no days") << 0 << 850.0 << int(ColumnSpan::Day) << 0;
    }
    void width_chooses_the_span() {
        QFETCH(int, days);
        QFETCH(double, width);
        QFETCH(int, span);
        QFETCH(int, columns);
        const ChartColumns c = chart_columns(days_in_a_row(days));
        QCOMPARE(c.day_count(), static_cast<std::size_t>(days));
        const ColumnSpan chosen = c.span_for(width);
        QCOMPARE(int(chosen), span);
        QCOMPARE(c.at(chosen).size(), static_cast<std::size_t>(columns));
        // Every day in exactly one column, in order.
        std::size_t next = 0;
        for (const DayColumn& col : c.at(chosen)) {
            QCOMPARE(col.first_day, next);
            QCOMPARE(col.total, static_cast<long long>(col.days));
            next += col.days;
        }
        QCOMPARE(next, static_cast<std::size_t>(days));
    }
};

QTEST_GUILESS_MAIN(TestDayColumns)
#include "test_day_columns.moc"

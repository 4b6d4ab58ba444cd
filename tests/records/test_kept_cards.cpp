// What was kept (the share right of the answers to cards that were due) and the days
// studied in a row, against histories counted by hand.

#include <QtTest>

#include <algorithm>
#include <cstdio>

#include "records_support.h"
#include "retention.h"
#include "study_streak.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace records::memory_model;
using nlohmann::ordered_json;

namespace {

ordered_json entry(const std::string& word, const std::string& time, bool correct,
                   bool typed = false) {
    ordered_json e = ordered_json::object();
    e["word_data"] = {{"word", word}};
    e["correct"] = correct;
    e["timestamp"] = time;
    if (typed) {
        e["direction"] = "ja-en";
        e["typed"] = word;
    }
    return e;
}

// The table of `entries` on `today`, read as the statistics read it.
std::array<KeptRow, KEPT_PERIODS.size()> kept_table(const ordered_json& entries, Day today) {
    const std::string text = entries.dump(2);
    records::ResultsLog log;
    Replay first;
    KeptTally kept;
    first.observe([&kept](const Applied& a) { kept.add(a); });
    if (log.read_answers(std::string_view(text), [&first](const records::Answer& a) {
            first.add(a);
        }) != records::ResultsLog::Verdict::Read)
        throw std::runtime_error("not a results log");
    replay_log(first, log, kept);
    return kept.table(today);
}

// A row as "learning right/answers, known right/answers".
QString text_of(const KeptRow& r) {
    return QStringLiteral("%1/%2 %3/%4")
        .arg(r.learning.right)
        .arg(r.learning.answers)
        .arg(r.known.right)
        .arg(r.known.answers);
}

// Twenty right answers 30 days apart from 2020-01-01: by the ts-fsrs table
// ("twenty rights a month apart") a stability of 1317 days, due on 2025-03-02.
void add_known(ordered_json& entries, const std::string& word) {
    for (int i = 0; i < 20; ++i)
        entries.push_back(
            entry(word, records::date_text(*day_of("2020-01-01") + 30 * i) + "T09:00:00", true));
}

// Stabilities after a card's first answer, by FSRS-6's published defaults: 2.3065
// days for a right one (due two days on), 0.212 for a wrong one (due the next day);
// wrong then right on one day 0.247 (due the next day).
ordered_json hand_counted() {
    ordered_json e = ordered_json::array();
    add_known(e, "k1");
    add_known(e, "k2");
    e.push_back(entry("f", "2024-02-01T09:00:00", true));
    e.push_back(entry("f", "2024-02-05T09:00:00", true)); // due 02-03: learning, a year ago
    e.push_back(entry("e", "2024-06-01T09:00:00", true));
    e.push_back(entry("e", "2024-06-10T09:00:00", true));        // due 06-03: learning, right
    e.push_back(entry("a", "2025-03-01T09:00:00", true));        // first: left out
    e.push_back(entry("k1", "2025-03-02T09:00:00", true));       // due today: known, right
    e.push_back(entry("a", "2025-03-02T20:00:00", false, true)); // typed, first: left out
    e.push_back(entry("a", "2025-03-03T09:00:00", true));        // due 03-03: learning, right
    e.push_back(entry("c", "2025-03-04T09:00:00", true));        // first
    e.push_back(entry("b", "2025-03-05T09:00:00", false));       // first
    e.push_back(entry("b", "2025-03-05T09:10:00", true));        // the same day: not due
    e.push_back(entry("c", "2025-03-05T09:20:00", true));        // due 03-06: not yet
    e.push_back(entry("k2", "2025-03-05T10:00:00", false));      // due 03-02: known, wrong
    e.push_back(entry("k2", "2025-03-05T10:05:00", true));       // again that day: not due
    e.push_back(entry("b", "2025-03-06T09:00:00", true));        // due 03-06: learning, right
    e.push_back(entry("a", "2025-03-06T09:05:00", false, true)); // due 03-03: learning, wrong
    return e;
}

} // namespace

class TestKeptCards : public QObject {
    Q_OBJECT

private slots:
    void kept_of_due_cards_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QStringList>("rows"); // today, yesterday, 7, 30, 365 days
        QTest::newRow("on the last day")
            << "2025-03-06" << QStringList{"1/2 0/0", "0/0 0/1", "2/3 1/2", "2/3 1/2", "3/4 1/2"};
        // The last day is yesterday: nothing today, and the week reaches back to 02-28.
        QTest::newRow("the day after")
            << "2025-03-07" << QStringList{"0/0 0/0", "1/2 0/0", "2/3 1/2", "2/3 1/2", "3/4 1/2"};
        // 2024-06-10 is 367 days back, out of the year.
        QTest::newRow("a year and two days on")
            << "2025-06-12" << QStringList{"0/0 0/0", "0/0 0/0", "0/0 0/0", "0/0 0/0", "2/3 1/2"};
        QTest::newRow("four days on: the week from 03-04")
            << "2025-03-10" << QStringList{"0/0 0/0", "0/0 0/0", "1/2 0/1", "2/3 1/2", "3/4 1/2"};
    }
    void kept_of_due_cards() {
        QFETCH(QString, today);
        QFETCH(QStringList, rows);
        QStringList got;
        for (const KeptRow& r : kept_table(hand_counted(), *day_of(today.toStdString())))
            got << text_of(r);
        QCOMPARE(got, rows);
    }

    // Counted in the log's order, not by the times of day (local time repeats an
    // hour in autumn): the same log with its times running backwards counts the same.
    void kept_in_the_logs_order() {
        ordered_json backwards = hand_counted();
        int second = 86399;
        for (auto& e : backwards) {
            char time[32];
            std::snprintf(time, sizeof time, "T%02d:%02d:%02d", second / 3600, second / 60 % 60,
                          second % 60);
            --second;
            e["timestamp"] = e["timestamp"].get<std::string>().substr(0, 10) + time;
        }
        const Day today = *day_of("2025-03-06");
        QStringList got, as_written;
        for (const KeptRow& r : kept_table(backwards, today))
            got << text_of(r);
        for (const KeptRow& r : kept_table(hand_counted(), today))
            as_written << text_of(r);
        QCOMPARE(got, as_written);
    }

    void streak_of_days_data() {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("today");
        QTest::addColumn<long>("current");
        QTest::addColumn<long>("longest");
        const QStringList gap{"2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04",
                              "2025-01-05", "2025-01-08", "2025-01-09", "2025-01-10"};
        QTest::newRow("a gap, then three days to today") << gap << "2025-01-10" << 3L << 5L;
        QTest::newRow("the last day yesterday") << gap << "2025-01-11" << 3L << 5L;
        QTest::newRow("the last day two days ago") << gap << "2025-01-12" << 0L << 5L;
        QTest::newRow("today only") << QStringList{"2025-01-10"} << "2025-01-10" << 1L << 1L;
        QTest::newRow("no days") << QStringList{} << "2025-01-10" << 0L << 0L;
        QTest::newRow("across the new year")
            << QStringList{"2024-12-30", "2024-12-31", "2025-01-01"} << "2025-01-01" << 3L << 3L;
        QTest::newRow("across a leap day")
            << QStringList{"2024-02-28", "2024-02-29", "2024-03-01"} << "2024-03-02" << 3L << 3L;
        QTest::newRow("a key that is no date counts for nothing")
            << QStringList{"2025-01-09", "2025-01-10", "garbage"} << "2025-01-10" << 2L << 2L;
        // A clock set back: the days after today make the longest run, not the current.
        QTest::newRow("days after today")
            << QStringList{"2025-01-09", "2025-01-10", "2025-01-11", "2025-01-12"} << "2025-01-10"
            << 2L << 4L;
    }
    void streak_of_days() {
        QFETCH(QStringList, days);
        QFETCH(QString, today);
        QFETCH(long, current);
        QFETCH(long, longest);
        DailyTally tally;
        for (const QString& d : days) {
            tally.days.push_back(d.toStdString());
            tally.totals.push_back(1);
            tally.corrects.push_back(1);
            tally.correct_rates.push_back(100);
        }
        const StudyStreak s = study_streak(tally, *records::day_of(today.toStdString()));
        QCOMPARE(s.current, current);
        QCOMPARE(s.longest, longest);
    }
};

QTEST_GUILESS_MAIN(TestKeptCards)
#include "test_kept_cards.moc"

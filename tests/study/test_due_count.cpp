// The live count of due cards against a fresh replay of the log its answers made:
// sittings of due review on several days, each card answered right or wrong at
// random in both directions, must leave every card's memory and the count as the
// memory model makes them from the results file alone. And a clock that gives no
// date.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QtTest>

#include "due_count.h"
#include "memory_model.h"
#include "records_support.h"
#include "study_session.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace test_support;
using records::Direction;
using study::DueCount;
using study::DueReview;

namespace {

// The record files of the working directory, with a clock moved by the test: each
// reading of it a second after the one before, on the day it was last set to.
struct MovingClock {
    records::Day day = *records::day_of("2025-03-01");
    int seconds = 8 * 3600;
    records::Records records{{}, {.clock = [this] {
                                 const int s = seconds++;
                                 char time[32];
                                 std::snprintf(time, sizeof time, "T%02d:%02d:%02d", s / 3600,
                                               s / 60 % 60, s % 60);
                                 return records::date_text(day) + time;
                             }}};
    // Some days on (none: later the same day), the log kept in time order.
    void next_day(long days) {
        if (days == 0)
            return;
        day += days;
        seconds = 8 * 3600;
    }
};

// A few words, so that each is answered many times, in both directions.
records::WordList word_list() {
    records::WordList list;
    for (const char* w : {"apple", "river", "candle", "orbit", "meadow"})
        list.push_back({{"word", w}, {"meaning", std::string("意味 ") + w}, {"rank", 1}});
    return list;
}

QString card_name(const records::memory_model::WordMemory& m) {
    return QString::fromStdString(m.word) + (m.direction == Direction::JapaneseToEnglish
                                                 ? QStringLiteral(" (日→英)")
                                                 : QStringLiteral(" (英→日)"));
}

} // namespace

class TestDueCount : public QObject {
    Q_OBJECT

private slots:
    void count_through_random_grades_equals_a_replay_data() {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 7u, 2025u, 90210u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void count_through_random_grades_equals_a_replay() {
        QFETCH(unsigned, seed);
        TempDir dir;
        MovingClock clock;
        const records::WordList list = word_list();
        std::mt19937 random(seed);
        std::optional<DueCount> count = DueCount::from_results(clock.records, list);
        QCOMPARE(count->words().size(), std::size_t(0));
        long answers = 0;
        for (int sitting = 0; sitting < 12; ++sitting) {
            // Between sittings: the same day again, the next day, or some days on.
            clock.next_day(std::uniform_int_distribution<long>(0, 5)(random));
            // Any cards, either way, some twice: a typed card is the same word asked
            // the other way, and must stay a card of its own.
            records::WordList due;
            std::vector<Direction> directions;
            for (int i = 0; i < 6; ++i) {
                due.push_back(list[std::uniform_int_distribution<std::size_t>(0, 4)(random)]);
                directions.push_back(random() % 2 ? Direction::JapaneseToEnglish
                                                  : Direction::EnglishToJapanese);
            }
            DueReview session(due, clock.records, directions, list);
            session.count_due(std::move(*count));
            for (int step = 0; step < 20 && session.next() == study::Advance::Shown; ++step) {
                const bool right = random() % 3 != 0;
                if (session.card_direction() == Direction::JapaneseToEnglish) {
                    QVERIFY(session.check_answer(right ? session.card().word : std::string("zzz"))
                                .logged);
                } else {
                    QVERIFY(session.grade(right).logged);
                }
                ++answers;
            }
            count.emplace(*session.due_count());
        }

        const std::vector<records::memory_model::WordMemory> replayed =
            records::memory_model::load_word_memory(clock.records);
        const std::vector<records::memory_model::WordMemory>& live = count->words();
        QCOMPARE(live.size(), replayed.size());
        // Both directions of most words were answered, or the test proves little.
        QVERIFY(replayed.size() >= 8);
        long replayed_answers = 0;
        for (const records::memory_model::WordMemory& r : replayed) {
            replayed_answers += r.answers;
            const auto it = std::find_if(live.begin(), live.end(), [&](const auto& m) {
                return m.word == r.word && m.direction == r.direction;
            });
            QVERIFY2(it != live.end(), qPrintable(card_name(r) + " is missing from the count"));
            const QByteArray name = card_name(r).toUtf8();
            QVERIFY2(it->answers == r.answers, name);
            QVERIFY2(it->first_day == r.first_day, name);
            QVERIFY2(it->last_day == r.last_day, name);
            QVERIFY2(it->due_day == r.due_day, name);
            QVERIFY2(it->first_right == r.first_right, name);
            QVERIFY2(it->state.stability == r.state.stability, name);
            QVERIFY2(it->state.difficulty == r.state.difficulty, name);
        }
        QCOMPARE(replayed_answers, answers);
        // The count itself, on the last day and on days to come, against a count read
        // afresh from the file.
        const DueCount fresh = DueCount::from_results(clock.records, list);
        for (long ahead : {0L, 1L, 2L, 5L, 10L, 30L, 100L})
            QCOMPARE(count->count(clock.day + ahead), fresh.count(clock.day + ahead));
        QCOMPARE(count->count(), fresh.count(clock.day));
    }

    // A clock that gives no date: nothing can be due "today", and the count says so
    // by the failure of its kind rather than a number.
    void count_on_a_clock_without_a_date_fails_with_no_date_data() {
        QTest::addColumn<QString>("stamp");
        QTest::newRow("not a date") << QStringLiteral("yesterday");
        QTest::newRow("empty") << QString();
        QTest::newRow("the 13th month") << QStringLiteral("2025-13-01T10:00:00");
        QTest::newRow("the 30th of February") << QStringLiteral("2025-02-30T10:00:00");
    }
    void count_on_a_clock_without_a_date_fails_with_no_date() {
        QFETCH(QString, stamp);
        TempDir dir;
        records::Records r({}, stamped(stamp.toStdString()));
        const DueCount count = DueCount::from_results(r);
        try {
            count.count();
            QFAIL("no failure");
        } catch (const records::RecordError& e) {
            QCOMPARE(e.kind(), records::RecordError::Kind::NoDate);
        }
        // Due review asks the same clock.
        try {
            DueReview::for_today(r);
            QFAIL("no failure");
        } catch (const records::RecordError& e) {
            QCOMPARE(e.kind(), records::RecordError::Kind::NoDate);
        }
    }
};

QTEST_GUILESS_MAIN(TestDueCount)
#include "test_due_count.moc"

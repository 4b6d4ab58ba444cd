// The cards due on each of the next 30 days, against the table that ts-fsrs made from
// the same logs (tools/fsrs-oracle), and today's new typed cards counted by hand.

#include <QtTest>

#include <cstdlib>

#include "due_forecast.h"
#include "memory_model_oracle.h"
#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace records::memory_model;
using nlohmann::ordered_json;
using test_support::memory_model_oracle;
using test_support::read_file;

namespace {

// One entry as the program logs it; a typed answer carries its direction and text.
ordered_json entry(const std::string& word, const std::string& time, bool correct,
                   bool typed = false) {
    ordered_json e = ordered_json::object();
    e["word_data"] = {{"word", word}, {"meaning", "意味"}};
    e["correct"] = correct;
    e["timestamp"] = time;
    if (typed) {
        e["direction"] = "ja-en";
        e["typed"] = word;
    }
    return e;
}

std::vector<WordMemory> replay_entries(const ordered_json& entries) {
    records::ResultsLog log;
    const std::string text = entries.dump(2);
    if (log.read_answers(std::string_view(text)) != records::ResultsLog::Verdict::Read)
        throw std::runtime_error("not a results log");
    return replay(log.answers());
}

} // namespace

class TestDueForecast : public QObject {
    Q_OBJECT

private slots:
    void against_oracle_data() {
        QTest::addColumn<int>("index");
        int i = 0;
        for (const auto& f : memory_model_oracle()["due_forecasts"])
            QTest::newRow(f["name"].get<std::string>().c_str()) << i++;
        QVERIFY(i >= 3);
    }
    void against_oracle() {
        QFETCH(int, index);
        const ordered_json& f =
            memory_model_oracle()["due_forecasts"][static_cast<std::size_t>(index)];
        ordered_json entries = ordered_json::array();
        for (const auto& a : f["answers"])
            entries.push_back(entry(a[0], a[1], a[2] == "right", a[3] == "ja-en"));
        const Day today = *day_of(f["today"].get<std::string>());

        // No word list: only the cards answered, which the oracle knows.
        const DueForecast got = due_forecast(replay_entries(entries), {}, today);

        QCOMPARE(got.first_day, today);
        QCOMPARE(got.recognised.size(), f["days"].size());
        QCOMPARE(got.typed.size(), f["days"].size());
        for (std::size_t i = 0; i < f["days"].size(); ++i) {
            const ordered_json& d = f["days"][i];
            const QString day = QString::fromStdString(d["day"].get<std::string>());
            QCOMPARE(QString::fromStdString(date_text(today + static_cast<Day>(i))), day);
            QVERIFY2(got.recognised[i] == d["en-ja"].get<long>(), qPrintable(day));
            QVERIFY2(got.typed[i] == d["ja-en"].get<long>(), qPrintable(day));
        }
    }

    // Published FSRS-6 defaults: a first right answer leaves a stability of 2.3065
    // days (due two days on), a first wrong one 0.212 (due the next day).
    void today_holds_the_new_typed_cards_of_todays_review() {
        ordered_json entries = ordered_json::array();
        entries.push_back(entry("apple", "2025-03-01T09:00:00", true));   // due 03-03
        entries.push_back(entry("borrow", "2025-03-01T09:01:00", false)); // due 03-02
        entries.push_back(
            entry("candle", "2025-03-02T09:00:00", true)); // right today: typed tomorrow
        entries.push_back(entry("dove", "2025-02-01T09:00:00", true)); // not in the list
        const std::vector<std::string> list{"apple", "borrow", "candle", "eagle"};
        const Day today = *day_of("2025-03-02");

        const DueForecast f = due_forecast(replay_entries(entries), list, today);

        // Today: borrow and dove (due 02-03, long overdue) asked 英→日, apple's new
        // typed card; candle's typed card waits for tomorrow's review.
        QCOMPARE(f.recognised[0], 2L);
        QCOMPARE(f.typed[0], 1L);
        QCOMPARE(f.total(0), 3L);
        // Tomorrow apple 英→日; the day after candle 英→日 (answered today).
        QCOMPARE(f.recognised[1], 1L);
        QCOMPARE(f.recognised[2], 1L);
        long later = 0;
        for (std::size_t i = 1; i < f.typed.size(); ++i)
            later += f.typed[i] + (i > 2 ? f.recognised[i] : 0);
        QCOMPARE(later, 0L);
        QCOMPARE(f.recognised.size(), static_cast<std::size_t>(FORECAST_DAYS));
        // The first bar is what the 📅 count shows.
        QCOMPARE(static_cast<std::size_t>(f.total(0)),
                 due_cards(replay_entries(entries), list, today, 1000).size());
    }

    void nothing_answered_nothing_due() {
        const DueForecast f = due_forecast({}, {"apple"}, *day_of("2025-03-02"));
        for (std::size_t i = 0; i < f.recognised.size(); ++i)
            QCOMPARE(f.total(i), 0L);
    }
};

QTEST_GUILESS_MAIN(TestDueForecast)
#include "test_due_forecast.moc"

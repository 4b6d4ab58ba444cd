// The dictation cards (🎧) of today's review: which words get one and when, how many
// a day, where they come in the sitting, whether sound is needed, and each one's own
// memory against the table ts-fsrs made (tools/fsrs-oracle, "three_kind_cases").

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "memory_model.h"
#include "memory_model_oracle.h"
#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace records::memory_model;
using namespace test_support;
using nlohmann::ordered_json;

namespace {

// An entry as the program logs it; a typed kind carries its direction and text.
ordered_json entry(const std::string& word, const std::string& timestamp, bool correct,
                   const std::string& direction) {
    ordered_json record = ordered_json::object();
    record["word"] = word;
    record["meaning"] = "";
    ordered_json e = test_support::log_entry(record, correct, timestamp);
    // A recognition answer gets no "direction" member, so the reader has to take an entry without
    // one as en-ja.
    if (direction != "en-ja") {
        e["direction"] = direction;
        // The typed text is the word itself even when the answer is logged as wrong; in these logs
        // only `correct` tells the two apart.
        e["typed"] = word;
    }
    return e;
}

// Takes the entries through the log's text and its reader instead of building answers by hand, so
// the direction strings are parsed on the way to replay.
std::vector<WordMemory> replay_entries(const std::vector<ordered_json>& entries) {
    ordered_json log = ordered_json::array();
    for (const auto& e : entries)
        log.push_back(e);
    const std::string text = log.dump(2);
    records::ResultsLog read;
    // A helper that returns a value cannot use QVERIFY, so a log that is not read ends the test by
    // an exception.
    if (read.read_answers(std::string_view(text)) != records::ResultsLog::Verdict::Read)
        throw std::runtime_error("not a results log");
    return replay(read.answers());
}

// "word MM-DD o|x [t|h]": t a typed answer (ja-en), h a dictation answer (audio-en).
std::vector<ordered_json> history_of(const QString& history) {
    std::vector<ordered_json> entries;
    // Counts on over the whole history, not per day, so answers of one day keep the order they are
    // written in. The third answer is at T10:02:00; past sixty answers the minute would no longer
    // be a valid time.
    int minute = 0;
    // The parts are split at commas alone, so each is trimmed; otherwise the space after a comma
    // would make the word an empty first field.
    for (const QString& a : history.split(',', Qt::SkipEmptyParts)) {
        const QStringList part = a.trimmed().split(' ');
        // Three fields mean recognition. With a fourth, "t" is typed and anything else is
        // dictation.
        const std::string kind = part.size() < 4 ? "en-ja" : part[3] == "t" ? "ja-en" : "audio-en";
        const std::string time =
            QString("T10:%1:00").arg(minute++, 2, 10, QChar('0')).toStdString();
        // As the first answer, "a 03-09 o t" becomes a right ja-en entry for "a" at
        // 2025-03-09T10:00:00. Entries stay in the order written; nothing sorts them by date.
        entries.push_back(entry(part[0].toStdString(), "2025-" + part[1].toStdString() + time,
                                part[2] == "o", kind));
    }
    return entries;
}

QString kind_name(records::Direction d) {
    switch (d) {
    case records::Direction::EnglishToJapanese:
        return "r";
    case records::Direction::JapaneseToEnglish:
        return "t";
    case records::Direction::Listening:
        return "h";
    }
    return "?";
}

} // namespace

// Most tests here turn a short history into a log, replay it into memories, ask due_cards for one
// day's cards and compare them as text. Qt runs a slot once for each row its _data slot adds.
class TestListeningCards : public QObject {
    Q_OBJECT

private slots:
    // Today's dictation cards as "word h", in the sitting's order; "new" marks a card
    // never answered.
    void todays_cards_data() {
        // "list" is the word list in its own order, "today" a day of 2025 as MM-DD, and "cards"
        // the dictation cards expected, joined by ", ".
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("today");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("cards");
        QTest::newRow("not on the day of the first right typed answer") << "a 03-09 o t"
                                                                        << "a"
                                                                        << "03-09" << true << "";
        QTest::newRow("the day after it") << "a 03-09 o t"
                                          << "a"
                                          << "03-10" << true << "a h new";
        QTest::newRow("a typed card only missed gives none") << "a 03-01 x t, a 03-02 x t"
                                                             << "a"
                                                             << "03-10" << true << "";
        // The miss on 03-01 does not count against the word: one right typed answer before today
        // is enough.
        QTest::newRow("missed, then right: from the day after the right")
            << "a 03-01 x t, a 03-08 o t"
            << "a"
            << "03-10" << true << "a h new";
        QTest::newRow("a recognition answer right is not enough") << "a 03-01 o"
                                                                  << "a"
                                                                  << "03-10" << true << "";
        QTest::newRow("without sound none") << "a 03-09 o t"
                                            << "a"
                                            << "03-10" << false << "";
        QTest::newRow("in the list's order, not the log's")
            << "b 03-01 o t, a 03-02 o t"
            << "a b"
            << "03-05" << true << "a h new, b h new";
        // All six words qualify, so the daily five are filled from the front of the list and f is
        // left out.
        QTest::newRow("five a day")
            << "a 03-01 o t, b 03-01 o t, c 03-01 o t, d 03-01 o t, e 03-01 o t, f 03-01 o t"
            << "a b c d e f"
            << "03-02" << true << "a h new, b h new, c h new, d h new, e h new";
        // f's dictation answer today uses one of the five places, which leaves four for a to d; e
        // has to wait.
        QTest::newRow("one answered today counts towards the five")
            << "a 03-01 o t, b 03-01 o t, c 03-01 o t, d 03-01 o t, e 03-01 o t, f 03-01 o t, "
               "f 03-02 o h"
            << "a b c d e f"
            << "03-02" << true << "a h new, b h new, c h new, d h new";
        QTest::newRow("a word not in the list has none") << "a 03-01 o t, z 03-01 o t"
                                                         << "a"
                                                         << "03-02" << true << "a h new";
        // The miss on 03-02 makes the card due on 03-03. It has a memory by now, so it carries no
        // "new".
        QTest::newRow("an answered dictation card due comes back by its memory")
            << "a 03-01 o t, a 03-02 x h"
            << "a"
            << "03-03" << true << "a h";
        QTest::newRow("without sound an answered one due is left out too")
            << "a 03-01 o t, a 03-02 x h"
            << "a"
            << "03-03" << false << "";
        // The right answer on 03-02 puts the next due day past 03-03, so the card comes neither as
        // new nor as due.
        QTest::newRow("answered once, not new again") << "a 03-01 o t, a 03-02 o h"
                                                      << "a"
                                                      << "03-03" << true << "";
    }
    void todays_cards() {
        QFETCH(QString, history);
        QFETCH(QString, list);
        QFETCH(QString, today);
        QFETCH(bool, sound);
        QFETCH(QString, cards);
        std::vector<std::string> words;
        for (const QString& w : list.split(' '))
            words.push_back(w.toStdString());
        const auto memory = replay_entries(history_of(history));
        QStringList got;
        // A limit of 1000 is far above any row's cards, so only the rules for dictation cards can
        // leave one out.
        for (const DueCard& d : due_cards(memory, words, *day_of("2025-" + today.toStdString()),
                                          1000, sound ? Hearing::On : Hearing::Off)) {
            // The other kinds' own rules are tested elsewhere.
            if (d.direction == records::Direction::Listening)
                got << QString::fromStdString(d.word) + " h" + (d.recall ? "" : " new");
        }
        QCOMPARE(got.join(", "), cards);
    }

    // The new dictation cards come after the answered cards due and the new typed
    // cards: o missed (due 03-02) and n right (due 03-03) on 03-01, n typed right on
    // 03-02, m recognised on 03-02.
    void after_the_answered_and_the_new_typed() {
        // The words go in as m, n, o, but o and n are expected before m, so the order by kind
        // cannot come from the list by accident. n's typed card, right only the day before, is not
        // due.
        const auto memory =
            replay_entries(history_of("o 03-01 x, n 03-01 o, n 03-02 o t, m 03-02 o"));
        QStringList got;
        for (const DueCard& d :
             due_cards(memory, {"m", "n", "o"}, *day_of("2025-03-03"), 1000, Hearing::On))
            got << QString::fromStdString(d.word) + " " + kind_name(d.direction) +
                       (d.recall ? "" : " new");
        QCOMPARE(got.join(", "), QString("o r, n r, m t new, n h new"));
    }

    // The sitting's limit holds with the new dictation cards too.
    void limit_counts_them() {
        // All three words qualify for a dictation card on 03-02, fewer than five, so it is the
        // limit of 2 that cuts them. Only the number is checked, not which cards stay.
        const auto memory = replay_entries(history_of("a 03-01 o t, b 03-01 o t, c 03-01 o t"));
        const auto cards =
            due_cards(memory, {"a", "b", "c"}, *day_of("2025-03-02"), 2, Hearing::On);
        QCOMPARE(cards.size(), std::size_t{2});
    }

    // Each kind a card of its own, replayed from its own answers only, as ts-fsrs
    // gives it for three separate cards.
    void three_kinds_against_oracle_data() {
        // A row carries only the case's index, counted in the table's order, and the test looks
        // the case up again by it.
        QTest::addColumn<int>("index");
        int i = 0;
        for (const auto& c : memory_model_oracle()["three_kind_cases"])
            QTest::newRow(c["name"].get<std::string>().c_str()) << i++;
    }
    void three_kinds_against_oracle() {
        QFETCH(int, index);
        const ordered_json& c =
            memory_model_oracle()["three_kind_cases"][static_cast<std::size_t>(index)];
        std::vector<ordered_json> entries;
        // Each answer is a triple of timestamp, "right" or not, and direction. All are logged for
        // the one word "w", so replay has to keep the kinds apart itself.
        for (const auto& a : c["answers"])
            entries.push_back(
                entry("w", a[0].get<std::string>(), a[1] == "right", a[2].get<std::string>()));
        const auto cards = replay_entries(entries);
        const Day today = *day_of(c["today"].get<std::string>());
        for (const auto& [name, direction] :
             {std::pair{"en-ja", records::Direction::EnglishToJapanese},
              std::pair{"ja-en", records::Direction::JapaneseToEnglish},
              std::pair{"audio-en", records::Direction::Listening}}) {
            // The table holds null for a kind that should have no card.
            const ordered_json& want = c["directions"][name];
            const auto it = std::find_if(cards.begin(), cards.end(), [&](const WordMemory& m) {
                return m.word == "w" && m.direction == direction;
            });
            // Compared before the skip, so a card missing on one side only fails the test, and the
            // null is never read for its numbers.
            QCOMPARE(it == cards.end(), want.is_null());
            if (it == cards.end())
                continue;
            const WordMemory& m = *it;
            // The tolerance is relative above a stability of 1 and absolute below it: 5e-5 for a
            // stability of 50, 1e-6 for 0.4.
            QVERIFY(std::abs(m.state.stability - want["stability"].get<double>()) <=
                    1e-6 * std::max(1.0, want["stability"].get<double>()));
            QVERIFY(std::abs(m.state.difficulty - want["difficulty"].get<double>()) <= 1e-6);
            QCOMPARE(date_text(m.last_day), want["last_day"].get<std::string>());
            QCOMPARE(date_text(m.due_day), want["due"].get<std::string>());
            QCOMPARE(m.answers, want["answers"].get<long>());
            // Recall depends on the days since the last answer, so it is worked out for the case's
            // own "today".
            QVERIFY(std::abs(recall(m.state, today - m.last_day) - want["recall"].get<double>()) <=
                    1e-6);
        }
    }

    // The log's value of the new direction, read back as it was written.
    void direction_value_is_read() {
        // The history helper writes "audio-en" as a literal, not through direction_value, so
        // reading and writing are each checked against the fixed text. One card also shows that a
        // dictation answer makes no card of another kind.
        const auto cards = replay_entries(history_of("a 03-01 o h"));
        QCOMPARE(cards.size(), std::size_t{1});
        QCOMPARE(cards[0].direction, records::Direction::Listening);
        QCOMPARE(std::string(records::direction_value(records::Direction::Listening)),
                 std::string("audio-en"));
    }
};

QTEST_GUILESS_MAIN(TestListeningCards)
#include "test_listening_cards.moc"

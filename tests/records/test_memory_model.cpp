// The memory model against a table that ts-fsrs (FSRS-6) made from the same answer
// histories (tools/fsrs-oracle), the choice of due words, the word-list counts, and
// a word written with different escapes counting as one word.

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "captured_stderr.h"
#include "memory_model.h"
#include "memory_model_oracle.h"
#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace records::memory_model;
using namespace test_support;
using nlohmann::ordered_json;

namespace {

// Looks a case up by its exact name. The reference points into the oracle table, so it holds only
// as long as memory_model_oracle() keeps that table alive. With two cases of one name, the first
// wins.
const ordered_json& oracle_case(const std::string& name) {
    for (const auto& c : memory_model_oracle()["cases"])
        if (c["name"] == name)
            return c;
    // Throwing instead of returning an empty case makes a misspelled name stop the test at once,
    // rather than run it with no answers.
    throw std::runtime_error("no oracle case " + name);
}

// Builds one log entry through the shared log_entry helper. The other helpers rely on the entry
// having a top-level "timestamp": they sort by it, and the backwards rows overwrite it.
ordered_json entry(const std::string& word, const std::string& timestamp, bool correct,
                   const std::string& meaning = "") {
    ordered_json record = ordered_json::object();
    record["word"] = word;
    record["meaning"] = meaning;
    return test_support::log_entry(record, correct, timestamp);
}

// The oracle case's answers as entries of `word`.
std::vector<ordered_json> entries_of(const ordered_json& c, const std::string& word) {
    // An oracle answer is an array with the timestamp first and the result second. Just the text
    // "right" makes a right answer; other text counts as a miss. The oracle's order is kept, since
    // replay depends on it.
    std::vector<ordered_json> out;
    for (const auto& a : c["answers"])
        out.push_back(entry(word, a[0].get<std::string>(), a[1] == "right"));
    return out;
}

// Goes through ResultsLog instead of calling replay on values built by hand, so the tests cover
// the reading of the log as well as the model. A verdict other than Read ends in a runtime_error,
// which is a different type from the RecordError that damaged_log expects.
std::vector<WordMemory> replay_text(const std::string& text) {
    records::ResultsLog log;
    if (log.read_answers(std::string_view(text)) != records::ResultsLog::Verdict::Read)
        throw std::runtime_error("not a results log");
    return replay(log.answers());
}

// Writes the entries out as JSON text and reads them back, in the order given and with no sorting.
// A caller that mixes several words has to put the entries in order first.
std::vector<WordMemory> replay_entries(const std::vector<ordered_json>& entries) {
    ordered_json log = ordered_json::array();
    for (const auto& e : entries)
        log.push_back(e);
    return replay_text(log.dump(2));
}

// Matches on the word alone and returns the first hit, so it suits logs with one direction; with
// both directions in play, find_card tells the two cards apart. The pointer is into the caller's
// vector and must not outlive it.
const WordMemory* find(const std::vector<WordMemory>& words, const std::string& word) {
    for (const auto& m : words)
        if (m.word == word)
            return &m;
    return nullptr;
}

// Checks one replayed card against an oracle case, dates included, so the log must use the same
// calendar days as the case. A failed QVERIFY or QCOMPARE returns from this helper only: the
// caller runs on, though the test is already marked as failed.
void compare_with_oracle(const WordMemory& m, const ordered_json& c) {
    // The tolerance for stability is relative above 1 and absolute below it. A stability of 1317
    // may be off by about 0.0013, while one of 0.212 may be off by 0.000001.
    const double s = c["stability"], d = c["difficulty"];
    // ts-fsrs rounds each step to 8 decimals; the published formulas do not.
    QVERIFY2(std::abs(m.state.stability - s) <= 1e-6 * std::max(1.0, s),
             qPrintable(QString("stability %1, oracle %2")
                            .arg(m.state.stability, 0, 'g', 12)
                            .arg(s, 0, 'g', 12)));
    // FSRS keeps difficulty between 1 and 10, so a plain absolute tolerance is enough here.
    QVERIFY2(std::abs(m.state.difficulty - d) <= 1e-6,
             qPrintable(QString("difficulty %1, oracle %2")
                            .arg(m.state.difficulty, 0, 'g', 12)
                            .arg(d, 0, 'g', 12)));
    // The dates are whole days and are compared exactly. A stability that is within tolerance but
    // rounds to another day count still fails here, on the due date.
    QCOMPARE(date_text(m.last_day), c["last_day"].get<std::string>());
    QCOMPARE(date_text(m.due_day), c["due"].get<std::string>());
    QCOMPARE(m.answers, static_cast<long>(c["answers"].size()));
    // Recall depends on the days elapsed since the last answer, so it is taken at the case's own
    // "today". The dereference needs that to be a real date, since day_of gives no value
    // otherwise.
    const Day today = *day_of(c["today"].get<std::string>());
    QVERIFY(std::abs(recall(m.state, today - m.last_day) - c["recall"].get<double>()) <= 1e-6);
}

// Every oracle case as a word of its own ("w0", "w1", ... in case order) in one log,
// the answers of all words mixed in time order.
std::vector<ordered_json> all_cases() {
    // The i++ stands in the range expression of the inner loop, which is evaluated once per case
    // and not once per answer. All answers of one case therefore share a word, and the number
    // moves on with the next case.
    std::vector<ordered_json> entries;
    int i = 0;
    for (const auto& c : memory_model_oracle()["cases"])
        for (auto& e : entries_of(c, "w" + std::to_string(i++)))
            entries.push_back(e);
    // Timestamps in one fixed-width year-to-second form sort as text in time order, so no parsing
    // is needed. The sort has to be stable: answers with equal stamps keep the order they had in
    // their case, and replay goes by that order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a["timestamp"].template get<std::string>() <
               b["timestamp"].template get<std::string>();
    });
    return entries;
}

// An answer of the two-direction cases: a typed one carries its direction and text.
ordered_json directed_entry(const std::string& word, const ordered_json& a) {
    // The third element of the answer is the direction. For anything but "ja-en" the entry stays
    // as entry() made it, and the tests expect such answers on the EnglishToJapanese card.
    ordered_json e = entry(word, a[0].get<std::string>(), a[1] == "right");
    if (a[2] == "ja-en") {
        e["direction"] = "ja-en";
        e["typed"] = word;
    }
    return e;
}

// Every two-direction case as a word of its own ("d0", "d1", ...), in time order.
std::vector<ordered_json> all_two_direction_cases() {
    // The counter is used inside the inner loop here, once per answer, so it may only be stepped
    // after that loop. Stepping it in place, as all_cases does, would give each answer a word of
    // its own.
    std::vector<ordered_json> entries;
    int i = 0;
    for (const auto& c : memory_model_oracle()["two_direction_cases"]) {
        for (const auto& a : c["answers"])
            entries.push_back(directed_entry("d" + std::to_string(i), a));
        ++i;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a["timestamp"].template get<std::string>() <
               b["timestamp"].template get<std::string>();
    });
    return entries;
}

// A card is identified by word and direction together, since replay can return two cards with the
// same word. A null result means that the word has no card in that direction, which the
// two-direction test treats as a valid outcome.
const WordMemory* find_card(const std::vector<WordMemory>& cards, const std::string& word,
                            records::Direction direction) {
    for (const auto& m : cards)
        if (m.word == word && m.direction == direction)
            return &m;
    return nullptr;
}

} // namespace

// Checks the memory model from the log text through to the due lists. Qt Test runs each slot
// ending in _data first and then calls the slot of the same name once per row. The oracle tests
// replay recorded answer histories and compare state, dates and recall, while the rest use small
// histories whose results are worked out by hand. Tests share no fields: each one builds its own
// log or card, so they can run alone or in another order.
class TestMemoryModel : public QObject {
    Q_OBJECT

private slots:
    // If the weights differ, the oracle comparisons below cannot be expected to match, so this
    // test tells a changed parameter from a changed formula. The size is compared first because
    // QCOMPARE returns on a mismatch, which keeps w[i] inside the oracle's array.
    void parameters_are_the_oracles() {
        const auto& w = memory_model_oracle()["parameters"];
        QCOMPARE(w.size(), DEFAULT_W.size());
        for (std::size_t i = 0; i < DEFAULT_W.size(); ++i)
            QCOMPARE(DEFAULT_W[i], w[i].get<double>());
    }

    // Gives each case one row in its own order and, where it has two or more answers, a second row
    // with the times reversed. A single answer has no order to disturb.
    void against_oracle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reversed");
        for (const auto& c : memory_model_oracle()["cases"]) {
            const QString name = QString::fromStdString(c["name"].get<std::string>());
            QTest::newRow(qPrintable(name)) << name << false;
            // The log's order is trusted, the times of day are not (local time repeats
            // an hour in autumn): the same answers with their times running backwards.
            if (c["answers"].size() > 1)
                QTest::newRow(qPrintable(name + ", times of day running backwards"))
                    << name << true;
        }
    }
    // Both kinds of row are held to the same expected values. The reversed row thus passes only if
    // replay follows the position in the log and takes nothing but the date from a timestamp.
    void against_oracle() {
        QFETCH(QString, name);
        QFETCH(bool, reversed);
        const ordered_json& c = oracle_case(name.toStdString());
        std::vector<ordered_json> entries = entries_of(c, "plan");
        if (reversed)
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // Counts down from the last second of the day: answer 0 gets T23:59:59, answer 1
                // gets T23:59:58, and answer 60 gets T23:58:59. Several answers on one day then
                // run backwards in time.
                const int second = 86399 - static_cast<int>(i);
                char time[32];
                std::snprintf(time, sizeof time, "T%02d:%02d:%02d", second / 3600, second / 60 % 60,
                              second % 60);
                // The first ten characters are the date and stay as they were; the time after them
                // is replaced. The elapsed days between answers, on which the expected values
                // rest, do not change.
                entries[i]["timestamp"] =
                    entries[i]["timestamp"].get<std::string>().substr(0, 10) + time;
            }
        const auto words = replay_entries(entries);
        // One word answered in one direction must give exactly one card. The check also guards
        // front(), which must not be called on an empty vector.
        QCOMPARE(words.size(), std::size_t{1});
        compare_with_oracle(words.front(), c);
    }

    // Every case as a word of its own in one log, the answers of all words mixed in
    // time order: no word's answers touch another's state.
    void all_words_in_one_log() {
        // The card count is compared before the states, so two words merged into one, or one split
        // into two, shows up as such and not as a puzzling difference in stability.
        const auto words = replay_entries(all_cases());
        QCOMPARE(words.size(), memory_model_oracle()["cases"].size());
        int i = 0;
        for (const auto& c : memory_model_oracle()["cases"]) {
            const WordMemory* m = find(words, "w" + std::to_string(i++));
            QVERIFY(m);
            compare_with_oracle(*m, c);
        }
    }

    // The due words of that log on a given day, in order, as the oracle lists them.
    void due_words_data() {
        // The row carries an index into the oracle's array and uses the date only as its name. The
        // test slot looks the expected list up again by that index.
        QTest::addColumn<int>("list");
        int i = 0;
        for (const auto& d : memory_model_oracle()["due_lists"])
            QTest::newRow(d["today"].get<std::string>().c_str()) << i++;
    }
    void due_words() {
        QFETCH(int, list);
        const ordered_json& expected =
            memory_model_oracle()["due_lists"][static_cast<std::size_t>(list)];
        // The day is passed to due_words and not to replay: the same full log is replayed for each
        // row, and only the choice of words and their recall depend on the day.
        const Day today = *day_of(expected["today"].get<std::string>());
        const auto words = replay_entries(all_cases());
        // The qualified name is needed. Inside this class a plain due_words would find the test
        // slot of that name and not the function under test.
        const auto due = records::memory_model::due_words(words, today);
        QStringList got, want;
        for (const WordMemory* m : due)
            got << QString::fromStdString(m->word);
        for (const auto& d : expected["due"])
            want << QString::fromStdString(d["word"].get<std::string>());
        // Compares the words and their order at once. It must come before the recall loop, because
        // equal lengths are what keep expected["due"][k] in range there.
        QCOMPARE(got, want);
        for (std::size_t k = 0; k < due.size(); ++k)
            QVERIFY(std::abs(recall(due[k]->state, today - due[k]->last_day) -
                             expected["due"][k]["recall"].get<double>()) <= 1e-6);
    }

    // Each direction a card of its own, replayed from its own answers only, as ts-fsrs
    // gives it for two separate cards.
    void two_directions_against_oracle_data() {
        QTest::addColumn<int>("index");
        int i = 0;
        for (const auto& c : memory_model_oracle()["two_direction_cases"])
            QTest::newRow(c["name"].get<std::string>().c_str()) << i++;
    }
    // All answers go to the one word "w", so only the direction separates the cards. If an answer
    // reached the wrong card, its stability, dates and answer count would stop matching the
    // oracle.
    void two_directions_against_oracle() {
        QFETCH(int, index);
        const ordered_json& c =
            memory_model_oracle()["two_direction_cases"][static_cast<std::size_t>(index)];
        std::vector<ordered_json> entries;
        for (const auto& a : c["answers"])
            entries.push_back(directed_entry("w", a));
        const auto cards = replay_entries(entries);
        const Day today = *day_of(c["today"].get<std::string>());
        for (const auto& [name, direction] :
             {std::pair{"en-ja", records::Direction::EnglishToJapanese},
              std::pair{"ja-en", records::Direction::JapaneseToEnglish}}) {
            // The oracle holds an entry for both directions in each case and writes null for one
            // without answers. The key has to be present even then, as reading a missing key from
            // a const JSON object is undefined.
            const ordered_json& want = c["directions"][name];
            const WordMemory* m = find_card(cards, "w", direction);
            // Fails both when a card is missing and when one exists that should not. After it, a
            // null card is known to be expected, so the loop can skip it.
            QCOMPARE(m == nullptr, want.is_null());
            if (!m)
                continue;
            // The same tolerances as in compare_with_oracle, which cannot be used here because
            // these expected values have another shape: the dates and the answer count sit inside
            // each direction.
            QVERIFY(std::abs(m->state.stability - want["stability"].get<double>()) <=
                    1e-6 * std::max(1.0, want["stability"].get<double>()));
            QVERIFY(std::abs(m->state.difficulty - want["difficulty"].get<double>()) <= 1e-6);
            QCOMPARE(date_text(m->last_day), want["last_day"].get<std::string>());
            QCOMPARE(date_text(m->due_day), want["due"].get<std::string>());
            // In these cases "answers" is the number of answers in this direction, not the array
            // of answers that the single-direction cases have.
            QCOMPARE(m->answers, want["answers"].get<long>());
            QVERIFY(std::abs(recall(m->state, today - m->last_day) -
                             want["recall"].get<double>()) <= 1e-6);
        }
    }

    // The answered cards of both directions due on a day, mixed, lowest recall first.
    void two_direction_due_cards_data() {
        QTest::addColumn<int>("list");
        int i = 0;
        for (const auto& d : memory_model_oracle()["two_direction_due_lists"])
            QTest::newRow(d["today"].get<std::string>().c_str()) << i++;
    }
    // The word list is empty, so no new typed cards can join and the result holds answered cards
    // alone. The limit of 1000 is there to keep the list from being cut short. The direction is
    // part of the compared text because one word may be due on both of its cards.
    void two_direction_due_cards() {
        QFETCH(int, list);
        const ordered_json& expected =
            memory_model_oracle()["two_direction_due_lists"][static_cast<std::size_t>(list)];
        const Day today = *day_of(expected["today"].get<std::string>());
        const auto cards = replay_entries(all_two_direction_cases());
        QStringList got, want;
        for (const DueCard& d : due_cards(cards, {}, today, 1000))
            got << QString::fromStdString(
                d.word +
                (d.direction == records::Direction::JapaneseToEnglish ? " ja-en" : " en-ja"));
        for (const auto& d : expected["due"])
            want << QString::fromStdString(d["word"].get<std::string>() + " " +
                                           d["direction"].get<std::string>());
        QCOMPARE(got, want);
    }

    // Typed cards never answered: due from the day after the word's first right
    // answer, ten a day at most in the list's order, those first answered today
    // counting; a word not in the list gets none, nor one never answered right.
    void new_typed_cards_data() {
        // Each row is a short history, a word list and a day, all in 2025. For example "k 03-10 x
        // t" is the word k, answered on 10 March, wrong, by typing.
        QTest::addColumn<QString>("history"); // word MM-DD o|x [t] (t: typed)
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("typed"); // the new typed cards due, in order
        // The first right answer falls on today itself, so the typed card would come tomorrow, on
        // 03-11.
        QTest::newRow("not on the day of the first right") << "a 03-10 o"
                                                           << "a"
                                                           << "03-10"
                                                           << "";
        QTest::newRow("the day after") << "a 03-09 o"
                                       << "a"
                                       << "03-10"
                                       << "a";
        QTest::newRow("a word only missed has none") << "a 03-01 x"
                                                     << "a"
                                                     << "03-10"
                                                     << "";
        QTest::newRow("missed, then right: from the day after the right") << "a 03-01 x, a 03-09 o"
                                                                          << "a"
                                                                          << "03-10"
                                                                          << "a";
        // The log has b first and the list has a first; the expected "a b" can only come from the
        // list.
        QTest::newRow("in the list's order, not the log's") << "b 03-01 o, a 03-02 o"
                                                            << "a b"
                                                            << "03-10"
                                                            << "a b";
        QTest::newRow("a word not in the list has none") << "a 03-01 o, z 03-01 o"
                                                         << "a"
                                                         << "03-10"
                                                         << "a";
        // Eleven words qualify and the list's order decides who waits: k is the eleventh and is
        // left for another day.
        QTest::newRow("ten a day") << "a 03-01 o, b 03-01 o, c 03-01 o, d 03-01 o, e 03-01 o, "
                                      "f 03-01 o, g 03-01 o, h 03-01 o, i 03-01 o, j 03-01 o, "
                                      "k 03-01 o"
                                   << "a b c d e f g h i j k"
                                   << "03-10"
                                   << "a b c d e f g h i j";
        // The typed answer to k today uses one of the ten places although it was a miss. Nine are
        // left for a to i, so j has to wait, and k is no longer new because its typed card now has
        // an answer.
        QTest::newRow("one answered today counts towards the ten")
            << "a 03-01 o, b 03-01 o, c 03-01 o, d 03-01 o, e 03-01 o, f 03-01 o, g 03-01 o, "
               "h 03-01 o, i 03-01 o, j 03-01 o, k 03-01 o, k 03-10 x t"
            << "a b c d e f g h i j k"
            << "03-10"
            << "a b c d e f g h i";
        // The typed answer to c was yesterday and takes nothing from today's ten. It does end c's
        // time as a new card, which leaves a and b.
        QTest::newRow("one answered yesterday does not") << "a 03-01 o, b 03-01 o, c 03-09 o t"
                                                         << "a b c"
                                                         << "03-10"
                                                         << "a b";
    }
    void new_typed_cards() {
        QFETCH(QString, history);
        QFETCH(QString, list);
        QFETCH(QString, today);
        QFETCH(QString, typed);
        std::vector<ordered_json> entries;
        // Splits at commas, trims the space after each, then splits at single spaces into word,
        // date, result and an optional fourth part. An answer is right just when its third part is
        // "o".
        for (const QString& a : history.split(',', Qt::SkipEmptyParts)) {
            const QStringList part = a.trimmed().split(' ');
            ordered_json e = entry(part[0].toStdString(),
                                   "2025-" + part[1].toStdString() + "T10:00:00", part[2] == "o");
            // The presence of a fourth part is what makes the answer a typed one; its text is not
            // looked at. The typed text equals the word even for a miss, so here the result comes
            // from the flag alone.
            if (part.size() > 3) {
                e["direction"] = "ja-en";
                e["typed"] = part[0].toStdString();
            }
            entries.push_back(e);
        }
        // The list column must not be empty: splitting an empty string gives one empty word, not
        // an empty list.
        std::vector<std::string> words;
        for (const QString& w : list.split(' '))
            words.push_back(w.toStdString());
        // due_cards also returns answered cards that are due again, such as the untyped ones of
        // these histories. Those carry a recall, while a card that was never answered has none, so
        // the missing recall picks out the new typed cards.
        QStringList got;
        for (const DueCard& d : due_cards(replay_entries(entries), words,
                                          *day_of("2025-" + today.toStdString()), 1000))
            if (!d.recall)
                got << QString::fromStdString(d.word);
        QCOMPARE(got.join(' '), typed);
    }

    // Sixty words missed once each on sixty days in a row: all are due, the oldest miss
    // is the lowest recall, and one sitting takes the fifty oldest.
    void at_most_fifty_most_overdue_first() {
        // Each word has one miss and therefore the same stability, so its recall depends on the
        // elapsed days alone. The days run from 2025-01-01 to 2025-03-01, and the last word is due
        // on 2025-03-02, well before the day asked about.
        std::vector<ordered_json> entries;
        for (int i = 0; i < 60; ++i) {
            const std::string day = date_text(*day_of("2025-01-01") + i);
            entries.push_back(entry("w" + std::to_string(i), day + "T10:00:00", false));
        }
        const auto words = replay_entries(entries);
        const auto due = records::memory_model::due_words(words, *day_of("2025-03-15"));
        // No limit is passed, so this pins the default of fifty. It also guards the loop, which
        // indexes fifty elements.
        QCOMPARE(due.size(), std::size_t{50});
        for (int i = 0; i < 50; ++i)
            QCOMPARE(due[static_cast<std::size_t>(i)]->word, "w" + std::to_string(i));
        // An explicit limit replaces the default.
        QCOMPARE(records::memory_model::due_words(words, *day_of("2025-03-15"), 3).size(),
                 std::size_t{3});
    }

    // One word however its escapes are written, as the review selection counts it;
    // letter case still makes another word.
    void escapes_make_one_word_data() {
        // The raw string literals keep the backslashes, so the JSON reader gets the escape itself.
        // In an ordinary literal the C++ compiler would resolve it first, and both spellings would
        // be the same before the test began.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("\\u00e9 and é") << R"(caf\u00e9)"
                                       << "café";
        QTest::newRow("\\u0063 and c") << R"(\u0063afé)"
                                       << "café";
        QTest::newRow("\\/ and /") << R"(and\/or)"
                                   << "and/or";
        // A character beyond U+FFFF takes two escapes in JSON. Here 0xd83c gives 0x3c and 0xdf31
        // gives 0x331, and 0x10000 + 0x3c * 0x400 + 0x331 is U+1F331. Each half alone is not a
        // character, so they must be joined before words are compared.
        QTest::newRow("surrogate pair and the emoji") << R"(\ud83c\udf31)"
                                                      << "🌱";
    }
    void escapes_make_one_word() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The entry is put together as text because writing it with the JSON library would choose
        // its own escapes and lose the spelling under test. The three values go into one arg()
        // call, which fills the places in a single pass. Note the order: the lambda takes the
        // timestamp second, but the template has it last.
        const auto text = [](const QString& word, const char* ts, const char* meaning) {
            return QString(
                       R"({"word_data": {"word": "%1", "meaning": "%2"}, "correct": true, "timestamp": "%3"})")
                .arg(word, meaning, ts);
        };
        const QString log = "[" + text(first, "2025-03-01T09:00:00", "old") + ",\n" +
                            text(second, "2025-03-02T09:00:00", "new") + ",\n" +
                            text("Caf", "2025-03-02T09:00:01", "other") + "]";
        const auto words = replay_text(log.toStdString());
        // Three answers give two words: both spellings fall together, and the third answer stands
        // apart.
        QCOMPARE(words.size(), std::size_t{2});
        // Both answers must have reached the same card, one day apart, for the state to match. The
        // stamps above have to fall on the oracle case's own days, since its dates are compared
        // too.
        compare_with_oracle(words.front(), oracle_case("right then right the next day"));
        // The word is kept decoded, whichever spelling was logged first. The stored word_data is
        // that of the newest answer, so the meaning is "new" and not "old".
        QCOMPARE(words.front().word, second.toStdString());
        QVERIFY(words.front().word_data.find("\"new\"") != std::string::npos);
    }

    // The five listed words are split among the three counts with none left over: 2 + 2 + 1. "not
    // listed" has an answer but adds to no count, because counting starts from the list and not
    // from the log.
    void list_counts() {
        std::vector<ordered_json> entries;
        for (auto& e : entries_of(oracle_case("twenty rights a month apart"), "known"))
            entries.push_back(e);
        for (auto& e : entries_of(oracle_case("answered long before it was due"), "almost"))
            entries.push_back(e);
        for (auto& e : entries_of(oracle_case("a lapse after a long streak"), "lapsed"))
            entries.push_back(e);
        for (auto& e : entries_of(oracle_case("a single right"), "not listed"))
            entries.push_back(e);
        const auto words = replay_entries(entries);
        records::WordList list;
        for (const char* w : {"known", "almost", "lapsed", "fresh", "Known"})
            list.push_back(ordered_json{{"word", w}, {"meaning", ""}});
        const ListCounts counts = count_list(list, words);
        QCOMPARE(counts.never_answered, 2L); // "fresh" and "Known"
        QCOMPARE(counts.learning, 2L);       // stability 20.6 and 9.2
        QCOMPARE(counts.known, 1L);          // stability 1317
    }

    // A stability of 21 days is the first that counts as known.
    void known_from_21_days_data() {
        // Tests the boundary from both sides. nextafter(21.0, 0.0) is the largest double below 21,
        // so a comparison with even a slight margin, or with > in place of >=, fails one of the
        // two rows.
        QTest::addColumn<double>("stability");
        QTest::addColumn<bool>("known");
        QTest::newRow("21 days") << 21.0 << true;
        QTest::newRow("just under 21 days") << std::nextafter(21.0, 0.0) << false;
    }
    void known_from_21_days() {
        QFETCH(double, stability);
        QFETCH(bool, known);
        // The memory is filled in by hand, since no answer history would land on exactly 21 days.
        // A word that has a memory must be counted either as known or as learning, which the two
        // checks below state together.
        WordMemory memory;
        memory.word = "w";
        memory.state = {.stability = stability, .difficulty = 5};
        memory.answers = 1;
        const records::WordList list = {ordered_json{{"word", "w"}, {"meaning", ""}}};
        const ListCounts counts = count_list(list, {memory});
        QCOMPARE(counts.known, known ? 1L : 0L);
        QCOMPARE(counts.learning, known ? 0L : 1L);
    }

    // An empty expected date stands for a timestamp that day_of refuses. The rows cover the form
    // of the text as well as the calendar: "2025-03-1" is one character short of a full date, and
    // 31 April has the right form but is not a day.
    void dates_data() {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("date");
        QTest::newRow("plain") << "2025-03-01T09:00:00"
                               << "2025-03-01";
        QTest::newRow("leap day") << "2024-02-29T23:59:59.999999"
                                  << "2024-02-29";
        // A century year is a leap year only when 400 divides it, which holds for 2000 and not for
        // 1900.
        QTest::newRow("year 2000 is a leap year") << "2000-02-29T00:00:00"
                                                  << "2000-02-29";
        QTest::newRow("1900 is not") << "1900-02-29T00:00:00"
                                     << "";
        QTest::newRow("month 13") << "2025-13-01T00:00:00"
                                  << "";
        QTest::newRow("day 31 of April") << "2025-04-31T00:00:00"
                                         << "";
        QTest::newRow("not digits") << "2025-0a-01T00:00:00"
                                    << "";
        QTest::newRow("too short") << "2025-03-1"
                                   << "";
        QTest::newRow("slashes") << "2025/03/01T00:00:00"
                                 << "";
    }
    void dates() {
        QFETCH(QString, timestamp);
        QFETCH(QString, date);
        const std::optional<Day> day = day_of(timestamp.toStdString());
        // Acceptance is compared first, then the day number is turned back into text. The round
        // trip catches a conversion that accepts the date but lands on a neighbouring day.
        QCOMPARE(day.has_value(), !date.isEmpty());
        if (day)
            QCOMPARE(QString::fromStdString(date_text(*day)), date);
    }

    // Today by the records' clock; a stamp that is no date fails with its own kind,
    // which the window reports instead of a count.
    void today_by_the_clock_data() {
        // The rows end either in a date or in an error, and the test slot has one branch for each.
        // 23:59:59 and the midnight after it show that the day changes with the date in the stamp
        // and is not rounded.
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("date"); // empty: NoDate
        QTest::newRow("the clock's own form") << "2025-03-01T23:59:59.999999"
                                              << "2025-03-01";
        QTest::newRow("midnight") << "2025-03-02T00:00:00"
                                  << "2025-03-02";
        QTest::newRow("no date") << "now"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("day 31 of April") << "2025-04-31T08:00:00"
                                         << "";
    }
    void today_by_the_clock() {
        QFETCH(QString, stamp);
        QFETCH(QString, date);
        TempDir dir;
        const records::Records r({}, stamped(stamp.toStdString()));
        // Either outcome is checked against the row: a returned day needs an expected date, and a
        // thrown error needs an empty one. A failed check inside the try block returns from the
        // test and does not throw, so the catch cannot swallow it.
        try {
            const Day day = today(r);
            QVERIFY2(!date.isEmpty(), "no failure");
            QCOMPARE(QString::fromStdString(date_text(day)), date);
        } catch (const records::RecordError& e) {
            QVERIFY2(date.isEmpty(), e.what());
            QCOMPARE(e.kind(), records::RecordError::Kind::NoDate);
            // The message has to quote the bad stamp, so that a reader can see what the clock
            // gave.
            QVERIFY(std::string(e.what()).find(stamp.toStdString()) != std::string::npos);
        }
    }

    // What one answer leaves of a card beside its memory, counted by hand: the days of
    // its first and last answers, of its first right one, and how many.
    void answer_keeps_the_days_data() {
        // Calls answer() directly on one card, without a log. The rows show that first_right is
        // set by the first right answer and then left alone by later misses and rights, while
        // last_day moves with each answer.
        QTest::addColumn<QString>("answers"); // "day o|x", days counted from 1
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("first_right"); // 0: none
        QTest::addColumn<int>("count");
        QTest::newRow("one right") << "1 o" << 1 << 1 << 1 << 1;
        QTest::newRow("one wrong") << "1 x" << 1 << 1 << 0 << 1;
        QTest::newRow("wrong, then right later") << "2 x, 5 o" << 2 << 5 << 5 << 2;
        QTest::newRow("right twice: the first stays") << "3 o, 9 o, 20 o" << 3 << 20 << 3 << 3;
        QTest::newRow("right, wrong, right") << "1 o, 4 x, 6 o" << 1 << 6 << 1 << 3;
        QTest::newRow("twice on one day") << "7 x, 7 o" << 7 << 7 << 7 << 2;
    }
    void answer_keeps_the_days() {
        QFETCH(QString, answers);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, first_right);
        QFETCH(int, count);
        // One less than 1 March, so that day 1 of a row is 2025-03-01 itself.
        const Day base = *day_of("2025-03-01") - 1;
        CardMemory card;
        for (const QString& a : answers.split(QStringLiteral(", "))) {
            const QStringList part = a.split(' ');
            // The last argument is true for a miss, the reverse of the flag that entry() takes.
            answer(card, base + part[0].toInt(), part[1] == "x");
        }
        QCOMPARE(card.first_day, base + first);
        QCOMPARE(card.last_day, base + last);
        // Whether there was a right answer at all is settled before the value is read, as an empty
        // optional must not be dereferenced.
        QCOMPARE(card.first_right.has_value(), first_right != 0);
        if (first_right != 0)
            QCOMPARE(*card.first_right, base + first_right);
        QCOMPARE(card.answers, long(count));
        // Due a whole number of days after the last answer, at least the next day.
        QVERIFY(card.due_day > card.last_day);
        // The interval is the stability rounded to whole days, but never less than one. A
        // stability of 2.3065 gives 2 days; 0.212 rounds to 0 and is raised to 1.
        QCOMPARE(card.due_day, card.last_day + std::max(1L, std::lround(card.state.stability)));
    }

    // Day numbers count from 1970-01-01 as day 0, so subtracting two of them gives the calendar
    // days between. From 28 February to 1 March is one day in 2025 and two in 2024, which has a 29
    // February.
    void day_numbers_count_calendar_days() {
        QCOMPARE(*day_of("1970-01-01"), 0L);
        QCOMPARE(*day_of("2025-03-01") - *day_of("2025-02-28"), 1L);
        QCOMPARE(*day_of("2024-03-01") - *day_of("2024-02-28"), 2L);
        QCOMPARE(*day_of("2026-01-01") - *day_of("2025-01-01"), 365L);
    }

    // One broken entry spoils the whole log: in the last row a good answer comes first and the log
    // is still refused. A missing timestamp belongs here, unlike one that is present but not a
    // date, which undated_answers_are_left_out covers.
    void damaged_log_data() {
        QTest::addColumn<QString>("log");
        QTest::newRow("no word")
            << R"([{"word_data": {"meaning": "x"}, "correct": true, "timestamp": "2025-03-01T09:00:00"}])";
        QTest::newRow("no word_data")
            << R"([{"correct": false, "timestamp": "2025-03-01T09:00:00"}])";
        QTest::newRow("no timestamp") << R"([{"word_data": {"word": "a"}, "correct": true}])";
        QTest::newRow("not an object")
            << R"([{"word_data": {"word": "a"}, "correct": true, "timestamp": "2025-03-01T09:00:00"}, 3])";
    }
    // Reading and replaying both happen inside the try block, so it does not matter which of them
    // notices the damage. The error must also be one that results_unreadable recognises; the flag
    // catches the case where nothing is thrown.
    void damaged_log() {
        QFETCH(QString, log);
        bool thrown = false;
        try {
            (void)replay_text(log.toStdString());
        } catch (const records::RecordError& e) {
            thrown = true;
            QVERIFY2(results_unreadable(e), e.what());
        }
        QVERIFY(thrown);
    }

    // An answer whose timestamp is no date is left out, with one line in the error log
    // for all of them; the other answers count as if it were not there. By hand: a
    // first right answer gives stability w[2] = 2.3065, due two days later; a first
    // wrong one w[0] = 0.212, due the next day.
    void undated_answers_are_left_out() {
        // The capture has to start before the replay, since that is when the line is written.
        CapturedStderr log;
        const auto words = replay_text(R"([
  {"word_data": {"word": "a"}, "correct": true, "timestamp": "2025-03-01T09:00:00"},
  {"word_data": {"word": "a"}, "correct": false, "timestamp": "2025-02-29T00:00:00"},
  {"word_data": {"word": "b"}, "correct": false, "timestamp": "2025-03-02T09:00:00"},
  {"word_data": {"word": "b"}, "correct": true, "timestamp": "yesterday"},
  {"word_data": {"word": "c"}, "correct": true, "timestamp": "2025-13-01T09:00:00"}
])");
        // Only a and b remain. The one answer to c has no real date, so c gets no card at all
        // instead of an empty one.
        QCOMPARE(words.size(), std::size_t(2));
        QCOMPARE(words[0].word, std::string("a"));
        // 2025 has no 29 February, so the miss with that stamp must not count; if it did, a would
        // have two answers and another stability.
        QCOMPARE(words[0].answers, 1L);
        QCOMPARE(words[0].state.stability, 2.3065);
        QCOMPARE(date_text(words[0].due_day), std::string("2025-03-03"));
        QCOMPARE(words[1].word, std::string("b"));
        QCOMPARE(words[1].state.stability, 0.212);
        // Both words come due on the same day by different ways: 1 March plus 2 days for a, 2
        // March plus 1 day for b.
        QCOMPARE(date_text(words[1].due_day), std::string("2025-03-03"));
        const QString logged = QString::fromStdString(log.text());
        // One newline for three dropped answers, one each from a, b and c, shows that they are
        // gathered into a single line.
        QCOMPARE(logged.count('\n'), 1);
        QVERIFY(logged.contains(QStringLiteral("3 answer(s) whose timestamp is not a date")));
    }

    // From the file, with the day from the clock that stamps answers: the newest
    // record of each due word, nothing written.
    void due_records_from_the_file() {
        TempWorkDir dir;
        records::Records records({}, test_support::stamped("2025-03-04T20:00:00"));
        // With no results file there is nothing due and no error. Asking must not create the data
        // folder either, which the next check makes sure of.
        QVERIFY(load_due_words(records).empty());
        QVERIFY(!std::filesystem::exists(records::DATA_FOLDER));

        // The two answers to "late" have another word between them and different meanings, so the
        // test can tell which record comes back. The text is kept as written so that the file can
        // be compared with it at the end.
        ordered_json log = ordered_json::array();
        log.push_back(entry("late", "2025-03-01T09:00:00", false, "old"));
        log.push_back(entry("soon", "2025-03-02T09:00:00", true));
        log.push_back(entry("late", "2025-03-01T09:30:00", false, "new"));
        log.push_back(entry("later", "2025-03-04T09:00:00", true));
        log.push_back(entry("twice", "2025-03-02T09:00:00", true));
        log.push_back(entry("twice", "2025-03-03T09:00:00", true));
        const std::string text = log.dump(2);
        write_file(records::RESULTS_FILE, text);
        const records::WordList due = load_due_words(records);
        // "late": two misses on one day; "soon": due 2025-03-04; "later": due tomorrow.
        QCOMPARE(due.size(), std::size_t{2});
        // "late" comes first because its recall is lower after two misses, and it brings the
        // record of 09:30 with the meaning "new". "twice" is absent, as it is not due until
        // 2025-03-10.
        QCOMPARE(due[0]["word"].get<std::string>(), "late");
        QCOMPARE(due[0]["meaning"].get<std::string>(), "new");
        QCOMPARE(due[1]["word"].get<std::string>(), "soon");
        // Unlike the due list, this returns each answered word whether it is due or not, hence
        // four.
        const auto words = load_word_memory(records);
        QCOMPARE(words.size(), std::size_t{4});
        const WordMemory* twice = find(words, "twice");
        QVERIFY(twice);
        // The oracle's right-then-right-the-next-day, one day later.
        const ordered_json& c = oracle_case("right then right the next day");
        // The values are compared one by one because compare_with_oracle would also compare the
        // dates, and these lie a day later than the oracle's. Moving a whole history by a day
        // changes no interval, so the state must agree.
        QVERIFY(std::abs(twice->state.stability - c["stability"].get<double>()) <= 1e-5);
        QVERIFY(std::abs(twice->state.difficulty - c["difficulty"].get<double>()) <= 1e-6);
        QCOMPARE(date_text(twice->due_day), std::string("2025-03-10"));
        // The file must be unchanged to the byte after both loads.
        QCOMPARE(read_file(records::RESULTS_FILE), text);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include that follows
// has to stay: the Q_OBJECT class is defined in this source file, and its generated code needs the
// full definition above it.
QTEST_GUILESS_MAIN(TestMemoryModel)
#include "test_memory_model.moc"

// Today's cards of both directions and the rules for typed cards never answered: at
// most ten new a day, those first answered today counting by their first answer; the
// sitting's limit covering them too; no card offered twice; only an answer in the
// usual direction making a word recognised.
//
// By hand from the published formulas: a first right answer is due two days later
// (stability 2.3), a first wrong one the next day (0.2); right again two days after a
// first right, eleven days later (10.96); right the day after a first right, seven
// days later (7.3, as in the committed oracle table). Equal histories are due in the
// order the log first names them.

#include <QtTest>

#include "memory_model.h"
#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace records::memory_model;
using nlohmann::ordered_json;

namespace {

// "word MM-DD o|x [t]" answers in 2025, ten o'clock each, separated by commas; t: typed.
std::vector<WordMemory> replay_history(const QString& history) {
    ordered_json log = ordered_json::array();
    for (const QString& answer : history.split(',', Qt::SkipEmptyParts)) {
        const QStringList part = answer.trimmed().split(' ');
        ordered_json e = ordered_json::object();
        e["word_data"] = {{"word", part[0].toStdString()}, {"meaning", "m"}};
        e["correct"] = part[2] == "o";
        e["timestamp"] = "2025-" + part[1].toStdString() + "T10:00:00";
        if (part.size() > 3) {
            e["direction"] = "ja-en";
            e["typed"] = part[0].toStdString();
        }
        log.push_back(e);
    }
    records::ResultsLog read;
    if (read.read_answers(std::string_view(log.dump(2))) != records::ResultsLog::Verdict::Read)
        throw std::runtime_error("not a results log");
    return replay(read.answers());
}

// The same answer to words `prefix`0 to `prefix`(n - 1).
QString many(int n, const char* prefix, const char* answer) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString("%1%2 %3").arg(prefix).arg(i).arg(answer);
    return out.join(", ");
}

std::vector<std::string> words_of(const QString& list) {
    std::vector<std::string> out;
    for (const QString& w : list.split(' ', Qt::SkipEmptyParts))
        out.push_back(w.toStdString());
    return out;
}

// Each card as "word" (英→日), "word:t" (a typed card answered before) or
// "word:new" (a typed card never answered), in order.
QString cards_text(const std::vector<DueCard>& cards) {
    QStringList out;
    for (const DueCard& c : cards) {
        QString card = QString::fromStdString(c.word);
        if (c.direction == records::Direction::JapaneseToEnglish)
            card += c.recall ? ":t" : ":new";
        out << card;
    }
    return out.join(' ');
}

} // namespace

class TestDueCards : public QObject {
    Q_OBJECT

private slots:
    void new_typed_card_rules_data() {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("cards"); // on 2025-03-10
        // a and b were missed on the 5th: due. c, d and e were first right yesterday:
        // not due, and each has a typed card from today.
        const QString due_two = "a 03-05 x, b 03-05 x, c 03-09 o, d 03-09 o";
        QTest::newRow("the limit counts the new typed cards")
            << due_two << "a b c d" << 3 << "a b c:new";
        QTest::newRow("due cards at the limit leave no room") << due_two << "a b c d" << 2 << "a b";
        QTest::newRow("the limit among the new ones") << "c 03-09 o, d 03-09 o, e 03-09 o"
                                                      << "c d e" << 2 << "c:new d:new";
        QTest::newRow("a word twice in the list is one card") << "c 03-09 o"
                                                              << "c c" << 50 << "c:new";
        QTest::newRow("a typed card due is not new as well") << "c 03-05 o, c 03-07 o, c 03-08 o t"
                                                             << "c" << 50 << "c:t";
        QTest::newRow("a typed card not due is not new either")
            << "c 03-05 o, c 03-07 o, c 03-09 o t"
            << "c" << 50 << "";
        QTest::newRow("typed answers alone recognise nothing") << "a 03-05 o t"
                                                               << "a" << 50 << "a:t";
        QTest::newRow("first answered yesterday, again today: none of the ten")
            << many(10, "k", "03-09 o t") + ", " + many(10, "k", "03-10 o t") + ", c 03-09 o"
            << "c" << 50 << "c:new";
        QTest::newRow("ten first answered today: no room")
            << many(10, "k", "03-10 x t") + ", c 03-09 o"
            << "c" << 50 << "";
        QTest::newRow("eleven first answered today: no room")
            << many(11, "k", "03-10 x t") + ", c 03-09 o"
            << "c" << 50 << "";
        QTest::newRow("nine first answered today: room for one")
            << many(9, "k", "03-10 x t") + ", c 03-09 o, d 03-09 o"
            << "c d" << 50 << "c:new";
        QTest::newRow("words first recognised today take none of the ten")
            << many(10, "w", "03-10 o") + ", c 03-09 o"
            << "c" << 50 << "c:new";
    }
    void new_typed_card_rules() {
        QFETCH(QString, history);
        QFETCH(QString, list);
        QFETCH(int, limit);
        QFETCH(QString, cards);
        const auto memory = replay_history(history);
        QCOMPARE(cards_text(due_cards(memory, words_of(list), *records::day_of("2025-03-10"),
                                      static_cast<std::size_t>(limit))),
                 cards);
    }

    // Fifty cards a sitting unless told otherwise: 45 missed words are due, and five
    // of the ten new typed cards come after them, in the list's order.
    void fifty_a_sitting_new_typed_cards_included() {
        const QString history = many(45, "m", "03-05 x") + ", " + many(10, "r", "03-09 o");
        QString list;
        for (int i = 9; i >= 0; --i)
            list += QString(" r%1").arg(i);
        const auto cards =
            due_cards(replay_history(history), words_of(list), *records::day_of("2025-03-10"));
        QCOMPARE(cards.size(), std::size_t{50});
        for (std::size_t i = 0; i < 45; ++i)
            QCOMPARE(cards[i].word, "m" + std::to_string(i));
        QCOMPARE(cards_text({cards.begin() + 45, cards.end()}),
                 QStringLiteral("r9:new r8:new r7:new r6:new r5:new"));
    }
};

QTEST_GUILESS_MAIN(TestDueCards)
#include "test_due_cards.moc"

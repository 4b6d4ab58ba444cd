// 「単語の定着」's rows: one for each kind of card, the dictation cards (🎧) in the
// third, counted from their own memories only.

#include <QtTest>

#include <QLabel>

#include "known_words.h"
#include "memory_model.h"

using namespace pelmora;
using namespace pelmora::chart;
using namespace pelmora::records;

class TestKnownWordsRows : public QObject {
    Q_OBJECT

private slots:
    // The three rows keep their own counts: a bug that drew one row's counts in
    // another, or left the third out, shows here.
    void each_kind_has_its_row() {
        KnownWordsPanel panel({5, 3, 2}, {7, 2, 1}, {9, 1, 0});
        QCOMPARE(panel.never_label->accessibleName(), QStringLiteral("未回答 5 語"));
        QCOMPARE(panel.typed_never_label->accessibleName(), QStringLiteral("未回答 7 語"));
        QCOMPARE(panel.heard_never_label->accessibleName(), QStringLiteral("未回答 9 語"));
        QCOMPARE(panel.heard_learning_label->accessibleName(), QStringLiteral("学習中 1 語"));
        QCOMPARE(panel.heard_known_label->accessibleName(), QStringLiteral("覚えた 0 語"));
        QCOMPARE(panel.heard_bar->accessibleName(), QStringLiteral("🎧"));
        QCOMPARE(panel.heard_bar->accessibleDescription(),
                 QStringLiteral("覚えた 0 語、学習中 1 語、未回答 9 語"));
    }

    // The counts of the list asked by ear come from the dictation memories alone.
    void counted_by_their_own_direction() {
        const records::WordList list = {{{"word", "a"}}, {{"word", "b"}}, {{"word", "c"}}};
        std::vector<records::memory_model::WordMemory> memory(3);
        memory[0].word = "a"; // recognised only
        memory[1].word = "b";
        memory[1].direction = records::Direction::Listening;
        memory[1].state.stability = 30; // known by ear
        memory[2].word = "c";
        memory[2].direction = records::Direction::Listening;
        memory[2].state.stability = 3;
        const records::memory_model::ListCounts heard =
            records::memory_model::count_list(list, memory, records::Direction::Listening);
        QCOMPARE(heard.never_answered, 1L);
        QCOMPARE(heard.learning, 1L);
        QCOMPARE(heard.known, 1L);
    }
};

QTEST_MAIN(TestKnownWordsRows)
#include "test_known_words_rows.moc"

// WordNet as Debian installs it, through its C library: the irregular forms of its
// exception lists, base forms by its morphology, shared senses in one part of
// speech, and answers that stay right when several threads ask at once. The
// expected words are WordNet's own entries, looked up by hand.

#include <QtTest>

#include <thread>

#include "wordnet.h"

using namespace pelmora;

using lexicon::PartOfSpeech;

namespace {

// Keeps the order and any repeats of the list, so a comparison of the result is sensitive to both.
// As a QStringList it fits the data column, and a failing QCOMPARE can name the first element that
// differs.
QStringList strings(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& s : list)
        out << QString::fromStdString(s);
    return out;
}

} // namespace

// addColumn and QFETCH carry the enum through Qt's meta-type system. The macro has to stand
// outside any namespace and ahead of the first use as a column type.
Q_DECLARE_METATYPE(PartOfSpeech)

class TestWordNet : public QObject {
    Q_OBJECT

    lexicon::WordNet wordnet;

private slots:
    // Qt Test runs this once before the other slots, and a failure here keeps them from running.
    // Every test then asks the same loaded object.
    void initTestCase() {
        wordnet.start_loading();
        QVERIFY(wordnet.usable());
    }

    void irregular_bases_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<PartOfSpeech>("pos");
        QTest::addColumn<QStringList>("bases");
        QTest::newRow("went") << "went" << PartOfSpeech::Verb << QStringList{"go"};
        QTest::newRow("arose") << "arose" << PartOfSpeech::Verb << QStringList{"arise"};
        // One word can have several bases, and the part of speech picks the list: as an adjective
        // "better" gives "good" then "well", as an adverb only "well".
        QTest::newRow("better, adjective")
            << "better" << PartOfSpeech::Adjective << QStringList{"good", "well"};
        QTest::newRow("better, adverb") << "better" << PartOfSpeech::Adverb << QStringList{"well"};
        QTest::newRow("children") << "children" << PartOfSpeech::Noun << QStringList{"child"};
        QTest::newRow("a capital") << "Went" << PartOfSpeech::Verb << QStringList{"go"};
        QTest::newRow("went, as a noun") << "went" << PartOfSpeech::Noun << QStringList{};
        // Regular endings are expected to give an empty list here; "gets" in the base_forms rows
        // shows where they are resolved.
        QTest::newRow("a regular form") << "supported" << PartOfSpeech::Verb << QStringList{};
        QTest::newRow("a misspelling") << "makeing" << PartOfSpeech::Verb << QStringList{};
        QTest::newRow("nothing") << "" << PartOfSpeech::Verb << QStringList{};
        QTest::newRow("too long") << QString(300, 'a') << PartOfSpeech::Verb << QStringList{};
    }
    void irregular_bases() {
        QFETCH(QString, word);
        QFETCH(PartOfSpeech, pos);
        QFETCH(QStringList, bases);
        QCOMPARE(strings(wordnet.irregular_bases(word.toStdString(), pos)), bases);
    }

    void base_forms_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<PartOfSpeech>("pos");
        QTest::addColumn<QString>("base");
        QTest::newRow("gets") << "gets" << PartOfSpeech::Verb << "get";
        QTest::newRow("got") << "got" << PartOfSpeech::Verb << "get";
        QTest::newRow("dogs") << "dogs" << PartOfSpeech::Noun << "dog";
    }
    void base_forms() {
        QFETCH(QString, word);
        QFETCH(PartOfSpeech, pos);
        QFETCH(QString, base);
        // Only membership is checked, so further bases beside the expected one do not fail the
        // test.
        QVERIFY(strings(wordnet.base_forms(word.toStdString(), pos)).contains(base));
    }

    void share_sense_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<PartOfSpeech>("pos");
        QTest::addColumn<bool>("shared");
        QTest::newRow("receive, get") << "receive"
                                      << "get" << PartOfSpeech::Verb << true;
        QTest::newRow("hire, employ") << "hire"
                                      << "employ" << PartOfSpeech::Verb << true;
        QTest::newRow("big, large") << "big"
                                    << "large" << PartOfSpeech::Adjective << true;
        // The same two words share a sense as verbs and none as nouns, so an answer that ignored
        // the part of speech would fail one of these two rows.
        QTest::newRow("book, reserve: verbs") << "book"
                                              << "reserve" << PartOfSpeech::Verb << true;
        QTest::newRow("book, reserve: nouns") << "book"
                                              << "reserve" << PartOfSpeech::Noun << false;
        QTest::newRow("dog, cat") << "dog"
                                  << "cat" << PartOfSpeech::Noun << false;
        QTest::newRow("a phrase") << "take care"
                                  << "look after" << PartOfSpeech::Verb << false;
        QTest::newRow("unknown") << "xqzt"
                                 << "get" << PartOfSpeech::Verb << false;
    }
    void share_sense() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(PartOfSpeech, pos);
        QFETCH(bool, shared);
        QCOMPARE(wordnet.share_sense(a.toStdString(), b.toStdString(), pos), shared);
        // Asked both ways round, since the answer must not depend on which word comes first.
        QCOMPARE(wordnet.share_sense(b.toStdString(), a.toStdString(), pos), shared);
    }

    // The library's buffers are shared: without the one lock, threads asking at once
    // read each other's answers.
    void threads_asking_at_once() {
        // Threads only count their mismatches: a failing QVERIFY would merely return from the
        // lambda. The count is atomic because all four may raise it at once.
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 300; ++i) {
                    // Neighbouring threads start on different words: in round 0, threads 0 and 2
                    // ask for "went", 1 and 3 for "children". Identical questions would hide a
                    // mixed-up answer.
                    if ((i + t) % 2 == 0) {
                        if (wordnet.irregular_bases("went", PartOfSpeech::Verb) !=
                            std::vector<std::string>{"go"})
                            ++wrong;
                    } else if (wordnet.irregular_bases("children", PartOfSpeech::Noun) !=
                               std::vector<std::string>{"child"}) {
                        ++wrong;
                    }
                    if (!wordnet.share_sense("receive", "get", PartOfSpeech::Verb))
                        ++wrong;
                }
            });
        // Joining comes before the count is read, and before the vector goes: destroying a thread
        // that is still joinable ends the program.
        for (std::thread& t : threads)
            t.join();
        QCOMPARE(wrong.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWordNet)
#include "test_wordnet.moc"

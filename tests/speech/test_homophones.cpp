// Homophones by the voice's own pronouncing dictionary: the pairs that sound exactly
// alike are asked again on a dictation card, and pairs that only look alike, or a
// misspelling the letter rules sound out the same, stay graded.

#include <QtTest>

#include <string>
#include <utility>
#include <vector>

#include "cmu_pronunciations.h"
#include "homophones.h"
#include "wordnet.h"

using namespace pelmora;
using namespace pelmora::speech;

using study::Verdict;

namespace {

const CmuPronunciations& dictionary() {
    static const CmuPronunciations d;
    return d;
}

const lexicon::WordNet& wordnet() {
    static const lexicon::WordNet w;
    return w;
}

// A small list of headwords, as a word list gives them.
const std::vector<std::pair<std::string, std::string>> LIST = {
    {"rice", "〔名〕米"}, {"whether", "〔接〕～かどうか"}, {"knife", "〔名〕ナイフ"}};

} // namespace

class TestHomophones : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!dictionary().usable())
            QSKIP("the speech library's pronouncing dictionary is not installed");
    }

    // The phones as the dictionary has them, stress marks included.
    void phones_of_a_word() {
        const std::vector<std::string> want = {"r", "ay1", "s"};
        QCOMPARE(dictionary().phones("rice"), want);
    }

    void pairs_data() {
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("homophone");
        QTest::newRow("right/write") << "right"
                                     << "write" << true;
        QTest::newRow("write/right") << "write"
                                     << "right" << true;
        QTest::newRow("weather/whether") << "weather"
                                         << "whether" << true;
        QTest::newRow("their/there") << "their"
                                     << "there" << true;
        QTest::newRow("son/sun") << "son"
                                 << "sun" << true;
        QTest::newRow("flour/flower") << "flour"
                                      << "flower" << true;
        QTest::newRow("piece/peace") << "piece"
                                     << "peace" << true;
        QTest::newRow("capitals and spaces") << "right"
                                             << " Write " << true;
        QTest::newRow("there/three: alike only in letters") << "there"
                                                            << "three" << false;
        QTest::newRow("rice/lice: L for R") << "rice"
                                            << "lice" << false;
        QTest::newRow("though/thought") << "though"
                                        << "thought" << false;
        QTest::newRow("the word itself") << "right"
                                         << "right" << false;
        // The letter rules sound these out as the word; they are no words.
        QTest::newRow("nife for knife") << "knife"
                                        << "nife" << false;
        QTest::newRow("rite-like misspelling") << "right"
                                               << "rryte" << false;
        QTest::newRow("two words") << "right"
                                   << "write it" << false;
    }
    void pairs() {
        QFETCH(QString, heard);
        QFETCH(QString, typed);
        QFETCH(bool, homophone);
        QCOMPARE(study::homophone(typed.toStdString(), heard.toStdString(), &dictionary(),
                                  &wordnet(), LIST),
                 homophone);
    }

    // Through the whole check of a heard word: a homophone waits with no letter
    // shown; the other answers keep their verdicts and named mistakes.
    void heard_check_data() {
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("mistake");
        QTest::newRow("write for right")
            << "right"
            << "write" << int(Verdict::Homophone) << int(study::Mistake::None);
        QTest::newRow("lice for rice") << "rice"
                                       << "lice" << int(Verdict::Wrong) << int(study::Mistake::LR);
        QTest::newRow("nife for knife")
            << "knife"
            << "nife" << int(Verdict::Wrong) << int(study::Mistake::SilentLetter);
        QTest::newRow("three for there")
            << "there"
            << "three" << int(Verdict::Wrong) << int(study::Mistake::Transposition);
        QTest::newRow("ｒｉｃｅ for rice")
            << "rice"
            << "ｒｉｃｅ" << int(Verdict::Right) << int(study::Mistake::None);
        QTest::newRow("colour for color")
            << "color"
            << "colour" << int(Verdict::RightVariant) << int(study::Mistake::None);
    }
    void heard_check() {
        QFETCH(QString, heard);
        QFETCH(QString, typed);
        QFETCH(int, verdict);
        QFETCH(int, mistake);
        const std::string h = heard.toStdString();
        const study::TypedCheck check = study::check_heard(
            typed.toStdString(), study::Asked{h, "〔名〕", {}}, &dictionary(), &wordnet(), LIST);
        QCOMPARE(int(check.verdict), verdict);
        QCOMPARE(int(check.mistake), mistake);
        if (check.verdict == Verdict::Homophone) {
            QVERIFY(check.letters.empty());
            QVERIFY(study::retried(check.verdict));
            QVERIFY(std::string(study::verdict_note(check.verdict)).find(h) == std::string::npos);
        }
    }

    // Without a dictionary no two words sound alike: the answer is graded.
    void without_a_dictionary() {
        const study::TypedCheck check = study::check_heard(
            "write", study::Asked{"right", "〔形〕", {}}, nullptr, nullptr, LIST);
        QCOMPARE(check.verdict, Verdict::Wrong);
    }
};

QTEST_GUILESS_MAIN(TestHomophones)
#include "test_homophones.moc"

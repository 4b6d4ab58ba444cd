// Which text each step of a card lets the user hear.

#include <QTest>

#include "speech_text.h"

using namespace pelmora;
using namespace pelmora::records;
using namespace pelmora::speech;

using speech::speech_text::CardStep;
using speech::speech_text::Part;

namespace {

const char* const FULL_CARD =
    R"({"word": "consider", "meaning": "考える", "derivatives": ["consideration"],)"
    R"( "example": "We are considering moving.", "rank": 1})";

} // namespace

class TestSpeechText : public QObject {
    Q_OBJECT

private slots:
    void spoken_text_by_step_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("expected");
        const int none = int(CardStep::None), presented = int(CardStep::Presented),
                  revealed = int(CardStep::Revealed), graded = int(CardStep::Graded);
        const int word = int(Part::Word), example = int(Part::Example);
        const QString card = QString::fromUtf8(FULL_CARD);

        QTest::newRow("no card yet, word") << "null" << none << word << "";
        QTest::newRow("no card yet, example") << "null" << none << example << "";
        QTest::newRow("step none with a record") << card << none << word << "";
        QTest::newRow("presented, word") << card << presented << word << "consider";
        QTest::newRow("presented, example hidden") << card << presented << example << "";
        QTest::newRow("revealed, word") << card << revealed << word << "consider";
        QTest::newRow("revealed, example")
            << card << revealed << example << "We are considering moving.";
        QTest::newRow("graded, word") << card << graded << word << "consider";
        QTest::newRow("graded, example")
            << card << graded << example << "We are considering moving.";
        QTest::newRow("phrase keeps its words")
            << R"({"word": "  take part\tin "})" << presented << word << "take part in";
        QTest::newRow("line breaks become spaces") << R"({"example": "One.\nTwo.\r\n  Three."})"
                                                   << revealed << example << "One. Two. Three.";
        QTest::newRow("only blanks") << R"({"word": " \n "})" << presented << word << "";
        QTest::newRow("word missing") << R"({"example": "Hi."})" << revealed << word << "";
        QTest::newRow("example missing") << R"({"word": "hi"})" << revealed << example << "";
        QTest::newRow("word not text") << R"({"word": 12})" << presented << word << "";
        QTest::newRow("example not text") << R"({"example": ["a"]})" << graded << example << "";
        QTest::newRow("record not an object") << R"(["consider"])" << presented << word << "";
        QTest::newRow("non-ASCII kept")
            << R"({"word": "café"})" << presented << word << QString::fromUtf8("café");
    }
    void pieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("longest");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << "" << 10 << QStringList{};
        QTest::newRow("fits") << "One. Two." << 10 << QStringList{"One. Two."};
        QTest::newRow("exactly fits") << "abcdefghij" << 10 << QStringList{"abcdefghij"};
        QTest::newRow("after the last sentence end")
            << "One. Two! Three four" << 12 << QStringList{"One. Two!", "Three four"};
        QTest::newRow("question mark")
            << "Why? Because so" << 10 << QStringList{"Why?", "Because so"};
        QTest::newRow("space right at the limit")
            << "abcde fghij" << 5 << QStringList{"abcde", "fghij"};
        QTest::newRow("at the last space")
            << "aa bb cc dd ee" << 7 << QStringList{"aa bb", "cc dd", "ee"};
        QTest::newRow("a dot without a space") << "a.b c.d e" << 6 << QStringList{"a.b", "c.d e"};
        QTest::newRow("one long word") << "abcdefghijk" << 4 << QStringList{"abcd", "efgh", "ijk"};
        // "é" is two bytes: a cut at byte 4 would split it.
        QTest::newRow("whole characters")
            << QString::fromUtf8("abcéfg") << 4 << QStringList{"abc", QString::fromUtf8("éfg")};
    }
    void pieces() {
        QFETCH(QString, text);
        QFETCH(int, longest);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const std::string& piece :
             speech::speech_text::pieces(text.toStdString(), static_cast<std::size_t>(longest)))
            got << QString::fromStdString(piece);
        QCOMPARE(got, expected);
    }

    void spoken_text_by_step() {
        QFETCH(QString, record);
        QFETCH(int, step);
        QFETCH(int, part);
        QFETCH(QString, expected);
        const auto word = records::word_from(nlohmann::ordered_json::parse(record.toStdString()));
        const std::string text = speech::speech_text::spoken_text(word, CardStep(step), Part(part));
        QCOMPARE(QString::fromStdString(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestSpeechText)
#include "test_speech_text.moc"

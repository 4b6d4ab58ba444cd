// What a card says, rule by rule: the example of a typed card with every form of the
// word blanked, a field set apart when it holds a character that steers the direction
// of text, and the notes in brackets left out of a meaning's senses. Every expectation
// is written out by hand.

#include <QtTest>

#include "card_text.h"
#include "isolated_text.h"

using namespace pelmora;
using namespace pelmora::records;

namespace {

records::Word word_with(const char* word, const char* example) {
    records::Word w;
    w.word = word;
    w.example = example;
    w.word_is_text = true;
    w.example_is_text = true;
    return w;
}

} // namespace

class TestCardTextRules : public QObject {
    Q_OBJECT

private slots:
    // Each word of the example that begins with the headword, a final e or y of a
    // word longer than three letters dropped, case aside; a hyphen joins a word.
    void blanked_example_data() {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QByteArray>("example");
        QTest::addColumn<QByteArray>("blanked");
        const auto row = [](const char* name, const char* word, const char* example,
                            const char* blanked) {
            QTest::newRow(name) << QByteArray(word) << QByteArray(example) << QByteArray(blanked);
        };
        row("a final e dropped", "hope", "She hoped it would stop, hoping for sun.",
            "She ＿＿＿＿ it would stop, ＿＿＿＿ for sun.");
        row("a final y dropped", "study", "He studied while she studies.",
            "He ＿＿＿＿ while she ＿＿＿＿.");
        row("four letters: the y dropped", "busy", "She was busier than ever.",
            "She was ＿＿＿＿ than ever.");
        row("three letters: the y kept", "sky", "The sky was clear, so we went skiing.",
            "The ＿＿＿＿ was clear, so we went skiing.");
        row("three letters: the e kept", "age", "At that age, she moved here again.",
            "At that ＿＿＿＿, she moved here again.");
        row("another last letter kept", "cart", "Push the cart to the car.",
            "Push the ＿＿＿＿ to the car.");
        row("the last letter compared", "walk", "They walked past the wall.",
            "They ＿＿＿＿ past the wall.");
        row("the first letter compared", "walk", "We talk as we walk.", "We talk as we ＿＿＿＿.");
        row("a middle letter compared", "walk", "The welk and the walk.",
            "The welk and the ＿＿＿＿.");
        row("case aside, both ways", "Japan", "Japanese food is popular in JAPAN.",
            "＿＿＿＿ food is popular in ＿＿＿＿.");
        row("a hyphen joins", "twenty", "She turned twenty-one.", "She turned ＿＿＿＿.");
        row("the later part of a compound", "figure", "a six-figure salary",
            "a six-＿＿＿＿ salary");
        row("a compound that only contains it", "figure", "a six-figured salary",
            "a six-＿＿＿＿ salary");
        row("not inside a compound's part", "walk", "a side-sidewalk path", "a side-sidewalk path");
        row("not inside a word", "walk", "The sidewalk was wet.", "The sidewalk was wet.");
        row("shorter than the word, at the end", "walk", "We saw a wal", "We saw a wal");
        row("no word, nothing blanked", "", "Anything at all.", "Anything at all.");
    }
    void blanked_example() {
        QFETCH(QByteArray, word);
        QFETCH(QByteArray, example);
        QFETCH(QByteArray, blanked);
        const std::string out =
            study::card_text::blanked_example(word_with(word.constData(), example.constData()));
        QCOMPARE(QByteArray::fromStdString(out), blanked);
    }

    // A field that holds a mark steering the direction of text is set apart line by
    // line (U+2068 … U+2069); one without is as it stands.
    void isolated_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        const auto row = [](const char* name, const char* text, const char* shown) {
            QTest::newRow(name) << QByteArray(text) << QByteArray(shown);
        };
        row("plain", "abc", "abc");
        row("Arabic letters alone", "مرحبا", "مرحبا");
        // Each mark that steers.
        row("U+200E", "a\u200Eb", "\u2068a\u200Eb\u2069");
        row("U+200F", "a\u200Fb", "\u2068a\u200Fb\u2069");
        row("U+061C", "a\u061Cb", "\u2068a\u061Cb\u2069");
        row("U+202A", "a\u202Ab", "\u2068a\u202Ab\u2069");
        row("U+202B", "a\u202Bb", "\u2068a\u202Bb\u2069");
        row("U+202C", "a\u202Cb", "\u2068a\u202Cb\u2069");
        row("U+202D", "a\u202Db", "\u2068a\u202Db\u2069");
        row("U+202E", "a\u202Eb", "\u2068a\u202Eb\u2069");
        row("U+2066, closed", "a\u2066b", "\u2068a\u2066b\u2069\u2069");
        row("U+2067, closed", "a\u2067b", "\u2068a\u2067b\u2069\u2069");
        row("U+2068, closed", "a\u2068b", "\u2068a\u2068b\u2069\u2069");
        row("U+2069 closing nothing, left out", "a\u2069b", "\u2068ab\u2069");
        row("U+2069 closing its own", "\u2066a\u2069b", "\u2068\u2066a\u2069b\u2069");
        row("one close too many", "\u2066a\u2069\u2069b", "\u2068\u2066a\u2069b\u2069");
        // Their neighbours steer nothing.
        row("U+200D", "a\u200Db", "a\u200Db");
        row("U+2010", "a\u2010b", "a\u2010b");
        row("U+061B", "a\u061Bb", "a\u061Bb");
        row("U+061D", "a\u061Db", "a\u061Db");
        row("U+2029", "a\u2029b", "a\u2029b");
        row("U+202F", "a\u202Fb", "a\u202Fb");
        row("U+2065", "a\u2065b", "a\u2065b");
        row("U+206A", "a\u206Ab", "a\u206Ab");
        // Each paragraph separator ends an isolate; an empty line gets none.
        row("line feed", "\u202Ea\nb", "\u2068\u202Ea\u2069\n\u2068b\u2069");
        row("carriage return", "\u202Ea\rb", "\u2068\u202Ea\u2069\r\u2068b\u2069");
        row("U+001C",
            "\u202Ea\x1c"
            "b",
            "\u2068\u202Ea\u2069\x1c\u2068"
            "b\u2069");
        row("U+001D",
            "\u202Ea\x1d"
            "b",
            "\u2068\u202Ea\u2069\x1d\u2068"
            "b\u2069");
        row("U+001E",
            "\u202Ea\x1e"
            "b",
            "\u2068\u202Ea\u2069\x1e\u2068"
            "b\u2069");
        row("U+0085", "\u202Ea\u0085b", "\u2068\u202Ea\u2069\u0085\u2068b\u2069");
        row("U+2029 after a mark", "\u202Ea\u2029b", "\u2068\u202Ea\u2069\u2029\u2068b\u2069");
        row("an empty line", "\u202Ea\n\nb", "\u2068\u202Ea\u2069\n\n\u2068b\u2069");
        row("U+001F ends none",
            "\u202Ea\x1f"
            "b",
            "\u2068\u202Ea\x1f"
            "b\u2069");
        row("U+001B ends none",
            "\u202Ea\x1b"
            "b",
            "\u2068\u202Ea\x1b"
            "b\u2069");
        row("U+2028 ends none", "\u202Ea\u2028b", "\u2068\u202Ea\u2028b\u2069");
        row("U+0084 ends none", "\u202Ea\u0084b", "\u2068\u202Ea\u0084b\u2069");
        // An isolate of the text's own ends with its line, so a close on the next
        // line has nothing to close.
        row("an open isolate ends with its line", "\u2067a\nb\u2069c",
            "\u2068\u2067a\u2069\u2069\n\u2068bc\u2069");
        row("cut short at the end", "\u202Ea\xe2\x80", "\u2068\u202Ea\xe2\x80\u2069");
    }
    void isolated() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(records::isolated(text.toStdString())), shown);
    }

    // A note in brackets of each kind is left out of the sense, and each kind's close
    // ends it.
    void notes_in_brackets_data() {
        QTest::addColumn<QByteArray>("meaning");
        QTest::addColumn<QByteArray>("senses");
        QTest::newRow("〔…〕 before") << QByteArray("〔名〕米") << QByteArray("米");
        QTest::newRow("（…） before") << QByteArray("（古）米") << QByteArray("米");
        QTest::newRow("(…) before") << QByteArray("(古)米") << QByteArray("米");
        QTest::newRow("（…） after") << QByteArray("米（炊いた）") << QByteArray("米");
        QTest::newRow("(…) after") << QByteArray("米(炊いた)") << QByteArray("米");
        QTest::newRow("nested") << QByteArray("米（（古）炊いた）") << QByteArray("米");
        QTest::newRow("of two kinds") << QByteArray("〔名〕（古）米") << QByteArray("米");
    }
    void notes_in_brackets() {
        QFETCH(QByteArray, meaning);
        QFETCH(QByteArray, senses);
        QByteArrayList got;
        for (const std::string& g : study::card_text::glosses(meaning.toStdString()))
            got << QByteArray::fromStdString(g);
        QCOMPARE(got.join('|'), senses);
    }
};

QTEST_GUILESS_MAIN(TestCardTextRules)
#include "test_card_text_rules.moc"

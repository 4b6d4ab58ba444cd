// The check of a typed answer: right, a British or American spelling, another word
// of the same meaning, or wrong; the kind of mistake named and its letters; the
// letters marked one by one. Every expectation is written out by hand.

#include <QtTest>

#include "typed_answer.h"

using study::check_typed;
using study::LetterMark;
using study::Mistake;
using study::Verdict;

namespace {

QString verdict_name(Verdict v) {
    switch (v) {
    case Verdict::Right:
        return "right";
    case Verdict::RightVariant:
        return "variant";
    case Verdict::SameMeaning:
        return "same meaning";
    case Verdict::Wrong:
        return "wrong";
    }
    return "?";
}

QString mistake_name(Mistake m) {
    switch (m) {
    case Mistake::None:
        return "none";
    case Mistake::ThAsSZ:
        return "th";
    case Mistake::IeEi:
        return "ie/ei";
    case Mistake::LR:
        return "l/r";
    case Mistake::BV:
        return "b/v";
    case Mistake::SilentLetter:
        return "silent";
    case Mistake::DoubleLetter:
        return "double";
    case Mistake::Transposition:
        return "neighbours";
    case Mistake::VowelPlace:
        return "vowel";
    }
    return "?";
}

// The marks one word each, space-separated: "x" a match as typed ("X=x" where the
// case differs), "x/y" x typed for y, "+x" x extra, "-y" y missing.
QString marks_text(const std::vector<LetterMark>& marks) {
    QStringList out;
    for (const LetterMark& m : marks) {
        const QString typed = QString::fromStdString(m.typed);
        const QString expected = QString::fromStdString(m.expected);
        switch (m.kind) {
        case LetterMark::Kind::Match:
            out << (typed == expected ? typed : typed + "=" + expected);
            break;
        case LetterMark::Kind::Wrong:
            out << typed + "/" + expected;
            break;
        case LetterMark::Kind::Extra:
            out << "+" + typed;
            break;
        case LetterMark::Kind::Missing:
            out << "-" + expected;
            break;
        }
    }
    return out.join(' ');
}

std::vector<std::string> list_of(const QStringList& words) {
    std::vector<std::string> out;
    for (const QString& w : words)
        out.push_back(w.toStdString());
    return out;
}

} // namespace

class TestTypedAnswer : public QObject {
    Q_OBJECT

private slots:
    void check_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("headword");
        QTest::addColumn<QStringList>("same_meaning");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("mistake");
        QTest::addColumn<QString>("letters");

        const QStringList none;
        const auto row = [&](const char* name, const char* typed, const char* headword,
                             const char* verdict, const char* mistake = "none",
                             const char* letters = "") {
            QTest::newRow(name) << QByteArray(typed) << QByteArray(headword) << none << verdict
                                << mistake << QString::fromUtf8(letters);
        };

        // Right: case, spaces at the ends and full-width forms do not count.
        row("same", "rice", "rice", "right");
        row("capitals", "RICE", "rice", "right");
        row("spaces at the ends", "  Rice \t", "rice", "right");
        row("full-width", "ｒｉｃｅ", "rice", "right");
        row("full-width capital", "Ｒｉｃｅ", "rice", "right");
        row("full-width and ASCII mixed", "ｒice", "rice", "right");
        row("ideographic spaces", "\u3000rice\u3000", "rice", "right");
        row("a space inside", "ri ce", "rice", "wrong");

        // British and American spellings, both ways round.
        row("colour for color", "colour", "color", "variant");
        row("color for colour", "color", "colour", "variant");
        row("full-width colour", "ｃｏｌｏｕｒ", "color", "variant");
        row("neighbourhood", "neighbourhood", "neighborhood", "variant");
        row("centre for center", "centre", "center", "variant");
        row("center for centre", "center", "centre", "variant");
        row("centred", "centred", "centered", "variant");
        row("realize for realise", "realize", "realise", "variant");
        row("organisation", "organisation", "organization", "variant");
        row("analyze", "analyze", "analyse", "variant");
        row("travelled for traveled", "travelled", "traveled", "variant");
        row("traveled for travelled", "traveled", "travelled", "variant");
        row("counsellor", "counsellor", "counselor", "variant");
        row("defence", "defence", "defense", "variant");
        row("catalog", "catalog", "catalogue", "variant");
        row("grey", "grey", "gray", "variant");
        row("practise", "practise", "practice", "variant");
        row("fulfil", "fulfil", "fulfill", "variant");
        row("enrolment", "enrolment", "enrollment", "variant");
        row("two rules in one word", "colourised", "colorized", "variant");
        // Typos that look like a rule stay wrong.
        row("sailour", "sailour", "sailor", "wrong");
        row("advize", "advize", "advise", "wrong");
        row("entre for enter", "entre", "enter", "wrong", "neighbours", "re → er");
        row("speled for spelled", "speled", "spelled", "wrong", "double", "l → ll");
        row("fulfiled for fulfilled", "fulfiled", "fulfilled", "wrong", "double", "l → ll");
        row("propeled for propelled", "propeled", "propelled", "wrong", "double", "l → ll");

        // The kinds of mistake.
        row("lice", "lice", "rice", "wrong", "l/r", "l → r");
        row("Lice", "Lice", "rice", "wrong", "l/r", "l → r");
        row("collect", "collect", "correct", "wrong", "l/r", "l → r");
        row("rong", "rong", "long", "wrong", "l/r", "r → l");
        row("bery", "bery", "very", "wrong", "b/v", "b → v");
        row("begining", "begining", "beginning", "wrong", "double", "n → nn");
        row("untill", "untill", "until", "wrong", "double", "ll → l");
        row("ocurred", "ocurred", "occurred", "wrong", "double", "c → cc");
        row("acomodate", "acomodate", "accommodate", "wrong", "double", "c → cc, m → mm");
        row("nife", "nife", "knife", "wrong", "silent", "k");
        row("lisen", "lisen", "listen", "wrong", "silent", "t");
        row("hop", "hop", "hope", "wrong", "silent", "e");
        row("lovly", "lovly", "lovely", "wrong", "silent", "e");
        row("rite", "rite", "write", "wrong", "silent", "w");
        row("clim", "clim", "climb", "wrong", "silent", "b");
        row("wat", "wat", "what", "wrong", "silent", "h");
        row("nit", "nit", "night", "wrong", "silent", "gh");
        row("brige", "brige", "bridge", "wrong", "silent", "d");
        row("autum", "autum", "autumn", "wrong", "silent", "n");
        row("recieve", "recieve", "receive", "wrong", "ie/ei", "ie → ei");
        row("seperate", "seperate", "separate", "wrong", "vowel", "e → a");
        row("definately", "definately", "definitely", "wrong", "vowel", "a → i");
        row("bisuness", "bisuness", "business", "wrong", "vowel", "i → u, u → i");
        row("comfrtoable", "comfrtoable", "comfortable", "wrong", "vowel", "rto → ort");
        row("sink", "sink", "think", "wrong", "th", "s → th");
        row("zis", "zis", "this", "wrong", "th", "z → th");
        row("lenght", "lenght", "length", "wrong", "neighbours", "ht → th");

        // Where two kinds fit, the one tried first.
        row("freind: ie/ei before neighbours", "freind", "friend", "wrong", "ie/ei", "ei → ie");
        row("becuase: neighbours before vowel", "becuase", "because", "wrong", "neighbours",
            "ua → au");
        row("probelm: neighbours before vowel", "probelm", "problem", "wrong", "neighbours",
            "el → le");
        row("colect: double before l/r", "colect", "collect", "wrong", "double", "l → ll");
        row("gilr: l and r only moved", "gilr", "girl", "wrong", "neighbours", "lr → rl");
        row("fre: double, the e is spoken", "fre", "free", "wrong", "double", "e → ee");

        // Nothing to name.
        row("cat for dog", "cat", "dog", "wrong");
        row("tink for think", "tink", "think", "wrong");
        row("empty", "", "rice", "wrong");
        row("only spaces", " \u3000 ", "rice", "wrong");
        row("katakana", "ライス", "rice", "wrong");
        row("letters and katakana", "riceライス", "rice", "wrong");
        row("Cyrillic i", "r\u0456ce", "rice", "wrong");
        row("dotted capital I", "R\u0130CE", "rice", "wrong");
        row("digit", "r1ce", "rice", "wrong");
        row("full-width digit", "ｒ１ｃｅ", "rice", "wrong");
        row("not UTF-8", "\xff\xfe", "rice", "wrong");
        row("cut-off sequence", "ric\xe3\x81", "rice", "wrong");

        // Another word of the list with the same meaning.
        QTest::newRow("precise for accurate") << QByteArray("precise") << QByteArray("accurate")
                                              << QStringList{"precise"} << "same meaning"
                                              << "none"
                                              << "";
        QTest::newRow("Precise with spaces") << QByteArray(" Precise ") << QByteArray("accurate")
                                             << QStringList{"precise"} << "same meaning"
                                             << "none"
                                             << "";
        QTest::newRow("precise, not of the same meaning")
            << QByteArray("precise") << QByteArray("accurate") << QStringList{} << "wrong"
            << "none"
            << "";
        QTest::newRow("the word asked, with others of its meaning")
            << QByteArray("accurate") << QByteArray("accurate") << QStringList{"precise"} << "right"
            << "none"
            << "";
    }
    void check() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, headword);
        QFETCH(QStringList, same_meaning);
        QFETCH(QString, verdict);
        QFETCH(QString, mistake);
        QFETCH(QString, letters);
        const auto c =
            check_typed(typed.toStdString(), headword.toStdString(), list_of(same_meaning));
        QCOMPARE(verdict_name(c.verdict), verdict);
        QCOMPARE(mistake_name(c.mistake), mistake);
        QCOMPARE(QString::fromStdString(c.mistake_letters), letters);
    }

    void marks_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("headword");
        QTest::addColumn<QString>("marks");
        QTest::newRow("right") << QByteArray("rice") << QByteArray("rice") << "r i c e";
        QTest::newRow("full-width capital")
            << QByteArray("Ｒｉｃｅ") << QByteArray("rice") << "R=r i c e";
        QTest::newRow("wrong letter") << QByteArray("lice") << QByteArray("rice") << "l/r i c e";
        QTest::newRow("extra letter")
            << QByteArray("untill") << QByteArray("until") << "u n t i +l l";
        QTest::newRow("missing letter")
            << QByteArray("begining") << QByteArray("beginning") << "b e g i -n n i n g";
        QTest::newRow("missing first letter")
            << QByteArray("nife") << QByteArray("knife") << "-k n i f e";
        QTest::newRow("variant") << QByteArray("colour") << QByteArray("color") << "c o l o +u r";
        QTest::newRow("katakana") << QByteArray("ライス") << QByteArray("rice")
                                  << "-r ラ/i イ/c ス/e";
        QTest::newRow("not UTF-8")
            << QByteArray("\xffrice") << QByteArray("rice") << QString::fromUtf8("+\uFFFD r i c e");
        QTest::newRow("empty") << QByteArray("") << QByteArray("rice") << "-r -i -c -e";
    }
    void marks() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, headword);
        QFETCH(QString, marks);
        QCOMPARE(marks_text(check_typed(typed.toStdString(), headword.toStdString()).letters),
                 marks);
    }

    // The right word must not show through a word of the same meaning.
    void same_meaning_shows_no_letters() {
        const auto c = check_typed("precise", "accurate", {"precise"});
        QCOMPARE(c.verdict, Verdict::SameMeaning);
        QVERIFY(c.letters.empty());
    }

    void normalised_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("full-width, case kept") << QByteArray("Ｒｉｃｅ") << "Rice";
        QTest::newRow("spaces at the ends")
            << QByteArray("\u3000 ｌｏｏｋ ａｆｔｅｒ\t") << "look after";
        QTest::newRow("not UTF-8")
            << QByteArray("a\xc0\xafz") << QString::fromUtf8("a\uFFFD\uFFFDz");
        QTest::newRow("surrogate")
            << QByteArray("\xed\xa0\x80") << QString::fromUtf8("\uFFFD\uFFFD\uFFFD");
    }
    void normalised() {
        QFETCH(QByteArray, typed);
        QFETCH(QString, normalised);
        QCOMPARE(QString::fromStdString(check_typed(typed.toStdString(), "rice").normalised),
                 normalised);
    }

    void every_kind_has_its_own_text() {
        QCOMPARE(QString::fromUtf8(study::mistake_text(Mistake::None)), QString());
        QCOMPARE(QString::fromUtf8(study::mistake_text(Mistake::LR)),
                 QString::fromUtf8("L と R の取り違え"));
        QSet<QString> texts;
        for (Mistake m :
             {Mistake::ThAsSZ, Mistake::IeEi, Mistake::LR, Mistake::BV, Mistake::SilentLetter,
              Mistake::DoubleLetter, Mistake::Transposition, Mistake::VowelPlace})
            texts << QString::fromUtf8(study::mistake_text(m));
        QCOMPARE(texts.size(), 8);
        QVERIFY(!texts.contains(QString()));
    }
};

QTEST_GUILESS_MAIN(TestTypedAnswer)
#include "test_typed_answer.moc"

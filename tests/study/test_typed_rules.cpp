// The rules of the typed-answer check one by one, each with a case that needs it and
// a case just outside it: what counts as a space at the ends, which full-width and
// capital letters fold, how the text is decoded, each British/American rule, each
// kind of mistake, and how the letters are lined up. Every expectation is worked out
// by hand from the rule as the card states it.

#include <QtTest>

#include "typed_answer.h"
#include "typed_check_names.h"

using namespace pelmora;
using namespace pelmora::test_support;

using study::check_typed;
using study::LetterMark;
using study::Mistake;
using study::Verdict;

namespace {

// The columns of a check: what is typed, the word asked, the verdict, and for a
// wrong word the mistake and its letters.
void check_columns() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("headword");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("mistake");
    QTest::addColumn<QString>("letters");
}

void row(const char* name, const QByteArray& typed, const QByteArray& headword, const char* verdict,
         const char* mistake = "none", const char* letters = "") {
    QTest::newRow(name) << typed << headword << QString(verdict) << QString(mistake)
                        << QString::fromUtf8(letters);
}

void compare_check() {
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, headword);
    QFETCH(QString, verdict);
    QFETCH(QString, mistake);
    QFETCH(QString, letters);
    const auto c = check_typed(typed.toStdString(), headword.toStdString());
    QCOMPARE(verdict_name(c.verdict), verdict);
    QCOMPARE(mistake_name(c.mistake), mistake);
    QCOMPARE(QString::fromStdString(c.mistake_letters), letters);
}

} // namespace

class TestTypedRules : public QObject {
    Q_OBJECT

private slots:
    // Spaces at the ends are the space and the five controls from tab to carriage
    // return; the controls beside them, and anything else at the ends, stay.
    void ends_data() {
        check_columns();
        row("tab before", "\trice", "rice", "right");
        row("line feed after", "rice\n", "rice", "right");
        row("vertical tab and form feed", "\vrice\f", "rice", "right");
        row("carriage return after", "rice\r", "rice", "right");
        row("ideographic space after", "rice\u3000", "rice", "right");
        row("backspace before", "\brice", "rice", "wrong");
        row("shift out after", "rice\x0e", "rice", "wrong");
        row("a full stop after", "rice.", "rice", "wrong");
        row("an ideographic space inside", "ri\u3000ce", "rice", "wrong");
    }
    void ends() { compare_check(); }

    // Full-width forms run from U+FF01 (！) to U+FF5E (～); U+FF00 and U+FF5F (｟) are
    // none. Case folds for A to Z and for the Latin-1 capitals À to Þ but ×.
    void folding_data() {
        check_columns();
        row("full-width ！, the first", "ｒｉｃｅ！", "rice!", "right");
        row("full-width ～, the last", "ｒｉｃｅ～", "rice~", "right");
        row("U+FF00 is no space", "rice\uFF00", "rice", "wrong");
        row("U+FF5F is no delete", "rice\uFF5F", "rice\x7f", "wrong");
        row("、 stays", "rice、", "rice", "wrong");
        row("A and Z", "AZ", "az", "right");
        row("@ is not `", "a@b", "a`b", "wrong");
        row("[ is not {", "a[b", "a{b", "wrong");
        row("É folds", "CAFÉ", "café", "right");
        row("À, the first", "VOILÀ", "voilà", "right");
        row("Þ, the last", "ÞORN", "þorn", "right");
        row("× is not ÷", "3×3", "3÷3", "wrong");
        row("ß is not ÿ", "straße", "straÿe", "wrong");
        row("the headword folds too", "japan", "Japan", "right");
    }
    void folding() { compare_check(); }

    // The answer as read: UTF-8 decoded, each byte that starts no well-formed sequence
    // read as U+FFFD; the least and greatest of each length are well-formed.
    void decoding_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QString>("normalised");
        const QString bad = QString(QChar(0xFFFD));
        QTest::newRow("two bytes at the very end") << QByteArray("caf\xc3\xa9") << "café";
        QTest::newRow("U+0080") << QByteArray("a\xc2\x80z") << QString::fromUtf8("a\u0080z");
        QTest::newRow("U+0800") << QByteArray("a\xe0\xa0\x80z") << QString::fromUtf8("a\u0800z");
        QTest::newRow("U+10000") << QByteArray("a\xf0\x90\x80\x80z")
                                 << QString::fromUtf8("a\U00010000z");
        QTest::newRow("U+10FFFF") << QByteArray("a\xf4\x8f\xbf\xbfz")
                                  << QString::fromUtf8("a\U0010FFFFz");
        QTest::newRow("U+D7FF, below the surrogates")
            << QByteArray("a\xed\x9f\xbfz") << QString::fromUtf8("a\uD7FFz");
        QTest::newRow("U+E000, above them")
            << QByteArray("a\xee\x80\x80z") << QString::fromUtf8("a\uE000z");
        QTest::newRow("🌱") << QByteArray("\xf0\x9f\x8c\xb1") << QString::fromUtf8("🌱");
        QTest::newRow("three bytes for a slash")
            << QByteArray("a\xe0\x80\xafz") << "a" + bad + bad + bad + "z";
        QTest::newRow("four bytes for U+07FF")
            << QByteArray("a\xf0\x80\x9f\xbfz") << "a" + bad + bad + bad + bad + "z";
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("a\xf4\x90\x80\x80z") << "a" + bad + bad + bad + bad + "z";
        QTest::newRow("a lead byte before ASCII") << QByteArray("a\xc3(z") << "a" + bad + "(z";
        QTest::newRow("cut short at the end") << QByteArray("a\xe3\x81") << "a" + bad + bad;
    }
    void decoding() {
        QFETCH(QByteArray, typed);
        QFETCH(QString, normalised);
        QCOMPARE(QString::fromStdString(check_typed(typed.toStdString(), "rice").normalised),
                 normalised);
    }

    // Each British/American rule, with a word it makes and one just outside it.
    void variants_data() {
        check_columns();
        // -our/-or, for the listed stems (at the end of a longer stem too) and endings.
        row("colourful", "colourful", "colorful", "variant");
        row("favourite", "favourite", "favorite", "variant");
        row("honourable", "honourable", "honorable", "variant");
        row("discoloured", "discoloured", "discolored", "variant");
        row("humourous: -ous is one spelling", "humourous", "humorous", "wrong");
        // -re/-er: cent, theat and spect at the end of any stem, the others whole.
        row("theatres", "theatres", "theaters", "variant");
        row("amphitheatre", "amphitheatre", "amphitheater", "variant");
        row("kilometres", "kilometres", "kilometers", "variant");
        row("thermometre", "thermometre", "thermometer", "wrong", "neighbours", "re → er");
        row("centring", "centring", "centering", "variant");
        row("entred", "entred", "entered", "wrong");
        // -ise/-ize: after a consonant but w, a stem of three letters at least, not
        // the words spelt -ise or -size everywhere.
        row("organisational", "organisational", "organizational", "variant");
        row("recognisable", "recognisable", "recognizable", "variant");
        row("ionise: a stem of three", "ionise", "ionize", "variant");
        row("anize: a stem of two", "anize", "anise", "wrong");
        row("praize: after a vowel", "praize", "praise", "wrong");
        row("otherwize: after w", "otherwize", "otherwise", "wrong");
        row("oversise", "oversise", "oversize", "wrong");
        row("unsurprizing", "unsurprizing", "unsurprising", "wrong");
        row("criticizm: not an ending of the rule", "criticizm", "criticism", "wrong");
        // -yse/-yze after l.
        row("paralysed", "paralysed", "paralyzed", "variant");
        row("analyzis", "analyzis", "analysis", "wrong");
        row("lyze: a stem of one", "lyze", "lyse", "wrong");
        // No English word has -yse but after l; a made-up one shows the rule.
        row("a made-up -yze after f", "trufyze", "trufyse", "wrong");
        // -ll-/-l-: an unstressed last syllable, so two vowels at least before it.
        row("cancelling", "cancelling", "canceling", "variant");
        row("signalled: after a", "signalled", "signaled", "variant");
        row("duelled: a stem of three", "duelled", "dueled", "variant");
        row("travellers", "travellers", "travelers", "variant");
        row("smeled: one vowel", "smeled", "smelled", "wrong", "double", "l → ll");
        row("dweling: one vowel", "dweling", "dwelling", "wrong", "double", "l → ll");
        row("patroled: after o", "patroled", "patrolled", "wrong", "double", "l → ll");
        row("instaled: -ll everywhere", "instaled", "installed", "wrong", "double", "l → ll");
        // -ogue/-og after l.
        row("dialogues", "dialogues", "dialogs", "variant");
        row("backlogue", "backlogue", "backlog", "wrong");
        row("vog: a stem of one", "vog", "vogue", "wrong");
        // Whole words with their endings.
        row("greyness", "greyness", "grayness", "variant");
        row("programmes", "programmes", "programs", "variant");
        row("grayhound: not an ending", "grayhound", "greyhound", "wrong", "vowel", "a → e");
        row("instalments", "instalments", "installments", "variant");
        row("fulfils", "fulfils", "fulfills", "variant");
        row("fulfiling", "fulfiling", "fulfilling", "wrong", "double", "l → ll");
        // Word by word: every other word the same.
        row("grey cat", "grey cat", "gray cat", "variant");
        row("colour sceme", "colour sceme", "color scheme", "wrong");
        row("colour, two spaces, scheme", "colour  scheme", "color scheme", "wrong");
    }
    // Accepted at the last comparison too: a variant is right.
    void variants() { compare_check(); }

    void spelling_variants_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("variants");
        QTest::newRow("a word and itself") << QByteArray("colour") << QByteArray("colour") << false;
        QTest::newRow("case aside") << QByteArray("Colour") << QByteArray("COLOR") << true;
        QTest::newRow("full-width") << QByteArray("ｃｏｌｏｕｒ") << QByteArray("color") << true;
        QTest::newRow("spaces at the ends")
            << QByteArray(" colour ") << QByteArray("color") << true;
        QTest::newRow("one word differs otherwise")
            << QByteArray("grey cat") << QByteArray("gray dog") << false;
        QTest::newRow("not as many words") << QByteArray("grey") << QByteArray("gray cat") << false;
    }
    void spelling_variants() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, variants);
        QCOMPARE(study::spelling_variants(a.toStdString(), b.toStdString()), variants);
        QCOMPARE(study::spelling_variants(b.toStdString(), a.toStdString()), variants);
    }

    // Each kind of mistake with a word that needs its rule, and one just outside it.
    void mistakes_data() {
        check_columns();
        // TH as S or Z, each th of the right word.
        row("somesing", "somesing", "something", "wrong", "th", "s → th");
        row("sirteens: both th, named once", "sirteens", "thirteenth", "wrong", "th", "s → th");
        row("sink zat", "sink zat", "think that", "wrong", "th", "s → th, z → th");
        row("sin: the rest of the word missing", "sin", "think", "wrong");
        row("sap: no th", "sap", "tap", "wrong");
        // ie and ei.
        row("beleive", "beleive", "believe", "wrong", "ie/ei", "ei → ie");
        row("recevie: two other letters", "recevie", "receive", "wrong", "neighbours", "vi → iv");
        // L and R, B and V.
        row("lalery: both ways", "lalery", "rarely", "wrong", "l/r", "l → r, r → l");
        row("lict: another letter wrong too", "lict", "rice", "wrong");
        row("bictory", "bictory", "victory", "wrong", "b/v", "b → v");
        row("vasket", "vasket", "basket", "wrong", "b/v", "v → b");
        row("bivrate: only moved", "bivrate", "vibrate", "wrong");
        // Silent letters, each where it stands.
        row("now", "now", "know", "wrong", "silent", "k");
        row("acnowledge: k not at the start", "acnowledge", "acknowledge", "wrong");
        row("naw", "naw", "gnaw", "wrong", "silent", "g");
        row("sin for sign", "sin", "sign", "wrong", "silent", "g");
        row("desined", "desined", "designed", "wrong", "silent", "g");
        row("sinal: the g is spoken", "sinal", "signal", "wrong");
        row("rong", "rong", "wrong", "wrong", "silent", "w");
        row("rerite: w not at the start", "rerite", "rewrite", "wrong");
        row("anser", "anser", "answer", "wrong", "silent", "w");
        row("sord", "sord", "sword", "wrong", "silent", "w");
        row("lams", "lams", "lambs", "wrong", "silent", "b");
        row("climing", "climing", "climbing", "wrong", "silent", "b");
        row("nimle: the b is spoken", "nimle", "nimble", "wrong");
        row("det", "det", "debt", "wrong", "silent", "b");
        row("dout", "dout", "doubt", "wrong", "silent", "b");
        row("sutle", "sutle", "subtle", "wrong", "silent", "b");
        row("fasen", "fasen", "fasten", "wrong", "silent", "t");
        row("ofen", "ofen", "often", "wrong", "silent", "t");
        row("casle", "casle", "castle", "wrong", "silent", "t");
        row("kichen", "kichen", "kitchen", "wrong", "silent", "t");
        row("somewere: wh not at the start", "somewere", "somewhere", "wrong");
        row("onest", "onest", "honest", "wrong", "silent", "h");
        row("onor", "onor", "honor", "wrong", "silent", "h");
        row("onour", "onour", "honour", "wrong", "silent", "h");
        row("ours", "ours", "hours", "wrong", "silent", "h");
        row("eirs", "eirs", "heirs", "wrong", "silent", "h");
        row("gost", "gost", "ghost", "wrong", "silent", "h");
        row("rythm", "rythm", "rhythm", "wrong", "silent", "h");
        row("exaust", "exaust", "exhaust", "wrong", "silent", "h");
        row("inexaustible: ex not at the start", "inexaustible", "inexhaustible", "wrong");
        row("prescool", "prescool", "preschool", "wrong", "silent", "h");
        row("tecnology", "tecnology", "technology", "wrong", "silent", "h");
        row("cemistry", "cemistry", "chemistry", "wrong", "silent", "h");
        row("alcemy: ch not at the start", "alcemy", "alchemy", "wrong");
        row("corus", "corus", "chorus", "wrong", "silent", "h");
        row("caos", "caos", "chaos", "wrong", "silent", "h");
        row("brit", "brit", "bright", "wrong", "silent", "gh");
        row("sied", "sied", "sighed", "wrong", "silent", "gh");
        row("hily: more than an inflection after", "hily", "highly", "wrong");
        row("dauter", "dauter", "daughter", "wrong", "silent", "gh");
        row("neibour", "neibour", "neighbour", "wrong", "silent", "gh");
        row("tak", "tak", "talk", "wrong", "silent", "l");
        row("haf", "haf", "half", "wrong", "silent", "l");
        row("cam", "cam", "calm", "wrong", "silent", "l");
        row("fok", "fok", "folk", "wrong", "silent", "l");
        row("coud", "coud", "could", "wrong", "silent", "l");
        row("sychology", "sychology", "psychology", "wrong", "silent", "p");
        row("colum", "colum", "column", "wrong", "silent", "n");
        row("autumal: the n is spoken", "autumal", "autumnal", "wrong");
        row("iland", "iland", "island", "wrong", "silent", "s");
        row("sene", "sene", "scene", "wrong", "silent", "c");
        row("sissors", "sissors", "scissors", "wrong", "silent", "c");
        row("juge", "juge", "judge", "wrong", "silent", "d");
        // The e that lengthens a vowel: after a consonant after a vowel, before one
        // of a few endings.
        row("hops", "hops", "hopes", "wrong", "silent", "e");
        row("hopful", "hopful", "hopeful", "wrong", "silent", "e");
        row("movment", "movment", "movement", "wrong", "silent", "e");
        row("movments", "movments", "movements", "wrong", "silent", "e");
        row("homless", "homless", "homeless", "wrong", "silent", "e");
        row("latness", "latness", "lateness", "wrong", "silent", "e");
        row("safty", "safty", "safety", "wrong", "silent", "e");
        row("ap: the vowel first", "ap", "ape", "wrong", "silent", "e");
        row("cano: after a vowel", "cano", "canoe", "wrong");
        row("past: after two consonants", "past", "paste", "wrong");
        row("hopd: another ending", "hopd", "hoped", "wrong");
        // Double letters: once for twice or twice for once, no more.
        row("tripple", "tripple", "triple", "wrong", "double", "pp → p");
        row("comitee", "comitee", "committee", "wrong", "double", "m → mm, t → tt");
        row("beginnning: three for two", "beginnning", "beginning", "wrong");
        row("untilll: three for one", "untilll", "until", "wrong");
        // Where a silent letter stands twice, both kinds fit: the silent letter is
        // tried first. No English word does it; a made-up one shows the order.
        row("a made-up whhat: silent before double", "what", "whhat", "wrong", "silent", "h");
        // Two letters more or fewer at most.
        row("comite: three letters fewer", "comite", "committee", "wrong");
        row("bbeeggin: three letters more", "bbeeggin", "begin", "wrong");
        // Two neighbours swapped, the rest the same.
        row("ebcause: at the start", "ebcause", "because", "wrong", "neighbours", "eb → be");
        row("becuaes: the rest differs", "becuaes", "because", "wrong");
        // Vowels typed wrong (two at most) or a vowel moved.
        row("sipirete: three vowels", "sipirete", "separate", "wrong");
        row("seaarate: a vowel for a consonant", "seaarate", "separate", "wrong");
        row("feorst: a vowel moved back", "feorst", "forest", "wrong", "vowel", "eor → ore");
        row("freost: a vowel moved on", "freost", "forest", "wrong", "vowel", "reo → ore");
        row("foesrt: a consonant moved", "foesrt", "forest", "wrong");
    }
    void mistakes() { compare_check(); }

    // Another word of the list with the same meaning: its variants too, any of them,
    // read as answers are; the word asked and its variants come first.
    void same_meaning_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("headword");
        QTest::addColumn<QStringList>("same_meaning");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("a variant of another word")
            << QByteArray("colour") << QByteArray("hue") << QStringList{"color"} << "same meaning";
        QTest::newRow("the second of two") << QByteArray("color") << QByteArray("hue")
                                           << QStringList{"tint", "color"} << "same meaning";
        QTest::newRow("full-width capitals") << QByteArray("ＣＯＬＯＲ") << QByteArray("hue")
                                             << QStringList{"color"} << "same meaning";
        QTest::newRow("spaces around the other word")
            << QByteArray("color") << QByteArray("hue") << QStringList{" color "} << "same meaning";
        QTest::newRow("neither") << QByteArray("colr") << QByteArray("hue") << QStringList{"color"}
                                 << "wrong";
        QTest::newRow("a variant of the word asked, listed too")
            << QByteArray("colour") << QByteArray("color") << QStringList{"colour"} << "variant";
    }
    void same_meaning() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, headword);
        QFETCH(QStringList, same_meaning);
        QFETCH(QString, verdict);
        std::vector<std::string> others;
        for (const QString& w : same_meaning)
            others.push_back(w.toStdString());
        const auto c = check_typed(typed.toStdString(), headword.toStdString(), others);
        QCOMPARE(verdict_name(c.verdict), verdict);
    }

    // The letters lined up with the fewest edits; where several line up as well, read
    // from the end, a wrong letter before an extra one before a missing one.
    void alignment_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("headword");
        QTest::addColumn<QString>("marks");
        QTest::newRow("ab for ba: wrong, not moved")
            << QByteArray("ab") << QByteArray("ba") << "a/b b/a";
        QTest::newRow("ab for bc: wrong before missing")
            << QByteArray("ab") << QByteArray("bc") << "a/b b/c";
        QTest::newRow("aba for bab: extra before missing")
            << QByteArray("aba") << QByteArray("bab") << "-b a b +a";
        QTest::newRow("a variant is lined up too")
            << QByteArray("centre") << QByteArray("center") << "c e n t r/e e/r";
        QTest::newRow("full-width, spaces at the ends")
            << QByteArray(" ｃＥｎｔｅｒ ") << QByteArray("center") << "c E=e n t e r";
    }
    void alignment() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, headword);
        QFETCH(QString, marks);
        QCOMPARE(marks_text(check_typed(typed.toStdString(), headword.toStdString()).letters),
                 marks);
    }

    // The first 200 letters typed are lined up; the rest is one extra mark.
    void a_long_answer_is_lined_up_in_its_first_200_letters() {
        const std::string typed = "rice" + std::string(196, 'x') + "zz";
        const auto c = check_typed(typed, "rice");
        QCOMPARE(c.verdict, Verdict::Wrong);
        QCOMPARE(c.letters.size(), std::size_t{4 + 196 + 1});
        QCOMPARE(marks_text({c.letters.begin(), c.letters.begin() + 5}),
                 QStringLiteral("r i c e +x"));
        QCOMPARE(c.letters[199], (LetterMark{LetterMark::Kind::Extra, "x", ""}));
        QCOMPARE(c.letters.back(), (LetterMark{LetterMark::Kind::Extra, "zz", ""}));
    }

    void verdict_notes() {
        QCOMPARE(QString::fromUtf8(study::verdict_note(Verdict::Right)), QString());
        QCOMPARE(QString::fromUtf8(study::verdict_note(Verdict::Wrong)), QString());
        const QString variant = QString::fromUtf8(study::verdict_note(Verdict::RightVariant));
        const QString same = QString::fromUtf8(study::verdict_note(Verdict::SameMeaning));
        QVERIFY(!variant.isEmpty());
        QVERIFY(!same.isEmpty());
        QVERIFY(variant != same);
    }
};

QTEST_GUILESS_MAIN(TestTypedRules)
#include "test_typed_rules.moc"

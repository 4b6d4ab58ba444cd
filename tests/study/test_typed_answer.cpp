// The check of a typed answer: right, a British or American spelling, the word in
// another form, a synonym, another word of the same meaning, nothing, or wrong; the
// kind of mistake named and its letters; the letters marked one by one; the line
// that says what a typed headword means. Every expectation is written out by hand.
// The forms and synonyms are WordNet's, as Debian installs it.

#include <QtTest>

#include "typed_answer.h"
#include "typed_check_names.h"
#include "wordnet.h"

using namespace pelmora;
using namespace pelmora::test_support;

using study::check_typed;
using study::LetterMark;
using study::Mistake;
using study::Verdict;

namespace {

std::vector<std::string> list_of(const QStringList& words) {
    std::vector<std::string> out;
    for (const QString& w : words)
        out.push_back(w.toStdString());
    return out;
}

} // namespace

class TestTypedAnswer : public QObject {
    Q_OBJECT

    lexicon::WordNet wordnet;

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
        row("a no-break space after", "receive\u00A0", "receive", "right");
        row("zero-width spaces", "\u200Breceive\u200B", "receive", "right");
        row("a byte order mark before", "\uFEFFreceive", "receive", "right");
        row("en quad, hair space", "\u2000receive\u200A", "receive", "right");
        row("narrow no-break space", "receive\u202F", "receive", "right");
        row("word joiner, left-to-right mark", "\u2060receive\u200E", "receive", "right");
        row("a zero-width space inside", "rec\u200Beive", "receive", "wrong");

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
        row("only invisible characters", "\u00A0\u200B", "rice", "wrong");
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

    // The whole check with WordNet: forms, synonyms, the same meaning and nothing.
    void retries_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("headword");
        QTest::addColumn<QByteArray>("meaning");
        QTest::addColumn<QStringList>("same_meaning");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("mistake");

        const char* support = "〔動〕～を支持する、支える；援助する　〔名〕支持、支援";
        const char* study = "〔動〕～を勉強する、研究する";
        const char* stop = "〔動〕～を止める；止まる";
        const char* big = "〔形〕大きい";
        const auto row = [](const char* name, const char* typed, const char* headword,
                            const char* meaning, const char* verdict, const char* mistake = "none",
                            QStringList same = {}) {
            QTest::newRow(name) << QByteArray(typed) << QByteArray(headword) << QByteArray(meaning)
                                << same << verdict << mistake;
        };

        // The word itself still comes first.
        row("the word", "support", "support", support, "right");
        row("a variant", "colour", "color", "〔名〕色", "variant");

        // Regular forms, by each spelling rule.
        row("-s", "supports", "support", support, "form");
        row("-ed", "supported", "support", support, "form");
        row("-ing", "supporting", "support", support, "form");
        row("Capital, spaces", " Supported\u00A0", "support", support, "form");
        row("-ies", "studies", "study", study, "form");
        row("-ied", "studied", "study", study, "form");
        row("y kept before -ing", "studying", "study", study, "form");
        row("doubled -ed", "stopped", "stop", stop, "form");
        row("doubled -ing", "stopping", "stop", stop, "form");
        row("e dropped", "making", "make", "〔動〕～を作る", "form");
        row("-d after e", "used", "use", "〔動〕～を使う", "form");
        row("-es", "watches", "watch", "〔動〕～を見る", "form");
        row("-es after o", "goes", "go", "〔動〕行く", "form");
        row("doubled -er", "bigger", "big", big, "form");
        row("doubled -est", "biggest", "big", big, "form");
        row("-ier", "happier", "happy", "〔形〕幸せな", "form");
        row("-r after e", "later", "late", "〔形〕遅い　〔副〕遅く", "form");
        row("plural", "tables", "table", "〔名〕テーブル", "form");
        row("travelled", "travelled", "travel", "〔動〕旅行する", "form");
        row("traveled", "traveled", "travel", "〔動〕旅行する", "form");
        row("a phrase's first word", "looked after", "look after", "〔動〕～の世話をする", "form");
        // Irregular forms, from WordNet's lists.
        row("arose", "arose", "arise", "〔動〕生じる", "form");
        row("arisen", "arisen", "arise", "〔動〕生じる", "form");
        row("went", "went", "go", "〔動〕行く", "form");
        row("better", "better", "good", "〔形〕よい", "form");
        row("children", "children", "child", "〔名〕子ども", "form");
        row("beginning: doubled after a stressed syllable", "beginning", "begin", "〔動〕始まる",
            "form");
        row("took care of", "took care of", "take care of", "〔動〕～の世話をする", "form");

        // Near forms are misspellings, graded as before.
        row("suported", "suported", "support", support, "wrong");
        row("suport", "suport", "support", support, "wrong", "double");
        row("supportes", "supportes", "support", support, "wrong");
        row("makeing", "makeing", "make", "〔動〕～を作る", "wrong");
        row("stoped", "stoped", "stop", stop, "wrong");
        row("biger", "biger", "big", big, "wrong");
        row("studys", "studys", "study", study, "wrong");
        row("visitted: one stress rule", "visitted", "visit", "〔動〕～を訪れる", "wrong");
        row("controled: stressed, doubled everywhere", "controled", "control", "〔動〕～を管理する",
            "wrong");
        row("controlled", "controlled", "control", "〔動〕～を管理する", "form");
        // A form of a part of speech the meaning does not name.
        row("supporter: -er of a verb", "supporter", "support", support, "wrong");
        row("bigs: -s of an adjective", "bigs", "big", big, "wrong");
        row("went for a noun go", "went", "go", "〔名〕囲碁", "wrong");

        // Synonyms, in the part of speech the meaning names first.
        row("get for receive", "get", "receive", "〔動〕～を受け取る、受ける", "synonym");
        row("got for receive", "got", "receive", "〔動〕～を受け取る、受ける", "synonym");
        row("think for suppose", "think", "suppose", "〔動〕～だと思う", "synonym");
        row("need for require", "need", "require", "〔動〕～を必要とする", "synonym");
        row("employ for hire", "employ", "hire", "〔動〕（人）を雇う、採用する", "synonym");
        row("allow for permit", "allow", "permit", "〔動〕～を許可する　〔名〕許可証", "synonym");
        row("evaluate for assess", "evaluate", "assess", "〔動〕～を査定する、評価する", "synonym");
        row("large for big", "large", "big", big, "synonym");
        row("seldom for rarely", "seldom", "rarely", "〔副〕めったに～ない", "synonym");
        row("reserve for book, a verb", "reserve", "book", "〔動〕～を予約する　〔名〕本",
            "synonym");
        // Not synonyms, or only in another part of speech.
        row("cat for dog", "cat", "dog", "〔名〕犬", "wrong");
        row("reserve for book, a noun", "reserve", "book", "〔名〕本　〔動〕～を予約する", "wrong");
        row("no part of speech marked", "get", "receive", "～を受け取る", "wrong");
        row("a preposition", "till", "until", "〔前〕～まで", "wrong");
        row("a misspelt synonym", "gett", "receive", "〔動〕～を受け取る", "wrong");

        // Another headword of the same meaning, where WordNet knows no synonym.
        row("till for until", "till", "until", "〔前〕～まで", "same meaning", "none", {"till"});
        row("a synonym before the same meaning", "seldom", "rarely", "〔副〕めったに～ない",
            "synonym", "none", {"seldom"});
        row("a form before the same meaning", "supported", "support", support, "form", "none",
            {"supported"});

        // Nothing typed is no answer.
        row("empty", "", "support", support, "empty");
        row("only spaces", " \u3000 ", "support", support, "empty");
        row("only invisible characters", "\u00A0\u200B\uFEFF", "support", support, "empty");

        // A misspelling is still named.
        row("lice for rice", "lice", "rice", "〔名〕米、ご飯", "wrong", "l/r");
        row("recieve", "recieve", "receive", "〔動〕～を受け取る", "wrong", "ie/ei");
    }
    void retries() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, headword);
        QFETCH(QByteArray, meaning);
        QFETCH(QStringList, same_meaning);
        QFETCH(QString, verdict);
        QFETCH(QString, mistake);
        const std::vector<std::string> same = list_of(same_meaning);
        const auto c = check_typed(typed.toStdString(),
                                   {headword.toStdString(), meaning.toStdString(), same}, &wordnet);
        QCOMPARE(verdict_name(c.verdict), verdict);
        QCOMPARE(mistake_name(c.mistake), mistake);
        // No retry gives the word away.
        if (study::retried(c.verdict))
            QVERIFY(c.letters.empty());
    }

    // Without a lexicon the regular forms are still retried; the rest is wrong.
    void without_a_lexicon_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("headword");
        QTest::addColumn<QByteArray>("meaning");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("supported") << QByteArray("supported") << QByteArray("support")
                                   << QByteArray("〔動〕～を支持する") << "form";
        QTest::newRow("went") << QByteArray("went") << QByteArray("go") << QByteArray("〔動〕行く")
                              << "wrong";
        QTest::newRow("get for receive") << QByteArray("get") << QByteArray("receive")
                                         << QByteArray("〔動〕～を受け取る") << "wrong";
        QTest::newRow("empty") << QByteArray("") << QByteArray("go") << QByteArray("〔動〕行く")
                               << "empty";
    }
    void without_a_lexicon() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, headword);
        QFETCH(QByteArray, meaning);
        QFETCH(QString, verdict);
        const auto c =
            check_typed(typed.toStdString(), {headword.toStdString(), meaning.toStdString(), {}});
        QCOMPARE(verdict_name(c.verdict), verdict);
    }

    // The check as the card makes it without the retries: nothing typed is wrong,
    // and a form is compared letter by letter.
    void the_check_without_retries() {
        QCOMPARE(check_typed("", "rice").verdict, Verdict::Wrong);
        QCOMPARE(check_typed("supported", "support").verdict, Verdict::Wrong);
    }

    void verdicts() {
        QVERIFY(study::retried(Verdict::InflectedForm));
        QVERIFY(study::retried(Verdict::Synonym));
        QVERIFY(study::retried(Verdict::SameMeaning));
        for (Verdict v : {Verdict::Right, Verdict::RightVariant, Verdict::Empty, Verdict::Wrong})
            QVERIFY(!study::retried(v));
        QVERIFY(study::graded_right(Verdict::Right));
        QVERIFY(study::graded_right(Verdict::RightVariant));
        for (Verdict v : {Verdict::InflectedForm, Verdict::Synonym, Verdict::SameMeaning,
                          Verdict::Empty, Verdict::Wrong})
            QVERIFY(!study::graded_right(v));
    }

    // Each retry says why in one line of its own, and gives away no letter.
    void retry_notes() {
        QSet<QString> notes;
        for (Verdict v : {Verdict::InflectedForm, Verdict::Synonym, Verdict::SameMeaning}) {
            const QString note = QString::fromUtf8(study::verdict_note(v));
            QVERIFY(!note.isEmpty());
            QVERIFY(!note.contains('\n'));
            QVERIFY(!note.contains(QRegularExpression("[A-Za-z]")));
            notes << note;
        }
        QCOMPARE(notes.size(), 3);
        QVERIFY(QString::fromUtf8(study::verdict_note(Verdict::InflectedForm))
                    .contains(QStringLiteral("原形")));
        QCOMPARE(QString::fromUtf8(study::verdict_note(Verdict::Empty)), QString());
    }

    void typed_word_meaning_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QString>("line");
        QTest::newRow("a headword")
            << QByteArray("collect") << QString::fromUtf8("入力した collect: 〔動〕～を集める");
        QTest::newRow("case, width and spaces aside")
            << QByteArray(" ＣＯＬＬＥＣＴ\u00A0")
            << QString::fromUtf8("入力した collect: 〔動〕～を集める");
        QTest::newRow("a phrase") << QByteArray("look after")
                                  << QString::fromUtf8("入力した look after: 〔動〕～の世話をする");
        QTest::newRow("no headword") << QByteArray("colect") << QString();
        QTest::newRow("nothing") << QByteArray("") << QString();
    }
    void typed_word_meaning() {
        QFETCH(QByteArray, typed);
        QFETCH(QString, line);
        const std::vector<std::pair<std::string, std::string>> list{
            {"correct", "〔形〕正しい"},
            {"collect", "〔動〕～を集める"},
            {"look after", "〔動〕～の世話をする"}};
        QCOMPARE(QString::fromStdString(study::typed_word_meaning(typed.toStdString(), list)),
                 line);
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

// What a typed card shows and compares: the glosses of a meaning as a learner's
// dictionary splits them, which meanings are the same, the parts of speech a
// meaning names, and the headword blanked in the example and masked in the meaning.
// Every expectation is written out by hand, but the last test's, which reads the
// shipped list and looks for each headword with a pattern of its own.

#include <QtTest>

#include <nlohmann/json.hpp>

#include <fstream>

#include "card_text.h"
#include "word.h"

using namespace pelmora;
using namespace pelmora::records;

using lexicon::PartOfSpeech;

namespace {

QStringList strings(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& s : list)
        out << QString::fromStdString(s);
    return out;
}

// Keeps the order of the list, which the rows check. The last branch takes whatever is not noun,
// verb or adjective, so a value added to PartOfSpeech would show up as "adverb" here.
QString parts_text(const std::vector<PartOfSpeech>& parts) {
    QStringList out;
    for (PartOfSpeech p : parts)
        out << (p == PartOfSpeech::Noun        ? "noun"
                : p == PartOfSpeech::Verb      ? "verb"
                : p == PartOfSpeech::Adjective ? "adjective"
                                               : "adverb");
    return out.join(' ');
}

records::Word word(const char* headword, const char* meaning, const char* example) {
    records::Word w;
    w.word = headword;
    w.meaning = meaning;
    w.example = example;
    return w;
}

} // namespace

// Most slots run the text functions on small tables; the last two put whole cards through
// typed_prompt_text, which is where glossed meanings and blanked examples meet the learner. The
// slots share no state.
class TestCardText : public QObject {
    Q_OBJECT

private slots:
    void glosses_data() {
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QStringList>("glosses");
        // The meaning doubles as the row's name, so a failure shows which text was split.
        const auto row = [](const char* meaning, QStringList glosses) {
            QTest::newRow(meaning) << QString::fromUtf8(meaning) << glosses;
        };
        // The label and the slot with its particle go: "〔動〕～を許可する" leaves "許可する". The next row has
        // no space between the two parts, so the label itself must also start a new gloss.
        row("〔名〕許可証　〔動〕～を許可する", {"許可証", "許可する"});
        row("〔名〕許可証〔動〕～を許可する", {"許可証", "許可する"});
        // Here the bracketed note stands where ～ would. The を after it is still dropped, and 、
        // separates the two glosses.
        row("〔動〕（状況・損害など）を査定する、評価する", {"査定する", "評価する"});
        row("〔動〕（人）を雇う、採用する；（英）～を賃借りする",
            {"雇う", "採用する", "賃借りする"});
        // The particle comes before the note this time: both ～に and （簡単に） go, leaving 触れる.
        row("〔動〕～に（簡単に）触れる、言及する　〔名〕言及", {"触れる", "言及する", "言及"});
        row("〔動〕～から成る", {"成る"});
        // This wave dash is a different character from the ～ of the other rows and must work as a
        // slot as well.
        row("〔動〕〜と考える", {"考える"});
        row("〔動〕（～ in）専攻する", {"専攻する"});
        // With the slot in the middle only the mark itself goes; the に before it belongs to the
        // gloss, which closes up to めったにない.
        row("〔副〕めったに～ない", {"めったにない"});
        // A particle only where it joins the slot: words that begin with its kana stay.
        row("〔副〕とても；かなり", {"とても", "かなり"});
        // The として inside the second gloss follows no slot, so it stays.
        row("〔名〕結果　〔動〕結果として生じる", {"結果", "結果として生じる"});
        // A particle with nothing after it is all the gloss there is.
        row("〔動〕～を", {"を"});
    }
    void glosses() {
        QFETCH(QString, meaning);
        QFETCH(QStringList, glosses);
        QCOMPARE(strings(study::card_text::glosses(meaning.toStdString())), glosses);
    }

    // One gloss in common is enough to make two meanings the same; the glosses must be equal as a
    // whole.
    void same_meaning_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        const auto row = [](const char* name, const char* a, const char* b, bool same) {
            QTest::newRow(name) << QString::fromUtf8(a) << QString::fromUtf8(b) << same;
        };
        // Both sides yield 許可する. The noun on one side and the further glosses on the other do not
        // matter.
        row("permit, allow: across a full-width space",
            "〔動〕（規則で正式に）～を許可する　〔名〕許可証",
            "〔動〕～を許可する、許す；（～が…するのを）可能にする", true);
        row("assess, evaluate: a particle after a note",
            "〔動〕（状況・損害など）を査定する、評価する",
            "〔動〕（質・価値）を評価する、判定する", true);
        row("with and without a particle", "〔動〕～と考える", "〔動〕考える", true);
        row("a note in brackets", "〔名〕（一定の）期間", "〔名〕期間", true);
        row("the noun is not the verb", "〔名〕許可証", "〔動〕～を許可する", false);
        // 結果 is only the beginning of 結果として生じる, so a search for one text inside the other would
        // wrongly match.
        row("a gloss inside a longer one", "〔名〕結果", "〔動〕結果として生じる", false);
        // Dropping と from とても as if it were a particle would leave ても and make these two equal.
        row("kana that are no particle", "〔副〕とても", "〔副〕ても", false);
        row("a particle inside", "〔動〕気にする", "〔動〕する", false);
    }
    void same_meaning() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(study::card_text::same_meaning(a.toStdString(), b.toStdString()), same);
        // Asked both ways round, because the answer must not depend on which word comes first.
        QCOMPARE(study::card_text::same_meaning(b.toStdString(), a.toStdString()), same);
    }

    void parts_of_speech_data() {
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QString>("first");
        const auto row = [](const char* meaning, const char* parts, const char* first) {
            QTest::newRow(meaning) << QString::fromUtf8(meaning) << parts << first;
        };
        row("〔動〕～を支持する；援助する　〔名〕支持", "verb noun", "verb");
        row("〔形〕主要な　〔名〕専攻科目　〔動〕（～ in）専攻する", "adjective noun verb",
            "adjective");
        // Two adverb labels give one "adverb", and the conjunction between them is left out.
        row("〔副〕一度　〔接〕いったん～すると　〔副〕かつて", "adverb", "adverb");
        // The first label is a conjunction, which is none of the four parts, so there is no first
        // part even though an adverb follows.
        row("〔接〕いったん～すると　〔副〕一度", "adverb", "");
        row("〔前〕～まで", "", "");
        // A meaning without a label rules nothing out: all four parts are possible, but none is
        // the first.
        row("～まで", "noun verb adjective adverb", "");
    }
    void parts_of_speech() {
        QFETCH(QString, meaning);
        QFETCH(QString, parts);
        QFETCH(QString, first);
        QCOMPARE(parts_text(study::card_text::parts_of_speech(meaning.toStdString())), parts);
        const auto p = study::card_text::first_part_of_speech(meaning.toStdString());
        // No first part comes back as an empty optional, which the table writes as an empty
        // string.
        QCOMPARE(p ? parts_text({*p}) : QString(), first);
    }

    void blanked_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("headword");
        QTest::addColumn<QString>("blanked");
        const auto row = [](const char* name, const char* text, const char* headword,
                            const char* blanked) {
            QTest::newRow(name) << QString::fromUtf8(text) << headword
                                << QString::fromUtf8(blanked);
        };
        // The whole inflected form goes, not just "support" with "ed" left over. The blank is four
        // signs wide in every row, so its width does not give the word away.
        row("a form", "My parents always supported my decision.", "support",
            "My parents always ＿＿＿＿ my decision.");
        row("e dropped", "She is making tea.", "make", "She is ＿＿＿＿ tea.");
        row("a capital", "Study hard.", "study", "＿＿＿＿ hard.");
        // The first word may be inflected, and the two words share a single blank.
        row("two words", "She looked after her sister.", "look after", "She ＿＿＿＿ her sister.");
        // "looks" and "after" both occur but not side by side, so the sentence must stay as it is.
        row("two words, one missing", "She looks at her watch after lunch.", "look after",
            "She looks at her watch after lunch.");
        row("an apostrophe", "Meet me at five o'clock.", "o'clock", "Meet me at five ＿＿＿＿.");
        // The text has the curly U+2019 and the headword the straight sign; the two must count as
        // equal.
        row("a typeset apostrophe", "Meet me at five o\u2019clock.", "o'clock",
            "Meet me at five ＿＿＿＿.");
        row("in a meaning", "〔動〕～だと思う；（be supposed to）～するはずだ", "suppose",
            "〔動〕～だと思う；（be ＿＿＿＿ to）～するはずだ");
        row("the whole note", "〔副〕むしろ；（would rather）むしろ～したい", "rather",
            "〔副〕むしろ；（would ＿＿＿＿）むしろ～したい");
        row("nothing to blank", "〔動〕～を提供する", "provide", "〔動〕～を提供する");
    }
    void blanked() {
        QFETCH(QString, text);
        QFETCH(QString, headword);
        QFETCH(QString, blanked);
        QCOMPARE(QString::fromStdString(
                     study::card_text::blanked(text.toStdString(), headword.toStdString())),
                 blanked);
    }

    // The typed card's prompt masks the headword in the meaning as in the example.
    void prompt_masks_the_meaning() {
        // The example has the plain form and the meaning the form "supposed", so one prompt checks
        // both kinds of match.
        const records::Word w = word("suppose", "〔動〕～だと思う；（be supposed to）～するはずだ",
                                     "I suppose you are right.");
        QCOMPARE(QString::fromStdString(study::card_text::typed_prompt_text(w)),
                 QString::fromUtf8("意味: 〔動〕～だと思う；（be ＿＿＿＿ to）～するはずだ\n"
                                   "例文: I ＿＿＿＿ you are right.\n"
                                   "英単語を原形（辞書に載っている形）で入力してください:"));
    }

    // No typed card of the shipped list shows its headword as a word of its own.
    void no_shipped_card_shows_its_word() {
        // PELMORA_SOURCE_DIR has to be set for the test run. Without it the path starts at
        // "/data", and the QVERIFY below stops the slot unless such a file exists.
        std::ifstream in(qEnvironmentVariable("PELMORA_SOURCE_DIR").toStdString() +
                         "/data/premium_words.json");
        QVERIFY(in);
        const nlohmann::json list = nlohmann::json::parse(in);
        // Keeps the loop from passing just because the list is empty or cut short.
        QVERIFY(list.size() >= 1000);
        for (const nlohmann::json& record : list) {
            const records::Word w = records::word_from(record);
            // Looks for the headword as a whole word in any case; escape() keeps signs in it from
            // acting as pattern syntax. An inflected form left in the prompt is not caught here:
            // "supposed" does not match "suppose".
            const QRegularExpression own(
                "\\b" + QRegularExpression::escape(QString::fromStdString(w.word)) + "\\b",
                QRegularExpression::CaseInsensitiveOption);
            const QString prompt = QString::fromStdString(study::card_text::typed_prompt_text(w));
            // Prints the whole prompt on failure, since the loop has no row name to tell which
            // card it was.
            QVERIFY2(!own.match(prompt).hasMatch(), qPrintable(prompt));
        }
    }
};

QTEST_GUILESS_MAIN(TestCardText)
#include "test_card_text.moc"

// A WordNet database that is missing or cannot be read: the lexicon answers nothing
// and says so in one line of the error log, and the check of a typed answer does
// all it does without it. Its own program, as the library behind WordNet opens
// one database for the whole process.

#include <QtTest>

#include "captured_stderr.h"
#include "files.h"
#include "typed_answer.h"
#include "wordnet.h"

using namespace pelmora;

using lexicon::PartOfSpeech;
using study::Verdict;

namespace {

int lines_of(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

class TestMissingWordNet : public QObject {
    Q_OBJECT

private slots:
    void unusable_data() {
        QTest::addColumn<bool>("files");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no folder") << false << "cannot be opened";
        QTest::newRow("files of another kind") << true << "cannot be read";
    }
    void unusable() {
        QFETCH(bool, files);
        QFETCH(QString, reason);
        test_support::TempDir dir;
        const std::filesystem::path folder = dir.path() / "dict";
        if (files)
            for (const char* name :
                 {"index.noun", "index.verb", "index.adj", "index.adv", "data.noun", "data.verb",
                  "data.adj", "data.adv", "noun.exc", "verb.exc", "adj.exc", "adv.exc"})
                test_support::write_file(folder / name, "not a dictionary\n");
        test_support::CapturedStderr log;
        lexicon::WordNet wordnet(folder.string());
        wordnet.start_loading();
        QVERIFY(!wordnet.usable());
        QVERIFY(wordnet.irregular_bases("went", PartOfSpeech::Verb).empty());
        QVERIFY(wordnet.base_forms("gets", PartOfSpeech::Verb).empty());
        QVERIFY(!wordnet.share_sense("receive", "get", PartOfSpeech::Verb));

        // Everything but irregular forms and synonyms.
        const std::vector<std::string> till{"till"};
        const auto check = [&](const char* typed, const char* headword, const char* meaning,
                               std::span<const std::string> same = {}) {
            return study::check_typed(typed, {headword, meaning, same}, &wordnet);
        };
        QCOMPARE(check("go", "go", "〔動〕行く").verdict, Verdict::Right);
        QCOMPARE(check("colour", "color", "〔名〕色").verdict, Verdict::RightVariant);
        QCOMPARE(check("supported", "support", "〔動〕～を支持する").verdict,
                 Verdict::InflectedForm);
        QCOMPARE(check("went", "go", "〔動〕行く").verdict, Verdict::Wrong);
        QCOMPARE(check("get", "receive", "〔動〕～を受け取る").verdict, Verdict::Wrong);
        QCOMPARE(check("till", "until", "〔前〕～まで", till).verdict, Verdict::SameMeaning);
        QCOMPARE(check("", "go", "〔動〕行く").verdict, Verdict::Empty);
        const auto lice = check("lice", "rice", "〔名〕米");
        QCOMPARE(lice.verdict, Verdict::Wrong);
        QCOMPARE(lice.mistake, study::Mistake::LR);

        // One line, however often it is asked.
        const std::string text = log.text();
        QCOMPARE(lines_of(text), 1);
        QVERIFY(text.starts_with("WARNING:root:"));
        QVERIFY2(text.find("WordNet") != std::string::npos, text.c_str());
        QVERIFY2(text.find(reason.toStdString()) != std::string::npos, text.c_str());
    }
};

QTEST_GUILESS_MAIN(TestMissingWordNet)
#include "test_missing_wordnet.moc"

// The shipped word list: its form, and the checks a careful editor would make.

#include <QtTest>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using nlohmann::ordered_json;

namespace {

bool has_japanese(const std::string& s) {
    // Hiragana, katakana and CJK ideographs all start with E3–E9 in UTF-8.
    for (unsigned char c : s)
        if (c >= 0xE3 && c <= 0xE9)
            return true;
    return false;
}

bool trimmed(const std::string& s) {
    return !s.empty() && !std::isspace(static_cast<unsigned char>(s.front())) &&
           !std::isspace(static_cast<unsigned char>(s.back()));
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The example uses the headword or a regular form of it: the word with a final
// "e" or "y" dropped must start a word of the sentence.
bool uses_headword(const std::string& word, const std::string& example) {
    std::string stem = word;
    if (stem.size() > 3 && (stem.back() == 'e' || stem.back() == 'y'))
        stem.pop_back();
    const std::regex re("\\b" + stem);
    return std::regex_search(lower(example), re);
}

// Whether the meaning spells its own headword, case aside: the word itself, or an
// inflected form of it ("supposed", "supplies", "stopping"), as a whole word. A typed
// card shows the meaning and asks for the headword, so the meaning must not say it.
bool spells_headword(const std::string& meaning, const std::string& word) {
    const std::string w = lower(word);
    std::set<std::string> forms = {w, w + "s", w + "es", w + "ed", w + "d", w + "ing"};
    if (w.size() > 2 && w.back() == 'e')
        forms.insert(w.substr(0, w.size() - 1) + "ing");
    if (w.size() > 2 && w.back() == 'y') {
        forms.insert(w.substr(0, w.size() - 1) + "ies");
        forms.insert(w.substr(0, w.size() - 1) + "ied");
    }
    forms.insert(w + w.back() + "ed");
    forms.insert(w + w.back() + "ing");
    static const std::regex token("[a-z]+");
    const std::string text = lower(meaning);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token);
         it != std::sregex_iterator(); ++it)
        if (forms.contains(it->str()))
            return true;
    return false;
}

// A derivative is worth a place on the card when it is at least this common, per
// million words, in the written or the spoken source of the list's order,
// whichever is higher: just under the rarest headword (pessimistic, 3.2). The
// numbers come from tests/records/word_frequencies.tsv, made by
// tools/word_families.py from both sources.
constexpr double COMMON = 3.0;

// Rarer family members kept all the same, each for a reason the corpora miss.
struct Exception {
    const char* word;
    const char* why;
};
constexpr Exception RARE_BUT_KEPT[] = {
    {"impolite", "polite and its opposite are taught together; film talk and the encyclopaedia "
                 "both undercount them"},
    {"politeness", "a school topic (manners) that neither corpus weighs"},
    {"recyclable", "printed on packaging learners read daily; an exam topic"},
    {"wasteful", "essay word of the environment topic, like recyclable"},
    {"nutritious", "food labels and health reading; an exam topic"},
    {"anxiously", "the adverb of anxious, a word of school reading the corpora undercount"},
};

// The start of a meaning as a learner reads it: the text after the first
// part-of-speech mark up to the first of the stop characters, where a stop inside
// a note in full-width parentheses does not count ("正確な（誤りのない）").
std::string head_of(const std::string& meaning, const std::string& stops) {
    const std::string mark_end = "〕";
    std::size_t at = meaning.find(mark_end);
    at = at == std::string::npos ? 0 : at + mark_end.size();
    static const std::string open = "（", close = "）";
    int depth = 0;
    std::size_t i = at;
    while (i < meaning.size()) {
        const auto len = [&] {
            const auto c = static_cast<unsigned char>(meaning[i]);
            return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        }();
        const std::string ch = meaning.substr(i, len);
        if (ch == open)
            ++depth;
        else if (ch == close)
            --depth;
        else if (depth == 0 && stops.find(ch) != std::string::npos)
            break;
        i += len;
    }
    return meaning.substr(at, i - at);
}

// Every gloss of a meaning as a learner reads them: split at each part-of-speech mark,
// at ；, 、 and the full-width space, where a stop inside a note in full-width
// parentheses does not count.
std::vector<std::string> glosses_of(const std::string& meaning) {
    static const std::string open = "（", close = "）", mark_open = "〔", mark_close = "〕";
    static const std::string stops[] = {"；", "、", "　"};
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    bool in_mark = false;
    const auto flush = [&] {
        if (!cur.empty())
            out.push_back(cur);
        cur.clear();
    };
    for (std::size_t i = 0; i < meaning.size();) {
        const auto c = static_cast<unsigned char>(meaning[i]);
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string ch = meaning.substr(i, len);
        i += len;
        if (ch == mark_open) {
            flush();
            in_mark = true;
        } else if (ch == mark_close) {
            in_mark = false;
        } else if (in_mark) {
            continue;
        } else if (ch == open || ch == close) {
            depth += ch == open ? 1 : -1;
            cur += ch;
        } else if (depth == 0 &&
                   std::find(std::begin(stops), std::end(stops), ch) != std::end(stops)) {
            flush();
        } else {
            cur += ch;
        }
    }
    flush();
    return out;
}

// Why a family member over the threshold is left off its headword's card; each row
// of tests/records/family_members.tsv that is not "listed" gives one of these.
struct Reason {
    const char* code;
    const char* meaning;
};
constexpr Reason LEFT_OUT[] = {
    {"other", "not of the family: another word that only shares letters (creature, procession)"},
    {"own", "a headword of its own, with its own card (committee beside commit)"},
    {"card", "a member of another headword's family, listed on that card (publication)"},
    {"full", "the card already lists four members, each more common"},
    {"rare", "passes the count but is not a form a B1-B2 learner meets (supposition)"},
    {"tech", "a technical, legal or trade term (issuance, trustee, budgetary)"},
    {"verb", "the headword's own verb form (termed, sourced, proven)"},
    {"name", "counted mostly as a name (Warner, Perry)"},
    {"variant", "a spelling variant of a listed member (judgement)"},
    {"synonym", "means what a listed member means (mistrust beside distrust)"},
};

// Why a more common WordNet synonym of a headword, one that could stand in the blank of
// its example by part of speech, is no trouble on a typed card; each row of
// tests/records/synonyms.tsv, made by tools/word_synonyms.py, gives one of these.
constexpr Reason SYNONYM_HANDLED[] = {
    {"no", "does not fit the blank: another sense, another construction or collocation"},
    {"fixed", "fitted before; the example or meaning now holds a phrase only the headword fits"},
    {"unlikely", "fits the sentence, but the meaning leads a learner to the headword"},
    {"retry", "interchangeable in this sense; the typed check retries a synonym, not grades it"},
};

// The part of speech of an example's blank: the one the meaning's first mark names.
std::string blank_part_of_speech(const std::string& meaning) {
    static const std::pair<const char*, const char*> marks[] = {
        {"〔動〕", "verb"}, {"〔名〕", "noun"}, {"〔形〕", "adj"}, {"〔副〕", "adv"}};
    for (const auto& [mark, pos] : marks)
        if (meaning.starts_with(mark))
            return pos;
    return "";
}

// Lines of "a<TAB>b<TAB>c", comments (#) left out.
std::vector<std::vector<std::string>> read_table(const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(test_support::read_file(qgetenv("PELMORA_SOURCE_DIR").toStdString() +
                                                  "/tests/records/" + name));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.starts_with('#'))
            continue;
        std::vector<std::string> cells;
        std::istringstream cols(line);
        for (std::string cell; std::getline(cols, cell, '\t');)
            cells.push_back(cell);
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace

class TestWordList : public QObject {
    Q_OBJECT

    ordered_json list_;
    // Written or spoken frequency per million, whichever is higher.
    std::map<std::string, double> frequency_;

private slots:
    void initTestCase() {
        const QByteArray src = qgetenv("PELMORA_SOURCE_DIR");
        QVERIFY(!src.isEmpty());
        const std::string text =
            test_support::read_file(src.toStdString() + "/data/premium_words.json");
        QVERIFY(!text.starts_with("\xEF\xBB\xBF"));
        list_ = ordered_json::parse(text);
        for (const auto& row : read_table("word_frequencies.tsv")) {
            QCOMPARE(row.size(), std::size_t(3));
            frequency_[row[0]] = std::max(std::stod(row[1]), std::stod(row[2]));
        }
        QVERIFY(frequency_.size() > 1000);
    }

    void loads_through_the_program() {
        test_support::TempWorkDir dir;
        const records::Records shipped({.words_file = qgetenv("PELMORA_SOURCE_DIR").toStdString() +
                                                      "/data/" + records::WORDS_FILE});
        QCOMPARE(shipped.load_words().size(), std::size_t(1000));
    }

    void every_record_is_well_made() {
        QVERIFY(list_.is_array());
        QCOMPARE(list_.size(), std::size_t(1000));
        const std::vector<std::string> keys = {"word", "meaning", "derivatives", "example", "rank"};
        const std::regex pos("^〔(動|名|形|副|前|接)〕");
        std::set<std::string> words, examples;
        for (std::size_t i = 0; i < list_.size(); ++i) {
            const ordered_json& r = list_[i];
            const std::string where = "record " + std::to_string(i + 1);
            QVERIFY2(r.is_object(), where.c_str());
            std::vector<std::string> got;
            for (const auto& [k, v] : r.items())
                got.push_back(k);
            QVERIFY2(got == keys, where.c_str());
            QVERIFY2(r["word"].is_string() && r["meaning"].is_string() &&
                         r["example"].is_string() && r["derivatives"].is_array() &&
                         r["rank"].is_number_integer(),
                     where.c_str());
            const auto word = r["word"].get<std::string>();
            const auto meaning = r["meaning"].get<std::string>();
            const auto example = r["example"].get<std::string>();
            const std::string who = where + " (" + word + ")";
            QVERIFY2(r["rank"].get<int>() == static_cast<int>(i + 1), who.c_str());
            QVERIFY2(trimmed(word) && trimmed(meaning) && trimmed(example), who.c_str());
            QVERIFY2(words.insert(lower(word)).second, ("duplicate " + who).c_str());
            QVERIFY2(has_japanese(meaning) && std::regex_search(meaning, pos), who.c_str());
            QVERIFY2(examples.insert(example).second, ("duplicate example " + who).c_str());
            static const std::regex token("\\S+");
            const auto n_words =
                std::distance(std::sregex_iterator(example.begin(), example.end(), token),
                              std::sregex_iterator());
            QVERIFY2(n_words >= 6 && n_words <= 16, who.c_str());
            QVERIFY2(std::string(".?!").find(example.back()) != std::string::npos, who.c_str());
            QVERIFY2(uses_headword(word, example), ("example misses " + who).c_str());
            QVERIFY2(r["derivatives"].size() <= 4, who.c_str());
            std::set<std::string> family;
            for (const auto& d : r["derivatives"]) {
                QVERIFY2(d.is_string(), who.c_str());
                const auto s = d.get<std::string>();
                QVERIFY2(trimmed(s) && s != word && family.insert(s).second, who.c_str());
                static const std::regex one_word("^[a-z]+(-[a-z]+)*$");
                QVERIFY2(std::regex_match(s, one_word), (who + ": " + s).c_str());
            }
        }
    }

    void a_meaning_that_spells_its_headword_is_found_data() {
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("spells");
        QTest::newRow("inflected, -d") << "〔動〕（be supposed to）～するはずだ"
                                       << "suppose" << true;
        QTest::newRow("the word itself") << "〔動〕（consist of で）～から成る"
                                         << "consist" << true;
        QTest::newRow("case aside") << "〔副〕（Rather than）～よりむしろ"
                                    << "rather" << true;
        QTest::newRow("y to ies") << "〔名〕（supplies）必需品"
                                  << "supply" << true;
        QTest::newRow("doubled consonant") << "〔動〕（preferred）好まれた"
                                           << "prefer" << true;
        QTest::newRow("placeholder instead") << "〔動〕（be ～d to）～するはずだ"
                                             << "suppose" << false;
        QTest::newRow("another word sharing letters") << "〔名〕（support）支持"
                                                      << "suppose" << false;
        QTest::newRow("the word inside a longer one") << "〔名〕（provider）提供者"
                                                      << "provide" << false;
        QTest::newRow("no letters at all") << "〔動〕～を提供する"
                                           << "provide" << false;
    }

    void a_meaning_that_spells_its_headword_is_found() {
        QFETCH(QString, meaning);
        QFETCH(QString, word);
        QFETCH(bool, spells);
        QCOMPARE(spells_headword(meaning.toStdString(), word.toStdString()), spells);
    }

    // A typed card shows the meaning and asks for the word: no meaning gives it away
    // ("（be ～d to）", not "（be supposed to）").
    void no_meaning_spells_its_headword() {
        QStringList spelled;
        for (const auto& r : list_)
            if (spells_headword(r["meaning"].get<std::string>(), r["word"].get<std::string>()))
                spelled << QString::fromStdString(r["word"].get<std::string>());
        for (const QString& w : spelled)
            qWarning("spells its headword: %s", qPrintable(w));
        QVERIFY2(spelled.isEmpty(), qPrintable(QStringLiteral("%1 meanings").arg(spelled.size())));
    }

    // No example is a near-copy of another: two sentences never share half of
    // their words ("Regular exercise is good for body and mind" twice over).
    void no_two_examples_are_alike() {
        std::vector<std::pair<std::string, std::set<std::string>>> sentences;
        static const std::regex token("[a-z']+");
        for (const auto& r : list_) {
            const std::string text = lower(r["example"].get<std::string>());
            std::set<std::string> words;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), token);
                 it != std::sregex_iterator(); ++it)
                words.insert(it->str());
            sentences.emplace_back(r["word"].get<std::string>(), std::move(words));
        }
        for (std::size_t i = 0; i < sentences.size(); ++i)
            for (std::size_t j = i + 1; j < sentences.size(); ++j) {
                const auto& a = sentences[i].second;
                const auto& b = sentences[j].second;
                std::size_t shared = 0;
                for (const auto& w : a)
                    shared += b.count(w);
                const std::size_t all = a.size() + b.size() - shared;
                QVERIFY2(2 * shared < all,
                         (sentences[i].first + " / " + sentences[j].first).c_str());
            }
    }

    // Two headwords of one family (fair and fairly) point to each other: a card
    // that names the other headword is named back by it.
    void families_of_two_headwords_are_listed_both_ways() {
        std::map<std::string, std::set<std::string>> family;
        for (const auto& r : list_)
            family[r["word"].get<std::string>()] = r["derivatives"].get<std::set<std::string>>();
        for (const auto& [word, members] : family)
            for (const std::string& m : members)
                if (family.contains(m))
                    QVERIFY2(family[m].contains(word), (m + " does not list " + word).c_str());
    }

    // Every derivative is a word a learner commonly meets: as common as COMMON, or
    // kept for a stated reason. Each exception is still rare and still listed, so the
    // table cannot grow stale.
    void derivatives_are_common() {
        std::set<std::string> kept;
        for (const Exception& e : RARE_BUT_KEPT) {
            QVERIFY2(frequency_.contains(e.word), e.word);
            QVERIFY2(frequency_.at(e.word) < COMMON, (std::string(e.word) + " is common").c_str());
            QVERIFY(std::string(e.why).size() > 20);
            kept.insert(e.word);
        }
        std::set<std::string> listed;
        QStringList rare;
        for (const auto& r : list_)
            for (const auto& d : r["derivatives"]) {
                const auto s = d.get<std::string>();
                listed.insert(s);
                // A word missing from the table is one added since it was made:
                // run tools/word_families.py again.
                QVERIFY2(frequency_.contains(s), ("no frequency for " + s).c_str());
                if (frequency_.at(s) < COMMON && !kept.contains(s))
                    rare << QString::fromStdString(r["word"].get<std::string>() + " → " + s);
            }
        for (const QString& r : rare)
            qWarning("rare: %s", qPrintable(r));
        QVERIFY2(rare.isEmpty(),
                 qPrintable(QStringLiteral("%1 rare derivatives").arg(rare.size())));
        for (const std::string& k : kept)
            QVERIFY2(listed.contains(k), (k + " is excepted but not listed").c_str());
    }

    // Most common first, so a learner reads the form they meet most before the others.
    void derivatives_most_common_first() {
        for (const auto& r : list_) {
            const auto members = r["derivatives"].get<std::vector<std::string>>();
            for (std::size_t i = 1; i < members.size(); ++i)
                QVERIFY2(
                    frequency_[members[i - 1]] >= frequency_[members[i]],
                    (r["word"].get<std::string>() + ": " + members[i - 1] + " before " + members[i])
                        .c_str());
        }
    }

    // The -ed and -ing adjectives a learner expects on a verb's card (interested,
    // challenging), from tests/records/expected_adjectives.tsv.
    void common_participle_adjectives_are_listed() {
        std::map<std::string, std::set<std::string>> family;
        for (const auto& r : list_)
            family[r["word"].get<std::string>()] = r["derivatives"].get<std::set<std::string>>();
        const auto rows = read_table("expected_adjectives.tsv");
        QVERIFY(rows.size() > 50);
        QStringList missing;
        for (const auto& row : rows) {
            QCOMPARE(row.size(), std::size_t(3));
            QVERIFY2(family.contains(row[0]), row[0].c_str());
            QVERIFY2(std::stod(row[2]) >= COMMON, row[1].c_str());
            if (!family[row[0]].contains(row[1]))
                missing << QString::fromStdString(row[0] + " → " + row[1]);
        }
        for (const QString& m : missing)
            qWarning("missing: %s", qPrintable(m));
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 expected adjectives missing").arg(missing.size())));
    }

    void first_sense_is_read_as_a_learner_reads_it_data() {
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("stops");
        QTest::addColumn<QString>("head");
        QTest::newRow("sense ends at ；") << "〔動〕～を含む、含める；伴う"
                                          << "；　"
                                          << "～を含む、含める";
        QTest::newRow("sense ends at the next part of speech") << "〔形〕主要な　〔名〕専攻科目"
                                                               << "；　"
                                                               << "主要な";
        QTest::newRow("gloss ends at 、") << "〔動〕～を提案する、勧める"
                                          << "、；　"
                                          << "～を提案する";
        QTest::newRow("a note keeps its 、") << "〔形〕（場面・目的に合って）適切な、ふさわしい"
                                             << "、；　"
                                             << "（場面・目的に合って）適切な";
        QTest::newRow("one sense only") << "〔副〕めったに～ない"
                                        << "、；　"
                                        << "めったに～ない";
    }

    void first_sense_is_read_as_a_learner_reads_it() {
        QFETCH(QString, meaning);
        QFETCH(QString, stops);
        QFETCH(QString, head);
        QCOMPARE(QString::fromStdString(head_of(meaning.toStdString(), stops.toStdString())), head);
    }

    // A new card shows the meaning and asks for the word, so the meaning must name one
    // headword: no two share their first sense after the part-of-speech mark, nor even
    // its first gloss. Near-synonyms carry a note that tells them apart
    // (正確な（誤りのない） beside 精密な（細部まで正確な）).
    void no_two_headwords_share_a_first_sense_data() {
        QTest::addColumn<QString>("stops");
        QTest::newRow("first sense") << "；　";
        QTest::newRow("first gloss") << "、；　";
    }

    void no_two_headwords_share_a_first_sense() {
        QFETCH(QString, stops);
        std::map<std::string, std::string> owner;
        QStringList shared;
        for (const auto& r : list_) {
            const auto word = r["word"].get<std::string>();
            const auto head = head_of(r["meaning"].get<std::string>(), stops.toStdString());
            QVERIFY2(!head.empty(), word.c_str());
            const auto [it, fresh] = owner.emplace(head, word);
            if (!fresh)
                shared << QString::fromStdString(it->second + " / " + word + ": " + head);
        }
        for (const QString& s : shared)
            qWarning("shared: %s", qPrintable(s));
        QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("%1 shared").arg(shared.size())));
    }

    void glosses_are_read_as_a_learner_reads_them_data() {
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QStringList>("glosses");
        QTest::newRow("senses and near-equivalents")
            << "〔動〕～を含む、含める；伴う" << QStringList{"～を含む", "含める", "伴う"};
        QTest::newRow("two parts of speech")
            << "〔形〕主要な　〔名〕専攻科目" << QStringList{"主要な", "専攻科目"};
        QTest::newRow("a note keeps its stops")
            << "〔形〕（場面・目的に合って）適切な、ふさわしい"
            << QStringList{"（場面・目的に合って）適切な", "ふさわしい"};
        QTest::newRow("a mark with no space before it")
            << "〔名〕許可証〔動〕～を許可する" << QStringList{"許可証", "～を許可する"};
    }

    void glosses_are_read_as_a_learner_reads_them() {
        QFETCH(QString, meaning);
        QFETCH(QStringList, glosses);
        QStringList got;
        for (const std::string& g : glosses_of(meaning.toStdString()))
            got << QString::fromStdString(g);
        QCOMPARE(got, glosses);
    }

    // A typed card shows the meaning: its first gloss is never word for word a gloss of
    // another headword, or the card asks for either word (injure's first gloss is
    // ～にけがをさせる, not harm's and wound's ～を傷つける).
    void no_first_gloss_is_another_headwords_gloss() {
        std::map<std::string, std::set<std::string>> owners;
        for (const auto& r : list_)
            for (const std::string& g : glosses_of(r["meaning"].get<std::string>()))
                owners[g].insert(r["word"].get<std::string>());
        QStringList shared;
        for (const auto& r : list_) {
            const auto word = r["word"].get<std::string>();
            const auto glosses = glosses_of(r["meaning"].get<std::string>());
            QVERIFY2(!glosses.empty(), word.c_str());
            for (const std::string& other : owners[glosses.front()])
                if (other != word)
                    shared << QString::fromStdString(word + " / " + other + ": " + glosses.front());
        }
        for (const QString& s : shared)
            qWarning("shared: %s", qPrintable(s));
        QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("%1 shared").arg(shared.size())));
    }

    // Every member of a family that reaches COMMON, as the scan of
    // tools/word_families.py found it, is on the card or left out for a stated
    // reason; the reasons that can be checked here are.
    void family_members_are_listed_or_explained() {
        std::map<std::string, std::set<std::string>> family;
        std::map<std::string, std::string> listed_on; // member -> a headword listing it
        for (const auto& r : list_) {
            const auto word = r["word"].get<std::string>();
            family[word] = r["derivatives"].get<std::set<std::string>>();
            for (const auto& d : family[word])
                listed_on.emplace(d, word);
        }
        std::set<std::string> reasons;
        for (const Reason& r : LEFT_OUT)
            reasons.insert(r.code);
        const auto rows = read_table("family_members.tsv");
        QVERIFY(rows.size() > 1000);
        QStringList faults;
        for (const auto& row : rows) {
            QCOMPARE(row.size(), std::size_t(4));
            const std::string& head = row[0];
            const std::string& member = row[1];
            const std::string& reason = row[3];
            const std::string who = head + " → " + member + " (" + reason + ")";
            QVERIFY2(family.contains(head), who.c_str());
            QVERIFY2(std::stod(row[2]) >= COMMON, who.c_str());
            const auto& card = family[head];
            bool ok;
            if (reason == "listed")
                ok = card.contains(member);
            else if (!reasons.contains(reason) || card.contains(member))
                ok = false;
            else if (reason == "full")
                ok = card.size() == 4 &&
                     std::all_of(card.begin(), card.end(), [&](const std::string& d) {
                         return frequency_[d] >= std::stod(row[2]);
                     });
            else if (reason == "own")
                ok = family.contains(member);
            else if (reason == "card")
                ok = listed_on.contains(member) && listed_on[member] != head;
            else if (reason == "verb")
                ok = member.starts_with(head.substr(0, head.size() - 1));
            else
                ok = true;
            if (!ok)
                faults << QString::fromStdString(who);
        }
        for (const QString& f : faults)
            qWarning("unexplained: %s", qPrintable(f));
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 family members unexplained").arg(faults.size())));
    }

    // Every more common synonym that fits a typed card's blank by part of speech, as
    // tools/word_synonyms.py lists them from WordNet, is explained; a "fixed" one names
    // the phrase of the card that only the headword fits, and the phrase is still there.
    void more_common_synonyms_are_cured_or_explained() {
        std::map<std::string, const ordered_json*> record;
        for (const auto& r : list_)
            record[r["word"].get<std::string>()] = &r;
        std::set<std::string> reasons;
        for (const Reason& r : SYNONYM_HANDLED)
            reasons.insert(r.code);
        const auto rows = read_table("synonyms.tsv");
        QVERIFY(rows.size() > 500);
        std::set<std::pair<std::string, std::string>> seen;
        QStringList faults;
        for (const auto& row : rows) {
            QVERIFY(row.size() == 4 || row.size() == 5);
            const std::string& head = row[0];
            const std::string& synonym = row[2];
            const std::string& reason = row[3];
            const std::string who = head + " → " + synonym + " (" + reason + ")";
            QVERIFY2(record.contains(head), who.c_str());
            QVERIFY2(seen.emplace(head, synonym).second, ("twice: " + who).c_str());
            const auto meaning = (*record[head])["meaning"].get<std::string>();
            const auto example = (*record[head])["example"].get<std::string>();
            bool ok = reasons.contains(reason) && row[1] == blank_part_of_speech(meaning);
            if (reason == "fixed")
                ok = ok && row.size() == 5 &&
                     (lower(example).find(lower(row[4])) != std::string::npos ||
                      meaning.find(row[4]) != std::string::npos);
            else
                ok = ok && row.size() == 4;
            if (!ok)
                faults << QString::fromStdString(who);
        }
        for (const QString& f : faults)
            qWarning("unexplained: %s", qPrintable(f));
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 synonyms unexplained").arg(faults.size())));
    }

    // Members found missing in the second edition, each far above COMMON: the scan
    // must find them and the cards must list them.
    void common_members_found_missing_are_listed_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("member");
        QTest::newRow("unique") << "unique"
                                << "uniquely";
        QTest::newRow("announce") << "announce"
                                  << "announcer";
        QTest::newRow("superior") << "superior"
                                  << "superiority";
        QTest::newRow("ethnic") << "ethnic"
                                << "ethnicity";
        QTest::newRow("common") << "common"
                                << "uncommon";
        QTest::newRow("available") << "available"
                                   << "unavailable";
        QTest::newRow("familiar") << "familiar"
                                  << "familiarity";
        QTest::newRow("flavor") << "flavor"
                                << "flavored";
    }

    void common_members_found_missing_are_listed() {
        QFETCH(QString, word);
        QFETCH(QString, member);
        bool in_table = false;
        for (const auto& row : read_table("family_members.tsv"))
            in_table = in_table || (row[0] == word.toStdString() && row[1] == member.toStdString());
        QVERIFY(in_table);
        for (const auto& r : list_)
            if (r["word"] == word.toStdString())
                QVERIFY(
                    r["derivatives"].get<std::set<std::string>>().contains(member.toStdString()));
    }
};

QTEST_GUILESS_MAIN(TestWordList)
#include "test_word_list.moc"

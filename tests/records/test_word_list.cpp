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
};

QTEST_GUILESS_MAIN(TestWordList)
#include "test_word_list.moc"

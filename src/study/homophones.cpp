/*
 * Decides whether a word typed for a spoken one is another real word with the same sound, and
 * softens the verdict if so. check_heard runs the ordinary typed check first and asks homophone
 * only about a wrong answer. homophone reduces both words to plain lower case, compares their
 * phones and then has real_word look for the typed one in the dictionary, the headwords and the
 * lexicon.
 */
#include "homophones.h"

#include <cctype>

namespace pelmora::study {

namespace {

// The word in lower case, spaces at the ends aside; empty when it is not one word of
// letters.
std::string plain_word(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    std::string out;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // One character that is neither a letter nor an apostrophe empties the result, so a phrase
        // or a hyphenated word never counts as a homophone.
        if (!std::isalpha(u) && c != '\'')
            return {};
        out += static_cast<char>(std::tolower(u));
    }
    return out;
}

bool real_word(const std::string& word, const Pronunciations& pronunciations,
               const lexicon::Lexicon* lexicon,
               std::span<const std::pair<std::string, std::string>> meanings) {
    // Any one of the three sources is enough, and the lexicon may be null.
    if (pronunciations.listed(word))
        return true;
    for (const auto& [headword, meaning] : meanings)
        if (same_word(word, headword))
            return true;
    if (lexicon && lexicon->usable())
        for (lexicon::PartOfSpeech pos : lexicon::PARTS_OF_SPEECH)
            // A word with a sense of its own in some part of speech.
            if (lexicon->share_sense(word, word, pos))
                return true;
    return false;
}

} // namespace

bool homophone(std::string_view typed, std::string_view headword,
               const Pronunciations* pronunciations, const lexicon::Lexicon* lexicon,
               std::span<const std::pair<std::string, std::string>> meanings) {
    if (!pronunciations)
        return false;
    const std::string t = plain_word(typed), h = plain_word(headword);
    if (t.empty() || h.empty() || t == h)
        return false;
    const std::vector<std::string> heard = pronunciations->phones(h);
    // Without the test for empty, two words the dictionary cannot say would compare as equal in
    // sound.
    if (heard.empty() || pronunciations->phones(t) != heard)
        return false;
    return real_word(t, *pronunciations, lexicon, meanings);
}

TypedCheck check_heard(std::string_view typed, const Asked& asked,
                       const Pronunciations* pronunciations, const lexicon::Lexicon* lexicon,
                       std::span<const std::pair<std::string, std::string>> meanings) {
    TypedCheck check = check_typed(typed, asked, lexicon);
    // A right answer or an accepted variant keeps its verdict; the sound is looked at only to
    // rescue a wrong one.
    if (check.verdict == Verdict::Wrong &&
        homophone(check.normalised, asked.headword, pronunciations, lexicon, meanings)) {
        check.verdict = Verdict::Homophone;
        // What was filled in for a wrong answer goes with that verdict, so the result does not
        // describe a mistake beside Homophone.
        check.mistake = Mistake::None;
        check.mistake_letters.clear();
        check.letters.clear(); // the letters would give the word away
    }
    return check;
}

} // namespace pelmora::study

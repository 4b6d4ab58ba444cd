#include "word_forms.h"

#include <algorithm>

namespace pelmora::study::word_forms {

namespace {

using lexicon::PartOfSpeech;

bool is_vowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool is_consonant(char c) {
    return c >= 'a' && c <= 'z' && !is_vowel(c);
}

// The vowel sounds, as groups of vowel letters; a y after a consonant is one (fly).
int syllables(std::string_view w) {
    int groups = 0;
    bool in_group = false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const bool vowel = is_vowel(w[i]) || (w[i] == 'y' && i > 0 && is_consonant(w[i - 1]));
        if (vowel && !in_group)
            ++groups;
        in_group = vowel;
    }
    return groups;
}

// The u of qu is no vowel sound of its own (quit, equip).
bool vowel_at(std::string_view w, std::size_t i) {
    return is_vowel(w[i]) && !(w[i] == 'u' && i > 0 && w[i - 1] == 'q');
}

// One vowel letter before a final consonant that doubles: stop, big, plan, quit; not
// w, x or y (snowed, boxed, played), not after two vowels (rained, cooler).
bool short_final(std::string_view w) {
    const std::size_t n = w.size();
    if (n < 2 || !is_consonant(w[n - 1]) || w[n - 1] == 'w' || w[n - 1] == 'x' || w[n - 1] == 'y' ||
        !vowel_at(w, n - 2))
        return false;
    return n == 2 || !vowel_at(w, n - 3);
}

enum class Doubling { No, Yes, Either, ByStress };

// A word of one syllable doubles; a longer one ending in -el or -al is spelt both
// ways (travelled, traveled; signalled, signaled). In any other the stress decides
// (beginning, controlled, but visited), which the spelling does not show.
Doubling doubling(std::string_view w) {
    if (!short_final(w))
        return Doubling::No;
    if (syllables(w) == 1)
        return Doubling::Yes;
    return w.ends_with("el") || w.ends_with("al") ? Doubling::Either : Doubling::ByStress;
}

bool consonant_y(std::string_view w) {
    return w.size() >= 2 && w.back() == 'y' && is_consonant(w[w.size() - 2]);
}

// w with `ending` (ed, ing, er, est) added by the rules for endings that begin
// with a vowel: a final e dropped, a final consonant y turned to i (but kept before
// i), a final consonant doubled; where the stress decides, doubled if `listed` knows
// the doubled form.
void add_vowel_ending(std::string_view w, std::string_view ending, const Listed& listed,
                      std::vector<std::string>& out) {
    const std::string word(w), tail(ending);
    const std::size_t n = w.size();
    if (w.back() == 'e') {
        if (ending != "ing")
            out.push_back(word + tail.substr(1)); // used, later, latest
        else if (w.ends_with("ie"))
            out.push_back(word.substr(0, n - 2) + "ying"); // dying, lying
        else if (n < 3 || w.ends_with("ee") || w.ends_with("oe") || w.ends_with("ye"))
            out.push_back(word + tail); // being, seeing, canoeing, dyeing
        else
            out.push_back(word.substr(0, n - 1) + tail); // making
        return;
    }
    if (consonant_y(w) && ending != "ing") {
        out.push_back(word.substr(0, n - 1) + "i" + tail); // studied, happier
        return;
    }
    const std::string doubled = word + w.back() + tail;
    switch (doubling(w)) {
    case Doubling::Yes:
        out.push_back(doubled);
        break;
    case Doubling::Either:
        out.push_back(doubled);
        out.push_back(word + tail);
        break;
    case Doubling::ByStress:
        out.push_back(listed && listed(doubled) ? doubled : word + tail);
        break;
    case Doubling::No:
        out.push_back(word + tail);
        break;
    }
}

// -s, or -es after a hissing sound, -ies after a consonant y; both after o (photos,
// potatoes).
void add_s(std::string_view w, std::vector<std::string>& out) {
    const std::string word(w);
    if (consonant_y(w)) {
        out.push_back(word.substr(0, word.size() - 1) + "ies");
    } else if (w.ends_with('s') || w.ends_with('x') || w.ends_with('z') || w.ends_with("ch") ||
               w.ends_with("sh")) {
        out.push_back(word + "es");
    } else {
        out.push_back(word + "s");
        if (w.ends_with('o'))
            out.push_back(word + "es");
    }
}

void add_once(std::vector<std::string>& list, std::string form) {
    if (std::find(list.begin(), list.end(), form) == list.end())
        list.push_back(std::move(form));
}

bool has(std::span<const PartOfSpeech> parts, PartOfSpeech p) {
    return std::find(parts.begin(), parts.end(), p) != parts.end();
}

} // namespace

std::vector<std::string> regular_forms(std::string_view word, std::span<const PartOfSpeech> parts,
                                       const Listed& listed) {
    const std::size_t space = word.find(' ');
    const std::string_view first = word.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : word.substr(space);
    std::vector<std::string> forms;
    if (first.empty() ||
        !std::all_of(first.begin(), first.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return forms;
    if (has(parts, PartOfSpeech::Noun) || has(parts, PartOfSpeech::Verb))
        add_s(first, forms);
    if (has(parts, PartOfSpeech::Verb)) {
        add_vowel_ending(first, "ed", listed, forms);
        add_vowel_ending(first, "ing", listed, forms);
    }
    if (has(parts, PartOfSpeech::Adjective) || has(parts, PartOfSpeech::Adverb)) {
        add_vowel_ending(first, "er", listed, forms);
        add_vowel_ending(first, "est", listed, forms);
    }
    std::vector<std::string> out;
    for (std::string& f : forms)
        if (f != first)
            add_once(out, f + std::string(rest));
    return out;
}

} // namespace pelmora::study::word_forms

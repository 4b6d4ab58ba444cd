#pragma once
// The regular inflected forms of an English word, spelt by the rules a learner is
// taught: -s/-es/-ies, -ed/-d/-ied, -ing with its final e dropped, a final consonant
// doubled after one short vowel (stopped, bigger), -er/-est. Irregular forms are the
// lexicon's (WordNet's exception lists), not these rules'.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon.h"

namespace pelmora::study::word_forms {

// Whether a form with its final consonant doubled is one the lexicon lists for the
// word (controlled, beginning).
using Listed = std::function<bool(const std::string& form)>;

// The forms of `word` (lower case) in the parts of speech given, without the word
// itself: a noun's plural; a verb's -s, -ed and -ing forms; an adjective's or
// adverb's -er and -est. Of a phrase ("look after") its first word is inflected.
// Where a final consonant may or may not be doubled (travelled, traveled) both are.
// Where the stress decides whether it doubles, which spelling cannot show, it is
// doubled when `listed` says so, else not (visited; controled without a lexicon).
std::vector<std::string> regular_forms(std::string_view word,
                                       std::span<const lexicon::PartOfSpeech> parts,
                                       const Listed& listed = {});

} // namespace pelmora::study::word_forms

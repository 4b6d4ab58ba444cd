#pragma once
// The regular inflected forms of an English word, spelt by the rules a learner is
// taught: -s/-es/-ies, -ed/-d/-ied, -ing with its final e dropped, a final consonant
// doubled after one short vowel (stopped, bigger), -er/-est. Irregular forms are the
// lexicon's (WordNet's exception lists), not these rules'.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon.h"

namespace word_forms {

// The forms of `word` (lower case) in the parts of speech given, without the word
// itself: a noun's plural; a verb's -s, -ed and -ing forms; an adjective's or
// adverb's -er and -est. Of a phrase ("look after") its first word is inflected.
// Where a final consonant may or may not be doubled (travelled, traveled) both are.
std::vector<std::string> regular_forms(std::string_view word,
                                       std::span<const lexicon::PartOfSpeech> parts);

} // namespace word_forms

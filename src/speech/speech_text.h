#pragma once
// Which English text a card lets the user hear: the word from the moment the card
// is on screen, its example sentence only once the answer has been shown.

#include <cstddef>
#include <string>
#include <vector>

#include "word.h"

namespace pelmora::speech {

namespace speech_text {

// The steps of one card, as far as hearing it goes.
enum class CardStep { None, Presented, Revealed, Graded };
enum class Part { Word, Example };

// The text to speak, or empty when there is nothing to hear: no card yet, the
// example before the answer, a field missing, not text or only blanks. Runs of
// white space (line breaks included) become one space.
std::string spoken_text(const records::Word& word, CardStep step, Part part);

// `text` in pieces of at most `longest` bytes, to be made into sound one at a time
// so that a newer request never waits for a long text to be made whole. A text
// that fits is one piece; a longer one is cut after the last sentence end (". ",
// "! ", "? ") that fits, else at the last space, else at the last whole character.
// The spaces cut at are dropped.
std::vector<std::string> pieces(const std::string& text, std::size_t longest);

} // namespace speech_text

} // namespace pelmora::speech

#pragma once
// Words that sound exactly like the word a dictation card speaks (right for write,
// their for there): the learner heard it right and wrote another word, which is
// asked again rather than graded. The sounds come from the speech engine's own
// pronouncing dictionary, so "the same" means what the learner heard.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexicon.h"
#include "typed_answer.h"

namespace pelmora::study {

// A pronouncing dictionary. Words are asked in lower case.
class Pronunciations {
public:
    virtual ~Pronunciations() = default;
    // The phones of `word` as the voice says it, stress marks included; empty when
    // the dictionary cannot say.
    virtual std::vector<std::string> phones(std::string_view word) const = 0;
    // Whether `word` is an entry of the dictionary itself, not only sounded out by
    // its letter rules.
    virtual bool listed(std::string_view word) const = 0;
};

// Whether `typed` is another real word pronounced exactly as `headword`: the same
// phones, stress marks included. A real word is one the dictionary lists, a headword
// of `meanings` or a word `lexicon` knows in some part of speech; a misspelling the
// letter rules happen to sound out alike ("nife" for knife) is none.
bool homophone(std::string_view typed, std::string_view headword,
               const Pronunciations* pronunciations, const lexicon::Lexicon* lexicon,
               std::span<const std::pair<std::string, std::string>> meanings);

// The check of a word typed from hearing it: the typed check of `asked`, and a wrong
// word that sounds exactly as the word asked is Homophone, retried with no letter given.
TypedCheck check_heard(std::string_view typed, const Asked& asked,
                       const Pronunciations* pronunciations, const lexicon::Lexicon* lexicon,
                       std::span<const std::pair<std::string, std::string>> meanings);

} // namespace pelmora::study

#pragma once
// What the check of a typed answer asks of a dictionary of English: the dictionary
// forms of which a word is an irregular form, the dictionary forms a word may be an
// inflection of, and whether two words share a sense. The check takes one as a
// nullable dependency, so it works (with fewer retries) without any.

#include <string>
#include <string_view>
#include <vector>

namespace pelmora::lexicon {

enum class PartOfSpeech { Noun, Verb, Adjective, Adverb };

inline constexpr PartOfSpeech PARTS_OF_SPEECH[] = {PartOfSpeech::Noun, PartOfSpeech::Verb,
                                                   PartOfSpeech::Adjective, PartOfSpeech::Adverb};

// Words are given in lower case; a phrase has its words separated by spaces.
class Lexicon {
public:
    virtual ~Lexicon() = default;

    // Whether the lexicon can answer; one that cannot gives nothing for every word.
    virtual bool usable() const = 0;
    // The dictionary forms of which `word` is an irregular form in `pos`, from the
    // lists of exceptions only: went → go, better → good and well. Empty for a word
    // that is none (supported is a regular form).
    virtual std::vector<std::string> irregular_bases(std::string_view word,
                                                     PartOfSpeech pos) const = 0;
    // The dictionary forms `word` may be an inflection of in `pos`, by the exceptions
    // and the looser suffix rules of the lexicon together (gets → get, got → get),
    // each one the lexicon knows. May be wider than the spelling rules allow.
    virtual std::vector<std::string> base_forms(std::string_view word, PartOfSpeech pos) const = 0;
    // Whether `a` and `b`, both dictionary forms, name one sense together in `pos`.
    virtual bool share_sense(std::string_view a, std::string_view b, PartOfSpeech pos) const = 0;
};

} // namespace pelmora::lexicon

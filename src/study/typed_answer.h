#pragma once
// The check of an English word typed from its meaning: whether it is right, a
// British or American spelling of the right word, the word in another form, a
// synonym, another word of the list with the same meaning, nothing, or wrong; the
// letters of the typed word against the right one; and, for a wrong word, the kind
// of spelling mistake it shows, if any. A pure function of its arguments and of
// the lexicon it is given, so the card only shows what it returns.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexicon.h"

namespace pelmora::study {

enum class Verdict {
    Right,
    RightVariant,  // a British or American spelling of the word: right, and noted
    InflectedForm, // the word asked in another form (supported, went): not graded
    Synonym,       // a word of one sense with it in the lexicon (get for receive): not graded
    SameMeaning,   // another word of the list with the same meaning: not graded
    Homophone,     // heard right, another word of the same sound (write for right): not graded
    Empty,         // nothing typed but spaces: not graded, and nothing to say
    Wrong,
};

// Whether the card waits for another try, with a note saying why: an inflected
// form, a synonym, another word of the same meaning.
bool retried(Verdict verdict);
// Whether the answer is graded right: the word or a British or American spelling.
bool graded_right(Verdict verdict);

// The kinds of spelling mistake that are named, in the order in which they are
// tried: where two fit, the first wins.
enum class Mistake {
    None,
    ThAsSZ,        // "sink" for "think", "zis" for "this"
    IeEi,          // "recieve" for "receive"
    LR,            // "lice" for "rice"
    BV,            // "bery" for "very"
    SilentLetter,  // "nife" for "knife", "hop" for "hope"
    DoubleLetter,  // "begining" for "beginning", "untill" for "until"
    Transposition, // "lenght" for "length"
    VowelPlace,    // "seperate" for "separate"
};

// One step of the typed word against the right one, in reading order.
struct LetterMark {
    enum class Kind {
        Match,   // typed and expected are the same letter (case aside)
        Wrong,   // typed stands where expected should
        Extra,   // typed has no counterpart; expected is empty
        Missing, // expected was not typed; typed is empty
    };
    Kind kind;
    std::string typed;    // one character as typed (after width folding), or empty
    std::string expected; // one character of the right word, or empty
    bool operator==(const LetterMark&) const = default;
};

struct TypedCheck {
    Verdict verdict = Verdict::Wrong;
    Mistake mistake = Mistake::None; // only for Wrong
    // The answer as read: full-width forms as ASCII, spaces and invisible format
    // characters at the ends dropped (a no-break or zero-width space a paste
    // brings), case as typed. Not UTF-8 bytes are each read as U+FFFD.
    std::string normalised;
    // The typed word against the right word, letter by letter. Empty for the
    // retried verdicts, where the right word must not be given away; for Empty
    // every letter of the right word is missing, as a card that gives up shows it.
    std::vector<LetterMark> letters;
    // The letters of the mistake, as typed → as right ("l → r"); for a silent
    // letter, the letters left out ("k"). Empty without a mistake.
    std::string mistake_letters;
};

// The card a word is typed for.
struct Asked {
    std::string_view headword;
    // The meaning as the list has it. Its marks (〔動〕 verb, 〔名〕 noun, 〔形〕
    // adjective, 〔副〕 adverb) name the parts of speech whose forms are recognised,
    // any without a mark; synonyms are looked up in its first part of speech only.
    std::string_view meaning;
    // The other headwords of the list whose meaning is the same as its meaning.
    std::span<const std::string> same_meaning;
};

// The whole check, in this order: the word or a British or American spelling of
// it (right); nothing typed (Empty); the word in another form, regular by its
// spelling rules or irregular by the lexicon's lists (InflectedForm); a word that
// shares a sense with it in the lexicon (Synonym); another headword of the same
// meaning (SameMeaning); else wrong, with the mistake named. Without a lexicon, or
// with one that cannot be used, irregular forms and synonyms are wrong like any
// other word. Case and spaces at the ends of the answer do not count; any other
// text is just wrong (never an error).
TypedCheck check_typed(std::string_view typed, const Asked& asked,
                       const lexicon::Lexicon* lexicon = nullptr);

// The check for a card that waits on no form, synonym or empty field: right, a
// spelling variant, the same meaning or wrong (nothing typed is wrong, a form is
// compared letter by letter).
TypedCheck check_typed(std::string_view typed, std::string_view headword,
                       const std::vector<std::string>& same_meaning = {});

// Whether `typed` is `headword` itself: case, full-width forms and spaces at the
// ends aside.
bool same_word(std::string_view typed, std::string_view headword);

// Whether `a` and `b` are British and American spellings of one word (either way
// round, case aside); a word is not its own variant.
bool spelling_variants(std::string_view a, std::string_view b);

// After a wrong check: when `typed` is itself a headword of the list (`meanings`,
// each headword with its meaning; matched as same_word does), that word and its
// meaning as one line, "入力した collect: 〔動〕～を集める"; empty when it is none.
std::string typed_word_meaning(std::string_view typed,
                               std::span<const std::pair<std::string, std::string>> meanings);

// One line in Japanese naming the mistake; empty for None.
const char* mistake_text(Mistake mistake);

// The note a card shows for a verdict that needs one (RightVariant and the retried
// ones), one line that names no letter of the word asked; empty for the others.
const char* verdict_note(Verdict verdict);

} // namespace pelmora::study

#pragma once
// The check of an English word typed from its meaning: whether it is right, a
// British or American spelling of the right word, another word of the list with
// the same meaning, or wrong; the letters of the typed word against the right
// one; and, for a wrong word, the kind of spelling mistake it shows, if any.
// A pure function of its arguments, so the card only shows what it returns.

#include <string>
#include <string_view>
#include <vector>

namespace study {

enum class Verdict {
    Right,
    RightVariant, // a British or American spelling of the word: right, and noted
    SameMeaning,  // another word of the list with the same meaning: not graded
    Wrong,
};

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
    // The answer as read: full-width forms as ASCII, spaces at the ends dropped,
    // case as typed. Not UTF-8 bytes are each read as U+FFFD.
    std::string normalised;
    // The typed word against the right word, letter by letter. Empty for
    // SameMeaning, where the right word must not be given away.
    std::vector<LetterMark> letters;
    // The letters of the mistake, as typed → as right ("l → r"); for a silent
    // letter, the letters left out ("k"). Empty without a mistake.
    std::string mistake_letters;
};

// `headword` is the word asked for; `same_meaning` the other headwords of the list
// whose meaning is the same as its meaning. Case and spaces at the ends of the
// answer do not count; any other text is just wrong (never an error).
TypedCheck check_typed(std::string_view typed, std::string_view headword,
                       const std::vector<std::string>& same_meaning = {});

// Whether `a` and `b` are British and American spellings of one word (either way
// round, case aside); a word is not its own variant.
bool spelling_variants(std::string_view a, std::string_view b);

// One line in Japanese naming the mistake; empty for None.
const char* mistake_text(Mistake mistake);

// The note a card shows for a verdict that needs one (RightVariant, SameMeaning);
// empty for the others.
const char* verdict_note(Verdict verdict);

} // namespace study

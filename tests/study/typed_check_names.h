#pragma once
// The typed check's results as short names, for the tables of its tests: a verdict,
// a mistake, and the letters lined up one word each.

#include <vector>

#include <QString>
#include <QStringList>

#include "typed_answer.h"

namespace pelmora::test_support {

inline QString verdict_name(study::Verdict v) {
    switch (v) {
    case study::Verdict::Right:
        return "right";
    case study::Verdict::RightVariant:
        return "variant";
    case study::Verdict::InflectedForm:
        return "form";
    case study::Verdict::Synonym:
        return "synonym";
    case study::Verdict::SameMeaning:
        return "same meaning";
    case study::Verdict::Empty:
        return "empty";
    case study::Verdict::Homophone:
        return "homophone";
    case study::Verdict::Wrong:
        return "wrong";
    }
    return "?";
}

inline QString mistake_name(study::Mistake m) {
    switch (m) {
    case study::Mistake::None:
        return "none";
    case study::Mistake::ThAsSZ:
        return "th";
    case study::Mistake::IeEi:
        return "ie/ei";
    case study::Mistake::LR:
        return "l/r";
    case study::Mistake::BV:
        return "b/v";
    case study::Mistake::SilentLetter:
        return "silent";
    case study::Mistake::DoubleLetter:
        return "double";
    case study::Mistake::Transposition:
        return "neighbours";
    case study::Mistake::VowelPlace:
        return "vowel";
    }
    return "?";
}

// The marks one word each, space-separated: "x" a match as typed ("X=x" where the
// case differs), "x/y" x typed for y, "+x" x extra, "-y" y missing.
inline QString marks_text(const std::vector<study::LetterMark>& marks) {
    QStringList out;
    for (const study::LetterMark& m : marks) {
        const QString typed = QString::fromStdString(m.typed);
        const QString expected = QString::fromStdString(m.expected);
        switch (m.kind) {
        case study::LetterMark::Kind::Match:
            out << (typed == expected ? typed : typed + "=" + expected);
            break;
        case study::LetterMark::Kind::Wrong:
            out << typed + "/" + expected;
            break;
        case study::LetterMark::Kind::Extra:
            out << "+" + typed;
            break;
        case study::LetterMark::Kind::Missing:
            out << "-" + expected;
            break;
        }
    }
    return out.join(' ');
}

} // namespace pelmora::test_support

#include "typed_answer.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>

#include "card_text.h"
#include "isolated_text.h"
#include "word_forms.h"

namespace pelmora::study {

namespace {

using Text = std::u32string;
using View = std::u32string_view;
using Names = std::span<const std::string_view>;

// ---------------------------------------------------------------- reading the text

constexpr char32_t REPLACEMENT = 0xFFFD;

// Code points of UTF-8 text; a byte that does not begin a well-formed sequence
// (overlong, surrogate, beyond U+10FFFF, cut short) reads as U+FFFD, so that no
// input is an error.
Text decode(std::string_view s) {
    Text out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        char32_t cp = 0, least = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2, cp = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, cp = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, cp = b & 0x07, least = 0x10000;
        }
        bool ok = length != 0 && i + length <= s.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        ok = ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(ok ? cp : REPLACEMENT);
        i += ok ? length : 1;
    }
    return out;
}

void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string utf8(View text) {
    std::string out;
    for (char32_t c : text)
        encode(c, out);
    return out;
}

// What may stand at the ends of a pasted word without being seen: the Unicode
// spaces (White_Space) and the invisible format characters (Cf), such as the
// no-break space, the zero-width space, the byte order mark and direction marks.
bool is_space(char32_t c) {
    constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x0009, 0x000D},   {0x0020, 0x0020},   {0x0085, 0x0085},   {0x00A0, 0x00A0},
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
        {0x070F, 0x070F},   {0x08E2, 0x08E2},   {0x1680, 0x1680},   {0x180E, 0x180E},
        {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},
        {0x3000, 0x3000},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
        {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    };
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [c](const auto& r) { return c >= r.first && c <= r.second; });
}

// A Japanese keyboard left in full-width mode types U+FF01–U+FF5E for the ASCII
// characters and U+3000 for the space.
char32_t narrow(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFEE0;
    return c == 0x3000 ? U' ' : c;
}

// Case is folded for ASCII and Latin-1 letters only: the words of the list are
// English, and a letter beyond them never equals one of theirs anyway.
char32_t lower(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    return c;
}

// Full-width forms narrowed, spaces at the ends dropped, case kept.
Text read_answer(std::string_view s) {
    Text t = decode(s);
    std::transform(t.begin(), t.end(), t.begin(), narrow);
    const auto first = std::find_if_not(t.begin(), t.end(), is_space);
    const auto last = std::find_if_not(t.rbegin(), t.rend(), is_space).base();
    return first < last ? Text(first, last) : Text();
}

Text folded(View t) {
    Text out(t);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

bool is_vowel(char32_t c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool is_consonant(char32_t c) {
    return c >= 'a' && c <= 'z' && !is_vowel(c);
}

bool one_of(std::string_view s, Names names) {
    return std::find(names.begin(), names.end(), s) != names.end();
}

bool ends_with_one_of(std::string_view s, Names names) {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view n) { return s.ends_with(n); });
}

// -------------------------------------------------- British and American spellings

// A rule says that stem + british + ending and stem + american + ending are one
// word spelt two ways, for the stems and endings `fits` allows. The stems are
// narrow on purpose: a typo that happens to follow a rule ("sailour") must stay
// wrong.
struct SpellingRule {
    std::string_view british;
    std::string_view american;
    bool (*fits)(std::string_view stem, std::string_view ending);
};

// colour/color, honourable/honorable, neighbourhood/neighborhood. Only these stems:
// sailor, tailor, senior, error, author and most -or words have no -our form.
constexpr std::string_view OUR_STEMS[] = {
    "col",  "hon", "fav",    "flav", "behavi", "neighb", "lab",    "harb", "arb",  "hum",   "rum",
    "tum",  "vap", "od",     "arm",  "rig",    "vig",    "val",    "parl", "savi", "sav",   "ranc",
    "cand", "ard", "splend", "ferv", "succ",   "dol",    "endeav", "clam", "glam", "clang", "trem"};
// Not -ous, -ary, -ation: humorous, honorary, coloration are one spelling.
// -ise and -ize for colourise/colorize, with the -ise/-ize rule on top.
constexpr std::string_view OUR_ENDINGS[] = {
    "",    "s",     "ed",   "ing",   "er",      "ers", "ite",  "ites", "able",  "ably",
    "ful", "fully", "less", "hood",  "hoods",   "ist", "ists", "ism",  "y",     "ies",
    "ise", "ised",  "ises", "ising", "isation", "ize", "ized", "izes", "izing", "ization"};

bool fits_our(std::string_view stem, std::string_view ending) {
    return one_of(ending, OUR_ENDINGS) && ends_with_one_of(stem, OUR_STEMS);
}

// centre/center, metre/meter, fibre/fiber. Not enter, letter, number, thermometer.
constexpr std::string_view RE_STEMS_AFTER_ANY[] = {"cent", "theat", "spect"};
constexpr std::string_view RE_STEMS[] = {
    "met", "kilomet", "centimet", "millimet", "lit",     "millilit", "centilit",
    "fib", "somb",    "lust",     "lacklust", "calib",   "sab",      "scept",
    "mit", "meag",    "goit",     "och",      "sepulch", "reconnoit"};

bool re_stem(std::string_view stem) {
    return one_of(stem, RE_STEMS) || ends_with_one_of(stem, RE_STEMS_AFTER_ANY);
}
bool fits_re(std::string_view stem, std::string_view ending) {
    return (ending.empty() || ending == "s") && re_stem(stem);
}
// centred/centered, centring/centering
bool fits_re_verb(std::string_view stem, std::string_view ending) {
    return ending.empty() && re_stem(stem);
}

// realise/realize, organisation/organization. The words spelt -ise on both sides
// (advise, exercise, surprise, -wise) and -size on both sides are left out.
constexpr std::string_view IZE_ENDINGS[] = {"e",   "es",    "ed",     "er",      "ers",
                                            "ing", "ation", "ations", "ational", "able"};
constexpr std::string_view ISE_ONLY[] = {
    "adv",   "advert", "chast",   "compr", "comprom",  "desp", "dev",  "enterpr", "exc",
    "exerc", "franch", "improv",  "inc",   "merchand", "prem", "rev",  "superv",  "surm",
    "surpr", "telev",  "circumc", "dem",   "expert",   "prec", "conc", "prom",    "treat",
    "parad", "mort",   "sunr",    "val",   "repr",     "appr", "caps", "downs"};
constexpr std::string_view SIZE_ONLY[] = {"overs", "unders", "supers", "outs"};

bool fits_ize(std::string_view stem, std::string_view ending) {
    return one_of(ending, IZE_ENDINGS) && stem.size() >= 3 &&
           is_consonant(static_cast<unsigned char>(stem.back())) && stem.back() != 'w' &&
           !ends_with_one_of(stem, ISE_ONLY) && !ends_with_one_of(stem, SIZE_ONLY);
}

// analyse/analyze, paralyse/paralyze
bool fits_yze(std::string_view stem, std::string_view ending) {
    constexpr std::string_view endings[] = {"e", "es", "ed", "er", "ers", "ing"};
    return one_of(ending, endings) && stem.size() >= 3 && stem.back() == 'l';
}

// travelled/traveled, cancelling/canceling, counsellor/counselor: British doubles
// the l of an unstressed last syllable. Not where the syllable is stressed (propel,
// excel, rebel) or the word ends in -ll everywhere (install, recall, quell).
constexpr std::string_view LL_ENDINGS[] = {"ed", "ing", "er", "ers", "or", "ors"};
constexpr std::string_view LL_BOTH[] = {"pe",     "exce",    "rebe", "sta", "ca",   "fa",
                                        "ba",     "enthra",  "appa", "te",  "rese", "outse",
                                        "overse", "underse", "spe",  "que"};

bool fits_ll(std::string_view stem, std::string_view ending) {
    const auto vowels = std::count_if(
        stem.begin(), stem.end(), [](char c) { return is_vowel(static_cast<unsigned char>(c)); });
    return one_of(ending, LL_ENDINGS) && stem.size() >= 3 &&
           (stem.back() == 'e' || stem.back() == 'a') && vowels >= 2 &&
           !ends_with_one_of(stem, LL_BOTH);
}

// catalogue/catalog, dialogue/dialog, analogue/analog
bool fits_ogue(std::string_view stem, std::string_view ending) {
    constexpr std::string_view not_ogue[] = {"backl", "webl"};
    return (ending.empty() || ending == "s") && stem.size() >= 3 && stem.back() == 'l' &&
           !ends_with_one_of(stem, not_ogue);
}

// Words that differ elsewhere, each as a whole word with a few endings.
bool fits_word(std::string_view stem, std::string_view ending) {
    constexpr std::string_view endings[] = {"",     "s",    "d",     "ed",   "ing", "er",
                                            "ers",  "ly",   "al",    "ally", "ism", "ian",
                                            "ians", "ment", "ments", "ness", "y"};
    return stem.empty() && one_of(ending, endings);
}

// fulfil/fulfill, enrolment/enrollment; but fulfilled and enrolled everywhere.
bool fits_single_l(std::string_view stem, std::string_view ending) {
    constexpr std::string_view endings[] = {"", "s", "ment", "ments"};
    return stem.empty() && one_of(ending, endings);
}

constexpr SpellingRule SPELLING_RULES[] = {
    {"our", "or", fits_our},
    {"re", "er", fits_re},
    {"red", "ered", fits_re_verb},
    {"ring", "ering", fits_re_verb},
    {"is", "iz", fits_ize},
    {"ys", "yz", fits_yze},
    {"ll", "l", fits_ll},
    {"ogue", "og", fits_ogue},
    {"defence", "defense", fits_word},
    {"offence", "offense", fits_word},
    {"pretence", "pretense", fits_word},
    {"licence", "license", fits_word},
    {"practise", "practice", fits_word},
    {"practising", "practicing", fits_word},
    {"grey", "gray", fits_word},
    {"programme", "program", fits_word},
    {"aluminium", "aluminum", fits_word},
    {"mould", "mold", fits_word},
    {"smoulder", "smolder", fits_word},
    {"plough", "plow", fits_word},
    {"jewellery", "jewelry", fits_word},
    {"pyjamas", "pajamas", fits_word},
    {"sceptic", "skeptic", fits_word},
    {"ageing", "aging", fits_word},
    {"judgement", "judgment", fits_word},
    {"acknowledgement", "acknowledgment", fits_word},
    {"fulfil", "fulfill", fits_single_l},
    {"enrol", "enroll", fits_single_l},
    {"instil", "instill", fits_single_l},
    {"distil", "distill", fits_single_l},
    {"instal", "install", fits_single_l},
    {"skilful", "skillful", fits_word},
    {"wilful", "willful", fits_word},
    {"woollen", "woolen", fits_word},
    {"cosy", "cozy", fits_word},
    {"moustache", "mustache", fits_word},
    {"manoeuvre", "maneuver", fits_word},
    {"encyclopaedia", "encyclopedia", fits_word},
    {"paediatric", "pediatric", fits_word},
    {"anaemia", "anemia", fits_word},
    {"oestrogen", "estrogen", fits_word},
    {"foetus", "fetus", fits_word},
    {"diarrhoea", "diarrhea", fits_word},
    {"sulphur", "sulfur", fits_word},
    {"artefact", "artifact", fits_word},
    {"axe", "ax", fits_word},
    {"yoghurt", "yogurt", fits_word},
    {"aeroplane", "airplane", fits_word},
};

// Every spelling one rule makes of `word`, either way round.
std::vector<std::string> respelt(const std::string& word) {
    std::vector<std::string> out;
    const auto swap_all = [&](std::string_view from, std::string_view to, const SpellingRule& r) {
        for (auto at = word.find(from); at != std::string::npos; at = word.find(from, at + 1)) {
            const std::string_view stem = std::string_view(word).substr(0, at);
            const std::string_view ending = std::string_view(word).substr(at + from.size());
            if (r.fits(stem, ending))
                out.push_back(std::string(stem).append(to).append(ending));
        }
    };
    for (const SpellingRule& r : SPELLING_RULES) {
        swap_all(r.british, r.american, r);
        swap_all(r.american, r.british, r);
    }
    return out;
}

// One rule, or two (colourise/colorize), turn one word into the other.
bool word_variants(const std::string& a, const std::string& b) {
    // Two rules change a word's length by four letters at most (programme, catalogue);
    // a longer answer, say a pasted page, is not tried.
    const auto growth = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (a == b || growth > 4)
        return false;
    for (const std::string& once : respelt(a)) {
        if (once == b)
            return true;
        for (const std::string& twice : respelt(once))
            if (twice == b)
                return true;
    }
    return false;
}

std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> words;
    std::size_t at = 0;
    for (std::size_t space = s.find(' '); space != std::string::npos; space = s.find(' ', at)) {
        words.push_back(s.substr(at, space - at));
        at = space + 1;
    }
    words.push_back(s.substr(at));
    return words;
}

// Both folded; word by word, each the same or a variant, at least one a variant.
bool variants(View a, View b) {
    const auto wa = words_of(utf8(a)), wb = words_of(utf8(b));
    if (wa.size() != wb.size())
        return false;
    bool differs = false;
    for (std::size_t i = 0; i < wa.size(); ++i) {
        if (wa[i] == wb[i])
            continue;
        if (!word_variants(wa[i], wb[i]))
            return false;
        differs = true;
    }
    return differs;
}

// ------------------------------------------------------------ kinds of mistake

// Each test takes the typed word and the right one, both folded and different, and
// gives the letters of the mistake if it is of its kind.
using Letters = std::optional<std::string>;

std::string arrow(View typed, View right) {
    return utf8(typed) + " → " + utf8(right);
}

void add_once(std::vector<std::string>& list, std::string item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(std::move(item));
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& item : list)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Each "th" of the right word either typed as it is or as s or z, the rest the same.
Letters th_as_s_or_z(View t, View h) {
    std::vector<std::string> found;
    std::size_t i = 0, j = 0;
    while (i < t.size() && j < h.size()) {
        if (h.substr(j, 2) == U"th" && (t[i] == 's' || t[i] == 'z')) {
            add_once(found, arrow(t.substr(i, 1), U"th"));
            i += 1, j += 2;
        } else if (t[i] == h[j]) {
            ++i, ++j;
        } else {
            return std::nullopt;
        }
    }
    if (i != t.size() || j != h.size() || found.empty())
        return std::nullopt;
    return joined(found);
}

// The one place where the words differ, when it is two neighbouring letters.
std::optional<std::size_t> swapped_at(View t, View h) {
    if (t.size() != h.size())
        return std::nullopt;
    const auto at =
        static_cast<std::size_t>(std::mismatch(t.begin(), t.end(), h.begin()).first - t.begin());
    if (at + 1 >= t.size() || t[at] != h[at + 1] || t[at + 1] != h[at] ||
        t.substr(at + 2) != h.substr(at + 2))
        return std::nullopt;
    return at;
}

Letters ie_ei(View t, View h) {
    const auto at = swapped_at(t, h);
    if (!at || !((t[*at] == 'i' && t[*at + 1] == 'e') || (t[*at] == 'e' && t[*at + 1] == 'i')))
        return std::nullopt;
    return arrow(t.substr(*at, 2), h.substr(*at, 2));
}

Letters neighbours(View t, View h) {
    const auto at = swapped_at(t, h);
    if (!at)
        return std::nullopt;
    return arrow(t.substr(*at, 2), h.substr(*at, 2));
}

// Every difference one of the two letters for the other. When both words hold as
// many of each ("gilr" for "girl"), the letters were only moved, not confused.
Letters confused(View t, View h, char32_t a, char32_t b) {
    if (t.size() != h.size() ||
        std::count(t.begin(), t.end(), a) == std::count(h.begin(), h.end(), a))
        return std::nullopt;
    std::vector<std::string> found;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == h[i])
            continue;
        if (!((t[i] == a && h[i] == b) || (t[i] == b && h[i] == a)))
            return std::nullopt;
        add_once(found, arrow(t.substr(i, 1), h.substr(i, 1)));
    }
    return joined(found);
}

Letters l_r(View t, View h) {
    return confused(t, h, 'l', 'r');
}
Letters b_v(View t, View h) {
    return confused(t, h, 'b', 'v');
}

// Letters that are written but not spoken, where they stand: `letters` between
// `before` and `after` in the right word. `at_start`: nothing comes before
// `before`. `at_end`: only an inflection comes after `after`.
struct SilentLetter {
    View letters;
    View before;
    View after;
    bool at_start = false;
    bool at_end = false;
};

constexpr SilentLetter SILENT_LETTERS[] = {
    {U"k", U"", U"n", true},         // knife, know
    {U"g", U"", U"n", true},         // gnaw
    {U"g", U"", U"n", false, true},  // sign, foreign, design
    {U"w", U"", U"r", true},         // write, wrong
    {U"w", U"s", U"er"},             // answer
    {U"w", U"s", U"ord"},            // sword
    {U"b", U"m", U"", false, true},  // climb, lamb, thumb
    {U"b", U"de", U"t"},             // debt
    {U"b", U"ou", U"t"},             // doubt
    {U"b", U"su", U"tl"},            // subtle
    {U"t", U"s", U"en"},             // listen, fasten
    {U"t", U"f", U"en"},             // often
    {U"t", U"s", U"le"},             // castle, whistle
    {U"t", U"", U"ch"},              // watch, kitchen
    {U"h", U"w", U"", true},         // what, where
    {U"h", U"", U"onest", true},     // honest
    {U"h", U"", U"onor", true},      // honor
    {U"h", U"", U"onour", true},     // honour
    {U"h", U"", U"our", true},       // hour
    {U"h", U"", U"eir", true},       // heir
    {U"h", U"g", U"", true},         // ghost
    {U"h", U"r", U"", true},         // rhythm
    {U"h", U"ex", U"", true},        // exhibit, exhaust
    {U"h", U"sc", U""},              // school, schedule
    {U"h", U"tec", U""},             // technology
    {U"h", U"c", U"em", true},       // chemistry
    {U"h", U"c", U"or", true},       // chorus
    {U"h", U"c", U"aos", true},      // chaos
    {U"gh", U"i", U"t"},             // night, light
    {U"gh", U"i", U"", false, true}, // high, sigh
    {U"gh", U"u", U"t"},             // thought, daughter
    {U"gh", U"ei", U""},             // eight, weigh, neighbour
    {U"l", U"a", U"k"},              // walk, talk
    {U"l", U"a", U"f"},              // half
    {U"l", U"a", U"m"},              // calm, palm
    {U"l", U"o", U"k"},              // folk
    {U"l", U"ou", U"d"},             // could, would
    {U"p", U"", U"s", true},         // psychology
    {U"n", U"m", U"", false, true},  // autumn, column
    {U"s", U"i", U"l"},              // island
    {U"c", U"s", U"e"},              // scene, science
    {U"c", U"s", U"i"},              // scissors
    {U"d", U"", U"ge"},              // bridge, judge, knowledge
};

bool inflection(View rest) {
    return rest.empty() || rest == U"s" || rest == U"ed" || rest == U"ing";
}

bool silent_at(View h, std::size_t at, std::size_t count) {
    const View head = h.substr(0, at), gone = h.substr(at, count), tail = h.substr(at + count);
    for (const SilentLetter& s : SILENT_LETTERS) {
        if (gone != s.letters || !(s.at_start ? head == s.before : head.ends_with(s.before)) ||
            !tail.starts_with(s.after) || (s.at_end && !inflection(tail.substr(s.after.size()))))
            continue;
        return true;
    }
    // The e that lengthens the vowel before it: hope, make, lovely, definitely.
    constexpr View after_e[] = {U"",      U"s",    U"ly",   U"ful", U"ment",
                                U"ments", U"less", U"ness", U"ty"};
    return gone == U"e" && at >= 2 && is_consonant(h[at - 1]) && is_vowel(h[at - 2]) &&
           std::find(std::begin(after_e), std::end(after_e), tail) != std::end(after_e);
}

// The right word with one or two letters left out, where they are silent.
Letters silent(View t, View h) {
    if (h.size() <= t.size() || h.size() - t.size() > 2)
        return std::nullopt;
    const std::size_t count = h.size() - t.size();
    const auto prefix =
        static_cast<std::size_t>(std::mismatch(t.begin(), t.end(), h.begin()).first - t.begin());
    const auto suffix = static_cast<std::size_t>(
        std::mismatch(t.rbegin(), t.rend(), h.rbegin()).first - t.rbegin());
    for (std::size_t at = t.size() - suffix; at <= prefix; ++at)
        if (silent_at(h, at, count))
            return utf8(h.substr(at, count));
    return std::nullopt;
}

// Letters with how many times each stands in a row.
std::vector<std::pair<char32_t, std::size_t>> runs(View s) {
    std::vector<std::pair<char32_t, std::size_t>> out;
    for (char32_t c : s) {
        if (!out.empty() && out.back().first == c)
            ++out.back().second;
        else
            out.emplace_back(c, 1);
    }
    return out;
}

// The same letters in the same order, where some that stand twice in one stand
// once in the other.
Letters doubled(View t, View h) {
    const auto rt = runs(t), rh = runs(h);
    if (rt.size() != rh.size())
        return std::nullopt;
    std::vector<std::string> found;
    for (std::size_t i = 0; i < rt.size(); ++i) {
        const auto [c, n] = rt[i];
        const auto [d, m] = rh[i];
        if (c != d || !(n == m || (n == 1 && m == 2) || (n == 2 && m == 1)))
            return std::nullopt;
        if (n != m)
            add_once(found, arrow(Text(n, c), Text(m, d)));
    }
    return joined(found);
}

// One or two vowels typed as other vowels (seperate, definately), or a vowel moved
// more than one place (a move of one place is two neighbours swapped).
Letters vowels(View t, View h) {
    if (t.size() != h.size())
        return std::nullopt;
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] != h[i])
            differ.push_back(i);
    if (differ.size() <= 2 && std::all_of(differ.begin(), differ.end(), [&](std::size_t i) {
            return is_vowel(t[i]) && is_vowel(h[i]);
        })) {
        std::vector<std::string> found;
        for (std::size_t i : differ)
            add_once(found, arrow(t.substr(i, 1), h.substr(i, 1)));
        return joined(found);
    }
    const std::size_t a = differ.front(), b = differ.back(), n = b - a + 1;
    const View ts = t.substr(a, n), hs = h.substr(a, n);
    const bool moved_back =
        is_vowel(hs.front()) && ts.substr(0, n - 1) == hs.substr(1) && ts.back() == hs.front();
    const bool moved_forward =
        is_vowel(hs.back()) && ts.substr(1) == hs.substr(0, n - 1) && ts.front() == hs.back();
    if (n >= 3 && (moved_back || moved_forward))
        return arrow(ts, hs);
    return std::nullopt;
}

struct MistakeKind {
    Mistake mistake;
    const char* text;
    Letters (*test)(View typed, View right);
};

// Tried in this order; the first that fits is named. A kind that says more about
// the letters comes before one that says less: ie/ei (recieve, freind) is also two
// neighbours swapped and two vowels typed wrong; two neighbours swapped (becuase,
// probelm) are also vowels typed wrong or moved. L/R and B/V need words of one
// length, so they never meet a letter left out or doubled (colect is doubling).
constexpr MistakeKind MISTAKE_KINDS[] = {
    {Mistake::ThAsSZ, "TH を S や Z で書いた誤り", th_as_s_or_z},
    {Mistake::IeEi, "ie と ei の取り違え", ie_ei},
    {Mistake::LR, "L と R の取り違え", l_r},
    {Mistake::BV, "B と V の取り違え", b_v},
    {Mistake::SilentLetter, "発音しない文字（黙字）の書き落とし", silent},
    {Mistake::DoubleLetter, "重ねる文字の抜け・重ね過ぎ", doubled},
    {Mistake::Transposition, "隣り合う2文字の入れ替わり", neighbours},
    {Mistake::VowelPlace, "母音の取り違え・位置違い", vowels},
};

// ------------------------------------------------------------- letter by letter

// Longer answers are compared in their first part only; the rest is one extra mark.
constexpr std::size_t COMPARED = 200;

// An alignment of least edits (Levenshtein). Read back from the end, a match is
// taken first, then a wrong letter, then an extra one, then a missing one.
std::vector<LetterMark> letter_marks(View typed, View right) {
    const View t = typed.substr(0, COMPARED);
    const Text tf = folded(t), rf = folded(right);
    const std::size_t n = t.size(), m = right.size();
    std::vector<std::size_t> d((n + 1) * (m + 1));
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& {
        return d[i * (m + 1) + j];
    };
    for (std::size_t i = 0; i <= n; ++i)
        at(i, 0) = i;
    for (std::size_t j = 0; j <= m; ++j)
        at(0, j) = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            at(i, j) = std::min({at(i - 1, j - 1) + (tf[i - 1] == rf[j - 1] ? 0 : 1),
                                 at(i - 1, j) + 1, at(i, j - 1) + 1});

    const auto one = [](View s, std::size_t i) {
        return utf8(s.substr(i, 1));
    };
    std::vector<LetterMark> marks;
    std::size_t i = n, j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && tf[i - 1] == rf[j - 1] && at(i, j) == at(i - 1, j - 1)) {
            marks.push_back({LetterMark::Kind::Match, one(t, i - 1), one(right, j - 1)});
            --i, --j;
        } else if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + 1) {
            marks.push_back({LetterMark::Kind::Wrong, one(t, i - 1), one(right, j - 1)});
            --i, --j;
        } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            marks.push_back({LetterMark::Kind::Extra, one(t, i - 1), ""});
            --i;
        } else {
            marks.push_back({LetterMark::Kind::Missing, "", one(right, j - 1)});
            --j;
        }
    }
    std::reverse(marks.begin(), marks.end());
    if (typed.size() > n)
        marks.push_back({LetterMark::Kind::Extra, utf8(typed.substr(n)), ""});
    return marks;
}

} // namespace

bool spelling_variants(std::string_view a, std::string_view b) {
    return variants(folded(read_answer(a)), folded(read_answer(b)));
}

namespace {

using lexicon::PartOfSpeech;

// The first word and what follows it (" after" of "look after").
std::pair<std::string_view, std::string_view> split_first(std::string_view s) {
    const std::size_t space = std::min(s.find(' '), s.size());
    return {s.substr(0, space), s.substr(space)};
}

bool contains(const std::vector<std::string>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// The typed word (folded) as a form of the headword: one of its regular forms or a
// British or American spelling of one, or a form the lexicon lists as irregular.
bool inflected(const std::string& t, const std::string& h, std::span<const PartOfSpeech> parts,
               const lexicon::Lexicon* lexicon) {
    // Of a phrase, the first word: "took care of" for "take care of".
    const auto [tf, trest] = split_first(t);
    const auto [hf, hrest] = split_first(h);
    const auto irregular = [&](std::string_view form) {
        for (PartOfSpeech pos : parts)
            if (contains(lexicon->irregular_bases(form, pos), hf))
                return true;
        return false;
    };
    study::word_forms::Listed listed;
    if (lexicon)
        listed = [&](const std::string& form) {
            return irregular(form);
        };
    for (const std::string& form : study::word_forms::regular_forms(h, parts, listed))
        if (t == form || variants(decode(t), decode(form)))
            return true;
    return lexicon && trest == hrest && irregular(tf);
}

// The typed word (folded), or a dictionary form of it, shares a sense with the
// headword in the part of speech the meaning names first.
bool synonym(const std::string& t, const std::string& h, std::optional<PartOfSpeech> pos,
             const lexicon::Lexicon* lexicon) {
    if (!lexicon || !pos)
        return false;
    if (lexicon->share_sense(t, h, *pos))
        return true;
    // A form the lexicon's looser rules read as the headword itself ("makeing") is a
    // misspelling, not a synonym.
    for (const std::string& base : lexicon->base_forms(t, *pos))
        if (base != h && lexicon->share_sense(base, h, *pos))
            return true;
    return false;
}

TypedCheck check(std::string_view typed, const Asked& asked, const lexicon::Lexicon* lexicon,
                 bool retries) {
    TypedCheck check;
    const Text answer = read_answer(typed), right = read_answer(asked.headword);
    const Text t = folded(answer), h = folded(right);
    check.normalised = utf8(answer);
    if (t == h || variants(t, h)) {
        check.verdict = t == h ? Verdict::Right : Verdict::RightVariant;
        check.letters = letter_marks(answer, right);
        return check;
    }
    if (retries && t.empty()) {
        check.verdict = Verdict::Empty;
        check.letters = letter_marks(answer, right);
        return check;
    }
    const std::string ts = utf8(t), hs = utf8(h);
    if (retries) {
        const bool usable = lexicon && lexicon->usable();
        const lexicon::Lexicon* known = usable ? lexicon : nullptr;
        const std::vector<PartOfSpeech> parts = study::card_text::parts_of_speech(asked.meaning);
        if (inflected(ts, hs, parts, known)) {
            check.verdict = Verdict::InflectedForm;
            return check;
        }
        if (synonym(ts, hs, study::card_text::first_part_of_speech(asked.meaning), known)) {
            check.verdict = Verdict::Synonym;
            return check;
        }
    }
    for (const std::string& other : asked.same_meaning) {
        const Text o = folded(read_answer(other));
        if (!t.empty() && (t == o || variants(t, o))) {
            check.verdict = Verdict::SameMeaning;
            return check;
        }
    }
    check.verdict = Verdict::Wrong;
    check.letters = letter_marks(answer, right);
    // Every kind changes the length by two letters at most.
    if (t.empty() || t.size() > h.size() + 2 || h.size() > t.size() + 2)
        return check;
    for (const MistakeKind& kind : MISTAKE_KINDS) {
        if (Letters letters = kind.test(t, h)) {
            check.mistake = kind.mistake;
            check.mistake_letters = std::move(*letters);
            break;
        }
    }
    return check;
}

} // namespace

TypedCheck check_typed(std::string_view typed, const Asked& asked,
                       const lexicon::Lexicon* lexicon) {
    return check(typed, asked, lexicon, true);
}

TypedCheck check_typed(std::string_view typed, std::string_view headword,
                       const std::vector<std::string>& same_meaning) {
    return check(typed, Asked{headword, {}, same_meaning}, nullptr, false);
}

bool same_word(std::string_view typed, std::string_view headword) {
    const Text t = folded(read_answer(typed));
    return !t.empty() && t == folded(read_answer(headword));
}

std::string typed_word_meaning(std::string_view typed,
                               std::span<const std::pair<std::string, std::string>> meanings) {
    for (const auto& [headword, meaning] : meanings)
        if (same_word(typed, headword))
            return "入力した " + records::isolated(headword) + ": " + records::isolated(meaning);
    return {};
}

bool retried(Verdict verdict) {
    return verdict == Verdict::InflectedForm || verdict == Verdict::Synonym ||
           verdict == Verdict::SameMeaning || verdict == Verdict::Homophone;
}

bool graded_right(Verdict verdict) {
    return verdict == Verdict::Right || verdict == Verdict::RightVariant;
}

const char* mistake_text(Mistake mistake) {
    for (const MistakeKind& kind : MISTAKE_KINDS)
        if (kind.mistake == mistake)
            return kind.text;
    return "";
}

const char* verdict_note(Verdict verdict) {
    switch (verdict) {
    case Verdict::RightVariant:
        return "イギリス英語とアメリカ英語のつづりの違いです（正解）";
    case Verdict::InflectedForm:
        return "変化形です。原形（辞書に載っている形）で入力してください";
    case Verdict::Synonym:
        return "意味は合っていますが、問われているのは別の単語です";
    case Verdict::SameMeaning:
        return "同じ意味の単語ですが、問われているのは別の単語です";
    case Verdict::Homophone:
        return "発音は同じですが、別の単語です。もう一度入力してください";
    default:
        return "";
    }
}

} // namespace pelmora::study

#include "card_text.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "isolated_text.h"

namespace pelmora::study::card_text {

using records::isolated;

std::string question_text(const records::Word& word, long long counter) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about `"Q" + std::string`.
    std::string text = "Q";
    text += std::to_string(counter);
    text += ": ";
    text += isolated(word.word);
    text += "（登録番号#";
    text += word.rank ? isolated(*word.rank) : "?";
    text += "）";
    return text;
}

std::string answer_text(const records::Word& word) {
    std::string derivatives;
    bool first = true;
    for (const std::string& d : word.derivatives) {
        if (!first)
            derivatives += ", ";
        first = false;
        derivatives += isolated(d);
    }
    return "意味: " + isolated(word.meaning) + "\n派生語: " + derivatives +
           "\n例文: " + isolated(word.example);
}

namespace {

// The length in bytes of the UTF-8 character that begins with `lead`.
std::size_t char_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

constexpr std::string_view PARTICLES[] = {"から", "を", "に", "が", "と", "で", "へ"};

} // namespace

std::vector<std::string> glosses(std::string_view meaning) {
    std::vector<std::string> out;
    std::string current;
    // The gloss so far is only a swung dash or a note: a particle here joins it.
    bool after_slot = false;
    int depth = 0; // inside （…）, (…) or 〔…〕
    const auto finish = [&] {
        if (!current.empty())
            out.push_back(std::move(current));
        current.clear();
        after_slot = false;
    };
    for (std::size_t i = 0; i < meaning.size();) {
        const std::size_t n = char_length(static_cast<unsigned char>(meaning[i]));
        const std::string_view ch = meaning.substr(i, n);
        i += n;
        if (ch == "〔") {
            // Each part of speech begins a list of its own.
            finish();
            ++depth;
        } else if (ch == "（" || ch == "(") {
            after_slot = after_slot || current.empty();
            ++depth;
        } else if (ch == "）" || ch == ")" || ch == "〕") {
            depth = std::max(depth - 1, 0);
        } else if (depth > 0 || ch == " ") {
            continue;
        } else if (ch == "～" || ch == "〜") {
            after_slot = after_slot || current.empty();
        } else if (ch == "、" || ch == "；" || ch == "，" || ch == ";" || ch == "," || ch == "　") {
            finish();
        } else {
            if (current.empty() && after_slot) {
                const std::string_view rest = meaning.substr(i - n);
                const auto particle = std::find_if(
                    std::begin(PARTICLES), std::end(PARTICLES), [&](std::string_view p) {
                        return rest.starts_with(p) && rest.size() > p.size();
                    });
                after_slot = false;
                if (particle != std::end(PARTICLES)) {
                    i += particle->size() - n;
                    continue;
                }
            }
            current.append(ch);
        }
    }
    finish();
    return out;
}

bool same_meaning(std::string_view a, std::string_view b) {
    const std::vector<std::string> ga = glosses(a), gb = glosses(b);
    return std::find_first_of(ga.begin(), ga.end(), gb.begin(), gb.end()) != ga.end();
}

namespace {

using lexicon::PartOfSpeech;

// Each part of speech mark of a meaning, by what stands between 〔 and 〕.
template <class F> void for_each_mark(std::string_view meaning, F&& f) {
    for (std::size_t at = meaning.find("〔"); at != std::string_view::npos;
         at = meaning.find("〔", at + 1)) {
        const std::size_t from = at + std::string_view("〔").size();
        const std::size_t to = meaning.find("〕", from);
        if (to == std::string_view::npos)
            return;
        f(meaning.substr(from, to - from));
    }
}

std::optional<PartOfSpeech> part_named(std::string_view mark) {
    if (mark == "動")
        return PartOfSpeech::Verb;
    if (mark == "名")
        return PartOfSpeech::Noun;
    if (mark == "形")
        return PartOfSpeech::Adjective;
    if (mark == "副")
        return PartOfSpeech::Adverb;
    return std::nullopt;
}

} // namespace

std::vector<PartOfSpeech> parts_of_speech(std::string_view meaning) {
    std::vector<PartOfSpeech> out;
    bool marked = false;
    for_each_mark(meaning, [&](std::string_view mark) {
        marked = true;
        const std::optional<PartOfSpeech> p = part_named(mark);
        if (p && std::find(out.begin(), out.end(), *p) == out.end())
            out.push_back(*p);
    });
    if (!marked)
        return {std::begin(lexicon::PARTS_OF_SPEECH), std::end(lexicon::PARTS_OF_SPEECH)};
    return out;
}

std::optional<PartOfSpeech> first_part_of_speech(std::string_view meaning) {
    std::optional<std::string_view> first;
    for_each_mark(meaning, [&](std::string_view mark) {
        if (!first)
            first = mark;
    });
    return first ? part_named(*first) : std::nullopt;
}

namespace {

bool is_letter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

const std::string_view RIGHT_QUOTE = "\u2019"; // ’, the apostrophe of typeset text

// The length of an apostrophe at `at` that stands between two letters, else 0.
std::size_t apostrophe_at(std::string_view s, std::size_t at) {
    const std::size_t n = s.substr(at, 1) == "'"                            ? 1
                          : s.substr(at, RIGHT_QUOTE.size()) == RIGHT_QUOTE ? RIGHT_QUOTE.size()
                                                                            : 0;
    return n && at > 0 && is_letter(s[at - 1]) && at + n < s.size() && is_letter(s[at + n]) ? n : 0;
}

// A word of `s`: its place and its letters in lower case, apostrophes as "'".
struct TextWord {
    std::size_t begin, end;
    std::string folded;
};

std::vector<TextWord> words_in(std::string_view s) {
    std::vector<TextWord> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (!is_letter(s[i])) {
            ++i;
            continue;
        }
        TextWord w{i, i, {}};
        while (w.end < s.size()) {
            if (is_letter(s[w.end]) || s[w.end] == '-') {
                w.folded += lower(s[w.end++]);
            } else if (const std::size_t n = apostrophe_at(s, w.end)) {
                w.folded += '\'';
                w.end += n;
            } else {
                break;
            }
        }
        i = w.end;
        out.push_back(std::move(w));
    }
    return out;
}

bool only_spaces(std::string_view s) {
    return !s.empty() && s.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

std::string blanked(std::string_view text, std::string_view headword) {
    std::vector<std::string> parts;
    for (const TextWord& w : words_in(headword))
        parts.push_back(w.folded);
    if (parts.empty())
        return std::string(text);
    std::string stem = parts.front();
    if (stem.size() > 3 && (stem.back() == 'e' || stem.back() == 'y'))
        stem.pop_back();
    const std::vector<TextWord> words = words_in(text);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (!words[k].folded.starts_with(stem)) {
            // The word as the later part of a compound ("six-figure"): the part is
            // blanked, or the card would show the word asked.
            const TextWord& w = words[k];
            const std::size_t part = parts.size() == 1 && w.folded.size() == w.end - w.begin
                                         ? w.folded.find("-" + stem)
                                         : std::string::npos;
            if (part == std::string::npos)
                continue;
            out.append(text, copied, w.begin + part + 1 - copied);
            out += BLANK;
            copied = w.end;
            continue;
        }
        // The other words of the headword, each after nothing but spaces.
        std::size_t last = k;
        bool whole = true;
        for (std::size_t p = 1; whole && p < parts.size(); ++p, ++last)
            whole =
                last + 1 < words.size() && words[last + 1].folded == parts[p] &&
                only_spaces(text.substr(words[last].end, words[last + 1].begin - words[last].end));
        if (!whole)
            continue;
        out.append(text, copied, words[k].begin - copied);
        out += BLANK;
        copied = words[last].end;
        k = last;
    }
    out.append(text.substr(copied));
    return out;
}

std::string blanked_example(const records::Word& word) {
    return blanked(word.example, word.word);
}

std::string masked_meaning(const records::Word& word) {
    return blanked(word.meaning, word.word);
}

std::string listening_question_text(const records::Word& word, long long counter) {
    std::string text = "Q";
    text += std::to_string(counter);
    text += ": 🎧 聞き取り（登録番号#";
    text += word.rank ? isolated(*word.rank) : "?";
    text += "）";
    return text;
}

std::string listening_prompt_text() {
    return "聞こえた英単語を入力してください:\n（もう一度は 🔊 か P、ゆっくりは Shift+P）";
}

std::string typed_question_text(const records::Word& word, long long counter) {
    std::string text = "Q";
    text += std::to_string(counter);
    text += ": 日→英（登録番号#";
    text += word.rank ? isolated(*word.rank) : "?";
    text += "）";
    return text;
}

std::string typed_prompt_text(const records::Word& word) {
    return "意味: " + isolated(masked_meaning(word)) +
           "\n例文: " + isolated(blanked_example(word)) +
           "\n英単語を原形（辞書に載っている形）で入力してください:";
}

std::string typed_result_text(const records::Word& word, bool right) {
    return std::string(right ? "○ 正解" : "× 不正解") + "　答え: " + isolated(word.word) +
           "\n例文: " + isolated(word.example);
}

std::string listening_result_text(const records::Word& word, bool right) {
    // The meaning too: a card that was only heard has not shown it.
    return std::string(right ? "○ 正解" : "× 不正解") + "　答え: " + isolated(word.word) +
           "\n意味: " + isolated(word.meaning) + "\n例文: " + isolated(word.example);
}

Stage stage_for(double ratio) {
    if (ratio < 0.5)
        return Stage::Red;
    if (ratio < 0.8)
        return Stage::Yellow;
    return Stage::Green;
}

const char* style_name(Stage stage) {
    switch (stage) {
    case Stage::Red:
        return "Red.Horizontal.TProgressbar";
    case Stage::Yellow:
        return "Yellow.Horizontal.TProgressbar";
    case Stage::Green:
        break;
    }
    return "Green.Horizontal.TProgressbar";
}

} // namespace pelmora::study::card_text

#include "card_text.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "isolated_text.h"

namespace card_text {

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

std::vector<std::string> glosses(std::string_view meaning) {
    std::vector<std::string> out;
    std::string current;
    int depth = 0; // inside （…）, (…) or 〔…〕
    for (std::size_t i = 0; i < meaning.size();) {
        const auto lead = static_cast<unsigned char>(meaning[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view ch = meaning.substr(i, n);
        i += n;
        if (ch == "（" || ch == "(" || ch == "〔") {
            ++depth;
        } else if (ch == "）" || ch == ")" || ch == "〕") {
            depth = std::max(depth - 1, 0);
        } else if (depth > 0 || ch == "～" || ch == " ") {
            continue;
        } else if (ch == "、" || ch == "；" || ch == "，" || ch == ";" || ch == ",") {
            if (!current.empty())
                out.push_back(std::move(current));
            current.clear();
        } else {
            current.append(ch);
        }
    }
    if (!current.empty())
        out.push_back(std::move(current));
    return out;
}

namespace {

bool is_letter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

std::string blanked_example(const records::Word& word) {
    std::string stem;
    for (char c : word.word)
        stem += lower(c);
    if (stem.size() > 3 && (stem.back() == 'e' || stem.back() == 'y'))
        stem.pop_back();
    const std::string& text = word.example;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_letter(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && (is_letter(text[end]) || text[end] == '-'))
            ++end;
        bool form = !stem.empty() && end - i >= stem.size();
        for (std::size_t k = 0; form && k < stem.size(); ++k)
            form = lower(text[i + k]) == stem[k];
        if (form)
            out += BLANK;
        else
            out.append(text, i, end - i);
        i = end;
    }
    return out;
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
    return "意味: " + isolated(word.meaning) + "\n例文: " + isolated(blanked_example(word)) +
           "\n英単語を原形（辞書に載っている形）で入力してください:";
}

std::string typed_result_text(const records::Word& word, bool right) {
    return std::string(right ? "○ 正解" : "× 不正解") + "　答え: " + isolated(word.word) +
           "\n例文: " + isolated(word.example);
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

} // namespace card_text

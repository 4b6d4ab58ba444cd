#pragma once
// What a flashcard shows, and the stage rule of the progress bar: pure rules that
// both study modes share.

#include <string>
#include <string_view>
#include <vector>

#include "word.h"

namespace card_text {

// "Q{counter}: {word}（登録番号#{rank}）", with "?" for a word without a rank.
std::string question_text(const records::Word& word, long long counter);

// "意味: …\n派生語: …\n例文: …", the derived words joined with ", ".
std::string answer_text(const records::Word& word);

// The senses of a meaning, each as it would be looked up: the part of speech marks
// (〔動〕), notes in parentheses and the swung dash left out, split at 、 and ；.
std::vector<std::string> glosses(std::string_view meaning);

// The width of the blank that stands for the word in a typed card's example: one
// width for every word, so that it gives away neither its form nor its length.
inline constexpr const char* BLANK = "＿＿＿＿";

// The example with each word of it that is a form of the headword (starting with the
// headword, a final "e" or "y" dropped) replaced by BLANK.
std::string blanked_example(const records::Word& word);

// A typed card (日→英) before the check: "Q{counter}: 日→英（登録番号#{rank}）", and
// the meaning, the example with the word blanked and what to type.
std::string typed_question_text(const records::Word& word, long long counter);
std::string typed_prompt_text(const records::Word& word);
// After the check: right or wrong with the word, and the whole example.
std::string typed_result_text(const records::Word& word, bool right);

enum class Stage { Red, Yellow, Green };

// Below 0.5 red, below 0.8 yellow, otherwise green.
Stage stage_for(double ratio);
const char* style_name(Stage stage);

} // namespace card_text

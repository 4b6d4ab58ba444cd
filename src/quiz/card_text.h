#pragma once
// What a flashcard shows, and the stage rule of the progress bar: pure rules that
// both study modes share.

#include <string>

#include <nlohmann/json.hpp>

namespace card_text {

// "Q{counter}: {word}（登録番号#{rank}）", with "?" for a record without "rank".
std::string question_text(const nlohmann::ordered_json& record, long long counter);

// "意味: …\n派生語: …\n例文: …", the derived words joined with ", ".
std::string answer_text(const nlohmann::ordered_json& record);

enum class Stage { Red, Yellow, Green };

// Below 0.5 red, below 0.8 yellow, otherwise green.
Stage stage_for(double ratio);
const char* style_name(Stage stage);

} // namespace card_text

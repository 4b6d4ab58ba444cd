#pragma once
// What a flashcard shows, and the stage rule of the progress bar: pure rules that
// both study modes share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon.h"
#include "word.h"

namespace pelmora::study::card_text {

// "Q{counter}: {word}（登録番号#{rank}）", with "?" for a word without a rank.
std::string question_text(const records::Word& word, long long counter);

// "意味: …\n派生語: …\n例文: …", the derived words joined with ", ".
std::string answer_text(const records::Word& word);

// The senses of a meaning, each as a learner's dictionary would look it up: split
// at 、, ；, the full-width space and every part of speech mark (〔動〕); the marks,
// notes in brackets and the swung dash (～, 〜) left out, and a particle that joins
// the swung dash or a note to the gloss (を, に, が, と, で, から, へ: 「～を評価する」,
// 「（人）を雇う」) as well.
std::vector<std::string> glosses(std::string_view meaning);

// Whether two meanings share a gloss.
bool same_meaning(std::string_view a, std::string_view b);

// The parts of speech a meaning's marks name (〔動〕 verb, 〔名〕 noun, 〔形〕
// adjective, 〔副〕 adverb), in their order, each once; a meaning without any mark
// may be any of the four. Other marks (〔前〕, 〔接〕) name none.
std::vector<lexicon::PartOfSpeech> parts_of_speech(std::string_view meaning);
// The part of speech of the meaning's first mark; none when it has no mark or its
// first mark is of another kind.
std::optional<lexicon::PartOfSpeech> first_part_of_speech(std::string_view meaning);

// The width of the blank that stands for the word in a typed card's example: one
// width for every word, so that it gives away neither its form nor its length.
inline constexpr const char* BLANK = "＿＿＿＿";

// `text` with each form of `headword` in it replaced by BLANK: a word that starts
// with the headword (a final "e" or "y" of a headword longer than three letters
// dropped: supported, studies, making), case aside. Of a headword of several words
// (look after) the first is taken in any such form and the others must follow as
// they are; an apostrophe (o'clock, o’clock) is part of a word.
std::string blanked(std::string_view text, std::string_view headword);

// The example, and the meaning, with the headword's forms blanked.
std::string blanked_example(const records::Word& word);
std::string masked_meaning(const records::Word& word);

// A typed card (日→英) before the check: "Q{counter}: 日→英（登録番号#{rank}）", and
// the meaning and the example with the word blanked and what to type.
std::string typed_question_text(const records::Word& word, long long counter);
std::string typed_prompt_text(const records::Word& word);
// A dictation card (🎧) before the check: "Q{counter}: 🎧 聞き取り（登録番号#{rank}）",
// and what to do; neither gives the word, its meaning or its example.
std::string listening_question_text(const records::Word& word, long long counter);
std::string listening_prompt_text();
// After its check: right or wrong with the word, its meaning and the whole example.
std::string listening_result_text(const records::Word& word, bool right);
// After the check: right or wrong with the word, and the whole example.
std::string typed_result_text(const records::Word& word, bool right);

enum class Stage { Red, Yellow, Green };

// Below 0.5 red, below 0.8 yellow, otherwise green.
Stage stage_for(double ratio);
const char* style_name(Stage stage);

} // namespace pelmora::study::card_text

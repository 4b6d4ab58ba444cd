#pragma once
// Entries of the results log for the tests to write or expect, built in one place.

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace pelmora::test_support {

// One entry of the results log, its keys in the program's order: the word's record,
// whether it was right, and when.
inline nlohmann::ordered_json log_entry(nlohmann::ordered_json word_data, bool correct,
                                        const std::string& timestamp) {
    nlohmann::ordered_json e = nlohmann::ordered_json::object();
    e["word_data"] = std::move(word_data);
    e["correct"] = correct;
    e["timestamp"] = timestamp;
    return e;
}

// An entry of `word` on one line, spaced as a person would write it:
// {"word_data": {"word": "apple"}, "correct": true, "timestamp": "…"}
inline std::string log_entry_line(const std::string& word, bool correct,
                                  const std::string& timestamp) {
    return R"({"word_data": {"word": ")" + word + R"("}, "correct": )" +
           (correct ? "true" : "false") + R"(, "timestamp": ")" + timestamp + "\"}";
}

} // namespace pelmora::test_support

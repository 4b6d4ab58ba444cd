#pragma once
// Results files as a learner's years of study would leave them: records from the
// shipped word list, about 70% right, a hundred answers a day over many days.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pelmora::bench {

// The sizes of a "--sizes 1000,100000" argument, in the order given.
std::vector<std::size_t> parse_sizes(const std::string& list);

// The word records of a word list file, in file order.
std::vector<nlohmann::ordered_json> load_word_records(const std::string& path);

// The whole results file, in the program's own indented form, holding `entries`
// result entries. The same arguments always give the same text.
std::string make_results_text(const std::vector<nlohmann::ordered_json>& words, std::size_t entries,
                              unsigned seed = 2024);

} // namespace pelmora::bench

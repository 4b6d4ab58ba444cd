/*
 * Keeps the memories of the cards in step with the answers given and asks the memory model how
 * many are due. Both factories end in the private constructor, which takes over the memories and
 * the word texts of the list. count works the due cards out afresh at each call from words_, list_
 * and hearing_, so a change by answered or set_hearing shows in the next call.
 */
#include "due_count.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "json_text.h"

namespace pelmora::study {

DueCount::DueCount(std::vector<records::memory_model::WordMemory> words,
                   std::vector<std::string> list, const records::Records& records,
                   const records::memory_model::Parameters& parameters)
    : words_(std::move(words)), list_(std::move(list)), records_(&records),
      parameters_(parameters) {}

DueCount DueCount::from_results(records::Records& records, const records::WordList& list) {
    return from_memory(records::memory_model::load_word_memory(records), records, list);
}

DueCount DueCount::from_memory(std::vector<records::memory_model::WordMemory> words,
                               const records::Records& records, const records::WordList& list,
                               const records::memory_model::Parameters& parameters) {
    return DueCount(std::move(words), records::memory_model::word_texts(list), records, parameters);
}

long DueCount::count(records::Day today) const {
    return static_cast<long>(
        records::memory_model::due_cards(words_, list_, today,
                                         std::numeric_limits<std::size_t>::max(), hearing_)
            .size());
}

long DueCount::count() const {
    return count(records::memory_model::today(*records_));
}

void DueCount::answered(const records::Word& word, bool correct, records::Day day,
                        records::Direction direction) {
    // The log keeps an answer to a word that is no text, but the model counts none.
    if (!word.word_is_text)
        return;
    // A word has one memory for each direction, so both must match.
    auto it = std::find_if(words_.begin(), words_.end(), [&](const auto& m) {
        return m.word == word.word && m.direction == direction;
    });
    if (it == words_.end()) {
        // insert may move the whole vector, so `it` is taken again from its result.
        it = words_.insert(words_.end(), records::memory_model::WordMemory{});
        it->word = word.word;
        it->direction = direction;
        // Its record as the log now has it, for a due list made from this count.
        records::json_text::render(word.raw, 0, it->word_data);
    }
    // The flag is turned round: a right answer passes false.
    records::memory_model::answer(*it, day, !correct, parameters_);
}

} // namespace pelmora::study

#pragma once
// How many cards are due today: counted once from the results file, then kept up to
// date as the learner answers, each answer moving only its own card's due date, so
// that no answer reads the file again.

#include <string>
#include <vector>

#include "memory_model.h"
#include "records.h"
#include "word.h"

namespace study {

class DueCount {
public:
    // Throws RecordError as DueReview::for_today does. `records` gives the day too,
    // and must outlive the count; `list` is the word list the typed cards come from.
    static DueCount from_results(records::Records& records, const records::WordList& list = {});
    // The count of the memories read from the results file already, replayed with
    // `parameters`, which the answers from now on go through too.
    static DueCount from_memory(std::vector<memory_model::WordMemory> words,
                                const records::Records& records, const records::WordList& list = {},
                                const memory_model::Parameters& parameters = {});

    // Whether the count takes the dictation cards: only while sound can be played.
    void set_hearing(memory_model::Hearing hearing) { hearing_ = hearing; }
    memory_model::Hearing hearing() const { return hearing_; }

    // The cards due on `today`.
    long count(memory_model::Day today) const;
    // The same on today by the clock of the records; throws RecordError (NoDate) when
    // it gives no date.
    long count() const;
    // An answer to `word`, asked in `direction`, logged on `day`.
    void answered(const records::Word& word, bool correct, memory_model::Day day,
                  records::Direction direction = records::Direction::EnglishToJapanese);
    // Every card's memory as the count stands, answers of this session included.
    const std::vector<memory_model::WordMemory>& words() const { return words_; }

private:
    DueCount(std::vector<memory_model::WordMemory> words, std::vector<std::string> list,
             const records::Records& records, const memory_model::Parameters& parameters);

    std::vector<memory_model::WordMemory> words_;
    std::vector<std::string> list_;
    const records::Records* records_;
    memory_model::Parameters parameters_;
    memory_model::Hearing hearing_ = memory_model::Hearing::Off;
};

} // namespace study

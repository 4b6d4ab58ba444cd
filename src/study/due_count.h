#pragma once
// How many cards are due today: counted once from the results file, then kept up to
// date as the learner answers, each answer moving only its own card's due date, so
// that no answer reads the file again.

#include <string>
#include <vector>

#include "memory_model.h"
#include "records.h"
#include "word.h"

namespace pelmora::study {

class DueCount {
public:
    // Throws records::RecordError as DueReview::for_today does. `records` gives the day too,
    // and must outlive the count; `list` is the word list the typed cards come from.
    static DueCount from_results(records::Records& records, const records::WordList& list = {});
    // The count of the memories read from the results file already, replayed with
    // `parameters`, which the answers from now on go through too.
    static DueCount from_memory(std::vector<records::memory_model::WordMemory> words,
                                const records::Records& records, const records::WordList& list = {},
                                const records::memory_model::Parameters& parameters = {});

    // Whether the count takes the dictation cards: only while sound can be played.
    void set_hearing(records::memory_model::Hearing hearing) { hearing_ = hearing; }
    records::memory_model::Hearing hearing() const { return hearing_; }

    // The cards due on `today`.
    long count(records::Day today) const;
    // The same on today by the clock of the records; throws records::RecordError (NoDate) when
    // it gives no date.
    long count() const;
    // An answer to `word`, asked in `direction`, logged on `day`.
    void answered(const records::Word& word, bool correct, records::Day day,
                  records::Direction direction = records::Direction::EnglishToJapanese);
    // Every card's memory as the count stands, answers of this session included.
    const std::vector<records::memory_model::WordMemory>& words() const { return words_; }

private:
    DueCount(std::vector<records::memory_model::WordMemory> words, std::vector<std::string> list,
             const records::Records& records, const records::memory_model::Parameters& parameters);

    std::vector<records::memory_model::WordMemory> words_;
    std::vector<std::string> list_;
    const records::Records* records_;
    records::memory_model::Parameters parameters_;
    records::memory_model::Hearing hearing_ = records::memory_model::Hearing::Off;
};

} // namespace pelmora::study

#pragma once
// A word as the cards and the pronunciation buttons use it: its fields read once from
// its record, which is kept whole for the results log.

#include <optional>
#include <string>
#include <vector>

#include "records.h"

namespace pelmora::records {

struct Word {
    // Each field as a card shows it: a text as it stands, a number as written, any
    // other value as compact JSON; empty when missing or when the record is no object.
    // Review records come from the results file unchecked, so odd fields must not fail.
    std::string word;
    std::string meaning;
    // One entry per derived word; a "derivatives" field that is not an array is one
    // entry, a missing one none.
    std::vector<std::string> derivatives;
    std::string example;
    // Nothing without a "rank" field (the card then shows "?").
    std::optional<std::string> rank;
    // Only a text is spoken: a word or example of another kind stays silent.
    bool word_is_text = false;
    bool example_is_text = false;
    // The record as the word list or the results file held it, keys in file order.
    records::WordRecord raw;
};

// The word of a record; a null record gives the empty word of no card.
Word word_from(const records::WordRecord& record);

} // namespace pelmora::records

#pragma once
// The log's answers as the fit replays them: per card (a word asked one way), its
// answers in time order, each with the whole days since the card's previous answer
// (0 for the first and for one on the same day) and whether it was right. An answer
// on a later day than the card's previous one is an item: a recall the model
// predicts from the card's answers before it. Same-day answers only lead up to the
// next item.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "answer.h"

namespace pelmora::fit {

// One answer of a card, eight bytes.
struct Review {
    std::uint32_t delta_t = 0; // whole days since the card's previous answer
    // Bit 31: answered right. Bits 0-30: the item's rank in time order plus one, or 0
    // when the answer is no item.
    std::uint32_t tag = 0;

    bool right() const { return (tag >> 31) != 0; }
    bool is_item() const { return (tag & 0x7fffffffu) != 0; }
    std::uint32_t rank() const { return (tag & 0x7fffffffu) - 1; }
    // Again (1) for a wrong answer, Good (3) for a right one.
    int rating() const { return right() ? 3 : 1; }
};

// A card's answers: reviews[first] to reviews[first + count - 1].
struct Card {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct History {
    std::vector<Review> reviews; // grouped by card
    std::vector<Card> cards;     // in the order of each card's first answer
    std::size_t items = 0;       // ranks run from 0 to items - 1, oldest first
    std::size_t answers = 0;     // answers replayed
};

// The history of the log's answers. Answers that are not graded answers to a word
// with a dated timestamp are left out, as the memory model leaves them out. The
// answers are taken in the log's order, as the memory model takes them.
History history_of(const std::vector<records::Answer>& answers);

// The same made as the log's answers stream past, keeping twelve bytes an answer
// rather than the answers: for a read that hands them on one at a time. The texts of
// the answers must live until finish().
class HistoryBuilder {
public:
    void add(const records::Answer& answer);
    // The history; nothing when the answers came out of time order, which
    // history_of on all of them puts right.
    std::optional<History> finish();

private:
    struct Step {
        std::uint32_t card;
        std::int32_t day;
        bool right;
    };
    std::unordered_map<std::string_view, std::uint32_t> index_[2];
    std::vector<std::uint32_t> counts_;
    std::vector<Step> steps_;
    std::string_view last_;
    bool sorted_ = true;
};

} // namespace pelmora::fit

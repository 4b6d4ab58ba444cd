/*
 * Turns answers into the review array that the fit replays, by a counting sort on cards: one pass
 * numbers the cards and counts their answers, a running sum gives each card its slice, and a
 * second pass fills the slices. Log order survives inside a slice, while item ranks rise over the
 * whole log rather than per card. The builder reaches the same layout from answers handed on one
 * at a time; it has to put off the filling until finish(), because the slice sizes are unknown
 * before the last answer.
 */
#include "history.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace pelmora::fit {

History history_of(const std::vector<records::Answer>& answers) {
    const auto usable = [&](std::size_t i) {
        return answers[i].complete() && answers[i].day.has_value();
    };
    // In the log's order, the order the answers were given in: the timestamps are
    // local time, which repeats an hour in autumn, so they are never sorted on.
    std::size_t count = 0;
    for (std::size_t i = 0; i < answers.size(); ++i)
        if (usable(i))
            ++count;
    // Calls `f` with each usable answer, in the log's order.
    const auto each = [&](auto&& f) {
        for (std::size_t i = 0; i < answers.size(); ++i)
            if (usable(i))
                f(answers[i]);
    };

    // Each answer's card, then the cards' places in one array grouped by card.
    std::unordered_map<std::string_view, std::uint32_t> index[records::DIRECTIONS];
    // The card number of each usable answer, by position, so that the second pass needs no lookup.
    // Both passes must go through the same filter, or the positions slip.
    std::vector<std::uint32_t> card_of;
    card_of.reserve(count);
    History h;
    h.answers = count;
    each([&](const records::Answer& a) {
        auto& map = index[static_cast<int>(a.direction)];
        const auto [it, added] =
            map.try_emplace(a.word, static_cast<std::uint32_t>(h.cards.size()));
        if (added)
            h.cards.emplace_back();
        card_of.push_back(it->second);
        ++h.cards[it->second].count;
    });
    for (auto& map : index)
        map.clear();
    // Counts of 3, 1 and 2 give slices starting at 0, 3 and 4. The count goes back to 0 because
    // the second pass uses it as the slice's fill position and so builds it up again.
    std::uint32_t next = 0;
    for (Card& c : h.cards) {
        c.first = next;
        next += c.count;
        c.count = 0;
    }
    h.reviews.resize(count);
    std::vector<records::Day> last_day(h.cards.size());
    std::size_t i = 0;
    each([&](const records::Answer& a) {
        const std::uint32_t card = card_of[i++];
        Card& c = h.cards[card];
        Review& r = h.reviews[c.first + c.count];
        // A card answered on days 10, 10 and 13 gets delta_t 0, 0 and 3, and only the third answer
        // is an item. A day before the previous one also stays at 0, so the unsigned difference
        // cannot wrap.
        if (c.count != 0 && *a.day > last_day[card]) {
            r.delta_t = static_cast<std::uint32_t>(
                std::min<records::Day>(*a.day - last_day[card], 0x7fffffff));
            // Counting up first stores the rank plus one, which keeps 0 for "no item". This
            // assignment overwrites the whole tag, so the right-answer bit has to be set after it.
            r.tag = static_cast<std::uint32_t>(++h.items);
        }
        if (a.correct)
            r.tag |= 0x80000000u;
        last_day[card] = *a.day;
        ++c.count;
    });
    return h;
}

void HistoryBuilder::add(const records::Answer& a) {
    if (!sorted_ || !a.complete() || !a.day)
        return;
    // Equal timestamps pass. After the first step back in time the builder ignores what follows,
    // and finish() gives nothing.
    if (a.timestamp < last_) {
        sorted_ = false;
        return;
    }
    last_ = a.timestamp;
    auto& map = index_[static_cast<int>(a.direction)];
    const auto [it, added] = map.try_emplace(a.word, static_cast<std::uint32_t>(counts_.size()));
    if (added)
        counts_.push_back(0);
    ++counts_[it->second];
    steps_.push_back({it->second, static_cast<std::int32_t>(*a.day), a.correct});
}

std::optional<History> HistoryBuilder::finish() {
    if (!sorted_)
        return std::nullopt;
    index_[0].clear();
    index_[1].clear();
    // The same layout as history_of's: each card's answers together, in order.
    History h;
    h.answers = steps_.size();
    h.cards.resize(counts_.size());
    std::uint32_t next = 0;
    for (std::size_t c = 0; c < counts_.size(); ++c) {
        h.cards[c].first = next;
        next += counts_[c];
    }
    h.reviews.resize(steps_.size());
    std::vector<std::int32_t> last_day(h.cards.size());
    // The slice sizes came from counts_, so each card's own count still starts at 0 here and
    // serves as its fill position.
    for (const Step& s : steps_) {
        Card& c = h.cards[s.card];
        Review& r = h.reviews[c.first + c.count];
        if (c.count != 0 && s.day > last_day[s.card]) {
            r.delta_t = static_cast<std::uint32_t>(s.day - last_day[s.card]);
            r.tag = static_cast<std::uint32_t>(++h.items);
        }
        if (s.right)
            r.tag |= 0x80000000u;
        last_day[s.card] = s.day;
        ++c.count;
    }
    steps_ = {};
    return h;
}

} // namespace pelmora::fit

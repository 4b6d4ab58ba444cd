#include "history.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace fit {

History history_of(const std::vector<records::Answer>& answers) {
    std::vector<std::uint32_t> order;
    order.reserve(answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i)
        if (answers[i].complete() && answers[i].day)
            order.push_back(static_cast<std::uint32_t>(i));
    const auto by_time = [&](std::uint32_t a, std::uint32_t b) {
        return answers[a].timestamp < answers[b].timestamp;
    };
    if (!std::is_sorted(order.begin(), order.end(), by_time))
        std::stable_sort(order.begin(), order.end(), by_time);

    // Each answer's card, then the cards' places in one array grouped by card.
    std::unordered_map<std::string_view, std::uint32_t> index[2];
    std::vector<std::uint32_t> card_of(order.size());
    History h;
    h.answers = order.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const records::Answer& a = answers[order[i]];
        auto& map = index[static_cast<int>(a.direction)];
        const auto [it, added] =
            map.try_emplace(a.word, static_cast<std::uint32_t>(h.cards.size()));
        if (added)
            h.cards.emplace_back();
        card_of[i] = it->second;
        ++h.cards[it->second].count;
    }
    std::uint32_t next = 0;
    for (Card& c : h.cards) {
        c.first = next;
        next += c.count;
        c.count = 0;
    }
    h.reviews.resize(order.size());
    std::vector<records::Day> last_day(h.cards.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const records::Answer& a = answers[order[i]];
        Card& c = h.cards[card_of[i]];
        Review& r = h.reviews[c.first + c.count];
        if (c.count != 0 && *a.day > last_day[card_of[i]]) {
            r.delta_t = static_cast<std::uint32_t>(
                std::min<records::Day>(*a.day - last_day[card_of[i]], 0x7fffffff));
            r.tag = static_cast<std::uint32_t>(++h.items);
        }
        if (a.correct)
            r.tag |= 0x80000000u;
        last_day[card_of[i]] = *a.day;
        ++c.count;
    }
    return h;
}

} // namespace fit

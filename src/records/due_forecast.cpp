/*
 * Counts today's due cards into element 0, then spreads the later due dates over the remaining
 * elements by their distance from today.
 */
#include "due_forecast.h"

#include <limits>

namespace pelmora::records::memory_model {

DueForecast due_forecast(const std::vector<WordMemory>& memory,
                         const std::vector<std::string>& list, Day today, int days) {
    DueForecast f;
    f.first_day = today;
    // Zero or negative `days` still gives one element, which today's count below needs.
    const auto n = static_cast<std::size_t>(std::max(days, 1));
    f.recognised.assign(n, 0);
    f.typed.assign(n, 0);
    const auto count = [&f](Direction direction, std::size_t i) {
        ++(direction == Direction::EnglishToJapanese ? f.recognised : f.typed)[i];
    };
    // Today's as the 📅 count makes it, so that the first bar matches the button.
    for (const DueCard& card :
         due_cards(memory, list, today, std::numeric_limits<std::size_t>::max(), Hearing::On))
        count(card.direction, 0);
    // Strictly after today, as today's cards are counted above; with n = 30, today + 29 is the
    // last day counted.
    for (const WordMemory& m : memory)
        if (m.due_day > today && m.due_day - today < static_cast<Day>(n))
            count(m.direction, static_cast<std::size_t>(m.due_day - today));
    return f;
}

} // namespace pelmora::records::memory_model

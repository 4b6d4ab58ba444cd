#pragma once
// The cards that come due on each of the coming days, by the memory model of today's
// review: what a learner who does nothing will find waiting.

#include <cstddef>
#include <string>
#include <vector>

#include "memory_model.h"

namespace pelmora::records::memory_model {

// How many days the forecast looks ahead, today included.
inline constexpr int FORECAST_DAYS = 30;

struct DueForecast {
    Day first_day = 0; // today
    // One element a day from today on, by kind: the cards asked 英→日 and the typed
    // cards (日→英, and the dictation cards 🎧).
    std::vector<long> recognised;
    std::vector<long> typed;

    long total(std::size_t i) const { return recognised[i] + typed[i]; }
};

// Today's element counts every card that today's review holds (due_cards without a
// limit: the cards overdue, and the new typed cards of the words of `list`); each
// later day the answered cards whose due date it is. New typed cards join today's
// review on the day they are offered, so no later day counts any.
DueForecast due_forecast(const std::vector<WordMemory>& memory,
                         const std::vector<std::string>& list, Day today, int days = FORECAST_DAYS);

} // namespace pelmora::records::memory_model

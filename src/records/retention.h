#pragma once
// How much of what came due was kept: of the answers to cards that were due when
// answered, the share right. An answer to a card not yet due (normal mode walking the
// list, a card met again later on the day it was missed) and a card's first answer
// say nothing of what was kept, and are left out. The cards are split by the memory
// they had before the answer: still being learned (stability under KNOWN_STABILITY)
// or known.

#include <array>
#include <map>
#include <vector>

#include "memory_model.h"

namespace pelmora::records::memory_model {

struct Kept {
    long right = 0;
    long answers = 0;

    Kept& operator+=(const Kept& o) {
        right += o.right;
        answers += o.answers;
        return *this;
    }
    bool operator==(const Kept&) const = default;
};

struct KeptRow {
    Kept learning;
    Kept known;

    Kept all() const {
        Kept k = learning;
        k += known;
        return k;
    }
    bool operator==(const KeptRow&) const = default;
};

// The stretches of the table, as days back from today: first and last, both counted.
struct KeptPeriod {
    long from_back; // the latest day, 0 for today
    long to_back;   // the earliest day
};
// Today, yesterday, the last 7, 30 and 365 days (today among them).
inline constexpr std::array<KeptPeriod, 5> KEPT_PERIODS = {
    {{0, 0}, {1, 1}, {0, 6}, {0, 29}, {0, 364}}};

// Takes the answers as the replay applies them (Replay::observe) and counts those
// that were due, by day.
class KeptTally {
public:
    void add(const Applied& answer);
    // The rows of KEPT_PERIODS, counted back from `today`.
    std::array<KeptRow, KEPT_PERIODS.size()> table(Day today) const;

private:
    std::map<Day, KeptRow> days_;
};

// Every card's memory as replay_log gives it, with `kept` counting the answers that
// were due: `first_pass` took the log's answers, in the log's order, with `kept`
// observing it.
std::vector<WordMemory> replay_log(Replay& first_pass, records::ResultsLog& log, KeptTally& kept);

} // namespace pelmora::records::memory_model

/*
 * Tallies due answers by day as they arrive, then sums those days into the table's overlapping
 * periods.
 */
#include "retention.h"

namespace pelmora::records::memory_model {

void KeptTally::add(const Applied& a) {
    // An answer on the due day itself counts.
    if (!a.before || a.day < a.due_day)
        return;
    KeptRow& row = days_[a.day];
    // A stability of exactly KNOWN_STABILITY goes to known.
    Kept& kept = a.before->stability < KNOWN_STABILITY ? row.learning : row.known;
    ++kept.answers;
    if (a.correct)
        ++kept.right;
}

std::array<KeptRow, KEPT_PERIODS.size()> KeptTally::table(Day today) const {
    std::array<KeptRow, KEPT_PERIODS.size()> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KeptPeriod p = KEPT_PERIODS[i];
        // With today 100, the {0, 6} period sums days 94 to 100; days without due answers have no
        // row.
        for (auto it = days_.lower_bound(today - p.to_back);
             it != days_.end() && it->first <= today - p.from_back; ++it) {
            rows[i].learning += it->second.learning;
            rows[i].known += it->second.known;
        }
    }
    return rows;
}

std::vector<WordMemory> replay_log(Replay& first_pass, records::ResultsLog&, KeptTally&) {
    return first_pass.finish();
}

} // namespace pelmora::records::memory_model

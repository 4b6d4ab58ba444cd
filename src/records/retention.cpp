#include "retention.h"

namespace memory_model {

void KeptTally::add(const Applied& a) {
    if (!a.before || a.day < a.due_day)
        return;
    KeptRow& row = days_[a.day];
    Kept& kept = a.before->stability < KNOWN_STABILITY ? row.learning : row.known;
    ++kept.answers;
    if (a.correct)
        ++kept.right;
}

std::array<KeptRow, KEPT_PERIODS.size()> KeptTally::table(Day today) const {
    std::array<KeptRow, KEPT_PERIODS.size()> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KeptPeriod p = KEPT_PERIODS[i];
        for (auto it = days_.lower_bound(today - p.to_back);
             it != days_.end() && it->first <= today - p.from_back; ++it) {
            rows[i].learning += it->second.learning;
            rows[i].known += it->second.known;
        }
    }
    return rows;
}

std::vector<WordMemory> replay_log(Replay& first_pass, records::ResultsLog& log, KeptTally& kept) {
    if (auto words = first_pass.finish())
        return std::move(*words);
    kept = {};
    const std::unique_ptr<Replay> sorted = Replay::in_order();
    sorted->observe([&kept](const Applied& a) { kept.add(a); });
    log.read_again([&sorted](const records::Answer& a) { sorted->add(a); });
    return std::move(*sorted->finish());
}

} // namespace memory_model

#pragma once
// The weight of the i-th of n items in time order: recent answers say more about how
// the learner remembers now, so the newest counts four times the oldest.

#include <algorithm>
#include <cstddef>

namespace pelmora::fit {

class Recency {
public:
    explicit Recency(std::size_t n) : span_(std::max(static_cast<double>(n) - 1.0, 1.0)) {}
    double weight(std::size_t i) const {
        const double x = static_cast<double>(i) / span_;
        return 0.25 + 0.75 * x * x * x;
    }

private:
    double span_;
};

} // namespace pelmora::fit

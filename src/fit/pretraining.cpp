#include "pretraining.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fsrs_step.h"

namespace pelmora::fit {

namespace {

constexpr double INIT_S_MAX = 100;

// The optimiser keeps its numbers in single precision; the search starts from the
// same ones, so that it ends where the optimiser's does.
double single(double x) {
    return static_cast<double>(static_cast<float>(x));
}

struct Group {
    std::size_t count = 0;
    std::size_t right = 0;
};

// The stability that best explains the share right after each interval, held near
// the default by a small pull: a ternary search.
double search_stability(const std::map<std::uint32_t, Group>& by_days, double average_recall,
                        double default_s) {
    const double decay = -single(DEFAULT_PARAMETERS[20]);
    const double factor = std::pow(0.9, 1.0 / decay) - 1.0;
    const auto loss = [&](double s) {
        double sum = 0;
        for (const auto& [days, g] : by_days) {
            const double n = static_cast<double>(g.count);
            // Laplace smoothing towards the average recall.
            const double recall = (static_cast<double>(g.right) + average_recall) / (n + 1.0);
            const double y = std::pow(days / s * factor + 1.0, decay);
            sum += -(recall * std::log(y) + (1.0 - recall) * std::log(1.0 - y)) * n;
        }
        return sum + std::abs(s - default_s) / 16.0;
    };
    double low = single(S_MIN), high = INIT_S_MAX, best = default_s;
    for (int i = 0; i < 1000 && high - low > std::numeric_limits<double>::epsilon(); ++i) {
        const double mid1 = low + (high - low) / 3.0;
        const double mid2 = high - (high - low) / 3.0;
        if (loss(mid1) < loss(mid2))
            high = mid2;
        else
            low = mid1;
        best = (high + low) / 2.0;
    }
    return single(best);
}

} // namespace

std::array<double, 4> fill_initial_stability(std::map<int, double> s,
                                             const std::map<int, std::size_t>& count) {
    // A lower rating never starts more stable than a higher one: the rating seen more
    // often wins.
    for (const auto& [small, big] : {std::pair{1, 2}, {2, 3}, {3, 4}, {1, 3}, {2, 4}, {1, 4}}) {
        if (s.count(small) && s.count(big) && s[small] > s[big]) {
            if (count.at(small) > count.at(big))
                s[big] = s[small];
            else
                s[small] = s[big];
        }
    }
    constexpr double w1 = 0.41, w2 = 0.54;
    std::array<double, 4> out{};
    if (s.size() == 1) {
        // One rating seen: the defaults scaled to it.
        const auto [rating, value] = *s.begin();
        const double factor = value / single(DEFAULT_PARAMETERS[rating - 1]);
        for (int i = 0; i < 4; ++i)
            out[i] = single(DEFAULT_PARAMETERS[i]) * factor;
        std::sort(out.begin(), out.end());
    } else {
        // This program grades Again and Good only: ratings 1 and 3 seen, 2 and 4
        // filled in between and beyond them on the log scale.
        const double r1 = s.at(1), r3 = s.at(3);
        const double r2 = std::pow(r1, w1) * std::pow(r3, 1.0 - w1);
        out = {r1, r2, r3, std::pow(r2, 1.0 - 1.0 / w2) * std::pow(r3, 1.0 / w2)};
    }
    for (double& v : out)
        v = single(std::clamp(v, single(S_MIN), INIT_S_MAX));
    return out;
}

Pretraining pretrain(const History& history, std::size_t cut) {
    Pretraining p;
    p.card_kept.assign(history.cards.size(), 0);
    // First items by first rating and days.
    std::map<int, std::map<std::uint32_t, Group>> groups;
    const auto first_item = [&](const Card& c) -> const Review* {
        for (std::uint32_t t = 1; t < c.count; ++t)
            if (history.reviews[c.first + t].is_item())
                return &history.reviews[c.first + t];
        return nullptr;
    };
    for (const Card& c : history.cards) {
        const Review* item = first_item(c);
        if (!item || item->rank() >= cut)
            continue;
        Group& g = groups[history.reviews[c.first].rating()][item->delta_t];
        ++g.count;
        g.right += item->right() ? 1 : 0;
    }
    // Per rating, the groups left out (from the smallest, then the shortest interval
    // up) and those kept for the initial stabilities.
    std::map<int, std::map<std::uint32_t, Group>> kept;
    std::map<int, std::map<std::uint32_t, bool>> removed;
    for (const auto& [rating, by_days] : groups) {
        std::vector<std::pair<std::uint32_t, Group>> order(by_days.begin(), by_days.end());
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a.second.count != b.second.count ? a.second.count < b.second.count
                                                    : a.first < b.first;
        });
        std::size_t total = 0;
        for (const auto& [days, g] : order)
            total += g.count;
        const std::size_t enough = std::max<std::size_t>(20, total / 20);
        std::size_t left_out = 0;
        for (const auto& [days, g] : order) {
            if (left_out + g.count >= enough) {
                if (g.count >= 6 && days <= 100)
                    kept[rating][days] = g;
                else
                    removed[rating][days] = true;
            } else {
                left_out += g.count;
                removed[rating][days] = true;
            }
        }
    }
    std::size_t right = 0;
    for (std::size_t i = 0; i < history.cards.size(); ++i) {
        const Card& c = history.cards[i];
        const Review* item = first_item(c);
        if (!item || item->rank() >= cut)
            continue;
        const int rating = history.reviews[c.first].rating();
        const auto r = removed.find(rating);
        if (r != removed.end() && r->second.count(item->delta_t))
            continue;
        p.card_kept[i] = 1;
        for (std::uint32_t t = 1; t < c.count; ++t) {
            const Review& rv = history.reviews[c.first + t];
            if (rv.is_item() && rv.rank() < cut) {
                ++p.train_items;
                right += rv.right() ? 1 : 0;
            }
        }
    }
    p.average_recall =
        p.train_items == 0
            ? 0
            : single(static_cast<double>(right) / static_cast<double>(p.train_items));
    std::map<int, double> by_rating;
    for (const auto& [rating, by_days] : kept) {
        std::size_t n = 0;
        for (const auto& [days, g] : by_days)
            n += g.count;
        p.rating_count[rating] = n;
        p.first_items += n;
        by_rating[rating] =
            search_stability(by_days, p.average_recall, single(DEFAULT_PARAMETERS[rating - 1]));
    }
    if (!by_rating.empty())
        p.initial_stability = fill_initial_stability(by_rating, p.rating_count);
    return p;
}

} // namespace pelmora::fit

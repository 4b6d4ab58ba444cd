#pragma once
// One answer's effect on a card's memory under a parameter set, written once for
// plain numbers (the evaluation) and for numbers that carry their derivatives by
// all 21 parameters (the fit's gradients). The forms are FSRS-6's: a first answer
// sets the state from w[0..5]; a later one moves it by the power forgetting curve,
// with the same-day rule for an answer on the day of the previous one. Clamps pass a
// derivative only inside their range, so that a bound stops the gradient there.

#include <cmath>

namespace pelmora::fit {

inline constexpr double S_MIN = 0.001;
inline constexpr double S_MAX = 36500;
inline constexpr double D_MIN = 1;
inline constexpr double D_MAX = 10;

template <class T> T clamp_to(const T& x, double lo, double hi) {
    if (x < lo)
        return T(lo);
    if (x > hi)
        return T(hi);
    return x;
}

template <class T> struct MemoryState {
    T s;
    T d;
};

// What a parameter set fixes for every answer, worked out once.
template <class T> struct StepModel {
    const T* w;
    T decay;  // -w[20]
    T factor; // makes recall 90% when the days equal the stability
    T easy_d; // the initial difficulty of "Easy", where difficulty reverts to
    T lapse_floor;

    explicit StepModel(const T* weights) : w(weights) {
        using std::exp;
        using std::log;
        decay = -w[20];
        factor = exp(std::log(0.9) / decay) - 1.0;
        easy_d = w[4] - exp(3.0 * w[5]) + 1.0;
        lapse_floor = exp(w[17] * w[18]);
    }

    T recall(double days, const T& s) const {
        using std::pow;
        return pow(days / s * factor + 1.0, decay);
    }

    MemoryState<T> first(int rating) const {
        using std::exp;
        return {clamp_to(w[rating - 1], S_MIN, S_MAX),
                clamp_to(T(w[4] - exp(w[5] * double(rating - 1)) + 1.0), D_MIN, D_MAX)};
    }

    MemoryState<T> next(const MemoryState<T>& m, double days, int rating) const {
        using std::exp;
        using std::pow;
        T s;
        if (days == 0) {
            T growth = exp(w[17] * (double(rating - 3) + w[18])) * pow(m.s, -w[19]);
            if (rating >= 2 && growth < 1.0)
                growth = T(1.0);
            s = m.s * growth;
        } else {
            const T r = recall(days, m.s);
            if (rating == 1) {
                const T forgotten = w[11] * pow(m.d, -w[12]) * (pow(m.s + 1.0, w[13]) - 1.0) *
                                    exp((1.0 - r) * w[14]);
                const T floor = m.s / lapse_floor;
                s = floor < forgotten ? floor : forgotten;
            } else {
                s = m.s *
                    (exp(w[8]) * (11.0 - m.d) * pow(m.s, -w[9]) * (exp((1.0 - r) * w[10]) - 1.0) +
                     1.0);
            }
        }
        const T next_d = m.d + (10.0 - m.d) * (-w[6] * double(rating - 3)) / 9.0;
        const T d = w[7] * (easy_d - next_d) + next_d;
        return {clamp_to(s, S_MIN, S_MAX), clamp_to(d, D_MIN, D_MAX)};
    }
};

} // namespace pelmora::fit

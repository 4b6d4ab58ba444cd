#pragma once
// The 21 parameters of the FSRS-6 memory model as the fit handles them: the defaults
// it starts from and falls back to, how far each may move, and the spread the
// penalty that holds it near its default is scaled by.

#include <array>
#include <cstddef>

#include "memory_model.h"

namespace pelmora::fit {

inline constexpr std::size_t PARAMETER_COUNT = 21;
using Parameters = std::array<double, PARAMETER_COUNT>;

inline constexpr Parameters DEFAULT_PARAMETERS = records::memory_model::DEFAULT_W;

// The bounds every step of the fit clips to: initial stabilities 0.001 to 100 days,
// the initial difficulty 1 to 10, and the ranges outside which the model stops
// meaning what it says (the same-day decay w[19] keeps at least 0.01).
inline constexpr std::array<std::array<double, 2>, PARAMETER_COUNT> PARAMETER_BOUNDS = {{
    {0.001, 100},  {0.001, 100},  {0.001, 100}, {0.001, 100}, {1, 10},      {0.001, 4},
    {0.001, 4},    {0.001, 0.75}, {0, 4.5},     {0, 0.8},     {0.001, 3.5}, {0.001, 5},
    {0.001, 0.25}, {0.001, 0.9},  {0, 4},       {0, 1},       {1, 6},       {0, 2},
    {0, 2},        {0.01, 0.8},   {0.1, 0.8},
}};

// How much each parameter varies between learners; the pull towards the default is
// the squared distance in these units.
inline constexpr Parameters PARAMETER_SPREAD = {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,
                                                0.12, 0.39, 0.18,  0.33,  0.3,  0.09, 0.16,
                                                0.57, 0.25, 1.03,  0.31,  0.32, 0.14, 0.27};

// Each parameter put within its bounds.
Parameters clipped(Parameters w);

} // namespace pelmora::fit

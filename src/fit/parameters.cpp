/*
 * Moves any parameter outside its own range to the nearer end of that range.
 */
#include "parameters.h"

#include <algorithm>

namespace pelmora::fit {

Parameters clipped(Parameters w) {
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        w[i] = std::clamp(w[i], PARAMETER_BOUNDS[i][0], PARAMETER_BOUNDS[i][1]);
    return w;
}

} // namespace pelmora::fit

#pragma once

#include <cstdint>

// The V3 parameters the user-data panel of a linearisation table binds, in the
// order of the frame's bindings: the input and output column relations, the
// input and output column unit codes, the reference distance, the total volume.
inline constexpr int32_t VMTUserDataParamNumbers[6] = {700, 701, 702, 703, 4, 47};

#pragma once

#include "HartSimPersonality.h"

// The Kx800 model ("kx800"): a maker device of type 1 (KL800), 2 (KM800), 3 (KV800)
// or 4 (KR800), as the entry's device type says. It clears TOT1 with command 137, the
// KV800 simulates with command 180 (HartSimDeviceSimulation.h), P77 reads TOT1, and
// P72, P84 to P87 and P97 (the firmware version, attribute 1: decimal) are there.
THartSimPersonality HartSimKx800Personality();

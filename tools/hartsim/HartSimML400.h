#pragma once

#include "HartSimPersonality.h"

// The ML400 (device type 5) as the simulator plays it (personality "ml400"): a maker
// device that answers 128 and 129 with the maker's replies, its status word always in
// mode 0 ("Relativ %") in its low three bits.
THartSimPersonality HartSimML400Personality();

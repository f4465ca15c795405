#pragma once

#include "HartSimPersonality.h"

// The NOU700 level transmitter (device type 32, HART 5) as the simulator plays it
// (personality "nou700"): a maker device that answers 128 with the maker's reply, 2, 3
// and 48 (the entry's "additionalStatus") as any device, and command 200 through the
// sub-command layer without factory codes, which gives the maker serial number for
// sub-command 48. The state object takes "serialNumber" (up to 16 characters; empty:
// the device holds none).
THartSimPersonality HartSimNOU700Personality();

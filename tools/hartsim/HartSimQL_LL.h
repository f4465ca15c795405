#pragma once

#include "HartSimPersonality.h"

// The QL_QF pressure (device type 21, the default) and LL_LF temperature (20)
// transmitters as the simulator plays them (personality "ql_ll"; an entry's
// "deviceType" picks the member): maker devices without commands of their own that
// answer 1, 2 and 128 and keep the parameters their programming windows edit (P0, P1,
// P5-P7, P10-P12) and the software version P14.
THartSimPersonality HartSimQL_LLPersonality();

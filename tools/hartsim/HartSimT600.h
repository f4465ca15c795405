#pragma once

#include "HartSimPersonality.h"

#include <cstdint>

// The T600 level transmitter as the simulator plays it (personality "t600", maker
// device type 12): command 141 with the T600's 45-byte record, 128 and 129 in the T600
// layout (with the sensor temperature), the echo list of command 136 from the maker's
// echo data, and the background echo image: a write of P49 = 1.0 sets status bit 15
// after BkgImagePolls further 141 polls, 2.0 clears it the same way. P74 is the
// signal-to-noise ratio; P35, P37, P97 and the other parameters sit in the table.
struct THartSimT600State
{
    uint16_t WarningWord = 0;
    uint8_t BaseUnit = 45;
    float BaseValue = 0;
    uint8_t TemperatureUnit = 32; // 32 degrees Celsius, 33 degrees Fahrenheit
    float Temperature = 21.5f;
    // The 141 polls after a P49 write before bit 15 follows it.
    int BkgImagePolls = 2;
    // Polls left until the pending change (-1: none), and whether it sets the bit.
    int PendingPolls = -1;
    bool PendingSet = false;
};

THartSimPersonality HartSimT600Personality();

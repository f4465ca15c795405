#pragma once

#include "HartSimPersonality.h"

#include <cstdint>

// The NL700 (device type 11) and NL800 (device type 6) as the simulator plays them
// (personality "nlxxx", the member by the entry's device type): 128 and 129 with the
// second value and, in 128, the sensor range in percent; 154 reads the PWM record with
// command byte 0 and stores it with any other; 181 (current test value) and 182 (signal
// test mode) answer the error and status words, 181 padded to its 8 bytes; 183 answers
// one byte and 184 the 64 bytes of the program header.
struct THartSimNLxxxState
{
    uint8_t SecondUnit = 32; // of the second value
    float SecondValue = 21.0f;
    float SensorRange = 25.0f; // percent; NaN: follows the primary variable's percent of range
    // The PWM record of command 154.
    uint32_t UpperPos = 0;
    uint16_t UpperPwm = 0;
    uint32_t LowerPos = 0;
    uint16_t LowerPwm = 0;
    uint8_t Stop = 0;
    // What the tests last asked for.
    float CurrentTestValue = 0;
    uint8_t SignalTestMode = 0;
    uint8_t GainTestValue = 0;
};

THartSimPersonality HartSimNLxxxPersonality();

#pragma once

#include "HartSimPersonality.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

// The WVxxxx analytical transmitters as the simulator plays them (personality
// "wvxxxx"; the member by the entry's device type: 7 WVR600 pH, 8 WVB600 redox
// potential, 9 WVQ600 dissolved oxygen). A maker device whose commands 128 and 129
// carry PV, the sensor temperature, the sensor range value and the loop current; 142
// answers the Ostrand id, 143 the sensor test block, and the WVQ600 answers 240. The
// WVB600 reports its raw sensor signal in mV as TV of command 3.
//
// The sensor calibration table is the maker device's (150-153, in calibration mode
// 130/85 with status bit 13); a learning 151 takes the device's raw value, 152 with
// 255 restores the member's defaults (WVR600: 0 and 14 pH; WVQ600: three items;
// WVB600: one item) unless the set-up gives its own table, and 153 clears the sensor
// information parameters. The state object takes "temperature", "temperatureUnit",
// "sensorRange", "raw", "rawNoise" and "cutNext128".
struct THartSimWvxxxxState
{
    static constexpr uint16_t WVR600Type = 7;
    static constexpr uint16_t WVB600Type = 8;
    static constexpr uint16_t WVQ600Type = 9;

    float Temperature = 25.0f;
    uint8_t TemperatureUnit = 32; // degrees Celsius
    float SensorRange = 14.0f;
    // The sensor's raw signal (the uncalibrated pH, mV for redox, nA for oxygen); NaN: follows PV.
    float Raw = std::nanf("");
    // A random share of up to this much either way on every raw reading.
    float RawNoise = 0.0f;
    std::array<uint16_t, 5> OstrandWords{0x0057, 0x0056, 0x0600, 0x0001, 0x0000};
    std::array<uint8_t, 2> OstrandBytes{0, 1};
    // Scripted fault: the next 128 is answered one data byte short (a well-formed frame).
    bool CutNext128 = false;
    // The member's default calibration table has been put in (once, at first use).
    bool MemberTableSet = false;
    std::minstd_rand Random{11};

    // The raw signal as the device reads it now.
    float RawValue(const THartSimDevice &aDevice);
};

THartSimPersonality HartSimWvxxxxPersonality();

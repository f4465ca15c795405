#pragma once

#include "HartSimPersonality.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

// The LNG700 multipoint temperature transmitters as the simulator plays them
// (personality "lng700", the member by the entry's device type; 18 is the 2-wire one,
// 19 the 3-wire one, whose 141 carries degrees Celsius whatever the unit code says).

// One simulated temperature sensor, in the device's temperature unit.
struct THartSimLng700Sensor
{
    float Raw = 20.0f;
    float Ramp = 0.0f;  // change per minute since the device was set up
    float Noise = 0.0f; // a random share of up to this much either way
    bool Error = false; // reports a reading no sensor gives (-3276.8)
};

struct THartSimLng700State
{
    static constexpr int MaxSensors = 15;
    static constexpr int PageRows = 15;

    uint8_t Unit = 32; // 32 degrees Celsius, 33 degrees Fahrenheit
    std::vector<THartSimLng700Sensor> Sensors;
    // The offset table, tenths of a degree Celsius per row; 143 stores pages of it.
    std::vector<int16_t> OffsetTenths;
    uint16_t WarningWord = 0;
    // Scripted fault: the next 143 is answered with another offset than it stored.
    bool Misreport143 = false;
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    std::minstd_rand Random{7};

    // The sensor's reading as the device reports it: raw (with ramp and noise) plus the
    // row's offset, in tenths of the unit; -32768 for a sensor in error.
    int16_t ReportedTenths(size_t aSensor);
};

THartSimPersonality HartSimLng700Personality();

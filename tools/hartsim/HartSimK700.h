#pragma once

#include "HartSimPersonality.h"

#include <cstdint>

// The 700-series echo transmitters the simulator plays: "kr700", "kv700" and
// "kx700pro". Each is a HART 7 maker device (manufacturer 151; type 0x970D software
// revision 1, 0x970E, 0x970D revision 2) with the model's parameters and its state:
//
//   "kr700": { "tot1": 12.5, "tot2": 3, "warnings": 0, "relayState": 0, "testSignalMode": 0,
//              "sensorTemperature": 21.5 }
//
// Commands: 141 (the extended variables record), 137 (clear TOT1, remote mode), 148
// (distance test block), 180 (simulation, remote mode), 182 and 183 (test signal and
// relay state, factory calibration mode for 183); a write of P12 = 10 fixes the loop
// current at P8 mA and 0 releases it. The status word shows bit 5 while P84 is not 0;
// the PV then follows the simulation (mode 2: P86; mode 1: a triangle from P86 to
// P87 and back over P85 seconds).
struct THartSimK700State
{
    double Tot1 = 0; // in the totaliser unit
    double Tot2 = 0;
    uint16_t Warnings = 0;
    uint8_t RelayState = 0;
    uint8_t TestSignalMode = 0;
    float SensorTemperature = 21.5f;
    int64_t SimulationStartMs = 0; // when the simulation mode was last set
};

THartSimPersonality HartSimKR700Personality();
THartSimPersonality HartSimKV700Personality();
THartSimPersonality HartSimKx700ProPersonality();

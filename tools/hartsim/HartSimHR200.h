#pragma once

#include "HartSimPersonality.h"

#include <QString>
#include <array>
#include <cstdint>

// The HR200 pressure and hydrostatic level transmitters as the simulator plays them
// (personality "hr200", device type 30, HART 5). Command 128 carries PV in the unit
// of the entry's variable (mbar 8, psi 6, or a water column: 239 mmH2O, 240 cmH2O,
// 241 mH2O), the sensor temperature with its unit (32 or 33) at data offset 9 and
// the loop current; command 48 answers the entry's "additionalStatus" (bytes 0 and 1
// status bits, bytes 2 and 3 the error code).
//
// Command 200 is the sub-command layer (THartSimSubCmd) with the HR200's enter and
// save codes, the error counters of sub-command 4 and the maker serial number of
// sub-command 48; a "subCommands" object of the entry overrides these defaults. The
// state object takes "temperature", "temperatureUnit", "serialNumber" (up to 16
// characters; empty: the device holds none) and "errorCounters" (up to 21 numbers).
struct THartSimHR200State
{
    static constexpr uint16_t HR200Type = 30;
    static constexpr int ErrorCounterCount = 21;

    float Temperature = 22.5f;
    uint8_t TemperatureUnit = 32; // degrees Celsius
};

// The sub-command 48 record of a serial number: its Latin-1 characters, blank-filled
// to 16.
QByteArray HartSimHR200SerialRecord(const QString &aSerial);

THartSimPersonality HartSimHR200Personality();

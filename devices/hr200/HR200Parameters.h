#pragma once

// The HR200's parameter numbers by what they hold, as its parameter list names them. A
// number that packs several settings into its decimal digits says which digit (counted
// from the right) holds what.
namespace hr200 {
// The current range in the unit P10 chooses, and in mbar as the device takes it.
constexpr int PValueFor4mA = 0;
constexpr int PValueFor20mA = 1;
constexpr int PValueFor4mAInMbar = 2;
constexpr int PValueFor20mAInMbar = 3;
constexpr int PZeroOffset = 4;
constexpr int PDensity = 5;
// Digit 1 the unit code of operating mode, unit system and unit; digit 2 temperature
// compensation mode.
constexpr int PApplication = 10;
constexpr int PTemperatureUnit = 11;
constexpr int PErrorIndication = 12;
// The sensor's range in mbar and the smallest span it allows (fractions of full scale).
constexpr int PSensorRangeLow = 20;
constexpr int PSensorRangeHigh = 21;
constexpr int PMinimumSpan = 22;
constexpr int PMinimumSpanWarning = 23;
constexpr int PDampingTime = 24;
constexpr int PSoftwareSubVersion = 96;
constexpr int PSoftwareVersion = 97;
constexpr int PHardwareVersion = 98;
} // namespace hr200

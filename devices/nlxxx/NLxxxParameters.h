#pragma once

// The NL700's and NL800's parameter numbers by what they hold, as their parameter lists
// name them. A number that packs several settings into its decimal digits says which
// digit (counted from the right) holds what; the NL800 lacks the relay parameters.
namespace nlxxx {
// Digit 1 operating mode, digit 2 engineering unit, digit 3 calculation system.
constexpr int PApplication = 0;
constexpr int PMeasurementMode = 1;
// Digit 1 temperature mode, digit 2 volume or mass unit.
constexpr int PTemperatureModeAndUnit = 2;
constexpr int PRounding = 3;
constexpr int PLevelOffset = 4;
constexpr int PDistanceOffset = 5;
constexpr int PFixOutputCurrent = 8;
constexpr int PValueFor4mA = 10;
constexpr int PValueFor20mA = 11;
// Digit 1 error indication by the current output, digit 2 current generator mode.
constexpr int PCurrentOutputModes = 12;
// Digit 1 relay mode, digit 2 relay function, digit 3 relay inversion.
constexpr int PRelayModeFunctionInversion = 13;
constexpr int PRelayEnergisedValue = 14;
constexpr int PRelayDeEnergisedValue = 15;
constexpr int PRelayDelayTime = 16;
constexpr int PDampingTime = 20;
constexpr int PSpecificGravity = 32;
// Digit 1 tank shape, digit 2 bottom variant.
constexpr int PTankShape = 40;
// The first of the five tank dimensions (P41 to P45).
constexpr int PFirstTankDimension = 41;
constexpr int PLinearisation = 47;
constexpr int PSoftwareSubVersion = 96;
constexpr int PSoftwareVersion = 97;
constexpr int PHardwareVersion = 98;
} // namespace nlxxx

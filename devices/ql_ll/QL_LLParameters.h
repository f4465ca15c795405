#pragma once

// The QL_QF's and LL_LF's parameter numbers by what they hold, as their parameter lists
// name them. A number that packs several settings into its decimal digits says which
// digit (counted from the right) holds what; the LL_LF lacks the density, the
// gravitational acceleration, the rounding and the damping.
namespace ql_ll {
constexpr int PValueFor4mA = 0;
constexpr int PValueFor20mA = 1;
constexpr int PSpecificGravity = 5;
constexpr int PGravitationalAcceleration = 6;
// The zero point correction and offset (the LL_LF's offset of characteristic).
constexpr int POffset = 7;
// Digit 1 the unit code of operating mode, unit system and unit.
constexpr int PApplication = 10;
// Digit 1 rounding, digit 2 damping, digit 3 noise suppression, digit 4 displayed value.
constexpr int PDisplayAndFiltering = 11;
constexpr int PErrorIndication = 12;
constexpr int PSoftwareVersion = 14;
} // namespace ql_ll

#pragma once

#include <array>
#include <cstdint>

// The HR200's units by P10 unit code (digit 1 of P10): 0 mbar, 1 psi, 2 mmH2O, 3 ftH2O,
// 4 cmH2O, 5 mH2O. Shared by the outputs frame's conversion on a unit change, the range
// check and the upload conversion, which give the device its range in mbar.
namespace hr200units {

constexpr int UnitCount = 6;

// factor[from][to]: a value in "from" times the factor is the value in "to", in single
// precision.
using TFactorTable = std::array<std::array<float, UnitCount>, UnitCount>;
const TFactorTable &FactorTable();

// aValue converted from unit code aFrom to aTo; unchanged when the codes are equal,
// either lies outside 0-5, or the value is 0.
float Convert(float aValue, int aFrom, int aTo);

// aValue in the unit of code aCode in mbar (single precision): codes 1-5 and 11-15 (as
// 1-5) are converted, any other code leaves the value.
float ToMilliBar(float aValue, int aCode);

} // namespace hr200units

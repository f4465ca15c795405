/*
 * Converts values between the HR200's units with mbar as the common base: one list of mbar per
 * unit yields both the pairwise factors behind Convert and the direct route of ToMilliBar.
 */
#include "HR200Units.h"

namespace hr200units {

namespace {

constexpr double MilliBarPerPsi = 68.9475728001037;
constexpr double MilliBarPerMmH2O = 0.0980665;
constexpr double MilliBarPerFtH2O = 29.89066900004261;

// mbar per unit, by code.
constexpr std::array<double, UnitCount> MilliBarPerUnit = {
    1.0, MilliBarPerPsi, MilliBarPerMmH2O, MilliBarPerFtH2O, 10 * MilliBarPerMmH2O, 1000 * MilliBarPerMmH2O};

} // namespace

const TFactorTable &FactorTable()
{
    // Built once, on the first call. Entry [5][2] is 98.0665 / 0.0980665 = 1000, so 2 mH2O gives
    // 2000 mmH2O.
    static const TFactorTable table = [] {
        TFactorTable t{};
        for (int from = 0; from < UnitCount; ++from)
            for (int to = 0; to < UnitCount; ++to)
                t[size_t(from)][size_t(to)] = float(MilliBarPerUnit[size_t(from)] / MilliBarPerUnit[size_t(to)]);
        return t;
    }();
    return table;
}

float Convert(float aValue, int aFrom, int aTo)
{
    if (aFrom == aTo || aFrom < 0 || aFrom >= UnitCount || aTo < 0 || aTo >= UnitCount || aValue == 0)
        return aValue;
    return aValue * FactorTable()[size_t(aFrom)][size_t(aTo)];
}

float ToMilliBar(float aValue, int aCode)
{
    // Code 13 becomes 3, so a value of 2 gives about 59.78 mbar; codes 0 and 10 both leave the
    // value as it is.
    const int code = aCode >= 11 && aCode <= 15 ? aCode - 10 : aCode;
    if (code < 1 || code > 5)
        return aValue;
    return float(aValue * MilliBarPerUnit[size_t(code)]);
}

} // namespace hr200units

/*
 * Turns raw transmitter values into decibels, microvolts, velocity factors, offsets, correction
 * values and sample indexes by lookups in constant tables. The interpolating lookups walk to the
 * first row not below the input and work from the row before it. The hardware code functions share
 * one key rule, EchoHWKey, and a missing key or entry ends as 0. No function keeps state, so calls
 * may come in any order.
 */
#include "EchoValueConversions.h"

#include "EchoValueTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kEchoMinusDB = -80.0;
constexpr int32_t kEchoMaxSampleIndex = 5000;
constexpr int32_t kEchoSampleIndexBase = 2;
// Two-way travel time in seconds to samples of 97.65625 microseconds.
constexpr double kEchoSamplesPerSecond = 2000000.0 / 97.65625;
constexpr double kEchoCurveFlagOffset = 546.0;

std::optional<uint32_t> EchoHWKey(double code)
{
    // Tested before the cast, because converting a double outside the integer's range is undefined
    // behaviour.
    if (!std::isfinite(code) || code < 0 || code > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    const auto hundreds = uint32_t(std::nearbyint(code)) / 100;
    return (hundreds / 10) * 16 + hundreds % 10;
}

double EchoHWOffset(double code)
{
    const std::optional<uint32_t> key = EchoHWKey(code);
    if (!key)
        return 0.0;
    // A code below 100 has key 0, which would match the padding pairs and pick offset index 0,
    // that is 0.03 m; hence key 0 is skipped.
    for (const EchoTables::THWOffsetPair &pair : EchoTables::kHWOffsetPairs)
        if (pair.Key != 0 && pair.Key == *key && pair.OffsetIndex < EchoTables::kHWOffsets.size())
            return EchoTables::kHWOffsets[pair.OffsetIndex];
    return 0.0;
}

const EchoTables::THWCurveRecord *EchoHWCurveRecord(double code)
{
    const std::optional<uint32_t> key = EchoHWKey(code);
    if (!key)
        return nullptr;
    for (const EchoTables::THWCurveRecord &record : EchoTables::kHWCurveRecords)
        if (record.Key == *key)
            return &record;
    return nullptr;
}

// V(k - 1) to V(k) over the record's breakpoints; V4 beyond X4.
double EchoCurveAt(const EchoTables::THWCurveRecord &r, uint16_t x)
{
    const auto V = [&r](int k) { return r.AD[size_t(k) + 1]; };
    if (x > r.X[4])
        return V(4);
    // Record $91 with x = 88 stops at k = 2: V1 = 1309 and V2 = 1228 give 1309 - 81 * 29 / 59,
    // about 1269.2.
    int k = 1;
    while (k < 4 && x > r.X[size_t(k)])
        ++k;
    const double width = double(r.X[size_t(k)]) - r.X[size_t(k) - 1];
    if (width <= 0)
        return V(k);
    return V(k - 1) + (V(k) - V(k - 1)) * (double(x) - r.X[size_t(k) - 1]) / width;
}

} // namespace

double NormValueToDBByTable(uint16_t v, uint16_t lo, uint16_t hi, uint8_t /*sel: one table*/)
{
    const int32_t span = int32_t(hi) - int32_t(lo);
    const double f = span == 0 ? 0.0 : double(int32_t(v) - int32_t(lo)) / span;
    if (f < 0)
        return kEchoMinusDB;
    const EchoTables::TRowTable<EchoTables::TDbRow> &t = EchoTables::kDecibelTable;
    int32_t i = 0;
    // v = 500 in 0..1000 gives f = 0.5, between rows 0.4265 and 0.5147: 29.544 + 10.458 * 0.0735 /
    // 0.0882 = 38.259, less 80 is about -41.74.
    while (i < t.Count - 1 && f > t.Rows[size_t(i)].X)
        ++i;
    if (i == 0)
        return kEchoMinusDB;
    const EchoTables::TDbRow &a = t.Rows[size_t(i) - 1];
    const EchoTables::TDbRow &b = t.Rows[size_t(i)];
    if (b.X == a.X)
        return b.Y + kEchoMinusDB;
    return a.Y + (b.Y - a.Y) * (f - a.X) / (b.X - a.X) + kEchoMinusDB;
}

double ADIncToMicroVolt(uint16_t v, uint8_t ch)
{
    if (ch >= EchoTables::kADTable.size())
        return 0.0;
    const EchoTables::TRowTable<EchoTables::TADRow> &t = EchoTables::kADTable[ch];
    int32_t i = 0;
    // On channel 0, v = 2444 lies between 2130 (100) and 2758 (500) and gives 300. Above the table
    // the walk ends at the last row: 4078 gives 500000 + 500000 * 228 / 152 = 1250000.
    while (i < t.Count - 1 && t.Rows[size_t(i)].A < v)
        ++i;
    if (i == 0)
        return 0.0;
    const EchoTables::TADRow &a = t.Rows[size_t(i) - 1];
    const EchoTables::TADRow &b = t.Rows[size_t(i)];
    if (b.A == a.A)
        return b.U;
    // 64 bits: the product overflows 32 bits far above the table.
    const int64_t product = (int64_t(b.U) - int64_t(a.U)) * (int64_t(v) - int64_t(a.A));
    return double(a.U) + double(product) / (int32_t(b.A) - int32_t(a.A));
}

double TempToVelocityFactor(int32_t t)
{
    if (t < -500)
        return 0.8724699;
    if (t > 1500)
        return 1.2236765;
    // Starting at 1 keeps row k - 1 valid. t = 225 gives (262144 + 25 * 2229 / 50) / 262144, about
    // 1.00425.
    size_t k = 1;
    while (k < EchoTables::kTemperatureTable.size() - 1 && t > EchoTables::kTemperatureTable[k].T)
        ++k;
    const EchoTables::TTempRow &a = EchoTables::kTemperatureTable[k - 1];
    const EchoTables::TTempRow &b = EchoTables::kTemperatureTable[k];
    return (a.F + double(t - a.T) * (b.F - a.F) / (b.T - a.T)) / EchoTables::kVelocityFactorScale;
}

double HWCodeToOffset(float code)
{
    return EchoHWOffset(code);
}

uint16_t HWCodeToCurveValue(uint16_t x, bool flag, float code)
{
    const EchoTables::THWCurveRecord *record = EchoHWCurveRecord(code);
    if (!record)
        return 0;
    const double value = flag ? record->AD[1] - kEchoCurveFlagOffset : EchoCurveAt(*record, x);
    // Written as a negation so that a NaN gives 0 as well.
    if (!(value >= 0))
        return 0;
    return uint16_t(std::min(std::nearbyint(value), 65535.0));
}

int32_t DistToSampleIndexByHWCode(uint8_t unitIndex, double tf, double vel, double code, double add, double d)
{
    if (!(d > 0.0001) || unitIndex >= EchoTables::kUnitFactors.size())
        return 0;
    const double speed = vel * tf;
    if (!std::isfinite(speed) || speed == 0)
        return 0;
    // For 10 m, code 9100, velocity 343 and factor 1: (10 - 0.03) * 20480 / 343 is about 595.3,
    // rounded to 595, plus 2 gives 597.
    const double raw = ((d + add) * EchoTables::kUnitFactors[unitIndex] - EchoHWOffset(code)) * kEchoSamplesPerSecond / speed;
    if (std::isnan(raw))
        return 0;
    // Bounded before rounding, so no out-of-range double becomes an integer.
    const double index = std::nearbyint(std::clamp(raw, -double(kEchoMaxSampleIndex), double(kEchoMaxSampleIndex)))
                         + kEchoSampleIndexBase;
    return int32_t(std::clamp(index, 0.0, double(kEchoMaxSampleIndex)));
}

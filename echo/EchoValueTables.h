#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

// The fixed tables behind the echo value conversions (EchoValueConversions.h).
//
// Each table keeps the row layout of the transmitters' firmware: up to 34 rows for
// the decibel and AD tables. Lookups run over the rows present, so completing a
// table means replacing its row list and nothing else.
//
// Calibration data not available here (lookups run over what is present):
// - decibel table: 13 of 34 rows (the first two, (0, 0), and the last, (1, 120.005),
//   are in place; the positions of the others are not known);
// - AD table, channel 0: 14 of 34 rows; channel 1: rows 0 to 3 and 26 to 33, rows 4
//   to 25 missing;
// - AD table decibel column: equal to the decibel table's Y column and read by no
//   lookup, so it is not stored a second time;
// - hardware curve table: the AD values of the records $61, $A1, $92, $82, $72, $62,
//   $42 and $A2 (left out, so their codes get no correction; breakpoints below), and
//   the four AD values after V4 of every record (no lookup reaches them; 0 here).
namespace EchoTables {

inline constexpr int32_t kMaxRows = 34;

template <class TRow>
struct TRowTable
{
    std::array<TRow, kMaxRows> Rows{};
    int32_t Count = 0;
};

// A table from its rows in order; more than kMaxRows rows do not compile.
template <class TRow>
constexpr TRowTable<TRow> MakeRows(std::initializer_list<TRow> Rows)
{
    TRowTable<TRow> table{};
    for (const TRow &row : Rows)
        table.Rows.at(table.Count++) = row;
    return table;
}

// Decibel table: rising fractions X of the sample range and their decibel values Y
// (about 20·log10 of the microvolts of the AD table).
struct TDbRow
{
    double X;
    double Y;
};

inline constexpr TRowTable<TDbRow> kDecibelTable = MakeRows<TDbRow>({
    {0, 0},
    {0, 0},
    {0.0074, 6.021},
    {0.0515, 13.98},
    {0.1544, 20.001},
    {0.375, 26.022},
    {0.4265, 29.544},
    {0.5147, 40.002},
    {0.7794, 58.065},
    {0.9485, 80.004},
    {0.9853, 100.005},
    {0.99, 113.984},
    {1.0, 120.005},
});

// AD table: AD converter values A and their input voltages U in microvolts.
struct TADRow
{
    uint16_t A;
    uint32_t U;
};

inline constexpr std::array<TRowTable<TADRow>, 2> kADTable = {
    MakeRows<TADRow>({
        {0, 0},
        {382, 1},
        {423, 2},
        {601, 5},
        {997, 10},
        {1666, 20},
        {2130, 100},
        {2758, 500},
        {3140, 1000},
        {3359, 2000},
        {3577, 10000},
        {3768, 100000},
        {3850, 500000},
        {4002, 1000000},
    }),
    MakeRows<TADRow>({
        {0, 0},
        {396, 40},
        {410, 50},
        {464, 100},
        // rows 4 to 25 missing
        {3659, 1000000},
        {3700, 1000000},
        {3700, 1000000},
        {3700, 1000000},
        {3700, 1000000},
        {3700, 1000000},
        {3700, 1000000},
        {3700, 1000000},
    }),
};

// Temperature table: T in tenths of a degree Celsius, F the sound velocity factor
// against 20 degC scaled by 2^18.
struct TTempRow
{
    int32_t T;
    int32_t F;
};

inline constexpr int32_t kVelocityFactorScale = 262144;

inline constexpr std::array<TTempRow, 20> kTemperatureTable = {{
    {-600, 223528}, {-400, 233782}, {-200, 243607}, {-150, 245997}, {-100, 248371},
    {-50, 250707},  {0, 253043},    {50, 255349},   {100, 257632},  {150, 259899},
    {200, 262144},  {250, 264373},  {300, 266579},  {350, 268763},  {400, 270938},
    {500, 275229},  {600, 279458},  {690, 283207},  {1000, 295236}, {1600, 325888},
}};

// Hardware offset table: hardware key and index into kHWOffsets. The four (0, 0)
// pairs at the end are padding and match no key.
struct THWOffsetPair
{
    uint16_t Key;
    uint8_t OffsetIndex;
};

inline constexpr std::array<THWOffsetPair, 24> kHWOffsetPairs = {{
    {0x91, 0},  {0x92, 0},  {0x93, 15}, {0x81, 1},  {0x82, 1}, {0x83, 14}, {0x71, 2}, {0x72, 2},
    {0x73, 13}, {0x61, 3},  {0x62, 3},  {0x64, 12}, {0x41, 4}, {0x44, 11}, {0x46, 6}, {0x42, 4},
    {0x21, 5},  {0x22, 5},  {0xC1, 16}, {0xA1, 16}, {0, 0},    {0, 0},     {0, 0},    {0, 0},
}};

// Distance offsets in metres.
inline constexpr std::array<double, 17> kHWOffsets = {
    0.03, 0.03, 0.03, 0.03, 0.042, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.037,
};

// Hardware curve table: per key five sample index breakpoints X0..X4 and ten AD
// values: one unused (0), V0..V4 at the breakpoints, four that no lookup reaches.
struct THWCurveRecord
{
    uint16_t Key;
    std::array<uint16_t, 5> X;
    std::array<double, 10> AD;
};

// Records awaiting their AD values, with their breakpoints:
//   $61, $62: 0, 59, 354, 413, 472
//   $A1, $92, $82, $A2: 0, 59, 118, 177, 236
//   $72: 0, 59, 236, 295, 354
//   $42: 0, 59, 708, 767, 826
inline constexpr std::array<THWCurveRecord, 6> kHWCurveRecords = {{
    {0x91, {0, 59, 118, 177, 236}, {0, 1390, 1309, 1228, 1024, 415, 0, 0, 0, 0}},
    {0x81, {0, 59, 118, 177, 236}, {0, 1712, 1594, 1476, 1391, 1191, 0, 0, 0, 0}},
    {0x71, {0, 59, 236, 295, 354}, {0, 1759, 1705, 1361, 1057, 873, 0, 0, 0, 0}},
    {0x41, {0, 59, 708, 767, 826}, {0, 1562, 1530, 854, 727, 599, 0, 0, 0, 0}},
    {0x51, {0, 59, 708, 767, 826}, {0, 1562, 1530, 854, 727, 599, 0, 0, 0, 0}},
    {0x52, {0, 59, 708, 767, 826}, {0, 1562, 1530, 854, 727, 599, 0, 0, 0, 0}},
}};

// Factors to metres by unit index: metres, millimetres, feet, inches.
inline constexpr std::array<double, 4> kUnitFactors = {1.0, 0.001, 0.3048, 0.0254};

} // namespace EchoTables

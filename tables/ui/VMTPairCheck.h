#pragma once

#include "VMTPointLimits.h"

#include <QString>
#include <cstdint>
#include <vector>

class TVMTableHolder_V3;

// The check a linearisation table passes before it is sent to the device.
// ErrorHely is the 1-based row the fault was found at (-1 when none).
inline constexpr int32_t VMTCheck_NoHolder = -255;
inline constexpr int32_t VMTCheck_EmptyTable = 255;
inline constexpr int32_t VMTCheck_ZeroOnly = -1;     // a single row with a 0 (or NaN) value
inline constexpr int32_t VMTCheck_InputNotRising = 1;
inline constexpr int32_t VMTCheck_OutputNotRising = 2;
// A point the device cannot take: a value that is infinite or outside the limits.
inline constexpr int32_t VMTCheck_PointOutsideLimits = 3;

// One device pair of a row.
struct TVMTCheckPair
{
    double Input = 0;
    double Output = 0;
};

// The rows' device pairs in order. No pairs: 255. First, every point that holds a
// number (infinity included) must lie within Limits, else 3 at its row. One pair: both
// values non-zero and numbers, else -1 at row 1. More: inputs and outputs rise
// strictly (NaN never rises); with LehetNullaKetOutElem an output of exactly 0 on the
// first or second row skips that pair's output test, unless the next output is NaN,
// and fails on any later row. The first fault decides.
bool CheckVMTPairs(const std::vector<TVMTCheckPair> &Pairs, bool LehetNullaKetOutElem, int32_t &ErrorCode,
                   int32_t &ErrorHely, const TVMTPointLimits &Limits = {});

// CheckVMTPairs over the holder's table; no holder (or no table): -255.
bool CheckVMTTable(const TVMTableHolder_V3 *Holder, bool LehetNullaKetOutElem, int32_t &ErrorCode,
                   int32_t &ErrorHely, const TVMTPointLimits &Limits = {});

// What a table loaded from a file that fails the check above is told: the row and what
// is wrong there; empty for a table without rows or holder (nothing to tell).
QString VMTLoadedTableFaultText(int32_t ErrorCode, int32_t ErrorHely);

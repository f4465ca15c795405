#pragma once

#include "StringHolder.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TApplication_Frame;
class TAramlasMeresFrame;
class TAramlasMeresFrameKx700;
class TMeasureConfigFrameKx700;
class TMeasureOptimalizeFrameKx700;
class TOutputsFrameKx700;
class TParameterItems;
class TTankSiloAlakFrame;
class TVMTOnOffWithRightPanel;

// The tables of the KR700 and KV700 profile pages: measurement modes with their units
// (metric block, then US imperial), the calculation systems with their length units,
// and the operating modes.
TMultiStrings K700MeasureModeAndUnitsTable();
TMultiStrings K700CalcSystemAndUnitsTable();
QStringList K700OperatingModes();
// The mode table without the mode "Flow" (and its unit lists), for devices whose flow
// measurement is switched off.
TMultiStrings K700WithoutFlowMode(const TMultiStrings &aTable);
inline constexpr int K700FlowModeIndex = 4;

// The profile pages one row of the table writes to; the flow page is the KR700's own
// or (KV700) the base one. The two hooks are the window's follow-ups of a row.
struct TK700ProfileFrames
{
    TApplication_Frame *Application = nullptr;
    TMeasureConfigFrameKx700 *MeasureConfig = nullptr;
    TOutputsFrameKx700 *Outputs = nullptr;
    TMeasureOptimalizeFrameKx700 *Optimalize = nullptr;
    TTankSiloAlakFrame *TankSilo = nullptr;
    TAramlasMeresFrameKx700 *FlowKx700 = nullptr;
    TAramlasMeresFrame *Flow = nullptr;
    TVMTOnOffWithRightPanel *VMT = nullptr;
    std::function<void(const QString &aUnit)> MarkedLabels;
    std::function<void(int32_t aMode)> EnableTabsByMeasurementMode;
};

// One row: the parameter, the digit selector of the parameter list (1..4 one digit
// from the right, 11 the two rightmost, 1111 all four; 0 the whole value) and the
// page setter it feeds.
struct TK700ProfileRow
{
    uint16_t Param;
    uint16_t Digit;
    void (*Apply)(const TK700ProfileFrames &aFrames, double aValue);
};

// The rows in their order; the KV700 reads the flow method from P40's two rightmost
// digits instead of all four.
const std::vector<TK700ProfileRow> &K700ProfileRows(bool aKV700);
// A row's value: the digit as a number (-1 when the parameter is missing or the digit
// cannot be read), the whole value (0 when missing).
double K700ProfileValue(const TParameterItems &aItems, const TK700ProfileRow &aRow);
// Runs every row over the container.
void K700ApplyProfileFields(const TParameterItems &aItems, const TK700ProfileFrames &aFrames, bool aKV700);

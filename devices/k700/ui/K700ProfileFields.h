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

// The device information's version texts.
// P95 (first processor) "c0.c1 : c2.c3" goes in brackets after the version's own text.
QString K700SoftwareVersionWithP95(const QString &aCurrent, double aP95);
// P96 (second processor) "c0:c1.c2c3" replaces the version's own text, keeping its
// bracket (" ()" when it has none).
QString K700SoftwareVersionWithP96(const QString &aCurrent, double aP96);
// The KV700's P96 text from the decoded main controller version "%d:%d.%0.2d".
QString KV700SoftwareVersionWithMainFw(const QString &aCurrent, int aSpec, int aMajor, int aMinor);
// P98 (hardware code) as four numbers in lower-case hexadecimal: the digits one by one,
// or with five and more the first two as one number (each an unsigned byte).
QString K700HardwareVersionText(double aP98);
// The relay is present when P98's second digit from the right is 1 or 5 (false when the
// digits cannot be read).
bool K700RelayPresent(double aP98);

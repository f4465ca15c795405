#pragma once

#include "Colors.h"

#include <cstdint>
#include <optional>

// The trend window's rules that need no widget: kept here so the measurement and
// status windows share them and tests check them as tables.

// Which polling states light a polling LED: those of one exchange (request sent
// yellow, receiving green, answered lime, no answer and answered with an error red),
// or also the end of a device's pass (all answered lime, a transport error red), as
// the calibration frames that follow one device show them.
enum class TPollingLedStates { Exchange, ExchangeAndPass };

// The colour of the polling LED for the network's polling progress state
// (TPollingState); none: the state switches the LED off.
std::optional<TColor> PollingLedColor(int32_t aState, TPollingLedStates aStates = TPollingLedStates::Exchange);

// The colour of a switched-off LED.
inline constexpr TColor PollingLedOffColor = clBtnFace;

// PollingLedColor of one exchange, off as PollingLedOffColor.
TColor PollingStateToLedColor(int state);

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct TFormatSettings;

// A file size as "0 Bytes", "1.50 KiB", "2 KiB" ... up to PiB, numbers with the
// settings' separators; -1 (unknown) gives an empty text.
QString FormatFileSize(int64_t Value, const TFormatSettings &Settings);

// A vertical axis title is "base [unit] - (mode)"; either part may be missing.
QString AxisTitleUnitText(const QString &Title);
QString AxisTitleModeText(const QString &Title);
// The title with another unit (empty: no unit part), the mode part kept; the title
// itself when the unit is the one shown.
QString AxisTitleWithUnit(const QString &Title, const QString &Unit);
// The same for the mode part, the unit part kept.
QString AxisTitleWithMode(const QString &Title, const QString &Mode);

// "Node [00] Device: ([97.970D.123456] - LT-101)".
QString TrendDeviceIdText(int32_t NodeID, int32_t FactoryID, int32_t TypeID, int64_t DevID, const QString &Tag);

// The packing of the extra axes next to the chart.
struct TTrendSeriesAxis
{
    bool Active = true;
    bool OnLeftAxis = false;  // drawn against the standard left axis
    int CustomAxis = -1;      // index of its own vertical custom axis, or -1
};
struct TTrendArrangeInput
{
    std::vector<TTrendSeriesAxis> Series;       // in chart order: PV, Current, extras
    std::vector<bool> CustomAxisOnRight;        // per vertical custom axis
    std::array<int, 5> ExtraAxisPositions{};    // pixels, in creation order
    int LastActiveCount = 0;
    int LeftMargin = 10, RightMargin = 10;
};
struct TTrendArrangement
{
    bool Changed = false; // nothing below applies otherwise
    int ActiveCount = 0;
    int MarginLeft = 0, MarginRight = 0;
    std::vector<int> AxisPositions; // per custom axis; INT32_MIN where it keeps its place
    bool AxesVisible = false;
    std::vector<bool> AxisUsed; // per custom axis: an active series draws against it
};
TTrendArrangement ArrangeTrendExtraAxes(const TTrendArrangeInput &Input);
inline constexpr int TrendAxisKeepsPlace = INT32_MIN;

#pragma once

#include "ItemSecurityCode.h"

#include <QKeySequence>
#include <QString>
#include <optional>
#include <vector>

// The rules of the echo list/map chart window that need no widget: kept apart
// so that they can be checked as tables, and shared with the older echo map window.

// Access level of the echo info parameters for a user security level:
// 0..17 normal, 18..51 super user, 52..119 calibration, 120..126 normal, 127.. service.
TUserTypeAccessLevel EchoInfoAccessLevelOf(uint8_t userSecurityLevel);

// The title with its bracketed unit replaced by unit ("Distance [m]" + "cm" ->
// "Distance [cm]"; "Ampl" + "uV" -> "Ampl [uV]"). An empty unit or the unit the
// title already bears leaves it as it is.
QString EchoAxisTitleWithUnit(const QString &title, const QString &unit);

// Short cut of the Series-menu entry of series index: Shift+0..9, then
// Shift+A..Z for 10..35, none beyond.
QKeySequence EchoSeriesMenuShortCut(int seriesIndex);

// Scroll bars (0..100) over a data range. The bar position of a visible range
// starting at axisMinimum, rounded half to even; nullopt for an empty data span.
std::optional<int> EchoScrollBarPosition(double axisMinimum, double dataMinimum, double dataSpan);
// The horizontal range a bar position asks for: false (refused) when it would
// start below 0 or be empty.
bool EchoHorizScrollTarget(int position, double dataMinimum, double dataSpan, double visibleWidth, double &newMinimum,
                           double &newMaximum);

// Arrangement of the extra vertical axes beside the plot.
struct TEchoArrangeAxis
{
    bool Vertical = true;
    bool OtherSide = false;   // right side
    int TablePosition = 0;    // pixels, from the axis position table
};
struct TEchoArrangeSeries
{
    bool Active = false;
    int CustomAxis = -1;      // index among the chart's custom axes, -1 for none
    bool OnLeftAxis = false;  // drawn against the chart's left axis
};
struct TEchoAxisArrangement
{
    int LeftMargin = 0;
    int RightMargin = 0;
    std::vector<std::optional<int>> Positions; // per custom axis: the new pixel position
    bool VerticalAxesVisible = false;
};
// The margins grow by 55 pixels per used axis of a side; used axes are placed
// from their side's table entries, all of them at their own entry when the side
// uses every axis it has. Only the first five custom axes are tracked.
TEchoAxisArrangement ArrangeEchoExtraAxes(const std::vector<TEchoArrangeAxis> &axes,
                                          const std::vector<TEchoArrangeSeries> &series, int leftMarginBase,
                                          int rightMarginBase);

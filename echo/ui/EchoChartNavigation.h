#pragma once

#include <QRect>
#include <vector>

class QKeyEvent;
class QObject;
class QScrollBar;
class QWidget;
class TChart;
class TChartAxis;

// Zoom, scroll-bar and key steps shared by the echo chart windows. Null axes in
// the lists are skipped.

// The two extra horizontal axes that carry the parameter marks, added to the
// chart's custom axes: lines and titles hidden ("NO_VISIBLE_AXES"), a blue
// dash-dot-dot grid at -20 pixels and a red one at -50, bold labels in the grid colour.
void EchoAddExtraHorizAxes(TChart *chart);

// Zoom + (to 105 percent) or Zoom - (to 95 percent, only while the bottom axis
// minimum is above 0). manual and zoomInFlag are set during the step for the
// chart's zoom handler, which then scales the extra axes by EchoScaleAxesByStep.
void EchoManualZoom(TChart *chart, bool zoomIn, bool &manual, bool &zoomInFlag);
// A manual zoom step: each axis grows or shrinks by 5 percent of its span per side.
void EchoScaleAxesByStep(const std::vector<TChartAxis *> &axes, bool zoomIn);
// After a mouse zoom: each axis takes the zoom rectangle (horizontal axes its
// left and right, vertical ones its bottom and top). A null rectangle does nothing.
void EchoFitAxesToZoomRect(const std::vector<TChartAxis *> &axes, const QRect &rect);
// The chart's zoom handler for windows whose custom vertical axes follow the
// zoom: a manual step scales each of them (EchoScaleAxesByStep), a mouse zoom
// fits them to the zoom rectangle; a horizontal-only zoom leaves them alone. An
// axis several series draw against moves once.
void EchoZoomSeriesCustomVertAxes(TChart *chart, bool manual, bool zoomIn);
// The custom vertical axes the chart's series draw against, each once; none while
// the zoom is horizontal only.
std::vector<TChartAxis *> EchoSeriesCustomVertAxes(const TChart *chart);
// The time windows' horizontal bar (0..100) over the X range of every series with
// points: disabled while the bottom axis is automatic or hasPoints is false, else
// it shows where the bottom axis starts in that range. guard as below.
void EchoUpdateTimeScrollBar(QScrollBar *bar, TChart *chart, bool hasPoints, bool &guard);
// A time window's bar position moves the bottom axis over the series' X range,
// keeping its width and never below 0.
void EchoScrollBottomAxisToTimeBar(TChart *chart, int position);
// The bar (0..100) follows the axis: disabled while the axis is automatic or
// the chart has no points. guard is set while the bar is moved here, so that its
// change handler can tell the move from the user's.
void EchoUpdateScrollBar(QScrollBar *bar, TChartAxis *axis, bool hasPoints, bool &guard);
// A horizontal bar position moves each axis over its data range, keeping its width.
void EchoScrollAxesToBar(int position, const std::vector<TChartAxis *> &axes);
// Scrolls each axis by step (within its limits).
void EchoScrollAxesBy(const std::vector<TChartAxis *> &axes, double step);

// The chart windows' keys: arrows scroll, keypad + and - zoom, Alt+F4 closes.
enum class TEchoChartKey { None, Close, Left, Right, Up, Down, ZoomPlus, ZoomMinus };
TEchoChartKey EchoChartKeyOf(const QKeyEvent *event);
// Whether a window's key filter gives a key pressed in watched to the chart:
// Close from anywhere in the window; the arrows and keypad signs only while the
// chart (or no control of the window) has the focus, so that the window's lists
// and edits keep theirs.
bool EchoChartTakesKey(TEchoChartKey key, const QObject *watched, const QWidget *chart);

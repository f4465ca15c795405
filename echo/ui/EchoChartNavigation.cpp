/*
 * Shared steps behind zooming, scrolling and key handling in the echo chart windows. The functions
 * keep no state of their own: the caller passes the chart or a list of axes, and lends the manual,
 * zoomInFlag and guard flags by which its handlers tell where a change came from. A zoom step goes
 * to the chart first, and the extra axes follow from the chart's zoom handler. Scrolling works in
 * pairs, one function placing a bar from an axis and its counterpart placing axes from a bar
 * position. For keys, EchoChartKeyOf classifies the event and EchoChartTakesKey then decides by
 * focus whether the chart gets it.
 */
#include "EchoChartNavigation.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoListMapLogic.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

void EchoAddExtraHorizAxes(TChart *chart)
{
    // Only what differs between the two axes stands in this table; the loop sets the rest alike,
    // and Color serves both the grid and the labels.
    const struct { int Position; TColor Color; Qt::PenStyle Style; } horiz[2] = {
        {-20, clBlue, Qt::DashDotDotLine}, {-50, clRed, Qt::SolidLine}};
    for (const auto &h : horiz) {
        TChartAxis *axis = chart->AddCustomAxis(true, false);
        axis->SetAxisLineVisible(false);
        axis->SetTicksVisible(false);
        axis->SetTitleVisible(false);
        axis->SetTitle(QStringLiteral("NO_VISIBLE_AXES"));
        axis->SetIncrement(1);
        axis->SetPositionPixels(h.Position);
        axis->SetGridColor(h.Color);
        axis->SetGridStyle(h.Style);
        axis->SetGridWidth(2);
        axis->SetLabelsColor(h.Color);
        axis->SetLabelsBold(true);
    }
}

void EchoManualZoom(TChart *chart, bool zoomIn, bool &manual, bool &zoomInFlag)
{
    if (!zoomIn && !(chart->BottomAxis()->Minimum() > 0))
        return;
    // Both flags must be set before ZoomPercent, because the zoom handler reads them during the
    // step. They are cleared at the end so that a later mouse zoom is not taken for a manual one.
    manual = true;
    zoomInFlag = zoomIn;
    chart->ZoomPercent(zoomIn ? 105 : 95);
    chart->setFocus();
    manual = zoomInFlag = false;
}

void EchoScaleAxesByStep(const std::vector<TChartAxis *> &axes, bool zoomIn)
{
    for (TChartAxis *axis : axes) {
        if (!axis)
            continue;
        // The step comes from the current span, so in and out do not cancel exactly: 0..100 zooms
        // in to 5..95, and zooming out from there uses 4.5 and gives 0.5..99.5.
        const double d = (axis->Maximum() - axis->Minimum()) / 100.0 * 5.0;
        if (zoomIn)
            axis->SetMinMax(axis->Minimum() + d, axis->Maximum() - d);
        else
            axis->SetMinMax(axis->Minimum() - d, axis->Maximum() + d);
    }
}

void EchoFitAxesToZoomRect(const std::vector<TChartAxis *> &axes, const QRect &rect)
{
    if (rect.isNull())
        return;
    for (TChartAxis *axis : axes) {
        if (!axis)
            continue;
        // Pixel rows grow downwards, so the bottom edge is read first as the expected lower value;
        // the min and max below keep the order right for an inverted axis too.
        const double a = axis->CalcPosPoint(axis->Horizontal() ? rect.left() : rect.bottom());
        const double b = axis->CalcPosPoint(axis->Horizontal() ? rect.right() : rect.top());
        axis->SetMinMax(std::min(a, b), std::max(a, b));
    }
}

std::vector<TChartAxis *> EchoSeriesCustomVertAxes(const TChart *chart)
{
    std::vector<TChartAxis *> axes;
    if (chart->ZoomDirection() == TZoomDirection::Horizontal)
        return axes;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartAxis *axis = chart->Series(i)->VertAxis();
        // Without the search for duplicates, an axis shared by two series would be scaled twice in
        // one step, 0..100 ending at 9.5..90.5 instead of 5..95.
        if (axis && axis->IsCustom() && !axis->Horizontal() && std::find(axes.begin(), axes.end(), axis) == axes.end())
            axes.push_back(axis);
    }
    return axes;
}

void EchoZoomSeriesCustomVertAxes(TChart *chart, bool manual, bool zoomIn)
{
    if (chart->ZoomDirection() == TZoomDirection::Horizontal)
        return;
    const std::vector<TChartAxis *> axes = EchoSeriesCustomVertAxes(chart);
    if (manual)
        EchoScaleAxesByStep(axes, zoomIn);
    else
        EchoFitAxesToZoomRect(axes, chart->LastZoomRect());
}

namespace {
// Joins the X ranges of all series that have points. Returns false when none has, and then leaves
// lo and hi untouched.
bool SeriesXRange(const TChart *chart, double &lo, double &hi)
{
    bool found = false;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        const TChartSeries *s = chart->Series(i);
        if (s->Count() == 0)
            continue;
        // The first series with points replaces the caller's starting values, so an initial 0 does
        // not stretch the range.
        lo = found ? std::min(lo, s->MinXValue()) : s->MinXValue();
        hi = found ? std::max(hi, s->MaxXValue()) : s->MaxXValue();
        found = true;
    }
    return found;
}
} // namespace

void EchoUpdateTimeScrollBar(QScrollBar *bar, TChart *chart, bool hasPoints, bool &guard)
{
    guard = true;
    TChartAxis *bottom = chart->BottomAxis();
    const bool enabled = !bottom->Automatic() && hasPoints;
    bar->setEnabled(enabled);
    double lo = 0, hi = 0;
    // A range of zero width, such as a single point, leaves the bar where it is and avoids a
    // division by zero. With series over 0..200 and the axis starting at 50, the bar goes to 25.
    if (enabled && SeriesXRange(chart, lo, hi) && hi - lo > 0)
        bar->setValue(int(std::lround((bottom->Minimum() - lo) * 100 / (hi - lo))));
    guard = false;
}

void EchoScrollBottomAxisToTimeBar(TChart *chart, int position)
{
    double lo = 0, hi = 0;
    if (!SeriesXRange(chart, lo, hi))
        return;
    TChartAxis *bottom = chart->BottomAxis();
    // Inverse of the calculation in EchoUpdateTimeScrollBar: for 0..200 and position 25, newMin is
    // 200 - 75 * 200 / 100 = 50. At position 100 the axis starts at the last point.
    const double newMin = hi - (100 - position) * (hi - lo) / 100;
    const double newMax = newMin + (bottom->Maximum() - bottom->Minimum());
    // A target below 0 is refused, not clamped, so the axis then stays where it was.
    if (newMin < newMax && newMin >= 0)
        bottom->SetMinMax(newMin, newMax);
}

void EchoUpdateScrollBar(QScrollBar *bar, TChartAxis *axis, bool hasPoints, bool &guard)
{
    guard = true;
    double lo = 0, hi = 0;
    const bool enabled = !axis->Automatic() && hasPoints;
    bar->setEnabled(enabled);
    // When no position can be given, the optional is empty and the bar keeps its value.
    if (enabled && axis->DataRange(lo, hi))
        if (std::optional<int> pos = EchoScrollBarPosition(axis->Minimum(), lo, hi - lo))
            bar->setValue(*pos);
    guard = false;
}

void EchoScrollAxesToBar(int position, const std::vector<TChartAxis *> &axes)
{
    for (TChartAxis *axis : axes) {
        double lo = 0, hi = 0, newMin = 0, newMax = 0;
        if (!axis || !axis->DataRange(lo, hi))
            continue;
        if (EchoHorizScrollTarget(position, lo, hi - lo, axis->Maximum() - axis->Minimum(), newMin, newMax))
            axis->SetMinMax(newMin, newMax);
    }
}

void EchoScrollAxesBy(const std::vector<TChartAxis *> &axes, double step)
{
    for (TChartAxis *axis : axes)
        if (axis)
            axis->Scroll(step, true);
}

TEchoChartKey EchoChartKeyOf(const QKeyEvent *event)
{
    const int key = event->key();
    // Alt is tested first, so Alt with an arrow is not a chart key.
    if (event->modifiers() & Qt::AltModifier)
        return key == Qt::Key_F4 ? TEchoChartKey::Close : TEchoChartKey::None;
    switch (key) {
    case Qt::Key_Left: return TEchoChartKey::Left;
    case Qt::Key_Right: return TEchoChartKey::Right;
    case Qt::Key_Up: return TEchoChartKey::Up;
    case Qt::Key_Down: return TEchoChartKey::Down;
    default: break;
    }
    if (event->modifiers() & Qt::KeypadModifier) {
        if (key == Qt::Key_Plus)
            return TEchoChartKey::ZoomPlus;
        if (key == Qt::Key_Minus)
            return TEchoChartKey::ZoomMinus;
    }
    return TEchoChartKey::None;
}

bool EchoChartTakesKey(TEchoChartKey key, const QObject *watched, const QWidget *chart)
{
    if (key == TEchoChartKey::None)
        return false;
    if (key == TEchoChartKey::Close)
        return true;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || !chart)
        return false;
    // isAncestorOf does not count the widget itself, hence the separate comparison.
    const auto inChart = [chart](const QWidget *w) { return w == chart || chart->isAncestorOf(w); };
    if (inChart(widget))
        return true;
    // The window itself gets a key when none of its controls has the focus, and
    // one that a focused control left unused: only the first goes to the chart.
    const QWidget *focus = chart->window()->focusWidget();
    return widget == chart->window() && (!focus || focus == widget || inChart(focus));
}

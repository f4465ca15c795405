/*
 * Keeps an axis' range, look and placement as plain fields and writes them into a QCustomPlot
 * axis. Most setters just store a value and ask the chart to repaint; the value reaches the
 * QCPAxis when Sync runs, which settles the placement first, then the look, then the range. The
 * range setters write through at once. A vertical custom axis that covers part of the plot height
 * gets an inset axis rect of its own, with a hidden key axis that copies the bottom axis' range.
 * Ends that follow the data are taken from the active series drawn against the axis.
 */
#include "ChartAxis.h"

#include "Chart.h"
#include "ChartColors.h"
#include "ChartPlottables.h"

#include <algorithm>
#include <cmath>

namespace {

// A custom axis asks for its pixel distance from the plot; the axis rect places it.
void PlaceAxisOffset(QCPAxis *aAxis, int aOffset)
{
    if (auto *axis = qobject_cast<TChartQcpAxis *>(aAxis))
        axis->SetWantedOffset(aOffset);
    else
        aAxis->setOffset(aOffset);
}

} // namespace

TChartAxis::TChartAxis(TChart *chart, TChartAxisKind kind, bool horizontal, bool otherSide)
    : QObject(nullptr), FChart(chart), FKind(kind), FHorizontal(horizontal), FOtherSide(otherSide)
{
    // The placement comes first: it sets FAxis, which is null until then and which the two calls
    // after it write to.
    EnsurePlacement();
    ApplyLook();
    ApplyRange();
}

TChartAxis::~TChartAxis()
{
    // A standard axis belongs to the main rect and stays there. A custom one is removed before its
    // band rect, because removing the rect deletes the axes in it and FAxis would dangle.
    if (IsCustom() && FAxis)
        FAxis->axisRect()->removeAxis(FAxis);
    if (FBandRect)
        FChart->MainRect()->insetLayout()->remove(FBandRect);
}

void TChartAxis::SetHorizontal(bool value)
{
    // The side of a standard axis follows from its kind, so the call is ignored there.
    if (!IsCustom() || FHorizontal == value)
        return;
    FHorizontal = value;
    // Another side needs another QCPAxis, so the swap happens here and pixel conversions made
    // right after the call already use the new axis.
    Sync();
    Changed();
}

void TChartAxis::SetOtherSide(bool value)
{
    if (!IsCustom() || FOtherSide == value)
        return;
    FOtherSide = value;
    Sync();
    Changed();
}

int TChartAxis::Index() const
{
    return FChart->IndexOfCustomAxis(this);
}

int TChartAxis::QcpType() const
{
    // Returned as int because the header only forward-declares QCPAxis and cannot name its
    // AxisType; EnsurePlacement casts it back.
    switch (FKind) {
    case TChartAxisKind::Left: return QCPAxis::atLeft;
    case TChartAxisKind::Right: return QCPAxis::atRight;
    case TChartAxisKind::Top: return QCPAxis::atTop;
    case TChartAxisKind::Bottom: return QCPAxis::atBottom;
    case TChartAxisKind::Custom: break;
    }
    if (FHorizontal)
        return FOtherSide ? QCPAxis::atTop : QCPAxis::atBottom;
    return FOtherSide ? QCPAxis::atRight : QCPAxis::atLeft;
}

bool TChartAxis::IsBand() const
{
    return IsCustom() && !FHorizontal && (FStartPosition != 0 || FEndPosition != 100);
}

QCPAxisRect *TChartAxis::TargetRect()
{
    QCPAxisRect *main = FChart->MainRect();
    if (!IsBand()) {
        if (FBandRect) {
            // Taken out of the layout but deleted later: FAxis still lives in this rect, and
            // EnsurePlacement reads its rect and removes it after this returns.
            main->insetLayout()->take(FBandRect);
            FBandRect->deleteLater();
            FBandRect = nullptr;
        }
        return main;
    }
    // Inset places are fractions of the main rect: a band from 25 to 50 percent gives top 0.25 and
    // height 0.25.
    const QRectF place(0, FStartPosition / 100.0, 1, (FEndPosition - FStartPosition) / 100.0);
    if (!FBandRect) {
        FBandRect = new QCPAxisRect(FChart, false);
        // Without margins the band keeps the full width of the main rect, so equal keys fall on
        // the same pixel column in both.
        FBandRect->setAutoMargins(QCP::msNone);
        FBandRect->setMinimumMargins(QMargins(0, 0, 0, 0));
        FBandRect->setMargins(QMargins(0, 0, 0, 0));
        // Without this a band lower than an axis rect's default 50 px (many stacked
        // markers) would be drawn that high, over the bands below it.
        FBandRect->setMinimumSize(0, 0);
        // The rect was made without default axes, but a series needs a key axis to be drawn
        // against; KeyAxisFor hands this one out.
        QCPAxis *key = FBandRect->addAxis(QCPAxis::atBottom);
        key->setVisible(false);
        main->insetLayout()->addElement(FBandRect, place);
    }
    // The inset layout addresses places by index, so the band is searched for. This moves an
    // existing band whose percentages have changed.
    for (int i = 0; i < main->insetLayout()->elementCount(); ++i)
        if (main->insetLayout()->elementAt(i) == FBandRect)
            main->insetLayout()->setInsetRect(i, place);
    return FBandRect;
}

void TChartAxis::EnsurePlacement()
{
    QCPAxisRect *target = TargetRect();
    const auto type = static_cast<QCPAxis::AxisType>(QcpType());
    // The usual case on a Sync: rect and type still fit, and the axis is kept together with
    // whatever is attached to it.
    if (FAxis && FAxis->axisRect() == target && FAxis->axisType() == type)
        return;
    QCPAxis *old = FAxis;
    if (IsCustom()) {
        auto *axis = new TChartQcpAxis(target, type);
        axis->SetLabelsInSpan(IsBand());
        FAxis = target->addAxis(type, axis);
    } else {
        // Standard axes are not created here but borrowed: index 0 of each side in the main rect.
        FAxis = target->axis(type, 0);
    }
    FAxis->setTicker(QSharedPointer<QCPAxisTicker>(new TChartTicker(this)));
    FAxis->setSubTicks(false);
    FAxis->setLayer(QStringLiteral("axes"));
    FAxis->grid()->setLayer(QStringLiteral("grid"));
    // Skipped on first placement, where the constructor writes look and range itself. The chart is
    // told while both axes exist and the new one is complete, since removeAxis deletes the old
    // one.
    if (old) {
        ApplyLook();
        ApplyRange();
        FChart->AxisRecreated(this);
        old->axisRect()->removeAxis(old);
    }
}

QCPAxis *TChartAxis::KeyAxisFor() const
{
    return FBandRect ? FBandRect->axis(QCPAxis::atBottom) : nullptr;
}

void TChartAxis::Sync()
{
    EnsurePlacement();
    ApplyLook();
    ApplyRange();
}

void TChartAxis::FitToData()
{
    // Each end is fitted apart: with just the maximum automatic, a minimum set by hand stays. When
    // no active series holds a value, both ends keep their last state.
    if (!MinimumFollowsData() && !MaximumFollowsData())
        return;
    double lo = 0, hi = 0;
    if (!DataRange(lo, hi))
        return;
    if (MinimumFollowsData())
        FMinimum = lo;
    if (MaximumFollowsData())
        FMaximum = hi;
    ApplyRange();
}

void TChartAxis::ApplyLook()
{
    FAxis->setVisible(FVisible);
    // QCustomPlot runs the label of a vertical axis along it. A title with angle 0 is left out
    // here and drawn by TChartDecorations instead.
    const bool titleOnAxis = FTitleVisible && (FHorizontal || FTitleAngle != 0);
    FAxis->setLabel(titleOnAxis ? FTitle : QString());
    FAxis->setLabelColor(ColorToQColor(FTitleColor));
    QFont titleFont = FChart->font();
    titleFont.setBold(FTitleBold);
    FAxis->setLabelFont(titleFont);
    // A QCPAxis has one label colour and one label font, so the first item decides them for all
    // items.
    const TChartAxisItem *first = FItems.empty() ? nullptr : &FItems.front();
    const TColor labelColor = first && first->Color != clDefault ? first->Color : FLabelsColor;
    FAxis->setTickLabels(FLabelsVisible);
    FAxis->setTickLabelColor(ColorToQColor(labelColor));
    QFont labelFont = FChart->font();
    labelFont.setBold(FLabelsBold || (first && first->Bold));
    FAxis->setTickLabelFont(labelFont);
    const QColor line = ColorToQColor(FAxisColor);
    FAxis->setBasePen(FAxisLineVisible ? QPen(line) : QPen(Qt::NoPen));
    // QCustomPlot draws no labels without ticks: hidden ticks get no length instead.
    FAxis->setTicks(true);
    FAxis->setTickLength(FTicksVisible ? 5 : 0, 0);
    FAxis->setTickPen(QPen(line));
    FAxis->grid()->setVisible(FGridVisible);
    FAxis->grid()->setPen(QPen(ColorToQColor(FGridColor), FGridWidth, FGridStyle));
    FAxis->grid()->setSubGridVisible(false);
    // PositionPixels counts into the plot, a QCustomPlot offset counts outwards, hence the sign:
    // -55 becomes an offset of 55.
    PlaceAxisOffset(FAxis, IsCustom() ? -FPositionPixels : 0);
    FAxis->setRangeReversed(FInverted);
}

void TChartAxis::ApplyRange()
{
    // The widened span goes to the QCPAxis alone: with both ends at 5 the axis shows 4 to 6, while
    // Minimum and Maximum still return 5.
    double lo = FMinimum, hi = FMaximum;
    if (!(hi > lo)) {
        // An empty span cannot be drawn; show one unit (one second on a date-time axis) around it.
        const double pad = FDateTime ? 1.0 / 86400.0 : 1.0;
        lo = FMinimum - pad;
        hi = FMinimum + pad;
    }
    FAxis->setRange(lo, hi);
    // A copy, not a link, so this has to run again after the bottom axis' range has changed.
    if (QCPAxis *key = KeyAxisFor())
        key->setRange(FChart->BottomAxis() ? FChart->BottomAxis()->QcpAxis()->range() : QCPRange(0, 1));
}

void TChartAxis::Changed()
{
    FChart->Invalidate();
}

void TChartAxis::SetMinimum(double value)
{
    // The automatic flags stay as they are, so an end that follows the data is overwritten by the
    // next fit that finds values. SetMinMax is the way to fix a range.
    FMinimum = value;
    ApplyRange();
    Changed();
}

void TChartAxis::SetMaximum(double value)
{
    FMaximum = value;
    ApplyRange();
    Changed();
}

void TChartAxis::SetMinMax(double minimum, double maximum)
{
    FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
    FMinimum = minimum;
    FMaximum = maximum;
    ApplyRange();
    Changed();
}

// These go through Set, which does nothing for an equal value. Switching FAutomatic off alone does
// not make the axis manual: each end still follows the data while its own flag is on.
void TChartAxis::SetAutomatic(bool value) { Set(FAutomatic, value); }
void TChartAxis::SetAutomaticMinimum(bool value) { Set(FAutomaticMinimum, value); }
void TChartAxis::SetAutomaticMaximum(bool value) { Set(FAutomaticMaximum, value); }
void TChartAxis::SetIncrement(double value) { Set(FIncrement, value); }
void TChartAxis::SetInverted(bool value) { Set(FInverted, value); }
void TChartAxis::SetVisible(bool value) { Set(FVisible, value); }
void TChartAxis::SetTitle(const QString &value) { Set(FTitle, value); }
void TChartAxis::SetTitleColor(TColor value) { Set(FTitleColor, value); }
void TChartAxis::SetTitleBold(bool value) { Set(FTitleBold, value); }
void TChartAxis::SetTitleAngle(int value) { Set(FTitleAngle, value); }
void TChartAxis::SetTitleVisible(bool value) { Set(FTitleVisible, value); }
void TChartAxis::SetLabelsColor(TColor value) { Set(FLabelsColor, value); }
void TChartAxis::SetLabelsBold(bool value) { Set(FLabelsBold, value); }
void TChartAxis::SetLabelsVisible(bool value) { Set(FLabelsVisible, value); }
void TChartAxis::SetLabelsFormat(const QString &value) { Set(FLabelsFormat, value); }
void TChartAxis::SetDateTime(bool value) { Set(FDateTime, value); }
void TChartAxis::SetDateTimeFormat(const QString &value) { Set(FDateTimeFormat, value); }
void TChartAxis::SetLabelsMultiLine(bool value) { Set(FLabelsMultiLine, value); }
void TChartAxis::SetAxisColor(TColor value) { Set(FAxisColor, value); }
void TChartAxis::SetAxisLineVisible(bool value) { Set(FAxisLineVisible, value); }
void TChartAxis::SetTicksVisible(bool value) { Set(FTicksVisible, value); }
void TChartAxis::SetGridVisible(bool value) { Set(FGridVisible, value); }
void TChartAxis::SetGridColor(TColor value) { Set(FGridColor, value); }
void TChartAxis::SetGridWidth(int value) { Set(FGridWidth, value); }
void TChartAxis::SetGridStyle(Qt::PenStyle value) { Set(FGridStyle, value); }

void TChartAxis::SetPositionPixels(int value)
{
    Set(FPositionPixels, value);
    // Passed on without waiting for Sync. For a custom axis it is a wish, from which
    // TChartAxisRect works out the final offset.
    PlaceAxisOffset(FAxis, IsCustom() ? -FPositionPixels : 0);
}

void TChartAxis::SetStartEndPositions(double startPercent, double endPercent)
{
    if (FStartPosition == startPercent && FEndPosition == endPercent)
        return;
    FStartPosition = startPercent;
    FEndPosition = endPercent;
    // New percentages can move the axis between the main rect and a band, which means a new
    // QCPAxis.
    Sync();
    Changed();
}

void TChartAxis::AddItem(const TChartAxisItem &item)
{
    FItems.push_back(item);
    Changed();
}

void TChartAxis::ClearItems()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

double TChartAxis::CalcPosValue(double value) const
{
    return FAxis->coordToPixel(value);
}

double TChartAxis::CalcPosPoint(double pixel) const
{
    return FAxis->pixelToCoord(pixel);
}

int TChartAxis::PixelPosition() const
{
    const QCPAxisRect *r = FAxis->axisRect();
    // An offset moves the axis away from the plot: with the rect's left edge at 100 and an offset
    // of 55 a left axis stands at 45.
    switch (FAxis->axisType()) {
    case QCPAxis::atLeft: return r->left() - FAxis->offset();
    case QCPAxis::atRight: return r->right() + FAxis->offset();
    case QCPAxis::atTop: return r->top() - FAxis->offset();
    default: return r->bottom() + FAxis->offset();
    }
}

bool TChartAxis::DataRange(double &minimum, double &maximum) const
{
    bool any = false;
    for (int i = 0; i < FChart->SeriesCount(); ++i) {
        const TChartSeries *s = FChart->Series(i);
        if (!s->Active() || (FHorizontal ? s->HorizAxis() : s->VertAxis()) != this)
            continue;
        double lo = 0, hi = 0;
        bool found = false;
        s->RangeOf(FHorizontal, lo, hi, found);
        if (!found)
            continue;
        // The first series found sets both ends, so the values passed in do not count; they stay
        // untouched when the result is false.
        minimum = any ? std::min(minimum, lo) : lo;
        maximum = any ? std::max(maximum, hi) : hi;
        any = true;
    }
    return any;
}

void TChartAxis::Scroll(double offset, bool checkLimits)
{
    double dmin = 0, dmax = 0;
    if (checkLimits && DataRange(dmin, dmax)) {
        // Just the end that moves towards the data's limit is checked. With the maximum at 90,
        // data up to 100 and an offset of 20, the move is cut to 10; with the maximum already at
        // 110 it becomes 0 rather than a jump back.
        if (offset > 0 && FMaximum + offset > dmax)
            offset = std::max(0.0, dmax - FMaximum);
        else if (offset < 0 && FMinimum + offset < dmin)
            offset = std::min(0.0, dmin - FMinimum);
    }
    // Both ends move by the same amount, so the span is kept. The axis is manual afterwards, even
    // when the offset was cut to 0.
    SetMinMax(FMinimum + offset, FMaximum + offset);
}

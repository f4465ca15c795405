/*
 * Keeps the chart as plain model fields, axes and series, and copies them into QCustomPlot objects
 * only when a drawing is due. Setters and structural changes queue one replot through Invalidate;
 * Repaint, or a paint event that arrives first, runs SyncAll and then replots. SyncAll works in a
 * fixed order: axes, fitting, axes again, series, then background, title and legend. Mouse
 * handlers turn presses into events, zoom drags or pans, and the first zoom stores the axis states
 * that UndoZoom puts back. Series, axes, legend items and the zoom snapshot refer to each other by
 * raw pointer, so removals have to clear those references.
 */
#include "Chart.h"

#include "ChartColors.h"
#include "ChartPlottables.h"

#include <QMetaObject>
#include <algorithm>

namespace {

// Builds a top-to-bottom gradient in the unit square of whatever is filled, so the brush needs no
// update when the widget is resized. A clNone middle leaves two stops, blending start straight
// into end.
QBrush ChartGradientBrush(TColor start, TColor middle, TColor end)
{
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, ColorToQColor(start));
    if (middle != clNone)
        g.setColorAt(0.5, ColorToQColor(middle));
    g.setColorAt(1, ColorToQColor(end));
    return QBrush(g);
}

} // namespace

TChart::TChart(QWidget *parent) : QCustomPlot(parent)
{
    setAutoAddPlottableToLegend(false);
    setInteractions(QCP::Interactions());
    setPlottingHint(QCP::phCacheLabels, true);
    setPlottingHint(QCP::phFastPolylines, true);
    // The legend is taken out before the layout is cleared: clearing deletes the default axis rect
    // together with its inset layout, and the legend would go with it. It stays outside any layout
    // until SyncLegend places it.
    axisRect()->insetLayout()->take(legend);
    plotLayout()->clear();
    auto *rect = new TChartAxisRect(this);
    plotLayout()->addElement(0, 0, rect);
    rect->setAutoMargins(QCP::msAll);
    QFont titleFont = font();
    titleFont.setBold(true);
    FTitleElement = new QCPTextElement(this, QString(), titleFont);
    // Entries run from left to right and start a new row at the wrap limit that SyncLegend
    // computes.
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setVisible(true);
    legend->setBorderPen(QPen(Qt::black));
    // QCustomPlot buffers the overlay on its own from the start; here only while it moves.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    // The slot order left, top, right, bottom is fixed: LeftAxis(), TopAxis(), RightAxis() and
    // BottomAxis() index this array directly.
    FStandardAxes[0] = std::make_unique<TChartAxis>(this, TChartAxisKind::Left, false, false);
    FStandardAxes[1] = std::make_unique<TChartAxis>(this, TChartAxisKind::Top, true, true);
    FStandardAxes[2] = std::make_unique<TChartAxis>(this, TChartAxisKind::Right, false, true);
    FStandardAxes[3] = std::make_unique<TChartAxis>(this, TChartAxisKind::Bottom, true, false);
    TopAxis()->SetVisible(false);
    RightAxis()->SetVisible(false);
    FDecorations = new TChartDecorations(this);
    Invalidate();
}

// Series go before the custom axes they may be drawn against. The standard axes follow as members,
// still ahead of the QCustomPlot base.
TChart::~TChart()
{
    FSeries.clear();
    FCustomAxes.clear();
}

// These setters go through Set, which ignores an unchanged value, so repeating a setting costs no
// replot. The Qt objects keep their old look until the next SyncAll.
void TChart::SetTitleText(const QString &value) { Set(FTitleText, value); }
void TChart::SetTitleVisible(bool value) { Set(FTitleVisible, value); }
void TChart::SetTitleColor(TColor value) { Set(FTitleColor, value); }
void TChart::SetTitleBold(bool value) { Set(FTitleBold, value); }
void TChart::SetColor(TColor value) { Set(FColor, value); }
void TChart::SetGradientVisible(bool value) { Set(FGradientVisible, value); }
void TChart::SetGradientStartColor(TColor value) { Set(FGradientStart, value); }
void TChart::SetGradientMiddleColor(TColor value) { Set(FGradientMiddle, value); }
void TChart::SetGradientEndColor(TColor value) { Set(FGradientEnd, value); }
void TChart::SetSubGradientVisible(bool value) { Set(FSubGradientVisible, value); }
void TChart::SetSubGradientStartColor(TColor value) { Set(FSubGradientStart, value); }
// Legend look and visibility are applied again on each sync, so these need no LegendChanged; only
// a change in the list of entries does.
void TChart::SetLegendVisible(bool value) { Set(FLegendVisible, value); }
void TChart::SetLegendTransparent(bool value) { Set(FLegendTransparent, value); }
void TChart::SetLegendStartColor(TColor value) { Set(FLegendStart, value); }
void TChart::SetLegendMiddleColor(TColor value) { Set(FLegendMiddle, value); }
void TChart::SetLegendEndColor(TColor value) { Set(FLegendEnd, value); }

// The side is 0 left, 1 top, 2 right, 3 bottom, and is not range-checked.
void TChart::SetMargin(int side, int value)
{
    Set(FMargins[side], value);
}

// ---- axes ----

TChartAxis *TChart::CustomAxis(int index) const
{
    return index >= 0 && index < CustomAxisCount() ? FCustomAxes[index].get() : nullptr;
}

// Compares addresses only and never dereferences the argument. A standard axis gives -1, like an
// unknown one.
int TChart::IndexOfCustomAxis(const TChartAxis *axis) const
{
    for (int i = 0; i < CustomAxisCount(); ++i)
        if (FCustomAxes[i].get() == axis)
            return i;
    return -1;
}

// The returned pointer survives later additions, since the vector moves only the owning pointers,
// and ends with the axis's deletion.
TChartAxisWName *TChart::AddCustomAxis(bool horizontal, bool otherSide)
{
    FCustomAxes.push_back(std::make_unique<TChartAxisWName>(this, TChartAxisKind::Custom, horizontal, otherSide));
    Invalidate();
    return FCustomAxes.back().get();
}

bool TChart::DeleteCustomAxis(int index)
{
    TChartAxis *axis = CustomAxis(index);
    if (!axis)
        return false;
    // Series and the zoom snapshot hold raw pointers to the axis, so both let go of it before the
    // erase below destroys it.
    for (auto &s : FSeries)
        s->ForgetAxis(axis);
    std::erase_if(FZoomStart, [axis](const TAxisState &st) { return st.Axis == axis; });
    FCustomAxes.erase(FCustomAxes.begin() + index);
    Invalidate();
    return true;
}

// Goes through DeleteCustomAxis so that series and zoom snapshot are updated for each axis; taking
// the last one first avoids shifting the rest.
void TChart::ClearCustomAxes()
{
    while (CustomAxisCount() > 0)
        DeleteCustomAxis(CustomAxisCount() - 1);
}

std::vector<TChartAxis *> TChart::AllAxes() const
{
    std::vector<TChartAxis *> all;
    // A slot is empty only while the constructor is still filling the array.
    for (const auto &a : FStandardAxes)
        if (a)
            all.push_back(a.get());
    for (const auto &a : FCustomAxes)
        all.push_back(a.get());
    return all;
}

// Syncs all series at once, whichever axis it was, instead of waiting for the queued replot.
void TChart::AxisRecreated(TChartAxis *)
{
    for (auto &s : FSeries)
        s->Sync();
}

// ---- series ----

TChartSeries *TChart::Series(int index) const
{
    return index >= 0 && index < SeriesCount() ? FSeries[index].get() : nullptr;
}

int TChart::IndexOfSeries(const TChartSeries *series) const
{
    for (int i = 0; i < SeriesCount(); ++i)
        if (FSeries[i].get() == series)
            return i;
    return -1;
}

TChartSeries *TChart::AddSeries(TSeriesKind kind)
{
    FSeries.push_back(std::make_unique<TChartSeries>(this, kind));
    LegendChanged();
    return FSeries.back().get();
}

TChartSeries *TChart::SeriesByName(const QString &name) const
{
    for (const auto &s : FSeries)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

bool TChart::DeleteSeries(int index)
{
    if (index < 0 || index >= SeriesCount())
        return false;
    // Legend items hold a raw pointer to their series, so a removal must be followed by
    // LegendChanged for SyncLegend to drop the entry.
    FSeries.erase(FSeries.begin() + index);
    LegendChanged();
    return true;
}

void TChart::RemoveAllSeries()
{
    FSeries.clear();
    LegendChanged();
}

void TChart::ClearAllSeriesValues()
{
    for (auto &s : FSeries)
        s->Clear();
}

// Queues a drawing but keeps the legend's entries; a change in which series are listed has to call
// LegendChanged instead.
void TChart::SeriesChanged(TChartSeries *)
{
    Invalidate();
}

void TChart::LegendChanged()
{
    FLegendDirty = true;
    Invalidate();
}

void TChart::LegendEntryToggled(TChartSeries *series)
{
    series->SetActive(!series->Active());
    if (OnClickLegend)
        OnClickLegend(this);
}

// ---- zoom and panning ----

void TChart::RememberZoomStart()
{
    // A second zoom keeps the first snapshot, so one undo returns to the state before all of them.
    // An axis added while zoomed is not in it and is left alone by the undo.
    if (FZoomed)
        return;
    FZoomStart.clear();
    for (TChartAxis *a : AllAxes())
        FZoomStart.push_back({a, a->Minimum(), a->Maximum(), a->Automatic(), a->AutomaticMinimum(),
                              a->AutomaticMaximum()});
    FZoomed = true;
}

void TChart::ZoomPercent(double percent)
{
    RememberZoomStart();
    for (const auto &axis : FStandardAxes) {
        // For a range of 0 to 200, 110 % gives d = 20 and the range 20 to 180; 50 % gives d = -100
        // and -100 to 300. At 150 % the two ends meet in the middle, so useful values lie below
        // that.
        const double d = (axis->Maximum() - axis->Minimum()) * (percent - 100.0) / 100.0;
        axis->SetMinMax(axis->Minimum() + d, axis->Maximum() - d);
    }
    if (OnZoom)
        OnZoom(this);
}

void TChart::ZoomRect(const QRect &rect)
{
    RememberZoomStart();
    FLastZoomRect = rect.normalized();
    // Both passes each of these tests, so it needs no case of its own.
    const bool horizontal = FZoomDirection != TZoomDirection::Vertical;
    const bool vertical = FZoomDirection != TZoomDirection::Horizontal;
    for (const auto &axis : FStandardAxes) {
        if (axis->Horizontal() ? !horizontal : !vertical)
            continue;
        const double a = axis->Horizontal() ? axis->CalcPosPoint(FLastZoomRect.left())
                                            : axis->CalcPosPoint(FLastZoomRect.bottom());
        const double b = axis->Horizontal() ? axis->CalcPosPoint(FLastZoomRect.right())
                                            : axis->CalcPosPoint(FLastZoomRect.top());
        // Pixel y grows downwards, so bottom is normally the smaller value; sorting the ends keeps
        // minimum below maximum for a reversed axis too.
        axis->SetMinMax(std::min(a, b), std::max(a, b));
    }
    if (OnZoom)
        OnZoom(this);
}

void TChart::UndoZoom()
{
    if (FZoomed) {
        const std::vector<TChartAxis *> all = AllAxes();
        for (const TAxisState &st : FZoomStart) {
            if (std::find(all.begin(), all.end(), st.Axis) == all.end())
                continue;
            // The range comes first because setting it makes the axis manual; flags restored
            // before it would be lost.
            st.Axis->SetMinMax(st.Minimum, st.Maximum);
            st.Axis->SetAutomatic(st.Automatic);
            st.Axis->SetAutomaticMinimum(st.AutomaticMinimum);
            st.Axis->SetAutomaticMaximum(st.AutomaticMaximum);
        }
        FZoomStart.clear();
        FZoomed = false;
    }
    // Fires even when there was no zoom to undo.
    if (OnUndoZoom)
        OnUndoZoom(this);
}

// Takes the step since the last mouse move, not the whole drag. Unlike a zoom it also moves the
// custom axes, and it stores no snapshot, so UndoZoom reverts a pan only if a zoom came before it.
void TChart::PanBy(const QPoint &delta)
{
    const bool horizontal = FPanning == TPanningMode::Horizontal || FPanning == TPanningMode::Both;
    const bool vertical = FPanning == TPanningMode::Vertical || FPanning == TPanningMode::Both;
    for (TChartAxis *axis : AllAxes()) {
        const int d = axis->Horizontal() ? delta.x() : delta.y();
        if ((axis->Horizontal() ? !horizontal : !vertical) || d == 0)
            continue;
        // The shift is the value difference between two pixels d apart. On a linear horizontal
        // axis with 2 pixels per unit, a drag of 10 to the right gives -5, so the curve follows
        // the mouse.
        axis->Scroll(axis->CalcPosPoint(0) - axis->CalcPosPoint(d), false);
    }
    if (OnScroll)
        OnScroll(this);
}

// ---- drawing ----

QRect TChart::ChartRect() const
{
    return axisRect()->rect();
}

void TChart::SetCrossHair(bool visible, const QPoint &pos, TColor color)
{
    FCrossHairVisible = visible;
    FCrossHairPos = pos;
    FCrossHairColor = color;
    ReplotOverlay();
}

void TChart::ReplotOverlay()
{
    // The overlay has a paint buffer of its own, a plot-sized image, only while the
    // cross-hair or a zoom rubber band shows and moves: then it redraws without the
    // series. At any other time it is drawn with the rest, and each open chart window
    // holds one image less.
    QCPLayer *overlay = layer(QStringLiteral("overlay"));
    // Callers update the cross-hair and drag flags before calling, as the mode is chosen from them
    // here.
    overlay->setMode(FCrossHairVisible || FZoomDragging ? QCPLayer::lmBuffered : QCPLayer::lmLogical);
    overlay->replot(); // the whole plot once its buffers are regrouped
}

// Ten setters in a row cause one drawing: the first queues it and the others return early. The
// flag is tested again in the queued call because Repaint or paintEvent may have drawn meanwhile.
// With this as context, Qt drops the call if the chart is destroyed first.
void TChart::Invalidate()
{
    if (FReplotQueued)
        return;
    FReplotQueued = true;
    QMetaObject::invokeMethod(
        this, [this] {
            if (FReplotQueued)
                Repaint();
        },
        Qt::QueuedConnection);
}

void TChart::FitAxes()
{
    for (TChartAxis *axis : AllAxes())
        axis->FitToData();
}

void TChart::Repaint()
{
    // Cleared before the work, so an Invalidate raised during it queues a new replot instead of
    // being swallowed.
    FReplotQueued = false;
    SyncAll();
    replot(QCustomPlot::rpImmediateRefresh);
    if (OnAfterDraw)
        OnAfterDraw(this);
}

void TChart::paintEvent(QPaintEvent *event)
{
    // A paint can arrive before the queued call; syncing here keeps it from showing old content.
    // The refresh is the queued kind because an immediate one would repaint the widget from inside
    // its own paint event. OnAfterDraw does not fire on this path.
    if (FReplotQueued) {
        FReplotQueued = false;
        SyncAll();
        replot(QCustomPlot::rpQueuedRefresh);
    }
    QCustomPlot::paintEvent(event);
}

void TChart::SyncAll()
{
    for (TChartAxis *axis : AllAxes())
        axis->Sync();
    FitAxes();
    for (TChartAxis *axis : AllAxes())
        axis->Sync(); // band axes follow the fitted bottom range
    for (auto &s : FSeries)
        s->Sync();
    SyncBackground();
    SyncTitle();
    SyncLegend();
}

void TChart::SyncBackground()
{
    setBackground(FGradientVisible ? ChartGradientBrush(FGradientStart, FGradientMiddle, FGradientEnd)
                                   : QBrush(ColorToQColor(FColor)));
    // The sub-gradient fades into the chart colour. Without it the plot area has no brush, so the
    // widget's background shows through.
    axisRect()->setBackground(FSubGradientVisible ? ChartGradientBrush(FSubGradientStart, clNone, FColor)
                                                  : QBrush(Qt::NoBrush));
}

void TChart::SyncTitle()
{
    FTitleElement->setText(FTitleText);
    // Starts from the widget's font on each sync, so a later font change reaches the title.
    QFont f = font();
    f.setBold(FTitleBold);
    FTitleElement->setFont(f);
    FTitleElement->setTextColor(ColorToQColor(FTitleColor));
}

void TChart::SyncLegend()
{
    if (FLegendDirty) {
        legend->clearItems();
        for (auto &s : FSeries)
            if (s->ShowInLegend())
                legend->addItem(new TChartLegendItem(legend, this, s.get()));
        FLegendDirty = false;
    }
    legend->setBrush(FLegendTransparent ? QBrush(Qt::NoBrush)
                                        : ChartGradientBrush(FLegendStart, FLegendMiddle, FLegendEnd));
    // Starts at 1 so the division below never has a zero divisor, even with no entries.
    int widest = 1;
    for (int i = 0; i < legend->itemCount(); ++i)
        widest = std::max(widest, legend->item(i)->minimumOuterSizeHint().width() + legend->columnSpacing());
    // With a width of 620 and a widest entry of 150, (620 - 20) / 150 gives 4 columns. A chart
    // narrower than one entry still gets one.
    legend->setWrap(std::max(1, (width() - 20) / widest));
    // Rows: title, plot, legend; hidden parts leave the layout so they take no space.
    const bool title = FTitleVisible && !FTitleText.isEmpty();
    const bool showLegend = FLegendVisible && legend->itemCount() > 0;
    FTitleElement->setVisible(title);
    legend->setVisible(showLegend);
    // The layout is rebuilt only when the title or legend appears or disappears; FLayoutBuilt
    // forces the first build.
    if (FLayoutBuilt && FLayoutTitle == title && FLayoutLegend == showLegend)
        return;
    FLayoutBuilt = true;
    FLayoutTitle = title;
    FLayoutLegend = showLegend;
    // Fetched before the elements are taken out, because axisRect() searches the plot layout and
    // would not find a detached rect.
    QCPAxisRect *rect = axisRect();
    QCPLayoutGrid *layout = plotLayout();
    // Taking detaches without deleting. An element hidden until now is in no layout and is
    // skipped.
    for (QCPLayoutElement *e : {static_cast<QCPLayoutElement *>(FTitleElement), static_cast<QCPLayoutElement *>(rect),
                                static_cast<QCPLayoutElement *>(legend)})
        if (e->layout() == layout)
            layout->take(e);
    // Removes the emptied rows so that numbering restarts at 0: title 0, plot 1, legend 2, or plot
    // 0 and legend 1 without a title.
    layout->simplify();
    int row = 0;
    if (title)
        layout->addElement(row++, 0, FTitleElement);
    layout->addElement(row++, 0, rect);
    if (showLegend)
        layout->addElement(row, 0, legend);
    // The plot takes practically all spare height while title and legend stay near their minimum.
    // The small factor is not 0 because QCustomPlot accepts only positive ones.
    for (int r = 0; r < layout->rowCount(); ++r)
        layout->setRowStretchFactor(r, layout->element(r, 0) == rect ? 1000 : 0.001);
}

// ---- mouse ----

bool TChart::PressOnLegend(const QPointF &pos) const
{
    // The visibility test matters because a hidden legend can keep its last rectangle.
    return legend->visible() && legend->outerRect().contains(pos.toPoint());
}

void TChart::mousePressEvent(QMouseEvent *event)
{
    QCustomPlot::mousePressEvent(event);
    const QPoint pos = event->pos();
    FPressPos = pos;
    FMouseMoved = false;
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y());
    // A press on the legend still reports OnMouseDown, but neither looks for points nor starts a
    // drag.
    if (PressOnLegend(pos))
        return;
    // Asks the latest series first, so it wins where points overlap. A hit ends the handler and no
    // drag starts; without an OnClickSeries handler the search is skipped and a drag can begin on
    // a point.
    for (int i = SeriesCount() - 1; i >= 0 && OnClickSeries; --i) {
        const int index = FSeries[i]->Clicked(pos.x(), pos.y());
        if (index >= 0) {
            OnClickSeries(this, FSeries[i].get(), index, event->button(), event->modifiers(), pos.x(), pos.y());
            return;
        }
    }
    // A zoom has to start inside the plot area, while a pan may start anywhere outside the legend.
    if (event->button() == Qt::LeftButton && FAllowZoom && ChartRect().contains(pos))
        FZoomDragging = true;
    else if (event->button() == Qt::MiddleButton && FPanning != TPanningMode::None)
        FPanDragging = true;
    FLastPanPos = pos;
}

void TChart::mouseMoveEvent(QMouseEvent *event)
{
    QCustomPlot::mouseMoveEvent(event);
    const QPoint pos = event->pos();
    // A move of (2, 1) sums to 3 and is still a click; (2, 2) sums to 4 and is a drag. Once set,
    // the flag holds until the next press, even if the mouse returns to its start.
    if ((pos - FPressPos).manhattanLength() > 3)
        FMouseMoved = true;
    if (FZoomDragging && FMouseMoved) {
        FZoomRubber = QRect(FPressPos, pos);
        ReplotOverlay();
    }
    if (FPanDragging) {
        PanBy(pos - FLastPanPos);
        // Moved along each time so that PanBy gets only the new step; panning does not wait for
        // the click threshold.
        FLastPanPos = pos;
    }
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), pos.x(), pos.y());
}

void TChart::mouseReleaseEvent(QMouseEvent *event)
{
    QCustomPlot::mouseReleaseEvent(event);
    const QPoint pos = event->pos();
    if (FZoomDragging) {
        // Cleared before ReplotOverlay, which then removes the rubber band and gives up the
        // overlay's buffer unless the cross-hair needs it.
        FZoomDragging = false;
        FZoomRubber = QRect();
        ReplotOverlay();
        if (FMouseMoved) {
            // Dragged towards the left: undo, as the zoom rubber band has always done.
            if (pos.x() < FPressPos.x())
                UndoZoom();
            else
                ZoomRect(QRect(FPressPos, pos).normalized());
        }
    }
    FPanDragging = false;
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), pos.x(), pos.y());
    // Comes after OnMouseUp, for any button, and also when the press was on the legend or a point.
    if (!FMouseMoved && OnClick)
        OnClick(this);
}

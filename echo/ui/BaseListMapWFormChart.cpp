// Axes, series, zoom, scrolling, keys, panels and the settings dialog of the echo chart window.
#include "BaseListMapWForm.h"

#include "Chart.h"
#include "ChartNamedAxis.h"
#include "EchoChartNavigation.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoListMapLogic.h"
#include "EchoMapDiagramSettingsForm.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapInfoParamItems.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>

// ---- extra axes ----

bool TBaseListMapWForm::AddExtraAxis(const TExtraAxisSettings &aAxis)
{
    // The form holds at most MaxExtraAxes added axes, since FExtraAxisPozVekt has that many slots.
    // A full table returns false before the chart is touched.
    if (FExtraAxisNum >= MaxExtraAxes)
        return false;
    TChartAxisWName *axis = FChart->AddCustomAxis(false, aAxis.OtherSide);
    if (!axis)
        return false;
    ApplyNamedAxisLook(axis, {aAxis.Name, aAxis.Title, aAxis.Colour, 90, aAxis.Automatic, aAxis.Minimum, aAxis.Maximum,
                              aAxis.Increment, aAxis.Visible});
    axis->SetPositionPixels(aAxis.Position);
    // ArrangeExtraAxes takes the wanted position from this table and not from the axis, which it
    // may move, so the original setting has to be kept here.
    FExtraAxisPozVekt[FExtraAxisNum] = {aAxis.Position, aAxis.Name};
    ++FExtraAxisNum;
    DiagramChanged(1);
    // A new axis does not change the number of active series, so without the -1 ArrangeExtraAxes
    // would see the same count and return without placing the axis.
    FExtraSeriesAktNum = -1;
    ArrangeExtraAxes();
    return true;
}

// Removes the first vertical custom axis with this name; horizontal ones are passed over even if
// the name matches. Returns false if nothing was found.
bool TBaseListMapWForm::DeleteExtraAxis(const QString &axisName)
{
    if (FExtraAxisNum == 0)
        return false;
    for (int i = 0; i < FChart->CustomAxisCount(); ++i) {
        // The cast is unchecked and comes before the Horizontal test, so each custom axis of the
        // chart, horizontal ones included, must be a TChartAxisWName.
        auto *axis = static_cast<TChartAxisWName *>(FChart->CustomAxis(i));
        if (axis->Horizontal() || axis->AxisName() != axisName)
            continue;
        // Its series fall back to the left axis first.
        for (int s = 0; s < FChart->SeriesCount(); ++s)
            if (FChart->Series(s)->VertAxis() == axis)
                FChart->Series(s)->SetVertAxis(FChart->LeftAxis());
        FChart->DeleteCustomAxis(i);
        // Closes the gap in the position table to follow the chart's own renumbering: after
        // deleting index 2, the entry of 3 moves to 2, and the last slot is emptied. The loop over
        // the axes ends with the return, so the shifted indexes are not walked again.
        for (int k = i; k + 1 < MaxExtraAxes; ++k)
            FExtraAxisPozVekt[k] = FExtraAxisPozVekt[k + 1];
        FExtraAxisPozVekt[MaxExtraAxes - 1] = {};
        --FExtraAxisNum;
        DiagramChanged(1);
        FExtraSeriesAktNum = -1;
        ArrangeExtraAxes();
        return true;
    }
    return false;
}

// Collects axes and series into plain records, lets ArrangeEchoExtraAxes work out margins and
// positions, and writes the result back. With fewer than three series it leaves the chart as it
// is.
void TBaseListMapWForm::ArrangeExtraAxes()
{
    if (FChart->SeriesCount() < 3)
        return;
    int active = 0;
    for (int s = 0; s < FChart->SeriesCount(); ++s)
        active += FChart->Series(s)->Active() ? 1 : 0;
    // The number of active series serves as the key for "nothing to do". Callers that change
    // something else, such as an axis or a margin, must first set FExtraSeriesAktNum to -1, which
    // no count can equal.
    if (active == FExtraSeriesAktNum)
        return;
    FExtraSeriesAktNum = active;
    std::vector<TEchoArrangeAxis> axes;
    // Horizontal axes are put in the list too, so that index i means the same axis here, in the
    // series records and in out.Positions.
    for (int i = 0; i < FChart->CustomAxisCount(); ++i) {
        TChartAxis *a = FChart->CustomAxis(i);
        axes.push_back({!a->Horizontal(), a->OtherSide(), i < MaxExtraAxes ? FExtraAxisPozVekt[i].Position : 0});
    }
    std::vector<TEchoArrangeSeries> series;
    for (int s = 0; s < FChart->SeriesCount(); ++s) {
        TChartSeries *sr = FChart->Series(s);
        TChartAxis *v = sr->VertAxis();
        // A series on a built-in axis gets axis index -1. A series with no vertical axis counts as
        // drawn against the left one.
        series.push_back({sr->Active(), v && v->IsCustom() ? v->Index() : -1, v == nullptr || v == FChart->LeftAxis()});
    }
    const TEchoAxisArrangement out = ArrangeEchoExtraAxes(axes, series, FLeftManginInPixel, FRightManginInPixel);
    FChart->SetMarginLeft(out.LeftMargin);
    FChart->SetMarginRight(out.RightMargin);
    for (int i = 0; i < FChart->CustomAxisCount(); ++i) {
        TChartAxis *a = FChart->CustomAxis(i);
        if (a->Horizontal())
            continue;
        // An empty position means the axis stays where it is; the visibility below is still set
        // for each vertical custom axis.
        if (out.Positions[i])
            a->SetPositionPixels(*out.Positions[i]);
        a->SetVisible(out.VerticalAxesVisible);
    }
}

// Stores the base margin passed to ArrangeEchoExtraAxes. The -1 forces a new layout, because a
// margin change leaves the active count as it was. With fewer than three series the value waits
// for a later layout.
void TBaseListMapWForm::SetLeftManginInPixel(int pixels)
{
    if (pixels == FLeftManginInPixel)
        return;
    FLeftManginInPixel = pixels;
    FExtraSeriesAktNum = -1;
    ArrangeExtraAxes();
}

void TBaseListMapWForm::SetRightManginInPixel(int pixels)
{
    if (pixels == FRightManginInPixel)
        return;
    FRightManginInPixel = pixels;
    FExtraSeriesAktNum = -1;
    ArrangeExtraAxes();
}

// Flag 1 marks the axes as changed, any other value the series. ExecuteDiagramSettings reads both
// marks to decide whether the settings form must be refilled, then clears them.
void TBaseListMapWForm::DiagramChanged(int flag)
{
    (flag == 1 ? FChangedAxisNum : FChangedSeriesNum) = true;
}

// ---- extra series ----

bool TBaseListMapWForm::AddExtraSeries(TChartSeries *series, const TExtraSeriesSettings &aSeries)
{
    // With an empty name the series keeps the one it already has.
    if (!aSeries.Name.isEmpty())
        series->SetName(aSeries.Name);
    series->SetTitle(aSeries.Title);
    series->SetColor(aSeries.Colour);
    series->SetPenWidth(aSeries.PenWidth);
    series->SetActive(aSeries.Active);
    TChartAxis *vert = aSeries.VertAxis;
    const int axisIndex = aSeries.AxisIndex;
    // An axis given directly wins over AxisIndex. Index -1, or an index with no custom axis behind
    // it, falls back to the left axis, so the series can still be drawn.
    if (!vert)
        vert = axisIndex == -1 || !FChart->CustomAxis(axisIndex) ? FChart->LeftAxis() : FChart->CustomAxis(axisIndex);
    series->SetVertAxis(vert);
    series->SetTag(vert->Index());
    series->SetValueFormat(aSeries.ValueFormat);
    series->SetHorizAxis(FChart->BottomAxis());
    series->SetXValuesDateTime(true);
    ++FExtraSeriesNum;
    // The menu item copies title and active state when it is made, so this has to come after
    // SetTitle and SetActive.
    AddSeriesMenuItem(series, aSeries.MenuParent);
    DiagramChanged(2);
    ArrangeExtraAxes();
    return true;
}

// Creates a line with framed marks and visible diamond pointers, then leaves names, axis, menu and
// layout to AddExtraSeries. A caller wanting a bare line turns the pointers off afterwards with
// SetSeriesPointerVisible.
bool TBaseListMapWForm::AddExtraLineSeries(const TExtraSeriesSettings &aSeries)
{
    TChartSeries *series = FChart->AddSeries(TSeriesKind::Line);
    if (!series) {
        ArrangeExtraAxes();
        return false;
    }
    TSeriesMarks marks;
    marks.Frame = true;
    series->SetMarks(marks);
    series->SetPointerStyle(TPointerStyle::Diamond);
    series->SetPointerVisible(true);
    return AddExtraSeries(series, aSeries);
}

// The point counterpart of AddExtraLineSeries: marks are shown at once, bold and multi-line, above
// down-pointing triangles.
bool TBaseListMapWForm::AddExtraPointSeries(const TExtraSeriesSettings &aSeries)
{
    TChartSeries *series = FChart->AddSeries(TSeriesKind::Point);
    if (!series) {
        ArrangeExtraAxes();
        return false;
    }
    TSeriesMarks marks;
    marks.Visible = marks.Bold = marks.MultiLine = true;
    marks.ArrowLength = 10;
    series->SetMarks(marks);
    series->SetPointerStyle(TPointerStyle::DownTriangle);
    series->SetPointerVisible(true);
    return AddExtraSeries(series, aSeries);
}

bool TBaseListMapWForm::DeleteSeries(int index, QMenu *menuParent)
{
    TChartSeries *series = FChart->Series(index);
    if (!series)
        return false;
    // The menu item is looked up through the series' index, so it must go while the series still
    // exists.
    RemoveSeriesMenuItem(series, menuParent);
    FChart->DeleteSeries(index);
    DiagramChanged(2);
    // Deleting an inactive series leaves the active count unchanged, so the layout is forced.
    FExtraSeriesAktNum = -1;
    ArrangeExtraAxes();
    return true;
}

bool TBaseListMapWForm::DeleteSeriesByName(const QString &seriesName, QMenu *menuParent)
{
    TChartSeries *series = FChart->SeriesByName(seriesName);
    return series && DeleteSeries(series->Index(), menuParent);
}

namespace {

// The hidden AD-increment axis: 0 to 4096 in whole steps, red.
TExtraAxisSettings ADIncAxis(const QString &aName, const QString &aTitle)
{
    return {.Name = aName,
            .Title = aTitle,
            .Visible = false,
            .Maximum = 4096,
            .Increment = 1,
            .Automatic = false,
            .Colour = clRed};
}

// The echo map in AD increments on that axis.
TExtraSeriesSettings ADIncEchoMapSeries(const QString &aTitle, int aAxisIndex)
{
    return {.Name = QStringLiteral("SeriesEchoMapADInkremens"),
            .Title = aTitle,
            .Colour = clRed,
            .PenWidth = 2,
            .AxisIndex = aAxisIndex,
            .ValueFormat = QStringLiteral("#.###")};
}

} // namespace

// Works with fixed indexes: the two new axes are expected at custom indexes 2 and 3, which holds
// when two custom axes exist beforehand. The order of the calls therefore matters.
void TBaseListMapWForm::CreateADIncAndUVSeries()
{
    AddExtraAxis(ADIncAxis(QStringLiteral("EchoMapADInkremensAxis"), tr("AD inc.")));
    AddExtraLineSeries(ADIncEchoMapSeries(tr("AD inc."), 2));
    // Binds series 3 to the axis by index, whatever series the call above has just created. If
    // either index does not exist, nothing happens.
    SetSeriesCustomAxis(3, 2);
    AddExtraAxis({.Name = QStringLiteral("EchoMapuV"),
                  .Title = tr("Ampl"),
                  .Visible = false,
                  .Increment = 0.001,
                  .Position = -50,
                  .OtherSide = true});
    AddExtraLineSeries({.Name = QStringLiteral("SeriesEchoMapuV"),
                        .Title = tr("Ampl"),
                        .PenWidth = 2,
                        .AxisIndex = 3,
                        .ValueFormat = QStringLiteral("#.###")});
    SetSeriesCustomAxis(5, 3);
}

void TBaseListMapWForm::AddADIncAxisAndSeries()
{
    constexpr int axisIndex = 2;
    // "Inkremens" in the base's axis, "Incremens" here: both are looked up by name.
    AddExtraAxis(ADIncAxis(QStringLiteral("EchoMapADIncremensAxis"), tr("Amplitude [ADInc.]")));
    AddExtraLineSeries(ADIncEchoMapSeries(tr("AD inc."), axisIndex));
    AddExtraLineSeries({.Name = QStringLiteral("SeriesThresholdADInkremens"),
                        .Title = tr("Threshold (AD inc.)"),
                        .Colour = clAqua,
                        .PenWidth = 2,
                        .AxisIndex = axisIndex,
                        .ValueFormat = QStringLiteral("#.###")});
    // The triangles take the colour the echo list triangles have at this moment; a later colour
    // change there is not followed.
    AddExtraPointSeries({.Name = QStringLiteral("SeriesTriangeEchoListADInckremens"),
                         .Title = tr("Echo list (AD inc.)"),
                         .Colour = EchoListTriangleSeries()->Color(),
                         .PenWidth = 2,
                         .AxisIndex = axisIndex,
                         .ValueFormat = QStringLiteral("#.###")});
    // The indexes count on six series being present before this method: the map then becomes 6,
    // the threshold 7 and the triangles 8.
    for (int s : {7, 6, 8})
        SetSeriesCustomAxis(s, axisIndex);
    // AddExtraLineSeries switched the diamonds on; the threshold is to be a plain line.
    SetSeriesPointerVisible(7, false);
}

// Undoes AddADIncAxisAndSeries. The axis goes first, which parks its series on the left axis. The
// series then go newest first: menu items are found by the index they were created with, and
// deleting from the end leaves the indexes of the earlier series unchanged.
void TBaseListMapWForm::RemoveADIncAxisAndSeries()
{
    DeleteExtraAxis(QStringLiteral("EchoMapADIncremensAxis"));
    DeleteSeriesByName(QStringLiteral("SeriesTriangeEchoListADInckremens"));
    DeleteSeriesByName(QStringLiteral("SeriesThresholdADInkremens"));
    DeleteSeriesByName(QStringLiteral("SeriesEchoMapADInkremens"));
}

// Switching on hides the three series. Switching off brings them back only if all three are
// hidden: if just series 2 is active, that choice stays and 5 and 3 remain off.
void TBaseListMapWForm::SwitchMicroVoltSeriesForADInc(bool adIncOn)
{
    const int shown[] = {2, 5, 3};
    if (adIncOn) {
        for (int s : shown)
            SetSeriesActive(s, false);
    } else if (!IsSeriesActive(2) && !IsSeriesActive(5) && !IsSeriesActive(3)) {
        for (int s : shown)
            SetSeriesActive(s, true);
    }
}

bool TBaseListMapWForm::AddSeriesXY(int index, double x, double y, const QString &label, TColor color)
{
    return AddSeriesXY(FChart, index, x, y, label, color);
}

// Adds one point to a series of any given chart. A null chart or an index without a series gives
// false and adds nothing.
bool TBaseListMapWForm::AddSeriesXY(TChart *chart, int index, double x, double y, const QString &label, TColor color)
{
    TChartSeries *series = chart ? chart->Series(index) : nullptr;
    if (!series)
        return false;
    series->AddXY(x, y, label, color);
    return true;
}

void TBaseListMapWForm::ClearSeries(int index) { ClearSeries(FChart, index); }

void TBaseListMapWForm::ClearSeries(TChart *chart, int index)
{
    if (TChartSeries *series = chart ? chart->Series(index) : nullptr)
        series->Clear();
}

bool TBaseListMapWForm::SetSeriesCustomAxis(int seriesIndex, int axisIndex)
{
    TChartAxis *axis = FChart->CustomAxis(axisIndex);
    return axis && SetSeriesVertAxis(seriesIndex, axis);
}

bool TBaseListMapWForm::SetSeriesVertAxis(int seriesIndex, TChartAxis *axis)
{
    TChartSeries *series = FChart->Series(seriesIndex);
    if (!series || !axis)
        return false;
    series->SetVertAxis(axis);
    // The tag mirrors the index of the vertical axis, as in AddExtraSeries, so both are set
    // together.
    series->SetTag(axis->Index());
    return true;
}

void TBaseListMapWForm::SetSeriesPointerVisible(int index, bool visible)
{
    TChartSeries *series = FChart->Series(index);
    // Acts on line series alone; a call for a point series is ignored, so its pointers stay as
    // they were.
    if (series && series->Kind() == TSeriesKind::Line)
        series->SetPointerVisible(visible);
}

bool TBaseListMapWForm::IsSeriesActive(int index) const
{
    TChartSeries *series = FChart->Series(index);
    return series && series->Active();
}

// Puts a unit into the title of the axis the series uses; returns 1 for success and 0 for failure.
// With apply false it is a mere query that answers 1 as soon as the series exists, without looking
// at the axis.
int TBaseListMapWForm::SetSeriesUnit(const QString &unit, int seriesIndex, bool apply)
{
    TChartSeries *series = FChart->Series(seriesIndex);
    if (!series)
        return 0;
    if (!apply)
        return 1;
    TChartAxis *axis = series->VertAxis();
    if (!axis)
        axis = FChart->LeftAxis();
    // Custom, left and right axes may carry the unit; any other built-in axis is refused.
    if (!axis->IsCustom() && axis != FChart->LeftAxis() && axis != FChart->RightAxis())
        return 0;
    SetAxisTitleUnit(unit, axis);
    return 1;
}

bool TBaseListMapWForm::SetAxisTitleUnit(const QString &unit, TChartAxis *axis)
{
    if (!axis)
        return false;
    axis->SetTitle(EchoAxisTitleWithUnit(axis->Title(), unit));
    return true;
}

// ---- Series menu ----

void TBaseListMapWForm::AddSeriesMenuItem(TChartSeries *series, QMenu *parent)
{
    // A series shown neither in the editor nor in the legend gets no menu item, so later lookups
    // by tag must cope with finding none.
    if (!series || !(series->ShowInEditor() || series->ShowInLegend()))
        return;
    const int index = series->Index();
    auto *item = new QAction(series->Title(), parent ? parent : FSeriesMenu);
    // The tag serves FindSeriesMenuItem, while the series pointer below serves the click handler,
    // which therefore does not depend on the index.
    item->setData(SeriesMenuTagBase + index);
    item->setProperty("series", QVariant::fromValue<QObject *>(series));
    item->setCheckable(true);
    item->setChecked(series->Active());
    item->setShortcut(EchoSeriesMenuShortCut(index));
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, [this, item] { SeriesMenuItemClicked(item); });
    (parent ? parent : FSeriesMenu)->addAction(item);
    // The window carries the action as well as the menu, so the shortcut works while the menu is
    // closed.
    addAction(item);
    // Series 4 is the noise series. Its item is remembered because its visibility follows
    // FShowNoiseSeries.
    if (index == 4) {
        FNoiseSeriesPopupMenuItem = item;
        item->setVisible(FShowNoiseSeries);
    }
}

// Searches depth first, submenus included, and returns the first match; a null parent means the
// Series menu.
QAction *TBaseListMapWForm::FindSeriesMenuItem(int tag, QMenu *parent) const
{
    for (QAction *a : (parent ? parent : FSeriesMenu)->actions()) {
        if (a->menu())
            if (QAction *inner = FindSeriesMenuItem(tag, a->menu()))
                return inner;
        // An action without data would convert to 0 and could match a tag of 0, hence the isValid
        // test.
        if (a->data().isValid() && a->data().toInt() == tag)
            return a;
    }
    return nullptr;
}

void TBaseListMapWForm::RemoveSeriesMenuItem(TChartSeries *series, QMenu *parent)
{
    QAction *item = FindSeriesMenuItem(SeriesMenuTagBase + series->Index(), parent);
    if (!item)
        return;
    // PopupAboutToShow and SetShowNoiseSeries use this pointer whenever it is not null, so it must
    // be cleared before the item is deleted.
    if (item == FNoiseSeriesPopupMenuItem)
        FNoiseSeriesPopupMenuItem = nullptr;
    delete item;
}

void TBaseListMapWForm::SeriesMenuItemClicked(QAction *item)
{
    auto *series = qobject_cast<TChartSeries *>(item->property("series").value<QObject *>());
    if (!series || FChart->IndexOfSeries(series) < 0)
        return;
    // The series decides, not the check mark: Qt has already flipped the mark on the click, and it
    // is set again from the real state.
    series->SetActive(!series->Active());
    item->setChecked(series->Active());
    ArrangeExtraAxes();
}

// Sets the state and the check mark of the item, if there is one. The axes are not laid out here;
// that takes a separate ArrangeExtraAxes call.
void TBaseListMapWForm::SetSeriesActive(int index, bool active, QMenu *menuParent)
{
    TChartSeries *series = FChart->Series(index);
    if (!series)
        return;
    series->SetActive(active);
    if (QAction *item = FindSeriesMenuItem(SeriesMenuTagBase + index, menuParent))
        item->setChecked(active);
}

// Leaves the check marks alone; PopupAboutToShow brings them up to date when the menu opens. The
// axes are arranged once at the end, not per series.
void TBaseListMapWForm::ShowAllSeries(bool active)
{
    for (int s = 0; s < FChart->SeriesCount(); ++s)
        FChart->Series(s)->SetActive(active);
    ArrangeExtraAxes();
}

void TBaseListMapWForm::PopupAboutToShow()
{
    FSeriesMenu->setEnabled(FChart->SeriesCount() > 0);
    for (int s = 0; s < FChart->SeriesCount(); ++s)
        if (QAction *item = FindSeriesMenuItem(SeriesMenuTagBase + s))
            item->setChecked(FChart->Series(s)->Active());
    if (FNoiseSeriesPopupMenuItem)
        FNoiseSeriesPopupMenuItem->setVisible(FShowNoiseSeries);
}

// ---- noise ----

void TBaseListMapWForm::SetShowNoiseSeries(bool value)
{
    FShowNoiseSeries = value;
    // Switching off also discards the points, so switching on again shows an empty series until it
    // is filled anew.
    if (!value)
        NoiseSeries()->Clear();
    if (FNoiseSeriesPopupMenuItem)
        FNoiseSeriesPopupMenuItem->setVisible(value);
}

void TBaseListMapWForm::DrawNoiseSeries()
{
    TEchoInfoStorageHolder *storage = FEchoInfoStorageHolder.data();
    if (!storage || !storage->EchoList() || storage->EchoList()->Count() == 0 || !FShowNoiseSeries)
        return;
    TEchoMapInfoParameters *infos = storage->EchoMapParamInfos();
    TEchoMapInfoParamItem *p0 = infos ? infos->GetParamItem(0) : nullptr;
    TEchoMapInfoParamItem *p10 = infos ? infos->GetParamItem(10) : nullptr;
    if (p0 && p10 && p0->UsedOn() && p10->UsedOn() && storage->EchoList()->SelectedPeakIndex() >= 0)
        NoiseSeries()->Clear();
}

// ---- zoom ----

void TBaseListMapWForm::ZoomPlus() { EchoManualZoom(FChart, true, FDiagramNagyitasManual, FDiagramNagyit); }

void TBaseListMapWForm::ZoomMinus() { EchoManualZoom(FChart, false, FDiagramNagyitasManual, FDiagramNagyit); }

void TBaseListMapWForm::ResetZoom()
{
    FChart->UndoZoom();
    FChart->setFocus();
}

// Carries a zoom of the chart over to the custom axes. After a zoom by key or command they are
// scaled by one step in the direction of FDiagramNagyit; after a mouse zoom they are fitted to the
// rectangle drawn.
void TBaseListMapWForm::ChartZoomed()
{
    UpdateHorizScrollBar();
    if (FDiagramNagyitasManual)
        ScaleCustomAxes(FDiagramNagyit);
    else
        ApplyMouseZoomToCustomAxes();
}

// An axis several series draw against moves once.
void TBaseListMapWForm::ScaleCustomAxes(bool zoomIn)
{
    std::vector<TChartAxis *> axes = EchoSeriesCustomVertAxes(FChart);
    // The two extra bottom axes are horizontal and so are not among the vertical axes collected
    // above.
    axes.insert(axes.end(), {FBottom2Axes, FBottom3Axes});
    EchoScaleAxesByStep(axes, zoomIn);
}

void TBaseListMapWForm::ApplyMouseZoomToCustomAxes()
{
    std::vector<TChartAxis *> axes = EchoSeriesCustomVertAxes(FChart);
    axes.insert(axes.end(), {FBottom2Axes, FBottom3Axes});
    EchoFitAxesToZoomRect(axes, FChart->LastZoomRect());
}

// ---- scroll bars ----

void TBaseListMapWForm::UpdateScrollBar(QScrollBar *bar, TChartAxis *axis)
{
    // isVisibleTo asks whether the bar would show once the window does, so the bar is also updated
    // before the window is opened. While FDiagramScrollBarChanging is set, the two handlers below
    // ignore changes of the bar.
    if (bar->isVisibleTo(this))
        EchoUpdateScrollBar(bar, axis, EchoMapSeries()->Count() > 0, FDiagramScrollBarChanging);
}

void TBaseListMapWForm::UpdateHorizScrollBar() { UpdateScrollBar(FHorizScrollBar, FChart->BottomAxis()); }

void TBaseListMapWForm::UpdateVertScrollBar() { UpdateScrollBar(FVertScrollBar, FChart->LeftAxis()); }

void TBaseListMapWForm::HorizScrollBarChanged(int position)
{
    if (!FDiagramScrollBarChanging)
        EchoScrollAxesToBar(position, {FChart->BottomAxis(), FBottom2Axes, FBottom3Axes});
}

// Position is a percentage of the visible height, counted from the lowest data value. With data
// from 10 and an axis showing 20 to 60, the height is 40, and position 50 gives 10 + 50 * 40 / 100
// = 30, so the axis shows 30 to 70.
void TBaseListMapWForm::VertScrollBarChanged(int position)
{
    if (FDiagramScrollBarChanging)
        return;
    TChartAxis *axis = FChart->LeftAxis();
    double lo = 0, hi = 0;
    if (!axis->DataRange(lo, hi))
        return;
    const double height = axis->Maximum() - axis->Minimum();
    const double minimum = lo + position * height / 100.0;
    axis->SetMinMax(minimum, minimum + height);
}

// ---- keys ----

bool TBaseListMapWForm::eventFilter(QObject *watched, QEvent *event)
{
    // Takes key presses for widgets of this window only; keys typed in a separate dialog pass
    // through. isWidgetType must come before the cast. A handled key returns true, so the focused
    // widget does not get it as well.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this
        && EchoChartTakesKey(EchoChartKeyOf(static_cast<QKeyEvent *>(event)), watched, FChart)
        && HandleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TBaseListMapWForm::HandleKey(QKeyEvent *event)
{
    switch (EchoChartKeyOf(event)) {
    // False lets the key go on to the widget; every other case counts as handled.
    case TEchoChartKey::None: return false;
    case TEchoChartKey::Close: close(); break;
    case TEchoChartKey::ZoomPlus: ZoomPlus(); break;
    case TEchoChartKey::ZoomMinus: ZoomMinus(); break;
    case TEchoChartKey::Left: ScrollByKey(Qt::Key_Left); break;
    case TEchoChartKey::Right: ScrollByKey(Qt::Key_Right); break;
    case TEchoChartKey::Up: ScrollByKey(Qt::Key_Up); break;
    case TEchoChartKey::Down: ScrollByKey(Qt::Key_Down); break;
    }
    return true;
}

// Moves the view by one hundredth of the visible range: with 0 to 200 on the axis, Left shifts by
// -2 and Right by +2. The range is measured on the axis of the echo bars, or the standard axis if
// they have none.
void TBaseListMapWForm::ScrollByKey(int key)
{
    TChartSeries *bars = EchoListBarSeries();
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const int sign = (key == Qt::Key_Left || key == Qt::Key_Down) ? -1 : 1;
    if (horizontal) {
        TChartAxis *h = bars->HorizAxis() ? bars->HorizAxis() : FChart->BottomAxis();
        EchoScrollAxesBy({FChart->BottomAxis(), FChart->TopAxis(), FBottom2Axes, FBottom3Axes},
                         sign * (h->Maximum() - h->Minimum()) / 100.0);
        UpdateHorizScrollBar();
    } else {
        TChartAxis *v = bars->VertAxis() ? bars->VertAxis() : FChart->LeftAxis();
        // Up and Down move the left and right axes; custom vertical axes stay where they are.
        EchoScrollAxesBy({FChart->LeftAxis(), FChart->RightAxis()}, sign * (v->Maximum() - v->Minimum()) / 100.0);
        UpdateVertScrollBar();
    }
    FChart->setFocus();
}

// ---- panels ----

void TBaseListMapWForm::SetPossibleUse(int panel, bool value)
{
    // A panel that may no longer be used is hidden first. Allowing it again brings back its
    // commands and menu but does not show the panel.
    if (!value && PanelVisible(panel))
        SetPanelVisible(panel, false);
    FPossibleUse[panel] = value;
    // The rows are in the order of the panel constants, like the tables in PanelVisibilityChanged.
    // A null second entry means one action both shows and hides the panel.
    const char *shows[PanelCount][2] = {{"Action_ShowHideLeftPanel", nullptr},
                                        {"Action_ShowHideRightPanel", nullptr},
                                        {"Action_ShowBottomPanel", "Action_HideBottomPanel"},
                                        {"Action_ShowButtonsPanel", "Action_HideButtonsPanel"},
                                        {"Action_ShowHideTopCPanel", "Action_HideTopCPanel"}};
    for (const char *name : shows[panel])
        if (name)
            Action(QLatin1String(name))->setVisible(value);
    FPanelMenus[panel]->menuAction()->setVisible(value);
}

// isHidden reflects the panel's own state, so a panel counts as visible even while the window
// itself is not yet on screen.
bool TBaseListMapWForm::PanelVisible(int panel) const { return !FPanels[panel]->isHidden(); }

void TBaseListMapWForm::SetPanelVisible(int panel, bool value)
{
    // A request to show a panel that may not be used turns into hiding it.
    if (value && !FPossibleUse[panel])
        value = false;
    if (panel == PanelButtons && !FPossibleUse[panel] && PanelVisible(panel) == value)
        return;
    FPanels[panel]->setVisible(value);
    // A panel hidden when the splitter was laid out comes back with no room: give it its
    // last size (or a usable one) from its neighbour, the chart.
    struct TSplitterPlace
    {
        QSplitter *Splitter;
        int Index;
    };
    // Indexed by panel, so left, right and bottom must be the constants 0, 1 and 2.
    const TSplitterPlace places[] = {{FHorizSplitter, 0}, {FHorizSplitter, 2}, {FVertSplitter, 1}};
    if (value && panel <= PanelBottom) {
        const TSplitterPlace &at = places[panel];
        QList<int> sizes = at.Splitter->sizes();
        if (sizes.value(at.Index) == 0) {
            const QSize minimum = FPanels[panel]->minimumSizeHint().expandedTo(FPanels[panel]->minimumSize());
            // The largest of the last size, 120 and the panel's minimum wins: a remembered 0 with
            // a minimum of 80 gives 120, a remembered 200 gives 200.
            const int wanted = std::max({FPanelOldSize[panel], 120,
                                         panel == PanelBottom ? minimum.height() : minimum.width()});
            const int chart = panel == PanelBottom ? 0 : 1;
            sizes[at.Index] = wanted;
            // The chart pays for the space but keeps at least one pixel: 100 less 120 would be -20
            // and becomes 1.
            sizes[chart] = std::max(sizes[chart] - wanted, 1);
            at.Splitter->setSizes(sizes);
        }
    }
    PanelVisibilityChanged(panel);
}

// With force the top panel appears even if FPossibleUse forbids it, which SetPanelVisible would
// refuse. Force has no effect on hiding.
void TBaseListMapWForm::SetTopCPanelVisible(bool value, bool force)
{
    const bool show = value && (FPossibleUse[PanelTop] || force);
    FPanels[PanelTop]->setVisible(show);
    PanelVisibilityChanged(PanelTop);
}

void TBaseListMapWForm::PanelVisibilityChanged(int panel)
{
    const bool visible = PanelVisible(panel);
    const char *categories[PanelCount] = {"LeftPanel", "RightPanel", "BottomPanel", nullptr, "TopCPanel"};
    // The buttons panel has no action category of its own, hence the null entry.
    if (categories[panel])
        EnableActionCategory(QLatin1String(categories[panel]), visible);
    const char *shows[PanelCount] = {"Action_ShowHideLeftPanel", "Action_ShowHideRightPanel",
                                     "Action_ShowBottomPanel", "Action_ShowButtonsPanel", "Action_ShowHideTopCPanel"};
    Action(QLatin1String(shows[panel]))->setChecked(visible);
    Action(QStringLiteral("Action_ShowAllPanelOnOff"))->setChecked(AllPanelsVisible());
}

// Panels that may not be used are left out, so they cannot keep the common on/off action
// unchecked.
bool TBaseListMapWForm::AllPanelsVisible() const
{
    for (int p = 0; p < PanelCount; ++p)
        if (FPossibleUse[p] && !PanelVisible(p))
            return false;
    return true;
}

void TBaseListMapWForm::SetAllPanelsVisible(bool value)
{
    for (int p = 0; p < PanelCount; ++p)
        p == PanelTop ? SetTopCPanelVisible(value, false) : SetPanelVisible(p, value);
}

// If even one usable panel is hidden, the first call shows them all; they are hidden only when all
// are visible.
void TBaseListMapWForm::ToggleAllPanels() { SetAllPanelsVisible(!AllPanelsVisible()); }

// Remembers the sizes the user has dragged; SetPanelVisible uses them when a panel comes back with
// no room.
void TBaseListMapWForm::SplitterMoved()
{
    FPanelOldSize[PanelLeft] = FPanels[PanelLeft]->width();
    FPanelOldSize[PanelRight] = FPanels[PanelRight]->width();
    FPanelOldSize[PanelBottom] = FPanels[PanelBottom]->height();
}

void TBaseListMapWForm::SetTopLeftInfoText(const QString &text) { FBalFelsoSarokInfoLabel->setText(text); }

void TBaseListMapWForm::SetTopLeftInfoVisible(bool value) { FBalFelsoSarokInfoLabel->setVisible(value); }

// ---- chart settings ----

int TBaseListMapWForm::RunDiagramSettingsDialog() { return FDiagramSettingsForm->exec(); }

void TBaseListMapWForm::ExecuteDiagramSettings()
{
    if (!FDiagramSettingsForm)
        return;
    // The form is refilled only if axes or series were added or removed since the last time;
    // otherwise it keeps its contents.
    if (FChangedAxisNum || FChangedSeriesNum) {
        FDiagramSettingsForm->RefreshFromChart();
        FChangedAxisNum = FChangedSeriesNum = false;
    }
    if (RunDiagramSettingsDialog() == QDialog::Accepted)
        RecolourSelectedEcho();
}

// Paints the selected echo's bar and triangle in the current colour of the selected-bar series,
// since the dialog may have changed it.
void TBaseListMapWForm::RecolourSelectedEcho()
{
    TEchoInfoStorageHolder *storage = FEchoInfoStorageHolder.data();
    if (!storage || !storage->EchoList() || storage->EchoList()->Count() == 0)
        return;
    const int selected = storage->EchoList()->SelectedPeakIndex();
    const TColor color = SelectedEchoListBarSeries()->Color();
    for (TChartSeries *series : {EchoListBarSeries(), EchoListTriangleSeries()})
        if (selected >= 0 && selected < series->Count())
            series->SetPointColor(selected, color);
}

/*
 * Draws an echo map as a bar chart with a noise band and parameter marks on two extra horizontal
 * axes, and handles zooming and scrolling. SetEchoMapHolder attaches the window to a holder; after
 * that, one notice redraws the whole chart through RefreshDiagram and another renews just the band
 * and the marks. The main bottom axis and the two extra ones have to move together, or the marks
 * no longer line up with the bars, so the zoom and scroll code handles them as a group. The scroll
 * bar both follows the axis and drives it, with a flag to keep the two directions apart.
 */
#include "EchoMapWindowForm.h"

#include "Chart.h"
#include "EchoChartNavigation.h"
#include "EchoListMapLogic.h"
#include "EchoMapDiagramSettingsForm.h"
#include "EchoMapWindowLogic.h"
#include "ProgramSettingsFile.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>


TEchoMapWindowForm::TEchoMapWindowForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("EchoMapWindowForm"));
    setWindowTitle(tr("Echo map"));
    setMinimumSize(600, 500);
    resize(612, 500);
    FChart = new TChart(this);
    FChart->setObjectName(QStringLiteral("EchoMapChart"));
    FChart->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *client = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(FChart, 1);
    left->addWidget(BuildBottomStrip());
    client->addLayout(left, 1);
    // The right strip and the button panel are part of the layout but hidden, so they take no
    // room.
    FRightStrip = new QWidget(this);
    FVertScrollBar = new QScrollBar(Qt::Vertical, FRightStrip);
    (new QVBoxLayout(FRightStrip))->addWidget(FVertScrollBar);
    FRightStrip->hide();
    client->addWidget(FRightStrip);
    FButtonPanel = new QWidget(this);
    FButtonPanel->hide();
    client->addWidget(FButtonPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(client);
    // The order matters: the series are added to a finished chart, and the settings form below is
    // given the chart once its axes and series exist.
    BuildChart();
    BuildSeries();
    BuildActions();
    FDiagramSettingsForm = new TEchoMapDiagramSettingsForm(this);
    FDiagramSettingsForm->SetSaveLoadSettingsSectionName(QStringLiteral("EchoMapDiagram"));
    FDiagramSettingsForm->SetSaveLoadSettingsFileName(SettingsFileNameWithPath());
    FDiagramSettingsForm->SetChart(FChart);
    FDiagramSettingsForm->RefreshFromFile();
    FLink = std::make_unique<::EchoMapHolder::TEchomapEventsLink>(this);
    // Changes of single items are not listened to here, so the bars are redrawn on this notice and
    // when a new holder is set.
    FLink->SetOnClearRefreshFlag([this](QObject *) { RefreshDiagram(); });
    FLink->SetOnParamInfoChanged([this](QObject *, int32_t) { ParamInfoChanged(); });
    // The form sees key presses before its controls.
    qApp->installEventFilter(this);
    UpdateHorizScrollBar();
}

TEchoMapWindowForm::~TEchoMapWindowForm()
{
    // Both steps belong in the destructor body. The application would otherwise go on calling a
    // half-destroyed filter, and letting go of the holder needs FLink and the chart, which are
    // freed later.
    qApp->removeEventFilter(this);
    SetEchoMapHolder(nullptr);
}

QWidget *TEchoMapWindowForm::BuildBottomStrip()
{
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("BottomPanel"));
    FHorizScrollBar = new QScrollBar(Qt::Horizontal, strip);
    FHorizScrollBar->setObjectName(QStringLiteral("HorizScrollBar"));
    FHorizScrollBar->setRange(0, 100);
    FHorizScrollBar->setEnabled(false);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FHorizScrollBar);
    // valueChanged also fires when code moves the bar, so HorizScrollBarChanged has to tell the
    // two cases apart.
    connect(FHorizScrollBar, &QScrollBar::valueChanged, this, &TEchoMapWindowForm::HorizScrollBarChanged);
    return strip;
}

void TEchoMapWindowForm::BuildChart()
{
    FChart->SetTitleText(tr("Device Echo map"));
    FChart->SetLegendVisible(true);
    for (int side = 0; side < 4; ++side)
        side == 0 ? FChart->SetMarginLeft(5) : side == 1 ? FChart->SetMarginTop(5)
                  : side == 2 ? FChart->SetMarginRight(5) : FChart->SetMarginBottom(5);
    // Panning and zooming are horizontal only, so the amplitude axis is left alone by both.
    FChart->SetPanning(TPanningMode::Horizontal);
    FChart->SetZoomDirection(TZoomDirection::Horizontal);
    TChartAxis *bottom = FChart->BottomAxis();
    // The range is not taken from the data automatically; RefreshDiagram sets it.
    bottom->SetAutomatic(false);
    bottom->SetTitle(tr("Distance [m]"));
    bottom->SetLabelsFormat(QStringLiteral("#.###"));
    bottom->SetIncrement(0.001);
    bottom->SetLabelsMultiLine(true);
    FChart->LeftAxis()->SetTitle(tr("Amplitude [dB]"));
    FChart->LeftAxis()->SetIncrement(0.01);
    FChart->RightAxis()->SetVisible(false);
    FChart->RightAxis()->SetMinMax(0, 22);
    FChart->TopAxis()->SetVisible(false);
    // The extra axes must be added before they can be fetched by index. The pointers are kept
    // because every redraw, zoom and scroll uses them.
    EchoAddExtraHorizAxes(FChart);
    FBottom2Axes = FChart->CustomAxis(0);
    FBottom3Axes = FChart->CustomAxis(1);
    // A zoom also has to carry the extra axes along, so it has its own handler, while undoing and
    // scrolling just bring the scroll bar up to date.
    FChart->OnZoom = [this](QObject *) { ChartZoomed(); };
    FChart->OnUndoZoom = [this](QObject *) { UpdateHorizScrollBar(); };
    FChart->OnScroll = [this](QObject *) { UpdateHorizScrollBar(); };
}

void TEchoMapWindowForm::BuildSeries()
{
    // The order of these four AddSeries calls is fixed: the accessors below find the series by
    // index 0 to 3, and FixedSeriesCount protects them in ClearDiagramData.
    TChartSeries *bars = FChart->AddSeries(TSeriesKind::Bar);
    bars->SetName(QStringLiteral("EchoMapBarSeries"));
    bars->SetTitle(tr("Echo"));
    bars->SetColor(clBlue);
    bars->SetBarWidthPercent(1);
    // RefreshDiagram puts the selected echo among the ordinary bars and takes just the colour from
    // this series, which also gives the legend its entry.
    TChartSeries *selected = FChart->AddSeries(TSeriesKind::Bar);
    selected->SetName(QStringLiteral("SelectedEchoMapBarSeries"));
    selected->SetTitle(tr("Selected Echo"));
    selected->SetColor(clRed);
    selected->SetBarWidthPercent(1);
    selected->SetTag(SelectedEchoSeriesTag);
    TChartSeries *noise = FChart->AddSeries(TSeriesKind::Shape);
    noise->SetName(QStringLiteral("NoiseSeries"));
    noise->SetTitle(tr("Noise"));
    noise->SetColor(clSilver);
    noise->SetBrushColor(clSilver);
    noise->SetShowInLegend(false);
    noise->SetOutlineVisible(false);
    TChartSeries *threshold = FChart->AddSeries(TSeriesKind::FastLine);
    threshold->SetName(QStringLiteral("ThresholdSeries"));
    threshold->SetTitle(tr("Threshold"));
    threshold->SetColor(clAqua);
    threshold->SetStairs(true);
    threshold->SetPenWidth(2);
}

QAction *TEchoMapWindowForm::NewAction(const QString &name, const QString &caption, const QKeySequence &key,
                                       bool visible)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setVisible(visible);
    // Adding the action to the window makes its shortcut work without the popup menu being open.
    addAction(action);
    FActions.append(action);
    return action;
}

void TEchoMapWindowForm::BuildActions()
{
    // Refresh and the panel commands exist for the common command set; this window
    // is refreshed by its owner, so they stay hidden and do nothing.
    QAction *refresh = NewAction(QStringLiteral("RefreshAction"), tr("Refresh"), QKeySequence(Qt::Key_F4), false);
    QAction *autoRefresh = NewAction(QStringLiteral("AutoRefreshOnAction"), tr("Auto Refresh On"), {}, false);
    autoRefresh->setCheckable(true);
    QAction *clear = NewAction(QStringLiteral("ClearDiagramAction"), tr("Clear Diagram"), {}, false);
    NewAction(QStringLiteral("ShowHideButtonsPanelAction"), tr("Show/Hide Buttons Panel"), {}, false);
    NewAction(QStringLiteral("AllPanelsOnOffAction"), tr("All Panels On/Off"), {}, false);
    QAction *plus = NewAction(QStringLiteral("ZoomPlusAction"), tr("Zoom +"), QKeySequence(Qt::Key_PageUp));
    QAction *minus = NewAction(QStringLiteral("ZoomMinusAction"), tr("Zoom -"), QKeySequence(Qt::Key_PageDown));
    // HandleKey has no case for resetting the zoom, so the Home key depends on this shortcut.
    QAction *reset = NewAction(QStringLiteral("ResetZoomAction"), tr("Reset Zoom"), QKeySequence(Qt::Key_Home));
    QAction *settings = NewAction(QStringLiteral("DiagramSettingsAction"), tr("Diagram settings"));
    connect(plus, &QAction::triggered, this, &TEchoMapWindowForm::ZoomPlus);
    connect(minus, &QAction::triggered, this, &TEchoMapWindowForm::ZoomMinus);
    connect(reset, &QAction::triggered, this, &TEchoMapWindowForm::ResetZoom);
    connect(settings, &QAction::triggered, this, &TEchoMapWindowForm::ExecuteDiagramSettings);
    FPopupMenu = new QMenu(this);
    FPopupMenu->addActions({refresh, autoRefresh, clear});
    QMenu *zoom = FPopupMenu->addMenu(tr("Zoom"));
    zoom->addActions({plus, minus, reset});
    QMenu *cursor = FPopupMenu->addMenu(tr("Cursor Menu"));
    // A submenu is shown and enabled through its menu action, so this empty one is switched off
    // there.
    cursor->menuAction()->setEnabled(false);
    cursor->menuAction()->setVisible(false);
    FPopupMenu->addAction(settings);
    connect(FChart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FPopupMenu->popup(FChart->mapToGlobal(pos)); });
}

QAction *TEchoMapWindowForm::Action(const QString &name) const
{
    // The first match wins, so object names must stay unique. An unknown name gives null.
    for (QAction *action : FActions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

TChartSeries *TEchoMapWindowForm::EchoMapBarSeries() const { return FChart->Series(0); }
TChartSeries *TEchoMapWindowForm::SelectedEchoMapBarSeries() const { return FChart->Series(1); }
TChartSeries *TEchoMapWindowForm::NoiseSeries() const { return FChart->Series(2); }
TChartSeries *TEchoMapWindowForm::ThresholdSeries() const { return FChart->Series(3); }

// ---- holder ----

bool EchoMapRebindHolder(QPointer<::EchoMapHolder::TEchoMapHolder> &current, ::EchoMapHolder::TEchoMapHolder *holder,
                         ::EchoMapHolder::TEchomapEventsLink *link, QMetaObject::Connection &freedConnection,
                         QObject *context, std::function<void()> freed)
{
    // A holder that was destroyed has already emptied current, so asking for null afterwards also
    // counts as no change and returns false.
    if (holder == current.data())
        return false;
    // The old holder is left completely before current is overwritten. Without the disconnect, its
    // later destruction would run freed and drop the new holder.
    if (current) {
        current->UnRegisterLink(link);
        QObject::disconnect(freedConnection);
    }
    current = holder;
    if (holder) {
        holder->RegisterLink(link);
        // With context as receiver, Qt cuts the connection when that object dies, so freed cannot
        // run on a destroyed window.
        freedConnection = QObject::connect(holder, &QObject::destroyed, context, std::move(freed));
    }
    return true;
}

void TEchoMapWindowForm::SetEchoMapHolder(::EchoMapHolder::TEchoMapHolder *holder)
{
    auto freed = [this] { HolderDestroyed(); };
    if (!EchoMapRebindHolder(FHolder, holder, FLink.get(), FHolderDestroyedConnection, this, freed))
        return;
    // The chart is drawn at once, as the holder may already contain records and send no notice for
    // a while.
    if (holder)
        RefreshDiagram();
    else
        ClearDiagramData();
}

void TEchoMapWindowForm::HolderDestroyed()
{
    // SetEchoMapHolder(nullptr) would not do here: FHolder is already null when destroyed is
    // emitted, so the rebind would see no change and the old bars would stay.
    FHolder.clear();
    ClearDiagramData();
}

void TEchoMapWindowForm::ParamInfoChanged()
{
    if (!FHolder || FHolder->TableIsEmpty())
        return;
    // The bars and axis ranges do not depend on this notice, so a zoomed view is kept.
    DrawNoiseSeries();
    DrawParameterMarks();
}

void TEchoMapWindowForm::ClearDiagramData()
{
    // Extra series are deleted from the end, so the fixed ones keep their indexes: with 6 series,
    // 5 goes first and then 4. The fixed four are merely emptied.
    while (FChart->SeriesCount() > FixedSeriesCount)
        FChart->DeleteSeries(FChart->SeriesCount() - 1);
    FChart->ClearAllSeriesValues();
    for (TChartAxis *axis : {FBottom2Axes, FBottom3Axes})
        axis->ClearItems();
    UpdateHorizScrollBar();
}

// ---- drawing ----

void TEchoMapWindowForm::RefreshDiagram()
{
    TChartSeries *bars = EchoMapBarSeries();
    bars->Clear();
    if (!FHolder)
        return;
    const TEchoMapBars drawn =
        EchoMapBarsOf(*FHolder, FEchoOffsetingModeOn, FChart->LeftAxis()->Inverted(), bars->Origin());
    TChartAxis *bottom = FChart->BottomAxis();
    // Without records there is no unit to show, so the axis keeps its present title and increment.
    if (drawn.HasRecords) {
        bottom->SetTitle(EchoAxisTitleWithUnit(bottom->Title(), drawn.DistUnit));
        bottom->SetIncrement(drawn.BottomIncrement);
    }
    const TColor selectedColor = SelectedEchoMapBarSeries()->Color();
    // The colour is copied into each point, so a later change of the series colour does not reach
    // bars already drawn. RecolourSelectedEcho makes up for that, and it uses the peak index as
    // bar index, so the points must stay in record order.
    for (const TEchoMapBarPoint &p : drawn.Points)
        bars->AddXY(p.X, p.Y, p.Label, p.Selected ? selectedColor : clDefault);
    bars->SetOrigin(drawn.Origin);
    DrawNoiseSeries();
    // An empty table keeps the last range rather than collapsing the axis to a point.
    if (bars->Count() > 0 && drawn.MaxX > 0) {
        // The axis covers twice the largest X: a MaxX of 5 gives 0 to 10. The two extra axes get
        // the same range below, which puts each mark under its distance.
        bottom->SetMinMax(0, 2 * drawn.MaxX);
        DrawParameterMarks();
        for (TChartAxis *axis : {FBottom2Axes, FBottom3Axes})
            axis->SetMinMax(0, 2 * drawn.MaxX);
    } else {
        DrawParameterMarks();
    }
    UpdateHorizScrollBar();
}

void TEchoMapWindowForm::DrawNoiseSeries()
{
    // A band of an earlier reading never outlives the selected peak it came from.
    NoiseSeries()->Clear();
    const std::optional<QRectF> band = FHolder ? EchoMapNoiseBandOf(*FHolder) : std::nullopt;
    if (!band || !FShowNoiseSeries)
        return;
    // The shape is given by two opposite corners: a band at 1, 10 with width 2 and height 5
    // becomes the points 1, 10 and 3, 15.
    NoiseSeries()->AddXY(band->left(), band->top());
    NoiseSeries()->AddXY(band->right(), band->bottom());
}

void TEchoMapWindowForm::DrawParameterMarks()
{
    TChartAxis *axes[2] = {FBottom2Axes, FBottom3Axes};
    // Old marks go first, so repeated calls do not pile them up, and without a holder none remain.
    for (TChartAxis *axis : axes)
        axis->ClearItems();
    if (!FHolder)
        return;
    for (const TEchoMapMark &mark : EchoMapMarksOf(*FHolder)) {
        // mark.Axis is used directly as an index, so it must be 0 or 1.
        TChartAxis *axis = axes[mark.Axis];
        axis->AddItem({mark.Value, mark.Text, axis->GridColor(), true});
    }
}

void TEchoMapWindowForm::SetShowNoiseSeries(bool value)
{
    FShowNoiseSeries = value;
    // The change shows at once. Without a holder this just leaves the band empty.
    DrawNoiseSeries();
}

// ---- zoom, scroll and keys ----

void TEchoMapWindowForm::ZoomPlus() { EchoManualZoom(FChart, true, FDiagramNagyitasManual, FDiagramNagyit); }

void TEchoMapWindowForm::ZoomMinus() { EchoManualZoom(FChart, false, FDiagramNagyitasManual, FDiagramNagyit); }

void TEchoMapWindowForm::ResetZoom()
{
    FChart->UndoZoom();
    // The focus returns to the chart so that the next keys go there.
    FChart->setFocus();
}

void TEchoMapWindowForm::ChartZoomed()
{
    UpdateHorizScrollBar();
    // A zoom by key or menu scales the extra axes by the same step, while one drawn on the chart
    // fits them to the chosen rectangle.
    if (FDiagramNagyitasManual)
        EchoScaleAxesByStep({FBottom2Axes, FBottom3Axes}, FDiagramNagyit);
    else
        EchoFitAxesToZoomRect({FBottom2Axes, FBottom3Axes}, FChart->LastZoomRect());
}

void TEchoMapWindowForm::UpdateHorizScrollBar()
{
    EchoUpdateScrollBar(FHorizScrollBar, FChart->BottomAxis(), EchoMapBarSeries()->Count() > 0,
                        FDiagramScrollBarChanging);
}

void TEchoMapWindowForm::HorizScrollBarChanged(int position)
{
    // While the bar is being set from the axis, its signal is ignored. Otherwise the rounded bar
    // position would move the axes again.
    if (!FDiagramScrollBarChanging)
        EchoScrollAxesToBar(position, {FChart->BottomAxis(), FBottom2Axes, FBottom3Axes});
}

bool TEchoMapWindowForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of every window, so keys meant for
    // another window are sorted out first. The type checks must precede the casts, and
    // EchoChartTakesKey can still leave a key to the focused control.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this
        && EchoChartTakesKey(EchoChartKeyOf(static_cast<QKeyEvent *>(event)), watched, FChart)
        && HandleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TEchoMapWindowForm::HandleKey(QKeyEvent *event)
{
    switch (EchoChartKeyOf(event)) {
    case TEchoChartKey::Close: close(); return true;
    case TEchoChartKey::ZoomPlus: ZoomPlus(); return true;
    case TEchoChartKey::ZoomMinus: ZoomMinus(); return true;
    case TEchoChartKey::Left: ScrollHorizontally(-1); return true;
    case TEchoChartKey::Right: ScrollHorizontally(1); return true;
    // Returning false lets the key travel on to the control it was meant for.
    default: return false; // no vertical scrolling here
    }
}

void TEchoMapWindowForm::ScrollHorizontally(int sign)
{
    TChartSeries *bars = EchoMapBarSeries();
    // One key press moves by a hundredth of the span of the bars: from 2 to 12 that is 0.1. A
    // single bar has no span, so nothing moves.
    const double step = sign * (bars->MaxXValue() - bars->MinXValue()) / 100.0;
    EchoScrollAxesBy({FChart->BottomAxis(), FChart->TopAxis(), FBottom2Axes, FBottom3Axes}, step);
    UpdateHorizScrollBar();
    FChart->setFocus();
}

// ---- chart settings ----

int TEchoMapWindowForm::RunDiagramSettingsDialog() { return FDiagramSettingsForm->exec(); }

void TEchoMapWindowForm::ExecuteDiagramSettings()
{
    // An accepted dialog may have changed the colour of the selected series, which the drawn bar
    // does not pick up by itself.
    if (RunDiagramSettingsDialog() == QDialog::Accepted)
        RecolourSelectedEcho();
}

void TEchoMapWindowForm::RecolourSelectedEcho()
{
    if (!FHolder || FHolder->TableIsEmpty())
        return;
    const int selected = FHolder->GetSelectedPeakIndex();
    // The index is checked against the bars actually drawn, since the holder may have changed
    // after the last redraw. With 5 bars, 0 to 4 are accepted and -1 is skipped.
    if (selected >= 0 && selected < EchoMapBarSeries()->Count())
        EchoMapBarSeries()->SetPointColor(selected, SelectedEchoMapBarSeries()->Color());
}

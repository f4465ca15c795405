/*
 * Shows an amplitude curve over distance in a dialog, together with its threshold line, a selected
 * peak and a mark at the probe length, and lets the user refresh, zoom, scroll and edit the
 * threshold. Data comes from FHolder: its change callbacks store single values, and the end of a
 * refresh leads to RedrawFromHolder, which clears the chart and rebuilds it. The threshold fields
 * are filled from FParameterHolder when there is one, otherwise from the values that came with the
 * curve. Requests to the device leave through the FOn... handlers, so the form itself sends
 * nothing. The probe mark has its own axis, which has to be brought to the bottom axis' range
 * after zooming, undoing a zoom or scrolling.
 */
#include "OscilloscopeForm.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DialogService.h"
#include "EchoChartNavigation.h"
#include "EchoListMapLogic.h"
#include "Format.h"
#include "GenDiagramSettingsForm.h"
#include "GL200Parameters.h"
#include "MyFlatEditors.h"
#include "OscilloscopeCurve.h"
#include "OscilloscopeDataHolderForDorvex.h"
#include "ParameterHolder.h"
#include "ProgramSettingsFile.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These indexes are the order in which BuildChart adds the series. The accessors look a series up
// by index, so adding one in between or changing the order there would make them return the wrong
// series.
enum TSeriesIndex { siOscilloscope = 0, siThreshold = 1, siSelectedPeak = 2 };

// How near the mouse must be to a point of a line for the cursor text to name it.
constexpr int CursorHitPixels = 4;

// The colour of the probe length mark ($00FF0000).
constexpr TColor ProbeMarkColor = 0x00FF0000;

// The edit starts disabled and shows a value only. For the threshold amplitude the enabled state
// is also the sign that an edit is in progress, and other methods test it. The wide range here
// does not limit the threshold; ThresholdModifyClick checks that.
TMySpinEditJedi *NewSpinEdit(QWidget *aParent, const QString &aName, TMySpinValueType aType, uint8_t aDecimals)
{
    auto *edit = new TMySpinEditJedi(aParent);
    edit->setObjectName(aName);
    edit->SetValueType(aType);
    edit->SetDecimal(aDecimals);
    edit->SetMaxValue(1e9);
    edit->SetMinValue(-1e9);
    edit->setEnabled(false);
    return edit;
}

} // namespace

// The order of the build steps matters. BuildActions comes before BuildBottomPanel, which looks
// its actions up by name, and FChart exists before the methods that set it up or connect to it.
TOscilloscopeForm::TOscilloscopeForm(QWidget *aOwner) : QDialog(aOwner)
{
    setObjectName(QStringLiteral("OscilloscopeForm"));
    setWindowTitle(tr("Oscilloscope diagram"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(760, 480);
    resize(900, 560);

    FChart = new TChart(this);
    FChart->setObjectName(QStringLiteral("OscilloscopeChart"));
    FChart->setContextMenuPolicy(Qt::CustomContextMenu);
    FChart->setFocusPolicy(Qt::StrongFocus);
    FCursorText = new QLabel(FChart);
    FCursorText->setObjectName(QStringLiteral("CursorTextLabel"));
    FCursorText->setAutoFillBackground(true);
    FCursorText->hide();
    FHorizScrollBar = new QScrollBar(Qt::Horizontal, this);
    FHorizScrollBar->setObjectName(QStringLiteral("HorizScrollBar"));
    FHorizScrollBar->setRange(0, 100);
    FHorizScrollBar->setEnabled(false);
    FVertScrollBar = new QScrollBar(Qt::Vertical, this);
    FVertScrollBar->setObjectName(QStringLiteral("VertScrollBar"));
    FVertScrollBar->setRange(0, 100);
    FVertScrollBar->setEnabled(false);
    connect(FHorizScrollBar, &QScrollBar::valueChanged, this, &TOscilloscopeForm::HorizScrollBarChanged);
    connect(FVertScrollBar, &QScrollBar::valueChanged, this, &TOscilloscopeForm::VertScrollBarChanged);

    BuildActions();
    auto *chartArea = new QGridLayout;
    chartArea->addWidget(FChart, 0, 0);
    chartArea->addWidget(FVertScrollBar, 0, 1);
    chartArea->addWidget(FHorizScrollBar, 1, 0);
    auto *client = new QHBoxLayout;
    client->addWidget(BuildLeftPanel());
    client->addLayout(chartArea, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(client, 1);
    layout->addWidget(BuildBottomPanel());
    BuildChart();

    FDiagramSettingsForm = new TGenDiagramSettingsForm(this);
    // Section, file name and chart are set first, because RefreshFromFile then loads the stored
    // settings for exactly these.
    FDiagramSettingsForm->SetSaveLoadSettingsSectionName(DiagramSettingsSection());
    FDiagramSettingsForm->SetSaveLoadSettingsFileName(SettingsFileNameWithPath());
    FDiagramSettingsForm->SetChart(FChart);
    FDiagramSettingsForm->RefreshFromFile();
    FDiagramSettingsForm->OnSettingsApplyTo = [this](QObject *) { UpdateHorizScrollBar(); };

    // The window sees key presses before its controls (arrows and keypad signs for the chart).
    qApp->installEventFilter(this);
    // This needs the unit label from BuildLeftPanel and the axis title from BuildChart, so it
    // comes after both. It gives the distance axis an increment and a label format before there is
    // a holder.
    UnitUpdate(QStringLiteral("mm"), 49);
}

// The window handlers are emptied first, so nothing outside is called while the form goes away.
// The holder's callbacks capture this form, so they are removed as well: a holder that lives
// longer would otherwise call into a deleted object. The edits are released from the parameter
// holder last.
TOscilloscopeForm::~TOscilloscopeForm()
{
    qApp->removeEventFilter(this);
    FOnWinShowEvent = {};
    FOnWinClosedEvent = {};
    if (FEventsLinked)
        BindHolderEvents(false);
    FHolder.clear();
    SetParameterHolder(nullptr);
}

QWidget *TOscilloscopeForm::BuildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("LeftPanel"));
    auto *info = new QFormLayout;
    FCurrentGainLabel = new QLabel(panel);
    FCurrentGainLabel->setObjectName(QStringLiteral("CurrentGainLabel"));
    FThresholdLabel = new QLabel(panel);
    FThresholdLabel->setObjectName(QStringLiteral("ThresholdLabel"));
    FAmplitudeLabel = new QLabel(panel);
    FAmplitudeLabel->setObjectName(QStringLiteral("AmplitudeLabel"));
    info->addRow(tr("Current gain:"), FCurrentGainLabel);
    info->addRow(tr("Threshold:"), FThresholdLabel);
    info->addRow(tr("Echo Amplitude:"), FAmplitudeLabel);

    auto *group = new QGroupBox(tr("Threshold"), panel);
    group->setObjectName(QStringLiteral("ThresholdGroupBox"));
    FThresholdAmplitude = NewSpinEdit(group, QStringLiteral("ThresholdAmplitude_SpinEdit"), vtInteger, 0);
    FThresholdAmplitude->installEventFilter(this);
    FThresholdDistance = NewSpinEdit(group, QStringLiteral("ThresholdDistance_SpinEdit"), vtFloat, 3);
    FPulseAmplitude = NewSpinEdit(group, QStringLiteral("PulseAmplitude_SpinEdit"), vtFloat, 3);
    FPulseGain = NewSpinEdit(group, QStringLiteral("PulseGain_SpinEdit"), vtInteger, 0);
    FThresholdDistanceUnitLabel = new QLabel(QStringLiteral("mm"), group);
    FThresholdDistanceUnitLabel->setObjectName(QStringLiteral("ThresholdDistanceUnitLabel"));
    auto *grid = new QGridLayout(group);
    const auto addRow = [grid, group](int aRow, const QString &aCaption, QWidget *aEdit, QWidget *aUnit) {
        grid->addWidget(new QLabel(aCaption, group), aRow, 0);
        grid->addWidget(aEdit, aRow, 1);
        if (aUnit)
            grid->addWidget(aUnit, aRow, 2);
    };
    addRow(0, tr("Threshold value:"), FThresholdAmplitude, new QLabel(tr("mV"), group));
    addRow(1, tr("Distance:"), FThresholdDistance, FThresholdDistanceUnitLabel);
    addRow(2, tr("Pulse Echo Amplitude:"), FPulseAmplitude, new QLabel(tr("V"), group));
    addRow(3, tr("Gain:"), FPulseGain, nullptr);
    FModifyButton = new QPushButton(tr("Modify"), group);
    FModifyButton->setObjectName(QStringLiteral("ThresholdModifyAmplitudeGomb"));
    connect(FModifyButton, &QPushButton::clicked, this, &TOscilloscopeForm::ThresholdModifyClick);
    grid->addWidget(FModifyButton, 4, 1, 1, 2);
    // The box is read only in AutoRefreshOscilloDiagramData; the Refresh action works whether it
    // is ticked or not.
    FAutoRefreshBox = new QCheckBox(tr("Auto refresh oscilloscope diagram"), group);
    FAutoRefreshBox->setObjectName(QStringLiteral("AutoRefreshOscilloDiagramAtThresholdValueCheckBox"));
    FAutoRefreshBox->setChecked(true);
    grid->addWidget(FAutoRefreshBox, 5, 0, 1, 3);

    FCursorOnBox = new QCheckBox(tr("Cursor on"), panel);
    FCursorOnBox->setObjectName(QStringLiteral("CursorOnCheckBox"));
    connect(FCursorOnBox, &QCheckBox::toggled, this, &TOscilloscopeForm::SetCursorOn);

    // Why a curve is not drawn; hidden while there is none to tell.
    FCurveRefusedLabel = new QLabel(panel);
    FCurveRefusedLabel->setObjectName(QStringLiteral("CurveRefusedLabel"));
    FCurveRefusedLabel->setWordWrap(true);
    FCurveRefusedLabel->setStyleSheet(QStringLiteral("color: red"));
    FCurveRefusedLabel->hide();

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(info);
    layout->addWidget(group);
    layout->addWidget(FCursorOnBox);
    layout->addWidget(FCurveRefusedLabel);
    layout->addStretch(1);
    return panel;
}

QWidget *TOscilloscopeForm::BuildBottomPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPanel"));
    FAskedGain = new QComboBox(panel);
    FAskedGain->setObjectName(QStringLiteral("AskedGainComboBox"));
    // The index of the chosen item, not its text, is what RefreshClick passes on. The order is
    // therefore part of the request: "2" sends 2, and the automatic choice at the end sends 4.
    FAskedGain->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                          tr("Auto")});
    FAskedGain->setCurrentIndex(gl200::OscAutoGainIndex);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Gain asked:"), panel));
    layout->addWidget(FAskedGain);
    // These names must match the object names given in BuildActions, as Action finds nothing for
    // another name. A button takes its caption and its enabled state from its action, so disabling
    // RefreshAction also disables its button.
    for (const char *name : {"RefreshAction", "ZoomPlusAction", "ZoomMinusAction", "ResetZoomAction",
                             "ClearDiagramAction", "DiagramSettingsAction"}) {
        auto *button = new QToolButton(panel);
        button->setDefaultAction(Action(QLatin1String(name)));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return panel;
}

void TOscilloscopeForm::BuildChart()
{
    FChart->SetTitleVisible(false);
    FChart->SetLegendVisible(true);
    FChart->SetZoomDirection(TZoomDirection::Horizontal);
    FChart->SetPanning(TPanningMode::Horizontal);
    TChartAxis *bottom = FChart->BottomAxis();
    bottom->SetTitle(tr("Distance [mm]"));
    // Distances below zero get no label on the axis. PointText leaves them out of the cursor text
    // in the same way.
    bottom->OnGetLabel = [](TChartAxis *, double aValue, QString &aText) {
        if (aValue < 0)
            aText.clear();
    };
    FChart->LeftAxis()->SetTitle(tr("Amplitude [V]"));
    FChart->LeftAxis()->SetLabelsFormat(QStringLiteral("0.###"));
    FChart->TopAxis()->SetVisible(false);
    FChart->RightAxis()->SetVisible(false);

    TChartSeries *osc = FChart->AddSeries(TSeriesKind::FastLine);
    osc->SetName(QStringLiteral("OsciloscopeSeries"));
    osc->SetTitle(tr("Oscilloscope"));
    osc->SetColor(clBlue);
    TChartSeries *threshold = FChart->AddSeries(TSeriesKind::FastLine);
    threshold->SetName(QStringLiteral("ThresholdSeries"));
    threshold->SetTitle(tr("Threshold"));
    threshold->SetColor(clRed);
    // The point itself is not drawn, only its mark, whose text RedrawFromHolder supplies with the
    // point.
    TChartSeries *peak = FChart->AddSeries(TSeriesKind::Point);
    peak->SetName(QStringLiteral("SelectedPeakSeries"));
    peak->SetTitle(tr("Selected peak"));
    peak->SetPointerVisible(false);
    TSeriesMarks marks;
    marks.Visible = true;
    peak->SetMarks(marks);

    // The probe length mark: an axis of its own along the bottom, only its label and grid line.
    FProbeAxis = FChart->AddCustomAxis(true, false);
    FProbeAxis->SetTitle(QStringLiteral("NO_VISIBLE_AXES"));
    FProbeAxis->SetTitleVisible(false);
    FProbeAxis->SetAxisLineVisible(false);
    FProbeAxis->SetTicksVisible(false);
    FProbeAxis->SetPositionPixels(-20);
    FProbeAxis->SetGridColor(ProbeMarkColor);
    FProbeAxis->SetGridStyle(Qt::DashDotDotLine);
    FProbeAxis->SetGridWidth(2);
    FProbeAxis->SetLabelsColor(ProbeMarkColor);
    FProbeAxis->SetLabelsBold(true);

    // A zoom, its undo and a scroll all change the bottom axis, so each of these handlers brings
    // the probe axis and the horizontal scroll bar along. Without that the probe mark would stay
    // at its old place on the screen while the curve moved.
    FChart->OnZoom = [this](QObject *) { ChartZoomed(); };
    FChart->OnUndoZoom = [this](QObject *) {
        SyncProbeAxis();
        UpdateHorizScrollBar();
    };
    FChart->OnScroll = [this](QObject *) {
        SyncProbeAxis();
        UpdateHorizScrollBar();
    };
    FChart->OnMouseMove = [this](QObject *, Qt::KeyboardModifiers, int x, int y) { ChartMouseMove(x, y); };
    connect(FChart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &aPos) { FPopupMenu->popup(FChart->mapToGlobal(aPos)); });
}

// Adding the action to the window lets its shortcut work while the popup menu is closed. FActions
// is the list that Action searches, so an action made some other way would not be found by name.
QAction *TOscilloscopeForm::NewAction(const QString &aName, const QString &aCaption, const QKeySequence &aKey)
{
    auto *action = new QAction(aCaption, this);
    action->setObjectName(aName);
    if (!aKey.isEmpty()) {
        action->setShortcut(aKey);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(action);
    FActions.append(action);
    return action;
}

void TOscilloscopeForm::BuildActions()
{
    QAction *refresh = NewAction(QStringLiteral("RefreshAction"), tr("Refresh"));
    QAction *plus = NewAction(QStringLiteral("ZoomPlusAction"), tr("Zoom +"), QKeySequence(Qt::Key_F5));
    QAction *minus = NewAction(QStringLiteral("ZoomMinusAction"), tr("Zoom -"), QKeySequence(Qt::Key_F6));
    QAction *reset = NewAction(QStringLiteral("ResetZoomAction"), tr("Reset Zoom"), QKeySequence(Qt::Key_F7));
    QAction *clear = NewAction(QStringLiteral("ClearDiagramAction"), tr("Clear Diagram"));
    QAction *settings = NewAction(QStringLiteral("DiagramSettingsAction"), tr("Diagram Settings"));
    QAction *cursor = NewAction(QStringLiteral("CursorOnAction"), tr("Cursor on"));
    cursor->setCheckable(true);
    QAction *lines = NewAction(QStringLiteral("CrossHairLinesAction"), tr("Cross-hair lines"));
    lines->setCheckable(true);
    connect(refresh, &QAction::triggered, this, &TOscilloscopeForm::RefreshClick);
    connect(plus, &QAction::triggered, this, &TOscilloscopeForm::ZoomPlus);
    connect(minus, &QAction::triggered, this, &TOscilloscopeForm::ZoomMinus);
    connect(reset, &QAction::triggered, this, &TOscilloscopeForm::ResetZoom);
    connect(clear, &QAction::triggered, this, &TOscilloscopeForm::ClearDiagram);
    connect(settings, &QAction::triggered, this, &TOscilloscopeForm::ExecuteDiagramSettings);
    // The cursor can be switched from this action and from the check box in the left panel. Both
    // lead to SetCursorOn, which keeps the two alike.
    connect(cursor, &QAction::toggled, this, &TOscilloscopeForm::SetCursorOn);
    connect(lines, &QAction::toggled, this, &TOscilloscopeForm::SetCrossHairLinesOn);
    FPopupMenu = new QMenu(this);
    FPopupMenu->addActions({refresh, clear});
    QMenu *zoom = FPopupMenu->addMenu(tr("Zoom"));
    zoom->addActions({plus, minus, reset});
    QMenu *cursorMenu = FPopupMenu->addMenu(tr("Cursor Menu"));
    cursorMenu->addActions({cursor, lines});
    FPopupMenu->addAction(settings);
}

// Returns nullptr when no action has this object name. Callers here use the result without a test,
// so they must pass a name that BuildActions created.
QAction *TOscilloscopeForm::Action(const QString &aName) const
{
    for (QAction *action : FActions)
        if (action->objectName() == aName)
            return action;
    return nullptr;
}

TChartSeries *TOscilloscopeForm::OsciloscopeSeries() const { return FChart->Series(siOscilloscope); }
TChartSeries *TOscilloscopeForm::ThresholdSeries() const { return FChart->Series(siThreshold); }
TChartSeries *TOscilloscopeForm::SelectedPeakSeries() const { return FChart->Series(siSelectedPeak); }

// ---- holders ----

void TOscilloscopeForm::SetOscDataHolder(TOscilloscopeDataHolderForDorvex *aHolder)
{
    // Setting the same holder again does nothing, not even a redraw. Otherwise the old holder is
    // unlinked before FHolder changes, as BindHolderEvents works on the current one. With null the
    // form is only detached and the drawn curve stays. A new holder is drawn at once, but its
    // events are linked only while FAutoRefreshOn is set.
    if (aHolder == FHolder.data())
        return;
    if (FEventsLinked)
        BindHolderEvents(false);
    FHolder = aHolder;
    if (!aHolder)
        return;
    RedrawFromHolder();
    if (FAutoRefreshOn)
        BindHolderEvents(true);
}

// FEventsLinked is set before the null test, so it becomes false when there is no holder to link.
// Each callback has room for one handler: linking replaces whatever was assigned before, and
// RebindOscDataEvents uses this to put the form's handlers back.
void TOscilloscopeForm::BindHolderEvents(bool aBind)
{
    FEventsLinked = aBind && FHolder;
    if (!FHolder)
        return;
    if (!aBind) {
        FHolder->OnDataChangedH = {};
        FHolder->OnBlockDataChanged = {};
        FHolder->OnStartRefreshingData = {};
        FHolder->OnEndRefreshingData = {};
        return;
    }
    FHolder->OnDataChangedH = [this](QObject *, uint8_t aType) { HolderDataChanged(aType); };
    FHolder->OnStartRefreshingData = [this](QObject *) { FDataRefreshing = true; };
    FHolder->OnEndRefreshingData = [this](QObject *) { HolderEndRefreshing(); };
}

void TOscilloscopeForm::RebindOscDataEvents()
{
    if (FHolder && FAutoRefreshOn)
        BindHolderEvents(true);
}

// Pairs each edit with the parameter it shows. SetParameterHolder and ShowThresholdValues both
// walk this list, so an edit added here is bound and refreshed without further changes.
std::array<TOscilloscopeForm::TParameterEdit, 4> TOscilloscopeForm::ParameterEdits() const
{
    return {{{FThresholdDistance, gl200::PThresholdDistance},
             {FPulseAmplitude, gl200::PLevelPulseAmplitude},
             {FPulseGain, gl200::PLevelPulseGain},
             {FThresholdAmplitude, gl200::PThresholdAmplitude}}};
}

// Each edit gets its parameter number before the holder, so the number is in place when the holder
// arrives. With null the number becomes -1 and the edits are unbound; what they show is not
// refreshed here.
void TOscilloscopeForm::SetParameterHolder(TParameterHolder *aHolder)
{
    FParameterHolder = aHolder;
    for (const TParameterEdit &e : ParameterEdits()) {
        e.Edit->SetParameterIDNum(aHolder ? e.Parameter : -1);
        e.Edit->SetParametersHolder(aHolder);
    }
    // Binding shows every value the holder has, also those the device never gave.
    if (aHolder)
        ShowThresholdValues();
}

void TOscilloscopeForm::SetParameterReadQuery(TOscParameterRead Value) { FParameterRead = std::move(Value); }

// A curve counts as held when the holder calls it valid or has at least one block, so a partly
// received curve also counts.
bool TOscilloscopeForm::CurveHeld() const { return FHolder && (FHolder->Valid() || FHolder->BlocksNumber() > 0); }

// Without a query to ask, a parameter counts as not read.
bool TOscilloscopeForm::ParameterRead(int32_t aParameter) const
{
    return FParameterRead && FParameterRead(aParameter);
}

// Tells whether a threshold edit may start. Without a parameter holder both values come with the
// curve, so holding a curve is enough. With one, the amplitude and the distance must both have
// been read; one of them alone does not do.
bool TOscilloscopeForm::ThresholdKnown() const
{
    if (!FParameterHolder)
        return CurveHeld();
    return ParameterRead(gl200::PThresholdAmplitude) && ParameterRead(gl200::PThresholdDistance);
}

// Stores the changed value and draws no curve: the new points appear when the refresh ends and
// HolderEndRefreshing redraws. Only a new length unit shows at once, in the unit label and the
// axis title. Other change types are ignored.
void TOscilloscopeForm::HolderDataChanged(uint8_t aChangeType)
{
    if (!FHolder)
        return;
    switch (aChangeType) {
    case TOscilloscopeDataHolderForDorvex::ctThresholdValue:
        FThresholdValue = FCurrentThresholdValue = FHolder->ThresholdValue();
        break;
    case TOscilloscopeDataHolderForDorvex::ctDistanceBetween2Point:
        FDistanceBetweenPoints = FHolder->DistanceBetween2Point();
        break;
    case TOscilloscopeDataHolderForDorvex::ctLengthUnit:
        UnitUpdate(FHolder->LengthUnit(), FHolder->LengthUnitCode());
        FDistanceThresholdLepcso = FHolder->DistanceThresholdLepcso();
        break;
    default: break;
    }
}

void TOscilloscopeForm::HolderEndRefreshing()
{
    FDataRefreshing = false;
    RedrawFromHolder();
}

// ---- drawing ----

void TOscilloscopeForm::UnitUpdate(const QString &aUnitName, uint8_t aUnitCode)
{
    // The name alone decides whether anything changes. With the same unit, the increment and label
    // format of the axis stay as they are, including ones set elsewhere, so a redraw does not
    // reset them.
    if (aUnitName == FUnitName)
        return;
    FUnitName = aUnitName;
    FUnitCode = aUnitCode;
    FThresholdDistanceUnitLabel->setText(aUnitName);
    TChartAxis *bottom = FChart->BottomAxis();
    bottom->SetTitle(EchoAxisTitleWithUnit(bottom->Title(), aUnitName));
    // The increment set here is also an input of the drawing: RedrawFromHolder passes it to
    // OscDrawingOf. The unit must therefore be updated before the curve is worked out.
    const TOscUnitLook look = OscUnitLookOf(aUnitCode);
    bottom->SetIncrement(look.Increment);
    bottom->SetLabelsFormat(look.LabelsFormat);
}

void TOscilloscopeForm::RedrawFromHolder()
{
    // Zoom and old points go first, so without a holder the chart is left empty. Each call
    // rebuilds the series in full; nothing is added to an earlier curve.
    FChart->UndoZoom();
    for (int i = 0; i < FChart->SeriesCount(); ++i)
        FChart->Series(i)->Clear();
    FLastX = 0;
    if (!FHolder)
        return;
    const TOscilloscopeDataHolderForDorvex &holder = *FHolder;
    const TOtherParamInfo &params = *holder.OtherParamInfo();
    FThresholdValue = FCurrentThresholdValue = params.ThresholdAmplitude_P9;
    FDistanceBetweenPoints = holder.DistanceBetween2Point();
    // Has to come before OscDrawingOf below, which uses the increment of the bottom axis that
    // belongs to this unit.
    UnitUpdate(holder.LengthUnit(), holder.LengthUnitCode());
    FDistanceThresholdLepcso = holder.DistanceThresholdLepcso();

    const TFormatSettings fs = TFormatSettings::Current();
    // The curve's header values exist only with a curve.
    const bool held = CurveHeld();
    const QString notRead = QStringLiteral("-");
    // The three labels show "-" until a curve is held, so that default values of an unread holder
    // are not taken for measured ones.
    FCurrentGainLabel->setText(held ? QString::number(holder.ForcedGainValue()) : notRead);
    FThresholdLabel->setText(held ? Format(QStringLiteral("%0.0f mV"), {double(holder.ThresholdValue())}, fs)
                                  : notRead);
    FAmplitudeLabel->setText(held ? Format(QStringLiteral("%0.3f V"), {double(holder.LevelAmplitude())}, fs)
                                  : notRead);
    ShowThresholdValues();

    // A distance no device has (a damaged record file or reply) would spread the curve
    // and its threshold line over more points than memory holds: nothing is drawn then.
    const TOscDrawing drawing = OscDrawingOf(holder, FChart->BottomAxis()->Increment());
    // Kept because FLastX below is counted without this offset.
    FXZeroOffset = drawing.XZeroOffset;
    // Without a curve there is no distance to refuse: a holder that was never read has none.
    const bool refused = held && !drawing.Drawable;
    FCurveRefusedLabel->setVisible(refused);
    if (refused) {
        const QString distance = FloatToStr(OscPointDistanceMM(holder), fs);
        FCurveRefusedLabel->setText(tr("The distance between two points of the curve (%1 mm) is not one a device "
                                       "measures with (above 0, at most %2 mm): the curve is not drawn.")
                                        .arg(distance, FloatToStr(OscMaxPointDistanceMM, fs)));
        qWarning("Oscilloscope curve not drawn: distance between points %s mm", qPrintable(distance));
    }
    TChartSeries *osc = OsciloscopeSeries();
    for (const QPointF &p : drawing.Curve)
        osc->AddXY(p.x(), p.y());
    // One point distance past the last point, with the zero offset taken off again. With a last
    // point at 12, an offset of 2 and a distance of 0.5 this gives 12 - 2 + 0.5 = 10.5. With no
    // points it is 0.
    FLastX = drawing.Curve.empty() ? 0 : drawing.Curve.back().x() - FXZeroOffset + FDistanceBetweenPoints;
    TChartSeries *threshold = ThresholdSeries();
    for (const QPointF &p : drawing.Threshold)
        threshold->AddXY(p.x(), p.y());
    // Replaces the value taken from the parameters above with the threshold at which the drawn
    // line ends.
    FCurrentThresholdValue = drawing.LastThresholdMV;

    if (drawing.Peak) {
        const TOscPeakMark &mark = *drawing.Peak;
        // The mark uses the label formats of the axes, so its numbers look like those beside the
        // chart. An amplitude of 1.25 at gain 2 and a distance of 30 mm gives "1.25 G2", then "30
        // mm", then the caption, each on its own line.
        const QString text = Format(QStringLiteral("%s G%d\r%s\r") + tr("Selected peak"),
                                    {AxisLabel(FChart->LeftAxis(), mark.Y), mark.Gain,
                                     AxisLabel(FChart->BottomAxis(), mark.X) + u' ' + FUnitName},
                                    fs);
        SelectedPeakSeries()->AddXY(mark.X, mark.Y, text);
    }
    FChart->Invalidate();
    // These steps follow the adding of points, since SyncProbeAxis fits automatic axes to the
    // series and the scroll bars are enabled by whether the curve has points.
    DrawProbeMark();
    SyncProbeAxis();
    UpdateHorizScrollBar();
    UpdateVertScrollBar();
}

// Chooses for each edit between its value and the "not read" display. With a parameter holder each
// parameter is judged by itself, so one field can show a value while its neighbour does not.
// Without one, all of them depend on whether a curve is held, and the values come from
// ShowHolderValuesInSpinEdits.
void TOscilloscopeForm::ShowThresholdValues()
{
    for (const TParameterEdit &e : ParameterEdits()) {
        // A threshold being typed stays as typed.
        if (e.Edit->isEnabled())
            continue;
        const bool read = FParameterHolder ? ParameterRead(e.Parameter) : CurveHeld();
        if (!read)
            e.Edit->ShowValueNotRead();
        else if (FParameterHolder)
            e.Edit->RefreshFromParameter();
    }
    if (!FParameterHolder && CurveHeld())
        ShowHolderValuesInSpinEdits();
    // What has been read decides whether an edit may start, so the button is brought up to date
    // along with the fields.
    UpdateModifyEnabled();
}

// Uses FHolder without a test; the caller has checked CurveHeld, which is false without a holder.
void TOscilloscopeForm::ShowHolderValuesInSpinEdits()
{
    const TOtherParamInfo &params = *FHolder->OtherParamInfo();
    FThresholdDistance->SetValue(params.ThresholdDistance_P10);
    FPulseAmplitude->SetValue(params.AmplitudeOfLevelPulse_P23);
    FPulseGain->SetValue(params.GainOfLevelPulse_P22);
    FThresholdAmplitude->SetValue(params.ThresholdAmplitude_P9);
}

// Clears the old item first, so a repeated redraw leaves one mark and not several. The item sits
// at the probe length in the axis' own values, and SyncProbeAxis makes these line up with the
// curve.
void TOscilloscopeForm::DrawProbeMark()
{
    FProbeAxis->ClearItems();
    if (FHolder)
        FProbeAxis->AddItem({FHolder->OtherParamInfo()->ProbeLength_P7, tr("Probe\rLength"), ProbeMarkColor, true});
}

// Formats a value as the axis would. An axis without a format of its own gets the plain number.
QString TOscilloscopeForm::AxisLabel(const TChartAxis *aAxis, double aValue) const
{
    const TFormatSettings fs = TFormatSettings::Current();
    return aAxis->LabelsFormat().isEmpty() ? FloatToStr(aValue, fs) : FormatFloat(aAxis->LabelsFormat(), aValue, fs);
}

// ---- refresh and threshold ----

void TOscilloscopeForm::SetRefreshGombDisabled(bool Value)
{
    // The flag is kept besides disabling the action, because AutoRefreshOscilloDiagramData calls
    // RefreshClick directly and so passes the action by. RefreshClick tests the flag itself.
    FRefreshDisabled = Value;
    Action(QStringLiteral("RefreshAction"))->setEnabled(!Value);
    UpdateModifyEnabled();
    FDataRefreshing = Value;
}

// A threshold edit sends the amplitude and the distance: only ones the device gave.
void TOscilloscopeForm::UpdateModifyEnabled()
{
    // While the amplitude is being edited the button means Save and does not depend on
    // ThresholdKnown, so a started edit can still be finished. A disabled refresh turns the button
    // off in both roles.
    FModifyButton->setEnabled(!FRefreshDisabled && (FThresholdAmplitude->isEnabled() || ThresholdKnown()));
}

void TOscilloscopeForm::AutoRefreshOscilloDiagramData()
{
    if (FAutoRefreshBox->isChecked())
        RefreshClick();
}

void TOscilloscopeForm::RefreshClick()
{
    if (FRefreshDisabled)
        return;
    // The old curve is removed before the request goes out, so it cannot be mistaken for the
    // answer. The chart stays empty until a redraw brings new points.
    FChart->UndoZoom();
    for (int i = 0; i < FChart->SeriesCount(); ++i)
        FChart->Series(i)->Clear();
    UpdateHorizScrollBar();
    // A combo box without a selection has index -1, which would become 255 as a uint8_t; the lower
    // bound makes it 0.
    if (FOnRefreshGombEvent)
        FOnRefreshGombEvent(uint8_t(std::max(0, FAskedGain->currentIndex())));
}

// One button serves two steps, told apart by whether the amplitude edit is enabled. The first
// click asks the handler for leave and opens the edit; the second checks the value, closes the
// edit and asks for it to be saved.
void TOscilloscopeForm::ThresholdModifyClick()
{
    if (!FThresholdAmplitude->isEnabled()) {
        if (!ThresholdKnown())
            return;
        int request = gl200::OscThresholdStartEdit;
        if (FOnThresholdModifyAmplitudeGombEvent)
            FOnThresholdModifyAmplitudeGombEvent(request);
        // The handler can refuse the edit by changing request. Without a handler the request is
        // unchanged and editing starts.
        if (request != gl200::OscThresholdStartEdit)
            return;
        // Kept for Escape, which puts this value back in HandleThresholdKey.
        FThresholdValueBeforeEdit = FThresholdAmplitude->Value();
        FThresholdAmplitude->setEnabled(true);
        FThresholdAmplitude->setFocus();
        FThresholdAmplitude->selectAll();
        FModifyButton->setText(tr("Save"));
        return;
    }
    const double value = FThresholdAmplitude->Value();
    // Both limits are themselves allowed. A value outside them leaves the edit open with the focus
    // in it, and the save request is not sent.
    if (value < MinThresholdMV || value > MaxThresholdMV) {
        DialogService().MessageDlg(tr("Entered value of the threshold is not appropriate, outside of the allowable "
                                      "range of values!\r\nPlease enter the correct value!"),
                                   mtWarning, {mbOK});
        FThresholdAmplitude->setFocus();
        return;
    }
    // The edit is closed before the handler runs. ShowThresholdValues skips an enabled edit, so a
    // redraw started by the handler can then refresh this field too.
    EndThresholdEditing();
    int request = gl200::OscThresholdSave;
    if (FOnThresholdModifyAmplitudeGombEvent)
        FOnThresholdModifyAmplitudeGombEvent(request);
}

// Ends an edit for Save and for Escape alike. It leaves the value alone, so Escape has to restore
// the old one beforehand.
void TOscilloscopeForm::EndThresholdEditing()
{
    FThresholdAmplitude->setEnabled(false);
    FModifyButton->setText(tr("Modify"));
}

bool TOscilloscopeForm::HandleThresholdKey(QKeyEvent *event)
{
    // Enter on the keypad carries KeypadModifier, so that one modifier is let through; with Shift,
    // Ctrl or Alt the key is not handled here. Outside an edit the keys keep their usual meaning
    // in the dialog.
    if (event->modifiers() & ~Qt::KeypadModifier || !FThresholdAmplitude->isEnabled())
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    // The click takes the same path as the mouse, range check included. On a disabled button it
    // does nothing, yet the key is still used up and does not reach the dialog.
    case Qt::Key_Enter: FModifyButton->click(); return true;
    case Qt::Key_Escape:
        FThresholdAmplitude->SetValue(FThresholdValueBeforeEdit);
        EndThresholdEditing();
        return true;
    default: return false;
    }
}

// ---- show and hide ----

void TOscilloscopeForm::Show()
{
    ShowWindowInFront(this);
}

void TOscilloscopeForm::FocusWindow()
{
    raise();
    activateWindow();
    FChart->setFocus();
}

void TOscilloscopeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FOnWinShowEvent)
        FOnWinShowEvent();
    // Queued, so that AfterShow runs from the event loop after the show event has been handled,
    // and a refresh does not start in the middle of showing the window.
    QMetaObject::invokeMethod(this, &TOscilloscopeForm::AfterShow, Qt::QueuedConnection);
}

// The handler runs before the automatic refresh, so what it sets up already applies to that
// refresh. The refresh needs both FAutoRefreshWhenShown and the ticked check box.
void TOscilloscopeForm::AfterShow()
{
    if (OnAfterWinShowEvent)
        OnAfterWinShowEvent(this, 0);
    if (FAutoRefreshWhenShown)
        AutoRefreshOscilloDiagramData();
}

void TOscilloscopeForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Only the visible traces of the cursor are removed. FCursorOn keeps its value, so the cursor
    // text returns with the first mouse move over the chart after the window is shown again.
    FChart->SetCrossHair(false);
    FCursorText->hide();
    if (FOnWinClosedEvent)
        FOnWinClosedEvent();
}

// ---- zoom and scrolling ----

void TOscilloscopeForm::ZoomPlus() { EchoManualZoom(FChart, true, FZoomManual, FZoomIn); }

// Both zoom steps pass FZoomManual and FZoomIn to EchoManualZoom, and ChartZoomed hands the same
// two fields on when it adjusts the vertical axes. They have to stay shared between these calls.
void TOscilloscopeForm::ZoomMinus() { EchoManualZoom(FChart, false, FZoomManual, FZoomIn); }

void TOscilloscopeForm::ResetZoom()
{
    FChart->UndoZoom();
    FChart->setFocus();
}

// Empties the chart only. The holder keeps its data, so the next RedrawFromHolder brings the curve
// back.
void TOscilloscopeForm::ClearDiagram()
{
    FChart->ClearAllSeriesValues();
    UpdateHorizScrollBar();
    UpdateVertScrollBar();
}

void TOscilloscopeForm::ChartZoomed()
{
    // The probe mark stays over its distance: its axis takes the bottom axis' range.
    SyncProbeAxis();
    EchoZoomSeriesCustomVertAxes(FChart, FZoomManual, FZoomIn);
    UpdateHorizScrollBar();
    UpdateVertScrollBar();
}

// An automatic bottom axis is fitted first, so that its limits are current when they are copied.
// An empty or reversed range is not passed on. After a zoom to 20..60 the probe axis also runs
// from 20 to 60, and a probe length of 30 appears a quarter of the way across, over the same
// distance on the curve.
void TOscilloscopeForm::SyncProbeAxis()
{
    TChartAxis *bottom = FChart->BottomAxis();
    if (bottom->Automatic())
        FChart->FitAxes();
    if (bottom->Maximum() > bottom->Minimum())
        FProbeAxis->SetMinMax(bottom->Minimum(), bottom->Maximum());
}

void TOscilloscopeForm::UpdateHorizScrollBar()
{
    EchoUpdateTimeScrollBar(FHorizScrollBar, FChart, OsciloscopeSeries()->Count() > 0, FHorizScrollChanging);
}

void TOscilloscopeForm::HorizScrollBarChanged(int aPosition)
{
    // Ignores changes made while the form itself is updating the bar; otherwise that update would
    // scroll the chart again.
    if (FHorizScrollChanging)
        return;
    EchoScrollBottomAxisToTimeBar(FChart, aPosition);
    SyncProbeAxis();
}

void TOscilloscopeForm::UpdateVertScrollBar()
{
    FVertScrollChanging = true;
    // Vertical scrolling makes sense only with fixed limits on the left axis and a curve to scroll
    // over. While the axis is automatic the bar stays disabled.
    FVertScrollBar->setEnabled(!FChart->LeftAxis()->Automatic() && OsciloscopeSeries()->Count() > 0);
    FVertScrollChanging = false;
}

void TOscilloscopeForm::VertScrollBarChanged(int aPosition)
{
    TChartSeries *osc = OsciloscopeSeries();
    if (FVertScrollChanging || osc->Count() == 0)
        return;
    TChartAxis *left = FChart->LeftAxis();
    const double height = left->Maximum() - left->Minimum();
    // The position is a percentage of the visible height, counted up from the lowest point of the
    // curve. With a lowest value of 0, a height of 2 and position 25 the axis runs from 0.5 to
    // 2.5. The height is kept, so this moves the view without zooming.
    const double minimum = osc->MinYValue() + aPosition * height / 100.0;
    left->SetMinMax(minimum, minimum + height);
}

// Being installed on the application, the filter sees the events of every window. The first test
// lets through only key presses for widgets of this window, and isWidgetType is checked before the
// cast that relies on it.
bool TOscilloscopeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
        || static_cast<QWidget *>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The threshold edit is asked before the chart, so a key that saves or cancels an edit does
    // not also act as a chart key.
    if (watched == FThresholdAmplitude && HandleThresholdKey(key))
        return true;
    if (EchoChartTakesKey(EchoChartKeyOf(key), watched, FChart) && HandleChartKey(key))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TOscilloscopeForm::HandleChartKey(QKeyEvent *event)
{
    TChartAxis *bottom = FChart->BottomAxis();
    // An arrow key scrolls by one hundredth of the visible range, so the step shrinks with the
    // zoom: 2 when 0..200 is shown, 0.2 when 20..40 is shown.
    const double step = (bottom->Maximum() - bottom->Minimum()) / 100.0;
    switch (EchoChartKeyOf(event)) {
    case TEchoChartKey::Close: close(); return true;
    case TEchoChartKey::ZoomPlus: ZoomPlus(); return true;
    case TEchoChartKey::ZoomMinus: ZoomMinus(); return true;
    case TEchoChartKey::Left:
    case TEchoChartKey::Right:
        // Both axes move by the same step, which keeps the probe mark in place over the curve
        // without a call to SyncProbeAxis.
        EchoScrollAxesBy({bottom, FProbeAxis}, EchoChartKeyOf(event) == TEchoChartKey::Left ? -step : step);
        UpdateHorizScrollBar();
        return true;
    default: return false;
    }
}

// ---- cursor ----

void TOscilloscopeForm::SetCursorOn(bool Value)
{
    FCursorOn = Value;
    {
        // The signals are blocked while the check box and the action take the new state; otherwise
        // the one that did not start the change would call this method again.
        const QSignalBlocker block(FCursorOnBox);
        FCursorOnBox->setChecked(Value);
    }
    QAction *action = Action(QStringLiteral("CursorOnAction"));
    const QSignalBlocker block(action);
    action->setChecked(Value);
    FChart->setCursor(Value ? Qt::CrossCursor : Qt::ArrowCursor);
    // Without tracking, Qt reports mouse moves only while a button is held down, and the cursor
    // text would not follow the mouse.
    FChart->setMouseTracking(Value);
    if (!Value) {
        FCursorText->hide();
        FChart->SetCrossHair(false);
    }
}

void TOscilloscopeForm::SetCrossHairLinesOn(bool Value)
{
    // Switching on draws nothing yet: the lines appear with the next mouse move over the chart,
    // provided the cursor is on as well. Switching off removes them at once.
    FCrossHairLinesOn = Value;
    if (!Value)
        FChart->SetCrossHair(false);
}

// Returns an empty text when the mouse is on no point of the series. ThresholdCursorText and
// ChartMouseMove take an empty text as "nothing here".
QString TOscilloscopeForm::CursorText(const TChartSeries *aSeries, const QString &aPrefix, int x, int y) const
{
    const int index = aSeries->Clicked(x, y);
    if (index < 0)
        return QString();
    return PointText(aPrefix, aSeries->XValue(index), aSeries->YValue(index));
}

// Puts the amplitude first, then the distance with its unit, for instance "Osc: 1.25 30 mm". For a
// distance below zero only "Osc: 1.25" remains.
QString TOscilloscopeForm::PointText(const QString &aPrefix, double aX, double aY) const
{
    const QString yLabel = AxisLabel(FChart->LeftAxis(), aY);
    const QString xLabel = aX < 0 ? QString() : AxisLabel(FChart->BottomAxis(), aX);
    if (xLabel.isEmpty())
        return aPrefix + yLabel;
    return aPrefix + yLabel + u' ' + xLabel + u' ' + FUnitName;
}

QString TOscilloscopeForm::OscCursorText(int x, int y) const
{
    return CursorText(OsciloscopeSeries(), tr("Osc: "), x, y);
}

QString TOscilloscopeForm::ThresholdCursorText(int x, int y) const
{
    const QString atPoint = CursorText(ThresholdSeries(), tr("Thres: "), x, y);
    const TChartSeries *series = ThresholdSeries();
    // A corner under the mouse already has its text, and a series that is not active is not
    // searched any further.
    if (!atPoint.isEmpty() || !series->Active())
        return atPoint;
    // The line holds only its corners: along a level the mouse names the distance under
    // it, as the point at each increment of the distance axis did.
    std::vector<QPointF> line;
    line.reserve(size_t(series->Count()));
    for (int i = 0; i < series->Count(); ++i)
        line.emplace_back(series->XValue(i), series->YValue(i));
    const double distance = series->XScreenToValue(x);
    // Gives the height of the line at this distance, or nothing when the line has none there.
    const std::optional<double> level = OscThresholdAt(line, distance);
    // The tolerance is turned from pixels into axis values: with the mouse at y = 200, the level
    // must lie between the values at 196 and 204. Screen y grows downwards, and taking the smaller
    // and larger of the two below makes the test work for an inverted axis too.
    const double low = series->YScreenToValue(y + CursorHitPixels);
    const double high = series->YScreenToValue(y - CursorHitPixels);
    if (!level || *level < std::min(low, high) || *level > std::max(low, high))
        return QString();
    return PointText(tr("Thres: "), distance, *level);
}

void TOscilloscopeForm::ChartMouseMove(int x, int y)
{
    // Outside the plot area the text and the cross-hair both go, so neither stays behind at the
    // edge when the mouse leaves. With the cursor off only the text is hidden here, as SetCursorOn
    // has already removed the lines.
    if (!FCursorOn || !FChart->ChartRect().contains(x, y)) {
        FCursorText->hide();
        if (FCursorOn)
            FChart->SetCrossHair(false);
        return;
    }
    if (FCrossHairLinesOn)
        FChart->SetCrossHair(true, QPoint(x, y), FCrossHairColor);
    const QString osc = OscCursorText(x, y);
    const QString thres = ThresholdCursorText(x, y);
    QStringList lines;
    if (!osc.isEmpty())
        lines << osc;
    if (!thres.isEmpty())
        lines << thres;
    // The curve and the threshold line each give a line of text when the mouse is near them, and
    // two lines where they meet. With neither nearby the label is hidden instead of shown empty.
    if (lines.isEmpty()) {
        FCursorText->hide();
        return;
    }
    FCursorText->setText(lines.join(u'\n'));
    // The label is in no layout, so it has to be resized to its new text by hand. It is a child of
    // the chart, so the mouse position can be used directly, moved 10 pixels to the right to keep
    // the text from under the pointer.
    FCursorText->adjustSize();
    FCursorText->move(x + 10, y);
    FCursorText->show();
    FCursorText->raise();
}

// ---- chart settings ----

int TOscilloscopeForm::RunDiagramSettingsDialog() { return FDiagramSettingsForm->exec(); }

// The chart is repainted however the dialog was closed, as the result of the dialog is not looked
// at.
void TOscilloscopeForm::ExecuteDiagramSettings()
{
    RunDiagramSettingsDialog();
    FChart->Invalidate();
}

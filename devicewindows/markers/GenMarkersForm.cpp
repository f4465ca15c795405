/*
 * Draws one stepped line per marker, each in its own band above a shared time axis, and saves the
 * collected samples to a file. AfterConstruction builds the bands from the settings holder,
 * CountAddedElement then counts samples and holds them to the limit in FMaxElemSzam, and
 * SaveToFile reads the points back out of the chart series. Zoom, scroll bar, auto scroll and keys
 * work on the time axis and are kept in step through the chart's callbacks. The select series only
 * marks a time span, so counting and saving leave it out.
 */
#include "GenMarkersForm.h"

#include "AtomicFile.h"
#include "Chart.h"
#include "ChartNamedAxis.h"
#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "DialogService.h"
#include "EchoChartNavigation.h"
#include "Format.h"
#include "GenDiagramSettingsForm.h"
#include "HARTGeneric.h"
#include "ProgramSettingsFile.h"
#include "SaveFileChoice.h"
#include "SavingProgressForm.h"
#include "WindowPlacement.h"
#include "myLocalSettingsInfo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Chart times are in days, so a second is 1/86400.
constexpr double MarkersOneSecond = 1.0 / 86400.0;

// A series name must be usable as an identifier, as the family windows find it by name.
bool MarkersValidSeriesName(const QString &Name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(Name).hasMatch();
}

} // namespace

// The null parent makes this a window of its own, which AOwner does not delete as a child.
// FController is null when AOwner is not a TDev_HartGeneric; DeviceInfo and RefreshCaption allow
// for that.
TGenMarkersForm::TGenMarkersForm(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : QWidget(nullptr, InFrontWindowFlags), FOwner(AOwner), FController(qobject_cast<TDev_HartGeneric *>(AOwner))
{
    // A device window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    FMyConnetID.MyNodeID = MyNodeID;
    FMyConnetID.MyDevID = MyDevID;
    setWindowTitle(tr("Markers Diagram"));
    FSeriesAndAxisSettingsHolder = new TSeriesAndAxisSettingsHolder(this);
    // The order matters: CreateLayout puts the actions on buttons and creates FChart, which
    // SetupChart then configures.
    CreateActions();
    CreateLayout();
    SetupChart();

    FDiagramSettingsForm = new TGenDiagramSettingsForm(this);
    FDiagramSettingsForm->SetSaveLoadSettingsSectionName(QStringLiteral("MarkersDiagram"));
    FDiagramSettingsForm->SetSaveLoadSettingsFileName(SettingsFileNameWithPath());
    FDiagramSettingsForm->SetAxisCaptionAddAllMenuItem(false);
    FDiagramSettingsForm->SetSeriesCaptionAddAllMenuItem(false);
    UpdateHorizScrollBar();

    FSaveLoadSettings = new TMarkersDiagramSaveLoadSettingsClass(this);
    FLocalSettings = new TMyLocalSettingsInfo(this);
    resize(612, 423);
}

TGenMarkersForm::~TGenMarkersForm()
{
    delete FSavingProgressForm.data();
    // BuildChartFromSettings gave this form the chart, so it goes before the chart does.
    delete FDiagramSettingsForm;
    // The chart goes before the closed event: its series call back into the window.
    FSelectSeries = nullptr;
    delete FChart;
    FChart = nullptr;
    // Runs when the chart and the helper forms are already gone, so the listener must not reach
    // for them through this window.
    if (TDevWinNotify closed = std::move(FOnWinClosed))
        closed();
}

void TGenMarkersForm::AfterConstruction()
{
    // Needs FDiagramSettingsForm, which is handed the chart at the end of the build. With an empty
    // holder nothing is built and FSelectSeries stays null, which the selection methods check for.
    BuildChartFromSettings(FSeriesAndAxisSettingsHolder);
}

void TGenMarkersForm::CreateActions()
{
    // Makes an action and adds it to the window, without which its shortcut would not work. An
    // empty key leaves it without a shortcut, and a null slot leaves it unconnected, as for the
    // settings action, which gets its own lambda below.
    auto make = [this](const QString &caption, const QKeySequence &key, void (TGenMarkersForm::*slot)()) {
        auto *action = new QAction(caption, this);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    Action_ZoomPlusz = make(tr("Zoom +"), QKeySequence(Qt::SHIFT | Qt::Key_PageUp), &TGenMarkersForm::ZoomIn);
    Action_ZoomMinusz = make(tr("Zoom -"), QKeySequence(Qt::SHIFT | Qt::Key_PageDown), &TGenMarkersForm::ZoomOut);
    Action_ResetZoom = make(tr("Reset Zoom"), QKeySequence(Qt::SHIFT | Qt::Key_Home), &TGenMarkersForm::ResetZoom);
    Action_DiagramSettings = make(tr("Diagram settings"), {}, nullptr);
    connect(Action_DiagramSettings, &QAction::triggered, this, [this] { FDiagramSettingsForm->exec(); });
    // Clears the data but keeps the zoom; ClearDiagram does both.
    Action_ClearDiagram = make(tr("Clear Diagram"), {}, &TGenMarkersForm::ClearMarkersData);
    Action_SaveToFile = make(tr("Save to file..."), {}, &TGenMarkersForm::SaveToFile);
    // Stays off until CountAddedElement has counted a sample; ClearMarkersData switches it off
    // again.
    Action_SaveToFile->setEnabled(false);
    Action_ShowAllPanelOnOff = make(tr("All Panels On/Off"), {}, nullptr);
    Action_ShowButtonsPanel = make(tr("Show Buttons Panel"), {}, nullptr);
    Action_ShowButtonsPanel->setCheckable(true);
    Action_ShowButtonsPanel->setChecked(true);
    Action_HideButtonsPanel = make(tr("Hide Buttons Panel"), {}, nullptr);

    FPopupMenu = new QMenu(this);
    FPopupMenu->addAction(Action_ClearDiagram);
    QMenu *zoom = FPopupMenu->addMenu(tr("Zoom"));
    zoom->addAction(Action_ZoomPlusz);
    zoom->addAction(Action_ZoomMinusz);
    zoom->addAction(Action_ResetZoom);
    QAction *cursor = FPopupMenu->addAction(tr("Cursor Menu"));
    cursor->setVisible(false);
    cursor->setEnabled(false);
    FPopupMenu->addAction(Action_DiagramSettings);
}

void TGenMarkersForm::CreateLayout()
{
    auto *chartPanel = new QFrame(this);
    chartPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FChart = new TChart(chartPanel);
    FChart->setObjectName(QStringLiteral("MarkersChart"));
    auto *chartLayout = new QVBoxLayout(chartPanel);
    chartLayout->setContentsMargins(1, 1, 1, 1);
    chartLayout->addWidget(FChart);

    auto *vertPanel = new QWidget(this);
    auto *vertLayout = new QVBoxLayout(vertPanel);
    vertLayout->setContentsMargins(0, 0, 0, 0);
    FVertScrollBar = new QScrollBar(Qt::Vertical, vertPanel);
    FVertScrollBar->setObjectName(QStringLiteral("DiagramChart_VertScrollBar"));
    FVertScrollBar->setRange(0, 100);
    // Set before the connect below, so that building the window does not run VertScrollBarChanged.
    FVertScrollBar->setValue(100);
    connect(FVertScrollBar, &QScrollBar::valueChanged, this, &TGenMarkersForm::VertScrollBarChanged);
    auto *vertButton = new QToolButton(vertPanel);
    vertButton->setCheckable(true);
    vertButton->hide();
    vertLayout->addWidget(FVertScrollBar);
    vertLayout->addWidget(vertButton);
    vertPanel->hide();

    auto *scrollPanel = new QWidget(this);
    auto *scrollLayout = new QHBoxLayout(scrollPanel);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    FHorizScrollBar = new QScrollBar(Qt::Horizontal, scrollPanel);
    FHorizScrollBar->setObjectName(QStringLiteral("DiagramChart_HorizScrollBar"));
    FHorizScrollBar->setRange(0, 100);
    FHorizScrollBar->setEnabled(false);
    connect(FHorizScrollBar, &QScrollBar::valueChanged, this, &TGenMarkersForm::HorizScrollBarChanged);
    FAutoScrollButton = new QToolButton(scrollPanel);
    FAutoScrollButton->setObjectName(QStringLiteral("AutoHorizontalScrollGomb"));
    FAutoScrollButton->setCheckable(true);
    FAutoScrollButton->setText(QStringLiteral("A"));
    FAutoScrollButton->setToolTip(tr("Auto scroll"));
    connect(FAutoScrollButton, &QToolButton::toggled, this, &TGenMarkersForm::AutoScrollToggled);
    auto *alignButton = new QToolButton(scrollPanel);
    alignButton->setToolTip(tr("Auto Alignment - Horizontal Axis"));
    alignButton->hide();
    scrollLayout->addWidget(FHorizScrollBar, 1);
    scrollLayout->addWidget(FAutoScrollButton);
    scrollLayout->addWidget(alignButton);

    auto *buttonsPanel = new QWidget(this);
    auto *buttonsLayout = new QHBoxLayout(buttonsPanel);
    buttonsLayout->setContentsMargins(2, 2, 2, 2);
    for (QAction *action : {Action_ZoomMinusz, Action_ZoomPlusz, Action_ResetZoom, Action_DiagramSettings,
                            Action_SaveToFile}) {
        // Buttons show the whole caption, "..." included.
        action->setIconText(action->text());
        auto *button = new QToolButton(buttonsPanel);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttonsLayout->addWidget(button);
    }
    buttonsLayout->addStretch(1);

    auto *chartRow = new QHBoxLayout;
    chartRow->addWidget(chartPanel, 1);
    chartRow->addWidget(vertPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(chartRow, 1);
    layout->addWidget(scrollPanel);
    layout->addWidget(buttonsPanel);

    // Comes last because findChildren sees only the widgets that exist by now. A widget added
    // later needs its own WatchKeysOf call, or the window's keys do nothing while it has the
    // focus.
    for (QWidget *w : findChildren<QWidget *>())
        WatchKeysOf(w);
}

void TGenMarkersForm::WatchKeysOf(QWidget *aWidget)
{
    aWidget->installEventFilter(this);
}

void TGenMarkersForm::SetupChart()
{
    FChart->SetGradientVisible(true);
    FChart->SetGradientStartColor(TColor(0x80FFFF));
    FChart->SetGradientEndColor(clSilver);
    FChart->SetTitleText(tr("Markers diagram"));
    FChart->SetTitleColor(clBlack);
    FChart->SetTitleBold(true);
    FChart->SetLegendVisible(false);
    FChart->SetMarginLeft(5);
    FChart->SetMarginRight(5);
    FChart->SetPanning(TPanningMode::Horizontal);
    FChart->SetZoomDirection(TZoomDirection::Horizontal);
    FChart->SetZoomPenColor(clLime);
    TChartAxis *bottom = FChart->BottomAxis();
    bottom->SetDateTime(true);
    bottom->SetDateTimeFormat(QStringLiteral("h:nn:ss"));
    bottom->SetLabelsMultiLine(true);
    bottom->SetIncrement(MarkersOneSecond);
    bottom->SetTitle(tr("Elapsed Time"));
    bottom->SetTitleBold(true);
    // The markers use custom axes, so the standard ones are hidden. The right axis still serves as
    // the scale of the select series.
    FChart->LeftAxis()->SetVisible(false);
    FChart->RightAxis()->SetVisible(false);
    FChart->TopAxis()->SetVisible(false);
    // A zoom also goes through the vertical axes of the series in ChartZoomed, while undo and
    // scroll only refresh the scroll bar.
    FChart->OnZoom = [this](QObject *) { ChartZoomed(); };
    FChart->OnUndoZoom = [this](QObject *) { UpdateHorizScrollBar(); };
    FChart->OnScroll = [this](QObject *) { UpdateHorizScrollBar(); };
    FChart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FChart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FPopupMenu->popup(FChart->mapToGlobal(pos)); });
}

void TGenMarkersForm::BuildChartFromSettings(TSeriesAndAxisSettingsHolder *aHolder)
{
    TSeriesAndAxisSettingsItems *items = aHolder ? aHolder->SeriesAndAxisSettings() : nullptr;
    // Without settings the present chart stays as it is, data included.
    if (!items || items->Count() == 0)
        return;
    // CreateSelectSeries does nothing while this pointer is set, so it has to be null before its
    // series is removed, or no new one would be made.
    FSelectSeries = nullptr;
    FChart->RemoveAllSeries();
    FChart->ClearCustomAxes();
    // Also empties FCountedOut, whose keys are the series just removed.
    ClearMarkersData();
    const int32_t n = items->Count();
    for (int32_t i = 0; i < n; ++i) {
        const TSeriesAndAxisSettingsItem *item = items->GetItem(i);
        const TAxisSettings *a = item->AxisSettings();
        TChartAxis *axis = AddMarkerAxis(a->Name(), a->Caption(), a->Color(), true, 1, 1, 0, true);
        if (!axis)
            continue;
        // The plot is shared out evenly by item index. Example: with four items, the second gets
        // 25 to 50 percent.
        axis->SetStartEndPositions(100.0 / n * i, 100.0 / n * (i + 1));
        const TSeriesSettings *s = item->SeriesSettings();
        TChartSeries *series = AddMarkerSeries(s->Name(), s->Title(), axis, true, s->Width(), s->Color());
        if (!series) {
            // A marker without its series would leave an empty band.
            FChart->DeleteCustomAxis(FChart->IndexOfCustomAxis(axis));
            continue;
        }
        // The tag carries the bit position to CollectSamples, which puts it in the file column.
        series->SetTag(item->BitPosition());
    }
    // RemoveAllSeries took the old one away, so it is made anew after the marker series.
    CreateSelectSeries();
    // Measures the captions of the custom axes, so it has to follow the loop that adds them.
    FitLeftMargin();
    FDiagramSettingsForm->SetChart(FChart);
}

TChartAxis *TGenMarkersForm::AddMarkerAxis(const QString &aName, const QString &aCaption, TColor aColor,
                                           bool aAutomatic, double aIncrement, double aMaximum, double aMinimum,
                                           bool aVisible)
{
    TChartAxisWName *axis = FChart->AddCustomAxis();
    if (!axis)
        return nullptr;
    // Mind the order: the parameters come as increment, maximum, minimum, but the look takes
    // minimum, maximum, increment.
    ApplyNamedAxisLook(axis, {aName, aCaption, aColor, 0, aAutomatic, aMinimum, aMaximum, aIncrement, aVisible});
    axis->SetOtherSide(false);
    axis->SetLabelsVisible(true);
    return axis;
}

TChartSeries *TGenMarkersForm::AddMarkerSeries(const QString &aName, const QString &aTitle, TChartAxis *aAxis,
                                               bool aActive, int32_t aWidth, TColor aColor)
{
    // Refuses a name that is no identifier or is already taken, since SeriesByName could not tell
    // two equal names apart. The null result makes BuildChartFromSettings take the marker's axis
    // away again.
    if (!MarkersValidSeriesName(aName) || FChart->SeriesByName(aName))
        return nullptr;
    TChartSeries *series = FChart->AddSeries(TSeriesKind::Line);
    if (!series)
        return nullptr;
    series->SetName(aName);
    series->SetTitle(aTitle);
    series->SetColor(aColor);
    series->SetPenWidth(aWidth);
    series->SetActive(aActive);
    TSeriesMarks marks;
    marks.Visible = false;
    marks.Frame = true;
    series->SetMarks(marks);
    series->SetPointerVisible(false);
    // A marker keeps its value until the next sample, so the line runs in steps instead of slopes.
    series->SetStairs(true);
    series->SetVertAxis(aAxis ? aAxis : FChart->LeftAxis());
    series->SetValueFormat(QStringLiteral("0"));
    series->SetHorizAxis(FChart->BottomAxis());
    series->SetXValuesDateTime(true);
    // Runs for each added point, which lets the time axis follow the data while auto scroll is on.
    series->OnAfterAdd = [this](TChartSeries *s, int) { AutoScrollAfterAdd(s); };
    return series;
}

void TGenMarkersForm::CreateSelectSeries()
{
    if (FSelectSeries)
        return;
    TChartSeries *series = FChart->AddSeries(TSeriesKind::Shape);
    series->SetTitle(tr("Select"));
    series->SetColor(clBlack);
    series->SetBrushColor(TColor(0xFFFF00));
    series->SetBrushPattern(TBrushPattern::DiagCross);
    series->SetTransparency(80);
    series->SetShowInLegend(false);
    series->SetShowInEditor(false);
    series->SetXValuesDateTime(true);
    series->SetValueFormat(QStringLiteral("0"));
    series->SetHorizAxis(FChart->BottomAxis());
    // The hidden right axis spans 0..1 over the whole plot height.
    FChart->RightAxis()->SetMinMax(0, 1);
    series->SetVertAxis(FChart->RightAxis());
    // With auto scroll on, a newly marked span therefore also centres the time axis on its own
    // largest time.
    series->OnAfterAdd = [this](TChartSeries *s, int) { AutoScrollAfterAdd(s); };
    FSelectSeries = series;
    FSelectSeries->Clear();
}

// Room for the widest caption and, right of it, a band's value labels: a band whose
// values never change widens its range to -1..1.
void TGenMarkersForm::FitLeftMargin()
{
    // Stays -1 when there is no custom axis, and the margin from SetupChart is then kept.
    int widest = -1;
    for (int i = 0; i < FChart->CustomAxisCount(); ++i) {
        const TChartAxis *axis = FChart->CustomAxis(i);
        QFont font = FChart->font();
        font.setBold(axis->TitleBold());
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(axis->Title()));
    }
    if (widest < 0)
        return;
    // Example: a caption 80 pixels wide and a "-1" of 12 pixels give a margin of 80 + 12 + 20 =
    // 112.
    FChart->SetMarginLeft(widest + QFontMetrics(FChart->font()).horizontalAdvance(QStringLiteral("-1")) + 20);
}

void TGenMarkersForm::EndUpdate()
{
    // Updates can be nested, and only the outermost end drops the counted points. A call without
    // an open update leaves the count at zero instead of making it negative, which would stop
    // later drops from being made at once.
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount == 0)
        DropCountedOut();
}

// One at a time, a file's samples past the limit would shift every series for each.
void TGenMarkersForm::DropOldestPoint(TChartSeries *aSeries)
{
    // Outside an update the point goes at once; inside one it is only counted, and DropCountedOut
    // removes the whole run in one call.
    if (FUpdateCount == 0) {
        aSeries->Delete(0);
        return;
    }
    // As Delete(0) would: an empty series has none to drop.
    int &out = FCountedOut[aSeries];
    // Example: a series of 3 points is counted out at most 3 times, however many calls come.
    if (out < aSeries->Count())
        ++out;
}

void TGenMarkersForm::DropCountedOut()
{
    if (FCountedOut.isEmpty())
        return;
    // Walks the chart's series and not the keys of the table, so a key whose series has left the
    // chart is never dereferenced.
    for (int i = 0; i < FChart->SeriesCount(); ++i)
        if (TChartSeries *s = FChart->Series(i); FCountedOut.value(s) > 0)
            s->Delete(0, FCountedOut.value(s));
    FCountedOut.clear();
}

void TGenMarkersForm::CountAddedElement()
{
    // A limit of 0 means no limit. Call this once per sample and not once per series, because it
    // drops a point from every marker series. Example: with a limit of 1000 the first 1000 calls
    // raise the count; call 1001 drops the oldest points and the count stays at 1000.
    if (FMaxElemSzam != 0 && FAktElemSzam >= FMaxElemSzam) {
        for (int i = 0; i < FChart->SeriesCount(); ++i)
            if (TChartSeries *s = FChart->Series(i); s != FSelectSeries)
                DropOldestPoint(s);
    } else {
        ++FAktElemSzam;
    }
    Action_SaveToFile->setEnabled(FAktElemSzam > 0);
}

void TGenMarkersForm::ClearMarkersData()
{
    FChart->ClearAllSeriesValues();
    // Drops still pending belong to points that are now gone; kept, they would remove new points
    // at the next EndUpdate.
    FCountedOut.clear();
    FAktElemSzam = 0;
    Action_SaveToFile->setEnabled(false);
}

void TGenMarkersForm::ClearDiagram()
{
    ClearMarkersData();
    FChart->UndoZoom();
}

void TGenMarkersForm::SelectedTimeIntervalum(double aStartDateTime, double aEndDateTime)
{
    if (!FSelectSeries)
        return;
    // The old span goes first, so there is at most one. The two points are opposite corners: 0 and
    // 1 on the right axis reach from the bottom to the top of the plot.
    FSelectSeries->Clear();
    FSelectSeries->AddXY(aStartDateTime, 0);
    FSelectSeries->AddXY(aEndDateTime, 1);
}

void TGenMarkersForm::ClearSelectedTimeIntervalum()
{
    if (FSelectSeries)
        FSelectSeries->Clear();
}

void TGenMarkersForm::AutoScrollAfterAdd(TChartSeries *aSeries)
{
    if (!FAutoScrollHorizOn || !aSeries->HorizAxis())
        return;
    TChartAxis *axis = aSeries->HorizAxis();
    const double w = axis->Maximum() - axis->Minimum();
    const double x = aSeries->MaxXValue();
    // Keeps the width of the shown span and puts the latest time in its middle. Example: an axis
    // from 10 to 20 and a latest time of 18 give 13 to 23.
    axis->SetMinMax(x - w / 2, x + w / 2);
}

void TGenMarkersForm::ZoomIn()
{
    // ChartZoomed passes on the same two flags, so zooming by action and zooming in the chart
    // share one state.
    EchoManualZoom(FChart, true, FDiagramNagyitasManual, FDiagramNagyit);
}

void TGenMarkersForm::ZoomOut()
{
    EchoManualZoom(FChart, false, FDiagramNagyitasManual, FDiagramNagyit);
}

void TGenMarkersForm::ResetZoom()
{
    FChart->UndoZoom();
    FChart->setFocus();
}

void TGenMarkersForm::ChartZoomed()
{
    UpdateHorizScrollBar();
    EchoZoomSeriesCustomVertAxes(FChart, FDiagramNagyitasManual, FDiagramNagyit);
}

void TGenMarkersForm::UpdateHorizScrollBar()
{
    if (FHorizScrollBar->isHidden())
        return;
    // Only the first series is asked whether there is data.
    const bool hasPoints = FChart->SeriesCount() > 0 && FChart->Series(0)->Count() > 0;
    EchoUpdateTimeScrollBar(FHorizScrollBar, FChart, hasPoints, FDiagramScrollBarChanging);
}

void TGenMarkersForm::HorizScrollBarChanged(int aPosition)
{
    // UpdateHorizScrollBar hands this flag on when it sets the bar from the chart. A change made
    // while it is set is not sent back, which breaks the loop between bar and chart.
    if (!FDiagramScrollBarChanging)
        EchoScrollBottomAxisToTimeBar(FChart, aPosition);
}

void TGenMarkersForm::VertScrollBarChanged(int aPosition)
{
    TChartAxis *left = FChart->LeftAxis();
    double lo = 0, hi = 0;
    // Without data on the left axis there is nothing to scroll along.
    if (!left->DataRange(lo, hi))
        return;
    const double span = left->Maximum() - left->Minimum();
    // The position is a percentage of the visible span, counted from the lowest data value.
    // Example: data from 0, a span of 50 and position 20 give an axis from 10 to 60.
    const double newMin = lo + aPosition * (span / 100);
    left->SetMinMax(newMin, newMin + span);
}

void TGenMarkersForm::AutoScrollToggled()
{
    FAutoScrollHorizOn = FAutoScrollButton->isChecked() && FAutoScrollButton->isEnabled();
    // AutoScrollAfterAdd fixed the axis limits with SetMinMax; automatic scaling brings the full
    // time range back.
    if (!FAutoScrollHorizOn)
        FChart->BottomAxis()->SetAutomatic(true);
}

void TGenMarkersForm::ScrollTime(double Offset)
{
    // Offset is in axis units, which are days on this time axis. HandleKey passes a negative one
    // for the left arrow.
    FChart->BottomAxis()->Scroll(Offset, true);
    FChart->TopAxis()->Scroll(Offset, true);
    UpdateHorizScrollBar();
    FChart->setFocus();
}

bool TGenMarkersForm::HandleKey(int aKey, Qt::KeyboardModifiers aModifiers)
{
    // Alt+F4 closes the window; other combinations with Alt are left to the widget that has the
    // focus.
    if (aModifiers & Qt::AltModifier) {
        if (aKey != Qt::Key_F4)
            return false;
        close();
        return true;
    }
    // The result tells eventFilter whether the key was used. Plus and minus count only from the
    // keypad, while the Shift keys match the shortcuts from CreateActions.
    const bool shift = aModifiers & Qt::ShiftModifier;
    const bool keypad = aModifiers & Qt::KeypadModifier;
    QAction *action = nullptr;
    if (shift && aKey == Qt::Key_PageUp)
        action = Action_ZoomPlusz;
    else if (shift && aKey == Qt::Key_PageDown)
        action = Action_ZoomMinusz;
    else if (shift && aKey == Qt::Key_Home)
        action = Action_ResetZoom;
    else if (keypad && aKey == Qt::Key_Plus)
        action = Action_ZoomPlusz;
    else if (keypad && aKey == Qt::Key_Minus)
        action = Action_ZoomMinusz;
    if (action) {
        action->trigger();
        return true;
    }
    if (aKey != Qt::Key_Left && aKey != Qt::Key_Right)
        return false;
    // An arrow key moves by a hundredth of the shown span: with 200 seconds on screen, by 2
    // seconds. Without a series the step stays 0, but the key still counts as used.
    double step = 0;
    if (FChart->SeriesCount() > 0)
        if (TChartAxis *axis = FChart->Series(0)->HorizAxis())
            step = (axis->Maximum() - axis->Minimum()) / 100;
    ScrollTime(aKey == Qt::Key_Left ? -step : step);
    return true;
}

bool TGenMarkersForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The filter sees the key before the child widget does, so the arrows scroll the time axis
        // even when a scroll bar has the focus and would take them itself.
        if (HandleKey(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TGenMarkersForm::Show()
{
    // The first time over the window the user works in, as the trend window: clear of its
    // menu and button bars, so that Polling and the list stay within reach.
    if (!FPlaced) {
        // Later calls skip the centring, so the window keeps the place the user gave it.
        FPlaced = true;
        CentreWindowOver(this, QApplication::activeWindow());
    }
    ShowWindowInFront(this);
}

void TGenMarkersForm::Close()
{
    close();
}

bool TGenMarkersForm::Showing() const
{
    return isVisible();
}

void TGenMarkersForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (OnWinShow)
        OnWinShow();
    // Done at each show, because the device data may have changed since the last one.
    RefreshCaption();
    // Raised once the window is on screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The window is the context object of the queued call, so Qt drops the call if the
            // window is destroyed first.
            if (OnWinAfterShow)
                OnWinAfterShow();
        },
        Qt::QueuedConnection);
}

void TGenMarkersForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Runs at each accepted or refused close event while the window still exists; FOnWinClosed
    // comes only from the destructor.
    if (OnWinClose)
        OnWinClose();
}

const TDeviceIdentData *TGenMarkersForm::DeviceInfo() const
{
    // Callers have to expect null, either without a controller or while it has no engine.
    if (!FController)
        return nullptr;
    THART_Generic *engine = FController->DeviceHARTEngine();
    return engine ? engine->DeviceIdentData() : nullptr;
}

void TGenMarkersForm::RefreshCaption()
{
    const TFormatSettings fs;
    const QString base = tr("Markers Diagram");
    const int32_t node = FMyConnetID.MyNodeID;
    const int32_t dev = FMyConnetID.MyDevID;
    if (FController) {
        const TDeviceIdentData *info = DeviceInfo();
        // Without device data the caption shows zeros and an empty tag. Example: node 1, factory
        // 38, type 5 and device 288 read as Node [01] Device: [26.05.000120], the device part
        // being hexadecimal.
        const int32_t factory = info ? info->FactoryID() : 0;
        const int32_t type = info ? info->TypeID() : 0;
        const int64_t devID = info ? int64_t(info->DevID()) : 0;
        const QString tag = info ? info->Tag() : QString();
        setWindowTitle(base + Format(QStringLiteral(" ( Node [%0.2d] Device: [%0.2x.%0.2x.%0.6x] - %s )"),
                                     {node, factory, type, devID, tag}, fs));
    } else if (node != -1 && dev != -1) {
        // Used without a controller; if either number is -1, the plain title from the constructor
        // stays.
        setWindowTitle(base + Format(QStringLiteral(" ( Node [%0.2d] [%d] )"), {node, dev}, fs));
    }
}

TMarkersFileSamples TGenMarkersForm::CollectSamples() const
{
    TMarkersFileSamples samples;
    // During an open update the series still hold the points that are only counted out, so they
    // can be longer than this count.
    samples.SampleCount = FAktElemSzam;
    samples.RecordSizeInByte = FOneRecordSizeInByte;
    for (int i = 0; i < FChart->SeriesCount(); ++i) {
        const TChartSeries *s = FChart->Series(i);
        if (s == FSelectSeries)
            continue;
        TMarkersFileColumn column;
        column.Tag = s->Tag();
        column.Values.reserve(size_t(s->Count()));
        for (int p = 0; p < s->Count(); ++p)
            column.Values.push_back(s->YValue(p));
        // The times come from the first marker series alone, so every marker series must have a
        // point for each sample at the same time, or values and times no longer match.
        if (samples.Columns.empty())
            for (int p = 0; p < s->Count(); ++p)
                samples.Times.push_back(s->XValue(p));
        samples.Columns.push_back(std::move(column));
    }
    return samples;
}

QString TGenMarkersForm::AskSaveFileName()
{
    TFileDialogOptions options;
    options.Filter = tr("Markers data files|*.dat|All files|*.*");
    options.DefaultExt = QStringLiteral("dat");
    return ChooseFileToSave(options, OverwriteOrChooseAgain(tr("The file already exists!\r\nOverwrite?")),
                            [](const TFileDialogResult &Chosen) { return WithExtension(Chosen.FileName, QStringLiteral(".dat")); })
        .FileName;
}

void TGenMarkersForm::SaveToFile()
{
    if (FAktElemSzam <= 0)
        return;
    const QString name = AskSaveFileName();
    // An empty name means that no file was chosen, so nothing is saved and no message appears.
    if (name.isEmpty())
        return;
    // Keeps the user from clearing or rebuilding the diagram while it is being saved.
    setEnabled(false);
    FSavingProgressForm = new TSavingProgressForm(this);
    FSavingProgressForm->Show(FAktElemSzam, 0);
    QString error;
    try {
        // False without a text means there were no bytes to write; a failed write brings its own
        // message.
        if (!WriteMarkersFile(name, error) && error.isEmpty())
            error = tr("Nothing to save.");
    } catch (const std::exception &e) {
        // Turned into a text, so that the progress form is still removed and the window enabled
        // again below.
        error = QString::fromLocal8Bit(e.what());
    }
    delete FSavingProgressForm.data();
    setEnabled(true);
    if (!error.isEmpty())
        DialogService().MessageDlg(error, mtError, {mbOK});
}

bool TGenMarkersForm::WriteMarkersFile(const QString &aFileName, QString &aError)
{
    FLocalSettings->RefreshValues();
    const TMarkersFileSamples samples = CollectSamples();
    TMarkersFileWriteInput input;
    // Only a pointer to the local samples is passed, so they must live until the document is
    // built.
    input.Samples = &samples;
    input.Settings = FSaveLoadSettings;
    input.LocalSettings = FLocalSettings;
    input.DeviceInfo = DeviceInfo();
    input.Creation = Now();
    input.OnProgress = [this](int32_t i) {
        // The progress form exists only during SaveToFile, so a call from elsewhere simply shows
        // no progress.
        if (FSavingProgressForm)
            FSavingProgressForm->UpdateForm(i, 0);
    };
    // The whole file is built in memory first, so a failure here leaves an existing file
    // untouched.
    const TMarkersFileDocument doc = BuildMarkersFileDocument(input);
    if (doc.Bytes.isEmpty())
        return false;
    QString why;
    if (WriteFileAtomic(aFileName, doc.Bytes, &why))
        return true;
    aError = tr("Cannot save the file \"%1\": %2").arg(QDir::toNativeSeparators(aFileName), why);
    return false;
}

/*
 * Shows a device's measured values as a live trend chart with panels and menus around it, and
 * steers their recording to an archive. UpdateMeasValues takes a value from the device, counts it,
 * passes it to the archive while recording, and lets the outermost EndUpdate refresh the scroll
 * bar. The constructor builds actions, widgets and chart in that order; AfterConstruction then
 * adds the extra axes and series. RearrangeExtraAxes recomputes margins and axis places after
 * series are added, shown or hidden. A close follows a settable policy and reaches FreeWindow when
 * the window is to go.
 */
#include "GenTrendWindow.h"

#include "Chart.h"
#include "ChartColors.h"
#include "ChartNamedAxis.h"
#include "DateTimeUtils.h"
#include "DevIdentDataHolder.h"
#include "DialogService.h"
#include "EchoChartNavigation.h"
#include "EchoListMapLogic.h"
#include "Format.h"
#include "GenDiagramSettingsForm.h"
#include "HARTGenMBlock.h"
#include "HARTGeneric.h"
#include "HARTNetwork.h"
#include "ProgramSettingsFile.h"
#include "StatusLed.h"
#include "TrendArchiveForms.h"
#include "TrendWindowLogic.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Times on the chart are counted in days, so one second is 1/86400.
constexpr double OneSecond = 1.0 / 86400.0;
// Added to a series index to form the data of its menu item: series 0 carries 100, series 3
// carries 103. SeriesMenuItemClick and PopupMenuOpening subtract it again.
constexpr int SeriesMenuTagBase = 100;

QString Dash() { return QStringLiteral("-"); }

QLabel *ValueLabel(QWidget *parent)
{
    auto *label = new QLabel(Dash(), parent);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    return label;
}
} // namespace

// The widget gets no parent, so it is a top-level window that Qt does not delete along with the
// owner. FOwner serves only to reach the device's engine.
TGenTrendWindow::TGenTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : QWidget(nullptr, InFrontWindowFlags), FOwner(AOwner)
{
    // A device window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    FMyConnetID.MyNodeID = MyNodeID;
    FMyConnetID.MyDevID = MyDevID;
    setWindowTitle(tr("Measured Values Trend Diagram"));
    FArchiveSettingsForm = new TArchiveSettingsForm(this);
    FArchiveListSettings = new TArchiveListSettingsForm(this);
    // The order is fixed: CreateLayout puts these actions on buttons and panel menus, and
    // SetupChart configures the chart that CreateLayout makes.
    CreateActions();
    CreateLayout();
    SetupChart();

    UpdateHorizScrollBar();

    // Indexes 0 and 1 are PV and Current, in the order in which SetupChart adds them.
    AddSeriesMenuItem(0, FSeriesMenu);
    AddSeriesMenuItem(1, FSeriesMenu);
    for (TChartSeries *s : {FSeriesPV, FSeriesCurrent})
        FArchiveSettingsForm->AddNewMappingDataFieldItem(s->Title(), s->Title(), s->Name(), s->Active());
    // Comes after the loop because SetSeriesUnit also writes the unit to the archive field named
    // after the series, and that field has to exist by then.
    SetSeriesUnit(QStringLiteral("mA"), 1);
    setMinimumSize(500, 500);
    resize(900, 600);
}

// Second construction phase. The extra axes and series come first, so that the two check lists and
// the saved look are given a chart that already holds them.
void TGenTrendWindow::AfterConstruction()
{
    CreateExtraAxesAndSeries();
    FArchiveCheckList->SetSeriesList(FChart);
    FArchiveCheckList->SetDataFieldsMapping(ArchiveSettings()->DataFieldsMap());
    FArchiveListSettings->CheckList()->SetSeriesList(FChart);
    FArchiveListSettings->CheckList()->SetDataFieldsMapping(ArchiveSettings()->DataFieldsMap());
    // Hiding goes through these functions rather than the widgets, because they also clear the
    // check marks that CreateActions set.
    ShowLeftPanel(false);
    ShowRightPanel(false);
    ShowBottomPanel(false);
    ShowButtonsPanel(false);
    {
        // The chart takes the look the user saved; the dialog that reads it is made again
        // when the user first asks for it: a hidden dialog with a page per series would
        // hold megabytes in each open trend window.
        const std::unique_ptr<TGenDiagramSettingsForm> settings = NewDiagramSettingsForm();
        settings->SetChart(FChart);
    }
    RefreshArchiveControls(false);
    RefreshPVAxisUnit();
}

TGenTrendWindow::~TGenTrendWindow()
{
    // From here on ConfirmFree and closeEvent would no longer ask about a running recording.
    FCloseFolyamatban = true;
    // The archive is closed while the chart, its series and the settings form still exist.
    CloseArchiveFile();
    // The lists go before the mapping they watch.
    FArchiveCheckList->SetDataFieldsMapping(nullptr);
    FArchiveListSettings->CheckList()->SetDataFieldsMapping(nullptr);
    // The dialogs are deleted by hand so that those given the chart go before it; Qt's own
    // clean-up of child widgets would run only after this body. FDiagramSettingsForm is null when
    // the user never opened it, which delete accepts.
    delete FArchiveSettingsForm;
    delete FDiagramSettingsForm;
    delete FArchiveListSettings;
    // The series go with the chart, so the pointers are cleared before they would dangle.
    FSeriesPV = FSeriesCurrent = nullptr;
    delete FChart;
    FChart = nullptr;
    // Both closing notifications come last, when the chart and the dialogs are gone. A handler can
    // drop its pointer to the window but must not use its contents.
    if (OnTrendWinClosed)
        OnTrendWinClosed(this);
    if (TDevWinNotify closed = std::move(FOnClosed))
        closed();
}

TArchiveSettings *TGenTrendWindow::ArchiveSettings() const
{
    return FArchiveSettingsForm->ArchiveSettings();
}

// Null when the owner is not a THART_Generic, so callers have to test the result.
THART_Generic *TGenTrendWindow::OwnerEngine() const
{
    return qobject_cast<THART_Generic *>(FOwner.data());
}

// Null without an engine. RefreshDeviceInfo then leaves its fields as they are, and
// MyConnectedIDInStr uses zeros and an empty tag.
const TDeviceIdentData *TGenTrendWindow::DeviceInfo() const
{
    THART_Generic *engine = OwnerEngine();
    return engine ? engine->DeviceIdentData() : nullptr;
}

// ---------------------------------------------------------------- building

void TGenTrendWindow::CreateActions()
{
    // An action made here is also added to the window itself. That lets its shortcut work while no
    // menu is open, and lets EnableCategory find it through the Category property.
    auto make = [this](const QString &caption, const QKeySequence &key, const QString &category = QString()) {
        auto *action = new QAction(caption, this);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            // Limits the key to this window, so with several trend windows open it acts on the
            // active one.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setProperty("Category", category);
        addAction(action);
        return action;
    };
    // Starts checked because the widgets are created visible; AfterConstruction later hides the
    // panels and unchecks their actions, while the group actions stay checked.
    auto checkable = [](QAction *action) {
        action->setCheckable(true);
        action->setChecked(true);
        return action;
    };
    const QString left = QStringLiteral("LeftPanel"), right = QStringLiteral("RightPanel"),
                  diagram = QStringLiteral("Diagram"), archive = QStringLiteral("ArchiveSettings");
    Action_ShowHideLeftPanel = checkable(make(tr("Show Left Panel"), {}));
    Action_ShowHideRightPanel = checkable(make(tr("Show Right Panel"), {}));
    Action_ZoomPlusz = make(tr("Zoom +"), QKeySequence(Qt::Key_PageUp), diagram);
    Action_ZoomMinusz = make(tr("Zoom -"), QKeySequence(Qt::Key_PageDown), diagram);
    Action_ResetZoom = make(tr("Reset Zoom"), QKeySequence(Qt::Key_Home), diagram);
    Action_StartRecording = make(tr("Start"), QKeySequence(Qt::Key_F6));
    Action_StopRecord = make(tr("Stop"), QKeySequence(Qt::Key_F7));
    Action_StartRecording->setCheckable(true);
    Action_StopRecord->setCheckable(true);
    // Start and Stop form a pair that shows the recording state, and Stop begins as the pressed
    // one.
    Action_StopRecord->setChecked(true);
    Action_SaveTrend = make(tr("Save Trend"), QKeySequence(Qt::CTRL | Qt::Key_F6));
    Action_SaveTrend->setEnabled(false);
    Action_ArchiveSettings = make(tr("Settings"), {}, archive);
    Action_ArchiveListSettings = make(tr("Archive Save List"), {}, archive);
    Action_ShowMeasuredValuesPanel = checkable(make(tr("Show Measured Values"), {}, left));
    Action_ShowCursorMenuPanel = checkable(make(tr("Show Cursor Menu"), {}, left));
    Action_ShowDeviceInfoPanel = checkable(make(tr("Show Device Info"), {}, left));
    Action_ShowArchiveSettingsPanel = checkable(make(tr("Show Archive Settings"), {}, right));
    Action_ShowArchiveInfoPanel = checkable(make(tr("Show Archive Info"), {}, right));
    Action_ShowAllPanelOnOff = make(tr("All Panels On/Off"), {});
    Action_ShowBottomPanel = checkable(make(tr("Show Bottom Panel"), {}));
    Action_ShowButtonsPanel = checkable(make(tr("Show Buttons Panel"), {}));
    Action_DiagramSettings = make(tr("Diagram settings"), {}, diagram);
    Action_ShowAllSeries = make(tr("Show All"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), QStringLiteral("Series"));
    Action_HideAllSeries = make(tr("Hide All"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), QStringLiteral("Series"));
    // These plain Hide actions go into the context menus that CreateLayout gives the panels; the
    // main popup menu uses the checkable Show actions instead.
    Action_HideLeftPanel = make(tr("Hide Left Panel"), {}, left);
    Action_HideRightPanel = make(tr("Hide Right Panel"), {}, right);
    Action_HideBottomPanel = make(tr("Hide Bottom Panel"), {});
    Action_HideButtonsPanel = make(tr("Hide Buttons Panel"), {});
    Action_ClearDiagram = make(tr("Clear Diagram"), {}, diagram);

    // The connections use triggered, which setChecked does not emit. The Show functions can
    // therefore set the check mark without being called a second time.
    connect(Action_ShowHideLeftPanel, &QAction::triggered, this, [this](bool on) { ShowLeftPanel(on); });
    connect(Action_ShowHideRightPanel, &QAction::triggered, this, [this](bool on) { ShowRightPanel(on); });
    connect(Action_ShowBottomPanel, &QAction::triggered, this, [this](bool on) { ShowBottomPanel(on); });
    connect(Action_ShowButtonsPanel, &QAction::triggered, this, [this](bool on) { ShowButtonsPanel(on); });
    connect(Action_HideLeftPanel, &QAction::triggered, this, [this] { ShowLeftPanel(false); });
    connect(Action_HideRightPanel, &QAction::triggered, this, [this] { ShowRightPanel(false); });
    connect(Action_HideBottomPanel, &QAction::triggered, this, [this] { ShowBottomPanel(false); });
    connect(Action_HideButtonsPanel, &QAction::triggered, this, [this] { ShowButtonsPanel(false); });
    connect(Action_ShowAllPanelOnOff, &QAction::triggered, this, [this] {
        // Read once into v, because ShowLeftPanel already recomputes FAllPanelVisibleState while
        // the other panels are still unchanged.
        const bool v = !FAllPanelVisibleState;
        ShowLeftPanel(v);
        ShowRightPanel(v);
        ShowBottomPanel(v);
        ShowButtonsPanel(v);
    });
    connect(Action_ZoomPlusz, &QAction::triggered, this, &TGenTrendWindow::ZoomIn);
    connect(Action_ZoomMinusz, &QAction::triggered, this, &TGenTrendWindow::ZoomOut);
    connect(Action_ResetZoom, &QAction::triggered, this, &TGenTrendWindow::ResetZoom);
    connect(Action_StartRecording, &QAction::triggered, this, &TGenTrendWindow::StartAction);
    connect(Action_StopRecord, &QAction::triggered, this, &TGenTrendWindow::StopAction);
    connect(Action_SaveTrend, &QAction::triggered, this, &TGenTrendWindow::SaveTrendAction);
    connect(Action_ArchiveSettings, &QAction::triggered, this, &TGenTrendWindow::ArchiveSettingsAction);
    connect(Action_ArchiveListSettings, &QAction::triggered, this, [this] { FArchiveListSettings->exec(); });
    connect(Action_DiagramSettings, &QAction::triggered, this, &TGenTrendWindow::DiagramSettingsAction);
    connect(Action_ShowAllSeries, &QAction::triggered, this, [this] { ShowAllSeries(true); });
    connect(Action_HideAllSeries, &QAction::triggered, this, [this] { ShowAllSeries(false); });
    connect(Action_ClearDiagram, &QAction::triggered, this, &TGenTrendWindow::ClearDiagram);
    for (QAction *a : {Action_ShowMeasuredValuesPanel, Action_ShowCursorMenuPanel, Action_ShowDeviceInfoPanel,
                       Action_ShowArchiveSettingsPanel, Action_ShowArchiveInfoPanel})
        connect(a, &QAction::triggered, this, [this, a] { GroupActionToggled(a); });

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("TrendWinPopupMenu"));
    FRecordingMenu = FPopupMenu->addMenu(tr("Recording"));
    FRecordingMenu->addAction(Action_StartRecording);
    FRecordingMenu->addAction(Action_StopRecord);
    FPopupMenu->addAction(Action_SaveTrend);
    FPopupMenu->addAction(Action_ClearDiagram);
    QMenu *zoom = FPopupMenu->addMenu(tr("Zoom"));
    zoom->addActions({Action_ZoomPlusz, Action_ZoomMinusz, Action_ResetZoom});
    QMenu *panels = FPopupMenu->addMenu(tr("Panels"));
    QMenu *leftMenu = panels->addMenu(tr("Left Panel"));
    leftMenu->addActions({Action_ShowHideLeftPanel, Action_ShowMeasuredValuesPanel, Action_ShowCursorMenuPanel,
                          Action_ShowDeviceInfoPanel});
    QMenu *rightMenu = panels->addMenu(tr("Right Panel"));
    rightMenu->addActions({Action_ShowHideRightPanel, Action_ShowArchiveSettingsPanel, Action_ShowArchiveInfoPanel});
    panels->addMenu(tr("Bottom Panel"))->addAction(Action_ShowBottomPanel);
    panels->addMenu(tr("Buttons Panel"))->addAction(Action_ShowButtonsPanel);
    panels->addAction(Action_ShowAllPanelOnOff);
    FArchiveSettingsMenu = FPopupMenu->addMenu(tr("Archive Settings"));
    FArchiveSettingsMenu->addActions({Action_ArchiveSettings, Action_ArchiveListSettings});
    FSeriesMenu = FPopupMenu->addMenu(tr("Series"));
    FSeriesMenu->addActions({Action_ShowAllSeries, Action_HideAllSeries});
    // AddSeriesMenuItem appends the series below this line. Show All and Hide All carry no data,
    // so the code that walks the menu for series items passes over them.
    FSeriesMenu->addSeparator();
    QMenu *cursor = FPopupMenu->addMenu(tr("Cursor Menu"));
    cursor->setEnabled(false);
    FPopupMenu->addAction(Action_DiagramSettings);
    // The check marks of the series are brought up to date each time the menu opens, not when a
    // series changes.
    connect(FPopupMenu, &QMenu::aboutToShow, this, &TGenTrendWindow::PopupMenuOpening);
}

void TGenTrendWindow::CreateLayout()
{
    auto captionBar = [this](QWidget *panel, const QString &text, QAction *closeAction) {
        auto *bar = new QWidget(panel);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(4, 2, 2, 2);
        auto *label = new QLabel(text, bar);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        auto *close = new QToolButton(bar);
        close->setText(QStringLiteral("x"));
        close->setAutoRaise(true);
        // Triggering a checkable action toggles it first. For a panel that is shown the action is
        // checked, so the handler receives false and hides the panel.
        connect(close, &QToolButton::clicked, this, [closeAction] { closeAction->trigger(); });
        row->addWidget(label, 1);
        row->addWidget(close);
        bar->setStyleSheet(QStringLiteral("background: palette(mid);"));
        return bar;
    };
    // The menu holds the window's own actions, not copies, so check marks and enabled states agree
    // with the main menu. The panel is the menu's parent and deletes it.
    auto panelMenu = [this](QWidget *panel, std::initializer_list<QAction *> actions) {
        auto *menu = new QMenu(panel);
        menu->addActions(QList<QAction *>(actions));
        panel->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the panel's coordinates, whereas popup expects screen
        // coordinates.
        connect(panel, &QWidget::customContextMenuRequested, this,
                [panel, menu](const QPoint &pos) { menu->popup(panel->mapToGlobal(pos)); });
    };

    // Left panel: last update with the LED, measured values, cursor menu, device info.
    FLeftPanel = new QWidget(this);
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    auto *leftLayout = new QVBoxLayout(FLeftPanel);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    leftLayout->addWidget(captionBar(FLeftPanel, tr("Measured Values"), Action_ShowHideLeftPanel));
    auto *updateRow = new QHBoxLayout;
    FLed = new TStatusLed(FLeftPanel);
    FLed->setObjectName(QStringLiteral("UpdatePolligStatus_LED"));
    FLastUpdateText = new QLabel(Dash(), FLeftPanel);
    FLastUpdateText->setObjectName(QStringLiteral("LastUpdateStaticText"));
    updateRow->addWidget(new QLabel(tr("Last update:"), FLeftPanel));
    updateRow->addWidget(FLastUpdateText, 1);
    updateRow->addWidget(FLed);
    leftLayout->addLayout(updateRow);
    FMeasuredValuesGroup = new QGroupBox(tr("Measured Values"), FLeftPanel);
    new QVBoxLayout(FMeasuredValuesGroup);
    leftLayout->addWidget(FMeasuredValuesGroup);
    FCursorMenuGroup = new QGroupBox(tr("Cursor Menu"), FLeftPanel);
    auto *cursorLayout = new QVBoxLayout(FCursorMenuGroup);
    for (const QString &text : {tr("Show Cursors"), tr("Show Vertical Marker1"), tr("Show Vertical Marker2"),
                                tr("Show Horizontal Marker1"), tr("Show Horizontal Marker2")})
        cursorLayout->addWidget(new QCheckBox(text, FCursorMenuGroup));
    FCursorMenuGroup->setEnabled(false);
    leftLayout->addWidget(FCursorMenuGroup);
    FDeviceInfoGroup = new QGroupBox(tr("Device Info"), FLeftPanel);
    auto *infoGrid = new QGridLayout(FDeviceInfoGroup);
    FDevIdValue = ValueLabel(FDeviceInfoGroup);
    FFactoryIdValue = ValueLabel(FDeviceInfoGroup);
    FTypeIdValue = ValueLabel(FDeviceInfoGroup);
    FTagValue = ValueLabel(FDeviceInfoGroup);
    FDescriptorValue = ValueLabel(FDeviceInfoGroup);
    int row = 0;
    for (auto [caption, value] : {std::pair{tr("Device ID:"), FDevIdValue}, std::pair{tr("Manufacturer ID:"), FFactoryIdValue},
                                  std::pair{tr("Device type:"), FTypeIdValue}, std::pair{tr("Tag:"), FTagValue},
                                  std::pair{tr("Descriptor:"), FDescriptorValue}}) {
        infoGrid->addWidget(new QLabel(caption, FDeviceInfoGroup), row, 0);
        // The row number advances only after the value is placed, so a caption and its value share
        // a row.
        infoGrid->addWidget(value, row++, 1);
    }
    leftLayout->addWidget(FDeviceInfoGroup);
    leftLayout->addStretch(1);
    panelMenu(FLeftPanel, {Action_HideLeftPanel, Action_ShowMeasuredValuesPanel, Action_ShowCursorMenuPanel,
                           Action_ShowDeviceInfoPanel});

    // Right panel: recording buttons, archived fields, archive information.
    FRightPanel = new QWidget(this);
    FRightPanel->setObjectName(QStringLiteral("RightPanel"));
    auto *rightLayout = new QVBoxLayout(FRightPanel);
    rightLayout->setContentsMargins(2, 2, 2, 2);
    rightLayout->addWidget(captionBar(FRightPanel, tr("Archive"), Action_ShowHideRightPanel));
    auto *buttonRow = new QHBoxLayout;
    auto button = [this](QAction *action, QWidget *parent) {
        auto *b = new QToolButton(parent);
        // As the default action it supplies the button's text, check mark and enabled state, so
        // these follow the action without further code.
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    FStartButton = button(Action_StartRecording, FRightPanel);
    FStopButton = button(Action_StopRecord, FRightPanel);
    FSaveTrendButton = button(Action_SaveTrend, FRightPanel);
    // This button has its own text and connection instead of Action_ArchiveSettings, so disabling
    // that action does not disable the button.
    FSettingsButton = new QToolButton(FRightPanel);
    FSettingsButton->setText(tr("Settings"));
    connect(FSettingsButton, &QToolButton::clicked, this, &TGenTrendWindow::ArchiveSettingsAction);
    for (QToolButton *b : {FStartButton, FStopButton, FSaveTrendButton, FSettingsButton})
        buttonRow->addWidget(b);
    buttonRow->addStretch(1);
    rightLayout->addLayout(buttonRow);
    FArchiveSettingsGroup = new QGroupBox(tr("Archive Settings"), FRightPanel);
    auto *listLayout = new QVBoxLayout(FArchiveSettingsGroup);
    FArchiveCheckList = new TArchiveCheckListFrame(FArchiveSettingsGroup);
    listLayout->addWidget(FArchiveCheckList);
    rightLayout->addWidget(FArchiveSettingsGroup, 1);
    FArchiveInfoGroup = new QGroupBox(tr("Archive Info"), FRightPanel);
    auto *archiveGrid = new QGridLayout(FArchiveInfoGroup);
    FTrendSizeValue = ValueLabel(FArchiveInfoGroup);
    FSavedRecordsValue = ValueLabel(FArchiveInfoGroup);
    FFileSizeValue = ValueLabel(FArchiveInfoGroup);
    FDiskFreeValue = ValueLabel(FArchiveInfoGroup);
    row = 0;
    for (auto [caption, value] : {std::pair{tr("Trend Size:"), FTrendSizeValue}, std::pair{tr("Saved records:"), FSavedRecordsValue},
                                  std::pair{tr("File Size:"), FFileSizeValue}, std::pair{tr("Disk free:"), FDiskFreeValue}}) {
        archiveGrid->addWidget(new QLabel(caption, FArchiveInfoGroup), row, 0);
        archiveGrid->addWidget(value, row++, 1);
    }
    archiveGrid->setColumnStretch(1, 1);
    rightLayout->addWidget(FArchiveInfoGroup);
    panelMenu(FRightPanel, {Action_HideRightPanel, Action_ShowArchiveSettingsPanel, Action_ShowArchiveInfoPanel});

    // Centre: the chart with its horizontal scroll bar.
    auto *centre = new QWidget(this);
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->setSpacing(1);
    FChart = new TChart(centre);
    FChart->setObjectName(QStringLiteral("TrendChart"));
    centreLayout->addWidget(FChart, 1);
    auto *scrollRow = new QHBoxLayout;
    FHorizScrollBar = new QScrollBar(Qt::Horizontal, centre);
    FHorizScrollBar->setRange(0, 100);
    FHorizScrollBar->setEnabled(false);
    connect(FHorizScrollBar, &QScrollBar::valueChanged, this, &TGenTrendWindow::HorizScrollBarChanged);
    FAutoScrollButton = new QToolButton(centre);
    FAutoScrollButton->setCheckable(true);
    FAutoScrollButton->setText(QStringLiteral("A"));
    FAutoScrollButton->setToolTip(tr("Auto scroll"));
    connect(FAutoScrollButton, &QToolButton::toggled, this, &TGenTrendWindow::AutoScrollToggled);
    auto *alignButton = new QToolButton(centre);
    alignButton->setText(QStringLiteral("|<>|"));
    alignButton->setToolTip(tr("Auto Alignment - Horizontal Axis"));
    connect(alignButton, &QToolButton::clicked, this, [this] {
        TChartAxis *bottom = FChart->BottomAxis();
        // An axis that already scales itself needs no fitting and simply stays automatic.
        if (bottom->Automatic()) {
            bottom->SetAutomaticMinimum(true);
            bottom->SetAutomaticMaximum(true);
            return;
        }
        // Both ends are made automatic so that FitAxes can take them from the data; the range it
        // finds is then read back and set explicitly.
        bottom->SetAutomaticMinimum(true);
        bottom->SetAutomaticMaximum(true);
        FChart->FitAxes();
        // Keeps the range fitted to the data.
        bottom->SetMinMax(bottom->Minimum(), bottom->Maximum());
    });
    scrollRow->addWidget(FHorizScrollBar, 1);
    scrollRow->addWidget(FAutoScrollButton);
    scrollRow->addWidget(alignButton);
    centreLayout->addLayout(scrollRow);
    FButtonsPanel = new QWidget(centre);
    FButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    auto *buttonsLayout = new QHBoxLayout(FButtonsPanel);
    buttonsLayout->setContentsMargins(2, 2, 2, 2);
    for (QAction *action : {Action_ZoomMinusz, Action_ZoomPlusz, Action_ResetZoom, Action_DiagramSettings})
        buttonsLayout->addWidget(button(action, FButtonsPanel));
    buttonsLayout->addStretch(1);
    centreLayout->addWidget(FButtonsPanel);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->addWidget(FLeftPanel);
    FSplitter->addWidget(centre);
    FSplitter->addWidget(FRightPanel);
    // Index 1 is the centre with the chart: it takes the extra width when the window grows, and
    // dragging a splitter handle cannot collapse it.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setCollapsible(1, false);

    // Bottom panel: the archive file path.
    FBottomPanel = new QWidget(this);
    FBottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottomLayout = new QHBoxLayout(FBottomPanel);
    bottomLayout->setContentsMargins(2, 2, 2, 2);
    bottomLayout->addWidget(new QLabel(tr("Archive file:"), FBottomPanel));
    FFilePathEdit = new QLineEdit(FBottomPanel);
    // The path is for display; Browse opens the archive settings, as the Settings button does.
    FFilePathEdit->setReadOnly(true);
    FBrowseButton = new QToolButton(FBottomPanel);
    FBrowseButton->setText(tr("Browse..."));
    connect(FBrowseButton, &QToolButton::clicked, this, &TGenTrendWindow::ArchiveSettingsAction);
    bottomLayout->addWidget(FFilePathEdit, 1);
    bottomLayout->addWidget(FBrowseButton);
    panelMenu(FBottomPanel, {Action_HideBottomPanel});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(FSplitter, 1);
    layout->addWidget(FBottomPanel);
    // The widths act as proportions: QSplitter shares out the space it really has in the ratio 200
    // to 560 to 240.
    FSplitter->setSizes({200, 560, 240});

    // The window's own controls only: the archive dialogs are children too, and their
    // edits and lists keep their keys (arrows, keypad signs, Alt+F4 cancels them).
    for (QWidget *w : findChildren<QWidget *>())
        if (w->window() == this)
            w->installEventFilter(this);
}

void TGenTrendWindow::SetupChart()
{
    FChart->SetTitleText(tr("Measured values - Trend Diagram"));
    FChart->SetTitleColor(clBlack);
    FChart->SetTitleBold(true);
    FChart->SetColor(clWhite);
    FChart->SetLegendVisible(true);
    FChart->SetZoomPenColor(clLime);
    FChart->SetPanning(TPanningMode::Both);
    FChart->SetMarginLeft(FLeftManginInPixel);
    FChart->SetMarginRight(FRightManginInPixel);
    TChartAxis *bottom = FChart->BottomAxis();
    // The x values are day fractions, which is why the increment below is OneSecond and why each
    // series is told that its x values are times.
    bottom->SetDateTime(true);
    bottom->SetDateTimeFormat(QStringLiteral("h:nn:ss"));
    bottom->SetLabelsMultiLine(true);
    bottom->SetIncrement(OneSecond);
    bottom->SetTitle(tr("Elapsed Time"));
    bottom->SetTitleBold(true);
    bottom->SetGridColor(clGray);
    TChartAxis *leftAxis = FChart->LeftAxis();
    leftAxis->SetTitle(tr("PV"));
    leftAxis->SetTitleColor(clRed);
    leftAxis->SetTitleBold(true);
    leftAxis->SetIncrement(0.001);
    leftAxis->SetGridColor(clGray);
    TChartAxis *rightAxis = FChart->RightAxis();
    rightAxis->SetTitle(tr("Current"));
    rightAxis->SetTitleColor(clGreen);
    rightAxis->SetTitleBold(true);
    // The current axis gets a fixed range of 0 to 22, while no range is set here for the PV axis.
    rightAxis->SetMinMax(0, 22);
    rightAxis->SetIncrement(0.01);
    rightAxis->SetVisible(true);
    FChart->TopAxis()->SetVisible(false);

    // Makes a line series on the given vertical axis. Both series share the bottom axis, so their
    // points line up in time.
    auto line = [this](const QString &name, const QString &title, TColor colour, TChartAxis *axis,
                       const QString &format) {
        TChartSeries *s = FChart->AddSeries(TSeriesKind::Line);
        s->SetName(name);
        s->SetTitle(title);
        s->SetColor(colour);
        s->SetValueFormat(format);
        s->SetPointerVisible(true);
        s->SetPointerStyle(TPointerStyle::Diamond);
        s->SetXValuesDateTime(true);
        s->SetVertAxis(axis);
        s->SetHorizAxis(FChart->BottomAxis());
        return s;
    };
    FSeriesPV = line(QStringLiteral("Series_PV"), tr("PV"), clRed, leftAxis, QStringLiteral("#.###"));
    // Only PV drives the automatic scrolling. The bottom axis is shared, so the other series move
    // along with it.
    FSeriesPV->OnAfterAdd = [this](TChartSeries *s, int) { AutoScrollAfterAdd(s); };
    FSeriesCurrent = line(QStringLiteral("Series_Current"), tr("Current"), clGreen, rightAxis, QStringLiteral("#.##"));

    // Zooming with the mouse, undoing a zoom and scrolling all change the visible time range, so
    // each of them brings the scroll bar into line.
    FChart->OnZoom = [this](QObject *) { ChartZoomed(); };
    FChart->OnUndoZoom = [this](QObject *) { UpdateHorizScrollBar(); };
    FChart->OnScroll = [this](QObject *) { UpdateHorizScrollBar(); };
    FChart->OnClickLegend = [this](QObject *) { LegendClicked(); };
    FChart->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup menu is opened by hand because its position has to be converted from chart to
    // screen coordinates.
    connect(FChart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FPopupMenu->popup(FChart->mapToGlobal(pos)); });
}

// ---------------------------------------------------------------- value path

void TGenTrendWindow::UpdateMeasValues()
{
    BeginUpdate();
    // The record is counted and archived only when AddMeasValuesFromDevice answers true, so a poll
    // that brings nothing leaves the archive alone.
    if (AddMeasValuesFromDevice()) {
        IncMeasuredRecordNum();
        if (FRecordingOn)
            RecordToArchive(false);
    }
    // Runs even when no value was added, since the mode shown in the axis title can change on its
    // own.
    RefreshPVAxisUnit();
    EndUpdate();
}

// The update brackets nest. The count is 1 here, 2 inside the inner UpdateMeasValues, 1 again
// after it and 0 at the EndUpdate below, so the scroll bar is refreshed once for the whole poll.
void TGenTrendWindow::UpdateMeasValues(int pstate)
{
    BeginUpdate();
    UpdatePollingState(pstate);
    UpdateMeasValues();
    RefreshPVAxisUnit();
    EndUpdate();
}

// Does its work only when the count reaches zero. A call without a matching BeginUpdate cannot
// push the count below zero, but it does refresh.
void TGenTrendWindow::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount != 0)
        return;
    UpdateHorizScrollBar();
    // The change flags are cleared only once a visible dialog has taken the changes over.
    // Otherwise they stay set until DiagramSettingsAction opens the dialog and refreshes it.
    if (FDiagramChangedStates != 0 && FDiagramSettingsForm && FDiagramSettingsForm->isVisible()) {
        FDiagramSettingsForm->RefreshFromChart();
        FDiagramChangedStates = 0;
    }
}

void TGenTrendWindow::UpdatePollingState(int pstate)
{
    const TColor colour = PollingStateToLedColor(pstate);
    // The off colour doubles as the signal to switch the lamp off; with any other colour the lamp
    // lights in that colour.
    SetLed(colour != PollingLedOffColor, colour);
}

// The lamp repaints only when what it shows changes (several times an exchange while polling).
void TGenTrendWindow::SetLed(bool On, TColor Color)
{
    FLedOn = On;
    FLedColor = Color;
    // While the lamp is off, its colour is only remembered in FLedColor.
    if (On)
        FLed->SetOnColor(ColorToQColor(Color));
    FLed->SetOn(On);
}

bool TGenTrendWindow::IsTrendEmpty() const
{
    // PV alone decides, so points in other series do not count.
    return FSeriesPV->Count() == 0;
}

void TGenTrendWindow::DoAfterShow()
{
    if (OnTrendWinAfterShow)
        OnTrendWinAfterShow(this);
}

void TGenTrendWindow::RefreshPVAxisUnit()
{
    QString mode;
    if (FShowPVModeEnabled)
        if (THART_Generic *engine = OwnerEngine(); engine && engine->MeasBlock())
            mode = engine->MeasBlock()->GetModeStateInStr();
    // An empty mode is passed on as well, so that switching the display off, or losing the engine,
    // also reaches the title.
    SetAxisModeText(FChart->LeftAxis(), mode);
}

void TGenTrendWindow::SetShowPVModeEnabled(bool Value)
{
    if (FShowPVModeEnabled == Value)
        return;
    FShowPVModeEnabled = Value;
    // Updates the title at once instead of waiting for the next measurement.
    RefreshPVAxisUnit();
}

void TGenTrendWindow::LegendClicked()
{
    // When the click changed nothing that matters to the axes, RearrangeExtraAxes returns without
    // touching the chart.
    RearrangeExtraAxes();
}

// Index is the position in the chart: 0 is PV, 1 is Current and extra series start at 2. With
// FUsedGraphiconModeOn off, or an index out of range, the point is dropped without a message.
void TGenTrendWindow::AddSeriesValue(int Index, const QString &Label, double X, double Y)
{
    if (!FUsedGraphiconModeOn || Index < 0 || Index >= FChart->SeriesCount())
        return;
    FChart->Series(Index)->AddXY(X, Y, Label);
}

// Returns the time cut to whole seconds, so the caller can use exactly the time displayed:
// 10:15:30.750 becomes 10:15:30, not 10:15:31. If the value cannot be decoded, the label shows a
// dash and Time comes back unchanged.
double TGenTrendWindow::ShowLastUpdateTime(double Time)
{
    double t = Time;
    try {
        uint16_t y = 0, mo = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
        DecodeDateTime(Time, y, mo, d, h, n, s, ms);
        t = EncodeDateTime(y, mo, d, h, n, s, 0);
        FLastUpdateText->setText(FormatDateTime(QStringLiteral("hh:nn:ss"), t, TFormatSettings::Current()));
    } catch (const std::exception &) {
        FLastUpdateText->setText(Dash());
    }
    return t;
}

// ---------------------------------------------------------------- axes and series

void TGenTrendWindow::SetAxisUnitText(TChartAxis *Axis, const QString &Unit)
{
    // Starts from the title as it stands, so the caption need not be known here. Without an axis
    // nothing happens.
    if (Axis)
        Axis->SetTitle(AxisTitleWithUnit(Axis->Title(), Unit));
}

void TGenTrendWindow::SetAxisModeText(TChartAxis *Axis, const QString &Mode)
{
    if (Axis)
        Axis->SetTitle(AxisTitleWithMode(Axis->Title(), Mode));
}

// Puts the unit in two places: the title of the axis the series is drawn against, and the archive
// field that belongs to the series.
void TGenTrendWindow::SetSeriesUnit(const QString &Unit, int Index)
{
    if (Index < 0 || Index >= FChart->SeriesCount())
        return;
    TChartSeries *s = FChart->Series(Index);
    TChartAxis *axis = s->VertAxis();
    // A custom axis is used directly. Otherwise only the right axis counts as right, and a series
    // with no vertical axis, or any other one, falls back to the left.
    if (!axis || !axis->IsCustom())
        axis = axis == FChart->RightAxis() ? FChart->RightAxis() : FChart->LeftAxis();
    SetAxisUnitText(axis, Unit);
    // The archive field is looked up by the series title, the same text under which the field was
    // added. Changing a title without changing the field would break the match.
    FArchiveSettingsForm->UpdateMappingDataFieldItemMeasureUnitByFieldName(s->Title(), Unit);
}

void TGenTrendWindow::AddExtraAxis(const TExtraAxisSettings &aAxis)
{
    // FExtraAxisNum is also the index into FExtraAxisPozVekt below, and this test keeps that index
    // between 0 and 4. A sixth axis is ignored.
    if (FExtraAxisNum >= 5)
        return;
    if (TChartAxisWName *axis = FChart->AddCustomAxis(false, aAxis.OtherSide)) {
        ApplyNamedAxisLook(axis, {aAxis.Name, aAxis.Title, aAxis.Colour, 90, aAxis.Automatic, aAxis.Minimum,
                                  aAxis.Maximum, aAxis.Increment, aAxis.Visible});
        axis->SetAxisColor(aAxis.Colour);
        axis->SetPositionPixels(aAxis.Position);
        // Remembers the requested position in the order of adding; RearrangeExtraAxes gives the
        // whole list to the arrangement as input.
        FExtraAxisPozVekt[size_t(FExtraAxisNum)] = aAxis.Position;
        ++FExtraAxisNum;
        // Tells EndUpdate and DiagramSettingsAction that the settings dialog no longer matches the
        // chart.
        FDiagramChangedStates |= tsC_ChangedAxisNum;
    }
    RearrangeExtraAxes();
}

// Adds a line series with its menu item and its archive field, and returns it, or null when the
// chart makes none. A caller who wants a custom axis by index has to add that axis first, or the
// series lands on the left one.
TChartSeries *TGenTrendWindow::AddExtraSeries(const TExtraSeriesSettings &aSeries)
{
    TChartSeries *s = FChart->AddSeries(TSeriesKind::Line);
    if (s) {
        if (!aSeries.Name.isEmpty())
            s->SetName(aSeries.Name);
        s->SetTitle(aSeries.Title);
        s->SetColor(aSeries.Colour);
        s->SetPenWidth(aSeries.PenWidth);
        s->SetActive(aSeries.Active);
        TSeriesMarks marks;
        marks.Frame = true;
        s->SetMarks(marks);
        s->SetPointerVisible(true);
        s->SetPointerStyle(TPointerStyle::Diamond);
        // An axis given directly wins over the index. Index -1 means the left axis, and an index
        // without a custom axis falls back to the left one too, so the lines below can use axis
        // without a test.
        TChartAxis *axis = aSeries.VertAxis;
        if (!axis)
            axis = aSeries.AxisIndex == -1                 ? FChart->LeftAxis()
                   : FChart->CustomAxis(aSeries.AxisIndex) ? FChart->CustomAxis(aSeries.AxisIndex)
                                                           : FChart->LeftAxis();
        s->SetVertAxis(axis);
        // The tag records the custom axis in use; for a standard axis it keeps the index that was
        // asked for.
        s->SetTag(axis->IsCustom() ? axis->Index() : aSeries.AxisIndex);
        s->SetValueFormat(aSeries.ValueFormat);
        s->SetHorizAxis(FChart->BottomAxis());
        s->SetXValuesDateTime(true);
        ++FExtraSeriesNum;
        // The new series is the last one, so its index is the count less one. The first extra
        // series after PV and Current has index 2 and its menu item carries 102.
        AddSeriesMenuItem(FChart->SeriesCount() - 1, aSeries.MenuParent ? aSeries.MenuParent : FSeriesMenu);
        FArchiveSettingsForm->AddNewMappingDataFieldItem(aSeries.Title, aSeries.Title, aSeries.Name, aSeries.Active);
        FDiagramChangedStates |= tsC_ChangedSeriesNum;
    }
    RearrangeExtraAxes();
    return s;
}

// Returns false for an index out of range and changes nothing. The menu item and the archive field
// go first, because finding them takes the index and the title of a series that still exists.
bool TGenTrendWindow::DeleteSeries(int Index, QMenu *MenuParent)
{
    if (Index < 0 || Index >= FChart->SeriesCount())
        return false;
    // MenuParent should be the menu the series was added to, or one above it, since the search
    // goes downwards only.
    DeleteSeriesMenuItem(Index, MenuParent ? MenuParent : FSeriesMenu);
    FArchiveSettingsForm->DelMappingDataFieldItemByFieldName(FChart->Series(Index)->Title());
    FChart->DeleteSeries(Index);
    FDiagramChangedStates |= tsC_ChangedSeriesNum;
    return true;
}

void TGenTrendWindow::AddSeriesMenuItem(int Index, QMenu *Parent)
{
    TChartSeries *s = FChart->Series(Index);
    if (!s || !Parent)
        return;
    auto *item = new QAction(s->Title(), Parent);
    item->setCheckable(true);
    item->setChecked(s->Active());
    item->setData(Index + SeriesMenuTagBase);
    // EchoSeriesMenuShortCut chooses the key from the series index.
    item->setShortcut(EchoSeriesMenuShortCut(Index));
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, [this, item] { SeriesMenuItemClick(item); });
    Parent->addAction(item);
    // Added to the window besides the menu, so that the shortcut works while the menu is closed.
    addAction(item);
}

// Searches the menu and its submenus for the item whose data is the index plus SeriesMenuTagBase:
// for series 2 that is 102. If there is none, nothing happens.
void TGenTrendWindow::DeleteSeriesMenuItem(int Index, QMenu *Parent)
{
    if (!Parent)
        return;
    for (QAction *a : Parent->actions()) {
        // An entry that opens a submenu is searched instead of being compared itself.
        if (a->menu()) {
            DeleteSeriesMenuItem(Index, a->menu());
        } else if (a->data().isValid() && a->data().toInt() == Index + SeriesMenuTagBase) {
            removeAction(a);
            delete a;
            // The loop must end here, as the action just deleted may not be used again.
            return;
        }
    }
}

// The series decides, not the check mark. Qt has already toggled the mark, which may have been out
// of date: if the series was hidden by Hide All and its item still showed a mark, the shortcut
// clears the mark, the series comes on and the mark is set again.
void TGenTrendWindow::SeriesMenuItemClick(QAction *Item)
{
    TChartSeries *s = FChart->Series(Item->data().toInt() - SeriesMenuTagBase);
    // Also covers an item whose number no longer matches a series.
    if (!s)
        return;
    s->SetActive(!s->Active());
    Item->setChecked(s->Active());
    RearrangeExtraAxes();
}

void TGenTrendWindow::PopupMenuOpening()
{
    FSeriesMenu->setEnabled(FChart->SeriesCount() > 0);
    // Refreshes the marks from the series, because ShowAllSeries, for one, changes them without
    // touching the menu items. It is held in a std::function since the lambda has to call itself
    // for submenus.
    std::function<void(QMenu *)> walk = [&](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->menu())
                walk(a->menu());
            else if (a->data().isValid() && a->data().toInt() >= SeriesMenuTagBase)
                if (TChartSeries *s = FChart->Series(a->data().toInt() - SeriesMenuTagBase))
                    a->setChecked(s->Active());
        }
    };
    walk(FSeriesMenu);
}

void TGenTrendWindow::ShowAllSeries(bool Active)
{
    // All series are switched first, so the axes are arranged once for the final state and not
    // once per series.
    for (int i = 0; i < FChart->SeriesCount(); ++i)
        FChart->Series(i)->SetActive(Active);
    RearrangeExtraAxes();
}

// Copies what matters about the series and axes into plain data, lets ArrangeTrendExtraAxes
// decide, and applies the answer to the chart. Call it after any change to which series are active
// or which axis they use.
void TGenTrendWindow::RearrangeExtraAxes()
{
    TTrendArrangeInput in;
    for (int i = 0; i < FChart->SeriesCount(); ++i) {
        const TChartSeries *s = FChart->Series(i);
        TTrendSeriesAxis a;
        a.Active = s->Active();
        a.OnLeftAxis = s->VertAxis() == FChart->LeftAxis();
        // The value -1 stands for a series that uses no vertical custom axis, whether it has a
        // standard axis, a horizontal one or none.
        a.CustomAxis = s->VertAxis() && s->VertAxis()->IsCustom() && !s->VertAxis()->Horizontal()
                           ? s->VertAxis()->Index()
                           : -1;
        in.Series.push_back(a);
    }
    for (int i = 0; i < FChart->CustomAxisCount(); ++i)
        in.CustomAxisOnRight.push_back(FChart->CustomAxis(i)->OtherSide());
    in.ExtraAxisPositions = FExtraAxisPozVekt;
    // The active count from the last arrangement that was applied goes in with the present state.
    in.LastActiveCount = FExtraSeriesAktNum;
    in.LeftMargin = FLeftManginInPixel;
    in.RightMargin = FRightManginInPixel;
    const TTrendArrangement r = ArrangeTrendExtraAxes(in);
    // Without a reported change nothing is applied, not even a new margin. This is why
    // ApplyMarginChange has to provoke a change.
    if (!r.Changed)
        return;
    FExtraSeriesAktNum = r.ActiveCount;
    FChart->SetMarginLeft(r.MarginLeft);
    FChart->SetMarginRight(r.MarginRight);
    // Bounded by the chart's axes and by the positions returned, so axes beyond a shorter answer
    // keep their place and visibility.
    for (int i = 0; i < FChart->CustomAxisCount() && i < int(r.AxisPositions.size()); ++i) {
        TChartAxis *axis = FChart->CustomAxis(i);
        // TrendAxisKeepsPlace is a marker, not a position, and must not reach SetPositionPixels.
        if (r.AxisPositions[size_t(i)] != TrendAxisKeepsPlace)
            axis->SetPositionPixels(r.AxisPositions[size_t(i)]);
        // An axis no active series draws against is hidden: left shown, it would sit at
        // its old place under the axis packed into that slot, two scales on one line.
        if (!axis->Horizontal())
            axis->SetVisible(r.AxesVisible && i < int(r.AxisUsed.size()) && r.AxisUsed[size_t(i)]);
    }
}

// The value is the base from which the arrangement works out the margin; what the chart finally
// gets is the MarginLeft of the result.
void TGenTrendWindow::SetLeftManginInPixel(int Value)
{
    if (FLeftManginInPixel == Value)
        return;
    FLeftManginInPixel = Value;
    ApplyMarginChange();
}

// PV is switched twice and so ends as it began, whether it was shown or hidden.
void TGenTrendWindow::ApplyMarginChange()
{
    // Switching the PV forces a new arrangement with the new margin; the second run
    // places the axes for the PV shown again (the first one shifted them as if it
    // were hidden).
    FSeriesPV->SetActive(!FSeriesPV->Active());
    RearrangeExtraAxes();
    FSeriesPV->SetActive(!FSeriesPV->Active());
    RearrangeExtraAxes();
}

void TGenTrendWindow::SetRightManginInPixel(int Value)
{
    if (FRightManginInPixel == Value)
        return;
    FRightManginInPixel = Value;
    ApplyMarginChange();
}

// ---------------------------------------------------------------- zoom and scroll

void TGenTrendWindow::ZoomIn()
{
    // The two members passed here are the same ones that ChartZoomed passes on, so zooming by
    // command and zooming in the chart work with one shared state.
    EchoManualZoom(FChart, true, FDiagramNagyitasManual, FDiagramNagyit);
}

void TGenTrendWindow::ZoomOut()
{
    EchoManualZoom(FChart, false, FDiagramNagyitasManual, FDiagramNagyit);
}

void TGenTrendWindow::ResetZoom()
{
    FChart->UndoZoom();
    // With the focus on the chart, the arrow keys scroll the time axis instead of going to an edit
    // or a list.
    FChart->setFocus();
}

void TGenTrendWindow::ChartZoomed()
{
    // The extra vertical axes are zoomed separately from the bottom axis, in the call that
    // follows.
    UpdateHorizScrollBar();
    EchoZoomSeriesCustomVertAxes(FChart, FDiagramNagyitasManual, FDiagramNagyit);
}

void TGenTrendWindow::UpdateHorizScrollBar()
{
    // isHidden looks only at the bar's own state, whereas isVisible would also be false until the
    // window is first shown. The call from the constructor therefore takes effect.
    if (!FHorizScrollBar->isHidden())
        EchoUpdateTimeScrollBar(FHorizScrollBar, FChart, FSeriesPV->Count() > 0, FDiagramScrollBarChanging);
}

void TGenTrendWindow::HorizScrollBarChanged(int Position)
{
    // The flag is handed to EchoUpdateTimeScrollBar for the time it moves the bar. Without this
    // test such a move would come back as a user's scroll and shift the chart again.
    if (!FDiagramScrollBarChanging)
        EchoScrollBottomAxisToTimeBar(FChart, Position);
}

void TGenTrendWindow::AutoScrollToggled()
{
    // The flag is kept apart from the button so that AutoScrollAfterAdd can test it cheaply for
    // each new point.
    FAutoScrollHorizOn = FAutoScrollButton->isChecked() && FAutoScrollButton->isEnabled();
    // Automatic scrolling sets fixed axis ends; when it stops, the axis goes back to scaling
    // itself.
    if (!FAutoScrollHorizOn)
        FChart->BottomAxis()->SetAutomatic(true);
}

// Shifts the time window without changing its width. If the axis runs from 10:00:00 to 10:05:00
// and a point arrives at 10:05:10, it then runs from 10:00:11 to 10:05:11, which leaves one second
// free after the newest point.
void TGenTrendWindow::AutoScrollAfterAdd(TChartSeries *Series)
{
    if (!FAutoScrollHorizOn)
        return;
    TChartAxis *bottom = FChart->BottomAxis();
    const double width = bottom->Maximum() - bottom->Minimum();
    const double max = Series->MaxXValue() + OneSecond;
    bottom->SetMinMax(max - width, max);
}

// Returns true when the key has been used up, and eventFilter then keeps it from the focused
// widget. The Alt test comes first, so an Alt combination other than Alt+F4 passes through
// untouched.
bool TGenTrendWindow::HandleKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (Modifiers & Qt::AltModifier) {
        if (Key != Qt::Key_F4)
            return false;
        close();
        return true;
    }
    // Only the plus and minus of the numeric keypad zoom; the same signs on the main keyboard are
    // left to the focused widget.
    if ((Modifiers & Qt::KeypadModifier) && (Key == Qt::Key_Plus || Key == Qt::Key_Minus)) {
        (Key == Qt::Key_Plus ? Action_ZoomPlusz : Action_ZoomMinusz)->trigger();
        return true;
    }
    if (Key != Qt::Key_Left && Key != Qt::Key_Right)
        return false;
    // In an edit or a list the arrow keys move the cursor or the selection, so they must not
    // scroll the chart.
    if (qobject_cast<QLineEdit *>(focusWidget()) || qobject_cast<QListWidget *>(focusWidget()))
        return false;
    TChartAxis *axis = FSeriesPV->HorizAxis();
    // One key press moves by a hundredth of the visible range: with five minutes on screen that is
    // three seconds. Without an axis the step is 0.
    const double step = axis ? (axis->Maximum() - axis->Minimum()) / 100 : 0;
    FChart->BottomAxis()->Scroll(Key == Qt::Key_Left ? -step : step, true);
    // The hidden top axis moves by the same step, so it stays level with the bottom one.
    FChart->TopAxis()->Scroll(Key == Qt::Key_Left ? -step : step, true);
    UpdateHorizScrollBar();
    return true;
}

// CreateLayout installs this on the window's child widgets, so the keys are seen here before the
// widget with the focus gets them.
bool TGenTrendWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (HandleKey(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- panels and caption

bool TGenTrendWindow::AllPanelsVisible() const
{
    // Uses the panels' own hidden flags, which are right even before the window is shown;
    // isVisible would then report false for every panel.
    return !FLeftPanel->isHidden() && !FRightPanel->isHidden() && !FBottomPanel->isHidden() &&
           !FButtonsPanel->isHidden();
}

// A disabled action no longer reacts to its shortcut either. Actions in other categories, or with
// none, are left as they are.
static void EnableCategory(QWidget *window, const QString &category, bool on)
{
    for (QAction *a : window->actions())
        if (a->property("Category").toString() == category)
            a->setEnabled(on);
}

// The group actions of this panel are disabled together with it. Action_ShowHideLeftPanel has no
// category and so stays enabled, otherwise the panel could not be brought back from the menu.
void TGenTrendWindow::ShowLeftPanel(bool v)
{
    FLeftPanel->setVisible(v);
    EnableCategory(this, QStringLiteral("LeftPanel"), v);
    Action_ShowHideLeftPanel->setChecked(v);
    FAllPanelVisibleState = AllPanelsVisible();
}

// The category here is "RightPanel", not "ArchiveSettings", so the actions that open the archive
// dialogs stay enabled while the panel is hidden.
void TGenTrendWindow::ShowRightPanel(bool v)
{
    FRightPanel->setVisible(v);
    EnableCategory(this, QStringLiteral("RightPanel"), v);
    Action_ShowHideRightPanel->setChecked(v);
    FAllPanelVisibleState = AllPanelsVisible();
}

void TGenTrendWindow::ShowBottomPanel(bool v)
{
    FBottomPanel->setVisible(v);
    EnableCategory(this, QStringLiteral("BottomPanel"), v);
    Action_ShowBottomPanel->setChecked(v);
    FAllPanelVisibleState = AllPanelsVisible();
}

void TGenTrendWindow::ShowButtonsPanel(bool v)
{
    FButtonsPanel->setVisible(v);
    Action_ShowButtonsPanel->setChecked(v);
}

// Shows or hides one group inside a side panel, but never leaves a shown panel without a group:
// unchecking the last one hides the whole panel instead. With only Device Info left checked on the
// left, unchecking it closes the left panel.
void TGenTrendWindow::GroupActionToggled(QAction *Action)
{
    struct TGroup { QAction *Action; QGroupBox *Box; bool Left; };
    const TGroup groups[] = {{Action_ShowMeasuredValuesPanel, FMeasuredValuesGroup, true},
                             {Action_ShowCursorMenuPanel, FCursorMenuGroup, true},
                             {Action_ShowDeviceInfoPanel, FDeviceInfoGroup, true},
                             {Action_ShowArchiveSettingsPanel, FArchiveSettingsGroup, false},
                             {Action_ShowArchiveInfoPanel, FArchiveInfoGroup, false}};
    // The action has to be one from the table, which links it to its group box and its side; any
    // other is ignored.
    const TGroup *self = nullptr;
    for (const TGroup &g : groups)
        if (g.Action == Action)
            self = &g;
    if (!self)
        return;
    // Qt toggles the action before it emits triggered, so this is already the new state.
    if (Action->isChecked()) {
        const bool wasHidden = self->Box->isHidden();
        self->Box->setVisible(true);
        // RefreshDeviceInfo skips the fields while their group is hidden, so they may be out of
        // date when it appears again.
        if (Action == Action_ShowDeviceInfoPanel && wasHidden)
            RefreshDeviceInfo();
        return;
    }
    bool otherChecked = false;
    // Counts only groups on the same side; a checked group in the right panel does not keep the
    // left one open.
    for (const TGroup &g : groups)
        if (g.Left == self->Left && g.Action != Action && g.Action->isChecked())
            otherChecked = true;
    if (otherChecked) {
        self->Box->setVisible(false);
        return;
    }
    // The last group of a panel: the panel goes instead.
    if (self->Left)
        ShowLeftPanel(false);
    else
        ShowRightPanel(false);
    // The click took the check mark away, but the group box itself was not hidden. The mark is set
    // again so that action and box agree when the panel is next opened.
    Action->setChecked(true);
}

QString TGenTrendWindow::MyConnectedIDInStr() const
{
    const TDeviceIdentData *info = DeviceInfo();
    // Without device data the text is built from the node id, zeros and an empty tag, so the
    // caption can always be set.
    return TrendDeviceIdText(FMyConnetID.MyNodeID, info ? info->FactoryID() : 0, info ? info->TypeID() : 0,
                             info ? int64_t(info->DevID()) : 0, info ? info->Tag() : QString());
}

void TGenTrendWindow::RefreshDeviceInfo()
{
    // Tests the group's own flag, so the fields are also filled while the panel around it is
    // hidden. Without device data they keep their previous text.
    if (!FDeviceInfoGroup->isHidden())
        if (const TDeviceIdentData *info = DeviceInfo()) {
            const TFormatSettings &fs = TFormatSettings::Invariant();
            FDevIdValue->setText(Format(QStringLiteral("%0.6x"), {int64_t(info->DevID())}, fs));
            FFactoryIdValue->setText(Format(QStringLiteral("%0.2x"), {int32_t(info->FactoryID())}, fs));
            FTypeIdValue->setText(Format(QStringLiteral("%0.2x"), {int32_t(info->TypeID())}, fs));
            FTagValue->setText(info->Tag());
            FDescriptorValue->setText(info->Descriptor());
        }
    // Outside the test above, because the caption is wanted even when the group is hidden.
    setWindowTitle(tr("Measured Values Trend Diagram - %1").arg(MyConnectedIDInStr()));
}

void TGenTrendWindow::RefreshCaption()
{
    RefreshDeviceInfo();
}

// The section and the file are set here so that they are known before a caller uses SetChart. The
// caller owns the form: AfterConstruction drops it at the end of its block, while
// DiagramSettingsForm releases it into a member that the destructor deletes.
std::unique_ptr<TGenDiagramSettingsForm> TGenTrendWindow::NewDiagramSettingsForm()
{
    auto form = std::make_unique<TGenDiagramSettingsForm>(this);
    form->SetSaveLoadSettingsSectionName(QStringLiteral("TrendDiagram"));
    form->SetSaveLoadSettingsFileName(SettingsFileNameWithPath());
    return form;
}

TGenDiagramSettingsForm *TGenTrendWindow::DiagramSettingsForm()
{
    if (!FDiagramSettingsForm) {
        // The chart holds the saved look already, and what the user changed since.
        FDiagramSettingsForm = NewDiagramSettingsForm().release();
        // Loading is switched off while the chart is handed over, so the saved look does not
        // replace what the user changed since the window opened. It is switched on again for later
        // use of the dialog.
        FDiagramSettingsForm->SetSaveLoadSettingsEnabled(false);
        FDiagramSettingsForm->SetChart(FChart);
        FDiagramSettingsForm->SetSaveLoadSettingsEnabled(true);
        // The new form has just been given the chart as it is now, so earlier changes need no
        // refresh.
        FDiagramChangedStates = 0;
    }
    return FDiagramSettingsForm;
}

void TGenTrendWindow::DiagramSettingsAction()
{
    TGenDiagramSettingsForm *form = DiagramSettingsForm();
    // Changes made while the dialog was closed were only flagged, and are taken over now, before
    // the user sees it.
    if (FDiagramChangedStates != 0) {
        form->RefreshFromChart();
        FDiagramChangedStates = 0;
    }
    form->exec();
}

// ---------------------------------------------------------------- life

void TGenTrendWindow::Show()
{
    if (!FPlaced) { // the first time over the window the user works in, inside the screen
        // Later calls leave the window where the user has put it.
        FPlaced = true;
        CentreWindowOver(this, QApplication::activeWindow());
    }
    ShowWindowInFront(this);
}

void TGenTrendWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored, and do not count as a new showing.
    if (event->spontaneous())
        return;
    if (OnTrendWinShow)
        OnTrendWinShow(this);
    if (FOnShow)
        FOnShow();
    RefreshCaption();
    RefreshArchiveInfo();
    // The after-show handler runs from the event loop, once the show handling has returned. A
    // handler called above may free the window in the meantime, so the pointer is tested first.
    QPointer<TGenTrendWindow> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->DoAfterShow();
        },
        Qt::QueuedConnection);
}

void TGenTrendWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding by the window system is not reported, and neither is the hide that FreeWindow does
    // itself; the destructor announces that end through its own handlers.
    if (event->spontaneous() || FFreeing)
        return;
    if (OnTrendWinCloseHide)
        OnTrendWinCloseHide(this);
    if (FOnHide)
        FOnHide();
}

// Only Yes gives up the recording; any other answer keeps it going.
bool TGenTrendWindow::AskStopRecording()
{
    return DialogService().MessageDlg(
               tr("The recording is in progress now!\r\nAre you sure Exit and Cancel the current recording?"), mtWarning,
               {mbYes, mbNo}) == mrYes;
}

void TGenTrendWindow::closeEvent(QCloseEvent *event)
{
    // Refused from the start, so Qt never closes the window by itself. Whatever is decided below
    // is carried out explicitly.
    event->ignore();
    // A close can still arrive between FreeWindow and the deferred deletion.
    if (FFreeing)
        return;
    const bool busy = FRecordingOn || FActualTrendSavingProgress;
    // The question is asked only when the close would free the window, since hiding or minimising
    // lets the recording go on. FCloseFolyamatban remembers a Yes so that it is not asked again.
    if (busy && FTrenWinMyCloseSettings == twcs_WinCloseFree && !FCloseFolyamatban) {
        if (!AskStopRecording())
            return;
        FCloseFolyamatban = true;
    }
    // With this option, closing a minimised window frees it whatever the close policy says, and
    // the close handlers further down are not asked. A No leaves the window as it is.
    if (isMinimized() && FTrendWinMyCloseATMinimize && !FCloseFolyamatban) {
        if (!busy || AskStopRecording()) {
            FCloseFolyamatban = true;
            FreeWindow();
        }
        return;
    }
    // The handlers work on a copy, so what they choose holds for this close only and the stored
    // policy stays.
    TTrendWinCloseSettings settings = FTrenWinMyCloseSettings;
    if (OnTrendWinCloseQwery)
        OnTrendWinCloseQwery(this, settings);
    if (FOnCloseAction)
        FOnCloseAction(this, settings);
    // The last word: a refusal here overrides the policy and the choice of the handlers before it.
    if (FOnCloseQuery) {
        bool canClose = true;
        FOnCloseQuery(canClose);
        if (!canClose)
            settings = twcs_None;
    }
    switch (settings) {
    case twcs_WinCloseHide:
        // hide runs hideEvent first, so the hide notifications come before the close notifications
        // that follow.
        hide();
        if (OnTrendWinClose)
            OnTrendWinClose(this);
        if (FOnClose)
            FOnClose();
        break;
    case twcs_WinCloseMinimize:
        showMinimized();
        if (OnTrendWinClose)
            OnTrendWinClose(this);
        if (FOnClose)
            FOnClose();
        break;
    case twcs_WinCloseFree:
        FCloseFolyamatban = true;
        // No close handler is called here; the destructor reports the end of the window.
        FreeWindow();
        break;
    case twcs_None:
        break;
    }
}

// Answers whether the window may go: true at once when nothing is being recorded or saved, or when
// the user has already agreed. A Yes is remembered, a No changes nothing.
bool TGenTrendWindow::ConfirmFree()
{
    if (!(FRecordingOn || FActualTrendSavingProgress) || FCloseFolyamatban)
        return true;
    if (!AskStopRecording())
        return false;
    FCloseFolyamatban = true;
    return true;
}

// False means that the user kept the recording and the window stays. After true the window is only
// marked for deletion, so the caller should drop its pointer.
bool TGenTrendWindow::CloseANDFree()
{
    if (!ConfirmFree())
        return false;
    FreeWindow();
    return true;
}

void TGenTrendWindow::FreeAndNotQuestion()
{
    // Set beforehand, this makes ConfirmFree agree without a question, even during a recording.
    FCloseFolyamatban = true;
    CloseANDFree();
}

void TGenTrendWindow::FreeWindow()
{
    // A second request, for example from a handler that runs during the first, must not close the
    // archive or schedule the deletion again.
    if (FFreeing)
        return;
    // Set before hide, because hideEvent tests it to keep the hide notifications silent.
    FFreeing = true;
    // The file closes now; the window goes once its own handlers have returned.
    CloseArchiveFile();
    hide();
    // The deletion waits for the event loop, so closeEvent and other callers further up can still
    // return through a living object.
    deleteLater();
}

// The main window: creation, menus and actions, the port list events, show and close.
// The networks are in Verimo2MainFormNetworks.cpp, the tool windows in
// Verimo2MainFormTools.cpp.

#include "Verimo2MainForm.h"

#include "FamilyWindowHooks.h"

#include "AboutForm.h"
#include "AddNetworkForm.h"
#include "AddNetworkModemServices.h"
#include "AppVersion.h"
#include "ComEngine.h"
#include "DateSettingsForm.h"
#include "DeviceWaitingAltForms.h"
#include "DeviceWaitingParametersForms.h"
#include "DialogService.h"
#include "FastPageRWMode.h"
#include "KUL702AdditionalModemSettingsForms.h"
#include "Format.h"
#include "LanguagePack.h"
#include "ListMapViewerLogic.h"
#include "LogForm.h"
#include "NodeListForm.h"
#include "NodeNetworkSettingsHolder.h"
#include "NodesListForms.h"
#include "OneNetworksNodeItem.h"
#include "ProgramSettingsFile.h"
#include "ProgramSettingsForm.h"
#include "SplashScreenForms.h"
#include "SupportedDevicesForm.h"
#include "VMTEditForm.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

// Progress codes that step the splash bar on, and those that step it off.
constexpr TCommUpdateProgressStates SplashStepOnCodes[] = {
    prst_END, prst_StartSearchPort, prst_OKFoundPortAndAdd, prst_OkPortIsHere, prst_PortUsedOther,
    prst_PortOKFree, prst_USBMODEMFound, prst_USBMODEMNotFound, prst_USBMODEMStartUpdateItem,
    prst_USBMODEMEndUpdateItem, prst_OstrandModemFound, prst_OstrandModemNotFound,
    prst_USBMODEMFoundAndAddNewItem, prst_USBMODEMPortUsedOther, prst_USBMODEMPortOKFree,
    prst_SearchUSBAndBTPair, prst_SearchEndUSBAndBTPair, prst_USBAndBTPairOkFound,
    prst_USBAndBTPairNotOkNotFound};
// PortListProgress looks here only after the step-on codes. A code in neither array changes the
// text and leaves the bar where it is.
constexpr TCommUpdateProgressStates SplashStepOffCodes[] = {
    prst_Wait, prst_SearchPortNext, prst_OKFoundPort, prst_TestPortUsedOther, prst_USBMODEMUpdateSearch,
    prst_TestUSBModemIsOstrandModem, prst_USBMODEMTestPortUsedOther, prst_TestUSBAndBTPairIsOk};

// The array is taken by reference so that its length is deduced: a code added to either list is
// searched without a count to update.
template <size_t N>
bool CodeIn(const TCommUpdateProgressStates (&aCodes)[N], TCommUpdateProgressStates aCode)
{
    return std::find(std::begin(aCodes), std::end(aCodes), aCode) != std::end(aCodes);
}

// Besides the first geometry of the system log, this is its default dock height: without a stored
// layout, CreateDockPanel takes the window's geometry and DockIntoSite sizes the bottom dock from
// it.
constexpr int SystemLogHeight = 150;
constexpr int SystemLogWidth = 800;

} // namespace

// The order of the steps matters: actions exist before the menus that show them, the settings
// before the command line that writes to them, and the port list with its handlers before anything
// can start building it. Notes and warnings collected on the way wait in FStartup until the system
// log exists.
TVerimo2_MainForm::TVerimo2_MainForm(QWidget *AOwner, TMainFormStartup aStartup)
    : QMainWindow(AOwner), FStartup(std::move(aStartup))
{
    setObjectName(QStringLiteral("Verimo2_MainForm"));
    // Every window the program opens comes up on the screen, clear of the button bars of
    // the window it was opened from.
    new TWindowPlacementGuard(this);
    FMDIArea = new QMdiArea(this);
    FMDIArea->setObjectName(QStringLiteral("MainFormMDIManager"));
    FMDIArea->setViewMode(QMdiArea::TabbedView);
    FMDIArea->setTabsMovable(true);
    FMDIArea->setDocumentMode(true);
    setCentralWidget(FMDIArea);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    resize(1024, 700);

    // The build time counts days, with the time of day as the fraction, and 25569 is the day that
    // falls on the Unix epoch. A value of 25570.5 gives 1.5 * 86400 = 129600 seconds, noon of the
    // day after it. Reading it as UTC keeps the local time zone from shifting the date.
    const QDateTime built = QDateTime::fromSecsSinceEpoch(qint64((GetAppBuildDateTime() - 25569.0) * 86400.0), Qt::UTC);
    FVerzioDatum = built.toString(QStringLiteral("yyyy.MM.dd"));
    FVerzioStr = QStringLiteral("V") + GetAppFileVersionStr();
    setWindowTitle(QStringLiteral("Verimo - ") + FVerzioStr);

    CreateActions();
    CreateMenus();
    CreateToolBarAndStatusBar();

    // Has to exist before ProcessCommandLine, whose LOG_FORM_ON flag is stored in it.
    FSettings = new TMainFormSettings(this);
    if (!FStartup.Arguments.isEmpty())
        ProcessCommandLine(FStartup.Arguments);

    // The holder with its two detect flags, the log entry callback and the file name are all
    // handed over before LoadSettingsFile runs. Keep new starting values above the load as well.
    FDefaultNetworkSettings = new TNodeNetworkSettingsHolder(this);
    FDefaultNetworkSettings->SetSpecialDetectOn(true);
    FDefaultNetworkSettings->SetOnlyFirstDetect(true);
    FSettings->SetDefaultNetworkSettings(FDefaultNetworkSettings);
    FSettings->SetOnGetNodeLogForms([this]() { return NodeLogFormEntries(); });
    FSettings->SetSaveLoadSettingsFileName(SettingsFileNameWithPath());
    FSettings->LoadSettingsFile(FSettings->SaveLoadSettingsFileName());
    // Only queued here: the system log does not exist yet, so the loop over StartupWarnings
    // further down logs it and shows it.
    if (!FSettings->LoadWarning().isEmpty())
        FStartup.StartupWarnings << FSettings->LoadWarning();
    FSettings->RestoreMainFormPlacement();

    // Created before the port list can run, because the progress and end handlers ask this window
    // for its visibility without testing the pointer.
    FAltWaitMsgForm = new TDeviceHozzaferesForm(this);
    FAltWaitMsgForm->SetMessageTitle(QStringLiteral(" "));
    FAltWaitMsgForm->SetMessageStr(QStringLiteral(" "));
    FAltWaitMsgForm->SetCancelAbortGombVisible(false);
    FAltWaitMsgForm->SetProgressBarState(0, false);

    FCommunicationPortsList = FStartup.PortListFactory ? FStartup.PortListFactory(nullptr)
                                                       : std::make_unique<TCommunicationPortList>(nullptr);
    // A modem pulled out or plugged in reaches its network's window.
    FCommunicationPortsList->SetEventOnDeviceArriveOrRemove(true);
    FCommunicationPortsList->SetAutoCheckDeviceArriveOrRemove(true);
    // Connected before the first build of the list, so that its start, progress and end are
    // already reported.
    ConnectPortListEvents();
    FModemServices = new TAddNetworkModemServices(this, FCommunicationPortsList.get());
    // The network is looked up by id on each call instead of being captured, so a network deleted
    // in the meantime gives a null port and not a dangling one.
    FModemServices->OnFindNetworkPort = [this](int32_t aNodeID) -> TKUL702ComPort * {
        TOneNetworksNodeItem *item = NodeItemByID(aNodeID);
        return item && item->ComEngine() ? item->ComEngine()->ComPort() : nullptr;
    };
    // Text for a network that has no window or no log is dropped.
    FModemServices->OnNetworkLog = [this](int32_t aNodeID, const QString &aClass, const QString &aText) {
        TOneNetworksNodeItem *item = NodeItemByID(aNodeID);
        if (item && item->NodeForm() && item->NodeForm()->LogForm())
            item->NodeForm()->LogForm()->Add_Log(aClass, aText, LogClass_AutoByClassName);
    };

    CreateProgramWideForms();
    CreateSystemLogAndNetworkList();
    // Only possible from here on, as SystemLog discards text while there is no log window. A
    // warning is logged before its message box opens, so it is on record while the box waits for
    // an answer.
    for (const QString &note : FStartup.StartupNotes)
        SystemLog(note);
    for (const QString &warning : FStartup.StartupWarnings) {
        SystemLog(warning);
        DialogService().MessageDlg(warning, mtWarning, {mbOK});
    }
    // Needs FLanguageMenu from CreateMenus; without a language pack that menu stays as it was
    // created.
    if (FStartup.LanguagePack)
        FStartup.LanguagePack->FillLanguageMenu(FLanguageMenu);
    // The document area always shows tabs: showing and hiding all networks has no place.
    MainFormAction_ShowAllNetwork->setVisible(false);
    MainFormAction_HideAllNetwork->setVisible(false);
    setWindowOpacity(1.0);
    // The hook captures this window, so the destructor has to clear it.
    SetFastPageRWModeHook([this]() { return IsFastPageRWModeEnabled(); });

    // With a splash screen the list is built from the splash's show callback, which lets the
    // splash display the progress, and the constructor does not go on until the splash closes.
    // Without one the build starts directly and the wait window reports it.
    if (FStartup.ShowSplash)
        RunSplashScreen();
    else if (FStartup.BuildPortList)
        FCommunicationPortsList->CreateComportListAndRefreshUSBModemToListWithThread();
    UpdateNetworkActions();
}

TVerimo2_MainForm::~TVerimo2_MainForm()
{
    // Set first, because deleting the panels below can raise visibility signals, and the project
    // panel's handler checks this flag.
    FDestroying = true;
    delete FLoggerReader.data(); // before the port list it uses
    delete FRecordViewer.data();
    // The hooks and shared pointers are withdrawn before the objects behind them go, so that code
    // outside this window cannot reach them afterwards.
    SetFastPageRWModeHook(nullptr);
    SetDeviceWaitingParameterForm(nullptr);
    // Cleared only if it still is this window's editor; one registered by someone else stays in
    // place.
    if (SharedVMTEditForm() == FVMTEditForm)
        SetSharedVMTEditForm(nullptr);
    // Each network goes before the port list and before the dock panels its log lives in;
    // its engine goes after its window.
    while (!FNodeLists.empty()) {
        // The record stays in the list while its windows are freed, so a lookup by node id during
        // that step still finds it. Removing it comes second.
        FreeNetworkWindows(FNodeLists.back().get());
        FNodeLists.pop_back();
    }
    FSettings->FreeAllDockPanels(); // with the system log and the network list in them
    // SystemLog tests this pointer: text that arrives during the rest of the teardown is dropped
    // instead of reaching the freed log.
    FMainLogForm = nullptr;
    FNodeokListForm = nullptr;
    // Goes before the modem services it was connected to and before the port list it was given.
    delete FAddNetworkForm;
    FAddNetworkForm = nullptr;
    delete FModemServices; // with the modem dialog
    FModemServices = nullptr;
    // The handlers installed by ConnectPortListEvents capture this window. They are removed before
    // the list is destroyed, so that nothing the list does while shutting down calls into a window
    // that is half gone.
    if (FCommunicationPortsList) {
        FCommunicationPortsList->SetOnStartUpdateCommList(nullptr);
        FCommunicationPortsList->SetOnUpdateProgressCommList(nullptr);
        FCommunicationPortsList->SetOnEndUpdateCommList(nullptr);
        FCommunicationPortsList->SetOnDevicesPortRemoved(nullptr);
        FCommunicationPortsList->SetOnDevicesPortArrived(nullptr);
        FCommunicationPortsList->SetOnNotice(nullptr);
    }
    // Comes after the logger reader, the networks, the add network form and the modem services,
    // which work with this list or its ports.
    FCommunicationPortsList.reset();
    delete FDeviceParamViewAndEditForm;
    delete EchoMapFileViewer();
}

// ============================================================ creation

QAction *TVerimo2_MainForm::NewAction(const QString &aCaption, const QString &aCategory, bool aEnabled, bool aVisible)
{
    auto *action = new QAction(aCaption, this);
    action->setProperty("category", aCategory);
    action->setEnabled(aEnabled);
    action->setVisible(aVisible);
    addAction(action); // short-cuts work while the menu bar is hidden
    return action;
}

// Builds all the actions first and connects them afterwards. FMDIArea must exist by now, since the
// cascade and tile connections take it as their receiver; the forms used in the lambdas need not.
void TVerimo2_MainForm::CreateActions()
{
    const QString network = QStringLiteral("Network");
    const QString tools = QStringLiteral("Tools");
    const QString window = QStringLiteral("Window");
    MainFormAction_AddNetwork = NewAction(tr("Add Network"), network);
    MainFormAction_AddNetwork->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    MainFormAction_DelNetwork = NewAction(tr("Del Network"), network, false);
    MainFormAction_DelNetwork->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    MainFormAction_DelAllNetwork = NewAction(tr("Del All Network"), network, false);
    MainFormAction_DetectStartAllNode = NewAction(tr("Detect start all node"), network, false);
    MainFormAction_DetectStartAllNode->setToolTip(tr("Detect all node"));
    MainFormAction_ShowAllNetwork = NewAction(tr("Show All Network"), network, false);
    MainFormAction_HideAllNetwork = NewAction(tr("Hide All Network"), network, false);
    MainFormAction_TryConnect = NewAction(tr("Connect"), network, false);
    MainFormAction_Disconnect = NewAction(tr("Disconnect"), network, false);
    MainFormAction_Exit = NewAction(tr("Exit"), QString());
    // Leads to close(), so leaving by the menu or the short-cut passes through closeEvent and
    // saves the settings like closing the window does.
    MainFormAction_Exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    MainFormAction_ProjectWindowShowHide = NewAction(tr("Project"), QStringLiteral("ViewMenu"));
    MainFormAction_ProjectWindowShowHide->setShortcut(QKeySequence(Qt::Key_F3));
    MainFormAction_ProjectWindowShowHide->setCheckable(true);
    MainFormAction_ProjectWindowShowHide->setChecked(true);
    MainFormAction_MainLogFormShowHide = NewAction(tr("System Log"), QString(), false, false);
    MainFormAction_MainLogFormShowHide->setCheckable(true);
    MainFormAction_NodeLogWindows = NewAction(tr("Node Log Window(s)"), QString());
    MainFormAction_ShowAllNodeLogWindows = NewAction(tr("Show All"), QString());
    MainFormAction_HideAllNodeLogWindows = NewAction(tr("Hide All"), QString());
    MainFormAction_TamogatottKeszulekekLista = NewAction(tr("Device List..."), QString());
    MainFormAction_About = NewAction(tr("About..."), QString());
    MainFormAction_ProgramBeallitasokPreferencies = NewAction(tr("Preferences"), QString());
    MainFormAction_ToolsMenu = NewAction(tr("Tools"), tools);
    // A doubled ampersand shows as one; a single one would mark the next character as the menu
    // mnemonic.
    MainFormAction_ParamterEditorAndViewer = NewAction(tr("Show Parameter file Editor && Viewer"), tools);
    MainFormAction_RecordViewer = NewAction(tr("Show Record File Viewer"), tools, true, false);
    MainFormAction_RecordViewer->setCheckable(true);
    MainFormAction_EchoListMapViewer = NewAction(tr("Show Echo Map File Viewer"), tools);
    MainFormAction_OldEchoListMapViewer = NewAction(tr("Show Old Echo Map (Echo List) File  Viewer"), tools, true, false);
    MainFormAction_LaserDistanceMeter = NewAction(tr("Laser Distance meter"), tools, true, false);
    MainFormAction_RQJ2xxxLoggerReader = NewAction(tr("Solvary - RJJ2xxx logger reader"), tools, true, false);
    MainFormAction_RQJ2xxxLoggerReader->setToolTip(MainFormAction_RQJ2xxxLoggerReader->text());
    MainFormAction_FastPageRWModeEnabled = NewAction(tr("Enabled"), QStringLiteral("Setup"));
    MainFormAction_FastPageRWModeDisabled = NewAction(tr("Disabled"), QStringLiteral("Setup"));
    // The group keeps just one of the two modes checked, which is why IsFastPageRWModeEnabled
    // needs to look at only one action.
    FFastPageGroup = new QActionGroup(this);
    FFastPageGroup->setExclusive(true);
    for (QAction *a : {MainFormAction_FastPageRWModeEnabled, MainFormAction_FastPageRWModeDisabled}) {
        a->setCheckable(true);
        FFastPageGroup->addAction(a);
    }
    MainFormAction_FastPageRWModeEnabled->setChecked(true);
    MainFormAction_NextWindow = NewAction(tr("Next window"), window);
    MainFormAction_PreviousWindow = NewAction(tr("Previous window"), window);
    MainFormAction_AllWindowClose = NewAction(tr("All window close"), window, true, false);
    MainFormAction_WindowClose = NewAction(tr("C&lose"), window, false, false);
    MainFormAction_WindowCascade = NewAction(tr("&Cascade"), window, false, false);
    MainFormAction_WindowTileHorizontal = NewAction(tr("Tile &Horizontally"), window, false, false);
    MainFormAction_WindowTileVertical = NewAction(tr("&Tile Vertically"), window, false, false);
    MainFormAction_WindowMinimizeAll = NewAction(tr("&Minimize All"), window, false, false);
    MainFormAction_WindowArrange = NewAction(tr("&Arrange"), window, false, false);
    MainFormAction_CheckNewProgramVersion = NewAction(tr("Check New Program version..."), QString(), false, false);
    MainFormAction_Contents = NewAction(tr("Contents"), QString(), false);

    connect(MainFormAction_AddNetwork, &QAction::triggered, this, [this] { AddNetwork(); });
    connect(MainFormAction_DelNetwork, &QAction::triggered, this, [this] { DelNetworkExecute(); });
    connect(MainFormAction_DelAllNetwork, &QAction::triggered, this, [this] { DelAllNetworkExecute(); });
    connect(MainFormAction_DetectStartAllNode, &QAction::triggered, this, [this] { DetectStartAllNodeExecute(); });
    connect(MainFormAction_TryConnect, &QAction::triggered, this, [this] { TryConnectExecute(); });
    connect(MainFormAction_Disconnect, &QAction::triggered, this, [this] { DisconnectExecute(); });
    connect(MainFormAction_Exit, &QAction::triggered, this, [this] { close(); });
    connect(MainFormAction_ProjectWindowShowHide, &QAction::triggered, this, [this] { ProjectWindowShowHideExecute(); });
    connect(MainFormAction_ShowAllNodeLogWindows, &QAction::triggered, this, [this] { ShowAllNodeLogWindowsExecute(); });
    connect(MainFormAction_HideAllNodeLogWindows, &QAction::triggered, this, [this] { HideAllNodeLogWindowsExecute(); });
    // The form pointer is read when the action fires, not now: CreateProgramWideForms fills it
    // later in the constructor. Passing the form itself as the receiver here would use a pointer
    // that is not set yet. The same holds for the about and preferences actions.
    connect(MainFormAction_TamogatottKeszulekekLista, &QAction::triggered, this, [this] { FSupportedDevicesForm->exec(); });
    connect(MainFormAction_About, &QAction::triggered, this, [this] { FAboutForm->exec(); });
    connect(MainFormAction_ProgramBeallitasokPreferencies, &QAction::triggered, this,
            [this] { FProgramSettingsForm->exec(); });
    connect(MainFormAction_ParamterEditorAndViewer, &QAction::triggered, this, [this] { ParamterEditorAndViewerExecute(); });
    connect(MainFormAction_EchoListMapViewer, &QAction::triggered, this, [this] { EchoListMapViewerExecute(); });
    // The logger reader is offered while a registration filled its slot.
    MainFormAction_RQJ2xxxLoggerReader->setVisible(bool(TFamilyWindowHooks::Instance().LoggerReader));
    // The slot was read once for the visibility above, so a registration made after this window is
    // constructed does not bring the action up.
    connect(MainFormAction_RQJ2xxxLoggerReader, &QAction::triggered, this, [this] { LoggerReaderExecute(); });
    // Likewise the record file viewer.
    MainFormAction_RecordViewer->setVisible(bool(TFamilyWindowHooks::Instance().RecordViewer));
    connect(MainFormAction_RecordViewer, &QAction::triggered, this, [this] { RecordViewerExecute(); });
    connect(MainFormAction_NextWindow, &QAction::triggered, this, [this] { FMDIArea->activateNextSubWindow(); });
    connect(MainFormAction_PreviousWindow, &QAction::triggered, this, [this] { FMDIArea->activatePreviousSubWindow(); });
    connect(MainFormAction_WindowCascade, &QAction::triggered, FMDIArea, &QMdiArea::cascadeSubWindows);
    connect(MainFormAction_WindowTileHorizontal, &QAction::triggered, FMDIArea, &QMdiArea::tileSubWindows);
    connect(MainFormAction_WindowTileVertical, &QAction::triggered, FMDIArea, &QMdiArea::tileSubWindows);
}

// The menus, the tool bar and the popup share the same QAction objects, so enabling, hiding or
// checking an action shows in each place that holds it. Menus whose content depends on the current
// state are refreshed through aboutToShow, just before they open.
void TVerimo2_MainForm::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainFormMainMenu"));
    // The device windows opened over this window leave its menu within reach, as its tool bars.
    MarkButtonBar(bar);
    QMenu *file = bar->addMenu(tr("File"));
    file->addAction(MainFormAction_Exit);

    QMenu *network = bar->addMenu(tr("Network"));
    network->addAction(MainFormAction_AddNetwork);
    network->addAction(MainFormAction_DelNetwork);
    network->addAction(MainFormAction_DelAllNetwork);
    network->addSeparator();
    network->addAction(MainFormAction_ShowAllNetwork);
    network->addAction(MainFormAction_HideAllNetwork);

    QMenu *setup = bar->addMenu(tr("Setup"));
    // Left empty here; the constructor has the language pack fill it at the end.
    FLanguageMenu = setup->addMenu(tr("Language"));
    QMenu *fast = setup->addMenu(tr("Fast page read/write mode"));
    fast->addAction(MainFormAction_FastPageRWModeEnabled);
    fast->addAction(MainFormAction_FastPageRWModeDisabled);

    // The menu hangs on an action instead of being added by title, so the state of
    // MainFormAction_ToolsMenu governs the whole entry in the menu bar.
    FToolsMenu = new QMenu(this);
    MainFormAction_ToolsMenu->setMenu(FToolsMenu);
    bar->addAction(MainFormAction_ToolsMenu);
    FToolsMenu->addAction(MainFormAction_ParamterEditorAndViewer);
    FToolsMenu->addAction(MainFormAction_RecordViewer);
    FToolsMenu->addAction(MainFormAction_EchoListMapViewer);
    FToolsMenu->addAction(MainFormAction_LaserDistanceMeter);
    FToolsMenu->addAction(MainFormAction_RQJ2xxxLoggerReader);
    connect(FToolsMenu, &QMenu::aboutToShow, this, [this] { ToolsMenuPopup(); });

    QMenu *view = bar->addMenu(tr("View"));
    view->addAction(MainFormAction_ProjectWindowShowHide);
    NodeLogWindows1 = new QMenu(this);
    NodeLogWindows1->setObjectName(QStringLiteral("NodeLogWindows1"));
    MainFormAction_NodeLogWindows->setMenu(NodeLogWindows1);
    view->addAction(MainFormAction_NodeLogWindows);
    NodeLogWindows1->addAction(MainFormAction_ShowAllNodeLogWindows);
    NodeLogWindows1->addAction(MainFormAction_HideAllNodeLogWindows);
    NodeLogWindows1->addSeparator();
    connect(NodeLogWindows1, &QMenu::aboutToShow, this, [this] { RefreshNodeLogWindowsMenu(); });

    FWindowMenu = bar->addMenu(tr("Window"));
    for (QAction *a : {MainFormAction_WindowCascade, MainFormAction_WindowTileHorizontal,
                       MainFormAction_WindowTileVertical, MainFormAction_WindowClose, MainFormAction_NextWindow,
                       MainFormAction_PreviousWindow, MainFormAction_AllWindowClose})
        FWindowMenu->addAction(a);
    // WindowMenuPopup appends its list of document windows below this separator, so fixed entries
    // belong above it.
    FWindowMenu->addSeparator();
    connect(FWindowMenu, &QMenu::aboutToShow, this, [this] { WindowMenuPopup(); });

    QMenu *help = bar->addMenu(tr("Help"));
    help->addAction(MainFormAction_About);
    help->addAction(MainFormAction_Contents);
    help->addAction(MainFormAction_CheckNewProgramVersion);
    help->addSeparator();
    help->addAction(MainFormAction_TamogatottKeszulekekLista);

    MainFormPopupMenu = new QMenu(this);
    MainFormPopupMenu->setObjectName(QStringLiteral("MainFormPopupMenu"));
    MainFormPopupMenu->addAction(MainFormAction_AddNetwork);
    MainFormPopupMenu->addAction(MainFormAction_DelNetwork);
    MainFormPopupMenu->addAction(MainFormAction_DelAllNetwork);
    MainFormPopupMenu->addSeparator();
    MainFormPopupMenu->addAction(MainFormAction_ShowAllNetwork);
    MainFormPopupMenu->addAction(MainFormAction_HideAllNetwork);
    connect(MainFormPopupMenu, &QMenu::aboutToShow, this, [this] { UpdatePopupMenu(); });
    // Without the custom policy Qt does not emit customContextMenuRequested. The position arrives
    // in the area's own coordinates, and popup() wants it in screen coordinates.
    FMDIArea->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FMDIArea, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { MainFormPopupMenu->popup(FMDIArea->mapToGlobal(pos)); });
}

void TVerimo2_MainForm::CreateToolBarAndStatusBar()
{
    DeviceNode_ToolBar = addToolBar(tr("Network"));
    DeviceNode_ToolBar->setObjectName(QStringLiteral("DeviceNode_ToolBar"));
    DeviceNode_ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    DeviceNode_ToolBar->addAction(MainFormAction_AddNetwork);
    DeviceNode_ToolBar->addAction(MainFormAction_DetectStartAllNode);
    DeviceNode_ToolBar->addAction(MainFormAction_RQJ2xxxLoggerReader);

    QStatusBar *status = statusBar();
    status->setObjectName(QStringLiteral("MainFormStatusBar"));
    // Minimum widths in pixels; a longer text can still widen its panel. To add a panel, grow this
    // array, the loop bound and FStatusPanels together.
    const int widths[4] = {80, 50, 50, 80};
    for (int i = 0; i < 4; ++i) {
        FStatusPanels[i] = new QLabel(status);
        FStatusPanels[i]->setMinimumWidth(widths[i]);
        status->addWidget(FStatusPanels[i]);
    }
}

// The forms are children of this window, so Qt frees them with it. The waiting parameter form and
// the point editor are also published through program-wide setters, and the destructor takes both
// back. The about form needs the version and build date strings, which the constructor has set by
// now.
void TVerimo2_MainForm::CreateProgramWideForms()
{
    FProgramSettingsForm = new TProgramSettingsForm(this);
    FDeviceWaitingParameterForm = new TDeviceWaitingParameterForm(this);
    SetDeviceWaitingParameterForm(FDeviceWaitingParameterForm);
    FAboutForm = new TAboutForm(this, FVerzioStr, FVerzioDatum);
    FSupportedDevicesForm = new TIsmertKeszulekekListaForm(this);
    // The one point editor every first-generation table frame shares.
    FVMTEditForm = new TVMTEditForm(this);
    SetSharedVMTEditForm(FVMTEditForm);
    FDateSettingsForm = new TDateSettingsForm(this);
}

// Creates both tool windows, gives the log its default place and only then restores the layout,
// because RestoreDockedLayout seeds its records from the geometry the windows have at that moment.
// The check marks are taken from the panels last.
void TVerimo2_MainForm::CreateSystemLogAndNetworkList()
{
    FMainLogForm = new TLogForm(this, false, -1);
    FMainLogForm->setObjectName(QStringLiteral("MainLogForm"));
    FMainLogForm->setWindowTitle(tr("System Log window"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The log starts at the bottom edge of the primary screen: an available height of 1040 puts
    // its top at 1040 - 150 = 890. With no screen the height is taken as 768, which gives 618.
    const int workHeight = screen ? screen->availableGeometry().height() : 768;
    FMainLogForm->setGeometry(0, workHeight - SystemLogHeight, SystemLogWidth, SystemLogHeight);
    // Closing the log from its own window unticks the menu action, which would otherwise still
    // claim it is open.
    FMainLogForm->SetOnLogFormClose([this](QObject *, TCloseAction &) { MainFormAction_MainLogFormShowHide->setChecked(false); });

    FNodeokListForm = new TNodeokListForm(this, true);
    FNodeokListForm->setObjectName(QStringLiteral("NodeokListForm"));
    FNodeokListForm->SetAddNetworkMenuEnabled(true);
    ConnectNetworkListEvents();

    FSettings->RestoreDockedLayout(FMainLogForm, FNodeokListForm);
    // The panel is null if CreateDockPanel had no window to work with, hence the test.
    if (QDockWidget *panel = FSettings->MainLogFormDockPanel()) {
        // isVisibleTo(this) asks whether the panel would show once the main window does. The main
        // window is still hidden during construction, so isVisible() would be false for a panel
        // that is meant to be open.
        MainFormAction_MainLogFormShowHide->setChecked(panel->isVisibleTo(this));
        // The signal's argument is ignored because Qt also sends false when another tab is brought
        // to the front. A panel behind a tab is still open, and only one that is really hidden
        // unticks the action.
        connect(panel, &QDockWidget::visibilityChanged, this, [this, panel](bool) {
            if (!panel->isVisibleTo(this))
                MainFormAction_MainLogFormShowHide->setChecked(false);
        });
    }
    if (QDockWidget *panel = FSettings->ProjectDockPanel()) {
        MainFormAction_ProjectWindowShowHide->setChecked(panel->isVisibleTo(this));
        // Follows the panel both ways, so closing it by its own button and showing it again are
        // both reflected. FDestroying keeps the handler quiet while the destructor deletes the
        // panels.
        connect(panel, &QDockWidget::visibilityChanged, this, [this, panel](bool) {
            if (!FDestroying)
                MainFormAction_ProjectWindowShowHide->setChecked(panel->isVisibleTo(this));
        });
    }
}

// The handlers all capture this window and stay set until the destructor clears them; a handler
// added here needs its reset there too.
void TVerimo2_MainForm::ConnectPortListEvents()
{
    TCommunicationPortList *list = FCommunicationPortsList.get();
    list->SetOnStartUpdateCommList([this](QObject *) { PortListStartUpdate(); });
    list->SetOnUpdateProgressCommList(
        [this](QObject *, const QString &text, TCommUpdateProgressStates code) { PortListProgress(text, code); });
    list->SetOnEndUpdateCommList([this](QObject *) { PortListEndUpdate(); });
    list->SetOnDevicesPortRemoved([this](QObject *, const QString &port) { PortRemoved(port); });
    list->SetOnDevicesPortArrived([this](QObject *, const QString &port) { PortArrived(port); });
    // Queued, so the text is logged from this window's event loop even if the list raises the
    // notice on another thread. It is captured by value because the reference may be gone by then,
    // and Qt drops the call if the window is destroyed first.
    list->SetOnNotice([this](const QString &text) {
        QMetaObject::invokeMethod(this, [this, text] { SystemLog(text); }, Qt::QueuedConnection);
    });
}

// Runs the splash modally while the port list is built. FSplashScreen is set only for that time,
// and the port list handlers test it to choose between the splash and the wait window.
void TVerimo2_MainForm::RunSplashScreen()
{
    auto *splash = new TFormSplashScreen(this);
    splash->SetFadeCloseMode(true);
    splash->SetEventsModeOn(true);
    splash->Delay(700);
    splash->SetDelayMinScreenTime(1500);
    splash->SetVersion(FVerzioStr);
    splash->SetDatum(FVerzioDatum);
    // The build starts once the splash is on the screen, not before, so its first progress text
    // already has a place to appear.
    splash->OnSplashScreenShow = [this](QObject *) {
        if (FStartup.BuildPortList)
            FCommunicationPortsList->CreateComportListAndRefreshUSBModemToListWithThread();
    };
    FSplashScreen = splash;
    splash->exec();
    // Cleared before the delete, so a progress event that comes later goes to the wait window and
    // not to a freed splash.
    FSplashScreen = nullptr;
    delete splash;
}

// One argument ending in ".dat" is an echo file, one ending in ".par" a parameter file;
// otherwise every argument is a flag.
void TVerimo2_MainForm::ProcessCommandLine(const QStringList &aArguments)
{
    // The result is only remembered here, because the viewer should appear after the main window.
    // AfterShowInit uses the flag and clears it.
    if (IsEchoDataFileArgument(aArguments)) {
        FShowEchomapListFormOn = LoadEchoFileForStart(aArguments.first());
        return;
    }
    // The file has to be the sole argument: "a.par LOG_FORM_ON" is read as two flags, of which the
    // first matches nothing and is ignored.
    if (aArguments.size() == 1 && aArguments.first().endsWith(QLatin1String(".par"))) {
        FShowParamEditViewFormOn = LoadParameterFileForStart(aArguments.first());
        return;
    }
    // Flags are compared whole and case-sensitively, may come in any order, and unknown ones are
    // skipped without a message.
    for (const QString &argument : aArguments) {
        if (argument == QLatin1String("DEVID=0"))
            FDevIDPossibleZeroModeOn = true;
        else if (argument == QLatin1String("LOG_FORM_ON"))
            FSettings->SetVisibleOnMainLogForm(true);
    }
}

bool TVerimo2_MainForm::VisibleOnMainLogForm() const
{
    return FSettings->VisibleOnMainLogForm();
}

QDockWidget *TVerimo2_MainForm::ProjectDockPanel() const
{
    return FSettings->ProjectDockPanel();
}

QDockWidget *TVerimo2_MainForm::MainLogFormDockPanel() const
{
    return FSettings->MainLogFormDockPanel();
}

// Creates the form on the first call and does nothing afterwards. It needs the port list and the
// modem services, both made in the constructor, and the destructor deletes it before either.
void TVerimo2_MainForm::EnsureAddNetworkForm()
{
    if (FAddNetworkForm)
        return;
    FAddNetworkForm = new TAddNetworkForm(this);
    FAddNetworkForm->SetDefaultNetworkSettings(FDefaultNetworkSettings);
    FAddNetworkForm->SetCommunicationPortList(FCommunicationPortsList.get());
    FModemServices->Connect(FAddNetworkForm);
}

// ============================================================ port list events

void TVerimo2_MainForm::PortListStartUpdate()
{
    // During start-up the splash reports the progress, so no wait window opens over it.
    if (FSplashScreen)
        return;
    FAltWaitMsgForm->SetMessageTitle(tr("Update Communication Ports list is in progress..."));
    FAltWaitMsgForm->SetMessageStr(QStringLiteral(" "));
    FAltWaitMsgForm->SetCancelAbortGombVisible(false);
    FAltWaitMsgForm->ShowInOwnerFormPoz();
}

void TVerimo2_MainForm::PortListProgress(const QString &aText, TCommUpdateProgressStates aCode)
{
    // The code moves the bar of the splash only; the wait window shows just the text. The event
    // pass at the end leaves user input waiting, so a click cannot start another command in the
    // middle of the list build.
    if (FSplashScreen) {
        FSplashScreen->SetLoadProgressStatusLabelStr(aText);
        if (CodeIn(SplashStepOnCodes, aCode))
            FSplashScreen->StepOn();
        else if (CodeIn(SplashStepOffCodes, aCode))
            FSplashScreen->StepOff();
    }
    if (FAltWaitMsgForm->isVisible())
        FAltWaitMsgForm->SetMessageStr(aText);
    // The splash and the wait window repaint while the list is built.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TVerimo2_MainForm::PortListEndUpdate()
{
    if (FSplashScreen) {
        FSplashScreen->SetLoadProgressStatusLabelStr(tr("Complete."));
        FSplashScreen->CloseWithFadeIfNeed();
    }
    // The wait window is absent when the build ran under the splash, so it is closed only if it
    // was really shown.
    if (FAltWaitMsgForm->isVisible())
        FAltWaitMsgForm->Close();
}

void TVerimo2_MainForm::PortRemoved(const QString &aPortName)
{
    // Finds the network by the name of its port and stops at the first match. The window is only
    // switched to its modem error state, and the network stays in the list so that PortArrived can
    // switch it back when the same port name returns.
    for (const auto &item : FNodeLists)
        if (item->ComEngine() && item->ComEngine()->Port() == aPortName) {
            if (item->NodeForm())
                item->NodeForm()->SetEnableDisableFormAtModemError(false);
            break;
        }
    // A modem dialog open on the vanished port is closed as cancelled, since it has nothing left
    // to talk to. One on another port stays open.
    TKUL702AdditionalModemSettingsForm *modem = FModemServices->ModemForm();
    if (modem && modem->isVisible() && modem->ComPortName() == aPortName)
        modem->CloseFormCancelNotDoAnything();
}

void TVerimo2_MainForm::PortArrived(const QString &aPortName)
{
    // The counterpart of PortRemoved: the match is by name, so a modem that comes back under a
    // different port name does not revive its network.
    for (const auto &item : FNodeLists)
        if (item->ComEngine() && item->ComEngine()->Port() == aPortName) {
            if (item->NodeForm())
                item->NodeForm()->SetEnableDisableFormAtModemError(true);
            break;
        }
}

// ============================================================ show, close

void TVerimo2_MainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    SystemLog(tr("Program started."));
    // Queued, so that the follow-up work runs from the event loop after the show event has been
    // handled.
    QMetaObject::invokeMethod(this, [this] { AfterShowInit(); }, Qt::QueuedConnection);
}

// Can run more than once, as each show event queues it. Repeats do no harm: the add network form
// is created only if missing, and the start flags are cleared on first use, so a file given on the
// command line opens a single time.
void TVerimo2_MainForm::AfterShowInit()
{
    activateWindow();
    EnsureAddNetworkForm();
    if (FShowEchomapListFormOn) {
        FShowEchomapListFormOn = false;
        // The viewer exists already: it is shown, not run modally.
        if (EchoMapFileViewer())
            EchoListMapViewerExecute();
    } else if (FShowParamEditViewFormOn) {
        FShowParamEditViewFormOn = false;
        if (FDeviceParamViewAndEditForm)
            FDeviceParamViewAndEditForm->show();
    }
}

// Brings the whole program back to the front: minimized windows first, then the main window if it
// was hidden or is still minimized.
void TVerimo2_MainForm::ApplicationRestore()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->isVisible() && w->isMinimized())
            w->showNormal();
    if (isHidden())
        show();
    if (isMinimized())
        showNormal();
    // An open modal dialog is raised in place of the main window. It blocks the main window's
    // input, so activating that one would leave the user with a window that does not respond.
    QWidget *front = QApplication::activeModalWidget();
    if (!front || !front->isVisible())
        front = this;
    front->raise();
    front->activateWindow();
}

void TVerimo2_MainForm::closeEvent(QCloseEvent *event)
{
    // The window disappears at once, while the closing of the other windows and the saving below
    // still take their time.
    hide();
    // The reader goes without its questions before the settings are written.
    if (FLoggerReader && TFamilyWindowHooks::Instance().LoggerReader)
        TFamilyWindowHooks::Instance().LoggerReader.CloseWithoutQuery(FLoggerReader);
    // No device window outlives the main window.
    for (const auto &item : FNodeLists)
        if (item->NodeForm())
            item->NodeForm()->CloseAllDeviceWindows();
    // An empty file name means there is nowhere to save to, and the step is skipped without a
    // message.
    const QString settingsFile = FSettings->SaveLoadSettingsFileName();
    if (!settingsFile.isEmpty() && !FSettings->SaveSettingsFile(settingsFile))
        // The window and its layout are gone once the program ends: the user learns now
        // that they were not kept, and why.
        DialogService().MessageDlg(tr("The settings file could not be saved:\r\n%1\r\n%2\r\nThe previous file is "
                                      "unchanged.")
                                       .arg(QDir::toNativeSeparators(settingsFile), FSettings->ErrorString()),
                                   mtError, {mbOK});
    // Kept apart from the settings file, so the language choice is passed on for saving even when
    // writing that file failed.
    if (FStartup.LanguagePack)
        FStartup.LanguagePack->SaveLanguageID(ProgramRegistryPath());
    // No step above can refuse the close: a failed save is reported, and the program still ends.
    event->accept();
}

// ============================================================ actions

bool TVerimo2_MainForm::IsFastPageRWModeEnabled() const
{
    return MainFormAction_FastPageRWModeEnabled->isChecked();
}

bool TVerimo2_MainForm::AskYesNo(const QString &aText) const
{
    // Anything but an explicit Yes, such as closing the box, counts as No.
    return DialogService().MessageDlg(aText, mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

// Does nothing while there is no system log, which covers both the early part of the constructor
// and the end of the destructor, so callers need no test of their own.
void TVerimo2_MainForm::SystemLog(const QString &aMsg)
{
    if (FMainLogForm)
        FMainLogForm->Add_Log(QStringLiteral("SYS"), aMsg, LogClass_AutoByClassName);
}

void TVerimo2_MainForm::DelNetworkExecute()
{
    TOneNetworksNodeItem *item = ActiveNodeItem();
    if (!item)
        return;
    // The id is copied before the question, because the record behind item may be gone by the time
    // the box closes.
    const int32_t id = item->NodeID();
    if (!AskYesNo(Format(tr("Are you sure you want to delete %0.2d Node?"), {id}, TFormatSettings::Invariant())))
        return;
    // The question box may have let the list change: look the network up again.
    for (size_t i = 0; i < FNodeLists.size(); ++i)
        if (FNodeLists[i]->NodeID() == id) {
            // The index is valid only until the list changes, so the loop ends right after the
            // deletion.
            DeleteNetwork(int32_t(i));
            break;
        }
}

void TVerimo2_MainForm::DelAllNetworkExecute()
{
    if (AskYesNo(tr("Are you sure you want to delete all the Node?")))
        DeleteAllNetworks();
}

void TVerimo2_MainForm::DetectStartAllNodeExecute()
{
    for (const auto &item : FNodeLists)
        if (item->NodeForm())
            item->NodeForm()->NodeDetectStart();
}

void TVerimo2_MainForm::TryConnectExecute()
{
    if (TOneNetworksNodeItem *item = ActiveNodeItem())
        item->NodeForm()->TryConnectToCommunicationPort();
}

void TVerimo2_MainForm::DisconnectExecute()
{
    if (TOneNetworksNodeItem *item = ActiveNodeItem())
        item->NodeForm()->DisconnectFromCommunicationPort();
}

void TVerimo2_MainForm::ProjectWindowShowHideExecute()
{
    QDockWidget *panel = FSettings->ProjectDockPanel();
    if (!panel)
        return;
    // The new state comes from the panel, not from the action, whose check mark Qt has already
    // toggled by now. Reading the panel again afterwards sets the mark to what really happened.
    panel->setVisible(!panel->isVisibleTo(this));
    MainFormAction_ProjectWindowShowHide->setChecked(panel->isVisibleTo(this));
}

void TVerimo2_MainForm::ShowAllNodeLogWindowsExecute()
{
    // Networks whose window does not allow a log are passed over inside SetNodeLogFormVisible, so
    // this shows as many as it can without an error.
    for (const auto &item : FNodeLists)
        item->SetNodeLogFormVisible(true);
}

void TVerimo2_MainForm::HideAllNodeLogWindowsExecute()
{
    for (const auto &item : FNodeLists)
        item->SetNodeLogFormVisible(false);
}

void TVerimo2_MainForm::OnOffNodeLogWindowsExecute(QAction *aItem, bool aChecked)
{
    if (!aItem)
        return;
    // The entry has toggled its own check already: aChecked is the wanted state.
    TOneNetworksNodeItem *item = NodeItemByID(aItem->data().toInt() - NodeLogMenuTagBase);
    // The network has been deleted since the entry was made, so the toggle is undone.
    if (!item) {
        aItem->setChecked(!aChecked);
        return;
    }
    item->SetNodeLogFormVisible(aChecked);
    // The setter may ignore the request, when the device list window is gone or does not allow its
    // log. Reading the state back keeps the entry from showing a tick for a log that did not open.
    aItem->setChecked(item->NodeLogFormVisible());
}

// Runs each time the menu opens, because a log can also be shown or closed without the menu. A
// network without an entry is skipped, and Show All and Hide All are greyed while the list is
// empty.
void TVerimo2_MainForm::RefreshNodeLogWindowsMenu()
{
    for (const auto &item : FNodeLists)
        if (QAction *entry = item->NodeLogFormMenuItem()) {
            entry->setChecked(item->NodeLogFormVisible());
            entry->setEnabled(item->NodeLogFormEnabled());
        }
    MainFormAction_ShowAllNodeLogWindows->setEnabled(!FNodeLists.empty());
    MainFormAction_HideAllNodeLogWindows->setEnabled(!FNodeLists.empty());
}

void TVerimo2_MainForm::UpdatePopupMenu()
{
    // The popup's entries are the actions themselves: Add, Del and Del All follow them.
    MainFormAction_ShowAllNetwork->setVisible(false);
    MainFormAction_HideAllNetwork->setVisible(false);
}

void TVerimo2_MainForm::ToolsMenuPopup()
{
    // The viewer can be closed by its own button, which does not touch the action, so the tick is
    // worked out afresh whenever the menu opens.
    MainFormAction_RecordViewer->setChecked(FRecordViewer && FRecordViewer->isVisible());
}

// The Window menu lists the document windows after its separator.
void TVerimo2_MainForm::WindowMenuPopup()
{
    // These are the entries of the previous opening. Deleting an action also takes it out of the
    // menu, and the list is cleared so that no entry is deleted twice.
    for (QAction *entry : FWindowListEntries)
        delete entry;
    FWindowListEntries.clear();
    const QList<QMdiSubWindow *> subs = FMDIArea->subWindowList();
    for (QMdiSubWindow *sub : subs) {
        if (!sub->isVisible())
            continue;
        QAction *entry = FWindowMenu->addAction(sub->windowTitle());
        entry->setCheckable(true);
        entry->setChecked(sub == FMDIArea->currentSubWindow());
        // The entry holds a guarded pointer: a document window closed after the list was made
        // turns it null, and choosing the entry then does nothing.
        connect(entry, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                FMDIArea->setActiveSubWindow(sub);
        });
        FWindowListEntries.append(entry);
    }
}

bool TVerimo2_MainForm::DocumentTabsVisible() const
{
    // In tabbed view the area keeps its tab bar as a direct child. The search stops at that level,
    // so tab bars inside the documents are not mistaken for it. isHidden() is used because
    // isVisible() would also be false while the main window itself is not shown.
    auto *tabs = FMDIArea->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    return tabs && !tabs->isHidden();
}

// Creates the record viewer once through its slot, then shows it again each time.
void TVerimo2_MainForm::RecordViewerExecute()
{
    const auto &slot = TFamilyWindowHooks::Instance().RecordViewer;
    if (!FRecordViewer && slot)
        FRecordViewer = slot(this);
    // Reached when no slot is registered or the slot returned nothing. The action is checkable and
    // has ticked itself on the click, so the tick is taken back.
    if (!FRecordViewer) {
        MainFormAction_RecordViewer->setChecked(false);
        return;
    }
    // show() alone would leave a minimized window minimized, so that case needs showNormal().
    if (FRecordViewer->isMinimized())
        FRecordViewer->showNormal();
    else
        FRecordViewer->show();
    FRecordViewer->raise();
    FRecordViewer->activateWindow();
    // Choosing the entry while the viewer is open unticks it by itself; setting it again keeps the
    // tick true to the open viewer.
    MainFormAction_RecordViewer->setChecked(true);
}

// Creates the logger reader through its slot, or brings the existing one back.
void TVerimo2_MainForm::LoggerReaderExecute()
{
    const TFamilyWindowHooks::TLoggerReaderSlot &slot = TFamilyWindowHooks::Instance().LoggerReader;
    if (!slot)
        return;
    // The reader gets the raw pointer of the port list without owning it, so it must be gone
    // before the list is. closeEvent closes it and the destructor deletes whatever is left.
    if (!FLoggerReader)
        FLoggerReader = slot.Create(this, FCommunicationPortsList.get());
    // The slot may fail to create a reader; then nothing is shown, and the next call tries again.
    if (!FLoggerReader)
        return;
    if (FLoggerReader->isMinimized())
        FLoggerReader->showNormal();
    else
        FLoggerReader->show();
    FLoggerReader->raise();
    FLoggerReader->activateWindow();
}

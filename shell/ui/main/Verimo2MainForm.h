#pragma once

#include "CommPortListHolder.h"
#include "MainFormSettings.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class QToolButton;
class TAboutForm;
class TAddNetworkForm;
class TAddNetworkModemServices;
class TBaseSplashScreenForm;
class TDateSettingsForm;
class TDeviceHozzaferesForm;
class TDeviceWaitingParameterForm;
class TIsmertKeszulekekListaForm;
class TLanguagePack;
class TLogForm;
class TMainFormSettings;
class TNodeListForm;
class TNodeNetworkSettingsHolder;
class TNodeokListForm;
class TOneNetworksNodeItem;
class TProgramSettingsForm;
class TVMTEditForm;
class THARTNetwork;

// What the program entry (or a test) gives the main window.
struct TMainFormStartup
{
    // The command-line arguments, program name excluded.
    QStringList Arguments;
    // The language pack of the Language menu and of the LanguageID written at close;
    // none: no Language entries and nothing written.
    TLanguagePack *LanguagePack = nullptr;
    // The splash screen runs during creation and starts the port list build. Without
    // it the build starts at once and reports to the wait message window.
    bool ShowSplash = true;
    bool BuildPortList = true;
    // Makes the port list; left empty, the computer's own.
    std::function<std::unique_ptr<TCommunicationPortList>(QObject *AOwner)> PortListFactory;
    // Makes a network's HART network; left empty, a plain THARTNetwork.
    std::function<THARTNetwork *(QObject *AOwner, int32_t aNodeID)> NetworkFactory;
    // Lines for the system log from before the window existed.
    QStringList StartupNotes;
    // What the user must be told of the start (a settings file set back): each goes to
    // the system log and into a warning box.
    QStringList StartupWarnings;
};

// The program's main window: a tabbed document area holding one device list
// window per network (at most ten), dock areas left, right and bottom for the
// network list and the log windows, the menus, tool bar and status bar. It owns
// the networks, the port list, the default network settings and the program-wide
// dialogs. GUI thread only.
class TVerimo2_MainForm : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int32_t MaxNodeNums = 10;
    // Menu entries of the node log windows carry node id + this.
    static constexpr int32_t NodeLogMenuTagBase = 1011;

    TVerimo2_MainForm(QWidget *AOwner, TMainFormStartup aStartup);
    ~TVerimo2_MainForm() override;

    QString VerzioStr() const { return FVerzioStr; }
    QString VerzioDatum() const { return FVerzioDatum; }
    bool IsFastPageRWModeEnabled() const;

    // --- networks
    bool AddNetwork();
    bool DeleteNetwork(int32_t aIndex);
    bool DeleteNetworkByNodeID(int32_t aNodeID);
    void DeleteAllNetworks();
    void UpdateNetworkActions();
    int32_t NodeNums() const { return FNodeNums; }
    int32_t NodeIDNums() const { return FNodeIDNums; }
    const std::vector<std::unique_ptr<TOneNetworksNodeItem>> &NodeLists() const { return FNodeLists; }
    TOneNetworksNodeItem *NodeItemByID(int32_t aNodeID) const;
    // The network whose device list window is the active document; none when none is.
    TOneNetworksNodeItem *ActiveNodeItem() const;

    // --- the add-network dialog's modem services
    int32_t MoreModemSettingsClick(QObject *Sender, QString &aPort, int32_t aMode);
    bool MoreModemSettingsSendCmd(QObject *Sender, const QString &aPort, int32_t aMode, bool aLP, bool aRS);
    bool MoreModemSettingsRefreshStatus(QObject *Sender, const QString &aPort, int32_t aMode, bool &aLP, bool &aRS);
    TAddNetworkModemServices *ModemServices() const { return FModemServices; }

    // --- command line results
    bool DevIDPossibleZeroModeOn() const { return FDevIDPossibleZeroModeOn; }
    bool VisibleOnMainLogForm() const;
    bool ShowParamEditViewFormOn() const { return FShowParamEditViewFormOn; }
    bool ShowEchomapListFormOn() const { return FShowEchomapListFormOn; }

    // A refused second start asks this: minimised windows come back, the main
    // window comes forward.
    void ApplicationRestore();
    // Run (queued) after each show.
    virtual void AfterShowInit();

    // --- components, for the entry and tests
    QMdiArea *MDIArea() const { return FMDIArea; }
    TCommunicationPortList *CommunicationPortsList() const { return FCommunicationPortsList.get(); }
    TNodeNetworkSettingsHolder *DefaultNetworkSettings() const { return FDefaultNetworkSettings; }
    TMainFormSettings *Settings() const { return FSettings; }
    TLogForm *SystemLogForm() const { return FMainLogForm; }
    TNodeokListForm *NodeokListForm() const { return FNodeokListForm; }
    QDockWidget *ProjectDockPanel() const;
    QDockWidget *MainLogFormDockPanel() const;
    TAddNetworkForm *AddNetworkForm() const { return FAddNetworkForm; }
    TAboutForm *AboutForm() const { return FAboutForm; }
    TIsmertKeszulekekListaForm *SupportedDevicesForm() const { return FSupportedDevicesForm; }
    TProgramSettingsForm *ProgramSettingsForm() const { return FProgramSettingsForm; }
    // The linearisation point editor every first-generation table frame shares.
    TVMTEditForm *VMTEditForm() const { return FVMTEditForm; }
    TDeviceHozzaferesForm *AltWaitMsgForm() const { return FAltWaitMsgForm; }
    QMenu *NodeLogWindowsMenu() const { return NodeLogWindows1; }
    QMenu *ToolsMenu() const { return FToolsMenu; }
    // The echo data file viewer while one exists.
    QWidget *EchoMapFileViewer() const;
    QMenu *PopupMenu() const { return MainFormPopupMenu; }
    QToolBar *ToolBar() const { return DeviceNode_ToolBar; }
    QLabel *StatusPanel(int aIndex) const { return FStatusPanels[aIndex]; }
    // Refreshes the node log windows menu as when it opens.
    void RefreshNodeLogWindowsMenu();
    // Sets the popup entries as when the popup opens.
    void UpdatePopupMenu();
    // Hides or shows the document tabs.
    bool DocumentTabsVisible() const;

    QAction *MainFormAction_AddNetwork = nullptr;
    QAction *MainFormAction_DelNetwork = nullptr;
    QAction *MainFormAction_DelAllNetwork = nullptr;
    QAction *MainFormAction_DetectStartAllNode = nullptr;
    QAction *MainFormAction_ShowAllNetwork = nullptr;
    QAction *MainFormAction_HideAllNetwork = nullptr;
    QAction *MainFormAction_TryConnect = nullptr;
    QAction *MainFormAction_Disconnect = nullptr;
    QAction *MainFormAction_Exit = nullptr;
    QAction *MainFormAction_ProjectWindowShowHide = nullptr;
    QAction *MainFormAction_MainLogFormShowHide = nullptr;
    QAction *MainFormAction_NodeLogWindows = nullptr;
    QAction *MainFormAction_ShowAllNodeLogWindows = nullptr;
    QAction *MainFormAction_HideAllNodeLogWindows = nullptr;
    QAction *MainFormAction_TamogatottKeszulekekLista = nullptr;
    QAction *MainFormAction_About = nullptr;
    QAction *MainFormAction_ProgramBeallitasokPreferencies = nullptr;
    QAction *MainFormAction_ToolsMenu = nullptr;
    QAction *MainFormAction_ParamterEditorAndViewer = nullptr;
    QAction *MainFormAction_RecordViewer = nullptr;
    QAction *MainFormAction_EchoListMapViewer = nullptr;
    QAction *MainFormAction_OldEchoListMapViewer = nullptr;
    QAction *MainFormAction_LaserDistanceMeter = nullptr;
    QAction *MainFormAction_RQJ2xxxLoggerReader = nullptr;
    // The record viewer the Tools menu made, or null.
    QWidget *RecordViewer() const { return FRecordViewer.data(); }
    QAction *MainFormAction_FastPageRWModeEnabled = nullptr;
    QAction *MainFormAction_FastPageRWModeDisabled = nullptr;
    QAction *MainFormAction_NextWindow = nullptr;
    QAction *MainFormAction_PreviousWindow = nullptr;
    QAction *MainFormAction_AllWindowClose = nullptr;
    QAction *MainFormAction_WindowClose = nullptr;
    QAction *MainFormAction_WindowCascade = nullptr;
    QAction *MainFormAction_WindowTileHorizontal = nullptr;
    QAction *MainFormAction_WindowTileVertical = nullptr;
    QAction *MainFormAction_WindowMinimizeAll = nullptr;
    QAction *MainFormAction_WindowArrange = nullptr;
    QAction *MainFormAction_CheckNewProgramVersion = nullptr;
    QAction *MainFormAction_Contents = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // --- creation (Verimo2MainForm.cpp)
    void CreateActions();
    void CreateMenus();
    void CreateToolBarAndStatusBar();
    void CreateProgramWideForms();
    void CreateSystemLogAndNetworkList();
    void ConnectPortListEvents();
    void RunSplashScreen();
    void ProcessCommandLine(const QStringList &aArguments);
    void EnsureAddNetworkForm();
    QAction *NewAction(const QString &aCaption, const QString &aCategory, bool aEnabled = true, bool aVisible = true);

    // --- port list events
    void PortListStartUpdate();
    void PortListProgress(const QString &aText, TCommUpdateProgressStates aCode);
    void PortListEndUpdate();
    void PortRemoved(const QString &aPortName);
    void PortArrived(const QString &aPortName);

    // --- actions
    void DelNetworkExecute();
    void DelAllNetworkExecute();
    void DetectStartAllNodeExecute();
    void TryConnectExecute();
    void DisconnectExecute();
    void ProjectWindowShowHideExecute();
    void ShowAllNodeLogWindowsExecute();
    void HideAllNodeLogWindowsExecute();
    void OnOffNodeLogWindowsExecute(QAction *aItem, bool aChecked);
    // --- tool windows (Verimo2MainFormTools.cpp)
    // Loads a parameter file given on the command line into a viewer kept for after
    // the start; true when it loaded.
    bool LoadParameterFileForStart(const QString &aFileName);
    void ParamterEditorAndViewerExecute();
    // Loads an echo data file given on the command line into a viewer kept for after
    // the start; true when it loaded.
    bool LoadEchoFileForStart(const QString &aFileName);
    void EchoListMapViewerExecute();
    void ToolsMenuPopup();
    void WindowMenuPopup();
    bool AskYesNo(const QString &aText) const;
    void SystemLog(const QString &aMsg);

    // --- networks (Verimo2MainFormNetworks.cpp)
    void BindNodeListForm(TOneNetworksNodeItem *aItem);
    void ConnectNetworkListEvents();
    void AddNodeLogMenuItem(TOneNetworksNodeItem *aItem);
    void FreeNetworkWindows(TOneNetworksNodeItem *aItem);
    TOneNetworksNodeItem *NodeItemByForm(const QObject *aForm) const;
    std::vector<TNodeLogFormEntry> NodeLogFormEntries() const;

    TMainFormStartup FStartup;
    QString FVerzioStr;
    QString FVerzioDatum;
    TMainFormSettings *FSettings = nullptr; // child
    std::unique_ptr<TCommunicationPortList> FCommunicationPortsList;
    TCommPortListEventLink *FPortListLink = nullptr; // child
    std::vector<std::unique_ptr<TOneNetworksNodeItem>> FNodeLists;
    int32_t FNodeIDNums = 0;
    int32_t FNodeNums = 0;
    TNodeokListForm *FNodeokListForm = nullptr; // in its dock panel
    TLogForm *FMainLogForm = nullptr;           // in its dock panel
    bool FDevIDPossibleZeroModeOn = false;
    bool FShowEchomapListFormOn = false;
    bool FShowParamEditViewFormOn = false;
    TNodeNetworkSettingsHolder *FDefaultNetworkSettings = nullptr; // child
    QPointer<QWidget> FDeviceParamViewAndEditForm;
    TAddNetworkModemServices *FModemServices = nullptr; // child
    TAddNetworkForm *FAddNetworkForm = nullptr;         // child, made on first need
    TDeviceHozzaferesForm *FAltWaitMsgForm = nullptr;   // child
    QPointer<TBaseSplashScreenForm> FSplashScreen;      // only during creation
    TProgramSettingsForm *FProgramSettingsForm = nullptr;
    TDeviceWaitingParameterForm *FDeviceWaitingParameterForm = nullptr;
    TAboutForm *FAboutForm = nullptr;
    TIsmertKeszulekekListaForm *FSupportedDevicesForm = nullptr;
    TDateSettingsForm *FDateSettingsForm = nullptr;
    TVMTEditForm *FVMTEditForm = nullptr;
    bool FDestroying = false;
    QPointer<QWidget> FLoggerReader; // through the logger reader slot
    void LoggerReaderExecute();
    QPointer<QWidget> FRecordViewer; // through the record viewer slot; kept while the program runs
    void RecordViewerExecute();

    QMdiArea *FMDIArea = nullptr;
    QMenu *MainFormPopupMenu = nullptr;
    QMenu *NodeLogWindows1 = nullptr;
    QMenu *FLanguageMenu = nullptr;
    QMenu *FToolsMenu = nullptr;
    QMenu *FWindowMenu = nullptr;
    QList<QAction *> FWindowListEntries;
    QToolBar *DeviceNode_ToolBar = nullptr;
    QLabel *FStatusPanels[4] = {};
    QActionGroup *FFastPageGroup = nullptr;
};

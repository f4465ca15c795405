#pragma once

#include "AddNetworkForm.h"
#include "Format.h"
#include "HARTIdentWriteKeeper.h"
#include "HandlerLinkSet.h"
#include "HARTNetworkHandlerStack.h"
#include "HARTNetworkTypes.h"
#include "LogForm.h"
#include "LogModel.h"
#include "RecordingSettingsWindow.h"

#include <QDateTime>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class TAddNetworkForm;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QHelpEvent;
class QTreeWidget;
class QTreeWidgetItem;
class TComEngine;
struct TDevice;
class TDeviceHozzaferesForm;
class TDev_HartGeneric;
class THARTNetwork;
class THART_Generic;
class TNodeNetworkSettingsHolder;
class TNodeStatusBar;
class TScanningNetworkForm;
class TStatusLed;

using TChangeNodeSettingsEvent =
    std::function<void(QObject *Sender, const QString &oldComportNev, const QString &NewComportNev, int32_t ID)>;
using TCloseNodeDeviceListFormEvent = std::function<void(QObject *Sender, int32_t ID)>;
using TAddDeviceToNodeEvent =
    std::function<void(QObject *Sender, int32_t Node_ID, int32_t Dev_ID, const QString &DeviceName,
                       const TDevice &Dev, uint8_t NewDeviceNum, const QString &status_str)>;
using TEndDeviceDetectEvent = std::function<void(QObject *Sender, int32_t Node_ID, int32_t NewDevNum)>;
using TMeasWinCHStateChangeEvent =
    std::function<void(QObject *Sender, int32_t Node_ID, int32_t Dev_ID, bool new_mwinstate)>;

// The window of one network: the devices detection found, one row each, the
// transport state, and the commands that detect devices, poll them, change the
// network's settings, open and close the port and open a device's windows.
//
// It lives in a subwindow of the main window's tabbed document area. It never talks
// to a device itself: everything goes through its network and the device
// controllers. GUI thread only.
//
// Life: construct with the node id; the main window then binds it (port name,
// network, log window, settings, events). No network or transport event reaches it
// before the first detection, which installs the full hook set.
//
// Rows: column 0 holds the row's check box (measurement window wanted) and its row
// state (TRowState) in the item's data; a usable row is one in state 1 or 3.
class TNodeListForm : public QWidget
{
    Q_OBJECT
public:
    enum TRowState : uint8_t {
        rsNew = 0,           // just added
        rsUsable = 1,        // identified, non-zero device id
        rsNoDevice = 2,      // no device object, or device id 0 refused
        rsZeroIdAccepted = 3, // device id 0 in the device-id-zero mode
        rsAddressConflict = 4,
        rsDeleted = 5,
    };
    enum TColumn { colNo = 0, colAddress, colTag, colDescriptor, colDate, colMessage, colStatus, colFactory,
                   colDevType, colDevID, ColumnCount };
    // The measurement window's size.
    static constexpr int MeasWindowWidth = 240;
    static constexpr int MeasWindowHeight = 260;

    TNodeListForm(QWidget *AOwner, int32_t aNodeID);
    ~TNodeListForm() override;

    // --- properties ---
    int32_t MyFORM_ID() const { return FMyID; }
    QString FormTitleComName() const { return FComNev; }
    void SetFormTitleComName(const QString &Value);
    // Owned from binding on (freed with the window).
    THARTNetwork *HartNetwork() const { return FHartNetworks; }
    void SetHartNetwork(THARTNetwork *Value);
    // Not owned. Assigned: Log Window On/Off is visible and enabled.
    TLogForm *LogForm() const { return FLogForm; }
    void SetLogForm(TLogForm *Value);
    // The program's system log window (not owned); transport messages go there too.
    void SetSystemLogForm(TLogForm *Value) { FSystemLogForm = Value; }
    // The program's add-network dialog (not owned), with which Node Settings edits
    // this network's settings.
    void SetNodeSettingsDialog(TAddNetworkForm *Value) { FNodeSettingsDialog = Value; }
    bool DownloadAutomatikDeviceInfoTagAndMessage() const { return FAutomatikDeviceTagAndMessageOn; }
    void SetDownloadAutomatikDeviceInfoTagAndMessage(bool Value) { FAutomatikDeviceTagAndMessageOn = Value; }
    bool DownloadDeviceStatusAutomatikATDShowDevicePrgWin() const { return FAutomatikDeviceStatusLekeresOn; }
    void SetDownloadDeviceStatusAutomatikATDShowDevicePrgWin(bool Value) { FAutomatikDeviceStatusLekeresOn = Value; }
    TNodeNetworkSettingsHolder *MyNodeNetworkSettings() const { return FMyNodeNetworkSettings; }
    // Copies the settings into the window's own holder.
    void SetMyNodeNetworkSettings(TNodeNetworkSettingsHolder *Value);
    bool ImHide() const { return FMyHide; }
    // The device-list window of the network's transport engine, when it is one.
    TComEngine *ComEngine() const;

    void SetOnChangeNodeSettings(TChangeNodeSettingsEvent v) { FChangeNodeSettings = std::move(v); }
    void SetOnCloseNodeDeviceForm(TCloseNodeDeviceListFormEvent v) { FNodeDeviceFormClose = std::move(v); }
    void SetOnAddDeviceToNode(TAddDeviceToNodeEvent v) { FAddDeviceToNodeEvent = std::move(v); }
    void SetOnDeviceDetectEnd(TEndDeviceDetectEvent v) { FDeviceDetectEndEvent = std::move(v); }
    void SetOnDeviceMeasWinChangeCheckedState(TMeasWinCHStateChangeEvent v) { FDeviceMWinCHChangeEvent = std::move(v); }

    // --- operations of the main window ---
    void ProgWindowOnOFF(int32_t dev_ID, bool on_off);
    void MeasWindowOnOFF(int32_t dev_ID, bool on_off);
    // Polling ends and every window of the network's devices closes (the program ends).
    void CloseAllDeviceWindows();
    // Both run the Polling action when it is enabled (it toggles).
    void PollingON();
    void PollingOFF();
    void NodeSettingsShow();
    void NodeDetectStart();
    void NodeDetectStop();
    void TryConnectToCommunicationPort();
    void DisconnectFromCommunicationPort();
    void SetEnableDisableFormAtModemError(bool aFormEnabled);
    bool IsFormDisabledAtModemError() const { return FErrorModem; }
    // Whether the log window shows; also sets Log Window On/Off's check.
    bool IsLogWindowOn();
    bool IsLogWindowEnabled() const;
    bool SetLogWindowOnOffState(bool aLogWindowOn);
    // Hides the window (its subwindow in the document area) / shows it again.
    void FormElrejt();
    void FormMutat();
    // The window's caption: "Node %0.2d[%s] - Device list...".
    QString NodeCaption() const;
    // A polling wait in ms as "h:mm.ss,t" (each part one byte).
    static QString PollingWaitText(uint32_t aMs);
    // The clock of the settings save's re-read rule (tests set their own).
    void SetSettingsClock(std::function<QDateTime()> aClock) { FSettingsClock = std::move(aClock); }
    // Seconds as "h:mm:ss".
    static QString SecToHourMinSecStr(uint32_t aSeconds);
    // Panels 1 to 3 of the recording status bar.
    QString RecordingPanelText(int aPanel) const;
    // The recording window kept while a background recording runs.
    bool RecordingWindowKept() const;
    // The Recording command (also a double-click on the recording status bar).
    void RecordingCommand();
    // The 240 x 260 rectangle measurement windows open at.
    QRect MeasWindowRect() const;

    // --- the hook sets (see the class comment) ---
    // Every transport and network handler of the window but the recording ones.
    void HookAllEvents();
    // Takes the network part off (detection, device changed, frame error, batches,
    // polling); the transport and the device window show/close handlers stay.
    void UnhookNetworkEvents();
    // Takes every handler off the network and the transport.
    void UnhookAllEvents();
    bool NetworkEventsHooked() const { return FNetworkLink != nullptr; }
    // The link the network part listens through (null while it is off).
    THARTNetworkEventLinks *NetworkLink() const { return FNetworkLink; }
    bool TransportEventsHooked() const { return !FTransportLinks.Empty(); }
    // False while detection, a batch or the port opening runs.
    bool FormEnabled() const;

    // --- rows ---
    int32_t RowCount() const;
    QTreeWidgetItem *Row(int32_t r) const;
    uint8_t RowState(int32_t r) const;
    bool RowUsable(int32_t r) const;
    // Stores the state when it differs and recolours the row.
    void SetRowState(int32_t r, uint8_t aState);
    bool RowTicked(int32_t r) const;
    // The selected row, -1 when none.
    int32_t SelectedRow() const;
    // The row of device index i from detection.
    // aLogAdded: the device's arrival is logged (once per device: a rebuilt row is not).
    void AddDeviceToListView(int32_t i, bool aLogAdded = true);
    // Row i again from its engine (returns a row in state 4 or 5 to 1).
    void RefreshDeviceInListView(int32_t i);
    void ClearDeviceList();
    // The status text rule.
    void SetDeviceStatusStr(int32_t r, const QString &aText);

    // --- the action-state rules ---
    void DeviceListViewSelectItem(QTreeWidgetItem *Item, bool Selected);
    void DeviceListViewPopupMenuPopup();
    void DeviceListViewChange();
    void TrendActionStates();

    // --- device window events (the network reports them) ---
    void DevProgWinShow(int32_t NodeID, int32_t DevID);
    void DevProgWinClose(int32_t NodeID, int32_t DevID);
    void DevCalWinShow(int32_t NodeID, int32_t DevID);
    void DevCalWinClose(int32_t NodeID, int32_t DevID);

    // --- components ---
    QToolBar *DeviceNode_ToolBar = nullptr;
    QWidget *BottomClientPanel = nullptr;
    QStatusBar *RecordingStatusBar = nullptr;
    TStatusLed *RecordingLED = nullptr;
    TStatusLed *RecordingSampledLED = nullptr;
    QGroupBox *DeviceListGroupBox = nullptr;
    QTreeWidget *DeviceListView = nullptr;
    QLineEdit *DeviceList_Edit = nullptr;
    TNodeStatusBar *NodeStatusBar = nullptr;
    QMenu *DeviceListViewPopupMenu = nullptr;
    QMenu *DeviceSettingSubMenu = nullptr;
    TScanningNetworkForm *ScanningNetworkForm() const { return FScanningNetworkForm; }
    TDeviceHozzaferesForm *DeviceHozzaferesForm() const { return FDeviceHozzaferesForm; }
    TDeviceHozzaferesForm *WaitConnectForm() const { return FWaitConnectDHF; }

    QAction *Action_DeviceSettings = nullptr;
    QAction *Action_LoadDeviceSettingsFromFile = nullptr;
    QAction *Action_SaveDeviceSettingsToFile = nullptr;
    QAction *Action_TrendWindowOn = nullptr;
    QAction *Action_TrendWindowClose = nullptr;
    QAction *Action_AllTrendWindowOn = nullptr;
    QAction *Action_AllTrendWindowClose = nullptr;
    QAction *Action_ShowDeviceStatusWindow = nullptr;
    QAction *Action_DeviceUserCalibration = nullptr;
    QAction *Action_DeviceDetecting = nullptr;
    QAction *Action_PollingStartStop = nullptr;
    QAction *Action_NodeSettings = nullptr;
    QAction *Action_LogWindowOnOff = nullptr;
    QAction *Action_HideNodeCloseNode = nullptr;
    QAction *Action_ShowDeviceMarkersWindow = nullptr;
    QAction *Action_DeviceRecording = nullptr;
    QAction *Action_StopDeviceDetecting = nullptr;
    QAction *Action_DeleteDevice = nullptr;
    QAction *Action_MeasWindowOn = nullptr;
    QAction *Action_AllMeasWindowOn = nullptr;
    QAction *Action_AllMeasWindowClose = nullptr;
    QAction *Action_SelectInvertMeasWindow = nullptr;
    QAction *Action_TrendWindowExist = nullptr;
    QAction *Action_Connect = nullptr;
    QAction *Action_Disconnect = nullptr;
    QAction *Action_ClearAllDeviceCounters = nullptr;
    QAction *Action_ClearSelectedDeviceCounters = nullptr;
    QAction *Action_DeviceFactoryCalibration = nullptr;
    QAction *Action_ShowDeviceEchoMapWindow = nullptr;
    QAction *Action_CloseEchoMapWindow = nullptr;
    QAction *Action_DeviceDetectingAll = nullptr;
    QAction *Action_CloseFactoryCalWindow = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- creation (NodeListForm.cpp) ---
    void CreateComponents();
    void CreateActions();
    void CreateToolBar();
    void CreateListView();
    void CreateRecordingStatusBar();
    void CreatePopupMenu();
    void ConnectActions();
    QAction *MirrorEntry(QAction *aAction, const QString &aCaption);
    QAction *NewAction(const QString &aCaption, const QString &aHint, bool aEnabled, bool aVisible = true);
    void RebuildCaption();
    void WatchSubWindow();
    void FormActivate();
    void CloseRequested();

    // --- rows (NodeListFormRows.cpp) ---
    void PaintRow(QTreeWidgetItem *aItem);
    void PaintAllRows();
    void WidenColumnFor(int aColumn, const QString &aText);
    // The shown list keeps every column in view: the text columns give up what their
    // texts would take beyond it (their cells' tool-tips hold the texts whole).
    void FitColumnsToView();
    // The width the "No." column needs for a two-digit number beside its tick.
    int NumberCellWidth() const;
    // The width a cell needs to show aText whole.
    int CellTextWidth(const QString &aText) const;
    bool CellToolTip(QHelpEvent *aEvent);
    void SetRowTick(int32_t r, bool aTicked);
    void RowItemChanged(QTreeWidgetItem *aItem, int aColumn);
    void DeviceChanged(THART_Generic *aDevice);
    void FrameError(THART_Generic *aDevice);
    void UpdateMakerParameterItems(THART_Generic *aDevice);
    int32_t RowOfEngine(THART_Generic *aDevice) const;
    TDev_HartGeneric *Controller(int32_t r) const;
    bool PollingRunning() const;
    bool RecordingInProgress() const;
    bool AnyRowTicked() const;
    // Polling address search and the conflict marks of edited rows.
    bool FindDeviceByPollingAddress(int32_t aAddress, int32_t aFrom, int32_t aExcluded, int32_t &aFound) const;
    void SetRowMark(int32_t r, TRowState aMark);
    void AddressConflictScan(int32_t e);

    // --- windows of the devices (NodeListFormWindows.cpp) ---
    void MeasWindowToggle(int32_t r, bool aOn);
    void PollingEnabledByMeasRule();
    void PollingEnabledByTrendRule();
    void DisablePollingAction();
    void TrendToggle(int32_t r, bool aOn);
    void MeasWindowOnExecute();
    void AllMeasWindowOnExecute();
    void AllMeasWindowCloseExecute();
    void SelectInvertExecute();
    void TrendWindowOnExecute();
    void TrendWindowCloseExecute();
    void AllTrendWindowOnExecute();
    void AllTrendWindowCloseExecute();
    void DeviceSettingsExecute();
    void UserCalibrationExecute();
    void ShowDeviceStatusWindowExecute();
    void ShowDeviceMarkersWindowExecute();
    void LogWindowOnOffExecute();
    // --- device commands (NodeListFormCommands.cpp) ---
    void DeviceListDoubleClick(QTreeWidgetItem *aItem, int aColumn);
    bool StartItemEdit(int32_t r, int32_t aSubItem);
    bool EditorKey(QKeyEvent *aEvent);
    void HideEditorKeepIndexes();
    void ApplyItemEdit();
    void ApplyAddressEdit(THART_Generic *aEngine, const QString &aText);
    void ApplyTextEdit(THART_Generic *aEngine, const QString &aText);
    void RestoreUnconfirmedEdit();
    void DeleteDeviceExecute();
    void ClearAllDeviceCountersExecute();
    void ClearSelectedDeviceCountersExecute();
    void FactoryCalibrationExecute();
    void CloseFactoryCalWindowExecute();
    void EchoDiagramExecute();
    void EchoDiagramCloseExecute();
    void PollingMaxTimerProgress(uint32_t aRemaining, bool aElapsed, bool aGlobal);
    // --- recording (NodeListFormRecording.cpp) ---
    void RecordingExecute();
    void ShowKeptRecordingWindow();
    void FreeRecordingWindow();
    TRecordingWindowEvents RecordingWindowEvents();
    bool RecordingStarts(TRecordModeType aMode, bool aWaitForTrigger);
    void RecordingStops();
    void NetworkRecordingProgress(int32_t aCmdIndex, TRecordingState aState);
    void RecordingWindowProgress(const QDateTime &aStart, const QDateTime &aEnd, TRecordProgressState aState);
    void SetRecordingPanelText(int aPanel, const QString &aText);
    // --- settings files (NodeListFormSettingsFiles.cpp) ---
    void LoadSettingsExecute();
    void RunWaitingLoad();
    void SaveSettingsExecute();
    void SaveSettingsNow(int32_t r);
    void RunWaitingSettingsFile();
    void EndItemEdit();
    void FollowDetect();
    void NodeSettingsFollowDetect();

    // --- the network's window operations (NodeListFormRouting.cpp) ---
    void RouteShowMeasWindow(int32_t r);
    void RouteHideMeasWindow(int32_t r);
    void RouteHideAllMeasWindows();
    void RouteShowProgWindow(int32_t r);
    void RouteShowCalWindow(int32_t r);
    void RouteShowTrendWindow(int32_t r);
    void RouteCloseTrendWindow(int32_t r, bool aFree);
    void RouteCloseAllTrendWindows(bool aFree);
    int32_t MeasWindowNumbers() const;
    int32_t VisibleTrendWindowNumbers() const;
    bool DeviceCalibrateIsEnabled(int32_t r) const;

    // --- hooks, transport and detection (NodeListFormHooks.cpp) ---
    void HookTransport(bool aOn);
    void HookNetworkPart(bool aOn);
    void HookWindowEvents(bool aOn);
    void ComStateChanged(const QString &aState);
    void ComMessage(const QString &aMessage);
    void ComTerminatedError(const QString &aError, int32_t aCode);
    void ComConnectingStart();
    void ComConnectingEnd(bool aSuccess);
    void OpenPortIfClosed();
    bool PortOpen() const;
    void DetectExecute(bool aAll);
    void StopDetectExecute();
    void DetectStart(bool aSpecialMode);
    void DetectProgress(int32_t aPosition, TFoundTypes aFound, const QString &aMessage);
    void DetectEnd(uint8_t aCount, bool aCancelled);
    void DetectError(uint8_t aCount, const QString &aError, bool aProcessEnd);
    void DetectFinishCommon();
    void DisableActionsForDetect();
    void SetFormEnabled(bool aOn);
    void FocusListWhenActive();
    void FollowPollingState(bool aPolling);
    void PollingExecute();
    void PollingStarted();
    void PollingEnded();
    void PollingDeviceError(const QString &aError, int32_t aDev);
    void PollingNoMoreDeviceError(int32_t aDev);
    void PollingProgress(int32_t aDev, int32_t aCmd, int32_t aState);
    // --- batch progress (NodeListFormBatches.cpp) ---
    void HookBatchEvents(THARTNetworkEventLinks *aLink, THARTNetworkExchangeHandlers &aExchange);
    void OneDeviceCmdStart(uint8_t aDev, uint8_t aCount, TSystemStatus aState);
    void OneDeviceCmdProgress(bool aQuery, uint8_t aDev, uint8_t aCount, uint8_t aIndex, uint8_t aCmd);
    void OneDeviceCmdEnd(bool aError, bool aCancelled);
    bool LastErrorWriteProtected() const;
    void OneDeviceCmdError(const QString &aError, TRetryErrorMode &aMode);
    void BatchCancelAsked(bool &aEnabledCancel, bool aSingleBatch);
    void DevicesBatchStart(int32_t aCount);
    void DevicesBatchProgress(int32_t aDev, int32_t aCount, int32_t aPassed, uint8_t aCmd);
    void DevicesBatchEnd();
    void DevicesBatchError(const QString &aError, uint8_t aDev, TRetryErrorMode &aMode);
    QString DeviceProgressText(int32_t aShownIndex, int32_t aDev, uint8_t aCmd) const;
    void ConnectExecute();
    void DisconnectExecute();
    void EnterModemErrorState();
    void LeaveModemErrorState();
    void NodeSettingsExecute();
    void ApplyNodeSettings(TAddNetworkForm *aDialog, TComEngine *aEngine);
    void Log(const QString &aMsg, TLogClassType aLevel = LogClass_AutoByClassName);
    // Format with the program's own number conventions.
    static QString Fmt(const QString &aFormat, std::initializer_list<TVarRec> aArgs);
    void EnableAfterWait();

    // --- fields ---
    TNodeNetworkSettingsHolder *FMyNodeNetworkSettings = nullptr; // owned (child)
    int32_t FMyID = 0;
    bool FMyHide = false;
    QString FComNev;
    int32_t FDeviceNum = 0;
    bool FErrorModem = false;
    // The commands that need the port; off as one while the modem-error state holds.
    QActionGroup *FPortActions = nullptr;
    THARTNetwork *FHartNetworks = nullptr; // owned once bound
    QPointer<TLogForm> FLogForm;           // not owned
    QPointer<TLogForm> FSystemLogForm;     // not owned
    QPointer<TAddNetworkForm> FNodeSettingsDialog; // not owned
    TScanningNetworkForm *FScanningNetworkForm = nullptr; // owned (child)
    TDeviceHozzaferesForm *FDeviceHozzaferesForm = nullptr; // owned (child)
    TDeviceHozzaferesForm *FWaitConnectDHF = nullptr;       // owned (child)
    bool FEnabledAddNewDevToLVOnFly = true;
    bool FAutomatikDeviceTagAndMessageOn = false;
    // What the polling progress panel was last filled from: polling reports several
    // times an exchange, mostly what the panel already says.
    struct TPollingProgressShown
    {
        int32_t Dev = -1, State = -1, WaitMs = -1;
        QString Tag;
    } FPollingProgressShown;
    bool FAutomatikDeviceStatusLekeresOn = false;
    bool FItemSubItemEditEnabled = true;
    int32_t FAktEditedDeviceIndex = -1;
    int32_t FAktEditedItemIndex = -1;
    int32_t FAktEditedSubItemIndex = -1;
    int32_t FAktEditedOtherDevIndex = -1;
    QString FOldEditSubItemValue;
    // The edited identification value until the device confirms it.
    THARTIdentWriteKeeper FIdentKeeper;
    IRecordingSettingsWindow *FRecordingSettingsForm = nullptr; // owned while kept
    THARTNetworkEventLinks *FRecordingLink = nullptr; // child; registered while recording
    bool FRecordingNeedInit = false;
    bool FSettingsSaveWhenSuccessDWNL = false;
    bool FSettingsLoadWhenSuccessDWNL = false;
    int32_t FSettingsSaveDevIndexWhenSuccessDWNL = 0;
    int32_t FSettingsLoadDevIndexWhenSuccessDWNL = 0;
    bool FRefreshSettingsBeforeSave = true;
    QDateTime FLastTimeWhenRefreshSettingsBeforeSave; // invalid: never
    std::function<QDateTime()> FSettingsClock = [] { return QDateTime::currentDateTime(); };
    int32_t FLastRefreshesSettingsIndexID = 0;
    QString FAktSaveSettingsFileName;
    TChangeNodeSettingsEvent FChangeNodeSettings;
    TCloseNodeDeviceListFormEvent FNodeDeviceFormClose;
    TAddDeviceToNodeEvent FAddDeviceToNodeEvent;
    TEndDeviceDetectEvent FDeviceDetectEndEvent;
    TMeasWinCHStateChangeEvent FDeviceMWinCHChangeEvent;

    // The hook sets: the connection handlers the window puts on the transport engine
    // (cleared by their set, see HandlerLinkSet.h); the network part on a link the
    // window owns, with the single-device exchange handlers borrowed through the
    // network's handler stack, so a device
    // window that borrows them over the list gets them and gives them back in any
    // order; the device windows' show and close on a link of their own.
    THandlerLinkSet FTransportLinks;
    THARTNetworkEventLinks *FNetworkLink = nullptr; // child; registered while the network part is on
    THARTNetworkHandlerStack FExchangeHandlers;
    THARTNetworkEventLinks *FWindowLink = nullptr; // child; the device windows' show and close
    // Set while the window itself ticks or paints rows: no tick handler runs.
    bool FRowUpdateByWindow = false;
    // The widths the columns would take with room enough (designed, widened by their
    // texts, or set by the user).
    std::vector<int> FWantedColumnWidths;
    bool FFittingColumns = false;
    // Set while the editor loses the focus without ending the edit.
    bool FEditorHiding = false;
    QPointer<QWidget> FWatchedSubWindow;
    QList<QAction *> FNoEntryActions;
};

#pragma once

#include "BLEBackend.h"
#include "BaseEventLink.h"
#include "BluetoothEnumerator.h"
#include "CPLThread.h"
#include "CommPortListItems.h"
#include "EventLinkList.h"
#include "KUL702BTPortListItems.h"
#include "ModemRecognitionTable.h"
#include "MyBaseComponent.h"
#include "SerialPortEnumerator.h"

#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBLECentral;
class TBLEDevice;
class TDeviceEventSource;
class TDeviceNotifier;
class TFTDIChipClass;
class TFtdiChipBackend;
class TKUL702ComPort;
class TMyBluetoothBLSettings;
class TMyTimer;

// What the discovery timer of a Bluetooth LE scan waits for (ComEngine.h).
enum TBLEDiscoveryState : int32_t;

// Progress codes of a port list build; each has a fixed text (GetProgressMessage).
enum TCommUpdateProgressStates : int32_t {
    prst_IDLE = 0,
    prst_Wait = 1,
    prst_END = 2,
    prst_StartSearchPort = 3,
    prst_SearchPortNext = 4,
    prst_OKFoundPort = 5,
    prst_OKFoundPortAndAdd = 6,
    prst_OkPortIsHere = 7,
    prst_TestPortUsedOther = 8,
    prst_PortUsedOther = 9,
    prst_PortOKFree = 10,
    prst_PortDisappeared = 11,
    prst_StartUpdateItem = 12,
    prst_EndUpdateItem = 13,
    prst_USBMODEMSearch = 14,
    prst_USBMODEMUpdateSearch = 15,
    prst_USBMODEMFound = 16,
    prst_USBMODEMNotFound = 17,
    prst_USBMODEMStartUpdateItem = 18,
    prst_USBMODEMEndUpdateItem = 19,
    prst_TestUSBModemIsOstrandModem = 20,
    prst_OstrandModemFound = 21,
    prst_OstrandModemNotFound = 22,
    prst_USBMODEMFoundAndAddNewItem = 23,
    prst_USBMODEMTestPortUsedOther = 24,
    prst_USBMODEMPortUsedOther = 25,
    prst_USBMODEMPortOKFree = 26,
    prst_USBMODEMPortDisappeared = 27,
    prst_SearchUSBAndBTPair = 28,
    prst_SearchEndUSBAndBTPair = 29,
    prst_TestUSBAndBTPairIsOk = 30,
    prst_USBAndBTPairOkFound = 31,
    prst_USBAndBTPairNotOkNotFound = 32,
    prst_SearchBluetoothBLEDevices = 33,
    prst_WaitSearchBluetoothBLEDevices = 34,
    prst_SearchEndBluetoothBLEDevices = 35,
    prst_FoundBluetoothBLEDevice = 36
};

using TCommListUpdateProgressEvent =
    std::function<void(QObject *Sender, const QString &progress_msg, TCommUpdateProgressStates progress_state)>;
using TCommListPortArriveRemoveEvent = std::function<void(QObject *Sender, const QString &aPortName)>;

// Listener link of the port list.
class TCommPortListEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TCommPortListEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    // Into another TCommPortListEventLink: the seven callbacks, then the base's copy.
    void AssignTo(TPersistent *Dest) override;

    const TNotifyEvent &OnStartUpdateCommList() const { return FOnStartUpdateCommList; }
    void SetOnStartUpdateCommList(TNotifyEvent Value) { FOnStartUpdateCommList = std::move(Value); }
    const TNotifyEvent &OnEndUpdateCommList() const { return FOnEndUpdateCommList; }
    void SetOnEndUpdateCommList(TNotifyEvent Value) { FOnEndUpdateCommList = std::move(Value); }
    const TCommListUpdateProgressEvent &OnUpdateProgressCommList() const { return FOnProgressUpdateCommList; }
    void SetOnUpdateProgressCommList(TCommListUpdateProgressEvent Value)
    {
        FOnProgressUpdateCommList = std::move(Value);
    }
    const TNotifyEvent &OnDevicesArrived() const { return FOnDevicesArrive; }
    void SetOnDevicesArrived(TNotifyEvent Value) { FOnDevicesArrive = std::move(Value); }
    const TNotifyEvent &OnDevicesRemoved() const { return FOnDevicesRemove; }
    void SetOnDevicesRemoved(TNotifyEvent Value) { FOnDevicesRemove = std::move(Value); }
    const TCommListPortArriveRemoveEvent &OnDevicesPortArrived() const { return FOnDevicesPortArrive; }
    void SetOnDevicesPortArrived(TCommListPortArriveRemoveEvent Value) { FOnDevicesPortArrive = std::move(Value); }
    const TCommListPortArriveRemoveEvent &OnDevicesPortRemove() const { return FOnDevicesPortRemove; }
    void SetOnDevicesPortRemove(TCommListPortArriveRemoveEvent Value) { FOnDevicesPortRemove = std::move(Value); }

protected:
    TNotifyEvent FOnStartUpdateCommList;
    TNotifyEvent FOnEndUpdateCommList;
    TCommListUpdateProgressEvent FOnProgressUpdateCommList;
    TNotifyEvent FOnDevicesArrive;
    TNotifyEvent FOnDevicesRemove;
    TCommListPortArriveRemoveEvent FOnDevicesPortArrive;
    TCommListPortArriveRemoveEvent FOnDevicesPortRemove;
};

// What the list uses of the computer. Left empty, each part is the system's own; tests
// put fakes in.
struct TCommPortListSystem
{
    std::unique_ptr<TSerialPortEnumerator> PortEnumerator;
    // With a backend the FTDI access reads the sysfs tree under FtdiSysfsRoot.
    std::unique_ptr<TFtdiChipBackend> FtdiBackend;
    QString FtdiSysfsRoot = QStringLiteral("/sys");
    // Makes the source of each device watch the list creates.
    std::function<std::unique_ptr<TDeviceEventSource>()> DeviceEventSource;
    // The Bluetooth devices and their serial ports.
    std::unique_ptr<TBluetoothEnumerator> BluetoothEnumerator;
    // The Bluetooth LE stack of the list's scan; left empty, the one new centrals get.
    std::unique_ptr<TBLEBackend> BLEBackend;
};

// The one list of the computer's serial ports and of the maker's modems behind them,
// owned by the main window: ports enumerated and tested for use by another program, the
// maker's USB modems and adapters recognised from their FTDI chips, offered to windows
// by group and filter, refreshed on device arrival and removal.
//
// A build runs on the calling thread or, through the ...WithThread operations, on a
// short-lived worker (TCPLThread), at most one at a time: every build operation returns at
// once while an update bracket is open (IsRefreshUpdateProgress). Whatever thread builds,
// every notification reaches the listeners on the list's (GUI) thread, links first in
// registration order, then the list's own handler; a worker waits until it was delivered.
// The windows read the list in their start, progress and end handlers and after the end.
class TCommunicationPortList : public TMyBaseComponent
{
    Q_OBJECT
public:
    explicit TCommunicationPortList(QObject *AOwner = nullptr);
    TCommunicationPortList(QObject *AOwner, TCommPortListSystem aSystem);
    // Tells every link OnBeforeDestroy once, stops a running build (its pending
    // notifications are dropped) and waits for its worker to end.
    ~TCommunicationPortList() override;

    // --- listeners
    void RegisterEventLink(TCommPortListEventLink *aEventLink);
    void UnRegisterEventLink(TCommPortListEventLink *aEventLink);

    // --- building (each returns at once while the list is busy)
    // The ports anew, with the port-in-use test, then the FTDI modems.
    void CreateComportListAndRefreshUSBModemToList();
    // The ports refreshed (or built when not built yet and aNotListCreateList is set),
    // then the FTDI modems.
    void RefreshComportListAndUSBModemToList(bool aCheckUsedState, bool aNotListCreateList,
                                             bool aRefreshPortSiblingsIfNeed, bool aRefreshBTInfoAndModemStates,
                                             bool aRefreshBLEDevicesList);
    // The same on a worker thread; they return at once. A call while a worker builds does
    // nothing and answers false, so a caller waiting for the build's end knows none comes.
    bool CreateComportListAndRefreshUSBModemToListWithThread();
    bool RefreshComportListAndUSBModemToListWithThread(bool aCheckUsedState, bool aNotListCreateList,
                                                       bool aRefreshPortSiblingsIfNeed,
                                                       bool aRefreshBTInfoAndModemStates, bool aRefreshBLEDevicesList);

    // --- queries (none changes the list)
    // The default port when it is listed and neither Used, OutUsed nor Disabled; else the
    // first free modem of the maker (with AutoSelectOstrandModem); else the first free port.
    QString GetFirstUnUsedComportName() const;
    QString GetFirstUnUsedOstrandModemComportName() const;
    QString GetFirstUnUsedOstrandBTModemComportName() const;
    QString GetFirstUnUsedOstrandBLEModemComportName() const;
    QString GetFirstUnUsedOstrandSpecInterfaceComportName() const;
    QString GetFirstUnUsedComportNameBySubTypeID(int32_t aSubTypeID) const;
    // False when the port is not listed.
    bool ComportNameIsUsed(const QString &aComportName) const;
    // Networks mark the port they take or release; answers whether the port is listed.
    bool SetComportNameUsedState(const QString &aComportName, bool aUsedState);
    // -2 when the port is not listed.
    int32_t GetSubTypeIDByComportName(const QString &aComportName) const;

    // --- modem signalling
    // Stops any DTR flashing; with aBlinkDTROnOffState flashes the DTR line of aPortName
    // every 150 ms when it is a free USB HART modem of the maker, so the user sees which
    // physical modem the port is.
    void SetDTRBlinking(const QString &aPortName, bool aBlinkDTROnOffState);

    // --- the port-in-use test: the port cannot be opened (another program holds it
    // exclusively) or does not stay open. Runs on the calling thread; false for an empty name.
    bool ComportUsedByOther(const QString &aPortName);

    // --- update bracket and progress (on the list's thread, whoever calls)
    void BeginListUpdate();
    // Also after the bracket was closed already: the end goes out again.
    void EndListUpdate();
    // The bracket closed at once; the end goes out only when the list has entries.
    void ResetListUpdate();
    // Stores the code; inside a bracket builds its text and tells the listeners.
    void SetProgressState(TCommUpdateProgressStates aState);
    // The code's text (code 1: the last text again, code 0: empty); kept as the last text.
    QString GetProgressMessage(TCommUpdateProgressStates aState);

    // --- device arrival and removal (handlers of the device watch)
    void PortArrived(QObject *Sender, const QString &aPortName);
    void PortRemoved(QObject *Sender, const QString &aComportNev);

    // --- the wait limit of a modem answer (seconds; aPrcID 1 status test, 2 pairing)
    void StartSafetyTimer(int32_t aSeconds, uint16_t aPrcID);
    void StopSafetyTimer(uint16_t aPrcID);
    bool SafetyTimerTimeOut() const { return FSafetyTimerTimeOut.load(); }

    // --- the Bluetooth steps of a build
    // Bluetooth serial ports of KUL702 modems: recognition and status test. Does nothing
    // while the pair-search port is busy or the safety timer runs.
    void RefreshBlueToothPortInfos();
    // Which Bluetooth port and which USB port belong to one modem (SiblingComportNev on
    // both). Does nothing while the pair-search port is busy, the safety timer runs or a
    // pairing runs.
    void RefreshBlueToothComportPairList();
    // Copies the paired Bluetooth LE devices into the list; the maker's Bluetooth LE
    // modems no longer confirmed stay marked Torlendo until the next serial refresh.
    void MergeBLEDevicesToList();
    // Starts a Bluetooth LE scan into the list and returns without waiting for its end;
    // the list stays busy until the scan ended. Nothing while the list is busy.
    void RefreshBLEListToList();

    // --- Bluetooth device search (the Bluetooth port dialog)
    // Bluetooth serial ports whose device name contains aSearchBTName, then (with
    // aSearchBLEDevicesEnabled) the Bluetooth LE devices of a scan whose name contains it.
    // The number of entries found; -1 without a list; when no serial port was found and
    // the scan failed, the scan's negative code.
    int32_t FindBlueToothDevices(const QString &aSearchBTName, TKUL702BTPortListItems *aFoundDevicesList,
                                 bool aClearList, bool aSearchBLEDevicesEnabled);
    // Scans (and waits for the end), then adds every Bluetooth LE device whose name equals
    // (aExactName) or contains aName. The number added; -1 without a list, -4 when no
    // scan could run.
    int32_t FindBLEModuls(const QString &aName, TKUL702BTPortListItems *aFoundDevicesList, bool aClearList,
                          bool aExactName);

    // --- properties
    bool AutoSelectOstrandModem() const { return FAutoSelectOstModem; }
    void SetAutoSelectOstrandModem(bool Value) { FAutoSelectOstModem = Value; }
    bool ShowUsedStateATCaption() const { return FShowUsedStateATCaption; }
    void SetShowUsedStateATCaption(bool Value) { FShowUsedStateATCaption = Value; }
    QString DefaultCommPortName() const { return FDefaultComportNev; }
    void SetDefaultCommPortName(const QString &Value) { FDefaultComportNev = Value; }
    // True only while the flag is set and a watch exists; writing true creates the watch,
    // writing false frees it.
    bool AutoCheckDeviceArriveOrRemove() const;
    void SetAutoCheckDeviceArriveOrRemove(bool Value);
    bool EventOnDeviceArriveOrRemove() const { return FEventOnDeviceArriveOrRemove; }
    void SetEventOnDeviceArriveOrRemove(bool Value) { FEventOnDeviceArriveOrRemove = Value; }
    bool AutoRefreshComportListDeviceArriveOrRemove() const { return FAutoRefreshComportListDeviceArriveOrRemove; }
    void SetAutoRefreshComportListDeviceArriveOrRemove(bool Value)
    {
        FAutoRefreshComportListDeviceArriveOrRemove = Value;
    }
    bool AutoBTPairSearchEnabled() const { return FAutoBTPairSearchEnabled; }
    void SetAutoBTPairSearchEnabled(bool Value) { FAutoBTPairSearchEnabled = Value; }
    bool EnabledAutoRefreshBLEList() const { return FEnabledRefreshBLEListATCompList; }
    void SetEnabledAutoRefreshBLEList(bool Value) { FEnabledRefreshBLEListATCompList = Value; }

    TCommunicationPortListItems *ComportListItems() const { return FCommPortListItems; }
    // Copies the given list's entries; a missing list or the own one is ignored.
    void SetComportListItems(TCommunicationPortListItems *Value);
    TFTDIChipClass *FTDI_Chipek() const { return FFTDI_Chipek; }
    TKUL702BTPortListItems *KUL702BTPortListItems() const { return FKUL702BTPortListItems; }
    bool IsRefreshUpdateProgress() const { return FRefreshUpdateProgress.load(); }
    TMyBluetoothBLSettings *BluetoothBLSettings() const { return FBluetoothBLSettings; }
    // Copies the given holder's settings.
    void SetBluetoothBLSettings(TMyBluetoothBLSettings *Value);
    TCommunicationPortListItems *BLECommPortListItems() const { return FBLECommPortListItems; }
    TBLECentral *BluetoothLE() const { return FBluetoothLE; }
    bool DiscoveringIsProgress() const { return FDiscoveringIsProgress.load(); }
    int32_t FoundedDeviceCount() const { return FFoundedDeviceCount; }
    // The port of the Bluetooth status test and the pairing test (for inspection).
    TKUL702ComPort *BTPairSearchComPort() const { return FtempComportBTPairSearch; }

    // State, for the windows and for inspection.
    TCommUpdateProgressStates ProgressState() const { return FProgressState.load(); }
    QString LastProgressMessage() const { return FLastProgressMessage; }
    bool ListCreateOk() const { return FListCreateOk.load(); }
    QString LastArrivedDevPortName() const { return FLastArrivedDevPortName; }
    QString LastRemovedDevPortName() const { return FLastRemovedDevPortName; }
    TCPLThread *BackgroundWorker() const { return FMyBackSzal.get(); }
    TDeviceNotifier *DeviceNotifier() const { return FDeviceNotifier; }

    // --- published events
    const TNotifyEvent &OnStartUpdateCommList() const { return FOnStartUpdateCommList; }
    void SetOnStartUpdateCommList(TNotifyEvent Value) { FOnStartUpdateCommList = std::move(Value); }
    const TNotifyEvent &OnEndUpdateCommList() const { return FOnEndUpdateCommList; }
    void SetOnEndUpdateCommList(TNotifyEvent Value) { FOnEndUpdateCommList = std::move(Value); }
    const TCommListUpdateProgressEvent &OnUpdateProgressCommList() const { return FOnProgressUpdateCommList; }
    void SetOnUpdateProgressCommList(TCommListUpdateProgressEvent Value)
    {
        FOnProgressUpdateCommList = std::move(Value);
    }
    const TNotifyEvent &OnDevicesArrived() const { return FOnDevicesArrive; }
    void SetOnDevicesArrived(TNotifyEvent Value) { FOnDevicesArrive = std::move(Value); }
    const TNotifyEvent &OnDevicesRemoved() const { return FOnDevicesRemove; }
    void SetOnDevicesRemoved(TNotifyEvent Value) { FOnDevicesRemove = std::move(Value); }
    const TCommListPortArriveRemoveEvent &OnDevicesPortArrived() const { return FOnDevicesPortArrive; }
    void SetOnDevicesPortArrived(TCommListPortArriveRemoveEvent Value) { FOnDevicesPortArrive = std::move(Value); }
    const TCommListPortArriveRemoveEvent &OnDevicesPortRemoved() const { return FOnDevicesPortRemove; }
    void SetOnDevicesPortRemoved(TCommListPortArriveRemoveEvent Value) { FOnDevicesPortRemove = std::move(Value); }
    // A condition of this computer worth one line in the program's log (no Bluetooth
    // stack, for example); each is reported once, possibly from the list's thread.
    void SetOnNotice(std::function<void(const QString &aText)> Value) { FOnNotice = std::move(Value); }

protected:
    // The DTR flashing of the blink port.
    virtual void FlashingDTROff();
    virtual void FlashingDTROn(const QString &aPortName, int32_t aFlashingDelayTimeInMSec);

private:
    // A node of the FTDI listing as the merge needs it.
    struct TFtdiNode
    {
        QString ComportName;
        uint16_t VID = 0;
        uint16_t PID = 0;
        QString Description;
        uint8_t DeviceType = 0;
    };

    void Init(TCommPortListSystem aSystem);
    TKUL702ComPort *CreateAuxPort();

    // Runs aMethod on the list's thread: handed over and waited for on a build worker,
    // directly anywhere else.
    void RunOnListThread(const std::function<void()> &aMethod);
    // To every link's callback, then to the list's own handler; a handler's error is
    // logged and keeps nobody else from hearing it.
    template <class TCallback, class... Args>
    void Notify(const TCallback &(TCommPortListEventLink::*aLinkEvent)() const, const TCallback &aOwnEvent,
                const Args &...aArgs);

    void PrepareThread();
    void WorkerEnded(QObject *Sender);

    bool CreateComportList(bool aCheckUsedState);
    bool RefreshComportList(bool aCheckUsedState, bool aNotListCreateList);
    // Adds an entry of the serial enumeration (group 1000).
    TCommunicationPortListItem *AddPort(const QString &aPortName, const QString &aDeviceName);
    void RefreshUSBModemList();
    void MergeUSBModemsToList(const std::vector<TFtdiNode> &aNodes);
    void ApplyKnownModemRow(TCommunicationPortListItem *aItem, const TKnownModemRow &aRow);
    QString BuildBTCaptionByPort(const QString &aPattern, const QString &aPortName) const;
    // --- Bluetooth serial modems
    // Fills the list with the Bluetooth serial ports of the devices whose name contains
    // aSearchBTName; the number of entries, -1 without a list.
    int32_t SearchBTRegistry(const QString &aSearchBTName, TKUL702BTPortListItems *aFoundDevicesList,
                             bool aClearList);
    // The entries of the Bluetooth search on listed ports become modems of the row.
    void RecogniseBTModems(const TKnownModemRow &aRow);
    // Asks the Bluetooth modem on the port for its status (codes 20, 1..., 21 or 22) and
    // sets EnabledMoreModemSettings by the answer.
    void TestBTModemStatus(const QString &aPortName, int32_t aSubTypeID);
    void PairUSBAndBTModems();
    // One pairing attempt on the prepared pair-search port: whether its modem greeted on
    // the Bluetooth port aBTPort. aOpened: the pair-search port could be opened.
    bool TryUSBBTPair(const QString &aBTPort, bool &aOpened);
    // On the list's thread: the pair-search port closed, set to the port, its link's
    // command settings and the modem variant.
    void PreparePairSearchPort(const QString &aPortName, int32_t aSubTypeID, bool aBluetoothLink);
    void ClosePairSearchPort();
    // No command list or transaction on the pair-search port, and no safety timer running.
    bool PairSearchPortIdle();
    // One turn of a wait loop: the report, then the event loop runs a moment on the
    // list's thread (a worker sleeps instead).
    void WaitTurn(TCommUpdateProgressStates aState);
    // The build worker calling this has been told to stop.
    static bool WorkerTerminated();

    // --- Bluetooth LE scan (on the list's thread unless said otherwise)
    // The Bluetooth LE scan of a refresh; true when a discovery started. Any thread.
    bool RefreshBLEDevices(bool aWaitForEnd);
    bool StartBLEDiscovery();
    void StartDiscoveryTimer(TBLEDiscoveryState aState);
    void StopDiscoveryTimer();
    void DiscoveryTimerElapsed(QObject *Sender);
    void BLEEndDiscoverDevices(QObject *Sender, const QList<TBLEDevice *> &aDeviceList);
    // Ends the scan (once): not in progress any more, the bracket it opened closed.
    void EndBLEScan(bool aReportEnd);

    void SafetyTimerExpired(QObject *Sender);

    std::unique_ptr<TCPLThread> FMyBackSzal;
    bool FDestroyProgress = false;
    TEventLinkList<TCommPortListEventLink> FEventLinksList;
    std::atomic<TCommUpdateProgressStates> FProgressState{prst_IDLE};
    QString FLastProgressMessage;
    TKUL702ComPort *FtempComportDTRBlink = nullptr;
    TKUL702ComPort *FtempComportBTPairSearch = nullptr;
    TMyTimer *FSafetyTimer = nullptr;
    std::atomic<bool> FSafetyTimerTimeOut{false};
    uint16_t FSafetryTimerPrcID = 0;
    TCommunicationPortListItems *FCommPortListItems = nullptr;
    std::atomic<bool> FListCreateOk{false};
    std::atomic<bool> FRefreshUpdateProgress{false};
    bool FAutoSelectOstModem = true;
    bool FShowUsedStateATCaption = true;
    int32_t FUpdateCount = 0;
    QString FDefaultComportNev;
    TFTDIChipClass *FFTDI_Chipek = nullptr;
    bool FRefreshUsbFTDIChipListProgress = false;
    TKUL702BTPortListItems *FKUL702BTPortListItems = nullptr;
    bool FRefreshBTPortOsszerendelesProgress = false;
    bool FKenyszeritettPortOsszerendelesBe = false;
    bool FAutoBTPairSearchEnabled = true;
    TNotifyEvent FOnStartUpdateCommList;
    TNotifyEvent FOnEndUpdateCommList;
    TCommListUpdateProgressEvent FOnProgressUpdateCommList;
    TDeviceNotifier *FDeviceNotifier = nullptr;
    bool FAutoCheckDeviceArriveOrRemove = false;
    bool FEventOnDeviceArriveOrRemove = true;
    bool FAutoRefreshComportListDeviceArriveOrRemove = false;
    TNotifyEvent FOnDevicesArrive;
    TNotifyEvent FOnDevicesRemove;
    void NoticeOnce(std::atomic<bool> &aReported, const QString &aText);
    std::function<void(const QString &)> FOnNotice;
    std::atomic<bool> FBluetoothDevicesNoticed{false};
    std::atomic<bool> FBluetoothPortsNoticed{false};
    TCommListPortArriveRemoveEvent FOnDevicesPortArrive;
    TCommListPortArriveRemoveEvent FOnDevicesPortRemove;
    QString FLastArrivedDevPortName;
    QString FLastRemovedDevPortName;
    TMyBluetoothBLSettings *FBluetoothBLSettings = nullptr;
    std::atomic<bool> FDiscoveringIsProgress{false};
    bool FEnabledRefreshBLEListATCompList = true;
    int32_t FFoundedDeviceCount = 0;
    TCommunicationPortListItems *FBLECommPortListItems = nullptr;
    TBLECentral *FBluetoothLE = nullptr;
    TMyTimer *FDiscoveryTimer = nullptr;
    TBLEDiscoveryState FDiscoveryTimerState{};
    std::unique_ptr<TBluetoothEnumerator> FBluetoothEnumerator;

    std::unique_ptr<TSerialPortEnumerator> FPortEnumerator;
    std::function<std::unique_ptr<TDeviceEventSource>()> FDeviceEventSourceFactory;
};

/*
 * Builds and keeps the program's list of communication ports, and tells listeners when it changes.
 * A build enumerates the serial ports, matches them to known modem rows, tries to open them to see
 * whether another program holds them, then merges in the FTDI modems. It runs on the calling
 * thread or on a TCPLThread worker; in a build, adding and deleting entries and telling listeners
 * go through RunOnListThread. BeginListUpdate and EndListUpdate bracket each build and may nest;
 * progress messages go out only inside a bracket. Port arrivals and removals from the device
 * notifier can start a refresh through the same path.
 */
#include "CommPortListHolder.h"

#include "BLECentral.h"
#include "BluetoothEnumerator.h"
#include "ComEngine.h"
#include "ComPort.h"
#include "DeviceEventSource.h"
#include "DeviceNotifier.h"
#include "FTDIAccess.h"
#include "FtdiChipBackend.h"
#include "KUL702TComPort.h"
#include "MyBluetoothBLSettings.h"
#include "MyTimer.h"

#include <QThread>
#include <QtDebug>
#include <exception>

namespace {

// Interval set at construction; each accepted StartSafetyTimer call replaces it with its own
// seconds.
constexpr int32_t SafetyTimerDefaultMs = 60000;
constexpr uint32_t BLEMaxDiscoveryTimeMs = 2500;
constexpr int32_t DTRBlinkPeriodMs = 150;

// Runs a listener's handler; its error is logged, the build goes on.
template <class F>
void Guarded(const char *aWhat, F &&aCall)
{
    // Both catch branches end here, so one failing handler cannot keep the remaining listeners
    // from being called or leave an update bracket open.
    try {
        aCall();
    } catch (const std::exception &error) {
        qWarning("Port list %s handler failed: %s", aWhat, error.what());
    } catch (...) {
        qWarning("Port list %s handler failed", aWhat);
    }
}

} // namespace

// ---------------------------------------------------------------- TCommPortListEventLink

void TCommPortListEventLink::AssignTo(TPersistent *Dest)
{
    // Only a destination of this same type receives the seven handlers. The base class call below
    // runs in either case, so a foreign destination is still dealt with there.
    if (auto *dest = dynamic_cast<TCommPortListEventLink *>(Dest)) {
        dest->FOnStartUpdateCommList = FOnStartUpdateCommList;
        dest->FOnEndUpdateCommList = FOnEndUpdateCommList;
        dest->FOnProgressUpdateCommList = FOnProgressUpdateCommList;
        dest->FOnDevicesArrive = FOnDevicesArrive;
        dest->FOnDevicesRemove = FOnDevicesRemove;
        dest->FOnDevicesPortArrive = FOnDevicesPortArrive;
        dest->FOnDevicesPortRemove = FOnDevicesPortRemove;
    }
    TBaseEventLink::AssignTo(Dest);
}

// ---------------------------------------------------------------- construction

TCommunicationPortList::TCommunicationPortList(QObject *AOwner) : TMyBaseComponent(AOwner)
{
    Init(TCommPortListSystem());
}

TCommunicationPortList::TCommunicationPortList(QObject *AOwner, TCommPortListSystem aSystem)
    : TMyBaseComponent(AOwner)
{
    Init(std::move(aSystem));
}

// Shared by both constructors. Parts left empty in aSystem are replaced by the system's own, so
// the default constructor simply passes an empty TCommPortListSystem.
void TCommunicationPortList::Init(TCommPortListSystem aSystem)
{
    FPortEnumerator = aSystem.PortEnumerator ? std::move(aSystem.PortEnumerator)
                                             : std::make_unique<TSystemSerialPortEnumerator>();
    FBluetoothEnumerator = aSystem.BluetoothEnumerator ? std::move(aSystem.BluetoothEnumerator)
                                                       : std::make_unique<TSystemBluetoothEnumerator>();
    // Has to be stored before SetAutoCheckDeviceArriveOrRemove(true) further down, which calls
    // this factory to make the notifier's event source.
    FDeviceEventSourceFactory = std::move(aSystem.DeviceEventSource);

    FCommPortListItems = new TCommunicationPortListItems(this);
    FKUL702BTPortListItems = new TKUL702BTPortListItems(this);

    FtempComportDTRBlink = CreateAuxPort();
    FtempComportBTPairSearch = CreateAuxPort();
    FFTDI_Chipek = aSystem.FtdiBackend
                       ? new TFTDIChipClass(this, std::move(aSystem.FtdiBackend), aSystem.FtdiSysfsRoot)
                       : new TFTDIChipClass(this);
    // Starts the device watch during construction. PortArrived and PortRemoved work on
    // FCommPortListItems and FFTDI_Chipek, so these are created above.
    SetAutoCheckDeviceArriveOrRemove(true);
    PrepareThread();

    FSafetyTimer = new TMyTimer(this);
    FSafetyTimer->SetEnabled(false);
    FSafetyTimer->SetThreaded(true);
    FSafetyTimer->SetInterval(SafetyTimerDefaultMs);
    FSafetyTimer->SetOnTimer([this](QObject *Sender) { SafetyTimerExpired(Sender); });

    FBLECommPortListItems = new TCommunicationPortListItems(this);
    FDiscoveryTimer = new TMyTimer(this);
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimer->SetThreaded(true);
    FDiscoveryTimer->SetOnTimer([this](QObject *Sender) { DiscoveryTimerElapsed(Sender); });
    FDiscoveryTimerState = tBLEDisSt_Idle;
    FBluetoothBLSettings = NewObject<TMyBluetoothBLSettings>(this);
    FBluetoothBLSettings->SetMaxDiscoveryTimeInMiliSec(BLEMaxDiscoveryTimeMs);
    FBluetoothLE = new TBLECentral(this);
    // Without a backend in aSystem, the TBLECentral keeps the one it was constructed with.
    if (aSystem.BLEBackend)
        FBluetoothLE->SetBackend(std::move(aSystem.BLEBackend));
    FBluetoothLE->SetEnabled(false);
    FBluetoothLE->SetOnEndDiscoverDevices(
        [this](QObject *Sender, const TBLEDeviceList &aDeviceList) { BLEEndDiscoverDevices(Sender, aDeviceList); });
    FDiscoveringIsProgress.store(false);
}

// Makes a helper port owned by this object through its QObject parent. Init calls it twice, so
// blinking DTR and the pair search each have a port of their own and do not disturb each other's
// settings.
TKUL702ComPort *TCommunicationPortList::CreateAuxPort()
{
    auto *port = new TKUL702ComPort(this);
    port->SetCommandSendSettings(CmdSendSet_OpenPortAutoIfNotOpen | CmdSendSet_ClosePortAutoAfterSendFinish
                                 | CmdSendSet_BTClosePortAutoAfterSendFinish);
    port->SetDTRChangeDisabled(false);
    // A port that fails is an answer here (used, absent), not an error to show.
    port->OnException = [](QObject *, TComException, const QString &, int64_t, const QString &) {};
    return port;
}

TCommunicationPortList::~TCommunicationPortList()
{
    // Listeners are told first, while the list, the timers and the worker still exist, so a
    // handler can still query this object. The flag keeps the message from going out twice.
    if (!FDestroyProgress) {
        FDestroyProgress = true;
        FEventLinksList.DeliverBeforeDestroy(this);
    }
    // The worker builds on this object: it must be gone before anything else goes.
    if (FMyBackSzal) {
        // With the handler cleared, the worker's end cannot call WorkerEnded, which would reset
        // the same pointer while it is already being reset here.
        FMyBackSzal->OnTerminate = nullptr;
        FMyBackSzal.reset();
    }
    // A scan still running ends without telling anybody.
    FDiscoveryTimer->SetEnabled(false);
    FBluetoothLE->SetOnEndDiscoverDevices(nullptr);
    SetAutoCheckDeviceArriveOrRemove(false);
    FEventLinksList.Free();
}

// ---------------------------------------------------------------- listeners

void TCommunicationPortList::RegisterEventLink(TCommPortListEventLink *aEventLink)
{
    FEventLinksList.Register(aEventLink);
}

void TCommunicationPortList::UnRegisterEventLink(TCommPortListEventLink *aEventLink)
{
    FEventLinksList.Unregister(aEventLink);
}

// Calls one event on the registered links and then the handler set on this object itself.
// aLinkEvent is the getter of the wanted event in TCommPortListEventLink, so a single template
// serves events with different arguments. Each call goes through Guarded, and this object is
// passed as the sender.
template <class TCallback, class... Args>
void TCommunicationPortList::Notify(const TCallback &(TCommPortListEventLink::*aLinkEvent)() const,
                                    const TCallback &aOwnEvent, const Args &...aArgs)
{
    FEventLinksList.ForEach([&](TCommPortListEventLink *aLink) {
        // Works on a copy: a handler may replace or clear its own callback while it runs, and the
        // function being executed must outlive that.
        const TCallback callback = (aLink->*aLinkEvent)();
        if (callback)
            Guarded("listener", [&] { callback(this, aArgs...); });
    });
    // Copied for the same reason as the link's callback above.
    const TCallback own = aOwnEvent;
    if (own)
        Guarded("own", [&] { own(this, aArgs...); });
}

// Only a TCPLThread worker hands the method over; on any other thread it runs at once, in place.
// Callers capture locals by reference and read the results straight afterwards, as AddPort does
// with its item, so this relies on Synchronize returning only after the method has run.
void TCommunicationPortList::RunOnListThread(const std::function<void()> &aMethod)
{
    if (auto *worker = qobject_cast<TCPLThread *>(QThread::currentThread()))
        worker->Synchronize(aMethod);
    else
        aMethod();
}

// ---------------------------------------------------------------- worker

void TCommunicationPortList::PrepareThread()
{
    // A worker whose build is over only has to end; the next build gets a fresh one.
    if (FMyBackSzal && !FMyBackSzal->Suspended() && FMyBackSzal->ThreadModeState() == tCPLMode_Idle) {
        // Clearing the handler first keeps WorkerEnded from running for a worker that is being
        // replaced.
        FMyBackSzal->OnTerminate = nullptr;
        FMyBackSzal.reset();
    }
    // A worker that is suspended or still building is kept. In the second case the Start call that
    // follows is made on the busy worker, and its return value tells the caller whether the
    // request was taken.
    if (!FMyBackSzal)
        FMyBackSzal = std::make_unique<TCPLThread>(this);
    FMyBackSzal->OnTerminate = [this](QObject *Sender) { WorkerEnded(Sender); };
    FMyBackSzal->FreeOnTerminate = true;
}

void TCommunicationPortList::WorkerEnded(QObject *Sender)
{
    // The pointer comparison ignores an end signalled by a worker that PrepareThread has already
    // replaced; without it the new worker would be destroyed in its place.
    if (FMyBackSzal && FMyBackSzal.get() == Sender && FMyBackSzal->FreeOnTerminate) {
        FMyBackSzal->OnTerminate = nullptr;
        FMyBackSzal.reset();
    }
}

bool TCommunicationPortList::CreateComportListAndRefreshUSBModemToListWithThread()
{
    // Has to come before each start, because WorkerEnded may have left FMyBackSzal empty.
    PrepareThread();
    return FMyBackSzal->StartCreateList();
}

bool TCommunicationPortList::RefreshComportListAndUSBModemToListWithThread(bool aCheckUsedState,
                                                                           bool aNotListCreateList,
                                                                           bool aRefreshPortSiblingsIfNeed,
                                                                           bool aRefreshBTInfoAndModemStates,
                                                                           bool aRefreshBLEDevicesList)
{
    PrepareThread();
    return FMyBackSzal->StartRefreshList(aCheckUsedState, aNotListCreateList, aRefreshPortSiblingsIfNeed,
                                  aRefreshBTInfoAndModemStates, aRefreshBLEDevicesList);
}

// ---------------------------------------------------------------- update bracket and progress

void TCommunicationPortList::BeginListUpdate()
{
    // The counter is touched only inside RunOnListThread, so a worker build and the list's thread
    // do not change it at the same time.
    RunOnListThread([this] {
        // Only the outermost bracket announces the start. In
        // CreateComportListAndRefreshUSBModemToList the count goes 1, 2, 1, 2, 1, 0: the two inner
        // builds open and close their own brackets, yet listeners hear one start and one end.
        if (FUpdateCount == 0 || !FRefreshUpdateProgress.load()) {
            FRefreshUpdateProgress.store(true);
            Notify(&TCommPortListEventLink::OnStartUpdateCommList, FOnStartUpdateCommList);
        }
        ++FUpdateCount;
    });
}

void TCommunicationPortList::EndListUpdate()
{
    RunOnListThread([this] {
        // The count can already be 0 here, because ResetListUpdate clears it while an outer
        // bracket is still open. The test keeps it from going negative, which would upset the
        // nesting of later updates.
        if (FUpdateCount > 0)
            --FUpdateCount;
        if (FUpdateCount == 0) {
            FRefreshUpdateProgress.store(false);
            Notify(&TCommPortListEventLink::OnEndUpdateCommList, FOnEndUpdateCommList);
        }
    });
}

// Abandons an update when the ports cannot be enumerated: all open brackets are dropped at once,
// whatever their depth, so the caller returns without calling EndListUpdate itself.
void TCommunicationPortList::ResetListUpdate()
{
    RunOnListThread([this] {
        FRefreshUpdateProgress.store(false);
        FUpdateCount = 0;
        // With no entries the list counts as not built, so a later RefreshComportList creates it
        // anew if its caller allows that. With entries left from an earlier build the list stays
        // valid and the end is announced.
        if (FCommPortListItems->Count() == 0) {
            FListCreateOk.store(false);
            return;
        }
        FListCreateOk.store(true);
        Notify(&TCommPortListEventLink::OnEndUpdateCommList, FOnEndUpdateCommList);
    });
}

void TCommunicationPortList::SetProgressState(TCommUpdateProgressStates aState)
{
    // The state is stored even when no update runs; only the message to the listeners depends on
    // an open bracket.
    FProgressState.store(aState);
    RunOnListThread([this, aState] {
        // Tested on the list's thread, at the moment of delivery, so a state set after the last
        // EndListUpdate reaches nobody.
        if (!FRefreshUpdateProgress.load())
            return;
        const QString message = GetProgressMessage(aState);
        Notify(&TCommPortListEventLink::OnUpdateProgressCommList, FOnProgressUpdateCommList, message, aState);
    });
}

// Turns a state into translated text and remembers it, so prst_Wait can repeat the message before
// it. prst_IDLE gives an empty text and is remembered too: a prst_Wait right after it is also
// empty.
QString TCommunicationPortList::GetProgressMessage(TCommUpdateProgressStates aState)
{
    QString text;
    switch (aState) {
    case prst_IDLE: break;
    case prst_Wait: text = FLastProgressMessage; break;
    case prst_END: text = tr("End Search/Update Communication port list."); break;
    case prst_StartSearchPort: text = tr("Start Search Communication ports..."); break;
    case prst_SearchPortNext: text = tr("Ok, Search Next port item..."); break;
    case prst_OKFoundPort: text = tr("Ok, Found port..."); break;
    case prst_OKFoundPortAndAdd: text = tr("Ok, Found port and add to list..."); break;
    case prst_OkPortIsHere: text = tr("Ok, port is Here..."); break;
    case prst_TestPortUsedOther: text = tr("Ok, test port used other program..."); break;
    case prst_PortUsedOther: text = tr("Yes, port used other programs"); break;
    case prst_PortOKFree: text = tr("No, port is free..."); break;
    case prst_PortDisappeared: text = tr("Port disappeared"); break;
    case prst_StartUpdateItem: text = tr("Start update"); break;
    case prst_EndUpdateItem: text = tr("End update"); break;
    case prst_USBMODEMSearch: text = tr("Start Search USB Modems..."); break;
    case prst_USBMODEMUpdateSearch: text = tr("Start Update USB Modems list..."); break;
    case prst_USBMODEMFound: text = tr("Ok, Found USB Modems"); break;
    case prst_USBMODEMNotFound: text = tr("Not Found USB Modem"); break;
    case prst_USBMODEMStartUpdateItem: text = tr("Start update item"); break;
    case prst_USBMODEMEndUpdateItem: text = tr("End update item"); break;
    case prst_TestUSBModemIsOstrandModem: text = tr("Test, modem is Ostrand Modem..."); break;
    case prst_OstrandModemFound: text = tr("Yes, this USB modem is Ostrand compatible Modem"); break;
    case prst_OstrandModemNotFound: text = tr("No, this USB modem is not Ostrand compatible Modem"); break;
    case prst_USBMODEMFoundAndAddNewItem: text = tr("New added..."); break;
    case prst_USBMODEMTestPortUsedOther: text = tr("Test port used other..."); break;
    case prst_USBMODEMPortUsedOther: text = tr("Port used other."); break;
    case prst_USBMODEMPortOKFree: text = tr("Port OK, free"); break;
    case prst_USBMODEMPortDisappeared: text = tr("Port disappeared"); break;
    case prst_SearchUSBAndBTPair: text = tr("Start search USB-BT modem pair..."); break;
    case prst_SearchEndUSBAndBTPair: text = tr("End search"); break;
    case prst_TestUSBAndBTPairIsOk: text = tr("Test USB-BT pair..."); break;
    case prst_USBAndBTPairOkFound: text = tr("USB-BT pair ok"); break;
    case prst_USBAndBTPairNotOkNotFound: text = tr("USB-BT pair not found"); break;
    case prst_SearchBluetoothBLEDevices: text = tr("Start search BLE bluetooth devices..."); break;
    case prst_WaitSearchBluetoothBLEDevices: text = tr("Wait search BLE bluetooth devices..."); break;
    case prst_SearchEndBluetoothBLEDevices: text = tr("End search (BLE devices)"); break;
    case prst_FoundBluetoothBLEDevice:
        // The count is joined on after translation. With FFoundedDeviceCount at 3 the untranslated
        // text reads "Found Bluetooth BLEDevice (Count: 3)".
        text = tr("Found Bluetooth BLEDevice (Count: ") + QString::number(FFoundedDeviceCount) + QLatin1Char(')');
        break;
    }
    FLastProgressMessage = text;
    return text;
}

// ---------------------------------------------------------------- building

void TCommunicationPortList::CreateComportListAndRefreshUSBModemToList()
{
    // A request made during a running update is dropped, not queued. Both combined builds begin
    // with this test, so a handler that asks for a rebuild from inside an update event of the
    // current build does not start another one.
    if (FRefreshUpdateProgress.load())
        return;
    // This outer bracket holds the two builds together; without it listeners would hear an end
    // after the serial ports and a second start for the modems.
    BeginListUpdate();
    try {
        CreateComportList(true);
        RefreshUSBModemList();
    } catch (...) {
        // The bracket is closed on the error path as well. Left open, FRefreshUpdateProgress would
        // stay true and the test at the top would turn away later builds.
        EndListUpdate();
        throw;
    }
    EndListUpdate();
}

void TCommunicationPortList::RefreshComportListAndUSBModemToList(bool aCheckUsedState, bool aNotListCreateList,
                                                                 bool aRefreshPortSiblingsIfNeed,
                                                                 bool aRefreshBTInfoAndModemStates,
                                                                 bool aRefreshBLEDevicesList)
{
    if (FRefreshUpdateProgress.load())
        return;
    BeginListUpdate();
    try {
        FKenyszeritettPortOsszerendelesBe = aRefreshPortSiblingsIfNeed;
        // The Bluetooth modems are asked again.
        if (aRefreshBTInfoAndModemStates)
            FCommPortListItems->SetAllItemTestRefreshCompletedState(false);
        // The serial ports come first, so that MergeUSBModemsToList finds the FTDI ports already
        // listed and updates them, adding only those the enumeration did not show.
        RefreshComportList(aCheckUsedState, aNotListCreateList);
        RefreshUSBModemList();
        // Needs both the object's own switch and the caller's wish. PortArrived and PortRemoved
        // pass false, so plugging a device in or out does not reach the BLE refresh from here.
        if (FEnabledRefreshBLEListATCompList && aRefreshBLEDevicesList)
            RefreshBLEDevices(true);
    } catch (...) {
        EndListUpdate();
        throw;
    }
    EndListUpdate();
}

// Returns null when AddNewItem yields no entry, which is why the callers test the item before
// using it. New entries start in the serial port group; ApplyKnownModemRow may move them
// afterwards.
TCommunicationPortListItem *TCommunicationPortList::AddPort(const QString &aPortName, const QString &aDeviceName)
{
    // Entries come and go on the list's thread, which owns them.
    TCommunicationPortListItem *item = nullptr;
    RunOnListThread([&] { item = FCommPortListItems->AddNewItem(aPortName, aDeviceName, QString()); });
    if (item)
        item->SetGroupID(CommPortGroup_SerialPort);
    return item;
}

// Builds the list from nothing and returns whether it holds an entry. The old entries go before
// the enumeration, so pointers to them are invalid from here on, and a failed enumeration leaves
// the list empty.
bool TCommunicationPortList::CreateComportList(bool aCheckUsedState)
{
    BeginListUpdate();
    try {
        RunOnListThread([this] { FCommPortListItems->Clear(); });
        QList<TSerialPortEntry> ports;
        if (!FPortEnumerator->Enumerate(ports)) {
            qWarning("The serial ports cannot be listed");
            // Takes the place of EndListUpdate on this path: the list was cleared above, so the
            // reset marks it as not built.
            ResetListUpdate();
            return false;
        }
        SetProgressState(prst_IDLE);
        SetProgressState(prst_StartSearchPort);
        for (qsizetype i = 0; i < ports.size(); ++i) {
            if (i > 0)
                SetProgressState(prst_SearchPortNext);
            SetProgressState(prst_OKFoundPortAndAdd);
            TCommunicationPortListItem *item = AddPort(ports[i].PortName, ports[i].DeviceName);
            // A negative KnownModemRow means the enumerator matched no row of the table, so the
            // sign is tested before the value becomes an index.
            if (item && ports[i].KnownModemRow >= 0)
                ApplyKnownModemRow(item, KnownModemTable[size_t(ports[i].KnownModemRow)]);
            if (item && aCheckUsedState) {
                SetProgressState(prst_TestPortUsedOther);
                // Bluetooth modems are not opened for the test. They take the other branch and are
                // reported as free without having been tried.
                if (!item->BluetoothModem() && ComportUsedByOther(item->ComportNev())) {
                    item->SetOutUsed(true);
                    SetProgressState(prst_PortUsedOther);
                } else {
                    SetProgressState(prst_PortOKFree);
                }
            }
        }
        // This and the BLE merge run before Sort, so the order takes in whatever they add or
        // rename.
        RefreshBlueToothPortInfos();
        MergeBLEDevicesToList();
        SetProgressState(prst_END);
        FCommPortListItems->Sort();
        // An empty result counts as not built, so the next refresh goes back to creating the list
        // instead of updating it.
        FListCreateOk.store(FCommPortListItems->Count() > 0);
    } catch (...) {
        EndListUpdate();
        throw;
    }
    EndListUpdate();
    return FListCreateOk.load();
}

// Updates the list in place, so entries that remain keep their Used state and their pointers. If
// the list was never built, aNotListCreateList decides between a full CreateComportList and
// returning false.
bool TCommunicationPortList::RefreshComportList(bool aCheckUsedState, bool aNotListCreateList)
{
    if (!FListCreateOk.load())
        return aNotListCreateList ? CreateComportList(aCheckUsedState) : false;
    BeginListUpdate();
    bool result = false;
    try {
        QList<TSerialPortEntry> ports;
        // Enumerated before any entry is marked: on failure the existing entries stay as they
        // were, and ResetListUpdate keeps the list valid if it has any.
        if (!FPortEnumerator->Enumerate(ports)) {
            qWarning("The serial ports cannot be listed");
            ResetListUpdate();
            return false;
        }
        // Mark and sweep: all entries are marked for deletion, those found again lose the mark,
        // and DelAllTorlendoItem removes the rest. With ttyUSB0 and ttyUSB1 listed and only
        // ttyUSB1 enumerated, ttyUSB1 is unmarked in the loop and ttyUSB0 is deleted at the end.
        FCommPortListItems->SetAllItemTorlendoState(true);
        FCommPortListItems->SetAllItemNewAddState(false);
        SetProgressState(prst_IDLE);
        SetProgressState(prst_StartSearchPort);
        for (qsizetype i = 0; i < ports.size(); ++i) {
            if (i > 0)
                SetProgressState(prst_SearchPortNext);
            SetProgressState(prst_OKFoundPort);
            if (TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(ports[i].PortName)) {
                // Set before the row is applied, because ApplyKnownModemRow may move the entry to
                // CommPortGroup_SpecInterface. In the opposite order that group would be
                // overwritten at each refresh.
                item->SetGroupID(CommPortGroup_SerialPort);
                if (ports[i].KnownModemRow >= 0)
                    ApplyKnownModemRow(item, KnownModemTable[size_t(ports[i].KnownModemRow)]);
                item->SetTorlendo(false);
                SetProgressState(prst_OkPortIsHere);
                // A port another program held is tried again; a free one keeps its state.
                if (aCheckUsedState && item->OutUsed() && !item->BluetoothModem()) {
                    SetProgressState(prst_TestPortUsedOther);
                    if (ComportUsedByOther(item->ComportNev())) {
                        SetProgressState(prst_PortUsedOther);
                    } else {
                        item->SetOutUsed(false);
                        SetProgressState(prst_PortOKFree);
                    }
                }
            } else {
                SetProgressState(prst_OKFoundPortAndAdd);
                item = AddPort(ports[i].PortName, ports[i].DeviceName);
                if (item && ports[i].KnownModemRow >= 0)
                    ApplyKnownModemRow(item, KnownModemTable[size_t(ports[i].KnownModemRow)]);
                // New ports are always tested.
                SetProgressState(prst_TestPortUsedOther);
                if (item && !item->BluetoothModem() && ComportUsedByOther(item->ComportNev())) {
                    item->SetOutUsed(true);
                    SetProgressState(prst_PortUsedOther);
                } else {
                    SetProgressState(prst_PortOKFree);
                }
            }
        }
        RefreshBlueToothPortInfos();
        MergeBLEDevicesToList();
        SetProgressState(prst_END);
        // Deleting waits until the loop and both merges are done, since only then are the marks
        // final; it comes before Sort and Count so that neither sees a port that is gone.
        RunOnListThread([this] { FCommPortListItems->DelAllTorlendoItem(); });
        FCommPortListItems->Sort();
        result = FCommPortListItems->Count() > 0;
    } catch (...) {
        EndListUpdate();
        throw;
    }
    EndListUpdate();
    return result;
}

// Finds out by really opening the port. A port that opens without becoming connected counts as
// used, and so does one whose opening throws a std::exception, whatever the cause: a missing port
// and a busy one give the same answer. An empty name is answered with false without a try.
bool TCommunicationPortList::ComportUsedByOther(const QString &aPortName)
{
    if (aPortName.isEmpty())
        return false;
    // A serial port belongs to the thread that made it, so the test makes its own here.
    try {
        TComPort port;
        port.OnException = [](QObject *, TComException, const QString &, int64_t, const QString &) {};
        port.SetPort(aPortName);
        port.Open();
        // The answer is taken before closing, so an error in Close, swallowed below, cannot change
        // it.
        const bool used = !port.Connected();
        if (port.Connected()) {
            try {
                port.Close();
            } catch (...) {
            }
        }
        return used;
    } catch (const std::exception &error) {
        qInfo("Port %s cannot be opened: %s", qPrintable(aPortName), error.what());
        return true;
    }
}

// ---------------------------------------------------------------- FTDI modems

void TCommunicationPortList::RefreshUSBModemList()
{
    if (!FFTDI_Chipek->CheckDllFileExists())
        return;
    FRefreshUsbFTDIChipListProgress = true;
    BeginListUpdate();
    try {
        SetProgressState(prst_USBMODEMUpdateSearch);
        // The FTDI access and its device list live on the list's thread.
        bool listed = false;
        // Plain copies of the nodes, filled on the list's thread. The merge can then run on the
        // worker, where it opens ports, without reaching into a device list that belongs to
        // another thread.
        std::vector<TFtdiNode> nodes;
        RunOnListThread([&] {
            listed = FFTDI_Chipek->RefreshDeviceInfoList();
            if (!listed)
                return;
            TFTDI_DeviceNodeItems *list = FFTDI_Chipek->FTDI_DeviceInfoList();
            for (int32_t i = 0; i < list->Count(); ++i) {
                const TFTDI_DeviceNodeItem *node = list->Items(i);
                nodes.push_back({node->ComportName(), node->VID(), node->PID(), node->Description(),
                                 uint8_t(node->DeviceType())});
            }
        });
        if (listed) {
            SetProgressState(prst_USBMODEMFound);
            MergeUSBModemsToList(nodes);
        } else {
            SetProgressState(prst_USBMODEMNotFound);
        }
    } catch (...) {
        // Lowered on the error path too, or the flag would claim a running FTDI refresh after the
        // exception has left this method.
        FRefreshUsbFTDIChipListProgress = false;
        EndListUpdate();
        throw;
    }
    FRefreshUsbFTDIChipListProgress = false;
    // Sent before EndListUpdate: when this is the outermost bracket, SetProgressState delivers
    // nothing once it is closed.
    SetProgressState(prst_END);
    EndListUpdate();
}

// Brings the FTDI nodes into the list by port name. A node whose port is listed only has its modem
// data refreshed; one without an entry gets a new one and is also tested for use by another
// program.
void TCommunicationPortList::MergeUSBModemsToList(const std::vector<TFtdiNode> &aNodes)
{
    for (const TFtdiNode &node : aNodes) {
        QString displayName;
        // Filled by FindKnownModem and used as a table index only after that returned true; -1 is
        // not a valid row.
        int32_t row = -1;
        if (TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(node.ComportName)) {
            SetProgressState(prst_USBMODEMStartUpdateItem);
            SetProgressState(prst_TestUSBModemIsOstrandModem);
            if (FindKnownModem(node.VID, node.PID, displayName, row, node.Description, node.DeviceType)) {
                SetProgressState(prst_OstrandModemFound);
                ApplyKnownModemRow(item, KnownModemTable[size_t(row)]);
            } else {
                // It keeps whatever it was recognised as before.
                SetProgressState(prst_USBMODEMNotFound);
            }
            SetProgressState(prst_USBMODEMEndUpdateItem);
            continue;
        }
        SetProgressState(prst_USBMODEMFoundAndAddNewItem);
        // A port the enumeration did not show; its device name is the port name.
        TCommunicationPortListItem *item = AddPort(node.ComportName, node.ComportName);
        if (item && FindKnownModem(node.VID, node.PID, displayName, row, node.Description, node.DeviceType)) {
            SetProgressState(prst_OstrandModemFound);
            ApplyKnownModemRow(item, KnownModemTable[size_t(row)]);
        }
        SetProgressState(prst_USBMODEMTestPortUsedOther);
        // An entry marked Used is not opened for the test. Used is set through
        // SetComportNameUsedState, while OutUsed records the outcome of this open test.
        if (item && !item->BluetoothModem() && !item->Used() && ComportUsedByOther(item->ComportNev())) {
            item->SetOutUsed(true);
            SetProgressState(prst_USBMODEMPortUsedOther);
        } else {
            SetProgressState(prst_USBMODEMPortOKFree);
        }
    }
    // Done after the loop so that the pair search works on the complete list; it runs even when
    // there were no nodes.
    if (FAutoBTPairSearchEnabled)
        RefreshBlueToothComportPairList();
}

// Copies the properties of one table row to an entry. It may run several times on the same entry,
// from the enumeration and again from the FTDI merge; the later call overwrites the earlier one.
void TCommunicationPortList::ApplyKnownModemRow(TCommunicationPortListItem *aItem, const TKnownModemRow &aRow)
{
    const QString display = aRow.Display();
    aItem->SetOstUSBModem(aRow.OstUSBModem);
    aItem->SetDisabledModemDTRChanged(aRow.DisabledModemDTRChanged);
    aItem->SetHasMoreModemSettings(aRow.HasMoreModemSettings);
    aItem->SetDescriptionAndCaptionName(StripCaptionPlaceholders(display));
    aItem->SetEnabledMoreModemSettings(true);
    aItem->SetTypeID(aRow.TypeID);
    aItem->SetSubTypeID(aRow.SubTypeID);
    aItem->SetShortCaption(BuildShortCaption(aRow.ShortCaption(), aItem->ComportNev(), QString()));
    aItem->SetOstSpecInterfaceType(aRow.SpecInterfaceType);
    // A SpecInterfaceType of -1 stands for no such interface; any other value switches the flag
    // on.
    aItem->SetOstSpecInterface(aRow.SpecInterfaceType != -1);
    if (aRow.TypeID == ModemType_SpecInterface)
        aItem->SetGroupID(CommPortGroup_SpecInterface);
    // A row without display text leaves the caption and the alias as they are. Otherwise the
    // caption has its placeholders filled for this port, while the alias has them stripped.
    if (!display.isEmpty()) {
        aItem->SetCaption(BuildBTCaptionByPort(display, aItem->ComportNev()));
        aItem->SetAliasName(StripCaptionPlaceholders(display));
    }
}

QString TCommunicationPortList::BuildBTCaptionByPort(const QString &aPattern, const QString &aPortName) const
{
    // A port without an entry in the pair list is normal: the caption is then built with an empty
    // Bluetooth name.
    const TKUL702BTPortListItem *entry = FKUL702BTPortListItems->FindItemByBTComportName(aPortName);
    return BuildBTCaption(aPattern, aPortName, entry ? entry->BTName() : QString());
}

// ---------------------------------------------------------------- queries

QString TCommunicationPortList::GetFirstUnUsedComportName() const
{
    // Three choices in order: the default port if it is listed, neither Used nor OutUsed, and not
    // disabled; then, with FAutoSelectOstModem on, the first unused Ostrand modem; last, the first
    // unused modem of whatever kind. If the default port is taken, the search moves on and does
    // not fail. An empty string means nothing was found.
    if (!FDefaultComportNev.isEmpty()) {
        const TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(FDefaultComportNev);
        if (item && !item->Used() && !item->OutUsed() && !item->Disabled())
            return FDefaultComportNev;
    }
    if (FAutoSelectOstModem)
        if (const TCommunicationPortListItem *item = FCommPortListItems->GetFirstUnUsedOstrandModemItem())
            return item->ComportNev();
    const TCommunicationPortListItem *item = FCommPortListItems->GetFirstUnUsedModemItem();
    return item ? item->ComportNev() : QString();
}

namespace {

// Turns "no entry found" into an empty name, so callers of the getters below test isEmpty() and
// not a pointer.
QString NameOf(const TCommunicationPortListItem *aItem)
{
    return aItem ? aItem->ComportNev() : QString();
}

} // namespace

QString TCommunicationPortList::GetFirstUnUsedOstrandModemComportName() const
{
    return NameOf(FCommPortListItems->GetFirstUnUsedOstrandModemItem());
}

QString TCommunicationPortList::GetFirstUnUsedOstrandBTModemComportName() const
{
    return NameOf(FCommPortListItems->GetFirstUnUsedOstrandBTModemItem());
}

QString TCommunicationPortList::GetFirstUnUsedOstrandBLEModemComportName() const
{
    return NameOf(FCommPortListItems->GetFirstUnUsedOstrandBLEModemItem());
}

QString TCommunicationPortList::GetFirstUnUsedOstrandSpecInterfaceComportName() const
{
    return NameOf(FCommPortListItems->GetFirstUnUsedOstrandSpecInterfaceItem());
}

QString TCommunicationPortList::GetFirstUnUsedComportNameBySubTypeID(int32_t aSubTypeID) const
{
    return NameOf(FCommPortListItems->GetFirstUnUsedModemItemBySubTypeID(aSubTypeID));
}

// Looks at the Used mark alone. A port held by another program gives false here, as does a name
// that is not in the list.
bool TCommunicationPortList::ComportNameIsUsed(const QString &aComportName) const
{
    const TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(aComportName);
    return item && item->Used();
}

// Only marks the entry; no port is opened or closed. Returns false when the name is not listed,
// and then nothing is stored.
bool TCommunicationPortList::SetComportNameUsedState(const QString &aComportName, bool aUsedState)
{
    TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(aComportName);
    if (!item)
        return false;
    item->SetUsed(aUsedState);
    return true;
}

int32_t TCommunicationPortList::GetSubTypeIDByComportName(const QString &aComportName) const
{
    const TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(aComportName);
    // -2 reports that the port is not listed; otherwise the entry's own value is passed on.
    return item ? item->SubTypeID() : -2;
}

void TCommunicationPortList::SetComportListItems(TCommunicationPortListItems *Value)
{
    if (!Value || Value == FCommPortListItems)
        return;
    // Copies the contents and keeps the own list object, so pointers to the list stay valid and
    // the caller still owns Value. Null and the list itself are ignored above.
    FCommPortListItems->Assign(Value);
}

void TCommunicationPortList::SetBluetoothBLSettings(TMyBluetoothBLSettings *Value)
{
    // Copies the settings in the same way, with null and self-assignment ignored.
    if (Value && Value != FBluetoothBLSettings)
        FBluetoothBLSettings->Assign(Value);
}

// ---------------------------------------------------------------- DTR blinking

void TCommunicationPortList::SetDTRBlinking(const QString &aPortName, bool aBlinkDTROnOffState)
{
    // Stops the previous blinking first, whatever was asked for. There is one port object for
    // blinking, so at most one modem blinks, and a refused request still ends the old one.
    FlashingDTROff();
    if (!aBlinkDTROnOffState)
        return;
    const TCommunicationPortListItem *item = FCommPortListItems->FoundItemByComportNev(aPortName);
    // Blinking needs the port opened, so only a listed modem that nobody uses qualifies, and its
    // type must be ModemType_KUL702USB. Otherwise the call ends quietly with nothing blinking.
    if (item && item->OstUSBModem() && !item->Used() && !item->OutUsed() && item->TypeID() == ModemType_KUL702USB)
        FlashingDTROn(aPortName, DTRBlinkPeriodMs);
}

void TCommunicationPortList::FlashingDTROff()
{
    FtempComportDTRBlink->FlashingDTROff();
}

// Starts blinking without the checks SetDTRBlinking makes; a direct caller has to choose a
// suitable, free port itself.
void TCommunicationPortList::FlashingDTROn(const QString &aPortName, int32_t aFlashingDelayTimeInMSec)
{
    FtempComportDTRBlink->FlashingDTROn(aPortName, aFlashingDelayTimeInMSec);
}

// ---------------------------------------------------------------- device watch

bool TCommunicationPortList::AutoCheckDeviceArriveOrRemove() const
{
    // Reports the watch as on only if the notifier really exists, not merely because it was asked
    // for.
    return FAutoCheckDeviceArriveOrRemove && FDeviceNotifier;
}

void TCommunicationPortList::SetAutoCheckDeviceArriveOrRemove(bool Value)
{
    if (Value == AutoCheckDeviceArriveOrRemove())
        return;
    FAutoCheckDeviceArriveOrRemove = Value;
    if (!Value) {
        // Deleting the notifier ends the watch, and clearing the pointer lets a later call with
        // true create a new one.
        delete FDeviceNotifier;
        FDeviceNotifier = nullptr;
        return;
    }
    if (FDeviceNotifier)
        return;
    FDeviceNotifier = FDeviceEventSourceFactory
                          ? new TDeviceNotifier(DEVICE_INTERFACE_COMPORT, FDeviceEventSourceFactory(), this)
                          : new TDeviceNotifier(DEVICE_INTERFACE_COMPORT, this);
    // The device level events get empty handlers; the list reacts only to the port level events
    // set below.
    FDeviceNotifier->SetOnDeviceArrive([](QObject *, const QString &) {});
    FDeviceNotifier->SetOnDeviceRemove([](QObject *, const QString &) {});
    FDeviceNotifier->SetOnDevicePortArrive(
        [this](QObject *Sender, const QString &aName) { PortArrived(Sender, aName); });
    FDeviceNotifier->SetOnDevicePortRemove(
        [this](QObject *Sender, const QString &aName) { PortRemoved(Sender, aName); });
}

// A refresh asked for here runs on the calling (GUI) thread, so the listeners hear the
// whole refresh before the arrival.
void TCommunicationPortList::PortArrived(QObject *Sender, const QString &aPortName)
{
    // With auto refresh off, only the arrival is announced and the list stays as it is. With it
    // on, the list is refreshed first, but if an update is already running both the refresh and
    // this general event are left out. The event with the port name, further down, is sent in all
    // three cases.
    if (!FAutoRefreshComportListDeviceArriveOrRemove) {
        RunOnListThread([this] {
            if (FEventOnDeviceArriveOrRemove)
                Notify(&TCommPortListEventLink::OnDevicesArrived, FOnDevicesArrive);
        });
    } else if (!FRefreshUpdateProgress.load()) {
        // All false: ports held by other programs are not tried again, and a list never built is
        // not created by RefreshComportList. A port that is new to the list is still added and
        // tested.
        RefreshComportListAndUSBModemToList(false, false, false, false, false);
        RunOnListThread([this] {
            if (FEventOnDeviceArriveOrRemove)
                Notify(&TCommPortListEventLink::OnDevicesArrived, FOnDevicesArrive);
        });
    }
    // Stored before the call below, which passes this member on to the listeners.
    FLastArrivedDevPortName = aPortName;
    RunOnListThread([this] {
        if (FEventOnDeviceArriveOrRemove)
            Notify(&TCommPortListEventLink::OnDevicesPortArrived, FOnDevicesPortArrive, FLastArrivedDevPortName);
    });
}

void TCommunicationPortList::PortRemoved(QObject *Sender, const QString &aComportNev)
{
    // The entry goes at once, so the list is right even with auto refresh off. During an update it
    // is left alone, because a build on the worker holds entry pointers between its steps and a
    // deletion would leave it with a dangling one.
    if (!FRefreshUpdateProgress.load())
        RunOnListThread([&] { FCommPortListItems->DelItemByComportNev(aComportNev); });
    if (!FAutoRefreshComportListDeviceArriveOrRemove) {
        RunOnListThread([this] {
            if (FEventOnDeviceArriveOrRemove)
                Notify(&TCommPortListEventLink::OnDevicesRemoved, FOnDevicesRemove);
        });
    } else if (!FRefreshUpdateProgress.load()) {
        RefreshComportListAndUSBModemToList(false, false, false, false, false);
        RunOnListThread([this] {
            if (FEventOnDeviceArriveOrRemove)
                Notify(&TCommPortListEventLink::OnDevicesRemoved, FOnDevicesRemove);
        });
    }
    FLastRemovedDevPortName = aComportNev;
    RunOnListThread([this] {
        if (FEventOnDeviceArriveOrRemove)
            Notify(&TCommPortListEventLink::OnDevicesPortRemove, FOnDevicesPortRemove, FLastRemovedDevPortName);
    });
}

// ---------------------------------------------------------------- safety timer

void TCommunicationPortList::StartSafetyTimer(int32_t aSeconds, uint16_t aPrcID)
{
    // A timer that is already running is not restarted: the second caller's time and ID are both
    // ignored, and the first caller keeps control.
    RunOnListThread([this, aSeconds, aPrcID] {
        if (FSafetyTimer->Enabled())
            return;
        // Seconds become milliseconds, 5 giving 5000, and negative values count as 0. The product
        // is a 32-bit unsigned number, so aSeconds must not exceed 4294967.
        FSafetyTimer->SetInterval(uint32_t(qMax(aSeconds, 0)) * 1000u);
        // Cleared before the timer is enabled, so a very short interval cannot expire first and
        // have its result wiped out.
        FSafetyTimerTimeOut.store(false);
        FSafetyTimer->SetEnabled(true);
        FSafetryTimerPrcID = aPrcID;
    });
}

void TCommunicationPortList::StopSafetyTimer(uint16_t aPrcID)
{
    RunOnListThread([this, aPrcID] {
        // Only the ID that started the timer can stop it: started with 7, a stop with 8 changes
        // nothing. FSafetyTimerTimeOut is not touched, so an expiry that has already happened
        // stays readable.
        if (aPrcID == FSafetryTimerPrcID)
            FSafetyTimer->SetEnabled(false);
    });
}

void TCommunicationPortList::SafetyTimerExpired(QObject *)
{
    // Switches itself off, so each start expires once at most. The flag then stays true until the
    // next accepted StartSafetyTimer clears it.
    FSafetyTimer->SetEnabled(false);
    FSafetyTimerTimeOut.store(true);
}

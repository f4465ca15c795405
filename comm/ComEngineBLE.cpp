// The transport engine's Bluetooth LE mode: the modem is found by a device
// discovery, its service and characteristics are looked up, requests are
// written to the write characteristic and answers arrive as notifications of
// the read characteristic. A send on a link that is down reconnects first when
// auto reconnect is on.

#include "ComEngine.h"

#include "BLECentral.h"
#include "BLEModemGatt.h"
#include "KUL702TComPort.h"
#include "LogModel.h"
#include "MyBluetoothBLSettings.h"
#include "MyTimer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// A null characteristic answers false, and any one of the three write properties is enough.
bool CanWrite(const TBLEGattCharacteristic *c)
{
    return c && (c->HasProperty(cpWrite) || c->HasProperty(cpWriteNoResponse) || c->HasProperty(cpSignedWrite));
}

// Runs a local event loop while aBusy holds, at most aTimeoutMs; answers false
// when the object went away meanwhile (the caller must not touch it then).
bool WaitWhile(QObject *aObject, const std::function<bool()> &aBusy, int64_t aTimeoutMs)
{
    QPointer<QObject> alive(aObject);
    // With nothing to wait for, no event loop is entered and so no foreign event runs inside the
    // caller.
    if (!aBusy())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    // The object is tested before aBusy, because aBusy may read its fields. A timeout also ends in
    // a true result, so a caller that depends on the condition has to test it again.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!alive || !aBusy() || elapsed.elapsed() >= aTimeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return !alive.isNull();
}

} // namespace

void TComEngine::CreateBLEPart()
{
    // The timer stays off until BLEStartDiscovery() arms it. It is the one clock for both the
    // discovery and its cancellation.
    FDiscoveryTimer = new TMyTimer(this);
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimer->SetThreaded(false);
    FDiscoveryTimer->SetOnTimer([this](QObject *) { BLEDiscoveryTimerExpired(); });

    FBluetoothBLSettings = NewObject<TMyBluetoothBLSettings>(this);
    FBluetoothBLSettings->SetMaxDiscoveryTimeInMiliSec(2500);
    FBluetoothBLSettings->SetSelectedServiceUUID(BLEModemServiceUUID);
    FBluetoothBLSettings->SetReadCharacteristicUUID(BLEModemNotifyCharacteristicUUID);
    FBluetoothBLSettings->SetWriteCharacteristicUUID(BLEModemWriteCharacteristicUUID);
    FBluetoothBLSettings->SetDeviceIdentifier(QString());
    // With the filter off, discovery is not narrowed to the modem service; BLEEndDiscoverDevices()
    // picks the device by its identifier.
    FBluetoothBLSettings->SetEnabledServiceFilter(false);
    // Connected after the defaults are set, so these first assignments are not passed on to the
    // port's settings.
    FBluetoothBLSettings->SetOnChanged([this](QObject *) { BLESettingsChanged(); });

    FBluetoothLE = new TBLECentral(this);
    FBluetoothLE->SetEnabled(false);
    FBluetoothLE->SetOnEndDiscoverDevices(
        [this](QObject *, const TBLEDeviceList &aDevices) { BLEEndDiscoverDevices(aDevices); });
    FBluetoothLE->SetOnEndDiscoverServices([this](QObject *, TBLEDevice *aDevice, const TBLEServiceList &aServices) {
        BLEEndDiscoverServices(aDevice, aServices);
    });
    // The write confirmation is ignored: BLEWriteStored() takes the result of the write call
    // itself as the outcome.
    FBluetoothLE->SetOnCharacteristicWrite([](QObject *, TBLEGattCharacteristic *, TBLEGattStatus) {});
    FBluetoothLE->SetOnCharacteristicRead([this](QObject *, TBLEGattCharacteristic *aCharacteristic,
                                                 TBLEGattStatus aStatus) { BLECharacteristicRead(aCharacteristic, aStatus); });
    FBluetoothLE->SetOnDisconnect([this](QObject *, TBLEDevice *aDevice) { BLEDisconnected(aDevice); });
}

// The modem port names the same device as the engine.
void TComEngine::BLESettingsChanged()
{
    if (FComPort && FComPort->BluetoothBLSettings())
        FComPort->BluetoothBLSettings()->SetDeviceIdentifier(FBluetoothBLSettings->DeviceIdentifier());
}

bool TComEngine::BLEConnected() const
{
    // The device's own state is not enough. FBLEDeviceIsConnected is set only after the services
    // and characteristics have been checked, so a link still being set up does not count as
    // connected.
    return FBluetoothLE && FSelectedDev && FSelectedDev->IsConnected() && FBLEDeviceIsConnected;
}

// Switching the notification on is asked on every use: the stack answers at
// once when it is already on.
bool TComEngine::BLELinkUsable()
{
    // The order matters: the notification is requested only once the link and both characteristics
    // are known to be present.
    return BLEConnected() && FSelectedDevService && CanWrite(FWriteCharacteristic) && FReadCharacteristic
           && FBluetoothLE->SetCharacteristicNotification(FReadCharacteristic, true);
}

void TComEngine::BLEClearSelection()
{
    // Service and characteristics belong to the selected device, so the four pointers are dropped
    // together.
    FSelectedDev = nullptr;
    FSelectedDevService = nullptr;
    FReadCharacteristic = nullptr;
    FWriteCharacteristic = nullptr;
}

// ================================================================== opening

void TComEngine::BLEOpen(bool aWait)
{
    // Only starts the attempt. BLEEndDiscoverDevices() and BLEEndDiscoverServices() carry it on,
    // and the end is told through FireConnectingEnd(). A call during a discovery or on a connected
    // link does nothing and fires no event.
    if (BLEConnected() || FDiscoveringIsProgress)
        return;
    // The handler is called through a local copy, so it may replace the member while it runs.
    if (const TNotifyEvent handler = FOnStartConnectingEvent)
        handler(this);
    if (!FBluetoothLE) {
        Log(QStringLiteral("ERR"), QStringLiteral("BluetoothBLE object nil!"));
        BLEFailPendingSend();
        FireConnectingEnd(false);
        return;
    }
    const QString id = FBluetoothBLSettings->DeviceIdentifier();
    Log(QStringLiteral("SYS"), QStringLiteral("Start opening bluetooth connect (Identifier: ") + id + QLatin1Char(')'));
    FireMessage(QStringLiteral("Start opening BLE connect (ID: ") + id + QLatin1Char(')'));
    bool started = false;
    try {
        FBluetoothLE->SetEnabled(true);
        started = BLEStartDiscovery();
    } catch (...) {
        BLEAttemptFailed(QStringLiteral("Start discovery error! - Not found bluetooth device!"),
                         QStringLiteral("Start discovery error! - Not found bluetooth device!"), false);
        return;
    }
    if (!started) {
        BLEAttemptFailed(QStringLiteral("Start discovery error!"), QStringLiteral("Start discovery error!"), false);
        return;
    }
    // Tells BLEEndDiscoverDevices() to go on to the service lookup; without it the end of the
    // discovery is merely logged.
    FConnectiongProgressAfterDiscovery = true;
    if (aWait) {
        // The discovery timer ends the discovery (and its cancellation) in time;
        // the bound is only a backstop.
        const int64_t bound = 2 * int64_t(FBluetoothBLSettings->MaxDiscoveryTimeInMiliSec()) + 1000;
        // Waits for the device discovery only. The service lookup may still be running on return,
        // so the return does not mean that the link is up.
        WaitWhile(this, [this] { return FDiscoveringIsProgress && FConnectiongProgressAfterDiscovery; }, bound);
    }
}

bool TComEngine::BLEStartDiscovery()
{
    if (FDiscoveringIsProgress || !FBluetoothLE || !FBluetoothBLSettings)
        return false;
    // The earlier selection is dropped before the search, so a failed attempt cannot leave the
    // link of the last one in use.
    BLEClearSelection();
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimerState = tBLEDisSt_Idle;
    const uint32_t ms = FBluetoothBLSettings->MaxDiscoveryTimeInMiliSec();
    FDiscoveryTimerState = tBLEDisSt_WaitDiscoveryEnd;
    // A configured time of 0 becomes 1 ms.
    FDiscoveryTimer->SetInterval(std::max<uint32_t>(ms, 1));
    // Armed before the discovery starts, so that a discovery ending at once can switch it off
    // again. A refused start undoes it below.
    FDiscoveryTimer->SetEnabled(true);
    QList<QBluetoothUuid> filter;
    if (!FBluetoothBLSettings->IsServiceUUIDEmpty() && FBluetoothBLSettings->EnabledServiceFilter())
        filter.append(QBluetoothUuid(FBluetoothBLSettings->SelectedServiceUUID()));
    if (FBluetoothLE->DiscoverDevices(ms, filter)) {
        FDiscoveringIsProgress = true;
        return true;
    }
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimerState = tBLEDisSt_Idle;
    return false;
}

void TComEngine::BLEDiscoveryTimerExpired()
{
    // The timer works in two stages. The first tick asks for cancellation and arms the timer
    // again; if no end of discovery arrives by the second tick, the attempt is given up.
    FDiscoveryTimer->SetEnabled(false);
    Log(QStringLiteral("SYS"), QStringLiteral("Discovery timer tic..."));
    if (!FBluetoothLE) {
        BLEFailPendingSend();
        FireConnectingEnd(false);
        return;
    }
    switch (FDiscoveryTimerState) {
    case tBLEDisSt_WaitDiscoveryEnd: {
        Log(QStringLiteral("SYS"), QStringLiteral("Cancel discovery by timer progress..."));
        // State and timer are set before the cancel call: if that call reports the end of
        // discovery at once, BLEEndDiscoverDevices() resets both, and setting them later would arm
        // the timer for nothing.
        FDiscoveryTimerState = tBLEDisSt_WaitCancelEnd;
        FDiscoveryTimer->SetEnabled(true); // the same interval bounds the cancellation
        try {
            FBluetoothLE->CancelDiscovery(); // a refusal is ended by the timer
        } catch (...) {
            Log(QStringLiteral("ERR"), QStringLiteral("Cancel Discovery except!"));
            FDiscoveryTimer->SetEnabled(false);
            FDiscoveringIsProgress = false;
            FConnectiongProgressAfterDiscovery = false;
            BLEFailPendingSend();
            FireConnectingEnd(false);
        }
        break;
    }
    case tBLEDisSt_WaitCancelEnd:
        Log(QStringLiteral("ERR"), QStringLiteral("Error, not success end discovery cancel!"));
        // Both flags go down before any event is fired, so a handler can open again and a late end
        // of this discovery is ignored.
        FDiscoveringIsProgress = false;
        FConnectiongProgressAfterDiscovery = false;
        BLEClearSelection();
        FDiscoveryTimerState = tBLEDisSt_Idle;
        BLEFailPendingSend();
        FireConnectingEnd(false);
        break;
    case tBLEDisSt_Idle:
        FireConnectingEnd(false);
        Log(QStringLiteral("ERR"), QStringLiteral("Not possible case state!"));
        break;
    }
}

void TComEngine::BLEAttemptFailed(const QString &aLogText, const QString &aErrorText, bool aClose)
{
    // The common end of a failed attempt. aClose is true once the service lookup has run, when a
    // link may have to be taken down.
    Log(QStringLiteral("ERR"), aLogText);
    // Cleared before any event: a handler may start the next attempt.
    FConnectiongProgressAfterDiscovery = false;
    // Remembered and cleared before Close(), so that closing finds no waiting frame and the frame
    // gets one outcome, not two.
    const bool framePending = FSendDataBytesAfterConnectOn;
    FSendDataBytesAfterConnectOn = false;
    if (aClose)
        Close();
    if (framePending) // OnError below is the outcome of the frame that waited
        FInTransaction = false;
    FireError(aErrorText);
    FireConnectingEnd(false);
}

void TComEngine::BLEFailPendingSend()
{
    if (!FSendDataBytesAfterConnectOn)
        return;
    // Cleared first, because BLENotConnected() fires an error event whose handler may queue the
    // next frame.
    FSendDataBytesAfterConnectOn = false;
    BLENotConnected();
}

void TComEngine::BLEEndDiscoverDevices(const QList<TBLEDevice *> &aDevices)
{
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimerState = tBLEDisSt_Idle;
    Log(QStringLiteral("SYS"), QStringLiteral("End devices discovery."));
    // The flag is already down when the timer gave up or BLEClose() cancelled the search; such a
    // late end must not revive the attempt.
    if (!FDiscoveringIsProgress)
        return;
    FDiscoveringIsProgress = false;
    if (!FConnectiongProgressAfterDiscovery)
        return;
    if (aDevices.isEmpty()) {
        BLEAttemptFailed(QStringLiteral("Not found Bluetooth BLE devices! Devices count: 0!"),
                         QStringLiteral("Not found Bluetooth BLE devices!"), false);
        return;
    }
    const QString id = FBluetoothBLSettings->DeviceIdentifier();
    TBLEDevice *device = nullptr;
    // The identifier must match exactly, including upper and lower case, and the first match is
    // taken.
    for (TBLEDevice *d : aDevices)
        if (d->Identifier() == id) {
            device = d;
            break;
        }
    if (!device) {
        BLEAttemptFailed(QStringLiteral("Not found selected Bluetooth BLE device! (Identifier: ") + id + QLatin1Char(')'),
                         QStringLiteral("Not found selected Bluetooth BLE device!"), false);
        return;
    }
    // Pairing is a precondition here: an unpaired device ends the attempt, and no pairing is
    // started.
    if (!device->IsPaired()) {
        const QString text = QStringLiteral("Selected Bluetooth BLE device is not paired!");
        BLEAttemptFailed(text, text, false);
        return;
    }
    // Selected before the lookup starts, because BLEEndDiscoverServices() compares the reporting
    // device with it. FConnectiongProgressAfterDiscovery stays set until that result arrives.
    FSelectedDev = device;
    if (!FBluetoothLE->DiscoverServices(device)) {
        BLEClearSelection();
        const QString text = QStringLiteral("Start discover services Selected Bluetooth BLE device is not possible!");
        BLEAttemptFailed(text, text, false);
    }
}

void TComEngine::BLEEndDiscoverServices(TBLEDevice *aDevice, const QList<TBLEGattService *> &aServices)
{
    Log(QStringLiteral("SYS"), QStringLiteral("End services discovery."));
    // Drops results of an attempt that was closed meanwhile, and results for a device other than
    // the selected one.
    if (!FConnectiongProgressAfterDiscovery || (FSelectedDev && aDevice != FSelectedDev))
        return;
    FConnectiongProgressAfterDiscovery = false;
    if (aServices.isEmpty() || !FSelectedDev) {
        const QString text = QStringLiteral("Not found BLE services! Services count: 0!");
        BLEAttemptFailed(text, text, true);
        return;
    }
    const QUuid serviceUUID = FBluetoothBLSettings->SelectedServiceUUID();
    for (TBLEGattService *s : aServices)
        if (QUuid(s->UUID()) == serviceUUID) {
            FSelectedDevService = s;
            break;
        }
    if (!FSelectedDevService) {
        BLEAttemptFailed(QStringLiteral("Selected service is nil! (Service id: ") + serviceUUID.toString().toUpper()
                             + QLatin1Char(')'),
                         QStringLiteral("Selected service is nil!"), true);
        return;
    }
    // The first characteristic must be one of the two: the scan goes on only
    // while one of them has been found.
    const QUuid readUUID = FBluetoothBLSettings->ReadCharacteristicUUID();
    const QUuid writeUUID = FBluetoothBLSettings->WriteCharacteristicUUID();
    TBLEGattCharacteristic *read = nullptr;
    TBLEGattCharacteristic *write = nullptr;
    // For the order read, other, write both are found; for other, read, write the loop stops at
    // the first entry and the attempt fails. Equal read and write UUIDs would let one
    // characteristic fill both roles.
    for (TBLEGattCharacteristic *c : FSelectedDevService->Characteristics()) {
        const QUuid uuid(c->UUID());
        if (!read && uuid == readUUID)
            read = c;
        if (!write && uuid == writeUUID)
            write = c;
        if (!read && !write)
            break;
    }
    if (!read || !write) {
        BLEAttemptFailed(QStringLiteral("Error read \"Characteristic\" obj. Read or/and write Characteristic is nil!"),
                         QStringLiteral("Error read \"Characteristic\" obj."), true);
        return;
    }
    FReadCharacteristic = read;
    FWriteCharacteristic = write;
    // Answers arrive as notifications, so the link is useless unless they can be switched on. The
    // properties are tested first, and the request goes out only when both are present.
    if (!read->HasProperty(cpRead) || !read->HasProperty(cpNotify)
        || !FBluetoothLE->SetCharacteristicNotification(read, true)) {
        const QString text = QStringLiteral("Error \"Read Characteristic\" notify. Notify error!");
        BLEAttemptFailed(text, text, true);
        return;
    }
    if (!CanWrite(write)) {
        const QString text = QStringLiteral("Error \"Write Characteristic\" notify. Notify error!");
        BLEAttemptFailed(text, text, true);
        return;
    }
    // The link may have dropped during the lookup, so the device is asked again before success is
    // reported.
    FBLEDeviceIsConnected = FSelectedDev && FSelectedDev->IsConnected();
    const QString id = FBluetoothBLSettings->DeviceIdentifier();
    if (FBLEDeviceIsConnected) {
        Log(QStringLiteral("SYS"), QStringLiteral("Conneted process end. Connected state: Connected"));
        FireMessage(QStringLiteral("Connected (") + id + QLatin1Char(')'));
    } else {
        Log(QStringLiteral("SYS"), QStringLiteral("Conneted process end. Connected state: Disconnected"));
        FireMessage(QStringLiteral("Disconnected (") + id + QLatin1Char(')'));
    }
    // Copied and cleared before FireConnectingEnd(), whose handler may queue a new frame. The
    // waiting frame is dealt with after the event, and is sent only if auto reconnect is still on.
    const bool framePending = FSendDataBytesAfterConnectOn;
    const bool sendNow = framePending && FBLEDeviceIsConnected && FBluetoothBLSettings->EnabledAutoReConnect();
    FSendDataBytesAfterConnectOn = false;
    FireConnectingEnd(FBLEDeviceIsConnected);
    if (sendNow)
        BLESendStoredAfterConnect();
    else if (framePending) // the frame that waited for this link gets its outcome
        BLENotConnected();
}

// ================================================================== closing

void TComEngine::BLEClose()
{
    // WaitWhile() below runs an event loop, so a second close can arrive during the first. The
    // flag also makes BLEDisconnected() ignore the disconnect caused here.
    if (FBLEClosing)
        return;
    FBLEClosing = true;
    if (FDiscoveringIsProgress) {
        // Lowered before the cancel call, so that BLEEndDiscoverDevices() treats the resulting end
        // as stale.
        FDiscoveringIsProgress = false;
        FDiscoveryTimer->SetEnabled(false);
        if (FBluetoothLE)
            FBluetoothLE->CancelDiscovery();
    }
    // An attempt under way still owes its outcome: first to the waiting frame, then to the
    // listener of the connection.
    if (FConnectiongProgressAfterDiscovery) {
        FConnectiongProgressAfterDiscovery = false;
        BLEFailPendingSend();
        FireConnectingEnd(false);
    }
    if (FSelectedDev && FBluetoothLE) {
        // Switched off before the disconnect, while there is still a link to carry the request.
        if (FReadCharacteristic)
            FBluetoothLE->SetCharacteristicNotification(FReadCharacteristic, false);
        // A local copy, because events handled during the wait may change FSelectedDev.
        TBLEDevice *device = FSelectedDev;
        FBluetoothLE->Disconnect(device);
        // After FBLECloseWaitTimeout the close goes on even if the device still reports a
        // connection.
        if (!WaitWhile(this, [device] { return device->IsConnected(); }, FBLECloseWaitTimeout))
            return; // the engine went away while waiting
    }
    BLEClearSelection();
    FDiscoveryTimerState = tBLEDisSt_Idle;
    // Selection, timer state and this flag are settled before the events below, so a handler may
    // start a new connection at once.
    FBLEClosing = false;
    // FireDisconnected() is fired only for a link that had been reported as connected; a
    // broken-off attempt has already had its FireConnectingEnd(false).
    if (FBLEDeviceIsConnected) {
        FBLEDeviceIsConnected = false;
        const QString id = FBluetoothBLSettings->DeviceIdentifier();
        Log(QStringLiteral("SYS"), QStringLiteral("Close bluetooth connect (Identifier: ") + id + QLatin1Char(')'));
        FireMessage(QStringLiteral("Close BLE connect (ID: ") + id + QLatin1Char(')'));
        FireDisconnected();
    }
}

void TComEngine::BLEDisconnected(TBLEDevice *aDevice)
{
    if (FBLEClosing || aDevice != FSelectedDev || !FBLEDeviceIsConnected)
        return;
    // The link dropped under a running exchange: no answer can come over it.
    const bool pending = ExchangePending();
    Close();
    if (pending)
        BLENotConnected();
}

// ================================================================== sending

void TComEngine::BLENotConnected()
{
    // The state passes through failed and back to idle before the error event, and the transaction
    // is ended, so the handler finds an engine ready for another send.
    SetComState(cst_FAILED);
    FInTransaction = false;
    Log(QStringLiteral("ERR"), QStringLiteral("Not connected Bluetooth BLE device!"));
    SetComState(cst_IDLE);
    FireError(QStringLiteral("Not connected Bluetooth BLE device"));
}

// The frame waits in the transmit buffer while the link is opened; the
// connection's end sends it or gives its outcome.
void TComEngine::BLEQueueForReconnect()
{
    // Set before Open(), because the failure paths inside it use this flag to give the frame its
    // outcome.
    FSendDataBytesAfterConnectOn = true;
    QPointer<TComEngine> self(this);
    Open(true);
    if (!self)
        return;
    // Open did not start an attempt (a link that is up but unusable): the frame
    // cannot go out.
    if (FSendDataBytesAfterConnectOn && !FDiscoveringIsProgress && !FConnectiongProgressAfterDiscovery) {
        FSendDataBytesAfterConnectOn = false;
        BLENotConnected();
    }
}

bool TComEngine::BLEWriteStored(const QString &aErrorBySend)
{
    // Takes the first FTxCount bytes of the transmit buffer, so the frame must be stored there
    // beforehand. The write counts as all or nothing: the sent count becomes FTxCount or 0.
    FWriteCharacteristic->SetValue(QByteArray(reinterpret_cast<const char *>(FTxbuffer.data()), FTxCount));
    if (FBluetoothLE->WriteCharacteristic(FWriteCharacteristic)) {
        Fcount_by_sended_byte = FTxCount;
        AfterWrite();
        return true;
    }
    Fcount_by_sended_byte = 0;
    FErrorFlagByErrorSend = true;
    Log(QStringLiteral("ERR"),
        QStringLiteral("Failed to send bytes of data! Send byte: ") + QStringLiteral("%1/%2").arg(0).arg(FTxCount));
    SetComState(cst_FAILED);
    FireErrorBySend(aErrorBySend);
    return false;
}

bool TComEngine::BLESend(const uint8_t *aBuffer, uint16_t aCount)
{
    // A usable link sends at once. Otherwise the frame is queued if auto reconnect is on, or
    // refused. True on the queued path means accepted, not sent: a failure of the reconnect is
    // told by the error event.
    if (BLELinkUsable()) {
        SetComState(cst_TX);
        FRetryCount = 0;
        FInTransaction = true;
        StoreFrame(aBuffer, aCount);
        LogTx(QStringLiteral("STX"), FTxbuffer.data(), FTxCount);
        return BLEWriteStored(QStringLiteral("Error: 0 byte send (@send)!"));
    }
    if (FBluetoothBLSettings->EnabledAutoReConnect()) {
        // Stored before the reconnect, since the later send reads FTxbuffer and not the caller's
        // memory.
        StoreFrame(aBuffer, aCount);
        BLEQueueForReconnect();
        return true;
    }
    BLENotConnected();
    return false;
}

void TComEngine::BLERetry()
{
    // Repeats the stored frame inside the running exchange. Unlike BLEReSend(), it leaves
    // FRetryCount alone, so the count of tries goes on.
    if (BLELinkUsable()) {
        LogTx(QStringLiteral("RETRY"), FTxbuffer.data(), FTxCount);
        BLEWriteStored(QStringLiteral("Error: 0 byte send (@resend)!"));
        return;
    }
    if (FBluetoothBLSettings->EnabledAutoReConnect()) {
        BLEQueueForReconnect();
        return;
    }
    BLENotConnected();
}

bool TComEngine::BLEReSend()
{
    // Starts a new exchange with the frame already in the buffer: the retry count begins at 0
    // again, while FReSendLastFrameNum counts the resends.
    if (BLELinkUsable()) {
        SetComState(cst_TX);
        FRetryCount = 0;
        FInTransaction = true;
        ++FReSendLastFrameNum;
        Log(QStringLiteral("RETRY"), QStringLiteral("Resend Last frame (Retry num: %1):").arg(FReSendLastFrameNum));
        LogTx(QStringLiteral("STX"), FTxbuffer.data(), FTxCount);
        return BLEWriteStored(QStringLiteral("Error: 0 byte send (@send)!"));
    }
    if (FBluetoothBLSettings->EnabledAutoReConnect()) {
        // Counted like any resend, so that a caller's resend limit still ends it.
        ++FReSendLastFrameNum;
        BLEQueueForReconnect();
        return true;
    }
    BLENotConnected();
    return false;
}

void TComEngine::BLESendStoredAfterConnect()
{
    // The handlers of the connection's end run before this method, and one of them may have begun
    // a send of its own.
    if (FComState == cst_TX) {
        SetComState(cst_FAILED);
        FireErrorBySend(QStringLiteral("Error: TX state active!"));
        return;
    }
    if (FTxCount == 0) {
        SetComState(cst_FAILED);
        Log(QStringLiteral("ERR"), QStringLiteral("Error: The buffer Count=0! "));
        SetComState(cst_IDLE);
        FireErrorBySend(QStringLiteral("0 bytes send is impossible!"));
        return;
    }
    // Timers and received bytes of an earlier exchange are dropped first, so they cannot be taken
    // for the answer to this frame.
    StopShadowAndDrop();
    StopTimer();
    ClearRxBuffer();
    FSendDataBytesAfterConnectOn = false;
    // Tested again, because the link may have gone down while the event handlers ran.
    if (!BLELinkUsable()) {
        BLENotConnected();
        return;
    }
    SetComState(cst_TX);
    FRetryCount = 0;
    FInTransaction = true;
    LogTx(QStringLiteral("STX"), FTxbuffer.data(), FTxCount);
    BLEWriteStored(QStringLiteral("Error: 0 byte send (@send)!"));
}

// ================================================================ answers

void TComEngine::BLECharacteristicRead(TBLEGattCharacteristic *aCharacteristic, int32_t aGattStatus)
{
    // A failed read or a missing characteristic brings no bytes, and is dropped without an error
    // event.
    if (aGattStatus != gsSuccess || !aCharacteristic)
        return;
    // Only the answers of the modem's read characteristic count.
    if (FReadCharacteristic && aCharacteristic != FReadCharacteristic)
        return;
    BytesArrived(aCharacteristic->Value());
}

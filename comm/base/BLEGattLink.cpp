/*
 * Runs a connection attempt to a Bluetooth LE device as a chain of events: StartAttempt starts the
 * device discovery, EndDiscoverDevices picks the device and asks for its services, and
 * EndDiscoverServices picks the characteristics and reports the result. One timer bounds the
 * discovery and then its cancellation. The progress flags decide whether a late event still
 * counts, so they are cleared before the owner hears of an outcome. Hooks may destroy the link,
 * hence the QPointer guards before members are used again. Close undoes whatever stage has been
 * reached.
 */
#include "BLEGattLink.h"

#include "BLECentral.h"
#include "BLEModemGatt.h"
#include "MyBluetoothBLSettings.h"
#include "MyTimer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {

bool CanWrite(const TBLEGattCharacteristic *c)
{
    // One of the three write properties is enough; a null characteristic counts as not writable.
    return c && (c->HasProperty(cpWrite) || c->HasProperty(cpWriteNoResponse) || c->HasProperty(cpSignedWrite));
}

// Runs a local event loop while aBusy holds, at most aTimeoutMs; answers false
// when the object went away meanwhile (the caller must not touch it then).
bool WaitWhile(QObject *aObject, const std::function<bool()> &aBusy, int64_t aTimeoutMs)
{
    // Events handled in the loop may delete the object; the QPointer then turns null.
    QPointer<QObject> alive(aObject);
    if (!aBusy())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The alive test comes first because aBusy may read the object. The state is polled every
        // 5 ms, so the wait can run slightly past the timeout.
        if (!alive || !aBusy() || elapsed.elapsed() >= aTimeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    // True means only that the object still exists. It is returned after a timeout as well, so the
    // condition may still hold.
    return !alive.isNull();
}

} // namespace

TBLEGattLink::TBLEGattLink(QObject *AOwner) : QObject(AOwner)
{
    FDiscoveryTimer = new TMyTimer(this);
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimer->SetThreaded(false);
    FDiscoveryTimer->SetOnTimer([this](QObject *) { DiscoveryTimerExpired(); });

    FBluetoothLE = new TBLECentral(this);
    // The component stays off until StartAttempt enables it.
    FBluetoothLE->SetEnabled(false);
    FBluetoothLE->SetOnEndDiscoverDevices(
        [this](QObject *, const TBLEDeviceList &aDevices) { EndDiscoverDevices(aDevices); });
    FBluetoothLE->SetOnEndDiscoverServices([this](QObject *, TBLEDevice *aDevice, const TBLEServiceList &aServices) {
        EndDiscoverServices(aDevice, aServices);
    });
    FBluetoothLE->SetOnCharacteristicWrite([](QObject *, TBLEGattCharacteristic *, TBLEGattStatus) {});
    FBluetoothLE->SetOnCharacteristicRead(
        [this](QObject *, TBLEGattCharacteristic *aCharacteristic, TBLEGattStatus aStatus) {
            CharacteristicRead(aCharacteristic, aStatus);
        });
    FBluetoothLE->SetOnDisconnect([this](QObject *, TBLEDevice *aDevice) { Disconnected(aDevice); });
}

TBLEGattLink::~TBLEGattLink()
{
    // The hooks are dropped before anything is torn down, so that nothing happening during the
    // deletion below can call into the owner.
    Settings = nullptr;
    OnLog = nullptr;
    OnAttemptFailed = nullptr;
    OnConnectingEnd = nullptr;
    OnReceived = nullptr;
    OnLinkLost = nullptr;
    OnClosed = nullptr;
    FDiscoveryTimer->SetOnTimer(nullptr);
    FDiscoveryTimer->SetEnabled(false);
    delete FBluetoothLE; // delivers no event once gone
    FBluetoothLE = nullptr;
}

void SetMakerModemGattSettings(TMyBluetoothBLSettings *aSettings)
{
    aSettings->SetMaxDiscoveryTimeInMiliSec(2500);
    aSettings->SetSelectedServiceUUID(BLEModemServiceUUID);
    aSettings->SetReadCharacteristicUUID(BLEModemNotifyCharacteristicUUID);
    aSettings->SetWriteCharacteristicUUID(BLEModemWriteCharacteristicUUID);
    aSettings->SetDeviceIdentifier(QString());
    aSettings->SetEnabledServiceFilter(false);
}

void TBLEGattLink::ReadSettingsFrom(const TMyBluetoothBLSettings *aSettings)
{
    // The settings holder may be destroyed before the link. Settings then answers with the default
    // values instead of reading a dangling pointer.
    QPointer<const TMyBluetoothBLSettings> holder(aSettings);
    Settings = [holder] {
        TBLEGattLinkSettings s;
        if (!holder)
            return s;
        s.DeviceIdentifier = holder->DeviceIdentifier();
        s.SelectedServiceUUID = holder->SelectedServiceUUID();
        s.ReadCharacteristicUUID = holder->ReadCharacteristicUUID();
        s.WriteCharacteristicUUID = holder->WriteCharacteristicUUID();
        s.MaxDiscoveryTimeInMiliSec = holder->MaxDiscoveryTimeInMiliSec();
        s.EnabledServiceFilter = holder->EnabledServiceFilter();
        return s;
    };
}

TBLEGattLinkSettings TBLEGattLink::CurrentSettings() const
{
    return Settings ? Settings() : TBLEGattLinkSettings();
}

void TBLEGattLink::Log(bool aError, const QString &aText)
{
    if (OnLog)
        OnLog(aError, aText);
}

bool TBLEGattLink::IsConnected() const
{
    // Both conditions count: the flag says that the attempt went through to its end, the device
    // says that the link is up now. A device that is connected while its services are still being
    // discovered does not count yet.
    return FBluetoothLE && FSelectedDev && FSelectedDev->IsConnected() && FBLEDeviceIsConnected;
}

bool TBLEGattLink::IsUsable()
{
    // The order matters: the notification is requested last, so the call is made only on a live
    // link with a read characteristic.
    return IsConnected() && FSelectedDevService && CanWrite(FWriteCharacteristic) && FReadCharacteristic
           && FBluetoothLE->SetCharacteristicNotification(FReadCharacteristic, true);
}

void TBLEGattLink::ClearSelection()
{
    // Only the references are dropped; the objects are not deleted here.
    FSelectedDev = nullptr;
    FSelectedDevService = nullptr;
    FReadCharacteristic = nullptr;
    FWriteCharacteristic = nullptr;
}

void TBLEGattLink::StopDiscoveryTimer()
{
    FDiscoveryTimer->SetEnabled(false);
}

void TBLEGattLink::Fail(TBLEGattLinkFailure aFailure, const QString &aText, bool aCloseLink)
{
    // The log hook may destroy the link, so it is checked before the flag is touched.
    QPointer<TBLEGattLink> self(this);
    Log(true, aText);
    if (!self)
        return;
    // Cleared before the report: the owner may start the next attempt from it.
    FConnectiongProgressAfterDiscovery = false;
    if (OnAttemptFailed) {
        // The copy keeps the callable alive while it runs, even if the handler replaces the hook
        // or destroys the link. The other hooks that report an outcome are called in the same way.
        const auto handler = OnAttemptFailed;
        handler(aFailure, aText, aCloseLink);
    }
}

// ================================================================== opening

bool TBLEGattLink::StartAttempt(bool aWait)
{
    bool started = false;
    try {
        // Enabling lies inside the try, so an exception from it is reported just like one from the
        // discovery start.
        FBluetoothLE->SetEnabled(true);
        started = StartDiscovery();
    } catch (...) {
        Fail(blfDiscoveryException, QStringLiteral("Start discovery error! - Not found bluetooth device!"), false);
        return false;
    }
    if (!started) {
        Fail(blfDiscoveryNotStarted, QStringLiteral("Start discovery error!"), false);
        return false;
    }
    // From here on the discovery results are followed up; without this flag EndDiscoverDevices
    // drops the list.
    FConnectiongProgressAfterDiscovery = true;
    if (aWait) {
        // The discovery timer ends the discovery (and its cancellation) in time;
        // the bound is only a backstop.
        const int64_t bound = 2 * int64_t(CurrentSettings().MaxDiscoveryTimeInMiliSec) + 1000;
        // For a discovery time of 2500 ms the bound is 2 * 2500 + 1000 = 6000 ms: one interval for
        // the discovery, one for its cancellation and a second in reserve. Close clears both flags
        // and so ends the wait early.
        WaitWhile(this, [this] { return FDiscoveringIsProgress && FConnectiongProgressAfterDiscovery; }, bound);
    }
    // True says only that the discovery was started. After a wait the attempt may have failed
    // already, may still be busy with the services, or this object may be gone, so no member is
    // used here.
    return true;
}

bool TBLEGattLink::StartDiscovery()
{
    // A second discovery is refused while one runs, and so is a start before the owner has set
    // Settings.
    if (FDiscoveringIsProgress || !FBluetoothLE || !Settings)
        return false;
    const TBLEGattLinkSettings s = CurrentSettings();
    ClearSelection();
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimerState = tBLEDisSt_Idle;
    const uint32_t ms = s.MaxDiscoveryTimeInMiliSec;
    FDiscoveryTimerState = tBLEDisSt_WaitDiscoveryEnd;
    // The timer is armed before the discovery is requested and disarmed again below if the
    // component refuses. A discovery time of 0 becomes an interval of 1 ms.
    FDiscoveryTimer->SetInterval(std::max<uint32_t>(ms, 1));
    FDiscoveryTimer->SetEnabled(true);
    QList<QBluetoothUuid> filter;
    // The filter stays empty unless it is enabled and a service is set. The device is then found
    // by its identifier alone.
    if (!s.SelectedServiceUUID.isNull() && s.EnabledServiceFilter)
        filter.append(QBluetoothUuid(s.SelectedServiceUUID));
    if (FBluetoothLE->DiscoverDevices(ms, filter)) {
        FDiscoveringIsProgress = true;
        return true;
    }
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimerState = tBLEDisSt_Idle;
    return false;
}

void TBLEGattLink::DiscoveryTimerExpired()
{
    QPointer<TBLEGattLink> self(this);
    // Stopped first, so each arming gives a single expiry; the cancel step arms the timer again.
    FDiscoveryTimer->SetEnabled(false);
    Log(false, QStringLiteral("Discovery timer tic..."));
    if (!self)
        return;
    // With 2500 ms, the first expiry cancels the discovery after 2.5 s. If no device list arrives,
    // the second one gives up at about 5 s. A list that comes in between stops the timer and sets
    // the state back to idle.
    switch (FDiscoveryTimerState) {
    case tBLEDisSt_WaitDiscoveryEnd:
        Log(false, QStringLiteral("Cancel discovery by timer progress..."));
        if (!self)
            return;
        // State and timer are set before the cancel call. If the component ended the discovery
        // within that call, EndDiscoverDevices could reset both without being overwritten
        // afterwards.
        FDiscoveryTimerState = tBLEDisSt_WaitCancelEnd;
        FDiscoveryTimer->SetEnabled(true); // the same interval bounds the cancellation
        try {
            FBluetoothLE->CancelDiscovery(); // a refusal is ended by the timer
        } catch (...) {
            FDiscoveryTimer->SetEnabled(false);
            FDiscoveringIsProgress = false;
            Fail(blfCancelException, QStringLiteral("Cancel Discovery except!"), false);
        }
        break;
    case tBLEDisSt_WaitCancelEnd:
        // Cleared before the report, so a device list that still arrives later is ignored by
        // EndDiscoverDevices.
        FDiscoveringIsProgress = false;
        ClearSelection();
        FDiscoveryTimerState = tBLEDisSt_Idle;
        Fail(blfCancelNotEnded, QStringLiteral("Error, not success end discovery cancel!"), false);
        break;
    case tBLEDisSt_Idle: {
        // Nothing to cancel; the flags stay as they are.
        const QString text = QStringLiteral("Not possible case state!");
        Log(true, text);
        if (self && OnAttemptFailed) {
            const auto handler = OnAttemptFailed;
            handler(blfTimerState, text, false);
        }
        break;
    }
    }
}

void TBLEGattLink::EndDiscoverDevices(const QList<TBLEDevice *> &aDevices)
{
    QPointer<TBLEGattLink> self(this);
    // The discovery has ended, so the timer must not cancel it any more. A cancellation by the
    // timer leaves FDiscoveringIsProgress set, so a list that follows it is still evaluated; Close
    // clears the flag, and the list is dropped.
    FDiscoveryTimer->SetEnabled(false);
    FDiscoveryTimerState = tBLEDisSt_Idle;
    Log(false, QStringLiteral("End devices discovery."));
    if (!self || !FDiscoveringIsProgress)
        return;
    FDiscoveringIsProgress = false;
    if (!FConnectiongProgressAfterDiscovery)
        return;
    if (aDevices.isEmpty()) {
        Fail(blfNoDevices, QStringLiteral("Not found Bluetooth BLE devices! Devices count: 0!"), false);
        return;
    }
    const QString id = CurrentSettings().DeviceIdentifier;
    TBLEDevice *device = nullptr;
    // The identifier must match exactly; if it occurs twice, the first device wins.
    for (TBLEDevice *d : aDevices)
        if (d->Identifier() == id) {
            device = d;
            break;
        }
    if (!device) {
        Fail(blfDeviceNotFound,
             QStringLiteral("Not found selected Bluetooth BLE device! (Identifier: ") + id + QLatin1Char(')'), false);
        return;
    }
    if (!device->IsPaired()) {
        Fail(blfNotPaired, QStringLiteral("Selected Bluetooth BLE device is not paired!"), false);
        return;
    }
    // Selected before the request, because EndDiscoverServices compares its device with this one
    // and fails without a selection.
    FSelectedDev = device;
    if (!FBluetoothLE->DiscoverServices(device)) {
        ClearSelection();
        Fail(blfServicesNotStartable,
             QStringLiteral("Start discover services Selected Bluetooth BLE device is not possible!"), false);
    }
}

void TBLEGattLink::EndDiscoverServices(TBLEDevice *aDevice, const QList<TBLEGattService *> &aServices)
{
    QPointer<TBLEGattLink> self(this);
    Log(false, QStringLiteral("End services discovery."));
    // Results of a dropped attempt or of another device are ignored.
    if (!self || !FConnectiongProgressAfterDiscovery || (FSelectedDev && aDevice != FSelectedDev))
        return;
    // The attempt is over, whatever the checks below find. Their failures pass true for aCloseLink
    // and keep the selected device, so that the owner's Close can still disconnect it.
    FConnectiongProgressAfterDiscovery = false;
    if (aServices.isEmpty() || !FSelectedDev) {
        Fail(blfNoServices, QStringLiteral("Not found BLE services! Services count: 0!"), true);
        return;
    }
    const TBLEGattLinkSettings s = CurrentSettings();
    for (TBLEGattService *service : aServices)
        if (QUuid(service->UUID()) == s.SelectedServiceUUID) {
            FSelectedDevService = service;
            break;
        }
    if (!FSelectedDevService) {
        Fail(blfServiceMissing,
             QStringLiteral("Selected service is nil! (") + ServiceIdCaption + QStringLiteral(": ")
                 + s.SelectedServiceUUID.toString().toUpper() + QLatin1Char(')'),
             true);
        return;
    }
    // The first characteristic must be one of the two: the scan goes on only
    // while one of them has been found.
    TBLEGattCharacteristic *read = nullptr;
    TBLEGattCharacteristic *write = nullptr;
    // With the order read, other, write both are found, because the scan goes on after the first
    // hit. With other, read, write it stops at the first entry and the attempt fails.
    for (TBLEGattCharacteristic *c : FSelectedDevService->Characteristics()) {
        const QUuid uuid(c->UUID());
        if (!read && uuid == s.ReadCharacteristicUUID)
            read = c;
        if (!write && uuid == s.WriteCharacteristicUUID)
            write = c;
        if (!read && !write)
            break;
    }
    if (!read || !write) {
        Fail(blfCharacteristicMissing,
             QStringLiteral("Error read \"Characteristic\" obj. Read or/and write Characteristic is nil!"), true);
        return;
    }
    // Stored before the property checks, so that after a failure Close can still switch the
    // notification off.
    FReadCharacteristic = read;
    FWriteCharacteristic = write;
    // The notification is switched on only if the characteristic has both properties; otherwise
    // the call is skipped and the attempt fails.
    if (!read->HasProperty(cpRead) || !read->HasProperty(cpNotify)
        || !FBluetoothLE->SetCharacteristicNotification(read, true)) {
        Fail(blfReadNotify, QStringLiteral("Error \"Read Characteristic\" notify. Notify error!"), true);
        return;
    }
    if (!CanWrite(write)) {
        Fail(blfWriteNotify, QStringLiteral("Error \"Write Characteristic\" notify. Notify error!"), true);
        return;
    }
    // The device may have dropped the link during the discovery; the owner then gets false. The
    // flag is set before the hook, so IsConnected already answers correctly inside it.
    FBLEDeviceIsConnected = FSelectedDev && FSelectedDev->IsConnected();
    Log(false, FBLEDeviceIsConnected ? QStringLiteral("Conneted process end. Connected state: Connected")
                                     : QStringLiteral("Conneted process end. Connected state: Disconnected"));
    if (self && OnConnectingEnd) {
        const auto handler = OnConnectingEnd;
        handler(FBLEDeviceIsConnected);
    }
}

// ================================================================ link use

bool TBLEGattLink::Write(const QByteArray &aFrame)
{
    if (!FBluetoothLE || !FWriteCharacteristic)
        return false;
    // The value has to be set first, because the write call gets only the characteristic. The
    // result is the component's answer to the request.
    FWriteCharacteristic->SetValue(aFrame);
    return FBluetoothLE->WriteCharacteristic(FWriteCharacteristic);
}

void TBLEGattLink::CharacteristicRead(TBLEGattCharacteristic *aCharacteristic, int32_t aGattStatus)
{
    if (aGattStatus != gsSuccess || !aCharacteristic)
        return;
    // Only the answers of the modem's read characteristic count.
    if (FReadCharacteristic && aCharacteristic != FReadCharacteristic)
        return;
    if (OnReceived) {
        const auto handler = OnReceived;
        handler(aCharacteristic->Value());
    }
}

void TBLEGattLink::Disconnected(TBLEDevice *aDevice)
{
    // A disconnect is reported only for the selected device, after a completed attempt and outside
    // Close. The connected flag stays set, so a Close that follows still logs and calls OnClosed.
    if (FClosing || aDevice != FSelectedDev || !FBLEDeviceIsConnected)
        return;
    if (OnLinkLost) {
        const auto handler = OnLinkLost;
        handler();
    }
}

// ================================================================== closing

bool TBLEGattLink::Close(bool aWait)
{
    // A hook or the wait loop below can lead back into Close; the inner call leaves the work to
    // the running one.
    if (FClosing)
        return true;
    QPointer<TBLEGattLink> self(this);
    FClosing = true;
    if (FDiscoveringIsProgress) {
        // Cleared before the cancellation, so a device list it brings is not taken for a result.
        FDiscoveringIsProgress = false;
        FDiscoveryTimer->SetEnabled(false);
        FBluetoothLE->CancelDiscovery();
    }
    if (FConnectiongProgressAfterDiscovery) {
        FConnectiongProgressAfterDiscovery = false;
        if (OnAttemptFailed) {
            const auto handler = OnAttemptFailed;
            handler(blfAbandoned, QString(), false);
            if (!self)
                return false;
        }
    }
    if (FSelectedDev) {
        if (FReadCharacteristic)
            FBluetoothLE->SetCharacteristicNotification(FReadCharacteristic, false);
        // The wait condition uses this local copy, so it does not depend on the selection staying
        // unchanged while events are handled.
        TBLEDevice *device = FSelectedDev;
        FBluetoothLE->Disconnect(device);
        // False means that the link was destroyed during the wait, so no member may be used. After
        // a timeout the cleanup goes on although the device has not reported the link down.
        if (aWait && !WaitWhile(this, [device] { return device->IsConnected(); }, FCloseWaitTimeout))
            return false;
    }
    ClearSelection();
    FDiscoveryTimerState = tBLEDisSt_Idle;
    // Closing ends before the hook, so the owner can start a new attempt from OnClosed.
    FClosing = false;
    if (FBLEDeviceIsConnected) {
        // Cleared before the log line and the hook, so a Close called from them does not report
        // the same end twice.
        FBLEDeviceIsConnected = false;
        Log(false, QStringLiteral("Close bluetooth connect (Identifier: ") + CurrentSettings().DeviceIdentifier
                       + QLatin1Char(')'));
        if (self && OnClosed) {
            const auto handler = OnClosed;
            handler();
        }
    }
    return !self.isNull();
}

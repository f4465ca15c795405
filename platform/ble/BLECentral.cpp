/*
 * Runs Bluetooth LE discovery, links and characteristic access as a state machine on top of a
 * TBLEBackend. Requests check the state, go to the backend and answer whether it took them; the
 * outcomes arrive as reports, which Post moves to the event loop, where a handler updates the
 * state and fires an event. The usual order is SetEnabled, DiscoverDevices, Connect,
 * DiscoverServices (which connects by itself if needed), then reads, writes and notifications.
 * Devices, services and characteristics are owned here and looked up by identifier or UUID. An
 * event handler may delete the central, so code that continues after an event first checks the
 * answer of Fire.
 */
#include "BLECentral.h"

#include "QtBLEBackend.h"

#include <QPointer>
#include <algorithm>
#include <climits>

namespace {

// One factory for all centrals, created on first use. It is read in the constructor, so a new
// factory affects only centrals created later.
TBLECentral::TBackendFactory &BackendFactory()
{
    static TBLECentral::TBackendFactory factory;
    return factory;
}

// Calls an event when set, on a copy (the handler may replace it); answers
// whether the sender survived the handler.
template <class TEvent, class... TArgs>
bool Fire(QObject *sender, const TEvent &event, TArgs &&...args)
{
    // An unset event counts as survived, so callers go on with their remaining steps.
    if (!event)
        return true;
    // QPointer becomes null when the sender is destroyed. On a false answer the caller must return
    // without touching a member, a device or a characteristic.
    QPointer<QObject> alive(sender);
    TEvent handler = event;
    handler(sender, std::forward<TArgs>(args)...);
    return !alive.isNull();
}

// The installed reports capture the central. Clearing them keeps a backend from calling into a
// central that is being destroyed or has moved on to another backend.
void ClearReports(TBLEBackend &b)
{
    b.OnDeviceSeen = nullptr;
    b.OnDiscoveryEnd = nullptr;
    b.OnDiscoveryError = nullptr;
    b.OnConnected = nullptr;
    b.OnConnectFailed = nullptr;
    b.OnDisconnected = nullptr;
    b.OnServicesDiscovered = nullptr;
    b.OnServicesFailed = nullptr;
    b.OnCharacteristicRead = nullptr;
    b.OnCharacteristicChanged = nullptr;
    b.OnCharacteristicWritten = nullptr;
    b.OnNotificationFailed = nullptr;
    b.OnLinkError = nullptr;
}

} // namespace

TBLEGattCharacteristic *TBLEGattService::GetCharacteristic(const QUuid &uuid) const
{
    // Looks only at the characteristics of the latest discovery; of several with the same UUID the
    // first is returned.
    for (TBLEGattCharacteristic *c : FCharacteristics)
        if (QUuid(c->UUID()) == uuid)
            return c;
    return nullptr;
}

TBLEGattService *TBLEDevice::GetService(const QUuid &uuid) const
{
    for (TBLEGattService *s : FServices)
        if (QUuid(s->UUID()) == uuid)
            return s;
    return nullptr;
}

TBLECentral::TBLECentral(QObject *AOwner) : QObject(AOwner)
{
    FWatchdog.setSingleShot(true);
    connect(&FWatchdog, &QTimer::timeout, this, [this] { HandleWatchdog(); });
    const auto &factory = BackendFactory();
    // The backend is dereferenced during installation, so a factory must return a real object, not
    // null.
    InstallBackend(factory ? factory() : std::make_unique<TQtBLEBackend>());
}

TBLECentral::~TBLECentral()
{
    if (FBackend) {
        // Cleared before the reset, because a backend that reports while shutting down would
        // otherwise reach a central in destruction.
        ClearReports(*FBackend);
        FBackend.reset();
    }
}

void TBLECentral::SetBackendFactory(TBackendFactory factory)
{
    BackendFactory() = std::move(factory);
}

bool TBLECentral::SetBackend(std::unique_ptr<TBLEBackend> backend)
{
    // Refused during a discovery or with a device that is not disconnected, since the outcomes
    // they wait for would have to come from the old backend. A refused backend is destroyed with
    // the parameter.
    if (!backend || FDiscovering)
        return false;
    for (const auto &d : FDevices)
        if (d->FLink != TBLEDevice::lkDisconnected)
            return false;
    if (FBackend)
        ClearReports(*FBackend);
    InstallBackend(std::move(backend));
    // The new backend's adapter has not been asked yet, so the central must be enabled again.
    FEnabled = false;
    return true;
}

// Connects each report to a handler by way of Post. The lambdas capture their arguments by value,
// because the references passed by the backend need not live until the event loop runs.
void TBLECentral::InstallBackend(std::unique_ptr<TBLEBackend> backend)
{
    FBackend = std::move(backend);
    TBLEBackend &b = *FBackend;
    b.OnDeviceSeen = [this](const TBLEAdvertisement &a) { Post([this, a] { HandleDeviceSeen(a); }); };
    b.OnDiscoveryEnd = [this](bool) { Post([this] { HandleDiscoveryEnd(); }); };
    b.OnDiscoveryError = [this](const QString &t) { Post([this, t] { HandleDiscoveryError(t); }); };
    b.OnConnected = [this](const QString &id) { Post([this, id] { HandleConnected(id); }); };
    b.OnConnectFailed = [this](const QString &id, const QString &t) {
        Post([this, id, t] { HandleConnectFailed(id, t); });
    };
    b.OnDisconnected = [this](const QString &id) { Post([this, id] { HandleDisconnected(id); }); };
    b.OnServicesDiscovered = [this](const QString &id, const QList<TBLEServiceInfo> &s) {
        Post([this, id, s] { HandleServicesDiscovered(id, s); });
    };
    b.OnServicesFailed = [this](const QString &id, const QString &t) {
        Post([this, id, t] { HandleServicesFailed(id, t); });
    };
    b.OnCharacteristicRead = [this](const QString &id, const QBluetoothUuid &s, const QBluetoothUuid &c,
                                    const QByteArray &v, TBLEGattStatus st) {
        Post([this, id, s, c, v, st] {
            // The characteristic is looked up at delivery, not when the report is made; if the
            // latest discovery no longer lists it, the report is dropped.
            if (TBLEGattCharacteristic *chr = FindCharacteristic(id, s, c)) {
                // A failed read keeps the previous value, but the event still fires and carries
                // the status.
                if (st == gsSuccess)
                    chr->FValue = v;
                Fire(this, FOnCharacteristicRead, chr, st);
            }
        });
    };
    b.OnCharacteristicChanged = [this](const QString &id, const QBluetoothUuid &s,
                                       const QBluetoothUuid &c, const QByteArray &v) {
        Post([this, id, s, c, v] {
            if (TBLEGattCharacteristic *chr = FindCharacteristic(id, s, c)) {
                chr->FValue = v;
                // A value pushed by the device uses the same event as a finished read, with
                // success as its status.
                Fire(this, FOnCharacteristicRead, chr, gsSuccess);
            }
        });
    };
    b.OnCharacteristicWritten = [this](const QString &id, const QBluetoothUuid &s,
                                       const QBluetoothUuid &c, TBLEGattStatus st) {
        Post([this, id, s, c, st] {
            if (TBLEGattCharacteristic *chr = FindCharacteristic(id, s, c))
                Fire(this, FOnCharacteristicWrite, chr, st);
        });
    };
    b.OnNotificationFailed = [this](const QString &id, const QBluetoothUuid &s,
                                    const QBluetoothUuid &c, const QString &t) {
        Post([this, id, s, c, t] {
            if (TBLEGattCharacteristic *chr = FindCharacteristic(id, s, c)) {
                // SetCharacteristicNotification set this flag when the backend took the request.
                // Without the reset, a new attempt would find the flag set and return true without
                // asking the backend.
                chr->FNotifying = false;
                ReportError(chr->Service()->Device(), bleErrNotification, t);
            }
        });
    };
    b.OnLinkError = [this](const QString &id, const QString &t) {
        // FindDevice may give null for an unknown identifier; the error is then reported without a
        // device.
        Post([this, id, t] { ReportError(FindDevice(id), bleErrLink, t); });
    };
}

// Queuing guarantees that a report made inside a backend call is handled after that call has
// returned and the caller has stored its new state. Connect and DiscoverDevices rely on this.
void TBLECentral::Post(std::function<void()> fn)
{
    // Queued on this object: dropped when the central is gone before delivery.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TBLECentral::SetError(TBLEError error, const QString &text)
{
    FLastError = error;
    FLastErrorText = text;
}

bool TBLECentral::ReportError(TBLEDevice *device, TBLEError error, const QString &text)
{
    SetError(error, text);
    return Fire(this, FOnError, device, error, text);
}

void TBLECentral::SetEnabled(bool Value)
{
    // Disabling only blocks new work. A running discovery and existing links stay, and
    // CancelDiscovery and Disconnect still work.
    if (!Value) {
        FEnabled = false;
        return;
    }
    if (FEnabled)
        return;
    QString reason;
    if (FBackend->AdapterAvailable(reason)) {
        FEnabled = true;
        SetError(bleErrNone, QString());
        return;
    }
    if (reason.isEmpty())
        reason = QStringLiteral("No Bluetooth adapter");
    SetError(bleErrNoAdapter, reason);
    // The last error is set at once, while the event comes from the event loop, so OnError does
    // not run inside SetEnabled.
    Post([this, reason] { ReportError(nullptr, bleErrNoAdapter, reason); });
}

// ---------------------------------------------------------------- discovery

bool TBLECentral::DiscoverDevices(uint32_t aTimeoutMs, const QList<QBluetoothUuid> &aServiceFilter)
{
    if (!FEnabled || FDiscovering)
        return false;
    if (!FBackend->StartDiscovery(aTimeoutMs)) {
        SetError(bleErrDiscovery, QStringLiteral("The device discovery could not start"));
        return false;
    }
    // Set only after the backend has accepted. Devices it reported during the call are still
    // queued and will find the flag set.
    FDiscovering = true;
    FScanFilter = aServiceFilter;
    FScanDevices.clear();
    // Guards against a backend that never reports the end. It waits three times the timeout plus
    // 100 ms: 5000 gives 15100. The product is formed in 64 bits and capped at INT_MAX because the
    // timer takes an int. A timeout of 0 runs until cancelled and has no guard.
    if (aTimeoutMs > 0)
        FWatchdog.start(int(std::min<int64_t>(int64_t(aTimeoutMs) * 3 + 100, INT_MAX)));
    return true;
}

bool TBLECentral::CancelDiscovery()
{
    // FDiscovering stays set here; the end report that follows clears it and fires the event.
    return FDiscovering && FBackend->CancelDiscovery();
}

TBLEDeviceList TBLECentral::DiscoveredDevices() const
{
    TBLEDeviceList list;
    for (const auto &d : FDevices)
        list.append(d.get());
    return list;
}

TBLEDevice *TBLECentral::FindDevice(const QString &aIdentifier) const
{
    for (const auto &d : FDevices)
        if (d->FIdentifier == aIdentifier)
            return d.get();
    return nullptr;
}

TBLEDevice *TBLECentral::FindOrAddDevice(const QString &id)
{
    if (TBLEDevice *d = FindDevice(id))
        return d;
    // The device is a separate heap object, so its pointer stays valid when FDevices grows.
    FDevices.push_back(std::unique_ptr<TBLEDevice>(new TBLEDevice(this, id)));
    return FDevices.back().get();
}

void TBLECentral::HandleDeviceSeen(const TBLEAdvertisement &adv)
{
    // Sightings still queued when the discovery ended are dropped here, so no device is announced
    // after the end event.
    if (!FDiscovering || adv.Identifier.isEmpty())
        return;
    // The stack offers no scan filter: devices without a wanted service are
    // treated as never seen.
    if (!FScanFilter.isEmpty()
        && std::none_of(adv.ServiceUUIDs.begin(), adv.ServiceUUIDs.end(),
                        [this](const QBluetoothUuid &u) { return FScanFilter.contains(u); }))
        return;
    TBLEDevice *d = FindOrAddDevice(adv.Identifier);
    // Not every advertisement carries the name; an empty one must not erase the name already
    // known.
    if (!adv.Name.isEmpty())
        d->FName = adv.Name;
    d->FRssi = adv.Rssi;
    d->FPaired = adv.Paired;
    // Advertised services accumulate: a device that sends A first and then B ends up with both,
    // each once.
    for (const QBluetoothUuid &u : adv.ServiceUUIDs)
        if (!d->FAdvertisedServices.contains(u))
            d->FAdvertisedServices.append(u);
    // Announced once per discovery, though its data is refreshed on every accepted advertisement.
    // A device known from an earlier discovery is announced again with the same object.
    if (!FScanDevices.contains(d)) {
        FScanDevices.append(d);
        Fire(this, FOnDeviceFound, d);
    }
}

void TBLECentral::EndDiscovery()
{
    // The backend's report and the watchdog can both lead here; whichever comes second finds the
    // flag cleared and fires nothing.
    if (!FDiscovering)
        return;
    FDiscovering = false;
    FWatchdog.stop();
    // The result is copied and the state cleared before the event, so the handler can start the
    // next discovery at once without its data being wiped afterwards.
    const TBLEDeviceList found = FScanDevices;
    FScanDevices.clear();
    FScanFilter.clear();
    Fire(this, FOnEndDiscoverDevices, found);
}

void TBLECentral::HandleDiscoveryEnd()
{
    EndDiscovery();
}

void TBLECentral::HandleDiscoveryError(const QString &text)
{
    // An error alone does not end the discovery; that takes the end report or the watchdog.
    ReportError(nullptr, bleErrDiscovery, text);
}

void TBLECentral::HandleWatchdog()
{
    if (!FDiscovering)
        return;
    FBackend->CancelDiscovery();
    // Ends the discovery here instead of waiting for the backend, which has already missed its
    // time. The error event comes first, and if its handler deleted the central there is nothing
    // left to end.
    if (ReportError(nullptr, bleErrDiscovery, QStringLiteral("The device discovery did not end")))
        EndDiscovery();
}

// ---------------------------------------------------------------- links

bool TBLECentral::Connect(TBLEDevice *aDevice)
{
    if (!FEnabled || !aDevice || aDevice->FCentral != this)
        return false;
    // True also for a link that is up or being set up; no request goes out and no further
    // OnConnected results from this call.
    if (aDevice->FLink != TBLEDevice::lkDisconnected)
        return true;
    if (!FBackend->Connect(aDevice->FIdentifier))
        return false;
    // A connect report made inside the backend call is still queued, so HandleConnected will find
    // the state it requires.
    aDevice->FLink = TBLEDevice::lkConnecting;
    return true;
}

bool TBLECentral::Disconnect(TBLEDevice *aDevice)
{
    if (!aDevice || aDevice->FCentral != this || aDevice->FLink == TBLEDevice::lkDisconnected)
        return false;
    // The link state does not change until the disconnect report arrives.
    return FBackend->Disconnect(aDevice->FIdentifier);
}

bool TBLECentral::DiscoverServices(TBLEDevice *aDevice)
{
    // One service discovery per device at a time, whether it is running or waiting for the link.
    if (!FEnabled || !aDevice || aDevice->FCentral != this || aDevice->FServicesRunning
        || aDevice->FServicesAfterConnect)
        return false;
    if (aDevice->FLink == TBLEDevice::lkConnected)
        return StartServiceDiscovery(aDevice);
    // The request is remembered on the device and picked up by HandleConnected. If a connection
    // attempt is already under way, Connect returns true and the request simply joins it.
    aDevice->FServicesAfterConnect = true;
    if (!Connect(aDevice)) {
        aDevice->FServicesAfterConnect = false;
        return false;
    }
    return true;
}

bool TBLECentral::StartServiceDiscovery(TBLEDevice *device)
{
    if (!FBackend->DiscoverServices(device->FIdentifier))
        return false;
    device->FServicesRunning = true;
    return true;
}

// Ends a service discovery without a result: the error, if there is one, then the end event with
// an empty list, so that whoever waits for the end gets it. Answers false when the central is
// gone.
bool TBLECentral::FailServices(TBLEDevice *device, TBLEError error, const QString &text)
{
    device->FServicesRunning = false;
    device->FServicesAfterConnect = false;
    // Empties only the visible list; the objects stay in FStore, so pointers held by callers
    // remain valid.
    device->FServices.clear();
    if (error != bleErrNone && !ReportError(device, error, text))
        return false;
    return Fire(this, FOnEndDiscoverServices, device, TBLEServiceList());
}

void TBLECentral::HandleConnected(const QString &id)
{
    TBLEDevice *d = FindDevice(id);
    if (!d || d->FLink != TBLEDevice::lkConnecting)
        return;
    d->FLink = TBLEDevice::lkConnected;
    // The device belongs to the central, so d must not be touched if the handler deleted the
    // central.
    if (!Fire(this, FOnConnected, d))
        return;
    // The handler may have run an event loop of its own in which the link ended, so the flag and
    // the link are read after the event, not before.
    if (d->FServicesAfterConnect && d->FLink == TBLEDevice::lkConnected) {
        d->FServicesAfterConnect = false;
        if (!StartServiceDiscovery(d))
            FailServices(d, bleErrServices, QStringLiteral("The service discovery could not start"));
    }
}

void TBLECentral::HandleConnectFailed(const QString &id, const QString &text)
{
    TBLEDevice *d = FindDevice(id);
    if (!d || d->FLink != TBLEDevice::lkConnecting)
        return;
    d->FLink = TBLEDevice::lkDisconnected;
    const bool servicesWaited = d->FServicesAfterConnect;
    d->FServicesAfterConnect = false;
    if (!ReportError(d, bleErrConnect, text))
        return;
    // bleErrNone, since the connect error was just reported; only the empty end event is still
    // owed.
    if (servicesWaited)
        FailServices(d, bleErrNone, QString());
}

void TBLECentral::HandleDisconnected(const QString &id)
{
    TBLEDevice *d = FindDevice(id);
    if (!d || d->FLink == TBLEDevice::lkDisconnected)
        return;
    // The earlier state decides below which event and which error fit, so it is kept before being
    // overwritten.
    const TBLEDevice::TLink was = d->FLink;
    d->FLink = TBLEDevice::lkDisconnected;
    // Subscriptions are treated as ended with the link. The loop covers FStore and not just the
    // latest lists, so characteristics from older discoveries are reset too.
    for (const auto &s : d->FStore)
        for (const auto &c : s->FStore)
            c->FNotifying = false;
    const bool servicesPending = d->FServicesAfterConnect || d->FServicesRunning;
    d->FServicesAfterConnect = false;
    d->FServicesRunning = false;
    // OnDisconnect fires only for a link that had been established, so it pairs with an earlier
    // OnConnected.
    if (was == TBLEDevice::lkConnected && !Fire(this, FOnDisconnect, d))
        return;
    // A pending service discovery gets bleErrServices if the link was up and bleErrConnect if it
    // was still being set up.
    if (servicesPending)
        FailServices(d, was == TBLEDevice::lkConnected ? bleErrServices : bleErrConnect,
                     QStringLiteral("The link to the device ended"));
}

void TBLECentral::ApplyServices(TBLEDevice *device, const QList<TBLEServiceInfo> &infos)
{
    // Objects are reused by UUID (the n-th of a UUID stays the n-th) so that
    // pointers held from an earlier discovery still name the same thing.
    device->FServices.clear();
    for (const TBLEServiceInfo &si : infos) {
        const auto sameUuid = [&](const QBluetoothUuid &u, auto &list) {
            return std::count_if(list.begin(), list.end(), [&](auto *x) { return x->FUUID == u; });
        };
        // The number of services with this UUID already placed tells which stored one to take. For
        // the reported order A, B, A the second A gives 1: the first stored A is skipped and the
        // second taken, or created if there is none. The counter drops only on a matching UUID
        // because && tests that first.
        qsizetype want = sameUuid(si.UUID, device->FServices);
        TBLEGattService *svc = nullptr;
        for (const auto &s : device->FStore)
            if (s->FUUID == si.UUID && want-- == 0) {
                svc = s.get();
                break;
            }
        if (!svc) {
            device->FStore.push_back(std::unique_ptr<TBLEGattService>(new TBLEGattService(device, si.UUID)));
            svc = device->FStore.back().get();
        }
        device->FServices.append(svc);

        svc->FCharacteristics.clear();
        for (const TBLECharacteristicInfo &ci : si.Characteristics) {
            // The same counting within one service.
            qsizetype wantC = sameUuid(ci.UUID, svc->FCharacteristics);
            TBLEGattCharacteristic *chr = nullptr;
            for (const auto &c : svc->FStore)
                if (c->FUUID == ci.UUID && wantC-- == 0) {
                    chr = c.get();
                    break;
                }
            if (!chr) {
                svc->FStore.push_back(
                    std::unique_ptr<TBLEGattCharacteristic>(new TBLEGattCharacteristic(svc, ci.UUID)));
                chr = svc->FStore.back().get();
            }
            chr->FProperties = ci.Properties;
            // The value from the discovery replaces the one held before, also on a reused object.
            chr->FValue = ci.Value;
            svc->FCharacteristics.append(chr);
        }
    }
}

void TBLECentral::HandleServicesDiscovered(const QString &id, const QList<TBLEServiceInfo> &infos)
{
    TBLEDevice *d = FindDevice(id);
    // Results that arrive after the link ended are dropped, because HandleDisconnected has cleared
    // the flag.
    if (!d || !d->FServicesRunning)
        return;
    d->FServicesRunning = false;
    ApplyServices(d, infos);
    // The handler gets its own copy, so a discovery that refills FServices does not change the
    // list under it.
    const TBLEServiceList services = d->FServices;
    Fire(this, FOnEndDiscoverServices, d, services);
}

void TBLECentral::HandleServicesFailed(const QString &id, const QString &text)
{
    TBLEDevice *d = FindDevice(id);
    if (!d || !d->FServicesRunning)
        return;
    FailServices(d, bleErrServices, text);
}

// ---------------------------------------------------------------- characteristics

TBLEGattCharacteristic *TBLECentral::FindCharacteristic(const QString &id, const QBluetoothUuid &service,
                                                        const QBluetoothUuid &chr) const
{
    TBLEDevice *d = FindDevice(id);
    TBLEGattService *s = d ? d->GetService(service) : nullptr;
    return s ? s->GetCharacteristic(chr) : nullptr;
}

namespace {
TBLEDevice *LinkedDevice(TBLEGattCharacteristic *c, const TBLECentral *central)
{
    if (!c)
        return nullptr;
    TBLEDevice *d = c->Service()->Device();
    // Requires a link that is up and a device of this very central; a characteristic of another
    // central is refused.
    return d->Central() == central && d->IsConnected() ? d : nullptr;
}
} // namespace

bool TBLECentral::ReadCharacteristic(TBLEGattCharacteristic *aCharacteristic)
{
    TBLEDevice *d = LinkedDevice(aCharacteristic, this);
    if (!FEnabled || !d || !aCharacteristic->HasProperty(cpRead))
        return false;
    // True means only that the request was taken; value and status come with OnCharacteristicRead.
    return FBackend->ReadCharacteristic(d->FIdentifier, aCharacteristic->Service()->UUID(),
                                        aCharacteristic->UUID());
}

bool TBLECentral::WriteCharacteristic(TBLEGattCharacteristic *aCharacteristic, TBLEWriteMode aMode)
{
    TBLEDevice *d = LinkedDevice(aCharacteristic, this);
    if (!FEnabled || !d)
        return false;
    const auto offers = [&](TBLEWriteMode m) {
        switch (m) {
        case wmWithResponse: return aCharacteristic->HasProperty(cpWrite);
        case wmWithoutResponse: return aCharacteristic->HasProperty(cpWriteNoResponse);
        case wmSigned: return aCharacteristic->HasProperty(cpSignedWrite);
        // Auto is not a mode the device can offer. Answering false makes an automatic choice that
        // found nothing fail at the check below, so the backend never receives wmAuto.
        case wmAuto: break;
        }
        return false;
    };
    if (aMode == wmAuto) {
        // The order is the preference: a characteristic with cpWriteNoResponse and cpSignedWrite
        // gets wmWithoutResponse.
        for (TBLEWriteMode m : {wmWithResponse, wmWithoutResponse, wmSigned})
            if (offers(m)) {
                aMode = m;
                break;
            }
    }
    if (!offers(aMode))
        return false;
    // Sends the value the characteristic holds at this moment, so it has to be set before the
    // call.
    return FBackend->WriteCharacteristic(d->FIdentifier, aCharacteristic->Service()->UUID(),
                                         aCharacteristic->UUID(), aCharacteristic->Value(), aMode);
}

bool TBLECentral::SetCharacteristicNotification(TBLEGattCharacteristic *aCharacteristic, bool aEnable)
{
    TBLEDevice *d = LinkedDevice(aCharacteristic, this);
    // Switching off is allowed while the central is disabled; switching on is not.
    if ((!FEnabled && aEnable) || !d)
        return false;
    if (aEnable && !aCharacteristic->HasProperty(cpNotify) && !aCharacteristic->HasProperty(cpIndicate))
        return false;
    // Already in the wanted state: nothing is sent, and the answer is true.
    if (aCharacteristic->FNotifying == aEnable)
        return true;
    if (!FBackend->SetNotification(d->FIdentifier, aCharacteristic->Service()->UUID(),
                                   aCharacteristic->UUID(), aEnable))
        return false;
    // Set on acceptance, before the device has confirmed; a later refusal or the end of the link
    // resets it.
    aCharacteristic->FNotifying = aEnable;
    return true;
}

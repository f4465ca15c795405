/*
 * Implements the BLE backend on Qt's Bluetooth classes, turning their signals into the On...
 * callbacks. A scan fills FInfos, Connect takes a device from there and creates a controller, and
 * service discovery makes one service object per service and waits until the details of all are
 * settled. Reads, writes and notification switches then go to those objects, with queues per
 * service that match later signals to requests. Links are kept by device id, and signal handlers
 * look theirs up again each time, because a callback or an error may have ended it meanwhile.
 * FContext is the parent of the agent and the controllers and the receiver of the connections,
 * which lets teardown cut them together.
 */
#include "QtBLEBackend.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <algorithm>
#include <climits>

// Translates flag by flag through a table, so the two enums need not share bit values. Read and
// Notify together give cpRead | cpNotify; a flag missing from the table is dropped.
TBLECharProperties BLEPropertiesFromQt(QLowEnergyCharacteristic::PropertyTypes qt)
{
    using Q = QLowEnergyCharacteristic;
    static const struct
    {
        Q::PropertyType Qt;
        TBLECharProperty Ours;
    } map[] = {
        {Q::Broadcasting, cpBroadcast},   {Q::ExtendedProperty, cpExtendedProps},
        {Q::Notify, cpNotify},            {Q::Indicate, cpIndicate},
        {Q::Read, cpRead},                {Q::Write, cpWrite},
        {Q::WriteNoResponse, cpWriteNoResponse}, {Q::WriteSigned, cpSignedWrite},
    };
    TBLECharProperties props = 0;
    for (const auto &m : map)
        if (qt.testFlag(m.Qt))
            props |= m.Ours;
    return props;
}

// Some platforms, such as macOS, hide the device address, and then the device UUID serves instead.
// The result is the key into FInfos and FLinks, so it must come out the same each time a device is
// seen.
QString BLEDeviceIdentifier(const QBluetoothDeviceInfo &info)
{
    if (!info.address().isNull())
        return info.address().toString();
    return info.deviceUuid().toString(QUuid::WithoutBraces);
}

TQtBLEBackend::TQtBLEBackend() : FContext(std::make_unique<QObject>()) {}

TQtBLEBackend::~TQtBLEBackend()
{
    // The connections are cut before anything is closed, since disconnecting or stopping can emit
    // signals whose handlers would call into a half-destroyed backend.
    QObject *ctx = FContext.get();
    for (auto &[id, link] : FLinks) {
        for (TService &s : link.Services)
            QObject::disconnect(s.Service, nullptr, ctx, nullptr);
        QObject::disconnect(link.Controller, nullptr, ctx, nullptr);
        if (link.Controller->state() != QLowEnergyController::UnconnectedState)
            link.Controller->disconnectFromDevice();
    }
    // Drops only the records; the Qt objects belong to FContext and live until it is reset below.
    FLinks.clear();
    if (FAgent) {
        QObject::disconnect(FAgent, nullptr, ctx, nullptr);
        if (FAgent->isActive())
            FAgent->stop();
        FAgent = nullptr;
    }
    FContext.reset(); // frees the agent, the controllers and their services
}

namespace {
// Without the Bluetooth service Qt's stack only prints its errors on the terminal, at
// every question: it is not asked then.
bool BlueZRunning()
{
    // The bus interface exists only on a connected bus, hence the order of the tests. No system
    // bus counts as no Bluetooth service.
    const QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.interface()
           && bus.interface()->isServiceRegistered(QStringLiteral("org.bluez")).value();
}
} // namespace

// The checks go from the service to the adapter to its power state, and error is set only when the
// answer is false. A side effect is that FLocal is created here; scans and connections use that
// adapter once it exists and Qt's default one before.
bool TQtBLEBackend::AdapterAvailable(QString &error)
{
    if (!BlueZRunning()) {
        error = QStringLiteral("No Bluetooth service (BlueZ) on this computer");
        return false;
    }
    const QList<QBluetoothHostInfo> hosts = QBluetoothLocalDevice::allDevices();
    if (hosts.isEmpty()) {
        error = QStringLiteral("No Bluetooth adapter found");
        return false;
    }
    // Made once from the first adapter listed and then kept, while validity and power state are
    // asked anew at each call.
    if (!FLocal)
        FLocal = std::make_unique<QBluetoothLocalDevice>(hosts.first().address());
    if (!FLocal->isValid()) {
        error = QStringLiteral("The Bluetooth adapter cannot be used");
        return false;
    }
    if (FLocal->hostMode() == QBluetoothLocalDevice::HostPoweredOff) {
        error = QStringLiteral("The Bluetooth adapter is switched off");
        return false;
    }
    return true;
}

bool TQtBLEBackend::StartDiscovery(uint32_t timeoutMs)
{
    if (!BlueZRunning())
        return false;
    // Created at the first scan and reused. The adapter is settled at that moment: an FLocal made
    // later does not change the agent.
    if (!FAgent) {
        QObject *ctx = FContext.get();
        FAgent = FLocal ? new QBluetoothDeviceDiscoveryAgent(FLocal->address(), ctx)
                        : new QBluetoothDeviceDiscoveryAgent(ctx);
        QObject::connect(FAgent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, ctx,
                         [this](const QBluetoothDeviceInfo &info) { Seen(info); });
        // Updates go the same way as first sightings, so one device can be reported several times
        // in a scan, for instance when its signal strength changes.
        QObject::connect(FAgent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, ctx,
                         [this](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { Seen(info); });
        QObject::connect(FAgent, &QBluetoothDeviceDiscoveryAgent::finished, ctx,
                         [this] { ReportIfSet(OnDiscoveryEnd, false); });
        QObject::connect(FAgent, &QBluetoothDeviceDiscoveryAgent::canceled, ctx,
                         [this] { ReportIfSet(OnDiscoveryEnd, true); });
        // A scan that stopped on an error still has to be reported as ended, or the receiver would
        // go on waiting. If the agent is still active, the end is left to its finished or canceled
        // signal.
        QObject::connect(FAgent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, ctx,
                         [this](QBluetoothDeviceDiscoveryAgent::Error) {
                             ReportIfSet(OnDiscoveryError, FAgent->errorString());
                             if (!FAgent->isActive())
                                 ReportIfSet(OnDiscoveryEnd, false);
                         });
    }
    // One scan at a time: a second request is refused and the running one keeps its timeout.
    if (FAgent->isActive())
        return false;
    // Qt takes a signed int, so larger values are capped: 3000000000 becomes 2147483647 instead of
    // turning negative. For Qt, 0 means no time limit, and the scan then runs until it is
    // cancelled.
    FAgent->setLowEnergyDiscoveryTimeout(int(std::min<uint32_t>(timeoutMs, INT_MAX)));
    FAgent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // start() returns nothing, so the agent's state tells whether the scan got going.
    return FAgent->isActive();
}

bool TQtBLEBackend::CancelDiscovery()
{
    if (!FAgent || !FAgent->isActive())
        return false;
    // The end is not reported here; the agent's canceled signal brings OnDiscoveryEnd with true.
    FAgent->stop();
    return true;
}

void TQtBLEBackend::Seen(const QBluetoothDeviceInfo &info)
{
    // Drops devices that speak classic Bluetooth only; those that support both kinds carry the
    // flag and stay.
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
        return;
    TBLEAdvertisement adv;
    adv.Identifier = BLEDeviceIdentifier(info);
    adv.Name = info.name();
    adv.Rssi = info.rssi();
    adv.ServiceUUIDs = info.serviceUuids();
    // Pairing can be looked up only with a local adapter object and a device address. Without
    // either, the device is reported as not paired.
    adv.Paired = FLocal && !info.address().isNull()
                 && FLocal->pairingStatus(info.address()) != QBluetoothLocalDevice::Unpaired;
    // Connect needs this entry, so only a device seen by this backend can be connected. It is
    // stored before the report, which lets OnDeviceSeen connect at once.
    FInfos.insert(adv.Identifier, info);
    ReportIfSet(OnDeviceSeen, adv);
}

// The pointer leads into FLinks and dies when EndLink erases the entry. After a call that may emit
// signals or run a callback, look the link up again.
TQtBLEBackend::TLink *TQtBLEBackend::FindLink(const QString &id)
{
    const auto it = FLinks.find(id);
    return it == FLinks.end() ? nullptr : &it->second;
}

TQtBLEBackend::TService *TQtBLEBackend::FindService(TLink *link, const QBluetoothUuid &uuid)
{
    for (TService &s : link->Services)
        if (s.Service->serviceUuid() == uuid)
            return &s;
    return nullptr;
}

// Signal handlers search by object, not by UUID: after a reconnect the same UUID belongs to a new
// object, and a signal of the old one finds nothing.
TQtBLEBackend::TService *TQtBLEBackend::FindService(TLink *link, QLowEnergyService *service)
{
    for (TService &s : link->Services)
        if (s.Service == service)
            return &s;
    return nullptr;
}

bool TQtBLEBackend::Connect(const QString &id)
{
    // No report is made for the old link, even if it was connected.
    EndLink(id, false); // a stale link object
    const auto info = FInfos.constFind(id);
    if (info == FInfos.constEnd())
        return false;
    QObject *ctx = FContext.get();
    QLowEnergyController *ctl = FLocal ? QLowEnergyController::createCentral(*info, FLocal->address(), ctx)
                                       : QLowEnergyController::createCentral(*info, ctx);
    if (!ctl)
        return false;
    // Entered before connectToDevice, because the handlers find the link by its id and a signal
    // may come during that call.
    FLinks[id].Controller = ctl;
    QObject::connect(ctl, &QLowEnergyController::connected, ctx, [this, id] {
        if (TLink *l = FindLink(id)) {
            l->Connected = true;
            ReportIfSet(OnConnected, id);
        }
    });
    QObject::connect(ctl, &QLowEnergyController::disconnected, ctx, [this, id] { EndLink(id, true); });
    // What an error means depends on how far the link has come: before the connection it is a
    // failed attempt, during a service discovery it fails that discovery, and otherwise it is a
    // plain link error that leaves the link in place.
    QObject::connect(ctl, &QLowEnergyController::errorOccurred, ctx,
                     [this, id](QLowEnergyController::Error) {
                         TLink *l = FindLink(id);
                         if (!l)
                             return;
                         // Fetched first, since EndLink below removes the link that l points to.
                         const QString text = l->Controller->errorString();
                         if (!l->Connected) {
                             // The link is gone before the report, so OnConnectFailed can start a
                             // new attempt for the same id.
                             EndLink(id, false);
                             ReportIfSet(OnConnectFailed, id, text);
                         } else if (l->ServicesRunning) {
                             l->ServicesRunning = false;
                             ReportIfSet(OnServicesFailed, id, text);
                         } else {
                             ReportIfSet(OnLinkError, id, text);
                         }
                     });
    QObject::connect(ctl, &QLowEnergyController::discoveryFinished, ctx, [this, id] { ServicesListed(id); });
    ctl->connectToDevice();
    return true;
}

// Ends a link once and for all, whichever side closed it. With report set, OnDisconnected is
// called only if the link had been connected; an unknown id does nothing.
void TQtBLEBackend::EndLink(const QString &id, bool report)
{
    const auto it = FLinks.find(id);
    if (it == FLinks.end())
        return;
    // Taken out of FLinks before anything else, so that a nested call for the same id finds no
    // link and returns.
    TLink link = std::move(it->second);
    FLinks.erase(it);
    QObject *ctx = FContext.get();
    // Cut before disconnecting, so that the controller's own disconnected signal does not come
    // back here.
    for (TService &s : link.Services)
        QObject::disconnect(s.Service, nullptr, ctx, nullptr);
    QObject::disconnect(link.Controller, nullptr, ctx, nullptr);
    if (link.Controller->state() != QLowEnergyController::UnconnectedState)
        link.Controller->disconnectFromDevice();
    link.Controller->deleteLater(); // may be inside one of its own signals
    if (report && link.Connected)
        ReportIfSet(OnDisconnected, id);
}

bool TQtBLEBackend::Disconnect(const QString &id)
{
    TLink *l = FindLink(id);
    if (!l)
        return false;
    if (!l->Connected) {
        // An attempt still running: dropped at once, the stack sends nothing more.
        EndLink(id, false);
        // EndLink reports only links that were connected, so the end of an attempt is reported
        // here.
        ReportIfSet(OnDisconnected, id);
        return true;
    }
    // Kept apart from l, because the disconnected signal may come inside the next call and EndLink
    // then erases the entry.
    QLowEnergyController *ctl = l->Controller;
    ctl->disconnectFromDevice();
    // If the signal has already been handled, the link is gone and there is nothing left to do. If
    // closing takes longer, the disconnected signal ends the link later.
    if (FindLink(id) && ctl->state() == QLowEnergyController::UnconnectedState)
        EndLink(id, true); // closed without a signal
    return true;
}

// True means that OnServicesDiscovered or OnServicesFailed is to follow, possibly before this
// returns. A second request during a running one is refused.
bool TQtBLEBackend::DiscoverServices(const QString &id)
{
    TLink *l = FindLink(id);
    if (!l || !l->Connected || l->ServicesRunning)
        return false;
    switch (l->Controller->state()) {
    case QLowEnergyController::ConnectedState:
        l->ServicesRunning = true;
        l->Controller->discoverServices();
        return true;
    case QLowEnergyController::DiscoveredState: // listed before: answer from what is known
        l->ServicesRunning = true;
        // If some details are still open, nothing is reported yet; the last ServiceDetailsDone
        // finishes this request.
        if (std::none_of(l->Services.begin(), l->Services.end(),
                         [](const TService &s) { return s.DetailsPending; }))
            FinishServices(id);
        return true;
    default:
        return false;
    }
}

void TQtBLEBackend::ServicesListed(const QString &id)
{
    TLink *l = FindLink(id);
    if (!l)
        return;
    for (const QBluetoothUuid &u : l->Controller->services()) {
        // The controller is the parent, so the service objects are freed together with it.
        QLowEnergyService *s = l->Controller->createServiceObject(u, l->Controller);
        if (!s)
            continue;
        // Each service starts with its details pending. All are entered before the first
        // discoverDetails, otherwise an early answer could find nothing pending and finish the
        // list too soon.
        l->Services.push_back(TService{s, true, {}, {}, {}});
        WireService(id, s);
    }
    // With no service there is no details signal to wait for, so the empty list is reported now.
    if (l->Services.empty()) {
        FinishServices(id);
        return;
    }
    // Works on copied pointers, because a signal during discoverDetails may end the link and with
    // it the list being walked.
    QList<QLowEnergyService *> services;
    for (const TService &s : l->Services)
        services.append(s.Service);
    for (QLowEnergyService *s : services) {
        if (!FindLink(id))
            break;
        // Skips reading each value, which would cost a request per readable characteristic.
        // Receivers that need a value ask for it with ReadCharacteristic.
        s->discoverDetails(QLowEnergyService::SkipValueDiscovery);
    }
}

// Connects a service object to the callbacks. The handlers capture the id and the object pointer
// instead of a TService pointer, as the records can move or vanish between signals.
void TQtBLEBackend::WireService(const QString &id, QLowEnergyService *s)
{
    QObject *ctx = FContext.get();
    const QBluetoothUuid su = s->serviceUuid();
    QObject::connect(s, &QLowEnergyService::stateChanged, ctx,
                     [this, id, s](QLowEnergyService::ServiceState st) {
                         // An invalid service counts as settled too; otherwise it would hold back
                         // the report for all the others.
                         if (st == QLowEnergyService::RemoteServiceDiscovered
                             || st == QLowEnergyService::InvalidService)
                             ServiceDetailsDone(id, s);
                     });
    QObject::connect(s, &QLowEnergyService::errorOccurred, ctx,
                     [this, id, s, su](QLowEnergyService::ServiceError e) {
                         TLink *l = FindLink(id);
                         TService *ts = l ? FindService(l, s) : nullptr;
                         if (!ts)
                             return;
                         // The error signal does not say which characteristic it concerns, so the
                         // oldest waiting request of that kind is taken as the failed one. With
                         // reads of A and then B waiting, a read error is reported for A.
                         switch (e) {
                         case QLowEnergyService::CharacteristicReadError:
                             if (!ts->Reads.isEmpty())
                                 ReportIfSet(OnCharacteristicRead, id, su, ts->Reads.takeFirst(), QByteArray(),
                                        gsFailure);
                             break;
                         case QLowEnergyService::CharacteristicWriteError:
                             if (!ts->Writes.isEmpty())
                                 ReportIfSet(OnCharacteristicWritten, id, su, ts->Writes.takeFirst(), gsFailure);
                             break;
                         case QLowEnergyService::DescriptorWriteError:
                             if (!ts->Notifications.isEmpty())
                                 ReportIfSet(OnNotificationFailed, id, su, ts->Notifications.takeFirst(),
                                        QStringLiteral("The notification could not be switched"));
                             break;
                         default:
                             // An error while the details are being fetched settles this service
                             // without failing the whole discovery; the remaining ones go on.
                             if (ts->DetailsPending)
                                 ServiceDetailsDone(id, s);
                             else
                                 ReportIfSet(OnLinkError, id,
                                        QStringLiteral("GATT error %1 on service %2")
                                            .arg(int(e))
                                            .arg(su.toString(QUuid::WithoutBraces)));
                             break;
                         }
                     });
    QObject::connect(s, &QLowEnergyService::characteristicRead, ctx,
                     [this, id, s, su](const QLowEnergyCharacteristic &c, const QByteArray &v) {
                         TLink *l = FindLink(id);
                         // Removes the finished request, so that a later read error is not charged
                         // to it.
                         if (TService *ts = l ? FindService(l, s) : nullptr)
                             ts->Reads.removeOne(c.uuid());
                         ReportIfSet(OnCharacteristicRead, id, su, c.uuid(), v, gsSuccess);
                     });
    QObject::connect(s, &QLowEnergyService::characteristicWritten, ctx,
                     [this, id, s, su](const QLowEnergyCharacteristic &c, const QByteArray &) {
                         // Writes without response were reported when handed over.
                         TLink *l = FindLink(id);
                         TService *ts = l ? FindService(l, s) : nullptr;
                         // Only queued writes, those with response, are reported here; for the
                         // others removeOne finds nothing, which avoids a second report.
                         if (ts && ts->Writes.removeOne(c.uuid()))
                             ReportIfSet(OnCharacteristicWritten, id, su, c.uuid(), gsSuccess);
                     });
    QObject::connect(s, &QLowEnergyService::characteristicChanged, ctx,
                     [this, id, su](const QLowEnergyCharacteristic &c, const QByteArray &v) {
                         ReportIfSet(OnCharacteristicChanged, id, su, c.uuid(), v);
                     });
    QObject::connect(s, &QLowEnergyService::descriptorWritten, ctx,
                     [this, id, s](const QLowEnergyDescriptor &d, const QByteArray &) {
                         TLink *l = FindLink(id);
                         TService *ts = l ? FindService(l, s) : nullptr;
                         const QBluetoothUuid cccd(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
                         // A switch that worked has no callback. Its entry only has to leave the
                         // queue, so that the next descriptor error is charged to the right
                         // characteristic.
                         if (ts && d.uuid() == cccd && !ts->Notifications.isEmpty())
                             ts->Notifications.removeFirst();
                     });
}

void TQtBLEBackend::ServiceDetailsDone(const QString &id, QLowEnergyService *s)
{
    TLink *l = FindLink(id);
    TService *ts = l ? FindService(l, s) : nullptr;
    // A service may signal both an error and a state change; the flag lets it count once.
    if (!ts || !ts->DetailsPending)
        return;
    ts->DetailsPending = false;
    // With three services, the first two to settle leave others pending and only the third
    // reports. If the discovery has failed meanwhile, ServicesRunning is false and late details
    // stay silent.
    if (l->ServicesRunning
        && std::none_of(l->Services.begin(), l->Services.end(), [](const TService &x) { return x.DetailsPending; }))
        FinishServices(id);
}

void TQtBLEBackend::FinishServices(const QString &id)
{
    TLink *l = FindLink(id);
    if (!l)
        return;
    // Cleared before the report, so that the callback can ask for the services again.
    l->ServicesRunning = false;
    QList<TBLEServiceInfo> infos;
    for (const TService &ts : l->Services) {
        TBLEServiceInfo info;
        info.UUID = ts.Service->serviceUuid();
        for (const QLowEnergyCharacteristic &c : ts.Service->characteristics())
            info.Characteristics.append({c.uuid(), BLEPropertiesFromQt(c.properties()), c.value()});
        infos.append(info);
    }
    ReportIfSet(OnServicesDiscovered, id, infos);
}

bool TQtBLEBackend::ReadCharacteristic(const QString &id, const QBluetoothUuid &service,
                                       const QBluetoothUuid &characteristic)
{
    TLink *l = FindLink(id);
    // The service is known only after a discovery on this link, so a read before that is refused.
    TService *ts = l && l->Connected ? FindService(l, service) : nullptr;
    if (!ts)
        return false;
    QLowEnergyService *svc = ts->Service;
    const QLowEnergyCharacteristic c = svc->characteristic(characteristic);
    if (!c.isValid())
        return false;
    // Queued before the request goes out, because an error may be signalled during the call and
    // would then find no entry.
    ts->Reads.append(characteristic);
    svc->readCharacteristic(c);
    return true;
}

bool TQtBLEBackend::WriteCharacteristic(const QString &id, const QBluetoothUuid &service,
                                        const QBluetoothUuid &characteristic, const QByteArray &value,
                                        TBLEWriteMode mode)
{
    TLink *l = FindLink(id);
    TService *ts = l && l->Connected ? FindService(l, service) : nullptr;
    if (!ts)
        return false;
    QLowEnergyService *svc = ts->Service;
    const QLowEnergyCharacteristic c = svc->characteristic(characteristic);
    if (!c.isValid())
        return false;
    // Modes other than without response and signed are sent as writes with response, the kind that
    // the device confirms.
    const QLowEnergyService::WriteMode qtMode = mode == wmWithoutResponse ? QLowEnergyService::WriteWithoutResponse
                                                : mode == wmSigned        ? QLowEnergyService::WriteSigned
                                                                          : QLowEnergyService::WriteWithResponse;
    if (qtMode == QLowEnergyService::WriteWithResponse)
        ts->Writes.append(characteristic);
    svc->writeCharacteristic(c, value, qtMode);
    // These writes bring no confirmation from the device, so success here only means that the
    // value was handed to the stack.
    if (qtMode != QLowEnergyService::WriteWithResponse)
        ReportIfSet(OnCharacteristicWritten, id, service, characteristic, gsSuccess);
    return true;
}

bool TQtBLEBackend::SetNotification(const QString &id, const QBluetoothUuid &service,
                                    const QBluetoothUuid &characteristic, bool enable)
{
    TLink *l = FindLink(id);
    TService *ts = l && l->Connected ? FindService(l, service) : nullptr;
    if (!ts)
        return false;
    QLowEnergyService *svc = ts->Service;
    const QLowEnergyCharacteristic c = svc->characteristic(characteristic);
    // Notifications are switched through this descriptor of the characteristic; one that lacks it
    // cannot be switched, and the request is refused.
    const QLowEnergyDescriptor cccd = c.isValid() ? c.clientCharacteristicConfiguration() : QLowEnergyDescriptor();
    if (!cccd.isValid())
        return false;
    // A characteristic that offers both notifications and indications gets notifications;
    // indications are chosen only when Notify is missing.
    const QByteArray value = !enable ? QLowEnergyCharacteristic::CCCDDisable
                             : c.properties().testFlag(QLowEnergyCharacteristic::Notify)
                                 ? QLowEnergyCharacteristic::CCCDEnableNotification
                                 : QLowEnergyCharacteristic::CCCDEnableIndication;
    // Switching off is queued as well, so the queue matches the descriptor writes one to one. A
    // failure to switch off is therefore also reported through OnNotificationFailed.
    ts->Notifications.append(characteristic);
    svc->writeDescriptor(cccd, value);
    return true;
}

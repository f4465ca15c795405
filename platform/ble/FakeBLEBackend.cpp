/*
 * Plays the Bluetooth stack behind TBLEBackend from scripted data in a TFakeBLEEnvironment that
 * several backends can share. Each backend registers itself there and keeps its own links and
 * switched-on notifications, while peripherals, their values and the trace are common to all.
 * Apart from AdapterAvailable, a request first writes its trace line, then either answers false or
 * reports its outcome through a callback, usually before the call returns. In the other direction
 * the environment pushes notified values, dropped links and scan ends into the registered
 * backends. Connect has to come before services, reads, writes and notifications, which are
 * refused without a link.
 */
#include "FakeBLEBackend.h"

#include "BLEModemGatt.h"

namespace {

// Keeps the first group of the UUID text in upper case, so 0000180f-0000-1000-8000-00805f9b34fb is
// traced as 0000180F.
QString Short(const QBluetoothUuid &u)
{
    return u.toString(QUuid::WithoutBraces).left(8).toUpper();
}

// DropLink finds a peripheral's keys by the id and the space after it, so the separator must stay
// the same in both places.
QString NotifyKey(const QString &id, const QBluetoothUuid &chr)
{
    return id + QLatin1Char(' ') + chr.toString();
}

// Notify is given only a characteristic but has to report its service too. If two services hold
// the same characteristic UUID, the first in the list wins.
const TFakeBLEService *ServiceOf(const TFakeBLEPeripheral &p, const QBluetoothUuid &chr)
{
    for (const TFakeBLEService &s : p.Services)
        for (const TFakeBLECharacteristic &c : s.Characteristics)
            if (c.UUID == chr)
                return &s;
    return nullptr;
}

} // namespace

TFakeBLEPeripheral TFakeBLEPeripheral::Modem(const QString &identifier, const QString &name, bool paired)
{
    TFakeBLEPeripheral p;
    p.Identifier = identifier;
    p.Name = name;
    p.Paired = paired;
    // Scans report this list and DiscoverServices reports Services. The two are independent, so a
    // script can let them differ.
    p.AdvertisedServices = {QBluetoothUuid(BLEModemServiceUUID)};
    TFakeBLEService s;
    s.UUID = QBluetoothUuid(BLEModemServiceUUID);
    s.Characteristics.append({QBluetoothUuid(BLEModemNotifyCharacteristicUUID), cpRead | cpNotify, {}});
    s.Characteristics.append({QBluetoothUuid(BLEModemWriteCharacteristicUUID), cpWrite | cpWriteNoResponse, {}});
    p.Services.append(s);
    return p;
}

// ---------------------------------------------------------------- environment

TFakeBLEPeripheral *TFakeBLEEnvironment::Peripheral(const QString &id)
{
    // The pointer leads into the shared list, so an edit through it is seen by every backend.
    // Adding or removing peripherals can invalidate it.
    for (TFakeBLEPeripheral &p : Peripherals)
        if (p.Identifier == id)
            return &p;
    return nullptr;
}

// Needs no link, unlike LinkedCharacteristic, so a script can prepare values and failures before
// anything connects.
TFakeBLECharacteristic *TFakeBLEEnvironment::Characteristic(const QString &id, const QBluetoothUuid &chr)
{
    TFakeBLEPeripheral *p = Peripheral(id);
    if (!p)
        return nullptr;
    for (TFakeBLEService &s : p->Services)
        for (TFakeBLECharacteristic &c : s.Characteristics)
            if (c.UUID == chr)
                return &c;
    return nullptr;
}

// A backend is reached only if it is linked and has switched on this characteristic. The value is
// passed on but not stored, so a later read still answers the scripted Value.
int TFakeBLEEnvironment::Notify(const QString &id, const QBluetoothUuid &chr, const QByteArray &value)
{
    const TFakeBLEPeripheral *p = Peripheral(id);
    const TFakeBLEService *s = p ? ServiceOf(*p, chr) : nullptr;
    if (!s)
        return 0;
    int reached = 0;
    // A callback may create another backend, which appends to FBackends; the loop runs over a copy
    // so that this cannot disturb it.
    const QList<TFakeBLEBackend *> backends = FBackends;
    for (TFakeBLEBackend *b : backends)
        if (b->FLinks.contains(id) && b->FNotifying.contains(NotifyKey(id, chr))) {
            ++reached;
            ReportIfSet(b->OnCharacteristicChanged, id, s->UUID, chr, value);
        }
    return reached;
}

// Backends without a link to the peripheral return early from their own DropLink and report
// nothing. StaysConnected has no say here.
void TFakeBLEEnvironment::DropLink(const QString &id)
{
    const QList<TFakeBLEBackend *> backends = FBackends;
    for (TFakeBLEBackend *b : backends)
        b->DropLink(id);
}

// Also ends a scan that is still waiting for its timeout; EndScan stops the timer, so the end is
// not reported a second time.
void TFakeBLEEnvironment::EndDiscoveries()
{
    const QList<TFakeBLEBackend *> backends = FBackends;
    for (TFakeBLEBackend *b : backends)
        if (b->FScanning)
            b->EndScan(false);
}

bool TFakeBLEEnvironment::IsLinked(const QString &id) const
{
    for (const TFakeBLEBackend *b : FBackends)
        if (b->FLinks.contains(id))
            return true;
    return false;
}

// ---------------------------------------------------------------- backend

TFakeBLEBackend::TFakeBLEBackend(std::shared_ptr<TFakeBLEEnvironment> environment)
    : FEnv(environment ? std::move(environment) : std::make_shared<TFakeBLEEnvironment>())
{
    // The environment holds plain pointers that the destructor takes out again. The backend shares
    // ownership of the environment, so the list still exists at that point.
    FEnv->FBackends.append(this);
    // A repeating timer would report the end of the same scan again and again.
    FScanTimer.setSingleShot(true);
    QObject::connect(&FScanTimer, &QTimer::timeout, &FScanTimer, [this] { EndScan(false); });
}

TFakeBLEBackend::~TFakeBLEBackend()
{
    FEnv->FBackends.removeAll(this);
}

bool TFakeBLEBackend::AdapterAvailable(QString &error)
{
    if (FEnv->AdapterPresent)
        return true;
    error = QStringLiteral("No Bluetooth adapter found");
    return false;
}

bool TFakeBLEBackend::StartDiscovery(uint32_t timeoutMs)
{
    // Traced before the checks, so refused requests show up in Trace as well.
    FEnv->Trace << QStringLiteral("scan %1").arg(timeoutMs);
    if (!FEnv->AdapterPresent || FEnv->DiscoveryRefused || FScanning)
        return false;
    FScanning = true;
    for (const TFakeBLEPeripheral &p : FEnv->Peripherals) {
        if (!p.Visible)
            continue;
        TBLEAdvertisement a;
        a.Identifier = p.Identifier;
        a.Name = p.Name;
        a.Rssi = p.Rssi;
        a.ServiceUUIDs = p.AdvertisedServices;
        a.Paired = p.Paired;
        ReportIfSet(OnDeviceSeen, a);
    }
    // With deAtOnce the caller gets OnDiscoveryEnd before this method has returned true. With
    // deNever the scan stays open until a cancel that ends it or EndDiscoveries.
    switch (FEnv->DiscoveryEnd) {
    case TFakeBLEEnvironment::deAtOnce: EndScan(false); break;
    case TFakeBLEEnvironment::deAtTimeout: FScanTimer.start(int(timeoutMs)); break;
    case TFakeBLEEnvironment::deNever: break;
    }
    return true;
}

void TFakeBLEBackend::EndScan(bool cancelled)
{
    FScanTimer.stop();
    // Cleared before the report, so that the callback can start the next discovery.
    FScanning = false;
    ReportIfSet(OnDiscoveryEnd, cancelled);
}

bool TFakeBLEBackend::CancelDiscovery()
{
    FEnv->Trace << QStringLiteral("cancel");
    if (!FScanning || FEnv->Cancel == TFakeBLEEnvironment::caRefused)
        return false;
    // With caNeverEnds the cancel is accepted but the scan goes on; when it ends later through the
    // timer or EndDiscoveries, it is reported as not cancelled.
    if (FEnv->Cancel == TFakeBLEEnvironment::caEnds)
        EndScan(true);
    return true;
}

// False means no attempt was made and no callback follows; a scripted failure answers true and
// comes through OnConnectFailed. Visible is not checked, so a peripheral that scans do not find
// can still be connected.
bool TFakeBLEBackend::Connect(const QString &id)
{
    FEnv->Trace << QStringLiteral("connect %1").arg(id);
    const TFakeBLEPeripheral *p = FEnv->Peripheral(id);
    if (!p || !FEnv->AdapterPresent)
        return false;
    if (p->ConnectFails) {
        ReportIfSet(OnConnectFailed, id, QStringLiteral("The device did not answer"));
        return true;
    }
    // Entered before the report, so that OnConnected can ask for the services at once.
    FLinks.insert(id);
    ReportIfSet(OnConnected, id);
    return true;
}

bool TFakeBLEBackend::Disconnect(const QString &id)
{
    FEnv->Trace << QStringLiteral("disconnect %1").arg(id);
    const TFakeBLEPeripheral *p = FEnv->Peripheral(id);
    // The request counts as taken, but the link stays and OnDisconnected is not called. The
    // environment's DropLink can still end such a link.
    if (p && p->StaysConnected && FLinks.contains(id))
        return true;
    DropLink(id);
    return true;
}

void TFakeBLEBackend::DropLink(const QString &id)
{
    // Removing the id doubles as the test for a link, so one link reports its end once.
    if (!FLinks.remove(id))
        return;
    // The space keeps ids apart that begin alike: the prefix "A1 " does not match a key of "A12".
    const QString prefix = id + QLatin1Char(' ');
    for (auto it = FNotifying.begin(); it != FNotifying.end();)
        it = it->startsWith(prefix) ? FNotifying.erase(it) : std::next(it);
    ReportIfSet(OnDisconnected, id);
}

bool TFakeBLEBackend::DiscoverServices(const QString &id)
{
    FEnv->Trace << QStringLiteral("services %1").arg(id);
    const TFakeBLEPeripheral *p = FEnv->Peripheral(id);
    if (!p || !FLinks.contains(id) || p->ServicesRefused)
        return false;
    if (p->ServicesFail) {
        ReportIfSet(OnServicesFailed, id, QStringLiteral("The services could not be read"));
        return true;
    }
    QList<TBLEServiceInfo> infos;
    for (const TFakeBLEService &s : p->Services) {
        TBLEServiceInfo si{s.UUID, {}};
        for (const TFakeBLECharacteristic &c : s.Characteristics)
            si.Characteristics.append({c.UUID, c.Properties, c.Value});
        infos.append(si);
    }
    ReportIfSet(OnServicesDiscovered, id, infos);
    return true;
}

// The service has to match as well as the characteristic, and this backend itself must hold the
// link; a link of another backend does not count.
TFakeBLECharacteristic *TFakeBLEBackend::LinkedCharacteristic(const QString &id, const QBluetoothUuid &service,
                                                              const QBluetoothUuid &chr)
{
    TFakeBLEPeripheral *p = FLinks.contains(id) ? FEnv->Peripheral(id) : nullptr;
    if (!p)
        return nullptr;
    for (TFakeBLEService &s : p->Services)
        if (s.UUID == service)
            for (TFakeBLECharacteristic &c : s.Characteristics)
                if (c.UUID == chr)
                    return &c;
    return nullptr;
}

bool TFakeBLEBackend::ReadCharacteristic(const QString &id, const QBluetoothUuid &service,
                                         const QBluetoothUuid &characteristic)
{
    FEnv->Trace << QStringLiteral("read %1 %2").arg(id, Short(characteristic));
    const TFakeBLECharacteristic *c = LinkedCharacteristic(id, service, characteristic);
    if (!c)
        return false;
    // A scripted read error still answers true; the status carries the failure and the value is
    // left empty.
    ReportIfSet(OnCharacteristicRead, id, service, characteristic, c->ReadStatus == gsSuccess ? c->Value : QByteArray(),
           c->ReadStatus);
    return true;
}

bool TFakeBLEBackend::WriteCharacteristic(const QString &id, const QBluetoothUuid &service,
                                          const QBluetoothUuid &characteristic, const QByteArray &value,
                                          TBLEWriteMode mode)
{
    // Indexed by the write mode, so the names must stand in the order of TBLEWriteMode.
    static const char *const modeNames[] = {"auto", "with", "without", "signed"};
    // One arg call fills all places in a single pass, so a percent sign in the id is not taken for
    // a place marker. The bytes 01 and ab are written as "01 AB".
    FEnv->Trace << QStringLiteral("write %1 %2 %3 %4")
                       .arg(id, Short(characteristic), QString::fromLatin1(value.toHex(' ').toUpper()),
                            QLatin1String(modeNames[mode]));
    TFakeBLECharacteristic *c = LinkedCharacteristic(id, service, characteristic);
    if (!c || c->WriteRefused)
        return false;
    c->Value = value;
    // WriteStatus applies to writes with response only; the other modes report success.
    ReportIfSet(OnCharacteristicWritten, id, service, characteristic,
           mode == wmWithResponse ? c->WriteStatus : gsSuccess);
    if (FEnv->OnWrite) {
        // Runs from a copy, because the script may replace OnWrite while it is running. It comes
        // after the written report, so a notified answer follows the confirmation.
        const auto script = FEnv->OnWrite;
        script(id, characteristic, value);
    }
    return true;
}

bool TFakeBLEBackend::SetNotification(const QString &id, const QBluetoothUuid &service,
                                      const QBluetoothUuid &characteristic, bool enable)
{
    FEnv->Trace << QStringLiteral("notify %1 %2 %3")
                       .arg(id, Short(characteristic), enable ? QStringLiteral("on") : QStringLiteral("off"));
    const TFakeBLECharacteristic *c = LinkedCharacteristic(id, service, characteristic);
    // NotifyRefused blocks switching off too, whereas NotifyFailsLater below affects switching on
    // only.
    if (!c || c->NotifyRefused)
        return false;
    const QString key = NotifyKey(id, characteristic);
    if (!enable) {
        FNotifying.remove(key);
        return true;
    }
    // The key is not inserted, so Notify does not reach this backend after the reported failure. A
    // successful switch has no callback of its own.
    if (c->NotifyFailsLater) {
        ReportIfSet(OnNotificationFailed, id, service, characteristic,
               QStringLiteral("The notification could not be switched"));
        return true;
    }
    FNotifying.insert(key);
    return true;
}

/*
 * Collects Bluetooth devices and RFCOMM ports as plain lists, and converts device addresses
 * between text and number. The system enumerator asks BlueZ for the devices and reads the ports
 * from sysfs, where each address file must pass the address parser before its port is listed. The
 * two listings are independent, so either may fail while the other succeeds, and matching ports to
 * devices by address is left to the caller. The fake answers from lists and result flags that one
 * mutex guards.
 */
#include "BluetoothEnumerator.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QVariantMap>

namespace {

const QString BlueZService = QStringLiteral("org.bluez");
const QString BlueZDeviceInterface = QStringLiteral("org.bluez.Device1");

} // namespace

bool ParseBdAddr(const QString &aText, uint64_t &aBdAddr)
{
    // The pattern has to come first: once the colons are removed, a short or oddly grouped text
    // would still convert as a hex number. On failure aBdAddr keeps its old value.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    if (!form.match(aText).hasMatch())
        return false;
    bool ok = false;
    const uint64_t value = QString(aText).remove(QLatin1Char(':')).toULongLong(&ok, 16);
    if (!ok)
        return false;
    aBdAddr = value;
    return true;
}

QString BdAddrToHex(uint64_t aBdAddr)
{
    QString text;
    bool started = false;
    for (int shift = 56; shift >= 0; shift -= 8) {
        const uint8_t byte = uint8_t(aBdAddr >> shift);
        // Only zeros before the first non-zero byte are dropped; later ones stay, so 0x1A007D
        // gives "1A007D".
        if (!started && byte == 0)
            continue;
        started = true;
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

// ---------------------------------------------------------------- the system's

TSystemBluetoothEnumerator::TSystemBluetoothEnumerator(const QString &aSysfsRoot) : FSysfsRoot(aSysfsRoot) {}

bool TSystemBluetoothEnumerator::ListDevices(QList<TBluetoothDeviceEntry> &aDevices)
{
    aDevices.clear();
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        BlueZService, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    // Blocks the calling thread until BlueZ answers or the timeout passes; an error or a timeout
    // comes back as a message that is no ReplyMessage.
    const QDBusMessage reply = bus.call(call, QDBus::Block, DBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
        || !reply.arguments().first().canConvert<QDBusArgument>())
        return false;

    // a{oa{sa{sv}}}: object path -> interface -> properties.
    const QDBusArgument objects = reply.arguments().first().value<QDBusArgument>();
    if (objects.currentType() != QDBusArgument::MapType)
        return false;
    objects.beginMap();
    while (!objects.atEnd()) {
        QDBusObjectPath path;
        objects.beginMapEntry();
        objects >> path;
        objects.beginMap();
        while (!objects.atEnd()) {
            QString interface;
            QVariantMap properties;
            objects.beginMapEntry();
            // Both parts are read and the entry closed before the interface is tested, so that
            // skipping one leaves the argument at the next entry.
            objects >> interface >> properties;
            objects.endMapEntry();
            if (interface != BlueZDeviceInterface)
                continue;
            TBluetoothDeviceEntry device;
            device.Address = properties.value(QStringLiteral("Address")).toString();
            device.Name = properties.value(QStringLiteral("Name")).toString();
            // A property missing from the map reads as an empty text or false, so an absent Name
            // also ends up here.
            if (device.Name.isEmpty())
                device.Name = properties.value(QStringLiteral("Alias")).toString();
            device.Paired = properties.value(QStringLiteral("Paired")).toBool();
            if (!device.Address.isEmpty())
                aDevices.append(device);
        }
        objects.endMap();
        objects.endMapEntry();
    }
    objects.endMap();
    return true;
}

bool TSystemBluetoothEnumerator::ListSerialPorts(QList<TBluetoothSerialPortEntry> &aPorts)
{
    aPorts.clear();
    const QDir ttys(FSysfsRoot + QStringLiteral("/class/tty"));
    if (!ttys.exists())
        return false;
    static const QRegularExpression rfcomm(QStringLiteral("^rfcomm[0-9]+$"));
    // Sorted as text, so rfcomm10 comes before rfcomm2.
    const QStringList names = ttys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (!rfcomm.match(name).hasMatch())
            continue;
        QFile address(ttys.filePath(name) + QStringLiteral("/address"));
        // A port whose address cannot be read is left out without failing the whole listing.
        if (!address.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(address.read(64)).trimmed();
        uint64_t value = 0;
        // The number serves only as a validity check; the entry keeps the colon form, in upper
        // case.
        if (ParseBdAddr(text, value))
            aPorts.append({name, text.toUpper()});
    }
    return true;
}

// ---------------------------------------------------------------- fake

void TFakeBluetoothEnumerator::SetDevices(const QList<TBluetoothDeviceEntry> &aDevices)
{
    std::lock_guard lock(FLock);
    FDevices = aDevices;
}

void TFakeBluetoothEnumerator::SetSerialPorts(const QList<TBluetoothSerialPortEntry> &aPorts)
{
    std::lock_guard lock(FLock);
    FPorts = aPorts;
}

void TFakeBluetoothEnumerator::SetResult(bool aDevicesResult, bool aPortsResult)
{
    std::lock_guard lock(FLock);
    FDevicesResult = aDevicesResult;
    FPortsResult = aPortsResult;
}

bool TFakeBluetoothEnumerator::ListDevices(QList<TBluetoothDeviceEntry> &aDevices)
{
    std::lock_guard lock(FLock);
    aDevices.clear();
    // The scripted list is kept, so a later SetResult with true brings it back.
    if (!FDevicesResult)
        return false;
    aDevices = FDevices;
    return true;
}

bool TFakeBluetoothEnumerator::ListSerialPorts(QList<TBluetoothSerialPortEntry> &aPorts)
{
    std::lock_guard lock(FLock);
    aPorts.clear();
    if (!FPortsResult)
        return false;
    aPorts = FPorts;
    return true;
}

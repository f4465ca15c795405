/*
 * Builds the list of serial ports in two passes, first the ports Qt reports and then the paths
 * stored in the settings, keeping each name once. The stored text is a list of entries read anew
 * for each listing, so a registered or removed port takes effect at the next one. Registering and
 * unregistering edit that same text and compare entries by path alone. The scripted enumerator at
 * the end answers from preset values behind one mutex.
 */
#include "SerialPortEnumerator.h"

#include "ModemRecognitionTable.h"
#include "SettingsStore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

const QString TSystemSerialPortEnumerator::AdditionalPortsKey =
    QStringLiteral("Software\\Ostrand\\VerimoV2\\CommPortList");
const QString TSystemSerialPortEnumerator::AdditionalPortsValue = QStringLiteral("AdditionalPorts");

QString TSystemSerialPortEnumerator::DeviceNameOf(const QString &aPortName)
{
    // Anchored at both ends and needs a number: "ttyUSB0" captures "ttyUSB", while "ttyUSB" alone
    // or "ttyAMA0" gives an empty result.
    static const QRegularExpression family(QStringLiteral("^(ttyS|ttyUSB|ttyACM|rfcomm)[0-9]+$"));
    const QRegularExpressionMatch match = family.match(aPortName);
    if (!match.hasMatch())
        return {};
    const QString prefix = match.captured(1);
    if (prefix == QLatin1String("ttyS"))
        return QStringLiteral("serial");
    if (prefix == QLatin1String("ttyUSB"))
        return QStringLiteral("usbserial");
    if (prefix == QLatin1String("ttyACM"))
        return QStringLiteral("acm");
    return QStringLiteral("rfcomm");
}

QString TSystemSerialPortEnumerator::PortNameOfPath(const QString &aPath)
{
    static const QString dev = QStringLiteral("/dev/");
    if (aPath.startsWith(dev) && !aPath.mid(dev.size()).contains(QLatin1Char('/')))
        return aPath.mid(dev.size());
    return aPath;
}

QStringList TSystemSerialPortEnumerator::AdditionalPorts()
{
    QStringList paths;
    TSettingsStore store;
    if (!store.OpenKeyReadOnly(AdditionalPortsKey))
        return paths;
    // An empty setting splits into one empty part, which the check below drops.
    for (const QString &part : store.ReadString(AdditionalPortsValue).split(QLatin1Char(';'))) {
        const QString path = part.trimmed();
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

QString TSystemSerialPortEnumerator::AdditionalPortPath(const QString &aEntry)
{
    return aEntry.section(QLatin1Char('|'), 0, 0).trimmed();
}

QString TSystemSerialPortEnumerator::AdditionalPortRowName(const QString &aEntry)
{
    // Everything after the first bar, so "/tmp/verimo-loggersim|KUL703-9" gives "KUL703-9" and an
    // entry without a bar gives an empty name.
    return aEntry.section(QLatin1Char('|'), 1).trimmed();
}

bool TSystemSerialPortEnumerator::RegisterAdditionalPort(const QString &aPath, const QString &aRowName)
{
    const QString path = aPath.trimmed();
    const QString row = aRowName.trimmed();
    // Either separator inside a path or row name would make the stored text split differently when
    // it is read back.
    auto bad = [](const QString &aText) { return aText.contains(QLatin1Char(';')) || aText.contains(QLatin1Char('|')); };
    if (path.isEmpty() || bad(path) || bad(row))
        return false;
    TSettingsStore store;
    if (!store.OpenKey(AdditionalPortsKey, true))
        return false;
    QStringList paths = store.ReadString(AdditionalPortsValue).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A path already there counts as success, and its entry keeps the row name it has, even if
    // aRowName differs.
    for (const QString &part : std::as_const(paths))
        if (AdditionalPortPath(part) == path)
            return true;
    paths << (row.isEmpty() ? path : path + QLatin1Char('|') + row);
    store.WriteString(AdditionalPortsValue, paths.join(QLatin1Char(';')));
    return store.CloseKey();
}

bool TSystemSerialPortEnumerator::UnregisterAdditionalPort(const QString &aPath)
{
    const QString path = aPath.trimmed();
    TSettingsStore store;
    // Without the key there is nothing to remove; testing this first lets a failed open below mean
    // a real failure.
    if (!store.KeyExists(AdditionalPortsKey))
        return true;
    if (!store.OpenKey(AdditionalPortsKey, false))
        return false;
    const QStringList before = store.ReadString(AdditionalPortsValue).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString &part : before)
        if (AdditionalPortPath(part) != path)
            kept << part;
    // No entry matched, so the setting is not rewritten.
    if (kept.size() == before.size())
        return true;
    if (kept.isEmpty())
        store.DeleteValue(AdditionalPortsValue);
    else
        store.WriteString(AdditionalPortsValue, kept.join(QLatin1Char(';')));
    return store.CloseKey();
}

bool TSystemSerialPortEnumerator::Enumerate(QList<TSerialPortEntry> &aPorts)
{
    aPorts.clear();
    QStringList names;
    // Qt lists a built-in UART only when a device answers behind it.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        // Ports outside the four families are skipped here; they can still be listed through the
        // settings.
        const QString device = DeviceNameOf(info.portName());
        if (device.isEmpty() || names.contains(info.portName()))
            continue;
        names << info.portName();
        aPorts.append({info.portName(), device});
    }
    for (const QString &entry : AdditionalPorts()) {
        const QString path = AdditionalPortPath(entry);
        const QString name = PortNameOfPath(path);
        // An entry without a leading slash is looked up under /dev: "ttyS4" is checked as
        // "/dev/ttyS4".
        const QString file = path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("/dev/") + path;
        // A port found in the first pass wins over an entry of the same name, so that entry's row
        // name has no effect.
        if (path.isEmpty() || names.contains(name) || !QFileInfo::exists(file))
            continue;
        names << name;
        const QString device = DeviceNameOf(name);
        // A path outside the families, such as "/dev/pts/3", serves as its own device name.
        aPorts.append({name, device.isEmpty() ? name : device, KnownModemRowByName(AdditionalPortRowName(entry))});
    }
    return true;
}

// ----------------------------------------------------------------------------

void TFakeSerialPortEnumerator::SetPorts(const QList<TSerialPortEntry> &aPorts)
{
    std::lock_guard lock(FLock);
    FPorts = aPorts;
}

void TFakeSerialPortEnumerator::SetResult(bool aResult)
{
    std::lock_guard lock(FLock);
    FResult = aResult;
}

int32_t TFakeSerialPortEnumerator::EnumerateCount() const
{
    std::lock_guard lock(FLock);
    return FEnumerateCount;
}

bool TFakeSerialPortEnumerator::Enumerate(QList<TSerialPortEntry> &aPorts)
{
    std::lock_guard lock(FLock);
    // Counted before the result is checked, so calls scripted to fail count too.
    ++FEnumerateCount;
    aPorts.clear();
    if (!FResult)
        return false;
    aPorts = FPorts;
    return true;
}

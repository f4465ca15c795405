/*
 * Builds one TFtdiUsbDevice per FTDI interface from the USB device folders under a sysfs root, and
 * reads or writes the power and latency attributes that belong to such an entry. Enumerate filters
 * folder names through SysNameNumbers, collects the matching interfaces of each device, fills the
 * fields they share and copies those into an entry per interface. The attribute methods work on
 * the SysPath or TtyPath stored in that entry, so they need one that Enumerate filled. Only the
 * root is kept between calls; the files are read afresh each time.
 */
#include "FtdiSysfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// A sysfs attribute: its text without the trailing newline; false when unreadable.
bool ReadAttribute(const QString &aPath, QString &aText)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The cap bounds the read. trimmed drops white space at both ends, so blanks around a serial
    // number are lost along with the newline.
    const QByteArray bytes = file.read(4096);
    aText = QString::fromUtf8(bytes).trimmed();
    return true;
}

// For callers that treat an unreadable attribute like an empty one.
QString Attribute(const QString &aPath)
{
    QString text;
    ReadAttribute(aPath, text);
    return text;
}

// The file must exist beforehand, since WriteOnly would create a missing one when the root is an
// ordinary folder tree. Unbuffered sends the text to the driver inside write, so a value the
// kernel rejects shows in the result instead of being lost at close.
bool WriteAttribute(const QString &aPath, const QByteArray &aText)
{
    QFile file(aPath);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    return file.write(aText) == aText.size();
}

// Base 16 without a prefix: "0403" gives 0x0403. Missing or malformed text gives 0, which only aOk
// tells apart from a real zero.
uint32_t HexAttribute(const QString &aPath, bool *aOk = nullptr)
{
    return Attribute(aPath).toUInt(aOk, 16);
}

// "1-1.4" gives {1, 1, 4}; empty for anything else.
std::vector<int> SysNameNumbers(const QString &aSysName)
{
    const int dash = aSysName.indexOf(QLatin1Char('-'));
    // Turns away root hubs such as "usb1", which have no dash, and names that start with one.
    if (dash <= 0)
        return {};
    bool ok = false;
    std::vector<int> numbers{aSysName.left(dash).toInt(&ok)};
    if (!ok)
        return {};
    // A part that is not a plain number voids the whole name: "1-1.4:1.0" splits into "1", "4:1"
    // and "0" and fails at "4:1". A non-empty result thus holds the bus and at least one port.
    const QStringList ports = aSysName.mid(dash + 1).split(QLatin1Char('.'));
    for (const QString &port : ports) {
        const int value = port.toInt(&ok);
        if (!ok)
            return {};
        numbers.push_back(value);
    }
    return numbers;
}

// The tty of an interface: the serial driver puts a port folder ("ttyUSB0") below the
// interface, which holds "tty/ttyUSB0".
void FindTty(const QString &aInterfacePath, QString &aName, QString &aPath)
{
    const QDir dir(aInterfacePath);
    // The first child with a tty wins. Without one, both outputs stay as the caller set them.
    for (const QString &child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString childPath = dir.absoluteFilePath(child);
        const QStringList ttys = QDir(childPath + QStringLiteral("/tty")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (!ttys.isEmpty()) {
            aName = ttys.first();
            aPath = childPath;
            return;
        }
    }
}

// In sysfs "driver" is a link to the driver's folder, so the last part of its resolved path is the
// name, such as "ftdi_sio". An unbound interface has no link and gives an empty name.
QString DriverName(const QString &aInterfacePath)
{
    const QFileInfo link(aInterfacePath + QStringLiteral("/driver"));
    if (!link.exists())
        return {};
    return QFileInfo(link.canonicalFilePath()).fileName();
}

} // namespace

TFtdiSysfs::TFtdiSysfs(QString aRoot) : FRoot(std::move(aRoot)) {}

// Releases are matched exactly; a value between the listed ones is unknown.
uint8_t TFtdiSysfs::ChipTypeFromBcd(uint16_t aBcdDevice, bool aHasSerialNumber)
{
    switch (aBcdDevice) {
    case 0x0200: return aHasSerialNumber ? FTDI_TYPE_AM : FTDI_TYPE_BM;
    case 0x0400: return FTDI_TYPE_BM;
    case 0x0500: return FTDI_TYPE_2232C;
    case 0x0600: return FTDI_TYPE_232R;
    case 0x0700: return FTDI_TYPE_2232H;
    case 0x0800: return FTDI_TYPE_4232H;
    case 0x0900: return FTDI_TYPE_232H;
    case 0x1000: return FTDI_TYPE_X_SERIES;
    default: return FTDI_TYPE_UNKNOWN;
    }
}

uint32_t TFtdiSysfs::LocationIDFromSysName(const QString &aSysName)
{
    const std::vector<int> numbers = SysNameNumbers(aSysName);
    // Eight hexadecimal digits fill the 32 bits; a ninth would push the bus number out.
    if (numbers.empty() || numbers.size() > 8)
        return 0;
    uint32_t id = 0;
    // {1, 1, 4} grows as 0x1, 0x11, 0x114. The clamp keeps a large number from spilling into its
    // neighbour's digit, so "1-16" gives 0x1F, the same as "1-15".
    for (const int number : numbers)
        id = (id << 4) | uint32_t(std::clamp(number, 0, 15));
    return id;
}

std::vector<TFtdiUsbDevice> TFtdiSysfs::Enumerate() const
{
    std::vector<TFtdiUsbDevice> result;
    const QDir devices(FRoot + QStringLiteral("/bus/usb/devices"));
    for (const QString &name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.contains(QLatin1Char(':')) || SysNameNumbers(name).empty())
            continue; // interfaces and root hubs
        const QString path = devices.absoluteFilePath(name);
        bool ok = false;
        // A device can vanish between the listing and this read; it is then skipped.
        const uint32_t vid = HexAttribute(path + QStringLiteral("/idVendor"), &ok);
        if (!ok)
            continue;

        struct Interface { QString Path; int32_t Number; QString Driver; };
        std::vector<Interface> interfaces;
        const QDir deviceDir(path);
        // A hub's folder also holds its child devices, such as "1-1.4" inside "1-1"; the colon in
        // the pattern leaves only the device's own interfaces.
        const QStringList interfaceNames = deviceDir.entryList({name + QStringLiteral(":*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &interfaceName : interfaceNames) {
            const QString interfacePath = deviceDir.absoluteFilePath(interfaceName);
            Interface one{interfacePath, int32_t(HexAttribute(interfacePath + QStringLiteral("/bInterfaceNumber"))), DriverName(interfacePath)};
            // 0x0403 is FTDI's USB vendor ID, and its interfaces count even when no driver is
            // bound, so a chip held through libusb stays listed. Other vendors' devices count only
            // through the driver.
            if (vid == 0x0403 || one.Driver == QLatin1String("ftdi_sio"))
                interfaces.push_back(one);
        }
        if (interfaces.empty())
            continue;

        TFtdiUsbDevice device;
        device.SysPath = path;
        device.SysName = name;
        device.VendorID = uint16_t(vid);
        device.ProductID = uint16_t(HexAttribute(path + QStringLiteral("/idProduct")));
        device.BcdDevice = uint16_t(HexAttribute(path + QStringLiteral("/bcdDevice")));
        device.BusNumber = uint8_t(Attribute(path + QStringLiteral("/busnum")).toUInt());
        device.DeviceAddress = uint8_t(Attribute(path + QStringLiteral("/devnum")).toUInt());
        QString serial;
        // Whether the file could be read decides the chip type, not its content: an empty but
        // readable serial still counts as present.
        const bool hasSerial = ReadAttribute(path + QStringLiteral("/serial"), serial);
        device.ChipType = ChipTypeFromBcd(device.BcdDevice, hasSerial);
        device.LocationID = LocationIDFromSysName(name);
        device.Manufacturer = Attribute(path + QStringLiteral("/manufacturer"));
        const QString description = Attribute(path + QStringLiteral("/product"));
        device.InterfaceCount = int32_t(interfaces.size());

        for (const Interface &one : interfaces) {
            // Serial and description are set from the unlettered texts for each copy, so suffixes
            // do not pile up from one interface to the next.
            TFtdiUsbDevice entry = device;
            entry.InterfacePath = one.Path;
            entry.InterfaceNumber = one.Number;
            entry.SerialNumber = serial;
            entry.Description = description;
            if (entry.InterfaceCount > 1) {
                // Interface 1 gives 'B': serial "X1" becomes "X1B" and description "Dual" becomes
                // "Dual B". An empty serial stays empty, so that a lone letter does not pass for
                // one.
                const QChar letter(QLatin1Char(char('A' + std::clamp(one.Number, 0, 25))));
                if (!serial.isEmpty())
                    entry.SerialNumber += letter;
                entry.Description += QLatin1Char(' ') + letter;
            }
            FindTty(one.Path, entry.TtyName, entry.TtyPath);
            entry.Flags = entry.TtyName.isEmpty() ? FTDI_FLAGS_OPENED : 0;
            result.push_back(entry);
        }
    }
    // The folder listing is in text order, where "1-10" precedes "1-2". Comparing numbers puts {1,
    // 2} before {1, 10}, and a hub {1, 1} before its child {1, 1, 4}.
    std::stable_sort(result.begin(), result.end(), [](const TFtdiUsbDevice &a, const TFtdiUsbDevice &b) {
        const std::vector<int> na = SysNameNumbers(a.SysName), nb = SysNameNumbers(b.SysName);
        if (na != nb)
            return na < nb;
        return a.InterfaceNumber < b.InterfaceNumber;
    });
    return result;
}

// aEnabled changes only on success; a text other than "auto" or "on" counts as a failure.
bool TFtdiSysfs::ReadAutoSuspend(const TFtdiUsbDevice &aDevice, bool &aEnabled) const
{
    QString text;
    if (aDevice.SysPath.isEmpty() || !ReadAttribute(aDevice.SysPath + QStringLiteral("/power/control"), text))
        return false;
    if (text == QLatin1String("auto"))
        aEnabled = true;
    else if (text == QLatin1String("on"))
        aEnabled = false;
    else
        return false;
    return true;
}

bool TFtdiSysfs::WriteAutoSuspend(const TFtdiUsbDevice &aDevice, bool aEnabled) const
{
    if (aDevice.SysPath.isEmpty())
        return false;
    return WriteAttribute(aDevice.SysPath + QStringLiteral("/power/control"), aEnabled ? "auto" : "on");
}

// Parsed as signed, because the kernel takes a negative delay as a ban on autosuspend.
bool TFtdiSysfs::ReadAutoSuspendDelay(const TFtdiUsbDevice &aDevice, int32_t &aDelayMs) const
{
    QString text;
    if (aDevice.SysPath.isEmpty() || !ReadAttribute(aDevice.SysPath + QStringLiteral("/power/autosuspend_delay_ms"), text))
        return false;
    bool ok = false;
    const int32_t value = text.toInt(&ok);
    if (!ok)
        return false;
    aDelayMs = value;
    return true;
}

bool TFtdiSysfs::WriteAutoSuspendDelay(const TFtdiUsbDevice &aDevice, int32_t aDelayMs) const
{
    if (aDevice.SysPath.isEmpty())
        return false;
    return WriteAttribute(aDevice.SysPath + QStringLiteral("/power/autosuspend_delay_ms"), QByteArray::number(aDelayMs));
}

// The timer belongs to the serial port, not the USB device, so an entry without a tty fails here.
// Values above 255 are refused because the cast would wrap them: 256 would turn into 0.
bool TFtdiSysfs::ReadLatencyTimer(const TFtdiUsbDevice &aDevice, uint8_t &aMs) const
{
    QString text;
    if (aDevice.TtyPath.isEmpty() || !ReadAttribute(aDevice.TtyPath + QStringLiteral("/latency_timer"), text))
        return false;
    bool ok = false;
    const uint32_t value = text.toUInt(&ok);
    if (!ok || value > 255)
        return false;
    aMs = uint8_t(value);
    return true;
}

// Zero lies outside the 1..255 range and is refused before the file is touched. number receives
// aMs as an int, so 16 is written as the digits "16", not as one byte.
bool TFtdiSysfs::WriteLatencyTimer(const TFtdiUsbDevice &aDevice, uint8_t aMs) const
{
    if (aDevice.TtyPath.isEmpty() || aMs == 0)
        return false;
    return WriteAttribute(aDevice.TtyPath + QStringLiteral("/latency_timer"), QByteArray::number(aMs));
}

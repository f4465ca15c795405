/*
 * Builds a folder tree that reads like the kernel's view of USB serial devices. AddDevice writes
 * the attribute files of the device first, then its link on the bus, then one folder per interface
 * with its driver link and tty; the path methods give the same places to callers. RemoveTty later
 * takes out just the tty part of one interface. State lives on disk alone, apart from the root
 * path.
 */
#include "FakeFtdiSysfsTree.h"

#include <QDir>
#include <QFile>

namespace {

bool WriteText(const QString &aPath, const QString &aText)
{
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The newline is there because sysfs attributes end with one. The size is compared after the
    // UTF-8 conversion, as a non-ASCII text has more bytes than characters.
    const QByteArray bytes = aText.toUtf8() + '\n';
    return file.write(bytes) == bytes.size();
}

QString Hex4(uint16_t aValue)
{
    return QStringLiteral("%1").arg(aValue, 4, 16, QLatin1Char('0'));
}

} // namespace

QString TFakeFtdiSysfsTree::DevicePath(const QString &aSysName) const
{
    return FRoot + QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/") + aSysName;
}

QString TFakeFtdiSysfsTree::InterfacePath(const QString &aSysName, int aInterfaceNumber) const
{
    // For "1-1" and interface 0 the last part is "1-1:1.0", where the 1 after the colon is the USB
    // configuration.
    return DevicePath(aSysName) + QStringLiteral("/%1:1.%2").arg(aSysName).arg(aInterfaceNumber);
}

bool TFakeFtdiSysfsTree::AddDevice(const TDevice &aDevice)
{
    const QString device = DevicePath(aDevice.SysName);
    const QString links = FRoot + QStringLiteral("/bus/usb/devices");
    if (!QDir().mkpath(device + QStringLiteral("/power")) || !QDir().mkpath(links))
        return false;
    // The chain stops at the first file that fails, and what was written before it stays on disk.
    bool ok = WriteText(device + QStringLiteral("/idVendor"), Hex4(aDevice.VendorID))
              && WriteText(device + QStringLiteral("/idProduct"), Hex4(aDevice.ProductID))
              && WriteText(device + QStringLiteral("/bcdDevice"), Hex4(aDevice.BcdDevice))
              && WriteText(device + QStringLiteral("/busnum"), QString::number(aDevice.BusNumber))
              && WriteText(device + QStringLiteral("/devnum"), QString::number(aDevice.DeviceAddress))
              && WriteText(device + QStringLiteral("/product"), aDevice.Description)
              && WriteText(device + QStringLiteral("/manufacturer"), aDevice.Manufacturer)
              && WriteText(device + QStringLiteral("/bNumInterfaces"), QString::number(aDevice.Ttys.size()))
              && WriteText(device + QStringLiteral("/power/control"), aDevice.PowerControl)
              && WriteText(device + QStringLiteral("/power/autosuspend_delay_ms"), QString::number(aDevice.AutoSuspendDelayMs));
    // Null and empty differ: null writes no file, while empty writes one that holds only the
    // newline.
    if (!aDevice.SerialNumber.isNull())
        ok = ok && WriteText(device + QStringLiteral("/serial"), aDevice.SerialNumber);
    // QFile::link does not replace an existing link, so adding the same SysName twice answers
    // false.
    ok = ok && QFile::link(device, links + QLatin1Char('/') + aDevice.SysName);

    QString driver;
    if (!aDevice.Driver.isEmpty()) {
        driver = FRoot + QStringLiteral("/bus/usb/drivers/") + aDevice.Driver;
        ok = ok && QDir().mkpath(driver);
    }
    // The position in Ttys is the interface number. An empty entry still gets its folder,
    // attributes and link, only no tty.
    for (int number = 0; ok && number < aDevice.Ttys.size(); ++number) {
        const QString interface = InterfacePath(aDevice.SysName, number);
        ok = QDir().mkpath(interface)
             && WriteText(interface + QStringLiteral("/bInterfaceNumber"), QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')))
             && WriteText(interface + QStringLiteral("/bInterfaceClass"), QStringLiteral("ff"))
             && QFile::link(interface, links + QStringLiteral("/%1:1.%2").arg(aDevice.SysName).arg(number));
        if (ok && !driver.isEmpty())
            ok = QFile::link(driver, interface + QStringLiteral("/driver"));
        const QString tty = aDevice.Ttys.at(number);
        if (ok && !tty.isEmpty()) {
            const QString port = interface + QLatin1Char('/') + tty;
            // For ttyUSB0 this makes ttyUSB0/tty/ttyUSB0 below the interface; latency_timer lies
            // in the outer folder and dev in the innermost.
            ok = QDir().mkpath(port + QStringLiteral("/tty/") + tty)
                 && WriteText(port + QStringLiteral("/latency_timer"), QString::number(aDevice.LatencyTimer))
                 && WriteText(port + QStringLiteral("/tty/") + tty + QStringLiteral("/dev"), QStringLiteral("188:%1").arg(number));
        }
    }
    return ok;
}

bool TFakeFtdiSysfsTree::RemoveTty(const QString &aSysName, int aInterfaceNumber)
{
    const QDir interface(InterfacePath(aSysName, aInterfaceNumber));
    bool removed = false;
    // The removal stands left of the || so that it runs for each folder, even after one has
    // succeeded. The interface folder and its driver link stay, and the answer is false when there
    // was no tty.
    for (const QString &child : interface.entryList({QStringLiteral("tty*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        removed = QDir(interface.absoluteFilePath(child)).removeRecursively() || removed;
    return removed;
}

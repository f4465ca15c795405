/*
 * Lists the machine's MAC addresses in a fixed order, those of device-backed adapters first.
 * GetMacAddressList gathers the facts about each interface, and OrderedMacAddresses sorts and
 * filters them without asking the system.
 */
#include "NetworkAdapters.h"

#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <algorithm>

namespace {

// "00-1A-2B-3C-4D-5E", or empty for anything but six bytes that are not all zero.
QString NetworkAdaptersMacText(const QString &hardwareAddress)
{
    static const QRegularExpression sixBytes(QStringLiteral("^([0-9A-F]{2}[:-]){5}[0-9A-F]{2}$"));
    // Capitals come before the match, as the pattern takes A to F only in upper case.
    QString text = hardwareAddress.toUpper();
    if (!sixBytes.match(text).hasMatch())
        return QString();
    text.replace(QLatin1Char(':'), QLatin1Char('-'));
    if (text == QLatin1String("00-00-00-00-00-00"))
        return QString();
    return text;
}

} // namespace

QStringList OrderedMacAddresses(std::vector<TNetworkAdapterInfo> aAdapters)
{
    // Device-backed adapters with index 5 and 3 and a virtual one with index 2 come out as 3, 5,
    // 2. Equal indexes keep their given order.
    std::stable_sort(aAdapters.begin(), aAdapters.end(),
                     [](const TNetworkAdapterInfo &a, const TNetworkAdapterInfo &b) {
                         if (a.DeviceBacked != b.DeviceBacked)
                             return a.DeviceBacked;
                         return a.Index < b.Index;
                     });
    QStringList result;
    for (const TNetworkAdapterInfo &adapter : aAdapters) {
        if (adapter.IsLoopBack)
            continue;
        const QString mac = NetworkAdaptersMacText(adapter.HardwareAddress);
        if (!mac.isEmpty())
            result.append(mac);
    }
    return result;
}

QStringList GetMacAddressList(const QString &aSysClassNet)
{
    std::vector<TNetworkAdapterInfo> adapters;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        TNetworkAdapterInfo info;
        info.Name = iface.name();
        info.Index = iface.index();
        info.HardwareAddress = iface.hardwareAddress();
        info.IsLoopBack = iface.flags().testFlag(QNetworkInterface::IsLoopBack)
                          || iface.type() == QNetworkInterface::Loopback;
        // On Linux an interface with a device behind it has this entry in sysfs, while a bridge,
        // for example, has none. Where the folder does not exist, the index alone decides the
        // order.
        info.DeviceBacked = QFileInfo::exists(aSysClassNet + QLatin1Char('/') + iface.name() + QLatin1String("/device"));
        adapters.push_back(info);
    }
    return OrderedMacAddresses(std::move(adapters));
}

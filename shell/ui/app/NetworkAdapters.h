#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One network interface as the MAC address list needs it.
struct TNetworkAdapterInfo
{
    QString Name;              // "enp3s0"
    int Index = 0;             // the kernel's interface index
    QString HardwareAddress;   // as QNetworkInterface gives it: "00:1A:2B:3C:4D:5E"
    bool IsLoopBack = false;
    bool DeviceBacked = false; // has a hardware device (/sys/class/net/<name>/device)
};

// The MAC addresses of aAdapters as "00-1A-2B-3C-4D-5E", first adapter first.
// Loop-back interfaces and addresses that are not six non-zero bytes are left
// out; adapters backed by a device come before virtual ones, each group by
// interface index, so bridges, tunnels and containers that come and go do not
// change the first address (and with it the settings file's name).
QStringList OrderedMacAddresses(std::vector<TNetworkAdapterInfo> aAdapters);

// The computer's MAC addresses in that order, from QNetworkInterface and the
// device links below aSysClassNet.
QStringList GetMacAddressList(const QString &aSysClassNet = QStringLiteral("/sys/class/net"));

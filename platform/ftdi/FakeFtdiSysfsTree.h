#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// Writes a sysfs tree of USB devices under a folder, laid out as the kernel does
// (devices below /sys/devices, links in /sys/bus/usb/devices, the serial port folder
// with its tty below the interface), for tests of TFtdiSysfs and what builds on it.
class TFakeFtdiSysfsTree
{
public:
    struct TDevice
    {
        QString SysName = QStringLiteral("1-1");
        uint16_t VendorID = 0x0403;
        uint16_t ProductID = 0x6001;
        uint16_t BcdDevice = 0x0600;
        QString SerialNumber;           // null: the device has no serial number string
        QString Description;
        QString Manufacturer = QStringLiteral("FTDI");
        uint8_t BusNumber = 1;
        uint8_t DeviceAddress = 2;
        // One entry per interface: its tty name, or empty when no tty is bound.
        QStringList Ttys{QStringLiteral("ttyUSB0")};
        QString Driver = QStringLiteral("ftdi_sio"); // of every interface; empty: none bound
        QString PowerControl = QStringLiteral("on");
        int32_t AutoSuspendDelayMs = 2000;
        uint8_t LatencyTimer = 16;
    };

    explicit TFakeFtdiSysfsTree(QString aRoot) : FRoot(std::move(aRoot)) {}

    // Answers false when a file could not be written.
    bool AddDevice(const TDevice &aDevice);
    // Takes the tty away from an interface, as when another program claims the chip.
    bool RemoveTty(const QString &aSysName, int aInterfaceNumber);

    QString DevicePath(const QString &aSysName) const;
    QString InterfacePath(const QString &aSysName, int aInterfaceNumber) const;

private:
    QString FRoot;
};

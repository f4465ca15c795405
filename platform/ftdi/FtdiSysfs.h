#pragma once

#include "FtdiUsbDevice.h"

#include <vector>

// FTDI chips as sysfs shows them: the USB devices of the FTDI vendor or bound to the
// ftdi_sio driver, with their identifiers, texts, chip type (from bcdDevice) and tty.
// The root is "/sys" in the program; tests point it at a tree of their own.
class TFtdiSysfs
{
public:
    explicit TFtdiSysfs(QString aRoot = QStringLiteral("/sys"));

    const QString &Root() const { return FRoot; }

    // Every FTDI interface, ordered by bus, hub ports and interface number.
    std::vector<TFtdiUsbDevice> Enumerate() const;

    // The vendor's chip type code for a bcdDevice value. A 0x0200 chip without a serial
    // number string is a BM chip that reports the AM release.
    static uint8_t ChipTypeFromBcd(uint16_t aBcdDevice, bool aHasSerialNumber);
    // "1-1.4" (bus 1, ports 1 and 4) gives 0x114; 0 for a name that is not a USB device.
    static uint32_t LocationIDFromSysName(const QString &aSysName);

    // Runtime power management of the USB device: power/control "auto" lets the kernel
    // suspend an idle device, "on" keeps it awake; power/autosuspend_delay_ms is the idle
    // time before suspend. False when the file cannot be read or written (writing
    // usually needs a udev rule or root).
    bool ReadAutoSuspend(const TFtdiUsbDevice &aDevice, bool &aEnabled) const;
    bool WriteAutoSuspend(const TFtdiUsbDevice &aDevice, bool aEnabled) const;
    bool ReadAutoSuspendDelay(const TFtdiUsbDevice &aDevice, int32_t &aDelayMs) const;
    bool WriteAutoSuspendDelay(const TFtdiUsbDevice &aDevice, int32_t aDelayMs) const;

    // The serial driver's latency timer of the interface's tty (milliseconds, 1..255).
    bool ReadLatencyTimer(const TFtdiUsbDevice &aDevice, uint8_t &aMs) const;
    bool WriteLatencyTimer(const TFtdiUsbDevice &aDevice, uint8_t aMs) const;

private:
    QString FRoot;
};

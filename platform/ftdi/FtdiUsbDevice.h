#pragma once

#include <QString>
#include <cstdint>

// Chip type codes of the vendor's device list (0 BM, 1 AM, 2 100AX, 3 unknown,
// 4 2232C, 5 232R, 6 2232H, 7 4232H, 8 232H, 9 X series).
enum : uint8_t {
    FTDI_TYPE_BM = 0, FTDI_TYPE_AM = 1, FTDI_TYPE_100AX = 2, FTDI_TYPE_UNKNOWN = 3, FTDI_TYPE_2232C = 4,
    FTDI_TYPE_232R = 5, FTDI_TYPE_2232H = 6, FTDI_TYPE_4232H = 7, FTDI_TYPE_232H = 8, FTDI_TYPE_X_SERIES = 9
};

// Node flag: the chip is not on its serial driver (another program holds it), so it has no tty.
constexpr uint32_t FTDI_FLAGS_OPENED = 1;

// One serial interface of an FTDI chip as the system lists it. A dual or quad chip
// gives one entry per interface.
struct TFtdiUsbDevice
{
    QString SysPath;          // folder of the USB device in sysfs
    QString SysName;          // its name there: "1-1.2"
    QString InterfacePath;    // folder of the interface: ".../1-1.2:1.0"
    int32_t InterfaceNumber = 0;
    int32_t InterfaceCount = 1;
    uint8_t BusNumber = 0;
    uint8_t DeviceAddress = 0;
    uint16_t VendorID = 0;
    uint16_t ProductID = 0;
    uint16_t BcdDevice = 0;
    uint8_t ChipType = FTDI_TYPE_UNKNOWN;
    uint32_t Flags = 0;
    uint32_t LocationID = 0;  // bus and hub ports as hexadecimal digits: "1-1.4" gives 0x114
    QString SerialNumber;     // with "A", "B" ... appended on multi-interface chips
    QString Description;      // with " A", " B" ... appended on multi-interface chips
    QString Manufacturer;
    QString TtyName;          // "ttyUSB0"; empty when the serial driver does not hold the interface
    QString TtyPath;          // folder of the serial port device: ".../1-1.2:1.0/ttyUSB0"

    // The vendor's identifier: VID in the high, PID in the low 16 bits.
    uint32_t ID() const { return (uint32_t(VendorID) << 16) | ProductID; }
};

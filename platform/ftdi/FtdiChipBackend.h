#pragma once

#include "FtdiProgramData.h"
#include "FtdiUsbDevice.h"

#include <QString>

// What the FTDI access needs of a chip beyond sysfs. Open takes the chip's interface
// from its serial driver (its tty goes away), Close gives it back (the tty returns), so
// callers hold a chip only for the length of one operation. The real backend runs over
// libftdi; tests put a scripted fake in its place.
class TFtdiChipBackend
{
public:
    virtual ~TFtdiChipBackend() = default;

    // The chip library can be used (libftdi initialised its USB context).
    virtual bool Available() const = 0;
    // Versions as the vendor's driver gives them: 0x00MMmmpp with two decimal digits
    // per part, so 1.5.0 is 0x00010500.
    virtual uint32_t LibraryVersion() const = 0;
    virtual uint32_t DriverVersion() const = 0;

    virtual bool Open(const TFtdiUsbDevice &aDevice) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // The chip's own reset (buffers and line state), and a USB port reset that makes
    // the system enumerate the device again.
    virtual bool ResetDevice() = 0;
    virtual bool CyclePort() = 0;
    virtual bool SetBitMode(uint8_t aMask, uint8_t aMode) = 0;
    virtual bool ReadPins(uint8_t &aPins) = 0;
    virtual bool ReadEEPROM(TFTDI_Program_Data &aData, TFtdiEepromTexts &aTexts) = 0;
    // Reads the EEPROM, lays the record and texts over it and programs the result, so
    // settings the record does not carry stay as they were.
    virtual bool ProgramEEPROM(const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts) = 0;

    // Why the last call failed.
    virtual QString LastError() const = 0;

    // 0x00MMmmpp from three version numbers, each kept to two decimal digits.
    static uint32_t PackVersion(int aMajor, int aMinor, int aMicro);
};

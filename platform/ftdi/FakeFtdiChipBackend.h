#pragma once

#include "FtdiChipBackend.h"

#include <QStringList>

// Scripted stand-in for a chip, for tests. Every call is recorded in Trace as a line:
// "open 1-1:0" (sysfs name and interface), "close", "reset", "cycle",
// "bitmode 15 20" (mask and mode in hex), "pins", "eeprom read", "eeprom program".
class TFakeFtdiChipBackend final : public TFtdiChipBackend
{
public:
    QStringList Trace;
    bool IsAvailable = true;
    uint32_t LibVersion = 0x00010500;
    uint32_t DrvVersion = 0x00060100;
    bool OpenResult = true;        // false: Open fails
    bool OperationResult = true;   // false: reset, cycle, bit mode and pins fail
    bool EepromResult = true;      // false: reading and programming fail
    uint8_t Pins = 0;
    // The chip's EEPROM: ReadEEPROM gives it, ProgramEEPROM replaces it.
    TFTDI_Program_Data EepromData;
    TFtdiEepromTexts EepromTexts;
    TFtdiUsbDevice OpenedDevice;   // the device of the last Open

    bool Available() const override { return IsAvailable; }
    uint32_t LibraryVersion() const override { return LibVersion; }
    uint32_t DriverVersion() const override { return DrvVersion; }
    bool Open(const TFtdiUsbDevice &aDevice) override;
    void Close() override;
    bool IsOpen() const override { return FOpen; }
    bool ResetDevice() override;
    bool CyclePort() override;
    bool SetBitMode(uint8_t aMask, uint8_t aMode) override;
    bool ReadPins(uint8_t &aPins) override;
    bool ReadEEPROM(TFTDI_Program_Data &aData, TFtdiEepromTexts &aTexts) override;
    bool ProgramEEPROM(const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts) override;
    QString LastError() const override { return FLastError; }

private:
    bool Operation(const QString &aLine, bool aResult);

    bool FOpen = false;
    QString FLastError;
};

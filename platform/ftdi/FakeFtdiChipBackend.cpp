/*
 * Plays a chip out of memory, with results set by the test through public fields. Each call that
 * would act on the chip writes its trace line before anything is checked, so refused calls show up
 * too. All but opening and closing go through Operation, which needs an open chip. What
 * programming stores is what the next read gives.
 */
#include "FakeFtdiChipBackend.h"

bool TFakeFtdiChipBackend::Operation(const QString &aLine, bool aResult)
{
    Trace << aLine;
    if (!FOpen) {
        // A closed chip fails whatever result is scripted.
        FLastError = QStringLiteral("Device not open");
        return false;
    }
    FLastError = aResult ? QString() : QStringLiteral("Scripted failure");
    return aResult;
}

bool TFakeFtdiChipBackend::Open(const TFtdiUsbDevice &aDevice)
{
    Trace << QStringLiteral("open %1:%2").arg(aDevice.SysName).arg(aDevice.InterfaceNumber);
    // A second Open without a Close between fails too, and OpenedDevice keeps the earlier device.
    if (FOpen || !IsAvailable || !OpenResult) {
        FLastError = QStringLiteral("Scripted open failure");
        return false;
    }
    FOpen = true;
    OpenedDevice = aDevice;
    return true;
}

void TFakeFtdiChipBackend::Close()
{
    Trace << QStringLiteral("close");
    FOpen = false;
}

bool TFakeFtdiChipBackend::ResetDevice()
{
    return Operation(QStringLiteral("reset"), OperationResult);
}

bool TFakeFtdiChipBackend::CyclePort()
{
    return Operation(QStringLiteral("cycle"), OperationResult);
}

bool TFakeFtdiChipBackend::SetBitMode(uint8_t aMask, uint8_t aMode)
{
    // Two hex digits each, padded with zero: mask 5 and mode 0x20 give "bitmode 05 20".
    return Operation(QStringLiteral("bitmode %1 %2").arg(aMask, 2, 16, QLatin1Char('0')).arg(aMode, 2, 16, QLatin1Char('0')),
                     OperationResult);
}

bool TFakeFtdiChipBackend::ReadPins(uint8_t &aPins)
{
    if (!Operation(QStringLiteral("pins"), OperationResult))
        return false;
    aPins = Pins;
    return true;
}

bool TFakeFtdiChipBackend::ReadEEPROM(TFTDI_Program_Data &aData, TFtdiEepromTexts &aTexts)
{
    if (!Operation(QStringLiteral("eeprom read"), EepromResult))
        return false;
    // The caller's text pointers stay its own.
    TFTDI_Program_Data data = EepromData;
    data.Manufacturer = aData.Manufacturer;
    data.ManufacturerID = aData.ManufacturerID;
    data.Description = aData.Description;
    data.SerialNumber = aData.SerialNumber;
    aData = data;
    aTexts = EepromTexts;
    return true;
}

bool TFakeFtdiChipBackend::ProgramEEPROM(const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts)
{
    if (!Operation(QStringLiteral("eeprom program"), EepromResult))
        return false;
    EepromData = aData;
    // The pointers belong to the caller and may not outlive the call; the texts themselves are
    // kept in EepromTexts.
    EepromData.Manufacturer = EepromData.ManufacturerID = EepromData.Description = EepromData.SerialNumber = nullptr;
    EepromTexts = aTexts;
    return true;
}

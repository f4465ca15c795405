#pragma once

#include "FtdiProgramData.h"
#include "Persistent.h"

#include <array>

// The EEPROM image of an FTDI chip for reading and programming: the programming record
// and the four texts it points at. The record's text pointers always point at this
// object's own arrays. Each array has room for its longest accepted text and the
// terminating zero, so an 8-character serial number read from a chip survives.
class TFTDI_EEPROM_Data : public TPersistent
{
    Q_OBJECT
public:
    static constexpr int32_t ManufacturerLength = 8;
    static constexpr int32_t ManufacturerIDLength = 8;
    static constexpr int32_t DescriptionLength = 32;
    static constexpr int32_t SerialNumberLength = 8;

    explicit TFTDI_EEPROM_Data(QObject *parent = nullptr);

    // To another image: Valid, the record and its texts.
    void AssignTo(TPersistent *Dest) override;

    bool Valid() const { return FValid; }
    void SetValid(bool Value) { FValid = Value; }
    bool WriteSuccessfull() const { return FWriteSuccessfull; }
    void SetWriteSuccessfull(bool Value) { FWriteSuccessfull = Value; }

    const TFTDI_Program_Data &EEPROMData() const { return FEEPROMData; }
    // Takes over every field of Value; the texts its pointers name are copied into the
    // own arrays (cut to fit), and the pointers stay on the own arrays.
    void SetEEPROMData(const TFTDI_Program_Data &Value);

    uint32_t Version() const { return FEEPROMData.Version; }
    void SetVersion(uint32_t Value);            // above 5 ignored
    uint16_t VendorID() const { return FEEPROMData.VendorID; }
    void SetVendorID(uint16_t Value) { FEEPROMData.VendorID = Value; }
    uint16_t ProductID() const { return FEEPROMData.ProductID; }
    void SetProductID(uint16_t Value) { FEEPROMData.ProductID = Value; }
    QString Manufacturer() const;
    void SetManufacturer(const QString &Value); // longer than 8 characters ignored
    QString Description() const;
    void SetDescription(const QString &Value);  // longer than 32 characters ignored
    QString SerialNumber() const;
    void SetSerialNumber(const QString &Value); // longer than 8 characters ignored
    uint16_t MaxPower() const { return FEEPROMData.MaxPower; }
    void SetMaxPower(uint16_t Value);           // mA; above 500 ignored
    bool PnP() const { return FEEPROMData.PnP == 1; }
    void SetPnP(bool Value) { FEEPROMData.PnP = Value ? 1 : 0; }
    bool SelfPowered() const { return FEEPROMData.SelfPowered == 1; }
    void SetSelfPowered(bool Value) { FEEPROMData.SelfPowered = Value ? 1 : 0; }
    bool RemoteWakeup() const { return FEEPROMData.RemoteWakeup == 1; }
    void SetRemoteWakeup(bool Value) { FEEPROMData.RemoteWakeup = Value ? 1 : 0; }
    bool HighCurrent() const { return FEEPROMData.HighDriveIOs != 0; }
    void SetHighCurrent(bool Value) { FEEPROMData.HighDriveIOs = Value ? 1 : 0; }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { FUpdateCount = qMax(FUpdateCount - 1, 0); }
    bool UpdateInProgress() const { return FUpdateCount > 0; }

    // What the chip layer reads and programs: the record and its texts.
    TFtdiEepromTexts ChipTexts() const;
    // Takes a record and texts read from a chip; a text longer than its array is cut.
    // Answers false when a text had to be cut.
    bool SetChipData(const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts);

private:
    template <size_t N>
    static bool StoreText(std::array<char, N> &aArray, const QByteArray &aText);
    template <size_t N>
    static QByteArray ArrayText(const std::array<char, N> &aArray);
    void PointAtOwnArrays();

    bool FValid = false;
    bool FWriteSuccessfull = false;
    int32_t FUpdateCount = 0;
    TFTDI_Program_Data FEEPROMData;
    std::array<char, ManufacturerLength + 1> FManufacturerArray{};
    std::array<char, ManufacturerIDLength + 1> FManufacturerIDArray{};
    std::array<char, DescriptionLength + 1> FDescriptionArray{};
    std::array<char, SerialNumberLength + 1> FSerialNumberArray{};
};

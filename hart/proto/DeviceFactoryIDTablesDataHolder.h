#pragma once

#include "BasePropertyHolderToSubCommandEngine.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// In-memory copy of a device's factory identification tables: identification words,
// feature sub-codes, part and serial numbers, the labelled name, the program-version
// table (76 bytes) and the flash-id table (16 bytes).
// Create with NewObject<TDeviceFactoryIDTablesDataHolder>(owner).
class TDeviceFactoryIDTablesDataHolder : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    static constexpr qsizetype ProgramVersionTableSize = 76;
    static constexpr qsizetype FlashIDTableSize = 16;

    explicit TDeviceFactoryIDTablesDataHolder(QObject *AOwner = nullptr);

    // Another tables holder gets every field, then one change notification; other
    // destinations get the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    bool Valid() const { return FValid; }
    void SetValid(bool Value) { SetField(FValid, Value); }
    uint16_t P94WValue() const { return FP94WValue; }
    void SetP94WValue(uint16_t Value) { SetField(FP94WValue, Value); }
    uint16_t P95WValue() const { return FP95WValue; }
    void SetP95WValue(uint16_t Value) { SetField(FP95WValue, Value); }
    uint16_t P96WValue() const { return FP96WValue; }
    void SetP96WValue(uint16_t Value) { SetField(FP96WValue, Value); }
    uint16_t P98WValue() const { return FP98WValue; }
    void SetP98WValue(uint16_t Value) { SetField(FP98WValue, Value); }
    uint8_t P19Value() const { return FP19Value; }
    void SetP19Value(uint8_t Value) { SetField(FP19Value, Value); }
    uint16_t P18WValue() const { return FP18WValue; }
    void SetP18WValue(uint16_t Value) { SetField(FP18WValue, Value); }
    uint16_t HWFeatureSubCode() const { return FHWFeatureSubCode; }
    void SetHWFeatureSubCode(uint16_t Value) { SetField(FHWFeatureSubCode, Value); }
    uint16_t FWFeatureSubCode() const { return FFWFeatureSubCode; }
    void SetFWFeatureSubCode(uint16_t Value) { SetField(FFWFeatureSubCode, Value); }
    QString PartNumber() const { return FDeviceCikkszam; }
    void SetPartNumber(const QString &Value) { SetField(FDeviceCikkszam, Value); }
    QString OstrandSerialNumber() const { return FDeviceOstSerialNumber; }
    void SetOstrandSerialNumber(const QString &Value) { SetField(FDeviceOstSerialNumber, Value); }
    QString ElteroSzam() const { return FDeviceElteroSzam; }
    void SetElteroSzam(const QString &Value) { SetField(FDeviceElteroSzam, Value); }
    QString SensorSerialNumber() const { return FDeviceSensorSerialNumber; }
    void SetSensorSerialNumber(const QString &Value) { SetField(FDeviceSensorSerialNumber, Value); }
    QString LabeledName() const { return FDeviceLabledName; }
    void SetLabeledName(const QString &Value) { SetField(FDeviceLabledName, Value); }

    // Always 76 (16) bytes.
    QByteArray ProgramVersionTableBytes() const { return FProgramVersionTableBytes; }
    QByteArray FlashIDTableBytes() const { return FFlashIDTableBytes; }
    // Take the first 76 (16) bytes of Value (a shorter Value fills the rest of the
    // table with zeros) and notify every time, changed or not.
    void SetProgramVersionTableBytes(const QByteArray &Value);
    void SetFlashIDTableBytes(const QByteArray &Value);

protected:
    // Every field to its default: not valid, zeros, empty texts, zeroed tables.
    void Init() override;

    bool FValid = false;
    uint16_t FP94WValue = 0;
    uint16_t FP95WValue = 0;
    uint16_t FP96WValue = 0;
    uint16_t FP98WValue = 0;
    uint8_t FP19Value = 0;
    uint16_t FP18WValue = 0;
    uint16_t FHWFeatureSubCode = 0;
    uint16_t FFWFeatureSubCode = 0;
    QString FDeviceCikkszam;
    QString FDeviceOstSerialNumber;
    QString FDeviceElteroSzam;
    QString FDeviceSensorSerialNumber;
    QString FDeviceLabledName;
    QByteArray FProgramVersionTableBytes;
    QByteArray FFlashIDTableBytes;
};

#pragma once

#include "HARTOstGenMBlock.h"

// The measured values of a T600: the maker block (its level and distance share one
// unit here) plus the warning word, the base value, the sensor temperature and the
// sensor and output percentages of command 141. The error word is told as the T600's
// texts (only the lowest set bit); a word of 0 is "Ok", "Ok-Hold" while status bit 12
// (hold) is set.
//
// Value setters store and notify only a change (a NaN single always counts as one);
// unit texts notify a changed text; the base and temperature unit codes are stored
// without a notification.
class THART_OstT600MeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    static constexpr uint16_t HoldStatusBit = 0x1000;

    explicit THART_OstT600MeasBlock(QObject *AOwner = nullptr) : THART_OstGenericMeasBlock(AOwner) {}

    // The maker block's clearing, then every T600 field 0 or empty.
    void ClearValues() override;
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;

    uint16_t GetWarningBits() const { return FWarningBits; }
    float GetBaseValue() const { return FBaseValue; }
    QString GetBaseUnit() const { return FBaseUnit; }
    uint8_t GetBaseUnitCode() const { return FBaseUnitCode; }
    // The level unit text (level and distance share it).
    QString GetLEVDistUnit() const { return FLEVUnit; }
    float GetSensorTemperature() const { return FSensorTemp; }
    // "°C" for unit code 32, "°F" for 33, the stored text for any other code.
    QString GetSensorTemperatureUnit() const;
    uint8_t GetSensorTemperatureUnitCode() const { return FSensorTempUnitCode; }
    float GetSensorPercentRange() const { return FSensorPercentRange; }
    uint8_t GetSensorPercentRangeExt() const { return FSensorPercentRangeExt; }
    uint8_t GetOutputPercentRangeExt() const { return FOutputPercentRangeExt; }

    void SetWarningBits(uint16_t Value);
    void SetBaseValue(float Value) { StoreFloat(FBaseValue, Value); }
    void SetBaseUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    // Level and distance take the same unit text and code.
    void SetLEVDISTUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    void SetSensorTemp(float Value) { StoreFloat(FSensorTemp, Value); }
    void SetSensorTempUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    void SetSensorPercentRange(float Value) { StoreFloat(FSensorPercentRange, Value); }
    void SetSensorPercentRangeExt(uint8_t Value);
    void SetOutputPercentRangeExt(uint8_t Value);

private:
    uint16_t FWarningBits = 0;
    uint8_t FBaseUnitCode = 0;
    QString FBaseUnit;
    float FBaseValue = 0;
    uint8_t FSensorTempUnitCode = 0;
    QString FSensorTempUnit;
    float FSensorTemp = 0;
    float FSensorPercentRange = 0;
    uint8_t FSensorPercentRangeExt = 0;
    uint8_t FOutputPercentRangeExt = 0;
};

#pragma once

#include "HARTOstGenMBlock.h"

// The measured values of a WVxxxx transmitter: the maker block, the temperature of the
// sensor with its unit and the sensor range value of command 128. Whether there is a
// relay the engine sets from the device's hardware code; until then there is none.
// The error word is told through the family's texts (only the lowest set bit; see
// TOstErrorTextTable); the members differ only in their mode texts.
class THART_OstWxxxxxMeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    using THART_OstGenericMeasBlock::THART_OstGenericMeasBlock;

    // The maker block's clearing and the temperature, its unit and the range; the relay
    // presence stays.
    void ClearValues() override;

    QString GetModeStateInStr() const override { return GetShortModeStateInStr(); }
    QString GetShortModeStateInStr() const override { return QStringLiteral("P01 (Mode)"); }
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;

    void SetTempValue(float Value) { StoreFloat(FTempValue, Value); }
    void SetTempUnit(const QString &Value) { StoreText(FTempUnit, Value); }
    void SetTempUnitCode(uint8_t Value) { StoreByte(FTempUnitCode, Value); }
    void SetTempUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    void SetSensPRange(float Value) { StoreFloat(FSensPRange, Value); }

    float GetTempValue() const { return FTempValue; }
    QString GetTempUnit() const { return FTempUnit; }
    uint8_t GetTempUnitCode() const { return FTempUnitCode; }
    float GetSensPRange() const { return FSensPRange; }

protected:
    float FTempValue = 0;
    QString FTempUnit;
    uint8_t FTempUnitCode = 0;
    float FSensPRange = 0;
};

class THART_OstWVQ600MeasBlock : public THART_OstWxxxxxMeasBlock
{
    Q_OBJECT
public:
    using THART_OstWxxxxxMeasBlock::THART_OstWxxxxxMeasBlock;
    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
};

class THART_OstWVR600MeasBlock : public THART_OstWxxxxxMeasBlock
{
    Q_OBJECT
public:
    using THART_OstWxxxxxMeasBlock::THART_OstWxxxxxMeasBlock;
    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
};

class THART_OstWVB600MeasBlock : public THART_OstWxxxxxMeasBlock
{
    Q_OBJECT
public:
    using THART_OstWxxxxxMeasBlock::THART_OstWxxxxxMeasBlock;
    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
};

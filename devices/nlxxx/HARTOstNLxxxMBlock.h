#pragma once

#include "HARTOstGenMBlock.h"

class TOstErrorTextTable;

// The measured values of the NL700 and NL800: the maker block plus a second measured
// value with its unit (shown on the level line) and the position within the sensor
// range in percent (the level bar). Setters store and notify only a change (a NaN
// always counts as one); SetTempUnitANDUnitCode sets the text, then the code.
class THART_OstNLxxxMeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstNLxxxMeasBlock(QObject *AOwner = nullptr) : THART_OstGenericMeasBlock(AOwner) {}

    // The maker block's clearing, then the second value, its unit and the range 0.
    void ClearValues() override;

    float TempValue() const { return FTempValue; }
    QString TempUnit() const { return FTempUnit; }
    uint8_t TempUnitCode() const { return FTempUnitCode; }
    float SensPRange() const { return FSensPRange; }

    void SetTempValue(float Value) { StoreFloat(FTempValue, Value); }
    void SetSensPRange(float Value) { StoreFloat(FSensPRange, Value); }
    void SetTempUnit(const QString &Value) { StoreText(FTempUnit, Value); }
    virtual void SetTempUnitCode(uint8_t Value) { StoreByte(FTempUnitCode, Value); }
    void SetTempUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);

private:
    QString FTempUnit;
    uint8_t FTempUnitCode = 0;
    float FTempValue = 0;
    float FSensPRange = 0;
};

// The NL700 has a relay; its error word is told with the NL700 texts.
class THART_OstNL700MeasBlock : public THART_OstNLxxxMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstNL700MeasBlock(QObject *AOwner = nullptr);
    void ClearValues() override;
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;
};

// The NL800 has no relay; its error word is told with the NL800 texts.
class THART_OstNL800MeasBlock : public THART_OstNLxxxMeasBlock
{
    Q_OBJECT
public:
    using THART_OstNLxxxMeasBlock::THART_OstNLxxxMeasBlock;
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override;
};

#pragma once

#include "EchoDevFeatureFlagsHolder.h"
#include "EchoPageTableDeviceData.h"

// The T400's command 141 record: the shared fields with SV in the place of the base
// value, P01 as 32 bits, the totalisers as received in millilitres (compared whole)
// and in the totaliser unit, and the extensions of the longer record forms: P72, P75,
// the time dimension, P30, TV, QV, the counter of the longest form with its valid flag
// and the lowest and highest temperatures.
class TOstT400VariablesExtHolder : public TOstEchoPageTableVariablesExtHolder
{
    Q_OBJECT
public:
    explicit TOstT400VariablesExtHolder(QObject *AOwner = nullptr) : TOstEchoPageTableVariablesExtHolder(AOwner) {}

    uint64_t TOT1Int64MiliLiter() const { return FTOT1Int64MiliLiter; }
    void SetTOT1Int64MiliLiter(uint64_t Value) { SetField(FTOT1Int64MiliLiter, Value); }
    double TOT1() const { return FTOT1; }
    void SetTOT1(double Value) { SetField(FTOT1, Value); }
    uint64_t TOT2Int64MiliLiter() const { return FTOT2Int64MiliLiter; }
    void SetTOT2Int64MiliLiter(uint64_t Value) { SetField(FTOT2Int64MiliLiter, Value); }
    double TOT2() const { return FTOT2; }
    void SetTOT2(double Value) { SetField(FTOT2, Value); }
    double P72Value_SelectedPeakAmplIndB() const { return FP72Value_SelectedPeakAmplIndB; }
    void SetP72Value_SelectedPeakAmplIndB(double Value) { SetField(FP72Value_SelectedPeakAmplIndB, Value); }
    uint8_t P75UnitCode() const { return FP75UnitCode; }
    void SetP75UnitCode(uint8_t Value) { SetField(FP75UnitCode, Value); }
    double P75Value_LevelChangeSpeed() const { return FP75Value_LevelChangeSpeed; }
    void SetP75Value_LevelChangeSpeed(double Value) { SetField(FP75Value_LevelChangeSpeed, Value); }
    uint8_t P02CValue_TimeDimension() const { return FP02CValue_TimeDimension; }
    void SetP02CValue_TimeDimension(uint8_t Value) { SetField(FP02CValue_TimeDimension, Value); }
    uint32_t P30Value_TVQVMode() const { return FP30Value_TVQVMode; }
    void SetP30Value_TVQVMode(uint32_t Value) { SetField(FP30Value_TVQVMode, Value); }
    uint8_t TVUnitCode() const { return FTVUnitCode; }
    void SetTVUnitCode(uint8_t Value) { SetField(FTVUnitCode, Value); }
    double TVValue() const { return FTVValue; }
    void SetTVValue(double Value) { SetField(FTVValue, Value); }
    uint8_t QVUnitCode() const { return FQVUnitCode; }
    void SetQVUnitCode(uint8_t Value) { SetField(FQVUnitCode, Value); }
    double QVValue() const { return FQVValue; }
    void SetQVValue(double Value) { SetField(FQVValue, Value); }
    // Stored and shown as the device sends it.
    uint16_t PCountFuresz() const { return FPCountFuresz; }
    void SetPCountFuresz(uint16_t Value) { SetField(FPCountFuresz, Value); }
    bool PCountFureszValid() const { return FPCountFureszValid; }
    void SetPCountFureszValid(bool Value) { SetField(FPCountFureszValid, Value); }
    double PTMinTempValue() const { return FPTMinTempValue; }
    void SetPTMinTempValue(double Value) { SetField(FPTMinTempValue, Value); }
    double PTMaxTempValue() const { return FPTMaxTempValue; }
    void SetPTMaxTempValue(double Value) { SetField(FPTMaxTempValue, Value); }
    uint8_t PTTempValueUnitCode() const { return FPTTempValueUnitCode; }
    void SetPTTempValueUnitCode(uint8_t Value) { SetField(FPTTempValueUnitCode, Value); }
    QString PTTempValueUnitStr() const { return FPTTempValueUnitStr; }
    void SetPTTempValueUnitStr(const QString &Value) { SetField(FPTTempValueUnitStr, Value); }

protected:
    void Init() override;
    void CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const override;

    uint64_t FTOT1Int64MiliLiter = 0;
    double FTOT1 = 0;
    uint64_t FTOT2Int64MiliLiter = 0;
    double FTOT2 = 0;
    double FP72Value_SelectedPeakAmplIndB = 0;
    uint8_t FP75UnitCode = 0;
    double FP75Value_LevelChangeSpeed = 0;
    uint8_t FP02CValue_TimeDimension = 0;
    uint32_t FP30Value_TVQVMode = 0;
    uint8_t FTVUnitCode = 0;
    double FTVValue = 0;
    uint8_t FQVUnitCode = 0;
    double FQVValue = 0;
    uint16_t FPCountFuresz = 0;
    bool FPCountFureszValid = false;
    double FPTMinTempValue = 0;
    double FPTMaxTempValue = 0;
    uint8_t FPTTempValueUnitCode = echounits::DegC;
    QString FPTTempValueUnitStr;
};

// The T400's measured values: bit 9 "TANK full", the totalisers taken over with the
// shared values, and the sensor temperature read from the bound holder (its setters
// change nothing on this block).
class THART_OstT400MeasBlock : public THART_OstEchoPageTableMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstT400MeasBlock(QObject *AOwner = nullptr) : THART_OstEchoPageTableMeasBlock(AOwner) {}

    void SetSensorTemp(float) override {}
    void SetSensorTempUnitANDUnitCode(const QString &, uint8_t) override {}
    // The holder's sensor temperature and its unit code; 0 without a holder.
    float SensorTemperature() const override;
    uint8_t SensorTemperatureUnitCode() const override;

protected:
    const TOstErrorTextTable &ErrorTexts() const override;
    void TakeOverFamilyValues(const TOstEchoPageTableVariablesExtHolder &aHolder) override;
};

// The T400's additional device status (command 48), whatever its HART revision.
class TAdditionalDevStatusAndErrorT400 : public TAdditionalDevStatusAndErrorEchoLevel
{
    Q_OBJECT
public:
    explicit TAdditionalDevStatusAndErrorT400(QObject *AOwner = nullptr) : TAdditionalDevStatusAndErrorEchoLevel(AOwner) {}
};

// Five feature bytes; byte 4 holds the Bluetooth LE default mode (digit 10, bits 1..0)
// and the default of P00a (digit 11, bits 3..2).
class TT400DevFeatureFlagsHolder : public TEchoDevFeatureFlagsHolder
{
    Q_OBJECT
public:
    static constexpr int32_t BLEDefaultModeDigitID = 10;
    static constexpr int32_t P00aDefaultDigitID = 11;

    explicit TT400DevFeatureFlagsHolder(QObject *AOwner = nullptr);
};

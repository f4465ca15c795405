#pragma once

#include "BasePropertyHolderToSubCommandEngine.h"
#include "DateTimeUtils.h"
#include "HARTOstTypes.h"

#include <QString>
#include <functional>

// The extended device variables an echo transmitter reports in its command 141 record:
// error, status and warning words, PV, level and distance, the totaliser unit, the
// sensor temperature, the output current, both percentages and P76, each with its unit.
// A family holder adds its own fields (totalisers, counters); the 700-series adds the
// base value and P01 through TOstEcho700VariablesExtHolder.
//
// Setters store and notify only a different value (a NaN always differs). The end of
// the outermost update stamps LastUpdateTime from the holder's clock, after the end
// notifications, whether anything changed or not.
//
// AssignTo copies every field but the time stamp into a holder of the same class and
// raises the framework's assignment error for any other destination.
//
// Create with NewObject<T>(owner).
class TOstEchoVariablesExtHolder : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    using TClock = std::function<TDateTime()>;

    explicit TOstEchoVariablesExtHolder(QObject *AOwner = nullptr) : TBasePropertyHolderToSubCommandEngine(AOwner) {}

    void EndUpdate() override;
    void AssignTo(TPersistent *Dest) override;
    // The clock of the time stamp; unset: the wall clock.
    void SetClock(TClock Value) { FClock = std::move(Value); }

    // Bit 14 of the status word: the measured value is stable.
    bool IsValueStableValid() const { return (FErrorAndStatusBits.status & 0x4000) != 0; }
    // Bit 0 of the error word: no echo.
    bool IsNoEcho() const { return (FErrorAndStatusBits.error & 0x0001) != 0; }

    THART_ERRSTAT ErrorAndStatusBits() const { return FErrorAndStatusBits; }
    void SetErrorAndStatusBits(const THART_ERRSTAT &Value) { SetField(FErrorAndStatusBits, Value); }
    uint16_t WarningBits() const { return FWarningBits; }
    void SetWarningBits(uint16_t Value) { SetField(FWarningBits, Value); }
    uint8_t PVValueUnitCode() const { return FPVValueUnitCode; }
    void SetPVValueUnitCode(uint8_t Value) { SetField(FPVValueUnitCode, Value); }
    double PVValue() const { return FPVValue; }
    void SetPVValue(double Value) { SetField(FPVValue, Value); }
    QString PVValueUnitStr() const { return FPVValueUnitStr; }
    void SetPVValueUnitStr(const QString &Value) { SetField(FPVValueUnitStr, Value); }
    uint8_t LevDistValueUnitCode() const { return FLevDistValueUnitCode; }
    void SetLevDistValueUnitCode(uint8_t Value) { SetField(FLevDistValueUnitCode, Value); }
    QString LevDistValueUnitStr() const { return FLevDistValueUnitStr; }
    void SetLevDistValueUnitStr(const QString &Value) { SetField(FLevDistValueUnitStr, Value); }
    double LevelValue() const { return FLevelValue; }
    void SetLevelValue(double Value) { SetField(FLevelValue, Value); }
    double DistValue() const { return FDistValue; }
    void SetDistValue(double Value) { SetField(FDistValue, Value); }
    uint8_t TOTUnitCode() const { return FTOTUnitCode; }
    void SetTOTUnitCode(uint8_t Value) { SetField(FTOTUnitCode, Value); }
    QString TOTUnitStr() const { return FTOTUnitStr; }
    void SetTOTUnitStr(const QString &Value) { SetField(FTOTUnitStr, Value); }
    uint8_t SensorTempValueUnitCode() const { return FSensorTempValueUnitCode; }
    void SetSensorTempValueUnitCode(uint8_t Value) { SetField(FSensorTempValueUnitCode, Value); }
    double SensorTempValue() const { return FSensorTempValue; }
    void SetSensorTempValue(double Value) { SetField(FSensorTempValue, Value); }
    QString SensorTempValueUnitStr() const { return FSensorTempValueUnitStr; }
    void SetSensorTempValueUnitStr(const QString &Value) { SetField(FSensorTempValueUnitStr, Value); }
    double OutputCurrentValue() const { return FOutputCurrentValue; }
    void SetOutputCurrentValue(double Value) { SetField(FOutputCurrentValue, Value); }
    uint8_t OutputCurrentValueUnitCode() const { return FOutputCurrentValueUnitCode; }
    void SetOutputCurrentValueUnitCode(uint8_t Value) { SetField(FOutputCurrentValueUnitCode, Value); }
    QString OutputCurrentValueUnitStr() const { return FOutputCurrentValueUnitStr; }
    void SetOutputCurrentValueUnitStr(const QString &Value) { SetField(FOutputCurrentValueUnitStr, Value); }
    uint8_t SensorPercentRange() const { return FSensorPercentRange; }
    void SetSensorPercentRange(uint8_t Value) { SetField(FSensorPercentRange, Value); }
    uint8_t OutputPercentRange() const { return FOutputPercentRange; }
    void SetOutputPercentRange(uint8_t Value) { SetField(FOutputPercentRange, Value); }
    double P76Value() const { return FP76Value; }
    void SetP76Value(double Value) { SetField(FP76Value, Value); }
    TDateTime LastUpdateTime() const { return FLastUpdateTime; }

protected:
    void Init() override;
    // The fields into a holder of the same class; a family holder adds its own.
    virtual void CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const;
    // Copies the named fields of aFrom into Dest, a holder of aFrom's class (AssignTo
    // checks that): a CopyFieldsTo names each of its own fields once.
    template <class THolder, class... TFields>
    static void CopyOwnFields(const THolder &aFrom, TOstEchoVariablesExtHolder &Dest, TFields THolder::*...aFields)
    {
        auto &dest = static_cast<THolder &>(Dest);
        ((dest.*aFields = aFrom.*aFields), ...);
    }

    THART_ERRSTAT FErrorAndStatusBits;
    uint16_t FWarningBits = 0;
    uint8_t FPVValueUnitCode = 0;
    double FPVValue = 0;
    QString FPVValueUnitStr;
    uint8_t FLevDistValueUnitCode = 0;
    QString FLevDistValueUnitStr;
    double FLevelValue = 0;
    double FDistValue = 0;
    uint8_t FTOTUnitCode = 0;
    QString FTOTUnitStr;
    uint8_t FSensorTempValueUnitCode = 0;
    double FSensorTempValue = 0;
    QString FSensorTempValueUnitStr;
    double FOutputCurrentValue = 0;
    uint8_t FOutputCurrentValueUnitCode = 0;
    QString FOutputCurrentValueUnitStr;
    uint8_t FSensorPercentRange = 0;
    uint8_t FOutputPercentRange = 0;
    double FP76Value = 0;
    TDateTime FLastUpdateTime = 0;

private:
    TClock FClock;
};

// The 700-series record's own fields every member has: the base value with its unit
// (in the place of an SV) and P01, the PV mode. The member adds its totalisers.
class TOstEcho700VariablesExtHolder : public TOstEchoVariablesExtHolder
{
    Q_OBJECT
public:
    uint8_t BaseValueUnitCode() const { return FBaseValueUnitCode; }
    void SetBaseValueUnitCode(uint8_t Value) { SetField(FBaseValueUnitCode, Value); }
    double BaseValue() const { return FBaseValue; }
    void SetBaseValue(double Value) { SetField(FBaseValue, Value); }
    QString BaseValueUnitStr() const { return FBaseValueUnitStr; }
    void SetBaseValueUnitStr(const QString &Value) { SetField(FBaseValueUnitStr, Value); }
    uint8_t P01ValuePVMode() const { return FP01ValuePVMode; }
    void SetP01ValuePVMode(uint8_t Value) { SetField(FP01ValuePVMode, Value); }

protected:
    explicit TOstEcho700VariablesExtHolder(QObject *AOwner) : TOstEchoVariablesExtHolder(AOwner) {}
    void Init() override;
    void CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const override;

    uint8_t FBaseValueUnitCode = 0;
    double FBaseValue = 0;
    QString FBaseValueUnitStr;
    uint8_t FP01ValuePVMode = 0;
};

// Unit codes of the record's defaults.
namespace echounits {
constexpr uint8_t DegC = 32;
constexpr uint8_t DegF = 33;
constexpr uint8_t MilliAmpere = 39;
constexpr uint8_t Metre = 45;
constexpr uint8_t Decibel = 244;
} // namespace echounits

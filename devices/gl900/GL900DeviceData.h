#pragma once

#include "EchoPageTableDeviceData.h"

// The GL900's command 141 record: the shared fields, the totalisers as four words as
// received (no value is derived from them), and, in the 62-byte form, the restart and
// watchdog counters with the reason of the last watchdog restart, valid only when the
// last record carried them.
class TOstGL900VariablesExtHolder : public TOstEchoPageTableVariablesExtHolder
{
    Q_OBJECT
public:
    explicit TOstGL900VariablesExtHolder(QObject *AOwner = nullptr) : TOstEchoPageTableVariablesExtHolder(AOwner) {}

    uint32_t TOT1Int() const { return FTOT1Int; }
    void SetTOT1Int(uint32_t Value) { SetField(FTOT1Int, Value); }
    uint32_t TOT1Fract() const { return FTOT1Fract; }
    void SetTOT1Fract(uint32_t Value) { SetField(FTOT1Fract, Value); }
    uint32_t TOT2Int() const { return FTOT2Int; }
    void SetTOT2Int(uint32_t Value) { SetField(FTOT2Int, Value); }
    uint32_t TOT2Fract() const { return FTOT2Fract; }
    void SetTOT2Fract(uint32_t Value) { SetField(FTOT2Fract, Value); }
    uint16_t RestartCounter() const { return FRestartCounter; }
    void SetRestartCounter(uint16_t Value) { SetField(FRestartCounter, Value); }
    uint16_t WatchdogCounter() const { return FWatchdogCounter; }
    void SetWatchdogCounter(uint16_t Value) { SetField(FWatchdogCounter, Value); }
    // Stored and shown as the device sends it.
    uint8_t LastWatchdogReason() const { return FLastWatchdogReason; }
    void SetLastWatchdogReason(uint8_t Value) { SetField(FLastWatchdogReason, Value); }
    bool RCWCLWRValid() const { return FRCWCLWRValid; }
    void SetRCWCLWRValid(bool Value) { SetField(FRCWCLWRValid, Value); }

protected:
    void Init() override;
    void CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const override;

    uint32_t FTOT1Int = 0;
    uint32_t FTOT1Fract = 0;
    uint32_t FTOT2Int = 0;
    uint32_t FTOT2Fract = 0;
    uint16_t FRestartCounter = 0;
    uint16_t FWatchdogCounter = 0;
    uint8_t FLastWatchdogReason = 0;
    bool FRCWCLWRValid = false;
};

// The GL900's measured values: bit 9 "Echo in near blocking range", the sensor
// temperature carried in QV with its unit, no totalisers, and a level set through
// SetLEV is not copied into SV.
class THART_OstGL900MeasBlock : public THART_OstEchoPageTableMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstGL900MeasBlock(QObject *AOwner = nullptr) : THART_OstEchoPageTableMeasBlock(AOwner) {}

    void AfterConstruction() override;

protected:
    const TOstErrorTextTable &ErrorTexts() const override;
    void TakeOverFamilyValues(const TOstEchoPageTableVariablesExtHolder &aHolder) override;
};

// The GL900's additional device status (command 48), whatever its HART revision.
class TAdditionalDevStatusAndErrorGL900 : public TAdditionalDevStatusAndErrorEchoLevel
{
    Q_OBJECT
public:
    explicit TAdditionalDevStatusAndErrorGL900(QObject *AOwner = nullptr) : TAdditionalDevStatusAndErrorEchoLevel(AOwner) {}
};

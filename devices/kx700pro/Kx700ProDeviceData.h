/*
 * Declares the data side of the device: a holder for its extended variables, a measurement block
 * that derives the level and names the error texts, and a feature flags holder. The variable
 * holder is written field by field through its setters, while Init() and CopyFieldsTo() treat its
 * fields as one set. The measurement block adds no data of its own and steers its base through
 * overrides.
 */
#pragma once

#include "EchoDevFeatureFlagsHolder.h"
#include "EchoMeasBlock.h"
#include "EchoVariablesExtHolder.h"

// The Kx700Pro's command 141 record: the 700-series fields, the two
// 64-bit totalisers (compared whole), the totaliser unit parameter, P77, P78 and the
// reset counters.
class TOstKx700ProVariablesExtHolder : public TOstEcho700VariablesExtHolder
{
    Q_OBJECT
public:
    explicit TOstKx700ProVariablesExtHolder(QObject *AOwner = nullptr) : TOstEcho700VariablesExtHolder(AOwner) {}

    uint64_t TOT1() const { return FTOT1; }
    // The setters hand the field itself to SetField() instead of assigning to it, so a change made
    // through them takes one common path; Init() writes the fields directly.
    void SetTOT1(uint64_t Value) { SetField(FTOT1, Value); }
    uint64_t TOT2() const { return FTOT2; }
    void SetTOT2(uint64_t Value) { SetField(FTOT2, Value); }
    uint8_t TOTUnitCodeParam() const { return FTOTUnitCodeParam; }
    void SetTOTUnitCodeParam(uint8_t Value) { SetField(FTOTUnitCodeParam, Value); }
    float TOT1_P77() const { return FTOT1_P77; }
    void SetTOT1_P77(float Value) { SetField(FTOT1_P77, Value); }
    float TOT2_P78() const { return FTOT2_P78; }
    void SetTOT2_P78(float Value) { SetField(FTOT2_P78, Value); }
    uint16_t SysTick() const { return FSysTick; }
    void SetSysTick(uint16_t Value) { SetField(FSysTick, Value); }
    uint16_t PORCounter() const { return FPORCounter; }
    void SetPORCounter(uint16_t Value) { SetField(FPORCounter, Value); }
    uint16_t EXTRCounter() const { return FEXTRCounter; }
    void SetEXTRCounter(uint16_t Value) { SetField(FEXTRCounter, Value); }
    uint16_t SWRCounter() const { return FSWRCounter; }
    void SetSWRCounter(uint16_t Value) { SetField(FSWRCounter, Value); }
    uint16_t WDTRCounter() const { return FWDTRCounter; }
    void SetWDTRCounter(uint16_t Value) { SetField(FWDTRCounter, Value); }

protected:
    void Init() override;
    void CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const override;

    // These initialisers supply the zeros at construction, because a virtual Init() called from a
    // base constructor would not reach this class's override.
    uint64_t FTOT1 = 0;
    uint64_t FTOT2 = 0;
    uint8_t FTOTUnitCodeParam = 0;
    float FTOT1_P77 = 0;
    float FTOT2_P78 = 0;
    uint16_t FSysTick = 0;
    uint16_t FPORCounter = 0;
    uint16_t FEXTRCounter = 0;
    uint16_t FSWRCounter = 0;
    uint16_t FWDTRCounter = 0;
};

// The Kx700Pro's measured values: the take-over at the end of each holder update, the
// level by the mode with the stored level in the modes without one.
class THART_OstKx700ProMeasBlock : public THART_OstEchoMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstKx700ProMeasBlock(QObject *AOwner = nullptr) : THART_OstEchoMeasBlock(AOwner) {}

    // LEV() and GetLEV() return this same result, so none of the three hands out the raw FLEV.
    float Level() const override { return LevelByMode(FLEV); }
    float LEV() const { return Level(); }
    float GetLEV() const { return Level(); }

protected:
    const TOstErrorTextTable &ErrorTexts() const override;
    TTakeOverOn TakeOverOn() const override { return TTakeOverOn::EndUpdate; }
};

// Adds no flags to its base. Q_OBJECT still gives it a class name of its own, so qobject_cast can
// tell it from other holders of the 700 series.
class TKx700ProDevFeatureFlagsHolder : public TEcho700DevFeatureFlagsHolder
{
    Q_OBJECT
public:
    explicit TKx700ProDevFeatureFlagsHolder(QObject *AOwner = nullptr) : TEcho700DevFeatureFlagsHolder(AOwner) {}
};

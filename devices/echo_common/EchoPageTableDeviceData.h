#pragma once

#include "EchoMeasBlock.h"
#include "EchoVariablesExtHolder.h"
#include "HARTV7GenAStatusErrors.h"
#include "OstErrorTextTable.h"

#include <array>

// What the command 141 records of the page-table echo transmitters (T400, GL900) add to
// the shared record: SV with its unit and P01 as 32 bits. A family holder adds its
// totalisers and counters.
class TOstEchoPageTableVariablesExtHolder : public TOstEchoVariablesExtHolder
{
    Q_OBJECT
public:
    explicit TOstEchoPageTableVariablesExtHolder(QObject *AOwner = nullptr) : TOstEchoVariablesExtHolder(AOwner) {}

    uint8_t SVValueUnitCode() const { return FSVValueUnitCode; }
    void SetSVValueUnitCode(uint8_t Value) { SetField(FSVValueUnitCode, Value); }
    double SVValue() const { return FSVValue; }
    void SetSVValue(double Value) { SetField(FSVValue, Value); }
    QString SVValueUnitStr() const { return FSVValueUnitStr; }
    void SetSVValueUnitStr(const QString &Value) { SetField(FSVValueUnitStr, Value); }
    uint32_t P01ValuePVMode() const { return FP01ValuePVMode; }
    void SetP01ValuePVMode(uint32_t Value) { SetField(FP01ValuePVMode, Value); }

protected:
    void Init() override;
    void CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const override;

    uint8_t FSVValueUnitCode = 0;
    double FSVValue = 0;
    QString FSVValueUnitStr;
    uint32_t FP01ValuePVMode = 0;
};

// The measured values of the page-table echo transmitters: their error texts (the
// family names bit 9), mode 5 "Ullage volume", and the take-over at the end of each
// holder update: status, PV, SV, the loop current, the level/distance unit, level and
// distance stored as they come (the level is not copied into SV), then the family's own
// values.
class THART_OstEchoPageTableMeasBlock : public THART_OstEchoMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstEchoPageTableMeasBlock(QObject *AOwner = nullptr) : THART_OstEchoMeasBlock(AOwner) {}

    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;

protected:
    // The family's table: the shared texts with its own bit 9 entry.
    static TOstErrorTextTable::TEntries ErrorTextEntries(TOstErrorTextTable::TEntry aBit9);
    TTakeOverOn TakeOverOn() const override { return TTakeOverOn::EndUpdate; }
    void TakeOverFromHolder() override;
    // Inside the take-over's update, after the shared values.
    virtual void TakeOverFamilyValues(const TOstEchoPageTableVariablesExtHolder &aHolder) = 0;
};

// The level status bits of additional status byte 0 (bit i is element i).
struct TTransAddST_LevelStatus
{
    std::array<bool, 8> LevelStatus{};
    bool TankFull() const { return LevelStatus[0]; }
    bool TankEmpty() const { return LevelStatus[1]; }
    bool LevelLost() const { return LevelStatus[2]; }
};

// The additional device status (command 48) of the page-table echo transmitters,
// whatever their HART revision.
class TAdditionalDevStatusAndErrorEchoLevel : public TAdditionalDevStatusAndErrorHV7
{
    Q_OBJECT
public:
    explicit TAdditionalDevStatusAndErrorEchoLevel(QObject *AOwner = nullptr) : TAdditionalDevStatusAndErrorHV7(AOwner) {}

    // Byte 0 as written, bit by bit.
    TTransAddST_LevelStatus LevelStatus() const;
};

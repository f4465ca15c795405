#pragma once

#include "HARTGenMBlock.h"
#include "HARTOstTypes.h"

// The measured values of one maker device: the generic block plus the error and status
// words, level, level in percent, distance, two totalisers (as doubles and as 64-bit
// counts) and the relay. The validity of PV and SV has two parts: the error word's
// bit 0 (FPVValid, FSVValid) and whether the last value received was a number
// (F..UserValidNotNAN); PV_Valid and SV_Valid need both. A new ES recomputes the PV
// part only; the SV part follows on the next SV or SV NaN flag.
//
// With EnabledSetLevValueToSVValue (the default) every changed level, level unit text
// and level unit code is copied into SV, so the generic SV displays show the level.
//
// Setters store and notify only when the value differs (a NaN always differs). Create
// with NewObject<THART_OstGenericMeasBlock>(owner).
class THART_OstGenericMeasBlock : public THART_GenericMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstGenericMeasBlock(QObject *AOwner = nullptr) : THART_GenericMeasBlock(AOwner) {}

    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
    // "Error: e, Status: s" with both words as unsigned numbers.
    QString GetStatusStateInStr() const override;
    QString GetShortStatusStateInStr() const override { return GetStatusStateInStr(); }
    void ClearValues() override;
    void SetPV(float Value) override;
    void SetPVValidStateNonNAN(bool Value) override;
    void SetSV(float Value) override;
    void SetSVValidStateNonNAN(bool Value) override;

    virtual void SetLEVUnitCode(uint8_t Value);
    virtual void SetDISTUnitCode(uint8_t Value);
    virtual void SetTOTUnitCode(uint8_t Value);
    virtual void SetTOTUInt64UnitCode(uint8_t Value);
    // True unless bit 0 of the error word is set.
    virtual bool PVValidByES() const;
    virtual bool SVValidByES() const;
    // Bit 7 of the status word.
    virtual bool GetRelayState() const;
    virtual QString GetRelayStateInStr() const;
    virtual bool GetRelayPresent() const { return FRelayPresent; }

    void SetES(const THART_ERRSTAT &Value);
    void SetLEV(float Value);
    void SetLEVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    void SetLEVPercent(float Value) { StoreFloat(FLEVPercent, Value); }
    void SetLEVPercentUnit(const QString &Value) { StoreText(FLEVPercentUnit, Value); }
    void SetDIST(float Value) { StoreFloat(FDIST, Value); }
    void SetDISTUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    void SetTOT1(double Value) { StoreDouble(FTOT1, Value); }
    void SetTOT2(double Value) { StoreDouble(FTOT2, Value); }
    void SetTOTUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    // A changed count is stored, and with aCopyValueToNormalTOT also put into the double
    // totaliser (without a notification of its own); an unchanged count does nothing.
    void SetTOT1UInt64(uint64_t aValue, bool aCopyValueToNormalTOT);
    void SetTOT2UInt64(uint64_t aValue, bool aCopyValueToNormalTOT);
    // The counts' unit; with aCopyToNormalTOT also the double totalisers' unit.
    void SetTOTUInt64UnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode, bool aCopyToNormalTOT);
    void SetEnabledSetLevValueToSVValue(bool Value);
    void SetRelayPresentState(bool aPresent);

    THART_ERRSTAT GetES() const { return Fes; }
    float GetLEV() const { return FLEV; }
    QString GetLEVunit() const { return FLEVUnit; }
    uint8_t GetLEVUnitCode() const { return FLEVUnitCode; }
    float GetLEVpercent() const { return FLEVPercent; }
    QString GetLEVpercentUnit() const { return FLEVPercentUnit; }
    float GetDist() const { return FDIST; }
    QString GetDistUnit() const { return FDISTUnit; }
    uint8_t GetDistUnitCode() const { return FDISTUnitCode; }
    double GetTOT1() const { return FTOT1; }
    double GetTOT2() const { return FTOT2; }
    uint64_t GetTOT1UInt64() const { return FTOT1UInt64; }
    uint64_t GetTOT2UInt64() const { return FTOT2UInt64; }
    QString GetTOTunit() const { return FTOTUnit; }
    uint8_t GetTOTUnitCode() const { return FTOTUnitCode; }
    QString GetTOTUInt64unit() const { return FTOTUInt64Unit; }
    uint8_t GetTOTUInt64UnitCode() const { return FTOTUInt64UnitCode; }
    // The low 3 bits of the status word (0 distance .. 6 mass, 7 none).
    uint8_t GetModeState() const { return uint8_t(Fes.status & hartost::stMeasModeMask); }
    bool GetPV_Valid() const { return FPVValid && FPVUserValidNotNAN; }
    bool GetSV_Valid() const { return FSVValid && FSVUserValidNotNAN; }

    // Property names of the design.
    bool PV_Valid() const { return GetPV_Valid(); }
    bool SV_Valid() const { return GetSV_Valid(); }
    bool PV_UserValidNotNAN() const { return FPVUserValidNotNAN; }
    bool SV_UserValidNotNAN() const { return FSVUserValidNotNAN; }
    THART_ERRSTAT es() const { return Fes; }
    float LEV() const { return FLEV; }
    QString LEVunit() const { return FLEVUnit; }
    float LEVpercent() const { return FLEVPercent; }
    QString LEVpercentUnit() const { return FLEVPercentUnit; }
    double TOT1() const { return FTOT1; }
    double TOT2() const { return FTOT2; }
    uint64_t TOT1UInt64() const { return FTOT1UInt64; }
    uint64_t TOT2UInt64() const { return FTOT2UInt64; }
    QString TOTunit() const { return FTOTUnit; }
    uint8_t TOTUnitCode() const { return FTOTUnitCode; }
    QString TOTUInt64unit() const { return FTOTUInt64Unit; }
    uint8_t TOTUInt64UnitCode() const { return FTOTUInt64UnitCode; }
    uint8_t ModeState() const { return GetModeState(); }
    bool RelayState() const { return GetRelayState(); }
    QString RelayStateInStr() const { return GetRelayStateInStr(); }
    bool RelayPresent() const { return GetRelayPresent(); }
    bool EnabledSetLevValueToSVValue() const { return FEnabledSetLevValueToSVValue; }

protected:
    void StoreDouble(double &aField, double aValue);
    void StoreBool(bool &aField, bool aValue);

    bool FPVValid = false;
    bool FPVUserValidNotNAN = true;
    bool FSVValid = false;
    bool FSVUserValidNotNAN = true;
    THART_ERRSTAT Fes;
    float FLEV = 0;
    QString FLEVUnit;
    uint8_t FLEVUnitCode = 0;
    float FLEVPercent = 0;
    QString FLEVPercentUnit = QStringLiteral("%");
    float FDIST = 0;
    QString FDISTUnit;
    uint8_t FDISTUnitCode = 0;
    double FTOT1 = 0;
    double FTOT2 = 0;
    QString FTOTUnit;
    uint8_t FTOTUnitCode = 0;
    uint64_t FTOT1UInt64 = 0;
    uint64_t FTOT2UInt64 = 0;
    QString FTOTUInt64Unit;
    uint8_t FTOTUInt64UnitCode = 0;
    bool FRelayPresent = false;
    bool FEnabledSetLevValueToSVValue = true;

private:
    void SetTOTUInt64(uint64_t &aCount, double &aTotal, uint64_t aValue, bool aCopy);
};

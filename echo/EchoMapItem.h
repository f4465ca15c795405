#pragma once

#include "BaseItem.h"
#include "EchoListUnits.h"
#include "UnitCodeTableComp.h"

#include <QString>
#include <array>
#include <cstdint>

// Base of every echo map sample and threshold map point: the amplitude in AD
// increments, the automatic unit text switch, and the one unit-code table that all
// samples and points of the program share.
class TBaseEchoMapItem : public TBaseItem
{
    Q_OBJECT
public:
    TBaseEchoMapItem();

    // Into another echo map item: ADValue, then the base item fields.
    void AssignTo(TPersistent *Dest) override;

    uint16_t ADValue() const { return FADValue; }
    // A change runs ValueChanged.
    void SetADValue(uint16_t Value);
    bool AutoUnitStrByUnitCodeOn() const { return FAutoUnitStrByUnitCodeOn; }
    // On a change AutoUnitModeChanging(new value) runs first, then the flag is stored.
    void SetAutoUnitStrByUnitCodeOn(bool Value);

    // The table shared by all samples and points; none until set, and none again
    // once the table is freed. Setting it through any of them sets it for all.
    static TCustomUnitCodeTableComp *UnitCodeTableComp();
    static void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value);

protected:
    // Base reset, ADValue 0.
    void InitValues() override;
    // Called with the new value before the automatic unit flag changes; empty here.
    virtual void AutoUnitModeChanging(bool NewValue) {}

    uint16_t FADValue = 0;
    bool FAutoUnitStrByUnitCodeOn = false;
};

// One sample of an echo map: amplitude and distance with their units, the
// distance's valid flag and the device families' below-zero mark.
//
// Values store a differing value (a NaN always differs) and report a value change
// without touching DistValueValid. Unit texts are refused while texts follow codes;
// a code then brings its text from the shared table.
class TEchoMapItem : public TBaseEchoMapItem
{
    Q_OBJECT
public:
    TEchoMapItem();

    // Into another sample: every sample field, then the echo map item part.
    void AssignTo(TPersistent *Dest) override;
    // The base valid flag and DistValueValid.
    bool GetValueOkValid() const override;
    // Sets both within one update.
    void SetValueOkValid(bool Value) override;

    double AmplValue() const { return FValues[euk_Ampl].Value; }
    void SetAmplValue(double Value) { SetSampleValue(euk_Ampl, Value); }
    double DistValue() const { return FValues[euk_Dist].Value; }
    void SetDistValue(double Value) { SetSampleValue(euk_Dist, Value); }
    bool DistValueValid() const { return FDistValueValid; }
    void SetDistValueValid(bool Value) { SetFlag(FDistValueValid, Value); }
    QString AmplUnitStr() const { return UnitStr(euk_Ampl); }
    void SetAmplUnitStr(const QString &Value) { SetUnitStr(euk_Ampl, Value); }
    uint8_t AmplUnitCode() const { return UnitCode(euk_Ampl); }
    void SetAmplUnitCode(uint8_t Value) { SetUnitCode(euk_Ampl, Value); }
    QString DistUnitStr() const { return UnitStr(euk_Dist); }
    void SetDistUnitStr(const QString &Value) { SetUnitStr(euk_Dist, Value); }
    uint8_t DistUnitCode() const { return UnitCode(euk_Dist); }
    void SetDistUnitCode(uint8_t Value) { SetUnitCode(euk_Dist, Value); }
    bool Negativ() const { return FNegativ; }
    void SetNegativ(bool Value) { SetFlag(FNegativ, Value); }

    // Either unit by kind (the map's unit rules use these).
    QString UnitStr(TEchoUnitKind Kind) const { return FValues[Kind].UnitStr; }
    void SetUnitStr(TEchoUnitKind Kind, const QString &Value);
    uint8_t UnitCode(TEchoUnitKind Kind) const { return FValues[Kind].UnitCode; }
    void SetUnitCode(TEchoUnitKind Kind, uint8_t Value);

protected:
    void InitValues() override;
    // Switching on with a shared table: each non-zero code brings its text.
    void AutoUnitModeChanging(bool NewValue) override;

private:
    struct TSampleValue
    {
        double Value = 0;
        QString UnitStr;
        uint8_t UnitCode = 0;
    };

    void SetSampleValue(TEchoUnitKind Kind, double Value);
    void SetFlag(bool &Field, bool Value);

    std::array<TSampleValue, 2> FValues;
    bool FDistValueValid = false;
    bool FNegativ = false;
};

/*
 * Stores the amplitude, distance, units and validity of one echo map sample and reports changes.
 * The value and unit setters drop an equal value, then store and signal through the base item,
 * while InitValues and AssignTo write the fields directly. Unit texts have two modes: set by hand,
 * or taken from the unit-code table that one static pointer shares among all items.
 */
#include "EchoMapItem.h"

#include "WithinUpdate.h"

#include <QPointer>

namespace {

// The one table of every sample and threshold map point; a QPointer, so a freed
// table reads as none.
QPointer<TCustomUnitCodeTableComp> &EchoMapItemSharedUnitTable()
{
    static QPointer<TCustomUnitCodeTableComp> table;
    return table;
}

} // namespace

// ================================================================ TBaseEchoMapItem

TBaseEchoMapItem::TBaseEchoMapItem() = default;

void TBaseEchoMapItem::InitValues()
{
    TBaseItem::InitValues();
    FADValue = 0;
}

void TBaseEchoMapItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TBaseEchoMapItem *>(Dest))
        dest->FADValue = FADValue;
    TBaseItem::AssignTo(Dest);
}

void TBaseEchoMapItem::SetADValue(uint16_t Value)
{
    if (Value == FADValue)
        return;
    FADValue = Value;
    ValueChanged();
}

void TBaseEchoMapItem::SetAutoUnitStrByUnitCodeOn(bool Value)
{
    if (Value == FAutoUnitStrByUnitCodeOn)
        return;
    // The hook has to run before the flag is stored: TEchoMapItem fills its texts through
    // SetUnitStr, which refuses them once the flag is on.
    AutoUnitModeChanging(Value);
    FAutoUnitStrByUnitCodeOn = Value;
}

TCustomUnitCodeTableComp *TBaseEchoMapItem::UnitCodeTableComp()
{
    return EchoMapItemSharedUnitTable().data();
}

void TBaseEchoMapItem::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value)
{
    EchoMapItemSharedUnitTable() = Value;
}

// ================================================================ TEchoMapItem

TEchoMapItem::TEchoMapItem() = default;

void TEchoMapItem::InitValues()
{
    TBaseEchoMapItem::InitValues();
    FValues = {};
    FDistValueValid = false;
    FNegativ = false;
}

void TEchoMapItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TEchoMapItem *>(Dest)) {
        // Direct copies bypass SetUnitStr, so the source's texts arrive even if Dest takes its
        // texts from codes; that mode itself is not copied here.
        dest->FValues = FValues;
        dest->FDistValueValid = FDistValueValid;
        dest->FNegativ = FNegativ;
    }
    TBaseEchoMapItem::AssignTo(Dest);
}

bool TEchoMapItem::GetValueOkValid() const
{
    // The distance flag can be cleared alone later; the answer is then false although the base
    // flag is still set.
    return FValueOkValid && FDistValueValid;
}

void TEchoMapItem::SetValueOkValid(bool Value)
{
    WithinUpdate(*this, [&] {
        TBaseEchoMapItem::SetValueOkValid(Value);
        SetDistValueValid(Value);
    });
}

void TEchoMapItem::SetSampleValue(TEchoUnitKind Kind, double Value)
{
    WithinUpdate(*this, [&] {
        if (EchoStoreIfChanged(FValues[Kind].Value, Value))
            ValueChanged();
    });
}

void TEchoMapItem::SetFlag(bool &Field, bool Value)
{
    if (EchoStoreIfChanged(Field, Value))
        Changed(false);
}

void TEchoMapItem::SetUnitStr(TEchoUnitKind Kind, const QString &Value)
{
    if (!FAutoUnitStrByUnitCodeOn && EchoStoreIfChanged(FValues[Kind].UnitStr, Value))
        Changed(false);
}

void TEchoMapItem::SetUnitCode(TEchoUnitKind Kind, uint8_t Value)
{
    if (FValues[Kind].UnitCode == Value)
        return;
    FValues[Kind].UnitCode = Value;
    // Written directly, since SetUnitStr refuses texts in this mode. Without a table the old text
    // stays beside the new code.
    if (FAutoUnitStrByUnitCodeOn)
        if (TCustomUnitCodeTableComp *table = UnitCodeTableComp())
            FValues[Kind].UnitStr = table->GetUnitStrByUnitCode(Value);
    Changed(false);
}

void TEchoMapItem::AutoUnitModeChanging(bool NewValue)
{
    TCustomUnitCodeTableComp *table = UnitCodeTableComp();
    if (!NewValue || !table)
        return;
    WithinUpdate(*this, [&] {
        // A code of 0 keeps its present text.
        for (TEchoUnitKind kind : {euk_Dist, euk_Ampl})
            if (UnitCode(kind) != 0)
                SetUnitStr(kind, table->GetUnitStrByUnitCode(UnitCode(kind)));
    });
}

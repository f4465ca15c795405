/*
 * Passes the value of a bound item on to its owner item, either into the owner's limit rules or
 * into its choice of named-value list. Each family registers a callback on FLinks in
 * SetupLinkEvents; a value change then runs ValueHandler, which asks AcceptsEvent first and writes
 * to the owner afterwards. Refresh runs the same handler with the bound item as sender. Property
 * setters store and notify on a real change, and loading from XML goes through them, while
 * AssignOwnFieldsTo writes the fields directly.
 */
#include "LimitDependences.h"

#include "DependenceValueTransfer.h"
#include "ValueLimitLists.h"
#include "ValueNameLists.h"

#include <QScopedValueRollback>
#include <cstring>

// ---------------------------------------------------------------- maximum, minimum, equal value

void TParamItemMaxMinEqBaseDependenceSettings::SetWhichLimitItem(int32_t Value)
{
    // A position of 0 or below leaves the earlier one standing and reports nothing, also when it
    // comes from XML.
    if (Value <= 0 || Value == FWhichMaxMinLimitItemIndex)
        return;
    FWhichMaxMinLimitItemIndex = Value;
    NotifyChanged();
}

void TParamItemMaxMinEqBaseDependenceSettings::SetOffsetValueMode(TDependenceMaxMinEqOffsetValueMode Value)
{
    if (Value == FOffsetValueMode)
        return;
    FOffsetValueMode = Value;
    NotifyChanged();
}

// Because the comparison is on bits, 0.0 and -0.0 count as different: replacing one by the other
// is stored and notified, although == calls them equal.
void TParamItemMaxMinEqBaseDependenceSettings::SetOffsetValue(double Value)
{
    // Bit-wise, so that a stored NaN is taken once and not again and again.
    if (std::memcmp(&Value, &FOffsetValue, sizeof Value) == 0)
        return;
    FOffsetValue = Value;
    NotifyChanged();
}

void TParamItemMaxMinEqBaseDependenceSettings::SetOffsetValueUnitCode(uint8_t Value)
{
    if (Value == FOffsetValueUnitCode)
        return;
    FOffsetValueUnitCode = Value;
    NotifyChanged();
}

TMaxMinEqOffsetSettings TParamItemMaxMinEqBaseDependenceSettings::OffsetSettings() const
{
    TMaxMinEqOffsetSettings settings;
    settings.OffsetValueMode = FOffsetValueMode;
    settings.OffsetValue = FOffsetValue;
    settings.OffsetValueUnitCode = FOffsetValueUnitCode;
    return settings;
}

void TParamItemMaxMinEqBaseDependenceSettings::ValueHandler(QObject *Sender)
{
    // The owner's type is looked at only once AcceptsEvent has let the event through, so keep this
    // order. A text owner has no numeric bound to fill and is left alone.
    if (!AcceptsEvent(Sender) || FOwnerParamItem->ParameterType() == pvt_String)
        return;
    ApplyTo(FDependenceParamItem.data(), FOwnerParamItem);
}

void TParamItemMaxMinEqBaseDependenceSettings::Refresh()
{
    // Naming the bound item as sender puts a refresh through the same AcceptsEvent test as a real
    // value change.
    ValueHandler(FDependenceParamItem.data());
}

void TParamItemMaxMinEqBaseDependenceSettings::SetupLinkEvents()
{
    // The callback holds a bare this pointer, so FLinks must not call it once this setting is
    // gone.
    FLinks->SetOnValueChanged([this](QObject *Sender) { ValueHandler(Sender); });
}

void TParamItemMaxMinEqBaseDependenceSettings::AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const
{
    // The cast is unchecked: Dest must be a setting of this family. The direct writes bypass the
    // setters, so no NotifyChanged comes from here.
    auto *dest = static_cast<TParamItemMaxMinEqBaseDependenceSettings *>(Dest);
    dest->FWhichMaxMinLimitItemIndex = FWhichMaxMinLimitItemIndex;
    dest->FOffsetValueMode = FOffsetValueMode;
    dest->FOffsetValue = FOffsetValue;
    dest->FOffsetValueUnitCode = FOffsetValueUnitCode;
}

void TParamItemMaxMinEqBaseDependenceSettings::SaveOwnAttributes(pugi::xml_node Node) const
{
    V3Xml::SetInt(Node, "WhichLimitItem", FWhichMaxMinLimitItemIndex);
    V3Xml::SetInt(Node, "OffsetValueMode", FOffsetValueMode);
    V3Xml::SetReal(Node, "OffsetValue", FOffsetValue);
    V3Xml::SetInt(Node, "OffsetValueUnitCode", FOffsetValueUnitCode);
}

bool TParamItemMaxMinEqBaseDependenceSettings::LoadOwnAttributes(pugi::xml_node Node)
{
    // Without the attribute the position goes back to 1 instead of keeping the one held before.
    int32_t which = 1;
    if (V3Xml::HasAttr(Node, "WhichLimitItem") && !V3Xml::ReadInt(Node, "WhichLimitItem", which))
        return false;
    SetWhichLimitItem(which);
    // A node without an offset mode is valid and resets all three offset fields, so nothing from
    // an earlier load stays behind.
    if (!V3Xml::HasAttr(Node, "OffsetValueMode")) {
        SetOffsetValueMode(dpeMMEqOffsetVMode_Off);
        SetOffsetValue(0);
        SetOffsetValueUnitCode(0);
        return true;
    }
    TDependenceMaxMinEqOffsetValueMode mode = dpeMMEqOffsetVMode_Off;
    if (!ReadDependenceEnum(Node, "OffsetValueMode", dpeMMEqOffsetVMode_SelfParamItemUnitCode, mode))
        return false;
    // Each value is stored as soon as it is read. If OffsetValue then fails, the method answers
    // false with the new position and mode already in place.
    SetOffsetValueMode(mode);
    double offset = 0;
    if (!V3Xml::ReadReal(Node, "OffsetValue", offset))
        return false;
    SetOffsetValue(offset);
    int64_t unitCode = 0;
    // The bounds 0 to 255 make the narrowing below lossless; a plain cast would turn 300 into 44.
    if (!V3Xml::ReadIntRange(Node, "OffsetValueUnitCode", 0, 255, unitCode))
        return false;
    SetOffsetValueUnitCode(static_cast<uint8_t>(unitCode));
    return true;
}

void TParamItemMaxDependenceSettings::ApplyTo(TBaseParamItem *aSource, TBaseParamItem *aTarget)
{
    ApplyMaxDependenceValue(aSource, aTarget, FWhichMaxMinLimitItemIndex);
}

void TParamItemMinDependenceSettings::ApplyTo(TBaseParamItem *aSource, TBaseParamItem *aTarget)
{
    ApplyMinDependenceValue(aSource, aTarget, FWhichMaxMinLimitItemIndex);
}

void TParamItemEqDependenceSettings::ApplyTo(TBaseParamItem *aSource, TBaseParamItem *aTarget)
{
    // The stored position plays no part for the equal kind; maximum and minimum hand it over as
    // well.
    ApplyEqDependenceValue(aSource, aTarget);
}

// ---------------------------------------------------------------- value limits

void TParamItemValueLimitsDependenceSettings::SetDependenceMode(TDependenceValueLimitsMode Value)
{
    if (Value == FDepedenceMode)
        return;
    FDepedenceMode = Value;
    // The flag is brought in line before NotifyChanged, so a listener sees mode and flag agree.
    FDependenceOn = Value != dpVLMode_Off;
    NotifyChanged();
}

void TParamItemValueLimitsDependenceSettings::ValueHandler(QObject *Sender)
{
    // Owner and bound item are used below without a null test of their own, so this check has to
    // stay first.
    if (!AcceptsEvent(Sender))
        return;
    TBaseMaxMinEqLimitItems *limits = FOwnerParamItem->ValueLimits();
    TBaseParamItem *bound = FDependenceParamItem.data();
    if (!limits)
        return;
    switch (FDepedenceMode) {
    case dpVLMode_ParamValue:
        if (bound->ParameterType() == pvt_String) {
            limits->SetSelectedDependenceValueInStr(bound->ValueInStr());
        } else {
            double value = 0;
            // When the bound value can't be given as a number, the selection made earlier stays.
            if (bound->GetValueAsFloat(value))
                limits->SetSelectedDependenceValueInFloat(value);
        }
        break;
    case dpVLMode_ParamValueNameListNoIndex: {
        TValueNameListsItem *selected = bound->SelectedValueNameListsItem();
        // Without a selected list there is no NoIndex to pass on, and the limits keep their last
        // selection.
        if (!selected)
            break;
        // The owner's type decides the form: a NoIndex of 3 goes in as the text "3" for a text
        // owner and as 3.0 for the others.
        if (FOwnerParamItem->ParameterType() == pvt_String)
            limits->SetSelectedDependenceValueInStr(QString::number(selected->NoIndex()));
        else
            limits->SetSelectedDependenceValueInFloat(selected->NoIndex());
        break;
    }
    default:
        break;
    }
}

void TParamItemValueLimitsDependenceSettings::Refresh()
{
    ValueHandler(FDependenceParamItem.data());
}

void TParamItemValueLimitsDependenceSettings::SetupLinkEvents()
{
    FLinks->SetOnValueChanged([this](QObject *Sender) { ValueHandler(Sender); });
}

void TParamItemValueLimitsDependenceSettings::AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const
{
    static_cast<TParamItemValueLimitsDependenceSettings *>(Dest)->FDepedenceMode = FDepedenceMode;
}

void TParamItemValueLimitsDependenceSettings::SaveOwnAttributes(pugi::xml_node Node) const
{
    V3Xml::SetInt(Node, "DependenceMode", FDepedenceMode);
}

bool TParamItemValueLimitsDependenceSettings::LoadOwnAttributes(pugi::xml_node Node)
{
    TDependenceValueLimitsMode mode = dpVLMode_Off;
    // The mode is set after a successful read, so a bad attribute leaves the current one
    // untouched.
    if (!ReadDependenceEnum(Node, "DependenceMode", dpVLMode_ParamValueNameListNoIndex, mode))
        return false;
    SetDependenceMode(mode);
    return true;
}

// ---------------------------------------------------------------- named-value tables

void TParamItemValueNameListTablesDependenceSettings::Select(TBaseParamItem *aOwner, int32_t aValue)
{
    // The number is passed on without a range check here. This is the step the secondary class
    // overrides; it inherits the handler, the refresh and the link setup.
    aOwner->SetSelectedValueNameListIndex(aValue);
}

void TParamItemValueNameListTablesSecondaryDependenceSettings::Select(TBaseParamItem *aOwner, int32_t aValue)
{
    aOwner->SetSelectedValueNameListGroupIndex(aValue);
}

void TParamItemValueNameListTablesDependenceSettings::ValueHandler(QObject *Sender)
{
    if (!AcceptsEvent(Sender))
        return;
    // Items whose tables depend on each other (or an item on itself) hand the change
    // round: the echo that comes back to this setting starts no second round.
    const QScopedValueRollback<bool> handling(FDependenceTemporaryDisabled, true);
    TBaseParamItem *owner = FOwnerParamItem;
    // The list must be selected before the value is moved, and the links are told last so that
    // they find the final value. They are told even if the value stayed the same.
    Select(owner, GetParamItemValueAsInteger(FDependenceParamItem.data()));
    owner->SetValueToFirstLimitOkValueWithUnit();
    owner->NotifyLinksValueChanged();
}

void TParamItemValueNameListTablesDependenceSettings::Refresh()
{
    ValueHandler(FDependenceParamItem.data());
}

void TParamItemValueNameListTablesDependenceSettings::SetupLinkEvents()
{
    FLinks->SetOnValueChanged([this](QObject *Sender) { ValueHandler(Sender); });
}

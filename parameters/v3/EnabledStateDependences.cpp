/*
 * Keeps an item's Enabled flag in step with another item that it watches. Link events from the
 * watched item arrive in ValueHandler or EnabledHandler, which drop those that do not matter in
 * the current mode and pass the rest to CombineAndApply. That method evaluates this setting,
 * merges in the answer of the owner's other enabled-kind setting and writes the result to the
 * owner item. The rule itself lives in the base class; the two concrete kinds add how they find
 * each other and where the combination mode is stored, which is in the first kind.
 */
#include "EnabledStateDependences.h"

#include "ValueNameLists.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------- common part

void TParamItemEnabledStateDependenceBase::SetDependenceMode(TDependenceEnabledMode Value)
{
    if (Value == FDepedenceMode)
        return;
    FDepedenceMode = Value;
    // The stored switch follows the mode and is set before the notification, so a listener finds
    // both already in agreement.
    FDependenceOn = Value != dpeMode_Off;
    NotifyChanged();
}

void TParamItemEnabledStateDependenceBase::SetDependenceOnValue(double Value)
{
    // Bit-wise, so that a stored NaN is taken once and not again and again.
    if (std::memcmp(&Value, &FDependenceOnValue, sizeof Value) == 0)
        return;
    FDependenceOnValue = Value;
    NotifyChanged();
}

void TParamItemEnabledStateDependenceBase::SetDependenceOffValue(double Value)
{
    // As a side effect of comparing bits, 0.0 and -0.0 count as different here and do notify.
    if (std::memcmp(&Value, &FDependenceOffValue, sizeof Value) == 0)
        return;
    FDependenceOffValue = Value;
    NotifyChanged();
}

void TParamItemEnabledStateDependenceBase::SetUseAndDependenceParamEnabledState(bool Value)
{
    if (Value == FUseDependenceParamEnabledState)
        return;
    FUseDependenceParamEnabledState = Value;
    NotifyChanged();
}

bool TParamItemEnabledStateDependenceBase::EvaluateEnabledState() const
{
    TBaseParamItem *bound = FDependenceParamItem.data();
    if (!FOwnerParamItem || !IsActive() || !bound)
        return false;
    const bool boundEnabled = bound->Enabled();
    // Answered before the value is read, so this mode also works with a text item, which the value
    // modes below refuse.
    if (FDepedenceMode == dpeMode_Normal)
        return boundEnabled;
    double v = 0;
    if (bound->ParameterType() == pvt_String || !bound->GetValueAsFloat(v))
        return false;
    const bool useAnd = FUseDependenceParamEnabledState;
    switch (FDepedenceMode) {
    case dpeMode_OnValue:
        return v == FDependenceOnValue && (!useAnd || boundEnabled);
    case dpeMode_OffValue:
        // A NaN differs from everything.
        return !(v == FDependenceOffValue) && (!useAnd || boundEnabled);
    // Both ends belong to the range: with on value 10 and off value 20, the values 10, 15 and 20
    // give yes and 20.5 gives no. With the on value above the off value no ordinary number passes.
    case dpeMode_OnOffValue:
        // A NaN counts as inside.
        return (std::isnan(v) || (FDependenceOnValue <= v && v <= FDependenceOffValue)) &&
               (!useAnd || boundEnabled);
    // The value comes from the bound item but is looked up in the owner's list, so the answer also
    // depends on which list the owner has selected at this moment.
    case dpeMode_OnValueSelfVNLTable: {
        TValueNameList *list = FOwnerParamItem->SelectedValueNameList();
        return list && list->GetItemByValue(v) && (!useAnd || boundEnabled);
    }
    case dpeMode_OffValueSelfVNLTable: {
        TValueNameList *list = FOwnerParamItem->SelectedValueNameList();
        if (!list)
            return false;
        const bool hasEntry = list->GetItemByValue(v) != nullptr;
        // The flag works the other way round here than in the other value modes: a disabled bound
        // item turns the answer to yes. With an entry for v and the bound item disabled, !(true &&
        // false) is true; with the bound item enabled it is false.
        return useAnd ? !(hasEntry && boundEnabled) : !hasEntry;
    }
    default:
        return false;
    }
}

void TParamItemEnabledStateDependenceBase::CombineAndApply()
{
    if (!FOwnerParamItem)
        return;
    bool answer = EvaluateEnabledState();
    TParamItemEnabledStateDependenceBase *other = OtherKind();
    // A setting that is switched off is left out instead of counting as no, otherwise it would
    // force the result to false under AND. One that is on but has no bound item does count, with
    // the answer false.
    if (other && other->IsOn()) {
        const bool otherAnswer = other->EvaluateEnabledState();
        // Both kinds take the mode from the same place, so the result does not depend on which of
        // the two received the event.
        answer = CombinationMode() == sdepCalMode_LogicOR ? (answer || otherAnswer) : (answer && otherAnswer);
    }
    FOwnerParamItem->SetEnabled(answer);
}

void TParamItemEnabledStateDependenceBase::ValueHandler(QObject *Sender)
{
    if (!AcceptsEvent(Sender))
        return;
    // Relies on the numeric order of the enumerators: the value modes are the unbroken run 2 to 6.
    // A new value mode has to fall inside this range, or value changes will not reach the owner.
    if (FDepedenceMode >= dpeMode_OnValue && FDepedenceMode <= dpeMode_OffValueSelfVNLTable)
        CombineAndApply();
}

void TParamItemEnabledStateDependenceBase::EnabledHandler(QObject *Sender)
{
    if (!AcceptsEvent(Sender))
        return;
    if (FDepedenceMode == dpeMode_Normal)
        CombineAndApply();
    else if (FUseDependenceParamEnabledState)
        ValueHandler(Sender);
}

// The two handlers together cover the modes: the first acts for the value modes, the second for
// dpeMode_Normal. In mode off neither writes, so the owner keeps the Enabled it has.
void TParamItemEnabledStateDependenceBase::Refresh()
{
    ValueHandler(FDependenceParamItem.data());
    EnabledHandler(FDependenceParamItem.data());
}

void TParamItemEnabledStateDependenceBase::SetupLinkEvents()
{
    // The callbacks capture this object by pointer, so the links must not fire after it is gone.
    FLinks->SetOnValueChanged([this](QObject *Sender) { ValueHandler(Sender); });
    FLinks->SetOnEnabledStateChanged([this](QObject *Sender) { EnabledHandler(Sender); });
}

void TParamItemEnabledStateDependenceBase::AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const
{
    // The cast is unchecked: the caller must pass a setting of the same kind. The fields are
    // written directly, so nothing is notified from here.
    auto *dest = static_cast<TParamItemEnabledStateDependenceBase *>(Dest);
    dest->FDepedenceMode = FDepedenceMode;
    dest->FDependenceOnValue = FDependenceOnValue;
    dest->FDependenceOffValue = FDependenceOffValue;
    dest->FUseDependenceParamEnabledState = FUseDependenceParamEnabledState;
}

void TParamItemEnabledStateDependenceBase::SaveOwnAttributes(pugi::xml_node Node) const
{
    // The mode is stored as its number, which makes the enumerator values part of the file format;
    // renumbering them would change the meaning of saved settings.
    V3Xml::SetInt(Node, "DependenceMode", FDepedenceMode);
    V3Xml::SetReal(Node, "DependenceOffValue", FDependenceOffValue);
    V3Xml::SetReal(Node, "DependenceOnValue", FDependenceOnValue);
    V3Xml::SetBool(Node, "UseAndDependenceParamEnabledState", FUseDependenceParamEnabledState);
}

// Each value goes through its setter as soon as it is read, so a failure halfway leaves the
// earlier values in place and has already notified about those that changed.
bool TParamItemEnabledStateDependenceBase::LoadOwnAttributes(pugi::xml_node Node)
{
    TDependenceEnabledMode mode = dpeMode_Off;
    if (!ReadDependenceEnum(Node, "DependenceMode", dpeMode_OffValueSelfVNLTable, mode))
        return false;
    SetDependenceMode(mode);
    double offValue = 0;
    if (!V3Xml::ReadReal(Node, "DependenceOffValue", offValue))
        return false;
    SetDependenceOffValue(offValue);
    double onValue = 0;
    if (!V3Xml::ReadReal(Node, "DependenceOnValue", onValue))
        return false;
    SetDependenceOnValue(onValue);
    bool useAnd = false;
    // This attribute may be absent, which resets the flag to false; present but unreadable, it
    // fails the load.
    if (V3Xml::HasAttr(Node, "UseAndDependenceParamEnabledState") &&
        !V3Xml::ReadBool(Node, "UseAndDependenceParamEnabledState", useAnd))
        return false;
    SetUseAndDependenceParamEnabledState(useAnd);
    return true;
}

// ---------------------------------------------------------------- enabled

void TParamItemEnabledDependenceSettings::SetSecDepEnabledCalcMode(TSecDepEnabledCalcMode Value)
{
    if (Value == FSecDepEnabledCalcMode)
        return;
    FSecDepEnabledCalcMode = Value;
    NotifyChanged();
}

void TParamItemEnabledDependenceSettings::AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const
{
    TParamItemEnabledStateDependenceBase::AssignOwnFieldsTo(Dest);
    static_cast<TParamItemEnabledDependenceSettings *>(Dest)->FSecDepEnabledCalcMode = FSecDepEnabledCalcMode;
}

void TParamItemEnabledDependenceSettings::SaveOwnAttributes(pugi::xml_node Node) const
{
    TParamItemEnabledStateDependenceBase::SaveOwnAttributes(Node);
    V3Xml::SetInt(Node, "SecDepEnabledCalcMode", FSecDepEnabledCalcMode);
}

bool TParamItemEnabledDependenceSettings::LoadOwnAttributes(pugi::xml_node Node)
{
    if (!TParamItemEnabledStateDependenceBase::LoadOwnAttributes(Node))
        return false;
    // Absent means AND, also when the setting held OR before loading.
    TSecDepEnabledCalcMode mode = sdepCalMode_LogicAND;
    if (V3Xml::HasAttr(Node, "SecDepEnabledCalcMode") &&
        !ReadDependenceEnum(Node, "SecDepEnabledCalcMode", sdepCalMode_LogicOR, mode))
        return false;
    SetSecDepEnabledCalcMode(mode);
    return true;
}

TParamItemEnabledStateDependenceBase *TParamItemEnabledDependenceSettings::OtherKind() const
{
    return FOwner ? FOwner->SecondaryEnabledDependenceSettings() : nullptr;
}

// ---------------------------------------------------------------- secondary enabled

TParamItemEnabledStateDependenceBase *TParamItemSecondaryEnabledDependenceSettings::OtherKind() const
{
    return FOwner ? FOwner->EnabledDependenceSettings() : nullptr;
}

TSecDepEnabledCalcMode TParamItemSecondaryEnabledDependenceSettings::CombinationMode() const
{
    TParamItemEnabledDependenceSettings *enabled = FOwner ? FOwner->EnabledDependenceSettings() : nullptr;
    // Without a first kind to ask, the answers combine by AND.
    return enabled ? enabled->SecDepEnabledCalcMode() : sdepCalMode_LogicAND;
}

// The row of the second-generation linearisation table.
#include "VMTContainerV3.h"

#include "WithinUpdate.h"

TVMTableItem_V3::TVMTableItem_V3() = default;

void TVMTableItem_V3::InitValues()
{
    TBaseTableItem::InitValues();
    FValues.fill(TVMTValueSlot{});
    FUserValueModeUsedOn = false;
}

void TVMTableItem_V3::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TVMTableItem_V3 *>(Dest)) {
        dest->FValues = FValues;
        dest->FUserValueModeUsedOn = FUserValueModeUsedOn;
    }
    TBaseTableItem::AssignTo(Dest);
}

void TVMTableItem_V3::SetValue(TVMTValueKind K, double Value)
{
    SetRowValue(FValues[K].Value, Value, &FValues[K].Valid);
}

void TVMTableItem_V3::SetValueUnit(TVMTValueKind K, const QString &UnitStr, uint8_t UnitCode)
{
    WithinUpdate(*this, [&] {
        SetUnitStr(K, UnitStr);
        SetUnitCode(K, UnitCode);
    });
}

void TVMTableItem_V3::SetSavedValueUnit(TVMTValueKind K, const QString &UnitStr, uint8_t UnitCode)
{
    WithinUpdate(*this, [&] {
        SetSavedUnitStr(K, UnitStr);
        SetSavedUnitCode(K, UnitCode);
    });
}

void TVMTableItem_V3::SetUserValueModeUsedOn(bool Value)
{
    if (Value == FUserValueModeUsedOn)
        return;
    FUserValueModeUsedOn = Value;
    Changed(false);
}

// GetValueOkValid needs the row's flag as well as those of the pair in use, so all are set
// together; both pairs get it, whatever the mode.
void TVMTableItem_V3::SetValueOkValid(bool Value)
{
    WithinUpdate(*this, [&] {
        for (int k = 0; k < VMTValueKindCount; ++k)
            SetValueValid(TVMTValueKind(k), Value);
        TBaseTableItem::SetValueOkValid(Value);
    });
}

// With user mode on, valid device values do not help a row whose user input is not valid.
bool TVMTableItem_V3::GetValueOkValid() const
{
    if (FUserValueModeUsedOn)
        return FValueOkValid && UserInputValueValid() && UserOutputValueValid();
    return FValueOkValid && InputValueValid() && OutputValueValid();
}

void TVMTableItem_V3::ValidChanged()
{
    TBaseTableItem::ValidChanged();
    UpdateItemStateOnValueChange();
    RefreshValueValidState();
}

void TVMTableItem_V3::ClearItemValue()
{
    WithinUpdate(*this, [&] {
        TBaseTableItem::ClearItemValue();
        // The slots are written past SetValue, so the state refresh and ValueChanged are called by
        // hand below. Saved copies stay: a row saved with input 5 now compares 0 with 5 and shows
        // as changed.
        for (TVMTValueSlot &slot : FValues) {
            slot.Value = 0;
            slot.Valid = false;
        }
        RefreshValueValidState();
        ValueChanged();
    });
}

// Only numbers are compared; a differing unit text or code alone is not a change here.
bool TVMTableItem_V3::DevicePairDiffers() const
{
    return TableValuesDiffer(InputValue(), SavedInputValue()) ||
           TableValuesDiffer(OutputValue(), SavedOutputValue());
}

bool TVMTableItem_V3::UserPairDiffers() const
{
    return TableValuesDiffer(UserInputValue(), UserSavedInputValue()) ||
           TableValuesDiffer(UserOutputValue(), UserSavedOutputValue());
}

// Adds the base row's own state, which RefreshValueValidState leaves out when it stores the change
// flag.
bool TVMTableItem_V3::GetValueChangedState() const
{
    return TBaseTableItem::GetValueChangedState() || DevicePairDiffers() ||
           (FUserValueModeUsedOn && UserPairDiffers());
}

// Stores both states but returns validity only. The user pair counts as a change just in user
// mode.
bool TVMTableItem_V3::RefreshValueValidState()
{
    const bool valid = GetValueOkValid();
    SetValueValidState(valid);
    SetValueChangedState(DevicePairDiffers() || (FUserValueModeUsedOn && UserPairDiffers()));
    return valid;
}

bool TVMTableItem_V3::SetValueToSaved()
{
    WithinUpdate(*this, [&] {
        for (int k = 0; k < VMTValueKindCount; ++k) {
            const TVMTValueKind kind = TVMTValueKind(k);
            // A copy, not a reference, so that nothing the setters trigger can alter the saved
            // data before it is all applied.
            const TVMTValueSlot saved = FValues[k];
            SetValue(kind, saved.SavedValue);
            SetValueUnit(kind, saved.SavedUnitStr, saved.SavedUnitCode);
        }
        RefreshValueValidState();
    });
    return true;
}

bool TVMTableItem_V3::SetValueOkSaved()
{
    WithinUpdate(*this, [&] {
        for (int k = 0; k < VMTValueKindCount; ++k) {
            const TVMTValueKind kind = TVMTValueKind(k);
            const TVMTValueSlot current = FValues[k];
            SetSavedValue(kind, current.Value);
            SetSavedUnitStr(kind, current.UnitStr);
            SetSavedUnitCode(kind, current.UnitCode);
        }
        SetValueOkValid(true);
        RefreshValueValidState();
    });
    return true;
}

void TVMTableItem_V3::AutoUnitModeChanging(bool NewValue)
{
    if (!NewValue || !UnitCodeTableComp())
        return;
    // The flag is still off, so the text setters accept these texts.
    for (int k = 0; k < VMTValueKindCount; ++k) {
        const TVMTValueKind kind = TVMTValueKind(k);
        // A slot with code 0 keeps the text it has.
        if (FValues[k].UnitCode != 0)
            SetUnitStr(kind, UnitStrOf(FValues[k].UnitCode));
        if (FValues[k].SavedUnitCode != 0)
            SetSavedUnitStr(kind, UnitStrOf(FValues[k].SavedUnitCode));
    }
}

// Goes through the setters and leaves the saved copy of To alone: device input 10, saved 10, with
// user input 12.5 becomes 12.5 against 10 and shows as changed. The valid flag of From is not
// copied.
void TVMTableItem_V3::CopyPair(TVMTValueKind From, TVMTValueKind To)
{
    SetValue(To, Value(From));
    SetValueUnit(To, UnitStr(From), UnitCode(From));
}

void TVMTableItem_V3::CopyUserDataToDevData()
{
    // One bracket and a single refresh after both pairs, so the states are computed from the
    // finished row, not a half-copied one.
    WithinUpdate(*this, [&] {
        CopyPair(vmtv_UserInput, vmtv_Input);
        CopyPair(vmtv_UserOutput, vmtv_Output);
        RefreshValueValidState();
    });
}

void TVMTableItem_V3::CopyDevDataToUserData()
{
    WithinUpdate(*this, [&] {
        CopyPair(vmtv_Input, vmtv_UserInput);
        CopyPair(vmtv_Output, vmtv_UserOutput);
        RefreshValueValidState();
    });
}

// Writes the fields directly, so no notification is sent; valid flags and saved copies are left
// for the caller to set.
bool TVMTableItem_V3::CopyValuesFrom(const TVMTableItem_V3 &Source)
{
    bool differed = false;
    for (int k = 0; k < VMTValueKindCount; ++k) {
        TVMTValueSlot &mine = FValues[k];
        const TVMTValueSlot &theirs = Source.FValues[k];
        // Once true, the answer stays true and further comparisons are skipped, while the copying
        // goes on for every kind.
        differed = differed || TableValuesDiffer(mine.Value, theirs.Value) || mine.UnitStr != theirs.UnitStr ||
                   mine.UnitCode != theirs.UnitCode;
        mine.Value = theirs.Value;
        mine.UnitStr = theirs.UnitStr;
        mine.UnitCode = theirs.UnitCode;
    }
    return differed;
}

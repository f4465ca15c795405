/*
 * Implements parameter items that hold a double, an int32_t or a byte through one template, and a
 * separate item that holds text. Apart from initialisation and the numeric copy, new values pass
 * through AssignNewValue, which drops an unchanged value, may refuse one outside the limits,
 * remembers the previous value and refreshes the valid and changed marks. Numeric items keep the
 * number in FValue and derive the text from it; for the string item FValueInStr is itself the
 * value. The saved value is the reference for the changed mark, so saving and assigning both
 * re-run CheckValueState.
 */
#include "TypedParamItems.h"

#include "Format.h"
#include "WithinUpdate.h"

#include <type_traits>

// ---------------------------------------------------------------- numeric items

#define NUM_TEMPLATE template <class TValue, class TLimits, class TEqualLimit, class TMaxMinLimit>
#define NUM_ITEM TNumParamItemT<TValue, TLimits, TEqualLimit, TMaxMinLimit>

// The number type is selected at compile time, here and in the functions below: whatever is
// neither double nor int32_t takes the byte branch. Casting a double directly to an integer type
// that cannot hold it is undefined in C++, so both integer types go through a limiting helper.
NUM_TEMPLATE
TValue NUM_ITEM::FromFloat(double Value)
{
    if constexpr (std::is_same_v<TValue, double>)
        return Value;
    else if constexpr (std::is_same_v<TValue, int32_t>)
        return LimitTruncToInt32(Value);
    else
        return LimitTruncToByte(Value);
}

NUM_TEMPLATE
TV3ParamValueType NUM_ITEM::ClassValueType()
{
    if constexpr (std::is_same_v<TValue, double>)
        return pvt_Float;
    else if constexpr (std::is_same_v<TValue, int32_t>)
        return pvt_Integer;
    else
        return pvt_Byte;
}

NUM_TEMPLATE
TRParamType NUM_ITEM::ClassRealParamType()
{
    if constexpr (std::is_same_v<TValue, double>)
        return ptype_Float;
    else if constexpr (std::is_same_v<TValue, int32_t>)
        return ptype_Integer;
    else
        return ptype_Byte;
}

// A uint8_t promotes to int in QString::number, so 65 gives "65" and not a character.
NUM_TEMPLATE
QString NUM_ITEM::FormatValue(TValue Value) const
{
    if constexpr (std::is_same_v<TValue, double>)
        return FormatByDisplayFormat(Value);
    else if constexpr (std::is_same_v<TValue, int32_t>)
        return FormatValueByDisplayFormat(Value, 0, FValueLeadingZeroNum, 0);
    else
        return QString::number(Value);
}

NUM_TEMPLATE
void NUM_ITEM::Create(TMyCollection *Collection, int32_t aParamID)
{
    TBaseParamItem::Create(Collection, aParamID, ClassValueType());
    SetRealParamTypeValue(ClassRealParamType());
}

NUM_TEMPLATE
void NUM_ITEM::InitValues()
{
    TBaseParamItem::InitValues();
    if constexpr (std::is_same_v<TValue, int32_t>) {
        // Must precede the formatting at the end of this method, because FormatValue reads the
        // leading-zero setting.
        WithinUpdate(*this, [this] {
            SetLeadingZeroNum(4);
            SetTrailingZeroNum(0);
            SetDecimalNum(0);
        });
    }
    FValue = 0;
    // Order matters: the equal entry has to be item 0, where EqualValueLimit looks for it, and the
    // two range entries follow at 1 and 2. Clearing first keeps a repeated initialisation from
    // piling up entries.
    if (TLimits *limits = ValueLimits()) {
        limits->Clear();
        limits->AddEqual();
        limits->Add();
        limits->Add();
    }
    FDefValue = FValue;
    FSavedValue = FValue;
    FBeforeLastValue = FValue;
    AssignValueInStr(FormatValue(FValue));
}

// Numbers are copied only into an item of the same value type; the base copy runs for any
// destination. The copy's previous value becomes the source's current one: a source that went from
// 3 to 5 gives a copy with 5 in both fields.
NUM_TEMPLATE
void NUM_ITEM::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<NUM_ITEM *>(Dest); dest && dest != this) {
        dest->FValue = FValue;
        dest->FDefValue = FDefValue;
        dest->FSavedValue = FSavedValue;
        dest->FBeforeLastValue = FValue;
    }
    TBaseParamItem::AssignTo(Dest);
}

NUM_TEMPLATE
void NUM_ITEM::SetDefaultValue(TValue Value)
{
    if (Value == FDefValue)
        return;
    FDefValue = Value;
    Changed(false);
}

NUM_TEMPLATE
void NUM_ITEM::SetSavedValue(TValue Value)
{
    if (Value == FSavedValue)
        return;
    FSavedValue = Value;
    // The changed mark compares against FSavedValue, so it is refreshed before the change is
    // reported.
    CheckValueState();
    Changed(false);
}

// Text equal to the present default is skipped, so writing it back cannot replace the number with
// a less precise one. Text that does not parse under the current format settings leaves the
// default as it was.
NUM_TEMPLATE
void NUM_ITEM::DoSetDefaultValueInStr(const QString &Value)
{
    if (Value == GetDefaultValueInStr())
        return;
    double number = 0;
    if (TryStrToFloat(Value, number, TFormatSettings::Current()))
        SetDefaultValue(FromFloat(number));
}

NUM_TEMPLATE
void NUM_ITEM::DoSetSavedValueInStr(const QString &Value)
{
    if (Value == GetSavedValueInStr())
        return;
    double number = 0;
    if (TryStrToFloat(Value, number, TFormatSettings::Current()))
        SetSavedValue(FromFloat(number));
}

NUM_TEMPLATE
TEqualLimit *NUM_ITEM::EqualValueLimit() const
{
    TLimits *limits = ValueLimits();
    return limits ? dynamic_cast<TEqualLimit *>(limits->GetItem(0)) : nullptr;
}

// Index counts the whole list, including the equal entry at 0, so after InitValues the ranges
// start at 1.
NUM_TEMPLATE
TMaxMinLimit *NUM_ITEM::MaxMinValueLimit(int32_t Index) const
{
    TLimits *limits = ValueLimits();
    return limits ? limits->GetItem(Index) : nullptr;
}

// Without a limits list every value is accepted. The floating-point list takes the unit code
// first, the integer lists take it last; numeric types convert implicitly, so mind the order when
// editing.
NUM_TEMPLATE
bool NUM_ITEM::IsValueInLimits(TValue Value)
{
    TLimits *limits = ValueLimits();
    if (!limits)
        return true;
    if constexpr (std::is_same_v<TValue, double>)
        return limits->IsValueInLimits(ValueUnitCode(), Value);
    else
        return limits->IsValueInLimits(Value, ValueUnitCode());
}

// False means either unchanged or refused, so callers cannot read it as an error. With value and
// saved value both 5, assigning 8 leaves 5 in FBeforeLastValue and sets the changed mark.
NUM_TEMPLATE
bool NUM_ITEM::AssignNewValue(TValue Value)
{
    if (Value == FValue) // a NaN never equals and always passes
        return false;
    // With refusal switched off, a value outside the limits is still stored, and CheckValueState
    // marks it invalid.
    if (FDisabledWrongValueAssigment && !IsValueInLimits(Value))
        return false;
    FBeforeLastValue = FValue;
    FValue = Value;
    FValueChangedAtLastAssignment = !(FValue == FBeforeLastValue);
    CheckValueState();
    AssignValueInStr(FormatValue(FValue));
    ValueChanged();
    return true;
}

NUM_TEMPLATE
bool NUM_ITEM::CheckValueState()
{
    const bool valid = IsValueInLimits(FValue);
    SetValueValidInternal(valid);
    // With automatic unit conversion active, a differing unit code alone counts as a change: 10
    // saved under code 1 and now held under code 2 is marked changed.
    SetChanged(!(FValue == FSavedValue) || (FAutoValueConvertOnByUnitCode && FAutoValueConvertEnabledByUnitCode &&
                                            FSavedValueUnitCode != FValueUnitCode));
    return valid;
}

NUM_TEMPLATE
void NUM_ITEM::CheckValueStateOnLimits()
{
    if (FMyValueLimitsList && FMyValueLimitsList->IsAnyCheckOn())
        CheckValueState();
}

// Always succeeds, and without loss: a double represents every int32_t and uint8_t exactly.
NUM_TEMPLATE
bool NUM_ITEM::GetValueAsFloat(double &Value) const
{
    Value = FValue;
    return true;
}

NUM_TEMPLATE
bool NUM_ITEM::SetValueAsFloat(double Value)
{
    return AssignNewValue(FromFloat(Value));
}

NUM_TEMPLATE
void NUM_ITEM::SetValueOkSaved()
{
    WithinUpdate(*this, [this] {
        SetSavedValue(FValue);
        // Needed although SetSavedValue also checks: that setter returns early when the saved
        // value is already equal.
        CheckValueState();
    });
}

// False means no limits list or no acceptable value found; true is returned even if the item
// already held that value.
NUM_TEMPLATE
bool NUM_ITEM::SetValueToFirstLimitOkValue()
{
    TLimits *limits = ValueLimits();
    if (!limits)
        return false;
    uint8_t unitCode = ValueUnitCode();
    // The unit text as stored: an invisible unit must not be blanked by the move.
    const QString unit = GetValueUnitForced();
    TValue value{};
    if (!limits->GetFirstLimitInOkValue(value, unitCode))
        return false;
    // The number is assigned while the old unit code still applies. Since the limits depend on the
    // code, the state is checked again once unit text and code are set.
    WithinUpdate(*this, [&] {
        AssignNewValue(value);
        SetValueUnit(unit);
        SetValueUnitCode(unitCode);
        CheckValueState();
    });
    return true;
}

// The template bodies live in this source file, so only these three instantiations can be linked.
// Another number type needs a line here and its own branches above, or it is treated as a byte.
template class TNumParamItemT<double, TFloatParamMaxMinEqLimitItems, TFloatParamEqualLimitItem,
                              TFloatParamMaxMinLimitItem>;
template class TNumParamItemT<int32_t, TIntegerParamMaxMinEqLimitItems, TIntegerParamEqualLimitItem,
                              TIntegerParamMaxMinLimitItem>;
template class TNumParamItemT<uint8_t, TByteParamMaxMinEqLimitItems, TByteParamEqualLimitItem,
                              TByteParamMaxMinLimitItem>;

#undef NUM_ITEM
#undef NUM_TEMPLATE

// ---------------------------------------------------------------- string item

TStringParamItem::~TStringParamItem()
{
    // Runs while the object is still a TStringParamItem, so virtual calls made during the teardown
    // reach this class's overrides.
    DestroyParamItem();
}

void TStringParamItem::Create(TMyCollection *Collection, int32_t aParamID)
{
    TBaseParamItem::Create(Collection, aParamID, pvt_String);
    SetRealParamTypeValue(ptype_String);
}

void TStringParamItem::InitValues()
{
    TBaseParamItem::InitValues();
    FValueInStr.clear();
    if (TStringParamMaxMinEqLimitItems *limits = ValueLimits()) {
        limits->Clear();
        limits->AddEqual();
        limits->Add();
        limits->Add();
    }
    FDefValue = FValueInStr;
    FSavedValue = FValueInStr;
    FBeforeLastValue = FValueInStr;
    AssignValueInStr(FValueInStr);
}

void TStringParamItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TStringParamItem *>(Dest); dest && dest != this) {
        // Unlike the numeric copy, the text goes through the destination's own assignment and its
        // refusal rule. FBeforeLastValue is set afterwards because that assignment writes it too.
        dest->AssignNewValue(FValueInStr);
        dest->FDefValue = FDefValue;
        dest->FSavedValue = FSavedValue;
        dest->FBeforeLastValue = FValueInStr;
    }
    TBaseParamItem::AssignTo(Dest);
}

void TStringParamItem::SetDefaultValue(const QString &Value)
{
    if (Value == FDefValue)
        return;
    FDefValue = Value;
    Changed(false);
}

void TStringParamItem::SetSavedValue(const QString &Value)
{
    if (Value == FSavedValue)
        return;
    FSavedValue = Value;
    CheckValueState();
    Changed(false);
}

TStringParamEqualLimitItem *TStringParamItem::EqualValueLimit() const
{
    TStringParamMaxMinEqLimitItems *limits = ValueLimits();
    return limits ? dynamic_cast<TStringParamEqualLimitItem *>(limits->GetItem(0)) : nullptr;
}

TStringParamMaxMinLimitItem *TStringParamItem::MaxMinValueLimit(int32_t Index) const
{
    TStringParamMaxMinEqLimitItems *limits = ValueLimits();
    return limits ? limits->GetItem(Index) : nullptr;
}

bool TStringParamItem::IsValueInLimits(const QString &Value)
{
    TStringParamMaxMinEqLimitItems *limits = ValueLimits();
    return !limits || limits->IsValueInLimits(Value);
}

// Value is taken by copy, so it stays intact even if the caller passes the item's own text. True
// means the assignment was carried out; FValueChangedAtLastAssignment tells whether the text
// differs.
bool TStringParamItem::AssignNewValue(QString Value)
{
    if (Value == FValueInStr)
        return false;
    if (FDisabledWrongValueAssigment && !IsValueInLimits(Value))
        return false;
    FBeforeLastValue = FValueInStr;
    AssignValueInStr(Value);
    // Cutting to the maximum length may leave the text as it was.
    FValueChangedAtLastAssignment = FValueInStr != FBeforeLastValue;
    CheckValueState();
    return true;
}

// With refusal on, the whole text must pass first. Then, if any check is on, each character is
// tested as a one-character text and failing ones are dropped: where digits pass and "a" does not,
// "1a2" is stored as "12". True is also returned when the text was already there.
bool TStringParamItem::SetValueWithCheck(const QString &new_value)
{
    if (new_value == FValueInStr)
        return true;
    if (FDisabledWrongValueAssigment && !IsValueInLimits(new_value))
        return false;
    TStringParamMaxMinEqLimitItems *limits = ValueLimits();
    if (limits && limits->IsAnyCheckOn()) {
        QString kept;
        for (const QChar c : new_value)
            if (limits->IsValueInLimits(QString(c)))
                kept += c;
        AssignNewValue(kept);
    } else {
        AssignNewValue(new_value);
    }
    return true;
}

bool TStringParamItem::CheckValueState()
{
    const bool valid = IsValueInLimits(FValueInStr);
    SetValueValidInternal(valid);
    SetChanged(FValueInStr != FSavedValue);
    return valid;
}

void TStringParamItem::CheckValueStateOnLimits()
{
    if (FMyValueLimitsList && FMyValueLimitsList->IsAnyCheckOn())
        CheckValueState();
}

bool TStringParamItem::GetValueAsFloat(double &Value) const
{
    return TryStrToFloat(FValueInStr, Value, TFormatSettings::Current());
}

// Answers whether the stored text is valid, so false can also follow a completed assignment, not
// just an unchanged or refused one.
bool TStringParamItem::SetValueAsFloat(double Value)
{
    if (!AssignNewValue(FormatByDisplayFormat(Value)))
        return false;
    return CheckValueState();
}

void TStringParamItem::SetValueOkSaved()
{
    WithinUpdate(*this, [this] {
        SetSavedValue(FValueInStr);
        CheckValueState();
    });
}

// Works like the numeric version, but string limits take no unit code, so only the unit text is
// put back.
bool TStringParamItem::SetValueToFirstLimitOkValue()
{
    TStringParamMaxMinEqLimitItems *limits = ValueLimits();
    if (!limits)
        return false;
    const QString unit = GetValueUnitForced();
    QString value;
    if (!limits->GetFirstLimitInOkValue(value))
        return false;
    WithinUpdate(*this, [&] {
        AssignNewValue(value);
        SetValueUnit(unit);
        CheckValueState();
    });
    return true;
}

#pragma once

#include "BaseParamItem.h"
#include "ValueLimitLists.h"

#include <QString>
#include <cstdint>

// The typed V3 parameter items keep the value itself and implement the
// value-specific operations of TBaseParamItem.
//
// Assignment of a number: an equal value, or (with DisabledWrongValueAssigment on)
// a value the limits refuse, changes nothing and answers false. Otherwise the
// previous value is kept for SetValueToLast, the value stored, the state checked,
// the value text formatted, ValueChanged sent, and the answer is true.
//
// After construction the limit list holds an equal-value rule at position 0 and
// two max/min rules at positions 1 and 2, all switched off.

// Shared body of the three numeric items (double, 32-bit integer, byte).
template <class TValue, class TLimits, class TEqualLimit, class TMaxMinLimit>
class TNumParamItemT : public TBaseParamItem
{
public:
    using ValueType = TValue;

    TNumParamItemT() = default;
    ~TNumParamItemT() override { DestroyParamItem(); }

    using TBaseParamItem::Create;
    // TBaseParamItem's construction with the class's value type, then the class's
    // device parameter type.
    void Create(TMyCollection *Collection, int32_t aParamID) override;
    // Into the same class: value, default and saved value; Dest's previous value
    // becomes this value. Then the base item's copy.
    void AssignTo(TPersistent *Dest) override;

    TValue Value() const { return FValue; }
    void SetValue(TValue Value) { AssignNewValue(Value); }
    TValue DefaultValue() const { return FDefValue; }
    void SetDefaultValue(TValue Value);
    TValue SavedValue() const { return FSavedValue; }
    // Stores a differing value, checks the state, Changed.
    void SetSavedValue(TValue Value);

    TLimits *ValueLimits() const { return dynamic_cast<TLimits *>(FMyValueLimitsList); }
    // The rule at position 0 when it is an equal-value rule, else null.
    TEqualLimit *EqualValueLimit() const;
    // The rules at positions 1 and 2 (null when absent).
    TMaxMinLimit *MaxMinValueLimit(int32_t Index) const;
    TMaxMinLimit *MaxMinValueLimit1() const { return MaxMinValueLimit(1); }
    TMaxMinLimit *MaxMinValueLimit2() const { return MaxMinValueLimit(2); }

    bool CheckValueState() override;
    void CheckValueStateOnLimits() override;
    bool GetValueAsFloat(double &Value) const override;
    // The number converted to the item's type (integers truncated toward zero,
    // bytes keep the low 8 bits), assigned; answers the assignment.
    bool SetValueAsFloat(double Value) override;
    void SetValueToSaved() override { AssignNewValue(FSavedValue); }
    void SetValueToDefault() override { AssignNewValue(FDefValue); }
    void SetValueToLast() override { AssignNewValue(FBeforeLastValue); }
    void SetValueOkSaved() override;
    bool SetValueToFirstLimitOkValue() override;

    // The limits' verdict on Value in the item's unit; true without a limit list.
    bool IsValueInLimits(TValue Value);
    // The number in the item's value text form.
    QString FormatValue(TValue Value) const;

protected:
    void InitValues() override;
    QString GetValueInStr() const override { return FormatValue(FValue); }
    QString GetDefaultValueInStr() const override { return FormatValue(FDefValue); }
    QString GetSavedValueInStr() const override { return FormatValue(FSavedValue); }
    void DoSetDefaultValueInStr(const QString &Value) override;
    void DoSetSavedValueInStr(const QString &Value) override;
    TBaseMaxMinEqLimitItems *CreateValueLimits() override { return new TLimits(this); }
    bool ValueTypeFixed() const override { return true; }

    bool AssignNewValue(TValue Value);
    static TValue FromFloat(double Value);
    static TV3ParamValueType ClassValueType();
    static TRParamType ClassRealParamType();

    TValue FValue{};
    TValue FDefValue{};
    TValue FSavedValue{};
    TValue FBeforeLastValue{};
};

extern template class TNumParamItemT<double, TFloatParamMaxMinEqLimitItems, TFloatParamEqualLimitItem,
                                     TFloatParamMaxMinLimitItem>;
extern template class TNumParamItemT<int32_t, TIntegerParamMaxMinEqLimitItems, TIntegerParamEqualLimitItem,
                                     TIntegerParamMaxMinLimitItem>;
extern template class TNumParamItemT<uint8_t, TByteParamMaxMinEqLimitItems, TByteParamEqualLimitItem,
                                     TByteParamMaxMinLimitItem>;

// A double value shown in the display format (decimals, leading and trailing zeros).
class TFloatParamItem
    : public TNumParamItemT<double, TFloatParamMaxMinEqLimitItems, TFloatParamEqualLimitItem,
                            TFloatParamMaxMinLimitItem>
{
    Q_OBJECT
public:
    TFloatParamItem() = default;
};

// A 32-bit value shown with LeadingZeroNum leading zeros (4 after construction).
class TIntegerParamItem
    : public TNumParamItemT<int32_t, TIntegerParamMaxMinEqLimitItems, TIntegerParamEqualLimitItem,
                            TIntegerParamMaxMinLimitItem>
{
    Q_OBJECT
public:
    TIntegerParamItem() = default;
};

// A byte value shown in decimal.
class TByteParamItem
    : public TNumParamItemT<uint8_t, TByteParamMaxMinEqLimitItems, TByteParamEqualLimitItem, TByteParamMaxMinLimitItem>
{
    Q_OBJECT
public:
    TByteParamItem() = default;
};

// A text value; the value is the item's value text, cut to StrMaxLength when that
// is above 0. The unit code takes no part in its state.
class TStringParamItem : public TBaseParamItem
{
    Q_OBJECT
public:
    TStringParamItem() = default;
    ~TStringParamItem() override;

    using TBaseParamItem::Create;
    void Create(TMyCollection *Collection, int32_t aParamID) override;
    // Into a string item: the value through Dest's assignment (its checks and
    // notifications), default and saved copied, Dest's previous value := this
    // value. Then the base item's copy.
    void AssignTo(TPersistent *Dest) override;

    QString Value() const { return FValueInStr; }
    void SetValue(const QString &Value) { AssignNewValue(Value); }
    QString DefaultValue() const { return FDefValue; }
    void SetDefaultValue(const QString &Value);
    QString SavedValue() const { return FSavedValue; }
    void SetSavedValue(const QString &Value);

    // A differing text: refused (false) when DisabledWrongValueAssigment is on and
    // the limits refuse it; with any limit check on only the characters the limits
    // accept one by one are assigned; otherwise the text as it is. True otherwise,
    // also for an equal text.
    bool SetValueWithCheck(const QString &new_value);

    TStringParamMaxMinEqLimitItems *ValueLimits() const
    {
        return dynamic_cast<TStringParamMaxMinEqLimitItems *>(FMyValueLimitsList);
    }
    TStringParamEqualLimitItem *EqualValueLimit() const;
    TStringParamMaxMinLimitItem *MaxMinValueLimit(int32_t Index) const;
    TStringParamMaxMinLimitItem *MaxMinValueLimit1() const { return MaxMinValueLimit(1); }
    TStringParamMaxMinLimitItem *MaxMinValueLimit2() const { return MaxMinValueLimit(2); }

    bool CheckValueState() override;
    void CheckValueStateOnLimits() override;
    // The text parsed with the user's number format; false when it is no number.
    bool GetValueAsFloat(double &Value) const override;
    // The number in the float display format, assigned as text; when accepted the
    // answer is the state check's.
    bool SetValueAsFloat(double Value) override;
    void SetValueToSaved() override { AssignNewValue(FSavedValue); }
    void SetValueToDefault() override { AssignNewValue(FDefValue); }
    void SetValueToLast() override { AssignNewValue(FBeforeLastValue); }
    void SetValueOkSaved() override;
    bool SetValueToFirstLimitOkValue() override;

    bool IsValueInLimits(const QString &Value);

protected:
    void InitValues() override;
    QString GetDefaultValueInStr() const override { return FDefValue; }
    QString GetSavedValueInStr() const override { return FSavedValue; }
    void DoSetDefaultValueInStr(const QString &Value) override { SetDefaultValue(Value); }
    void DoSetSavedValueInStr(const QString &Value) override { SetSavedValue(Value); }
    TBaseMaxMinEqLimitItems *CreateValueLimits() override { return new TStringParamMaxMinEqLimitItems(this); }
    bool ValueTypeFixed() const override { return true; }

    // By value: the argument may be the previous value, which the assignment overwrites.
    bool AssignNewValue(QString Value);

    QString FDefValue;
    QString FSavedValue;
    QString FBeforeLastValue;
};

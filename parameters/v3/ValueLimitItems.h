#pragma once

#include "MaxMinEqRules.h"

#include <QChar>
#include <QString>
#include <cstdint>

class TBaseMaxMinEqLimitItems;

// Value type of a limit rule and of a limit list.
enum TMaxMinEqLimitValueType : uint8_t { mmLvT_Float = 0, mmLvT_Integer = 1, mmLvT_Byte = 2, mmLvT_String = 3 };

// Whole-number views of a stored double bound: truncated toward zero, kept to the
// low 32 (resp. 8) bits; NaN reads 0 and values beyond 64 bits saturate first.
int32_t LimitTruncToInt32(double Value);
uint8_t LimitTruncToByte(double Value);

// One limit rule of a V3 parameter item: a maximum, a minimum, both, or an equal
// value, for one value type. Every setter stores only a differing value and then
// signals Changed(false); the last check's result is kept without notification.
//
// A rule lives in a value limit list, which creates it (Add/AddEqual) and frees it.
class TBaseMaxMinEqLimitItem : public TMaxMinEqRuleItem
{
    Q_OBJECT
public:
    TBaseMaxMinEqLimitItem();
    ~TBaseMaxMinEqLimitItem() override;

    // Into another limit rule: every common field without notification (the
    // dependence text as DependenceValueInStr gives it), then the base item copy,
    // which signals one change on Dest.
    void AssignTo(TPersistent *Dest) override;
    // "LimitItem_03_Low", or "LimitItem_03" without a caption.
    QString GetDisplayName() const override;

    TMaxMinEqLimitValueType ValueType() const { return FMaxMinEqType; }
    int32_t XmlValueType() const override { return FMaxMinEqType; }

    bool DependenceModeEnabled() const { return FDependenceModeEnabled; }
    void SetDependenceModeEnabled(bool Value);
    double DependenceValueInFloat() const { return FDependenceValueInFloat; }
    // Ignored on a text rule; otherwise the text form follows ("." separator).
    void SetDependenceValueInFloat(double Value);
    // Text rule: the stored text; numeric rule: the text form of the float.
    QString DependenceValueInStr() const;
    // Text rule: stores the text, the float becomes its number or -1. Numeric
    // rule: a text that is a number writes DependenceValueInFloat, other texts
    // change nothing. '.' is accepted besides the user's decimal separator.
    void SetDependenceValueInStr(const QString &Value);
    bool AutoConvertAtUnitCodeOn() const { return FAutoConvertAtUnitCodeOn; }
    void SetAutoConvertAtUnitCodeOn(bool Value);

    // The bounds' unit codes take part in the check.
    bool CheckUnitCodeOn() const { return FLimitCheckUnitCodeOn; }
    void SetCheckUnitCodeOn(bool Value);
    // In equal mode writing one unit code writes both.
    uint8_t MaxValueUnitCode() const { return FMaxValueUnitCode; }
    void SetMaxValueUnitCode(uint8_t Value);
    uint8_t MinValueUnitCode() const { return FMinValueUnitCode; }
    void SetMinValueUnitCode(uint8_t Value);
    // Reads MaxValueUnitCode; writing works only in equal mode and writes both.
    uint8_t EqualValueUnitCode() const { return FMaxValueUnitCode; }
    void SetEqualValueUnitCode(uint8_t Value);

    // The value limit list the rule sits in, null outside one.
    TBaseMaxMinEqLimitItems *LimitItems() const;

protected:
    // Converts Value from unit From into unit To: equal codes need nothing; other
    // codes need the converter of the list's owner item. False when it cannot.
    bool ConvertToUnit(double Value, uint8_t From, uint8_t To, double &Converted) const;

    bool FLimitCheckUnitCodeOn = false;
    bool FAutoConvertAtUnitCodeOn = true;
    TMaxMinEqLimitValueType FMaxMinEqType = mmLvT_Float;
    uint8_t FMaxValueUnitCode = 0;
    uint8_t FMinValueUnitCode = 0;
    bool FDependenceModeEnabled = false;
    double FDependenceValueInFloat = -1;
    QString FDependenceValueInStr = QStringLiteral("-1");
};

// A numeric rule: both bounds are doubles, also for integer and byte rules.
class TNumTypeMaxMinLimitItem : public TBaseMaxMinEqLimitItem
{
    Q_OBJECT
public:
    TNumTypeMaxMinLimitItem() = default;

    // Into a numeric rule also both bounds.
    void AssignTo(TPersistent *Dest) override;

    // The raw bounds; in equal mode writing one writes both.
    double MaxValueInFloat() const { return FMaxValue; }
    void SetMaxValueInFloat(double Value);
    double MinValueInFloat() const { return FMinValue; }
    void SetMinValueInFloat(double Value);

    // Store a bound given in ValueUnitCode. Without the unit check the value is
    // stored as it is; with the unit check and without automatic conversion only
    // a value in the bound's own unit is stored; with both it is converted into
    // the bound's unit first. False (and nothing changes) when refused.
    bool SetMaxValue(uint8_t ValueUnitCode, double Value) { return StoreBound(true, ValueUnitCode, Value); }
    bool SetMaxValue(uint8_t ValueUnitCode, float Value) { return StoreBound(true, ValueUnitCode, Value); }
    bool SetMaxValue(uint8_t ValueUnitCode, int32_t Value) { return StoreBound(true, ValueUnitCode, Value); }
    bool SetMaxValue(uint8_t ValueUnitCode, uint8_t Value) { return StoreBound(true, ValueUnitCode, Value); }
    bool SetMinValue(uint8_t ValueUnitCode, double Value) { return StoreBound(false, ValueUnitCode, Value); }
    bool SetMinValue(uint8_t ValueUnitCode, float Value) { return StoreBound(false, ValueUnitCode, Value); }
    bool SetMinValue(uint8_t ValueUnitCode, int32_t Value) { return StoreBound(false, ValueUnitCode, Value); }
    bool SetMinValue(uint8_t ValueUnitCode, uint8_t Value) { return StoreBound(false, ValueUnitCode, Value); }

    // The check of one value in its unit; the result is also kept as the last
    // check's result. The single, integer and byte forms run the double form.
    virtual bool DoIsValueInLimit(uint8_t ValueUnitCode, double Value);
    virtual bool DoIsValueInLimit(uint8_t ValueUnitCode, float Value);
    virtual bool DoIsValueInLimit(int32_t Value, uint8_t ValueUnitCode);
    virtual bool DoIsValueInLimit(uint8_t Value, uint8_t ValueUnitCode);
    // The first value inside the rule: the equal value, the minimum of a range,
    // or the one bound that is on; false (nothing written) with no check on. The
    // unit code is written only while CheckUnitCodeOn is on. The integer and byte
    // forms truncate toward zero.
    virtual bool DoGetFirstLimitInValue(double &Value, uint8_t &ValueUnitCode);
    virtual bool DoGetFirstLimitInValue(float &Value, uint8_t &ValueUnitCode);
    virtual bool DoGetFirstLimitInValue(int32_t &Value, uint8_t &ValueUnitCode);
    virtual bool DoGetFirstLimitInValue(uint8_t &Value, uint8_t &ValueUnitCode);

protected:
    double FMaxValue = 0;
    double FMinValue = 0;

private:
    bool StoreBound(bool Max, uint8_t ValueUnitCode, double Value);
};

class TCustomNumTypeMaxMinLimitItem : public TNumTypeMaxMinLimitItem
{
    Q_OBJECT
public:
    TCustomNumTypeMaxMinLimitItem() = default;
};

class TFloatParamMaxMinLimitItem : public TCustomNumTypeMaxMinLimitItem
{
    Q_OBJECT
public:
    TFloatParamMaxMinLimitItem() { FMaxMinEqType = mmLvT_Float; }

    using TNumTypeMaxMinLimitItem::SetMaxValue;
    using TNumTypeMaxMinLimitItem::SetMinValue;
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value) { SetMaxValueInFloat(Value); }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value) { SetMinValueInFloat(Value); }

    bool IsValueInLimit(uint8_t ValueUnitCode, double Value) { return DoIsValueInLimit(ValueUnitCode, Value); }
    bool GetFirstLimitInValue(double &Value, uint8_t &ValueUnitCode)
    {
        return DoGetFirstLimitInValue(Value, ValueUnitCode);
    }
};

class TFloatParamEqualLimitItem : public TFloatParamMaxMinLimitItem
{
    Q_OBJECT
public:
    TFloatParamEqualLimitItem() { FEqModeOn = true; }

    // Both bounds.
    double EqualValue() const { return MaxValue(); }
    void SetEqualValue(double Value) { TFloatParamMaxMinLimitItem::SetMaxValue(Value); }
};

class TIntegerParamMaxMinLimitItem : public TCustomNumTypeMaxMinLimitItem
{
    Q_OBJECT
public:
    TIntegerParamMaxMinLimitItem() { FMaxMinEqType = mmLvT_Integer; }

    using TNumTypeMaxMinLimitItem::SetMaxValue;
    using TNumTypeMaxMinLimitItem::SetMinValue;
    // The stored double truncated toward zero; a write stores the number when it
    // differs from that.
    int32_t MaxValue() const { return LimitTruncToInt32(FMaxValue); }
    void SetMaxValue(int32_t Value);
    int32_t MinValue() const { return LimitTruncToInt32(FMinValue); }
    void SetMinValue(int32_t Value);

    bool IsValueInLimit(int32_t Value, uint8_t ValueUnitCode) { return DoIsValueInLimit(Value, ValueUnitCode); }
    bool GetFirstLimitInValue(int32_t &Value, uint8_t &ValueUnitCode)
    {
        return DoGetFirstLimitInValue(Value, ValueUnitCode);
    }
};

class TIntegerParamEqualLimitItem : public TIntegerParamMaxMinLimitItem
{
    Q_OBJECT
public:
    TIntegerParamEqualLimitItem() { FEqModeOn = true; }

    int32_t EqualValue() const { return MaxValue(); }
    void SetEqualValue(int32_t Value) { TIntegerParamMaxMinLimitItem::SetMaxValue(Value); }
};

class TByteParamMaxMinLimitItem : public TCustomNumTypeMaxMinLimitItem
{
    Q_OBJECT
public:
    TByteParamMaxMinLimitItem() { FMaxMinEqType = mmLvT_Byte; }

    using TNumTypeMaxMinLimitItem::SetMaxValue;
    using TNumTypeMaxMinLimitItem::SetMinValue;
    // The low 8 bits of the stored double truncated toward zero.
    uint8_t MaxValue() const { return LimitTruncToByte(FMaxValue); }
    void SetMaxValue(uint8_t Value);
    uint8_t MinValue() const { return LimitTruncToByte(FMinValue); }
    void SetMinValue(uint8_t Value);

    bool IsValueInLimit(uint8_t Value, uint8_t ValueUnitCode) { return DoIsValueInLimit(Value, ValueUnitCode); }
    bool GetFirstLimitInValue(uint8_t &Value, uint8_t &ValueUnitCode)
    {
        return DoGetFirstLimitInValue(Value, ValueUnitCode);
    }
};

class TByteParamEqualLimitItem : public TByteParamMaxMinLimitItem
{
    Q_OBJECT
public:
    TByteParamEqualLimitItem() { FEqModeOn = true; }

    uint8_t EqualValue() const { return MaxValue(); }
    void SetEqualValue(uint8_t Value) { TByteParamMaxMinLimitItem::SetMaxValue(Value); }
};

// A text rule: every character of the text lies within the character bounds
// (two-sided: inclusive; one-sided: exclusive).
class TStringParamMaxMinLimitItem : public TBaseMaxMinEqLimitItem
{
    Q_OBJECT
public:
    TStringParamMaxMinLimitItem() { FMaxMinEqType = mmLvT_String; }

    // Into a text rule also both characters.
    void AssignTo(TPersistent *Dest) override;

    QChar MaxValue() const { return FMaxCharValue; }
    void SetMaxValue(QChar Value);
    QChar MinValue() const { return FMinCharValue; }
    void SetMinValue(QChar Value);

    virtual bool DoIsValueInLimit(const QString &Value);
    // The chosen bound as a one-character text.
    virtual bool DoGetFirstLimitInValue(QString &Value);

    bool IsValueInLimit(const QString &Value) { return DoIsValueInLimit(Value); }
    bool GetFirstLimitInValue(QString &Value) { return DoGetFirstLimitInValue(Value); }

protected:
    QChar FMaxCharValue = QLatin1Char('z');
    QChar FMinCharValue = QLatin1Char('A');
};

// The text must equal EqualValue exactly (case-sensitive).
class TStringParamEqualLimitItem : public TStringParamMaxMinLimitItem
{
    Q_OBJECT
public:
    TStringParamEqualLimitItem() { FEqModeOn = true; }

    void AssignTo(TPersistent *Dest) override;

    QString EqualValue() const { return FEqualValue; }
    void SetEqualValue(const QString &Value);

    bool DoIsValueInLimit(const QString &Value) override;
    // EqualValue when either check is on.
    bool DoGetFirstLimitInValue(QString &Value) override;

protected:
    QString FEqualValue;
};

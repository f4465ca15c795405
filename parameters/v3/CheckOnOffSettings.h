#pragma once

#include "MaxMinEqRules.h"

#include <QString>

// A rule by which a parameter-bound check box decides from its parameter's value
// whether it shows checked, unchecked or grayed: a range, one bound or an exact
// value, tested against the number or the text of the value. The check box owns
// its rules directly (CreateIn with no collection), so a rule works outside any
// collection (NoIndex -1 then).
class TBaseCheckOnOffMaxMinEqSettingsItem : public TMaxMinEqRuleItem
{
    Q_OBJECT
public:
    // The base item's change, then OnChanged (sender: the rule) outside an update.
    void Changed(bool AllItems) override;
    // "CheckOnOffItem_03" with NoIndex.
    QString GetDisplayName() const override;

    const TNotifyEvent &OnChanged() const { return FOnChangedEvent; }
    void SetOnChanged(TNotifyEvent Value) { FOnChangedEvent = std::move(Value); }

protected:
    TNotifyEvent FOnChangedEvent;
};

// The number and text bounds of a rule and its two tests.
//
// A number bound written as a differing number is stored (in equal mode as both
// bounds), Changed, then its text in the user's number format is stored likewise,
// with Changed again when the text differed. A text bound written as a differing
// text is stored (equal mode: both), Changed, and when it reads as a number in the
// user's format the number bound follows, its text left as written.
class TNumStrTypeCheckOnOffMaxMinEqSettingsItem : public TBaseCheckOnOffMaxMinEqSettingsItem
{
    Q_OBJECT
public:
    // Into a rule of this kind: both bounds and both texts, then the rule's switches,
    // last result and NoIndex, then the base item's copy (one Changed on Dest).
    void AssignTo(TPersistent *Dest) override;

    // True while LimitCheckOn is off. Equal mode: equal to the maximum. Both checks:
    // within the bounds, inclusive. One check: on its side of that bound, inclusive.
    // The result is kept as the last result.
    virtual bool DoIsValueInLimit(double aValue);
    // The same decisions on texts compared by character codes (case-sensitive).
    virtual bool DoIsValueInLimit(const QString &aValue);

protected:
    void StoreNumberLimit(bool Max, double Value, bool WithText);
    void StoreTextLimit(bool Max, const QString &Value);

    double FMaxValue = 0;
    double FMinValue = 0;
    QString FMaxValueInStr;
    QString FMinValueInStr;
};

class TCheckOnOffMaxMinEqSettingsItem : public TNumStrTypeCheckOnOffMaxMinEqSettingsItem
{
    Q_OBJECT
public:
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value) { StoreNumberLimit(true, Value, true); }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value) { StoreNumberLimit(false, Value, true); }
    QString MaxValueStr() const { return FMaxValueInStr; }
    void SetMaxValueStr(const QString &Value) { StoreTextLimit(true, Value); }
    QString MinValueStr() const { return FMinValueInStr; }
    void SetMinValueStr(const QString &Value) { StoreTextLimit(false, Value); }

    bool IsValueInLimit(double aValue) { return DoIsValueInLimit(aValue); }
    bool IsValueInLimit(const QString &aValue) { return DoIsValueInLimit(aValue); }

    // The first value the rule accepts, whether or not the rule is active: the
    // maximum in equal mode with a check on, the minimum with both checks, else
    // the bound whose check is on; false (nothing written) with no check on.
    bool GetFirstLimitInOkValue(double &aOkValue) const;
    // The same value, -1 when there is none.
    double GetFirstLimitInOkValue() const;
    // The text of that bound.
    bool GetFirstLimitInOkValue(QString &aOkValue) const;
    // The text of that bound, empty when there is none.
    QString GetFirstLimitInOkValueStr() const;

private:
    template <class T>
    bool FirstLimitOf(const T &Max, const T &Min, T &Value) const
    {
        bool useMax = false;
        if (!FirstLimitIsMax(useMax))
            return false;
        Value = useMax ? Max : Min;
        return true;
    }
};

/*
 * Keeps each bound of a check box rule in two forms, number and text, and tests a value against
 * the matching form. Writes go through StoreNumberLimit or StoreTextLimit, which carry a change
 * over to the other form and call Changed after each stored difference. The tests record their
 * result in the rule, while the first-limit getters leave it untouched.
 */
#include "CheckOnOffSettings.h"

#include "Format.h"
#include "FormatSettings.h"

// ---------------------------------------------------------------- TBaseCheckOnOffMaxMinEqSettingsItem

void TBaseCheckOnOffMaxMinEqSettingsItem::Changed(bool AllItems)
{
    TMaxMinEqRuleItem::Changed(AllItems);
    if (FUpdateCount == 0 && FOnChangedEvent) {
        const TNotifyEvent handler = FOnChangedEvent; // may replace itself
        handler(this);
    }
}

QString TBaseCheckOnOffMaxMinEqSettingsItem::GetDisplayName() const
{
    return RuleDisplayName(QStringLiteral("CheckOnOffItem"));
}

// ---------------------------------------------------------------- TNumStrTypeCheckOnOffMaxMinEqSettingsItem

void TNumStrTypeCheckOnOffMaxMinEqSettingsItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TNumStrTypeCheckOnOffMaxMinEqSettingsItem *>(Dest); dest && dest != this) {
        dest->FMaxValue = FMaxValue;
        dest->FMinValue = FMinValue;
        dest->FMaxValueInStr = FMaxValueInStr;
        dest->FMinValueInStr = FMinValueInStr;
        CopyRuleFieldsTo(dest);
    }
    // Runs last because it raises Changed on Dest, whose listener must find the bounds and texts
    // already copied.
    TBaseCheckOnOffMaxMinEqSettingsItem::AssignTo(Dest);
}

void TNumStrTypeCheckOnOffMaxMinEqSettingsItem::StoreNumberLimit(bool Max, double Value, bool WithText)
{
    double &number = Max ? FMaxValue : FMinValue;
    // An equal number ends the call before the text is touched, so writing the same number again
    // does not reformat its text.
    if (number == Value)
        return;
    number = Value;
    if (FEqModeOn)
        (Max ? FMinValue : FMaxValue) = Value;
    Changed(false);
    if (!WithText)
        return;
    const QString text = FloatToStr(Value, TFormatSettings::Current());
    QString &stored = Max ? FMaxValueInStr : FMinValueInStr;
    if (stored == text)
        return;
    stored = text;
    if (FEqModeOn)
        (Max ? FMinValueInStr : FMaxValueInStr) = text;
    Changed(false);
}

void TNumStrTypeCheckOnOffMaxMinEqSettingsItem::StoreTextLimit(bool Max, const QString &Value)
{
    QString &stored = Max ? FMaxValueInStr : FMinValueInStr;
    if (stored == Value)
        return;
    stored = Value;
    if (FEqModeOn)
        (Max ? FMinValueInStr : FMaxValueInStr) = Value;
    Changed(false);
    double number = 0;
    // Passing false keeps the number path from rewriting the text: "2.50" stays as typed instead
    // of becoming "2.5". Text that does not parse leaves the number bound at its previous value.
    if (TryStrToFloat(Value, number, TFormatSettings::Current()))
        StoreNumberLimit(Max, number, false);
}

bool TNumStrTypeCheckOnOffMaxMinEqSettingsItem::DoIsValueInLimit(double aValue)
{
    FIsValueCheckOkAtLast = !LimitCheckOn() || InsideBounds(aValue, FMinValue, FMaxValue);
    return FIsValueCheckOkAtLast;
}

bool TNumStrTypeCheckOnOffMaxMinEqSettingsItem::DoIsValueInLimit(const QString &aValue)
{
    // Text order is not number order: with the minimum check on and a minimum of "9", the text
    // "10" fails because '1' sorts before '9', while the number 10 passes a minimum of 9.
    FIsValueCheckOkAtLast = !LimitCheckOn() || InsideBounds(aValue, FMinValueInStr, FMaxValueInStr);
    return FIsValueCheckOkAtLast;
}

// ---------------------------------------------------------------- TCheckOnOffMaxMinEqSettingsItem

bool TCheckOnOffMaxMinEqSettingsItem::GetFirstLimitInOkValue(double &aOkValue) const
{
    return FirstLimitOf(FMaxValue, FMinValue, aOkValue);
}

double TCheckOnOffMaxMinEqSettingsItem::GetFirstLimitInOkValue() const
{
    // -1 can also be a real bound, so a caller that must tell the two apart needs the bool
    // overload.
    double value = -1;
    GetFirstLimitInOkValue(value);
    return value;
}

bool TCheckOnOffMaxMinEqSettingsItem::GetFirstLimitInOkValue(QString &aOkValue) const
{
    return FirstLimitOf(FMaxValueInStr, FMinValueInStr, aOkValue);
}

QString TCheckOnOffMaxMinEqSettingsItem::GetFirstLimitInOkValueStr() const
{
    QString value;
    GetFirstLimitInOkValue(value);
    return value;
}

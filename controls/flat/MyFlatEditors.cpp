/*
 * Lets a combo box and a spin edit show and change one parameter, or one digit code of it, through
 * the shared binding. RefreshFromParameter carries the parameter's value into the control;
 * SelectionChanged and TextChanged carry the user's choice back. Since each direction can trigger
 * the other, the binding's guard flag marks a running refresh, and the spin edit also raises it
 * around its own write. The combo box additionally compares with FLastValue to skip values it
 * already handled.
 */
#include "MyFlatEditors.h"

#include "CaptionValueLines.h"
#include "FlagScope.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <cmath>

// ---- combo box ------------------------------------------------------------------

TMyCustomComboBox::TMyCustomComboBox(QWidget *parent) : TFlatBoundT<TMyBaseCustomComboBox>(parent)
{
    SetCaptionValueMode(false);
    SetCaptionValueSeparator(QLatin1Char('='));
    connect(this, &QComboBox::currentIndexChanged, this, &TMyCustomComboBox::SelectionChanged);
}

int32_t TMyCustomComboBox::ValueOfItemIndex(int Index) const
{
    if (!CaptionValueMode() || Index < 0 || Index >= count())
        return Index;
    bool ok = false;
    const int32_t value = ValueOfLine(itemText(Index), CaptionValueSeparator()).toInt(&ok, 10);
    return ok ? value : Index;
}

int TMyCustomComboBox::ItemIndexOfValue(int32_t Value) const
{
    if (!CaptionValueMode())
        return Value;
    // The value part is compared as text, so a line has to spell its number as QString::number
    // does: 1 finds "On=1" but not "On=01".
    const QString text = QString::number(Value);
    for (int i = 0; i < count(); ++i)
        if (ValueOfLine(itemText(i), CaptionValueSeparator()) == text)
            return i;
    return -1;
}

void TMyCustomComboBox::RefreshFromParameter()
{
    TParameterHolder *holder = FBinding.Holder();
    if (!FBinding.Bound())
        return;
    const int32_t value = holder->Parameters()->GetPValueATDigitInteger(uint16_t(ParameterIDNum()), ParameterDigitNum());
    if (value != FLastValue) {
        const int index = ItemIndexOfValue(value);
        // Without CaptionValueMode the value itself arrives as the index, so 7 in a box of three
        // lines must be stopped by the upper bound.
        if (index != -1 && index < count()) {
            const TFlagScope guard(FBinding.GuardFlag());
            SetItemIndex(index);
        }
        // Recorded even when no line matched, so the lookup is not repeated until the value
        // changes.
        FLastValue = value;
    }
    if (const TParameterItem *item = FBinding.Item())
        setEnabled(item->Used());
}

// Any selection but the box's own refresh writes; only a real line's value is
// written (no selection, or a cleared list, would write -1).
void TMyCustomComboBox::SelectionChanged(int Index)
{
    if (FBinding.Guard() || Index < 0 || Index >= count() || !FBinding.Bound())
        return;
    const int32_t value = ValueOfItemIndex(Index);
    // Set before the write: the change it causes comes back through RefreshFromParameter, which
    // then finds the same value and leaves the selection alone.
    FLastValue = value;
    FBinding.Holder()->Parameters()->SetPValueATDigit(uint16_t(ParameterIDNum()), ParameterDigitNum(), float(value));
}

void TMyCustomComboBox::Change()
{
    TFlatBoundT<TMyBaseCustomComboBox>::Change();
    if (ItemIndex() >= 0)
        FLastValue = ValueOfItemIndex(ItemIndex());
}

// ---- spin edit ------------------------------------------------------------------

TMyCustomJediSpinEdit::TMyCustomJediSpinEdit(QWidget *parent) : TFlatBoundT<TMyCustomSpinEdit>(parent)
{
    FBinding.RefreshOnlyWithItem = true;
}

void TMyCustomJediSpinEdit::ApplyLimits(const TParameterItem *Item)
{
    int digitMax = 0;
    // A digit code takes its limits from the code alone, for example 0 to 99 for 1100; the item's
    // own limits apply to the whole value and would not fit a digit.
    if (FlatDigitLimits(ParameterDigitNum(), digitMax)) {
        SetMinValue(0);
        SetMaxValue(digitMax);
        SetCheckMinValue(true);
        SetCheckMaxValue(true);
        return;
    }
    SetMinValue(Item->MinValue());
    SetMaxValue(Item->MaxValue());
    SetCheckMaxValue(Item->MaxValueCheck());
    SetCheckMinValue(Item->MinValueCheck());
}

void TMyCustomJediSpinEdit::RefreshFromParameter()
{
    const TParameterItem *item = FBinding.Item();
    // The edit's own write comes back as a change: the typed text stays.
    if (!item || !item->Used() || FBinding.Guard())
        return;
    // Limits and value are set under the guard, so a TextChanged raised meanwhile does not write
    // back into the parameter.
    const TFlagScope guard(FBinding.GuardFlag());
    ApplyLimits(item);
    const uint16_t digit = ParameterDigitNum();
    // Type and decimals first: the value is shown with them.
    SetValueType(item->ValueType() == t_pvalue_single && digit == 0 ? vtFloat : vtInteger);
    SetDecimal(digit == 0 ? item->ValueDecimalNum() : 0);
    // For the string types neither branch runs: limits, type and decimals are set, but the shown
    // value stays. A digit of a single is shown as an integer by the second branch.
    if (item->ValueType() == t_pvalue_single && digit == 0) {
        SetValue(item->Value());
    } else if (item->ValueType() == t_pvalue_integer || item->ValueType() == t_pvalue_single) {
        int32_t digitValue = 0;
        if (digit == 0)
            SetValue(std::trunc(double(item->Value())));
        else if (item->GetValueATDigit(digit, digitValue))
            SetValue(digitValue);
    }
}

void TMyCustomJediSpinEdit::ShowValueNotRead()
{
    // Keeps TextChanged from writing a number into the parameter because of the placeholder.
    const TFlagScope guard(FBinding.GuardFlag());
    ShowTextWithoutValue(QStringLiteral("-"));
}

void TMyCustomJediSpinEdit::TextChanged()
{
    TFlatBoundT<TMyCustomSpinEdit>::TextChanged();
    TParameterItem *item = FBinding.Item();
    // A guard that is already up means the text comes from the program, not from the user.
    if (FBinding.Guard() || !item || !item->Used())
        return;
    const TFlagScope guard(FBinding.GuardFlag());
    item->SetValueATDigit(ParameterDigitNum(), float(Value()));
}

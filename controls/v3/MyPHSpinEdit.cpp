/*
 * Edits an item's number through a spin edit whose base limits are switched off. Outward,
 * UpdateFromParameter sets format, decimals and value type from the item and then shows its value.
 * Inward, DoSetValue sends each candidate through ClampCandidate, which asks the item's own rules,
 * and only an accepted number reaches the base; WriteValue stores the result by item type. The
 * binding's event lock tells the two directions apart: while it is set, candidates pass unchecked.
 */
#include "MyPHSpinEdit.h"

#include <QKeyEvent>

#include <cmath>

// The base is already constructed here, so Decimal() gives its initial decimals, kept as the
// fallback for settings that do not take them from the item.
TMyPHSpinEditCustom::TMyPHSpinEditCustom(QWidget *parent)
    : TPHEditorT<TMyCustomSpinEdit>(parent), FDecimalNumOrig(Decimal())
{
    SetCheckOptions({});
    SetMinValue(0);
    SetMaxValue(0);
    SetCheckMinValue(false);
    SetCheckMaxValue(false);
}

double TMyPHSpinEditCustom::GetValue() const
{
    return Rules().ValueFromText(EditorText());
}

// ---- refresh --------------------------------------------------------------------

void TMyPHSpinEditCustom::UpdateFromParameter()
{
    RefreshFrame([this](TBaseParamItem *item) {
        ShowItemValue(item);
        AppendUnit(item);
    });
}

void TMyPHSpinEditCustom::ShowItemValue(TBaseParamItem *Item)
{
    const TCompPHSettings *s = FBinding.Settings();
    SetDisplayFormat(s && s->CustomFormatModeOn() ? PHDisplayFormatOfCustomFormat(s->CustomFormatSettings())
                                                  : QString());
    const bool itemDecimals = s && s->CheckDecimalState();
    // Stays -1 for a string item, which has no branch that reads a number.
    double value = -1;
    switch (Item->ParameterType()) {
    case pvt_Float:
        SetDecimal(itemDecimals ? Item->DecimalNum() : FDecimalNumOrig);
        SetValueType(vtFloat);
        Item->GetValueAsFloat(value);
        break;
    case pvt_Integer:
    case pvt_Byte:
        SetDecimal(itemDecimals ? 0 : FDecimalNumOrig);
        SetValueType(vtInteger);
        Item->GetValueAsFloat(value);
        break;
    case pvt_String:
        break;
    }
    SetValue(value);
}

// ---- limits and write -------------------------------------------------------------

double TMyPHSpinEditCustom::ClampToLimits(double v) const
{
    // The base declares the limit check const; a bound edit reports the refusal.
    return const_cast<TMyPHSpinEditCustom *>(this)->ClampCandidate(v);
}

void TMyPHSpinEditCustom::DoSetValue(double v)
{
    const double allowed = ClampToLimits(v);
    // NaN differs from itself, so without the isnan test it would look refused; it is handed on to
    // the base instead.
    if (allowed != v && !std::isnan(v))
        return;
    TPHEditorT<TMyCustomSpinEdit>::DoSetValue(v);
}

double TMyPHSpinEditCustom::ClampCandidate(double v)
{
    TBaseParamItem *item = FBinding.Item();
    // The refresh shows the item's own value, valid or not.
    if (!FBinding.Holder() || !item || FBinding.EventLocked())
        return v;
    FBinding.SetAssigmentValueWrong(false);
    // Returning the current value makes a step on a string item change nothing, and no refusal is
    // reported.
    if (item->ParameterType() == pvt_String)
        return Value();
    // A step never reaches a value the item does not take, also where the item itself
    // would take it and only mark it not valid.
    if (PHNumberRefusal(item, v) == TPHRefusal::None) {
        HideNotAssignedHint();
        return v;
    }
    RefuseValue();
    return Value();
}

void TMyPHSpinEditCustom::WriteValue(TBaseParamItem *Item)
{
    switch (Item->ParameterType()) {
    case pvt_Float:
        Item->SetValueAsFloat(Value());
        break;
    case pvt_Integer:
    case pvt_Byte:
        Item->SetValueAsFloat(IntegerValue());
        break;
    case pvt_String:
        // The number shown for a string item is only a filler, so the typed text itself is
        // written.
        Item->SetValueInStr(EditorText());
        break;
    }
}

void TMyPHSpinEditCustom::keyPressEvent(QKeyEvent *e)
{
    // Accepted whether or not the text was taken, so Enter does not travel on to the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        ConfirmTyped();
        e->accept();
        return;
    }
    TPHEditorT<TMyCustomSpinEdit>::keyPressEvent(e);
}

TValueSpinEdit::TValueSpinEdit(QWidget *parent) : TMyPHSpinEditCustom(parent)
{
    SetUseExternalCPHSettings(true);
}

void TValueSpinEdit::SetDecimal(uint8_t Value)
{
    // Stored even while the item's decimals are in use, so that a later refresh finds it once
    // CheckDecimalState is off.
    SetDecimalNumOrig(Value);
    const TCompPHSettings *s = CPHSettings();
    if (!s || !s->CheckDecimalState())
        TMyPHSpinEditCustom::SetDecimal(Value);
}

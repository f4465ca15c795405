#pragma once

#include "MySpinEdit.h"
#include "PHEditorT.h"

// A spin edit bound to one item of a V3 holder. The base's own limits are off:
// the item's limits take their place, so typing, the spin buttons and the arrow
// keys cannot reach a value outside them (also where the item itself would take
// it and only mark it not valid) nor one outside the item type's range. Float items show the item's decimals (or the custom format's), integer
// and byte items none; a string item shows -1. Enter is kept by the edit.
class TMyPHSpinEditCustom : public TPHEditorT<TMyCustomSpinEdit>
{
    Q_OBJECT
public:
    explicit TMyPHSpinEditCustom(QWidget *parent = nullptr);

    void UpdateFromParameter() override;
    // The decimals given by the designer, used when the settings do not take
    // them from the item.
    uint8_t DecimalNumOrig() const { return FDecimalNumOrig; }
    void SetDecimalNumOrig(uint8_t Value) { FDecimalNumOrig = Value; }

    // Bound: the candidate when the item would take it, else the current value
    // (the refusal is reported). While refreshing, and unbound, the candidate.
    double ClampToLimits(double v) const override;
    // A bound spin edit never raises the base's range error.
    double CheckLimits(bool RaiseOnError, double v) const override { return ClampToLimits(v); }

protected:
    double GetValue() const override;
    // A value the item refuses leaves the text as it is.
    void DoSetValue(double v) override;
    void WriteValue(TBaseParamItem *Item) override;
    void ShowValueNotRead() override { ShowTextWithoutValue(QStringLiteral("-")); }
    void keyPressEvent(QKeyEvent *e) override;

private:
    double ClampCandidate(double v);
    void ShowItemValue(TBaseParamItem *Item);

    uint8_t FDecimalNumOrig;
};

// The value spin edit of the composite parameter row: it shows the row's
// settings (external from the start) and leaves the unit and the hints to the row.
class TValueSpinEdit : public TMyPHSpinEditCustom
{
    Q_OBJECT
public:
    explicit TValueSpinEdit(QWidget *parent = nullptr);

    // Stored as the designer's decimals; shown at once unless the settings take
    // the decimals from the item. Reading gives the decimals shown now.
    void SetDecimal(uint8_t Value);
};

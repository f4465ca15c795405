#pragma once

#include "BaseParamItem.h" // TV3ParamValueType
#include "CompPHSettings.h" // TParamDimUnitMode

#include <QChar>
#include <QString>

// Text rules of the bound controls, as pure functions.

// The blank and unit a bound control appends to a value text: in
// pdum_ShowUnitAuto the unit when the item shows one; in pdum_ShowUnitOn the
// forced unit, for a label even when empty (a trailing blank), for an editor
// (SkipEmptyUnit) only when there is one.
QString PHUnitSuffix(TParamDimUnitMode Mode, bool UnitVisible, const QString &Unit, const QString &ForcedUnit,
                     bool SkipEmptyUnit);
// Text without the suffix the control appended, when it still ends with it.
QString PHTextWithoutAppendedUnit(const QString &Text, const QString &AppendedSuffix);
// The spin edit's display pattern for a custom format: "%[w].Nf" becomes "0."
// followed by N zeros ("0" for N = 0); any other format gives an empty pattern
// (the spin edit's own decimals).
QString PHDisplayFormatOfCustomFormat(const QString &Format);
// Trailing zeros of the fraction removed one by one, then a trailing decimal
// separator ("12.500" -> "12.5", "3.000" -> "3"). A text without the separator
// or with an exponent stays as it is.
QString PHTrimFractionZeros(const QString &Text, QChar DecimalSeparator);
// Whether a number fits the item type once truncated toward zero: 0..255 for
// byte items, 32 bits for integer items; float items a finite number a single holds
// (they travel to the device as singles); string items take any.
bool PHValueFitsType(TV3ParamValueType Type, double Value);

// Why an item does not take a value the user gives it.
enum class TPHRefusal : uint8_t {
    None,
    NotANumber,    // the text of a numeric item reads as no number
    OutsideType,   // beyond what the item's type holds (PHValueFitsType)
    OutsideLimits, // outside the item's limits, also where the item itself would take it
                   // and only mark it not valid
};
// The number, or the text in the user's number format (a string item: the text), held to
// the item's type and limits.
TPHRefusal PHNumberRefusal(TBaseParamItem *Item, double Value);
TPHRefusal PHTextRefusal(TBaseParamItem *Item, const QString &Text);

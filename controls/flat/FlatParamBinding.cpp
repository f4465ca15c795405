/*
 * Ties a control to one parameter item of a holder and builds the text a label shows for such an
 * item. A change of the item reaches the control through the registered link, whose callback runs
 * Refresh and so OnRefresh. Setting the holder or calling Loaded looks the item up by number and
 * moves the link; FLinkedItem remembers where it hangs. The text functions below keep no state and
 * work from the item and settings passed in.
 */
#include "FlatParamBinding.h"

#include "Exceptions.h"
#include "Format.h"
#include "FormatSettings.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <QWidget>

#include <cmath>

TFlatParamBinding::TFlatParamBinding(QWidget *Control) : FControl(Control), FLink(new TParamEventsLink(Control))
{
    FLink->SetOnChanged([this](QObject *, int32_t) { Refresh(); });
}

TFlatParamBinding::~TFlatParamBinding()
{
    Unlink();
    // The link is a child of the control and outlives this member, so its callback, which captures
    // this, has to be cleared here.
    FLink->SetOnChanged(nullptr);
}

TParameterItem *TFlatParamBinding::Item() const
{
    if (!FHolder || FIDNum == -1 || !FHolder->Parameters())
        return nullptr;
    return FHolder->Parameters()->GetItemByPID(FIDNum);
}

void TFlatParamBinding::SetHolder(TParameterHolder *Value)
{
    if (FHolder == Value)
        return;
    Unlink();
    FHolder = Value;
    if (!Value)
        return;
    Link();
    // Without RefreshOnlyWithItem the control is refreshed even when the holder has no such item,
    // so that it can show the absence.
    if (FInitValueAtLoad && (!RefreshOnlyWithItem || Item()))
        Refresh();
}

void TFlatParamBinding::Loaded()
{
    if (!FHolder || FIDNum == -1 || !Item())
        return;
    Link();
    if (RefreshOnlyWithItem)
        Refresh();
}

void TFlatParamBinding::Link()
{
    TParameterItem *item = Item();
    if (!item)
        return;
    // SetParameterIDNum leaves the link in place, so a later Loaded can find another item here;
    // the link must leave the old one first.
    if (FLinkedItem && FLinkedItem != item)
        Unlink();
    item->RegisterLink(FLink);
    FLinkedItem = item;
}

void TFlatParamBinding::Unlink()
{
    // FLinkedItem is a QPointer and turns null when the item is destroyed, so a dead item is not
    // called.
    if (FLinkedItem)
        FLinkedItem->UnRegisterLink(FLink);
    FLinkedItem = nullptr;
}

void TFlatParamBinding::Refresh()
{
    if (OnRefresh)
        OnRefresh();
}

// ---- texts ----------------------------------------------------------------------

namespace {

// Beyond this a float does not convert to a 64-bit integer.
constexpr double FlatInt64Limit = 9.2e18;

QString FlatFormatted(const QString &Format, const TVarRec &Arg)
{
    return ::Format(Format, {Arg}, TFormatSettings::Current());
}

// The value text of a used item at digit 0; empty optional for "-".
std::optional<QString> FlatValueText(const TParameterItem *Item, const TFlatLabelSettings &S)
{
    const bool custom = S.CustomFormatModeOn;
    switch (Item->ValueType()) {
    case t_pvalue_single:
        if (!std::isfinite(Item->Value()))
            return std::nullopt;
        return custom ? FlatFormatted(S.CustomFormat, double(Item->Value())) : Item->ValueInStr();
    case t_pvalue_integer: {
        const double whole = std::trunc(double(Item->Value()));
        // Written as a negated "less than" so that NaN, for which every comparison is false, is
        // turned away together with infinities and too large values.
        if (!(std::fabs(whole) < FlatInt64Limit))
            return std::nullopt;
        return custom ? FlatFormatted(S.CustomFormat, int64_t(whole)) : Item->ValueInStr();
    }
    case t_pvalue_string4:
        return custom ? FlatFormatted(S.CustomFormat, Item->ValueInStr()) : Item->ValueInStr();
    case t_pvalue_string:
        break;
    }
    return Item->ValueInStr();
}

QString FlatWithUnit(const QString &Text, const TParameterItem *Item, const TFlatLabelSettings &S)
{
    const QString unit = Item->ValueUnitDim();
    if (!S.ShowDimUnit || unit.isEmpty() || Item->ValueType() == t_pvalue_string)
        return Text;
    return Text + QLatin1Char(' ') + unit;
}

} // namespace

std::optional<QString> FlatParamLabelText(const TParameterItem *Item, uint16_t Digit, const TFlatLabelSettings &S)
{
    const QString none = QStringLiteral("-");
    if (!Item)
        return none;
    // Tested before Used(), so an unused item still shows its unit.
    if (S.ShowOnlyDimUnit)
        return Item->ValueUnitDim();
    if (!Item->Used())
        return none;
    try {
        if (Digit != 0) {
            int32_t digit = 0;
            if (!Item->GetValueATDigit(Digit, digit))
                return std::nullopt;
            // A custom format gets an int32_t here, also for a parameter of type single, so it has
            // to suit an integer.
            const QString text = FlatFormatted(S.CustomFormatModeOn ? S.CustomFormat : QStringLiteral("%d"), digit);
            return FlatWithUnit(text, Item, S);
        }
        // No text here means a value that cannot be shown and becomes "-"; the nullopt of the
        // digit branch instead tells the caller to keep its caption.
        const std::optional<QString> text = FlatValueText(Item, S);
        return text ? FlatWithUnit(*text, Item, S) : none;
    } catch (const EConvertError &) {
        return none;
    }
}

bool FlatDigitLimits(uint16_t Digit, int &Max)
{
    switch (Digit) {
    case 1:
    case 2:
    case 3:
    case 4:
        Max = 9;
        return true;
    case 11:
    case 1100:
        Max = 99;
        return true;
    default:
        return false;
    }
}

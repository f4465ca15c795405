/*
 * Decides whether a part driven by a parameter item should be enabled, disabled or left alone.
 * EvaluateEnabledUsedMode picks the rule by the mode, and for the on/off value mode by the item's
 * type: numbers are compared as numbers, strings as text. Nothing is changed here; the caller gets
 * a verdict and applies it.
 */
#include "EnabledUsedModeEvaluator.h"

#include "BaseParamItem.h"
#include "CompPHSettings.h"
#include "Format.h"
#include "FormatSettings.h"
#include "ParameterHolderV3.h"

#include <optional>

namespace {

TEnabledUsedModeVerdict EnabledUsedVerdictOf(bool aEnabled)
{
    return aEnabled ? TEnabledUsedModeVerdict::Enable : TEnabledUsedModeVerdict::Disable;
}

// The text as a number in the user's format, its first '.' read as the user's
// decimal separator; none when it does not read.
std::optional<double> EnabledUsedModeNumber(QString aText, const TFormatSettings &aFormat)
{
    const qsizetype dot = aText.indexOf(QLatin1Char('.'));
    // With a comma as the user's separator, "1.5" becomes "1,5" and reads as 1.5. Only the first
    // dot is replaced; any later one stays for the conversion to accept or refuse.
    if (dot >= 0)
        aText[dot] = aFormat.DecimalSeparator;
    double value = 0;
    if (!TryStrToFloat(aText, value, aFormat))
        return std::nullopt;
    return value;
}

TEnabledUsedModeVerdict EnabledUsedByNumber(const TCompPHSEnabledUsedMode &aSettings, TBaseParamItem &aItem)
{
    double value = 0;
    // An item that gives no number leaves the driven part as it is, whatever the settings hold.
    if (!aItem.GetValueAsFloat(value))
        return TEnabledUsedModeVerdict::Unchanged;
    const TFormatSettings format = TFormatSettings::Current();
    const std::optional<double> on = EnabledUsedModeNumber(aSettings.ParamOnValue(), format);
    const std::optional<double> off = EnabledUsedModeNumber(aSettings.ParamOffValue(), format);
    if (on && off) {
        // The on value is tested first, so it wins when both texts give the same number. With on
        // "1" and off "0", the value 1 enables, 0 disables and 2 changes nothing.
        if (value == *on)
            return TEnabledUsedModeVerdict::Enable;
        return value == *off ? TEnabledUsedModeVerdict::Disable : TEnabledUsedModeVerdict::Unchanged;
    }
    if (on)
        return EnabledUsedVerdictOf(value == *on);
    // With only the off value there is always a decision: for off "0" the value 5 enables and 0
    // disables.
    if (off)
        return EnabledUsedVerdictOf(value != *off);
    return TEnabledUsedModeVerdict::Unchanged;
}

TEnabledUsedModeVerdict EnabledUsedByText(const TCompPHSEnabledUsedMode &aSettings, TBaseParamItem &aItem)
{
    // The comparison is case-sensitive and does not trim, so "On" does not match "on".
    const QString text = aItem.ValueInStr();
    const QString on = aSettings.ParamOnValue();
    const QString off = aSettings.ParamOffValue();
    if (!on.isEmpty() && !off.isEmpty()) {
        if (text == on)
            return TEnabledUsedModeVerdict::Enable;
        return text == off ? TEnabledUsedModeVerdict::Disable : TEnabledUsedModeVerdict::Unchanged;
    }
    if (!on.isEmpty())
        return EnabledUsedVerdictOf(text == on);
    if (!off.isEmpty())
        return EnabledUsedVerdictOf(text != off);
    return TEnabledUsedModeVerdict::Unchanged;
}

} // namespace

TEnabledUsedModeVerdict EvaluateEnabledUsedMode(const TCompPHSEnabledUsedMode &Settings,
                                                const TParameterHolderV3 &Holder, TBaseParamItem &Item)
{
    switch (Settings.UsedMode()) {
    case tcpeUMode_UsedEnabledState:
        // Both must hold: an enabled item still gives Disable when the holder does not allow
        // editing it.
        return EnabledUsedVerdictOf(Item.Enabled() && Holder.GetVersionEditable(&Item));
    case tcpeUMode_UsedUsedState:
        return EnabledUsedVerdictOf(Item.Used() && Holder.GetVersionUseable(&Item));
    case tcpeUMode_UsedParamOnOffValueState:
        if (Item.ParameterType() == pvt_String)
            return EnabledUsedByText(Settings, Item);
        return EnabledUsedByNumber(Settings, Item);
    default:
        return TEnabledUsedModeVerdict::Unchanged;
    }
}

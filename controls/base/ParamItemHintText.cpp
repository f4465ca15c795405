/*
 * Turns a parameter item's value limits into the text its hint shows. BuildPossibleValuesText and
 * BuildNotValidText both take the rules from ParamHintRuleList, which picks the ones to show and
 * has ParamHintRuleText write each by its class. Numeric bounds end either as a date and time or
 * in FormatLimitValue, which can also be called by itself for a single value. Nothing is kept here
 * between calls.
 */
#include "ParamItemHintText.h"

#include "BaseParamItem.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "ValueLimitLists.h"

#include <QCoreApplication>

#include <cmath>
#include <exception>

namespace {

QString ParamHintTr(const char *text)
{
    return QCoreApplication::translate("TMyParamItemHintWindow", text);
}

// TDateTime values that name a day between the years 1 and 9999.
bool ParamHintIsDateTime(double value)
{
    // NaN and infinity are refused first. The upper bound is exclusive, so 2958465.75, which is
    // 18:00 on the last day of 9999, still passes.
    return std::isfinite(value) && value >= -693593.0 && value < 2958466.0;
}

// One bound of a numeric rule as the hint shows it.
struct TParamHintBound
{
    double Value;
    uint8_t UnitCode;
};

QString ParamHintBoundText(const TBaseParamItem *item, const TLimitHintOptions &options, TParamHintBound bound,
                           bool asDateTime)
{
    if (asDateTime)
        return DateTimeToStr(bound.Value, TFormatSettings::Current());
    return FormatLimitValue(item, options, bound.UnitCode, bound.Value);
}

// The bound as the item's value type holds it (integer and byte bounds as whole numbers).
double ParamHintTypedBound(TV3ParamValueType type, double value)
{
    if (type == pvt_Integer)
        return LimitTruncToInt32(value);
    if (type == pvt_Byte)
        return LimitTruncToByte(value);
    return value;
}

QString ParamHintNumericRule(const TBaseParamItem *item, const TLimitHintOptions &options,
                             const TNumTypeMaxMinLimitItem *rule)
{
    const TV3ParamValueType type = item->ParameterType();
    const TParamHintBound min{ParamHintTypedBound(type, rule->MinValueInFloat()), rule->MinValueUnitCode()};
    const TParamHintBound max{ParamHintTypedBound(type, rule->MaxValueInFloat()), rule->MaxValueUnitCode()};
    const bool both = rule->MinValueCheckOn() && rule->MaxValueCheckOn();
    // A date is shown for both bounds or for neither: in a two-sided range, one bound that names
    // no day makes both print as plain numbers.
    const bool asDateTime = type == pvt_Float && item->ValueInDateTimeModeOn() && ParamHintIsDateTime(max.Value)
                            && (!both || ParamHintIsDateTime(min.Value));
    // An equal rule keeps its value in the maximum, and this mode wins even when both checks are
    // on.
    if (rule->EqModeOn())
        return ParamHintBoundText(item, options, max, asDateTime);
    if (both)
        return ParamHintBoundText(item, options, min, asDateTime) + QStringLiteral("..")
               + ParamHintBoundText(item, options, max, asDateTime);
    // At most one of the two checks is on from here, so the parts need no separator; with neither
    // on, the text stays empty.
    QString text;
    if (rule->MinValueCheckOn())
        text += ParamHintTr("greater than ") + ParamHintBoundText(item, options, min, asDateTime);
    if (rule->MaxValueCheckOn())
        text += ParamHintTr("less than ") + ParamHintBoundText(item, options, max, asDateTime);
    return text;
}

QString ParamHintRuleText(const TBaseParamItem *item, const TLimitHintOptions &options,
                          const TBaseMaxMinEqLimitItem *rule)
{
    if (const auto *eq = dynamic_cast<const TStringParamEqualLimitItem *>(rule))
        return eq->EqualValue();
    if (const auto *range = dynamic_cast<const TStringParamMaxMinLimitItem *>(rule))
        return QString(range->MinValue()) + QStringLiteral("..") + QString(range->MaxValue());
    if (const auto *numeric = dynamic_cast<const TNumTypeMaxMinLimitItem *>(rule))
        return ParamHintNumericRule(item, options, numeric);
    return QString();
}

QString ParamHintRuleList(const TBaseParamItem *item, const TLimitHintOptions &options)
{
    const TBaseMaxMinEqLimitItems *limits = item->ValueLimits();
    // Null while no dependence is in force, or when no refusing rule is reported; the loop then
    // goes through the whole list.
    TBaseMaxMinEqLimitItem *refused =
        item->IsValueLimitsDependenceModeOn() ? limits->LastNotInLimitsSelectedLimitItem() : nullptr;
    QString list;
    for (int32_t i = 0; i < limits->Count(); ++i) {
        // A refusing rule takes the place of the first entry and ends the loop after one pass, but
        // it is still listed only if its check is on.
        TBaseMaxMinEqLimitItem *rule = refused ? refused : limits->GetItem(i);
        if (rule && rule->LimitCheckOn()) {
            if (!list.isEmpty())
                list += QStringLiteral(", ");
            list += ParamHintRuleText(item, options, rule);
        }
        if (refused)
            break;
    }
    return list;
}

} // namespace

QString FormatLimitValue(const TBaseParamItem *item, const TLimitHintOptions &options, uint8_t unitCode,
                         double value)
{
    const TFormatSettings fs = TFormatSettings::Current();
    QString text = FloatToStr(value, fs);
    if (!options.ShowUnitStr || !item || !item->UnitCodeTableComp() || !item->ValueUnitVisible())
        return text;
    if (options.ShowUnitInParamItemUnit && item->ValueConverterComp()) {
        double converted = 0;
        // Number and unit code change together, and only on success; after a failed conversion the
        // original value keeps its original unit.
        if (item->ValueConverterComp()->ConvertValueByUnitCode(value, unitCode, item->ValueUnitCode(), converted)) {
            text = FloatToStr(converted, fs);
            unitCode = item->ValueUnitCode();
        }
    }
    const QString unit = item->UnitCodeTableComp()->GetUnitStrByUnitCode(unitCode);
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}

QString BuildPossibleValuesText(const TBaseParamItem *item, const TLimitHintOptions &options)
{
    if (!item || !item->ValueLimits())
        return QString();
    try {
        return ParamHintRuleList(item, options);
    } catch (const std::exception &) {
        return QString();
    }
}

QString BuildNotValidText(const TBaseParamItem *item, const TLimitHintOptions &options)
{
    if (!item || !item->ValueLimits())
        return QString();
    try {
        QString text = ParamHintTr("Value is Not Valid!") + QStringLiteral("\r\n") + ParamHintTr("The possible values is:");
        const QString list = ParamHintRuleList(item, options);
        // A text range from A to F and an equal value X give " [A..F, X]"; with no rule on, the
        // brackets are left out and the heading stands alone.
        if (!list.isEmpty())
            text += QStringLiteral(" [") + list + QLatin1Char(']');
        return text;
    } catch (const std::exception &) {
        return QString();
    }
}

/*
 * Shapes the value and unit text of bound controls and decides whether an entered value may go
 * into an item. One function builds the unit suffix and another cuts it, so the caller must keep
 * the exact string it appended. Refusals run as a chain: text is parsed to a number, which is held
 * to the item's type, then its limits, and the first failure is the answer.
 */
#include "PHValueText.h"

#include "Format.h"
#include "FormatSettings.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

QString PHUnitSuffix(TParamDimUnitMode Mode, bool UnitVisible, const QString &Unit, const QString &ForcedUnit,
                     bool SkipEmptyUnit)
{
    // Auto looks only at UnitVisible and Unit, On only at ForcedUnit, so On can give a suffix
    // while UnitVisible is false.
    switch (Mode) {
    case pdum_ShowUnitAuto:
        if (UnitVisible && !Unit.isEmpty())
            return QLatin1Char(' ') + Unit;
        return QString();
    case pdum_ShowUnitOn:
        if (SkipEmptyUnit && ForcedUnit.isEmpty())
            return QString();
        return QLatin1Char(' ') + ForcedUnit;
    default:
        return QString();
    }
}

QString PHTextWithoutAppendedUnit(const QString &Text, const QString &AppendedSuffix)
{
    if (AppendedSuffix.isEmpty() || !Text.endsWith(AppendedSuffix))
        return Text;
    return Text.chopped(AppendedSuffix.size());
}

QString PHDisplayFormatOfCustomFormat(const QString &Format)
{
    // Anchored at both ends: "%8.2f" yields "0.00", while "%.2e" or text around the specifier does
    // not match.
    static const QRegularExpression fixed(QStringLiteral("^%\\d*\\.(\\d+)f$"));
    const QRegularExpressionMatch m = fixed.match(Format);
    if (!m.hasMatch())
        return QString();
    const int decimals = m.captured(1).toInt();
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

QString PHTrimFractionZeros(const QString &Text, QChar DecimalSeparator)
{
    // Without this check "100" would shrink to "1" and "1.5E10" to "1.5E1".
    if (!Text.contains(DecimalSeparator) || Text.contains(QLatin1Char('E'), Qt::CaseInsensitive))
        return Text;
    QString trimmed = Text;
    while (trimmed.endsWith(QLatin1Char('0')))
        trimmed.chop(1);
    if (trimmed.endsWith(DecimalSeparator))
        trimmed.chop(1);
    return trimmed;
}

bool PHValueFitsType(TV3ParamValueType Type, double Value)
{
    // Truncation lets 255.9 and -0.5 pass as bytes, while 256 fails; NaN fails every range
    // comparison below.
    const double whole = std::trunc(Value);
    switch (Type) {
    case pvt_Byte:
        return whole >= 0 && whole <= 255;
    case pvt_Integer:
        return whole >= double(std::numeric_limits<int32_t>::min())
               && whole <= double(std::numeric_limits<int32_t>::max());
    case pvt_Float:
        return std::isfinite(Value) && std::fabs(Value) <= double(std::numeric_limits<float>::max());
    default:
        return true;
    }
}

TPHRefusal PHNumberRefusal(TBaseParamItem *Item, double Value)
{
    if (Item->ParameterType() != pvt_String && !PHValueFitsType(Item->ParameterType(), Value))
        return TPHRefusal::OutsideType;
    return Item->NewValueIsPossibleAssignIn(Value) ? TPHRefusal::None : TPHRefusal::OutsideLimits;
}

TPHRefusal PHTextRefusal(TBaseParamItem *Item, const QString &Text)
{
    // A string item's text is never parsed, so it cannot be refused as NotANumber.
    if (Item->ParameterType() == pvt_String)
        return Item->NewValueIsPossibleAssignIn(Text) ? TPHRefusal::None : TPHRefusal::OutsideLimits;
    double number = 0;
    if (!TryStrToFloat(Text, number, TFormatSettings::Current()))
        return TPHRefusal::NotANumber;
    return PHNumberRefusal(Item, number);
}

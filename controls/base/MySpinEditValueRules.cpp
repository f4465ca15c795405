/*
 * Turns a spin edit's text into a double and back and applies the edit's limits, without touching
 * a widget. ValueFromText picks a parser by ValueType and falls back to MinValue; TextFromValue,
 * or FocusedText for a focused float, goes the other way. Neither direction clamps: ClampToLimits
 * and CheckLimits are separate steps. The settings fields are read on each call, so a changed
 * separator or limit counts from the next one.
 */
#include "MySpinEditValueRules.h"

#include "Format.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace {

// The text without an exponent mark that no digit follows yet ("1E", "1e+").
QString SpinRulesWithoutOpenExponent(QString text)
{
    // The sign goes only when an exponent mark stands before it: "1E-" gives "1", while "5-" stays
    // whole.
    if (text.endsWith(QLatin1Char('+')) || text.endsWith(QLatin1Char('-'))) {
        const QString rest = text.left(text.size() - 1);
        if (rest.endsWith(QLatin1Char('E'), Qt::CaseInsensitive))
            return rest.left(rest.size() - 1);
    }
    if (text.endsWith(QLatin1Char('E'), Qt::CaseInsensitive))
        text.chop(1);
    return text;
}

bool SpinRulesParseFinite(const QString &text, double &value, const TFormatSettings &fs)
{
    // A NaN would pass ClampToLimits unmoved, since comparisons with it are false, so a non-finite
    // result counts as a failed parse.
    return TryStrToFloat(text, value, fs) && std::isfinite(value);
}

int64_t SpinRulesSaturatedInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this literal is 2^63, the first value that does not fit; casting it would be
    // undefined behaviour.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

} // namespace

QString TMySpinEditValueRules::WithoutThousands(const QString &text) const
{
    // With equal separators the removal would also take the decimal one and turn "1,5" into "15".
    if (Settings.ThousandSeparator == Settings.DecimalSeparator)
        return text;
    return QString(text).remove(Settings.ThousandSeparator);
}

double TMySpinEditValueRules::ValueFromText(const QString &text) const
{
    double value = 0;
    int64_t whole = 0;
    // A sign typed over the whole text starts a new number: it is no invalid text.
    if (text.trimmed() == QLatin1String("-"))
        return 0;
    switch (ValueType) {
    case vtInteger:
        return TryStrToInt64(WithoutThousands(text), whole) ? double(whole) : RoundedMinValue();
    case vtHex:
        // The "$" marks the digits as hexadecimal: "1F" reads as 31.
        return TryStrToInt64(QLatin1Char('$') + text, whole) ? double(whole) : RoundedMinValue();
    case vtFloat:
        break;
    }
    // Only with a DisplayFormat are foreign characters dropped, so "12 mm" then reads as 12;
    // without one it falls back to MinValue.
    const QString number = DisplayFormat.isEmpty() ? SpinRulesWithoutOpenExponent(WithoutThousands(text))
                                                   : TextToValueText(text);
    return SpinRulesParseFinite(number, value, Settings) ? value : MinValue;
}

QString TMySpinEditValueRules::TextToValueText(const QString &text) const
{
    const QChar ds = Settings.DecimalSeparator;
    const QChar ts = Settings.ThousandSeparator;
    QString t = WithoutThousands(text.trimmed());
    if (ds != QLatin1Char('.') && ts != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), ds);
    if (ds != QLatin1Char(',') && ts != QLatin1Char(','))
        t.replace(QLatin1Char(','), ds);
    QString kept;
    // Letters of a unit can leave a stray exponent mark: "5 EUR" is kept as "5E", which the next
    // step cuts to "5".
    for (const QChar c : t)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == ds || c == QLatin1Char('E') || c == QLatin1Char('e'))
            kept += c;
    kept = SpinRulesWithoutOpenExponent(kept);
    if (kept.isEmpty())
        return QStringLiteral("0");
    if (kept == QLatin1String("-"))
        return QStringLiteral("-0");
    return kept;
}

QString TMySpinEditValueRules::TextFromValue(double value, bool negativeSign) const
{
    const TFloatFormat kind = Thousands ? TFloatFormat::ffNumber : TFloatFormat::ffFixed;
    QString text;
    // A hex value is rounded, saturated to 64 bits and then shown as its two's complement bits, so
    // a negative value carries no minus sign of its own.
    if (ValueType == vtFloat && !DisplayFormat.isEmpty())
        text = FormatFloat(DisplayFormat, value, Settings);
    else if (ValueType == vtFloat)
        text = FloatToStrF(value, kind, 15, Decimal, Settings);
    else if (ValueType == vtHex)
        text = IntToHex(uint64_t(SpinRulesSaturatedInt64(RoundTiesEven(value))), 1);
    else
        text = FloatToStrF(value, kind, 15, 0, Settings);
    if (negativeSign && !text.isEmpty() && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('-'));
    return text;
}

QString TMySpinEditValueRules::FocusedText(double value) const
{
    // Decimal 3 gives the pattern "0.000"; 0 gives "0" without a separator.
    const QString pattern =
        Decimal == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(Decimal, QLatin1Char('0'));
    return FormatFloat(pattern, value, Settings);
}

double TMySpinEditValueRules::ClampToLimits(double value) const
{
    double result = value;
    // A limit whose check is off is skipped here, though MinValue still serves ValueFromText as
    // its fallback.
    if (CheckMinValue && value < MinValue)
        result = MinValue;
    if (CheckMaxValue && value > MaxValue)
        result = MaxValue;
    return result;
}

double TMySpinEditValueRules::CheckLimits(bool raiseOnError, double value) const
{
    const double clamped = ClampToLimits(value);
    // A NaN differs from itself, so it raises here too, although ClampToLimits returns it unmoved.
    if ((CheckMinValue || CheckMaxValue) && raiseOnError && clamped != value)
        throw ERangeError(RangeErrorText());
    return clamped;
}

QString TMySpinEditValueRules::RangeErrorText() const
{
    return ::Format(QCoreApplication::translate("TMyBaseSpinEdit", "Value must be between %0:g and %1:g"),
                  {MinValue, MaxValue}, Settings);
}

double TMySpinEditValueRules::RoundTiesEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    // Only exact halves get here: 3.5 has the odd floor 3 and gives 4, -2.5 has the odd floor -3
    // and gives -2.
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

int32_t TMySpinEditValueRules::IntegerValueOf(double value, double minValue)
{
    // The fallback is rounded while an ordinary value is truncated: a NaN with minimum 2.6 gives
    // 3, the value 2.6 gives 2.
    if (std::isnan(value))
        value = std::isnan(minValue) ? 0 : RoundTiesEven(minValue);
    const double whole = std::trunc(value);
    if (whole >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (whole <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(whole);
}

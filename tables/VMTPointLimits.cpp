/*
 * Judges whether a linearisation point lies within the given bounds and words the refusal for the
 * user. CheckVMTPointLimits gives a fault code, and VMTPointFaultText turns that code into a
 * sentence with the matching value, unit and range. Nothing is kept between the two calls, so the
 * text is right only when it gets the same point and limits as the check.
 */
#include "VMTPointLimits.h"

#include "Format.h"

#include <QCoreApplication>
#include <cmath>

namespace {

QString VMTLimitsTr(const char *aText) { return QCoreApplication::translate("TVMTPointLimits", aText); }

// Seven significant digits: what a single-precision point holds.
QString VMTLimitNumber(double aValue)
{
    return FloatToStrF(aValue, TFloatFormat::ffGeneral, 7, 0, TFormatSettings::Invariant());
}

QString VMTLimitWithUnit(double aValue, const QString &aUnit)
{
    return aUnit.isEmpty() ? VMTLimitNumber(aValue) : VMTLimitNumber(aValue) + QLatin1Char(' ') + aUnit;
}

// Both bounds belong to the range: with 0 ... 3000, 3000 passes and 3000.5 does not.
bool VMTWithin(double aValue, double aMin, double aMax) { return aValue >= aMin && aValue <= aMax; }

} // namespace

TVMTPointFault CheckVMTPointLimits(const TVMTPointLimits &aLimits, double aInput, double aOutput)
{
    // Tested before the range, because NaN fails both comparisons in VMTWithin and would be told
    // as a value outside the bounds.
    if (!std::isfinite(aInput))
        return TVMTPointFault::InputNotNumber;
    if (!VMTWithin(aInput, aLimits.InputMin, aLimits.InputMax))
        return TVMTPointFault::InputOutside;
    if (!std::isfinite(aOutput))
        return TVMTPointFault::OutputNotNumber;
    if (!VMTWithin(aOutput, aLimits.OutputMin, aLimits.OutputMax))
        return TVMTPointFault::OutputOutside;
    return TVMTPointFault::None;
}

QString VMTPointFaultText(TVMTPointFault aFault, int32_t aPoint, double aInput, double aOutput,
                          const TVMTPointLimits &aLimits)
{
    const bool input = aFault == TVMTPointFault::InputNotNumber || aFault == TVMTPointFault::InputOutside;
    const double value = input ? aInput : aOutput;
    const QString &unit = input ? aLimits.InputUnit : aLimits.OutputUnit;
    const double min = input ? aLimits.InputMin : aLimits.OutputMin;
    const double max = input ? aLimits.InputMax : aLimits.OutputMax;
    switch (aFault) {
    case TVMTPointFault::None: return QString();
    case TVMTPointFault::InputNotNumber:
    case TVMTPointFault::OutputNotNumber:
        return (input ? VMTLimitsTr("Point %1: the input value %2 is not a number the device can take.")
                      : VMTLimitsTr("Point %1: the output value %2 is not a number the device can take."))
            .arg(aPoint)
            .arg(VMTLimitNumber(value));
    // One arg call fills %2 to %4 in a single pass, so a percent sign with a digit in a unit text
    // is not taken for a placeholder.
    case TVMTPointFault::InputOutside:
    case TVMTPointFault::OutputOutside:
        return (input ? VMTLimitsTr("Point %1: the input value %2 is outside what the device measures (%3 ... %4).")
                      : VMTLimitsTr("Point %1: the output value %2 is outside what the device takes (%3 ... %4)."))
            .arg(aPoint)
            .arg(VMTLimitWithUnit(value, unit), VMTLimitNumber(min), VMTLimitWithUnit(max, unit));
    }
    return QString();
}

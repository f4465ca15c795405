#pragma once

#include "Exceptions.h"
#include "FormatSettings.h"

#include <QFlags>
#include <QString>
#include <cstdint>

enum TMySpinValueType : uint8_t { vtInteger, vtFloat, vtHex };

// When a spin edit applies its limits, and whether it crops silently.
enum TMyCheckOption : uint8_t { coCheckOnChange = 1, coCheckOnExit = 2, coCropBeyondLimit = 4 };
Q_DECLARE_FLAGS(TMyCheckOptions, TMyCheckOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMyCheckOptions)

// A value outside a spin edit's limits.
class ERangeError : public Exception
{
public:
    using Exception::Exception;
};

// How a spin edit turns its text into a value and a value into its text, and
// how it applies its limits. Separators come from Settings.
class TMySpinEditValueRules
{
public:
    TMySpinValueType ValueType = vtInteger;
    double MinValue = 0;
    double MaxValue = 0;
    bool CheckMinValue = false;
    bool CheckMaxValue = false;
    uint8_t Decimal = 2;       // decimals of a float without DisplayFormat
    QString DisplayFormat;     // FormatFloat pattern of a float while not focused
    bool Thousands = false;    // thousand separators in the text
    TFormatSettings Settings;

    // The value the text stands for. Text that is no number of the kind reads as
    // MinValue (rounded for the integer kinds), and so does a float that is not
    // finite ("NAN", "INF"); with DisplayFormat the text first goes through
    // TextToValueText. A trailing exponent mark ("1E", "1E-") is ignored. A lone
    // "-" reads 0: it is the start of a negative number.
    double ValueFromText(const QString &text) const;
    // The text of the value (not clamped here). With negativeSign a text that does
    // not begin with "-" gets one (a typed lone "-" shows as "-0").
    QString TextFromValue(double value, bool negativeSign) const;
    // The float text shown while focused with a DisplayFormat: Decimal decimals.
    QString FocusedText(double value) const;
    // Trimmed, without thousand separators, "." and "," read as the decimal
    // separator where neither separator is one, only digits, signs, the decimal
    // separator and the exponent kept; empty reads "0", a lone "-" reads "-0".
    QString TextToValueText(const QString &text) const;

    // The value moved inside the switched-on limits (the maximum wins when they cross).
    double ClampToLimits(double value) const;
    // ClampToLimits; with raiseOnError and a check on, a value it moves raises
    // ERangeError "Value must be between <min> and <max>".
    double CheckLimits(bool raiseOnError, double value) const;
    QString RangeErrorText() const;

    // Nearest integer, ties to the even one, independent of the FPU mode.
    static double RoundTiesEven(double value);
    // The value truncated toward zero, saturated to 32 bits; NaN gives the rounded minValue.
    static int32_t IntegerValueOf(double value, double minValue);

private:
    QString WithoutThousands(const QString &text) const;
    double RoundedMinValue() const { return RoundTiesEven(MinValue); }
};

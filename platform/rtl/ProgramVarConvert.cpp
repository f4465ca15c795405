#include "ProgramVarConvert.h"

#include "Format.h"

#include <cmath>

bool ProgramVarR8FromStr(const QString &aText, QChar aUserDecimalSeparator,
                         const TFormatSettings &aProgramSettings, double &aValue)
{
    QString text = aText;
    if (aUserDecimalSeparator != aProgramSettings.DecimalSeparator)
        text.replace(aUserDecimalSeparator, aProgramSettings.DecimalSeparator);
    double value = 0;
    // The variant conversion this stands for knows no NaN or infinity texts.
    if (!TryStrToFloat(text, value, aProgramSettings) || !std::isfinite(value))
        return false;
    aValue = value;
    return true;
}

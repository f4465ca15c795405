#include "TableXmlNumbers.h"

#include "Format.h"

#include <QLocale>
#include <cmath>

QString TableXmlNumber(double Value, QChar DecimalSeparator)
{
    QString text = QString::number(Value, 'g', QLocale::FloatingPointShortest);
    if (DecimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), DecimalSeparator);
    return text;
}

bool ReadTableNumberText(const QString &Text, const QString &Separators, double &Value)
{
    for (const QChar sep : Separators) {
        TFormatSettings fs = TFormatSettings::Invariant();
        fs.DecimalSeparator = sep;
        double v = 0;
        if (TryStrToFloat(Text, v, fs)) {
            if (!std::isfinite(v))
                return false;
            Value = v;
            return true;
        }
    }
    return false;
}

bool ReadTableXmlNumber(const pugi::xml_attribute &Attr, const QString &Separators, double &Value)
{
    return ReadTableNumberText(QString::fromUtf8(Attr.value()), Separators, Value);
}

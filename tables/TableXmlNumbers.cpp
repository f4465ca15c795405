/*
 * Converts table numbers to and from text, and moves a value with its unit text and unit code
 * between a node and memory. The double, single and attribute readers all share
 * ReadTableNumberText. A bad unit code is tolerated by ReadTableXmlValue but reported by
 * ReadTableXmlUnitCode.
 */
#include "TableXmlNumbers.h"

#include "Format.h"
#include "SingleValue.h"
#include "V3XmlValues.h"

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
    // Separators are tried in order and the first successful parse decides: with ".,", the comma
    // gets its turn only if the point fails. An infinite or NaN result ends the search, and an
    // empty list returns false.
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

QString TableSingleText(float Value, QChar DecimalSeparator)
{
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.DecimalSeparator = DecimalSeparator;
    return FloatToStr(double(Value), fs);
}

bool ReadTableSingleText(const QString &Text, const QString &Separators, float &Value)
{
    double v = 0;
    return ReadTableNumberText(Text, Separators, v) && TryToSingle(v, Value);
}

bool ReadTableXmlNumber(const pugi::xml_attribute &Attr, const QString &Separators, double &Value)
{
    // pugixml gives an empty string for a missing attribute, so that case arrives as empty text.
    return ReadTableNumberText(QString::fromUtf8(Attr.value()), Separators, Value);
}

void WriteTableXmlValue(pugi::xml_node Node, const TTableXmlNames &Names, double Value, const QString &Unit,
                        uint8_t Code, bool ShowUnit, QChar DecimalSeparator)
{
    Node.append_attribute(Names.Value) = TableXmlNumber(Value, DecimalSeparator).toUtf8().constData();
    if (!ShowUnit)
        return;
    Node.append_attribute(Names.Unit) = Unit.toUtf8().constData();
    Node.append_attribute(Names.UnitCode) = uint32_t(Code);
}

TTablePointValue ReadTableXmlValue(const pugi::xml_node &Node, const TTableXmlNames &Names, const QString &Separators,
                                   bool *Readable)
{
    TTablePointValue v;
    // A missing value is not an error. Readable is only ever cleared, so the caller sets it to
    // true first and can share it across several calls.
    if (const pugi::xml_attribute a = Node.attribute(Names.Value); a && !ReadTableXmlNumber(a, Separators, v.Value)) {
        v.Value = 0;
        if (Readable)
            *Readable = false;
    }
    if (const pugi::xml_attribute a = Node.attribute(Names.Unit))
        v.UnitStr = QString::fromUtf8(a.value());
    // A code such as 256 parses but fails the range test, so v keeps its initial code and Readable
    // is not touched.
    int32_t code = 0;
    if (const pugi::xml_attribute a = Node.attribute(Names.UnitCode);
        a && TryStrToInt(QString::fromUtf8(a.value()), code) && code >= 0 && code <= 255)
        v.UnitCode = uint8_t(code);
    return v;
}

bool ReadTableXmlUnitCode(const pugi::xml_node &Node, const char *Name, uint8_t &Code)
{
    // Cleared first, so a rejected code such as 300 returns false with Code at 0.
    Code = 0;
    if (!V3Xml::HasAttr(Node, Name))
        return true;
    int64_t v = 0;
    if (!V3Xml::ReadIntRange(Node, Name, 0, 255, v))
        return false;
    Code = uint8_t(v);
    return true;
}

#include "V3XmlValues.h"

#include "Format.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace V3Xml {

namespace {

pugi::xml_attribute Attr(pugi::xml_node Node, const char *Name)
{
    pugi::xml_attribute a = Node.attribute(Name);
    if (!a)
        a = Node.append_attribute(Name);
    return a;
}

} // namespace

void SetText(pugi::xml_node Node, const char *Name, const QString &Value)
{
    Attr(Node, Name).set_value(Value.toUtf8().constData());
}

void SetInt(pugi::xml_node Node, const char *Name, int64_t Value)
{
    Attr(Node, Name).set_value(QByteArray::number(static_cast<qlonglong>(Value)).constData());
}

void SetBool(pugi::xml_node Node, const char *Name, bool Value)
{
    Attr(Node, Name).set_value(Value ? "true" : "false");
}

void SetReal(pugi::xml_node Node, const char *Name, double Value)
{
    SetText(Node, Name, RealText(Value));
}

QString RealText(double Value)
{
    return FloatToStr(Value, TFormatSettings::Invariant());
}

bool HasAttr(const pugi::xml_node &Node, const char *Name)
{
    return static_cast<bool>(Node.attribute(Name));
}

bool ReadText(const pugi::xml_node &Node, const char *Name, QString &Value)
{
    const pugi::xml_attribute a = Node.attribute(Name);
    if (!a)
        return false;
    Value = QString::fromUtf8(a.value());
    return true;
}

bool ReadInt64(const pugi::xml_node &Node, const char *Name, int64_t &Value)
{
    const pugi::xml_attribute a = Node.attribute(Name);
    if (!a)
        return false;
    const char *text = a.value();
    const char *end = text + std::strlen(text);
    int64_t v = 0;
    const auto [ptr, ec] = std::from_chars(text, end, v, 10);
    if (ec != std::errc() || ptr != end || ptr == text)
        return false;
    Value = v;
    return true;
}

bool ReadIntRange(const pugi::xml_node &Node, const char *Name, int64_t Low, int64_t High, int64_t &Value)
{
    int64_t v = 0;
    if (!ReadInt64(Node, Name, v) || v < Low || v > High)
        return false;
    Value = v;
    return true;
}

bool ReadInt(const pugi::xml_node &Node, const char *Name, int32_t &Value)
{
    int64_t v = 0;
    if (!ReadIntRange(Node, Name, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    Value = static_cast<int32_t>(v);
    return true;
}

bool ReadBool(const pugi::xml_node &Node, const char *Name, bool &Value)
{
    const pugi::xml_attribute a = Node.attribute(Name);
    if (!a)
        return false;
    if (std::strcmp(a.value(), "true") == 0) {
        Value = true;
        return true;
    }
    if (std::strcmp(a.value(), "false") == 0) {
        Value = false;
        return true;
    }
    return false;
}

bool ReadBoolAnyCase(const pugi::xml_node &Node, const char *Name, bool &Value)
{
    const pugi::xml_attribute a = Node.attribute(Name);
    if (!a)
        return false;
    const QString text = QString::fromUtf8(a.value());
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    return false;
}

bool ReadReal(const pugi::xml_node &Node, const char *Name, double &Value)
{
    const pugi::xml_attribute a = Node.attribute(Name);
    if (!a)
        return false;
    double v = 0;
    if (!TryStrToFloat(QString::fromUtf8(a.value()), v, TFormatSettings::Invariant()))
        return false;
    Value = v;
    return true;
}

} // namespace V3Xml

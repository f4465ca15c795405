/*
 * Converts typed values to and from XML attribute text through pugixml. A write formats the value
 * and hands it to an attribute that was either looked up first or appended without a search. The
 * node readers look the name up and pass the attribute to the overload that holds the conversion
 * rules, which touches the caller's variable only on success. Nothing is kept between calls.
 */
#include "V3XmlValues.h"

#include "Format.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace V3Xml {

namespace {

// A null node gives a null attribute here, on which set_value does nothing, so writing to a null
// node is silently ignored.
pugi::xml_attribute Attr(pugi::xml_node Node, const char *Name)
{
    pugi::xml_attribute a = Node.attribute(Name);
    if (!a)
        a = Node.append_attribute(Name);
    return a;
}

void PutText(pugi::xml_attribute A, const QString &Value)
{
    // The temporary UTF-8 buffer lives until the end of this statement, which is enough because
    // set_value copies the text.
    A.set_value(Value.toUtf8().constData());
}

void PutInt(pugi::xml_attribute A, int64_t Value)
{
    A.set_value(QByteArray::number(static_cast<qlonglong>(Value)).constData());
}

void PutBool(pugi::xml_attribute A, bool Value)
{
    A.set_value(Value ? "true" : "false");
}

} // namespace

void SetText(pugi::xml_node Node, const char *Name, const QString &Value)
{
    PutText(Attr(Node, Name), Value);
}

void SetInt(pugi::xml_node Node, const char *Name, int64_t Value)
{
    PutInt(Attr(Node, Name), Value);
}

void SetBool(pugi::xml_node Node, const char *Name, bool Value)
{
    PutBool(Attr(Node, Name), Value);
}

void SetReal(pugi::xml_node Node, const char *Name, double Value)
{
    PutText(Attr(Node, Name), RealText(Value));
}

void AddText(pugi::xml_node Node, const char *Name, const QString &Value)
{
    // If the name is already present, the element ends up with two such attributes, and a later
    // lookup finds the first, older one.
    PutText(Node.append_attribute(Name), Value);
}

void AddInt(pugi::xml_node Node, const char *Name, int64_t Value)
{
    PutInt(Node.append_attribute(Name), Value);
}

void AddBool(pugi::xml_node Node, const char *Name, bool Value)
{
    PutBool(Node.append_attribute(Name), Value);
}

void AddReal(pugi::xml_node Node, const char *Name, double Value)
{
    PutText(Node.append_attribute(Name), RealText(Value));
}

QString RealText(double Value)
{
    return FloatToStr(Value, TFormatSettings::Invariant());
}

bool HasAttr(const pugi::xml_node &Node, const char *Name)
{
    return static_cast<bool>(Node.attribute(Name));
}

bool ReadText(const pugi::xml_attribute &A, QString &Value)
{
    // A null attribute also reads as an empty string, so this test is what tells a missing text
    // from an empty one.
    if (!A)
        return false;
    Value = QString::fromUtf8(A.value());
    return true;
}

bool ReadInt64(const pugi::xml_attribute &A, int64_t &Value)
{
    if (!A)
        return false;
    const char *text = A.value();
    const char *end = text + std::strlen(text);
    int64_t v = 0;
    const auto [ptr, ec] = std::from_chars(text, end, v, 10);
    // from_chars stops at the first character it cannot use, so ptr must reach end: "12a" stops
    // after two of three characters and is refused. An empty text or a number beyond 64 bits sets
    // ec.
    if (ec != std::errc() || ptr != end || ptr == text)
        return false;
    Value = v;
    return true;
}

bool ReadIntRange(const pugi::xml_attribute &A, int64_t Low, int64_t High, int64_t &Value)
{
    int64_t v = 0;
    if (!ReadInt64(A, v) || v < Low || v > High)
        return false;
    Value = v;
    return true;
}

bool ReadInt(const pugi::xml_attribute &A, int32_t &Value)
{
    int64_t v = 0;
    // Converting in 64 bits first lets 2147483648 be seen as above the maximum 2147483647 and
    // refused, instead of wrapping in the cast below.
    if (!ReadIntRange(A, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    Value = static_cast<int32_t>(v);
    return true;
}

bool ReadBool(const pugi::xml_attribute &A, bool &Value)
{
    if (!A)
        return false;
    if (std::strcmp(A.value(), "true") == 0) {
        Value = true;
        return true;
    }
    if (std::strcmp(A.value(), "false") == 0) {
        Value = false;
        return true;
    }
    return false;
}

bool ReadBoolAnyCase(const pugi::xml_attribute &A, bool &Value)
{
    if (!A)
        return false;
    const QString text = QString::fromUtf8(A.value());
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

bool ReadReal(const pugi::xml_attribute &A, double &Value)
{
    if (!A)
        return false;
    double v = 0;
    // Parses with the same invariant settings that RealText writes with, so the user's locale does
    // not matter.
    if (!TryStrToFloat(QString::fromUtf8(A.value()), v, TFormatSettings::Invariant()))
        return false;
    Value = v;
    return true;
}

bool ReadText(const pugi::xml_node &Node, const char *Name, QString &Value)
{
    return ReadText(Node.attribute(Name), Value);
}

bool ReadInt64(const pugi::xml_node &Node, const char *Name, int64_t &Value)
{
    return ReadInt64(Node.attribute(Name), Value);
}

bool ReadIntRange(const pugi::xml_node &Node, const char *Name, int64_t Low, int64_t High, int64_t &Value)
{
    return ReadIntRange(Node.attribute(Name), Low, High, Value);
}

bool ReadInt(const pugi::xml_node &Node, const char *Name, int32_t &Value)
{
    return ReadInt(Node.attribute(Name), Value);
}

bool ReadBool(const pugi::xml_node &Node, const char *Name, bool &Value)
{
    return ReadBool(Node.attribute(Name), Value);
}

bool ReadBoolAnyCase(const pugi::xml_node &Node, const char *Name, bool &Value)
{
    return ReadBoolAnyCase(Node.attribute(Name), Value);
}

bool ReadReal(const pugi::xml_node &Node, const char *Name, double &Value)
{
    return ReadReal(Node.attribute(Name), Value);
}

} // namespace V3Xml

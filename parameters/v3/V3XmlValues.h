#pragma once

#include <QString>
#include <cstdint>
#include <pugixml.hpp>

// Attribute encodings of the stored V3 parameter definitions: integers in decimal,
// reals in the shortest general form with up to 15 significant digits and '.'
// whatever the user's settings, booleans "true"/"false", texts as UTF-8.
//
// The writers set the attribute, appending it when the element has none yet, so
// attributes keep the order in which they were first written. The readers answer
// false, leaving Value untouched, when the attribute is missing or does not
// convert to the type (texts: only when missing).
namespace V3Xml {

void SetText(pugi::xml_node Node, const char *Name, const QString &Value);
void SetInt(pugi::xml_node Node, const char *Name, int64_t Value);
void SetBool(pugi::xml_node Node, const char *Name, bool Value);
void SetReal(pugi::xml_node Node, const char *Name, double Value);

// For an element being written afresh, whose attributes are all different: the attribute
// is appended without a search for one of the same name, which made writing an element's
// n attributes take n*n/2 name comparisons.
void AddText(pugi::xml_node Node, const char *Name, const QString &Value);
void AddInt(pugi::xml_node Node, const char *Name, int64_t Value);
void AddBool(pugi::xml_node Node, const char *Name, bool Value);
void AddReal(pugi::xml_node Node, const char *Name, double Value);

bool HasAttr(const pugi::xml_node &Node, const char *Name);
bool ReadText(const pugi::xml_node &Node, const char *Name, QString &Value);
// Decimal digits with an optional leading '-'; no blanks, no '+'.
bool ReadInt64(const pugi::xml_node &Node, const char *Name, int64_t &Value);
// As ReadInt64, within Low..High.
bool ReadIntRange(const pugi::xml_node &Node, const char *Name, int64_t Low, int64_t High, int64_t &Value);
bool ReadInt(const pugi::xml_node &Node, const char *Name, int32_t &Value);
// Exactly "true" or "false".
bool ReadBool(const pugi::xml_node &Node, const char *Name, bool &Value);
// "true" or "false" in any letter case (the echo data and threshold files).
bool ReadBoolAnyCase(const pugi::xml_node &Node, const char *Name, bool &Value);
// A decimal number with '.' (also "NAN", "INF", "-INF" as the writer gives them).
bool ReadReal(const pugi::xml_node &Node, const char *Name, double &Value);

// The same readers over an attribute already found (a null attribute is a missing one):
// a caller that first asks whether the attribute is there need not search for it twice.
bool ReadText(const pugi::xml_attribute &A, QString &Value);
bool ReadInt64(const pugi::xml_attribute &A, int64_t &Value);
bool ReadIntRange(const pugi::xml_attribute &A, int64_t Low, int64_t High, int64_t &Value);
bool ReadInt(const pugi::xml_attribute &A, int32_t &Value);
bool ReadBool(const pugi::xml_attribute &A, bool &Value);
bool ReadBoolAnyCase(const pugi::xml_attribute &A, bool &Value);
bool ReadReal(const pugi::xml_attribute &A, double &Value);

// The real as the writer puts it: "0.3", "-1", "1E20".
QString RealText(double Value);

} // namespace V3Xml

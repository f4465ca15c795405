#pragma once

#include "BaseTableHolder.h" // TTablePointValue

#include <QChar>
#include <QString>
#include <pugixml.hpp>

// Numbers in the table documents: the shortest text that reads back the same
// double, with the given decimal separator.
QString TableXmlNumber(double Value, QChar DecimalSeparator = QLatin1Char('.'));
// A finite number written with one of Separators; false (Value untouched) otherwise.
bool ReadTableXmlNumber(const pugi::xml_attribute &Attr, const QString &Separators, double &Value);
// A finite number in a text written with one of Separators.
bool ReadTableNumberText(const QString &Text, const QString &Separators, double &Value);

// Single-precision values of the first-generation tables: written with 15
// significant digits (they read back exactly), read as a finite number within
// single precision with one of Separators, rounded to single.
QString TableSingleText(float Value, QChar DecimalSeparator);
bool ReadTableSingleText(const QString &Text, const QString &Separators, float &Value);

// Attribute names of one value of a table "Item": value, unit text, unit code.
struct TTableXmlNames
{
    const char *Value;
    const char *Unit;
    const char *UnitCode;
};
// Appends the value (and with ShowUnit its unit text and code) to Node.
void WriteTableXmlValue(pugi::xml_node Node, const TTableXmlNames &Names, double Value, const QString &Unit,
                        uint8_t Code, bool ShowUnit, QChar DecimalSeparator = QLatin1Char('.'));
// The value, text and code as present: a value that does not read is 0 (and clears
// *Readable when given), a text missing is empty, a code missing or outside 0..255 is 0.
TTablePointValue ReadTableXmlValue(const pugi::xml_node &Node, const TTableXmlNames &Names, const QString &Separators,
                                   bool *Readable = nullptr);

// A unit code attribute of a table node: one that is present must be 0..255
// (false otherwise); a missing one reads 0.
bool ReadTableXmlUnitCode(const pugi::xml_node &Node, const char *Name, uint8_t &Code);

#pragma once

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

#pragma once

#include "DateTimeUtils.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <pugixml.hpp>

class QIODevice;
class TBaseParamItem;
class TRealParamItem;
class TParameterItemsPHV3;

// The document that holds a complete V3 parameter definition ("ParametersData"):
// root "Parameter_Settings_Data_Block" with a "Header" (format version, creation
// time) and "Parameters_Data" (collection settings, one "Item" per parameter item
// under "ParameterItems" and one per device parameter under "RealParameterItems").
// Numbers are written with '.' whatever the user's settings; the document is UTF-8
// with an XML declaration, CR LF line ends and two blanks per nesting level.

// Format version of a V3 definition document.
struct TPHVersionType
{
    uint16_t MajorVer = 0;
    uint16_t MinorVer = 0;
    uint16_t ReleaseVer = 0;
    uint16_t BuildVer = 0;

    bool operator==(const TPHVersionType &) const = default;
};

// "Major.Minor.Release" (the build number is not shown).
QString PHVersionToStr(const TPHVersionType &aVersion);
// Up to four parts separated by '.': the first three must be present and be
// numbers of 0..65535; the fourth is taken when it is such a number, else 0.
// False (aVersion untouched) when the text does not convert.
bool StrToPHVersion(const QString &aText, TPHVersionType &aVersion);

// Item time stamps: "yyyy.mm.dd@h:mm:ss" (hour without a leading zero); the zero
// date-time is 1899.12.30@0:00:00. Raises EConvertError for a value outside the
// calendar.
QString ParamItemTimeStampToStr(TDateTime aValue);
// Split at the first '@': a date year.month.day and a time h:mm[:ss]. False
// (aValue untouched) when either part does not parse.
bool TryStrToParamItemTimeStamp(const QString &aText, TDateTime &aValue);

// Node operations of the V3 item collection.
//
// Appends one parameter item node ("Item" with its attributes and the four
// children ValueLimits, ParamVersionLimits, DependenceSettings, ValueNameListsTable)
// under aNode. False for a null item or node, or when a part could not be written;
// what was appended stays.
bool AddParamItemToXMLNode(TBaseParamItem *aItem, pugi::xml_node aNode);
// Reads one parameter item node into aItems (under its duplicate policy); aItem
// receives the new item. False, adding nothing, for a node that is not "Item", a
// required attribute that is missing or does not convert, a sub-node that does not
// read, or when the collection refuses the item.
bool GetParamItemFromXMLNode(TParameterItemsPHV3 *aItems, pugi::xml_node aNode, TBaseParamItem *&aItem);
// Appends one device parameter node under aNode; false for a null item or node.
bool AddRealParamItemToXMLNode(TRealParamItem *aRealItem, pugi::xml_node aNode);
// Reads one device parameter node into aItems' device parameters (the existing one
// of that number, else a new one); aRealItem receives it.
bool GetRealParamItemFromXMLNode(TParameterItemsPHV3 *aItems, pugi::xml_node aNode, TRealParamItem *&aRealItem);

// A new document with the XML declaration (version 1.0, encoding utf-8).
void InitParametersDataDocument(pugi::xml_document &aDoc);
// The document's bytes: UTF-8, two blanks per level, CR LF line ends.
QByteArray ParametersDataDocumentBytes(const pugi::xml_document &aDoc);
// Replaces the stream's whole content with aBytes (a file or buffer is emptied
// first); false when the stream takes less than all.
bool ReplaceStreamContent(QIODevice *aStream, const QByteArray &aBytes);

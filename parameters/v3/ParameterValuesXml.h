#pragma once

#include "BaseParamItem.h"
#include "FormatSettings.h"

#include <QString>
#include <cstdint>
#include <pugixml.hpp>

class TRealParamItem;
class TParameterItemsPHV3;

// Node operations that carry only the values of V3 device parameters, never their
// definitions: one "Item" per device parameter.

// ---- the older value file ("Parameter_Settings_File" / "Parameters_Data")
//
// An Item has ID (the parameter number), Type (the code below) and Value. Numbers
// are written with ',' as decimal separator; a text parameter carries its text.

// Value type code of the older file: 0 float; 1 integer and the segmented layouts;
// 2 byte; 3 text; -1 anything else.
int32_t OldValueTypeCode(TRParamType aParamType);

// The settings the older file's numbers are written with (',' decimals).
TFormatSettings OldValueFileFormatSettings();

// Appends one Item under aNode; false for a null item or node.
bool AddRealParamItemToOldXMLNode(TRealParamItem *aRealItem, pugi::xml_node aNode);

// One value read from an older file's Item, not yet applied.
struct TOldParamValue
{
    TRealParamItem *Item = nullptr; // the device parameter the ID names
    int32_t Code = -1;              // the Type code; other than 0..3 applies nothing
    double Number = 0;              // codes 0, 1 and 2
    QString Text;                   // code 3
};

// Reads ID and Type, and Value as the code asks (reals with aSettings' decimal
// separator, integers, the low eight bits for bytes, text for code 3). False,
// with aError saying why, for a missing or unconvertible attribute or an ID that
// names no device parameter of aItems. The node's name is not checked.
bool ReadRealParamValueFromOldXMLNode(TParameterItemsPHV3 *aItems, const pugi::xml_node &aNode,
                                      const TFormatSettings &aSettings, TOldParamValue &aValue, QString &aError);
// Code 0..2: the device parameter's Value; code 3: its ValueInStr.
void ApplyOldParamValue(const TOldParamValue &aValue);
// Read, then apply; false (nothing applied) when the node does not read.
bool GetRealParamValueFromOldXMLNode(TParameterItemsPHV3 *aItems, const pugi::xml_node &aNode,
                                     const TFormatSettings &aSettings);

// ---- value exchange
//
// An Item has PID, CaptionName, Type (the device parameter's layout ordinal),
// Value (a text parameter's text, else the real with '.') and UnitCode; the
// segmented layouts add SubItems with one DigA..DigD per present segment (ID,
// Value, UnitCode).

// Appends one Item under aNode; false for a null item or node.
bool AddRealParamValueToXMLNode(TRealParamItem *aRealItem, pugi::xml_node aNode);
// Reads one Item into the device parameter of its PID in aItems: Value (ValueInStr
// for text) then ValueUnitCode, inside one update. False, changing nothing, for a
// node not named "Item", a missing or unconvertible attribute, an unknown number or
// a layout other than Type. The segments follow from Value; SubItems is not read.
bool GetRealParamValueFromXMLNode(TParameterItemsPHV3 *aItems, const pugi::xml_node &aNode,
                                  TRealParamItem *&aRealItem);

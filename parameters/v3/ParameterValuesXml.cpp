/*
 * Moves parameter values between device parameters and XML Item nodes in two layouts, an older one
 * keyed by ID and an exchange one keyed by PID. The writers append an Item to the node they are
 * given. The readers look the parameter up by number in aItems, so it has to exist already.
 * Reading the older layout takes two stages, filling a TOldParamValue and then applying it, so a
 * caller can check a value before anything is set. The exchange reader does both in one call and
 * hands back the parameter it changed. Failures come back as false.
 */
#include "ParameterValuesXml.h"

#include "Format.h"
#include "ParameterItemsPHV3.h"
#include "RealParamItems.h"
#include "V3XmlValues.h"

#include <cstring>

// ---------------------------------------------------------------- the older value file

int32_t OldValueTypeCode(TRParamType aParamType)
{
    // The reader chooses its conversion by this code, so the numbers must stay in step with the
    // switches in ReadRealParamValueFromOldXMLNode and ApplyOldParamValue. Segmented layouts share
    // code 1 with plain integers, so the code alone cannot tell them apart.
    switch (aParamType) {
    case ptype_Float:
        return 0;
    case ptype_Integer:
    case ptype_Segmented:
    case ptype_Segmented_DC_BA:
    case ptype_Segmented_D_C_BA:
        return 1;
    case ptype_Byte:
        return 2;
    case ptype_String:
        return 3;
    default:
        return -1;
    }
}

TFormatSettings OldValueFileFormatSettings()
{
    // Starting from invariant settings keeps the machine's locale out of the file: 2.5 is written
    // as "2,5" everywhere. The reader takes its settings as an argument, so its caller has to pass
    // matching separators.
    TFormatSettings settings = TFormatSettings::Invariant();
    settings.DecimalSeparator = QLatin1Char(',');
    settings.ThousandSeparator = QLatin1Char('.');
    return settings;
}

bool AddRealParamItemToOldXMLNode(TRealParamItem *aRealItem, pugi::xml_node aNode)
{
    if (!aRealItem || !aNode)
        return false;
    pugi::xml_node node = aNode.append_child("Item");
    V3Xml::SetInt(node, "ID", aRealItem->ParameterNumberID());
    // A layout without a code goes out as Type -1, which the reader accepts and then applies
    // nothing for.
    V3Xml::SetInt(node, "Type", OldValueTypeCode(aRealItem->ParameterType()));
    // A text parameter keeps its text: as a number it would not survive the trip.
    if (aRealItem->ParameterType() == ptype_String)
        V3Xml::SetText(node, "Value", aRealItem->ValueInStr());
    else
        V3Xml::SetText(node, "Value", FloatToStr(aRealItem->Value(), OldValueFileFormatSettings()));
    return true;
}

namespace {

bool ReadOldInt(const pugi::xml_node &aNode, const char *aName, int32_t &aValue, QString &aError)
{
    const pugi::xml_attribute a = aNode.attribute(aName);
    // A missing attribute and a malformed number get different messages, so the two cases are
    // tested apart.
    if (!a) {
        aError = QStringLiteral("attribute %1 is missing").arg(QLatin1String(aName));
        return false;
    }
    if (!TryStrToInt(QString::fromUtf8(a.value()), aValue)) {
        aError = QStringLiteral("%1 \"%2\" is not an integer").arg(QLatin1String(aName), QString::fromUtf8(a.value()));
        return false;
    }
    return true;
}

} // namespace

bool ReadRealParamValueFromOldXMLNode(TParameterItemsPHV3 *aItems, const pugi::xml_node &aNode,
                                      const TFormatSettings &aSettings, TOldParamValue &aValue, QString &aError)
{
    // Cleared first, so that aError is empty whenever the result is true.
    aError.clear();
    if (!aItems || !aItems->RealParameterItems() || !aNode) {
        aError = QStringLiteral("no node or no parameters");
        return false;
    }
    int32_t id = 0;
    int32_t code = 0;
    // The test stops at the first failure, so aError speaks of ID when both attributes are bad.
    if (!ReadOldInt(aNode, "ID", id, aError) || !ReadOldInt(aNode, "Type", code, aError))
        return false;
    TRealParamItem *item = aItems->RealParameterItems()->GetItemByParamNumberID(id);
    if (!item) {
        aError = QStringLiteral("parameter number %1 is unknown").arg(id);
        return false;
    }
    // Filled locally and copied out at the very end, so aValue keeps its old content on every
    // false return.
    TOldParamValue value;
    value.Item = item;
    value.Code = code;
    // A code outside 0..3 is not an error: Value is not even looked up, and the result is true
    // with a record that ApplyOldParamValue passes over.
    if (code >= 0 && code <= 3) {
        const pugi::xml_attribute a = aNode.attribute("Value");
        if (!a) {
            aError = QStringLiteral("parameter %1 has no Value").arg(id);
            return false;
        }
        const QString text = QString::fromUtf8(a.value());
        int32_t whole = 0;
        switch (code) {
        case 0:
            if (!TryStrToFloat(text, value.Number, aSettings)) {
                aError = QStringLiteral("value \"%1\" of parameter %2 is not a number").arg(text).arg(id);
                return false;
            }
            break;
        case 1:
        case 2:
            if (!TryStrToInt(text, whole)) {
                aError = QStringLiteral("value \"%1\" of parameter %2 is not an integer").arg(text).arg(id);
                return false;
            }
            // Code 2 keeps the low eight bits, so 300 becomes 44 and -1 becomes 255. Code 1 passes
            // the whole integer, which a double holds exactly.
            value.Number = code == 1 ? double(whole) : double(uint8_t(whole & 0xFF));
            break;
        default:
            value.Text = text;
            break;
        }
    }
    aValue = value;
    return true;
}

void ApplyOldParamValue(const TOldParamValue &aValue)
{
    // A default-constructed record has no Item and is ignored.
    if (!aValue.Item)
        return;
    switch (aValue.Code) {
    case 0:
    case 1:
    case 2:
        aValue.Item->SetValue(aValue.Number);
        break;
    case 3:
        aValue.Item->SetValueInStr(aValue.Text);
        break;
    default:
        break;
    }
}

bool GetRealParamValueFromOldXMLNode(TParameterItemsPHV3 *aItems, const pugi::xml_node &aNode,
                                     const TFormatSettings &aSettings)
{
    TOldParamValue value;
    QString error;
    // The error text is dropped here; a caller that wants to show it uses the two stages directly.
    if (!ReadRealParamValueFromOldXMLNode(aItems, aNode, aSettings, value, error))
        return false;
    ApplyOldParamValue(value);
    return true;
}

// ---------------------------------------------------------------- value exchange

bool AddRealParamValueToXMLNode(TRealParamItem *aRealItem, pugi::xml_node aNode)
{
    if (!aRealItem || !aNode)
        return false;
    pugi::xml_node node = aNode.append_child("Item");
    V3Xml::SetInt(node, "PID", aRealItem->ParameterNumberID());
    V3Xml::SetText(node, "CaptionName", aRealItem->CaptionName());
    // The layout ordinal is written as it is, not through OldValueTypeCode, because the reader
    // compares it with the parameter's own ParameterType().
    V3Xml::SetInt(node, "Type", aRealItem->ParameterType());
    if (aRealItem->ParameterType() == ptype_String)
        V3Xml::SetText(node, "Value", aRealItem->ValueInStr());
    else
        V3Xml::SetReal(node, "Value", aRealItem->Value());
    V3Xml::SetInt(node, "UnitCode", aRealItem->ValueUnitCode());
    if (aRealItem->IsSegmented()) {
        static const char *const DigitNames[4] = {"DigA", "DigB", "DigC", "DigD"};
        pugi::xml_node subItems = node.append_child("SubItems");
        // Position 0 goes out as DigA and position 3 as DigD. A position without a segment gets no
        // element, so the name, not the order, tells which digit a node holds.
        for (int32_t pos = 0; pos < 4; ++pos) {
            TBaseParamItem *segment = aRealItem->GetSegment(pos);
            if (!segment)
                continue;
            uint8_t digit = 0;
            aRealItem->GetValueATDigit(pos, digit);
            pugi::xml_node d = subItems.append_child(DigitNames[pos]);
            V3Xml::SetInt(d, "ID", segment->ParameterID());
            V3Xml::SetInt(d, "Value", digit);
            V3Xml::SetInt(d, "UnitCode", segment->ValueUnitCode());
        }
    }
    return true;
}

bool GetRealParamValueFromXMLNode(TParameterItemsPHV3 *aItems, const pugi::xml_node &aNode,
                                  TRealParamItem *&aRealItem)
{
    // Cleared before the first test, so the caller sees null on every false return.
    aRealItem = nullptr;
    if (!aItems || !aItems->RealParameterItems() || !aNode || std::strcmp(aNode.name(), "Item") != 0)
        return false;
    int32_t pid = 0;
    int32_t type = 0;
    if (!V3Xml::ReadInt(aNode, "PID", pid) || !V3Xml::ReadInt(aNode, "Type", type))
        return false;
    TRealParamItem *item = aItems->RealParameterItems()->GetItemByParamNumberID(pid);
    if (!item || int32_t(item->ParameterType()) != type)
        return false;

    // Everything is read before anything is set, so a bad node changes nothing.
    const bool text = item->ParameterType() == ptype_String;
    QString valueText;
    double value = 0;
    int64_t unitCode = 0;
    if (text ? !V3Xml::ReadText(aNode, "Value", valueText) : !V3Xml::ReadReal(aNode, "Value", value))
        return false;
    // Held to 0..255 here, so the cast to uint8_t below loses nothing.
    if (!V3Xml::ReadIntRange(aNode, "UnitCode", 0, 255, unitCode))
        return false;

    // BeginUpdate needs exactly one EndUpdate on either path: the handler calls it before
    // returning false, and the line after the try calls it on success.
    item->BeginUpdate();
    try {
        if (text)
            item->SetValueInStr(valueText);
        else
            item->SetValue(value);
        item->SetValueUnitCode(static_cast<uint8_t>(unitCode));
    } catch (const std::exception &) {
        item->EndUpdate();
        return false;
    }
    item->EndUpdate();
    aRealItem = item;
    return true;
}

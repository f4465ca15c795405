/*
 * Converts parameter items, device parameter descriptions, versions and time stamps to and from
 * their XML form, and puts the finished document into a stream. A parameter item is read into a
 * loose object first and joins the collection after its whole node has been read, while a device
 * parameter is updated in place or added. The Req helpers throw TReadFailure on a bad attribute,
 * and the two node readers turn that into false. To produce a document, call
 * InitParametersDataDocument, append the nodes, take ParametersDataDocumentBytes and pass the
 * result to ReplaceStreamContent.
 */
#include "ParametersDataXml.h"

#include "BaseParamItem.h"
#include "DependenceSettings.h"
#include "Exceptions.h"
#include "FirmwareVersionLimits.h"
#include "ParameterItemsPHV3.h"
#include "RealParamItems.h"
#include "TypedParamItems.h"
#include "V3XmlValues.h"
#include "ValueLimitLists.h"
#include "ValueNameLists.h"
#include "WithinUpdate.h"

#include <QBuffer>
#include <QFileDevice>
#include <QStringList>
#include <cstring>
#include <memory>

using namespace V3Xml;

// ---------------------------------------------------------------- versions

QString PHVersionToStr(const TPHVersionType &aVersion)
{
    // BuildVer is left out, so a version sent through this text and StrToPHVersion comes back with
    // its first three numbers but without its build.
    return QStringLiteral("%1.%2.%3").arg(aVersion.MajorVer).arg(aVersion.MinorVer).arg(aVersion.ReleaseVer);
}

namespace {

// Decimal digits (optionally '-') of a value that fits 16 bits unsigned.
bool ToWord(const QString &aText, uint16_t &aValue)
{
    if (aText.isEmpty())
        return false;
    bool ok = false;
    const int v = aText.toInt(&ok, 10);
    // toInt accepts surrounding blanks and a leading '+', which the two text tests refuse. "65535"
    // passes, "65536" and "-1" do not, and "-0" passes as 0.
    if (!ok || v < 0 || v > 0xFFFF || aText.startsWith(QLatin1Char('+')) || aText.trimmed() != aText)
        return false;
    aValue = static_cast<uint16_t>(v);
    return true;
}

} // namespace

bool StrToPHVersion(const QString &aText, TPHVersionType &aVersion)
{
    // At least three parts are needed; parts after the fourth are ignored.
    const QStringList parts = aText.split(QLatin1Char('.'));
    if (parts.size() < 3)
        return false;
    TPHVersionType v;
    if (!ToWord(parts.at(0), v.MajorVer) || !ToWord(parts.at(1), v.MinorVer) || !ToWord(parts.at(2), v.ReleaseVer))
        return false;
    // The build number is read leniently: a fourth part that does not convert counts as 0 instead
    // of failing, so "3.10.2.x" reads as 3.10.2 with build 0.
    if (parts.size() > 3 && !ToWord(parts.at(3), v.BuildVer))
        v.BuildVer = 0;
    // Assigned once all parts are read, so aVersion is untouched on false.
    aVersion = v;
    return true;
}

// ---------------------------------------------------------------- time stamps

QString ParamItemTimeStampToStr(TDateTime aValue)
{
    uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(aValue, y, mo, d, h, mi, s, ms);
    // The hour has no leading zero and the milliseconds are dropped: a time of 9:07:05.250 ends
    // the text as "@9:07:05" and reads back as the whole second.
    return QString::asprintf("%04u.%02u.%02u@%u:%02u:%02u", unsigned(y), unsigned(mo), unsigned(d), unsigned(h),
                             unsigned(mi), unsigned(s));
}

namespace {

// Two or three numbers separated by aSeparator, each of plain decimal digits.
bool SplitNumbers(const QString &aText, QChar aSeparator, int aMin, int aMax, QList<uint16_t> &aNumbers)
{
    // split keeps empty parts, so "1..2" gives three parts and fails on the middle one, and an
    // empty text gives a single empty part.
    const QStringList parts = aText.split(aSeparator);
    if (parts.size() < aMin || parts.size() > aMax)
        return false;
    aNumbers.clear();
    for (const QString &part : parts) {
        // The limit of five characters keeps toInt far from overflow; "99999" still converts and
        // is then refused by the 0xFFFF test.
        if (part.isEmpty() || part.size() > 5)
            return false;
        // isDigit also accepts digits of other scripts, hence the second test that holds the text
        // to ASCII.
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        const int v = part.toInt();
        if (v > 0xFFFF)
            return false;
        aNumbers << static_cast<uint16_t>(v);
    }
    return true;
}

} // namespace

bool TryStrToParamItemTimeStamp(const QString &aText, TDateTime &aValue)
{
    // The text is cut at the first '@'. A second one would end up in the time part and fail the
    // digit test there.
    const qsizetype at = aText.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    QList<uint16_t> date;
    QList<uint16_t> time;
    // The date needs all three numbers. The time may omit its seconds, which then count as 0 when
    // it is encoded below.
    if (!SplitNumbers(aText.left(at), QLatin1Char('.'), 3, 3, date) ||
        !SplitNumbers(aText.mid(at + 1), QLatin1Char(':'), 2, 3, time))
        return false;
    // The encoders refuse numbers that make no date or time, such as month 13 or hour 25. The
    // parts are joined by the sign of the date: day -2 at six o'clock (0.25) gives -2.25, not
    // -1.75.
    TDateTime datePart = 0;
    TDateTime timePart = 0;
    if (!TryEncodeDate(date.at(0), date.at(1), date.at(2), datePart) ||
        !TryEncodeTime(time.at(0), time.at(1), time.size() > 2 ? time.at(2) : 0, 0, timePart))
        return false;
    // Before 1899-12-30 the time of day counts away from zero, as DecodeDateTime reads it.
    aValue = datePart < 0 ? datePart - timePart : datePart + timePart;
    return true;
}

// ---------------------------------------------------------------- item nodes

namespace {

// A required attribute that is missing or does not convert.
struct TReadFailure
{
};

void Require(bool aOk)
{
    // TReadFailure does not derive from std::exception, so a function that uses the Req helpers
    // needs a separate handler for it; catching std::exception alone would let it escape.
    if (!aOk)
        throw TReadFailure{};
}

int64_t ReqRange(const pugi::xml_node &aNode, const char *aName, int64_t aLow, int64_t aHigh)
{
    int64_t v = 0;
    // Callers cast the result to narrower types and enums, so the bounds they pass must fit the
    // target or the cast would silently change the value.
    Require(ReadIntRange(aNode, aName, aLow, aHigh, v));
    return v;
}

int32_t ReqInt(const pugi::xml_node &aNode, const char *aName)
{
    int32_t v = 0;
    Require(ReadInt(aNode, aName, v));
    return v;
}

bool ReqBool(const pugi::xml_node &aNode, const char *aName)
{
    bool v = false;
    Require(ReadBool(aNode, aName, v));
    return v;
}

double ReqReal(const pugi::xml_node &aNode, const char *aName)
{
    double v = 0;
    Require(ReadReal(aNode, aName, v));
    return v;
}

// A text that reads as empty when the attribute is missing.
QString OptText(const pugi::xml_node &aNode, const char *aName)
{
    QString v;
    // The result of ReadText is ignored on purpose of the contract above: a missing text does not
    // refuse a node, while a missing required number or flag does.
    ReadText(aNode, aName, v);
    return v;
}

// An optional attribute: absent keeps aDefault, present must convert.
int64_t OptRange(const pugi::xml_node &aNode, const char *aName, int64_t aLow, int64_t aHigh, int64_t aDefault)
{
    // Presence is tested apart from conversion, so a malformed optional attribute throws instead
    // of passing for the default.
    if (!HasAttr(aNode, aName))
        return aDefault;
    return ReqRange(aNode, aName, aLow, aHigh);
}

uint8_t ReqByte(const pugi::xml_node &aNode, const char *aName)
{
    return static_cast<uint8_t>(ReqRange(aNode, aName, 0, 255));
}

void WriteUnits(TBaseParamItem *aItem, pugi::xml_node aNode)
{
    // The current, default and saved units use the same scheme with different attribute prefixes,
    // and the current one alone has a visibility flag. The names are shared with the matching Read
    // functions and must change on both sides together.
    SetText(aNode, "Unit", aItem->ValueUnit());
    SetInt(aNode, "UnitCode", aItem->ValueUnitCode());
    SetBool(aNode, "UnitVisible", aItem->ValueUnitVisible());
}

void WriteDefaultUnits(TBaseParamItem *aItem, pugi::xml_node aNode)
{
    SetText(aNode, "DefaultUnit", aItem->DefaultValueUnit());
    SetInt(aNode, "DefaultUnitCode", aItem->DefaultValueUnitCode());
}

void WriteSavedUnits(TBaseParamItem *aItem, pugi::xml_node aNode)
{
    SetText(aNode, "SavedUnit", aItem->SavedValueUnit());
    SetInt(aNode, "SavedUnitCode", aItem->SavedValueUnitCode());
}

void WriteTypedAttributes(TBaseParamItem *aItem, pugi::xml_node aNode)
{
    // The item's class decides which attributes exist, and an item of none of these four classes
    // gets none. Each branch writes the current, default and saved value, each with its units,
    // under the names that ReadTypedAttributes asks for.
    if (auto *f = dynamic_cast<TFloatParamItem *>(aItem)) {
        SetInt(aNode, "Decimal", f->DecimalNum());
        SetInt(aNode, "ValueLeadingZeroNum", f->LeadingZeroNum());
        SetInt(aNode, "ValueTrailingZeroNum", f->TrailingZeroNum());
        SetReal(aNode, "Value", f->Value());
        WriteUnits(f, aNode);
        SetReal(aNode, "DefaultValue", f->DefaultValue());
        WriteDefaultUnits(f, aNode);
        SetReal(aNode, "SavedValue", f->SavedValue());
        WriteSavedUnits(f, aNode);
    } else if (auto *i = dynamic_cast<TIntegerParamItem *>(aItem)) {
        SetInt(aNode, "ValueLeadingZeroNum", i->LeadingZeroNum());
        SetInt(aNode, "Value", i->Value());
        WriteUnits(i, aNode);
        SetInt(aNode, "DefaultValue", i->DefaultValue());
        WriteDefaultUnits(i, aNode);
        SetInt(aNode, "SavedValue", i->SavedValue());
        WriteSavedUnits(i, aNode);
    } else if (auto *b = dynamic_cast<TByteParamItem *>(aItem)) {
        SetInt(aNode, "Value", b->Value());
        WriteUnits(b, aNode);
        SetInt(aNode, "DefaultValue", b->DefaultValue());
        WriteDefaultUnits(b, aNode);
        SetInt(aNode, "SavedValue", b->SavedValue());
        WriteSavedUnits(b, aNode);
    } else if (auto *s = dynamic_cast<TStringParamItem *>(aItem)) {
        SetText(aNode, "Value", s->Value());
        SetInt(aNode, "MaxStrLength", s->StrMaxLength());
        WriteUnits(s, aNode);
        SetText(aNode, "DefaultValue", s->DefaultValue());
        WriteDefaultUnits(s, aNode);
        SetText(aNode, "SavedValue", s->SavedValue());
        WriteSavedUnits(s, aNode);
    }
}

void ReadUnits(TBaseParamItem *aItem, const pugi::xml_node &aNode)
{
    // A missing Unit sets an empty text, but a missing UnitCode or UnitVisible throws.
    aItem->SetValueUnit(OptText(aNode, "Unit"));
    aItem->SetValueUnitCode(ReqByte(aNode, "UnitCode"));
    aItem->SetValueUnitVisible(ReqBool(aNode, "UnitVisible"));
}

void ReadDefaultUnits(TBaseParamItem *aItem, const pugi::xml_node &aNode)
{
    aItem->SetDefaultValueUnit(OptText(aNode, "DefaultUnit"));
    aItem->SetDefaultValueUnitCode(ReqByte(aNode, "DefaultUnitCode"));
}

void ReadSavedUnits(TBaseParamItem *aItem, const pugi::xml_node &aNode)
{
    aItem->SetSavedValueUnit(OptText(aNode, "SavedUnit"));
    aItem->SetSavedValueUnitCode(ReqByte(aNode, "SavedUnitCode"));
}

// The value attributes by the item's class (which the caller matched with "Type").
void ReadTypedAttributes(TBaseParamItem *aItem, const pugi::xml_node &aNode)
{
    // The setters run as the attributes are read, so a throw midway leaves aItem partly filled.
    // GetParamItemFromXMLNode therefore passes an item that is not yet in the collection and can
    // be thrown away.
    if (auto *f = dynamic_cast<TFloatParamItem *>(aItem)) {
        f->SetDecimalNum(ReqByte(aNode, "Decimal"));
        // The item's present count serves as the default, so a node without the attribute leaves
        // it unchanged. The same holds for the trailing zeros and for the integer branch.
        f->SetLeadingZeroNum(static_cast<uint8_t>(OptRange(aNode, "ValueLeadingZeroNum", 0, 255, f->LeadingZeroNum())));
        f->SetTrailingZeroNum(
            static_cast<uint8_t>(OptRange(aNode, "ValueTrailingZeroNum", 0, 255, f->TrailingZeroNum())));
        f->SetValue(ReqReal(aNode, "Value"));
        ReadUnits(f, aNode);
        f->SetDefaultValue(ReqReal(aNode, "DefaultValue"));
        ReadDefaultUnits(f, aNode);
        f->SetSavedValue(ReqReal(aNode, "SavedValue"));
        ReadSavedUnits(f, aNode);
    } else if (auto *i = dynamic_cast<TIntegerParamItem *>(aItem)) {
        i->SetLeadingZeroNum(static_cast<uint8_t>(OptRange(aNode, "ValueLeadingZeroNum", 0, 255, i->LeadingZeroNum())));
        i->SetValue(ReqInt(aNode, "Value"));
        ReadUnits(i, aNode);
        i->SetDefaultValue(ReqInt(aNode, "DefaultValue"));
        ReadDefaultUnits(i, aNode);
        i->SetSavedValue(ReqInt(aNode, "SavedValue"));
        ReadSavedUnits(i, aNode);
    } else if (auto *b = dynamic_cast<TByteParamItem *>(aItem)) {
        // A byte outside 0..255 refuses the node here; it is not cut to its low eight bits as in
        // the older value file.
        b->SetValue(ReqByte(aNode, "Value"));
        ReadUnits(b, aNode);
        b->SetDefaultValue(ReqByte(aNode, "DefaultValue"));
        ReadDefaultUnits(b, aNode);
        b->SetSavedValue(ReqByte(aNode, "SavedValue"));
        ReadSavedUnits(b, aNode);
    } else if (auto *s = dynamic_cast<TStringParamItem *>(aItem)) {
        // The three texts are optional and read as empty when missing, while MaxStrLength is
        // required and must fit 16 bits.
        s->SetValue(OptText(aNode, "Value"));
        s->SetStrMaxLength(static_cast<uint16_t>(ReqRange(aNode, "MaxStrLength", 0, 0xFFFF)));
        ReadUnits(s, aNode);
        s->SetDefaultValue(OptText(aNode, "DefaultValue"));
        ReadDefaultUnits(s, aNode);
        s->SetSavedValue(OptText(aNode, "SavedValue"));
        ReadSavedUnits(s, aNode);
    }
}

// The class of the real parameter type; null for a type without one.
const TMyCollectionItemClass *ItemClassOf(int64_t aRealType)
{
    // Static, so the returned pointers stay valid after the call and the class objects are built
    // once.
    static const TMyCollectionItemClass Float = TMyCollectionItemClass::Of<TFloatParamItem>();
    static const TMyCollectionItemClass Integer = TMyCollectionItemClass::Of<TIntegerParamItem>();
    static const TMyCollectionItemClass Byte = TMyCollectionItemClass::Of<TByteParamItem>();
    static const TMyCollectionItemClass String = TMyCollectionItemClass::Of<TStringParamItem>();
    // The parameter is an int64_t so that a number straight from the file can be tested before it
    // is cast to the enum: an unknown one reaches the default branch and yields null. The
    // segmented layouts share the byte class, so the class alone does not tell which layout was
    // meant.
    switch (aRealType) {
    case ptype_Float:
        return &Float;
    case ptype_Integer:
        return &Integer;
    case ptype_String:
        return &String;
    case ptype_Byte:
    case ptype_Segmented:
    case ptype_Segmented_DC_BA:
    case ptype_Segmented_D_C_BA:
        return &Byte;
    default:
        return nullptr;
    }
}

TBaseParamItemDependenceSettings *DependencesOf(TBaseParamItem *aItem)
{
    // Null when the item has no dependence settings or has them in another class; callers then
    // skip that section.
    return dynamic_cast<TBaseParamItemDependenceSettings *>(aItem->DependenceSettings());
}

} // namespace

bool AddParamItemToXMLNode(TBaseParamItem *aItem, pugi::xml_node aNode)
{
    if (!aItem || !aNode)
        return false;
    try {
        pugi::xml_node node = aNode.append_child("Item");
        // Type describes the item's value and RType the layout of the device parameter it belongs
        // to. The reader picks the class from RType and then requires a known Type to agree with
        // it.
        SetInt(node, "ID", aItem->ParameterID());
        SetInt(node, "Type", aItem->ParameterType());
        SetInt(node, "RType", aItem->RealParamTypeValue());
        SetInt(node, "PID", aItem->ParameterNumberID());
        SetInt(node, "SegmentType", aItem->ParameterSegmentedType());
        SetInt(node, "Group", aItem->ParamGroup());
        SetText(node, "Caption", aItem->Caption());
        SetBool(node, "Used", aItem->Used());
        SetBool(node, "Enabled", aItem->Enabled());
        SetBool(node, "Checked", aItem->Checked());
        SetBool(node, "UplDwnChecked", aItem->UplDwnChecked());
        SetBool(node, "Selected", aItem->Selected());
        SetInt(node, "SLCode", aItem->SecurityLevel());
        SetInt(node, "Attribute", aItem->Attribute());
        WriteTypedAttributes(aItem, node);
        // The attribute is spelled differently from the accessor. The reader asks for the spelling
        // used here, so the string must not be adjusted on one side alone.
        SetBool(node, "DisabledWrongValueAssignment", aItem->DisabledWrongValueAssigment());
        SetBool(node, "AutoValueConvertOnByUnitCode", aItem->AutoValueConvertOnByUnitCode());
        SetBool(node, "AutoValueConvertEnabledByUnitCode", aItem->AutoValueConvertEnabledByUnitCode());
        SetBool(node, "AutoValueUnitByValueUnitCodeOn", aItem->AutoValueUnitByValueUnitCodeOn());
        SetBool(node, "ValueInDateTimeModeOn", aItem->ValueInDateTimeModeOn());
        SetBool(node, "ValueInsecure", aItem->ValueInsecure());
        SetText(node, "LastChangedTime", ParamItemTimeStampToStr(aItem->LastChangedTime()));
        SetText(node, "LastValueChangedTime", ParamItemTimeStampToStr(aItem->LastValueChangedTime()));
        SetInt(node, "VisualGroupTag", aItem->VisualGroupTag());
        SetBool(node, "DisabledAutoValueConvertAtUpdateInProgress",
                aItem->DisabledAutoValueConvertAtUpdateInProgress());
        SetInt(node, "SelectedValueNameListIndex", aItem->SelectedValueNameListIndex());
        SetInt(node, "SelectedValueNameListGroupIndex", aItem->SelectedValueNameListGroupIndex());

        // The element is appended even when the item has no such list, so it can be empty. The
        // three sections below work the same way.
        pugi::xml_node limits = node.append_child("ValueLimits");
        if (aItem->ValueLimits() && !aItem->ValueLimits()->AddMaxMinEqLimitItemsToXMLNode(limits))
            return false;
        pugi::xml_node versions = node.append_child("ParamVersionLimits");
        if (aItem->VersionLimits() && !aItem->VersionLimits()->AddMaxMinEqLimitItemsToXMLNode(versions))
            return false;
        pugi::xml_node dependences = node.append_child("DependenceSettings");
        if (TBaseParamItemDependenceSettings *d = DependencesOf(aItem);
            d && !d->AddDependenceSettingsToXMLNode(dependences))
            return false;
        pugi::xml_node names = node.append_child("ValueNameListsTable");
        if (aItem->ValueNameListsTable() && !aItem->ValueNameListsTable()->AddValueNameListsToXMLNode(names))
            return false;
        // Written when the flag is on and left out otherwise; the reader takes a missing attribute
        // as off.
        if (aItem->LastChangedExcludedOn())
            SetBool(node, "ExceptTimeStampON", true);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool GetParamItemFromXMLNode(TParameterItemsPHV3 *aItems, pugi::xml_node aNode, TBaseParamItem *&aItem)
{
    aItem = nullptr;
    if (!aItems || !aNode || std::strcmp(aNode.name(), "Item") != 0)
        return false;
    // Owns the item while the node is read, so every early return and every exception frees it,
    // and aItems is not touched before Add.
    std::unique_ptr<TBaseParamItem> loose;
    try {
        // These attributes come first because they decide the identity and class of the object
        // that the rest is read into.
        const int32_t id = ReqInt(aNode, "ID");
        const int32_t pid = ReqInt(aNode, "PID");
        const int32_t type = ReqInt(aNode, "Type");
        const auto segment = static_cast<TParamSegmentedType>(ReqRange(aNode, "SegmentType", 0, pst_SegmentedD));

        // RType decides when present. Without it, a SegmentType from A to D means a segmented
        // parameter whatever Type says; otherwise Type 1, 2 and 3 give integer, byte and text, and
        // other numbers give float. So Type 3 without a segment creates a text item.
        int64_t realType = ptype_Float;
        if (HasAttr(aNode, "RType")) {
            Require(ReadInt64(aNode, "RType", realType));
        } else if (segment >= pst_SegmentedA && segment <= pst_SegmentedD) {
            realType = ptype_Segmented;
        } else {
            realType = type == 1 ? ptype_Integer : type == 2 ? ptype_Byte : type == 3 ? ptype_String : ptype_Float;
        }
        const TMyCollectionItemClass *itemClass = ItemClassOf(realType);
        // An RType that names no known layout ends here, before an object is created.
        if (!itemClass)
            return false;
        loose.reset(CreateParamItemOfClass(*itemClass, nullptr, id));
        if (!loose)
            return false;
        // The values are read through the class that the real type selects: a value
        // type that names another class is refused rather than converted.
        if (type >= pvt_Float && type <= pvt_String && type != loose->ParameterType())
            return false;
        // The cast is sound because ItemClassOf has already accepted the number as one of its
        // listed layouts.
        loose->SetRealParamTypeValue(static_cast<TRParamType>(realType));

        // The stamps are kept apart: the item's own change handling would move them.
        TDateTime lastChanged = loose->LastChangedTime();
        TDateTime lastValueChanged = loose->LastValueChangedTime();

        TBaseParamItem *item = loose.get();
        // All setters run inside one update of the loose item. A Require that fails in here
        // abandons the rest of the node, and the handlers at the end return false.
        WithinUpdate(*item, [&] {
            item->SetParameterNumberID(pid);
            item->SetParameterSegmentedType(segment);
            item->SetParamGroup(static_cast<TParamItemGroupType>(ReqRange(aNode, "Group", 0, pt_Hidden)));
            item->SetCaption(OptText(aNode, "Caption"));
            item->SetUsed(ReqBool(aNode, "Used"));
            item->SetEnabled(ReqBool(aNode, "Enabled"));
            item->SetChecked(ReqBool(aNode, "Checked"));
            item->SetUplDwnChecked(ReqBool(aNode, "UplDwnChecked"));
            item->SetSelected(ReqBool(aNode, "Selected"));
            item->SetSecurityLevel(static_cast<uint16_t>(ReqRange(aNode, "SLCode", 0, 0xFFFF)));
            // A node without Attribute gets -1; a present one may use the full 32-bit range.
            item->SetAttribute(static_cast<int32_t>(OptRange(aNode, "Attribute", INT32_MIN, INT32_MAX, -1)));
            // A Type outside the known value types skips the value attributes, and the item keeps
            // the values it was created with. The values are also set before the assignment and
            // conversion flags below, so their setters run under the flags of a new item and not
            // those of the file.
            if (type >= pvt_Float && type <= pvt_String)
                ReadTypedAttributes(item, aNode);
            item->SetDisabledWrongValueAssigment(ReqBool(aNode, "DisabledWrongValueAssignment"));
            item->SetAutoValueConvertOnByUnitCode(ReqBool(aNode, "AutoValueConvertOnByUnitCode"));
            item->SetAutoValueConvertEnabledByUnitCode(ReqBool(aNode, "AutoValueConvertEnabledByUnitCode"));
            item->SetAutoValueUnitByValueUnitCodeOn(ReqBool(aNode, "AutoValueUnitByValueUnitCodeOn"));
            // Optional, unlike the flags around it: a node without it leaves the new item's
            // setting alone.
            if (HasAttr(aNode, "ValueInDateTimeModeOn"))
                item->SetValueInDateTimeModeOn(ReqBool(aNode, "ValueInDateTimeModeOn"));
            item->SetValueInsecure(ReqBool(aNode, "ValueInsecure"));
            TDateTime stamp = 0;
            // A stamp that is missing or malformed does not refuse the node; the new item's own
            // stamp is kept instead.
            if (TryStrToParamItemTimeStamp(OptText(aNode, "LastChangedTime"), stamp))
                lastChanged = stamp;
            if (TryStrToParamItemTimeStamp(OptText(aNode, "LastValueChangedTime"), stamp))
                lastValueChanged = stamp;
            item->SetVisualGroupTag(ReqInt(aNode, "VisualGroupTag"));
            item->SetDisabledAutoValueConvertAtUpdateInProgress(
                ReqBool(aNode, "DisabledAutoValueConvertAtUpdateInProgress"));
            item->SetSelectedValueNameListIndex(ReqInt(aNode, "SelectedValueNameListIndex"));
            item->SetSelectedValueNameListGroupIndex(ReqInt(aNode, "SelectedValueNameListGroupIndex"));

            // Each of these four sections may be absent, which leaves the new item's own content
            // in place. One that is present but does not read refuses the whole node.
            if (pugi::xml_node names = aNode.child("ValueNameListsTable"); names && item->ValueNameListsTable())
                Require(item->ValueNameListsTable()->GetValueNameListsFromXMLNode(names));
            if (pugi::xml_node limits = aNode.child("ValueLimits"); limits && item->ValueLimits())
                Require(item->ValueLimits()->GetMaxMinEqLimitItemsFromXMLNode(limits));
            if (pugi::xml_node versions = aNode.child("ParamVersionLimits"); versions && item->VersionLimits())
                Require(item->VersionLimits()->GetMaxMinEqLimitItemsFromXMLNode(versions));
            if (pugi::xml_node dependences = aNode.child("DependenceSettings"); dependences && DependencesOf(item))
                Require(DependencesOf(item)->GetDependenceSettingsFromXMLNode(dependences));

            item->SetLastChangedExcludedOn(HasAttr(aNode, "ExceptTimeStampON") && ReqBool(aNode, "ExceptTimeStampON"));
        });

        // The collection creates its own object from the same ID, layout, number and segment, and
        // Assign then copies the loose item into it. The loose one is freed on return.
        TBaseParamItem *added = aItems->Add(item->ParameterID(), item->RealParamTypeValue(), item->ParameterNumberID(),
                                            item->ParameterSegmentedType());
        if (!added)
            return false;
        try {
            added->Assign(item);
        } catch (...) {
            // Takes the new entry out again when the copy fails, so a refused node leaves no
            // half-filled item behind. The rethrow lets the outer handlers turn the failure into
            // false.
            aItems->Delete(added->Index());
            throw;
        }
        // Set last and on the added item, so the stamps from the file replace whatever Add and
        // Assign left there.
        added->SetLastChangedTimeStamp(lastChanged);
        added->SetLastValueChangedTimeStamp(lastValueChanged);
        aItem = added;
        return true;
    } catch (const TReadFailure &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

bool AddRealParamItemToXMLNode(TRealParamItem *aRealItem, pugi::xml_node aNode)
{
    if (!aRealItem || !aNode)
        return false;
    // Carries the description and status but no value. The nodes of the value exchange are also
    // named "Item" and have a PID, so the parent node has to tell the two kinds apart.
    pugi::xml_node node = aNode.append_child("Item");
    SetInt(node, "PID", aRealItem->ParameterNumberID());
    SetInt(node, "Type", aRealItem->ParameterType());
    SetText(node, "CaptionName", aRealItem->CaptionName());
    SetText(node, "Description", aRealItem->Description());
    SetInt(node, "Group", aRealItem->ParamGroup());
    SetText(node, "StatusStr", aRealItem->StatusStr());
    SetInt(node, "StatusIndex", aRealItem->StatusIndex());
    return true;
}

bool GetRealParamItemFromXMLNode(TParameterItemsPHV3 *aItems, pugi::xml_node aNode, TRealParamItem *&aRealItem)
{
    aRealItem = nullptr;
    if (!aItems || !aItems->RealParameterItems() || !aNode || std::strcmp(aNode.name(), "Item") != 0)
        return false;
    try {
        // All attributes are read before the list is touched, so a bad one neither adds a device
        // parameter nor changes an existing one.
        const int32_t pid = ReqInt(aNode, "PID");
        const auto type = static_cast<TRParamType>(ReqRange(aNode, "Type", 0, ptype_Segmented_D_C_BA));
        const QString caption = OptText(aNode, "CaptionName");
        const QString description = OptText(aNode, "Description");
        // The number is dropped, but the call still refuses a node whose Group is missing or does
        // not convert.
        ReqInt(aNode, "Group"); // a device parameter's group follows its items
        const QString statusStr = OptText(aNode, "StatusStr");
        const int32_t statusIndex = ReqInt(aNode, "StatusIndex");

        TRealParamItems *list = aItems->RealParameterItems();
        // An entry that already has this number is reused and only its texts and status change;
        // the Type of the node matters when a new entry has to be added.
        TRealParamItem *target = list->GetItemByParamNumberID(pid);
        if (!target)
            target = list->Add(pid, type);
        if (!target)
            return false;
        WithinUpdate(*target, [&] {
            target->SetCaptionName(caption);
            target->SetDescription(description);
            target->SetStatusStr(statusStr);
            target->SetStatusIndex(statusIndex);
        });
        aRealItem = target;
        return true;
    } catch (const TReadFailure &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

// ---------------------------------------------------------------- document

void InitParametersDataDocument(pugi::xml_document &aDoc)
{
    // Whatever the document held is discarded, so this has to run before any node is appended.
    aDoc.reset();
    pugi::xml_node decl = aDoc.append_child(pugi::node_declaration);
    // pugixml puts in a default declaration without an encoding when a document has none; this
    // explicit one states utf-8, which must agree with the encoding used in
    // ParametersDataDocumentBytes.
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
}

namespace {

// Collects the document's text with every line ended by CR LF (line breaks inside
// attribute values are written as character references, so each '\n' here ends a
// line).
struct TCrLfWriter final : pugi::xml_writer
{
    // Grows with each call, since pugixml may deliver the text in several chunks.
    QByteArray Bytes;

    void write(const void *data, size_t size) override
    {
        const char *p = static_cast<const char *>(data);
        // Each byte is handled on its own, so it does not matter where a chunk ends: "a", line
        // feed, "b" becomes four bytes wherever it is split.
        for (size_t i = 0; i < size; ++i) {
            if (p[i] == '\n')
                Bytes.append('\r');
            Bytes.append(p[i]);
        }
    }
};

} // namespace

QByteArray ParametersDataDocumentBytes(const pugi::xml_document &aDoc)
{
    TCrLfWriter writer;
    // UTF-8 is needed by the writer as well as by the declaration: there the byte of '\n' is never
    // part of another character, which would not hold for a 16-bit encoding. The two blanks are
    // the indent for each level.
    aDoc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    return writer.Bytes;
}

bool ReplaceStreamContent(QIODevice *aStream, const QByteArray &aBytes)
{
    // aStream must not be null; it is used without a test.
    if (!aStream->isWritable())
        return false;
    if (auto *file = qobject_cast<QFileDevice *>(aStream)) {
        // Emptied before writing, so that a shorter document does not leave the tail of a longer
        // one behind it.
        if (!file->seek(0) || !file->resize(0))
            return false;
    } else if (auto *buffer = qobject_cast<QBuffer *>(aStream)) {
        // QBuffer has no resize, so its byte array is cleared directly, and the position is then
        // moved back to the start to match.
        buffer->buffer().clear();
        buffer->seek(0);
    } else if (!aStream->isSequential()) {
        // Other random-access devices are just rewound, as QIODevice offers no way to shorten
        // them. A sequential device has no position to move and takes the bytes as they come.
        aStream->seek(0);
    }
    // write returns the number of bytes accepted, or -1 on error, so a partial write counts as a
    // failure too.
    return aStream->write(aBytes) == aBytes.size();
}

/*
 * Holds a device's threshold settings, four sets with gains, automatic sizes and two item lists,
 * and moves them to and from a checksummed XML file. Saving builds the document around an empty
 * checksum element, packs the data if asked, and fills in the sum last. Loading checks the sum,
 * unpacks, and reads into a scratch copy of the descriptor. That copy is checked against limits
 * and device ranges, brought to one distance unit and assigned back in one step, so a refused file
 * leaves the settings as they were.
 */
#include "ThresholdCurveDescriptor.h"

#include "AtomicFile.h"
#include "CRCGeneratorV2.h"
#include "DateTimeUtils.h"
#include "EchoXmlPacking.h"
#include "FormatSettings.h"
#include "HARTValueConverter.h"
#include "V3XmlValues.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <sstream>

namespace {

// Indexed by TSetType, so the order here follows that enum's values and not ThCDSetOrder. The
// names are the file format: a renamed node makes older files load without that set.
const char *const ThCDSetNodeNames[4] = {"CurrentActiveSet", "FactoryDefaultSettingsSet", "CalSettingsSet",
                                         "UserSettingsSet"};
// The order sets are written and read in.
const TSetType ThCDSetOrder[4] = {tSType_CalSet, tSType_UserSet, tSType_FactDefSet, tSType_CActiveSet};
// Position i belongs to gain multiplier i, so the attribute numbers run one ahead of the index:
// multiplier 0 is GainMultipliers1.
const char *const ThCDGainNames[4] = {"GainMultipliers1", "GainMultipliers2", "GainMultipliers3", "GainMultipliers4"};
// 67108864 bytes. LoadFromFile compares the file's size with it before the contents are read into
// memory.
constexpr qint64 ThCDMaxFileSize = 64ll * 1024 * 1024;

// Reads an unsigned 16-bit attribute when present; false when present and bad.
bool ThCDReadU16(const pugi::xml_node &Node, const char *Name, const std::function<void(uint16_t)> &Set,
                 int64_t Max = 0xFFFF)
{
    // A missing attribute counts as success and Set is not called, so the caller keeps the value
    // it already has. This lets a file leave attributes out.
    if (!V3Xml::HasAttr(Node, Name))
        return true;
    int64_t v = 0;
    // The range goes to the reader before the value is narrowed: a plain cast would turn 70000
    // into 4464.
    if (!V3Xml::ReadIntRange(Node, Name, 0, Max, v))
        return false;
    Set(uint16_t(v));
    return true;
}

bool ThCDReadReal(const pugi::xml_node &Node, const char *Name, const std::function<void(double)> &Set)
{
    double v = 0;
    if (!V3Xml::HasAttr(Node, Name))
        return true;
    // Set runs only after a good read, so an unreadable attribute leaves the old value in place
    // and is reported through the false result.
    if (!V3Xml::ReadReal(Node, Name, v))
        return false;
    Set(v);
    return true;
}

bool ThCDReadBool(const pugi::xml_node &Node, const char *Name, const std::function<void(bool)> &Set)
{
    bool v = false;
    if (!V3Xml::HasAttr(Node, Name))
        return true;
    if (!V3Xml::ReadBoolAnyCase(Node, Name, v))
        return false;
    Set(v);
    return true;
}

QString ThCDText(const char *aText)
{
    // The context string is part of the key under which translations are looked up. With another
    // context the lookup finds nothing and the source text is shown.
    return QCoreApplication::translate("TThresholdCurveDescriptorSettings", aText);
}

// The attribute as the file has it: Name="value".
QString ThCDAttr(const pugi::xml_node &Node, const char *Name)
{
    return QStringLiteral("%1=\"%2\"").arg(QString::fromUtf8(Name), QString::fromUtf8(Node.attribute(Name).value()));
}

int ThCDSetCount(TSetTypes Types)
{
    int n = 0;
    // Walks the four known sets, so other bits in the mask add nothing; 0x0F is the mask
    // SaveToFile uses for a full save.
    for (TSetType t : ThCDSetOrder)
        n += (Types & SetTypeBit(t)) ? 1 : 0;
    return n;
}

// "a.b.c" or "a.b.c.d"; a fourth part that is not a number counts as 0.
bool ThCDParseVersion(const QString &Text, TTCDSHVersionType &Version)
{
    // "2.1.0" and "2.1.0.x" both give 2, 1, 0, 0, while "2.1" and "2.70000.0" are refused. Version
    // is written only on success, so the caller must reset it after a false.
    const QStringList parts = Text.trimmed().split(u'.');
    if (parts.size() < 3 || parts.size() > 4)
        return false;
    uint16_t values[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const uint v = parts[i].toUInt(&ok);
        if ((!ok || v > 0xFFFF) && i < 3)
            return false;
        values[i] = ok && v <= 0xFFFF ? uint16_t(v) : 0;
    }
    Version = {values[0], values[1], values[2], values[3]};
    return true;
}

} // namespace

// ================================================================ TTHSettingsType

TTHSettingsType::TTHSettingsType(QObject *AOwner) : TBasePropertyHolderObj(AOwner) {}

// Resets the plain fields directly, without the setters. The two item lists are not touched here;
// AfterConstruction creates them.
void TTHSettingsType::Init()
{
    FValid = false;
    FCaptionName.clear();
    FTHGroupID = -1;
    FEnabled = false;
    std::fill(std::begin(FGainMultipliers), std::end(FGainMultipliers), 0.0);
    std::fill(std::begin(FGainMultipliersKnown), std::end(FGainMultipliersKnown), false);
    FAut_width_rel = FAut_height_rel = FAut_height_abs = 0;
    FAut_width_abs = 0;
}

// Builds a list with a fixed population: aCount items with consecutive ids from aFirstId. An empty
// caption takes the captions from mainCaptions, which has three entries, so such a call may ask
// for at most three items.
TThresholdSettings *TTHSettingsType::NewList(int32_t aFirstId, int32_t aCount, int32_t aGroup,
                                             const QString &aCaption)
{
    auto *list = new TThresholdSettings(this);
    SetTHGroupID(aGroup);
    TThresholdSettingsItems *items = list->ThresholdSettingsItems();
    static const char *const mainCaptions[3] = {"Main threshold - Start Point", "Main threshold - Mid Point",
                                                "Main threshold - End Point"};
    for (int32_t i = 0; i < aCount; ++i) {
        const int32_t id = aFirstId + i;
        items->AddNewItem(id, true, aCaption.isEmpty() ? QString::fromLatin1(mainCaptions[i]) : aCaption, aGroup);
        items->SetTHItemMaxMinValues(id, 4095, true, 0, true, 0, false, 0, true, 0.0, false, 0.0, false);
    }
    // The cap and the lock come after the loop because the loop itself has to add items. From then
    // on the list keeps its set of ids unless LoadFromXmlNode lifts the lock.
    items->SetMaxItemCount(aCount);
    items->LockAddingNewItem();
    // Connected last, so that filling the new list does not report changes of this set.
    list->SetOnChanged([this](QObject *) { Changed(); });
    return list;
}

// The main list gets ids 1 to 3 and the mask list ids 4 to 7, so an id names one item across both.
// Other methods use FMain and FMask without a null test, so this must have run before the set is
// used.
void TTHSettingsType::AfterConstruction()
{
    TBasePropertyHolderObj::AfterConstruction();
    FMain = NewList(1, 3, 1, QString());
    FMask = NewList(4, 4, 2, QStringLiteral("Threshold mask item"));
}

double TTHSettingsType::GainMultiplier(int32_t Index) const
{
    // An index outside 0..3 answers 0.0, the same as a multiplier that was not set; GainValueOf
    // turns both into a gain of 1.
    return Index >= 0 && Index < 4 ? FGainMultipliers[Index] : 0.0;
}

void TTHSettingsType::SetGainMultiplier(int32_t Index, double Value)
{
    if (Index < 0 || Index >= 4)
        return;
    // Marked even when the value does not change, so a 0.0 that was given can be told from the 0.0
    // that Init leaves.
    FGainMultipliersKnown[Index] = true;
    SetField(FGainMultipliers[Index], Value);
}

bool TTHSettingsType::GainMultiplierKnown(int32_t Index) const
{
    return Index >= 0 && Index < 4 && FGainMultipliersKnown[Index];
}

void TTHSettingsType::SetMainThresholdSettings(TThresholdSettings *Value)
{
    // The contents are copied and the list object stays, which keeps its change callback and any
    // pointer handed out earlier in force. Assigning the list to itself is skipped.
    if (Value && Value != FMain)
        ChangeInOneUpdate([&] { FMain->Assign(Value); });
}

void TTHSettingsType::SetMaskThresholdSettings(TThresholdSettings *Value)
{
    if (Value && Value != FMask)
        ChangeInOneUpdate([&] { FMask->Assign(Value); });
}

// Copies what a set measures by: gains with their marks, automatic sizes and both lists. Caption,
// group id, enabled and valid stay the destination's own, which is what CopySet relies on;
// AssignTo adds them.
void TTHSettingsType::CopyValuesTo(TTHSettingsType *Dest) const
{
    Dest->ChangeInOneUpdate([&] {
        for (int32_t i = 0; i < 4; ++i) {
            Dest->SetGainMultiplier(i, FGainMultipliers[i]);
            // Must follow the setter, which has just marked the multiplier as known; here the
            // source's mark replaces that.
            Dest->FGainMultipliersKnown[i] = FGainMultipliersKnown[i];
        }
        Dest->SetAut_width_rel(FAut_width_rel);
        Dest->SetAut_height_rel(FAut_height_rel);
        Dest->SetAut_width_abs(FAut_width_abs);
        Dest->SetAut_height_abs(FAut_height_abs);
        Dest->FMain->Assign(FMain);
        Dest->FMask->Assign(FMask);
    });
}

void TTHSettingsType::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TTHSettingsType *>(Dest);
    if (!dest) {
        TBasePropertyHolderObj::AssignTo(Dest);
        return;
    }
    // CopyValuesTo opens its own update inside this one, so the updates have to nest for the whole
    // assignment to count as one change.
    dest->ChangeInOneUpdate([&] {
        dest->SetCaptionName(FCaptionName);
        dest->SetTHGroupID(FTHGroupID);
        dest->SetEnabled(FEnabled);
        CopyValuesTo(dest);
        dest->SetValid(FValid);
    });
}

// Writes into a node the caller has created. The marks for known multipliers are not stored, so a
// set read back has each multiplier found in the file marked as known. A false result can leave
// the attributes already written in the node.
bool TTHSettingsType::SaveToXmlNode(pugi::xml_node aNode) const
{
    if (!aNode)
        return false;
    V3Xml::SetBool(aNode, "Valid", FValid);
    V3Xml::SetText(aNode, "CaptionName", FCaptionName);
    V3Xml::SetInt(aNode, "THGroupID", FTHGroupID);
    V3Xml::SetBool(aNode, "Enabled", FEnabled);
    for (int32_t i = 0; i < 4; ++i)
        V3Xml::SetReal(aNode, ThCDGainNames[i], FGainMultipliers[i]);
    V3Xml::SetInt(aNode, "Aut_width_rel", FAut_width_rel);
    V3Xml::SetInt(aNode, "Aut_height_rel", FAut_height_rel);
    V3Xml::SetReal(aNode, "Aut_width_abs", FAut_width_abs);
    V3Xml::SetInt(aNode, "Aut_height_abs", FAut_height_abs);
    if (!FMain->GetThresholdSettingsItemsValuesInXmlNode(aNode.append_child("MainThresholdSettings"),
                                                         FMain->ThresholdSettingsItems()))
        return false;
    return FMask->GetThresholdSettingsItemsValuesInXmlNode(aNode.append_child("MaskThresholdSettings"),
                                                           FMask->ThresholdSettingsItems());
}

// Values are set as they are read, so a failure part way leaves the earlier ones changed.
// LoadDocument therefore runs this on a scratch copy. Attributes that are missing keep the value
// the set had.
bool TTHSettingsType::LoadFromXmlNode(const pugi::xml_node &aNode, bool aCopyDataToDirect)
{
    FLastLoadError.clear();
    if (!aNode)
        return false;
    bool ok = true;
    // The name of the first attribute that is there and does not read.
    const char *bad = nullptr;
    // Each later read is guarded by ok and no longer runs after a failure, so the name kept here
    // is that of the first bad attribute.
    const auto read = [&](const char *aName, bool aOk) {
        if (!aOk)
            bad = aName;
        return aOk;
    };
    ChangeInOneUpdate([&] {
        ok = read("Valid", ThCDReadBool(aNode, "Valid", [&](bool v) { SetValid(v); }));
        QString caption;
        // A caption that is missing is no error; the set keeps the one it has.
        if (ok && V3Xml::ReadText(aNode, "CaptionName", caption))
            SetCaptionName(caption);
        int32_t group = 0;
        // The comma expression calls the setter only after a good read and then yields true, so ok
        // reflects the read alone.
        if (ok && V3Xml::HasAttr(aNode, "THGroupID"))
            ok = read("THGroupID", V3Xml::ReadInt(aNode, "THGroupID", group)) && (SetTHGroupID(group), true);
        ok = ok && read("Enabled", ThCDReadBool(aNode, "Enabled", [&](bool v) { SetEnabled(v); }));
        for (int32_t i = 0; i < 4 && ok; ++i)
            ok = read(ThCDGainNames[i],
                      ThCDReadReal(aNode, ThCDGainNames[i], [&](double v) { SetGainMultiplier(i, v); }));
        ok = ok && read("Aut_width_rel", ThCDReadU16(aNode, "Aut_width_rel", [&](uint16_t v) { SetAut_width_rel(v); }));
        ok = ok
             && read("Aut_height_rel", ThCDReadU16(aNode, "Aut_height_rel", [&](uint16_t v) { SetAut_height_rel(v); }));
        ok = ok && read("Aut_width_abs", ThCDReadReal(aNode, "Aut_width_abs", [&](double v) { SetAut_width_abs(v); }));
        ok = ok
             && read("Aut_height_abs", ThCDReadU16(aNode, "Aut_height_abs", [&](uint16_t v) { SetAut_height_abs(v); }));
        if (!ok) {
            // The return leaves only the lambda; ok is already false and is what the method
            // answers.
            FLastLoadError = ThCDText("the value %1 does not read").arg(ThCDAttr(aNode, bad));
            return;
        }
        bool anyList = false;
        // One of the two lists is enough, and the other then keeps its items. When the main list
        // fails, the mask list is skipped, so the error text stays that of the main list.
        for (auto [name, list] : {std::pair{"MainThresholdSettings", FMain}, std::pair{"MaskThresholdSettings", FMask}}) {
            const pugi::xml_node child = aNode.child(name);
            if (!child || !ok)
                continue;
            anyList = true;
            // Only in this mode is the lock from NewList lifted before the list loads; with
            // aCopyDataToDirect the list stays locked.
            if (!aCopyDataToDirect)
                list->ThresholdSettingsItems()->UnLockAddingNewItem();
            ok = list->LoadThresholdSettingsItemsValuesFromXmlNode(child, list->ThresholdSettingsItems(),
                                                                   aCopyDataToDirect);
            if (!ok)
                FLastLoadError = QStringLiteral("%1: %2").arg(QLatin1String(name), list->LastLoadError());
        }
        if (ok && !anyList)
            FLastLoadError = ThCDText("it holds neither MainThresholdSettings nor MaskThresholdSettings");
        ok = ok && anyList;
    });
    return ok;
}

// ================================================================ descriptor

TBaseThresholdCurveDescriptorSettings::TBaseThresholdCurveDescriptorSettings(QObject *AOwner)
    : TBasePropertyHolderObj(AOwner)
{
}

void TBaseThresholdCurveDescriptorSettings::AfterConstruction()
{
    TBasePropertyHolderObj::AfterConstruction();
    // Captions by TSetType index. They are display names and differ from the node names in the
    // file: the factory set is "FactoryDefaultSet" here and "FactoryDefaultSettingsSet" there.
    static const char *const captions[4] = {"CurrentActiveSet", "FactoryDefaultSet", "CalSet", "UserSet"};
    for (int32_t i = 0; i < 4; ++i) {
        FSets[i] = NewObject<TTHSettingsType>(this);
        FSets[i]->SetCaptionName(QString::fromLatin1(captions[i]));
        // The mark is cleared after the caption was set, and the callback is attached after both,
        // so a fresh descriptor starts unmodified and without a change report from its sets.
        FSets[i]->SetModified(false);
        FSets[i]->SetOnChanged([this](QObject *) { Changed(); });
    }
}

void TBaseThresholdCurveDescriptorSettings::Init()
{
    // Unit code 0 stands for no unit yet; ConvertLoadedDistances does nothing for it. The four
    // sets are not reset here.
    FDistanceUnitCode = 0;
    FInitedValue = FTxPkAmplitude = FGain = FFix = 0;
    FThresholdOffsetValue = 0;
    FValid = false;
}

void TBaseThresholdCurveDescriptorSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseThresholdCurveDescriptorSettings *>(Dest);
    if (!dest) {
        TBasePropertyHolderObj::AssignTo(Dest);
        return;
    }
    dest->ChangeInOneUpdate([&] {
        dest->SetDistanceUnitCode(FDistanceUnitCode);
        dest->SetInitedValue(FInitedValue);
        dest->SetTxPkAmplitude(FTxPkAmplitude);
        dest->SetGain(FGain);
        dest->SetFix(FFix);
        dest->SetThresholdOffsetValue(FThresholdOffsetValue);
        // The set objects stay and take over the contents, so their callbacks still lead to the
        // destination descriptor.
        for (int32_t i = 0; i < 4; ++i)
            dest->FSets[i]->Assign(FSets[i]);
        dest->SetValid(FValid);
    });
}

void TBaseThresholdCurveDescriptorSettings::SetSet(TSetType aType, TTHSettingsType *Value)
{
    // aType indexes the array directly and must be one of the four set types. A null or the same
    // set changes nothing.
    if (Value && Value != FSets[aType])
        FSets[aType]->Assign(Value);
}

double TBaseThresholdCurveDescriptorSettings::GainValueOf(const TTHSettingsType *aSet) const
{
    // FGain selects the multiplier: with multipliers 1, 2, 4, 8 and FGain = 2 the answer is 4. A
    // code above 3, no set, or a multiplier of 0 gives 1, so the result can be multiplied without
    // wiping out a value.
    if (!aSet || FGain > 3)
        return 1.0;
    const double multiplier = aSet->GainMultiplier(FGain);
    return multiplier == 0.0 ? 1.0 : multiplier;
}

bool TBaseThresholdCurveDescriptorSettings::CopySet(TSetType aFrom, TSetType aTo)
{
    if (!FSets[aFrom] || !FSets[aTo])
        return false;
    // Only the values move; the target keeps its caption, group id, enabled and valid marks. The
    // change is reported explicitly afterwards, even when both sets were equal.
    FSets[aFrom]->CopyValuesTo(FSets[aTo]);
    Changed();
    return true;
}

QString TBaseThresholdCurveDescriptorSettings::ModuleVersionStr() const
{
    const TTCDSHVersionType v = GetModuleVersion();
    // The fourth version part is left out. This text goes into the file's VersionInfo, and
    // ThCDParseVersion reads a three-part text back with a fourth part of 0.
    return QStringLiteral("%1.%2.%3").arg(v.MajorVer).arg(v.MinorVer).arg(v.ReleaseVer);
}

QString TBaseThresholdCurveDescriptorSettings::LastLoadedModuleVersionStr() const
{
    const TTCDSHVersionType &v = FLastLoadedVersion;
    return QStringLiteral("%1.%2.%3").arg(v.MajorVer).arg(v.MinorVer).arg(v.ReleaseVer);
}

bool TBaseThresholdCurveDescriptorSettings::EncodeXmlNodeItems(pugi::xml_node aNode)
{
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    return ::EncodeXmlNodeItems(aNode);
}

bool TBaseThresholdCurveDescriptorSettings::DecodeXmlNodeItems(pugi::xml_node aNode)
{
    return ::DecodeXmlNodeItems(aNode);
}

// ---------------------------------------------------------------- XML nodes

bool TBaseThresholdCurveDescriptorSettings::GetThresholdCurveDescriptorSettingsInXmlNode(pugi::xml_node aXmlRootItem,
                                                                                        TSetTypes aGetSetSettings)
{
    if (!aXmlRootItem)
        return false;
    V3Xml::SetInt(aXmlRootItem, "InitedValue", FInitedValue);
    V3Xml::SetInt(aXmlRootItem, "TxPkAmplitude", FTxPkAmplitude);
    V3Xml::SetInt(aXmlRootItem, "Gain", FGain);
    V3Xml::SetInt(aXmlRootItem, "Fix", FFix);
    V3Xml::SetReal(aXmlRootItem, "ThresholdOffset", FThresholdOffsetValue);
    V3Xml::SetBool(aXmlRootItem, "Valid", FValid);
    V3Xml::SetInt(aXmlRootItem, "DistUnitCode", FDistanceUnitCode);
    // The mask selects the sets and ThCDSetOrder their order in the file. The descriptor's own
    // attributes are written whatever the mask holds.
    for (TSetType t : ThCDSetOrder)
        if (aGetSetSettings & SetTypeBit(t))
            FSets[t]->SaveToXmlNode(aXmlRootItem.append_child(ThCDSetNodeNames[t]));
    return true;
}

// Reads the descriptor's attributes, then the sets that are present. As in the set's loader,
// values take effect while reading, so a false result can leave this object half changed; callers
// that need all or nothing pass a copy.
bool TBaseThresholdCurveDescriptorSettings::LoadThresholdCurveDescriptorSettingsFromXmlNode(
    const pugi::xml_node &aXmlRootItem, bool aCopyDataToDirect)
{
    FLastLoadError.clear();
    if (!aXmlRootItem)
        return false;
    bool ok = true;
    const char *bad = nullptr;
    const auto read = [&](const char *aName, bool aOk) {
        if (!aOk)
            bad = aName;
        return aOk;
    };
    ChangeInOneUpdate([&] {
        const auto setUnit = [&](uint16_t v) { SetDistanceUnitCode(uint8_t(v)); };
        // The limit 0xFF belongs to the cast in setUnit: the unit code has 8 bits, and 300 would
        // otherwise become 44.
        ok = read("DistUnitCode", ThCDReadU16(aXmlRootItem, "DistUnitCode", setUnit, 0xFF));
        ok = ok && read("Valid", ThCDReadBool(aXmlRootItem, "Valid", [&](bool v) { SetValid(v); }));
        ok = ok
             && read("InitedValue", ThCDReadU16(aXmlRootItem, "InitedValue", [&](uint16_t v) { SetInitedValue(v); }));
        ok = ok
             && read("TxPkAmplitude",
                     ThCDReadU16(aXmlRootItem, "TxPkAmplitude", [&](uint16_t v) { SetTxPkAmplitude(v); }));
        ok = ok && read("Gain", ThCDReadU16(aXmlRootItem, "Gain", [&](uint16_t v) { SetGain(v); }));
        ok = ok && read("Fix", ThCDReadU16(aXmlRootItem, "Fix", [&](uint16_t v) { SetFix(v); }));
        ok = ok
             && read("ThresholdOffset",
                     ThCDReadReal(aXmlRootItem, "ThresholdOffset", [&](double v) { SetThresholdOffsetValue(v); }));
        if (!ok)
            FLastLoadError =
                ThCDText("the value %1 of ThCDSettingsData does not read").arg(ThCDAttr(aXmlRootItem, bad));
        bool anySet = false;
        for (TSetType t : ThCDSetOrder) {
            const pugi::xml_node child = aXmlRootItem.child(ThCDSetNodeNames[t]);
            // After a bad attribute or a failed set the remaining sets are skipped, which also
            // keeps the first error text from being overwritten.
            if (!ok || !child)
                continue;
            anySet = true;
            ok = FSets[t]->LoadFromXmlNode(child, aCopyDataToDirect);
            if (!ok)
                FLastLoadError =
                    QStringLiteral("%1: %2").arg(QLatin1String(ThCDSetNodeNames[t]), FSets[t]->LastLoadError());
        }
        if (ok && !anySet)
            FLastLoadError = ThCDText("it holds no settings set");
        // A data node without a single set is refused, even when its attributes read well.
        ok = ok && anySet;
    });
    return ok;
}

bool TBaseThresholdCurveDescriptorSettings::GetThresholdCurveDescriptorSettingsInXmlNode(
    pugi::xml_node aXmlRootItem, TBaseThresholdCurveDescriptorSettings *aSaveTCDSettings, TSetTypes aGetSetSettings)
{
    if (!aXmlRootItem)
        return false;
    // Zeroed first and set again only at the end, so after a failure the count does not show an
    // earlier save. SaveToStream takes its result from this field.
    FLastSavedItemCount = 0;
    pugi::xml_node block = aXmlRootItem.append_child("ThresholdCurveDescriptorSettings");
    if (!aSaveTCDSettings)
        return false;
    const int count = ThCDSetCount(aGetSetSettings);
    // DataCount is the number of sets selected by the mask, and the loader compares it with the
    // set nodes it finds.
    V3Xml::SetInt(block, "DataCount", count);
    if (!aSaveTCDSettings->GetThresholdCurveDescriptorSettingsInXmlNode(block.append_child("ThCDSettingsData"),
                                                                         aGetSetSettings))
        return false;
    FLastSavedItemCount = count;
    return true;
}

// Reads the wrapper element and loads its data into aLoadTCDSettings, while error text and item
// count are kept in this object. The wrapper is checked in full before the target is touched.
bool TBaseThresholdCurveDescriptorSettings::LoadThresholdCurveDescriptorSettingsFromXmlNode(
    const pugi::xml_node &aXmlRootItem, TBaseThresholdCurveDescriptorSettings *aLoadTCDSettings,
    bool aCopyDataToDirect)
{
    FLastLoadError.clear();
    if (!aXmlRootItem || !aLoadTCDSettings)
        return false;
    FLastLoadedItemCount = 0;
    const pugi::xml_node block = aXmlRootItem.child("ThresholdCurveDescriptorSettings");
    int32_t count = 0;
    if (!block) {
        FLastLoadError = ThCDText("The file has no ThresholdCurveDescriptorSettings element.");
        return false;
    }
    if (!V3Xml::ReadInt(block, "DataCount", count)) {
        FLastLoadError = V3Xml::HasAttr(block, "DataCount")
                             ? ThCDText("The value %1 of ThresholdCurveDescriptorSettings does not read.")
                                   .arg(ThCDAttr(block, "DataCount"))
                             : ThCDText("ThresholdCurveDescriptorSettings says not how many sets it holds (no "
                                        "DataCount).");
        return false;
    }
    const pugi::xml_node data = block.child("ThCDSettingsData");
    // A count of 0 without a data node passes and ends as a load of no sets, which LoadDocument
    // then refuses with its own message.
    if (!data && count != 0) {
        FLastLoadError = ThCDText("The file has no ThCDSettingsData element.");
        return false;
    }
    // The count is what the loaders answer: it must be the sets the file holds.
    const int held = data ? ThCDSetCount(SetsInDataNode(data)) : 0;
    // DataCount="4" with three set nodes is refused here. Otherwise the method would report four
    // loaded sets although one of them kept its old values.
    if (count != held) {
        FLastLoadError = ThCDText("The value %1 of ThresholdCurveDescriptorSettings does not match the %2 sets the "
                                  "file holds.")
                             .arg(ThCDAttr(block, "DataCount"))
                             .arg(held);
        return false;
    }
    if (data && !aLoadTCDSettings->LoadThresholdCurveDescriptorSettingsFromXmlNode(data, aCopyDataToDirect)) {
        FLastLoadError = ThCDText("The settings in the file do not read: %1.").arg(aLoadTCDSettings->LastLoadError());
        return false;
    }
    FLastLoadedItemCount = count;
    return true;
}

// ---------------------------------------------------------------- value check

namespace {

constexpr uint8_t ThCDUnitMetre = 45;

QString ThCDNumber(double aValue)
{
    // 15 significant digits give back a decimal as it was typed: 0.1 shows as 0.1, where 17 digits
    // would show 0.10000000000000001.
    return QString::number(aValue, 'g', 15);
}

// aValue in aUnit as metres; false for a unit that does not convert to metres.
bool ThCDInMetres(double aValue, uint8_t aUnit, double &aMetres)
{
    // Metres need no conversion and so pass without a converter. When the result is false, the
    // caller has to decide what the value counts as.
    if (aUnit == ThCDUnitMetre) {
        aMetres = aValue;
        return true;
    }
    // Without its unit table a converter converts nothing.
    THARTValueConverter converter;
    converter.SetUnitCodeTable(nullptr);
    return converter.ConvertValueByUnitCode(aValue, aUnit, ThCDUnitMetre, aMetres, -1);
}

// Where an item stands in the file: set node, list node and its TSItemID.
QString ThCDItemPlace(TSetType aSet, const char *aList, const TThresholdSettingsItem &aItem)
{
    return QStringLiteral("%1 > %2 > <Item TSItemID=\"%3\">")
        .arg(QLatin1String(ThCDSetNodeNames[aSet]), QLatin1String(aList))
        .arg(aItem.TSItemID());
}

QString ThCDOutside(const QString &aPlace, const char *aName, const QString &aValue, const QString &aRange)
{
    return ThCDText("The value %1=\"%2\" of %3 lies outside %4.")
        .arg(QLatin1String(aName), aValue, aPlace, aRange);
}

template <class T>
QString ThCDLimitText(const TThLimits<T> &aLimits)
{
    // Reals go through ThCDNumber, so the limits in a message are written like the value beside
    // them; integers are printed as they are.
    const auto num = [](T v) {
        if constexpr (std::is_floating_point_v<T>)
            return ThCDNumber(v);
        else
            return QString::number(v);
    };
    // Used after a limit check has failed, so at least one limit is in force. When it is not the
    // lower one, the last return can name the upper one.
    if (aLimits.MinCheckOn && aLimits.MaxCheckOn)
        return ThCDText("the item's limits %1 to %2").arg(num(aLimits.Min), num(aLimits.Max));
    if (aLimits.MinCheckOn)
        return ThCDText("the item's limit of at least %1").arg(num(aLimits.Min));
    return ThCDText("the item's limit of at most %1").arg(num(aLimits.Max));
}

// The first value of aLoaded outside the limits of aOwn (the program's item), or empty.
QString ThCDItemOutsideOwnLimits(const QString &aPlace, const TThresholdSettingsItem &aLoaded,
                                 const TThresholdSettingsItem &aOwn)
{
    QString why;
    const auto check = [&](const char *aName, auto aValue, const auto &aLimits) {
        // Once a reason is found the later checks do nothing, so the order of the calls below
        // decides which value is reported. The limits come from aOwn, and limits held by the
        // loaded item do not count.
        if (!why.isEmpty() || aLimits.Check(aValue, false))
            return;
        if constexpr (std::is_floating_point_v<decltype(aValue)>)
            why = ThCDOutside(aPlace, aName, ThCDNumber(aValue), ThCDLimitText(aLimits));
        else
            why = ThCDOutside(aPlace, aName, QString::number(aValue), ThCDLimitText(aLimits));
    };
    check("ADCValue", aLoaded.ADCValue(), aOwn.ADCLimits());
    check("DevADCValue", aLoaded.DevADCValue(), aOwn.DevADCLimits());
    check("AdcOffset", aLoaded.ADCOffset(), aOwn.ADCOffsetLimits());
    check("AmplValue", aLoaded.AmplValue(), aOwn.AmplLimits());
    check("DistCoarseValue", aLoaded.DistCoarse(), aOwn.DistCoarseLimits());
    check("WidthCoarseValue", aLoaded.WidthCoarse(), aOwn.WidthCoarseLimits());
    check("DistValue", aLoaded.DistValue(), aOwn.DistLimits());
    check("DistWidthValue", aLoaded.DistWidthValue(), aOwn.DistWidthLimits());
    return why;
}

// The first real of aItem that is no number a single holds, or empty.
QString ThCDItemNotNumbers(const QString &aPlace, const TThresholdSettingsItem &aItem)
{
    // The one test for items marked not valid: their reals must fit a single, but limits and
    // device ranges are not applied.
    for (const auto &[name, value] : {std::pair{"AmplValue", aItem.AmplValue()}, std::pair{"DistValue", aItem.DistValue()},
                                      std::pair{"DistWidthValue", aItem.DistWidthValue()}})
        if (!ThresholdValueFitsSingle(value))
            return ThCDOutside(aPlace, name, ThCDNumber(value), ThCDText("the numbers a device takes"));
    return {};
}

// The first value of aItem outside what the device takes, or empty.
QString ThCDItemOutsideRanges(const QString &aPlace, const TThresholdSettingsItem &aItem,
                              const TThresholdValueRanges &aRanges)
{
    const QString adRange = ThCDText("what the device takes (0 to %1)").arg(aRanges.MaxAD);
    if (aItem.ADCValue() > aRanges.MaxAD)
        return ThCDOutside(aPlace, "ADCValue", QString::number(aItem.ADCValue()), adRange);
    if (aItem.DevADCValue() > aRanges.MaxAD)
        return ThCDOutside(aPlace, "DevADCValue", QString::number(aItem.DevADCValue()), adRange);
    if (!ThresholdValueFitsSingle(aItem.AmplValue()))
        return ThCDOutside(aPlace, "AmplValue", ThCDNumber(aItem.AmplValue()), ThCDText("the numbers a device takes"));
    const QString distRange = ThCDText("what the device takes (%1 to %2 m)")
                                  .arg(ThCDNumber(aRanges.DistMinMetres), ThCDNumber(aRanges.DistMaxMetres));
    // Ranges are given in metres while an item has its own unit. A value whose unit does not
    // convert is compared with the range as it stands.
    const auto inMetres = [&aItem](double aValue) {
        double metres = aValue;
        return ThCDInMetres(aValue, aItem.DistValueUnitCode(), metres) ? metres : aValue;
    };
    for (const auto &[name, value] :
         {std::pair{"DistValue", aItem.DistValue()}, std::pair{"DistWidthValue", aItem.DistWidthValue()}}) {
        const double metres = ThresholdValueFitsSingle(value) ? inMetres(value) : value;
        // Written as a negated range test so that a NaN fails it too. The message shows the value
        // as the file has it, in the item's unit, beside a range in metres.
        if (!ThresholdValueFitsSingle(value) || !(metres >= aRanges.DistMinMetres && metres <= aRanges.DistMaxMetres))
            return ThCDOutside(aPlace, name, ThCDNumber(value), distRange);
    }
    return {};
}

} // namespace

TSetTypes TBaseThresholdCurveDescriptorSettings::SetsInDataNode(const pugi::xml_node &aDataNode)
{
    // Only the presence of the nodes counts. The mask serves twice: to verify DataCount, and to
    // limit the checks in PrepareLoadedToTake to sets that came from the file.
    TSetTypes sets = 0;
    for (TSetType t : ThCDSetOrder)
        if (aDataNode.child(ThCDSetNodeNames[t]))
            sets |= SetTypeBit(t);
    return sets;
}

QString TBaseThresholdCurveDescriptorSettings::LoadedValueOutsideLimits(
    const TBaseThresholdCurveDescriptorSettings &aLoaded, TSetTypes aSets) const
{
    const QString single = ThCDText("the numbers a device takes");
    const QString data = QStringLiteral("ThCDSettingsData");
    // A code this descriptor holds is the device's own (or the program's before a read).
    if (aLoaded.Gain() > FValueRanges.MaxGainCode && aLoaded.Gain() != FGain)
        return ThCDOutside(data, "Gain", QString::number(aLoaded.Gain()),
                           ThCDText("the gain codes the device has (0 to %1)").arg(FValueRanges.MaxGainCode));
    // Without a DistUnitAcceptable callback any unit code passes here. The code the descriptor
    // already has is accepted without asking.
    if (FValueRanges.DistUnitAcceptable && aLoaded.DistanceUnitCode() != FDistanceUnitCode
        && !FValueRanges.DistUnitAcceptable(aLoaded.DistanceUnitCode()))
        return ThCDOutside(data, "DistUnitCode", QString::number(aLoaded.DistanceUnitCode()),
                           ThCDText("the distance units the device is sent"));
    if (!ThresholdValueFitsSingle(aLoaded.ThresholdOffsetValue()))
        return ThCDOutside(QStringLiteral("ThCDSettingsData"), "ThresholdOffset",
                           ThCDNumber(aLoaded.ThresholdOffsetValue()), single);
    for (TSetType t : ThCDSetOrder) {
        // Sets the file does not hold are copies of this descriptor's own sets and are not judged.
        if (!(aSets & SetTypeBit(t)))
            continue;
        const TTHSettingsType *set = aLoaded.FSets[t];
        const QString setPlace = QLatin1String(ThCDSetNodeNames[t]);
        for (int32_t i = 0; i < 4; ++i) {
            const double m = set->GainMultiplier(i);
            const bool acceptable = !FValueRanges.MultiplierAcceptable || FValueRanges.MultiplierAcceptable(i, m);
            // A set the device read marked not valid keeps the multipliers the device would
            // not take as it gave them: a write sends them back as they are.
            const bool keptAsRead = !set->Valid() && !acceptable;
            // In a valid set 0 passes, a positive multiplier must be acceptable and a negative one
            // is refused. In a set not valid, a multiplier the callback rejects is kept, provided
            // it fits a single. Without the callback nothing counts as rejected, so a negative one
            // is refused there too.
            const bool ok = ThresholdValueFitsSingle(m) && (keptAsRead || (m >= 0.0 && (m == 0.0 || acceptable)));
            if (!ok)
                return ThCDOutside(setPlace, ThCDGainNames[i], ThCDNumber(m),
                                   ThCDText("what the device takes as gain multiplier %1").arg(i + 1));
        }
        if (!ThresholdValueFitsSingle(set->Aut_width_abs()))
            return ThCDOutside(setPlace, "Aut_width_abs", ThCDNumber(set->Aut_width_abs()), single);
        const TTHSettingsType *own = FSets[t];
        // Pairs each loaded list with this descriptor's list of the same kind, so that items can
        // be matched by their id.
        for (auto [name, list, ownList] :
             {std::tuple{"MainThresholdSettings", set->MainThresholdSettings(), own->MainThresholdSettings()},
              std::tuple{"MaskThresholdSettings", set->MaskThresholdSettings(), own->MaskThresholdSettings()}}) {
            const TThresholdSettingsItems *items = list->ThresholdSettingsItems();
            for (int32_t k = 0; k < items->Count(); ++k) {
                const TThresholdSettingsItem *item = items->GetItem(k);
                const QString place = ThCDItemPlace(t, name, *item);
                // An item marked not valid keeps what the device gave (a distance outside its
                // range) with its mark; it is only to hold numbers at all.
                if (!item->ValueOkValid()) {
                    if (QString why = ThCDItemNotNumbers(place, *item); !why.isEmpty())
                        return why;
                    continue;
                }
                // An item whose id this descriptor does not have skips the item limits and is held
                // to the device ranges alone.
                if (const TThresholdSettingsItem *ownItem =
                        ownList->ThresholdSettingsItems()->FoundItemByTSItemID(item->TSItemID())) {
                    if (QString why = ThCDItemOutsideOwnLimits(place, *item, *ownItem); !why.isEmpty())
                        return why;
                }
                if (QString why = ThCDItemOutsideRanges(place, *item, FValueRanges); !why.isEmpty())
                    return why;
            }
        }
    }
    return {};
}

// Brings the items of aLoaded to its one distance unit code, since a write carries a single unit.
// Only aLoaded changes; the answer is empty on success and otherwise names the first item that
// does not convert.
QString TBaseThresholdCurveDescriptorSettings::ConvertLoadedDistances(TBaseThresholdCurveDescriptorSettings &aLoaded) const
{
    const uint8_t unit = aLoaded.DistanceUnitCode();
    if (unit == 0) // no unit yet: nothing a write would carry
        return {};
    // The text the device's items show for the unit.
    QString text = FValueRanges.DistUnitText ? FValueRanges.DistUnitText(unit) : QString();
    // Fallback when the callback gives no text: the first item that already uses the unit lends
    // its text, searched in this descriptor first and then in the loaded one. If none is found,
    // converted items keep their old unit text.
    const TBaseThresholdCurveDescriptorSettings *const holders[] = {this, &aLoaded};
    for (const TBaseThresholdCurveDescriptorSettings *d : holders)
        for (int t = 0; t < 4 && text.isEmpty(); ++t)
            for (const TThresholdSettings *list :
                 {d->FSets[t]->MainThresholdSettings(), d->FSets[t]->MaskThresholdSettings()})
                for (int32_t k = 0; k < list->ThresholdSettingsItems()->Count() && text.isEmpty(); ++k)
                    if (const TThresholdSettingsItem *item = list->ThresholdSettingsItems()->GetItem(k);
                        item->DistValueUnitCode() == unit)
                        text = item->DistValueUnitStr();
    THARTValueConverter converter;
    converter.SetUnitCodeTable(nullptr); // converts by the codes alone
    QString why;
    aLoaded.ChangeInOneUpdate([&] {
        // Every set: those the file does not hold stay the descriptor's, in the unit the
        // file may have changed.
        for (TSetType t : ThCDSetOrder) {
            for (auto [name, list] : {std::pair{"MainThresholdSettings", aLoaded.FSets[t]->MainThresholdSettings()},
                                      std::pair{"MaskThresholdSettings", aLoaded.FSets[t]->MaskThresholdSettings()}}) {
                TThresholdSettingsItems *items = list->ThresholdSettingsItems();
                for (int32_t k = 0; k < items->Count() && why.isEmpty(); ++k) {
                    TThresholdSettingsItem *item = items->GetItem(k);
                    const uint8_t from = item->DistValueUnitCode();
                    // Items already in the target unit are left alone, which spares them the
                    // rounding of a conversion and a second limit check.
                    if (from == unit)
                        continue;
                    // Both results go into locals and are checked before the item is touched, so
                    // an item is converted in full or not at all. Items converted before a failure
                    // stay converted, which does no harm in the scratch copy that LoadDocument
                    // then drops.
                    double distance = 0;
                    double width = 0;
                    // The item's own limits hold in the unit the write carries too.
                    if (!converter.ConvertValueByUnitCode(item->DistValue(), from, unit, distance, -1) ||
                        !converter.ConvertValueByUnitCode(item->DistWidthValue(), from, unit, width, -1) ||
                        !ThresholdValueFitsSingle(distance) || !ThresholdValueFitsSingle(width) ||
                        !item->DistLimits().Check(distance, false) || !item->DistWidthLimits().Check(width, false)) {
                        why = ThCDText("The value DistValueUnitCode=\"%1\" of %2 does not convert to the distance "
                                       "unit the device is sent (DistUnitCode=\"%3\").")
                                  .arg(from)
                                  .arg(ThCDItemPlace(t, name, *item))
                                  .arg(unit);
                        return;
                    }
                    // Distance, width and unit code belong together; without the bracket an
                    // observer could see the new distance with the old unit.
                    item->BeginUpdate();
                    item->SetDistValue(distance);
                    item->SetDistWidthValue(width);
                    item->SetDistValueUnitCode(unit);
                    if (!text.isEmpty())
                        item->SetDistValueUnitStr(text);
                    item->EndUpdate();
                }
            }
        }
    });
    return why;
}

QString TBaseThresholdCurveDescriptorSettings::PrepareLoadedToTake(TBaseThresholdCurveDescriptorSettings &aLoaded,
                                                                   TSetTypes aSets) const
{
    // The values are checked before they are converted, so a refusal quotes the numbers the user
    // can find in the file. The first reason ends the method, and an empty text means aLoaded is
    // ready to be assigned.
    if (QString why = LoadedValueOutsideLimits(aLoaded, aSets); !why.isEmpty())
        return why;
    if (QString why = ConvertLoadedDistances(aLoaded); !why.isEmpty())
        return why;
    // When the ranges do not ask for the device's own values to stay, the file's are taken and the
    // steps below do not run.
    if (!FValueRanges.DeviceReportedValuesStay)
        return {};
    // The write carries these as the device gave them: without them it would carry the
    // file's, which no device reported for itself.
    if (!Valid() && !(FValueRanges.DeviceReportedValuesRead && FValueRanges.DeviceReportedValuesRead()))
        return ThCDText("The device's threshold settings have not been read: a file is taken only with the values "
                        "the device reports of itself (InitedValue, TxPkAmplitude, Fix, the automatic width and "
                        "height). Read the threshold settings first.");
    aLoaded.ChangeInOneUpdate([&] {
        aLoaded.SetInitedValue(FInitedValue);
        aLoaded.SetTxPkAmplitude(FTxPkAmplitude);
        aLoaded.SetFix(FFix);
        // Only sets from the file need the device's automatic sizes put back; the others came from
        // this descriptor with the initial Assign and have them already.
        for (TSetType t : ThCDSetOrder) {
            if (!(aSets & SetTypeBit(t)))
                continue;
            TTHSettingsType *set = aLoaded.FSets[t];
            const TTHSettingsType *own = FSets[t];
            set->SetAut_width_rel(own->Aut_width_rel());
            set->SetAut_height_rel(own->Aut_height_rel());
            set->SetAut_width_abs(own->Aut_width_abs());
            set->SetAut_height_abs(own->Aut_height_abs());
        }
    });
    return {};
}

// ---------------------------------------------------------------- the file

int32_t TBaseThresholdCurveDescriptorSettings::SaveToStream(QIODevice *aStream, TSetTypes aSaveGetSetSettings,
                                                            bool aDataEncode)
{
    if (!aStream)
        return 0;
    // Reset before the document is built, so an early return does not leave the count of an
    // earlier save.
    FLastSavedItemCount = 0;
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = doc.append_child("ThresholdCurveDSettingsDataBlock");
    pugi::xml_node header = root.append_child("Header");
    header.append_child("VersionInfo").text().set(ModuleVersionStr().toUtf8().constData());
    pugi::xml_node creation = header.append_child("Creation");
    const TDateTime now = Now();
    // Date and time use the invariant format settings, so the header does not depend on the user's
    // locale.
    V3Xml::SetText(creation, "Date", FormatDateTime(QStringLiteral("yyyy.mm.dd"), now, TFormatSettings::Invariant()));
    V3Xml::SetText(creation, "Time", FormatDateTime(QStringLiteral("h:nn:ss"), now, TFormatSettings::Invariant()));
    // Left empty until the document is complete. The sum is taken with this text empty, and
    // LoadDocument empties it again before it compares.
    pugi::xml_node crcNode = header.append_child("CRC");
    if (aDataEncode)
        V3Xml::SetBool(header.append_child("Encoded"), "Encoded", true);
    pugi::xml_node data = root.append_child("THCDSRoot");
    if (!GetThresholdCurveDescriptorSettingsInXmlNode(data, this, aSaveGetSetSettings))
        return 0;
    const int32_t count = FLastSavedItemCount;
    // Packing comes before the checksum, so the sum covers the packed text. The loader has to keep
    // the reverse order: compare first, unpack afterwards.
    if (aDataEncode && !EncodeXmlNodeItems(data))
        return 0;
    TCRC_GeneratorV2 crc;
    crcNode.text().set(crc.GetXmlCRC32InHex(&doc, QString()).toLatin1().constData());
    if (!aStream->seek(0))
        return 0;
    // Cuts off what an older, longer file would leave behind the new text. Other devices are not
    // cut; SaveToFile passes a new, empty buffer.
    if (auto *file = qobject_cast<QFileDevice *>(aStream))
        file->resize(0);
    TEchoXmlDeviceWriter writer(aStream);
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    // A short write is remembered by the writer and turns the result into 0, even though the
    // document itself was complete.
    return writer.Failed ? 0 : count;
}

int32_t TBaseThresholdCurveDescriptorSettings::LoadFromStream(QIODevice *aStream, bool aCheckCRCAtLoad,
                                                              bool aCopyDataToDirect)
{
    FLastLoadError.clear();
    if (!aStream || !aStream->seek(0)) {
        FLastLoadError = ThCDText("The file could not be read.");
        return 0;
    }
    // Reading starts at the beginning whatever the device's position was, and the whole content is
    // held in memory, because the checksum needs the complete document.
    const QByteArray bytes = aStream->readAll();
    if (bytes.trimmed().isEmpty()) {
        FLastLoadError = ThCDText("The file is empty.");
        return 0;
    }
    pugi::xml_document doc;
    if (const pugi::xml_parse_result parsed =
            doc.load_buffer(bytes.constData(), size_t(bytes.size()), EchoXmlParseOptions, pugi::encoding_utf8);
        !parsed) {
        FLastLoadError = ThCDText("The file is damaged: %1 (byte %2).")
                             .arg(QString::fromUtf8(parsed.description()))
                             .arg(parsed.offset);
        return 0;
    }
    // One update for the whole load: observers hear of an accepted file once.
    BeginUpdate();
    // LoadDocument has many early returns; with the one call placed here, the update is closed
    // again after each of them.
    const int32_t result = LoadDocument(doc, aCheckCRCAtLoad, aCopyDataToDirect);
    EndUpdate();
    return result;
}

// Runs the checks from cheap to costly: structure, version, checksum, unpacking, reading,
// validity, limits. The settings change only in the Assign at the end, while the fields on the
// last load are updated on the way.
int32_t TBaseThresholdCurveDescriptorSettings::LoadDocument(pugi::xml_document &aDoc, bool aCheckCRCAtLoad,
                                                            bool aCopyDataToDirect)
{
    FLastLoadedCRCIsError = false;
    const pugi::xml_node root = aDoc.child("ThresholdCurveDSettingsDataBlock");
    const pugi::xml_node header = root.child("Header");
    if (!root || !header) {
        FLastLoadError = ThCDText("The file is no threshold settings file.");
        return 0;
    }
    // A version text that does not parse is no reason to refuse the file; it leaves a zero
    // version.
    if (!ThCDParseVersion(QString::fromUtf8(header.child("VersionInfo").text().get()), FLastLoadedVersion))
        FLastLoadedVersion = {};
    uint32_t storedCrc = 0;
    if (pugi::xml_node crcNode = header.child("CRC")) {
        const QString text = QString::fromUtf8(crcNode.text().get()).trimmed();
        storedCrc = TCRC_GeneratorV2::HexToLongword(text);
        // Accepts an optional $ and 1 to 16 hex digits. Malformed text sets the error mark even
        // when checking is off, but only a load that checks the sum is refused for it.
        static const QRegularExpression hex(QStringLiteral("^\\$?[0-9A-Fa-f]{1,16}$"));
        FLastLoadedCRCIsError = !hex.match(text).hasMatch();
        // The stored sum was computed while this text was empty, so it has to be emptied here or
        // the sums could not agree.
        crcNode.text().set("");
    }
    bool encoded = false;
    // A missing or unreadable mark leaves encoded false, and the data are then read as plain XML.
    if (pugi::xml_node enc = header.child("Encoded"))
        ThCDReadBool(enc, "Encoded", [&](bool v) { encoded = v; });
    if (aCheckCRCAtLoad && (FLastLoadedCRCIsError || TCRC_GeneratorV2().GetXmlCRC32(&aDoc) != storedCrc)) {
        FLastLoadedCRCIsError = true;
        FLastLoadedVersion = {};
        FLastLoadError =
            ThCDText("The file's checksum does not match its contents: the file was changed or damaged.");
        return 0;
    }
    pugi::xml_node data = root.child("THCDSRoot");
    // Refused before the copy below is built: a file without data or with data that does
    // not decode costs no copy of the descriptor.
    if (!data || (encoded && !DecodeXmlNodeItems(data))) {
        FLastLoadedVersion = {};
        FLastLoadError = !data ? ThCDText("The file has no THCDSRoot element.")
                               : ThCDText("The packed data of the file do not unpack: the file is damaged.");
        return 0;
    }
    // The whole file goes into a copy with the same sets and items; the descriptor
    // takes it only once all of it was accepted.
    std::unique_ptr<TThresholdCurveDescriptorSettings> scratch(NewObject<TThresholdCurveDescriptorSettings>());
    // Starting from the present settings means that attributes, items and sets missing from the
    // file keep their current values when the copy is assigned back.
    scratch->Assign(this);
    if (!LoadThresholdCurveDescriptorSettingsFromXmlNode(data, scratch.get(), aCopyDataToDirect)) {
        FLastLoadedVersion = {};
        return 0;
    }
    if (FLastLoadedItemCount == 0) {
        FLastLoadError = ThCDText("The file holds no settings set.");
        return 0; // a file without sets changes nothing
    }
    // Sets saved before the device's were read hold only zeros: taken, they would stand
    // for the device's thresholds. Said first: whatever else they hold is no device's.
    if (!scratch->Valid()) {
        FLastLoadError = ThCDText("The threshold settings in the file are not valid: they were saved before the "
                                  "device's settings were read.");
        return 0;
    }
    // Taken after the unpacking, since the set nodes of a packed file exist only from then on.
    const TSetTypes sets = SetsInDataNode(data.child("ThresholdCurveDescriptorSettings").child("ThCDSettingsData"));
    if (const QString why = PrepareLoadedToTake(*scratch, sets); !why.isEmpty()) {
        FLastLoadedVersion = {};
        FLastLoadError = why;
        return 0;
    }
    // The one point where the settings change. It carries over the sets not in the file as well,
    // because their distances may have been converted to the file's unit.
    Assign(scratch.get());
    return FLastLoadedItemCount;
}

int32_t TBaseThresholdCurveDescriptorSettings::SaveToFile(const QString &aFileNameWithPath,
                                                          TSetTypes aSaveGetSetSettings, bool aIfFileExitOwerWrite,
                                                          bool aDataEncode)
{
    // An existing file is refused unless overwriting is allowed. The result is 0, the same as for
    // a failed save, so the caller cannot tell the two apart by it.
    if (aFileNameWithPath.isEmpty() || (QFileInfo::exists(aFileNameWithPath) && !aIfFileExitOwerWrite))
        return 0;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // An empty mask means all four sets. The document is built in memory first, so a failed build
    // does not touch a file already there.
    const int32_t count = SaveToStream(&buffer, aSaveGetSetSettings ? aSaveGetSetSettings : TSetTypes(0x0F), aDataEncode);
    if (count == 0 || !WriteFileAtomic(aFileNameWithPath, bytes))
        return 0;
    return count;
}

int32_t TBaseThresholdCurveDescriptorSettings::LoadFromFile(const QString &aFileNameWithPath, bool aCheckCRCAtLoad)
{
    FLastLoadError.clear();
    if (aFileNameWithPath.isEmpty()) {
        FLastLoadError = ThCDText("No file name given.");
        return 0;
    }
    QFile file(aFileNameWithPath);
    if (!file.open(QIODevice::ReadOnly)) {
        FLastLoadError = file.errorString();
        return 0;
    }
    // Tested before LoadFromStream, which reads the whole file into memory.
    if (file.size() > ThCDMaxFileSize) {
        FLastLoadError = ThCDText("The file is larger than %1 MB: it is no threshold settings file.")
                             .arg(ThCDMaxFileSize / (1024 * 1024));
        return 0;
    }
    // Loading from a file passes true for aCopyDataToDirect, so the item lists stay locked during
    // the load.
    return LoadFromStream(&file, aCheckCRCAtLoad, true);
}

#pragma once

#include "BasePropertyHolderObj.h"
#include "ThresholdSettings.h"

#include <QIODevice>
#include <QString>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <pugixml.hpp>

// One of the device's four threshold settings sets: gain multipliers, automatic
// width/height values, the main threshold points (ids 1..3, group 1) and the mask
// items (ids 4..7, group 2). Create with NewObject<TTHSettingsType>(owner): the
// items and their limits are added after Init. Changes of either list are changes
// of the set.
class TTHSettingsType : public TBasePropertyHolderObj
{
    Q_OBJECT
public:
    explicit TTHSettingsType(QObject *AOwner = nullptr);
    void AfterConstruction() override;

    // Into another set: every field, both lists, Valid; one change.
    void AssignTo(TPersistent *Dest) override;
    // Only the values a device read fills (multipliers, automatic values, both
    // lists); the target keeps Valid, CaptionName, THGroupID and Enabled.
    void CopyValuesTo(TTHSettingsType *Dest) const;

    bool Valid() const { return FValid; }
    void SetValid(bool Value) { SetField(FValid, Value); }
    const QString &CaptionName() const { return FCaptionName; }
    void SetCaptionName(const QString &Value) { SetField(FCaptionName, Value); }
    int32_t THGroupID() const { return FTHGroupID; }
    void SetTHGroupID(int32_t Value) { SetField(FTHGroupID, Value); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { SetField(FEnabled, Value); }
    // Index 0..3 (GainMultipliers1..4); other indexes read 0 and write nothing.
    double GainMultiplier(int32_t Index) const;
    void SetGainMultiplier(int32_t Index, double Value);
    // Whether multiplier Index was given since Init (by a device read, a file that holds
    // it, or a copy of a set that had it given): one never given is only the default 0.
    bool GainMultiplierKnown(int32_t Index) const;
    uint16_t Aut_width_rel() const { return FAut_width_rel; }
    void SetAut_width_rel(uint16_t Value) { SetField(FAut_width_rel, Value); }
    uint16_t Aut_height_rel() const { return FAut_height_rel; }
    void SetAut_height_rel(uint16_t Value) { SetField(FAut_height_rel, Value); }
    double Aut_width_abs() const { return FAut_width_abs; }
    void SetAut_width_abs(double Value) { SetField(FAut_width_abs, Value); }
    uint16_t Aut_height_abs() const { return FAut_height_abs; }
    void SetAut_height_abs(uint16_t Value) { SetField(FAut_height_abs, Value); }
    TThresholdSettings *MainThresholdSettings() const { return FMain; }
    void SetMainThresholdSettings(TThresholdSettings *Value);
    TThresholdSettings *MaskThresholdSettings() const { return FMask; }
    void SetMaskThresholdSettings(TThresholdSettings *Value);

    // The set node: twelve attributes, "MainThresholdSettings", "MaskThresholdSettings".
    bool SaveToXmlNode(pugi::xml_node aNode) const;
    // Reads a set node into this set within one update; false at the first value
    // that does not convert or list that fails (what was read before stays: callers
    // read into a scratch copy), with LastLoadError saying which.
    bool LoadFromXmlNode(const pugi::xml_node &aNode, bool aCopyDataToDirect);
    const QString &LastLoadError() const { return FLastLoadError; }

protected:
    void Init() override;

private:
    TThresholdSettings *NewList(int32_t aFirstId, int32_t aCount, int32_t aGroup, const QString &aCaption);

    bool FValid = false;
    QString FCaptionName;
    int32_t FTHGroupID = -1;
    bool FEnabled = false;
    double FGainMultipliers[4] = {0, 0, 0, 0};
    bool FGainMultipliersKnown[4] = {false, false, false, false};
    uint16_t FAut_width_rel = 0;
    uint16_t FAut_height_rel = 0;
    double FAut_width_abs = 0;
    uint16_t FAut_height_abs = 0;
    TThresholdSettings *FMain = nullptr; // owned (child)
    TThresholdSettings *FMask = nullptr; // owned (child)
    QString FLastLoadError;
};

struct TTCDSHVersionType
{
    uint16_t MajorVer = 0;
    uint16_t MinorVer = 0;
    uint16_t ReleaseVer = 0;
    uint16_t BuildVer = 0;
    bool operator==(const TTCDSHVersionType &) const = default;
};

enum TSetType : uint8_t { tSType_CActiveSet = 0, tSType_FactDefSet = 1, tSType_CalSet = 2, tSType_UserSet = 3 };
// A set of TSetType as bits (1 << type).
using TSetTypes = uint8_t;
inline constexpr TSetTypes SetTypeBit(TSetType aType) { return TSetTypes(1u << aType); }

// Finite and within what a single holds: the device is sent singles, and a larger
// double would reach it as infinity.
inline bool ThresholdValueFitsSingle(double aValue)
{
    return std::isfinite(aValue) && std::fabs(aValue) <= double(std::numeric_limits<float>::max());
}

// What the device takes of a threshold item and a set beyond the items' own limits,
// given by the engine that owns the descriptor. Distances and widths are in metres (a
// distance in a unit that does not convert to metres is compared as it stands); every
// real value must be finite and fit the single the device is sent.
struct TThresholdValueRanges
{
    double DistMinMetres = -std::numeric_limits<float>::max();
    double DistMaxMetres = std::numeric_limits<float>::max();
    uint16_t MaxAD = std::numeric_limits<uint16_t>::max();
    // Multiplier i (0..3) as the device takes it; none: any finite value from 0 on. A
    // multiplier of 0 always passes (never given: the gain counts as 1).
    std::function<bool(int, double)> MultiplierAcceptable;
    // The gain codes the device has: 0..MaxGainCode.
    uint16_t MaxGainCode = std::numeric_limits<uint16_t>::max();
    // The distance unit codes (DistUnitCode) the device is sent distances in; none: any.
    std::function<bool(uint8_t)> DistUnitAcceptable;
    // The text of a distance unit code, as the device's items show it; none: the text an
    // item of the descriptor in that unit has.
    std::function<QString(uint8_t)> DistUnitText;
    // The values the device reports of itself (InitedValue, TxPkAmplitude, Fix and each
    // set's automatic width and height) stay as the device reported them: a file's are
    // not taken, and a file is taken only while the descriptor is valid or once
    // DeviceReportedValuesRead (when given) says a read gave them.
    bool DeviceReportedValuesStay = false;
    std::function<bool()> DeviceReportedValuesRead;
};

// The device-wide threshold curve values and the four settings sets, with the
// threshold settings file (.ths). Create with NewObject<...>(owner).
//
// Loading never half-fills the descriptor: the file is read into a scratch copy
// (same sets and items) and taken in one update only when all of it was accepted.
class TBaseThresholdCurveDescriptorSettings : public TBasePropertyHolderObj
{
    Q_OBJECT
public:
    explicit TBaseThresholdCurveDescriptorSettings(QObject *AOwner = nullptr);
    void AfterConstruction() override;
    void AssignTo(TPersistent *Dest) override;

    uint8_t DistanceUnitCode() const { return FDistanceUnitCode; }
    void SetDistanceUnitCode(uint8_t Value) { SetField(FDistanceUnitCode, Value); }
    uint16_t InitedValue() const { return FInitedValue; }
    void SetInitedValue(uint16_t Value) { SetField(FInitedValue, Value); }
    uint16_t TxPkAmplitude() const { return FTxPkAmplitude; }
    void SetTxPkAmplitude(uint16_t Value) { SetField(FTxPkAmplitude, Value); }
    uint16_t Gain() const { return FGain; }
    void SetGain(uint16_t Value) { SetField(FGain, Value); }
    uint16_t Fix() const { return FFix; }
    void SetFix(uint16_t Value) { SetField(FFix, Value); }
    double ThresholdOffsetValue() const { return FThresholdOffsetValue; }
    void SetThresholdOffsetValue(double Value) { SetField(FThresholdOffsetValue, Value); }
    bool Valid() const { return FValid; }
    void SetValid(bool Value) { SetField(FValid, Value); }

    TTHSettingsType *CurrentActiveSet() const { return FSets[tSType_CActiveSet]; }
    TTHSettingsType *FactDefSettingsSet() const { return FSets[tSType_FactDefSet]; }
    TTHSettingsType *CalSettingsSet() const { return FSets[tSType_CalSet]; }
    TTHSettingsType *UserSettingsSet() const { return FSets[tSType_UserSet]; }
    TTHSettingsType *Set(TSetType aType) const { return FSets[aType]; }
    // Copies Value into the owned set of that type when it is another object.
    void SetSet(TSetType aType, TTHSettingsType *Value);

    // The multiplier Gain selects (0..3) in that set; 1.0 for another code or 0.
    double GetAktFactDefGaingValue() const { return GainValueOf(FactDefSettingsSet()); }
    double GetAktUserGainValue() const { return GainValueOf(UserSettingsSet()); }
    double GetAktCalGainValue() const { return GainValueOf(CalSettingsSet()); }
    double GetAktCurrentGainValue() const { return GainValueOf(CurrentActiveSet()); }

    bool CopyCurrentActiveSetToUser() { return CopySet(tSType_CActiveSet, tSType_UserSet); }
    bool CopyCurrentActiveSetToCal() { return CopySet(tSType_CActiveSet, tSType_CalSet); }
    bool InitCurrentActiveSetFromUser() { return CopySet(tSType_UserSet, tSType_CActiveSet); }
    bool InitCurrentActiveSetFromCal() { return CopySet(tSType_CalSet, tSType_CActiveSet); }

    uint8_t GetOnlyInitedValue() const { return uint8_t(FInitedValue & 1); }
    uint8_t GetOnlySourceValue() const { return uint8_t((FInitedValue >> 1) & 3); }

    virtual TTCDSHVersionType GetModuleVersion() const { return {1, 2, 0, 0}; }
    QString ModuleVersionStr() const;
    QString LastLoadedModuleVersionStr() const;
    TTCDSHVersionType LastLoadedModuleVersion() const { return FLastLoadedVersion; }
    bool LastLoadedCRCIsError() const { return FLastLoadedCRCIsError; }
    int32_t LastLoadedItemCount() const { return FLastLoadedItemCount; }
    int32_t LastSavedItemCount() const { return FLastSavedItemCount; }

    virtual bool EncodeXmlNodeItems(pugi::xml_node aNode);
    virtual bool DecodeXmlNodeItems(pugi::xml_node aNode);

    // The data node "ThCDSettingsData" of this descriptor with the selected sets.
    bool GetThresholdCurveDescriptorSettingsInXmlNode(pugi::xml_node aXmlRootItem, TSetTypes aGetSetSettings);
    // Reads a data node into this descriptor (within one update); false at the
    // first failure, with what was read before kept.
    bool LoadThresholdCurveDescriptorSettingsFromXmlNode(const pugi::xml_node &aXmlRootItem, bool aCopyDataToDirect);
    // The block node "ThresholdCurveDescriptorSettings" under aXmlRootItem.
    bool GetThresholdCurveDescriptorSettingsInXmlNode(pugi::xml_node aXmlRootItem,
                                                      TBaseThresholdCurveDescriptorSettings *aSaveTCDSettings,
                                                      TSetTypes aGetSetSettings);
    bool LoadThresholdCurveDescriptorSettingsFromXmlNode(const pugi::xml_node &aXmlRootItem,
                                                         TBaseThresholdCurveDescriptorSettings *aLoadTCDSettings,
                                                         bool aCopyDataToDirect);

    // The file: the number of sets written / read, 0 on any failure (a failed load
    // changes nothing). A file whose descriptor is not valid (saved before the device's
    // sets were read) is refused.
    int32_t SaveToStream(QIODevice *aStream, TSetTypes aSaveGetSetSettings, bool aDataEncode);
    int32_t LoadFromStream(QIODevice *aStream, bool aCheckCRCAtLoad, bool aCopyDataToDirect);
    // Empty aSaveGetSetSettings: all four sets. Written atomically: a failed save
    // keeps the old file.
    int32_t SaveToFile(const QString &aFileNameWithPath, TSetTypes aSaveGetSetSettings, bool aIfFileExitOwerWrite,
                       bool aDataEncode);
    // Files above 64 MB are refused.
    int32_t LoadFromFile(const QString &aFileNameWithPath, bool aCheckCRCAtLoad);
    // Why the last load of a file, a stream or a node was refused, for the user (the
    // element or value at fault where there is one); empty after a load that was taken.
    const QString &LastLoadError() const { return FLastLoadError; }

    // The ranges a file's values are checked against besides the items' own limits
    // (not copied by Assign: they belong to the device this descriptor stands for).
    const TThresholdValueRanges &ValueRanges() const { return FValueRanges; }
    void SetValueRanges(TThresholdValueRanges Value) { FValueRanges = std::move(Value); }
    // The first value of the sets aSets of aLoaded (a copy this descriptor may take)
    // that this descriptor's items would not hold: outside the own limits of this
    // descriptor's item with the same TSItemID, outside ValueRanges, or not finite;
    // the element and value named. Empty when every value fits. Every path that takes
    // threshold settings from a file asks this, whether the file's checksum was checked
    // or not: a checksum says the file is whole, not that the device can take it.
    QString LoadedValueOutsideLimits(const TBaseThresholdCurveDescriptorSettings &aLoaded, TSetTypes aSets) const;
    // Readies aLoaded (a copy of this descriptor a file was read into) for this descriptor
    // to take: why it may not (LoadedValueOutsideLimits, or, where the device's own values
    // stay, that they were never read, or an item's distance unit that does not convert to
    // the descriptor's); else empty, with the values the device reports of itself in the
    // sets aSets set back to this descriptor's, and every item's distance and width in the
    // descriptor's distance unit (the unit a write carries), so that what the window then
    // shows is what a write sends.
    QString PrepareLoadedToTake(TBaseThresholdCurveDescriptorSettings &aLoaded, TSetTypes aSets) const;
    // The sets whose nodes a data node "ThCDSettingsData" holds.
    static TSetTypes SetsInDataNode(const pugi::xml_node &aDataNode);

protected:
    void Init() override;

private:
    double GainValueOf(const TTHSettingsType *aSet) const;
    // Every item distance and width of every set of aLoaded in aLoaded's distance unit; why
    // not, naming the item, when one does not convert.
    QString ConvertLoadedDistances(TBaseThresholdCurveDescriptorSettings &aLoaded) const;
    bool CopySet(TSetType aFrom, TSetType aTo);
    int32_t LoadDocument(pugi::xml_document &aDoc, bool aCheckCRCAtLoad, bool aCopyDataToDirect);

    uint8_t FDistanceUnitCode = 0;
    uint16_t FInitedValue = 0;
    uint16_t FTxPkAmplitude = 0;
    uint16_t FGain = 0;
    uint16_t FFix = 0;
    TTHSettingsType *FSets[4] = {nullptr, nullptr, nullptr, nullptr}; // owned (children)
    double FThresholdOffsetValue = 0;
    bool FValid = false;
    TTCDSHVersionType FLastLoadedVersion;
    bool FLastLoadedCRCIsError = false;
    int32_t FLastLoadedItemCount = 0;
    int32_t FLastSavedItemCount = 0;
    QString FLastLoadError;
    TThresholdValueRanges FValueRanges;
};

class TThresholdCurveDescriptorSettings : public TBaseThresholdCurveDescriptorSettings
{
    Q_OBJECT
public:
    explicit TThresholdCurveDescriptorSettings(QObject *AOwner = nullptr)
        : TBaseThresholdCurveDescriptorSettings(AOwner)
    {
    }
};

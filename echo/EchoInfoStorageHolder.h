#pragma once

#include "BaseEventLink.h"
#include "EchoListItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapsItems.h"
#include "EventLinkList.h"
#include "MyComponent.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapItems.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>

class QIODevice;
class TCustomUnitCodeTableComp;
class TParameterHolderV3;

// Version of the echo data file's writer, as "major.minor.release[.build]".
struct TEInfoSHVersionType
{
    int16_t MajorVer = 0;
    int16_t MinorVer = 0;
    int16_t ReleaseVer = 0;
    int16_t BuildVer = 0;
    bool operator==(const TEInfoSHVersionType &) const = default;
};

using TEchoInfoSHRefreshFlagChangedEvent = std::function<void(QObject *Sender, bool RefreshFlag)>;
using TEchoInfoSHApplyThresholdCurveDescriptorSettingsToEvent = std::function<bool(QObject *Sender)>;
using TEchoInfoSHProgressEvent = std::function<void(QObject *Sender, int32_t TotalSize, int32_t ProgressPoz)>;
using TEchoInfoSHLoadSavedCompleteEvent = std::function<void(QObject *Sender, int32_t NumberOfItems)>;
// Handlers of the extended header get the "ExtendedHeaderData" element. A reading
// handler runs before the blocks are read and the load may still fail after it:
// it must not commit state of its own.
using TEchoInfoSHAddAdditionalDataInfoToXMLNodeEvent = std::function<bool(QObject *Sender, pugi::xml_node aXMLNodeRoot)>;
using TEchoInfoSHReadAdditionalDataInfoFromXMLNodeEvent =
    std::function<bool(QObject *Sender, pugi::xml_node aXMLNodeRoot)>;

// Observer link of an echo info storage holder; its owner (an echo window) sets
// the events and registers it.
class TEchoInfoSHEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TEchoInfoSHEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TNotifyEvent &OnParamInfoChanged() const { return FOnParamInfoChanged; }
    void SetOnParamInfoChanged(TNotifyEvent Value) { FOnParamInfoChanged = std::move(Value); }
    const TNotifyEvent &OnSetRefreshFlag() const { return FOnSetRefreshFlag; }
    void SetOnSetRefreshFlag(TNotifyEvent Value) { FOnSetRefreshFlag = std::move(Value); }
    const TNotifyEvent &OnClearRefreshFlag() const { return FOnClearRefreshFlag; }
    void SetOnClearRefreshFlag(TNotifyEvent Value) { FOnClearRefreshFlag = std::move(Value); }
    const TEchoInfoSHRefreshFlagChangedEvent &OnRefreshFlagChanged() const { return FOnRefreshFlagChanged; }
    void SetOnRefreshFlagChanged(TEchoInfoSHRefreshFlagChangedEvent Value) { FOnRefreshFlagChanged = std::move(Value); }
    const TNotifyEvent &OnStartReCalcThreholdMaps() const { return FOnStartReCalcThreholdMaps; }
    void SetOnStartReCalcThreholdMaps(TNotifyEvent Value) { FOnStartReCalcThreholdMaps = std::move(Value); }
    const TNotifyEvent &OnEndReCalcThresholdMaps() const { return FOnEndReCalcThresholdMaps; }
    void SetOnEndReCalcThresholdMaps(TNotifyEvent Value) { FOnEndReCalcThresholdMaps = std::move(Value); }
    const TEchoInfoSHApplyThresholdCurveDescriptorSettingsToEvent &OnApplyThresholdCurveDescriptorSettingsTo() const
    {
        return FOnApplyThresholdCurveDescriptorSettingsTo;
    }
    void SetOnApplyThresholdCurveDescriptorSettingsTo(TEchoInfoSHApplyThresholdCurveDescriptorSettingsToEvent Value)
    {
        FOnApplyThresholdCurveDescriptorSettingsTo = std::move(Value);
    }

private:
    TNotifyEvent FOnParamInfoChanged;
    TNotifyEvent FOnSetRefreshFlag;
    TNotifyEvent FOnClearRefreshFlag;
    TEchoInfoSHRefreshFlagChangedEvent FOnRefreshFlagChanged;
    TNotifyEvent FOnStartReCalcThreholdMaps;
    TNotifyEvent FOnEndReCalcThresholdMaps;
    TEchoInfoSHApplyThresholdCurveDescriptorSettingsToEvent FOnApplyThresholdCurveDescriptorSettingsTo;
};

// The one container of a device's echo data: the echo list, the four echo maps
// (index 0..3 = ids 1..4 "LF-EchoMap", "SF-EchoMap", "LW-EchoMap", "SW-EchoMap",
// siblings 1<->3 and 2<->4), the echo info parameters, the threshold map and the
// interface threshold map, the measured distance, and a reference to the device's
// threshold curve descriptor (owned by the engine).
//
// Observers register a TEchoInfoSHEventLink; every event goes to the links first
// (registration order), then to the holder's own handler. A set refresh flag means
// "echo data are being read", its clearing "new data, redraw".
//
// The unit code table, the parameter holder and the descriptor are watched
// references: a freed one reads as none, and the operations needing the
// descriptor then answer false or 0.
//
// Files (.dat echo data file, CSV export): a load reads into a temporary holder and
// takes it only when the whole file was accepted; a failed load or save changes
// nothing (saves to files are atomic). No exception leaves a save or a load.
// Main thread only.
class TEchoInfoStorageHolder : public TMyComponent
{
    Q_OBJECT
public:
    explicit TEchoInfoStorageHolder(QObject *AOwner = nullptr);
    ~TEchoInfoStorageHolder() override;

    // From another holder: echo list, maps, both threshold maps, the info
    // parameters' items (this holder keeps its parameter holder), the measured
    // distance, and the descriptor's settings when both refer to one. Anything
    // else: the cannot-assign error.
    void Assign(TPersistent *Source) override;

    // ---- owned data
    TEchoListItems *EchoList() const { return FEchoList; }
    void SetEchoList(TEchoListItems *Value);
    TEchoMapsItems *EchoMaps() const { return FEchoMaps; }
    void SetEchoMaps(TEchoMapsItems *Value);
    // The entry / its samples at index 0..3; null for another index (writes ignored).
    TEchoMapsItem *EchoMapsItem(int32_t aIndex) const;
    void SetEchoMapsItem(int32_t aIndex, TEchoMapsItem *Value);
    TEchoMapItems *EchoMap(int32_t aIndex) const;
    void SetEchoMap(int32_t aIndex, TEchoMapItems *Value);
    TEchoMapsItem *EchoMapsItem_LFEchoMap() const { return EchoMapsItem(0); }
    TEchoMapsItem *EchoMapsItem_SFEchoMap() const { return EchoMapsItem(1); }
    TEchoMapsItem *EchoMapsItem_LWEchoMap() const { return EchoMapsItem(2); }
    TEchoMapsItem *EchoMapsItem_SWEchoMap() const { return EchoMapsItem(3); }
    TEchoMapItems *LFEchoMap() const { return EchoMap(0); }
    TEchoMapItems *SFEchoMap() const { return EchoMap(1); }
    TEchoMapItems *LWEchoMap() const { return EchoMap(2); }
    TEchoMapItems *SWEchoMap() const { return EchoMap(3); }
    // Same as EchoMap (the name other parts call it by).
    TEchoMapItems *GetEchoMapItems(int32_t aIndex) const { return EchoMap(aIndex); }
    TThresholdMapItems *ThresholdMap() const { return FThresholdMap; }
    void SetThresholdMap(TThresholdMapItems *Value);
    TThresholdMapItems *InterfaceThresholdMap() const { return FInterfaceThresholdMap; }
    void SetInterfaceThresholdMap(TThresholdMapItems *Value);
    // The info parameters' item collection; writing copies into it.
    TEchoMapInfoParamItems *EchoInfoParameters() const;
    void SetEchoInfoParameters(TEchoMapInfoParamItems *Value);
    TEchoMapInfoParamItems *GetEchoInfoParamItems() const { return EchoInfoParameters(); }
    // The owned component (sub-component "EchoInfoParameters").
    TEchoMapInfoParameters *EchoMapParamInfos() const { return FEchoMapParamInfos; }
    void SetEchoMapParamInfos(TEchoMapInfoParameters *Value);
    TEchoMapInfoParameters *GetEchoInfoParameters() const { return FEchoMapParamInfos; }

    // ---- references (not owned)
    TParameterHolderV3 *ParameterHolder() const { return FParameterHolder.data(); }
    // Given to the info parameters; a holder with a unit code table brings it when
    // this holder has none.
    void SetParameterHolder(TParameterHolderV3 *Value);
    TCustomUnitCodeTableComp *UnitCodeTableComp() const { return FUnitCodeTableComp.data(); }
    // Given to the echo list and every echo map (not to the threshold maps).
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value);
    TBaseThresholdCurveDescriptorSettings *ThresholdCurveDescriptorSettings() const { return FDescriptor.data(); }
    void SetThresholdCurveDescriptorSettings(TBaseThresholdCurveDescriptorSettings *Value) { FDescriptor = Value; }

    // ---- measured distance (setters store a differing value; a NaN always differs)
    double MDistValue() const { return FMDistValue; }
    void SetMDistValue(double Value);
    bool MDistValueValid() const { return FMDistValueValid; }
    void SetMDistValueValid(bool Value) { FMDistValueValid = Value; }
    QString MDistValueUnitStr() const { return FMDistValueUnitStr; }
    void SetMDistValueUnitStr(const QString &Value) { FMDistValueUnitStr = Value; }
    uint8_t MDistValueUnitCode() const { return FMDistValueUnitCode; }
    void SetMDistValueUnitCode(uint8_t Value) { FMDistValueUnitCode = Value; }

    // ---- versions and state
    virtual TEInfoSHVersionType GetModuleVersion() const { return {4, 7, 0, 0}; }
    QString ModuleVersionStr() const;
    QString LastLoadedModuleVersionStr() const;
    TEInfoSHVersionType LastLoadedModuleVersion() const { return FLastLoadedModuleVersion; }
    bool LastLoadedCRCIsError() const { return FLastLoadedCRCIsError; }
    bool RefreshFlag() const { return FRefreshFlag; }
    int32_t AktLoadedItemCount() const { return FLoad.AktCount; }
    // "a.b.c" or "a.b.c.d" (a fourth part that is not a number gives build 0);
    // false, Version untouched, for anything else.
    static bool StrToModuleVersion(const QString &aText, TEInfoSHVersionType &Version);

    // ---- links and events
    void RegisterLink(TEchoInfoSHEventLink *aEventLink) { FLinks.Register(aEventLink); }
    void UnRegisterLink(TEchoInfoSHEventLink *aEventLink) { FLinks.Unregister(aEventLink); }
    // False -> true fires OnRefreshFlagChanged(true); OnSetRefreshFlag always.
    void SetRefreshFlag();
    // True -> false fires OnRefreshFlagChanged(false); OnClearRefreshFlag always.
    void ClearRefreshFlag();
    // Fires OnStartReCalcThreholdMaps; true when some handler ran, and only then
    // OnEndReCalcThresholdMaps follows. The holder computes nothing itself.
    bool StartReCalcThresholdMaps();
    // The links' handlers (the last answer counts, false without one); the own
    // handler's answer replaces it when assigned.
    bool ApplyThresholdCurveDescriptorSettingsTo();

    // ---- threshold point editing (on the threshold map, not the interface map)
    // An editable point tied to a mask item (group 2): the item is disabled, a
    // recompute asked when enabled; true. Else false, nothing changed.
    bool DelCurrentThresholdMaskPoint(int32_t aSelectedThPointIndex, bool aReCalcThresholdMapsEnabled);
    // A descriptor, and its user set's mask items below their maximum of used items.
    bool IsPossibleAddNewThresholdMaskPoint() const;
    // A free (or new) mask item of the user set; true when one was obtained.
    bool AddToNewThreholdMaskPoint(uint16_t aDistCoarse, uint16_t aADCValue, uint16_t aWidthCoarse, double aDistValue,
                                   bool aReCalcThresholdMapsEnabled);
    bool SetCurrentThresholdPointLockedStateTo(int32_t aSelectedThPointIndex, bool aLockedState,
                                               bool aReCalcThresholdMapsEnabled);
    bool GetCurrentThresholdPointLockedState(int32_t aSelectedThPointIndex) const;
    // The user set's main and mask items take the calibration set's values (same
    // index); Modified false. A recompute when any was copied; the answer.
    bool SetResetUserThresholdSetToCalSet();

    // Values of this holder into another one (values-only loads): measured
    // distance, echo list, the samples of maps of the same id, existing info items
    // (same number and digit; none added), both threshold maps. False for no target.
    bool CopyValuesTo(TEchoInfoStorageHolder *aTarget) const;

    // ---- echo data file (.dat) and CSV export; every one answers an item count,
    // 0 on failure, and raises nothing
    int32_t SaveToStream(QIODevice *aStream, bool aDataEncode);
    int32_t LoadFromStream(QIODevice *aStream, bool aCheckCRCAtLoad, bool aCopyFromOnlyValuesToIn);
    // Atomic: a failed save keeps an existing file byte for byte; LastSaveError says why.
    int32_t SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite, bool aDataEncode);
    QString LastSaveError() const { return FLastSaveError; }
    // Why the last load was refused, for the user; empty after a load that succeeded.
    QString LastLoadError() const { return FLastLoadError; }
    // Files above 64 MB are refused. LastLoadError says why the last load was refused.
    int32_t LoadFromFile(const QString &aFileNameWithPath, bool aCheckCRCAtLoad);
    int32_t LoadOnlyValuesFromFile(const QString &aFileNameWithPath, bool aCheckCRCAtLoad);
    // UTF-8 without BOM, ';' between fields, CR LF, ',' decimals whatever the locale.
    // The answer: samples of the four maps plus echo list rows; an export that
    // would count 0 writes nothing.
    int32_t SaveToCSVFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite);
    int32_t SaveToStreamCSV(QIODevice *aStream);
    // The descriptor's user set to / the descriptor from a threshold settings file;
    // 0 without a descriptor. A good load asks for a recompute.
    int32_t SaveToFileOnlyUserThresholdDescriptorSettings(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite,
                                                          bool aDataEncode);
    // LastLoadError says why a file was refused.
    int32_t LoadOnlyThresholdDescriptorSettingsValuesFromFile(const QString &aFileNameWithPath, bool aCheckCRCAtLoad);

    // ---- item blocks of the file (aXmlRootItem is the block element)
    bool GetEchoListValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn);
    bool LoadEchoListValuesFromXmlNode(pugi::xml_node aXmlRootItem);
    bool GetLFEchoMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn);
    bool GetSFEchoMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn);
    bool GetLWEchoMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn);
    bool GetSWEchoMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn);
    bool LoadLFEchoMapValuesFromXmlNode(pugi::xml_node aXmlRootItem);
    bool LoadSFEchoMapValuesFromXmlNode(pugi::xml_node aXmlRootItem);
    bool LoadLWEchoMapValuesFromXmlNode(pugi::xml_node aXmlRootItem);
    bool LoadSWEchoMapValuesFromXmlNode(pugi::xml_node aXmlRootItem);
    // With the entry attributes EMapID, EMapCaptionName, UplDwlChecked in front.
    bool GetEchoMapsItemValuesInXmlNode(int32_t aIndex, pugi::xml_node aXmlRootItem, bool aDataEncodeOn);
    bool LoadEchoMapsItemValuesFromXmlNode(int32_t aIndex, pugi::xml_node aXmlRootItem);
    bool GetThreholdMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn);
    bool LoadThreholdMapValuesFromXmlNode(pugi::xml_node aXmlRootItem);
    bool GetInterfaceThreholdMapValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn);
    bool LoadInterfaceThreholdMapValuesFromXmlNode(pugi::xml_node aXmlRootItem);
    bool GetEchoMapParamInfosValuesInXmlNode(pugi::xml_node aXmlRootItem, bool aDataEncodeOn);
    bool LoadEchoMapParamInfosValuesFromXmlNode(pugi::xml_node aXmlRootItem);

    // ---- progress (nested blocks; see the counters)
    void BeginSaveProgress(int32_t n);
    void SaveProgressStep(int32_t k);
    void EndSaveProgress(int32_t n);
    void BeginLoadProgress(int32_t n);
    void LoadProgressStep(int32_t k);
    void EndLoadProgress(int32_t n);
    void SetLoadProgressTotal(int32_t n);

    // ---- own events
    const TNotifyEvent &OnParamInfoChanged() const { return FOnParamInfoChanged; }
    void SetOnParamInfoChanged(TNotifyEvent Value) { FOnParamInfoChanged = std::move(Value); }
    const TNotifyEvent &OnSetRefreshFlag() const { return FOnSetRefreshFlag; }
    void SetOnSetRefreshFlag(TNotifyEvent Value) { FOnSetRefreshFlag = std::move(Value); }
    const TNotifyEvent &OnClearRefreshFlag() const { return FOnClearRefreshFlag; }
    void SetOnClearRefreshFlag(TNotifyEvent Value) { FOnClearRefreshFlag = std::move(Value); }
    const TEchoInfoSHRefreshFlagChangedEvent &OnRefreshFlagChanged() const { return FOnRefreshFlagChanged; }
    void SetOnRefreshFlagChanged(TEchoInfoSHRefreshFlagChangedEvent Value) { FOnRefreshFlagChanged = std::move(Value); }
    const TNotifyEvent &OnStartReCalcThreholdMaps() const { return FOnStartReCalcThreholdMaps; }
    void SetOnStartReCalcThreholdMaps(TNotifyEvent Value) { FOnStartReCalcThreholdMaps = std::move(Value); }
    const TNotifyEvent &OnEndReCalcThresholdMaps() const { return FOnEndReCalcThresholdMaps; }
    void SetOnEndReCalcThresholdMaps(TNotifyEvent Value) { FOnEndReCalcThresholdMaps = std::move(Value); }
    const TEchoInfoSHApplyThresholdCurveDescriptorSettingsToEvent &OnApplyThresholdCurveDescriptorSettingsTo() const
    {
        return FOnApplyThresholdCurveDescriptorSettingsTo;
    }
    void SetOnApplyThresholdCurveDescriptorSettingsTo(TEchoInfoSHApplyThresholdCurveDescriptorSettingsToEvent Value)
    {
        FOnApplyThresholdCurveDescriptorSettingsTo = std::move(Value);
    }
    const TNotifyEvent &OnLoadStart() const { return FOnLoadStart; }
    void SetOnLoadStart(TNotifyEvent Value) { FOnLoadStart = std::move(Value); }
    const TEchoInfoSHProgressEvent &OnLoadProgress() const { return FOnLoadProgress; }
    void SetOnLoadProgress(TEchoInfoSHProgressEvent Value) { FOnLoadProgress = std::move(Value); }
    const TEchoInfoSHLoadSavedCompleteEvent &OnLoadComplete() const { return FOnLoadComplete; }
    void SetOnLoadComplete(TEchoInfoSHLoadSavedCompleteEvent Value) { FOnLoadComplete = std::move(Value); }
    const TNotifyEvent &OnSaveStart() const { return FOnSaveStart; }
    void SetOnSaveStart(TNotifyEvent Value) { FOnSaveStart = std::move(Value); }
    const TEchoInfoSHProgressEvent &OnSaveProgress() const { return FOnSaveProgress; }
    void SetOnSaveProgress(TEchoInfoSHProgressEvent Value) { FOnSaveProgress = std::move(Value); }
    const TEchoInfoSHLoadSavedCompleteEvent &OnSaveComplete() const { return FOnSaveComplete; }
    void SetOnSaveComplete(TEchoInfoSHLoadSavedCompleteEvent Value) { FOnSaveComplete = std::move(Value); }
    const TEchoInfoSHAddAdditionalDataInfoToXMLNodeEvent &OnAddExtendedDataToXMLHeader() const
    {
        return FOnAddExtendedDataToXMLHeader;
    }
    void SetOnAddExtendedDataToXMLHeader(TEchoInfoSHAddAdditionalDataInfoToXMLNodeEvent Value)
    {
        FOnAddExtendedDataToXMLHeader = std::move(Value);
    }
    const TEchoInfoSHReadAdditionalDataInfoFromXMLNodeEvent &OnEndReadExtendedDataFromXMLHeader() const
    {
        return FOnEndReadExtendedDataFromXMLHeader;
    }
    void SetOnEndReadExtendedDataFromXMLHeader(TEchoInfoSHReadAdditionalDataInfoFromXMLNodeEvent Value)
    {
        FOnEndReadExtendedDataFromXMLHeader = std::move(Value);
    }

protected:
    // Called with "OtherData" on writing / reading (null when absent); the base
    // writes and reads nothing and answers whether a node was given.
    virtual bool AddOtherDataToXmlNode(pugi::xml_node aNode);
    virtual bool ReadOtherDataFromXmlNode(pugi::xml_node aNode);
    // The Base64 packing of an item block.
    virtual bool EncodeXmlNodeItems(pugi::xml_node aNode);
    virtual bool DecodeXmlNodeItems(pugi::xml_node aNode);

private:
    QString FLastSaveError;
    QString FLastLoadError;
    // Set by an item reader that refuses an item, for the block's refusal.
    QString FItemLoadError;
    template <class TGetter, class TOwn, class... Args>
    void FireEvent(TGetter LinkEvent, const TOwn &OwnEvent, const Args &...args);
    void ApplyUnitCodeTable(TCustomUnitCodeTableComp *aTable);
    void AssignEchoMaps(TEchoMapsItems *aSource);
    TThresholdMapItem *EditablePoint(int32_t aIndex) const;

    // File internals (EchoInfoStorageFile.cpp, EchoInfoStorageCsv.cpp). The block
    // readers and writers work on the given collection with this holder's progress.
    int32_t SaveDocument(QIODevice *aStream, bool aDataEncode);
    int32_t LoadDocument(QIODevice *aStream, bool aCheckCRCAtLoad, bool aCopyFromOnlyValuesToIn);
    int32_t ReadDocument(pugi::xml_document &aDoc, bool aCheckCRCAtLoad, bool aCopyFromOnlyValuesToIn);
    int32_t WriteItemBlocks(pugi::xml_node aRoot, bool aDataEncode);
    int32_t ReadItemBlocks(pugi::xml_node aRoot, TEchoInfoStorageHolder &aTemp, int32_t aExpectedTotal);
    bool WriteEchoListBlock(TEchoListItems *aList, pugi::xml_node aBlock, bool aEncode);
    bool ReadEchoListBlock(TEchoListItems *aList, pugi::xml_node aBlock);
    bool WriteEchoMapBlock(TEchoMapItems *aMap, pugi::xml_node aBlock, bool aEncode);
    bool ReadEchoMapBlock(TEchoMapItems *aMap, pugi::xml_node aBlock);
    bool WriteEchoMapsEntryBlock(TEchoMapsItem *aEntry, pugi::xml_node aBlock, bool aEncode);
    bool ReadEchoMapsEntryBlock(TEchoMapsItem *aEntry, pugi::xml_node aBlock);
    bool WriteThresholdMapBlock(TThresholdMapItems *aMap, pugi::xml_node aBlock, bool aEncode);
    bool ReadThresholdMapBlock(TThresholdMapItems *aMap, pugi::xml_node aBlock);
    bool WriteInfoBlock(TEchoMapInfoParamItems *aItems, pugi::xml_node aBlock, bool aEncode);
    bool ReadInfoBlock(TEchoMapInfoParamItems *aItems, pugi::xml_node aBlock);
    // The frame of an item block writer: progress, Header(block), one Item per item
    // through WriteItem, packing when asked.
    template <class TColl, class FHeader, class FItem>
    bool WriteBlock(TColl *aColl, pugi::xml_node aBlock, bool aEncode, FHeader &&Header, FItem &&WriteItem);
    // The frame of the echo list and map block readers: RecordNumber, the units
    // (attribute names, then the item key), ItemsData; within the collection's
    // update it is emptied and takes the units, then Prepare, the items through
    // ReadItem(node, key, units), Finish; AutoUnitByUnitCodeOn afterwards.
    template <class TColl, class FPrepare, class FItem, class FFinish>
    bool ReadUnitBlock(TColl *aColl, pugi::xml_node aBlock, const char *const *aUnitNames, FPrepare &&Prepare,
                       FItem &&ReadItem, FFinish &&Finish);
    // The item loop shared by the readers: every child of ItemsData through
    // ReadItem (false refuses it); the count appended.
    template <class F>
    bool ReadItemsData(pugi::xml_node aItemsData, bool aEncoded, int32_t &aCount, F &&ReadItem);
    void WriteSiblings(pugi::xml_node aBlock) const;
    bool ReadSiblings(pugi::xml_node aBlock);
    void WriteDescriptor(pugi::xml_node aRoot, bool aDataEncode);
    bool ReadDescriptor(pugi::xml_node aBlock, TBaseThresholdCurveDescriptorSettings *aTarget);
    void WriteMeasuredDistance(pugi::xml_node aRoot) const;
    void ReadMeasuredDistance(pugi::xml_node aRoot);
    int32_t CountAllSaveItems() const;
    int32_t CsvItemCount() const;
    QByteArray CsvText() const;

    TEventLinkList<TEchoInfoSHEventLink> FLinks;
    TEchoListItems *FEchoList = nullptr;                // owned (child)
    TEchoMapsItems *FEchoMaps = nullptr;                // owned (child)
    TEchoMapInfoParameters *FEchoMapParamInfos = nullptr; // owned (child)
    TThresholdMapItems *FThresholdMap = nullptr;        // owned (child)
    TThresholdMapItems *FInterfaceThresholdMap = nullptr; // owned (child)
    QPointer<TCustomUnitCodeTableComp> FUnitCodeTableComp;             // not owned
    QPointer<TParameterHolderV3> FParameterHolder;                     // not owned
    QPointer<TBaseThresholdCurveDescriptorSettings> FDescriptor;       // not owned

    bool FRefreshFlag = false;
    double FMDistValue = 0.0;
    bool FMDistValueValid = false;
    QString FMDistValueUnitStr;
    uint8_t FMDistValueUnitCode = 0;
    TEInfoSHVersionType FLastLoadedModuleVersion;
    bool FLastLoadedCRCIsError = false;

    // The counters of one direction (save or load) of the progress reporting.
    struct TProgressCounters
    {
        int32_t UpdateCount = 0;  // nesting depth of open blocks
        int32_t ItemCount = 0;    // the total
        int32_t AktCount = 0;     // the block counter
        int32_t AllCount = 0;     // the running total of closed blocks
        int32_t LastAktCount = 0; // size of the last block begun
    };
    struct TProgressEvents
    {
        const TNotifyEvent &Start;
        const TEchoInfoSHProgressEvent &Progress;
        const TEchoInfoSHLoadSavedCompleteEvent &Complete;
    };
    void BeginProgress(TProgressCounters &c, const TProgressEvents &e, int32_t n);
    void ProgressStep(TProgressCounters &c, const TProgressEvents &e, int32_t k);
    void EndProgress(TProgressCounters &c, const TProgressEvents &e, int32_t n);
    TProgressEvents SaveEvents() const { return {FOnSaveStart, FOnSaveProgress, FOnSaveComplete}; }
    TProgressEvents LoadEvents() const { return {FOnLoadStart, FOnLoadProgress, FOnLoadComplete}; }
    TProgressCounters FSave;
    TProgressCounters FLoad;

    TNotifyEvent FOnParamInfoChanged;
    TNotifyEvent FOnSetRefreshFlag;
    TNotifyEvent FOnClearRefreshFlag;
    TEchoInfoSHRefreshFlagChangedEvent FOnRefreshFlagChanged;
    TNotifyEvent FOnStartReCalcThreholdMaps;
    TNotifyEvent FOnEndReCalcThresholdMaps;
    TEchoInfoSHApplyThresholdCurveDescriptorSettingsToEvent FOnApplyThresholdCurveDescriptorSettingsTo;
    TNotifyEvent FOnLoadStart;
    TEchoInfoSHProgressEvent FOnLoadProgress;
    TEchoInfoSHLoadSavedCompleteEvent FOnLoadComplete;
    TNotifyEvent FOnSaveStart;
    TEchoInfoSHProgressEvent FOnSaveProgress;
    TEchoInfoSHLoadSavedCompleteEvent FOnSaveComplete;
    TEchoInfoSHAddAdditionalDataInfoToXMLNodeEvent FOnAddExtendedDataToXMLHeader;
    TEchoInfoSHReadAdditionalDataInfoFromXMLNodeEvent FOnEndReadExtendedDataFromXMLHeader;
};

#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EchoCollectionEvents.h"
#include "EchoListUnits.h"
#include "EchoMapItem.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

class TEchoMapItems;

using TEchoMapItemsItemChangedEvent = std::function<void(QObject *Sender, TEchoMapItem *Item)>;
using TEchoMapItemsItemDelEvent = std::function<void(QObject *Sender, TEchoMapItem *DeleteItem)>;
using TEchoMapItemsRefreshFlagChangedEvent = std::function<void(QObject *Sender, bool RefreshFlagState)>;

// Which value GetMinItemBy / GetMaxItemBy compare.
enum TEchoMapItemsFGSettings : uint8_t { tEMIF_ByADInc = 0, tEMIF_ByDist = 1, tEMIF_ByAmpl = 2 };

// The measuring window the device placed on one echo map. Setters store a
// differing value and report a change: OnChanged at once outside an update, once
// at the outermost EndUpdate inside one.
class TEchoMapWinInfo : public TPersistent
{
    Q_OBJECT
public:
    explicit TEchoMapWinInfo(QObject *AOwner = nullptr) : TPersistent(AOwner) {}

    QObject *GetOwner() const override { return parent(); }
    // Into another window info: every field, then the target's change. Into any
    // other class: the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    void BeginUpdate();
    void EndUpdate();
    bool UpdateInProgress() const { return FUpdateCount > 0; }

    bool ValueOkValid() const { return FValueOkValid; }
    void SetValueOkValid(bool Value) { Store(FValueOkValid, Value); }
    bool UplDwlChecked() const { return FUplDwlChecked; }
    void SetUplDwlChecked(bool Value) { Store(FUplDwlChecked, Value); }
    // First sample inside the window; -1 not set.
    int32_t StartPozIndex() const { return FWinStartPozIndex; }
    void SetStartPozIndex(int32_t Value) { Store(FWinStartPozIndex, Value); }
    // Width in samples; -1 not set.
    int32_t WidthItemCount() const { return FWinWidthItemCount; }
    void SetWidthItemCount(int32_t Value) { Store(FWinWidthItemCount, Value); }
    double StartPozDist() const { return FWinStartPozDist; }
    void SetStartPozDist(double Value) { Store(FWinStartPozDist, Value); }
    double WidthInDist() const { return FWinWidthInDist; }
    void SetWidthInDist(double Value) { Store(FWinWidthInDist, Value); }
    uint8_t DistUnitCode() const { return FDistUnitCode; }
    void SetDistUnitCode(uint8_t Value) { Store(FDistUnitCode, Value); }
    double Height() const { return FHeight; }
    void SetHeight(double Value) { Store(FHeight, Value); }
    uint8_t HeightUnitCode() const { return FHeightUnitCode; }
    void SetHeightUnitCode(uint8_t Value) { Store(FHeightUnitCode, Value); }

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

private:
    template <class T>
    void Store(T &Field, T Value)
    {
        if (EchoStoreIfChanged(Field, Value))
            Changed();
    }
    void Changed();

    int32_t FUpdateCount = 0;
    bool FChanged = false;
    bool FValueOkValid = false;
    bool FUplDwlChecked = true;
    int32_t FWinStartPozIndex = -1;
    int32_t FWinWidthItemCount = -1;
    double FWinStartPozDist = 0;
    double FWinWidthInDist = 0;
    uint8_t FDistUnitCode = 0;
    double FHeight = 0;
    uint8_t FHeightUnitCode = 0;
    TNotifyEvent FOnChanged;
};

// Observer link of an echo map; the observer owns it.
class TEchoMapItemsEventLinks : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TEchoMapItemsEventLinks(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }
    const TEchoMapItemsItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TEchoMapItemsItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TEchoMapItemsItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TEchoMapItemsItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TEchoMapItemsItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TEchoMapItemsItemDelEvent Value) { FOnItemDel = std::move(Value); }
    const TNotifyEvent &OnSetRefreshFlag() const { return FOnSetRefreshFlag; }
    void SetOnSetRefreshFlag(TNotifyEvent Value) { FOnSetRefreshFlag = std::move(Value); }
    const TNotifyEvent &OnClearRefreshFlag() const { return FOnClearRefreshFlag; }
    void SetOnClearRefreshFlag(TNotifyEvent Value) { FOnClearRefreshFlag = std::move(Value); }
    const TEchoMapItemsRefreshFlagChangedEvent &OnRefreshFlagChanged() const { return FOnRefreshFlagChanged; }
    void SetOnRefreshFlagChanged(TEchoMapItemsRefreshFlagChangedEvent Value)
    {
        FOnRefreshFlagChanged = std::move(Value);
    }

private:
    TEchoMapItemsItemChangedEvent FOnItemChanged;
    TEchoMapItemsItemChangedEvent FOnItemAdd;
    TEchoMapItemsItemDelEvent FOnItemDel;
    TNotifyEvent FOnEnabledStateChanged;
    TNotifyEvent FOnSetRefreshFlag;
    TNotifyEvent FOnClearRefreshFlag;
    TEchoMapItemsRefreshFlagChangedEvent FOnRefreshFlagChanged;
};

// One echo map: its samples with map-level units (see TEchoListUnits), the sample
// geometry the engines compute (the map only stores it), the measuring window,
// the paired map, and a refresh flag that is set while the engine reads the map.
//
// Notices go to the links first, then to the map's own event: item added,
// removed and changed at once (also inside an update), each setting Modified;
// OnChanged once per outermost update, or at once outside one; a change of the
// window info arrives as a change of the map. Add and the fill operations run
// inside one update, so one added sample gives one OnChanged. Main thread only.
class TEchoMapItems : public TBaseItems,
                      public TEchoCollectionEvents<TEchoMapItemsEventLinks, TEchoMapItem>,
                      public TEchoListUnits<TEchoMapItems>
{
    Q_OBJECT
public:
    explicit TEchoMapItems(QObject *AOwner = nullptr);
    // Frees the window info, then the samples, then the link list.
    ~TEchoMapItems() override;

    // From another map, within one update: samples removed; UplDwlChecked,
    // Enabled, AutoUnitDimByUnitCode, the four units (as the source's getters
    // answer), the geometry, the sibling reference itself and the window info;
    // then a copy of every sample; Modified. Links, events, the refresh flag and
    // the unit-code table stay. Anything else: the collection's copy.
    void Assign(TPersistent *Source) override;
    // An item change: links' and own OnItemChanged, then the collection's handling.
    void Update(TMyCollectionItem *Item) override;

    // ---- samples
    TEchoMapItem *GetItem(int32_t aIndex) const;
    TEchoMapItem *Items(int32_t aIndex) const { return GetItem(aIndex); }
    // Assigns aValue into the sample at aIndex; ignored out of range.
    void SetItem(int32_t aIndex, TEchoMapItem *aValue) { TBaseItems::SetItem(aIndex, aValue); }
    TEchoMapItem *FirstItem() const { return GetItem(0); }
    TEchoMapItem *LastItem() const { return GetItem(Count() - 1); }
    // A new sample with the map's units, its auto-unit flag and, as the shared
    // table of all samples, the map's unit-code table (also when that is none).
    TEchoMapItem *Add();
    // The same at aIndex (0..Count); null, adding nothing, for another position.
    TEchoMapItem *Insert(int32_t aIndex);
    // Add, then the copy; false for no item.
    bool AddFromOtherItem(TEchoMapItem *aOtherItem);
    bool Delete(int32_t aIndex) { return TBaseItems::Delete(aIndex); }
    bool DelItem(int32_t aIndex) { return Delete(aIndex); }
    // Within one update deletes the first sample until none is left.
    void DelAllItems();
    // To max(0, position - step) / min(last, position + step); nothing for no
    // sample or a step of 0. Answers whether the sample moved.
    bool MoveItemUp(TEchoMapItem *aWhichItem, uint16_t aStepUp);
    bool MoveItemDown(TEchoMapItem *aWhichItem, uint16_t aStepDown);

    // ---- the map units: see the base TEchoListUnits
    // The map's units into a new sample within its update; false for none.
    bool ApplyDefaultUnits(TEchoMapItem *aItem) { return ApplyListUnitsTo(aItem); }

    // ---- filling samples (each within one update of the map)
    // Texts empty, ADValue 0.
    TEchoMapItem *AddNewItem(double aDistValue, uint8_t aDistValueUnitCode, double aAmplValue,
                             uint8_t aAmplValueUnitCode);
    // Codes 0, ADValue 0.
    TEchoMapItem *AddNewItem(double aDistValue, const QString &aDistValueUnitStr, double aAmplValue,
                             const QString &aAmplValueUnitStr);
    // The full form: Add, then within the sample's update distance, its text and
    // code, amplitude, its text and code, ADValue, ValueOkValid true.
    TEchoMapItem *AddNewItem(double aDistValue, const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode,
                             double aAmplValue, const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode,
                             uint16_t aADValue);
    // The map's units, ADValue 0.
    TEchoMapItem *AddNewItem(double aDistValue, double aAmplValue);
    // The map's units.
    TEchoMapItem *AddNewItem(uint16_t aADValue, double aDistValue, double aAmplValue);
    // The same at aIndex (0..Count); null, adding nothing, for another position.
    TEchoMapItem *InsertNewItem(int32_t aIndex, double aDistValue, const QString &aDistValueUnitStr,
                                uint8_t aDistValueUnitCode, double aAmplValue, const QString &aAmplValueUnitStr,
                                uint8_t aAmplValueUnitCode, uint16_t aADValue);
    TEchoMapItem *InsertNewItem(int32_t aIndex, double aDistValue, double aAmplValue);
    TEchoMapItem *InsertNewItem(int32_t aIndex, uint16_t aADValue, double aDistValue, double aAmplValue);
    // The sample at aIndex gets the same sequence without ADValue; false for none.
    bool UpdateItem(int32_t aIndex, double aDistValue, uint8_t aDistValueUnitCode, double aAmplValue,
                    uint8_t aAmplValueUnitCode);
    bool UpdateItem(int32_t aIndex, double aDistValue, const QString &aDistValueUnitStr, double aAmplValue,
                    const QString &aAmplValueUnitStr);
    bool UpdateItem(int32_t aIndex, double aDistValue, const QString &aDistValueUnitStr,
                    uint8_t aDistValueUnitCode, double aAmplValue, const QString &aAmplValueUnitStr,
                    uint8_t aAmplValueUnitCode);
    bool UpdateItem(int32_t aIndex, double aDistValue, double aAmplValue);

    // ---- refresh flag
    bool RefreshFlag() const { return FRefreshFlag; }
    // A clear flag is set (OnRefreshFlagChanged true); then OnSetRefreshFlag always.
    void SetRefreshFlag();
    // A set flag is cleared (OnRefreshFlagChanged false); then OnClearRefreshFlag.
    void ClearRefreshFlag();

    // ---- extremes and geometry
    // Null for an empty map; else the first sample with the smallest / greatest
    // value. A NaN distance or amplitude on either side replaces the candidate.
    TEchoMapItem *GetMinItemBy(TEchoMapItemsFGSettings aWhichValue) const;
    TEchoMapItem *GetMaxItemBy(TEchoMapItemsFGSettings aWhichValue) const;
    // DistValue of the sample at IndexOfSampleAtZeroDistance; -1.0 when none.
    double GetSampleAtZeroDistance() const;

    // Plain fields, no notification.
    double SampleTimeInUSec() const { return FSampleTimeInUSec; }
    void SetSampleTimeInUSec(double Value) { FSampleTimeInUSec = Value; }
    double OneSampleDistanceValue() const { return FOneSampleDistanceValue; }
    void SetOneSampleDistanceValue(double Value) { FOneSampleDistanceValue = Value; }
    uint8_t OneSampleDistanceValueUnitCode() const { return FOneSampleDistanceValueUnitCode; }
    void SetOneSampleDistanceValueUnitCode(uint8_t Value) { FOneSampleDistanceValueUnitCode = Value; }
    bool OneSampleDistValid() const { return FOneSampleDistValid; }
    void SetOneSampleDistValid(bool Value) { FOneSampleDistValid = Value; }
    int32_t IndexOfSampleAtZeroDistance() const { return FIndexOfSampleAtZeroDistance; }
    void SetIndexOfSampleAtZeroDistance(int32_t Value) { FIndexOfSampleAtZeroDistance = Value; }
    // Set by every item addition, removal and change and by Assign.
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // ---- settings
    bool UplDwlChecked() const { return FUplDwlChecked; }
    // A change signals a collection change.
    void SetUplDwlChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    // A change goes out as OnEnabledStateChanged.
    virtual void SetEnabled(bool Value);
    // The paired map (not owned; none once it is freed).
    TEchoMapItems *SiblingEchoMapItems() const { return FSiblingEchoMapItems.data(); }
    // A change signals a collection change.
    void SetSiblingEchoMapItems(TEchoMapItems *Value);
    TEchoMapWinInfo *EchoMapWinInfo() const { return FEchoMapWinInfo; }
    // Copies a given, different window info into the owned one; null is ignored.
    void SetEchoMapWinInfo(TEchoMapWinInfo *aValue);
    bool AutoUnitDimByUnitCode() const { return FAutoUnitDimByUnitCode; }
    // Stored; within one update every sample's AutoUnitStrByUnitCodeOn follows.
    void SetAutoUnitDimByUnitCode(bool aValue);
    // Not owned; none once the table is freed.
    TCustomUnitCodeTableComp *UnitCodeTableComp() const { return FUnitCodeTableComp.data(); }
    // Stored; within one update handed to every sample (the shared table).
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *aValue);

    // ---- own events besides the collection's (links and item events: see the
    // second base)
    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledStateChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledStateChanged = std::move(Value); }
    const TNotifyEvent &OnSetRefreshFlag() const { return FOnSetRefreshFlag; }
    void SetOnSetRefreshFlag(TNotifyEvent Value) { FOnSetRefreshFlag = std::move(Value); }
    const TNotifyEvent &OnClearRefreshFlag() const { return FOnClearRefreshFlag; }
    void SetOnClearRefreshFlag(TNotifyEvent Value) { FOnClearRefreshFlag = std::move(Value); }
    const TEchoMapItemsRefreshFlagChangedEvent &OnRefreshFlagChanged() const { return FOnRefreshFlagChanged; }
    void SetOnRefreshFlagChanged(TEchoMapItemsRefreshFlagChangedEvent Value)
    {
        FOnRefreshFlagChanged = std::move(Value);
    }

protected:
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override { DeliverBeginUpdate(this); }
    void DoEndUpdate() override { DeliverEndUpdate(this); }
    // Nothing inside an update; else OnChanged.
    void DoChanged() override;

private:
    // The values a fill operation writes into one sample.
    struct TSampleFill
    {
        double DistValue;
        QString DistUnitStr;
        uint8_t DistUnitCode;
        double AmplValue;
        QString AmplUnitStr;
        uint8_t AmplUnitCode;
        uint16_t ADValue;
        bool WithADValue;
    };
    TSampleFill MapUnitsFill(uint16_t aADValue, double aDistValue, double aAmplValue) const;
    static void FillSample(TEchoMapItem *aItem, const TSampleFill &aFill);
    TEchoMapItem *InsertFilled(int32_t aIndex, const TSampleFill &aFill);
    bool UpdateFilled(int32_t aIndex, const TSampleFill &aFill);
    // The new sample's units, auto-unit flag and the shared table.
    void PrepareNewItem(TEchoMapItem *aItem);
    template <class TLess>
    TEchoMapItem *ExtremeItem(TEchoMapItemsFGSettings aWhichValue, TLess Replaces) const;

    bool FUplDwlChecked = true;
    bool FEnabled = true;
    bool FModified = false;
    bool FAutoUnitDimByUnitCode = false;
    double FSampleTimeInUSec = 0.0;
    double FOneSampleDistanceValue = 1.0;
    uint8_t FOneSampleDistanceValueUnitCode = 0;
    bool FOneSampleDistValid = false;
    int32_t FIndexOfSampleAtZeroDistance = -1;
    QPointer<TEchoMapItems> FSiblingEchoMapItems;         // not owned
    TEchoMapWinInfo *FEchoMapWinInfo = nullptr;           // owned (Qt child)
    bool FRefreshFlag = false;
    QPointer<TCustomUnitCodeTableComp> FUnitCodeTableComp; // not owned
    TNotifyEvent FOnEnabledStateChanged;
    TNotifyEvent FOnSetRefreshFlag;
    TNotifyEvent FOnClearRefreshFlag;
    TEchoMapItemsRefreshFlagChangedEvent FOnRefreshFlagChanged;
};

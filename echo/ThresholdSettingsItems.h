#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EventLinkList.h"
#include "SizeLimitedItems.h"
#include "ThresholdSettingsItem.h"

#include <QString>
#include <cstdint>
#include <functional>

// Handlers of collection events about one item; Sender is the collection.
using TThresholdSettingsItemsItemChangedEvent = std::function<void(QObject *Sender, TThresholdSettingsItem *Item)>;
using TThresholdSettingsItemsItemDelEvent = std::function<void(QObject *Sender, TThresholdSettingsItem *Item)>;
using TThresholdSettingsItemsItemSelectedEvent = std::function<void(QObject *Sender, TThresholdSettingsItem *Item)>;

// Observer link of a threshold settings collection: besides OnChanged, OnBeginUpdate,
// OnEndUpdate and OnEnabledChanged, single items changed, added, deleted (while the
// item still exists) and selected.
class TThresholdSettingsItemsEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TThresholdSettingsItemsEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TThresholdSettingsItemsItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TThresholdSettingsItemsItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TThresholdSettingsItemsItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TThresholdSettingsItemsItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TThresholdSettingsItemsItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TThresholdSettingsItemsItemDelEvent Value) { FOnItemDel = std::move(Value); }
    const TThresholdSettingsItemsItemSelectedEvent &OnSelectedItem() const { return FOnSelectedItem; }
    void SetOnSelectedItem(TThresholdSettingsItemsItemSelectedEvent Value) { FOnSelectedItem = std::move(Value); }

protected:
    TThresholdSettingsItemsItemChangedEvent FOnItemChanged;
    TThresholdSettingsItemsItemChangedEvent FOnItemAdd;
    TThresholdSettingsItemsItemDelEvent FOnItemDel;
    TThresholdSettingsItemsItemSelectedEvent FOnSelectedItem;
};

// A set of threshold settings items (main threshold points or mask items), each
// TSItemID at most once through AddNewItem/InsertNewItem.
//
// Size rules: those of TSizeLimitedItems (AddNewItem follows Add). Refusals are null
// or false answers, never exceptions.
//
// Notices: item changed, added, deleted and selected go out at once, also inside an
// update (links first, then the own event); the general change (OnChanged) once per
// outermost update, or at once outside one.
class TThresholdSettingsItems : public TSizeLimitedItems
{
    Q_OBJECT
public:
    explicit TThresholdSettingsItems(QObject *AOwner = nullptr);
    ~TThresholdSettingsItems() override;

    // From another threshold settings collection, within one update: clears itself,
    // takes the size limits, adds a copy of every source item (AddFromOtherItem, so
    // MaxItemCount applies), then takes the adding lock. Other sources as the base.
    void Assign(TPersistent *Source) override;

    TThresholdSettingsItem *GetItem(int32_t aIndex) const;
    TThresholdSettingsItem *Items(int32_t aIndex) const { return GetItem(aIndex); }
    // Assigns aValue into the item at aIndex; nothing out of range or for null.
    void SetItem(int32_t aIndex, TThresholdSettingsItem *aValue);
    TThresholdSettingsItem *FirstItem() const;
    TThresholdSettingsItem *LastItem() const;
    TThresholdSettingsItem *StartPoint() const { return GetItem(0); }
    TThresholdSettingsItem *MidPoint() const { return GetItem(1); }
    TThresholdSettingsItem *EndPoint() const { return LastItem(); }

    // TSizeLimitedItems' Add and Insert, typed.
    TThresholdSettingsItem *Add() { return qobject_cast<TThresholdSettingsItem *>(TSizeLimitedItems::Add()); }
    TThresholdSettingsItem *Insert(int32_t aIndex)
    {
        return qobject_cast<TThresholdSettingsItem *>(TSizeLimitedItems::Insert(aIndex));
    }
    // Within one update deletes every selected item that may be deleted.
    void DelAllSelectedItems();

    TThresholdSettingsItem *FoundItemByTSItemID(int32_t aTSItemID) const;
    // Letter case ignored.
    TThresholdSettingsItem *FoundItemByCaptionName(const QString &aCaptionName) const;
    // Add, then assign aOtherItem; false for null or when Add answers null.
    bool AddFromOtherItem(TThresholdSettingsItem *aOtherItem);
    // Assigns aOtherItem into the item with its TSItemID; false for null or none.
    bool CopyFromOtherItem(TThresholdSettingsItem *aOtherItem);
    // Null when aTSItemID is present or no item can be added; else the new item with
    // the identifiers, caption, enabled state and ValueOkValid set in one update.
    TThresholdSettingsItem *AddNewItem(int32_t aTSItemID, bool aEnabled, const QString &aCaptionName,
                                       int32_t aThGroupID);
    TThresholdSettingsItem *InsertNewItem(int32_t aIndex, int32_t aTSItemID, bool aEnabled,
                                          const QString &aCaptionName, int32_t aThGroupID);

    bool IsAnyItemModified() const;
    void SetAllItemModifyState(bool aValue);
    void SetAllItemDownloadedOkState(bool aValue);
    void SetAllItemLocked(bool aValue);
    // False for an empty collection.
    bool IsAllItemDownloadedOk() const;
    void SelectAll();
    void DeSelectAll();
    void SelectInvert();
    // The collection has items and every one is valid and enabled.
    bool IsUsedItemCountMax() const;

    // Sets, within one update of the item found by caption (any case) or TSItemID:
    // ADCValue, DevADCValue, DistCoarse, WidthCoarse, DistValue, DistValueUnitStr,
    // DistValueUnitCode, DistWidthValue, ValueOkValid, (by TSItemID) Modified false,
    // Enabled, ADCOffset, each through its checked setter. False when not found. The
    // short forms set distance 0, unit 45 "m" and distance width 0.
    bool SetTHItemValuesTo(const QString &aCaptionName, uint16_t aADCValue, uint16_t aDevADCValue,
                           uint16_t aDistCoarse, uint16_t aWidthCoarse, double aDistValue, uint8_t aDistValueUnitCode,
                           const QString &aDistValueUnitStr, double aDistWidthValue, bool aValueValid, bool aEnabled,
                           int32_t aADCOffsetValue);
    bool SetTHItemValuesTo(int32_t aTSItemID, uint16_t aADCValue, uint16_t aDevADCValue, uint16_t aDistCoarse,
                           uint16_t aWidthCoarse, double aDistValue, uint8_t aDistValueUnitCode,
                           const QString &aDistValueUnitStr, double aDistWidthValue, bool aValueValid, bool aEnabled,
                           int32_t aADCOffsetValue);
    bool SetTHItemValuesTo(const QString &aCaptionName, uint16_t aADCValue, uint16_t aDevADCValue,
                           uint16_t aDistCoarse, uint16_t aWidthCoarse, bool aValueValid, bool aEnabled,
                           int32_t aADCOffsetValue);
    bool SetTHItemValuesTo(int32_t aTSItemID, uint16_t aADCValue, uint16_t aDevADCValue, uint16_t aDistCoarse,
                           uint16_t aWidthCoarse, bool aValueValid, bool aEnabled, int32_t aADCOffsetValue);
    // ValueOkValid of the found item within one update; false when not found.
    bool SetTHItemValidStateTo(const QString &aCaptionName, bool aValueValid);
    bool SetTHItemValidStateTo(int32_t aTSItemID, bool aValueValid);
    // The ADC, coarse distance and distance limits of the found item within one
    // update; false when not found.
    bool SetTHItemMaxMinValues(const QString &aCaptionName, uint16_t aMax_ADC_Value, bool aMax_ADC_ValueCheckOn,
                               uint16_t aMin_ADC_Value, bool aMin_ADC_ValueCheckOn, uint16_t aMax_DistCoarseValue,
                               bool aMax_DistCoarseValueCheckOn, uint16_t aMin_DistCoarseValue,
                               bool aMin_DistCoarseValueCheckOn, double aMax_DistValue, bool aMax_DistValueCheckOn,
                               double aMin_DistValue, bool aMin_DistValueCheckOn);
    bool SetTHItemMaxMinValues(int32_t aTSItemID, uint16_t aMax_ADC_Value, bool aMax_ADC_ValueCheckOn,
                               uint16_t aMin_ADC_Value, bool aMin_ADC_ValueCheckOn, uint16_t aMax_DistCoarseValue,
                               bool aMax_DistCoarseValueCheckOn, uint16_t aMin_DistCoarseValue,
                               bool aMin_DistCoarseValueCheckOn, double aMax_DistValue, bool aMax_DistValueCheckOn,
                               double aMin_DistValue, bool aMin_DistValueCheckOn);

    // Re-uses the first item that is not both valid and enabled: sets DistCoarse,
    // WidthCoarse (20 for a mask item given 0), ADCValue, DistValue, Modified when the
    // distance is above 0, DistWidthValue 0, Enabled and ValueOkValid. Null, adding
    // nothing, when every item is valid and enabled.
    TThresholdSettingsItem *ReInitAndOrAddItem(uint16_t aDistCoarse, uint16_t aADCValue, uint16_t aWidthCoarse,
                                               double aDistValue);
    // Within one update ADCOffset (checked) of every item, or of every enabled item.
    void SetAllItemADCOffsetValueTo(int32_t aNewOffsetValue, bool aOnlyEnabled);


    bool Enabled() const { return FEnabled; }
    // A changed value goes to the links' OnEnabledChanged, then OnEnabledStateChanged.
    virtual void SetEnabled(bool Value);

    void RegisterLink(TThresholdSettingsItemsEventLink *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnRegisterLink(TThresholdSettingsItemsEventLink *aEventLink) { FEventLinks.Unregister(aEventLink); }

    // An item's Selected changed: links' OnSelectedItem, then OnItemSelected; nothing
    // for null.
    virtual void SelectedItemChanged(TThresholdSettingsItem *aItem);
    // Opens and closes one update on the item; false for null.
    virtual bool InitNewItem(TThresholdSettingsItem *aItem);

    // An item change: links' OnItemChanged, then OnItemChanged, then the base update.
    void Update(TMyCollectionItem *Item) override;

    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledStateChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledStateChanged = std::move(Value); }
    const TThresholdSettingsItemsItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TThresholdSettingsItemsItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TThresholdSettingsItemsItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TThresholdSettingsItemsItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TThresholdSettingsItemsItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TThresholdSettingsItemsItemDelEvent Value) { FOnItemDel = std::move(Value); }
    const TThresholdSettingsItemsItemSelectedEvent &OnItemSelected() const { return FOnItemSelected; }
    void SetOnItemSelected(TThresholdSettingsItemsItemSelectedEvent Value) { FOnItemSelected = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    // Silent while an update is open.
    void DoChanged() override;
    // Valid items before invalid ones; valid items by ascending DistCoarse; items alike
    // in both by ascending TSItemID, so that sorting a sorted collection moves nothing.
    int CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2) override;
    // Add, then InitNewItem.
    TMyCollectionItem *NewSizedItem() override;

private:
    friend class TThresholdSettingsItem;
    // OnItemDel once per departure of a living item.
    void NotifyItemDel(TThresholdSettingsItem *aItem);
    // Runs Apply on every item within one update of the collection.
    template <class F>
    void ForAllItems(F &&Apply);
    // Runs Apply within one update of the item found by TSItemID or caption.
    template <class TKey, class F>
    bool WithFoundItem(const TKey &aKey, F &&Apply);
    TThresholdSettingsItem *Found(int32_t aTSItemID) const { return FoundItemByTSItemID(aTSItemID); }
    TThresholdSettingsItem *Found(const QString &aCaptionName) const { return FoundItemByCaptionName(aCaptionName); }
    TThresholdSettingsItem *SetUpNewItem(TThresholdSettingsItem *aItem, int32_t aTSItemID, bool aEnabled,
                                         const QString &aCaptionName, int32_t aThGroupID);
    template <class TKey>
    bool SetValuesOf(const TKey &aKey, bool aByID, uint16_t aADCValue, uint16_t aDevADCValue, uint16_t aDistCoarse,
                     uint16_t aWidthCoarse, double aDistValue, uint8_t aDistValueUnitCode,
                     const QString &aDistValueUnitStr, double aDistWidthValue, bool aValueValid, bool aEnabled,
                     int32_t aADCOffsetValue);
    template <class TKey>
    bool SetMaxMinOf(const TKey &aKey, uint16_t aMax_ADC_Value, bool aMax_ADC_ValueCheckOn, uint16_t aMin_ADC_Value,
                     bool aMin_ADC_ValueCheckOn, uint16_t aMax_DistCoarseValue, bool aMax_DistCoarseValueCheckOn,
                     uint16_t aMin_DistCoarseValue, bool aMin_DistCoarseValueCheckOn, double aMax_DistValue,
                     bool aMax_DistValueCheckOn, double aMin_DistValue, bool aMin_DistValueCheckOn);

    TEventLinkList<TThresholdSettingsItemsEventLink> FEventLinks;
    bool FEnabled = true;
    TNotifyEvent FOnEnabledStateChanged;
    TThresholdSettingsItemsItemChangedEvent FOnItemChanged;
    TThresholdSettingsItemsItemChangedEvent FOnItemAdd;
    TThresholdSettingsItemsItemDelEvent FOnItemDel;
    TThresholdSettingsItemsItemSelectedEvent FOnItemSelected;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TNotifyEvent FOnChanged;
};

#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "BaseParamItem.h"
#include "EventLinkList.h"
#include "ManufacturerUnitTable.h" // TDuplicates
#include "ParameterItem.h"
#include "RealParamItems.h"
#include "TypedParamItems.h"

#include <QPointer>
#include <cstdint>
#include <functional>

class TCustomUnitCodeTableComp;
class THARTValueConverter;

// Which item changes stamp the V3 item collection, and with which of the item's times.
enum TTimeStampModeType : uint8_t {
    tsmt_All = 0,
    tsmt_ExceptReadOnly = 1,
    tsmt_ExceptManual = 2,
    tsmt_AllValue = 3,
    tsmt_ExceptReadOnlyValue = 4,
    tsmt_ExceptManualValue = 5,
};

// Which digit segment of a device parameter a binding means.
enum TParamDigitSType : uint8_t {
    pdst_NotSegmented = 0,
    pdst_DigitA = 1,
    pdst_DigitB = 2,
    pdst_DigitC = 3,
    pdst_DigitD = 4,
};

using TParameterItemsPHV3ParamItemChangedEvent = std::function<void(QObject *Sender, TBaseParamItem *Item)>;
using TParameterItemsPHV3ParamItemDelEvent = std::function<void(QObject *Sender, TBaseParamItem *DeleteItem)>;
using TParameterItemsPHV3ParamItemSelectedEvent = std::function<void(QObject *Sender, TBaseParamItem *SelectedItem)>;

// What the V3 item collection asks of the holder that owns it (the version filter of
// its queries); the V3 parameter holder implements it. Under any other owner every
// item passes the filter.
class TParameterItemsPHV3OwnerIntf
{
public:
    virtual bool CheckOnActualVersion() const = 0;
    virtual uint32_t ActualVersion() const = 0;

protected:
    ~TParameterItemsPHV3OwnerIntf() = default;
};

// Observer link of a V3 item collection. Copying a link copies only the inherited
// callbacks. The collection never sends OnValidChanged or OnValueChanged.
class TParameterItemsPHV3EventLink : public TBaseItemEventLink
{
    Q_OBJECT
public:
    explicit TParameterItemsPHV3EventLink(QObject *AOwner = nullptr) : TBaseItemEventLink(AOwner) {}

    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }

    const TParameterItemsPHV3ParamItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TParameterItemsPHV3ParamItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TParameterItemsPHV3ParamItemChangedEvent &OnItemAdd() const { return FOnAddOrInsertItem; }
    void SetOnItemAdd(TParameterItemsPHV3ParamItemChangedEvent Value) { FOnAddOrInsertItem = std::move(Value); }
    const TParameterItemsPHV3ParamItemDelEvent &OnItemDel() const { return FOnDelItem; }
    void SetOnItemDel(TParameterItemsPHV3ParamItemDelEvent Value) { FOnDelItem = std::move(Value); }
    const TParameterItemsPHV3ParamItemSelectedEvent &OnItemSelected() const { return FOnSelectedItem; }
    void SetOnItemSelected(TParameterItemsPHV3ParamItemSelectedEvent Value) { FOnSelectedItem = std::move(Value); }
    const TNotifyEvent &OnUserSecurityLevelChanged() const { return FOnActualUserSecurityLevelChanged; }
    void SetOnUserSecurityLevelChanged(TNotifyEvent Value) { FOnActualUserSecurityLevelChanged = std::move(Value); }
    const TNotifyEvent &OnVersionCInfoChanged() const { return FOnActualVersionCInfoChanged; }
    void SetOnVersionCInfoChanged(TNotifyEvent Value) { FOnActualVersionCInfoChanged = std::move(Value); }

protected:
    TParameterItemsPHV3ParamItemChangedEvent FOnItemChanged;
    TParameterItemsPHV3ParamItemChangedEvent FOnAddOrInsertItem;
    TParameterItemsPHV3ParamItemDelEvent FOnDelItem;
    TParameterItemsPHV3ParamItemSelectedEvent FOnSelectedItem;
    TNotifyEvent FOnActualUserSecurityLevelChanged;
    TNotifyEvent FOnActualVersionCInfoChanged;
};

// The item collection of one V3 parameter holder: an ordered, owning list of V3
// parameter items, each the value of one device parameter or one digit segment of
// one, plus the owned list of device parameters (RealParameterItems), kept in step
// from the add, delete and change hooks.
//
// Item identity: ParameterID unique and not below 0; ParameterNumberID shared by the
// segments of one device parameter. Lookups are linear scans, the first match wins,
// and never raise.
//
// Events go first to every registered link (registration order), then to the
// collection's own event, with the collection as sender: OnChanged (only while no
// update is open; once at the outermost EndUpdate), OnBeginUpdate/OnEndUpdate,
// OnEnabledStateChanged, OnItemChanged, OnItemAdd, OnItemDel (also for every item the
// destruction deletes), OnItemSelected; links alone get OnUserSecurityLevelChanged,
// OnVersionCInfoChanged and OnBeforeDestroy.
//
// The owner should delete the collection in its own destructor (before its members
// go), since the own events may still fire while the collection's items are deleted.
class TParameterItemsPHV3 : public TBaseItems, public TParamItemCollectionIntf
{
    Q_OBJECT
public:
    explicit TParameterItemsPHV3(QObject *AOwner,
                                 TMyCollectionItemClass ItemClass = TMyCollectionItemClass::Of<TBaseParamItem>());
    ~TParameterItemsPHV3() override;

    // From another V3 collection: see the implementation; any other source: the
    // collection's own assignment.
    void Assign(TPersistent *Source) override;
    void Update(TMyCollectionItem *Item) override;

    // ---- item access
    TBaseParamItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TBaseParamItem *Value) { TMyCollection::SetItem(Index, Value); }
    TBaseParamItem *Items(int32_t Index) const { return GetItem(Index); }
    TBaseParamItem *FirstItem() const { return GetItem(0); }
    TBaseParamItem *LastItem() const { return GetItem(Count() - 1); }
    TRealParamItems *RealParameterItems() const { return FRealParamItems; }
    TRealParamItem *GetRealParameterItem(int32_t aIndex) const;
    TRealParamItem *ParameterItems(int32_t aIndex) const { return GetRealParameterItem(aIndex); }
    int32_t ParameterItemsCount() const;
    // False when empty; else whether every item's value is valid.
    bool Valid() const;

    // ---- lookups
    TBaseParamItem *GetItemByParamID(int32_t aParamID) const override;
    TBaseParamItem *GetItemByType(int32_t aParamID, TV3ParamValueType aParamType) const;
    TBaseParamItem *GetItemByParamNumberID(int32_t aParamNumberID) const;
    TBaseParamItem *GetItemByParamNumberIDByType(int32_t aParamNumberID, TV3ParamValueType aParamType) const;
    TBaseParamItem *GetItemByParamNumberIDAndSegmentType(int32_t aParamNumberID,
                                                         TParamSegmentedType aSegmentType) const;
    // pdst_DigitA..D select segments A..D, anything else the not-segmented item.
    TBaseParamItem *GetItemByParamNumberIDAndParamDigitSType(int32_t aParamNumberID,
                                                             TParamDigitSType aParamDigitSType) const;
    bool ItemIsExist(int32_t aParamID) const { return GetItemByParamID(aParamID) != nullptr; }
    bool ItemIsExitByParamNumberID(int32_t aParamNumberID) const
    {
        return GetItemByParamNumberID(aParamNumberID) != nullptr;
    }
    bool ItemIsExitByParamNumberIDAndSegmentType(int32_t aParamNumberID, TParamSegmentedType aSegmentType) const
    {
        return GetItemByParamNumberIDAndSegmentType(aParamNumberID, aSegmentType) != nullptr;
    }
    TFloatParamItem *GetItemFloatType(int32_t aParamID) const;
    TIntegerParamItem *GetItemIntegerType(int32_t aParamID) const;
    TByteParamItem *GetItemByteType(int32_t aParamID) const;
    TStringParamItem *GetItemStringType(int32_t aParamID) const;
    TFloatParamItem *GetItemByParamNumberIDFloatType(int32_t aParamNumberID) const;
    TIntegerParamItem *GetItemByParamNumberIDIntegerType(int32_t aParamNumberID) const;
    TByteParamItem *GetItemByParamNumberIDByteType(int32_t aParamNumberID) const;
    TStringParamItem *GetItemByParamNumberIDStringType(int32_t aParamNumberID) const;

    // ---- adding
    // A new item of the class aParamType names, or null (id taken or negative, number
    // negative, number and segment conflict under dupIgnore, no class for the type and
    // segment). Under dupError a taken id or a conflict raises EListError instead.
    TBaseParamItem *Add(int32_t aParamID, TRParamType aParamType, int32_t aParamNumberID,
                        TParamSegmentedType aSegmentType);
    // The same with GetNextFreeParamID as the id.
    TBaseParamItem *Add(TRParamType aParamType, int32_t aParamNumberID, TParamSegmentedType aSegmentType);
    // A copy of an item of another collection (same id, number and segment).
    TBaseParamItem *AddFromOtherItem(TBaseParamItem *aOtherItem);
    // Add, then moved to Index (outside the list: EListError, the item stays at the end).
    TBaseParamItem *Insert(int32_t Index, int32_t aParamID, TRParamType aParamType, int32_t aParamNumberID,
                           TParamSegmentedType aSegmentType);
    TBaseParamItem *Insert(int32_t Index, TRParamType aParamType, int32_t aParamNumberID,
                           TParamSegmentedType aSegmentType);
    // The lowest id above the last one given that no item uses; -1 when none.
    int32_t GetNextFreeParamID();
    int32_t LastParamID() const { return FLastParamID; }

    // ---- deleting (every deletion frees the item and reports OnItemDel)
    bool Delete(int32_t Index);
    bool DelItem(int32_t Index) { return Delete(Index); }
    void DelAllItems();
    void DelAllSelectedItems();
    // Deletes the items of a parameter number; with aDelEmptyItem also an empty
    // device parameter of that number. False when nothing was deleted.
    bool DelParameters(int32_t aParamNumberID, bool aDelEmptyItem);
    // Deletes every item, then every device parameter.
    void DelAllParameters();

    // ---- device parameters
    // New items for a device parameter (segments: one per digit 0..3 in aParamDigits);
    // the device parameter, or null.
    TRealParamItem *AddNewParameters(int32_t aParamNumberID, TRParamType aParamType,
                                     TParamDigitSegmentedSet aParamDigits);
    // Gives a segmented device parameter exactly the segments of aParamDigits.
    bool UpdateParameters(int32_t aParamNumberID, TParamDigitSegmentedSet aParamDigits);
    // Device parameter values position by position, as far as both lists reach; 0.
    int32_t CopyValuesOnly(TParameterItemsPHV3 *aParameters);

    // ---- values by parameter number (false when no item matches or the type refuses)
    bool SetParamValueByParamNumberID(int32_t aParamNumberID, double aValue,
                                      TParamDigitSType aParamDigitSType = pdst_NotSegmented);
    bool SetParamValueByParamNumberID(int32_t aParamNumberID, int32_t aValue,
                                      TParamDigitSType aParamDigitSType = pdst_NotSegmented);
    bool SetParamValueByParamNumberID(int32_t aParamNumberID, uint8_t aValue,
                                      TParamDigitSType aParamDigitSType = pdst_NotSegmented);
    bool SetParamValueByParamNumberID(int32_t aParamNumberID, const QString &aValue,
                                      TParamDigitSType aParamDigitSType = pdst_NotSegmented);
    bool SetParamValueChangeStateByParamNumberID(int32_t aParamNumberID, bool aValueChangeState);

    // ---- moving
    bool MoveItem(int32_t aIndex, int32_t aNewItemIndex) { return TMyCollection::MoveItem(aIndex, aNewItemIndex); }
    void MoveItemUp(TBaseParamItem *WhichItem, uint16_t StepUp);
    void MoveItemDown(TBaseParamItem *WhichItem, uint16_t StepDown);

    // ---- marking (each inside one collection update)
    void SelectAll(bool aOnlyUsed);
    void DeSelectAll(bool aOnlyUsed);
    void SelectInvert(bool aOnlyUsed);
    void CheckedAll(bool aOnlyUsed);
    void CheckedAll(TParamItemGroupTypes aGroupTypes, bool aNotReadOnly, bool aOnlyUsed);
    void CheckedAllDwnlUpl(TParamItemGroupTypes aGroupTypes, bool aDwnlUplOnly, bool aOnlyUsed);
    void UnCheckedAll(bool aOnlyUsed);
    void CheckedInvert(bool aOnlyUsed);
    void CheckedSelected(bool aOnlyUsed);
    void DwnlUplCheckedAll(bool aOnlyUsed, bool IgnoreEnabled);
    void DwnlUplCheckedAll(TParamItemGroupTypes aGroupTypes, bool aNotReadOnly, bool aOnlyUsed, bool IgnoreEnabled);
    void DwnlUplCheckedAllChecked(TParamItemGroupTypes aGroupTypes, bool aCheckedOnly, bool aOnlyUsed,
                                  bool IgnoreEnabled);
    void DwnlUplCheckedAllChanged(TParamItemGroupTypes aGroupTypes, bool aOnlyUsed, bool IgnoreEnabled);
    void DwnlUplUnCheckedAll(bool aOnlyUsed, bool IgnoreEnabled);
    void DwnlUplCheckedInvert(bool aOnlyUsed, bool IgnoreEnabled);
    void DwnlUplCheckedSelected(bool aOnlyUsed, bool IgnoreEnabled);

    // ---- bulk values (no collection update; read-only items skipped where it says so)
    void SetAllParamValueToSavedValue(bool aWithUnit, bool aOnlyUsed);
    void SetAllParamValueToDefaultValue(bool aWithUnit, bool aOnlyUsed);
    void SetAllParamValueToLast(bool aOnlyUsed);
    void SetAllParamValueOkSaved(bool aOnlyUsed);

    // ---- queries
    bool IsAllSelectedItemValid(bool aOnlyUsed) const;
    bool IsAllCheckedItemValid(bool aOnlyUsed) const;
    bool IsAnyParamInvalid(bool aOnlyUsed) const;
    bool IsAnyParamValueChanged(bool aOnlyUsed) const;

    // ---- settings
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    TTimeStampModeType LastChangedTimeMode() const { return FTimeStampMode; }
    void SetLastChangedTimeMode(TTimeStampModeType Value) { FTimeStampMode = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    TDateTime LastChanged() const { return FChangedTimeStamp; }
    TDateTime LastValuesChanged() const { return FValueChangedTimeStamp; }
    bool AutoValueConvertByUnitCodeEnabled() const { return FAutoValueConvertEnabled; }
    void SetAutoValueConvertByUnitCodeEnabled(bool Value);
    void SetAllAutoValueConvertEnabledByUnitCode(bool aAutoValueConvertEnabled, bool aOnlyUsed);
    TCustomUnitCodeTableComp *UnitCodeTableComp() const { return FMyUnitCodeToUnitConverter.data(); }
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value);
    THARTValueConverter *ValueConverterComp() const { return FMyValueConverter.data(); }
    void SetValueConverterComp(THARTValueConverter *Value);
    void ReApplyUnitCodeTableComp();
    void ReApplyValueConverterComp();

    // ---- dependences
    void ReBuildAllItemsDepencenceSettings();
    void ReRefreshAllParamsValuesFromDepencence();

    // ---- observers and holder notifications
    void RegisterLink(TParameterItemsPHV3EventLink *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnRegisterLink(TParameterItemsPHV3EventLink *aEventLink) { FEventLinks.Unregister(aEventLink); }
    int32_t LinkCount() const { return FEventLinks.Count(); }
    void DoUserSecurityLevelChanged();
    void DoVersionCInfoChanged();
    // An item's Selected flag changed (the item calls it).
    void ParamItemSelectedChanged(TBaseParamItem *aParamItem) override;

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }
    const TParameterItemsPHV3ParamItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TParameterItemsPHV3ParamItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TParameterItemsPHV3ParamItemChangedEvent &OnItemAdd() const { return FOnAddItem; }
    void SetOnItemAdd(TParameterItemsPHV3ParamItemChangedEvent Value) { FOnAddItem = std::move(Value); }
    const TParameterItemsPHV3ParamItemDelEvent &OnItemDel() const { return FOnDelItem; }
    void SetOnItemDel(TParameterItemsPHV3ParamItemDelEvent Value) { FOnDelItem = std::move(Value); }
    const TParameterItemsPHV3ParamItemSelectedEvent &OnItemSelected() const { return FOnSelectedItem; }
    void SetOnItemSelected(TParameterItemsPHV3ParamItemSelectedEvent Value) { FOnSelectedItem = std::move(Value); }

protected:
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoChanged() override;

private:
    // Visits the items in order under the usual filters, inside one collection update.
    template <class F>
    void MarkItems(bool aOnlyUsed, bool aCheckEnabled, bool IgnoreEnabled, TParamItemGroupTypes aGroupTypes,
                   F &&Mark);
    // The first item Matches accepts, in order; null when none.
    template <class F>
    TBaseParamItem *FirstItemWhere(F &&Matches) const;
    // True when an item under the usual filters passes the version filter and Matches.
    template <class F>
    bool AnyItemPassingVersionWhere(bool aOnlyUsed, F &&Matches) const;
    // At least one marked item (under the usual filters) and every one of them valid.
    bool AllMarkedItemsValid(bool aOnlyUsed, bool (TBaseParamItem::*Marked)() const) const;
    // Reset on every item that is not read-only (under the usual filters).
    void ForEachWritableItem(bool aOnlyUsed, void (TBaseParamItem::*Reset)());
    bool PassesVersionFilter(const TBaseParamItem *Item) const;
    bool NumberSegmentConflict(int32_t aParamNumberID, TParamSegmentedType aSegmentType) const;
    void TakeTimeStamps(const TBaseParamItem *Item);
    void DeleteAllItemsReporting();

    int32_t FLastParamID = -1;
    TEventLinkList<TParameterItemsPHV3EventLink> FEventLinks;
    TRealParamItems *FRealParamItems = nullptr; // owned
    QPointer<TCustomUnitCodeTableComp> FMyUnitCodeToUnitConverter;
    QPointer<THARTValueConverter> FMyValueConverter;
    bool FAutoValueConvertEnabled = false;
    bool FEnabled = true;
    bool FModified = false;
    TDateTime FChangedTimeStamp = 0;
    TDateTime FValueChangedTimeStamp = 0;
    TTimeStampModeType FTimeStampMode = tsmt_All;
    TDuplicates FDuplicates = dupIgnore;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TNotifyEvent FOnEnabledChanged;
    TParameterItemsPHV3ParamItemChangedEvent FOnItemChanged;
    TParameterItemsPHV3ParamItemChangedEvent FOnAddItem;
    TParameterItemsPHV3ParamItemDelEvent FOnDelItem;
    TParameterItemsPHV3ParamItemSelectedEvent FOnSelectedItem;
};

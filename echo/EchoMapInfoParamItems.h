#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EchoCollectionEvents.h"
#include "EchoListUnits.h" // EchoStoreIfChanged
#include "ItemSecurityCode.h"
#include "ManufacturerUnitTable.h" // TDuplicates
#include "ParamItemBinding.h"

#include <QString>
#include <cstdint>
#include <functional>

class TBaseParamItem;
class TEchoMapInfoParamItem;

using TEchoMapInfoParamItemsItemChangedEvent = std::function<void(QObject *Sender, TEchoMapInfoParamItem *Item)>;
using TEchoMapInfoParamItemsItemDelEvent = std::function<void(QObject *Sender, TEchoMapInfoParamItem *DeleteItem)>;
using TEchoMapInfoParamItemSelectedEvent =
    std::function<void(QObject *Sender, TEchoMapInfoParamItem *SelectedItem)>;

// Observer link of one echo info item (OnBeforeDestroy, OnChanged, OnBeginUpdate,
// OnEndUpdate, OnValidChanged, OnValueChanged).
class TEchomapInfoParamItemEventLink : public TBaseItemEventLink
{
    Q_OBJECT
public:
    explicit TEchomapInfoParamItemEventLink(QObject *AOwner = nullptr) : TBaseItemEventLink(AOwner) {}
};

// What an info item asks of the component its collection belongs to.
class TEchoMapInfoParamItemsOwnerIntf
{
public:
    // Links the item to the holder's parameter item of its number and digit.
    virtual void ReLinkParamItem(TEchoMapInfoParamItem *aItem) = 0;

protected:
    ~TEchoMapInfoParamItemsOwnerIntf() = default;
};

// One echo info value shown beside an echo map. It stands alone (its own value,
// text, unit, caption and security word) or is linked to the V3 parameter item of
// the same number and digit, and then reads and writes through to it.
//
// The link is the item's own: its parameter item link is registered with the
// linked item, whose value changes arrive as this item's ValueChanged; a freed
// parameter item leaves this item unlinked, reading its own values. Copies link
// through the same setter. Notices go to the registered links: OnChanged outside
// an update, OnValueChanged and OnValidChanged at once, OnBeginUpdate/OnEndUpdate
// of the outermost update, OnBeforeDestroy first in its destruction.
class TEchoMapInfoParamItem : public TBaseItem
{
    Q_OBJECT
public:
    TEchoMapInfoParamItem();
    ~TEchoMapInfoParamItem() override;

    // Into another info item: the security word as read, the switches and marks,
    // number, digit, group, the parameter item (linked through the target's own
    // setter), the own value, text, unit, code and caption, ValueValid,
    // SelectedToDownload, then the base item fields.
    void AssignTo(TPersistent *Dest) override;
    // "P04_Max. distance" with a caption (linked or own), else "P04".
    QString GetDisplayName() const override;
    // The base; then, outside an update, the links' OnChanged.
    void Changed(bool AllItems) override;
    // Sets the own value-changed flag, the base, then the links' OnValueChanged.
    void ValueChanged() override;
    // The base, then the links' OnValidChanged.
    void ValidChanged() override;
    // Changed, then the owning collection's ItemSelected.
    virtual void SelectedChanged();

    void RegisterLink(TEchomapInfoParamItemEventLink *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnRegisterLink(TEchomapInfoParamItemEventLink *aEventLink) { FEventLinks.Unregister(aEventLink); }

    // ---- identity and link
    int32_t ItemNumberID() const { return FBinding.ParameterNumberID(); }
    // A change is stored, the owning component re-links the item, then Changed.
    void SetItemNumberID(int32_t Value);
    TParamDigitSType ItemDigit() const { return FBinding.ParameterDigit(); }
    void SetItemDigit(TParamDigitSType Value);
    int32_t GroupID() const { return FGroupID; }
    void SetGroupID(int32_t Value) { SetChangedField(FGroupID, Value); }
    // The linked parameter item (not owned); none once it is freed.
    TBaseParamItem *ParamItem() const { return FBinding.Item(); }
    // A different item: the item's link leaves the old one and joins the new one.
    void SetParamItem(TBaseParamItem *Value) { FBinding.Bind(Value); }
    bool IsLinked() const { return ParamItem() != nullptr; }
    // "P04_B" with a digit A to D, else "P04"; empty for a negative number.
    QString ShortName() const;

    // ---- marks
    bool UsedOn() const { return FUsedOn; }
    void SetUsedOn(bool Value) { SetChangedField(FUsedOn, Value); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { SetChangedField(FChecked, Value); }
    bool UplDwnChecked() const { return FUplDwnChecked; }
    void SetUplDwnChecked(bool Value) { SetChangedField(FUplDwnChecked, Value); }
    bool SelectedToDownload() const { return FSelectedToDownload; }
    void SetSelectedToDownload(bool Value) { SetChangedField(FSelectedToDownload, Value); }
    bool Selected() const { return FSelected; }
    // A change is stored, then SelectedChanged.
    void SetSelected(bool Value);

    // ---- value (through to the parameter item when linked)
    // Linked: the parameter item's value, -1.0 when it gives none.
    double GetValueInFloat() const;
    double Value() const { return GetValueInFloat(); }
    // Linked: the parameter item's answer. Alone: a differing value is stored and
    // reported as a value change; false.
    bool SetValue(double aValue);
    QString GetValueInStr() const;
    QString ValueInStr() const { return GetValueInStr(); }
    // Linked: given to the parameter item; true. Alone: as SetValue; false.
    bool SetValue(const QString &aValue);
    void SetValueInStr(const QString &aValue) { SetValue(aValue); }
    QString ValueUnit() const;
    void SetValueUnit(const QString &Value);
    uint8_t ValueUnitCode() const;
    void SetValueUnitCode(uint8_t Value);
    QString Caption() const;
    // Linked: the parameter item's caption, and the own one too.
    void SetCaption(const QString &Value);
    bool ValueValid() const { return FValueValid; }
    // Linked: stored and reported even when unchanged. Alone: only a change.
    void SetValueValid(bool Value);
    // Linked: the parameter item's changed flag.
    bool GetValueChanged() const;
    // Linked: the parameter item's SetChanged, the own flag stored silently.
    void SetValueChanged(bool Value);

    // ---- security word (the V3 items' layout and rules)
    // Linked and not separate: the parameter item's word.
    uint16_t SecurityLevel() const;
    // The own word; linked, not separate and passing enabled, also the item's.
    void SetSecurityLevel(uint16_t Value);
    bool UseSecurityLevelSeparetFromParamItem() const { return FUseSecurityLevelSeparetFromParamItem; }
    void SetUseSecurityLevelSeparetFromParamItem(bool Value) { FUseSecurityLevelSeparetFromParamItem = Value; }
    bool WriteSecurityLevelValueToParamItemEnabled() const { return FWriteSecurityLevelValueToParamItemEnabled; }
    void SetWriteSecurityLevelValueToParamItemEnabled(bool Value)
    {
        FWriteSecurityLevelValueToParamItemEnabled = Value;
    }
    // The set view of the own word.
    TParamAccessLevels SecurityAccessLevel() const { return SecurityCodeAccessLevels(FSecurityLevel); }
    // When different from the read view: bits 0..7, 14, 15 from the set (8..13
    // kept), passed on as SetSecurityLevel does.
    void SetSecurityAccessLevel(TParamAccessLevels Value);
    bool IsReadAccess() const { return SecurityCodeIsReadAccess(SecurityLevel()); }
    bool IsWriteAccess() const { return SecurityCodeIsWriteAccess(SecurityLevel()); }
    // Linked and not separate: the parameter item's answer.
    bool IsReadOnly() const;
    bool IsWriteOnly() const { return SecurityCodeIsWriteOnly(SecurityLevel()); }
    // The V3 items' rule: true sets its bit and clears the other; false on a
    // read-only (write-only) word clears its bit.
    void SetReadOnly(bool aReadOnly) { SetSecurityLevel(SecurityCodeWithReadOnly(SecurityLevel(), aReadOnly)); }
    void SetWriteOnly(bool aWriteOnly) { SetSecurityLevel(SecurityCodeWithWriteOnly(SecurityLevel(), aWriteOnly)); }
    bool IsVisibleMe(uint16_t user_security_level) const;
    bool IsEditableMe(uint16_t user_security_level) const;
    bool IsReadableMe(uint16_t user_security_level) const;
    bool IsWriteableMe(uint16_t user_security_level) const;

protected:
    void InitValues() override;
    // OnBeforeDestroy to the links, then the item leaves its parameter item.
    void FreeValues() override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;

private:
    template <class T>
    void SetChangedField(T &Field, T Value)
    {
        if (EchoStoreIfChanged(Field, Value))
            Changed(false);
    }
    // Changes of the security word are passed to the linked item.
    bool PassesSecurityLevel() const;
    // Asks the owning component to re-link this item.
    void ReLinkByOwner();

    TEventLinkList<TEchomapInfoParamItemEventLink> FEventLinks;
    TParamItemBinding FBinding{this}; // number, digit, the linked item and the link
    uint16_t FSecurityLevel = 0xC0FF;
    bool FUseSecurityLevelSeparetFromParamItem = false;
    bool FWriteSecurityLevelValueToParamItemEnabled = false;
    bool FUsedOn = true;
    bool FChecked = false;
    bool FUplDwnChecked = false;
    bool FSelected = false;
    int32_t FGroupID = -1;
    QString FCaption;
    double FValue = -1.0;
    QString FValueInStr;
    QString FValueUnit;
    uint8_t FValueUnitCode = 0;
    bool FValueValid = false;
    bool FOwnValueChanged = false;
    bool FSelectedToDownload = false;
};

// Observer link of the echo info collection; the observer owns it.
class TEchoMapInfoParamItemsEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TEchoMapInfoParamItemsEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }
    const TEchoMapInfoParamItemsItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TEchoMapInfoParamItemsItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TEchoMapInfoParamItemsItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TEchoMapInfoParamItemsItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TEchoMapInfoParamItemsItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TEchoMapInfoParamItemsItemDelEvent Value) { FOnItemDel = std::move(Value); }
    const TEchoMapInfoParamItemSelectedEvent &OnItemSelected() const { return FOnItemSelected; }
    void SetOnItemSelected(TEchoMapInfoParamItemSelectedEvent Value) { FOnItemSelected = std::move(Value); }
    const TNotifyEvent &OnUserSecurityLevelChanged() const { return FOnUserSecurityLevelChanged; }
    void SetOnUserSecurityLevelChanged(TNotifyEvent Value) { FOnUserSecurityLevelChanged = std::move(Value); }

private:
    TEchoMapInfoParamItemsItemChangedEvent FOnItemChanged;
    TEchoMapInfoParamItemsItemChangedEvent FOnItemAdd;
    TEchoMapInfoParamItemsItemDelEvent FOnItemDel;
    TEchoMapInfoParamItemSelectedEvent FOnItemSelected;
    TNotifyEvent FOnUserSecurityLevelChanged;
};

// The echo info values of one device. Items are unique by number and digit unless
// Duplicates is dupAccept: a duplicate is refused (null) with dupIgnore and raises
// the list error with dupError, adding nothing either way.
//
// Notices go to the links first, then to the own event: item added, removed,
// changed and selected at once; OnChanged once per outermost update, or at once
// outside one. Group and bulk operations run within one update and touch used
// items only, except the used and selection marks. Main thread only.
class TEchoMapInfoParamItems
    : public TBaseItems,
      public TEchoCollectionEvents<TEchoMapInfoParamItemsEventLink, TEchoMapInfoParamItem>
{
    Q_OBJECT
public:
    explicit TEchoMapInfoParamItems(QObject *AOwner = nullptr);
    ~TEchoMapInfoParamItems() override;

    // From another info collection, within one update: cleared, Enabled and
    // Duplicates copied, then AddFromOtherItem for each source item. Anything else
    // as the collection.
    void Assign(TPersistent *Source) override;
    // An item change: links' and own OnItemChanged, then the collection's handling.
    void Update(TMyCollectionItem *Item) override;
    // Links' and own OnItemSelected; nothing for no item.
    virtual void ItemSelected(TEchoMapInfoParamItem *aItem);
    // The links' OnUserSecurityLevelChanged (the component's user level changed).
    void DoUserSecurityLevelChanged();

    // ---- items
    TEchoMapInfoParamItem *GetItem(int32_t aIndex) const;
    TEchoMapInfoParamItem *Items(int32_t aIndex) const { return GetItem(aIndex); }
    void SetItem(int32_t aIndex, TEchoMapInfoParamItem *aValue) { TBaseItems::SetItem(aIndex, aValue); }
    TEchoMapInfoParamItem *FirstItem() const { return GetItem(0); }
    TEchoMapInfoParamItem *LastItem() const { return GetItem(Count() - 1); }
    // See the duplicate rule. The item is filled within its update: UsedOn,
    // number, digit, group, parameter item, ValueOkValid true, caption, security
    // word. InsertNew: null, adding nothing, for a position outside 0..Count.
    TEchoMapInfoParamItem *AddNew(int32_t aParamItemNumberID, TParamDigitSType aParamItemDigit, bool aUsedOn,
                                  TBaseParamItem *aParamItem, const QString &aCaption, int32_t aGroupID,
                                  uint16_t aSecurityLevel);
    TEchoMapInfoParamItem *InsertNew(int32_t aIndex, int32_t aParamItemNumberID, TParamDigitSType aParamItemDigit,
                                     bool aUsedOn, TBaseParamItem *aParamItem, const QString &aCaption,
                                     int32_t aGroupID, uint16_t aSecurityLevel);
    // A copy when the duplicate rule allows it (never raises); false otherwise.
    bool AddFromOtherItem(TEchoMapInfoParamItem *aOtherItem);
    bool DelItem(int32_t aIndex) { return Delete(aIndex); }
    void DelAllItems();
    void DelAllSelectedItems();

    // The first item with that number (and digit); null when none.
    TEchoMapInfoParamItem *FindItemByParamNumberID(int32_t aParamNumberID) const;
    TEchoMapInfoParamItem *FindItemByParamNumberIDAndDigitType(int32_t aParamNumberID,
                                                               TParamDigitSType aParamDigit) const;
    // On the first item with that number; false when none.
    bool SetUsedOnState(int32_t aParamItemNumberID, bool aUsedOn);
    bool SetAndChangeCaptionValue(int32_t aParamItemNumberID, const QString &aCaptionValue);
    // The value within that item's own update, so observers hear it once.
    bool SetValueTo(int32_t aParamNumberID, double aValue);
    bool SetValueTo(int32_t aParamNumberID, const QString &aValue);

    // ---- counts over used items
    int32_t GetUsedOnItemCount() const;
    int32_t GetCheckedItemCount() const;
    int32_t GetDwnlUplCheckedItemCount() const;
    int32_t GetSelectedToDownloadItemCount() const;

    // ---- bulk operations (group -1: every used item)
    // Used items: ticked when in the group, unticked otherwise.
    void CheckedAll(int32_t aGroupID);
    void CheckedAll() { CheckedAll(-1); }
    void UnCheckedAll();
    void CheckedInvert();
    void DwnlUplCheckedAll(int32_t aGroupID);
    void DwnlUplCheckedAll() { DwnlUplCheckedAll(-1); }
    void DwnlUplUnCheckedAll();
    void DwnlUplCheckedInvert();
    // Used items of the group only.
    void SetValueValidStateAll(int32_t aGroupID, bool aValidState);
    void SetAllSelectedToDownloadStateTo(int32_t aGroupID, bool aNewSelectedToDownloadState);
    // Every item, used or not.
    void SetAllUsedOnState(bool aAllUsedOn);
    void SelectAll();
    void DeSelectAll();
    void SelectInvert();

    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool Enabled() const { return FEnabled; }
    // A change goes out as OnEnabledStateChanged.
    virtual void SetEnabled(bool Value);

    // Own events besides the collection's (links and item events: the second base).
    const TEchoMapInfoParamItemSelectedEvent &OnItemSelected() const { return FOnItemSelected; }
    void SetOnItemSelected(TEchoMapInfoParamItemSelectedEvent Value) { FOnItemSelected = std::move(Value); }
    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledStateChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledStateChanged = std::move(Value); }

    // The component that links the items, when the collection belongs to one.
    TEchoMapInfoParamItemsOwnerIntf *LinkOwner() const;

protected:
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override { DeliverBeginUpdate(this); }
    void DoEndUpdate() override { DeliverEndUpdate(this); }
    // Nothing inside an update; else OnChanged.
    void DoChanged() override;

private:
    // The duplicate rule without raising.
    bool MayAdd(int32_t aParamItemNumberID, TParamDigitSType aParamItemDigit) const;
    // The duplicate rule; dupError raises the list error.
    bool CheckDuplicate(int32_t aParamItemNumberID, TParamDigitSType aParamItemDigit) const;
    template <class F>
    void ForEachItem(F &&Visit);
    template <class F>
    void ForEachUsedItem(F &&Visit);
    template <class F>
    bool WithFirstItem(int32_t aParamNumberID, F &&Act);
    template <class F>
    int32_t CountUsed(F &&Test) const;

    TEchoMapInfoParamItemSelectedEvent FOnItemSelected;
    TNotifyEvent FOnEnabledStateChanged;
    TDuplicates FDuplicates = dupIgnore;
    bool FEnabled = true;
};

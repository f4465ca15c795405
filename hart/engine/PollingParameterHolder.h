/*
 * Models the polled parameters of a device as observable items in a table that a component owns.
 * Callers change an item through its setters, or through the table by parameter number; the item
 * has a handler of its own, while the table sends item, add, delete and selection events to any
 * number of links. Edits that belong together go between BeginUpdate and EndUpdate, which hold
 * back the general change events. The holder creates the table, forwards links to it and loads or
 * saves it as XML, always copying into that one table instead of replacing it.
 */
#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EventLinkList.h"
#include "MyComponent.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>

// Named ahead because the item event type below takes a pointer to it.
class TPollingParamItem;
class TPollingParamItems;

using TPollingItemChangedEvent = std::function<void(QObject *Sender, int32_t Index)>;
// Sender is the table.
using TPollingParamItemEvent = std::function<void(QObject *Sender, TPollingParamItem *Item)>;

// Observer link of a polling parameter table: the table's changed, update and
// enabled callbacks plus its single-item ones.
class TPollingParamTableEventLinks : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TPollingParamTableEventLinks(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}
    // The item getters share one signature, since the table's DeliverItem picks among them by
    // member pointer; a getter for a further item event has to follow it.
    const TPollingParamItemEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TPollingParamItemEvent v) { FOnItemChanged = std::move(v); }
    // Add and insert arrive through this one event; a handler that needs the place has to ask the
    // item for its index.
    const TPollingParamItemEvent &OnAddOrInsertItem() const { return FOnAddOrInsertItem; }
    void SetOnAddOrInsertItem(TPollingParamItemEvent v) { FOnAddOrInsertItem = std::move(v); }
    const TPollingParamItemEvent &OnDelItem() const { return FOnDelItem; }
    void SetOnDelItem(TPollingParamItemEvent v) { FOnDelItem = std::move(v); }
    // Clearing a selection fires this too, so a handler has to look at the item's Selected() to
    // know which way it went.
    const TPollingParamItemEvent &OnSelectedItem() const { return FOnSelectedItem; }
    void SetOnSelectedItem(TPollingParamItemEvent v) { FOnSelectedItem = std::move(v); }

protected:
    TPollingParamItemEvent FOnItemChanged;
    TPollingParamItemEvent FOnAddOrInsertItem;
    TPollingParamItemEvent FOnDelItem;
    TPollingParamItemEvent FOnSelectedItem;
};

// One parameter a maker device shows while it is polled: its number in the engine's
// parameter table, whether it is read (UplDwnl) and shown (Checked), and the last
// value read with its unit and validity. Setters store only a changed value (a NaN
// always differs) and report the change.
class TPollingParamItem : public TBaseItem
{
    Q_OBJECT
public:
    TPollingParamItem() = default;

    void AssignTo(TPersistent *Dest) override;
    void Changed(bool AllItems) override;

    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool UplDwnl() const { return FUplDwnlChecked; }
    void SetUplDwnl(bool Value);
    // Kept apart from the value: clearing it leaves the last value and unit in place, so they can
    // still be shown as outdated.
    bool ValidValue() const { return FValueValid; }
    void SetValidValue(bool Value);
    int32_t NumberID() const { return FParameterNumberID; }
    void SetNumberID(int32_t Value);
    double Value() const { return FValue; }
    void SetValue(double Value);
    // Code and text of the unit are independent fields. Neither is derived from the other, so
    // whoever sets one has to keep the other in step.
    int32_t ValueUnitCode() const { return FValueUnitCode; }
    void SetValueUnitCode(int32_t Value);
    QString ValueUnitStr() const { return FValueUnitStr; }
    void SetValueUnitStr(const QString &Value);
    QString CaptionName() const { return FParamCaptionName; }
    void SetCaptionName(const QString &Value);
    int32_t GroupID() const { return FGroupID; }
    void SetGroupID(int32_t Value);
    // Holds one handler, and setting another replaces it. It is called with the item as sender and
    // the item's index.
    void SetOnChanged(TPollingItemChangedEvent v) { FOnChanged = std::move(v); }

protected:
    void InitValues() override;
    // An override has to call this version, or neither the item change nor the table's selection
    // event is sent.
    virtual void SelectedChanged();

    TPollingItemChangedEvent FOnChanged;
    bool FSelected = false;
    // A fresh item is shown but not yet read, as FUplDwnlChecked starts off; it therefore counts
    // in GetCheckedItemCount and not in GetUplDwnlItemCount.
    bool FChecked = true;
    bool FUplDwnlChecked = false;
    bool FValueValid = false;
    int32_t FParameterNumberID = -1;
    double FValue = 0;
    int32_t FValueUnitCode = 0;
    QString FValueUnitStr;
    QString FParamCaptionName;
    int32_t FGroupID = -1;

private:
    // Defined in the .cpp beside the setters that use it, so another source file could not
    // instantiate it.
    template <class T>
    void Store(T &aField, const T &aValue);
};

// The polling parameters of one device, in the order they were added; every search
// by number takes the first item with it. Links hear first, then the own events.
class TPollingParamItems : public TBaseItems
{
    Q_OBJECT
public:
    explicit TPollingParamItems(QObject *AOwner = nullptr);
    ~TPollingParamItems() override;

    // Replaces all items by copies of the source's and takes over its settings; registered links
    // and the table's own handlers stay as they are.
    void Assign(TPersistent *Source) override;
    void Update(TMyCollectionItem *Item) override;

    // Null when the item is of another type, which is why the loops over the table test the
    // result.
    TPollingParamItem *GetItem(int32_t Index) const { return qobject_cast<TPollingParamItem *>(TBaseItems::GetItem(Index)); }
    // The unchecked cast relies on the constructor, which gives the base TPollingParamItem as the
    // class of the items to create. The same holds for Insert.
    TPollingParamItem *Add() { return static_cast<TPollingParamItem *>(TBaseItems::Add()); }
    TPollingParamItem *Insert(int32_t Index) { return static_cast<TPollingParamItem *>(TBaseItems::Insert(Index)); }
    TPollingParamItem *FirstItem() const { return qobject_cast<TPollingParamItem *>(TBaseItems::FirstItem()); }
    TPollingParamItem *LastItem() const { return qobject_cast<TPollingParamItem *>(TBaseItems::LastItem()); }
    bool AddFromOtherItem(TPollingParamItem *aOtherItem);
    // The item still belongs to the table. Assign clears the table, so a pointer kept across it,
    // or across a load from XML, is stale.
    TPollingParamItem *FoundItem(int32_t aParameterNumID) const;
    // Null (nothing added) when the number is listed already.
    TPollingParamItem *AddNewItem(int32_t aParameterNumID, const QString &aParameterCaptionName, double aValue,
                                  int32_t aValueUnitCode, const QString &aValueUnitStr, int32_t aGroupID);
    // As above, but the new item's caption stays empty.
    TPollingParamItem *AddNewItem(int32_t aParameterNumID, double aValue, int32_t aValueUnitCode,
                                  const QString &aValueUnitStr, int32_t aGroupID);
    // The same as AddNewItem with a caption, except that the item goes in at aIndex and not at the
    // end.
    TPollingParamItem *InsertNewItem(int32_t aIndex, int32_t aParameterNumID, const QString &aParameterCaptionName,
                                     double aValue, int32_t aValueUnitCode, const QString &aValueUnitStr,
                                     int32_t aGroupID);
    // Unit codes: 0 or more set code and text, -2 or less only the text, -1 neither.
    bool UpdateItem(int32_t aParameterNumID, const QString &aParameterCaptionName, double aValue,
                    int32_t aValueUnitCode, const QString &aValueUnitStr);
    // Leaves the caption of a listed item as it is. Like the other updates it gives false when the
    // number is unknown and adding on update is off.
    bool UpdateItem(int32_t aParameterNumID, double aValue, int32_t aValueUnitCode, const QString &aValueUnitStr);
    // Leaves caption and value as they are; the unit code follows the same rule as in UpdateItem.
    bool UpdateItemUnit(int32_t aParameterNumID, int32_t aValueUnitCode, const QString &aValueUnitStr);
    float GetValue(int32_t aParameterNumID) const;
    QString GetValueUnitStr(int32_t aParameterNumID) const;

    // The bulk calls from here on differ only in the setter and in the function that gives each
    // item its new state. They go through the setters, so every item that really changes still
    // reports itself.
    void SelectAll() { SetAll(&TPollingParamItem::SetSelected, [](const TPollingParamItem *) { return true; }); }
    void DeSelectAll() { SetAll(&TPollingParamItem::SetSelected, [](const TPollingParamItem *) { return false; }); }
    void SelectInvert() { SetAll(&TPollingParamItem::SetSelected, [](const TPollingParamItem *i) { return !i->Selected(); }); }
    void CheckedAll() { SetAll(&TPollingParamItem::SetChecked, [](const TPollingParamItem *) { return true; }); }
    void UnCheckedAll() { SetAll(&TPollingParamItem::SetChecked, [](const TPollingParamItem *) { return false; }); }
    void CheckedInvert() { SetAll(&TPollingParamItem::SetChecked, [](const TPollingParamItem *i) { return !i->Checked(); }); }
    void UplDwnlCheckedAll() { SetAll(&TPollingParamItem::SetUplDwnl, [](const TPollingParamItem *) { return true; }); }
    void UplDwnlUnCheckedAll() { SetAll(&TPollingParamItem::SetUplDwnl, [](const TPollingParamItem *) { return false; }); }
    void UplDwnlCheckInvert() { SetAll(&TPollingParamItem::SetUplDwnl, [](const TPollingParamItem *i) { return !i->UplDwnl(); }); }
    void ClearAllItemValidState() { SetAll(&TPollingParamItem::SetValidValue, [](const TPollingParamItem *) { return false; }); }
    void SetAllItemValidState() { SetAll(&TPollingParamItem::SetValidValue, [](const TPollingParamItem *) { return true; }); }
    // These counts are taken afresh by walking the table on each call, so there is no stored
    // number to keep in step.
    bool IsAnyUplDwnlChecked() const { return CountOf(&TPollingParamItem::UplDwnl) > 0; }
    int32_t GetSelectedItemCount() const { return CountOf(&TPollingParamItem::Selected); }
    int32_t GetCheckedItemCount() const { return CountOf(&TPollingParamItem::Checked); }
    int32_t GetUplDwnlItemCount() const { return CountOf(&TPollingParamItem::UplDwnl); }

    bool Enabled() const { return FEnabled; }
    // The flag is only stored and reported: this class goes on accepting edits and sending events
    // while it is disabled.
    virtual void SetEnabled(bool Value);
    // Set by item changes, adds, deletions and Assign. The table does not clear it by itself; that
    // is left to its user, for example after saving.
    bool GetModified() const { return FModified; }
    void SetModified(bool Value);
    bool AddNewItemAtUpdate() const { return FAddNewItemATUpdateNotFound; }
    // Unlike SetEnabled this sends no event.
    void SetAddNewItemAtUpdate(bool Value) { FAddNewItemATUpdateNotFound = Value; }
    void RegisterLink(TPollingParamTableEventLinks *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnRegisterLink(TPollingParamTableEventLinks *aEventLink) { FEventLinks.Unregister(aEventLink); }

    // Each of these setters holds a single handler and replaces the one before; several listeners
    // register links instead.
    void SetOnItemChanged(TPollingParamItemEvent v) { FOnItemChanged = std::move(v); }
    void SetOnItemAdd(TPollingParamItemEvent v) { FOnAddItem = std::move(v); }
    void SetOnItemDel(TPollingParamItemEvent v) { FOnDelItem = std::move(v); }
    void SetOnItemSelected(TPollingParamItemEvent v) { FOnSelectedItem = std::move(v); }
    void SetOnChanged(TNotifyEvent v) { FOnChanged = std::move(v); }
    void SetOnBeginUpdate(TNotifyEvent v) { FOnBeginUpdate = std::move(v); }
    void SetOnEndUpdate(TNotifyEvent v) { FOnEndUpdate = std::move(v); }
    void SetOnEnabledStateChanged(TNotifyEvent v) { FOnEnabledChanged = std::move(v); }

protected:
    // Lets an item call the protected DoSelectedItem when its selection changes.
    friend class TPollingParamItem;
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoChanged() override;
    virtual void DoSelectedItem(TPollingParamItem *Item);

    TEventLinkList<TPollingParamTableEventLinks> FEventLinks;
    bool FEnabled = true;
    bool FModified = false;
    TPollingParamItemEvent FOnItemChanged;
    TPollingParamItemEvent FOnAddItem;
    TPollingParamItemEvent FOnDelItem;
    TPollingParamItemEvent FOnSelectedItem;
    TNotifyEvent FOnChanged, FOnBeginUpdate, FOnEndUpdate, FOnEnabledChanged;
    // Off at the start, so an update for an unlisted number is refused and does not make the list
    // grow.
    bool FAddNewItemATUpdateNotFound = false;

private:
    void FillNew(TPollingParamItem *aItem, int32_t aNum, const QString *aCaption, double aValue, int32_t aUnitCode,
                 const QString &aUnitStr, int32_t aGroupID);
    // A null aCaption or aValue means that field is left alone; the public update calls differ
    // only in which of them they pass.
    bool UpdateFound(int32_t aNum, const QString *aCaption, const double *aValue, int32_t aUnitCode,
                     const QString &aUnitStr);
    void SetAll(void (TPollingParamItem::*aSetter)(bool), const std::function<bool(const TPollingParamItem *)> &aValue);
    int32_t CountOf(bool (TPollingParamItem::*aGetter)() const) const;
    // aLink and aOwn have to name the same event, since nothing here checks that they match.
    void DeliverItem(const TPollingParamItemEvent &(TPollingParamTableEventLinks::*aLink)() const,
                     const TPollingParamItemEvent &aOwn, TPollingParamItem *aItem);
};

// The polling parameter list of one maker device, with its XML form.
class TPollingParameterHolder : public TMyComponent
{
    Q_OBJECT
public:
    explicit TPollingParameterHolder(QObject *AOwner = nullptr);
    ~TPollingParameterHolder() override;

    void Assign(TPersistent *Source) override;
    // The same object for the holder's whole life, so it can be kept while its items come and go.
    TPollingParamItems *PollingParameterTable() const { return FParamterTable; }
    // Copies the contents of Value, which stays the caller's; null and the own table are ignored.
    void SetPollingParameterTable(TPollingParamItems *Value);
    virtual bool GetEnabled() const { return FParamterTable && FParamterTable->Enabled(); }
    virtual void SetEnabled(bool Value);
    void RegisterLink(TPollingParamTableEventLinks *aEventLink) { FParamterTable->RegisterLink(aEventLink); }
    void UnRegisterLink(TPollingParamTableEventLinks *aEventLink) { FParamterTable->UnRegisterLink(aEventLink); }
    // Items of the last successful load; -1 after a failed one.
    int32_t LastLoadedPNum() const { return FLastLoadedPNum; }

    // Adds aItemsRootName with RecordCount and one "Item" per item; true when every
    // item was written.
    bool AddParametersToXMLNode(pugi::xml_node aXMLRoot, const QString &aItemsRootName) const;
    // Reads aItemsRootName into aParameterTable (null: the own table); the target
    // changes only when every counted item was read.
    bool GetParametersFromXMLNode(pugi::xml_node aXMLRoot, TPollingParamItems *aParameterTable,
                                  const QString &aItemsRootName);

protected:
    // Set in the constructor and not replaced by any method here: assigning and loading copy into
    // it.
    TPollingParamItems *FParamterTable = nullptr; // Qt child
    // Also -1 before the first load.
    int32_t FLastLoadedPNum = -1;
};

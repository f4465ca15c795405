#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "DateTimeUtils.h" // TDateTime
#include "EventLinkList.h"
#include "MyComponent.h"

#include <QString>
#include <cstdint>
#include <functional>

class TDevSlotItem;
class TDevSlotItems;

// Handler of a slot collection event about one item; Sender is the collection.
using TDevSlotItemEvent = std::function<void(QObject *Sender, TDevSlotItem *Item)>;

// Observer link of a slot collection. Besides OnChanged, OnBeginUpdate and
// OnEndUpdate of the collection it tells about single items: changed, added or
// inserted, and deleted or extracted (while the item still exists).
class TDevSlotItemsEventLinks : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TDevSlotItemsEventLinks(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TDevSlotItemEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TDevSlotItemEvent Value) { FOnItemChanged = std::move(Value); }
    const TDevSlotItemEvent &OnItemAdd() const { return FOnAddOrInsertItem; }
    void SetOnItemAdd(TDevSlotItemEvent Value) { FOnAddOrInsertItem = std::move(Value); }
    const TDevSlotItemEvent &OnItemDel() const { return FOnDelItem; }
    void SetOnItemDel(TDevSlotItemEvent Value) { FOnDelItem = std::move(Value); }

protected:
    TDevSlotItemEvent FOnItemChanged;
    TDevSlotItemEvent FOnAddOrInsertItem;
    TDevSlotItemEvent FOnDelItem;
};

// One device variable of a command 9 or 33 reply. Every setter stores a differing
// value and notifies the collection (inside BeginUpdate/EndUpdate once at the end);
// the value setter counts as a value change (a NaN always differs).
class TDevSlotItem : public TBaseItem
{
    Q_OBJECT
public:
    TDevSlotItem();
    ~TDevSlotItem() override;

    // Clears the item: the inherited clear, then time, code, class, unit, value,
    // status and time stamp zero or empty; the enabled flag stays. No notification.
    void InitValues() override;

    // A TDevSlotItem destination gets every value of this item, then the inherited
    // assignment runs (which notifies the destination once).
    void AssignTo(TPersistent *Dest) override;

    TDateTime LastUpdateTime() const { return FLastUpdateTime; }
    void SetLastUpdateTime(TDateTime Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    uint8_t VariableCode() const { return FDevVariableCode; }
    void SetVariableCode(uint8_t Value);
    uint8_t VariableClass() const { return FDevVariableClass; }
    void SetVariableClass(uint8_t Value);
    uint8_t VariableUnitCode() const { return FDevUnitCode; }
    void SetVariableUnitCode(uint8_t Value);
    QString VariableUnitStr() const { return FDevUnitStr; }
    void SetVariableUnitStr(const QString &Value);
    double VariableValue() const { return FDevVariableValue; }
    void SetVariableValue(double Value);
    uint8_t VariableStatus() const { return FDevVariableStatus; }
    void SetVariableStatus(uint8_t Value);
    uint32_t TimeStamp() const { return FDevTimeStamp; }
    void SetTimeStamp(uint32_t Value);

protected:
    // Tells the collection's links that the item goes, once, while it still exists.
    void FreeValues() override;

    bool FDestroyingProgressing = false;
    TDateTime FLastUpdateTime = 0;
    bool FEnabled = false;
    uint8_t FDevVariableCode = 0;
    uint8_t FDevVariableClass = 0;
    uint8_t FDevUnitCode = 0;
    QString FDevUnitStr;
    double FDevVariableValue = 0;
    uint8_t FDevVariableStatus = 0;
    uint32_t FDevTimeStamp = 0;

private:
    friend class TDevSlotItems;
    template <class T>
    void Store(T &aField, const T &aValue);

    bool FDelNotified = false; // the links were told that the item goes
};

// The slots of the last command 9 or 33 reply. Tells its links about added,
// deleted and changed items and, outside an update, about every change of the
// collection (once per outermost update).
class TDevSlotItems : public TBaseItems
{
    Q_OBJECT
public:
    explicit TDevSlotItems(QObject *AOwner = nullptr,
                           TMyCollectionItemClass ItemClass = TMyCollectionItemClass::Of<TDevSlotItem>());
    ~TDevSlotItems() override;

    // Typed access; null out of range.
    TDevSlotItem *GetItem(int32_t Index) const;
    TDevSlotItem *Items(int32_t Index) const { return GetItem(Index); }
    TDevSlotItem *Add();
    TDevSlotItem *Insert(int32_t Index);
    TDevSlotItem *FirstItem() const;
    TDevSlotItem *LastItem() const;
    // Adds a copy of aOtherItem; false (nothing added) for a null item.
    bool AddFromOtherItem(TDevSlotItem *aOtherItem);

    int32_t GetItemsSize() const { return Count(); }
    // Deletes the last items or adds new ones at the end until the size is Value,
    // inside one update. A negative value or the current size does nothing.
    void SetItemsSize(int32_t Value);

    // Adds the link once; removes it when present.
    void RegisterLink(TDevSlotItemsEventLinks *aEventLink);
    void UnRegisterLink(TDevSlotItemsEventLinks *aEventLink);

    // OnItemChanged for an item change outside an update, then the collection update.
    void Update(TMyCollectionItem *Item) override;

protected:
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoChanged() override;

    TEventLinkList<TDevSlotItemsEventLinks> FEventLinks;

private:
    friend class TDevSlotItem;
    // OnItemDel once per departure of a living item.
    void NotifyItemDel(TMyCollectionItem *Item);
};

// The slot collection of a device with the extended device status of the last
// command 9 reply.
class TCustomDevSlotItemsHolder : public TMyComponent
{
    Q_OBJECT
public:
    explicit TCustomDevSlotItemsHolder(QObject *AOwner = nullptr);
    ~TCustomDevSlotItemsHolder() override;

    TDevSlotItems *SlotItems() const { return FItems; }
    // Copies Value's items into the own collection (nothing for the own collection).
    void SetSlotItems(TDevSlotItems *Value);
    uint8_t ExtendedDeviceStatus() const { return FExtendedDeviceStatus; }
    // Stores a differing value and runs the collection's changed notification.
    void SetExtendedDeviceStatus(uint8_t Value);

    // Another slot holder gets the extended device status (without notification) and
    // a copy of the slot items; other destinations as TMyComponent.
    void AssignTo(TPersistent *Dest) override;

    void RegisterLink(TDevSlotItemsEventLinks *aEventLink) { FItems->RegisterLink(aEventLink); }
    void UnRegisterLink(TDevSlotItemsEventLinks *aEventLink) { FItems->UnRegisterLink(aEventLink); }

protected:
    uint8_t FExtendedDeviceStatus = 0;
    TDevSlotItems *FItems = nullptr; // Qt child
};

class TDevSlotItemsHolder : public TCustomDevSlotItemsHolder
{
    Q_OBJECT
public:
    explicit TDevSlotItemsHolder(QObject *AOwner = nullptr) : TCustomDevSlotItemsHolder(AOwner) {}
};

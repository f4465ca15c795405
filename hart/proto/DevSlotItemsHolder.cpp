/*
 * Holds a collection of slot items and passes its events on to registered observer links. An item
 * setter stores a differing value and notifies through the inherited item code; the collection's
 * Update, Notify and Do... overrides turn such calls into link events. Changes are held back
 * during an update and reported as one at its end, while additions and deletions are told at once.
 * The holder at the end owns one collection for its whole life, adds a device status byte to it
 * and uses the collection's links for its own changes.
 */
#include "DevSlotItemsHolder.h"

// ---------------------------------------------------------------- TDevSlotItem

TDevSlotItem::TDevSlotItem() = default;

TDevSlotItem::~TDevSlotItem()
{
    // An item deleted without Free still tells the links while it is whole.
    FreeValues();
}

void TDevSlotItem::InitValues()
{
    TBaseItem::InitValues();
    // The fields are written directly, since the setters would report each of them.
    FLastUpdateTime = 0;
    FDevVariableCode = 0;
    FDevVariableClass = 0;
    FDevUnitCode = 0;
    FDevUnitStr.clear();
    FDevVariableValue = 0;
    FDevVariableStatus = 0;
    FDevTimeStamp = 0;
}

void TDevSlotItem::FreeValues()
{
    if (FDestroyingProgressing)
        return;
    // Set before anything else, so that the call from the destructor does nothing when the values
    // were already freed.
    FDestroyingProgressing = true;
    // Null while the collection itself is being destroyed: it goes silently.
    if (auto *items = qobject_cast<TDevSlotItems *>(Collection()))
        items->NotifyItemDel(this);
    TBaseItem::FreeValues();
}

void TDevSlotItem::AssignTo(TPersistent *Dest)
{
    // The flags FDestroyingProgressing and FDelNotified are not copied, as they describe the life
    // of one particular item.
    if (auto *dest = dynamic_cast<TDevSlotItem *>(Dest)) {
        dest->FLastUpdateTime = FLastUpdateTime;
        dest->FEnabled = FEnabled;
        dest->FDevVariableCode = FDevVariableCode;
        dest->FDevVariableClass = FDevVariableClass;
        dest->FDevUnitCode = FDevUnitCode;
        dest->FDevUnitStr = FDevUnitStr;
        dest->FDevVariableValue = FDevVariableValue;
        dest->FDevVariableStatus = FDevVariableStatus;
        dest->FDevTimeStamp = FDevTimeStamp;
    }
    // Runs last, so that the notification it brings finds the new values in place.
    TBaseItem::AssignTo(Dest);
}

// The definition can stay in this source file because only the setters below use it. Both
// arguments must have exactly the same type, or T cannot be deduced.
template <class T>
void TDevSlotItem::Store(T &aField, const T &aValue)
{
    if (aValue == aField)
        return;
    aField = aValue;
    Changed(false);
}

void TDevSlotItem::SetLastUpdateTime(TDateTime Value) { Store(FLastUpdateTime, Value); }
void TDevSlotItem::SetEnabled(bool Value) { Store(FEnabled, Value); }
void TDevSlotItem::SetVariableCode(uint8_t Value) { Store(FDevVariableCode, Value); }
void TDevSlotItem::SetVariableClass(uint8_t Value) { Store(FDevVariableClass, Value); }
void TDevSlotItem::SetVariableUnitCode(uint8_t Value) { Store(FDevUnitCode, Value); }
void TDevSlotItem::SetVariableUnitStr(const QString &Value) { Store(FDevUnitStr, Value); }
void TDevSlotItem::SetVariableStatus(uint8_t Value) { Store(FDevVariableStatus, Value); }
void TDevSlotItem::SetTimeStamp(uint32_t Value) { Store(FDevTimeStamp, Value); }

void TDevSlotItem::SetVariableValue(double Value)
{
    if (Value == FDevVariableValue) // a NaN on either side never compares equal
        return;
    // Reported through ValueChanged rather than Changed, which keeps a new measured value apart
    // from a change of the other fields.
    FDevVariableValue = Value;
    ValueChanged();
}

// ---------------------------------------------------------------- TDevSlotItems

TDevSlotItems::TDevSlotItems(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TBaseItems(AOwner, std::move(ItemClass))
{
}

TDevSlotItems::~TDevSlotItems()
{
    // The links belong to their observers; the items go silently.
    FEventLinks.Free();
}

TDevSlotItem *TDevSlotItems::GetItem(int32_t Index) const
{
    // An item that is not a TDevSlotItem also comes back as null.
    return qobject_cast<TDevSlotItem *>(TBaseItems::GetItem(Index));
}

TDevSlotItem *TDevSlotItems::Add()
{
    // With an item class not derived from TDevSlotItem the item is still added, although the
    // result is null.
    return qobject_cast<TDevSlotItem *>(TBaseItems::Add());
}

TDevSlotItem *TDevSlotItems::Insert(int32_t Index)
{
    return qobject_cast<TDevSlotItem *>(TBaseItems::Insert(Index));
}

TDevSlotItem *TDevSlotItems::FirstItem() const
{
    return qobject_cast<TDevSlotItem *>(TBaseItems::FirstItem());
}

TDevSlotItem *TDevSlotItems::LastItem() const
{
    return qobject_cast<TDevSlotItem *>(TBaseItems::LastItem());
}

bool TDevSlotItems::AddFromOtherItem(TDevSlotItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    // The base Add returns the item uncast, so the copy works for whatever item class the
    // collection creates.
    TMyCollectionItem *item = TBaseItems::Add();
    item->Assign(aOtherItem);
    return true;
}

void TDevSlotItems::SetItemsSize(int32_t Value)
{
    if (Value < 0 || Value == Count())
        return;
    // Every add and delete marks the collection changed, so the outermost EndUpdate
    // brings the one changed notification of the resize.
    BeginUpdate();
    // An update left open by an exception would silence OnItemChanged and OnChanged from then on,
    // so it is closed before the exception goes on.
    try {
        // Deletes from the end, so the remaining items keep their indexes: going from 5 to 3
        // removes index 4, then 3.
        while (Count() > Value)
            Delete(Count() - 1);
        while (Count() < Value)
            TBaseItems::Add();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TDevSlotItems::RegisterLink(TDevSlotItemsEventLinks *aEventLink)
{
    FEventLinks.Register(aEventLink);
}

void TDevSlotItems::UnRegisterLink(TDevSlotItemsEventLinks *aEventLink)
{
    FEventLinks.Unregister(aEventLink);
}

void TDevSlotItems::Update(TMyCollectionItem *Item)
{
    // Inside an update the observers hear of the whole at its end instead.
    if (Item && !UpdateInProgress())
        if (auto *slot = qobject_cast<TDevSlotItem *>(Item))
            FEventLinks.Deliver(&TDevSlotItemsEventLinks::OnItemChanged, this, slot);
    // Runs in each case, also for a null Item, which names no single slot and so brings no
    // OnItemChanged.
    TBaseItems::Update(Item);
}

void TDevSlotItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    switch (Action) {
    case TCollectionNotification::cnAdded:
        if (auto *slot = qobject_cast<TDevSlotItem *>(Item)) {
            // An item that was extracted and is added again must be able to report its next
            // departure.
            slot->FDelNotified = false;
            FEventLinks.Deliver(&TDevSlotItemsEventLinks::OnItemAdd, this, slot);
        }
        break;
    case TCollectionNotification::cnDeleting:
    case TCollectionNotification::cnExtracting:
        NotifyItemDel(Item);
        break;
    }
}

void TDevSlotItems::NotifyItemDel(TMyCollectionItem *Item)
{
    // A deleted item reports cnDeleting, its destroy hook and then cnExtracting from
    // its base destructor; the links hear of it once, while it is still a slot item.
    auto *slot = qobject_cast<TDevSlotItem *>(Item);
    if (!slot || slot->FDelNotified)
        return;
    // Set before the delivery, so a handler that sets off another deletion report for this item
    // does not get a second event.
    slot->FDelNotified = true;
    FEventLinks.Deliver(&TDevSlotItemsEventLinks::OnItemDel, this, slot);
}

void TDevSlotItems::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, this);
}

void TDevSlotItems::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, this);
}

void TDevSlotItems::DoChanged()
{
    // During an update the links hear nothing here; the change is reported when the outermost
    // update ends.
    if (!UpdateInProgress())
        FEventLinks.Deliver(&TBaseEventLink::OnChanged, this);
}

// ---------------------------------------------------------------- TCustomDevSlotItemsHolder

TCustomDevSlotItemsHolder::TCustomDevSlotItemsHolder(QObject *AOwner)
    : TMyComponent(AOwner), FItems(new TDevSlotItems(this))
{
}

// The collection is a Qt child, so QObject's destructor deletes it.
TCustomDevSlotItemsHolder::~TCustomDevSlotItemsHolder() = default;

void TCustomDevSlotItemsHolder::SetSlotItems(TDevSlotItems *Value)
{
    if (Value == FItems)
        return;
    // Copies the contents and keeps the collection object, so links registered with it and
    // pointers from SlotItems stay good.
    FItems->Assign(Value);
}

void TCustomDevSlotItemsHolder::SetExtendedDeviceStatus(uint8_t Value)
{
    if (Value == FExtendedDeviceStatus)
        return;
    FExtendedDeviceStatus = Value;
    // The status has no event of its own; observers learn of it through the collection's links.
    FItems->Changed();
}

void TCustomDevSlotItemsHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TCustomDevSlotItemsHolder *>(Dest);
    if (!dest) {
        TMyComponent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    // Written before the items, so that handlers called during the copy already read the new
    // status.
    dest->FExtendedDeviceStatus = FExtendedDeviceStatus;
    dest->SetSlotItems(FItems);
}

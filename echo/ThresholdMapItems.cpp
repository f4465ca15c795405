/*
 * Map points that stand for threshold settings items, and the ordered list that holds them. A
 * point refers to its settings item without owning it and registers an event link there, through
 * which it learns of lock changes and of the item's end. The lock state is shared: while a
 * settings item is attached its state counts, and the point's own copy serves once the item is
 * gone. The list creates points, attaches their settings items, locks or finds them by group and
 * type, and orders them by distance.
 */
#include "ThresholdMapItems.h"

#include "WithinUpdate.h"

#include <cmath>

// ================================================================ TThresholdMapItem

TThresholdMapItem::TThresholdMapItem()
{
    FSettingsItemLink = new TThresholdSettingsItemEventLink(this);
    // The settings item can be locked from elsewhere, so its change notice is what brings the
    // point's copy of the lock state up to date.
    FSettingsItemLink->SetOnChanged([this](QObject *) { SettingsItemChanged(); });
    // Every Assign of a settings set frees its items: the point must not keep a
    // dangling reference.
    FSettingsItemLink->SetOnBeforeDestroy([this](QObject *) { SettingsItemGoes(); });
}

// The link is taken off the settings item before it is deleted, since the item would otherwise
// keep a pointer to a freed link. When the item went first, the reference is already null and
// there is nothing to unregister.
TThresholdMapItem::~TThresholdMapItem()
{
    if (TThresholdSettingsItem *item = FThresholdSettingsItem.data())
        item->UnRegisterLink(FSettingsItemLink);
    FThresholdSettingsItem = nullptr;
    delete FSettingsItemLink;
    FSettingsItemLink = nullptr;
}

// An ID of -1 means none. The limits of -1.0 have no effect while the axis checks are off.
void TThresholdMapItem::InitValues()
{
    TEchoMapItem::InitValues();
    FVisible = true;
    FGroupID = -1;
    FTypeID = -1;
    FThreholdSettingsItemID = -1;
    FEditableThisPoint = false;
    FXAxisMovableMinValue = FXAxisMovableMaxValue = -1.0;
    FXAxisCheckOn = false;
    FYAxisMovableMinValue = FYAxisMovableMaxValue = -1.0;
    FYAxisCheckOn = false;
    FLocked = false;
}

void TThresholdMapItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TThresholdMapItem *>(Dest)) {
        WithinUpdate(*dest, [&] {
            dest->FVisible = FVisible;
            dest->FGroupID = FGroupID;
            dest->FTypeID = FTypeID;
            dest->FThreholdSettingsItemID = FThreholdSettingsItemID;
            // Comes after the ID copy: with a null item the setter leaves the ID alone, so the
            // copied ID survives even when the source has lost its settings item. The target
            // registers its own link, so both points then follow the same item.
            dest->SetThresholdSettingsItem(ThresholdSettingsItem());
            dest->FEditableThisPoint = FEditableThisPoint;
            dest->FXAxisCheckOn = FXAxisCheckOn;
            dest->FXAxisMovableMinValue = FXAxisMovableMinValue;
            dest->FXAxisMovableMaxValue = FXAxisMovableMaxValue;
            dest->FYAxisCheckOn = FYAxisCheckOn;
            dest->FYAxisMovableMinValue = FYAxisMovableMinValue;
            dest->FYAxisMovableMaxValue = FYAxisMovableMaxValue;
            // Locked() first refreshes the source from its settings item. Writing the target's
            // field directly avoids passing the state on to the settings item, as SetLocked would.
            dest->FLocked = Locked();
            TEchoMapItem::AssignTo(Dest);
        });
        return;
    }
    TEchoMapItem::AssignTo(Dest);
}

void TThresholdMapItem::SetAmplUnit(const QString &aAmplUnitStr, uint8_t aAmplUnitCode)
{
    WithinUpdate(*this, [&] {
        SetAmplUnitStr(aAmplUnitStr);
        SetAmplUnitCode(aAmplUnitCode);
    });
}

void TThresholdMapItem::SetDistUnit(const QString &aDistUnitStr, uint8_t aDistUnitCode)
{
    WithinUpdate(*this, [&] {
        SetDistUnitStr(aDistUnitStr);
        SetDistUnitCode(aDistUnitCode);
    });
}

// Moves the link from the old settings item to the new one, so that the point hears from one item
// at a time. Passing null detaches the point but keeps the last ThreholdSettingsItemID.
void TThresholdMapItem::SetThresholdSettingsItem(TThresholdSettingsItem *Value)
{
    TThresholdSettingsItem *old = FThresholdSettingsItem.data();
    if (old == Value)
        return;
    if (old)
        old->UnRegisterLink(FSettingsItemLink);
    FThresholdSettingsItem = Value;
    if (!Value)
        return;
    Value->RegisterLink(FSettingsItemLink);
    SetThreholdSettingsItemID(Value->TSItemID());
}

// Not const, because asking also refreshes FLocked from the settings item; without an item the
// last known state is the answer.
bool TThresholdMapItem::Locked()
{
    if (TThresholdSettingsItem *item = FThresholdSettingsItem.data())
        FLocked = item->Locked();
    return FLocked;
}

void TThresholdMapItem::SetLocked(bool Value)
{
    if (Value == FLocked)
        return;
    // Set before the settings item is told: if the item's change notice comes back through
    // SettingsItemChanged, the states already agree and the change is not reported twice.
    FLocked = Value;
    if (TThresholdSettingsItem *item = FThresholdSettingsItem.data())
        item->SetLocked(Value);
    Changed(false);
}

// Reports a change of the point only when the lock state differs; other changes of the settings
// item are not taken over here.
void TThresholdMapItem::SettingsItemChanged()
{
    TThresholdSettingsItem *item = FThresholdSettingsItem.data();
    if (item && item->Locked() != FLocked) {
        FLocked = item->Locked();
        Changed(false);
    }
}

void TThresholdMapItem::SettingsItemGoes()
{
    // Keeps ThreholdSettingsItemID and the last lock state.
    if (TThresholdSettingsItem *item = FThresholdSettingsItem.data())
        FLocked = item->Locked();
    // From here on Locked() answers from FLocked, and the destructor no longer touches the item.
    FThresholdSettingsItem = nullptr;
}

// Both bounds are inclusive: with the check on and limits 1.0 to 5.0, 5.0 passes and 5.1 does not.
// With the check off every value passes.
bool TThresholdMapItem::ValueInRange(bool aCheckOn, double aMin, double aMax, double aValue)
{
    // Written as "not outside" so that a NaN passes.
    return !aCheckOn || !(aValue < aMin || aValue > aMax);
}

bool TThresholdMapItem::IsThisXValueInLimit(double aXValue) const
{
    return ValueInRange(FXAxisCheckOn, FXAxisMovableMinValue, FXAxisMovableMaxValue, aXValue);
}

bool TThresholdMapItem::IsThisYValueInLimit(double aYValue) const
{
    return ValueInRange(FYAxisCheckOn, FYAxisMovableMinValue, FYAxisMovableMaxValue, aYValue);
}

bool TThresholdMapItem::IsThisValuesInLimit(double aXValue, double aYValue) const
{
    return IsThisXValueInLimit(aXValue) && IsThisYValueInLimit(aYValue);
}

// Equal limits with the check on pin the point on this axis. That includes the initial -1.0 and
// -1.0, so switching the check on without setting limits makes the axis immovable.
bool TThresholdMapItem::IsXAxisMovable()
{
    if (FXAxisCheckOn && FXAxisMovableMinValue == FXAxisMovableMaxValue)
        return false;
    return !Locked();
}

bool TThresholdMapItem::IsYAxisMovable()
{
    if (FYAxisCheckOn && FYAxisMovableMinValue == FYAxisMovableMaxValue)
        return false;
    return !Locked();
}

// ================================================================ TThresholdMapItems

TThresholdMapItems::TThresholdMapItems(QObject *AOwner) : TEchoMapItems(AOwner)
{
    // The static casts in InsertNewItem and CompareItems rely on the list creating this item
    // class.
    SetItemClass(TMyCollectionItemClass::Of<TThresholdMapItem>());
}

// A source of another kind, or the list itself, is left entirely to the base class, as there are
// no fields of this class to take.
void TThresholdMapItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TThresholdMapItems *>(Source);
    if (!source || source == this) {
        TEchoMapItems::Assign(Source);
        return;
    }
    WithinUpdate(*this, [&] {
        TEchoMapItems::Assign(Source);
        FTresholdMapID = source->FTresholdMapID;
        FCaptionName = source->FCaptionName;
        FShowInhibitItems = source->FShowInhibitItems;
    });
}

TThresholdMapItem *TThresholdMapItems::AddNewItem(double aDistValue, const QString &aDistValueUnitStr,
                                                  uint8_t aDistValueUnitCode, double aAmplValue,
                                                  const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode,
                                                  uint16_t aADValue, TThresholdSettingsItem *aThresholdSettingsItem,
                                                  int32_t aGroupID, int32_t aTypeID, bool aEditableThisPoint,
                                                  bool aLocked)
{
    return InsertNewItem(Count(), aDistValue, aDistValueUnitStr, aDistValueUnitCode, aAmplValue, aAmplValueUnitStr,
                         aAmplValueUnitCode, aADValue, aThresholdSettingsItem, aGroupID, aTypeID,
                         aEditableThisPoint, aLocked);
}

// Returns null when the base class creates no item. The settings item is attached before the lock
// is set, so that locking the new point also locks its settings item.
TThresholdMapItem *TThresholdMapItems::InsertNewItem(int32_t aIndex, double aDistValue,
                                                     const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode,
                                                     double aAmplValue, const QString &aAmplValueUnitStr,
                                                     uint8_t aAmplValueUnitCode, uint16_t aADValue,
                                                     TThresholdSettingsItem *aThresholdSettingsItem,
                                                     int32_t aGroupID, int32_t aTypeID, bool aEditableThisPoint,
                                                     bool aLocked)
{
    TThresholdMapItem *item = nullptr;
    WithinUpdate(*this, [&] {
        item = static_cast<TThresholdMapItem *>(TEchoMapItems::InsertNewItem(
            aIndex, aDistValue, aDistValueUnitStr, aDistValueUnitCode, aAmplValue, aAmplValueUnitStr,
            aAmplValueUnitCode, aADValue));
        if (!item)
            return;
        WithinUpdate(*item, [&] {
            item->SetThresholdSettingsItem(aThresholdSettingsItem);
            item->SetGroupID(aGroupID);
            item->SetTypeID(aTypeID);
            item->SetEditableThisPoint(aEditableThisPoint);
            item->SetLocked(aLocked);
        });
    });
    return item;
}

TThresholdMapItem *TThresholdMapItems::AddNewItem(uint16_t aADValue, double aDistValue, double aAmplValue,
                                                  TThresholdSettingsItem *aThresholdSettingsItem)
{
    // The units are the list's own; the point starts without group or type, not editable and with
    // no lock requested.
    return AddNewItem(aDistValue, DistUnitStr(), DistUnitCode(), aAmplValue, AmplUnitStr(), AmplUnitCode(), aADValue,
                      aThresholdSettingsItem, -1, -1, false, false);
}

void TThresholdMapItems::DelAllNotVisibleItems()
{
    WithinUpdate(*this, [&] {
        // Runs backwards because a deletion shifts the later points down: going up with points 1
        // and 2 hidden, deleting 1 would move 2 into its place and the loop would step over it.
        for (int32_t i = Count() - 1; i >= 0; --i)
            if (!GetItem(i)->Visible())
                Delete(i);
    });
}

// An ID of -1 matches any value: group 1 with type -1 reaches every point of group 1. The lock
// goes on to the attached settings items through SetLocked.
void TThresholdMapItems::SetAllItemLocked(bool aLockedValue, int32_t aGroupID, int32_t aTypeID)
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i) {
            TThresholdMapItem *item = GetItem(i);
            if ((aGroupID == -1 || item->GroupID() == aGroupID) && (aTypeID == -1 || item->TypeID() == aTypeID))
                item->SetLocked(aLockedValue);
        }
    });
}

// Here -1 is no wildcard but matches only points whose ID is -1. The first match in list order
// wins; null when there is none.
TThresholdMapItem *TThresholdMapItems::GetItemByGroupIDAndTypeID(int32_t aGroupID, int32_t aTypeID) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TThresholdMapItem *item = GetItem(i);
        if (item->GroupID() == aGroupID && item->TypeID() == aTypeID)
            return item;
    }
    return nullptr;
}

// NaN needs its own rule because it compares neither less nor greater: 2.0 and 3.0 would both seem
// equal to it, yet not to each other, and sorting needs a consistent order. For example, 2.0 with
// type 1 comes before 2.0 with type 3, and both come before a NaN distance with type 0.
int TThresholdMapItems::CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2)
{
    auto *a = static_cast<TThresholdMapItem *>(Item1);
    auto *b = static_cast<TThresholdMapItem *>(Item2);
    const bool aNaN = std::isnan(a->DistValue());
    const bool bNaN = std::isnan(b->DistValue());
    // A total order: numbers first, NaN distances after them (among themselves by TypeID).
    if (aNaN != bNaN)
        return aNaN ? 1 : -1;
    if (!aNaN && a->DistValue() != b->DistValue())
        return a->DistValue() < b->DistValue() ? -1 : 1;
    return a->TypeID() < b->TypeID() ? -1 : (a->TypeID() > b->TypeID() ? 1 : 0);
}

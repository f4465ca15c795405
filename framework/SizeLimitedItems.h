#pragma once

#include "BaseItem.h"

#include <functional>

// A collection of TBaseItems with an optional maximum and minimum size and a lock
// against additions.
//
// MaxItemCount below 0: no maximum; 0: nothing may be added; above 0: at most that
// many items (Add answers null beyond it; Insert does not ask). MinItemCount above
// 0 is the count deletions stop at. Refusals are null or false, never exceptions.
class TSizeLimitedItems : public TBaseItems
{
    Q_OBJECT
public:
    int32_t MaxItemCount() const { return FItemMaxCount; }
    // A new value signals a change; a maximum above 0 below the count drops the
    // last items.
    void SetMaxItemCount(int32_t Value);
    int32_t MinItemCount() const { return FItemMinCount; }
    // A new value signals a change; a non-empty collection below a minimum above 0
    // grows to it.
    void SetMinItemCount(int32_t Value);
    int32_t ItemCountSize() const { return Count(); }
    // Deletes from the end or adds (NewSizedItem) within one update until the count
    // is Value or no more can go or come. Nothing for the current count, a negative
    // value, a maximum of 0 or a maximum below Value.
    virtual void SetItemCountSize(int32_t Value);

    bool IsFull() const;
    // With a minimum: the count equals it; otherwise the count is 0.
    bool IsEmpty() const;
    bool IsReallyEmpty() const { return Count() == 0; }
    bool IsMinimalSize() const { return FItemMinCount > 0 && Count() == FItemMinCount; }
    bool IsItemAddingEnabled() const { return FItemAddingEnabled && !IsFull(); }
    bool ItemAddingEnabled() const { return FItemAddingEnabled; }
    void LockAddingNewItem() { FItemAddingEnabled = false; }
    void UnLockAddingNewItem() { FItemAddingEnabled = true; }

    // A new item at the end; null when adding is locked or the collection is full.
    TMyCollectionItem *Add();
    // A new item at Index (0..Count), whatever the lock and the maximum; null, with
    // nothing added, for another index.
    TMyCollectionItem *Insert(int32_t Index);
    // False at the minimal size or for an index out of range; else deletes.
    bool Delete(int32_t Index);
    bool DelItem(int32_t Index) { return Delete(Index); }
    // Within one update deletes from the front down to the minimum (or none).
    void DelAllItems();

protected:
    TSizeLimitedItems(QObject *AOwner, TMyCollectionItemClass ItemClass) : TBaseItems(AOwner, std::move(ItemClass)) {}

    // The item SetItemCountSize adds; null stops the growth. Add here.
    virtual TMyCollectionItem *NewSizedItem() { return Add(); }
    // Within one update: all items cleared (the minimum is ignored), the size rules
    // of Source taken, adding enabled, CopyItem for each source index, then the
    // source's lock.
    void AssignSizedFrom(const TSizeLimitedItems &Source, const std::function<void(int32_t)> &CopyItem);

    int32_t FItemMaxCount = -1;
    int32_t FItemMinCount = -1;
    bool FItemAddingEnabled = true;
};

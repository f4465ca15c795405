/*
 * Applies an optional maximum and minimum to a collection's item count. Both limit setters store
 * the new limit and then resize through SetItemCountSize, which works through the guarded Delete
 * and NewSizedItem. A refused step ends a resize early.
 */
#include "SizeLimitedItems.h"

#include "WithinUpdate.h"

void TSizeLimitedItems::SetMaxItemCount(int32_t Value)
{
    if (Value == FItemMaxCount)
        return;
    // Stored before the resize, which checks against it. With 5 items and a minimum of 4, a
    // maximum of 3 leaves 4 items, since Delete stops there.
    FItemMaxCount = Value;
    Changed();
    if (Value > 0 && Value < Count())
        SetItemCountSize(Value);
}

void TSizeLimitedItems::SetMinItemCount(int32_t Value)
{
    if (Value == FItemMinCount)
        return;
    FItemMinCount = Value;
    Changed();
    if (Value > 0 && Count() > 0 && Count() < Value)
        SetItemCountSize(Value);
}

void TSizeLimitedItems::SetItemCountSize(int32_t Value)
{
    if (Value == Count() || Value < 0 || FItemMaxCount == 0 || (FItemMaxCount > 0 && FItemMaxCount < Value))
        return;
    // Every add and delete marks the collection changed: one notification at the end.
    WithinUpdate(*this, [&] {
        // Without the break, a Delete refused at the minimum would loop forever.
        while (Count() > Value)
            if (!Delete(Count() - 1))
                break;
        while (Count() < Value)
            if (!NewSizedItem())
                break;
    });
}

bool TSizeLimitedItems::IsFull() const
{
    return FItemMaxCount == 0 || (FItemMaxCount > 0 && Count() >= FItemMaxCount);
}

bool TSizeLimitedItems::IsEmpty() const
{
    return FItemMinCount > 0 ? Count() == FItemMinCount : Count() == 0;
}

TMyCollectionItem *TSizeLimitedItems::Add()
{
    return IsItemAddingEnabled() ? TBaseItems::Add() : nullptr;
}

TMyCollectionItem *TSizeLimitedItems::Insert(int32_t Index)
{
    // Checked first: the base would add the item and only then fail to move it.
    if (Index < 0 || Index > Count())
        return nullptr;
    return TBaseItems::Insert(Index);
}

bool TSizeLimitedItems::Delete(int32_t Index)
{
    return !IsMinimalSize() && TBaseItems::Delete(Index);
}

void TSizeLimitedItems::DelAllItems()
{
    WithinUpdate(*this, [this] {
        // With 5 items and a minimum of 2, three go from the front and the last two stay.
        while (Count() > 0 && !IsEmpty())
            if (!Delete(0))
                break;
    });
}

void TSizeLimitedItems::AssignSizedFrom(const TSizeLimitedItems &Source, const std::function<void(int32_t)> &CopyItem)
{
    WithinUpdate(*this, [&] {
        Clear();
        FItemMaxCount = Source.FItemMaxCount;
        FItemMinCount = Source.FItemMinCount;
        // Add refuses while adding is locked, so the source's lock comes last, after the copies.
        FItemAddingEnabled = true;
        for (int32_t i = 0; i < Source.Count(); ++i)
            CopyItem(i);
        FItemAddingEnabled = Source.FItemAddingEnabled;
    });
}

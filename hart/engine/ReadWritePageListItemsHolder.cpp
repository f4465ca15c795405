/*
 * Keeps an ordered list of page indexes and walks it with a cursor that is stored as a position,
 * not as an item pointer. New entries pass the duplicate check in MayAdd, are created by the base
 * collection and then filled. GetNextSelectedItem looks one position past the cursor and
 * StepNextSelectedItem moves the cursor there. Inserting, deleting or moving items leaves the
 * cursor number as it is, so a caller that rebuilds the list resets it before stepping.
 */
#include "ReadWritePageListItemsHolder.h"

#include <algorithm>

// ---------------------------------------------------------------- item

void TReadWritePageListItem::SetPageIndex(int32_t Value)
{
    // An equal value returns before Changed, so writing the same page index again sends no signal.
    if (FPageIndex == Value)
        return;
    FPageIndex = Value;
    Changed(false);
}

void TReadWritePageListItem::AssignTo(TPersistent *Dest)
{
    // Writes the field directly, so the page index itself raises no Changed on the target.
    if (auto *d = qobject_cast<TReadWritePageListItem *>(Dest))
        d->FPageIndex = FPageIndex;
    TBaseItem::AssignTo(Dest);
}

void TReadWritePageListItem::InitValues()
{
    TBaseItem::InitValues();
    FPageIndex = -1;
}

// ---------------------------------------------------------------- list

TReadWritePageListItems::TReadWritePageListItems(QObject *AOwner)
    : TBaseItems(AOwner, TMyCollectionItemClass::Of<TReadWritePageListItem>())
{
}

TReadWritePageListItem *TReadWritePageListItems::GetItem(int32_t aIndex) const
{
    // The range test comes before the cast. With 3 items, -1 and 3 both give null, which is why
    // LastItem on an empty list and LastSelectedItem with cursor -1 give null too.
    return aIndex >= 0 && aIndex < Count() ? static_cast<TReadWritePageListItem *>(TBaseItems::GetItem(aIndex))
                                           : nullptr;
}

void TReadWritePageListItems::SetItem(int32_t aIndex, TReadWritePageListItem *aValue)
{
    TReadWritePageListItem *item = GetItem(aIndex);
    // Only the contents are copied: the list keeps its own item object and aValue stays with the
    // caller.
    if (item && aValue && aValue != item)
        item->Assign(aValue);
}

TReadWritePageListItem *TReadWritePageListItems::Add()
{
    return static_cast<TReadWritePageListItem *>(TBaseItems::Add());
}

TReadWritePageListItem *TReadWritePageListItems::Insert(int32_t aIndex)
{
    return static_cast<TReadWritePageListItem *>(TBaseItems::Insert(aIndex));
}

bool TReadWritePageListItems::MayAdd(int32_t aPageIndex) const
{
    // Cheap tests first: the linear search runs only for a non-empty list that restricts
    // duplicates.
    if (FDuplicates == dupAccept || Count() == 0 || !FindItemByPageIndex(aPageIndex))
        return true;
    if (FDuplicates == dupError)
        Error(QStringLiteral("List does not allow duplicates item ($0%x)"), 0);
    return false;
}

TReadWritePageListItem *TReadWritePageListItems::AddNewItem(int32_t aPageIndex)
{
    return InsertNewItem(Count(), aPageIndex);
}

TReadWritePageListItem *TReadWritePageListItems::InsertNewItem(int32_t aIndex, int32_t aPageIndex)
{
    // The position is tested before MayAdd, so a bad position returns null without raising the
    // duplicate error. Count itself is a legal position and means append.
    if (aIndex < 0 || aIndex > Count() || !MayAdd(aPageIndex))
        return nullptr;
    TReadWritePageListItem *item = aIndex == Count() ? Add() : Insert(aIndex);
    item->BeginUpdate();
    item->SetPageIndex(aPageIndex);
    item->SetValueOkValid(true);
    item->EndUpdate();
    return item;
}

bool TReadWritePageListItems::UpdateItem(int32_t aIndex, int32_t aPageIndex)
{
    // The duplicate rule is not applied here: page 4 can be changed to 7 while another item
    // already holds 7.
    TReadWritePageListItem *item = GetItem(aIndex);
    if (!item)
        return false;
    item->BeginUpdate();
    item->SetPageIndex(aPageIndex);
    item->SetValueOkValid(true);
    item->EndUpdate();
    return true;
}

bool TReadWritePageListItems::AddFromOtherItem(const TReadWritePageListItem *aItem)
{
    if (!aItem || !MayAdd(aItem->PageIndex()))
        return false;
    Add()->Assign(const_cast<TReadWritePageListItem *>(aItem));
    return true;
}

void TReadWritePageListItems::DelAllItems()
{
    BeginUpdate();
    // Removes from the front until the list is empty; the cursor keeps its old number, which
    // ClearAndInitLastSelectedItem resets as well.
    while (Count() > 0)
        Delete(0);
    EndUpdate();
}

void TReadWritePageListItems::MoveItemUp(TReadWritePageListItem *aItem, uint16_t aStep)
{
    // An item of another list is ignored, because its Index counts positions in that other list.
    if (!aItem || aStep == 0 || aItem->Collection() != this)
        return;
    // From index 2 with step 5 the target is max(0, -3) = 0.
    MoveGivenItem(aItem, std::max(0, aItem->Index() - int32_t(aStep)));
}

void TReadWritePageListItems::MoveItemDown(TReadWritePageListItem *aItem, uint16_t aStep)
{
    if (!aItem || aStep == 0 || aItem->Collection() != this)
        return;
    // With 4 items, index 2 and step 5 the target is min(3, 7) = 3.
    MoveGivenItem(aItem, std::min(Count() - 1, aItem->Index() + int32_t(aStep)));
}

TReadWritePageListItem *TReadWritePageListItems::FindItemByPageIndex(int32_t aPageIndex) const
{
    // Returns the first match in list order, so with dupAccept a later item with the same page is
    // not reached.
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->PageIndex() == aPageIndex)
            return GetItem(i);
    return nullptr;
}

void TReadWritePageListItems::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TReadWritePageListItems *>(Source);
    if (!source) {
        TBaseItems::Assign(Source);
        return;
    }
    // Must return before Clear, or assigning a list to itself would empty it.
    if (source == this)
        return;
    BeginUpdate();
    Clear();
    // The rule is copied before the items are added, so a dupAccept source holding page 5 twice
    // keeps both entries.
    FDuplicates = source->FDuplicates;
    FLastSelectedItemIndex = source->FLastSelectedItemIndex;
    for (int32_t i = 0; i < source->Count(); ++i)
        AddFromOtherItem(source->GetItem(i));
    EndUpdate();
}

void TReadWritePageListItems::SetLastSelectedItemIndex(int32_t Value)
{
    if (FLastSelectedItemIndex == Value)
        return;
    // The position is not checked against Count; one out of range just makes LastSelectedItem
    // null.
    FLastSelectedItemIndex = Value;
    Changed();
}

void TReadWritePageListItems::ClearAndInitLastSelectedItem()
{
    DelAllItems();
    FLastSelectedItemIndex = -1;
}

TReadWritePageListItem *TReadWritePageListItems::GetNextSelectedItem() const
{
    if (Count() == 0)
        return nullptr;
    if (FLastSelectedItemIndex < 0)
        return FirstItem();
    // With 3 items, cursor 0 gives item 1, and cursor 2 asks for position 3 and gets null.
    return GetItem(FLastSelectedItemIndex + 1);
}

TReadWritePageListItem *TReadWritePageListItems::StepNextSelectedItem()
{
    TReadWritePageListItem *next = GetNextSelectedItem();
    // At the end the cursor stays on the last item, so further calls keep returning null and
    // IsEndStepNextSelectedItem stays true.
    if (next)
        FLastSelectedItemIndex = next->Index();
    return next;
}

bool TReadWritePageListItems::IsEndStepNextSelectedItem() const
{
    // The first test matters for an empty list: there Count() - 1 is -1 and would equal an unset
    // cursor.
    return FLastSelectedItemIndex >= 0 && FLastSelectedItemIndex == Count() - 1;
}

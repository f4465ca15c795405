#pragma once

#include "BaseItem.h"
#include "ManufacturerUnitTable.h" // TDuplicates

#include <cstdint>

// One table page a page-mode transfer still has to move.
class TReadWritePageListItem : public TBaseItem
{
    Q_OBJECT
public:
    TReadWritePageListItem() = default;

    int32_t PageIndex() const { return FPageIndex; }
    void SetPageIndex(int32_t Value);

    // Into another page item: the page index, then the base item's values.
    void AssignTo(TPersistent *Dest) override;

protected:
    // The base values, then page index -1.
    void InitValues() override;

private:
    int32_t FPageIndex = -1;
};

// The ordered pages of a page-mode transfer with a selection cursor that the batch
// steps advance one page per exchange: InitLastSelectedItem, then StepNextSelectedItem
// gives the first page and, after each reply, the next; null means the list is done.
//
// Duplicates (default dupIgnore) rules AddNewItem, InsertNewItem and AddFromOtherItem:
// a page index already in the list is refused (null / false) with dupIgnore and raises
// the list error with dupError.
class TReadWritePageListItems : public TBaseItems
{
    Q_OBJECT
public:
    explicit TReadWritePageListItems(QObject *AOwner = nullptr);

    // Range-safe: null for a position out of range; SetItem ignores one.
    TReadWritePageListItem *GetItem(int32_t aIndex) const;
    void SetItem(int32_t aIndex, TReadWritePageListItem *aValue);
    TReadWritePageListItem *Items(int32_t aIndex) const { return GetItem(aIndex); }
    // A new item with page index -1 at the end / at the position.
    TReadWritePageListItem *Add();
    TReadWritePageListItem *Insert(int32_t aIndex);
    // A new valid item with the page index, or null when the duplicate rule refuses it
    // (InsertNewItem also for a position outside 0..Count).
    TReadWritePageListItem *AddNewItem(int32_t aPageIndex);
    TReadWritePageListItem *InsertNewItem(int32_t aIndex, int32_t aPageIndex);
    // False when there is no item at the position.
    bool UpdateItem(int32_t aIndex, int32_t aPageIndex);
    bool AddFromOtherItem(const TReadWritePageListItem *aItem);
    bool Delete(int32_t aIndex) { return TBaseItems::Delete(aIndex); }
    bool DelItem(int32_t aIndex) { return Delete(aIndex); }
    void DelAllItems();
    // Nothing for null or a step of 0; the target position is clamped to the list.
    void MoveItemUp(TReadWritePageListItem *aItem, uint16_t aStep);
    void MoveItemDown(TReadWritePageListItem *aItem, uint16_t aStep);
    TReadWritePageListItem *FirstItem() const { return GetItem(0); }
    TReadWritePageListItem *LastItem() const { return GetItem(Count() - 1); }
    TReadWritePageListItem *FindItemByPageIndex(int32_t aPageIndex) const;

    // From another page list, inside one update: cleared, the duplicate rule and the
    // selection copied, then each source item through AddFromOtherItem. Other
    // sources: the collection's assignment.
    void Assign(TPersistent *Source) override;

    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

    // --- the selection cursor (-1: nothing selected) ---
    int32_t LastSelectedItemIndex() const { return FLastSelectedItemIndex; }
    // A changed position signals a change of the list.
    void SetLastSelectedItemIndex(int32_t Value);
    void InitLastSelectedItem() { FLastSelectedItemIndex = -1; }
    void ClearAndInitLastSelectedItem();
    TReadWritePageListItem *LastSelectedItem() const { return GetItem(FLastSelectedItemIndex); }
    // The item after the selected one (the first when nothing is selected); null at the end.
    TReadWritePageListItem *GetNextSelectedItem() const;
    // GetNextSelectedItem, which becomes the selection (no change signal).
    TReadWritePageListItem *StepNextSelectedItem();
    // An item is selected and it is the last one.
    bool IsEndStepNextSelectedItem() const;

private:
    // The duplicate rule for a page index; dupError raises the list error.
    bool MayAdd(int32_t aPageIndex) const;

    TDuplicates FDuplicates = dupIgnore;
    int32_t FLastSelectedItemIndex = -1;
};

/*
 * Manages a recording's command items, held through owning pointers, with range-checked access by
 * index.
 */
#include "RecordingCmdList.h"

#include "HARTGeneric.h"

void TRecordingBatchListItem::AssignFrom(const TBatchListItem &aItem)
{
    FQueryFnc = aItem.QueryFnc;
    FIndexFnc = aItem.IndexFnc;
    FContAnswFnc = aItem.ControlAndAnswerFnc;
    FSeparatorCFnc = aItem.SeparatorCFnc;
}

TRecordingBatchListItem *TRecordingCmdList::AddNewCmdItem()
{
    FItemList.push_back(std::make_unique<TRecordingBatchListItem>());
    // The pointer stays valid while the list grows, since only the owning pointers move; Delete,
    // Clear or replacing the item ends that.
    return FItemList.back().get();
}

void TRecordingCmdList::Delete(int32_t aItemIndex)
{
    if (aItemIndex >= 0 && aItemIndex < GetCount())
        FItemList.erase(FItemList.begin() + aItemIndex);
}

TRecordingBatchListItem *TRecordingCmdList::GetItem(int32_t aItemIndex) const
{
    return aItemIndex >= 0 && aItemIndex < GetCount() ? FItemList[size_t(aItemIndex)].get() : nullptr;
}

std::unique_ptr<TRecordingBatchListItem> TRecordingCmdList::SetItem(int32_t aItemIndex,
                                                                    std::unique_ptr<TRecordingBatchListItem> aItem)
{
    if (aItemIndex < 0 || aItemIndex >= GetCount())
        return aItem;
    // After the swap aItem holds the replaced entry, so both returns hand ownership to the caller.
    std::swap(FItemList[size_t(aItemIndex)], aItem);
    return aItem;
}

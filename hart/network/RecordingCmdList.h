#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TBatchListItem;

// One item of a recording's command list: the four operations of a device batch item,
// copied from the engine's recording batch.
struct TRecordingBatchListItem
{
    uint32_t FReserved = 0;
    std::function<bool()> FQueryFnc;
    std::function<uint8_t()> FIndexFnc;
    std::function<uint8_t()> FContAnswFnc;
    std::function<uint8_t()> FSeparatorCFnc;

    void AssignFrom(const TBatchListItem &aItem);
    bool IsSeparatorItem() const { return bool(FSeparatorCFnc); }
    bool IsControlItem() const { return !FSeparatorCFnc && bool(FContAnswFnc); }
};

// The command list a recording runs over and over; it owns its items.
class TRecordingCmdList : public QObject
{
    Q_OBJECT
public:
    explicit TRecordingCmdList(QObject *AOwner = nullptr) : QObject(AOwner) {}

    // Appends a new empty item and answers it.
    TRecordingBatchListItem *AddNewCmdItem();
    // Frees and removes the item; nothing when the index is out of range.
    void Delete(int32_t aItemIndex);
    void Clear() { FItemList.clear(); }
    // Null when the index is out of range.
    TRecordingBatchListItem *GetItem(int32_t aItemIndex) const;
    // Puts aItem in place of the entry at the index and hands the replaced one back to
    // the caller; out of range, nothing changes and aItem comes back.
    std::unique_ptr<TRecordingBatchListItem> SetItem(int32_t aItemIndex, std::unique_ptr<TRecordingBatchListItem> aItem);
    int32_t GetCount() const { return int32_t(FItemList.size()); }

private:
    std::vector<std::unique_ptr<TRecordingBatchListItem>> FItemList;
};

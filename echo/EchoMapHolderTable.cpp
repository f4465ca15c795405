// The older echo map holder's record list: adding, deleting, moving, sizes and the
// add, insert and update families.
#include "EchoMapHolder.h"

#include "WithinUpdate.h"

namespace EchoMapHolder {

// Builds an unattached record for Add and Insert. It must run before Attach, because the number
// comes from the size without the new record: a table of 3 gives number 4. Numbers are not kept
// unique: with records 1, 2 and 3, deleting the first leaves a size of 2, and the next new record
// is numbered 3 again.
std::unique_ptr<TEchoMapItem> TEchoMapHolder::NewRecord() const
{
    auto item = std::make_unique<TEchoMapItem>();
    // The fields are written directly instead of through the setters, so preparing the record
    // raises no change events.
    item->FAutoUnitDimByUnitCode = FAutoUnitDimByUnitCode;
    item->FNoIndex = GetTableSize() + 1;
    return item;
}

// Takes ownership of the record into the list and sends no notice. The caller must fetch the raw
// pointer before moving the record in, and announces the addition itself afterwards.
void TEchoMapHolder::Attach(std::unique_ptr<TEchoMapItem> aItem, int32_t aIndex)
{
    aItem->FHolder = this;
    FItems.Insert(std::move(aItem), aIndex);
}

// Counterpart of FreeItemAt for a record that is already being destroyed: the list has to give up
// its ownership without deleting the record a second time. A negative index means the record was
// not in the list, and then no deletion is reported.
void TEchoMapHolder::RecordFreed(TEchoMapItem *aItem)
{
    const int32_t index = FItems.Release(aItem);
    aItem->FHolder = nullptr;
    if (index >= 0)
        DoItemDeleted(index);
}

// Expects an index the caller has already checked. The deletion is reported after the record is
// gone, so observers get only its former index and see the shortened list.
void TEchoMapHolder::FreeItemAt(int32_t aIndex)
{
    std::unique_ptr<TEchoMapItem> item = FItems.Take(aIndex);
    // Without a holder, the record's destructor has nothing to leave, so the deletion is reported
    // once, below, and not a second time through RecordFreed.
    item->FHolder = nullptr;
    item.reset();
    DoItemDeleted(aIndex);
}

// The table counts as changed only when the list reports a move; a refused move stays silent.
bool TEchoMapHolder::MoveRecordTo(TEchoMapItem *aItem, int32_t aNewIndex)
{
    if (!FItems.Move(aItem, aNewIndex))
        return false;
    DoChanged();
    return true;
}

TEchoMapItem *TEchoMapHolder::Add()
{
    if (TableIsFull())
        return nullptr;
    std::unique_ptr<TEchoMapItem> item = NewRecord();
    TEchoMapItem *raw = item.get();
    // Taken before Attach, the size is the index the new record will have.
    const int32_t index = GetTableSize();
    Attach(std::move(item), index);
    // Sent once the record is in the list, so an observer can already reach it through the holder.
    DoItemAdded(index, raw, false);
    return raw;
}

TEchoMapItem *TEchoMapHolder::Insert(int32_t Index)
{
    if (TableIsFull())
        return nullptr;
    std::unique_ptr<TEchoMapItem> item = NewRecord();
    TEchoMapItem *raw = item.get();
    // An index outside the list falls back to the end. With 3 records, index 1 inserts before the
    // second one, while 3 or -1 appends at 3. The new record is numbered 4 either way, and the
    // notice is item inserted even when it lands at the end.
    const int32_t index = Index >= 0 && Index < GetTableSize() ? Index : GetTableSize();
    Attach(std::move(item), index);
    DoItemAdded(index, raw, true);
    return raw;
}

// The add notice goes out before the contents are copied, so observers first see a blank record
// and then its change. The copy also takes over the source's number in place of the one Add gave
// it.
bool TEchoMapHolder::AddFromOtherItem(TEchoMapItem *Item)
{
    if (!Item)
        return false;
    TEchoMapItem *copy = Add();
    if (copy)
        copy->Assign(Item);
    return copy != nullptr;
}

void TEchoMapHolder::DelItem(int32_t Index)
{
    if (Index >= 0 && Index < GetTableSize())
        FreeItemAt(Index);
}

void TEchoMapHolder::DelAllItems()
{
    // Removing from the front makes every deletion notice carry index 0. The list is asked again
    // after each removal, so records an observer deletes or adds meanwhile are accounted for.
    while (!FItems.Empty())
        FreeItemAt(0);
    // Deletions do not mark the table changed by themselves, so this call does it, even when the
    // table was already empty.
    DoChanged();
}

void TEchoMapHolder::DeleteWhere(const std::function<bool(const TEchoMapItem *)> &aMatch)
{
    // Runs from the end so that a deletion shifts only records already visited. The size is
    // checked again because a deletion observer may shrink the list: if 5 records drop to 2 after
    // index 4 is handled, indices 3 and 2 are skipped.
    for (int32_t i = GetTableSize() - 1; i >= 0; --i)
        if (i < GetTableSize() && aMatch(GetItem(i)))
            FreeItemAt(i);
}

void TEchoMapHolder::DelAllSelectedItems()
{
    DeleteWhere([](const TEchoMapItem *p) { return p->Selected(); });
}

void TEchoMapHolder::DelEmptyItems()
{
    DeleteWhere([](const TEchoMapItem *p) { return !p->ValueValidOk(); });
}

void TEchoMapHolder::ClearAllItemsValue()
{
    // The holder's update holds back the notices of the single records, so observers get one
    // changed notice for the whole batch.
    WithinUpdate(*this, [&] { FItems.ForEach([](TEchoMapItem *p) { p->ClearValue(); }); });
}

void TEchoMapHolder::ClearAllSelectedItemsValue()
{
    WithinUpdate(*this, [&] {
        FItems.ForEach([](TEchoMapItem *p) {
            // The mark is tested first because ClearValue also resets it; afterwards these records
            // are no longer selected.
            if (p->Selected())
                p->ClearValue();
        });
    });
}

// A negative delta moves towards index 0. All four MoveItemUp and MoveItemDown forms end here,
// those taking a number after looking the record up with FoundItem.
bool TEchoMapHolder::MoveRecordBy(TEchoMapItem *aItem, int32_t aDelta)
{
    if (!FItems.MoveBy(aItem, aDelta))
        return false;
    DoChanged();
    return true;
}

bool TEchoMapHolder::MoveItemUp(TEchoMapItem *Item, uint16_t Step)
{
    return MoveRecordBy(Item, -int32_t(Step));
}

bool TEchoMapHolder::MoveItemUp(int32_t ItemNoIndex, uint16_t Step)
{
    return MoveRecordBy(FoundItem(ItemNoIndex), -int32_t(Step));
}

bool TEchoMapHolder::MoveItemDown(TEchoMapItem *Item, uint16_t Step)
{
    return MoveRecordBy(Item, Step);
}

bool TEchoMapHolder::MoveItemDown(int32_t ItemNoIndex, uint16_t Step)
{
    return MoveRecordBy(FoundItem(ItemNoIndex), Step);
}

TEchoMapItem *TEchoMapHolder::FoundItem(int32_t ItemNoIndex) const
{
    // Numbers may repeat, so the record nearest the start of the list wins.
    return FItems.FindFirst([&](const TEchoMapItem *p) { return p->NoIndex() == ItemNoIndex; });
}

void TEchoMapHolder::SelectAll()
{
    WithinUpdate(*this, [&] { FItems.ForEach([](TEchoMapItem *p) { p->SetSelected(true); }); });
}

void TEchoMapHolder::DeSelectAll()
{
    WithinUpdate(*this, [&] { FItems.ForEach([](TEchoMapItem *p) { p->SetSelected(false); }); });
}

void TEchoMapHolder::SelectInvert()
{
    WithinUpdate(*this, [&] { FItems.ForEach([](TEchoMapItem *p) { p->SetSelected(!p->Selected()); }); });
}

void TEchoMapHolder::SetItem(int32_t Index, TEchoMapItem *Item)
{
    // Copies the contents, number included, into the existing record; the record at Index is not
    // replaced and Item stays with its owner.
    if (TEchoMapItem *target = GetItem(Index); target && Item)
        target->Assign(Item);
}

// ---------------------------------------------------------------- size

void TEchoMapHolder::SetTableSize(int32_t Value)
{
    if (Value == GetTableSize() || !RecordTableSizeFits(FTableMaxSize, Value))
        return;
    WithinUpdate(*this, [&] {
        while (GetTableSize() > Value)
            FreeItemAt(GetTableSize() - 1);
        // Add returns null once the table is full, which ends the loop instead of letting it spin.
        while (GetTableSize() < Value && Add()) {
        }
        // Adding and deleting records does not mark the table changed, so it is done here; the
        // notice itself waits for the end of the update.
        DoChanged();
    });
}

void TEchoMapHolder::SetTableMaxSize(int32_t Value)
{
    // Stored first because SetTableSize checks against it. With 10 records and a new maximum of 4,
    // the size 4 just fits and six records are freed from the end. A maximum of 0 or -1 leaves
    // existing records alone.
    FTableMaxSize = Value;
    if (Value > 0 && Value < GetTableSize())
        SetTableSize(Value);
}

// ---------------------------------------------------------------- selected peak, counts, units

TEchoMapItem *TEchoMapHolder::GetSelectedPeakItem() const
{
    // Worked out on each call from the records' present places: the record at index 2 is the peak
    // while its IndexSPeak is 2. Moving, inserting or deleting records can therefore change the
    // answer without any value being written.
    return FItems.FindFirst([](const TEchoMapItem *p) { return p->IsSelectedPeak(); });
}

int32_t TEchoMapHolder::GetSelectedPeakIndex() const
{
    const TEchoMapItem *peak = GetSelectedPeakItem();
    return peak ? peak->GetIndex() : -1;
}

int32_t TEchoMapHolder::GetSelectedPeakNoIndex() const
{
    const TEchoMapItem *peak = GetSelectedPeakItem();
    return peak ? peak->NoIndex() : -1;
}

int32_t TEchoMapHolder::CountValidItems() const
{
    return FItems.CountIf([](const TEchoMapItem *p) { return p->ValueValidOk(); });
}

QString TEchoMapHolder::GetDistUnitStr() const
{
    return FItems.Empty() ? QString() : GetFirstItem()->DistUnitStr();
}

uint8_t TEchoMapHolder::GetDistUnitCode() const
{
    return FItems.Empty() ? 0 : GetFirstItem()->DistUnitCode();
}

QString TEchoMapHolder::GetAmplUnitStr() const
{
    return FItems.Empty() ? QString() : GetFirstItem()->AmplUnitStr();
}

uint8_t TEchoMapHolder::GetAmplUnitCode() const
{
    // 244 is the code a new record starts with. The text getter differs: an empty table gives an
    // empty text, not a new record's "dB".
    return FItems.Empty() ? 244 : GetFirstItem()->AmplUnitCode();
}

// ---------------------------------------------------------------- the families

void TEchoMapHolder::WriteRecord(TEchoMapItem *aItem, int32_t aNoIndex, float aDist, const QString &aDistText,
                                 uint8_t aDistCode, float aAmpl, const QString &aAmplText, uint8_t aAmplCode,
                                 int32_t aIndexSPeak, const QString &aStatus)
{
    // The record's own OnDataChanged fires once at the end of this bracket, while the holder still
    // hears each change as it happens.
    WithinUpdate(*aItem, [&] {
        aItem->SetNoIndex(aNoIndex);
        aItem->SetIndexSPeak(aIndexSPeak);
        aItem->SetDistValue(aDist);
        aItem->SetDistUnit(aDistText, aDistCode);
        aItem->SetAmplValue(aAmpl);
        aItem->SetAmplUnit(aAmplText, aAmplCode);
        aItem->SetStatus(aStatus);
        // Set explicitly because a value equal to the stored one does not mark the record valid: a
        // distance of 0 written to a new record, which already holds 0, would leave it invalid.
        aItem->SetValueValidOk(true);
    });
}

TEchoMapItem *TEchoMapHolder::InsertNewItem(int32_t Index, int32_t NoIndex, float DistValue,
                                            const QString &DistUnitStr, uint8_t DistUnitCode, float AmplValue,
                                            const QString &AmplUnitStr, uint8_t AmplUnitCode, int32_t IndexSPeak,
                                            const QString &Status)
{
    // The insert notice goes out here, before WriteRecord, so its observers see creation values;
    // the real ones arrive as item changes.
    TEchoMapItem *item = Insert(Index);
    if (item)
        WriteRecord(item, NoIndex, DistValue, DistUnitStr, DistUnitCode, AmplValue, AmplUnitStr, AmplUnitCode,
                    IndexSPeak, Status);
    return item;
}

TEchoMapItem *TEchoMapHolder::InsertNewItem(int32_t Index, float DistValue, const QString &DistUnitStr,
                                            uint8_t DistUnitCode, float AmplValue, const QString &AmplUnitStr,
                                            uint8_t AmplUnitCode, int32_t IndexSPeak, const QString &Status)
{
    // The size is read before the insertion, so the number matches the one NewRecord gives: 4 for
    // a table of 3.
    return InsertNewItem(Index, GetTableSize() + 1, DistValue, DistUnitStr, DistUnitCode, AmplValue, AmplUnitStr,
                         AmplUnitCode, IndexSPeak, Status);
}

TEchoMapItem *TEchoMapHolder::InsertNewItem(int32_t Index, float DistValue, uint8_t DistUnitCode, float AmplValue,
                                            uint8_t AmplUnitCode, int32_t IndexSPeak, const QString &Status)
{
    return InsertNewItem(Index, DistValue, QString(), DistUnitCode, AmplValue, QString(), AmplUnitCode, IndexSPeak,
                         Status);
}

TEchoMapItem *TEchoMapHolder::InsertNewItem(int32_t Index, float DistValue, const QString &DistUnitStr,
                                            float AmplValue, const QString &AmplUnitStr, int32_t IndexSPeak,
                                            const QString &Status)
{
    return InsertNewItem(Index, DistValue, DistUnitStr, 0, AmplValue, AmplUnitStr, 0, IndexSPeak, Status);
}

bool TEchoMapHolder::InsertNewItemIsSuccess(int32_t Index, float DistValue, const QString &DistUnitStr,
                                            uint8_t DistUnitCode, float AmplValue, const QString &AmplUnitStr,
                                            uint8_t AmplUnitCode, int32_t IndexSPeak, const QString &Status)
{
    // False means the table was full; an index out of range still succeeds, at the end.
    return InsertNewItem(Index, DistValue, DistUnitStr, DistUnitCode, AmplValue, AmplUnitStr, AmplUnitCode,
                         IndexSPeak, Status) != nullptr;
}

TEchoMapItem *TEchoMapHolder::AddNewItem(int32_t NoIndex, float DistValue, const QString &DistUnitStr,
                                         uint8_t DistUnitCode, float AmplValue, const QString &AmplUnitStr,
                                         uint8_t AmplUnitCode, int32_t IndexSPeak, const QString &Status)
{
    // As in InsertNewItem, the record is announced before it is filled, and a full table yields
    // null with nothing written.
    TEchoMapItem *item = Add();
    if (item)
        WriteRecord(item, NoIndex, DistValue, DistUnitStr, DistUnitCode, AmplValue, AmplUnitStr, AmplUnitCode,
                    IndexSPeak, Status);
    return item;
}

TEchoMapItem *TEchoMapHolder::AddNewItem(float DistValue, const QString &DistUnitStr, uint8_t DistUnitCode,
                                         float AmplValue, const QString &AmplUnitStr, uint8_t AmplUnitCode,
                                         int32_t IndexSPeak, const QString &Status)
{
    return AddNewItem(GetTableSize() + 1, DistValue, DistUnitStr, DistUnitCode, AmplValue, AmplUnitStr,
                      AmplUnitCode, IndexSPeak, Status);
}

TEchoMapItem *TEchoMapHolder::AddNewItem(float DistValue, uint8_t DistUnitCode, float AmplValue,
                                         uint8_t AmplUnitCode, int32_t IndexSPeak, const QString &Status)
{
    return AddNewItem(DistValue, QString(), DistUnitCode, AmplValue, QString(), AmplUnitCode, IndexSPeak, Status);
}

TEchoMapItem *TEchoMapHolder::AddNewItem(float DistValue, const QString &DistUnitStr, float AmplValue,
                                         const QString &AmplUnitStr, int32_t IndexSPeak, const QString &Status)
{
    return AddNewItem(DistValue, DistUnitStr, 0, AmplValue, AmplUnitStr, 0, IndexSPeak, Status);
}

bool TEchoMapHolder::AddNewItemIsSuccess(float DistValue, const QString &DistUnitStr, uint8_t DistUnitCode,
                                         float AmplValue, const QString &AmplUnitStr, uint8_t AmplUnitCode,
                                         int32_t IndexSPeak, const QString &Status)
{
    return AddNewItem(DistValue, DistUnitStr, DistUnitCode, AmplValue, AmplUnitStr, AmplUnitCode, IndexSPeak,
                      Status) != nullptr;
}

int32_t TEchoMapHolder::UpdateItem(int32_t Index, int32_t NoIndex, float DistValue, const QString &DistUnitStr,
                                   uint8_t DistUnitCode, float AmplValue, const QString &AmplUnitStr,
                                   uint8_t AmplUnitCode, int32_t IndexSPeak, const QString &Status)
{
    TEchoMapItem *item = GetItem(Index);
    if (!item)
        return 0;
    // The selected mark is not among the written fields, so an update keeps it.
    WriteRecord(item, NoIndex, DistValue, DistUnitStr, DistUnitCode, AmplValue, AmplUnitStr, AmplUnitCode,
                IndexSPeak, Status);
    return 1;
}

int32_t TEchoMapHolder::UpdateItem(int32_t Index, float DistValue, const QString &DistUnitStr, uint8_t DistUnitCode,
                                   float AmplValue, const QString &AmplUnitStr, uint8_t AmplUnitCode,
                                   int32_t IndexSPeak, const QString &Status)
{
    // The short forms keep the record's number.
    const TEchoMapItem *item = GetItem(Index);
    // Passing the present number on keeps it from being renumbered, unlike the short add forms,
    // which use the size plus 1.
    return item ? UpdateItem(Index, item->NoIndex(), DistValue, DistUnitStr, DistUnitCode, AmplValue, AmplUnitStr,
                             AmplUnitCode, IndexSPeak, Status)
                : 0;
}

int32_t TEchoMapHolder::UpdateItem(int32_t Index, float DistValue, uint8_t DistUnitCode, float AmplValue,
                                   uint8_t AmplUnitCode, int32_t IndexSPeak, const QString &Status)
{
    // The empty texts are passed on as new values, so the record's earlier unit texts are not
    // preserved by leaving them out.
    return UpdateItem(Index, DistValue, QString(), DistUnitCode, AmplValue, QString(), AmplUnitCode, IndexSPeak,
                      Status);
}

int32_t TEchoMapHolder::UpdateItem(int32_t Index, float DistValue, const QString &DistUnitStr, float AmplValue,
                                   const QString &AmplUnitStr, int32_t IndexSPeak, const QString &Status)
{
    // Likewise, both unit codes are passed as 0 rather than kept from the record.
    return UpdateItem(Index, DistValue, DistUnitStr, 0, AmplValue, AmplUnitStr, 0, IndexSPeak, Status);
}

} // namespace EchoMapHolder

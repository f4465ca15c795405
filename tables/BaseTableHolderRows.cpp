// Row operations, sizes, the saved copy and the holder of the generic table.
#include "BaseTableHolder.h"

#include "Exceptions.h"
#include "WithinUpdate.h"

#include <algorithm>

// Visits the rows by ascending index inside one bracket on the table. Visit must not add or delete
// rows, because the index runs forward against the live Count() and a deletion would make it skip
// a row.
template <class F>
void TBaseTableItems::ForEachRow(F &&Visit)
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            Visit(GetItem(i));
    });
}

// One pass looks for a match and stops at the first, a second pass deletes. Test therefore runs
// more than once on some rows, so it must give the same answer each time and change nothing.
template <class F>
void TBaseTableItems::DeleteRowsWhere(F &&Test)
{
    bool any = false;
    for (int32_t i = 0; i < Count() && !any; ++i)
        any = Test(GetItem(i));
    if (!any)
        return; // no bracket, so a check that deletes nothing stays silent
    WithinUpdate(*this, [&] {
        // Runs backwards so that a deletion shifts only rows already tested. Delete can refuse at
        // the minimum size: with four matching rows and a minimum of 2, rows 3 and 2 go while rows
        // 0 and 1 stay.
        for (int32_t i = Count() - 1; i >= 0; --i)
            if (Test(GetItem(i)))
                Delete(i);
    });
}

// ---------------------------------------------------------------- rows

TBaseTableItem *TBaseTableItems::GetItem(int32_t Index) const
{
    // The cast is unchecked and relies on the collection holding nothing but TBaseTableItem rows.
    return static_cast<TBaseTableItem *>(TMyCollection::GetItem(Index));
}

// Returns null when the table is full, so callers must test the result. The new row takes over the
// table's unit settings.
TBaseTableItem *TBaseTableItems::Add()
{
    if (TableIsFull())
        return nullptr;
    auto *row = static_cast<TBaseTableItem *>(TMyCollection::Add());
    WithinUpdate(*row, [&] {
        row->SetAutoUnitStrByUnitCodeOn(FAutoUnitByUnitCodeOn);
        // Count() already includes the new row, so numbers start at 1: the third row added gets 3,
        // as ReNumbering would give it.
        row->SetNoIndex(Count());
        row->SetUnitCodeTableComp(UnitCodeTableComp());
    });
    return row;
}

// False means a null source or a full table, and in both cases no row is added.
bool TBaseTableItems::AddFromOtherItem(TBaseTableItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    TBaseTableItem *row = Add();
    if (!row)
        return false;
    // Assign comes after Add has set the number and unit settings, so whatever it copies replaces
    // those.
    row->Assign(aOtherItem);
    return true;
}

// Index may equal Count(), the place just after the last row.
TBaseTableItem *TBaseTableItems::Insert(int32_t Index)
{
    // Refused before anything is added, so a bad index leaves no stray row.
    if (Index < 0 || Index > Count())
        return nullptr;
    return static_cast<TBaseTableItem *>(TMyCollection::Insert(Index));
}

// Guards the minimum size. The saved-copy methods get past this guard by calling
// TMyCollection::Clear directly.
bool TBaseTableItems::Delete(int32_t Index)
{
    if (TableIsMinimalSize())
        return false;
    return TMyCollection::Delete(Index);
}

void TBaseTableItems::DelAllItems()
{
    WithinUpdate(*this, [&] {
        // TableIsEmpty is also true at the minimum size, which ends the loop there: with five rows
        // and a minimum of 3, the first two go and the last three stay. The break keeps a refused
        // Delete from looping forever.
        while (Count() > 0 && !TableIsEmpty())
            if (!Delete(0))
                break;
    });
}

void TBaseTableItems::DelAllSelectedItems()
{
    DeleteRowsWhere([](TBaseTableItem *row) { return row->Selected(); });
}

// A row counts as empty when its valid mark is off, whatever values it still holds.
void TBaseTableItems::DelEmptyItems()
{
    DeleteRowsWhere([](TBaseTableItem *row) { return !row->GetValueOkValid(); });
}

void TBaseTableItems::ClearAllSelectedItemsValue()
{
    ForEachRow([](TBaseTableItem *row) {
        if (row->Selected())
            row->ClearItemValue();
    });
}

void TBaseTableItems::ClearAllItemsValue()
{
    ForEachRow([](TBaseTableItem *row) { row->ClearItemValue(); });
}

// A step past the top is cut to the first place: position 2 with StepUp 5 gives max(0, -3) = 0. A
// null row, a zero step or a row that is not in this table gives false.
bool TBaseTableItems::MoveItemUp(TBaseTableItem *WhichItem, uint16_t StepUp)
{
    const int32_t position = IndexOf(WhichItem);
    if (!WhichItem || StepUp == 0 || position < 0)
        return false;
    return MoveGivenItem(WhichItem, std::max(0, position - int32_t(StepUp)));
}

bool TBaseTableItems::MoveItemDown(TBaseTableItem *WhichItem, uint16_t StepDown)
{
    const int32_t position = IndexOf(WhichItem);
    if (!WhichItem || StepDown == 0 || position < 0)
        return false;
    // The last index is the limit: in a table of five rows, position 3 with StepDown 4 gives
    // min(4, 7) = 4.
    return MoveGivenItem(WhichItem, std::min(Count() - 1, position + int32_t(StepDown)));
}

// Searches by the row's number, not its position. If numbers repeat, the row with the lowest index
// wins; without a match the result is null.
TBaseTableItem *TBaseTableItems::FoundItem(int32_t ItemNoIndex) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->NoIndex() == ItemNoIndex)
            return GetItem(i);
    return nullptr;
}

int32_t TBaseTableItems::GetDownloadedItemNum() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        n += GetItem(i)->GetItemDownloaded() ? 1 : 0;
    return n;
}

int32_t TBaseTableItems::GetCheckedItemNum() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        n += GetItem(i)->Checked() ? 1 : 0;
    return n;
}

// Counts the rows that DelEmptyItems would not pick for deletion.
int32_t TBaseTableItems::GetValidItemNum() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        n += GetItem(i)->GetValueOkValid() ? 1 : 0;
    return n;
}

// Index 0 gets number 1 and so on, the same scheme as in Add and the number FoundItem looks for.
void TBaseTableItems::ReNumbering()
{
    ForEachRow([](TBaseTableItem *row) { row->SetNoIndex(row->Index() + 1); });
}

void TBaseTableItems::SelectAll()
{
    ForEachRow([](TBaseTableItem *row) { row->SetSelected(true); });
}

void TBaseTableItems::DeSelectAll()
{
    ForEachRow([](TBaseTableItem *row) { row->SetSelected(false); });
}

void TBaseTableItems::SelectInvert()
{
    ForEachRow([](TBaseTableItem *row) { row->SetSelected(!row->Selected()); });
}

void TBaseTableItems::CheckedAll()
{
    ForEachRow([](TBaseTableItem *row) { row->SetChecked(true); });
}

void TBaseTableItems::UnCheckedAll()
{
    ForEachRow([](TBaseTableItem *row) { row->SetChecked(false); });
}

void TBaseTableItems::CheckedInvert()
{
    ForEachRow([](TBaseTableItem *row) { row->SetChecked(!row->Checked()); });
}

// ---------------------------------------------------------------- size

bool TBaseTableItems::TableIsFull() const
{
    // With a maximum of 5, four rows leave room, while five fall through to the return below and
    // count as full.
    if (FTableMaxSize > 0 && Count() < FTableMaxSize)
        return false;
    return FTableMaxSize >= 0; // 0 is always full, a negative maximum never
}

// A minimum of 0 or less means there is none.
bool TBaseTableItems::TableIsMinimalSize() const
{
    return FTableMinSize > 0 && FTableMinSize == Count();
}

// Empty here means that nothing more may be deleted: with a minimum of 2, a table of two rows
// already counts as empty.
bool TBaseTableItems::TableIsEmpty() const
{
    return TableIsMinimalSize() || (FTableMinSize <= 0 && Count() == 0);
}

void TBaseTableItems::SetTableSize(int32_t Value)
{
    if (Value == Count() || Value < 0)
        return;
    // The new size needs a negative maximum or one of at least Value. A maximum of 0 refuses every
    // change, shrinking included.
    if (!(FTableMaxSize < 0 || (FTableMaxSize > 0 && FTableMaxSize >= Value)))
        return;
    const int32_t before = Count();
    WithinUpdate(*this, [&] {
        // The number of attempts is fixed beforehand, so refused deletions cannot loop forever.
        // Going from five rows to 2 with a minimum of 3 makes three attempts; the third is refused
        // and three rows remain.
        for (int32_t missing = Count() - Value; missing > 0; --missing)
            Delete(Count() - 1);
        while (Count() < Value)
            if (!InitNewItem(Add()))
                break;
    });
    // Compares real counts, since deletions or additions may have been refused.
    if (Count() != before)
        Changed();
}

void TBaseTableItems::SetTableMaxSize(int32_t Value)
{
    if (Value == FTableMaxSize)
        return;
    // Stored before SetTableSize is called, because that method checks the wanted size against it.
    FTableMaxSize = Value;
    Changed();
    // A maximum of 0 makes the table full but leaves its rows in place.
    if (Value > 0 && Value < Count())
        SetTableSize(Value);
}

void TBaseTableItems::SetTableMinSize(int32_t Value)
{
    if (Value == FTableMinSize)
        return;
    FTableMinSize = Value;
    Changed();
    // An empty table stays empty. A table with some rows is filled up, unless the maximum makes
    // SetTableSize refuse.
    if (Value > 0 && Count() > 0 && Count() < Value)
        SetTableSize(Value);
}

int32_t TBaseTableItems::GetSavedTableSize() const
{
    // With a linked saved table in use its live count is the answer, otherwise the size
    // SetTableAllItemsValueOkSaved last recorded.
    if (FSavedTableItems && FAutoTableCheckSettings->UsedSavedTableItems())
        return FSavedTableItems->Count();
    return FSavedTableSize;
}

// ---------------------------------------------------------------- settings

void TBaseTableItems::SetAutoUnitDimByUnitCode(bool Value)
{
    // Kept in the table as well as in the rows, because Add hands it to later rows.
    FAutoUnitByUnitCodeOn = Value;
    ForEachRow([Value](TBaseTableItem *row) { row->SetAutoUnitStrByUnitCodeOn(Value); });
}

void TBaseTableItems::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value)
{
    if (Value == FUnitCodeToUnitStrConverter.data())
        return;
    FUnitCodeToUnitStrConverter = Value;
    ForEachRow([Value](TBaseTableItem *row) { row->SetUnitCodeTableComp(Value); });
}

void TBaseTableItems::SetAndSendEndDownloadProcessEvent(bool aProcessOkEnd)
{
    // Stored before the event goes out, so that receivers can already read the result. Links hear
    // first, then the table's own handler, called through a local copy so that it may replace
    // itself while running.
    FEndDownloadProcessOk = aProcessOkEnd;
    FEventLinks.Deliver(&TBaseTableEventLinks::OnEndDownloadProcess, this);
    if (const TNotifyEvent handler = FOnEndDownloadProcess)
        handler(this);
}

void TBaseTableItems::SetAndSendEndUploadProcessEvent(bool aProcessOkEnd)
{
    FEndUploadProcessOk = aProcessOkEnd;
    FEventLinks.Deliver(&TBaseTableEventLinks::OnEndUploadProcess, this);
    if (const TNotifyEvent handler = FOnEndUploadProcess)
        handler(this);
}

// ---------------------------------------------------------------- saved copy

void TBaseTableItems::SetSavedTableItems(TBaseTableItems *Value)
{
    // A table cannot be its own saved copy. Null is accepted and detaches the current one.
    if (Value == FSavedTableItems.data() || Value == this)
        return;
    // The link leaves the old table before it joins the new one, so events from a former saved
    // table no longer arrive through it.
    if (TBaseTableItems *old = FSavedTableItems.data())
        old->UnRegisterLink(FSavedTableItemsLink);
    FSavedTableItems = Value;
    if (Value)
        Value->RegisterLink(FSavedTableItemsLink);
    if (FAutoTableCheckSettings->UsedSavedTableItems())
        DoChanged();
}

// Compares by position and stops at the first differing pair. Two empty tables match; a missing
// table or unequal counts do not.
bool TBaseTableItems::TablesCompareIsOk(TBaseTableItems *ATableItems, TBaseTableItems *BTableItems) const
{
    if (!ATableItems || !BTableItems || ATableItems->Count() != BTableItems->Count())
        return false;
    for (int32_t i = 0; i < ATableItems->Count(); ++i)
        if (ItemsDiffer(ATableItems->GetItem(i), BTableItems->GetItem(i)))
            return false;
    return true;
}

// Without a saved table the second argument is null, so the result is false.
bool TBaseTableItems::TablesCompareIsOk() const
{
    return TablesCompareIsOk(Self(), FSavedTableItems.data());
}

bool TBaseTableItems::SetTableAllItemsValueToSaved()
{
    bool result = false;
    WithinUpdate(*this, [&] {
        TBaseTableItems *saved = FSavedTableItems.data();
        if (!saved || !FUsedSavedTableItems) {
            // Without a saved table in use, each row goes back to its own saved value. The call
            // stands left of || so that it runs for every row even when result is already true.
            for (int32_t i = 0; i < Count(); ++i)
                result = GetItem(i)->SetValueToSaved() || result;
            return;
        }
        // Clears through the base class, because Delete would stop at the minimum size.
        TMyCollection::Clear();
        for (int32_t i = 0; i < saved->Count(); ++i)
            if (AddFromOtherItem(saved->GetItem(i))) {
                // LastItem() is the row just added; its copied value is marked as saved at once.
                LastItem()->SetValueOkSaved();
                result = true;
            }
        // Copying an empty saved table counts as success, although the loop added nothing.
        result = result || saved->Count() == 0;
    });
    return result;
}

// The reverse of SetTableAllItemsValueToSaved: the current rows become the saved state, in the
// linked table or, without one in use, in the rows themselves.
bool TBaseTableItems::SetTableAllItemsValueOkSaved()
{
    bool result = false;
    WithinUpdate(*this, [&] {
        TBaseTableItems *saved = FSavedTableItems.data();
        if (!saved || !FUsedSavedTableItems) {
            for (int32_t i = 0; i < Count(); ++i)
                result = GetItem(i)->SetValueOkSaved() || result;
            FSavedTableSize = Count();
            return;
        }
        // The saved table gets its own bracket inside this one, so that clearing and refilling it
        // form one grouped change there too.
        WithinUpdate(*saved, [&] {
            saved->TMyCollection::Clear();
            for (int32_t i = 0; i < Count(); ++i) {
                GetItem(i)->SetValueOkSaved();
                if (saved->AddFromOtherItem(GetItem(i))) {
                    saved->LastItem()->SetValueOkSaved();
                    result = true;
                }
            }
        });
        result = result || Count() == 0;
        FSavedTableSize = Count();
        FModified = false;
    });
    return result;
}

// ================================================================ holder

TCustomBaseTableHolder::TCustomBaseTableHolder(QObject *AOwner) : TMyComponent(AOwner) {}

TCustomBaseTableHolder::~TCustomBaseTableHolder()
{
    FreeTableItems();
}

// The table is created here and not in the constructor, so the accessors below test for null. A
// repeated call keeps the existing table.
void TCustomBaseTableHolder::AfterConstruction()
{
    TMyComponent::AfterConstruction();
    if (!FBaseTableItems)
        FBaseTableItems = CreateTableItems();
}

// Clearing the pointer makes a second call harmless, as deleting null does nothing.
void TCustomBaseTableHolder::FreeTableItems()
{
    delete FBaseTableItems;
    FBaseTableItems = nullptr;
}

// Takes over only the enabled state; the rows stay as they are. Any other source type, or null,
// ends in RaiseAssignError.
void TCustomBaseTableHolder::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TCustomBaseTableHolder *>(Source)) {
        SetEnabled(source->GetEnabled());
        return;
    }
    RaiseAssignError(Source, this);
}

TCustomUnitCodeTableComp *TCustomBaseTableHolder::GetUnitCodeTableComp() const
{
    return FBaseTableItems ? FBaseTableItems->UnitCodeTableComp() : nullptr;
}

void TCustomBaseTableHolder::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value)
{
    if (FBaseTableItems)
        FBaseTableItems->SetUnitCodeTableComp(Value);
}

bool TCustomBaseTableHolder::GetEnabled() const
{
    return FBaseTableItems ? FBaseTableItems->Enabled() : false;
}

void TCustomBaseTableHolder::SetEnabled(bool Value)
{
    if (FBaseTableItems)
        FBaseTableItems->SetEnabled(Value);
}

void TCustomBaseTableHolder::RegisterLink(TBaseTableEventLinks *Link)
{
    if (FBaseTableItems)
        FBaseTableItems->RegisterLink(Link);
}

void TCustomBaseTableHolder::UnRegisterLink(TBaseTableEventLinks *Link)
{
    if (FBaseTableItems)
        FBaseTableItems->UnRegisterLink(Link);
}

void TCustomBaseTableHolder::SetSavedTableHolder(TCustomBaseTableHolder *Value)
{
    if (Value == this)
        return;
    // The other holder is remembered, but the table link is made with the table it has at this
    // moment.
    FSavedTableHolder = Value;
    if (FBaseTableItems)
        FBaseTableItems->SetSavedTableItems(Value ? Value->BaseTableItems() : nullptr);
}

// The holder keeps its own table object and passes Value to its Assign, so ownership of Value does
// not move here.
void TCustomBaseTableHolder::SetBaseTableItems(TBaseTableItems *Value)
{
    if (FBaseTableItems && Value && Value != FBaseTableItems)
        FBaseTableItems->Assign(Value);
}

// This and the following Do methods call a local copy of the handler, if one is set, so the
// handler may be replaced during its own call.
void TCustomBaseTableHolder::DoLoadStart()
{
    if (const TNotifyEvent handler = FOnLoadStart)
        handler(this);
}

void TCustomBaseTableHolder::DoLoadProgressItems(int32_t TotalSize, int32_t ProgressPoz)
{
    if (const TBaseTableHolderProgressEvent handler = FOnLoadProgressItems)
        handler(this, TotalSize, ProgressPoz);
}

void TCustomBaseTableHolder::DoLoadComplete(int32_t NumberOfItems)
{
    if (const TBaseTableHolderLoadSavedCompleteEvent handler = FOnLoadComplete)
        handler(this, NumberOfItems);
}

void TCustomBaseTableHolder::DoSaveStart()
{
    if (const TNotifyEvent handler = FOnSaveStart)
        handler(this);
}

void TCustomBaseTableHolder::DoSaveProgressItems(int32_t TotalSize, int32_t ProgressPoz)
{
    if (const TBaseTableHolderProgressEvent handler = FOnSaveProgressItems)
        handler(this, TotalSize, ProgressPoz);
}

void TCustomBaseTableHolder::DoSaveComplete(int32_t NumberOfItems)
{
    if (const TBaseTableHolderLoadSavedCompleteEvent handler = FOnSaveComplete)
        handler(this, NumberOfItems);
}

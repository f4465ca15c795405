/*
 * Keeps log records as a table of pages, each with a list of value sets, and writes them out as
 * CSV. The table owns the pages and a block pool that supplies the value sets; a list holds bare
 * pointers and hands them back through FreeValueSet, so a list must not outlive its table. Unit
 * texts are stored once per distinct combination, and value sets refer to them by index. Changes
 * of time or order drop the time index, and the next look-up rebuilds it. The holder wraps one
 * table: ComposeCSV turns it into bytes, and the save methods pass these to a stream or file.
 */
#include "RQJLogItems.h"

#include "AtomicFile.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "FormatSettings.h"
#include "QuickSort.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Orders NaN before every number and equal to another NaN. With plain comparisons NaN would seem
// equal to everything, which is no consistent order for a sort to work with.
int CompareTimes(double a, double b)
{
    const bool an = std::isnan(a);
    const bool bn = std::isnan(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Column texts of the export.
const char *const ColumnNo = "No.:";
const char *const ColumnDate = "Date";
const char *const ColumnError = "Error Value";
const char *const ColumnUnit = "Unit";
const char *const ColumnUnitCode = "Unit Code";
const char *const NoDataRecorded = "No Data Recorded!";
// Indexed by the source number, so the order here must follow TRQJLogSource.
const std::array<const char *, RQJLogValueSourceCount> ColumnValue = {
    "PV Value", "SV Value", "TV Value", "QV Value", "TOT1 Value", "TOT2 Value", "Current Value"};

const QString LineEnd = QStringLiteral("\r\n");

// Value sets a block of the pool holds: a block is an allocation of its own, well
// above the allocator's small-object sizes. The first blocks are smaller, doubling up to
// the full size, so that a table of one page does not allocate and clear room for
// thousands.
constexpr int32_t PoolBlockSize = 4096;
constexpr int32_t PoolFirstBlockSize = 64;

int32_t PoolBlockSizeAt(size_t aBlock)
{
    // Blocks 0 to 5 hold 64, 128, 256, 512, 1024 and 2048 sets; 64 << 6 would be 4096, so the
    // constant takes over there without a jump. The limit also keeps the shift from overflowing
    // for high block numbers.
    return aBlock >= 6 ? PoolBlockSize : PoolFirstBlockSize << aBlock;
}

// Packs one code per byte, the first code ending up highest: after codes 1, 2 and 3 the key is
// 0x010203. A uint64_t has room for eight codes, so distinct codes give distinct keys only while
// RQJLogValueSourceCount is at most eight.
uint64_t CodesKey(const std::array<uint8_t, RQJLogValueSourceCount> &aCodes)
{
    uint64_t key = 0;
    for (uint8_t c : aCodes)
        key = (key << 8) | c;
    return key;
}

} // namespace

// ------------------------------------------------------------ TOneRQJLogTypeItem

TOneRQJPageLogItems *TOneRQJLogTypeItem::Table() const
{
    return FOwner ? FOwner->Table() : nullptr;
}

// Builds an independent copy with the unit texts resolved to strings, so the result stays usable
// after the value set is changed or deleted.
TRQJLogValueSet TOneRQJLogTypeItem::Data() const
{
    TRQJLogValueSet d;
    d.GroupID = FGroupID;
    d.PageID = FPageID;
    d.LogItemID = FLogItemID;
    d.AktDateTime = FAktDateTime;
    for (int s = 0; s < RQJLogValueSourceCount; ++s)
        d.Values[s] = Value(TRQJLogSource(s));
    d.TOTsValueIs64Bit = FTOTsValueIs64Bit;
    d.TOT1Value64Bit = FTOT1Value64Bit;
    d.TOT2Value64Bit = FTOT2Value64Bit;
    d.ErrorsBits = FErrorsBits;
    d.ErrorsBitsOn = FErrorsBitsOn;
    return d;
}

TRQJLogValue TOneRQJLogTypeItem::Value(TRQJLogSource aSource) const
{
    // FUnitTexts is an index that has meaning only within the owning table. Without a table there
    // is nothing to look it up in, and the text comes back empty.
    const TOneRQJPageLogItems *table = Table();
    return {FValues[aSource], FUnitCodes[aSource], table ? table->UnitTexts(FUnitTexts)[aSource] : QString(),
            IsOn(aSource)};
}

void TOneRQJLogTypeItem::SetData(const TRQJLogValueSet &aData)
{
    SetFieldsButUnitTexts(aData);
    TRQJLogUnitTexts texts;
    for (int s = 0; s < RQJLogValueSourceCount; ++s)
        texts[s] = aData.Values[s].UnitStr;
    TOneRQJPageLogItems *table = Table();
    // All texts of the value set are stored as one shared combination. An item without a table
    // cannot keep texts and gets entry 0, the empty combination.
    FUnitTexts = table ? table->UnitTextsEntry(texts) : 0;
}

void TOneRQJLogTypeItem::SetFieldsButUnitTexts(const TRQJLogValueSet &aData)
{
    // Compared before the fields are overwritten, as the old time is gone afterwards. An unchanged
    // time spares the table a rebuild of its index.
    const bool timeChanged = CompareTimes(FAktDateTime, aData.AktDateTime) != 0;
    FGroupID = aData.GroupID;
    FPageID = aData.PageID;
    FLogItemID = aData.LogItemID;
    FAktDateTime = aData.AktDateTime;
    // Rebuilt from zero, one bit per source: with sources 0 and 2 on, the result is 1 | 4 = 5.
    // FUnitTexts is not touched in this method, so each caller has to set it afterwards.
    FOnBits = 0;
    for (int s = 0; s < RQJLogValueSourceCount; ++s) {
        const TRQJLogValue &v = aData.Values[s];
        FValues[s] = v.Value;
        FUnitCodes[s] = v.UnitCode;
        FOnBits |= uint8_t(v.On ? 1u << s : 0u);
    }
    FTOTsValueIs64Bit = aData.TOTsValueIs64Bit;
    FTOT1Value64Bit = aData.TOT1Value64Bit;
    FTOT2Value64Bit = aData.TOT2Value64Bit;
    FErrorsBits = aData.ErrorsBits;
    FErrorsBitsOn = aData.ErrorsBitsOn;
    if (timeChanged)
        if (TOneRQJPageLogItems *table = Table())
            table->InvalidateTimeIndex();
}

void TOneRQJLogTypeItem::CopyFields(const TOneRQJLogTypeItem &aSource)
{
    TOneRQJLogTypeItems *owner = FOwner;
    const bool timeChanged = CompareTimes(FAktDateTime, aSource.FAktDateTime) != 0;
    *this = aSource;
    // The assignment above also took over the source's owner. It has to be put back before Table()
    // is called, which finds the table through FOwner.
    FOwner = owner;
    TOneRQJPageLogItems *table = Table();
    const TOneRQJPageLogItems *from = aSource.Table();
    // An index from another table would point to unrelated texts here, so the texts themselves are
    // entered into this table. Within one table the copied index is already right.
    if (table != from)
        FUnitTexts = table && from ? table->UnitTextsEntry(from->UnitTexts(aSource.FUnitTexts)) : 0;
    if (timeChanged && table)
        table->InvalidateTimeIndex();
}

void TOneRQJLogTypeItem::AssignTo(TOneRQJLogTypeItem *Dest) const
{
    if (Dest && Dest != this)
        Dest->CopyFields(*this);
}

void TOneRQJLogTypeItem::InitAndClearValues()
{
    // Goes through the setter so that the time index is dropped if the time changes. The group,
    // page and item IDs and the number stay as they are.
    SetAktDateTime(0);
    FValues.fill(0);
    FUnitCodes.fill(0);
    FUnitTexts = 0;
    FOnBits = 0;
    FTOTsValueIs64Bit = false;
    FTOT1Value64Bit = 0;
    FTOT2Value64Bit = 0;
    FErrorsBits = 0;
    FErrorsBitsOn = false;
}

void TOneRQJLogTypeItem::SetAktDateTime(double Value)
{
    if (!TableValuesDiffer(FAktDateTime, Value))
        return;
    FAktDateTime = Value;
    if (TOneRQJPageLogItems *table = Table())
        table->InvalidateTimeIndex();
}

void TOneRQJLogTypeItem::SetValueUnitStr(TRQJLogSource aSource, const QString &Value)
{
    TOneRQJPageLogItems *table = Table();
    if (!table)
        return;
    // Works on a copy, because the stored combination may be shared by other value sets. The
    // changed combination gets its own entry, or an existing equal one; the old entry stays in the
    // table until Clear.
    TRQJLogUnitTexts texts = table->UnitTexts(FUnitTexts);
    texts[aSource] = Value;
    FUnitTexts = table->UnitTextsEntry(texts);
}

void TOneRQJLogTypeItem::SetValueOn(TRQJLogSource aSource, bool Value)
{
    // Clears the source's bit first, then sets it if wanted. With bits 5, switching source 2 off
    // gives 5 & ~4 = 1.
    FOnBits = uint8_t((FOnBits & ~(1u << aSource)) | (Value ? 1u << aSource : 0u));
}

// ----------------------------------------------------------- TOneRQJLogTypeItems

TOneRQJLogTypeItems::~TOneRQJLogTypeItems()
{
    // Needs the table to be alive still. When the table itself is being cleared, FreeValueSet
    // returns at once.
    for (TOneRQJLogTypeItem *item : FItems)
        FTable->FreeValueSet(item);
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::GetItem(int32_t Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : nullptr;
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::NewItem()
{
    return FTable->NewValueSet(this);
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::Add()
{
    TOneRQJLogTypeItem *item = NewItem();
    FItems.push_back(item);
    // Taken after the push, so numbers start at 1.
    item->FNoIndex = Count();
    return item;
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::Insert(int32_t Index)
{
    // Index equal to Count() is allowed and appends. The items behind the new one keep their
    // numbers; nothing is renumbered.
    if (Index < 0 || Index > Count())
        return nullptr;
    TOneRQJLogTypeItem *item = NewItem();
    FItems.insert(FItems.begin() + Index, item);
    // The time index returns the first of several items with the same time, so a change of order
    // can change its answer.
    FTable->InvalidateTimeIndex();
    return item;
}

bool TOneRQJLogTypeItems::AddFromOtherItem(const TOneRQJLogTypeItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    // The copy takes over all fields but the owner, so the source's number replaces the one Add
    // gave.
    aOtherItem->AssignTo(Add());
    return true;
}

bool TOneRQJLogTypeItems::MoveItem(int32_t Index, int32_t NewIndex)
{
    if (Index < 0 || Index >= Count() || NewIndex < 0 || NewIndex >= Count() || Index == NewIndex)
        return false;
    TOneRQJLogTypeItem *item = FItems[size_t(Index)];
    // NewIndex is the position in the finished list. Moving 0 to 2 in A, B, C, D leaves B, C, D
    // after the erase and B, C, A, D after the insert.
    FItems.erase(FItems.begin() + Index);
    FItems.insert(FItems.begin() + NewIndex, item);
    FTable->InvalidateTimeIndex();
    return true;
}

bool TOneRQJLogTypeItems::Delete(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        return false;
    // The value set is blanked and may be given out again, so pointers to it must not be used
    // afterwards. The time index holds such pointers, which is why it is dropped below.
    FTable->FreeValueSet(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    FTable->InvalidateTimeIndex();
    return true;
}

void TOneRQJLogTypeItems::Clear()
{
    for (TOneRQJLogTypeItem *item : FItems)
        FTable->FreeValueSet(item);
    FItems.clear();
    FTable->InvalidateTimeIndex();
}

void TOneRQJLogTypeItems::Assign(const TOneRQJLogTypeItems &aSource)
{
    // Without this check, Clear would empty the source before it is copied.
    if (&aSource == this)
        return;
    Clear();
    FItems.reserve(aSource.FItems.size());
    for (const TOneRQJLogTypeItem *from : aSource.FItems) {
        TOneRQJLogTypeItem *item = NewItem();
        FItems.push_back(item);
        from->AssignTo(item);
    }
}

// Swaps only the pointers: value sets stay at their addresses and keep their numbers, so FNoIndex
// no longer has to match the position.
void TOneRQJLogTypeItems::Sort()
{
    if (Count() > 1)
        QuickSortPositions(
            0, Count() - 1,
            [this](int32_t I, int32_t J) { return CompareTimes(FItems[size_t(I)]->FAktDateTime, FItems[size_t(J)]->FAktDateTime); },
            [this](int32_t I, int32_t J) { std::swap(FItems[size_t(I)], FItems[size_t(J)]); });
    FTable->InvalidateTimeIndex();
}

// A linear search that returns the first match. Numbers need not be unique, since AddNewItem
// accepts one from the caller.
TOneRQJLogTypeItem *TOneRQJLogTypeItems::FoundItemByItemNoIndex(int32_t aNoIndex) const
{
    for (TOneRQJLogTypeItem *item : FItems)
        if (item->FNoIndex == aNoIndex)
            return item;
    return nullptr;
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::AddNewItem(int32_t aNoIndex, const TRQJLogValueSet &aData)
{
    TOneRQJLogTypeItem *item = Add();
    item->SetData(aData);
    item->FNoIndex = aNoIndex;
    return item;
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::AddNewItem(const TRQJLogValueSet &aData)
{
    // The texts of the codes, as FillUnitTexts gives them, without building them for
    // every value set of a read.
    TOneRQJLogTypeItem *item = Add();
    item->SetFieldsButUnitTexts(aData);
    item->FUnitTexts = FTable->UnitTextsEntryOfCodes(item->FUnitCodes);
    return item;
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::InsertNewItem(int32_t aIndex, const TRQJLogValueSet &aData)
{
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    // Appends first and then moves, so the number comes from the append: inserting at 1 into three
    // items gives the new one number 4. If aIndex was the old end, the item is already in place.
    TOneRQJLogTypeItem *item = AddNewItem(aData);
    if (aIndex < Count() - 1)
        MoveItem(Count() - 1, aIndex);
    return item;
}

bool TOneRQJLogTypeItems::UpdateItem(int32_t aNoIndex, const TRQJLogValueSet &aData)
{
    TOneRQJLogTypeItem *item = FoundItemByItemNoIndex(aNoIndex);
    if (!item)
        return false;
    // The item keeps its group, page and item IDs whatever aData says; everything else, time and
    // unit texts included, is replaced.
    TRQJLogValueSet data = aData;
    data.GroupID = item->GroupID();
    data.PageID = item->PageID();
    data.LogItemID = item->LogItemID();
    item->SetData(data);
    return true;
}

int32_t TOneRQJLogTypeItems::GetItemCount(int32_t aGroupID) const
{
    // -1 stands for all groups. As IDs are compared unsigned, group 4294967295 cannot be asked for
    // on its own.
    if (aGroupID == -1)
        return Count();
    return int32_t(std::count_if(FItems.begin(), FItems.end(),
                                 [aGroupID](const TOneRQJLogTypeItem *item) { return item->FGroupID == uint32_t(aGroupID); }));
}

void TOneRQJLogTypeItems::FillUnitTexts(TRQJLogValueSet &aData) const
{
    TCustomUnitCodeTableComp *table = FTable->UnitCodeTableComp();
    for (TRQJLogValue &v : aData.Values) {
        // Cleared first so that no old text survives when there is no unit-code table.
        v.UnitStr.clear();
        if (table)
            table->GetUnitStrByUnitCode(v.UnitCode, v.UnitStr);
    }
}

// ------------------------------------------------------------ TOneRQJPageLogItem

void TOneRQJPageLogItem::AssignTo(TOneRQJPageLogItem *Dest) const
{
    if (!Dest || Dest == this)
        return;
    Dest->FGroupID = FGroupID;
    Dest->FPageID = FPageID;
    Dest->FAktDateTime = FAktDateTime;
    Dest->FLogSourceSettings = FLogSourceSettings;
    Dest->FNoIndex = FNoIndex;
    // The destination page keeps its own table; its list takes new value sets from there and
    // enters the unit texts there too.
    Dest->FLogItems.Assign(FLogItems);
}

// ----------------------------------------------------------- TOneRQJPageLogItems

TOneRQJPageLogItems::TOneRQJPageLogItems() = default;

TOneRQJPageLogItems::~TOneRQJPageLogItems()
{
    // Runs while all members still exist, because the lists inside the pages call FreeValueSet as
    // they are destroyed.
    Clear();
}

void TOneRQJPageLogItems::Clear()
{
    // The pool goes whole: the pages need not hand their value sets back one by one.
    FClearing = true;
    // Must come before the blocks are released, since the lists' destructors still walk their
    // pointers. FLastPageID and the unit-code table are left as they are.
    FPages.clear();
    FClearing = false;
    FPoolBlocks.clear();
    FPoolBlockUsed = 0;
    FPoolFree.clear();
    // Entry 0 stays as the empty combination that value sets with no unit texts refer to.
    FUnitTexts.resize(1);
    FUnitTextsEntries.clear();
    FCodesCacheValid = false;
    InvalidateTimeIndex();
}

// Reuses the most recently freed set, else takes the next one of the last block. Without any freed
// sets, the 65th request finds block 0 full at 64 and opens block 1 with 128. Blocks are never
// moved, so pointers to value sets stay valid as more are added.
TOneRQJLogTypeItem *TOneRQJPageLogItems::NewValueSet(TOneRQJLogTypeItems *aOwner)
{
    TOneRQJLogTypeItem *item;
    if (!FPoolFree.empty()) {
        item = FPoolFree.back();
        FPoolFree.pop_back();
    } else {
        if (FPoolBlocks.empty() || FPoolBlockUsed == PoolBlockSizeAt(FPoolBlocks.size() - 1)) {
            // The size is worked out before the push, so FPoolBlocks.size() is the index of the
            // new block.
            FPoolBlocks.push_back(std::make_unique<TOneRQJLogTypeItem[]>(size_t(PoolBlockSizeAt(FPoolBlocks.size()))));
            FPoolBlockUsed = 0;
        }
        item = &FPoolBlocks.back()[FPoolBlockUsed++];
    }
    item->FOwner = aOwner;
    return item;
}

// A set may be handed back only once; a second time would put it on the free list twice and give
// it to two owners.
void TOneRQJPageLogItems::FreeValueSet(TOneRQJLogTypeItem *aItem)
{
    if (FClearing)
        return;
    *aItem = TOneRQJLogTypeItem();
    FPoolFree.push_back(aItem);
}

uint32_t TOneRQJPageLogItems::UnitTextsEntry(const TRQJLogUnitTexts &aTexts)
{
    if (std::all_of(aTexts.begin(), aTexts.end(), [](const QString &t) { return t.isEmpty(); }))
        return 0;
    // The separator keeps positions apart: "bar" in the first place and "bar" in the second would
    // otherwise give the same key.
    const QString key = QStringList(aTexts.begin(), aTexts.end()).join(QChar(0));
    const auto found = FUnitTextsEntries.constFind(key);
    if (found != FUnitTextsEntries.constEnd())
        return found.value();
    FUnitTexts.push_back(aTexts);
    const uint32_t entry = uint32_t(FUnitTexts.size() - 1);
    FUnitTextsEntries.insert(key, entry);
    return entry;
}

// Remembers only the latest set of codes, which is enough when successive value sets share their
// units. The remembered entry depends on the unit-code table and on FUnitTexts, so it is
// invalidated when either is replaced or cleared.
uint32_t TOneRQJPageLogItems::UnitTextsEntryOfCodes(const std::array<uint8_t, RQJLogValueSourceCount> &aCodes)
{
    const uint64_t key = CodesKey(aCodes);
    if (FCodesCacheValid && FCodesCacheKey == key)
        return FCodesCacheEntry;
    TRQJLogUnitTexts texts;
    if (TCustomUnitCodeTableComp *table = UnitCodeTableComp())
        for (int s = 0; s < RQJLogValueSourceCount; ++s)
            table->GetUnitStrByUnitCode(aCodes[s], texts[s]);
    FCodesCacheKey = key;
    FCodesCacheEntry = UnitTextsEntry(texts);
    FCodesCacheValid = true;
    return FCodesCacheEntry;
}

void TOneRQJPageLogItems::SetUnitCodeTableComp(TCustomUnitCodeTableComp *aValue)
{
    // Value sets already stored keep their texts; only later look-ups use the new table.
    FUnitCodeTable = aValue;
    FCodesCacheValid = false;
}

void TOneRQJPageLogItems::Assign(const TOneRQJPageLogItems &aSource)
{
    if (&aSource == this)
        return;
    Clear();
    FPages.reserve(aSource.FPages.size());
    for (const auto &from : aSource.FPages) {
        FPages.push_back(std::make_unique<TOneRQJPageLogItem>(this));
        from->AssignTo(FPages.back().get());
    }
    // Copied after Clear, which does not reset these. The unit-code table is not taken from the
    // source.
    FLastPageID = aSource.FLastPageID;
    FAutoAddNewItemEnabled = aSource.FAutoAddNewItemEnabled;
}

TOneRQJPageLogItem *TOneRQJPageLogItems::GetItem(int32_t Index) const
{
    return Index >= 0 && Index < Count() ? FPages[size_t(Index)].get() : nullptr;
}

bool TOneRQJPageLogItems::Delete(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        return false;
    FPages.erase(FPages.begin() + Index);
    // Destroying the page gave its value sets back to the pool, so pointers to them in the time
    // index are stale.
    InvalidateTimeIndex();
    return true;
}

int32_t TOneRQJPageLogItems::GetNextLastPageID(bool aSaveAndIncNextValueTo)
{
    // Without saving, this is only a preview: at 4 it returns 5 on each call. With saving, the
    // next call returns 6.
    const int32_t next = FLastPageID + 1;
    if (aSaveAndIncNextValueTo)
        FLastPageID = next;
    return next;
}

// If several pages have the same ID, the one nearest the end of the list is found.
TOneRQJPageLogItem *TOneRQJPageLogItems::FoundItemByPageID(int32_t aPageID) const
{
    // The page asked for is nearly always the newest one.
    for (auto page = FPages.rbegin(); page != FPages.rend(); ++page)
        if ((*page)->PageID() == aPageID)
            return page->get();
    return nullptr;
}

TOneRQJPageLogItem *TOneRQJPageLogItems::AddNewItem(int32_t aNoIndex, int32_t aPageID, uint32_t aGroupID,
                                                    uint8_t aSourceSettings, double aDateTime)
{
    // The page before is complete as a read fills it: its list gives back what it kept
    // for growth.
    if (!FPages.empty())
        FPages.back()->FLogItems.FItems.shrink_to_fit();
    auto page = std::make_unique<TOneRQJPageLogItem>(this);
    page->SetNoIndex(aNoIndex);
    page->SetPageID(aPageID);
    page->SetGroupID(aGroupID);
    page->SetLogSourceSettings(aSourceSettings);
    page->SetAktDateTime(aDateTime);
    FPages.push_back(std::move(page));
    // The unit-code table is asked again for the texts of a new page's codes.
    FCodesCacheValid = false;
    return FPages.back().get();
}
TOneRQJPageLogItem *TOneRQJPageLogItems::AddNewItem(int32_t aPageID, uint8_t aSourceSettings, uint32_t aGroupID,
                                                    double aDateTime)
{
    // Mind the order of arguments: this overload takes the source settings before the group, the
    // longer one after it. Integers convert silently, so a mix-up would compile.
    return AddNewItem(Count() + 1, aPageID, aGroupID, aSourceSettings, aDateTime);
}

TOneRQJPageLogItem *TOneRQJPageLogItems::InsertNewItem(int32_t aIndex, int32_t aPageID, uint32_t aGroupID,
                                                       uint8_t aSourceSettings, double aDateTime)
{
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    AddNewItem(Count() + 1, aPageID, aGroupID, aSourceSettings, aDateTime);
    // Brings the appended page to its place: with A, B, C, N and index 1 the result is A, N, B, C.
    // The page keeps the number it got at the end.
    std::rotate(FPages.begin() + aIndex, FPages.end() - 1, FPages.end());
    InvalidateTimeIndex();
    return FPages[size_t(aIndex)].get();
}

TOneRQJLogTypeItem *TOneRQJPageLogItems::AddNewLogItem(int32_t aPageID, uint32_t aGroupID, double aDateTime)
{
    return AddNewLogItem(aPageID, TRQJLogValueSet(), aGroupID, aDateTime);
}

TOneRQJLogTypeItem *TOneRQJPageLogItems::AddNewLogItem(int32_t aPageID, const TRQJLogValueSet &aData,
                                                       uint32_t aGroupID, double aDateTime)
{
    TOneRQJPageLogItem *page = FoundItemByPageID(aPageID);
    if (!page) {
        // An unknown page is created only if automatic adding is on; otherwise the caller gets
        // null and nothing is stored.
        if (!FAutoAddNewItemEnabled)
            return nullptr;
        page = AddNewItem(aPageID, 0, aGroupID, aDateTime);
    }
    TOneRQJLogTypeItems *items = page->LogItems();
    TRQJLogValueSet data = aData;
    data.GroupID = aGroupID;
    data.PageID = uint32_t(aPageID);
    // Uses the count before adding: on page 3 with 4 items the ID is 4 + 30 + 1 = 35. The IDs and
    // time in aData are overridden by the arguments.
    data.LogItemID = uint32_t(items->Count() + 10 * aPageID + 1);
    data.AktDateTime = aDateTime;
    TOneRQJLogTypeItem *item = items->AddNewItem(data);
    IndexTime(item);
    return item;
}

TOneRQJLogTypeItem *TOneRQJPageLogItems::AddNewLogItemFromLogTypeItem(int32_t aPageID, const TOneRQJLogTypeItem *aItem,
                                                                      uint32_t aGroupID, double aDateTime)
{
    if (!aItem)
        return nullptr;
    return AddNewLogItem(aPageID, aItem->Data(), aGroupID, aDateTime);
}

void TOneRQJPageLogItems::IndexTime(TOneRQJLogTypeItem *aItem) const
{
    if (!FTimeIndexValid)
        return; // built whole on the next look-up
    const double t = aItem->AktDateTime();
    // NaN never equals itself and could not be found again, so it is left out. 0.0 and -0.0 share
    // one key, and try_emplace keeps the item entered first when times are equal.
    if (!std::isnan(t))
        FTimeIndex.try_emplace(t == 0 ? 0.0 : t, aItem);
}

TOneRQJLogTypeItem *TOneRQJPageLogItems::FindLogItemByDateTime(double aDateTime) const
{
    if (std::isnan(aDateTime))
        return nullptr;
    if (!FTimeIndexValid) {
        FTimeIndex.clear();
        // Set before the loop, because IndexTime does nothing while the index is marked invalid.
        FTimeIndexValid = true;
        for (const auto &page : FPages)
            for (int32_t i = 0; i < page->LogItems()->Count(); ++i)
                IndexTime(page->LogItems()->GetItem(i));
    }
    // Finds exactly equal times only; there is no tolerance for rounding.
    const auto found = FTimeIndex.find(aDateTime == 0 ? 0.0 : aDateTime);
    return found == FTimeIndex.end() ? nullptr : found->second;
}

// Counts each page as one in addition to its items: two pages with three items each give 8. With a
// group given, items are counted only in pages of that same group.
int32_t TOneRQJPageLogItems::GetItemCount(int32_t aGroupID) const
{
    int32_t n = 0;
    for (const auto &page : FPages) {
        if (aGroupID == -1)
            n += 1 + page->LogItems()->Count();
        else if (page->GroupID() == uint32_t(aGroupID))
            n += 1 + page->LogItems()->GetItemCount(aGroupID);
    }
    return n;
}

void TOneRQJPageLogItems::Sort()
{
    for (const auto &page : FPages)
        page->LogItems()->Sort();
    if (Count() > 1)
        QuickSortPositions(
            0, Count() - 1,
            [this](int32_t I, int32_t J) {
                return CompareTimes(FPages[size_t(I)]->AktDateTime(), FPages[size_t(J)]->AktDateTime());
            },
            [this](int32_t I, int32_t J) { std::swap(FPages[size_t(I)], FPages[size_t(J)]); });
    // The index picks the first item in page order among equal times, so reordering pages can
    // change its result.
    InvalidateTimeIndex();
}

// ------------------------------------------------------- TRQJLogItemsTableHolder

TRQJLogItemsTableHolder::TRQJLogItemsTableHolder(QObject *AOwner)
    : TCustomBaseTableHolder(AOwner), FLogItemsTable(std::make_unique<TOneRQJPageLogItems>())
{
}

TRQJLogItemsTableHolder::~TRQJLogItemsTableHolder() = default;

void TRQJLogItemsTableHolder::SetLogItemsTable(TOneRQJPageLogItems *aValue)
{
    // Copies the content into the holder's own table; the caller keeps aValue. Null leaves the
    // table unchanged.
    if (aValue)
        FLogItemsTable->Assign(*aValue);
}

void TRQJLogItemsTableHolder::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value)
{
    FLogItemsTable->SetUnitCodeTableComp(Value);
}

void TRQJLogItemsTableHolder::SetDecimalSeparator(QChar aValue)
{
    // Other characters are ignored and the previous separator stays.
    if (aValue == QLatin1Char(',') || aValue == QLatin1Char('.'))
        FDecimalSeparator = aValue;
}

// Collects bare pointers in page order. They are a snapshot: after value sets are added, deleted
// or sorted, this must be called again.
void TRQJLogItemsTableHolder::RefreshCollectedRQJLogTypeItems()
{
    FCollectedRQJLogTypeItems.clear();
    TOneRQJPageLogItems *table = GetLogItemsTable();
    if (!table)
        return;
    for (int32_t p = 0; p < table->Count(); ++p) {
        TOneRQJLogTypeItems *items = table->GetItem(p)->LogItems();
        for (int32_t i = 0; i < items->Count(); ++i)
            FCollectedRQJLogTypeItems.append(items->GetItem(i));
    }
}

QByteArray TRQJLogItemsTableHolder::ComposeCSV(bool aSorted, int32_t &aRowCount)
{
    aRowCount = 0;
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.DecimalSeparator = FDecimalSeparator;
    DoSaveStart();
    TOneRQJPageLogItems *table = GetLogItemsTable();
    const int32_t total = table ? table->GetItemCount(-1) : 0;
    // Sorts the stored table itself, so the new order remains after the export.
    if (table && aSorted)
        table->Sort();
    const QString numberFormat =
        FDecimalNumCount > 0 ? QStringLiteral("%0.") + QString::number(FDecimalNumCount) + QStringLiteral("f")
                             : QStringLiteral("%f");
    const QString sep = FCSVItemSeparator;
    QString text;
    if (FIncludeSettingsToFileFirstLine)
        text += QStringLiteral("Settings: ") + QStringLiteral("Decimal separator: \"") + FDecimalSeparator
                + QStringLiteral("\" Item separator: \"") + sep + QStringLiteral("\"") + LineEnd;
    QString lastHeader;
    bool headerWritten = false;
    const QString noData = QString::fromLatin1(NoDataRecorded);
    for (int32_t p = 0; table && p < table->Count(); ++p) {
        TOneRQJPageLogItem *page = table->GetItem(p);
        QStringList header{QString::fromLatin1(ColumnNo), QString::fromLatin1(ColumnDate)};
        for (int s = 0; s < RQJLogValueSourceCount; ++s) {
            if (!page->IsSourceOn(s))
                continue;
            header << QString::fromLatin1(ColumnValue[s]);
            if (FShowUnitStrOn)
                header << QString::fromLatin1(ColumnUnit);
            if (FSHowUnitCodeOn)
                header << QString::fromLatin1(ColumnUnitCode);
        }
        if (page->IsErrorBitsSourceOn())
            header << QString::fromLatin1(ColumnError);
        const QString headerLine = header.join(sep);
        // A header is repeated only when its columns differ from those of the page before, so
        // pages with the same sources follow each other as one block.
        if (!headerWritten || headerLine != lastHeader) {
            text += headerLine + LineEnd;
            lastHeader = headerLine;
            headerWritten = true;
        }
        TOneRQJLogTypeItems *items = page->LogItems();
        for (int32_t i = 0; i < items->Count(); ++i) {
            const TRQJLogValueSet &d = items->GetItem(i)->Data();
            ++aRowCount;
            text += Format(QStringLiteral("%d"), {aRowCount}, fs);
            text += sep + FormatDateTime(FDateTimeFormat, d.AktDateTime, fs);
            for (int s = 0; s < RQJLogValueSourceCount; ++s) {
                if (!page->IsSourceOn(s))
                    continue;
                const TRQJLogValue &v = d.Values[s];
                // A source switched on for the page but without a value still fills all its
                // columns, so the row stays aligned with the header.
                if (!v.On) {
                    text += sep + noData;
                    if (FShowUnitStrOn)
                        text += sep + noData;
                    if (FSHowUnitCodeOn)
                        text += sep + noData;
                    continue;
                }
                const bool tot = s == rqjsTOT1 || s == rqjsTOT2;
                // Totals are written as whole 64-bit numbers only if the record has them and the
                // 4-byte mode is not forced; otherwise the floating-point value is used.
                if (tot && d.TOTsValueIs64Bit && !FTotForcedShow4ByteModeOn)
                    text += sep + Format(QStringLiteral("%d"), {s == rqjsTOT1 ? d.TOT1Value64Bit : d.TOT2Value64Bit}, fs);
                else
                    text += sep + Format(numberFormat, {v.Value}, fs);
                if (FShowUnitStrOn)
                    text += sep + v.UnitStr;
                if (FSHowUnitCodeOn)
                    text += sep + Format(QStringLiteral("%d"), {v.UnitCode}, fs);
            }
            // Printed with at least two digits, so 5 becomes "05".
            if (page->IsErrorBitsSourceOn())
                text += sep + (d.ErrorsBitsOn ? Format(QStringLiteral("%0.2d"), {d.ErrorsBits}, fs) : noData);
            text += LineEnd;
            DoSaveProgressItems(total, aRowCount);
        }
    }
    return text.toUtf8();
}

int32_t TRQJLogItemsTableHolder::SaveToStreamCSV(QIODevice *aStream, bool aSorted)
{
    if (!aStream)
        return 0;
    int32_t rows = 0;
    const QByteArray bytes = ComposeCSV(aSorted, rows);
    // A partial write counts as failure: 0 is returned and the completion event is not raised. An
    // export without rows also returns 0.
    if (aStream->write(bytes) != bytes.size())
        return 0;
    DoSaveComplete(rows);
    return rows;
}

int32_t TRQJLogItemsTableHolder::SaveToCSVFile(const QString &aFileName, bool aOverwrite, bool aSorted)
{
    if (aFileName.isEmpty())
        return 0;
    // -1 tells the caller that the file exists and was not touched; 0 covers a failed write as
    // well as an export without rows.
    if (QFileInfo::exists(aFileName) && !aOverwrite)
        return -1;
    int32_t rows = 0;
    const QByteArray bytes = ComposeCSV(aSorted, rows);
    if (!WriteFileAtomic(aFileName, bytes))
        return 0;
    DoSaveComplete(rows);
    return rows;
}

int32_t TRQJLogItemsTableHolder::AppendToCSVFile(const QString &aFileName, bool aSorted)
{
    if (aFileName.isEmpty())
        return 0;
    if (!QFileInfo::exists(aFileName))
        return SaveToCSVFile(aFileName, true, aSorted);
    QFile old(aFileName);
    if (!old.open(QIODevice::ReadOnly))
        return -1;
    // The whole old content is held in memory and written again together with the new rows. The
    // appended part starts with its own header, and its row numbers begin at 1 again.
    QByteArray bytes = old.readAll();
    old.close();
    int32_t rows = 0;
    bytes += ComposeCSV(aSorted, rows);
    if (!WriteFileAtomic(aFileName, bytes))
        return -1;
    DoSaveComplete(rows);
    return rows;
}

/*
 * Presents single bits of numbered 16-bit parameters as named items with flags of their own. A
 * read or write goes from the bit item through Row(), which looks the parameter up in the table at
 * that moment, to the bit access of the row found. The collection hands its table to the items it
 * creates, and an item needs both that table and a parameter number before a write can reach a
 * row.
 */
#include "ParameterNItems.h"

#include "WithinUpdate.h"

// ---------------------------------------------------------------- TParameterNBitsItem

void TParameterNBitsItem::InitValues()
{
    TLinkedBaseItem::InitValues();
    FUsedOn = true;
    FEnabled = true;
    // -1 stands for no parameter: Row() then returns null, reads give false and writes are
    // dropped.
    FParamNum = -1;
    FByteIndex = FBitIndex = 0;
    FCaptionName.clear();
    FTrueValueStr = QStringLiteral("true");
    FFalseValueStr = QStringLiteral("false");
    FChecked = FModified = FDownloadedOk = false;
}

// The parameter number and the table reference of the destination stay as they are. A caller that
// wants the same parameter sets the number itself, as TParameterNBitsItems::Assign does.
void TParameterNBitsItem::AssignTo(TPersistent *Dest)
{
    auto *d = qobject_cast<TParameterNBitsItem *>(Dest);
    if (!d) {
        TLinkedBaseItem::AssignTo(Dest);
        return;
    }
    d->FUsedOn = FUsedOn;
    d->FEnabled = FEnabled;
    d->FByteIndex = FByteIndex;
    d->FBitIndex = FBitIndex;
    d->FCaptionName = FCaptionName;
    d->FTrueValueStr = FTrueValueStr;
    d->FFalseValueStr = FFalseValueStr;
    d->FChecked = FChecked;
    d->FModified = FModified;
    d->FDownloadedOk = FDownloadedOk;
    d->Changed(false);
}

void TParameterNBitsItem::BeforeDestruction()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeforeDestroy, static_cast<QObject *>(this));
    TLinkedBaseItem::BeforeDestruction();
}

void TParameterNBitsItem::SetEnabled(bool v)
{
    if (v == FEnabled)
        return;
    FEnabled = v;
    Changed(false);
    DeliverEnabledChanged();
}

TParameterNItem *TParameterNBitsItem::Row() const
{
    if (!FTable || FParamNum < 0)
        return nullptr;
    // The row is looked up on each call and not cached, so rows may come and go between calls. The
    // cast keeps the low byte only: a ParamNum of 260 would look for parameter 4.
    return FTable->FoundItemByParameterNum(uint8_t(FParamNum));
}

bool TParameterNBitsItem::Value() const
{
    const TParameterNItem *row = Row();
    bool bit = false;
    return row && row->GetValue(FByteIndex, FBitIndex, bit) && bit;
}

void TParameterNBitsItem::SetValue(bool v)
{
    // A missing row or a bad position reads as false, so writing false there stops here. Writing
    // true goes on and clears FDownloadedOk before the failure shows.
    if (v == Value() || !FTable || FParamNum < 0)
        return;
    WithinUpdate(*this, [&] {
        FDownloadedOk = false;
        TParameterNItem *row = Row();
        if (!row)
            return;
        // This has to be read before the row is written, since Value() reads the live row;
        // afterwards it would equal v and Modified would be set to false.
        const bool before = Value();
        if (!row->SetValue(FByteIndex, FBitIndex, v))
            return;
        SetModified(v != before);
        ValueChanged();
    });
}

void TParameterNBitsItem::SetValueInStr(const QString &v)
{
    if (v == FTrueValueStr)
        SetValue(true);
    else if (v == FFalseValueStr)
        SetValue(false);
}

int32_t TParameterNBitsItem::ByteBitID() const
{
    const auto *owner = qobject_cast<const TParameterNBitsItems *>(Collection());
    const int32_t width = owner ? owner->OneParamBitWidth() : 0;
    // With a width of 16, parameter 3, byte 1, bit 2 gives 16 * 3 + 8 + 2 = 58. A width below 16
    // lets bits of neighbouring parameters share an ID.
    return width * FParamNum + FByteIndex * 8 + FBitIndex;
}

// ---------------------------------------------------------------- TParameterNBitsItems

TParameterNBitsItems::TParameterNBitsItems(QObject *AOwner)
    : TItemEventsCollection(AOwner, TMyCollectionItemClass::Of<TParameterNBitsItem>())
{
    // Null when the owner is of another class. The table must then be set before items are added,
    // because SetParameterNItemsObj does not reach the items already there.
    FTable = qobject_cast<TParameterNItems *>(AOwner);
}

TParameterNBitsItems::~TParameterNBitsItems() = default;

TParameterNBitsItem *TParameterNBitsItems::Add()
{
    auto *item = qobject_cast<TParameterNBitsItem *>(TSizeLimitedItems::Add());
    if (item)
        item->SetParameterNItemsObj(FTable.data());
    return item;
}

bool TParameterNBitsItems::AddFromOtherItem(TParameterNBitsItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    TParameterNBitsItem *item = Add();
    if (!item)
        return false;
    item->Assign(aOtherItem);
    return true;
}

TParameterNBitsItem *TParameterNBitsItems::Insert(int32_t aIndex)
{
    auto *item = qobject_cast<TParameterNBitsItem *>(TSizeLimitedItems::Insert(aIndex));
    if (item)
        item->SetParameterNItemsObj(FTable.data());
    return item;
}

bool TParameterNBitsItems::InitNewItem(TParameterNBitsItem *Item)
{
    if (!Item)
        return false;
    WithinUpdate(*Item, [&] { Item->SetParameterNItemsObj(FTable.data()); });
    return true;
}

TMyCollectionItem *TParameterNBitsItems::NewSizedItem()
{
    TParameterNBitsItem *item = Add();
    // Add has already handed over the table; this call serves a subclass that overrides the
    // virtual InitNewItem.
    if (item && !InitNewItem(item))
        return nullptr;
    return item;
}

void TParameterNBitsItems::SetItemCountSize(int32_t Value)
{
    const int32_t before = Count();
    TSizeLimitedItems::SetItemCountSize(Value);
    if (Count() != before)
        Changed();
}

TParameterNBitsItem *TParameterNBitsItems::NewItemAt(int32_t aIndex, int32_t aParamNum, uint8_t aByteIndex,
                                                    uint8_t aBitIndex, bool aUsedOn, bool aEnabled,
                                                    const QString &aCaptionName)
{
    // The number is masked here just as it is stored below, so 260 is tested and kept as 4. Under
    // dupIgnore a taken position gives null without an error.
    if (FDuplicates != dupAccept && FoundItemByByteAndBitIndex(aParamNum & 0xFF, aByteIndex, aBitIndex)) {
        if (FDuplicates == dupError)
            Error(QStringLiteral("List does not allow duplicates item ($0%x)"), 0);
        return nullptr;
    }
    TParameterNBitsItem *item = aIndex < 0 ? Add() : Insert(aIndex);
    if (!item)
        return nullptr;
    WithinUpdate(*item, [&] {
        item->SetParamNum(aParamNum & 0xFF);
        item->SetByteIndex(aByteIndex);
        item->SetBitIndex(aBitIndex);
        item->SetUsedOn(aUsedOn);
        item->SetEnabled(aEnabled);
        item->SetCaptionName(aCaptionName);
        item->SetValueOkValid(true);
    });
    return item;
}

TParameterNBitsItem *TParameterNBitsItems::AddNewItem(int32_t aParamNum, uint8_t aByteIndex, uint8_t aBitIndex,
                                                     bool aUsedOn, bool aEnabled, const QString &aCaptionName)
{
    return NewItemAt(-1, aParamNum, aByteIndex, aBitIndex, aUsedOn, aEnabled, aCaptionName);
}

TParameterNBitsItem *TParameterNBitsItems::InsertNewItem(int32_t aIndex, int32_t aParamNum, uint8_t aByteIndex,
                                                        uint8_t aBitIndex, bool aUsedOn, bool aEnabled,
                                                        const QString &aCaptionName)
{
    // NewItemAt takes a negative index as a request to append, so without this test -1 would add
    // the item at the end. Count() itself is allowed and inserts behind the last item.
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    return NewItemAt(aIndex, aParamNum, aByteIndex, aBitIndex, aUsedOn, aEnabled, aCaptionName);
}

// Compares the number as given, without masking: 260 does not match an item that NewItemAt stored
// as 4.
TParameterNBitsItem *TParameterNBitsItems::FoundItemByByteAndBitIndex(int32_t aParamNum, uint8_t aByteIndex,
                                                                     uint8_t aBitIndex) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TParameterNBitsItem *item = GetItem(i);
        if (item && item->ParamNum() == aParamNum && item->ByteIndex() == aByteIndex && item->BitIndex() == aBitIndex)
            return item;
    }
    return nullptr;
}

TParameterNBitsItem *TParameterNBitsItems::FoundItemByByteBitID(int32_t aByteBitID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TParameterNBitsItem *item = GetItem(i); item && item->ByteBitID() == aByteBitID)
            return item;
    return nullptr;
}

bool TParameterNBitsItems::IsAnyItemModified() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Modified())
            return true;
    return false;
}

bool TParameterNBitsItems::IsAllItemDownloadedOk() const
{
    // The loop below finds no failing item in an empty collection and would report it as fully
    // downloaded.
    if (Count() == 0)
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!GetItem(i)->DownloadedOk())
            return false;
    return true;
}

void TParameterNBitsItems::SetAllItemModifyState(bool aValue)
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetModified(aValue);
    });
}

void TParameterNBitsItems::SetAllItemDownloadedOkState(bool aValue)
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetDownloadedOk(aValue);
    });
}

void TParameterNBitsItems::SetAllItemCheckedState(bool aValue)
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->SetChecked(aValue);
    });
}

void TParameterNBitsItems::SetOneParamBitWidth(uint8_t Value)
{
    if (Value == FOneParamBitWidth)
        return;
    // ByteBitID is computed from this width, so the IDs of the items shift with it.
    FOneParamBitWidth = Value;
    Changed();
}

void TParameterNBitsItems::Assign(TPersistent *Source)
{
    auto *s = qobject_cast<TParameterNBitsItems *>(Source);
    if (!s) {
        TSizeLimitedItems::Assign(Source);
        return;
    }
    FDuplicates = s->FDuplicates;
    FOneParamBitWidth = s->FOneParamBitWidth;
    AssignSizedFrom(*s, [&](int32_t i) {
        // Add gives the copy this collection's own table, not that of the source, and makes no
        // duplicate test, so repeated positions in the source are kept.
        if (TParameterNBitsItem *item = Add()) {
            item->Assign(s->GetItem(i));
            // Needed because the item copy leaves the parameter number out.
            item->SetParamNum(s->GetItem(i)->ParamNum());
        }
    });
}


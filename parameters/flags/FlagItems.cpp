/*
 * Implements the named flag items and the collections that hold them. A bit item keeps no value of
 * its own: reads and writes go through the flags holder, addressed by the item's byte and bit
 * index, while the item stores only attributes such as caption, Modified and DownloadedOk. A
 * collection passes its holder to the items it adds or inserts and can refuse a second item at the
 * same position. Its events go first to the registered links, then to its own handler, and
 * DoChanged stays silent while an update bracket is open.
 */
#include "FlagItems.h"

#include "DevFlagsHolderBase.h"
#include "WithinUpdate.h"

// ---------------------------------------------------------------- TFlagItem

void TFlagItem::InitValues()
{
    TLinkedBaseItem::InitValues();
    FUsedOn = true;
    FEnabled = true;
    FByteIndex = 0;
    FCaptionName.clear();
    FModified = false;
    FDownloadedOk = false;
}

// Only an item of exactly the same class takes the field copy; a base or derived class falls back
// to the inherited assignment. The fields are copied without events, then one Changed reports the
// finished result.
void TFlagItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TFlagItem *>(Dest);
    if (!dest || dest->metaObject() != metaObject()) {
        TLinkedBaseItem::AssignTo(Dest);
        return;
    }
    CopyFieldsTo(dest);
    dest->Changed(false);
}

// The holder is not among the copied fields, so a copied bit item reads its value from the holder
// it already has. Overrides call this first and may cast Dest with static_cast, because AssignTo
// has checked the class.
void TFlagItem::CopyFieldsTo(TFlagItem *Dest) const
{
    Dest->FUsedOn = FUsedOn;
    Dest->FEnabled = FEnabled;
    Dest->FByteIndex = FByteIndex;
    Dest->FCaptionName = FCaptionName;
    Dest->FModified = FModified;
    Dest->FDownloadedOk = FDownloadedOk;
}

void TFlagItem::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Changed(false);
    DeliverEnabledChanged();
}

// ---------------------------------------------------------------- TFlagBitItem

void TFlagBitItem::InitValues()
{
    TFlagItem::InitValues();
    FBitIndex = 0;
    // TextAsBit compares against these two texts, so they decide which strings the text setters
    // accept.
    FTrueValueStr = QStringLiteral("true");
    FFalseValueStr = QStringLiteral("false");
}

void TFlagBitItem::CopyFieldsTo(TFlagItem *Dest) const
{
    TFlagItem::CopyFieldsTo(Dest);
    auto *dest = static_cast<TFlagBitItem *>(Dest);
    dest->FBitIndex = FBitIndex;
    dest->FTrueValueStr = FTrueValueStr;
    dest->FFalseValueStr = FFalseValueStr;
}

// False also stands for "no holder" and "byte refused by the holder"; a caller cannot tell these
// from a cleared bit.
bool TFlagBitItem::Value() const
{
    bool bit = false;
    const TBaseDevFlagsHolder *holder = FlagsHolder();
    return holder && holder->GetValue(FByteIndex, FBitIndex, bit) && bit;
}

// The old value is read before anything is written. Since an unreadable bit reads false, writing
// false to it ends here, while writing true still reaches the holder.
void TFlagBitItem::SetValue(bool Value)
{
    TBaseDevFlagsHolder *holder = FlagsHolder();
    const bool before = this->Value();
    if (Value == before || !holder)
        return;
    WithinUpdate(*this, [&] {
        // Cleared before the write, so it stays false even when the holder refuses the byte. The
        // return below leaves only the lambda, not SetValue.
        FDownloadedOk = false;
        if (!holder->SetValue(FByteIndex, FBitIndex, Value))
            return;
        // Modified is measured against the value just replaced, not the saved one: going from
        // false to true and back to false leaves Modified set.
        SetModified(Value != before);
        ValueChanged();
    });
}

bool TFlagBitItem::SavedValue() const
{
    bool bit = false;
    const TBaseDevFlagsHolder *holder = FlagsHolder();
    return holder && holder->GetSavedValue(FByteIndex, FBitIndex, bit) && bit;
}

// Touches the saved copy only: Modified and DownloadedOk keep their state, and Changed is sent
// only when the holder accepts the write.
void TFlagBitItem::SetSavedValue(bool Value)
{
    TBaseDevFlagsHolder *holder = FlagsHolder();
    if (Value == SavedValue() || !holder)
        return;
    WithinUpdate(*this, [&] {
        if (holder->SetSavedValue(FByteIndex, FBitIndex, Value))
            Changed(false);
    });
}

// The match is exact and case-sensitive: with the default texts "true" gives 1, "false" gives 0
// and "True" gives -1, which both text setters ignore. If the two texts are equal, the true text
// wins.
int TFlagBitItem::TextAsBit(const QString &Value) const
{
    if (Value == FTrueValueStr)
        return 1;
    if (Value == FFalseValueStr)
        return 0;
    return -1;
}

void TFlagBitItem::SetValueInStr(const QString &Value)
{
    const int bit = TextAsBit(Value);
    if (bit >= 0)
        SetValue(bit == 1);
}

void TFlagBitItem::SetSavedValueInStr(const QString &Value)
{
    const int bit = TextAsBit(Value);
    if (bit >= 0)
        SetSavedValue(bit == 1);
}

// ---------------------------------------------------------------- TFlagItems

TFlagItems::TFlagItems(QObject *AOwner, TMyCollectionItemClass ItemClass, TBaseDevFlagsHolder *Holder)
    : TSizeLimitedItems(AOwner, std::move(ItemClass)), FHolder(Holder)
{
}

TFlagItems::~TFlagItems()
{
    FEventLinks.Free();
}

void TFlagItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TFlagItems *>(Source);
    if (!source || source->metaObject() != metaObject()) {
        TSizeLimitedItems::Assign(Source);
        return;
    }
    if (source == this)
        return;
    FDuplicates = source->FDuplicates;
    // The copies go through Add, which makes no duplicate check, so the source's items are not
    // filtered by the policy copied above. Each new item is attached to this collection's holder,
    // not the source's.
    AssignSizedFrom(*source, [&](int32_t i) { AddFromOtherItem(source->GetItem(i)); });
}

// Accepts nil so that Add and Insert can pass on a failed creation without testing it themselves.
bool TFlagItems::AttachNewItem(TFlagItem *Item)
{
    if (!Item)
        return false;
    Item->SetFlagsHolder(FHolder.data());
    return true;
}

// ---------------------------------------------------------------- sizes

void TFlagItems::SetItemCountSize(int32_t Value)
{
    const int32_t before = Count();
    // The counts before and after are compared, rather than Value, so Changed is sent only if the
    // number of items really moved.
    TSizeLimitedItems::SetItemCountSize(Value);
    if (Count() != before)
        Changed();
}

// ---------------------------------------------------------------- items

TFlagItem *TFlagItems::GetItem(int32_t Index) const
{
    // The cast is unchecked: the item class given to the constructor must derive from TFlagItem.
    return static_cast<TFlagItem *>(TSizeLimitedItems::GetItem(Index));
}

TFlagItem *TFlagItems::Add()
{
    auto *item = static_cast<TFlagItem *>(TSizeLimitedItems::Add());
    AttachNewItem(item);
    return item;
}

bool TFlagItems::AddFromOtherItem(TFlagItem *Other)
{
    if (!Other)
        return false;
    TFlagItem *item = Add();
    if (!item)
        return false;
    item->Assign(Other);
    return true;
}

TFlagItem *TFlagItems::Insert(int32_t Index)
{
    auto *item = static_cast<TFlagItem *>(TSizeLimitedItems::Insert(Index));
    AttachNewItem(item);
    return item;
}

TFlagItem *TFlagItems::AddNewItemAt(std::optional<int32_t> Index, const TFlagPosition &Position,
                                    const std::function<void(TFlagItem *)> &Fill)
{
    // Tested before the item is created, so a refusal leaves nothing to undo. The whole position
    // counts: fields at byte 4, highest bit 7, with widths 4 and 2 are different positions and may
    // coexist.
    if (FDuplicates != dupAccept && FoundItemByPosition(Position)) {
        if (FDuplicates == dupError)
            Error(QStringLiteral("List does not allow duplicates item ($0%x)"), 0);
        return nullptr;
    }
    TFlagItem *item = Index ? Insert(*Index) : Add();
    if (!item)
        return nullptr;
    // The item is already in the collection here. Position served only for the duplicate check, so
    // Fill must set the same byte and bits on the item.
    WithinUpdate(*item, [&] {
        Fill(item);
        item->SetValueOkValid(true);
    });
    return item;
}

// ---------------------------------------------------------------- item flags and lookups

// Whether Item counts for a byte filter (-1: every item).
static bool FlagItemsOfByte(const TFlagItem *Item, int32_t OnlyByteIndex)
{
    return OnlyByteIndex < 0 || Item->ByteIndex() == OnlyByteIndex;
}

bool TFlagItems::IsAnyItemModified(int32_t OnlyByteIndex) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (FlagItemsOfByte(GetItem(i), OnlyByteIndex) && GetItem(i)->Modified())
            return true;
    return false;
}

// Bracketing the loop keeps DoChanged quiet while the items are altered one by one.
void TFlagItems::SetAllItemModifyState(bool Value, int32_t OnlyByteIndex)
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            if (FlagItemsOfByte(GetItem(i), OnlyByteIndex))
                GetItem(i)->SetModified(Value);
    });
}

bool TFlagItems::IsAnyItemDownloadedOk(int32_t OnlyByteIndex) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (FlagItemsOfByte(GetItem(i), OnlyByteIndex) && GetItem(i)->DownloadedOk())
            return true;
    return false;
}

bool TFlagItems::IsAllItemDownloadedOk() const
{
    // An empty collection answers false; without this test the loop would find no counterexample
    // and answer true.
    if (Count() == 0)
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!GetItem(i)->DownloadedOk())
            return false;
    return true;
}

void TFlagItems::SetAllItemDownloadedOkState(bool Value, int32_t OnlyByteIndex)
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            if (FlagItemsOfByte(GetItem(i), OnlyByteIndex))
                GetItem(i)->SetDownloadedOk(Value);
    });
}

// Linear search; where duplicates are accepted, the item with the lowest index is returned.
TFlagItem *TFlagItems::FoundItemByPosition(const TFlagPosition &Position) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Position() == Position)
            return GetItem(i);
    return nullptr;
}

// ---------------------------------------------------------------- notifications

void TFlagItems::DeliverItemEvent(const TFlagItemEvent &(TFlagItemsEventLink::*Event)() const,
                                  const TFlagItemEvent &Own, TFlagItem *Item)
{
    // Event names the link's getter for one kind of handler, which lets the change, add and delete
    // notifications share this routine.
    FEventLinks.Deliver(Event, static_cast<QObject *>(this), Item);
    if (Own) {
        const TFlagItemEvent handler = Own; // may replace itself
        handler(this, Item);
    }
}

void TFlagItems::Update(TMyCollectionItem *Item)
{
    // A nil Item fails the cast, so no item event is sent, but the inherited Update still runs.
    if (auto *item = dynamic_cast<TFlagItem *>(Item))
        DeliverItemEvent(&TFlagItemsEventLink::OnItemChanged, FOnItemChanged, item);
    TSizeLimitedItems::Update(Item);
}

void TFlagItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    auto *item = dynamic_cast<TFlagItem *>(Item);
    // Every action other than cnAdded is reported as a deletion.
    if (Action == TCollectionNotification::cnAdded)
        DeliverItemEvent(&TFlagItemsEventLink::OnAddOrInsertItem, FOnAddItem, item);
    else
        DeliverItemEvent(&TFlagItemsEventLink::OnDelItem, FOnDelItem, item);
}

void TFlagItems::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, static_cast<QObject *>(this));
    FlagsCallNotify(FOnBeginUpdate, this);
}

void TFlagItems::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, static_cast<QObject *>(this));
    FlagsCallNotify(FOnEndUpdate, this);
}

void TFlagItems::DoChanged()
{
    if (UpdateInProgress())
        return;
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(this));
    FlagsCallNotify(FOnChanged, this);
}

// ---------------------------------------------------------------- TFlagBitItems

TFlagBitItem *TFlagBitItems::FoundBitByByteBitID(int32_t ByteBitID) const
{
    // Items that are not bit items are skipped rather than treated as an error; nil when nothing
    // matches.
    for (int32_t i = 0; i < Count(); ++i)
        if (auto *bit = dynamic_cast<TFlagBitItem *>(GetItem(i)); bit && bit->ByteBitID() == ByteBitID)
            return bit;
    return nullptr;
}

TFlagBitItem *TFlagBitItems::AddNewBitAt(std::optional<int32_t> Index, uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn,
                                         bool Enabled, const QString &CaptionName,
                                         const std::function<void(TFlagBitItem *)> &Extra)
{
    // The third part of the position, the width for digit fields, is 0 for a bit. Extra runs last
    // within the same bracket, so it can override the settings made before it.
    TFlagItem *item = AddNewItemAt(Index, {ByteIndex, BitIndex, 0}, [&](TFlagItem *Item) {
        auto *bit = static_cast<TFlagBitItem *>(Item);
        bit->SetByteIndex(ByteIndex);
        bit->SetBitIndex(BitIndex);
        bit->SetUsedOn(UsedOn);
        bit->SetEnabled(Enabled);
        bit->SetCaptionName(CaptionName);
        if (Extra)
            Extra(bit);
    });
    return static_cast<TFlagBitItem *>(item);
}

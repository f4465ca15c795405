/*
 * Keeps feature flags as a value, a saved and a default copy, each made of a 32-bit word for bytes
 * 0 to 3 and an array from byte 4 on, with named items that describe bits or small numbers in
 * those bytes. A digit item stores no number: it reads its byte from the holder, cuts out or
 * replaces its field and hands the whole byte back. That write runs through the base's generic
 * byte write into SetByteValue, which clears the downloaded state and raises the events.
 * RefreshValueState then compares value and saved copy. The byte count decides which array bytes
 * are reachable, so it must be set before they are used.
 */
#include "FeaturesFlagsHolder.h"

#include "ValueNameLists.h"
#include "WithinUpdate.h"

#include <cmath>

// ---------------------------------------------------------------- TFeatureBitsItem

TBaseDevFeatureFlagsHolder *TFeatureBitsItem::FeatureFlagsHolderObj() const
{
    // Null when no holder is set, and also when the holder is of another kind.
    return qobject_cast<TBaseDevFeatureFlagsHolder *>(FlagsHolder());
}

void TFeatureBitsItem::SetFeatureFlagsHolderObj(TBaseDevFeatureFlagsHolder *Value)
{
    SetFlagsHolder(Value);
}

// ---------------------------------------------------------------- TFeatureDigitsItem

TFeatureDigitsItem::TFeatureDigitsItem() : FValueNameTable(new TValueNameLists(this)) {}

TFeatureDigitsItem::~TFeatureDigitsItem() = default;

TBaseDevFeatureFlagsHolder *TFeatureDigitsItem::FeatureFlagsHolderObj() const
{
    return qobject_cast<TBaseDevFeatureFlagsHolder *>(FlagsHolder());
}

void TFeatureDigitsItem::SetFeatureFlagsHolderObj(TBaseDevFeatureFlagsHolder *Value)
{
    SetFlagsHolder(Value);
}

// Start 0 with width 4 fails FieldIsValid, since 0 + 1 < 4. After this the item therefore reads -1
// and ignores writes until a real field is set.
void TFeatureDigitsItem::InitValues()
{
    TFlagItem::InitValues();
    FBitStartIndex = 0;
    FBitsWidth = 4;
    FDigitID = -1;
    FRWIndex = 0;
    FMySelectedValueNameListIndexInTable = 0;
    FMySelectedVNLGroupIndexInTable = 0;
}

void TFeatureDigitsItem::CopyFieldsTo(TFlagItem *Dest) const
{
    TFlagItem::CopyFieldsTo(Dest);
    // The cast is unchecked: Dest must be a digit item.
    auto *dest = static_cast<TFeatureDigitsItem *>(Dest);
    dest->FBitStartIndex = FBitStartIndex;
    dest->FBitsWidth = FBitsWidth;
    dest->FDigitID = FDigitID;
    dest->FRWIndex = FRWIndex;
    // The contents are copied and each item keeps its own table, so later edits to one do not show
    // in the other.
    if (FValueNameTable && dest->FValueNameTable)
        dest->FValueNameTable->Assign(FValueNameTable);
    dest->FMySelectedValueNameListIndexInTable = FMySelectedValueNameListIndexInTable;
    dest->FMySelectedVNLGroupIndexInTable = FMySelectedVNLGroupIndexInTable;
}

// FBitStartIndex is the highest bit of the field, which extends downwards. Start 7 with width 4
// covers bits 7 to 4; start 2 with width 4 would need bit -1 and is refused. FieldOf and WithField
// rely on this check, because otherwise their shift could be negative.
bool TFeatureDigitsItem::FieldIsValid() const
{
    // A field below bit 0 has no meaning: refused like any field out of bounds.
    return FBitsWidth >= 1 && FBitsWidth <= 8 && FBitStartIndex <= 7 && FBitStartIndex + 1 >= FBitsWidth;
}

int32_t TFeatureDigitsItem::FieldOf(uint8_t Byte) const
{
    // Start 5 with width 3 gives shift 3 and mask 7, so byte 0x28 yields 0x28 >> 3 = 5.
    const int shift = FBitStartIndex + 1 - FBitsWidth;
    return (Byte >> shift) & ((1 << FBitsWidth) - 1);
}

// Replaces only the item's own bits. With start 5 and width 3, putting 2 into 0xFF clears 0x38 to
// leave 0xC7, then adds 0x10 for 0xD7. Bits of Value above the width are dropped, so 9 would be
// stored as 1.
uint8_t TFeatureDigitsItem::WithField(uint8_t Byte, int32_t Value) const
{
    const int shift = FBitStartIndex + 1 - FBitsWidth;
    const int mask = (1 << FBitsWidth) - 1;
    return static_cast<uint8_t>(((Byte & ~(mask << shift)) | ((Value & mask) << shift)) & 0xFF);
}

// Answers -1 when there is no holder, the field is invalid or the byte cannot be read. A real
// field lies between 0 and 255, so -1 is never mistaken for a value.
int32_t TFeatureDigitsItem::Value() const
{
    uint8_t byte = 0;
    const TBaseDevFlagsHolder *holder = FlagsHolder();
    if (!holder || !FieldIsValid() || !holder->GetValue(FByteIndex, byte))
        return -1;
    return FieldOf(byte);
}

void TFeatureDigitsItem::SetValue(int32_t Value)
{
    TBaseDevFlagsHolder *holder = FlagsHolder();
    const int32_t before = this->Value();
    uint8_t byte = 0;
    // The whole byte is read first because neighbouring bits may belong to other items and must be
    // written back unchanged.
    if (Value == before || Value < 0 || !holder || !FieldIsValid() || !holder->GetValue(FByteIndex, byte))
        return;
    const uint8_t newByte = WithField(byte, Value);
    WithinUpdate(*this, [&] {
        // Cleared before the write, because the holder sends OnValueChanged during it and a
        // handler that looks at this item should already find it not downloaded.
        FDownloadedOk = false;
        if (!holder->SetValue(FByteIndex, newByte))
            return;
        // Reached only when the holder accepted the byte, so a refused write does not mark the
        // item as modified.
        SetModified(Value != before);
        ValueChanged();
    });
}

int32_t TFeatureDigitsItem::SavedValue() const
{
    uint8_t byte = 0;
    const TBaseDevFlagsHolder *holder = FlagsHolder();
    if (!holder || !FieldIsValid() || !holder->GetSavedValue(FByteIndex, byte))
        return -1;
    return FieldOf(byte);
}

// Works like SetValue but on the saved copy. The item's modified and downloaded states are left
// alone, and a change is reported only if the holder took the byte.
void TFeatureDigitsItem::SetSavedValue(int32_t Value)
{
    TBaseDevFlagsHolder *holder = FlagsHolder();
    uint8_t byte = 0;
    if (Value == SavedValue() || Value < 0 || !holder || !FieldIsValid() || !holder->GetSavedValue(FByteIndex, byte))
        return;
    const uint8_t newByte = WithField(byte, Value);
    WithinUpdate(*this, [&] {
        if (holder->SetSavedValue(FByteIndex, newByte))
            Changed(false);
    });
}

int32_t TFeatureDigitsItem::ByteOfDouble(double Value)
{
    // 2^63: beyond it a conversion to a 64-bit integer is undefined.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(Value) || std::fabs(Value) >= limit)
        return -1;
    return static_cast<int32_t>(static_cast<int64_t>(std::trunc(Value)) & 0xFF);
}

void TFeatureDigitsItem::SetValueInDouble(double Value)
{
    const int32_t byte = ByteOfDouble(Value);
    // An unconvertible number leaves the value as it is. A converted one is still narrowed to the
    // field's width when SetValue stores it.
    if (byte >= 0)
        SetValue(byte);
}

void TFeatureDigitsItem::SetSavedValueInDouble(double Value)
{
    const int32_t byte = ByteOfDouble(Value);
    if (byte >= 0)
        SetSavedValue(byte);
}

// Returns the complete byte, not the field, and does not need a valid field. A result of 0 can
// also mean that there is no holder or that the byte was refused.
uint8_t TFeatureDigitsItem::GetRealByteValue() const
{
    uint8_t byte = 0;
    const TBaseDevFlagsHolder *holder = FlagsHolder();
    if (!holder || !holder->GetValue(FByteIndex, byte))
        return 0;
    return byte;
}

// ---------------------------------------------------------------- value names

void TFeatureDigitsItem::SetValueNameListsTable(TValueNameLists *Value)
{
    // Copies the contents into the item's own table and does not take over the pointer. Null and
    // the table itself are ignored.
    if (Value && Value != FValueNameTable && FValueNameTable)
        FValueNameTable->Assign(Value);
}

// Although const, this changes the selected group in the table on each call, so the table's
// selection follows the item asked last. The group field is used as a group ID, while the list
// field is an index within that group and is checked against its count.
TValueNameListsItem *TFeatureDigitsItem::SelectedValueNameListsItem() const
{
    if (!FValueNameTable)
        return nullptr;
    FValueNameTable->SetSelectedGroupID(FMySelectedVNLGroupIndexInTable);
    TSelectedGroupsListsItems *group = FValueNameTable->SelectedGroupListsItems();
    if (!group || FMySelectedValueNameListIndexInTable < 0 || FMySelectedValueNameListIndexInTable >= group->Count())
        return nullptr;
    return group->GetItem(FMySelectedValueNameListIndexInTable);
}

TValueNameList *TFeatureDigitsItem::SelectedValueNameList() const
{
    TValueNameListsItem *item = SelectedValueNameListsItem();
    return item ? item->ValueNameList() : nullptr;
}

// Gives an empty string when no list is selected or no entry has the value.
QString TFeatureDigitsItem::GetNameFromSelectedVNListByValue(double Value) const
{
    const TValueNameList *list = SelectedValueNameList();
    const TValueNameListItem *entry = list ? list->GetItemByValue(Value) : nullptr;
    return entry ? entry->Caption() : QString();
}

int32_t TFeatureDigitsItem::GetCodeFromSelectedVNListByValue(double Value) const
{
    const TValueNameList *list = SelectedValueNameList();
    const TValueNameListItem *entry = list ? list->GetItemByValue(Value) : nullptr;
    // 0 stands for no match too, so a caller cannot tell it from an entry whose code is 0.
    return entry ? entry->Code() : 0;
}

// Adds one name entry to the list of a group and creates that list if needed. When an existing
// list is found, GroupCaption is ignored. ForcedNewGroup skips the search, so several lists can
// carry the same GroupID. The answer is false without a table or when no list could be made.
bool TFeatureDigitsItem::AddNewValueNameListItemTo(int32_t GroupID, const QString &GroupCaption,
                                                   bool ForcedNewGroup, double Value, int32_t Code,
                                                   const QString &Caption)
{
    if (!FValueNameTable)
        return false;
    TValueNameList *list = ForcedNewGroup ? nullptr : FValueNameTable->GetValueNameListByGroupID(GroupID);
    if (!list) {
        TValueNameListsItem *holder = FValueNameTable->Add();
        list = holder ? holder->ValueNameList() : nullptr;
        if (!list)
            return false;
        list->SetGroupID(GroupID);
        list->SetCaption(GroupCaption);
    }
    TValueNameListItem *entry = list->Add();
    entry->SetValue(Value);
    entry->SetCode(Code);
    entry->SetCaption(Caption);
    return true;
}

// ---------------------------------------------------------------- TFeatureBitsItems

TFeatureBitsItems::TFeatureBitsItems(QObject *AOwner)
    : TFlagBitItems(AOwner, TMyCollectionItemClass::Of<TFeatureBitsItem>(),
                    qobject_cast<TBaseDevFeatureFlagsHolder *>(AOwner))
{
}

TBaseDevFeatureFlagsHolder *TFeatureBitsItems::FeatureFlagsHolderObj() const
{
    return qobject_cast<TBaseDevFeatureFlagsHolder *>(FlagsHolder());
}

void TFeatureBitsItems::SetFeatureFlagsHolderObj(TBaseDevFeatureFlagsHolder *Value)
{
    SetFlagsHolder(Value);
}

TFeatureBitsItem *TFeatureBitsItems::AddNewItem(uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn, bool Enabled,
                                                const QString &CaptionName)
{
    // The cast relies on the constructor, which registers TFeatureBitsItem as the item class of
    // this collection. InsertNewItem differs only in passing an index.
    return static_cast<TFeatureBitsItem *>(AddNewBitAt(std::nullopt, ByteIndex, BitIndex, UsedOn, Enabled, CaptionName));
}

TFeatureBitsItem *TFeatureBitsItems::InsertNewItem(int32_t Index, uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn,
                                                   bool Enabled, const QString &CaptionName)
{
    return static_cast<TFeatureBitsItem *>(AddNewBitAt(Index, ByteIndex, BitIndex, UsedOn, Enabled, CaptionName));
}

TFeatureBitsItem *TFeatureBitsItems::FoundItemByByteAndBitIndex(uint8_t ByteIndex, uint8_t BitIndex) const
{
    // The third part of a position is the field width, which digit items use; bit items are looked
    // up with 0.
    return static_cast<TFeatureBitsItem *>(FoundItemByPosition({ByteIndex, BitIndex, 0}));
}

TFeatureBitsItem *TFeatureBitsItems::FoundItemByByteBitID(int32_t ByteBitID) const
{
    return static_cast<TFeatureBitsItem *>(FoundBitByByteBitID(ByteBitID));
}

// ---------------------------------------------------------------- TFeatureDigitsItems

TFeatureDigitsItems::TFeatureDigitsItems(QObject *AOwner)
    : TFlagItems(AOwner, TMyCollectionItemClass::Of<TFeatureDigitsItem>(),
                 qobject_cast<TBaseDevFeatureFlagsHolder *>(AOwner))
{
}

TBaseDevFeatureFlagsHolder *TFeatureDigitsItems::FeatureFlagsHolderObj() const
{
    return qobject_cast<TBaseDevFeatureFlagsHolder *>(FlagsHolder());
}

void TFeatureDigitsItems::SetFeatureFlagsHolderObj(TBaseDevFeatureFlagsHolder *Value)
{
    SetFlagsHolder(Value);
}

// Common path of AddNewItem and InsertNewItem, which differ only in whether Index is set. The
// position goes to AddNewItemAt apart from the function that fills in the item, so both must be
// given the same byte, start bit and width.
TFeatureDigitsItem *TFeatureDigitsItems::NewDigit(std::optional<int32_t> Index, int32_t DigitID, uint8_t RWIndex, uint8_t ByteIndex,
                                                  uint8_t BitStartIndex, uint8_t BitsWidth, bool UsedOn,
                                                  bool Enabled, const QString &CaptionName)
{
    TFlagItem *item = AddNewItemAt(Index, {ByteIndex, BitStartIndex, BitsWidth}, [&](TFlagItem *Item) {
        auto *digit = static_cast<TFeatureDigitsItem *>(Item);
        digit->SetByteIndex(ByteIndex);
        digit->SetBitStartIndex(BitStartIndex);
        digit->SetBitsWidth(BitsWidth);
        digit->SetDigitID(DigitID);
        digit->SetRWIndex(RWIndex);
        digit->SetUsedOn(UsedOn);
        digit->SetEnabled(Enabled);
        digit->SetCaptionName(CaptionName);
    });
    return static_cast<TFeatureDigitsItem *>(item);
}

TFeatureDigitsItem *TFeatureDigitsItems::AddNewItem(int32_t DigitID, uint8_t RWIndex, uint8_t ByteIndex,
                                                    uint8_t BitStartIndex, uint8_t BitsWidth, bool UsedOn,
                                                    bool Enabled, const QString &CaptionName)
{
    return NewDigit(std::nullopt, DigitID, RWIndex, ByteIndex, BitStartIndex, BitsWidth, UsedOn, Enabled, CaptionName);
}

TFeatureDigitsItem *TFeatureDigitsItems::InsertNewItem(int32_t Index, int32_t DigitID, uint8_t RWIndex,
                                                       uint8_t ByteIndex, uint8_t BitStartIndex, uint8_t BitsWidth,
                                                       bool UsedOn, bool Enabled, const QString &CaptionName)
{
    return NewDigit(Index, DigitID, RWIndex, ByteIndex, BitStartIndex, BitsWidth, UsedOn, Enabled, CaptionName);
}

TFeatureDigitsItem *TFeatureDigitsItems::FoundItemByByteAndBitStartIndexAndBitsWidth(uint8_t ByteIndex,
                                                                                     uint8_t BitStartIndex,
                                                                                     uint8_t BitsWidth) const
{
    return static_cast<TFeatureDigitsItem *>(FoundItemByPosition({ByteIndex, BitStartIndex, BitsWidth}));
}

// Returns the first match in collection order, so a later item with the same DigitID is not
// reached. Items left at their initial ID are all found under -1.
TFeatureDigitsItem *TFeatureDigitsItems::FoundItemByDigitID(int32_t DigitID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->DigitID() == DigitID)
            return GetItem(i);
    return nullptr;
}

// InitValues sets the index to 0, so a search for 0 can also hit an item that was never given one.
TFeatureDigitsItem *TFeatureDigitsItems::FoundItemByRWIndex(uint8_t RWIndex) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->RWIndex() == RWIndex)
            return GetItem(i);
    return nullptr;
}

// Searches strictly after Index. To walk through all modified items, start with -1 and pass the
// index of each item found. Any negative Index starts at item 0; the last index or a higher one
// gives null.
TFeatureDigitsItem *TFeatureDigitsItems::StepNextModifieditem(int32_t Index) const
{
    if (Count() == 0 || Index >= Count() - 1)
        return nullptr;
    for (int32_t i = std::max(Index + 1, 0); i < Count(); ++i)
        if (GetItem(i)->Modified())
            return GetItem(i);
    return nullptr;
}

TFeatureDigitsItem *TFeatureDigitsItems::StepNextModifieditem(TFeatureDigitsItem *LastItem) const
{
    // Null gives null rather than the first modified item, so a walk cannot begin here. Only the
    // item's index is used, which makes sense for an item of this same collection.
    return LastItem ? StepNextModifieditem(LastItem->Index()) : nullptr;
}

// ---------------------------------------------------------------- TBaseDevFeatureFlagsHolder

void TBaseDevFeatureFlagsHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseDevFeatureFlagsHolder *>(Dest);
    // Another kind of target, or null, is left to the inherited AssignTo. A feature holder gets
    // the byte count and state flags directly, without events.
    if (!dest) {
        TBaseDevFlagsHolder::AssignTo(Dest);
        return;
    }
    dest->FByteCounts = FByteCounts;
    CopyStatesTo(dest);
}

void TBaseDevFeatureFlagsHolder::SetByteCounts(uint16_t Count)
{
    // A count of MaxByteCounts or more is ignored and the previous one stays. The stored bytes are
    // not touched, so lowering the count hides bytes without clearing them.
    if (Count != FByteCounts && Count < MaxByteCounts)
        FByteCounts = Count;
}

// Describes the default bytes in the same form as ValueCopy and SavedCopy, so the base's byte and
// bit writes, with their bracket and events, work on them unchanged.
TBaseDevFlagsHolder::TByteCopy TBaseDevFeatureFlagsHolder::DefaultCopy()
{
    return {[this](uint8_t i, uint8_t &v) { return GetDefaultByteValue(i, v); },
            [this](uint8_t i, uint8_t v) { return SetDefaultByteValue(i, v); },
            [this] { return RefreshDefaultState(); }};
}

bool TBaseDevFeatureFlagsHolder::GetDefaultValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool &BitValue) const
{
    // Builds just the reader, because DefaultCopy also holds setters and cannot be called from a
    // const method.
    return ReadCopyBit([this](uint8_t i, uint8_t &v) { return GetDefaultByteValue(i, v); }, ByteIndex,
                       BitIndexAtByte, BitValue);
}

bool TBaseDevFeatureFlagsHolder::SetDefaultValue(uint8_t ByteIndex, uint8_t ByteValue)
{
    return WriteCopyByte(DefaultCopy(), ByteIndex, ByteValue);
}

bool TBaseDevFeatureFlagsHolder::SetDefaultValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool BitValue)
{
    return WriteCopyBit(DefaultCopy(), ByteIndex, BitIndexAtByte, BitValue);
}

// ---------------------------------------------------------------- TDevFeatureFlagsHolder

TDevFeatureFlagsHolder::TDevFeatureFlagsHolder(QObject *AOwner)
    : TBaseDevFeatureFlagsHolder(AOwner), FFeatureFlagsBitsObj(new TFeatureBitsItems(this)),
      FFeatureFlagsDigitsObj(new TFeatureDigitsItems(this))
{
    // Inside a constructor the call cannot reach an override of a further derived class; the class
    // name makes that plain.
    TDevFeatureFlagsHolder::ClearValues();
    // Bytes 0..3 (the word) are usable on a holder that no device family configures.
    FByteCounts = 4;
}

TDevFeatureFlagsHolder::~TDevFeatureFlagsHolder()
{
    // Freed in the destructor body, while the word and array members still exist; these are
    // destroyed only after the body ends.
    delete FFeatureFlagsBitsObj;
    FFeatureFlagsBitsObj = nullptr;
    delete FFeatureFlagsDigitsObj;
    FFeatureFlagsDigitsObj = nullptr;
}

// The values are written straight into Dest without its setters. A target of another class, or the
// holder itself, skips the copy and goes to the base call.
void TDevFeatureFlagsHolder::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TDevFeatureFlagsHolder *>(Dest); dest && dest != this) {
        dest->FFeatureFlagsValue = FFeatureFlagsValue;
        dest->FDefaultFeatureFlagsValue = FDefaultFeatureFlagsValue;
        dest->FSavedFeatureFlagsValue = FSavedFeatureFlagsValue;
        dest->FUserFeatureFlagsValues = FUserFeatureFlagsValues;
        dest->FDefaultUserFeatureFlagsValues = FDefaultUserFeatureFlagsValues;
        dest->FSavedUserFeatureFlagsValues = FSavedUserFeatureFlagsValues;
        dest->FFeatureFlagsBitsObj->Assign(FFeatureFlagsBitsObj);
        dest->FFeatureFlagsDigitsObj->Assign(FFeatureFlagsDigitsObj);
    }
    // Runs last, so the state flags of Dest end up equal to this holder's, whatever assigning the
    // items did to them.
    TBaseDevFeatureFlagsHolder::AssignTo(Dest);
}

// An equal word returns early, so the downloaded state survives a repeated write.
void TDevFeatureFlagsHolder::SetFeatureFlagsValue(uint32_t Value)
{
    if (Value == FFeatureFlagsValue)
        return;
    WithinUpdate(*this, [&] {
        SetDownloadedOk(false);
        FFeatureFlagsValue = Value;
        // Must follow the assignment: OnValueChanged goes out at once, and its handlers have to
        // read the new word. It is sent again when the outermost bracket closes.
        DoValueChanged();
    });
}

// Unlike SetFeatureFlagsValue, this raises only OnChanged and leaves the downloaded state alone.
void TDevFeatureFlagsHolder::StoreWord(uint32_t &Field, uint32_t Value)
{
    if (Value == Field)
        return;
    Field = Value;
    DoChanged();
}

void TDevFeatureFlagsHolder::SetFeatureFlagsBits(TFeatureBitsItems *Value)
{
    if (Value && Value != FFeatureFlagsBitsObj)
        FFeatureFlagsBitsObj->Assign(Value);
}

void TDevFeatureFlagsHolder::SetFeatureFlagsDigits(TFeatureDigitsItems *Value)
{
    if (Value && Value != FFeatureFlagsDigitsObj)
        FFeatureFlagsDigitsObj->Assign(Value);
}

QList<TFlagItems *> TDevFeatureFlagsHolder::ItemCollections() const
{
    // The base opens, updates and closes the collections in this order.
    return {FFeatureFlagsBitsObj, FFeatureFlagsDigitsObj};
}

// Zeroes all three copies without events. The byte count and the state flags, such as Valid and
// ValueChanged, keep their previous settings.
void TDevFeatureFlagsHolder::ClearValues()
{
    FFeatureFlagsValue = 0;
    FDefaultFeatureFlagsValue = 0;
    FSavedFeatureFlagsValue = 0;
    FUserFeatureFlagsValues.fill(0);
    FDefaultUserFeatureFlagsValues.fill(0);
    FSavedUserFeatureFlagsValues = FUserFeatureFlagsValues;
}

// ---------------------------------------------------------------- byte storage

bool TDevFeatureFlagsHolder::ReadCopyByte(uint32_t Word, const TUserFeaturesValuesType &Array, uint8_t Index,
                                          uint8_t &Value) const
{
    // With word 0x11223344, index 1 gives 0x33, while index 6 reads array element 2. No range is
    // checked here, so the callers must refuse bad indices first.
    if (Index <= 3)
        Value = ByteOfWord(Word, Index);
    else
        Value = Array[Index - 4];
    return true;
}

bool TDevFeatureFlagsHolder::GetByteValue(uint8_t Index, uint8_t &Value) const
{
    // The value copy honours the byte count even for the word, while the saved and default copies
    // accept bytes 0 to 3 regardless. With a count of 2, byte 3 is refused here but readable
    // there. On refusal && stops before the read, so Value is not written.
    return Index < FByteCounts && ReadCopyByte(FFeatureFlagsValue, FUserFeatureFlagsValues, Index, Value);
}

bool TDevFeatureFlagsHolder::GetSavedByteValue(uint8_t Index, uint8_t &Value) const
{
    return (Index <= 3 || Index < FByteCounts) &&
           ReadCopyByte(FSavedFeatureFlagsValue, FSavedUserFeatureFlagsValues, Index, Value);
}

bool TDevFeatureFlagsHolder::GetDefaultByteValue(uint8_t Index, uint8_t &Value) const
{
    return (Index <= 3 || Index < FByteCounts) &&
           ReadCopyByte(FDefaultFeatureFlagsValue, FDefaultUserFeatureFlagsValues, Index, Value);
}

bool TDevFeatureFlagsHolder::SetByteValue(uint8_t Index, uint8_t Value)
{
    if (Index >= FByteCounts)
        return false;
    if (Index <= 3) {
        // Writing 0xAA to byte 1 of 0x11223344 passes on 0x1122AA44. The bracket, the downloaded
        // state and the events are handled by that setter.
        SetFeatureFlagsValue(WordWithByte(FFeatureFlagsValue, Index, Value));
        return true;
    }
    // Array bytes have no setter of their own, so the steps of SetFeatureFlagsValue are repeated
    // here in the same order.
    WithinUpdate(*this, [&] {
        SetDownloadedOk(false);
        FUserFeatureFlagsValues[Index - 4] = Value;
        DoValueChanged();
    });
    return true;
}

// Writes one byte of the saved or default array. Index must be at least 4, which both callers
// ensure; only the upper limit is checked here.
bool TDevFeatureFlagsHolder::WriteArrayByte(TUserFeaturesValuesType &Array, uint8_t Index, uint8_t Value)
{
    if (Index >= FByteCounts)
        return false;
    WithinUpdate(*this, [&] {
        Array[Index - 4] = Value;
        DoValueChanged();
    });
    return true;
}

bool TDevFeatureFlagsHolder::SetSavedByteValue(uint8_t Index, uint8_t Value)
{
    // Only the array part depends on the byte count; bytes 0 to 3 are accepted always.
    if (Index > 3)
        return WriteArrayByte(FSavedUserFeatureFlagsValues, Index, Value);
    SetSavedFeatureFlagsValue(WordWithByte(FSavedFeatureFlagsValue, Index, Value));
    return true;
}

bool TDevFeatureFlagsHolder::SetDefaultByteValue(uint8_t Index, uint8_t Value)
{
    if (Index > 3)
        return WriteArrayByte(FDefaultUserFeatureFlagsValues, Index, Value);
    SetDefaultFeatureFlagsValue(WordWithByte(FDefaultFeatureFlagsValue, Index, Value));
    return true;
}

// ---------------------------------------------------------------- copies and state

void TDevFeatureFlagsHolder::CopyToValue(uint32_t Word, const TUserFeaturesValuesType &Array)
{
    WithinUpdate(*this, [&] {
        SetFeatureFlagsValue(Word);
        // The array is copied whole, including bytes beyond the current count.
        FUserFeatureFlagsValues = Array;
        // CopyAndRefresh refreshes once more after this copy. The second pass finds the same
        // result, and StoreState then stores and reports nothing.
        RefreshValueState();
    });
}

void TDevFeatureFlagsHolder::CopySavedToValue()
{
    CopyToValue(FSavedFeatureFlagsValue, FSavedUserFeatureFlagsValues);
}

void TDevFeatureFlagsHolder::CopyDefaultToValue()
{
    CopyToValue(FDefaultFeatureFlagsValue, FDefaultUserFeatureFlagsValues);
}

void TDevFeatureFlagsHolder::CopyValueToSaved()
{
    WithinUpdate(*this, [this] {
        SetSavedFeatureFlagsValue(FFeatureFlagsValue);
        FSavedUserFeatureFlagsValues = FUserFeatureFlagsValues;
        // Once the current value is the saved one, no item counts as modified any more, so the
        // marks of both collections are cleared in the same bracket.
        FFeatureFlagsBitsObj->SetAllItemModifyState(false);
        FFeatureFlagsDigitsObj->SetAllItemModifyState(false);
        RefreshValueState();
    });
}

// Compares the whole word, then the array bytes below the byte count, stopping at the first
// difference. With a count of 6 these are elements 0 and 1; with 4 or less the word alone decides.
// Both flags are stored through StoreState, so an unchanged result raises no event, and inside a
// bracket two changes still give one OnChanged.
bool TDevFeatureFlagsHolder::RefreshValueState()
{
    SetValid(true);
    bool differs = FSavedFeatureFlagsValue != FFeatureFlagsValue;
    for (int i = 4; !differs && i < FByteCounts; ++i)
        differs = FUserFeatureFlagsValues[i - 4] != FSavedUserFeatureFlagsValues[i - 4];
    SetValueChangedState(differs);
    return true;
}

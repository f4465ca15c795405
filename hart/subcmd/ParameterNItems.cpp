/*
 * Stores 16-bit values by parameter number and gives access to them as words, bytes or bits. Byte
 * and bit writes read the present value, replace their part and end in the word setter, which
 * skips equal values, marks the value valid and reports the change. The table finds rows by
 * parameter number and fills new and updated ones through FillRow. The holder creates the table
 * and the bit collection over it in AfterConstruction, which has to run before contents are
 * assigned to the holder.
 */
#include "ParameterNItems.h"

#include "WithinUpdate.h"

// ---------------------------------------------------------------- TParameterNItem

void TParameterNItem::InitValues()
{
    TBaseTableItem::InitValues();
    FParamNum = 0;
    FParamValue = 0;
}

void TParameterNItem::AssignTo(TPersistent *Dest)
{
    if (auto *d = qobject_cast<TParameterNItem *>(Dest)) {
        d->FParamNum = FParamNum;
        d->FParamValue = FParamValue;
        d->Changed(false);
    }
    TBaseTableItem::AssignTo(Dest);
}

void TParameterNItem::ClearItemValue()
{
    WithinUpdate(*this, [&] {
        TBaseTableItem::ClearItemValue();
        // Written directly, because SetValue would mark the value valid again.
        FParamValue = 0;
        ValueChanged();
    });
}

void TParameterNItem::SetParameterNum(uint8_t Value)
{
    if (Value == FParamNum)
        return;
    FParamNum = Value;
    Changed(false);
}

void TParameterNItem::SetValue(uint16_t Value)
{
    // An equal value leaves the valid flag alone too. A fresh row already holds 0, so storing 0
    // does not mark it valid here; FillRow sets the flag separately for that case.
    if (Value == FParamValue)
        return;
    WithinUpdate(*this, [&] {
        FParamValue = Value;
        SetValueOkValid(true);
        ValueChanged();
    });
}

bool TParameterNItem::SetByteValue(uint8_t aByteIndex, uint8_t aByteValue)
{
    if (aByteIndex > 1)
        return false;
    const int shift = 8 * aByteIndex;
    // Clears the chosen byte and puts the new one in its place: 0x1234 with byte 1 set to 0xAB
    // becomes 0x0034 | 0xAB00 = 0xAB34.
    SetValue(uint16_t((FParamValue & ~(0xFF << shift)) | (aByteValue << shift)));
    return true;
}

bool TParameterNItem::GetByteValue(uint8_t aByteIndex, uint8_t &aByteValue) const
{
    if (aByteIndex > 1)
        return false;
    // The cast drops what lies above the chosen byte: 0x1234 gives 0x34 for byte 0 and 0x12 for
    // byte 1.
    aByteValue = uint8_t(FParamValue >> (8 * aByteIndex));
    return true;
}

bool TParameterNItem::SetValue(uint8_t aByteIndex, uint8_t aByteValue)
{
    bool ok = false;
    WithinUpdate(*this, [&] {
        uint8_t old = 0;
        GetByteValue(aByteIndex, old);
        ok = SetByteValue(aByteIndex, aByteValue);
        if (!ok)
            return;
        // Runs even when the byte is unchanged, a case in which the word setter returns early.
        RefreshValueValidState();
        if (old != aByteValue)
            ValueChanged();
    });
    return ok;
}

bool TParameterNItem::SetValue(uint8_t aByteIndex, uint8_t aBitIndexAtByte, bool aBitValue)
{
    bool ok = false;
    WithinUpdate(*this, [&] {
        uint8_t byte = 0;
        // Without the limit on the bit index, bit 8 would give a mask of 0 after the cast, and the
        // call would report success with nothing written.
        if (aBitIndexAtByte > 7 || !GetByteValue(aByteIndex, byte))
            return;
        const uint8_t mask = uint8_t(1u << aBitIndexAtByte);
        const bool old = (byte & mask) != 0;
        // Bit 3 has the mask 0x08: byte 0x12 becomes 0x1A when it is set, and 0x1A goes back to
        // 0x12 when it is cleared.
        ok = SetByteValue(aByteIndex, aBitValue ? uint8_t(byte | mask) : uint8_t(byte & ~mask));
        if (!ok)
            return;
        RefreshValueValidState();
        if (old != aBitValue)
            ValueChanged();
    });
    return ok;
}

bool TParameterNItem::GetValue(uint8_t aByteIndex, uint8_t aBitIndexAtByte, bool &aBitValue) const
{
    uint8_t byte = 0;
    if (aBitIndexAtByte > 7 || !GetByteValue(aByteIndex, byte))
        return false;
    aBitValue = (byte >> aBitIndexAtByte) & 1u;
    return true;
}

// ---------------------------------------------------------------- TParameterNItems

TParameterNItems::TParameterNItems(QObject *AOwner)
    : TBaseTableItems(AOwner, TMyCollectionItemClass::Of<TParameterNItem>())
{
}

// Delivered from this destructor body, while the object is still a TParameterNItems and not yet
// reduced to its base.
TParameterNItems::~TParameterNItems() { DeliverBeforeDestroy(); }

void TParameterNItems::Assign(TPersistent *Source)
{
    if (auto *s = qobject_cast<TParameterNItems *>(Source))
        FAddNewItemATUpdateNotFound = s->FAddNewItemATUpdateNotFound;
    TBaseTableItems::Assign(Source);
}

bool TParameterNItems::InitNewItem(TBaseTableItem *Item)
{
    if (!Item)
        return false;
    Item->BeginUpdate();
    Item->EndUpdate();
    return true;
}

// Rows with the same number can exist, as AddNewItem does not test for them; the later ones are
// then out of reach of UpdateItem and of the bit items.
TParameterNItem *TParameterNItems::FoundItemByParameterNum(uint8_t aParameterNum) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TParameterNItem *row = GetItem(i); row && row->ParameterNum() == aParameterNum)
            return row;
    return nullptr;
}

void TParameterNItems::FillRow(TParameterNItem *Row, int32_t aNoIndex, uint8_t aParameterNum, uint16_t aValue)
{
    WithinUpdate(*Row, [&] {
        Row->SetNoIndex(aNoIndex);
        Row->SetParameterNum(aParameterNum);
        Row->SetValue(aValue);
        Row->SetValueOkValid(true);
    });
}

TParameterNItem *TParameterNItems::AddNewItem(int32_t aNoIndex, uint8_t aParameterNum, uint16_t aValue)
{
    TParameterNItem *row = Add();
    if (row)
        FillRow(row, aNoIndex, aParameterNum, aValue);
    return row;
}

TParameterNItem *TParameterNItems::AddNewItem(uint8_t aParameterNum, uint16_t aValue)
{
    // Count() is read before the row is added, so the fourth row gets number 4.
    return AddNewItem(Count() + 1, aParameterNum, aValue);
}

TParameterNItem *TParameterNItems::InsertNewItem(int32_t aIndex, int32_t aNoIndex, uint8_t aParameterNum,
                                                 uint16_t aValue)
{
    TParameterNItem *row = Insert(aIndex);
    if (row)
        FillRow(row, aNoIndex, aParameterNum, aValue);
    return row;
}

TParameterNItem *TParameterNItems::InsertNewItem(int32_t aIndex, uint8_t aParameterNum, uint16_t aValue)
{
    // The row number follows the count and not the position: a row inserted at index 0 of a table
    // with three rows is numbered 4.
    return InsertNewItem(aIndex, Count() + 1, aParameterNum, aValue);
}

bool TParameterNItems::UpdateItem(int32_t aIndex, int32_t aNoIndex, uint8_t aParameterNum, uint16_t aValue)
{
    Q_UNUSED(aIndex);
    TParameterNItem *row = FoundItemByParameterNum(aParameterNum);
    if (!row && FAddNewItemATUpdateNotFound)
        row = Add();
    if (!row)
        return false;
    FillRow(row, aNoIndex, aParameterNum, aValue);
    return true;
}

bool TParameterNItems::UpdateItem(int32_t aIndex, uint8_t aParameterNum, uint16_t aValue)
{
    return UpdateItem(aIndex, -2, aParameterNum, aValue);
}

// ---------------------------------------------------------------- TParameterNHolderToSubCommandEngine

TParameterNHolderToSubCommandEngine::TParameterNHolderToSubCommandEngine(QObject *AOwner)
    : TBaseTableHolder(AOwner)
{
}

TParameterNHolderToSubCommandEngine::~TParameterNHolderToSubCommandEngine()
{
    // The bit collection is a child of the table and has to go first; deleting the table would
    // free it as well, and the second delete would hit freed memory.
    delete FParameterNTableBitsItemsObj;
    FParameterNTableBitsItemsObj = nullptr;
    delete FParamterNTable;
    FParamterNTable = nullptr;
}

void TParameterNHolderToSubCommandEngine::AfterConstruction()
{
    TBaseTableHolder::AfterConstruction();
    FParamterNTable = new TParameterNItems(this);
    // Owned by the table, so that the bits read this table.
    FParameterNTableBitsItemsObj = new TParameterNBitsItems(FParamterNTable);
}

void TParameterNHolderToSubCommandEngine::SetParameterNTable(TParameterNItems *Value)
{
    // The contents are copied and the passed table is not taken over. Keeping the own table object
    // also keeps the references that the bit items hold to it.
    if (Value && Value != FParamterNTable)
        FParamterNTable->Assign(Value);
}

void TParameterNHolderToSubCommandEngine::SetParameterNTableBits(TParameterNBitsItems *Value)
{
    if (Value && Value != FParameterNTableBitsItemsObj)
        FParameterNTableBitsItemsObj->Assign(Value);
}

bool TParameterNHolderToSubCommandEngine::GetEnabled() const { return FParamterNTable && FParamterNTable->Enabled(); }

void TParameterNHolderToSubCommandEngine::SetEnabled(bool Value)
{
    if (FParamterNTable)
        FParamterNTable->SetEnabled(Value);
}

void TParameterNHolderToSubCommandEngine::RegisterLink(TBaseTableEventLinks *Link)
{
    if (FParamterNTable)
        FParamterNTable->RegisterLink(Link);
}

void TParameterNHolderToSubCommandEngine::UnRegisterLink(TBaseTableEventLinks *Link)
{
    if (FParamterNTable)
        FParamterNTable->UnRegisterLink(Link);
}

void TParameterNHolderToSubCommandEngine::Assign(TPersistent *Source)
{
    if (auto *s = qobject_cast<TParameterNHolderToSubCommandEngine *>(Source)) {
        FParamterNTable->Assign(s->FParamterNTable);
        // The copied bits go on reading this holder's table, which has just received the same
        // parameters.
        FParameterNTableBitsItemsObj->Assign(s->FParameterNTableBitsItemsObj);
        SetEnabled(s->GetEnabled());
        return;
    }
    TBaseTableHolder::Assign(Source);
}

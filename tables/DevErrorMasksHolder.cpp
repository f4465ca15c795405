/*
 * Extends the generic flag bits with an error class, a read-only mark and a hint text, and ties
 * them to an error-masks holder. A bit reaches its holder by way of its collection, so a bit
 * without one has none. AddNewItem and InsertNewItem both end in NewBit, which hands the extra
 * fields to the base class's AddNewBitAt as a callback. The lookups and casts narrow base class
 * results to the types used here.
 */
#include "DevErrorMasksHolder.h"

// ---------------------------------------------------------------- TErrorMasksBitsItem

void TErrorMasksBitsItem::InitValues()
{
    // The base defaults come first. The fields below are then written directly, not through the
    // setters, so Store does not run for them.
    TFlagBitItem::InitValues();
    FReadOnly = false;
    FErrorClassID = -1;
    FCommentHintInfoStr.clear();
}

void TErrorMasksBitsItem::CopyFieldsTo(TFlagItem *Dest) const
{
    TFlagBitItem::CopyFieldsTo(Dest);
    // The cast is unchecked: Dest has to be a TErrorMasksBitsItem. A field added to this class
    // needs its own line here, or copies will lack it.
    auto *dest = static_cast<TErrorMasksBitsItem *>(Dest);
    dest->FReadOnly = FReadOnly;
    dest->FErrorClassID = FErrorClassID;
    dest->FCommentHintInfoStr = FCommentHintInfoStr;
}

TBaseDevFlagsHolder *TErrorMasksBitsItem::FlagsHolder() const
{
    auto *collection = qobject_cast<TErrorMasksBitsItems *>(Collection());
    return collection ? collection->FlagsHolder() : nullptr;
}

void TErrorMasksBitsItem::SetFlagsHolder(TBaseDevFlagsHolder *Value)
{
    // Without a TErrorMasksBitsItems collection the value is dropped silently, and FlagsHolder()
    // keeps returning null.
    if (auto *collection = qobject_cast<TErrorMasksBitsItems *>(Collection()))
        collection->SetFlagsHolder(Value);
}

TBaseDevErrorMasksHolder *TErrorMasksBitsItem::ErrorMasksHolderObj() const
{
    // Also null when the collection has a flags holder of another kind, so null here does not
    // prove that FlagsHolder() is null.
    return qobject_cast<TBaseDevErrorMasksHolder *>(FlagsHolder());
}

void TErrorMasksBitsItem::SetErrorMasksHolderObj(TBaseDevErrorMasksHolder *Value)
{
    SetFlagsHolder(Value);
}

// ---------------------------------------------------------------- TErrorMasksBitsItems

TErrorMasksBitsItems::TErrorMasksBitsItems(QObject *AOwner)
    : TFlagBitItems(AOwner, TMyCollectionItemClass::Of<TErrorMasksBitsItem>(),
                    qobject_cast<TBaseDevErrorMasksHolder *>(AOwner))
{
}

TBaseDevErrorMasksHolder *TErrorMasksBitsItems::ErrorMasksHolderObj() const
{
    return qobject_cast<TBaseDevErrorMasksHolder *>(FlagsHolder());
}

void TErrorMasksBitsItems::SetErrorMasksHolderObj(TBaseDevErrorMasksHolder *Value)
{
    SetFlagsHolder(Value);
}

TErrorMasksBitsItem *TErrorMasksBitsItems::AddNewItem(uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn, bool Enabled,
                                                      const QString &CaptionName, const QString &CommentHintInfo,
                                                      int32_t ErrorClassID)
{
    return NewBit(std::nullopt, ByteIndex, BitIndex, UsedOn, Enabled, CaptionName, CommentHintInfo, ErrorClassID);
}

TErrorMasksBitsItem *TErrorMasksBitsItems::InsertNewItem(int32_t Index, uint8_t ByteIndex, uint8_t BitIndex,
                                                         bool UsedOn, bool Enabled, const QString &CaptionName,
                                                         const QString &CommentHintInfo, int32_t ErrorClassID)
{
    return NewBit(Index, ByteIndex, BitIndex, UsedOn, Enabled, CaptionName, CommentHintInfo, ErrorClassID);
}

TErrorMasksBitsItem *TErrorMasksBitsItems::NewBit(std::optional<int32_t> Index, uint8_t ByteIndex, uint8_t BitIndex,
                                                  bool UsedOn, bool Enabled, const QString &CaptionName,
                                                  const QString &CommentHintInfo, int32_t ErrorClassID)
{
    // The lambda captures the parameters by reference, so it may run only while NewBit is running
    // and must not be stored for later.
    auto extra = [&](TFlagBitItem *Item) {
        auto *bit = static_cast<TErrorMasksBitsItem *>(Item);
        bit->SetErrorClassID(ErrorClassID);
        bit->SetCommentHintInfo(CommentHintInfo);
    };
    return static_cast<TErrorMasksBitsItem *>(
        AddNewBitAt(Index, ByteIndex, BitIndex, UsedOn, Enabled, CaptionName, extra));
}

TErrorMasksBitsItem *TErrorMasksBitsItems::FoundItemByByteAndBitIndex(uint8_t ByteIndex, uint8_t BitIndex) const
{
    // The third part of the position is fixed at 0: byte 2, bit 3 is looked up as {2, 3, 0}. A
    // null result stays null through the cast.
    return static_cast<TErrorMasksBitsItem *>(FoundItemByPosition({ByteIndex, BitIndex, 0}));
}

TErrorMasksBitsItem *TErrorMasksBitsItems::FoundItemByByteBitID(int32_t ByteBitID) const
{
    return static_cast<TErrorMasksBitsItem *>(FoundBitByByteBitID(ByteBitID));
}

// ---------------------------------------------------------------- TBaseDevErrorMasksHolder

void TBaseDevErrorMasksHolder::AssignTo(TPersistent *Dest)
{
    // A null Dest also fails this cast and goes to the base class.
    auto *dest = dynamic_cast<TBaseDevErrorMasksHolder *>(Dest);
    if (!dest) {
        TBaseDevFlagsHolder::AssignTo(Dest);
        return;
    }
    CopyStatesTo(dest);
}


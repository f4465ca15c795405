#pragma once

#include "DevFlagsHolderBase.h"
#include "FlagItems.h"

#include <cstdint>

class TBaseDevErrorMasksHolder;

using TErrorMasksBitsItemEventLink = TBaseItemEventLink;

// One named bit of an error mask (bit ByteIndex * 8 + BitIndex of the 32-bit mask),
// with its error class and a longer explanation for the hint. ReadOnly is not
// enforced here: the check box refuses user changes of read-only bits.
// The item's holder is that of its collection.
class TErrorMasksBitsItem : public TFlagBitItem
{
    Q_OBJECT
public:
    // The holder of the item's collection; nil outside a TErrorMasksBitsItems.
    TBaseDevErrorMasksHolder *ErrorMasksHolderObj() const;
    // Sets the holder of the item's collection, and so of all its items.
    void SetErrorMasksHolderObj(TBaseDevErrorMasksHolder *Value);
    TBaseDevFlagsHolder *FlagsHolder() const override;
    void SetFlagsHolder(TBaseDevFlagsHolder *Value) override;

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { Store(FReadOnly, Value); }
    // -1: none.
    int32_t ErrorClassID() const { return FErrorClassID; }
    void SetErrorClassID(int32_t Value) { Store(FErrorClassID, Value); }
    QString CommentHintInfo() const { return FCommentHintInfoStr; }
    void SetCommentHintInfo(const QString &Value) { Store(FCommentHintInfoStr, Value); }

protected:
    void InitValues() override;
    void CopyFieldsTo(TFlagItem *Dest) const override;

private:
    bool FReadOnly = false;
    int32_t FErrorClassID = -1;
    QString FCommentHintInfoStr;
};

class TErrorMasksBitsItemsEventLink : public TFlagItemsEventLink
{
    Q_OBJECT
public:
    explicit TErrorMasksBitsItemsEventLink(QObject *AOwner = nullptr) : TFlagItemsEventLink(AOwner) {}
};

// The named bits of an error-masks holder; one item per byte and bit.
class TErrorMasksBitsItems : public TFlagBitItems
{
    Q_OBJECT
public:
    // The holder is AOwner when it is an error-masks holder.
    explicit TErrorMasksBitsItems(QObject *AOwner);

    TBaseDevErrorMasksHolder *ErrorMasksHolderObj() const;
    void SetErrorMasksHolderObj(TBaseDevErrorMasksHolder *Value);

    TErrorMasksBitsItem *GetItem(int32_t Index) const
    {
        return static_cast<TErrorMasksBitsItem *>(TFlagItems::GetItem(Index));
    }
    TErrorMasksBitsItem *Add() { return static_cast<TErrorMasksBitsItem *>(TFlagItems::Add()); }
    TErrorMasksBitsItem *Insert(int32_t Index) { return static_cast<TErrorMasksBitsItem *>(TFlagItems::Insert(Index)); }
    TErrorMasksBitsItem *FirstItem() const { return GetItem(0); }
    TErrorMasksBitsItem *LastItem() const { return GetItem(Count() - 1); }

    TErrorMasksBitsItem *AddNewItem(uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn, bool Enabled,
                                    const QString &CaptionName, const QString &CommentHintInfo, int32_t ErrorClassID);
    TErrorMasksBitsItem *InsertNewItem(int32_t Index, uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn, bool Enabled,
                                       const QString &CaptionName, const QString &CommentHintInfo,
                                       int32_t ErrorClassID);
    TErrorMasksBitsItem *FoundItemByByteAndBitIndex(uint8_t ByteIndex, uint8_t BitIndex) const;
    TErrorMasksBitsItem *FoundItemByByteBitID(int32_t ByteBitID) const;

private:
    TErrorMasksBitsItem *NewBit(std::optional<int32_t> Index, uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn,
                                bool Enabled, const QString &CaptionName, const QString &CommentHintInfo,
                                int32_t ErrorClassID);
};

class TBaseDevErrorMasksEventLink : public TBaseDevFlagsEventLink
{
    Q_OBJECT
public:
    explicit TBaseDevErrorMasksEventLink(QObject *AOwner = nullptr) : TBaseDevFlagsEventLink(AOwner) {}
};

// One 32-bit error mask of a device: bytes 0..3 of the current and saved value
// (no default bytes), the states and events of TBaseDevFlagsHolder, and its own
// handlers called after the links.
class TBaseDevErrorMasksHolder : public TBaseDevFlagsHolder
{
    Q_OBJECT
public:
    explicit TBaseDevErrorMasksHolder(QObject *AOwner = nullptr) : TBaseDevFlagsHolder(AOwner) {}

    // Into another error-masks holder: the five states, without events. Other
    // destinations: the component's assignment.
    void AssignTo(TPersistent *Dest) override;

    void RegisterLink(TBaseDevErrorMasksEventLink *Link) { RegisterFlagsLink(Link); }
    void UnRegisterLink(TBaseDevErrorMasksEventLink *Link) { UnRegisterFlagsLink(Link); }

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }
    const TNotifyEvent &OnValueChanged() const { return FOnValueChanged; }
    void SetOnValueChanged(TNotifyEvent Value) { FOnValueChanged = std::move(Value); }
};


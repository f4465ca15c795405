#pragma once

#include "CompPHSettings.h"
#include "DevFlagsHolderBase.h"
#include "FlagItems.h"
#include "ParamHolderMultiParamToComponent.h"
#include "ParamItemBinding.h"
#include "ParameterHolderV3.h"

#include <QPointer>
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

// The error-masks holder that stores the three masks and owns the named bits.
//
// Mirror: while a V3 item (ErrorMasksParamID, ErrorMasksParamDigit in the bound
// ParameterHolder) is bound, the item is the real store: the masks are written
// into it as unsigned decimal texts (value, default, saved) and read back by
// parsing its texts in the user's number format, so a text the item refuses
// leaves the mask reading what the item kept. Binding an item replaces the
// stored masks with the item's. Without an item the stored copies are the store.
//
// Use mode: EnabledUsedModeSettings may tie Enabled to a second V3 item; outside
// tcpeUMode_Off callers cannot set Enabled.
//
// Switching ParameterHolderUsedOn off forgets the holder; after switching it on
// again a holder has to be set anew. The V3 holder and the bound items are
// watched: when they go they are forgotten without being called.
class TDevErrorMasksHolder : public TBaseDevErrorMasksHolder, public IParamHolderMultiParamToComponent
{
    Q_OBJECT
public:
    explicit TDevErrorMasksHolder(QObject *AOwner = nullptr);
    ~TDevErrorMasksHolder() override;

    // Into another such holder: its stored masks := these masks, the bits and the
    // use-mode settings copied, the masks written into its mirror item, then the
    // base copy of the states.
    void AssignTo(TPersistent *Dest) override;
    // Refused while use-mode settings with a mode other than tcpeUMode_Off are set.
    void SetEnabled(bool Value) override;

    // The mask, through the mirror item when one is bound. A changed value, inside a
    // bracket: DownloadedOk := false, stored, written into the item, DoValueChanged.
    uint32_t ErrorMasksValue() const;
    void SetErrorMasksValue(uint32_t Value);
    // A changed value is stored, written into the item's default (saved) text, DoChanged.
    uint32_t DefaultErrorMasksValue() const;
    void SetDefaultErrorMasksValue(uint32_t Value);
    uint32_t SavedErrorMasksValue() const;
    void SetSavedErrorMasksValue(uint32_t Value);

    TErrorMasksBitsItems *ErrorMasksBits() const { return FErrorMasksBitsObj; }
    // Copies another, non-nil collection into the owned one.
    void SetErrorMasksBits(TErrorMasksBitsItems *Value);

    TParameterHolderV3 *ParameterHolder() const { return FParameterHolder.data(); }
    void SetParameterHolder(TParameterHolderV3 *Value) override;
    bool ParameterHolderUsedOn() const { return FUsedParameterHolder; }
    void SetParameterHolderUsedOn(bool Value) override;
    TParameterHolderV3 *GetParameterHolder() const override { return ParameterHolder(); }
    bool GetParameterHolderUsedOn() const override { return ParameterHolderUsedOn(); }

    int32_t ErrorMasksParamID() const { return FMirror.ParameterNumberID(); }
    void SetErrorMasksParamID(int32_t Value);
    TParamDigitSType ErrorMasksParamDigit() const { return FMirror.ParameterDigit(); }
    void SetErrorMasksParamDigit(TParamDigitSType Value);
    // The bound mirror item and use-mode item (nil when none).
    TBaseParamItem *ErrorMasksParamItem() const { return FMirror.Item(); }
    // The bound item holds no value of the device's: the read that was to bring the mask
    // ended early (TBaseParamItem::ValueNotRead). The holder's links hear when this changes.
    // (A mask the device does not hold counts as not read too.)
    bool ValueNotRead() const;
    // The device does not hold the mask: its boxes take no input.
    bool ValueNotHeld() const;
    TBaseParamItem *EnabledUsedModeSettingsParamItem() const { return FUseModeItem.Item(); }

    // The holder's own settings after construction; another object may be set
    // (not owned), or nil.
    TCompPHSEnabledUsedMode *EnabledUsedModeSettings() const { return FEnabledUsedModeSettings.data(); }
    void SetEnabledUsedModeSettings(TCompPHSEnabledUsedMode *Value);

    // The three stored masks := 0.
    void ClearValues() override;
    // Bytes 0..3 of the mask (saved mask); other indices are refused.
    bool SetByteValue(uint8_t Index, uint8_t Value) override;
    bool GetByteValue(uint8_t Index, uint8_t &Value) const override;
    bool SetSavedByteValue(uint8_t Index, uint8_t Value) override;
    bool GetSavedByteValue(uint8_t Index, uint8_t &Value) const override;
    void CopySavedToValue() override;
    void CopyDefaultToValue() override;
    // Also clears every bit's Modified.
    void CopyValueToSaved() override;
    bool RefreshValueState() override;

protected:
    QList<TFlagItems *> ItemCollections() const override;

private:
    void ResolveBindings();
    void ResolveMirror();
    void ResolveUseModeItem();
    // Moves the mirror to Item; a new item's texts replace the stored masks.
    void BindMirror(TBaseParamItem *Item);
    void ReadMasksFromMirror();
    // Tells the links when the mirror item's not-read state has changed.
    void FollowMirrorNotRead();
    void ForgetParameterHolder();
    void ApplyEnabledUsedMode();
    void CopyMasksTo(TDevErrorMasksHolder *Dest) const;

    uint32_t FErrorMasksValue = 0;
    uint32_t FDefaultErrorMasksValue = 0;
    uint32_t FSavedErrorMasksValue = 0;
    TErrorMasksBitsItems *FErrorMasksBitsObj = nullptr; // owned (Qt child)
    QPointer<TParameterHolderV3> FParameterHolder;
    bool FUsedParameterHolder = true;
    bool FMirrorNotRead = false;
    TParameterItemsPHV3EventLink *FPHItemsLink = nullptr; // owned (Qt child)
    TParamItemBinding FMirror;
    TParamItemBinding FUseModeItem;
    QPointer<TCompPHSEnabledUsedMode> FEnabledUsedModeSettings;
    TCompPHSettingsEventLink *FEnabledUsedModeSettingsLink = nullptr; // owned (Qt child)
};

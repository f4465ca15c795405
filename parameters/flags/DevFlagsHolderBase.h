#pragma once

#include "BaseEventLink.h"
#include "EventLinkList.h"
#include "MyComponent.h"

#include <QList>
#include <cstdint>
#include <functional>

class TFlagItems;

// Link of a device holder of bit bytes (feature flags, error masks): the events of
// TBaseEventLink plus OnValueChanged, each with the holder as sender. The holder
// never sends OnBeforeDestroy: observers keep QPointers to it.
class TBaseDevFlagsEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TBaseDevFlagsEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    // Also copies OnValueChanged into another holder link.
    void AssignTo(TPersistent *Dest) override;

    const TNotifyEvent &OnValueChanged() const { return FOnValueChanged; }
    void SetOnValueChanged(TNotifyEvent Value) { FOnValueChanged = std::move(Value); }

protected:
    TNotifyEvent FOnValueChanged;
};

// What the feature-flags and the error-masks holders share: the update bracket,
// the events, the state flags, byte and bit access over abstract byte storage,
// the copies and the per-byte states of the named items.
//
// Events: links first (registration order), then the holder's own handler (only
// the error-masks holder publishes those). Inside a bracket OnChanged is held back
// and delivered once at the outermost EndUpdate; OnValueChanged is delivered at
// every value change and once more at the outermost EndUpdate when a value changed
// inside; OnBeginUpdate/OnEndUpdate come once per outermost bracket.
// Refusals answer false and change nothing. GUI thread only.
class TBaseDevFlagsHolder : public TMyComponent
{
    Q_OBJECT
public:
    explicit TBaseDevFlagsHolder(QObject *AOwner = nullptr);
    ~TBaseDevFlagsHolder() override;

    void BeginUpdate();
    // Nothing at depth 0 or below.
    void EndUpdate();
    bool IsUpdatingProgress() const { return FUpdateCount > 0; }

    // False when the byte cannot be read or the bit index is above 7; the out value
    // is then not written.
    bool GetValue(uint8_t ByteIndex, uint8_t &ByteValue) const { return GetByteValue(ByteIndex, ByteValue); }
    bool GetValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool &BitValue) const;
    bool GetSavedValue(uint8_t ByteIndex, uint8_t &ByteValue) const { return GetSavedByteValue(ByteIndex, ByteValue); }
    bool GetSavedValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool &BitValue) const;

    // One bracket around the write; on success the value state is refreshed and
    // OnValueChanged follows when the byte (bit) really changed. A refused write
    // still opens and closes the bracket.
    bool SetValue(uint8_t ByteIndex, uint8_t ByteValue);
    bool SetValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool BitValue);
    bool SetSavedValue(uint8_t ByteIndex, uint8_t ByteValue);
    bool SetSavedValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool BitValue);

    // Each inside one bracket: the copy, then RefreshValueState.
    void SetValueToDefault();
    void SetValueToSaved();
    void SetValueOkSaved();
    // After a full read of the device: SetValueOkSaved, then SetAllByteDownloadedOk.
    void SetValueOkSavedAndDownloadedOk();

    // True once the value state has been computed.
    bool Valid() const { return FValid; }
    // The value differs from the saved copy.
    bool ValueChanged() const { return FChangedState; }
    bool UsedOn() const { return FUsedOn; }
    void SetUsedOn(bool Value) { StoreState(FUsedOn, Value); }
    bool Enabled() const { return FEnabledState; }
    // A change is stored, then DoEnabledChanged.
    virtual void SetEnabled(bool Value);
    // The value has been written to the device.
    bool DownloadedOk() const { return FDownloadedOk; }
    void SetDownloadedOk(bool Value) { StoreState(FDownloadedOk, Value); }

    // Abstract byte storage: false (nothing changes) for an index the holder refuses.
    virtual void ClearValues() = 0;
    virtual bool SetByteValue(uint8_t Index, uint8_t Value) = 0;
    virtual bool GetByteValue(uint8_t Index, uint8_t &Value) const = 0;
    virtual bool SetSavedByteValue(uint8_t Index, uint8_t Value) = 0;
    virtual bool GetSavedByteValue(uint8_t Index, uint8_t &Value) const = 0;
    virtual void CopySavedToValue() = 0;
    virtual void CopyDefaultToValue() = 0;
    virtual void CopyValueToSaved() = 0;
    // Valid := true and ValueChanged := (value differs from the saved copy); true.
    virtual bool RefreshValueState() = 0;
    virtual bool RefreshSavedState() { return true; }

    // Per-byte states of the named items (bit items, then digit items). The setters
    // bracket the holder and then each item collection; the holder's own
    // ValueChanged is not touched.
    virtual void SetSelectedByteModifyState(uint8_t ByteIndex, bool Modified);
    virtual bool IsSelectedByteModified(uint8_t ByteIndex) const;
    virtual bool IsAnyByteModified() const;
    // Sets the holder's DownloadedOk (for the whole holder) and that of the items
    // of the byte.
    virtual void SetSelectedByteDownloadedOk(uint8_t ByteIndex, bool DownloadedOk);
    virtual bool IsSelectedByteDownloadedOk(uint8_t ByteIndex) const;
    virtual void SetAllByteDownloadedOk();
    // True when every collection is empty or all its items are downloaded.
    virtual bool IsAllByteDownlowdedOk() const;

protected:
    virtual void DoBeginUpdate();
    virtual void DoEndUpdate();
    // Marks a change; outside a bracket OnChanged.
    virtual void DoChanged();
    // Marks a value change; OnValueChanged at once (also inside a bracket), then DoChanged.
    virtual void DoValueChanged();
    virtual void DoEnabledChanged();

    // The item collections the per-byte states go over, bits first.
    virtual QList<TFlagItems *> ItemCollections() const = 0;

    // One copy of the bytes (value, saved, default) as the generic writes see it.
    struct TByteCopy
    {
        std::function<bool(uint8_t, uint8_t &)> Get;
        std::function<bool(uint8_t, uint8_t)> Set;
        std::function<bool()> RefreshState;
    };
    TByteCopy ValueCopy();
    TByteCopy SavedCopy();
    // The byte and bit writes of SetValue over any copy.
    bool WriteCopyByte(const TByteCopy &Copy, uint8_t ByteIndex, uint8_t ByteValue);
    bool WriteCopyBit(const TByteCopy &Copy, uint8_t ByteIndex, uint8_t BitIndexAtByte, bool BitValue);
    // Bit BitIndexAtByte of the byte that Get reads; false for a bit above 7.
    static bool ReadCopyBit(const std::function<bool(uint8_t, uint8_t &)> &Get, uint8_t ByteIndex,
                            uint8_t BitIndexAtByte, bool &BitValue);
    // Byte Index (0..3) of a 32-bit word of bytes, byte 0 least significant; the word
    // with that byte replaced by Value.
    static uint8_t ByteOfWord(uint32_t Word, uint8_t Index) { return static_cast<uint8_t>(Word >> (8 * Index)); }
    static uint32_t WordWithByte(uint32_t Word, uint8_t Index, uint8_t Value)
    {
        const int shift = 8 * Index;
        return (Word & ~(0xFFu << shift)) | (uint32_t(Value) << shift);
    }
    // Runs Copy and RefreshValueState inside one bracket.
    void CopyAndRefresh(void (TBaseDevFlagsHolder::*Copy)());
    // Inside the holder's bracket and then each collection's: First (when set),
    // then Body for each collection; the collections close in order, then the holder.
    void WithinItemBrackets(const std::function<void()> &First, const std::function<void(TFlagItems *)> &Body);

    void SetValid(bool Value) { StoreState(FValid, Value); }
    void SetValueChangedState(bool Value) { StoreState(FChangedState, Value); }
    // Stores a changed state, then DoChanged.
    void StoreState(bool &Field, bool Value);
    // Copies the five state flags into Dest without events.
    void CopyStatesTo(TBaseDevFlagsHolder *Dest) const;

    void RegisterFlagsLink(TBaseDevFlagsEventLink *Link) { FEventLinks.Register(Link); }
    void UnRegisterFlagsLink(TBaseDevFlagsEventLink *Link) { FEventLinks.Unregister(Link); }

    bool FAnyChanged = false;
    bool FValueChanged = false;
    int32_t FUpdateCount = 0;
    TEventLinkList<TBaseDevFlagsEventLink> FEventLinks;
    bool FValid = false;
    bool FUsedOn = false;
    bool FChangedState = false;
    bool FEnabledState = false;
    bool FDownloadedOk = false;
    // Own handlers after the links; published by the holders that have them.
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TNotifyEvent FOnEnabledChanged;
    TNotifyEvent FOnValueChanged;
};

/*
 * Implements the shared behaviour of holders whose values are bytes of bits: nested update
 * brackets, events to links and to the holder's own handlers, and generic byte and bit access.
 * Reads and writes go through small sets of functions that stand for one copy of the bytes, so the
 * same code serves the value, the saved copy and further copies of derived classes. A write opens
 * a bracket, calls the derived storage setter, refreshes the state and marks a change. The
 * outermost EndUpdate turns those marks into events. Per-byte item states use the same bracket,
 * with the item collections' brackets nested inside it.
 */
#include "DevFlagsHolderBase.h"

#include "FlagItems.h"
#include "WithinUpdate.h"

// ---------------------------------------------------------------- TBaseDevFlagsEventLink

void TBaseDevFlagsEventLink::AssignTo(TPersistent *Dest)
{
    // The cast fails for null or another type. The base call below runs either way, so the
    // handlers shared with other links are still its business.
    if (auto *dest = dynamic_cast<TBaseDevFlagsEventLink *>(Dest))
        dest->FOnValueChanged = FOnValueChanged;
    TBaseEventLink::AssignTo(Dest);
}

// ---------------------------------------------------------------- TBaseDevFlagsHolder

TBaseDevFlagsHolder::TBaseDevFlagsHolder(QObject *AOwner) : TMyComponent(AOwner) {}

TBaseDevFlagsHolder::~TBaseDevFlagsHolder()
{
    // Links are not told: their observers hold QPointers to the holder.
    FEventLinks.Free();
}

// ---------------------------------------------------------------- bracket and events

void TBaseDevFlagsHolder::BeginUpdate()
{
    // Only the outermost call clears the marks and sends OnBeginUpdate. Nested calls just deepen
    // the count, so marks set earlier in the bracket survive.
    if (FUpdateCount == 0) {
        FAnyChanged = false;
        FValueChanged = false;
        DoBeginUpdate();
    }
    ++FUpdateCount;
}

void TBaseDevFlagsHolder::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    // The count must reach 0 before the events below, because DoChanged holds OnChanged back while
    // it is above 0.
    if (--FUpdateCount > 0)
        return;
    if (FAnyChanged) {
        // DoValueChanged ends in DoChanged, so this branch sends both events and the other only
        // OnChanged.
        if (FValueChanged)
            DoValueChanged();
        else
            DoChanged();
        // DoChanged and DoValueChanged set the marks again while delivering, so they are cleared
        // after the calls.
        FAnyChanged = false;
        FValueChanged = false;
    }
    // Sent even when nothing changed, so each OnBeginUpdate gets its OnEndUpdate.
    DoEndUpdate();
}

void TBaseDevFlagsHolder::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, static_cast<QObject *>(this));
    FlagsCallNotify(FOnBeginUpdate, this);
}

void TBaseDevFlagsHolder::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, static_cast<QObject *>(this));
    FlagsCallNotify(FOnEndUpdate, this);
}

void TBaseDevFlagsHolder::DoChanged()
{
    FAnyChanged = true;
    if (FUpdateCount > 0)
        return;
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(this));
    FlagsCallNotify(FOnChanged, this);
}

void TBaseDevFlagsHolder::DoValueChanged()
{
    FValueChanged = true;
    FEventLinks.Deliver(&TBaseDevFlagsEventLink::OnValueChanged, static_cast<QObject *>(this));
    FlagsCallNotify(FOnValueChanged, this);
    DoChanged();
}

// OnEnabledChanged goes out at once, even inside a bracket; only the OnChanged that follows is
// held back.
void TBaseDevFlagsHolder::DoEnabledChanged()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEnabledChanged, static_cast<QObject *>(this));
    FlagsCallNotify(FOnEnabledChanged, this);
    DoChanged();
}

// ---------------------------------------------------------------- states

void TBaseDevFlagsHolder::StoreState(bool &Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    DoChanged();
}

void TBaseDevFlagsHolder::SetEnabled(bool Value)
{
    if (FEnabledState == Value)
        return;
    FEnabledState = Value;
    DoEnabledChanged();
}

// Writes the fields directly instead of through StoreState, so Dest raises nothing. Its links,
// handlers and bracket depth stay its own.
void TBaseDevFlagsHolder::CopyStatesTo(TBaseDevFlagsHolder *Dest) const
{
    Dest->FValid = FValid;
    Dest->FUsedOn = FUsedOn;
    Dest->FChangedState = FChangedState;
    Dest->FEnabledState = FEnabledState;
    Dest->FDownloadedOk = FDownloadedOk;
}

// ---------------------------------------------------------------- byte and bit access

bool TBaseDevFlagsHolder::ReadCopyBit(const std::function<bool(uint8_t, uint8_t &)> &Get, uint8_t ByteIndex,
                                      uint8_t BitIndexAtByte, bool &BitValue)
{
    uint8_t byte = 0;
    if (BitIndexAtByte > 7 || !Get(ByteIndex, byte))
        return false;
    // With byte 0x28, bit 3 gives 0x28 >> 3 = 5, whose lowest bit is 1, so true; bit 4 gives 2, so
    // false.
    BitValue = ((byte >> BitIndexAtByte) & 1) != 0;
    return true;
}

bool TBaseDevFlagsHolder::GetValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool &BitValue) const
{
    return ReadCopyBit([this](uint8_t i, uint8_t &v) { return GetByteValue(i, v); }, ByteIndex, BitIndexAtByte,
                       BitValue);
}

bool TBaseDevFlagsHolder::GetSavedValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool &BitValue) const
{
    return ReadCopyBit([this](uint8_t i, uint8_t &v) { return GetSavedByteValue(i, v); }, ByteIndex,
                       BitIndexAtByte, BitValue);
}

// The functions capture this and call virtual methods, so the derived storage is reached. The
// result must not outlive the holder.
TBaseDevFlagsHolder::TByteCopy TBaseDevFlagsHolder::ValueCopy()
{
    return {[this](uint8_t i, uint8_t &v) { return GetByteValue(i, v); },
            [this](uint8_t i, uint8_t v) { return SetByteValue(i, v); }, [this] { return RefreshValueState(); }};
}

TBaseDevFlagsHolder::TByteCopy TBaseDevFlagsHolder::SavedCopy()
{
    return {[this](uint8_t i, uint8_t &v) { return GetSavedByteValue(i, v); },
            [this](uint8_t i, uint8_t v) { return SetSavedByteValue(i, v); }, [this] { return RefreshSavedState(); }};
}

bool TBaseDevFlagsHolder::WriteCopyByte(const TByteCopy &Copy, uint8_t ByteIndex, uint8_t ByteValue)
{
    uint8_t before = 0;
    // An unreadable byte counts as 0 for the comparison below; whether the write is accepted is
    // left to Set alone.
    if (!Copy.Get(ByteIndex, before))
        before = 0;
    bool result = false;
    WithinUpdate(*this, [&] {
        result = Copy.Set(ByteIndex, ByteValue);
        if (!result)
            return;
        // The state is refreshed before the event, so a handler of OnValueChanged that asks the
        // holder sees up-to-date flags.
        Copy.RefreshState();
        if (ByteValue != before)
            DoValueChanged();
    });
    return result;
}

bool TBaseDevFlagsHolder::WriteCopyBit(const TByteCopy &Copy, uint8_t ByteIndex, uint8_t BitIndexAtByte,
                                       bool BitValue)
{
    bool result = false;
    WithinUpdate(*this, [&] {
        uint8_t byte = 0;
        // Unlike the byte write, a failed read refuses here, since the other seven bits would be
        // unknown.
        if (BitIndexAtByte > 7 || !Copy.Get(ByteIndex, byte))
            return;
        const bool before = ((byte >> BitIndexAtByte) & 1) != 0;
        const auto mask = static_cast<uint8_t>(1u << BitIndexAtByte);
        // For byte 0x05, setting bit 1 uses mask 0x02 and gives 0x07; clearing bit 2 uses mask
        // 0x04 and gives 0x01.
        byte = BitValue ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
        result = Copy.Set(ByteIndex, byte);
        if (!result)
            return;
        Copy.RefreshState();
        if (BitValue != before)
            DoValueChanged();
    });
    return result;
}

bool TBaseDevFlagsHolder::SetValue(uint8_t ByteIndex, uint8_t ByteValue)
{
    return WriteCopyByte(ValueCopy(), ByteIndex, ByteValue);
}

bool TBaseDevFlagsHolder::SetValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool BitValue)
{
    return WriteCopyBit(ValueCopy(), ByteIndex, BitIndexAtByte, BitValue);
}

bool TBaseDevFlagsHolder::SetSavedValue(uint8_t ByteIndex, uint8_t ByteValue)
{
    return WriteCopyByte(SavedCopy(), ByteIndex, ByteValue);
}

bool TBaseDevFlagsHolder::SetSavedValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool BitValue)
{
    return WriteCopyBit(SavedCopy(), ByteIndex, BitIndexAtByte, BitValue);
}

// ---------------------------------------------------------------- copies

void TBaseDevFlagsHolder::CopyAndRefresh(void (TBaseDevFlagsHolder::*Copy)())
{
    WithinUpdate(*this, [&] {
        (this->*Copy)();
        RefreshValueState();
    });
}

void TBaseDevFlagsHolder::SetValueToDefault()
{
    CopyAndRefresh(&TBaseDevFlagsHolder::CopyDefaultToValue);
}

void TBaseDevFlagsHolder::SetValueToSaved()
{
    CopyAndRefresh(&TBaseDevFlagsHolder::CopySavedToValue);
}

void TBaseDevFlagsHolder::SetValueOkSaved()
{
    CopyAndRefresh(&TBaseDevFlagsHolder::CopyValueToSaved);
}

void TBaseDevFlagsHolder::SetValueOkSavedAndDownloadedOk()
{
    // The outer bracket joins the brackets of both steps, so observers get one OnChanged at the
    // end.
    WithinUpdate(*this, [this] {
        SetValueOkSaved();
        SetAllByteDownloadedOk();
    });
}

// ---------------------------------------------------------------- per-byte item states

void TBaseDevFlagsHolder::WithinItemBrackets(const std::function<void()> &First,
                                             const std::function<void(TFlagItems *)> &Body)
{
    const QList<TFlagItems *> collections = ItemCollections();
    WithinUpdate(*this, [&] {
        // All collections are opened before the first state changes, and all bodies finish before
        // the first one closes.
        for (TFlagItems *c : collections)
            c->BeginUpdate();
        // Callers may pass nullptr; calling an empty std::function would throw.
        if (First)
            First();
        for (TFlagItems *c : collections)
            Body(c);
        for (TFlagItems *c : collections)
            c->EndUpdate();
    });
}

void TBaseDevFlagsHolder::SetSelectedByteModifyState(uint8_t ByteIndex, bool Modified)
{
    WithinItemBrackets(nullptr, [&](TFlagItems *c) { c->SetAllItemModifyState(Modified, ByteIndex); });
}

bool TBaseDevFlagsHolder::IsSelectedByteModified(uint8_t ByteIndex) const
{
    for (const TFlagItems *c : ItemCollections())
        if (c->IsAnyItemModified(ByteIndex))
            return true;
    return false;
}

bool TBaseDevFlagsHolder::IsAnyByteModified() const
{
    for (const TFlagItems *c : ItemCollections())
        if (c->IsAnyItemModified())
            return true;
    return false;
}

void TBaseDevFlagsHolder::SetSelectedByteDownloadedOk(uint8_t ByteIndex, bool DownloadedOk)
{
    // The holder has one flag for all its bytes, so it changes here although only one byte's items
    // follow.
    WithinItemBrackets([&] { SetDownloadedOk(DownloadedOk); },
                       [&](TFlagItems *c) { c->SetAllItemDownloadedOkState(DownloadedOk, ByteIndex); });
}

bool TBaseDevFlagsHolder::IsSelectedByteDownloadedOk(uint8_t ByteIndex) const
{
    for (const TFlagItems *c : ItemCollections())
        if (c->IsAnyItemDownloadedOk(ByteIndex))
            return true;
    return false;
}

void TBaseDevFlagsHolder::SetAllByteDownloadedOk()
{
    WithinItemBrackets([this] { SetDownloadedOk(true); },
                       [](TFlagItems *c) { c->SetAllItemDownloadedOkState(true); });
}

bool TBaseDevFlagsHolder::IsAllByteDownlowdedOk() const
{
    // Empty collections are skipped, so a holder without items answers true.
    for (const TFlagItems *c : ItemCollections())
        if (!c->IsReallyEmpty() && !c->IsAllItemDownloadedOk())
            return false;
    return true;
}

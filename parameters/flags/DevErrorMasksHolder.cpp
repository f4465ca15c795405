/*
 * Keeps the current, default and saved 32-bit error masks of a device with their named bits. Every
 * mask has a stored copy and, while a parameter item is bound, a text in that item: getters parse
 * the text and fall back to the copy, setters compare with the copy and then write both. Change
 * notices from the item return through ReadMasksFromMirror into the same setters. A second item
 * may decide the enabled state through ApplyEnabledUsedMode. Setting the holder, a parameter ID or
 * a digit leads to the Resolve methods, which look the items up again.
 */
#include "DevErrorMasksHolder.h"

#include "BaseParamItem.h"
#include "CompPHSettings.h"
#include "EnabledUsedModeEvaluator.h"
#include "EnabledUsedModeLink.h"
#include "Format.h"
#include "FormatSettings.h"
#include "ParameterHolderV3.h"
#include "WithinUpdate.h"

#include <cmath>

// ---------------------------------------------------------------- TErrorMasksBitsItem

void TErrorMasksBitsItem::InitValues()
{
    TFlagBitItem::InitValues();
    FReadOnly = false;
    FErrorClassID = -1;
    FCommentHintInfoStr.clear();
}

void TErrorMasksBitsItem::CopyFieldsTo(TFlagItem *Dest) const
{
    TFlagBitItem::CopyFieldsTo(Dest);
    // Dest must be a TErrorMasksBitsItem, as the static cast assumes it. The fields are assigned
    // directly, past the setters.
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
    if (auto *collection = qobject_cast<TErrorMasksBitsItems *>(Collection()))
        collection->SetFlagsHolder(Value);
}

TBaseDevErrorMasksHolder *TErrorMasksBitsItem::ErrorMasksHolderObj() const
{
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
    // Carries the two fields that AddNewBitAt has no parameters for. It captures the arguments by
    // reference, so it must not be kept beyond this call.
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
    // The cast down relies on the constructor naming TErrorMasksBitsItem as the item class of the
    // collection; a null result stays null.
    return static_cast<TErrorMasksBitsItem *>(FoundItemByPosition({ByteIndex, BitIndex, 0}));
}

TErrorMasksBitsItem *TErrorMasksBitsItems::FoundItemByByteBitID(int32_t ByteBitID) const
{
    return static_cast<TErrorMasksBitsItem *>(FoundBitByByteBitID(ByteBitID));
}

// ---------------------------------------------------------------- TBaseDevErrorMasksHolder

void TBaseDevErrorMasksHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseDevErrorMasksHolder *>(Dest);
    if (!dest) {
        TBaseDevFlagsHolder::AssignTo(Dest);
        return;
    }
    CopyStatesTo(dest);
}

// ================================================================ TDevErrorMasksHolder

TDevErrorMasksHolder::TDevErrorMasksHolder(QObject *AOwner)
    : TBaseDevErrorMasksHolder(AOwner), FErrorMasksBitsObj(new TErrorMasksBitsItems(this)),
      FPHItemsLink(new TParameterItemsPHV3EventLink(this)), FMirror(this), FUseModeItem(this),
      FEnabledUsedModeSettingsLink(new TCompPHSettingsEventLink(this))
{
    TDevErrorMasksHolder::ClearValues();
    FPHItemsLink->SetOnChanged([this](QObject *) { ResolveBindings(); });
    FPHItemsLink->SetOnBeforeDestroy([this](QObject *) { ForgetParameterHolder(); });
    // Any notice from the item brings all three masks over again. Its not-read state can change
    // while the masks stay equal, so that is followed separately.
    FMirror.Link()->SetOnChanged([this](QObject *) {
        if (!FUsedParameterHolder)
            return;
        ReadMasksFromMirror();
        FollowMirrorNotRead();
    });
    FUseModeItem.Link()->SetOnChanged([this](QObject *) {
        if (FUsedParameterHolder)
            ApplyEnabledUsedMode();
    });
    FEnabledUsedModeSettingsLink->SetOnChanged([this](QObject *) { ApplyEnabledUsedMode(); });
    FEnabledUsedModeSettingsLink->SetOnBeforeDestroy([this](QObject *Sender) {
        if (Sender == FEnabledUsedModeSettings.data())
            FEnabledUsedModeSettings = nullptr;
    });
    // Comes last, since the setter may run ApplyEnabledUsedMode at once and the callbacks of the
    // link have to be in place by then.
    SetEnabledUsedModeSettings(new TCompPHSEnabledUsedMode(this));
}

TDevErrorMasksHolder::~TDevErrorMasksHolder()
{
    // The holder is left while FPHItemsLink still exists: that link is a Qt child and goes only in
    // the QObject base destructor, after the members of this class.
    SetParameterHolder(nullptr);
    SetEnabledUsedModeSettings(nullptr);
    delete FErrorMasksBitsObj;
    FErrorMasksBitsObj = nullptr;
}

// Reads through the getters, so a mask held in this object's mirror item is what gets copied. The
// destination's stored copies are set before its item is written, so a change notice that brings
// the same masks back finds them equal and the setters return early.
void TDevErrorMasksHolder::CopyMasksTo(TDevErrorMasksHolder *Dest) const
{
    Dest->FErrorMasksValue = ErrorMasksValue();
    Dest->FDefaultErrorMasksValue = DefaultErrorMasksValue();
    Dest->FSavedErrorMasksValue = SavedErrorMasksValue();
    Dest->FErrorMasksBitsObj->Assign(FErrorMasksBitsObj);
    // Only the contents are copied: the destination keeps its own settings object, and if either
    // side has none this step is skipped.
    if (Dest->FEnabledUsedModeSettings && FEnabledUsedModeSettings)
        Dest->FEnabledUsedModeSettings->Assign(FEnabledUsedModeSettings.data());
    if (TBaseParamItem *item = Dest->FMirror.Item()) {
        WithinUpdate(*item, [&] {
            item->SetValueInStr(QString::number(Dest->FErrorMasksValue));
            item->SetDefaultValueInStr(QString::number(Dest->FDefaultErrorMasksValue));
            item->SetSavedValueInStr(QString::number(Dest->FSavedErrorMasksValue));
        });
    }
}

void TDevErrorMasksHolder::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TDevErrorMasksHolder *>(Dest); dest && dest != this)
        CopyMasksTo(dest);
    TBaseDevErrorMasksHolder::AssignTo(Dest);
}

void TDevErrorMasksHolder::SetEnabled(bool Value)
{
    if (FEnabledUsedModeSettings && FEnabledUsedModeSettings->UsedMode() != tcpeUMode_Off)
        return; // the use-mode item alone decides
    TBaseDevErrorMasksHolder::SetEnabled(Value);
}

// ---------------------------------------------------------------- masks and mirror

// The mask a mirror text stands for: the number truncated toward zero, its low
// 32 bits; Stored when the text is no finite number within the 64-bit range.
static uint32_t ErrorMaskOfText(const QString &Text, uint32_t Stored)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    double value = 0;
    // The range check has to precede the cast, because converting a double outside the int64 range
    // is undefined. With a point as decimal sign, "12.9" gives 12, "4294967297" gives 1 (2^32 + 1
    // cut to its low 32 bits) and "-1" gives 4294967295, while "abc" gives Stored.
    if (!TryStrToFloat(Text, value, TFormatSettings::Current()) || !std::isfinite(value) || std::fabs(value) >= limit)
        return Stored;
    return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(value)) & 0xFFFFFFFF);
}

uint32_t TDevErrorMasksHolder::ErrorMasksValue() const
{
    const TBaseParamItem *item = FMirror.Item();
    return item ? ErrorMaskOfText(item->ValueInStr(), FErrorMasksValue) : FErrorMasksValue;
}

uint32_t TDevErrorMasksHolder::DefaultErrorMasksValue() const
{
    const TBaseParamItem *item = FMirror.Item();
    return item ? ErrorMaskOfText(item->DefaultValueInStr(), FDefaultErrorMasksValue) : FDefaultErrorMasksValue;
}

uint32_t TDevErrorMasksHolder::SavedErrorMasksValue() const
{
    const TBaseParamItem *item = FMirror.Item();
    return item ? ErrorMaskOfText(item->SavedValueInStr(), FSavedErrorMasksValue) : FSavedErrorMasksValue;
}

void TDevErrorMasksHolder::SetErrorMasksValue(uint32_t Value)
{
    // Compared with the stored copy, not with the item. This ends the round trip: writing the item
    // may make it report a change, which calls this setter again with the value that was stored
    // just before the write.
    if (Value == FErrorMasksValue)
        return;
    WithinUpdate(*this, [&] {
        SetDownloadedOk(false);
        FErrorMasksValue = Value;
        if (TBaseParamItem *item = FMirror.Item())
            item->SetValueInStr(QString::number(Value));
        DoValueChanged();
    });
}

// Unlike a new current mask, a new default or saved mask leaves DownloadedOk alone and raises
// DoChanged instead of DoValueChanged.
void TDevErrorMasksHolder::SetDefaultErrorMasksValue(uint32_t Value)
{
    if (Value == FDefaultErrorMasksValue)
        return;
    FDefaultErrorMasksValue = Value;
    if (TBaseParamItem *item = FMirror.Item())
        item->SetDefaultValueInStr(QString::number(Value));
    DoChanged();
}

void TDevErrorMasksHolder::SetSavedErrorMasksValue(uint32_t Value)
{
    if (Value == FSavedErrorMasksValue)
        return;
    FSavedErrorMasksValue = Value;
    if (TBaseParamItem *item = FMirror.Item())
        item->SetSavedValueInStr(QString::number(Value));
    DoChanged();
}

void TDevErrorMasksHolder::SetErrorMasksBits(TErrorMasksBitsItems *Value)
{
    if (Value && Value != FErrorMasksBitsObj)
        FErrorMasksBitsObj->Assign(Value);
}

QList<TFlagItems *> TDevErrorMasksHolder::ItemCollections() const
{
    return {FErrorMasksBitsObj};
}

// ---------------------------------------------------------------- bytes, copies, state

void TDevErrorMasksHolder::ClearValues()
{
    // Only the stored copies are zeroed, without events. A bound item keeps its texts, and the
    // getters go on reading those.
    FErrorMasksValue = 0;
    FDefaultErrorMasksValue = 0;
    FSavedErrorMasksValue = 0;
}

bool TDevErrorMasksHolder::GetByteValue(uint8_t Index, uint8_t &Value) const
{
    if (Index > 3)
        return false;
    Value = ByteOfWord(ErrorMasksValue(), Index);
    return true;
}

bool TDevErrorMasksHolder::SetByteValue(uint8_t Index, uint8_t Value)
{
    if (Index > 3)
        return false;
    // One byte is exchanged in the whole word, which then goes through the mask setter, so a
    // result equal to the stored mask raises no event.
    SetErrorMasksValue(WordWithByte(ErrorMasksValue(), Index, Value));
    return true;
}

bool TDevErrorMasksHolder::GetSavedByteValue(uint8_t Index, uint8_t &Value) const
{
    if (Index > 3)
        return false;
    Value = ByteOfWord(SavedErrorMasksValue(), Index);
    return true;
}

bool TDevErrorMasksHolder::SetSavedByteValue(uint8_t Index, uint8_t Value)
{
    if (Index > 3)
        return false;
    SetSavedErrorMasksValue(WordWithByte(SavedErrorMasksValue(), Index, Value));
    return true;
}

void TDevErrorMasksHolder::CopySavedToValue()
{
    // The outer bracket holds the mask change and the state refresh together. The refresh comes
    // second, as it compares the new current mask with the saved one.
    WithinUpdate(*this, [this] {
        SetErrorMasksValue(SavedErrorMasksValue());
        RefreshValueState();
    });
}

void TDevErrorMasksHolder::CopyDefaultToValue()
{
    WithinUpdate(*this, [this] {
        SetErrorMasksValue(DefaultErrorMasksValue());
        RefreshValueState();
    });
}

void TDevErrorMasksHolder::CopyValueToSaved()
{
    WithinUpdate(*this, [this] {
        SetSavedErrorMasksValue(ErrorMasksValue());
        // The current mask has become the new reference, so the bits no longer count as modified
        // against the old one.
        FErrorMasksBitsObj->SetAllItemModifyState(false);
        RefreshValueState();
    });
}

bool TDevErrorMasksHolder::RefreshValueState()
{
    SetValid(true);
    // Saved 5 and current 7 set the changed state, 5 and 5 clear it. Both getters read the mirror
    // item when one is bound.
    SetValueChangedState(SavedErrorMasksValue() != ErrorMasksValue());
    return true;
}

// ---------------------------------------------------------------- binding

void TDevErrorMasksHolder::SetParameterHolder(TParameterHolderV3 *Value)
{
    // Passing the present holder again skips the relinking but still resolves the bindings, which
    // SetParameterHolderUsedOn relies on when it switches the use on.
    if (Value != FParameterHolder.data()) {
        if (TParameterHolderV3 *old = FParameterHolder.data()) {
            old->UnRegisterLink(FPHItemsLink);
            BindMirror(nullptr);
            FUseModeItem.Release();
        }
        FParameterHolder = Value;
        if (Value)
            Value->RegisterLink(FPHItemsLink);
    }
    ResolveBindings();
}

void TDevErrorMasksHolder::SetParameterHolderUsedOn(bool Value)
{
    if (Value == FUsedParameterHolder)
        return;
    // Set before the call below, because ResolveMirror reads it. A holder set while the use was
    // off is still in FParameterHolder, so switching on looks up its mirror item.
    FUsedParameterHolder = Value;
    SetParameterHolder(Value ? FParameterHolder.data() : nullptr);
}

void TDevErrorMasksHolder::SetErrorMasksParamID(int32_t Value)
{
    if (FMirror.SetParameterNumberID(Value))
        ResolveMirror();
}

void TDevErrorMasksHolder::SetErrorMasksParamDigit(TParamDigitSType Value)
{
    if (FMirror.SetParameterDigit(Value))
        ResolveMirror();
}

void TDevErrorMasksHolder::ResolveBindings()
{
    ResolveMirror();
    ResolveUseModeItem();
}

void TDevErrorMasksHolder::ResolveMirror()
{
    TParameterHolderV3 *holder = FUsedParameterHolder ? FParameterHolder.data() : nullptr;
    BindMirror(TParamItemBinding::Lookup(holder, FMirror.ParameterNumberID(), FMirror.ParameterDigit()));
}

void TDevErrorMasksHolder::BindMirror(TBaseParamItem *Item)
{
    // The masks are taken over only when Bind returns true for a non-null item. After unbinding,
    // the copies last stored remain the masks.
    if (FMirror.Bind(Item) && Item)
        ReadMasksFromMirror();
    FollowMirrorNotRead();
}

bool TDevErrorMasksHolder::ValueNotRead() const
{
    const TBaseParamItem *item = FMirror.Item();
    return item && item->NoDeviceValue();
}

bool TDevErrorMasksHolder::ValueNotHeld() const
{
    const TBaseParamItem *item = FMirror.Item();
    return item && item->ValueNotHeld();
}

void TDevErrorMasksHolder::FollowMirrorNotRead()
{
    // No change of the mask's value: its boxes show it otherwise.
    if (ValueNotRead() == FMirrorNotRead)
        return;
    // Updated before the event, so a handler that leads back here finds no difference and raises
    // no second one.
    FMirrorNotRead = ValueNotRead();
    DoChanged();
}

void TDevErrorMasksHolder::ReadMasksFromMirror()
{
    // This is not circular: the getters parse the item, while the setters compare with the stored
    // copies. With 5 stored and "9" in the item, 9 is stored, written back as "9" and announced; a
    // mask equal to its copy is passed over. The bracket joins the up to three changes.
    WithinUpdate(*this, [this] {
        SetErrorMasksValue(ErrorMasksValue());
        SetDefaultErrorMasksValue(DefaultErrorMasksValue());
        SetSavedErrorMasksValue(SavedErrorMasksValue());
    });
}

void TDevErrorMasksHolder::ResolveUseModeItem()
{
    TBaseParamItem *item = nullptr;
    // Without settings the item stays null, and so no use-mode item is bound. The holder is
    // searched here even while its use is off; ApplyEnabledUsedMode checks for that.
    if (TCompPHSEnabledUsedMode *settings = FEnabledUsedModeSettings.data())
        item = TParamItemBinding::Lookup(FParameterHolder.data(), settings->ParameterNumberID(),
                                         settings->ParameterDigit());
    if (FUseModeItem.Bind(item) && item)
        ApplyEnabledUsedMode();
}

void TDevErrorMasksHolder::ForgetParameterHolder()
{
    // The holder's collection goes, and its items with it: nothing is called.
    FParameterHolder = nullptr;
    // From here on the getters answer from the stored copies, which still hold the masks last set
    // or read.
    FMirror.Forget();
    FUseModeItem.Forget();
}

void TDevErrorMasksHolder::SetEnabledUsedModeSettings(TCompPHSEnabledUsedMode *Value)
{
    if (RelinkEnabledUsedModeSettings(FEnabledUsedModeSettings, Value, FEnabledUsedModeSettingsLink))
        ApplyEnabledUsedMode();
}

void TDevErrorMasksHolder::ApplyEnabledUsedMode()
{
    if (!FUsedParameterHolder)
        return;
    // An empty result leaves Enabled as it is. The base setter is called by name because
    // SetEnabled of this class refuses changes while a use mode is active.
    if (const std::optional<bool> on = EnabledUsedModeTarget(FEnabledUsedModeSettings.data(), FParameterHolder.data(), FUseModeItem.Item()))
        TBaseDevErrorMasksHolder::SetEnabled(*on);
}

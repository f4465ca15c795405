/*
 * Keeps a check box and one bit of an error-masks holder in step. Changes of the holder, its bit
 * collection or the settings look the bit up again and refresh; a change of the bit itself only
 * refreshes. Clicks and program calls change the box first and then write its state to the bit.
 * Writes and refreshes both hold FEventLocked, so a notification raised meanwhile does not start
 * another refresh. Between BeginLoading and Loaded bits are bound but nothing is refreshed.
 */
#include "MyEMHCheckBox.h"

#include "FlagScope.h"

TMyErrorMasksCheckBoxCustom::TMyErrorMasksCheckBoxCustom(QWidget *parent)
    : TMyBaseCheckBox(parent), FLastBeforeState(checkState()), FEMHLink(new TBaseDevErrorMasksEventLink(this)),
      FBit(this), FBitsLink(new TErrorMasksBitsItemsEventLink(this)),
      FCEMHSettings(new TCompErrorMasksSettingsWOnlyBitsItem(this)),
      FCEMHSettingsEventLink(new TCompErrorMasksSettingsEventLink(this))
{
    FEMHLink->SetOnChanged([this](QObject *) { HolderChanged(); });
    FBitsLink->SetOnChanged([this](QObject *) { HolderChanged(); });
    FBit.Link()->SetOnChanged([this](QObject *) { UpdateFromErrorMasksBit(); });
    FCEMHSettingsEventLink->SetOnChanged([this](QObject *) {
        HolderChanged();
        update();
    });
    FCEMHSettings->RegisterLink(FCEMHSettingsEventLink);
}

TMyErrorMasksCheckBoxCustom::~TMyErrorMasksCheckBoxCustom()
{
    // Takes the links out of the holder, the bit and the collection before QObject deletes them as
    // children of this box.
    SetDevErrorMasksHolder(nullptr);
    FCEMHSettings->UnRegisterLink(FCEMHSettingsEventLink);
}

// ---- binding ------------------------------------------------------------------

void TMyErrorMasksCheckBoxCustom::SetDevErrorMasksHolder(TDevErrorMasksHolder *Value)
{
    if (Value == FErrorMasksHolder.data())
        return;
    if (TDevErrorMasksHolder *old = FErrorMasksHolder.data()) {
        old->UnRegisterLink(FEMHLink);
        // FErrorMasksHolder still names the old holder here, so outside loading the refresh this
        // causes finds a holder without a bit and disables the box.
        BindErrorMasksBitsItem(nullptr);
    }
    FErrorMasksHolder = Value;
    WatchCollection();
    if (Value) {
        ResolveErrorMasksBitsItem();
        Value->RegisterLink(FEMHLink);
    }
}

TErrorMasksBitsItems *TMyErrorMasksCheckBoxCustom::BitItems() const
{
    return FErrorMasksHolder ? FErrorMasksHolder->ErrorMasksBits() : nullptr;
}

void TMyErrorMasksCheckBoxCustom::WatchCollection()
{
    TErrorMasksBitsItems *bits = BitItems();
    // A collection deleted since the last call reads as null, so nothing is unregistered from it.
    if (bits == FWatchedBits.data())
        return;
    if (FWatchedBits)
        FWatchedBits->UnRegisterLink(FBitsLink);
    FWatchedBits = bits;
    if (bits)
        bits->RegisterLink(FBitsLink);
}

void TMyErrorMasksCheckBoxCustom::BindErrorMasksBitsItem(TErrorMasksBitsItem *Item)
{
    // Bind returns false for the bit already bound, which is why HolderChanged refreshes on its
    // own after resolving.
    if (FBit.Bind(Item) && !FLoading)
        UpdateFromErrorMasksBit();
}

void TMyErrorMasksCheckBoxCustom::ResolveErrorMasksBitsItem()
{
    if (TErrorMasksBitsItems *bits = BitItems())
        BindErrorMasksBitsItem(bits->FoundItemByByteBitID(FCEMHSettings->BitID()));
}

void TMyErrorMasksCheckBoxCustom::HolderChanged()
{
    if (!FErrorMasksHolder)
        return;
    WatchCollection();
    ResolveErrorMasksBitsItem();
    if (!FLoading)
        UpdateFromErrorMasksBit();
}

void TMyErrorMasksCheckBoxCustom::SetCEMHSettings(TCompErrorMasksSettingsWOnlyBitsItem *Value)
{
    // Copying keeps the own settings object, on which FCEMHSettingsEventLink is registered.
    if (Value && Value != FCEMHSettings)
        FCEMHSettings->Assign(Value);
    update();
}

void TMyErrorMasksCheckBoxCustom::Loaded()
{
    // Cleared before resolving, so a bit first bound here refreshes at once. A bit already bound
    // during loading is refreshed only with InitAtLoad on.
    FLoading = false;
    if (!FErrorMasksHolder)
        return;
    ResolveErrorMasksBitsItem();
    if (FCEMHSettings->InitAtLoad())
        UpdateFromErrorMasksBit();
}

// ---- refresh and write --------------------------------------------------------

void TMyErrorMasksCheckBoxCustom::UpdateFromErrorMasksBit()
{
    if (!FErrorMasksHolder || FEventLocked || FLoading)
        return;
    TErrorMasksBitsItem *bit = FBit.Item();
    if (!bit) {
        setEnabled(false);
        return;
    }
    {
        const TFlagScope lock(FEventLocked);
        // The test is true only when visibility must change: hidden with UsedOn true shows the
        // box, not hidden with UsedOn false hides it.
        if (FCEMHSettings->CheckUsedState() && isHidden() == bit->UsedOn())
            setVisible(bit->UsedOn());
        if (FCEMHSettings->CheckEnabledState())
            setEnabled(bit->Enabled());
        // Must follow the enabled check, which could otherwise enable the box again.
        if (FErrorMasksHolder->ValueNotHeld() && !FCEMHSettings->SavedValueModeOn())
            setEnabled(false);
        SetFlagControlBold(this, bit->Modified());
        const bool notRead = FErrorMasksHolder->ValueNotRead() && !FCEMHSettings->SavedValueModeOn();
        // Remembered only on the first refresh that finds the mask not read. Setting the partial
        // state makes Qt turn tri-state on, so a second refresh would store true and lose the real
        // setting.
        if (notRead && !FNotReadShown)
            FTristateBeforeNotRead = isTristate();
        if (notRead) {
            setCheckState(Qt::PartiallyChecked);
        } else {
            const bool on = FCEMHSettings->SavedValueModeOn() ? bit->SavedValue() : bit->Value();
            setCheckState(on ? Qt::Checked : Qt::Unchecked);
            if (FNotReadShown)
                setTristate(FTristateBeforeNotRead);
        }
        FNotReadShown = notRead;
    }
    FLastBeforeState = checkState();
}

bool TMyErrorMasksCheckBoxCustom::BitReadOnly() const
{
    const TErrorMasksBitsItem *bit = FBit.Item();
    return bit && bit->ReadOnly();
}

bool TMyErrorMasksCheckBoxCustom::ClickRefused() const
{
    // A bit clicked over a mask not read would send the other bits' stale values with it.
    return BitReadOnly() || FNotReadShown;
}

void TMyErrorMasksCheckBoxCustom::WriteToErrorMasksBit() { WriteState(isTristate()); }

void TMyErrorMasksCheckBoxCustom::WriteState(bool AllowGrayed)
{
    TErrorMasksBitsItem *bit = FBit.Item();
    if (!FErrorMasksHolder || !bit || FEventLocked || bit->ReadOnly())
        return;
    {
        // Without the lock, a refresh during the write would replace a grayed state by unchecked,
        // because grayed writes false.
        const TFlagScope lock(FEventLocked);
        const Qt::CheckState state = checkState();
        // SetState(PartiallyChecked) on a two-state box arrives with AllowGrayed false: the box
        // goes to unchecked, tri-state is turned off again and false is written. On a tri-state
        // box the gray stays and false is written as well.
        if (state == Qt::PartiallyChecked && !AllowGrayed) {
            setCheckState(Qt::Unchecked);
            setTristate(false);
        }
        const bool on = state == Qt::Checked;
        if (FCEMHSettings->SavedValueModeOn())
            bit->SetSavedValue(on);
        else
            bit->SetValue(on);
        FLastBeforeState = checkState();
    }
    // The holder's events came while locked: show the outcome (bold) now, the
    // state staying as clicked (grayed included).
    if (TErrorMasksBitsItem *written = FBit.Item())
        SetFlagControlBold(this, written->Modified());
}

void TMyErrorMasksCheckBoxCustom::nextCheckState()
{
    // Returning before the base call leaves the shown state as it was.
    if (ClickRefused())
        return;
    TMyBaseCheckBox::nextCheckState();
    WriteToErrorMasksBit();
}

void TMyErrorMasksCheckBoxCustom::SetChecked(bool Value) { SetState(Value ? Qt::Checked : Qt::Unchecked); }

void TMyErrorMasksCheckBoxCustom::SetState(Qt::CheckState Value)
{
    if (BitReadOnly())
        return;
    // Qt turns a box tri-state when it is set grayed; AllowGrayed is what it was before.
    const bool allowGrayed = isTristate();
    setCheckState(Value);
    WriteState(allowGrayed);
}

void TMyErrorMasksCheckBoxCustom::Toggle()
{
    if (ClickRefused())
        return;
    TMyBaseCheckBox::nextCheckState();
    WriteToErrorMasksBit();
}

#pragma once

#include "CompErrorMasksSettings.h"
#include "DevErrorMasksHolder.h"
#include "FlagItemRef.h"
#include "FlagsComponent.h"
#include "MyStdCtrls.h"

#include <QPointer>

// A check box that shows one bit of an error-masks holder and writes the
// clicked state back into it (never to the device). A read-only bit cannot be
// changed by the user, nor can a bit of a mask a cut read did not bring: the box
// shows it partially checked (not read) until the mask has a value. At run time the box keeps its own caption and hint; a
// form that wants the bit's CaptionName sets it when it builds the box.
//
// Binding as the feature-flag combo box: the holder (DevErrorMasksHolder,
// watched), the settings (CEMHSettings: BitID or ByteIndexID/BitIndexIDAtByte,
// checks, saved-value mode), the bit found again at every holder or collection
// change. Clicks arrive through nextCheckState. GUI thread only.
class TMyErrorMasksCheckBoxCustom : public TMyBaseCheckBox, public IErrorMasksComponentRWBitsItem
{
    Q_OBJECT
public:
    explicit TMyErrorMasksCheckBoxCustom(QWidget *parent = nullptr);
    ~TMyErrorMasksCheckBoxCustom() override;

    TDevErrorMasksHolder *DevErrorMasksHolder() const { return FErrorMasksHolder.data(); }
    void SetDevErrorMasksHolder(TDevErrorMasksHolder *Value);
    TCompErrorMasksSettingsWOnlyBitsItem *CEMHSettings() const { return FCEMHSettings; }
    // Copies Value into the own settings (none is ignored).
    void SetCEMHSettings(TCompErrorMasksSettingsWOnlyBitsItem *Value);

    void BindErrorMasksBitsItem(TErrorMasksBitsItem *Item) override;
    TErrorMasksBitsItem *ErrorMasksBitsItem() const { return FBit.Item(); }
    void ResolveErrorMasksBitsItem() override;
    bool EventLocked() const { return FEventLocked; }

    // IErrorMasksComponentRWBitsItem
    TDevErrorMasksHolder *GetErrorMasksHolder() const override { return DevErrorMasksHolder(); }
    void SetErrorMasksHolder(TDevErrorMasksHolder *Value) override { SetDevErrorMasksHolder(Value); }
    TErrorMasksBitsItem *GetErrorMasksBitsItem() const override { return ErrorMasksBitsItem(); }
    bool GetEventLocked() const override { return FEventLocked; }
    void SetEventLocked(bool Value) override { FEventLocked = Value; }

    void BeginLoading() { FLoading = true; }
    void Loaded();

    bool GetIsChecked() const { return isChecked(); }
    Qt::CheckState GetIsState() const { return checkState(); }
    Qt::CheckState LastBeforeState() const { return FLastBeforeState; }
    // Set by the program: refused for a read-only bit; otherwise the state is
    // written into the bit as a click would.
    void SetChecked(bool Value);
    void SetState(Qt::CheckState Value);
    void Toggle();

    // Shows the bit: state, bold while Modified, the checked state.
    virtual void UpdateFromErrorMasksBit();
    // The state into the bit (the saved bit in the saved-value mode); grayed
    // writes false and shows unchecked unless the box is tri-state.
    void WriteToErrorMasksBit();

protected:
    void nextCheckState() override;

private:
    void HolderChanged();
    // The write with AllowGrayed: the box was tri-state before the program set it.
    void WriteState(bool AllowGrayed);
    bool BitReadOnly() const;
    // A click is refused: a read-only bit, or a mask not read.
    bool ClickRefused() const;
    TErrorMasksBitsItems *BitItems() const;
    void WatchCollection();

    Qt::CheckState FLastBeforeState = Qt::Unchecked;
    QPointer<TDevErrorMasksHolder> FErrorMasksHolder;
    TBaseDevErrorMasksEventLink *FEMHLink = nullptr; // owned (child)
    TFlagItemRef<TErrorMasksBitsItem> FBit;
    QPointer<TErrorMasksBitsItems> FWatchedBits;
    TErrorMasksBitsItemsEventLink *FBitsLink = nullptr; // owned (child)
    bool FEventLocked = false;
    // Shown partially checked for a mask not read; the tri-state setting it had before.
    bool FNotReadShown = false;
    bool FTristateBeforeNotRead = false;
    TCompErrorMasksSettingsWOnlyBitsItem *FCEMHSettings = nullptr;              // owned (child)
    TCompErrorMasksSettingsEventLink *FCEMHSettingsEventLink = nullptr; // owned (child)
    bool FLoading = false;
};

class TMyErrorMasksCheckBox : public TMyErrorMasksCheckBoxCustom
{
    Q_OBJECT
public:
    explicit TMyErrorMasksCheckBox(QWidget *parent = nullptr) : TMyErrorMasksCheckBoxCustom(parent) {}
};

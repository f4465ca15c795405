#pragma once

#include "CompFlagsSettingsBase.h"
#include "DevErrorMasksHolder.h"

#include <QPointer>

// Which error-mask bit (BitID 0..31 over four bytes) a control shows, which item
// states it follows, whether it shows the saved value, and whether its caption
// and hint come from the bit item.
class TCompErrorMasksSettingsBase : public TCompFlagsSettingsBase
{
    Q_OBJECT
public:
    explicit TCompErrorMasksSettingsBase(QObject *AOwner = nullptr);

    // Into other error-mask settings: BitID, InitAtLoad, both checks,
    // SavedValueModeOn and both Use... switches, then Changed on the destination.
    // Any other destination: the component's assignment.
    void AssignTo(TPersistent *Dest) override;

    void RegisterLink(TCompErrorMasksSettingsEventLink *Link) { RegisterAnyLink(Link); }
    void UnRegisterLink(TCompErrorMasksSettingsEventLink *Link) { UnRegisterAnyLink(Link); }

    // BitID div 8 (mod 8); -1 while BitID is negative.
    int32_t ByteIndexID() const { return FSelBitID < 0 ? -1 : FSelBitID / 8; }
    int32_t BitIndexIDAtByte() const { return FSelBitID < 0 ? -1 : FSelBitID % 8; }
    // Ignored for the current byte or outside 0..3; otherwise BitID moves to that
    // byte, keeping its bit (bit 0 while BitID is negative).
    void SetByteIndexID(int32_t Value);
    // Ignored for the current bit or outside 0..7; otherwise BitID moves to that
    // bit of its byte (byte 0 while BitID is negative).
    void SetBitIndexIDAtByte(int32_t Value);

    bool UseCaptionValueFromItemsCaptionName() const { return FUseCaptionValueFromItemsCaptionName; }
    void SetUseCaptionValueFromItemsCaptionName(bool Value) { Store(FUseCaptionValueFromItemsCaptionName, Value); }
    bool UseHintValueFromItemsHitInfo() const { return FUseHintValueFromItemsHitInfo; }
    void SetUseHintValueFromItemsHitInfo(bool Value) { Store(FUseHintValueFromItemsHitInfo, Value); }

    // Item references a control may keep here; nothing in the settings uses them.
    TErrorMasksBitsItem *SelEMBitsItem() const { return FSelEMBitsItem.data(); }
    void SetSelEMBitsItem(TErrorMasksBitsItem *Value);
    TErrorMasksBitsItems *SelEMBitsItems() const { return FSelEMBitsItems.data(); }
    void SetSelEMBitsItems(TErrorMasksBitsItems *Value);

protected:
    QPointer<TErrorMasksBitsItem> FSelEMBitsItem;
    QPointer<TErrorMasksBitsItems> FSelEMBitsItems;
    bool FUseCaptionValueFromItemsCaptionName = true;
    bool FUseHintValueFromItemsHitInfo = false;
};

class TCompErrorMasksSettingsVisualCustom : public TCompErrorMasksSettingsBase
{
    Q_OBJECT
public:
    explicit TCompErrorMasksSettingsVisualCustom(QObject *AOwner = nullptr) : TCompErrorMasksSettingsBase(AOwner) {}

    // Not copied by AssignTo.
    bool ImmediatelyRefreshFromEdit() const { return FImmediatelyRefreshFromEdit; }
    void SetImmediatelyRefreshFromEdit(bool Value) { Store(FImmediatelyRefreshFromEdit, Value); }

protected:
    bool FImmediatelyRefreshFromEdit = true;
};

// The settings object an error-mask check box owns.
class TCompErrorMasksSettingsWOnlyBitsItem : public TCompErrorMasksSettingsVisualCustom
{
    Q_OBJECT
public:
    explicit TCompErrorMasksSettingsWOnlyBitsItem(QObject *AOwner = nullptr)
        : TCompErrorMasksSettingsVisualCustom(AOwner)
    {
    }
};

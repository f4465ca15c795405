/*
 * Copies error-mask display settings between objects and maps a byte index and a bit index onto
 * the single BitID, which is the only place the selection is stored.
 */
#include "CompErrorMasksSettings.h"

TCompErrorMasksSettingsBase::TCompErrorMasksSettingsBase(QObject *AOwner) : TCompFlagsSettingsBase(AOwner)
{
    setObjectName(QStringLiteral("CompErrorMasksSettings"));
}

void TCompErrorMasksSettingsBase::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TCompErrorMasksSettingsBase *>(Dest);
    if (!dest) {
        TCompFlagsSettingsBase::AssignTo(Dest);
        return;
    }
    CopyCommonTo(dest);
    dest->FUseCaptionValueFromItemsCaptionName = FUseCaptionValueFromItemsCaptionName;
    dest->FUseHintValueFromItemsHitInfo = FUseHintValueFromItemsHitInfo;
    dest->Changed();
}

void TCompErrorMasksSettingsBase::SetByteIndexID(int32_t Value)
{
    if (Value == ByteIndexID() || Value < 0 || Value > 3)
        return;
    // With BitID 13 (byte 1, bit 5), Value 3 gives 3 * 8 + 5 = 29. A negative BitID reports -1,
    // which max turns into bit 0.
    SetBitID(Value * 8 + std::max(BitIndexIDAtByte(), 0));
}

void TCompErrorMasksSettingsBase::SetBitIndexIDAtByte(int32_t Value)
{
    if (Value == BitIndexIDAtByte() || Value < 0 || Value > 7)
        return;
    SetBitID(std::max(ByteIndexID(), 0) * 8 + Value);
}

void TCompErrorMasksSettingsBase::SetSelEMBitsItem(TErrorMasksBitsItem *Value)
{
    // Held through a QPointer, so it reads as null once the item is destroyed; ownership stays
    // elsewhere.
    FSelEMBitsItem = Value;
}

void TCompErrorMasksSettingsBase::SetSelEMBitsItems(TErrorMasksBitsItems *Value)
{
    FSelEMBitsItems = Value;
}

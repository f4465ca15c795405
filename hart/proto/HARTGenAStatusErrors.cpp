/*
 * Maps a flat status byte index onto separately stored fields, and clears or replaces those
 * fields. BytePtr holds the layout, while the two analog output setters bypass it and store a
 * whole group with at most one notification.
 */
#include "HARTGenAStatusErrors.h"

TAdditionalTransmitterStatusAndError::TAdditionalTransmitterStatusAndError(QObject *AOwner)
    : TBaseStatusAndErrorHolder(AOwner)
{
}

const uint8_t *TAdditionalTransmitterStatusAndError::BytePtr(int32_t aByteIndex) const
{
    if (aByteIndex < 0 || aByteIndex >= StatusByteCount)
        return nullptr;
    if (aByteIndex <= 5)
        return &FTransmitterStatusBytesHigh[aByteIndex];
    if (aByteIndex == 6)
        return &FOperatingMode1;
    if (aByteIndex == 7)
        return &FOperatingMode2;
    // Indexes 8 to 10 give Bytes[0] to Bytes[2], so Bytes[3] is never reached by index.
    if (aByteIndex <= 10)
        return &FAnalogOutputSaturated.Bytes[aByteIndex - 8];
    if (aByteIndex <= 13)
        return &FAnalogOutputFixed.Bytes[aByteIndex - 11];
    return &FTransmitterStatusBytesLow[aByteIndex - 14];
}

void TAdditionalTransmitterStatusAndError::InitValues()
{
    TBaseStatusAndErrorHolder::InitValues();
    FTransmitterStatusBytesHigh.fill(0);
    FOperatingMode1 = 0;
    FOperatingMode2 = 0;
    FAnalogOutputSaturated = TSegmentedLongWord();
    FAnalogOutputFixed = TSegmentedLongWord();
    FTransmitterStatusBytesLow.fill(0);
}

void TAdditionalTransmitterStatusAndError::SetAnalogOutputSaturated(const TSegmentedLongWord &Value)
{
    // The comparison covers all four bytes, so a difference in the fourth alone is also stored and
    // notified.
    if (Value == FAnalogOutputSaturated)
        return;
    FAnalogOutputSaturated = Value;
    NotifyChanged();
}

void TAdditionalTransmitterStatusAndError::SetAnalogOutputFixed(const TSegmentedLongWord &Value)
{
    if (Value == FAnalogOutputFixed)
        return;
    FAnalogOutputFixed = Value;
    NotifyChanged();
}

#include "HARTGenAStatusErrors.h"

#include <utility>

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
    if (aByteIndex <= 10)
        return &FAnalogOutputSaturated.Bytes[aByteIndex - 8];
    if (aByteIndex <= 13)
        return &FAnalogOutputFixed.Bytes[aByteIndex - 11];
    return &FTransmitterStatusBytesLow[aByteIndex - 14];
}

uint8_t *TAdditionalTransmitterStatusAndError::BytePtr(int32_t aByteIndex)
{
    return const_cast<uint8_t *>(std::as_const(*this).BytePtr(aByteIndex));
}

bool TAdditionalTransmitterStatusAndError::SetByte(int32_t aByteIndex, uint8_t aValue)
{
    uint8_t *field = BytePtr(aByteIndex);
    if (!field)
        return false;
    if (*field != aValue) {
        *field = aValue;
        NotifyChanged();
    }
    return true;
}

bool TAdditionalTransmitterStatusAndError::GetByte(int32_t aByteIndex, uint8_t &aValue) const
{
    const uint8_t *field = BytePtr(aByteIndex);
    if (!field)
        return false;
    aValue = *field;
    return true;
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

uint8_t TAdditionalTransmitterStatusAndError::GetStatusByteIndex(int32_t aByteIndex) const
{
    const int32_t index = DevSpecificStatusByte(aByteIndex);
    if (index < 0)
        RaiseByteIndexOutOfRange();
    return GetByteValue(index);
}

void TAdditionalTransmitterStatusAndError::SetStatusByteIndex(int32_t aByteIndex, uint8_t aValue)
{
    const int32_t index = DevSpecificStatusByte(aByteIndex);
    if (index < 0)
        RaiseByteIndexOutOfRange();
    SetByte(index, aValue);
}

bool TAdditionalTransmitterStatusAndError::GetStatusByteUseEnabled(int32_t aByteIndex) const
{
    const int32_t index = DevSpecificStatusByte(aByteIndex);
    return index >= 0 && IsByteUsed(index);
}

void TAdditionalTransmitterStatusAndError::SetAnalogOutputSaturated(const TSegmentedLongWord &Value)
{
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

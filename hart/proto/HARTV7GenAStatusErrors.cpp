/*
 * Gives the record of additional status bytes its storage and decodes single bytes into named
 * flags. BytePtr translates a record index into the field that holds it, while the Get methods
 * read those fields directly and return a fresh snapshot, which does not follow later changes.
 */
#include "HARTV7GenAStatusErrors.h"

namespace {

bool Bit(uint8_t aByte, int aBit)
{
    // aBit counts from 0, the least significant bit: 0x0A shifted right by 3 is 1, so bit 3 is
    // set.
    return ((aByte >> aBit) & 1) != 0;
}

} // namespace

TAdditionalDevStatusAndErrorHV7::TAdditionalDevStatusAndErrorHV7(QObject *AOwner) : TBaseStatusAndErrorHolder(AOwner)
{
}

const uint8_t *TAdditionalDevStatusAndErrorHV7::BytePtr(int32_t aByteIndex) const
{
    // Checked first because the default branch below would otherwise index the low array with any
    // large number.
    if (aByteIndex < 0 || aByteIndex >= StatusByteCount)
        return nullptr;
    if (aByteIndex <= 5)
        return &FDeviceSpecStatusBytesHigh[aByteIndex];
    switch (aByteIndex) {
    case 6:
        return &FExtendedDeviceStatus;
    case 7:
        return &FDevOperatingMode;
    case 8:
        return &FStandardizedStatus0;
    case 9:
        return &FStandardizedStatus1;
    case 10:
        return &FAnalogChannelSaturated;
    case 11:
        return &FStandardizedStatus2;
    case 12:
        return &FStandardizedStatus3;
    case 13:
        return &FAnalogChannelFixed;
    default:
        // The low part starts at record index 14, so index 24 is element 10, the last of the 11.
        return &FDeviceSpecStatusBytesLow[aByteIndex - 14];
    }
}

void TAdditionalDevStatusAndErrorHV7::InitValues()
{
    // The base resets its own state; a status field added to this class must be cleared below as
    // well.
    TBaseStatusAndErrorHolder::InitValues();
    FDeviceSpecStatusBytesHigh.fill(0);
    FExtendedDeviceStatus = 0;
    FDevOperatingMode = 0;
    FStandardizedStatus0 = 0;
    FStandardizedStatus1 = 0;
    FAnalogChannelSaturated = 0;
    FStandardizedStatus2 = 0;
    FStandardizedStatus3 = 0;
    FAnalogChannelFixed = 0;
    FDeviceSpecStatusBytesLow.fill(0);
}

int32_t TAdditionalDevStatusAndErrorHV7::StandardizedStatusByte(int32_t aByteIndex)
{
    // The numbering has a gap: record byte 10 holds the analog channel saturation, so standardized
    // bytes 2 and 3 lie at 11 and 12.
    switch (aByteIndex) {
    case 0:
        return 8;
    case 1:
        return 9;
    case 2:
        return 11;
    case 3:
        return 12;
    default:
        return -1;
    }
}

TDevAddST_ExtendedDevStatus TAdditionalDevStatusAndErrorHV7::GetExtendedStatus() const
{
    const uint8_t b = FExtendedDeviceStatus;
    // The values fill the struct by position, so their order must match its member order. 0x09
    // sets MaintenanceRequired (bit 0) and Failure (bit 3).
    return {b, Bit(b, 0), Bit(b, 1), Bit(b, 2), Bit(b, 3), Bit(b, 4), Bit(b, 5)};
}

TDevAddST_StandardizedStatus0 TAdditionalDevStatusAndErrorHV7::GetStandardizedStatus0() const
{
    const uint8_t b = FStandardizedStatus0;
    return {b, Bit(b, 0), Bit(b, 1), Bit(b, 2), Bit(b, 3), Bit(b, 4), Bit(b, 5), Bit(b, 6), Bit(b, 7)};
}

TDevAddST_StandardizedStatus1 TAdditionalDevStatusAndErrorHV7::GetStandardizedStatus1() const
{
    const uint8_t b = FStandardizedStatus1;
    // Bits 4 to 7 have no flag and survive only in ByteValue: 0x11 sets StatusSimulationActive
    // alone.
    return {b, Bit(b, 0), Bit(b, 1), Bit(b, 2), Bit(b, 3)};
}

TDevAddST_StandardizedStatus2 TAdditionalDevStatusAndErrorHV7::GetStandardizedStatus2() const
{
    const uint8_t b = FStandardizedStatus2;
    return {b, Bit(b, 0), Bit(b, 1), Bit(b, 2), Bit(b, 3), Bit(b, 4)};
}

TDevAddST_StandardizedStatus3 TAdditionalDevStatusAndErrorHV7::GetStandardizedStatus3() const
{
    const uint8_t b = FStandardizedStatus3;
    // Bit 1 has to be passed although its member is called Reserved; leaving it out would shift
    // the later flags by one.
    return {b, Bit(b, 0), Bit(b, 1), Bit(b, 2), Bit(b, 3), Bit(b, 4)};
}

TDevAddST_AnalogChannelSaturated TAdditionalDevStatusAndErrorHV7::GetAnalogChannelSaturated() const
{
    const uint8_t b = FAnalogChannelSaturated;
    return {b, Bit(b, 0), Bit(b, 1), Bit(b, 2), Bit(b, 3), Bit(b, 4)};
}

TDevAddST_AnalogChannelFixed TAdditionalDevStatusAndErrorHV7::GetAnalogChannelFixed() const
{
    const uint8_t b = FAnalogChannelFixed;
    return {b, Bit(b, 0), Bit(b, 1), Bit(b, 2), Bit(b, 3), Bit(b, 4)};
}

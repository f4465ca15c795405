/*
 * Decodes the GL200's status bytes into records of named bits. Each FromByte lets Spread fill the
 * booleans from the byte and then stores the byte itself; HeldByte supplies the bytes to the
 * holder's accessors and turns a missing one into 0.
 */
#include "GL200AdditionalStatus.h"

namespace {

// Bit i of the byte into the i-th of the eight booleans.
void Spread(uint8_t aByte, std::initializer_list<bool *> aBits)
{
    // The position in the list is the bit number, so the order of the pointers decides the
    // decoding. Example: 0x05 sets the first and third booleans and clears the other six.
    int bit = 0;
    for (bool *b : aBits)
        *b = ((aByte >> bit++) & 1) != 0;
}

} // namespace

TTransAddST_HardwareError TTransAddST_HardwareError::FromByte(uint8_t aByte)
{
    TTransAddST_HardwareError r;
    // For 0x05 this sets EEpromError and ROMError.
    Spread(aByte, {&r.EEpromError, &r.RAMError, &r.ROMError, &r.DigitisingError, &r.GainError, &r.OffsetError,
                   &r.Bit6, &r.Bit7});
    r.HW_Errors = aByte;
    return r;
}

TTransAddST_VoltageError TTransAddST_VoltageError::FromByte(uint8_t aByte)
{
    TTransAddST_VoltageError r;
    // For 0x0A this sets NegativeVoltageError and VCO2VoltageError.
    Spread(aByte, {&r.PositiveVoltageError, &r.NegativeVoltageError, &r.VCO1VoltageError, &r.VCO2VoltageError,
                   &r.Bit4, &r.Bit5, &r.Bit6, &r.Bit7});
    r.Voltage_Errors = aByte;
    return r;
}

TTransAddST_ParamError TTransAddST_ParamError::FromByte(uint8_t aByte)
{
    TTransAddST_ParamError r;
    // Customer and factory bits alternate: 0x06 sets ChecksumErr_Factory0 and
    // ChecksumErr_Customer1.
    Spread(aByte, {&r.ChecksumErr_Custumer0, &r.ChecksumErr_Factory0, &r.ChecksumErr_Customer1,
                   &r.ChecksumErr_Factory1, &r.Bit4, &r.Bit5, &r.Bit6, &r.Bit7});
    r.ParamErrors = aByte;
    return r;
}

TTransAddST_SearchPulseError TTransAddST_SearchPulseError::FromByte(uint8_t aByte)
{
    TTransAddST_SearchPulseError r;
    // Three named bits; 0x04 sets FlangeNotFoundError alone.
    Spread(aByte, {&r.DelayOutOfLimitsError, &r.ReferenceNotFoundError, &r.FlangeNotFoundError, &r.Bit3, &r.Bit4,
                   &r.Bit5, &r.Bit6, &r.Bit7});
    r.SearchPulseErrors = aByte;
    return r;
}

TTransAddST_ErreureMeasure TTransAddST_ErreureMeasure::FromByte(uint8_t aByte)
{
    TTransAddST_ErreureMeasure r;
    // Bit 0 shares its name with the search pulse record, but bit 1 means a lost reference here,
    // not one that was not found.
    Spread(aByte, {&r.DelayOutOfLimitsError, &r.ReferenceLostError, &r.Bit2, &r.Bit3, &r.Bit4, &r.Bit5, &r.Bit6,
                   &r.Bit7});
    r.MeasureErrors = aByte;
    return r;
}

TTransAddST_Warning TTransAddST_Warning::FromByte(uint8_t aByte)
{
    TTransAddST_Warning r;
    // Only bit 0 is named; the others are still kept in place.
    Spread(aByte, {&r.FirstStartWarning, &r.Bit1, &r.Bit2, &r.Bit3, &r.Bit4, &r.Bit5, &r.Bit6, &r.Bit7});
    r.Warnings = aByte;
    return r;
}

TTransAddST_LevelStatus TTransAddST_LevelStatus::FromByte(uint8_t aByte)
{
    TTransAddST_LevelStatus r;
    // For 0x05 both TankFull and LevelLost are set: the bits are independent and not a single
    // state.
    Spread(aByte, {&r.TankFull, &r.TankEmpty, &r.LevelLost, &r.Bit3, &r.Bit4, &r.Bit5, &r.Bit6, &r.Bit7});
    r.LevelStatus = aByte;
    return r;
}

TAdditionalTransmitterStatusAndErrorGL200::TAdditionalTransmitterStatusAndErrorGL200(QObject *AOwner)
    : TAdditionalTransmitterStatusAndError(AOwner)
{
}

uint8_t TAdditionalTransmitterStatusAndErrorGL200::HeldByte(int32_t aIndex) const
{
    // Only the bytes the last reply carried count; the rest read as clear.
    uint8_t value = 0;
    // IsByteUsed is asked first, so a byte left from an earlier, longer reply is not taken as
    // current. A failed GetByte gives 0 too.
    return IsByteUsed(aIndex) && GetByte(aIndex, value) ? value : 0;
}

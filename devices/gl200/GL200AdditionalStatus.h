/*
 * Gives typed access to the GL200's additional status. A caller asks the holder for a group, the
 * holder fetches that group's byte and the record's FromByte decodes it. The records are plain
 * values with no link back to the holder, so one taken before a new reply keeps the old state.
 */
#pragma once

#include "HARTGenAStatusErrors.h"

#include <cstdint>

// The GL200's named bits of its command 48 bytes. Each record spreads one status byte
// into eight booleans (bit 0 first; the unnamed bits keep a placeholder name) and keeps
// the whole byte as its group member.

struct TTransAddST_HardwareError
{
    // Declaration order does not set the bit numbers; the pointer list in FromByte does, so a
    // renamed or moved bit has to be matched there.
    bool EEpromError = false, RAMError = false, ROMError = false, DigitisingError = false, GainError = false,
         OffsetError = false, Bit6 = false, Bit7 = false;
    // Keeps unnamed bits visible as well: 0x40 gives a nonzero value here although the six named
    // errors are all false.
    uint8_t HW_Errors = 0;
    static TTransAddST_HardwareError FromByte(uint8_t aByte);
};

// Bits 0 to 3 are named, bits 4 to 7 are placeholders.
struct TTransAddST_VoltageError
{
    bool PositiveVoltageError = false, NegativeVoltageError = false, VCO1VoltageError = false,
         VCO2VoltageError = false, Bit4 = false, Bit5 = false, Bit6 = false, Bit7 = false;
    uint8_t Voltage_Errors = 0;
    static TTransAddST_VoltageError FromByte(uint8_t aByte);
};

struct TTransAddST_ParamError
{
    bool ChecksumErr_Custumer0 = false, ChecksumErr_Factory0 = false, ChecksumErr_Customer1 = false,
         ChecksumErr_Factory1 = false, Bit4 = false, Bit5 = false, Bit6 = false, Bit7 = false;
    // Zero exactly when all eight booleans are false, so one comparison tests the whole group.
    uint8_t ParamErrors = 0;
    static TTransAddST_ParamError FromByte(uint8_t aByte);
};

struct TTransAddST_SearchPulseError
{
    // The first flag has a namesake in TTransAddST_ErreureMeasure; they come from different bytes
    // (3 and 4) and can differ.
    bool DelayOutOfLimitsError = false, ReferenceNotFoundError = false, FlangeNotFoundError = false, Bit3 = false,
         Bit4 = false, Bit5 = false, Bit6 = false, Bit7 = false;
    uint8_t SearchPulseErrors = 0;
    static TTransAddST_SearchPulseError FromByte(uint8_t aByte);
};

struct TTransAddST_ErreureMeasure
{
    bool DelayOutOfLimitsError = false, ReferenceLostError = false, Bit2 = false, Bit3 = false, Bit4 = false,
         Bit5 = false, Bit6 = false, Bit7 = false;
    uint8_t MeasureErrors = 0;
    static TTransAddST_ErreureMeasure FromByte(uint8_t aByte);
};

struct TTransAddST_Warning
{
    bool FirstStartWarning = false, Bit1 = false, Bit2 = false, Bit3 = false, Bit4 = false, Bit5 = false,
         Bit6 = false, Bit7 = false;
    uint8_t Warnings = 0;
    // Static, so a record can be decoded from a byte without a holder.
    static TTransAddST_Warning FromByte(uint8_t aByte);
};

struct TTransAddST_LevelStatus
{
    // No rule here excludes TankFull and TankEmpty together; the record shows the bits as they
    // came.
    bool TankFull = false, TankEmpty = false, LevelLost = false, Bit3 = false, Bit4 = false, Bit5 = false,
         Bit6 = false, Bit7 = false;
    uint8_t LevelStatus = 0;
    static TTransAddST_LevelStatus FromByte(uint8_t aByte);
};

// The additional status holder of a GL200: the base holder's bytes, read through the
// seven groups the device reports (bytes 0..6). A byte not held reads 0.
class TAdditionalTransmitterStatusAndErrorGL200 : public TAdditionalTransmitterStatusAndError
{
    Q_OBJECT
public:
    explicit TAdditionalTransmitterStatusAndErrorGL200(QObject *AOwner = nullptr);

    // Each call decodes anew from the held byte. The index passed to HeldByte ties the group to
    // its place in the reply, so it must match the record type.
    TTransAddST_HardwareError HardwareErrors() const { return TTransAddST_HardwareError::FromByte(HeldByte(0)); }
    TTransAddST_VoltageError VoltageErrors() const { return TTransAddST_VoltageError::FromByte(HeldByte(1)); }
    TTransAddST_ParamError ParamErrors() const { return TTransAddST_ParamError::FromByte(HeldByte(2)); }
    TTransAddST_SearchPulseError SearchPulseErrors() const
    {
        return TTransAddST_SearchPulseError::FromByte(HeldByte(3));
    }
    TTransAddST_ErreureMeasure MeasureErrors() const { return TTransAddST_ErreureMeasure::FromByte(HeldByte(4)); }
    TTransAddST_Warning Warnings() const { return TTransAddST_Warning::FromByte(HeldByte(5)); }
    // Shares its name with the record's byte member: LevelStatus().LevelStatus is the raw byte 6.
    TTransAddST_LevelStatus LevelStatus() const { return TTransAddST_LevelStatus::FromByte(HeldByte(6)); }

private:
    // An all-clear group can therefore mean either a reported 0 or a byte the last reply did not
    // carry; the accessors do not tell the two apart.
    uint8_t HeldByte(int32_t aIndex) const;
};

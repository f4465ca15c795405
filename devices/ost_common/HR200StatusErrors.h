#pragma once

#include "HARTGenAStatusErrors.h"

// The HR200's command 48 status: the HART 5 holder (so an identification keeps the
// object) with the bits of its first two bytes and the error code of bytes 2 and 3.
class TAdditionalTransmitterStatusAndErrorHR200 : public TAdditionalTransmitterStatusAndError
{
    Q_OBJECT
public:
    // Bits of status byte 0, bit 0 first.
    enum TByte00Bit : uint8_t {
        ErrorF0F1Fail, ErrorU0U1Fail, ErrorF0F1NotEq, ErrorU0U1NotEq, ErrorEFail, ErrorF0ToU0, ErrorF0ToU1, MemoryError
    };
    // Bits of status byte 1, bit 0 first.
    enum TByte01Bit : uint8_t { ErrorF0, ErrorF1, ErrorU0, ErrorU1, ErrorF0ToF1, ErrorF1ToF0, ErrorU0ToU1, ErrorU1To0 };

    using TAdditionalTransmitterStatusAndError::TAdditionalTransmitterStatusAndError;

    // The set bits of bytes 0 and 1 (bit n for the enumerator n).
    uint8_t Byte00Bits() const { return GetByteValue(0); }
    uint8_t Byte01Bits() const { return GetByteValue(1); }
    bool Byte00Bit(TByte00Bit aBit) const { return (Byte00Bits() >> aBit) & 1; }
    bool Byte01Bit(TByte01Bit aBit) const { return (Byte01Bits() >> aBit) & 1; }
    // Byte 2 × 256 + byte 3.
    uint16_t GetErrorCodes() const { return uint16_t(GetByteValue(2) * 256 + GetByteValue(3)); }
};

#pragma once

#include "BaseAStatusErrors.h"

#include <array>
#include <cstdint>

// A 4-byte status value of which the first three bytes hold three wire bytes in wire
// order; the fourth byte is not carried by the wire.
struct TSegmentedLongWord
{
    std::array<uint8_t, 4> Bytes{};

    bool operator==(const TSegmentedLongWord &) const = default;
};

// Additional status of HART revision 5 and 6 devices:
//   0-5    device-specific status (high part)
//   6, 7   operating modes 1 and 2
//   8-10   analog outputs saturated (three bytes)
//   11-13  analog outputs fixed (three bytes)
//   14-24  device-specific status (low part)
class TAdditionalTransmitterStatusAndError : public TBaseStatusAndErrorHolder
{
    Q_OBJECT
public:
    explicit TAdditionalTransmitterStatusAndError(QObject *AOwner = nullptr);

    // No byte in use, all 25 bytes zero; no notification.
    void InitValues() override;

    // The 17 device-specific status bytes: 0..5 are bytes 0..5, 6..16 are bytes
    // 14..24. Another index raises Exception(SByteIndexOutOfRange).
    uint8_t GetStatusByteIndex(int32_t aByteIndex) const
    {
        return MappedByteValue(DevSpecificStatusByte(aByteIndex));
    }
    void SetStatusByteIndex(int32_t aByteIndex, uint8_t aValue)
    {
        SetMappedByte(DevSpecificStatusByte(aByteIndex), aValue);
    }
    // Whether that device-specific byte is in use; false for another index.
    bool GetStatusByteUseEnabled(int32_t aByteIndex) const
    {
        return MappedByteUsed(DevSpecificStatusByte(aByteIndex));
    }

    void SetOperatingMode1(uint8_t Value) { SetByte(6, Value); }
    void SetOperatingMode2(uint8_t Value) { SetByte(7, Value); }
    bool GetUseEnabledOperatingMode1() const { return IsByteUsed(6); }
    bool GetUseEnabledOperatingMode2() const { return IsByteUsed(7); }

    TSegmentedLongWord GetAnalogOutputSaturated() const { return FAnalogOutputSaturated; }
    void SetAnalogOutputSaturated(const TSegmentedLongWord &Value);
    TSegmentedLongWord GetAnalogOutputFixed() const { return FAnalogOutputFixed; }
    void SetAnalogOutputFixed(const TSegmentedLongWord &Value);
    bool GetUseEnabledAnalogOutputSaturated() const { return IsByteUsed(8); }
    bool GetUseEnabledAnalogOutputFixed() const { return IsByteUsed(11); }

protected:
    const uint8_t *BytePtr(int32_t aByteIndex) const override;

    std::array<uint8_t, 6> FTransmitterStatusBytesHigh{};
    uint8_t FOperatingMode1 = 0;
    uint8_t FOperatingMode2 = 0;
    TSegmentedLongWord FAnalogOutputSaturated;
    TSegmentedLongWord FAnalogOutputFixed;
    std::array<uint8_t, 11> FTransmitterStatusBytesLow{};
};

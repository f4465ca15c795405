#pragma once

#include "BaseAStatusErrors.h"

#include <array>
#include <cstdint>

// The HART 7 bit records of single status bytes: the byte, then its named bits
// (bit 0 upward). Bits without a name are read through ByteValue.

struct TDevAddST_ExtendedDevStatus // byte 6
{
    uint8_t ByteValue = 0;
    bool MaintenanceRequired = false;
    bool DeviceVariableAlert = false;
    bool CriticalPowerFailure = false;
    bool Failure = false;
    bool OutOfSpecification = false;
    bool FunctionCheck = false;
};

struct TDevAddST_StandardizedStatus0 // byte 8
{
    uint8_t ByteValue = 0;
    bool DeviceVariableSimulationActive = false;
    bool NonVolatileMemoryDefect = false;
    bool VolatileMemoryDefect = false;
    bool WatchdogResetExecuted = false;
    bool PowerSupplyConditionsOutOfRange = false;
    bool EnviromentalConditionsOutOfRange = false;
    bool ElectronicDefect = false;
    bool DeviceCondfigurationLocked = false;
};

struct TDevAddST_StandardizedStatus1 // byte 9
{
    uint8_t ByteValue = 0;
    bool StatusSimulationActive = false;
    bool DiscreteVariableSimulationActive = false;
    bool EventNotificationOverflow = false;
    bool BatteryOrPowerSupplyNeedsMaintenance = false;
};

struct TDevAddST_StandardizedStatus2 // byte 11
{
    uint8_t ByteValue = 0;
    bool SubDeviceListChanged = false;
    bool DuplicateMasterDetected = false;
    bool SubDeviceMismatch = false;
    bool SubDeviceWithDuplicateIDsFound = false;
    bool StaleDataNotice = false;
};

struct TDevAddST_StandardizedStatus3 // byte 12
{
    uint8_t ByteValue = 0;
    bool CapacityDenied = false;
    bool Reserved = false;
    bool BandwidthAllocationPending = false;
    bool BlockTransferPending = false;
    bool RadioFailure = false;
};

struct TDevAddST_AnalogChannelSaturated // byte 10
{
    uint8_t ByteValue = 0;
    bool AnalogChannelSaturated = false;
    bool SecondaryAnalogChannelSaturated = false;
    bool TertiaryAnalogChannelSaturated = false;
    bool QuatemaryAnalogChannelSaturated = false;
    bool QuinaryAnalogChannelSaturated = false;
};

struct TDevAddST_AnalogChannelFixed // byte 13
{
    uint8_t ByteValue = 0;
    bool AnalogChannelFixed = false;
    bool SecondaryAnalogChannelFixed = false;
    bool TertiaryAnalogChannelFixed = false;
    bool QuatemaryAnalogChannelFixed = false;
    bool QuinaryAnalogChannelFixed = false;
};

// Additional status of HART 7 devices:
//   0-5    device-specific status (high part)
//   6      extended device status         7   device operating mode
//   8, 9   standardized status 0 and 1    10  analog channel saturated
//   11, 12 standardized status 2 and 3    13  analog channel fixed
//   14-24  device-specific status (low part)
class TAdditionalDevStatusAndErrorHV7 : public TBaseStatusAndErrorHolder
{
    Q_OBJECT
public:
    explicit TAdditionalDevStatusAndErrorHV7(QObject *AOwner = nullptr);

    // No byte in use, all 25 bytes zero; no notification.
    void InitValues() override;

    // The 17 device-specific status bytes: 0..5 are bytes 0..5, 6..16 are bytes
    // 14..24. Another index raises Exception(SByteIndexOutOfRange).
    uint8_t GetDevStatusByteIndex(int32_t aByteIndex) const
    {
        return MappedByteValue(DevSpecificStatusByte(aByteIndex));
    }
    void SetDevStatusByteIndex(int32_t aByteIndex, uint8_t aValue)
    {
        SetMappedByte(DevSpecificStatusByte(aByteIndex), aValue);
    }
    // Whether that device-specific byte is in use; false for another index.
    bool GetDevStatusByteIndexUseEnabled(int32_t aByteIndex) const
    {
        return MappedByteUsed(DevSpecificStatusByte(aByteIndex));
    }

    // The four standardized status bytes: 0, 1 are bytes 8, 9; 2, 3 are bytes 11, 12.
    // Another index raises Exception(SByteIndexOutOfRange).
    uint8_t GetDevStandardizedStatusByteIndex(int32_t aByteIndex) const
    {
        return MappedByteValue(StandardizedStatusByte(aByteIndex));
    }
    void SetDevStandardizedStatusByteIndex(int32_t aByteIndex, uint8_t aValue)
    {
        SetMappedByte(StandardizedStatusByte(aByteIndex), aValue);
    }
    // Whether that standardized byte is in use; false for another index.
    bool GetDevStandardizedStatusByteIndexUseEnabled(int32_t aByteIndex) const
    {
        return MappedByteUsed(StandardizedStatusByte(aByteIndex));
    }

    void SetDeviceExtendedStatus(uint8_t Value) { SetByte(6, Value); }
    void SetDeviceOperatingMode(uint8_t Value) { SetByte(7, Value); }
    void SetDeviceAnalogChannelSaturated(uint8_t Value) { SetByte(10, Value); }
    void SetDeviceAnalogChannelFixed(uint8_t Value) { SetByte(13, Value); }
    bool GetUseEnabledDeviceExtendedStatus() const { return IsByteUsed(6); }
    bool GetUseEnabledDeviceOperatingMode() const { return IsByteUsed(7); }
    bool GetUseEnabledDeviceAnalogChannelSaturated() const { return IsByteUsed(10); }
    bool GetUseEnabledDeviceAnalogChannelFixed() const { return IsByteUsed(13); }

    TDevAddST_ExtendedDevStatus GetExtendedStatus() const;
    TDevAddST_StandardizedStatus0 GetStandardizedStatus0() const;
    TDevAddST_StandardizedStatus1 GetStandardizedStatus1() const;
    TDevAddST_StandardizedStatus2 GetStandardizedStatus2() const;
    TDevAddST_StandardizedStatus3 GetStandardizedStatus3() const;
    TDevAddST_AnalogChannelSaturated GetAnalogChannelSaturated() const;
    TDevAddST_AnalogChannelFixed GetAnalogChannelFixed() const;

protected:
    const uint8_t *BytePtr(int32_t aByteIndex) const override;

    std::array<uint8_t, 6> FDeviceSpecStatusBytesHigh{};
    uint8_t FExtendedDeviceStatus = 0;
    uint8_t FDevOperatingMode = 0;
    uint8_t FStandardizedStatus0 = 0;
    uint8_t FStandardizedStatus1 = 0;
    uint8_t FAnalogChannelSaturated = 0;
    uint8_t FStandardizedStatus2 = 0;
    uint8_t FStandardizedStatus3 = 0;
    uint8_t FAnalogChannelFixed = 0;
    std::array<uint8_t, 11> FDeviceSpecStatusBytesLow{};

private:
    // Index of the standardized status byte aByteIndex (0..3) in the record; -1 for
    // any other index.
    static int32_t StandardizedStatusByte(int32_t aByteIndex);
};

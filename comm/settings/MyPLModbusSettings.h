#pragma once

#include "SerialLineSettings.h"

#include <QString>
#include <cstdint>

// Settings of the Modbus gateway link: the gateway's slave address, its timing
// and the serial line of the gateway port. The transport engine owns one and
// reacts to its change notifications; the network settings fill it.
//
// Create with NewObject<TMyPLModbusSettings>(owner) so that Init runs.
class TMyPLModbusSettings : public TSerialLineSettings
{
    Q_OBJECT
public:
    using TSerialLineSettings::TSerialLineSettings;

    uint8_t DeviceMBusAddress() const { return FDeviceModbusAddress; }
    void SetDeviceMBusAddress(uint8_t Value) { SetField(FDeviceModbusAddress, Value); }
    int32_t TimeOutTimeInMiliSec() const { return FTimeOutTimeInMiliSec; }
    void SetTimeOutTimeInMiliSec(int32_t Value) { SetField(FTimeOutTimeInMiliSec, Value); }
    int32_t GapTimeInMiliSec() const { return FGapTimeInMiliSec; }
    void SetGapTimeInMiliSec(int32_t Value) { SetField(FGapTimeInMiliSec, Value); }
    uint32_t MaxRetryCount() const { return FMaxRetryCount; }
    void SetMaxRetryCount(uint32_t Value) { SetField(FMaxRetryCount, Value); }

    // Into another TMyPLModbusSettings: every field, then one Changed on the destination.
    void AssignTo(TPersistent *Dest) override;

    // The defaults; also run again by an owner that resets its settings. Sets the
    // fields without a change notification of its own.
    void Init() override;

protected:
    uint8_t FDeviceModbusAddress = 1;
    int32_t FTimeOutTimeInMiliSec = 3000;
    int32_t FGapTimeInMiliSec = 400;
    uint32_t FMaxRetryCount = 1;
};

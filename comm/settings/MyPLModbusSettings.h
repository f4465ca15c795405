#pragma once

#include "BasePropertyHolderToSubCommandEngine.h"
#include "ComPort.h"

#include <QString>
#include <cstdint>

// Settings of the Modbus gateway link: the gateway's slave address, its timing
// and the serial line of the gateway port. The transport engine owns one and
// reacts to its change notifications; the network settings fill it.
//
// Create with NewObject<TMyPLModbusSettings>(owner) so that Init runs.
class TMyPLModbusSettings : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    explicit TMyPLModbusSettings(QObject *AOwner = nullptr);

    uint8_t DeviceMBusAddress() const { return FDeviceModbusAddress; }
    void SetDeviceMBusAddress(uint8_t Value) { SetField(FDeviceModbusAddress, Value); }
    int32_t TimeOutTimeInMiliSec() const { return FTimeOutTimeInMiliSec; }
    void SetTimeOutTimeInMiliSec(int32_t Value) { SetField(FTimeOutTimeInMiliSec, Value); }
    int32_t GapTimeInMiliSec() const { return FGapTimeInMiliSec; }
    void SetGapTimeInMiliSec(int32_t Value) { SetField(FGapTimeInMiliSec, Value); }
    uint32_t MaxRetryCount() const { return FMaxRetryCount; }
    void SetMaxRetryCount(uint32_t Value) { SetField(FMaxRetryCount, Value); }
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate Value) { SetField(FBaudRate, Value); }
    uint32_t CustomBaudRate() const { return FCustomBaudRate; }
    void SetCustomBaudRate(uint32_t Value) { SetField(FCustomBaudRate, Value); }
    TComParity *Parity() const { return FParity; }
    // Copies another parity object into the owned one; null or the owned one itself: nothing.
    void SetParity(const TComParity *Value);
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits Value) { SetField(FStopBits, Value); }
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits Value) { SetField(FDataBits, Value); }
    QString Port() const { return FPort; }
    void SetPort(const QString &Value) { SetField(FPort, Value); }
    // ApplyToComport also sets the port name; stored without a notification.
    bool PortAutoApplyOn() const { return FPortAutoApplyOn; }
    void SetPortAutoApplyOn(bool Value) { FPortAutoApplyOn = Value; }

    // Copies the line settings and the port name of the port, one change; false for null.
    bool LoadFromComport(TCustomComPort *aComPort);
    // Sets the port's line (and name with PortAutoApplyOn) inside one update of the port;
    // 0 for null, else 1.
    int32_t ApplyToComport(TCustomComPort *aComPort);
    // Sets only the port name, inside one update of the port; 0 for null, else 1.
    int32_t ApplyPortNameToComport(TCustomComPort *aComPort);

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
    TBaudRate FBaudRate = br9600;
    uint32_t FCustomBaudRate = 0;
    TComParity *FParity; // owned (child)
    TStopBits FStopBits = sbOneStopBit;
    TDataBits FDataBits = dbEight;
    QString FPort;
    bool FPortAutoApplyOn = true;
};

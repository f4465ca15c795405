#pragma once

#include "BasePropertyHolderToSubCommandEngine.h"
#include "ComPort.h"

#include <QString>
#include <cstdint>

// Serial settings of the eTarn adapter link of a network.
//
// Create with NewObject<TMyETarnIntfSettings>(owner) so that Init runs.
class TMyETarnIntfSettings : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    explicit TMyETarnIntfSettings(QObject *AOwner = nullptr);

    int32_t TimeOutTimeInMiliSec() const { return FTimeOutTimeInMiliSec; }
    void SetTimeOutTimeInMiliSec(int32_t Value) { SetField(FTimeOutTimeInMiliSec, Value); }
    int32_t GapTimeInMiliSec() const { return FGapTimeInMiliSec; }
    void SetGapTimeInMiliSec(int32_t Value) { SetField(FGapTimeInMiliSec, Value); }
    int32_t MaxRetryCount() const { return FMaxRetryCount; }
    void SetMaxRetryCount(int32_t Value) { SetField(FMaxRetryCount, Value); }
    bool AutoBaudEnabled() const { return FAutomaticBaudEnabled; }
    void SetAutoBaudEnabled(bool Value) { SetField(FAutomaticBaudEnabled, Value); }
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate Value) { SetField(FBaudRate, Value); }
    int32_t CustomBaudRate() const { return FCustomBaudRate; }
    void SetCustomBaudRate(int32_t Value) { SetField(FCustomBaudRate, Value); }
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
    // Sets the port's line (and name with PortAutoApplyOn) inside one update of the
    // port; false for null.
    bool ApplyToComport(TCustomComPort *aComPort);
    // Sets only the port name, inside one update of the port; false for null.
    bool ApplyPortNameToComport(TCustomComPort *aComPort);

    // Into another TMyETarnIntfSettings: every field including the port and
    // PortAutoApplyOn, then one Changed on the destination.
    void AssignTo(TPersistent *Dest) override;

    // The defaults (PortAutoApplyOn is left alone); also run again by an owner that
    // resets its settings. Sets the fields without a change notification of its own.
    void Init() override;

protected:
    int32_t FTimeOutTimeInMiliSec = 3000;
    int32_t FGapTimeInMiliSec = 400;
    int32_t FMaxRetryCount = 1;
    bool FAutomaticBaudEnabled = true;
    TBaudRate FBaudRate = br9600;
    int32_t FCustomBaudRate = 0;
    TComParity *FParity; // owned (child)
    TStopBits FStopBits = sbOneStopBit;
    TDataBits FDataBits = dbEight;
    QString FPort;
    bool FPortAutoApplyOn = true;
};

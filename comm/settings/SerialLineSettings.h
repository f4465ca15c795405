#pragma once

#include "BasePropertyHolderToSubCommandEngine.h"
#include "ComPort.h"

#include <QString>
#include <cstdint>

// The serial line every port-settings holder keeps: baud rate, parity, stop and data
// bits and the port name, copied from a port in one change and applied to a port in
// one update of the port. Holders add what else they keep through the two hooks.
//
// Create with NewObject<T>(owner) so that Init runs.
class TSerialLineSettings : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    explicit TSerialLineSettings(QObject *AOwner = nullptr);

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
    void SetPort(const QString &Value) { SetField(FPort, Value); } // case-sensitive comparison
    // ApplyToComport also sets the port name; stored without a notification.
    bool PortAutoApplyOn() const { return FPortAutoApplyOn; }
    void SetPortAutoApplyOn(bool Value) { FPortAutoApplyOn = Value; }

    // Copies the port's line, name and whatever else the holder keeps, one change;
    // false for null.
    bool LoadFromComport(TCustomComPort *aComPort);
    // Sets the port's line (and name with PortAutoApplyOn) inside one update of the
    // port, so that an open port takes the new line once; false for null.
    bool ApplyToComport(TCustomComPort *aComPort);
    // Sets only the port name, inside one update of the port; false for null.
    bool ApplyPortNameToComport(TCustomComPort *aComPort);

protected:
    // The line of a gateway or adapter link: 9600 baud, 8 data bits, odd parity, one
    // stop bit, no port. Without a change notification.
    void InitLine();
    // The line, the port name and PortAutoApplyOn into Dest, without a notification:
    // the caller brackets it in Dest's update.
    void AssignLineTo(TSerialLineSettings *Dest) const;
    // What a holder keeps beyond the line: read inside the load's update, and set on
    // the port after the line and before the name, inside the port's update.
    virtual void LoadMoreFromComport(TCustomComPort *aComPort) { Q_UNUSED(aComPort); }
    virtual void ApplyMoreToComport(TCustomComPort *aComPort) { Q_UNUSED(aComPort); }

    TBaudRate FBaudRate = br9600;
    int32_t FCustomBaudRate = 0;
    TComParity *FParity; // owned (child)
    TStopBits FStopBits = sbOneStopBit;
    TDataBits FDataBits = dbEight;
    QString FPort;
    bool FPortAutoApplyOn = true;
};

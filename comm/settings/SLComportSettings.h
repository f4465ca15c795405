#pragma once

#include "BasePropertyHolder.h"
#include "ComPort.h"

// Serial settings held apart from a port, so that a port can switch between
// several of them (the user's, and the command sets of its modem links) and
// put each back later. Copying from and to a port happens in one step: one
// OnChanged for a load, one application of the line for an apply.
//
// Create with NewObject<T>(port): an object made for a port starts as a copy
// of that port's settings. The port is the owner (Qt parent).
class TSLComportSettingsCustom : public TBasePropertyHolder
{
    Q_OBJECT
public:
    explicit TSLComportSettingsCustom(TCustomComPort *aComPort = nullptr);

    TCustomComPort *ComPort() const { return FComPort; }

    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate Value) { SetField(FBaudRate, Value); }
    int32_t CustomBaudRate() const { return FCustomBaudRate; }
    void SetCustomBaudRate(int32_t Value) { SetField(FCustomBaudRate, Value); }
    TComParity *Parity() const { return FParity; }
    void SetParity(const TComParity *Value);          // null is ignored
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits Value) { SetField(FStopBits, Value); }
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits Value) { SetField(FDataBits, Value); }
    TComBuffer *Buffer() const { return FBufferSettings; }
    void SetBuffer(const TComBuffer *Value);          // null: cannot-assign error
    TComFlowControl *FlowControl() const { return FFlowControlSettings; }
    void SetFlowControl(const TComFlowControl *Value); // null: cannot-assign error
    TComEvents Events() const { return FEvents; }
    void SetEvents(TComEvents Value) { SetField(FEvents, Value); }
    QString Port() const { return FPort; }
    void SetPort(const QString &Value) { SetField(FPort, Value); } // case-sensitive comparison
    // ApplyToComport also applies the port name; stored without a notification.
    bool PortAutoApplyOn() const { return FPortAutoApplyOn; }
    void SetPortAutoApplyOn(bool Value) { FPortAutoApplyOn = Value; }

    bool IsUpdating() const { return UpdateInProgress(); }

    // Copies the port's settings in one update (one OnChanged); false for null.
    bool LoadFromComport(TCustomComPort *aComPort);
    bool LoadFromComport() { return LoadFromComport(FComPort); }
    // Sets the port inside the port's own update bracket, so an open port takes
    // the new line once; the name only with PortAutoApplyOn. False for null.
    bool ApplyToComport(TCustomComPort *aComPort);
    bool ApplyToComport() { return ApplyToComport(FComPort); }
    bool ApplyPortNameToComport(TCustomComPort *aComPort);
    bool ApplyPortNameToComport() { return ApplyPortNameToComport(FComPort); }

    // Into another settings object of this family: every value, then one change
    // notification on the destination.
    void AssignTo(TPersistent *Dest) override;
    // Second construction phase (NewObject): Init, then the copy of the port.
    void AfterConstruction() override;

protected:

    TCustomComPort *FComPort = nullptr;
    TBaudRate FBaudRate = brCustom;
    int32_t FCustomBaudRate = 0;
    TComParity *FParity;
    TStopBits FStopBits = sbOneStopBit;
    TDataBits FDataBits = dbFive;
    TComBuffer *FBufferSettings;
    TComFlowControl *FFlowControlSettings;
    TComEvents FEvents;
    QString FPort;
    bool FPortAutoApplyOn = true;
};

class TSLComportSettings : public TSLComportSettingsCustom
{
    Q_OBJECT
public:
    using TSLComportSettingsCustom::TSLComportSettingsCustom;
};

// A command set of a modem link. With UseUserComportSettings the port keeps
// the user's settings for commands on that link instead of switching.
class TCommandEComportSettingsCustom : public TSLComportSettingsCustom
{
    Q_OBJECT
public:
    using TSLComportSettingsCustom::TSLComportSettingsCustom;

    bool UseUserComportSettings() const { return FUseUserComportSettings; }
    void SetUseUserComportSettings(bool Value) { FUseUserComportSettings = Value; } // no notification

    void AssignTo(TPersistent *Dest) override;

protected:
    bool FUseUserComportSettings = false;
};

class TCommandEComportSettings : public TCommandEComportSettingsCustom
{
    Q_OBJECT
public:
    using TCommandEComportSettingsCustom::TCommandEComportSettingsCustom;
};

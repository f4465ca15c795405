#pragma once

#include "ComPort.h"
#include "SerialLineSettings.h"

// Serial settings held apart from a port, so that a port can switch between
// several of them (the user's, and the command sets of its modem links) and
// put each back later. Copying from and to a port happens in one step: one
// OnChanged for a load, one application of the line for an apply.
//
// Create with NewObject<T>(port): an object made for a port starts as a copy
// of that port's settings. The port is the owner (Qt parent).
class TSLComportSettingsCustom : public TSerialLineSettings
{
    Q_OBJECT
public:
    explicit TSLComportSettingsCustom(TCustomComPort *aComPort = nullptr);

    void RegisterEventLink(TBasePropetyHolderEventLink *aEventLink) { FEventLinks.Register(aEventLink); }
    void UnregisterEventLink(TBasePropetyHolderEventLink *aEventLink) { FEventLinks.Unregister(aEventLink); }

    TCustomComPort *ComPort() const { return FComPort; }

    TComBuffer *Buffer() const { return FBufferSettings; }
    void SetBuffer(const TComBuffer *Value);          // null: cannot-assign error
    TComFlowControl *FlowControl() const { return FFlowControlSettings; }
    void SetFlowControl(const TComFlowControl *Value); // null: cannot-assign error
    TComEvents Events() const { return FEvents; }
    void SetEvents(TComEvents Value) { SetField(FEvents, Value); }

    bool IsUpdating() const { return UpdateInProgress(); }

    // The line, buffer, flow control and events, with the own port as default.
    using TSerialLineSettings::LoadFromComport;
    bool LoadFromComport() { return LoadFromComport(FComPort); }
    using TSerialLineSettings::ApplyToComport;
    bool ApplyToComport() { return ApplyToComport(FComPort); }
    using TSerialLineSettings::ApplyPortNameToComport;
    bool ApplyPortNameToComport() { return ApplyPortNameToComport(FComPort); }

    // Into another settings object of this family: every value, then one change
    // notification on the destination.
    void AssignTo(TPersistent *Dest) override;
    // Second construction phase (NewObject): Init, then the copy of the port.
    void AfterConstruction() override;

protected:
    void LoadMoreFromComport(TCustomComPort *aComPort) override;
    void ApplyMoreToComport(TCustomComPort *aComPort) override;

    TCustomComPort *FComPort = nullptr;
    TComBuffer *FBufferSettings;
    TComFlowControl *FFlowControlSettings;
    TComEvents FEvents;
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

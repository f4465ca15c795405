#pragma once

#include "ComPort.h"
#include "SerialLineSettings.h"

// Serial settings held apart from a port, so that a port can switch between
// several of them (the user's, the command sets of its modem links, the fast reading
// line of the logger reader) and put each back later: the line, buffer sizes, flow
// control and events. Copying from and to a port happens in one step: one OnChanged
// for a load, one application of the line for an apply. The families built on it
// assign only within themselves.
//
// Create with NewObject<T>(port): an object made for a port starts as a copy of that
// port's settings. The port is the owner (Qt parent).
class TComportSettingsHolder : public TSerialLineSettings
{
    Q_OBJECT
public:
    explicit TComportSettingsHolder(TCustomComPort *aComPort = nullptr);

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

    // Second construction phase (NewObject): Init, then the copy of the port.
    void AfterConstruction() override;

protected:
    void LoadMoreFromComport(TCustomComPort *aComPort) override;
    void ApplyMoreToComport(TCustomComPort *aComPort) override;
    // Every value (not the port) into Dest, then one change notification on Dest; a
    // family's AssignTo calls it for a destination of its own family.
    void AssignHolderTo(TComportSettingsHolder *Dest) const;

    TCustomComPort *FComPort = nullptr;
    TComBuffer *FBufferSettings;
    TComFlowControl *FFlowControlSettings;
    TComEvents FEvents;
};

// The settings family of the modem ports.
class TSLComportSettingsCustom : public TComportSettingsHolder
{
    Q_OBJECT
public:
    using TComportSettingsHolder::TComportSettingsHolder;

    // Into another settings object of this family: every value, then one change
    // notification on the destination.
    void AssignTo(TPersistent *Dest) override;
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

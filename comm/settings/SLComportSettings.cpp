/*
 * Extends the serial line with buffer sizes, flow control and events, and moves the whole set
 * between holders and ports. The load and apply hooks run inside brackets that the base class
 * opens, while a copy between holders opens one on the destination. The AssignTo overrides choose
 * the copy by the destination's type and hand a foreign type up the chain.
 */
#include "SLComportSettings.h"

#include "Exceptions.h"

TComportSettingsHolder::TComportSettingsHolder(TCustomComPort *aComPort)
    : TSerialLineSettings(aComPort),
      FComPort(aComPort),
      FBufferSettings(new TComBuffer(this)),
      FFlowControlSettings(new TComFlowControl(this))
{
    // Bare defaults until a port's settings are copied.
    FBaudRate = brCustom;
    FDataBits = dbFive;
    // The owned objects report their own edits here, so a change made through Buffer() also marks
    // this holder changed.
    FBufferSettings->OnChange = [this](QObject *) { Changed(); };
    FFlowControlSettings->OnChange = [this](QObject *) { Changed(); };
}

void TComportSettingsHolder::AfterConstruction()
{
    TSerialLineSettings::AfterConstruction();
    if (FComPort)
        LoadFromComport(FComPort);
}

void TComportSettingsHolder::SetBuffer(const TComBuffer *Value)
{
    if (Value == FBufferSettings)
        return;
    if (!Value)
        RaiseAssignError(nullptr, FBufferSettings);
    ChangeInOneUpdate([&] { FBufferSettings->Assign(Value); });
}

void TComportSettingsHolder::SetFlowControl(const TComFlowControl *Value)
{
    if (Value == FFlowControlSettings)
        return;
    if (!Value)
        RaiseAssignError(nullptr, FFlowControlSettings);
    ChangeInOneUpdate([&] { FFlowControlSettings->Assign(Value); });
}

void TComportSettingsHolder::LoadMoreFromComport(TCustomComPort *aComPort)
{
    FBufferSettings->Assign(aComPort->Buffer());
    FFlowControlSettings->Assign(aComPort->FlowControl());
    FEvents = aComPort->Events();
}

void TComportSettingsHolder::ApplyMoreToComport(TCustomComPort *aComPort)
{
    aComPort->SetBuffer(FBufferSettings);
    aComPort->SetFlowControl(FFlowControlSettings);
    aComPort->SetEvents(FEvents);
}

void TComportSettingsHolder::AssignHolderTo(TComportSettingsHolder *Dest) const
{
    if (Dest == this)
        return;
    Dest->ChangeInOneUpdate([&] {
        AssignLineTo(Dest);
        Dest->FBufferSettings->Assign(FBufferSettings);
        Dest->FFlowControlSettings->Assign(FFlowControlSettings);
        // Written past SetEvents, since the surrounding bracket already covers the notification.
        Dest->FEvents = FEvents;
    });
}

void TSLComportSettingsCustom::AssignTo(TPersistent *Dest)
{
    if (auto *dest = qobject_cast<TSLComportSettingsCustom *>(Dest))
        AssignHolderTo(dest);
    else
        TComportSettingsHolder::AssignTo(Dest);
}

void TCommandEComportSettingsCustom::AssignTo(TPersistent *Dest)
{
    // Copied separately because only command sets have this flag; a plain modem-port destination
    // still gets the other values.
    if (auto *dest = qobject_cast<TCommandEComportSettingsCustom *>(Dest))
        dest->FUseUserComportSettings = FUseUserComportSettings;
    TSLComportSettingsCustom::AssignTo(Dest);
}

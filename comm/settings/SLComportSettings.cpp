#include "SLComportSettings.h"

#include "Exceptions.h"

TSLComportSettingsCustom::TSLComportSettingsCustom(TCustomComPort *aComPort)
    : TSerialLineSettings(aComPort),
      FComPort(aComPort),
      FBufferSettings(new TComBuffer(this)),
      FFlowControlSettings(new TComFlowControl(this))
{
    // Bare defaults until a port's settings are copied.
    FBaudRate = brCustom;
    FDataBits = dbFive;
    FBufferSettings->OnChange = [this](QObject *) { Changed(); };
    FFlowControlSettings->OnChange = [this](QObject *) { Changed(); };
}

void TSLComportSettingsCustom::AfterConstruction()
{
    TSerialLineSettings::AfterConstruction();
    if (FComPort)
        LoadFromComport(FComPort);
}

void TSLComportSettingsCustom::SetBuffer(const TComBuffer *Value)
{
    if (Value == FBufferSettings)
        return;
    if (!Value)
        RaiseAssignError(nullptr, FBufferSettings);
    ChangeInOneUpdate([&] { FBufferSettings->Assign(Value); });
}

void TSLComportSettingsCustom::SetFlowControl(const TComFlowControl *Value)
{
    if (Value == FFlowControlSettings)
        return;
    if (!Value)
        RaiseAssignError(nullptr, FFlowControlSettings);
    ChangeInOneUpdate([&] { FFlowControlSettings->Assign(Value); });
}

void TSLComportSettingsCustom::LoadMoreFromComport(TCustomComPort *aComPort)
{
    FBufferSettings->Assign(aComPort->Buffer());
    FFlowControlSettings->Assign(aComPort->FlowControl());
    FEvents = aComPort->Events();
}

void TSLComportSettingsCustom::ApplyMoreToComport(TCustomComPort *aComPort)
{
    aComPort->SetBuffer(FBufferSettings);
    aComPort->SetFlowControl(FFlowControlSettings);
    aComPort->SetEvents(FEvents);
}

void TSLComportSettingsCustom::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TSLComportSettingsCustom *>(Dest);
    if (!dest) {
        TSerialLineSettings::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    dest->ChangeInOneUpdate([&] {
        AssignLineTo(dest);
        dest->FBufferSettings->Assign(FBufferSettings);
        dest->FFlowControlSettings->Assign(FFlowControlSettings);
        dest->FEvents = FEvents;
    });
}

void TCommandEComportSettingsCustom::AssignTo(TPersistent *Dest)
{
    if (auto *dest = qobject_cast<TCommandEComportSettingsCustom *>(Dest))
        dest->FUseUserComportSettings = FUseUserComportSettings;
    TSLComportSettingsCustom::AssignTo(Dest);
}

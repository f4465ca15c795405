#include "SLComportSettings.h"

#include "Exceptions.h"

TSLComportSettingsCustom::TSLComportSettingsCustom(TCustomComPort *aComPort)
    : TBasePropertyHolder(aComPort),
      FComPort(aComPort),
      FParity(new TComParity(this)),
      FBufferSettings(new TComBuffer(this)),
      FFlowControlSettings(new TComFlowControl(this))
{
    FParity->OnChange = [this](QObject *) { Changed(); };
    FBufferSettings->OnChange = [this](QObject *) { Changed(); };
    FFlowControlSettings->OnChange = [this](QObject *) { Changed(); };
}

void TSLComportSettingsCustom::AfterConstruction()
{
    TBasePropertyHolder::AfterConstruction();
    if (FComPort)
        LoadFromComport(FComPort);
}

// The sub-object reports its own change too; the bracket makes it one notification.
void TSLComportSettingsCustom::SetParity(const TComParity *Value)
{
    if (!Value || Value == FParity)
        return;
    ChangeInOneUpdate([&] { FParity->Assign(Value); });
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

bool TSLComportSettingsCustom::LoadFromComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    ChangeInOneUpdate([&] {
        FBaudRate = aComPort->BaudRate();
        FCustomBaudRate = aComPort->CustomBaudRate();
        FParity->Assign(aComPort->Parity());
        FStopBits = aComPort->StopBits();
        FDataBits = aComPort->DataBits();
        FBufferSettings->Assign(aComPort->Buffer());
        FFlowControlSettings->Assign(aComPort->FlowControl());
        FEvents = aComPort->Events();
        FPort = aComPort->Port();
    });
    return true;
}

bool TSLComportSettingsCustom::ApplyToComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    aComPort->BeginUpdate();
    aComPort->SetBaudRate(FBaudRate);
    aComPort->SetCustomBaudRate(FCustomBaudRate);
    aComPort->SetParity(FParity);
    aComPort->SetStopBits(FStopBits);
    aComPort->SetDataBits(FDataBits);
    aComPort->SetBuffer(FBufferSettings);
    aComPort->SetFlowControl(FFlowControlSettings);
    aComPort->SetEvents(FEvents);
    if (FPortAutoApplyOn)
        ApplyPortNameToComport(aComPort);
    aComPort->EndUpdate();
    return true;
}

bool TSLComportSettingsCustom::ApplyPortNameToComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    aComPort->BeginUpdate();
    aComPort->SetPort(FPort);
    aComPort->EndUpdate();
    return true;
}

void TSLComportSettingsCustom::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TSLComportSettingsCustom *>(Dest);
    if (!dest) {
        TBasePropertyHolder::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    dest->ChangeInOneUpdate([&] {
        dest->FBaudRate = FBaudRate;
        dest->FCustomBaudRate = FCustomBaudRate;
        dest->FParity->Assign(FParity);
        dest->FStopBits = FStopBits;
        dest->FDataBits = FDataBits;
        dest->FBufferSettings->Assign(FBufferSettings);
        dest->FFlowControlSettings->Assign(FFlowControlSettings);
        dest->FEvents = FEvents;
        dest->FPort = FPort;
        dest->FPortAutoApplyOn = FPortAutoApplyOn;
    });
}

void TCommandEComportSettingsCustom::AssignTo(TPersistent *Dest)
{
    if (auto *dest = qobject_cast<TCommandEComportSettingsCustom *>(Dest))
        dest->FUseUserComportSettings = FUseUserComportSettings;
    TSLComportSettingsCustom::AssignTo(Dest);
}

#include "MyETarnIntfSettings.h"

TMyETarnIntfSettings::TMyETarnIntfSettings(QObject *AOwner)
    : TBasePropertyHolderToSubCommandEngine(AOwner), FParity(new TComParity(this))
{
    FParity->OnChange = [this](QObject *) { Changed(); };
}

void TMyETarnIntfSettings::Init()
{
    FTimeOutTimeInMiliSec = 3000;
    FGapTimeInMiliSec = 400;
    FMaxRetryCount = 1;
    FAutomaticBaudEnabled = true;
    FBaudRate = br9600;
    FCustomBaudRate = 0;
    FParity->SetBits(prOdd);
    FStopBits = sbOneStopBit;
    FDataBits = dbEight;
    FPort.clear();
}

// The owned object reports its own change as well; the bracket makes it one.
void TMyETarnIntfSettings::SetParity(const TComParity *Value)
{
    if (!Value || Value == FParity)
        return;
    ChangeInOneUpdate([&] { FParity->Assign(Value); });
}

bool TMyETarnIntfSettings::LoadFromComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    ChangeInOneUpdate([&] {
        FBaudRate = aComPort->BaudRate();
        FCustomBaudRate = aComPort->CustomBaudRate();
        FParity->Assign(aComPort->Parity());
        FStopBits = aComPort->StopBits();
        FDataBits = aComPort->DataBits();
        FPort = aComPort->Port();
    });
    return true;
}

bool TMyETarnIntfSettings::ApplyToComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    aComPort->BeginUpdate();
    aComPort->SetBaudRate(FBaudRate);
    aComPort->SetCustomBaudRate(FCustomBaudRate);
    aComPort->SetParity(FParity);
    aComPort->SetStopBits(FStopBits);
    aComPort->SetDataBits(FDataBits);
    if (FPortAutoApplyOn)
        ApplyPortNameToComport(aComPort);
    aComPort->EndUpdate();
    return true;
}

bool TMyETarnIntfSettings::ApplyPortNameToComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    aComPort->BeginUpdate();
    aComPort->SetPort(FPort);
    aComPort->EndUpdate();
    return true;
}

void TMyETarnIntfSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TMyETarnIntfSettings *>(Dest);
    if (!dest) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    dest->ChangeInOneUpdate([&] {
        dest->FTimeOutTimeInMiliSec = FTimeOutTimeInMiliSec;
        dest->FGapTimeInMiliSec = FGapTimeInMiliSec;
        dest->FMaxRetryCount = FMaxRetryCount;
        dest->FAutomaticBaudEnabled = FAutomaticBaudEnabled;
        dest->FBaudRate = FBaudRate;
        dest->FCustomBaudRate = FCustomBaudRate;
        dest->FParity->Assign(FParity);
        dest->FStopBits = FStopBits;
        dest->FDataBits = FDataBits;
        dest->FPort = FPort;
        dest->FPortAutoApplyOn = FPortAutoApplyOn;
    });
}

#include "MyPLModbusSettings.h"

#include <algorithm>
#include <climits>

TMyPLModbusSettings::TMyPLModbusSettings(QObject *AOwner)
    : TBasePropertyHolderToSubCommandEngine(AOwner), FParity(new TComParity(this))
{
    FParity->OnChange = [this](QObject *) { Changed(); };
}

void TMyPLModbusSettings::Init()
{
    FDeviceModbusAddress = 1;
    FTimeOutTimeInMiliSec = 3000;
    FGapTimeInMiliSec = 400;
    FMaxRetryCount = 1;
    FBaudRate = br9600;
    FCustomBaudRate = 0;
    FParity->SetBits(prOdd);
    FStopBits = sbOneStopBit;
    FDataBits = dbEight;
    FPort.clear();
}

// The owned object reports its own change as well; the bracket makes it one.
void TMyPLModbusSettings::SetParity(const TComParity *Value)
{
    if (!Value || Value == FParity)
        return;
    ChangeInOneUpdate([&] { FParity->Assign(Value); });
}

bool TMyPLModbusSettings::LoadFromComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    ChangeInOneUpdate([&] {
        FBaudRate = aComPort->BaudRate();
        FCustomBaudRate = uint32_t(std::max<int32_t>(aComPort->CustomBaudRate(), 0));
        FParity->Assign(aComPort->Parity());
        FStopBits = aComPort->StopBits();
        FDataBits = aComPort->DataBits();
        FPort = aComPort->Port();
    });
    return true;
}

int32_t TMyPLModbusSettings::ApplyToComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return 0;
    aComPort->BeginUpdate();
    aComPort->SetBaudRate(FBaudRate);
    aComPort->SetCustomBaudRate(int32_t(std::min<uint32_t>(FCustomBaudRate, INT32_MAX)));
    aComPort->SetParity(FParity);
    aComPort->SetStopBits(FStopBits);
    aComPort->SetDataBits(FDataBits);
    if (FPortAutoApplyOn)
        ApplyPortNameToComport(aComPort);
    aComPort->EndUpdate();
    return 1;
}

int32_t TMyPLModbusSettings::ApplyPortNameToComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return 0;
    aComPort->BeginUpdate();
    aComPort->SetPort(FPort);
    aComPort->EndUpdate();
    return 1;
}

void TMyPLModbusSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TMyPLModbusSettings *>(Dest);
    if (!dest) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    dest->ChangeInOneUpdate([&] {
        dest->FDeviceModbusAddress = FDeviceModbusAddress;
        dest->FTimeOutTimeInMiliSec = FTimeOutTimeInMiliSec;
        dest->FGapTimeInMiliSec = FGapTimeInMiliSec;
        dest->FMaxRetryCount = FMaxRetryCount;
        dest->FBaudRate = FBaudRate;
        dest->FCustomBaudRate = FCustomBaudRate;
        dest->FParity->Assign(FParity);
        dest->FStopBits = FStopBits;
        dest->FDataBits = FDataBits;
        dest->FPort = FPort;
        dest->FPortAutoApplyOn = FPortAutoApplyOn;
    });
}

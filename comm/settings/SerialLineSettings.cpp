/*
 * Keeps the values of a serial line and carries them between a port and the holder. Loading writes
 * the fields directly inside one bracket of the holder, and applying runs the setters inside one
 * bracket of the port. Derived holders join in through a hook that runs within the same bracket.
 */
#include "SerialLineSettings.h"

TSerialLineSettings::TSerialLineSettings(QObject *AOwner)
    : TBasePropertyHolderToSubCommandEngine(AOwner), FParity(new TComParity(this))
{
    FParity->OnChange = [this](QObject *) { Changed(); };
}

void TSerialLineSettings::InitLine()
{
    FBaudRate = br9600;
    FCustomBaudRate = 0;
    FParity->SetBits(prOdd);
    FStopBits = sbOneStopBit;
    FDataBits = dbEight;
    FPort.clear();
}

// The owned object reports its own change as well; the bracket makes it one.
void TSerialLineSettings::SetParity(const TComParity *Value)
{
    if (!Value || Value == FParity)
        return;
    ChangeInOneUpdate([&] { FParity->Assign(Value); });
}

bool TSerialLineSettings::LoadFromComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    ChangeInOneUpdate([&] {
        FBaudRate = aComPort->BaudRate();
        FCustomBaudRate = aComPort->CustomBaudRate();
        FParity->Assign(aComPort->Parity());
        FStopBits = aComPort->StopBits();
        FDataBits = aComPort->DataBits();
        LoadMoreFromComport(aComPort);
        FPort = aComPort->Port();
    });
    return true;
}

bool TSerialLineSettings::ApplyToComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    // Without this bracket an open port could be set up with mixed lines, such as the new baud
    // rate with the old parity.
    aComPort->BeginUpdate();
    aComPort->SetBaudRate(FBaudRate);
    aComPort->SetCustomBaudRate(FCustomBaudRate);
    aComPort->SetParity(FParity);
    aComPort->SetStopBits(FStopBits);
    aComPort->SetDataBits(FDataBits);
    ApplyMoreToComport(aComPort);
    if (FPortAutoApplyOn)
        ApplyPortNameToComport(aComPort);
    aComPort->EndUpdate();
    return true;
}

bool TSerialLineSettings::ApplyPortNameToComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    // ApplyToComport calls this inside its own bracket, where this pair nests; the bracket here
    // serves callers that set the name alone.
    aComPort->BeginUpdate();
    aComPort->SetPort(FPort);
    aComPort->EndUpdate();
    return true;
}

void TSerialLineSettings::AssignLineTo(TSerialLineSettings *Dest) const
{
    Dest->FBaudRate = FBaudRate;
    Dest->FCustomBaudRate = FCustomBaudRate;
    Dest->FParity->Assign(FParity);
    Dest->FStopBits = FStopBits;
    Dest->FDataBits = FDataBits;
    Dest->FPort = FPort;
    // The flag travels with the name, so the destination treats its port name as the source does.
    Dest->FPortAutoApplyOn = FPortAutoApplyOn;
}

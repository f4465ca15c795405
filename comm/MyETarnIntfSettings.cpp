/*
 * Holds the settings of a serial interface and moves them between this holder and a com port
 * object in both directions. Simple values are stored and announced only when they differ; the
 * parity is an owned object that is copied into and never replaced. Where several fields change
 * together, BeginUpdate and EndUpdate enclose the writes and the Changed call.
 */
#include "MyETarnIntfSettings.h"

namespace {
template <class T>
bool Store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

TMyETarnIntfSettings::TMyETarnIntfSettings(QObject *AOwner)
    : TBasePropertyHolderToSubCommandEngine(AOwner), FParity(new TComParity(this))
{
    // A change made directly on the parity object must count as a change of these settings too, so
    // it is forwarded.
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
    // Unlike the plain fields here, this goes through the parity object, whose OnChange leads to
    // Changed.
    FParity->SetBits(prOdd);
    FStopBits = sbOneStopBit;
    FDataBits = dbEight;
    FPort.clear();
}

void TMyETarnIntfSettings::SetTimeOutTimeInMiliSec(int32_t Value)
{
    if (Store(FTimeOutTimeInMiliSec, Value))
        Changed();
}

void TMyETarnIntfSettings::SetGapTimeInMiliSec(int32_t Value)
{
    if (Store(FGapTimeInMiliSec, Value))
        Changed();
}

void TMyETarnIntfSettings::SetMaxRetryCount(int32_t Value)
{
    if (Store(FMaxRetryCount, Value))
        Changed();
}

void TMyETarnIntfSettings::SetAutoBaudEnabled(bool Value)
{
    if (Store(FAutomaticBaudEnabled, Value))
        Changed();
}

void TMyETarnIntfSettings::SetBaudRate(TBaudRate Value)
{
    if (Store(FBaudRate, Value))
        Changed();
}

void TMyETarnIntfSettings::SetCustomBaudRate(int32_t Value)
{
    if (Store(FCustomBaudRate, Value))
        Changed();
}

// The owned object reports its own change as well; the bracket makes it one.
void TMyETarnIntfSettings::SetParity(const TComParity *Value)
{
    // Null and the holder's own parity object are ignored: there is nothing to copy, and no change
    // is announced.
    if (!Value || Value == FParity)
        return;
    BeginUpdate();
    FParity->Assign(Value);
    Changed();
    EndUpdate();
}

void TMyETarnIntfSettings::SetStopBits(TStopBits Value)
{
    if (Store(FStopBits, Value))
        Changed();
}

void TMyETarnIntfSettings::SetDataBits(TDataBits Value)
{
    if (Store(FDataBits, Value))
        Changed();
}

void TMyETarnIntfSettings::SetPort(const QString &Value)
{
    // The comparison is case-sensitive, so going from "com3" to "COM3" is stored and announced.
    if (FPort.compare(Value, Qt::CaseSensitive) != 0) {
        FPort = Value;
        Changed();
    }
}

bool TMyETarnIntfSettings::LoadFromComport(TCustomComPort *aComPort)
{
    // Without a port the settings stay as they are and nothing is announced.
    if (!aComPort)
        return false;
    BeginUpdate();
    FBaudRate = aComPort->BaudRate();
    FCustomBaudRate = aComPort->CustomBaudRate();
    // Copies the contents, so FParity stays the same object and keeps the OnChange set in the
    // constructor.
    FParity->Assign(aComPort->Parity());
    FStopBits = aComPort->StopBits();
    FDataBits = aComPort->DataBits();
    FPort = aComPort->Port();
    Changed();
    EndUpdate();
    return true;
}

bool TMyETarnIntfSettings::ApplyToComport(TCustomComPort *aComPort)
{
    if (!aComPort)
        return false;
    // The bracket is opened on the port here, not on this holder, whose fields are only read.
    aComPort->BeginUpdate();
    aComPort->SetBaudRate(FBaudRate);
    aComPort->SetCustomBaudRate(FCustomBaudRate);
    aComPort->SetParity(FParity);
    aComPort->SetStopBits(FStopBits);
    aComPort->SetDataBits(FDataBits);
    // The port name is passed on only when this flag is set. The nested BeginUpdate and EndUpdate
    // of ApplyPortNameToComport then lie inside the outer pair, so the calls stay balanced.
    if (FPortAutoApplyOn)
        ApplyPortNameToComport(aComPort);
    aComPort->EndUpdate();
    return true;
}

bool TMyETarnIntfSettings::ApplyPortNameToComport(TCustomComPort *aComPort)
{
    // Callers can also use this method alone; it does not look at FPortAutoApplyOn.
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
    dest->BeginUpdate();
    dest->FTimeOutTimeInMiliSec = FTimeOutTimeInMiliSec;
    dest->FGapTimeInMiliSec = FGapTimeInMiliSec;
    dest->FMaxRetryCount = FMaxRetryCount;
    dest->FAutomaticBaudEnabled = FAutomaticBaudEnabled;
    dest->FBaudRate = FBaudRate;
    dest->FCustomBaudRate = FCustomBaudRate;
    // Each holder owns its parity object, so the contents are copied. Copying the pointer would
    // tie the destination to a child of this object.
    dest->FParity->Assign(FParity);
    dest->FStopBits = FStopBits;
    dest->FDataBits = FDataBits;
    dest->FPort = FPort;
    dest->FPortAutoApplyOn = FPortAutoApplyOn;
    dest->Changed();
    dest->EndUpdate();
}

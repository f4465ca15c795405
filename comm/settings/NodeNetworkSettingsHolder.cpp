/*
 * Keeps a network's communication settings and gathers their changes into notifications. Setters,
 * and the two link holders through a shared event link, end in Changed, which either calls
 * OnChanged at once or, between BeginUpdate and EndUpdate, only marks that something changed. The
 * selected port is stored here and also passed to the link holder that the selected mode uses.
 * Init and AssignTo wrap their work in such a bracket.
 */
#include "NodeNetworkSettingsHolder.h"

#include "BasePropertyHolderToSubCommandEngine.h"
#include "MyETarnIntfSettings.h"
#include "MyPLModbusSettings.h"

TNodeNetworkSettingsHolder::TNodeNetworkSettingsHolder(QObject *AOwner)
    : TPersistent(AOwner), FOwner(AOwner)
{
    // Both holders must exist before Init, which resets them and may pass them the port.
    FModBusSettingsHolder = NewObject<TMyPLModbusSettings>(this);
    FETarnIntfSettingsHolder = NewObject<TMyETarnIntfSettings>(this);
    // A link rather than the link holders' own OnChanged, which stays free for their users.
    FSubHoldersLink = new TBPropHEventLink(this);
    FSubHoldersLink->SetOnChanged([this](QObject *) { Changed(); });
    FModBusSettingsHolder->RegisterLink(FSubHoldersLink);
    FETarnIntfSettingsHolder->RegisterLink(FSubHoldersLink);
    Init(tComMode_SerialUsb);
    // A new holder starts outside any bracket and with no change pending.
    FUpdateCount = 0;
    FAnyChanged = false;
}

TNodeNetworkSettingsHolder::~TNodeNetworkSettingsHolder()
{
    // The link holders go with the children; nothing may reach this holder meanwhile.
    FModBusSettingsHolder->UnRegisterLink(FSubHoldersLink);
    FETarnIntfSettingsHolder->UnRegisterLink(FSubHoldersLink);
}

void TNodeNetworkSettingsHolder::Init(TCommunicationMode aMode)
{
    // The bracket turns the many setter calls below into at most one OnChanged. FChangedSettings
    // is not among the values reset.
    BeginUpdate();
    SetSelectedCommunicationMode(aMode);
    SetSelectedComPort(QString());
    SetCycleTime(800);
    SetSpecialDetectOn(true);
    SetOnlyFirstDetect(true);
    SetSDEndAddress(15);
    SetGapTime(800);
    SetSDStartAddress(0);
    SetMaxPossibleSAddress(63);
    SetMaxRetryCount(1);
    SetMoreModeOn(false);
    SetFullAddressRangeOn(false);
    SetAutoRefreshComportList(true);
    SetShowOnlyCompatible(false);
    SetShowOnlyOstCompatible(false);
    SetUsedAndVisibleShortCaption(false);
    FModBusSettingsHolder->Init();
    FETarnIntfSettingsHolder->Init();
    EndUpdate();
}

void TNodeNetworkSettingsHolder::BeginUpdate()
{
    // Only the outermost call clears the mark and notifies; nested calls just raise the count.
    if (FUpdateCount == 0) {
        FAnyChanged = false;
        if (FOnBeginUpdate) {
            // Called through a copy, so the handler may replace or clear the event while it runs.
            TNotifyEvent handler = FOnBeginUpdate;
            handler(this);
        }
    }
    ++FUpdateCount;
}

void TNodeNetworkSettingsHolder::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, which keeps the count from going
    // negative.
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    if (FUpdateCount != 0)
        return;
    // The count is zero again, so this call reaches OnChanged. With two nested brackets around
    // SetCycleTime(900), the first EndUpdate only lowers the count to 1 and the second notifies
    // once.
    if (FAnyChanged)
        Changed();
    // Changed has just set the mark again, so it is cleared after the call and before OnEndUpdate.
    FAnyChanged = false;
    if (FOnEndUpdate) {
        TNotifyEvent handler = FOnEndUpdate;
        handler(this);
    }
}

void TNodeNetworkSettingsHolder::Changed()
{
    FAnyChanged = true;
    if (FUpdateCount != 0)
        return;
    if (FOnChanged) {
        TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

template <class T>
void TNodeNetworkSettingsHolder::SetField(T &Field, const T &Value)
{
    // Storing an equal value is not a change and notifies nobody.
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TNodeNetworkSettingsHolder::SetSelectedCommunicationMode(TCommunicationMode Value)
{
    if (FSelectedCommunicationMode == Value)
        return;
    FSelectedCommunicationMode = Value;
    // SetSelectedComPort feeds only the holder of the current mode, so a port chosen under another
    // mode has to be handed over when the mode switches.
    if (Value == tComMode_ModBusOverPlur)
        FModBusSettingsHolder->SetPort(FSelectedComPort);
    else if (Value == tComMode_KUL703ETarnConnect)
        FETarnIntfSettingsHolder->SetPort(FSelectedComPort);
    Changed();
}

void TNodeNetworkSettingsHolder::SetSelectedComPort(const QString &Value)
{
    // Letter case matters in port names. A null and an empty string compare equal, so clearing an
    // empty port is no change.
    if (FSelectedComPort.compare(Value, Qt::CaseSensitive) == 0)
        return;
    FSelectedComPort = Value;
    if (FSelectedCommunicationMode == tComMode_ModBusOverPlur)
        FModBusSettingsHolder->SetPort(Value);
    else if (FSelectedCommunicationMode == tComMode_KUL703ETarnConnect)
        FETarnIntfSettingsHolder->SetPort(Value);
    Changed();
}

// The setters below store what they are given; none compares the start address with the end
// address or limits either to the highest possible one.
void TNodeNetworkSettingsHolder::SetCycleTime(int32_t Value) { SetField(FCycleTime, Value); }
void TNodeNetworkSettingsHolder::SetGapTime(int32_t Value) { SetField(FGapTime, Value); }
void TNodeNetworkSettingsHolder::SetSpecialDetectOn(bool Value) { SetField(FSpecialDetectOn, Value); }
void TNodeNetworkSettingsHolder::SetSDStartAddress(uint8_t Value) { SetField(FSDStartAddress, Value); }
void TNodeNetworkSettingsHolder::SetSDEndAddress(uint8_t Value) { SetField(FSDEndAddress, Value); }
void TNodeNetworkSettingsHolder::SetMaxRetryCount(uint8_t Value) { SetField(FMaxRetryCount, Value); }
void TNodeNetworkSettingsHolder::SetMaxPossibleSAddress(uint8_t Value) { SetField(FMaxPossibleSAddress, Value); }
void TNodeNetworkSettingsHolder::SetOnlyFirstDetect(bool Value) { SetField(FOnlyFirstDetect, Value); }
void TNodeNetworkSettingsHolder::SetFullAddressRangeOn(bool Value) { SetField(FFullAddressRangeOn, Value); }
void TNodeNetworkSettingsHolder::SetMoreModeOn(bool Value) { SetField(FMoreModeOn, Value); }
void TNodeNetworkSettingsHolder::SetAutoRefreshComportList(bool Value) { SetField(FAutoRefreshComportList, Value); }
void TNodeNetworkSettingsHolder::SetShowOnlyCompatible(bool Value) { SetField(FShowOnlyCompatible, Value); }
void TNodeNetworkSettingsHolder::SetShowOnlyOstCompatible(bool Value) { SetField(FShowOnlyOstCompatible, Value); }
void TNodeNetworkSettingsHolder::SetUsedAndVisibleShortCaption(bool Value) { SetField(FUsedAndVisibleShortCaption, Value); }
void TNodeNetworkSettingsHolder::SetChangedSettings(bool Value) { SetField(FChangedSettings, Value); }

void TNodeNetworkSettingsHolder::SetModBusSettings(TMyPLModbusSettings *Value)
{
    // The values are copied into the existing holder, so its registered link stays in place; null
    // and the holder itself are ignored.
    if (Value && Value != FModBusSettingsHolder)
        FModBusSettingsHolder->Assign(Value);
}

void TNodeNetworkSettingsHolder::SetETarnIntfSettings(TMyETarnIntfSettings *Value)
{
    if (Value && Value != FETarnIntfSettingsHolder)
        FETarnIntfSettingsHolder->Assign(Value);
}

void TNodeNetworkSettingsHolder::SetEndAddressToMaxPossible()
{
    SetSDEndAddress(FMaxPossibleSAddress);
}

uint8_t TNodeNetworkSettingsHolder::GetAktMaxSAddressBy() const
{
    // The full range counts only while special detection is off. Otherwise the end address
    // decides, but never below 15: an end of 7 gives 15 and an end of 40 gives 40.
    if (FFullAddressRangeOn && !FSpecialDetectOn)
        return FMaxPossibleSAddress;
    return FSDEndAddress < 16 ? 15 : FSDEndAddress;
}

uint8_t TNodeNetworkSettingsHolder::GetAktMaxSAddressByHARTType(uint8_t aHARTRevision)
{
    // Revision 6 gives 15, revision 7 gives 63.
    return aHARTRevision < 7 ? 15 : 63;
}

uint8_t TNodeNetworkSettingsHolder::GetAktMaxSAddressByFullRangeSettings() const
{
    // Looks at the one flag alone, regardless of special detection and of FMaxPossibleSAddress.
    return FFullAddressRangeOn ? 63 : 15;
}

void TNodeNetworkSettingsHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TNodeNetworkSettingsHolder *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    // One bracket: the link holders' own changes and the final mark give one OnChanged.
    dest->BeginUpdate();
    // Written directly, because the mode and port setters would also push the port into the
    // destination's link holders; those receive their values from the Assign calls below.
    dest->FSelectedCommunicationMode = FSelectedCommunicationMode;
    dest->FAutoRefreshComportList = FAutoRefreshComportList;
    dest->FSelectedComPort = FSelectedComPort;
    dest->FCycleTime = FCycleTime;
    dest->FGapTime = FGapTime;
    dest->FSpecialDetectOn = FSpecialDetectOn;
    dest->FSDStartAddress = FSDStartAddress;
    dest->FSDEndAddress = FSDEndAddress;
    dest->FMaxRetryCount = FMaxRetryCount;
    dest->FMoreModeOn = FMoreModeOn;
    dest->FOnlyFirstDetect = FOnlyFirstDetect;
    dest->FMaxPossibleSAddress = FMaxPossibleSAddress;
    dest->FFullAddressRangeOn = FFullAddressRangeOn;
    dest->FShowOnlyCompatible = FShowOnlyCompatible;
    dest->FShowOnlyOstCompatible = FShowOnlyOstCompatible;
    dest->FUsedAndVisibleShortCaption = FUsedAndVisibleShortCaption;
    dest->FModBusSettingsHolder->Assign(FModBusSettingsHolder);
    dest->FETarnIntfSettingsHolder->Assign(FETarnIntfSettingsHolder);
    // Marks a change even when all values were equal, so EndUpdate notifies after each copy,
    // unless an outer bracket is still open on the destination.
    dest->Changed();
    dest->EndUpdate();
}

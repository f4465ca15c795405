#include "KUL702TComPort.h"
#include "FlagScope.h"

#include "MyTimer.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// Sets a flag for a scope and puts the previous value back, also on an exception.
// A wait that never ends on its own (the timer worker gone) gives up after this.
constexpr int DTRWaitSafetyMs = 1000;

// The modem's GATT service and characteristics.
const QUuid BLEServiceUUID(QStringLiteral("{78561101-B19C-45A0-9762-34807607F5A2}"));
const QUuid BLEReadCharacteristicUUID(QStringLiteral("{78562001-B19C-45A0-9762-34807607F5A2}"));
const QUuid BLEWriteCharacteristicUUID(QStringLiteral("{78562002-B19C-45A0-9762-34807607F5A2}"));

void SetCommandSet(TCommandEComportSettings *aSet, TBaudRate aBaud, TParityBits aParity)
{
    aSet->BeginUpdate();
    aSet->SetBaudRate(aBaud);
    aSet->SetDataBits(dbEight);
    aSet->Parity()->SetBits(aParity);
    aSet->SetStopBits(sbOneStopBit);
    aSet->SetEvents(TComEvents(evRxChar));
    TComFlowControl *flow = aSet->FlowControl();
    flow->SetOutCTSFlow(false);
    flow->SetOutDSRFlow(false);
    flow->SetXonXoffIn(false);
    flow->SetXonXoffOut(false);
    flow->SetControlDTR(dtrDisable);
    flow->SetControlRTS(rtsToggle);
    aSet->SetUseUserComportSettings(false);
    aSet->EndUpdate();
}

} // namespace

// ================================================================ TKUL702EventLink

void TKUL702EventLink::AssignTo(TPersistent *Dest)
{
    if (auto *dest = qobject_cast<TKUL702EventLink *>(Dest)) {
        dest->FOnCommandEngineError = FOnCommandEngineError;
        dest->FOnCommandEngineStateChanged = FOnCommandEngineStateChanged;
        dest->FOnCommandSuccessfull = FOnCommandSuccessfull;
        dest->FOnModemTurnedOffSuccessfull = FOnModemTurnedOffSuccessfull;
        dest->FOnFindBTModemEnd = FOnFindBTModemEnd;
        dest->FOnSerialCommModeChange = FOnSerialCommModeChange;
        dest->FOnLogMsgEvent = FOnLogMsgEvent;
        dest->FOnCommandListStartProcess = FOnCommandListStartProcess;
        dest->FOnCommandListProcessing = FOnCommandListProcessing;
        dest->FOnCommandListProcessEnd = FOnCommandListProcessEnd;
        dest->FOnConn = FOnConn;
        dest->FOnPowerStateChanged = FOnPowerStateChanged;
    }
    TBaseEventLink::AssignTo(Dest);
}

// ============================================================ TCustomComportKUL702

TCustomComportKUL702::TCustomComportKUL702(QObject *AOwner) : TCustomComPort(AOwner)
{
    FCommandTimeOutTimer = new TMyTimer(this);
    FCommandTimeOutTimer->SetEnabled(false);
    FCommandTimeOutTimer->SetThreaded(true);
    FCommandTimeOutTimer->SetInterval(220);
    FCommandTimeOutTimer->SetOnTimer([this](QObject *) { CommandTimerTick(); });

    FDTRTimer = new TMyTimer(this);
    FDTRTimer->SetEnabled(false);
    FDTRTimer->SetThreaded(true);
    FDTRTimer->SetInterval(uint32_t(FTimings.DTRSettleTime));
    FDTRTimer->SetOnTimer([this](QObject *) {
        FDTRTimer->SetEnabled(false);
        if (FDTRWaitLoop)
            FDTRWaitLoop->quit();
    });

    FFlashingTimer = new TMyTimer(this);
    FFlashingTimer->SetEnabled(false);
    FFlashingTimer->SetThreaded(false);
    FFlashingTimer->SetInterval(500);
    FFlashingTimer->SetOnTimer([this](QObject *) { FlashingTick(); });

    FCommandEngine = NewObject<TKUL702CommandEngine>(this);
    FCommandEngine->SetOnOutgoingFrameAssembledComplete(
        [this](QObject *, const QByteArray &aFrame, int32_t aCount) { EngineFrameAssembled(aFrame, aCount); });
    FCommandEngine->SetOnChanged([this](QObject *) { EngineChanged(); });
    FCommandEngine->SetOnLogMsg([this](QObject *, const QString &aClass, const QString &aMsg, int32_t aType) {
        LogMsg(aClass, aMsg, aType);
    });

    FCommandEngineComPortSettings = NewObject<TCommandEComportSettings>(this);
    SetCommandSet(FCommandEngineComPortSettings, br38400, prNone);
    FCommandEngineBTComPortSettings = NewObject<TCommandEComportSettings>(this);
    SetCommandSet(FCommandEngineBTComPortSettings, br1200, prOdd);

    FUserComPortSettings = NewObject<TSLComportSettings>(this);
    FUserComPortSettings->SetOnChanged([this](QObject *) { UserSettingsChanged(); });

    FAdditionalConfigSettings = new TKUL702CmdEConfigSettings(nullptr, this);
    FAdditionalConfigSettings->SetOnChanged([this](QObject *) { AdditionalConfigChanged(); });

    FSimpleCmdItemsList = new TSimpleCmdItems(this);

    FBluetoothBLSettings = NewObject<TKUL702BluetoothBLSettings>(this);
    FBluetoothBLSettings->BeginUpdate();
    FBluetoothBLSettings->SetMaxDiscoveryTimeInMiliSec(2500);
    FBluetoothBLSettings->SetSelectedServiceUUID(BLEServiceUUID);
    FBluetoothBLSettings->SetReadCharacteristicUUID(BLEReadCharacteristicUUID);
    FBluetoothBLSettings->SetWriteCharacteristicUUID(BLEWriteCharacteristicUUID);
    FBluetoothBLSettings->EndUpdate();

    FBLELink = new TBLEGattLink(this);
    FBLELink->ServiceIdCaption = QStringLiteral("Service ID");
    FBLELink->SetCloseWaitTimeout(FTimings.BLECloseWaitTimeout);
    FBLELink->Settings = [this] {
        TBLEGattLinkSettings s;
        s.DeviceIdentifier = FBluetoothBLSettings->DeviceIdentifier();
        s.SelectedServiceUUID = FBluetoothBLSettings->SelectedServiceUUID();
        s.ReadCharacteristicUUID = FBluetoothBLSettings->ReadCharacteristicUUID();
        s.WriteCharacteristicUUID = FBluetoothBLSettings->WriteCharacteristicUUID();
        s.MaxDiscoveryTimeInMiliSec = uint32_t(std::max(FBluetoothBLSettings->MaxDiscoveryTimeInMiliSec(), 0));
        s.EnabledServiceFilter = FBluetoothBLSettings->EnabledServiceFilter();
        return s;
    };
    FBLELink->OnLog = [this](bool aError, const QString &aText) {
        LogMsg(aError ? QStringLiteral("Err") : QStringLiteral("SYS"), aText);
    };
    FBLELink->OnAttemptFailed = [this](TBLEGattLinkFailure aFailure, const QString &aText, bool aCloseLink) {
        BLEAttemptFailed(aFailure, aText, aCloseLink);
    };
    FBLELink->OnConnectingEnd = [this](bool aConnected) { BLEConnectingEnd(aConnected); };
    FBLELink->OnReceived = [this](const QByteArray &aBytes) { BLEReceived(aBytes); };
    FBLELink->OnLinkLost = [this] { BLECloseConnection(true); };
}

TCustomComportKUL702::~TCustomComportKUL702()
{
    FDestroying = true;
    if (FDTRWaitLoop)
        FDTRWaitLoop->quit();
    OnCommandEngineError = nullptr;
    OnCommandEngineStateChanged = nullptr;
    OnCommandSuccessfull = nullptr;
    OnLogMsg = nullptr;
    OnOpenedSuccesfull = nullptr;
    OnCommandListStartProcess = nullptr;
    OnCommandListProcessing = nullptr;
    OnCommandListProcessEnd = nullptr;
    OnModemTurnedOffSuccessfull = nullptr;
    OnFindBTModemEnd = nullptr;
    OnSerialCommModeChange = nullptr;
    OnBeforeOpen = OnAfterOpen = OnBeforeClose = OnAfterClose = OnTxEmpty = nullptr;
    OnRxChar = nullptr;
    OnException = nullptr;
    FCommandTimeOutTimer->SetOnTimer(nullptr);
    FCommandTimeOutTimer->SetEnabled(false);
    FDTRTimer->SetOnTimer(nullptr);
    FDTRTimer->SetEnabled(false);
    // Flashing ends without touching the line: the port closes with the object.
    FFlashingTimer->SetOnTimer(nullptr);
    FFlashingTimer->SetEnabled(false);
    FFlashingEnabled = false;
    // Runs no hook once gone; a close waiting for the link returns at once.
    delete FBLELink;
    FBLELink = nullptr;
    FCommandEngine->SetOnOutgoingFrameAssembledComplete(nullptr);
    FCommandEngine->SetOnChanged(nullptr);
    FCommandEngine->SetOnLogMsg(nullptr);
    FUserComPortSettings->SetOnChanged(nullptr);
    FAdditionalConfigSettings->SetOnChanged(nullptr);
    if (FTempKULPort) {
        FTempKULPort->Detach();
        delete FTempKULPort;
        FTempKULPort = nullptr;
    }
    FEventLinkList.Free();
}

// ------------------------------------------------------------------- listeners

void TCustomComportKUL702::RegisterEventLink(TKUL702EventLink *aEventLink)
{
    FEventLinkList.Register(aEventLink);
}

void TCustomComportKUL702::UnRegisterEventLink(TKUL702EventLink *aEventLink)
{
    FEventLinkList.Unregister(aEventLink);
}

template <class TEvent, class... Args>
void TCustomComportKUL702::DeliverToLinks(TEvent aEvent, const Args &...aArgs)
{
    try {
        FEventLinkList.Deliver(aEvent, static_cast<QObject *>(this), aArgs...);
    } catch (...) {
        // A listener that raises ends the visit of the links; the port's own event still fires.
    }
}

void TCustomComportKUL702::NotifyError(TCommandSendError aError)
{
    FLastCommandSendErrorState = aError;
    DeliverToLinks(&TKUL702EventLink::FOnCommandEngineError, aError);
    if (OnCommandEngineError)
        OnCommandEngineError(this, aError);
}

void TCustomComportKUL702::NotifyStateChanged(TCommandEngineState aState)
{
    DeliverToLinks(&TKUL702EventLink::FOnCommandEngineStateChanged, aState);
    if (OnCommandEngineStateChanged)
        OnCommandEngineStateChanged(this, aState);
}

void TCustomComportKUL702::NotifySuccess(uint16_t aCmdNum)
{
    FLastCommandSendErrorState = csErr_NoErrorCmdSuccessfull;
    DeliverToLinks(&TKUL702EventLink::FOnCommandSuccessfull, aCmdNum);
    if (OnCommandSuccessfull)
        OnCommandSuccessfull(this, aCmdNum);
}

void TCustomComportKUL702::NotifyOpenedSuccesfull(bool aOk)
{
    if (OnOpenedSuccesfull)
        OnOpenedSuccesfull(this, aOk);
}

void TCustomComportKUL702::NotifyModemTurnedOff()
{
    DeliverToLinks(&TKUL702EventLink::FOnModemTurnedOffSuccessfull);
    if (OnModemTurnedOffSuccessfull)
        OnModemTurnedOffSuccessfull(this);
}

void TCustomComportKUL702::NotifyFindBTModemEnd(bool aFound, const QString &aPortName)
{
    DeliverToLinks(&TKUL702EventLink::FOnFindBTModemEnd, aFound, aPortName);
    if (OnFindBTModemEnd)
        OnFindBTModemEnd(this, aFound, aPortName);
}

void TCustomComportKUL702::NotifySerialCommModeChange(bool aSwitched, const QString &aPortName)
{
    DeliverToLinks(&TKUL702EventLink::FOnSerialCommModeChange, aSwitched, aPortName);
    if (OnSerialCommModeChange)
        OnSerialCommModeChange(this, aSwitched, aPortName);
}

void TCustomComportKUL702::NotifyListStart(int32_t aCount)
{
    DeliverToLinks(&TKUL702EventLink::FOnCommandListStartProcess, aCount);
    if (OnCommandListStartProcess)
        OnCommandListStartProcess(this, aCount);
}

void TCustomComportKUL702::NotifyListProcessing(int32_t aPosition)
{
    DeliverToLinks(&TKUL702EventLink::FOnCommandListProcessing, aPosition);
    if (OnCommandListProcessing)
        OnCommandListProcessing(this, aPosition);
}

void TCustomComportKUL702::NotifyListEnd(bool aAllOk)
{
    DeliverToLinks(&TKUL702EventLink::FOnCommandListProcessEnd, aAllOk);
    if (OnCommandListProcessEnd)
        OnCommandListProcessEnd(this, aAllOk);
}

void TCustomComportKUL702::NotifyConn(bool aConnected)
{
    DeliverToLinks(&TKUL702EventLink::FOnConn, aConnected);
}

void TCustomComportKUL702::LogMsg(const QString &aClass, const QString &aMsg, int32_t aClassType)
{
    DeliverToLinks(&TKUL702EventLink::FOnLogMsgEvent, aClass, aMsg, aClassType);
    if (OnLogMsg)
        OnLogMsg(this, aClass, aMsg, aClassType);
}

void TCustomComportKUL702::DataLog(const QString &aClass, const QString &aText, const uint8_t *aData,
                                   int32_t aCount)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), std::max(aCount, 0));
    LogMsg(aClass, aText + QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

// -------------------------------------------------------------------- settings

void TCustomComportKUL702::SetCommandEngineComPortSettings(TCommandEComportSettings *Value)
{
    if (Value && Value != FCommandEngineComPortSettings)
        FCommandEngineComPortSettings->Assign(Value);
}

void TCustomComportKUL702::SetCommandEngineBTComPortSettings(TCommandEComportSettings *Value)
{
    if (Value && Value != FCommandEngineBTComPortSettings)
        FCommandEngineBTComPortSettings->Assign(Value);
}

void TCustomComportKUL702::SetUserComPortSettings(TSLComportSettings *Value)
{
    if (Value && Value != FUserComPortSettings)
        FUserComPortSettings->Assign(Value);
}

TKUL702CmdEConfigSettings *TCustomComportKUL702::AdditionalConfigSettings()
{
    if ((Connected() || IsBLEConnected()) && FCommandEngine && !FAdditionalConfigSettings->IsUpdating())
        FAdditionalConfigSettings->Assign(FCommandEngine->ConfigSettings());
    return FAdditionalConfigSettings;
}

void TCustomComportKUL702::SetAdditionalConfigSettings(TKUL702CmdEConfigSettings *Value)
{
    if (Value && Value != FAdditionalConfigSettings)
        FAdditionalConfigSettings->Assign(Value);
}

TKUL702BTModulAdditionalSettings *TCustomComportKUL702::BTModulAdditionalConfigSettings() const
{
    return FCommandEngine->BTModulAdditionalSettings();
}

void TCustomComportKUL702::SetBTModulAdditionalConfigSettings(TKUL702BTModulAdditionalSettings *Value)
{
    if (Value && Value != FCommandEngine->BTModulAdditionalSettings())
        FCommandEngine->BTModulAdditionalSettings()->Assign(Value);
}

void TCustomComportKUL702::SetBluetoothBLSettings(TKUL702BluetoothBLSettings *Value)
{
    if (Value && Value != FBluetoothBLSettings)
        FBluetoothBLSettings->Assign(Value);
}

void TCustomComportKUL702::SetCommandGapTime(int32_t Value)
{
    if (Value > 0)
        FGapTime = Value;
}

void TCustomComportKUL702::SetCommandTimeoutTime(int32_t Value)
{
    if (Value > 0)
        FTimeOutTime = Value;
}

void TCustomComportKUL702::SetCommandMaxRetryCount(int32_t Value)
{
    if (Value <= 10)
        FMaxRetryCount = Value;
}

void TCustomComportKUL702::SetDevDescription(const QString &Value)
{
    if (FDevDescription != Value)
        FDevDescription = Value;
}

void TCustomComportKUL702::SetDevSerialNumber(const QString &Value)
{
    if (FDevSerialNumber != Value)
        FDevSerialNumber = Value;
}

void TCustomComportKUL702::SetDevSubTypeID(int32_t Value)
{
    if (FDevSubTypeID == Value)
        return;
    FDevSubTypeID = Value;
    if (Value == 2000)
        FCommandEngine->SetCommunicationModeState(kulCommMode_BTSerialPort);
    else if (Value == 2001) {
        if (SendCommandThroughBluetooth())
            FCommandEngine->SetCommunicationModeState(kulCommMode_BTSerialPort);
    } else if (!SendCommandThroughBluetooth())
        FCommandEngine->SetCommunicationModeState(kulCommMode_USBSerialPort);
}

// The user's settings and the port stay in step while no transaction uses the
// port; each synchronisation runs under FUserComPortSettingsChanging.
void TCustomComportKUL702::UserSettingsChanged()
{
    if (FCommandModeActiveProgress || FActiveSavedOldComPortSettings || FUserComPortSettingsChanging)
        return;
    TFlagScope sync(FUserComPortSettingsChanging);
    FUserComPortSettings->ApplyToComport(this);
}

void TCustomComportKUL702::ApplyLineSettings()
{
    if (!FCommandModeActiveProgress && !SendCommandThroughBluetooth() && !FActiveSavedOldComPortSettings
        && !FUserComPortSettingsChanging) {
        TFlagScope sync(FUserComPortSettingsChanging);
        FUserComPortSettings->LoadFromComport(this);
    }
    TCustomComPort::ApplyLineSettings();
}

void TCustomComportKUL702::ApplyBuffer()
{
    if (!FCommandModeActiveProgress && !SendCommandThroughBluetooth() && !FActiveSavedOldComPortSettings
        && !FUserComPortSettingsChanging) {
        TFlagScope sync(FUserComPortSettingsChanging);
        FUserComPortSettings->SetBuffer(Buffer());
    }
    TCustomComPort::ApplyBuffer();
}

void TCustomComportKUL702::AdditionalConfigChanged()
{
    if (FCommandSendSettings.testFlag(CmdSendSet_SendImmediately))
        SendAllAdditionalConfigSettingsToModem();
}

void TCustomComportKUL702::SetPort(const QString &name)
{
    const bool idleLayer = !FActiveSavedOldComPortSettings && !FCommandModeActiveProgress;
    if (!FCommandEngine->SendCommandThroughBluetooth() && idleLayer) {
        FCommandEngineComPortSettings->SetPort(name);
        if (!SendCommandThroughBluetooth() && !FUserComPortSettingsChanging) {
            TFlagScope sync(FUserComPortSettingsChanging);
            FUserComPortSettings->SetPort(name);
        }
    }
    if (FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort && idleLayer) {
        if (IsBLEModulType())
            FBluetoothBLSettings->SetDeviceIdentifier(name);
        else
            FCommandEngineBTComPortSettings->SetPort(name);
    }
    TCustomComPort::SetPort(name);
}

// ----------------------------------------------------------------------- state

uint32_t TCustomComportKUL702::ErrorAndStatus() const
{
    const TCommandEngineErrStatus es = FCommandEngine->ErrorAndStatus();
    return uint32_t(es.Error) | (uint32_t(es.Status) << 16);
}

TKUL702CommunicationMode TCustomComportKUL702::CommunicationMode() const
{
    return FCommandEngine->CommunicationMode();
}

void TCustomComportKUL702::SetPowerState(TKUL702PowerState Value)
{
    if (FPowerState == Value)
        return;
    FPowerState = Value;
    DeliverToLinks(&TKUL702EventLink::FOnPowerStateChanged, Value);
}

int32_t TCustomComportKUL702::LastReceivedCMD() const
{
    return FCommandEngine ? int32_t(FCommandEngine->LastReceivedCmdNum()) : -1;
}

bool TCustomComportKUL702::ModemTurnedOffSuccesfull()
{
    const bool off = FCommandEngine->ModemTurnOffSuccesfulled();
    if (off)
        SetPowerState(KULPwState_PwShoutdown);
    return off;
}

bool TCustomComportKUL702::ModeBTFindSuccessfull() const
{
    return FCommandEngine->FindModemBTSuccessed();
}

bool TCustomComportKUL702::SendCommandThroughBluetooth() const
{
    return FCommandEngine->SendCommandThroughBluetooth()
           || FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort;
}

void TCustomComportKUL702::SetSendCommandThroughBluetooth(bool Value)
{
    FCommandEngine->SetSendCommandThroughBluetooth(Value);
}

QString TCustomComportKUL702::BluetoothModuleName() const
{
    return IsShouldBeBluetoothModule() ? FCommandEngine->BTModulAdditionalSettings()->BTModulName() : QString();
}

QString TCustomComportKUL702::BluetoothModuleAdditionalName() const
{
    return FCommandEngine->BTModulAdditionalSettings()->BTModulAdditionalName();
}

void TCustomComportKUL702::SetBluetoothModuleAdditionalName(const QString &Value)
{
    FCommandEngine->BTModulAdditionalSettings()->SetBTModulAdditionalName(Value);
}

TKUL702FWVersion TCustomComportKUL702::GetFWVersion() const
{
    return FCommandEngine ? FCommandEngine->FWVersion() : TKUL702FWVersion{};
}

QString TCustomComportKUL702::GetFWVersionInStr() const
{
    const TKUL702FWVersion v = GetFWVersion();
    if (!FCommandEngine || (v.MajorVer == 0 && v.MinorVer == 0))
        return QStringLiteral("??");
    return QStringLiteral("%1.%2").arg(v.MajorVer).arg(v.MinorVer);
}

bool TCustomComportKUL702::IsBluetoothModulPresent() const
{
    return FCommandEngine && (FCommandEngine->ErrorAndStatus().Status & 0x0001) == 0
           && FCommandEngine->FWVersion().MajorVer != 0;
}

bool TCustomComportKUL702::IsShouldBeBluetoothModule() const
{
    return FDevSubTypeID == 2 || FDevSubTypeID == 4 || FDevSubTypeID == 2000 || FDevSubTypeID == 2001;
}

bool TCustomComportKUL702::IsServiceProgIntfImplemented() const
{
    return FDevSubTypeID == 3 || FDevSubTypeID == 4;
}

bool TCustomComportKUL702::IsBLEModulType() const
{
    return FDevSubTypeID == 2001 || (FCommandEngine && FCommandEngine->FWVersionInDec() >= 71);
}

bool TCustomComportKUL702::IsBLModulOn()
{
    return AdditionalConfigSettings()->BluetoothModuleMode() == kulBTMode_On;
}

bool TCustomComportKUL702::IsBLEModulNewCmdType() const
{
    return FCommandEngine->IsBLEModulNewCmdType();
}

bool TCustomComportKUL702::IsBLEPathActive() const
{
    return IsBLEModulType() && FCommandEngine->SendCommandThroughBluetooth()
           && FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort;
}

bool TCustomComportKUL702::IsTransactionPending() const
{
    switch (FCommandEngineState) {
    case cmest_Tx:
    case cmest_Wait:
    case cmest_Rx:
    case cmset_WaitBTFound:
    case cmest_WaitSwitchToBTSerialCommMode:
    case cmest_WaitConnectTo:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------- transaction layer

void TCustomComportKUL702::SetCommandEngineState(TCommandEngineState aState)
{
    if (FCommandEngineState == aState)
        return;
    FCommandEngineState = aState;
    if (aState == cmest_Idle) {
        RestoreUserPortSettings();
        FCommandModeActiveProgress = false;
    }
    NotifyStateChanged(aState);
}

void TCustomComportKUL702::ApplyCommandPortSettings()
{
    const bool bt = FCommandEngine->SendCommandThroughBluetooth();
    if (FActiveSavedOldComPortSettings)
        return;
    if (FCommandEngineComPortSettings->UseUserComportSettings()
        && (FCommandEngineBTComPortSettings->UseUserComportSettings() || !bt))
        return;
    FActiveSavedOldComPortSettings = true;
    (bt ? FCommandEngineBTComPortSettings : FCommandEngineComPortSettings)->ApplyToComport(this);
}

// Also runs when the command settings are no longer marked active (after a
// link switch), so the user's line is back whenever the layer goes idle. On
// the Bluetooth link the port keeps its Bluetooth name.
void TCustomComportKUL702::RestoreUserPortSettings()
{
    FActiveSavedOldComPortSettings = false;
    if (FDestroying)
        return;
    if (FCommandEngine->SendCommandThroughBluetooth()) {
        const bool autoApply = FUserComPortSettings->PortAutoApplyOn();
        FUserComPortSettings->SetPortAutoApplyOn(false);
        FUserComPortSettings->ApplyToComport(this);
        FUserComPortSettings->SetPortAutoApplyOn(autoApply);
    } else {
        FUserComPortSettings->ApplyToComport(this);
    }
}

void TCustomComportKUL702::EngineChanged()
{
    if (FCommandEngine->ErrorAndStatus().Error == 0)
        NotifySuccess(FCommandEngine->LastReceivedCmdNum());
}

// A request may only be built while no transaction holds the engine: building
// replaces the engine's last transmitted command, which the reply in flight is
// parsed by.
bool TCustomComportKUL702::RequestAllowed()
{
    if (FCommandEngineState == cmest_Idle || FCommandEngineState == cmest_IdleNextCmd)
        return true;
    LogMsg(QStringLiteral("Err"), QStringLiteral("Device is busy!"));
    NotifyError(csErr_DeviceBusy);
    return false;
}

void TCustomComportKUL702::EngineFrameAssembled(const QByteArray &aFrame, int32_t aCount)
{
    const int32_t n = std::min<int32_t>(aCount, int32_t(aFrame.size()));
    if (n <= 0)
        return;
    if (FInTransaction) {
        NotifyError(csErr_DeviceBusy);
        return;
    }
    // The request buffer still holds the request in flight (its resends use it).
    if (!RequestAllowed())
        return;
    if (n > CmdBufferSize) {
        LogMsg(QStringLiteral("Err"), QStringLiteral("The request frame is too long! (%1 bytes, at most %2)")
                                          .arg(n)
                                          .arg(CmdBufferSize));
        NotifyError(csErr_SendDataNotSuccessfull);
        FinishCmdList();
        return;
    }
    std::memcpy(FCmdTxBuffer.data(), aFrame.constData(), size_t(n));
    FCmdTxCount = uint16_t(n);
    FCommandModeActiveProgress = true;
    Send();
}

void TCustomComportKUL702::Send()
{
    if (FCommandEngineState != cmest_Idle && FCommandEngineState != cmest_IdleNextCmd) {
        LogMsg(QStringLiteral("Err"), QStringLiteral("Device is busy!"));
        NotifyError(csErr_DeviceBusy);
        return;
    }
    StopFlashingDTR();
    if (FCmdTxCount == 0) {
        LogMsg(QStringLiteral("Err"), QStringLiteral("The CmdTxBuffer Count=0!"));
        NotifyError(csErr_NoDataFrameToSend);
        return;
    }
    StopCommandTimer();
    ClearRxBuffer();
    if (IsBLEPathActive()) {
        BLESendRequest(false);
        return;
    }
    SerialWrite(false);
}

void TCustomComportKUL702::SerialWrite(bool aResend)
{
    if (FDestroying)
        return;
    if (!Connected() && FCommandSendSettings.testFlag(CmdSendSet_OpenPortAutoIfNotOpen)) {
        ApplyCommandPortSettings();
        FImOpenedThePort = TryOpenPort();
    }
    if (!Connected()) {
        SetCommandEngineState(cmest_Failed);
        FInTransaction = false;
        LogMsg(QStringLiteral("Err"), QStringLiteral("No Port for send - Not open!"));
        FailureEnd(csErr_DevicePortNotOpen);
        return;
    }
    ClearBuffer(true, false);
    SetCommandEngineState(cmest_Tx);
    if (!aResend)
        FRetryCount = 0;
    FInTransaction = true;
    DataLog(aResend ? QStringLiteral("RETRY") : QStringLiteral("STX"), QString(), FCmdTxBuffer.data(), FCmdTxCount);
    ApplyCommandPortSettings();
    SetDTR(true);
    if (!DTRSettleWait())
        return;
    // A port exception (handled in DoException) may have ended the transaction meanwhile.
    if (FCommandEngineState != cmest_Tx) {
        FInTransaction = false;
        return;
    }
    const int32_t written = Write(FCmdTxBuffer.data(), FCmdTxCount);
    if (FCommandEngineState != cmest_Tx) {
        FInTransaction = false;
        return;
    }
    FLastCmdSendByteCount = uint32_t(std::max(written, 0));
    AfterWrite();
    if (FDestroying)
        return;
    if (written <= 0)
        FailedSend(written);
    else if (written != FCmdTxCount)
        LogMsg(QStringLiteral("WARNING"),
               QStringLiteral("The number of bytes be sent does not match the number of bytes sent!")
                   + QStringLiteral(" (%1/%2)").arg(written).arg(FCmdTxCount));
}

void TCustomComportKUL702::AfterWrite()
{
    StopCommandTimer();
    SetCommandEngineState(cmest_Wait);
    if (!(IsBLEModulType() && SendCommandThroughBluetooth())) {
        if (!DTRSettleWait())
            return;
        SetDTR(false);
    }
    StartCommandTimer();
    FInTransaction = false;
}

void TCustomComportKUL702::FailedSend(int32_t aWritten)
{
    FInTransaction = false;
    StopCommandTimer();
    LogMsg(QStringLiteral("Err"), QStringLiteral("Failed to send bytes of data! Send byte: ")
                                      + QStringLiteral("%1/%2").arg(aWritten).arg(FCmdTxCount));
    SetCommandEngineState(cmest_Failed);
    FailureEnd(csErr_SendDataNotSuccessfull);
}

void TCustomComportKUL702::FailureEnd(TCommandSendError aError)
{
    SetCommandEngineState(cmest_Idle);
    NotifyError(aError);
    FinishCmdList();
    CloseAfterFinish();
}

void TCustomComportKUL702::Resend()
{
    if (FRetryCount >= FMaxRetryCount) {
        SetCommandEngineState(cmest_Failed);
        FInTransaction = false;
        LogMsg(QStringLiteral("Err"), QStringLiteral("No answer!"));
        if (FSimpleCmdListProcessing) {
            // The list goes on with its next item; the unanswered one keeps no error code.
            SetCommandEngineState(cmest_IdleNextCmd);
        } else {
            SetCommandEngineState(cmest_Idle);
            NotifyError(csErr_NoAnswerTimeOut);
            CloseAfterFinish();
        }
        return;
    }
    SetCommandEngineState(cmest_Tx);
    ++FRetryCount;
    FInTransaction = true;
    ClearRxBuffer();
    if (IsBLEPathActive()) {
        BLESendRequest(true);
        return;
    }
    SerialWrite(true);
}

void TCustomComportKUL702::CommandTimerTick()
{
    StopCommandTimer();
    switch (FCommandEngineState) {
    case cmest_Wait:
        SetCommandEngineState(cmest_TimeOut);
        Resend();
        if (FCommandEngineState == cmest_Idle || FCommandEngineState == cmest_IdleNextCmd) {
            if (FSimpleCmdListProcessing && FCommandEngineState == cmest_IdleNextCmd) {
                if (!NextCmd())
                    FinishCmdList();
            } else {
                SetTempKULPortState(TKULst_Idle);
                SetCommandEngineState(cmest_Idle);
                FinishCmdList();
            }
        }
        break;
    case cmest_Rx: {
        SetCommandEngineState(cmest_Ready);
        DataLog(QStringLiteral("ACK"), QString(), FCmdRxBuffer.data(), FCmdRxCount);
        const bool accepted = FCommandEngine->ExecuteProcessRecivedData(FCmdRxBuffer.data(), FCmdRxCount);
        if (ReplyEvaluation(accepted))
            return;
        CommonEnd();
        break;
    }
    case cmset_WaitBTFound:
        WaitBTFoundTick();
        break;
    case cmest_WaitSwitchToBTSerialCommMode:
        SetCommandEngineState(cmest_Ready);
        LogMsg(QStringLiteral("ACK"), QStringLiteral("Wait \"SwitchToBTCommMode\" timer elapsed, step next cmd..."));
        if (FSimpleCmdListProcessing)
            ListStep();
        CommonEnd();
        break;
    default:
        SetTempKULPortState(TKULst_Idle);
        SetCommandEngineState(cmest_Idle);
        FinishCmdList();
        CloseAfterFinish();
        break;
    }
}

// Answers true when the tick ends here (the find command's reply).
bool TCustomComportKUL702::ReplyEvaluation(bool aAccepted)
{
    const uint16_t error = FCommandEngine->ErrorAndStatus().Error;
    if (FSimpleCmdListProcessing)
        if (TSimpleCmdItem *item = FSimpleCmdItemsList->GetItem(FSimpleCmdCmdIndex))
            item->SetErrorCode(error);
    // Before finishing, the layer counts as between two items, so a clean-up
    // command of an end item may still go out.
    auto finish = [this] {
        if (FSimpleCmdListProcessing || FSimpleCmdCleanupPending)
            SetCommandEngineState(cmest_IdleNextCmd);
        FinishCmdList();
    };
    if (aAccepted && error != 0) {
        SetTempKULPortState(TKULst_Idle);
        NotifyError(csErr_DevAnsweredErrorSeeErrorCode);
        finish();
        return false;
    }
    if (aAccepted) {
        switch (FCommandEngine->LastReceivedCmdNum()) {
        case KUL702Cmd::SwitchToBTSerial:
        case KUL702Cmd::BTSwitchToUsbSerial: {
            const bool toBT = FCommandEngine->LastReceivedCmdNum() == KUL702Cmd::SwitchToBTSerial;
            if (FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort) {
                if (toBT)
                    RunCloseHooksWithoutClosing();
                if (!FCommandEngineBTComPortSettings->UseUserComportSettings() && !IsBLEModulType())
                    FCommandEngineBTComPortSettings->ApplyToComport(this);
            } else {
                if (!toBT) {
                    if (IsBLEModulType()) {
                        if (!BLECloseConnection(true))
                            return true;
                    } else {
                        Close();
                    }
                }
                if (!FCommandEngineComPortSettings->UseUserComportSettings()) {
                    TFlagScope sync(FUserComPortSettingsChanging);
                    FUserComPortSettings->ApplyToComport(this);
                }
            }
            FActiveSavedOldComPortSettings = false;
            break;
        }
        case KUL702Cmd::TurnOff:
        case KUL702Cmd::BTTurnOff:
            if (IsBLEPathActive()) {
                if (!BLECloseConnection(true))
                    return true;
            } else {
                Close();
            }
            if (FCommandEngine->ModemTurnOffSuccesfulled()) {
                SetPowerState(KULPwState_PwShoutdown);
                NotifyModemTurnedOff();
            }
            break;
        case KUL702Cmd::FindBTModem:
            FindReply();
            return true;
        case KUL702Cmd::FindBTModemGreeting:
            SetTempKULPortState(TKULst_FreePortAndIdle);
            break;
        default:
            break;
        }
        if (FSimpleCmdListProcessing)
            ListStep();
        else if (FSimpleCmdCleanupPending)
            FinishCmdList();
        return false;
    }
    SetTempKULPortState(TKULst_Idle);
    bool report = true;
    TCommandSendError code = csErr_UnknownError;
    switch (FCommandEngine->LastCommError()) {
    case SCmErr_WRONGCMD: code = csErr_IllegalCommandError; break;
    case SCmErr_UNKOWNCMD: code = csErr_UnknowCommand; break;
    case SCmErr_SLAVEERROR: code = csErr_CommandSlaveError; break;
    case SCmErr_FRAMEERROR:
        switch (FCommandEngine->LastFrameError()) {
        case scfErr_CRC: code = csErr_CommandChecksumError; break;
        case scfErr_Length: code = csErr_CommandLengthError; break;
        case scfErr_NoFrame:
        case scfErr_InvalidFrame:
        case scfErr_UnknownFrameError: code = csErr_FrameError; break;
        case scfErr_RequestFrame:
        case scfErr_ResponseFrame: report = false; break;
        default: code = csErr_UnknownError; break;
        }
        break;
    default: code = csErr_UnknownError; break;
    }
    if (report)
        NotifyError(code);
    finish();
    return false;
}

// The modem left the USB link: listeners see the port as closed, while the
// port itself stays open.
void TCustomComportKUL702::RunCloseHooksWithoutClosing()
{
    DoBeforeClose();
    DoAfterClose();
}

void TCustomComportKUL702::ListStep()
{
    SetCommandEngineState(cmest_IdleNextCmd);
    if (!NextCmd())
        FinishCmdList();
}

// A clean-up command of the list's end item may be on its way: its own
// transaction ends the layer then.
void TCustomComportKUL702::CommonEnd()
{
    if (!FSimpleCmdListProcessing && !FSimpleCmdCleanupPending)
        SetCommandEngineState(cmest_Idle);
    CloseAfterFinish();
}

void TCustomComportKUL702::CloseAfterFinish()
{
    if (FDestroying || FSimpleCmdCleanupPending)
        return;
    const bool listDone = !FSimpleCmdListProcessing || IsLastStep();
    if (IsBLEPathActive() && FBluetoothBLSettings->ClosePortAfterFinishCmd() && IsBLEConnected() && !FInTransaction
        && listDone) {
        BLECloseConnection(true);
        return;
    }
    const TKUL702CommunicationMode mode = FCommandEngine->CommunicationMode();
    const bool autoClose =
        (mode == kulCommMode_USBSerialPort && FCommandSendSettings.testFlag(CmdSendSet_ClosePortAutoAfterSendFinish))
        || (mode == kulCommMode_BTSerialPort && FCommandSendSettings.testFlag(CmdSendSet_BTClosePortAutoAfterSendFinish));
    if (autoClose && FImOpenedThePort && Connected() && !FInTransaction && listDone)
        Close();
}

bool TCustomComportKUL702::TryOpenPort()
{
    if (Connected() || FDestroying)
        return false;
    FImTryOpenPortProgress = true;
    FErrorAtImTryOpenPort = false;
    Open();
    const bool result = Connected() && !FErrorAtImTryOpenPort;
    if (FErrorAtImTryOpenPort) {
        FErrorAtImTryOpenPort = false;
        if (Connected())
            Close();
        NotifyError(csErr_ImTryOpenPortButErrorAtOpen);
    }
    FImTryOpenPortProgress = false;
    FErrorAtImTryOpenPort = false;
    return result;
}

int32_t TCustomComportKUL702::AnswerTimeOut(uint8_t aCmdNum) const
{
    switch (aCmdNum) {
    case KUL702Cmd::SetBTName:
    case KUL702Cmd::SetBTPIN:
    case KUL702Cmd::GetBTName:
    case KUL702Cmd::GetBTType:
        return FTimings.ModulCmdTimeOut;
    case KUL702Cmd::FindBTModem:
    case KUL702Cmd::FindBTModemGreeting:
        return FTimings.FindBTTimeOut;
    default:
        return IsBLEPathActive() ? FBluetoothBLSettings->TimeOutTimeInMiliSec() : FTimeOutTime;
    }
}

int32_t TCustomComportKUL702::ReplyGap() const
{
    return IsBLEPathActive() ? FBluetoothBLSettings->GapTimeInMiliSec() : FGapTime;
}

void TCustomComportKUL702::StartCommandTimer()
{
    StopCommandTimer();
    switch (FCommandEngineState) {
    case cmest_Wait:
    case cmset_WaitBTFound:
        ArmCommandTimer(AnswerTimeOut(FCommandEngine->LastTransmittedCmdNum()));
        break;
    case cmest_Rx:
        ArmCommandTimer(ReplyGap());
        break;
    case cmest_WaitSwitchToBTSerialCommMode:
        ArmCommandTimer(FTimings.SwitchToBTWait);
        break;
    default:
        break;
    }
}

void TCustomComportKUL702::ArmCommandTimer(int32_t aMs)
{
    StopCommandTimer();
    if (FDestroying)
        return;
    FCommandTimeOutTimer->SetInterval(uint32_t(std::max(aMs, 1)));
    FCommandTimeOutTimer->SetEnabled(true);
}

void TCustomComportKUL702::StopCommandTimer()
{
    FCommandTimeOutTimer->SetEnabled(false);
}

// Sets the DTR timer and runs a local event loop until its handler has
// stopped it. Answers false when the port went away meanwhile (the caller
// must not touch it). A second wait of the same port does not nest.
bool TCustomComportKUL702::DTRSettleWait()
{
    if (FDestroying)
        return false;
    if (FDTRWaitLoop)
        return true;
    QPointer<TCustomComportKUL702> self(this);
    QEventLoop loop;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
    FDTRWaitLoop = &loop;
    FDTRTimer->SetEnabled(false);
    FDTRTimer->SetInterval(uint32_t(std::max(FTimings.DTRSettleTime, 1)));
    FDTRTimer->SetEnabled(true);
    safety.start(DTRWaitSafetyMs + FTimings.DTRSettleTime);
    loop.exec();
    if (!self)
        return false;
    FDTRWaitLoop = nullptr;
    FDTRTimer->SetEnabled(false);
    return !FDestroying;
}

void TCustomComportKUL702::ClearRxBuffer()
{
    FCmdRxBuffer.fill(0);
    FCmdRxCount = 0;
}

// ------------------------------------------------------------- port hooks

void TCustomComportKUL702::DoAfterOpen()
{
    SetPowerState(KULPwState_Normal);
    if (!FDTRChangeDisabled)
        SetDTR(false);
    // Not while a transaction opens the port for itself: its own request is
    // waiting in the request buffer.
    if (Connected() && !FSimpleCmdListProcessing && FCommandEngineState == cmest_Idle && !FCommandModeActiveProgress) {
        if (FCommandSendSettings.testFlag(CmdSendSet_ReadFWVerAndStatusAfterOpen))
            SendReadFwVerAndStatusCmdToModem();
        else if (FCommandSendSettings.testFlag(CmdSendSet_SendSettingsAfterOpen))
            SendAllAdditionalConfigSettingsToModem();
    }
    NotifyConn(true);
    NotifyOpenedSuccesfull(true);
    TCustomComPort::DoAfterOpen();
}

void TCustomComportKUL702::DoBeforeClose()
{
    FImOpenedThePort = false;
    // A port that closed was not opened by the flashing any more (a later stop
    // of the flashing must not close it when someone else opened it again).
    FFlashingImOpenThePort = false;
    const uint8_t last = FCommandEngine->LastReceivedCmdNum();
    if (FCommandModeActiveProgress && last != KUL702Cmd::SwitchToBTSerial && last != KUL702Cmd::BTSwitchToUsbSerial
        && !(IsBLEModulType() && FCommandEngine->SendCommandThroughBluetooth()))
        ClearBuffer(true, true);
    TCustomComPort::DoBeforeClose();
}

void TCustomComportKUL702::DoAfterClose()
{
    NotifyConn(false);
    TCustomComPort::DoAfterClose();
}

void TCustomComportKUL702::DoRxChar(int32_t count)
{
    if (IsBLEPathActive())
        return;
    if (!FCommandModeActiveProgress) {
        TCustomComPort::DoRxChar(count);
        return;
    }
    // Called from the serial port's notification: a listener's exception ends here.
    try {
        CollectReply(count);
    } catch (const std::exception &e) {
        LogMsg(QStringLiteral("Err"), QStringLiteral("Exception while receiving: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        LogMsg(QStringLiteral("Err"), QStringLiteral("Exception while receiving!"));
    }
}

void TCustomComportKUL702::CollectReply(int32_t count)
{
    StartCommandTimer();
    if (FCommandEngineState == cmest_Wait)
        SetCommandEngineState(cmest_Rx);
    if (FCommandEngineState != cmest_Rx)
        return;
    QByteArray bytes;
    ReadStr(bytes, count);
    const int32_t room = CmdBufferSize - FCmdRxCount;
    const int32_t take = std::min<int32_t>(room, int32_t(bytes.size()));
    if (take > 0) {
        std::memcpy(FCmdRxBuffer.data() + FCmdRxCount, bytes.constData(), size_t(take));
        FCmdRxCount = uint16_t(FCmdRxCount + take);
    }
    if (bytes.size() > take)
        LogMsg(QStringLiteral("WARNING"), QStringLiteral("Reply longer than %1 bytes! %2 bytes dropped.")
                                              .arg(CmdBufferSize)
                                              .arg(bytes.size() - take));
    StartCommandTimer();
}

void TCustomComportKUL702::DoException(TComException kind, int64_t winError, const QString &winMessage)
{
    const QString comportMessage = ComExceptionMessage(kind);
    if (!FCommandModeActiveProgress) {
        if (OnException)
            OnException(this, kind, comportMessage, winError, winMessage);
    } else {
        StopCommandTimer();
        if (FTempKULFindBTPortProgressing) {
            SetTempKULPortState(TKULst_Idle);
            FTempKULFindBTPortProgressing = false;
            NotifyFindBTModemEnd(false, QString());
        }
        const uint8_t last = FCommandEngine->LastReceivedCmdNum();
        if (last == KUL702Cmd::SwitchToBTSerial || last == KUL702Cmd::BTSwitchToUsbSerial
            || last == KUL702Cmd::TurnOff || last == KUL702Cmd::BTTurnOff) {
            FActiveSavedOldComPortSettings = false;
            SetCommandEngineState(cmest_Idle);
        } else {
            SetCommandEngineState(cmest_Failed);
            LogMsg(QStringLiteral("Err"), QStringLiteral("Exception Error: ComportMsg: %1, WinErrorCode: %2, WinMsg: %3")
                                              .arg(comportMessage)
                                              .arg(winError)
                                              .arg(winMessage));
            if (FImTryOpenPortProgress) {
                FErrorAtImTryOpenPort = true;
                SetCommandEngineState(cmest_Idle);
            } else {
                SetCommandEngineState(cmest_Idle);
                NotifyError(csErr_UnknownError);
            }
        }
        FinishCmdList();
    }
    if (kind == CE_OpenFailed && !FDestroying)
        NotifyOpenedSuccesfull(false);
}


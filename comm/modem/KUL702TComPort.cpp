/*
 * Joins a modem's configuration engine to the port that carries its requests, which is either a
 * serial line or a Bluetooth LE link. The constructor wires the engine, the settings objects and
 * the link to this object through callbacks, and the destructor takes those callbacks off again.
 * Most of the other methods are hooks through which the command-mode base class asks how long to
 * wait, which line settings to use, how to send and what an accepted reply does to the port. Their
 * answers depend on three shared values: the engine's Bluetooth messaging flag, its communication
 * mode and FDevSubTypeID. A reply to a link switch or turn-off command changes the port itself, so
 * the order of closing, applying settings and notifying matters there.
 */
#include "KUL702TComPort.h"
#include "FlagScope.h"

#include "MyTimer.h"

#include <algorithm>

namespace {

// The modem's GATT service and characteristics.
const QUuid BLEServiceUUID(QStringLiteral("{78561101-B19C-45A0-9762-34807607F5A2}"));
const QUuid BLEReadCharacteristicUUID(QStringLiteral("{78562001-B19C-45A0-9762-34807607F5A2}"));
const QUuid BLEWriteCharacteristicUUID(QStringLiteral("{78562002-B19C-45A0-9762-34807607F5A2}"));

} // namespace

// ================================================================ TKUL702EventLink

void TKUL702EventLink::AssignTo(TPersistent *Dest)
{
    // The callbacks are copied only into another TKUL702EventLink, while the base call below runs
    // for every Dest.
    if (auto *dest = qobject_cast<TKUL702EventLink *>(Dest)) {
        AssignCmdModeEventsTo(dest);
        dest->FOnFindBTModemEnd = FOnFindBTModemEnd;
        dest->FOnSerialCommModeChange = FOnSerialCommModeChange;
    }
    TBaseEventLink::AssignTo(Dest);
}

// ============================================================ TCustomComportKUL702

TCustomComportKUL702::TCustomComportKUL702(QObject *AOwner) : TCustomComportCmdMode(AOwner)
{
    FCommandEngine = NewObject<TKUL702CommandEngine>(this);
    // These callbacks capture this, and the destructor must clear them because the engine still
    // exists when the destructor body ends.
    FCommandEngine->SetOnOutgoingFrameAssembledComplete(
        [this](QObject *, const QByteArray &aFrame, int32_t aCount) { EngineFrameAssembled(aFrame, aCount); });
    FCommandEngine->SetOnChanged([this](QObject *) { EngineChanged(); });
    FCommandEngine->SetOnLogMsg([this](QObject *, const QString &aClass, const QString &aMsg, int32_t aType) {
        LogMsg(aClass, aMsg, aType);
    });

    // Each link has its own line settings: the USB side starts at 38400 baud without parity, the
    // Bluetooth serial side at 1200 baud with odd parity. CommandLineSettings picks between the
    // two objects.
    InitCommandSettings(FCommandEngineComPortSettings, br38400, prNone);
    FCommandEngineBTComPortSettings = NewObject<TCommandEComportSettings>(this);
    InitCommandSettings(FCommandEngineBTComPortSettings, br1200, prOdd);

    FAdditionalConfigSettings = new TKUL702CmdEConfigSettings(nullptr, this);
    FAdditionalConfigSettings->SetOnChanged([this](QObject *) { AdditionalConfigChanged(); });

    FBluetoothBLSettings = NewObject<TKUL702BluetoothBLSettings>(this);
    // The UUIDs are only starting values. The link reads them from this settings object, so a
    // value set here later takes the place of the constants above.
    FBluetoothBLSettings->BeginUpdate();
    FBluetoothBLSettings->SetMaxDiscoveryTimeInMiliSec(2500);
    FBluetoothBLSettings->SetSelectedServiceUUID(BLEServiceUUID);
    FBluetoothBLSettings->SetReadCharacteristicUUID(BLEReadCharacteristicUUID);
    FBluetoothBLSettings->SetWriteCharacteristicUUID(BLEWriteCharacteristicUUID);
    FBluetoothBLSettings->EndUpdate();

    FBLELink = new TBLEGattLink(this);
    FBLELink->ServiceIdCaption = QStringLiteral("Service ID");
    FBLELink->SetCloseWaitTimeout(FTimings.BLECloseWaitTimeout);
    // Builds a new snapshot on each call, so a device identifier that SetPort stores later is seen
    // the next time the link asks.
    FBLELink->Settings = [this] {
        TBLEGattLinkSettings s;
        s.DeviceIdentifier = FBluetoothBLSettings->DeviceIdentifier();
        s.SelectedServiceUUID = FBluetoothBLSettings->SelectedServiceUUID();
        s.ReadCharacteristicUUID = FBluetoothBLSettings->ReadCharacteristicUUID();
        s.WriteCharacteristicUUID = FBluetoothBLSettings->WriteCharacteristicUUID();
        // A negative time is raised to 0 before the cast; without that, -1 would become 4294967295
        // ms.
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
    BeginDestroy();
    // The owner's events go first, so that nothing in the teardown below can call a handler of
    // theirs.
    OnFindBTModemEnd = nullptr;
    OnSerialCommModeChange = nullptr;
    // Runs no hook once gone; a close waiting for the link returns at once.
    delete FBLELink;
    FBLELink = nullptr;
    // The engine and the settings object are not deleted in this body, so callbacks left in place
    // could still reach a half-destroyed port.
    FCommandEngine->SetOnOutgoingFrameAssembledComplete(nullptr);
    FCommandEngine->SetOnChanged(nullptr);
    FCommandEngine->SetOnLogMsg(nullptr);
    FAdditionalConfigSettings->SetOnChanged(nullptr);
    if (FTempKULPort) {
        // Detach comes before the delete so that no timer or handler of the temporary port runs
        // while it is being destroyed.
        FTempKULPort->Detach();
        delete FTempKULPort;
        FTempKULPort = nullptr;
    }
}

// ------------------------------------------------------------------- listeners

void TCustomComportKUL702::NotifyFindBTModemEnd(bool aFound, const QString &aPortName)
{
    DeliverToLinks(LinkEvent(&TKUL702EventLink::FOnFindBTModemEnd), aFound, aPortName);
    if (OnFindBTModemEnd)
        OnFindBTModemEnd(this, aFound, aPortName);
}

void TCustomComportKUL702::NotifySerialCommModeChange(bool aSwitched, const QString &aPortName)
{
    DeliverToLinks(LinkEvent(&TKUL702EventLink::FOnSerialCommModeChange), aSwitched, aPortName);
    if (OnSerialCommModeChange)
        OnSerialCommModeChange(this, aSwitched, aPortName);
}

// -------------------------------------------------------------------- settings

void TCustomComportKUL702::SetCommandEngineBTComPortSettings(TCommandEComportSettings *Value)
{
    // The owned object takes over the values and the pointer stays the same, so callers may keep
    // what the getter returned. Null and the object itself are ignored.
    if (Value && Value != FCommandEngineBTComPortSettings)
        FCommandEngineBTComPortSettings->Assign(Value);
}

TKUL702CmdEConfigSettings *TCustomComportKUL702::AdditionalConfigSettings()
{
    // Reading is not free of effects: with the port or the Bluetooth LE link up, each call
    // replaces local values with the engine's. To make several edits through this getter, keep an
    // update open on the object, otherwise the next call overwrites what has not reached the
    // engine.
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
    // These settings live in the engine; this class holds no second set that would need syncing.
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

void TCustomComportKUL702::DevSubTypeIDChanged()
{
    // Sub type 2000 always selects the Bluetooth serial mode, while 2001 does so only if Bluetooth
    // is already in use. Any other sub type selects USB only when neither the engine's flag nor
    // its mode says Bluetooth, so a change of sub type alone does not take an active Bluetooth
    // link back to USB.
    if (FDevSubTypeID == 2000)
        FCommandEngine->SetCommunicationModeState(kulCommMode_BTSerialPort);
    else if (FDevSubTypeID == 2001) {
        if (SendCommandThroughBluetooth())
            FCommandEngine->SetCommunicationModeState(kulCommMode_BTSerialPort);
    } else if (!SendCommandThroughBluetooth())
        FCommandEngine->SetCommunicationModeState(kulCommMode_USBSerialPort);
}

void TCustomComportKUL702::AdditionalConfigChanged()
{
    // Runs on every change the settings object reports. Without CmdSendSet_SendImmediately the
    // change stays local until a send method is called.
    if (FCommandSendSettings.testFlag(CmdSendSet_SendImmediately))
        SendAllAdditionalConfigSettingsToModem();
}

void TCustomComportKUL702::SetPort(const QString &name)
{
    // False while the user's settings are set aside or command mode is in progress. A name set
    // then goes to the port alone and is not stored as a lasting choice in any settings object.
    const bool idleLayer = !FActiveSavedOldComPortSettings && !FCommandModeActiveProgress;
    if (!FCommandEngine->SendCommandThroughBluetooth() && idleLayer) {
        FCommandEngineComPortSettings->SetPort(name);
        if (!SendCommandThroughBluetooth() && !FUserComPortSettingsChanging) {
            // The flag marks this write as coming from the port, and the check above skips the
            // write when a change of the user's settings is already being carried out. This keeps
            // the two from calling each other in a loop.
            TFlagScope sync(FUserComPortSettingsChanging);
            FUserComPortSettings->SetPort(name);
        }
    }
    if (FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort && idleLayer) {
        // A Bluetooth LE modem has no COM port of its own on this link, so the name is kept as the
        // device identifier.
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
    // For example, error 0x0004 with status 0x0001 gives 0x00010004.
    return uint32_t(es.Error) | (uint32_t(es.Status) << 16);
}

TKUL702CommunicationMode TCustomComportKUL702::CommunicationMode() const
{
    return FCommandEngine->CommunicationMode();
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
    // Either source is enough. After SetSendCommandThroughBluetooth(false) this still answers true
    // while the modem is in Bluetooth serial mode, because the setter changes only the flag.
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
    // Only 0.0 counts as unknown; a version with major 0 and minor 5 is shown as "0.5".
    if (!FCommandEngine || (v.MajorVer == 0 && v.MinorVer == 0))
        return QStringLiteral("??");
    return QStringLiteral("%1.%2").arg(v.MajorVer).arg(v.MinorVer);
}

bool TCustomComportKUL702::IsBluetoothModulPresent() const
{
    // Bit 0 of the status word means absence when set. A major version of 0 also gives false, so
    // the answer is no until a version has been read.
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
    // Sub type 2001 is enough by itself, even before the firmware version is known. For the others
    // the decimal version decides: 70 gives false, 71 gives true.
    return FDevSubTypeID == 2001 || (FCommandEngine && FCommandEngine->FWVersionInDec() >= 71);
}

bool TCustomComportKUL702::IsBLModulOn()
{
    // Not const, because the getter may first refresh the settings from the engine.
    return AdditionalConfigSettings()->BluetoothModuleMode() == kulBTMode_On;
}

bool TCustomComportKUL702::IsBLEModulNewCmdType() const
{
    return FCommandEngine->IsBLEModulNewCmdType();
}

bool TCustomComportKUL702::IsBLEPathActive() const
{
    // All three conditions are needed: a modem with an LE module that is connected by USB still
    // takes the serial path. Sending, receiving, time-outs, reply gap and closing all branch on
    // this answer, so they switch paths together.
    return IsBLEModulType() && FCommandEngine->SendCommandThroughBluetooth()
           && FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort;
}

// ---------------------------------------------------------- command-mode hooks

TCommandEComportSettings *TCustomComportKUL702::CommandLineSettings() const
{
    const bool bt = FCommandEngine->SendCommandThroughBluetooth();
    // Answers nullptr when commands run on the user's own settings. On USB the flag of the USB
    // settings decides alone; on Bluetooth both objects must have it set.
    if (FCommandEngineComPortSettings->UseUserComportSettings()
        && (FCommandEngineBTComPortSettings->UseUserComportSettings() || !bt))
        return nullptr;
    return bt ? FCommandEngineBTComPortSettings : FCommandEngineComPortSettings;
}

// On the Bluetooth link the port keeps its Bluetooth name.
bool TCustomComportKUL702::RestoreKeepsPortName() const
{
    return FCommandEngine->SendCommandThroughBluetooth();
}

bool TCustomComportKUL702::SendOtherWay(bool aResend)
{
    // True means the request has been dealt with here, even if the link is down, since
    // BLESendRequest handles that case itself.
    if (!IsBLEPathActive())
        return false;
    BLESendRequest(aResend);
    return true;
}

void TCustomComportKUL702::OtherStateTick(TCommandEngineState aState)
{
    switch (aState) {
    case cmset_WaitBTFound:
        WaitBTFoundTick();
        break;
    case cmest_WaitSwitchToBTSerialCommMode:
        // No reply is awaited in this state: the elapsed wait itself counts as success. The engine
        // is made ready before ListStep, which may send the list's next command.
        SetCommandEngineState(cmest_Ready);
        LogMsg(QStringLiteral("ACK"), QStringLiteral("Wait \"SwitchToBTCommMode\" timer elapsed, step next cmd..."));
        if (FSimpleCmdListProcessing)
            ListStep();
        CommonEnd();
        break;
    default:
        // The temporary port's state goes back to idle before the base class handles a state that
        // is not one of the two above.
        ResetSideState();
        TCustomComportCmdMode::OtherStateTick(aState);
        break;
    }
}

int32_t TCustomComportKUL702::OtherStateInterval(TCommandEngineState aState) const
{
    switch (aState) {
    case cmset_WaitBTFound:
        // The wait depends on the command last sent; for the find command it is FindBTTimeOut,
        // 1000 ms by default.
        return AnswerTimeOut(FCommandEngine->LastTransmittedCmdNum());
    case cmest_WaitSwitchToBTSerialCommMode:
        return FTimings.SwitchToBTWait;
    default:
        return 0;
    }
}

// The modem's link switch, turn-off and find commands act on the port.
// Answers true when the tick ends here (the find command's reply).
bool TCustomComportKUL702::AcceptedReply()
{
    switch (FCommandEngine->LastReceivedCmdNum()) {
    case KUL702Cmd::SwitchToBTSerial:
    case KUL702Cmd::BTSwitchToUsbSerial: {
        const bool toBT = FCommandEngine->LastReceivedCmdNum() == KUL702Cmd::SwitchToBTSerial;
        // The engine's mode after the reply, not the command number, decides which settings the
        // port gets. If the modem answers the switch to Bluetooth but the mode is still USB, the
        // port stays open and gets the user's settings again.
        if (FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort) {
            if (toBT)
                RunCloseHooksWithoutClosing();
            // Line settings make sense only for a serial Bluetooth port, so an LE modem is left
            // out, as is a port that runs on the user's own settings.
            if (!FCommandEngineBTComPortSettings->UseUserComportSettings() && !IsBLEModulType())
                FCommandEngineBTComPortSettings->ApplyToComport(this);
        } else {
            if (!toBT) {
                if (IsBLEModulType()) {
                    // False means this object may be gone after the wait, so the method returns at
                    // once without touching a member.
                    if (!BLECloseConnection(true))
                        return true;
                } else {
                    Close();
                }
            }
            if (!FCommandEngineComPortSettings->UseUserComportSettings()) {
                // Marks the changes as the port's own work, so that applying the settings is not
                // taken for an edit by the user.
                TFlagScope sync(FUserComPortSettingsChanging);
                FUserComPortSettings->ApplyToComport(this);
            }
        }
        // The settings now on the port belong to the new link, so the ones saved before the
        // command must no longer count as waiting to be restored.
        FActiveSavedOldComPortSettings = false;
        return false;
    }
    case KUL702Cmd::TurnOff:
    case KUL702Cmd::BTTurnOff:
        // The port closes on any accepted turn-off reply. The power state and the notification
        // follow only if the engine confirms the turn-off, so listeners hear of it with the link
        // already closed.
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
        return false;
    case KUL702Cmd::FindBTModem:
        FindReply();
        return true;
    case KUL702Cmd::FindBTModemGreeting:
        // The greeting has been answered, so the temporary port has done its work and is released.
        SetTempKULPortState(TKULst_FreePortAndIdle);
        return false;
    default:
        return false;
    }
}

// The modem left the USB link: listeners see the port as closed, while the
// port itself stays open.
void TCustomComportKUL702::RunCloseHooksWithoutClosing()
{
    DoBeforeClose();
    DoAfterClose();
}

bool TCustomComportKUL702::CloseOtherWay(bool aListDone)
{
    // Closes the LE link by itself only after the last command of a list and outside a
    // transaction; closing earlier would make the next command reconnect or fail.
    if (IsBLEPathActive() && FBluetoothBLSettings->ClosePortAfterFinishCmd() && IsBLEConnected() && !FInTransaction
        && aListDone) {
        BLECloseConnection(true);
        return true;
    }
    return false;
}

bool TCustomComportKUL702::AutoCloseWanted() const
{
    const TKUL702CommunicationMode mode = FCommandEngine->CommunicationMode();
    // Each link has its own auto-close flag, so closing after USB commands can be on while it is
    // off for Bluetooth. In any other mode the answer is false.
    return (mode == kulCommMode_USBSerialPort && FCommandSendSettings.testFlag(CmdSendSet_ClosePortAutoAfterSendFinish))
           || (mode == kulCommMode_BTSerialPort && FCommandSendSettings.testFlag(CmdSendSet_BTClosePortAutoAfterSendFinish));
}

int32_t TCustomComportKUL702::AnswerTimeOut(uint8_t aCmdNum) const
{
    // Commands to the Bluetooth module keep their longer wait on the LE path too, because the path
    // is looked at only in the default case. SetBTName waits 2500 ms by default on either link.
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

// ------------------------------------------------------------- port hooks

void TCustomComportKUL702::AfterOpenCommands()
{
    // With both flags set, only the version and status read is started from here.
    if (FCommandSendSettings.testFlag(CmdSendSet_ReadFWVerAndStatusAfterOpen))
        SendReadFwVerAndStatusCmdToModem();
    else if (FCommandSendSettings.testFlag(CmdSendSet_SendSettingsAfterOpen))
        SendAllAdditionalConfigSettingsToModem();
}

// After a link switch the port closes under a transaction without losing what it holds.
bool TCustomComportKUL702::KeepsBuffersAtClose() const
{
    const uint8_t last = FCommandEngine->LastReceivedCmdNum();
    // The last part holds for the LE path whatever command was answered last.
    return last == KUL702Cmd::SwitchToBTSerial || last == KUL702Cmd::BTSwitchToUsbSerial
           || (IsBLEModulType() && FCommandEngine->SendCommandThroughBluetooth());
}

// A pairing test under way ends unfound; the link switch and turn-off
// commands expect the port to go.
bool TCustomComportKUL702::ExceptionEndsQuietly()
{
    // The state and the flag are reset before listeners are told, so a listener that starts a new
    // test from its callback does not have it wiped afterwards.
    if (FTempKULFindBTPortProgressing) {
        SetTempKULPortState(TKULst_Idle);
        FTempKULFindBTPortProgressing = false;
        NotifyFindBTModemEnd(false, QString());
    }
    // The return value depends only on the last answered command, not on whether a pairing test
    // was ended above.
    const uint8_t last = FCommandEngine->LastReceivedCmdNum();
    return last == KUL702Cmd::SwitchToBTSerial || last == KUL702Cmd::BTSwitchToUsbSerial
           || last == KUL702Cmd::TurnOff || last == KUL702Cmd::BTTurnOff;
}

/*
 * Turns requests for the modem into engine commands, after checking that the port may send and
 * that the modem suits the request. Longer jobs are built as items in FSimpleCmdItemsList, whose
 * lambdas send a command, test a condition or report the result once the list has been started.
 * The pairing test and the link switch also use a second port, FTempKULPort, whose events come
 * back into this object through handlers. These two jobs share FTempUsbSerPortName,
 * FTempKULBOpenedPort and FTempKULPortState, so they must not overlap; the busy checks and the
 * freeing of the port in the end items serve that rule.
 */
#include "KUL702PortCmdLists.h"
#include "FlagScope.h"

#include "KUL702TComPort.h"
#include "MyTimer.h"

#include <QEventLoop>
#include <algorithm>
#include <cstring>
#include <utility>

// Command lists and modem operations of the KUL702 port: single configuration
// commands, and the sequences that do more than send
// commands (the Bluetooth pairing test with a temporary second port, the
// switch to the modem's Bluetooth serial link and back).

namespace {

QString Err() { return QStringLiteral("Err"); }

} // namespace

// ------------------------------------------------------------ single operations

void TCustomComportKUL702::SendCmd(uint8_t aCmdNum, int32_t aCmdParam0)
{
    if (IsDeviceBusy()) {
        NotifyError(csErr_DeviceBusy);
        return;
    }
    FCommandEngine->SendCmd(aCmdNum, aCmdParam0);
}

void TCustomComportKUL702::SendResetCmdToModem()
{
    // Refused over Bluetooth before RequestAllowed() is asked, so the caller gets the error for
    // the wrong link even while another request is running.
    if (FCommandEngine->SendCommandThroughBluetooth()) {
        NotifyError(csErr_ThisCmdNotImplementedThisCommMode);
        return;
    }
    if (RequestAllowed())
        FCommandEngine->SendCMDResetDevice();
}

void TCustomComportKUL702::SendReadFwVersionCmdToModem()
{
    if (RequestAllowed())
        FCommandEngine->SendCMDReadFWVersion();
}

void TCustomComportKUL702::SendReadStatusCmdToModem()
{
    if (RequestAllowed())
        FCommandEngine->SendCMDGetStatus();
}

// The object as it stands: reading it through AdditionalConfigSettings() would
// first put the modem's last reported values back over the change to be sent.
bool TCustomComportKUL702::SendAllAdditionalConfigSettingsToModem()
{
    if (!RequestAllowed())
        return false;
    return FCommandEngine->SendCompleteConfigSettings(FAdditionalConfigSettings);
}

void TCustomComportKUL702::SendIfNotImmediate()
{
    // With SendImmediately the change itself has sent the configuration.
    if (!FCommandSendSettings.testFlag(CmdSendSet_SendImmediately))
        SendAllAdditionalConfigSettingsToModem();
}

// Starts from AdditionalConfigSettings(), which takes in the modem's last reported values, then
// applies one change and sends the whole configuration. The sender uses FAdditionalConfigSettings
// directly, so the change survives until it goes out.
void TCustomComportKUL702::ChangeConfigAndSend(const std::function<void(TKUL702CmdEConfigSettings *)> &aChange)
{
    // A busy engine drops the change without an error; callers that need to know must check
    // beforehand.
    if (!IsCommandEngineIdle())
        return;
    aChange(AdditionalConfigSettings());
    SendIfNotImmediate();
}

// LP and RS share one setting, so this call replaces both: from kulLPRSMode_LoopPowerOnRSOn it
// goes to kulLPRSMode_RSOnlyOn.
void TCustomComportKUL702::SendRSOnCmdToModem()
{
    ChangeConfigAndSend([&](TKUL702CmdEConfigSettings *config) { config->SetLPRSSettings(kulLPRSMode_RSOnlyOn); });
}

void TCustomComportKUL702::SendLPAndRSOnCmdToModem()
{
    ChangeConfigAndSend([&](TKUL702CmdEConfigSettings *config) { config->SetLPRSSettings(kulLPRSMode_LoopPowerOnRSOn); });
}

void TCustomComportKUL702::SendRSOffCmdToModem()
{
    ChangeConfigAndSend([&](TKUL702CmdEConfigSettings *config) { config->SetLPRSSettings(kulLPRSMode_RSOnlyOff); });
}

void TCustomComportKUL702::SendLPAndRSOffCmdToModem()
{
    ChangeConfigAndSend([&](TKUL702CmdEConfigSettings *config) { config->SetLPRSSettings(kulLPRSMode_LoopPowerOffRSOff); });
}

void TCustomComportKUL702::SendLPOffCmdToModem()
{
    // The new value depends on the current one, so it is worked out inside the change, after the
    // modem's last values have been taken in. kulLPRSMode_LoopPowerOnRSOn becomes
    // kulLPRSMode_RSOnlyOn and keeps RS on; any other value becomes kulLPRSMode_LoopPowerOffRSOff.
    ChangeConfigAndSend([](TKUL702CmdEConfigSettings *config) {
        config->SetLPRSSettings(config->LPRSSettings() == kulLPRSMode_LoopPowerOnRSOn ? kulLPRSMode_RSOnlyOn
                                                                                     : kulLPRSMode_LoopPowerOffRSOff);
    });
}

void TCustomComportKUL702::SendOperatingModeServIntfCmdToModem()
{
    ChangeConfigAndSend([&](TKUL702CmdEConfigSettings *config) { config->SetOperatingMode(kulMMode_ServiceIntf); });
}

void TCustomComportKUL702::SendOperatingModeHARTCmdToModem()
{
    ChangeConfigAndSend([&](TKUL702CmdEConfigSettings *config) { config->SetOperatingMode(kulMMode_HART); });
}

void TCustomComportKUL702::SendSetServiceIntfBaudCmdToModem(TKUL702SerIntfBaud aServIntfBaud)
{
    ChangeConfigAndSend([&](TKUL702CmdEConfigSettings *config) { config->SetServiceInterfaceBaudSettings(aServIntfBaud); });
}

void TCustomComportKUL702::SendBTModulOnCmdToModem()
{
    ChangeConfigAndSend([&](TKUL702CmdEConfigSettings *config) { config->SetBluetoothModuleMode(kulBTMode_On); });
}

void TCustomComportKUL702::SendBTModulOffCmdToModem()
{
    ChangeConfigAndSend([&](TKUL702CmdEConfigSettings *config) { config->SetBluetoothModuleMode(kulBTMode_Off); });
}

// Commands to the Bluetooth module go out only over the USB link of a modem that has one.
bool TCustomComportKUL702::BluetoothCheck()
{
    if (IsBluetoothModulPresent() && FCommandEngine->CommunicationMode() == kulCommMode_USBSerialPort)
        return true;
    // The error is reported here, so callers just stop. Over the Bluetooth serial link the mode is
    // named as the reason, even if the module is missing as well; otherwise it is the device.
    NotifyError(FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort ? csErr_ThisCmdNotImplementedThisCommMode
                                                                                 : csErr_NotCompatibleDevice);
    return false;
}

void TCustomComportKUL702::SendBTModulSetAdditionalNameCmdToModem(const QString &aBTMAdditionalName)
{
    // The idle test comes first: with a busy engine the call ends silently and BluetoothCheck()
    // does not get to report an error. The other module commands below keep the same order.
    if (IsCommandEngineIdle() && BluetoothCheck())
        FCommandEngine->SendCMDSetBTModuleName(aBTMAdditionalName);
}

void TCustomComportKUL702::SendBTModulGetAdditionalNameCmdToModem()
{
    if (IsCommandEngineIdle() && BluetoothCheck())
        FCommandEngine->SendCMDGetBTModuleName();
}

void TCustomComportKUL702::SendBTModulGetPSWCmdToModem()
{
    if (IsCommandEngineIdle() && BluetoothCheck())
        FCommandEngine->SendCMDGetBTModulePSW();
}

void TCustomComportKUL702::SendBTModuleGetModulTypeCmdToModem()
{
    if (IsCommandEngineIdle() && BluetoothCheck())
        FCommandEngine->SendCMDGetBTModuleType();
}

void TCustomComportKUL702::SendBTModuleSetPSWCmdToModem(const QString &aBTMPSW)
{
    if (IsCommandEngineIdle() && BluetoothCheck())
        FCommandEngine->SendCMDSetBTModulePSW(aBTMPSW);
}

void TCustomComportKUL702::SendTurnOffCmdToModem()
{
    if (IsCommandEngineIdle())
        FCommandEngine->SendCMDModemTurnOff();
}

// Sends just the switch command. No list is built and no port is changed here, unlike in
// SendSwitchToBTSerialCommModeWithBTPortPTest.
void TCustomComportKUL702::SendSwitchToBTSerialCommMode()
{
    if (!IsBluetoothModulPresent()) {
        LogMsg(Err(), QStringLiteral("Device type is not compatible OR Bluetooth module not present!"));
        NotifyError(csErr_NotCompatibleDevice);
        return;
    }
    if (RequestAllowed())
        FCommandEngine->SendCMDSwitchToBTSerialCommMode();
}

bool TCustomComportKUL702::ChangeUserPortBaudToServiceIntfBaud()
{
    // brCustom stays in place for the rates that are given as a number. Example: 57600 sets
    // br57600 and leaves custom at 0, so the stored custom rate is not touched; 230400 keeps
    // brCustom and sets the custom rate to 230400.
    TBaudRate baud = brCustom;
    int32_t custom = 0;
    switch (AdditionalConfigSettings()->ServiceInterfaceBaudSettings()) {
    case kulServIntfBaudRate38400: baud = br38400; break;
    case kulServIntfBaudRate57600: baud = br57600; break;
    case kulServIntfBaudRate115200: baud = br115200; break;
    case kulServIntfBaudRate230400: custom = 230400; break;
    case kulServIntfBaudRate460800: custom = 460800; break;
    case kulServIntfBaudRate921600: custom = 921600; break;
    // An unknown setting leaves before BeginUpdate(), so the user's port settings stay as they
    // were.
    default: return false;
    }
    // The rate and the custom value belong together; the update bracket keeps them one change.
    FUserComPortSettings->BeginUpdate();
    FUserComPortSettings->SetBaudRate(baud);
    if (custom != 0)
        FUserComPortSettings->SetCustomBaudRate(custom);
    FUserComPortSettings->EndUpdate();
    return true;
}

// ------------------------------------------------------------------- lists

void TCustomComportKUL702::SendReadFwVerAndStatusCmdToModem()
{
    if (IsDeviceBusy()) {
        NotifyError(csErr_DeviceBusy);
        return;
    }
    ClearCmdList();
    // A control item that returns 0 lets the list go on, 1 skips the item after it. The condition
    // is asked when the list gets there, after the version and status requests, and not while the
    // list is built.
    auto newBTCommands = [this]() -> int32_t {
        return FCommandEngine->IsBLEModulNewCmdType() && IsBluetoothModulPresent() ? 0 : 1;
    };
    FSimpleCmdItemsList->AddNewCmdItem(KUL702Cmd::ReadFWVersion, nullptr, -1);
    FSimpleCmdItemsList->AddNewCmdItem(KUL702Cmd::GetStatus, nullptr, -1);
    FSimpleCmdItemsList->AddNewControlItem(0, newBTCommands);
    // Skipped or unanswered, the module's name and type do not fail the list.
    FSimpleCmdItemsList->AddNewCmdItem(KUL702Cmd::GetBTName, nullptr, -1)->SetErrorCode(0);
    // One result of 1 skips a single item, so the condition stands again before the second module
    // command.
    FSimpleCmdItemsList->AddNewControlItem(0, newBTCommands);
    FSimpleCmdItemsList->AddNewCmdItem(KUL702Cmd::GetBTType, nullptr, -1)->SetErrorCode(0);
    if (!StartCmdList())
        NotifyError(csErr_SendDataNotSuccessfull);
}

void TCustomComportKUL702::SendAllSettingsWithBTMASettingsToModem()
{
    if (IsDeviceBusy()) {
        NotifyError(csErr_DeviceBusy);
        return;
    }
    ClearCmdList();
    FSimpleCmdItemsList->AddNewCmdItem(KUL702Cmd::CompleteConfig,
                                       [this] { return SendAllAdditionalConfigSettingsToModem(); }, -1);
    // Unlike a control item, this is decided while the list is built: a name changed after the
    // start is not sent by this list.
    if (IsBluetoothModulPresent() && FCommandEngine->BTModulAdditionalSettings()->IsChanged()
        && FCommandEngine->CommunicationMode() == kulCommMode_USBSerialPort)
        FSimpleCmdItemsList->AddNewCmdItem(KUL702Cmd::SetBTName,
                                           [this] { return FCommandEngine->SendCMDSetBTModuleName(); }, -1);
    StartCmdList();
}

// ------------------------------------------------------------- pairing test

bool TCustomComportKUL702::SendFindBTModulCmdToModem(const QString &aBTPortName)
{
    // Over the Bluetooth serial link there is no USB link to send the find command on; the caller
    // gets false without an error being notified.
    if (FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort)
        return false;
    if (IsBLEModulType()) {
        NotifyError(csErr_NotCompatibleDevice);
        return false;
    }
    // The temporary port's state is checked too, since a test or switch that still uses that port
    // would lose its handlers and buffer to the new one.
    if (IsDeviceBusy() || FTempKULPortState != TKULst_Idle) {
        NotifyError(csErr_DeviceBusy);
        return false;
    }
    FTempUsbSerPortName = aBTPortName;
    FTempKULRetryCount = 0;
    ClearCmdList();
    // Reads the engine's configuration at each call, so the same lambda gives the state before and
    // after the switch-on command.
    auto moduleOn = [this] { return FCommandEngine->ConfigSettings()->BluetoothModuleMode() == kulBTMode_On; };
    // Gives 0, and so lets the switch-off go out, only if this list found the module off and it is
    // on now.
    auto switchBackOff = [this, moduleOn]() -> int32_t { return FTempKULBeforeBTOnState && moduleOn() ? 0 : 1; };
    TSimpleCmdItems *list = FSimpleCmdItemsList;
    list->AddNewCmdItem(KUL702Cmd::GetStatus, nullptr, -1);
    list->AddNewCmdItem(KUL702Cmd::ReadFWVersion, nullptr, -1);
    // Without a Bluetooth module, -1 ends the list here, before anything on the modem is changed.
    list->AddNewControlItem(0, [this]() -> int32_t { return IsBluetoothModulPresent() ? 0 : -1; });
    list->AddNewControlItem(0, [this, moduleOn]() -> int32_t {
        // True means that the module was off before the test. Example: module off gives true and
        // 0, so it is switched on and later off again; module on gives false and 1, so the
        // switch-on is skipped and switchBackOff gives 1 as well.
        FTempKULBeforeBTOnState = !moduleOn();
        return FTempKULBeforeBTOnState ? 0 : 1;
    });
    list->AddNewCmdItem(KUL702Cmd::SetBTModul, [this] { return FCommandEngine->SendCMDSetBTModulOn(); }, -1);
    list->AddNewCmdItem(KUL702Cmd::FindBTModem, [this] { return FindStep(); }, -1);
    list->AddNewControlItem(0, switchBackOff);
    list->AddNewCmdItem(KUL702Cmd::SetBTModul, [this] { return FCommandEngine->SendCmdSetBTModulOff(); }, -1);
    // Repeats the switch-off as an end item, for a list that stops before its regular one. Once
    // the configuration shows the module off, the condition gives 1 and nothing is sent twice.
    list->AddNewEndItem(KUL702Cmd::SetBTModul, nullptr, switchBackOff,
                        [this] { return FCommandEngine->SendCmdSetBTModulOff(); }, -1);
    list->AddNewEndItem(
        0,
        [this]() -> int32_t {
            // The result is reported before the port is freed and the progress flag cleared. With
            // the flag cleared, the next test sets up its port and handlers afresh in FindStep.
            NotifyFindBTModemEnd(FCommandEngine->FindModemBTSuccessed(), FTempUsbSerPortName);
            SetTempKULPortState(TKULst_FreePortAndIdle);
            FTempKULFindBTPortProgressing = false;
            return 0;
        },
        nullptr, nullptr, -1);
    return StartCmdList();
}

void TCustomComportKUL702::ClearTempRx()
{
    FTempKULPortRxBuffer.fill(0);
    FTempKULPortRxCount = 0;
}

// Keeps a port that exists already, with its handlers and settings; callers must therefore set all
// they rely on. This object is the parent of a new port.
void TCustomComportKUL702::CreateTempPort()
{
    if (FTempKULPort)
        return;
    FTempKULPort = new TKUL702ComPort(this);
    FTempKULPort->SetTimings(FTimings);
}

// The temporary port goes at once: closed, without timers or handlers. It is
// deleted once the call that freed it has returned to the event loop, since
// the call may come from one of its own events.
void TCustomComportKUL702::FreeTempPort()
{
    if (!FTempKULPort)
        return;
    TKUL702ComPort *port = FTempKULPort;
    // The pointer is cleared before Detach() closes the port, so a handler that runs during the
    // close finds no temporary port, and a nested call returns at once.
    FTempKULPort = nullptr;
    port->Detach();
    port->deleteLater();
}

void TCustomComportKUL702::Detach()
{
    // Marks the port as going before Close(), so that what the close sets off meets a port already
    // in destruction.
    BeginDestroy();
    OnFindBTModemEnd = nullptr;
    OnSerialCommModeChange = nullptr;
    Close();
}

void TCustomComportKUL702::SetTempKULPortState(TTempKULPortState aState)
{
    // TKULst_FreePortAndIdle is an order and not a state: it is carried out and TKULst_Idle is
    // stored, so no code finds it in FTempKULPortState.
    if (aState == TKULst_FreePortAndIdle) {
        FreeTempPort();
        FTempKULPortState = TKULst_Idle;
        return;
    }
    FTempKULPortState = aState;
}

// One try of the pairing test: opens the port under test as a plain listener, then sends the find
// command over this port's USB link. WaitBTFoundTick calls it again for each retry. False means
// that the try could not be started; true can also mean that the list has already been moved on.
bool TCustomComportKUL702::FindStep()
{
    FTempKULBOpenedPort = false;
    FCommandEngine->ClearFindModemBTSuccessedState();
    // Noted before CreateTempPort(), since a new port needs its handlers even when the progress
    // flag is still set.
    const bool created = !FTempKULPort;
    CreateTempPort();
    TKUL702ComPort *temp = FTempKULPort;
    // An empty name from the caller selects the port in the engine's Bluetooth port settings.
    const QString target = FTempUsbSerPortName.isEmpty() ? FCommandEngineBTComPortSettings->Port() : FTempUsbSerPortName;
    // A retry closes the port so that it is opened, and the Bluetooth connection made, anew.
    if (temp->Connected() && temp->Port() == target)
        temp->Close();
    if (!FTempKULFindBTPortProgressing || created) {
        FTempKULFindBTPortProgressing = true;
        temp->SetCommandSendSettings({});
        temp->UserComPortSettings()->Assign(FCommandEngineBTComPortSettings);
        temp->SetSendCommandThroughBluetooth(false);
        // The port only listens here. Its engine sends nothing, so handlers left from a link
        // switch must not report into this object.
        temp->OnCommandEngineError = nullptr;
        temp->OnCommandEngineStateChanged = nullptr;
        temp->OnCommandSuccessfull = nullptr;
        temp->OnLogMsg = [this](QObject *, const QString &aClass, const QString &aMsg, int32_t aType) {
            LogMsg(aClass, aMsg, aType);
        };
        temp->OnRxChar = [this](QObject *, int32_t aCount) { TempPortRxChar(aCount); };
        temp->OnException = [this](QObject *, TComException aKind, const QString &aMsg, int64_t aCode,
                                   const QString &aWinMsg) { TempPortException(aKind, aMsg, aCode, aWinMsg); };
    }
    // Comes after Assign(), so the target holds whatever port name the assigned settings carry.
    temp->SetPort(target);
    ClearTempRx();
    FTempKULPortMinNeedRxCount = 2;
    if (!temp->Connected()) {
        // The open event is raised on this object, through the base class directly, although it is
        // the temporary port that opens.
        TCustomComPort::DoBeforeOpen();
        temp->Open();
        NotifyOpenedSuccesfull(temp->Connected());
    }
    if (temp->Connected()) {
        // Must be set before the find command goes out: TempPortRxChar drops bytes unless the
        // state is TKULst_Wait or TKULst_Rx, and the greeting may arrive quickly.
        SetTempKULPortState(TKULst_Wait);
        if (FCommandEngine->SendCMDFindBTModem())
            return true;
        SetTempKULPortState(TKULst_Failed);
        SetTempKULPortState(TKULst_Idle);
        NotifyError(csErr_SendDataNotSuccessfull);
        SetCommandEngineState(cmest_Idle);
        FinishCmdList();
        return false;
    }
    SetTempKULPortState(TKULst_Failed);
    LogMsg(Err(), QStringLiteral("\"Temporary\" port open error. (") + target + QStringLiteral(")"));
    SetTempKULPortState(TKULst_Idle);
    if (FSimpleCmdListProcessing) {
        // The list goes on from here; the caller must not step it a second time.
        SetCommandEngineState(cmest_IdleNextCmd);
        if (!NextCmd())
            FinishCmdList();
        return true;
    }
    SetCommandEngineState(cmest_Idle);
    return false;
}

void TCustomComportKUL702::TempPortRxChar(int32_t aCount)
{
    if (!FTempKULPort)
        return;
    QByteArray bytes;
    // Read before the state is checked, so bytes that nobody awaits are taken out of the port and
    // do not turn up in a later greeting.
    FTempKULPort->ReadStr(bytes, aCount);
    if (!FTempKULFindBTPortProgressing)
        return;
    if (FTempKULPortState == TKULst_Wait)
        SetTempKULPortState(TKULst_Rx);
    if (FTempKULPortState != TKULst_Rx)
        return;
    // The first bytes are kept and the excess is dropped. Example: with room for 3 and 5 bytes
    // received, 3 are copied and the warning reports 2. With a full buffer take is 0 and all new
    // bytes are dropped.
    const int32_t room = KUL702TempPortRxBufferSize - FTempKULPortRxCount;
    const int32_t take = std::min<int32_t>(room, int32_t(bytes.size()));
    if (take > 0) {
        std::memcpy(FTempKULPortRxBuffer.data() + FTempKULPortRxCount, bytes.constData(), size_t(take));
        FTempKULPortRxCount = uint16_t(FTempKULPortRxCount + take);
    }
    if (bytes.size() > take)
        LogMsg(QStringLiteral("WARNING"), QStringLiteral("\"Temporary\" port received more than %1 bytes! %2 bytes dropped.")
                                              .arg(KUL702TempPortRxBufferSize)
                                              .arg(bytes.size() - take));
}

void TCustomComportKUL702::TempPortException(TComException aKind, const QString &aComportMessage, int64_t aWinError,
                                             const QString &aWinMessage)
{
    Q_UNUSED(aKind);
    // Only logged. The test or switch goes on and ends by its timer, its reply or its error
    // handler.
    LogMsg(Err(), QStringLiteral("Error \"Temporary\" port. Exception Error: ComportMsg: %1, WinErrorCode: %2, WinMsg: %3")
                      .arg(aComportMessage)
                      .arg(aWinError)
                      .arg(aWinMessage));
}

// The modem answered the find command on its USB link; its module's greeting
// is awaited (or already there) on the port under test.
void TCustomComportKUL702::FindReply()
{
    // With fewer than 2 bytes, or none awaited, the normal command timer runs and WaitBTFoundTick
    // decides on what has come by then. With 2 or more in TKULst_Rx the wait is FindBTReadyWait.
    if (FTempKULPortRxCount < FTempKULPortMinNeedRxCount || FTempKULPortState != TKULst_Rx) {
        SetCommandEngineState(cmset_WaitBTFound);
        StartCommandTimer();
        return;
    }
    SetTempKULPortState(TKULst_Ready);
    SetCommandEngineState(cmset_WaitBTFound);
    ArmCommandTimer(FTimings.FindBTReadyWait);
}

void TCustomComportKUL702::WaitBTFoundTick()
{
    switch (FTempKULPortState) {
    case TKULst_Wait:
        SetTempKULPortState(TKULst_TimeOut);
        // Retries come on top of the first try: a maximum of 2 would give 3 find commands. The
        // count is reset when the test is started, not in FindStep.
        if (FTempKULRetryCount < FTempKULMaxRetryCount && FTempKULFindBTPortProgressing) {
            ++FTempKULRetryCount;
            // The engine leaves cmset_WaitBTFound before FindStep sends the next find command.
            SetCommandEngineState(cmest_IdleNextCmd);
            FindStep();
            return;
        }
        SetTempKULPortState(TKULst_Failed);
        LogMsg(Err(), QStringLiteral("No answer @ BT!"));
        if (FTempKULPortRxCount > 0)
            DataLog(QStringLiteral("ACK"), QStringLiteral("Received@Timeout: "), FTempKULPortRxBuffer.data(),
                    FTempKULPortRxCount);
        SetTempKULPortState(TKULst_Idle);
        // Inside a list the next step belongs to ListStep(); without one, the request is ended
        // here with its own error.
        if (FSimpleCmdListProcessing) {
            ListStep();
        } else {
            SetCommandEngineState(cmest_Idle);
            NotifyError(csErr_NoAnswerTimeOut);
            FinishCmdList();
        }
        return;
    case TKULst_Rx:
    case TKULst_Ready:
        // The greeting is evaluated like a reply (command 111) at the next tick.
        SetTempKULPortState(TKULst_Ready);
        ClearRxBuffer();
        // TKULst_Ready, set above, stops TempPortRxChar from adding bytes, so the count and the
        // content belong together. The copy has no bound of its own: it relies on the temporary
        // buffer being no larger than FCmdRxBuffer.
        std::memcpy(FCmdRxBuffer.data(), FTempKULPortRxBuffer.data(), FTempKULPortRxCount);
        FCmdRxCount = FTempKULPortRxCount;
        SetCommandEngineState(cmest_Rx);
        ArmCommandTimer(FTimings.FindBTGap);
        return;
    default:
        LogMsg(Err(), QStringLiteral("Invalid state @ CmdEngineState=\"cmset_WaitBTFound\"!"));
        // No greeting can be expected in any other state, so the port is given up and the list
        // ended instead of waiting on.
        SetTempKULPortState(TKULst_FreePortAndIdle);
        SetCommandEngineState(cmest_Idle);
        NotifyError(csErr_UnknownError);
        FinishCmdList();
        return;
    }
}

// ------------------------------------------------------------- link switch

void TCustomComportKUL702::SendSwitchToBTSerialCommModeWithBTPortPTest(const QString &aBTPortName)
{
    // These cases end without an error and without the end notification, since no list has been
    // started.
    if (FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort || aBTPortName.isEmpty() || IsBLEModulType())
        return;
    if (IsDeviceBusy()) {
        NotifyError(csErr_DeviceBusy);
        return;
    }
    FBTPortNameAtSwitchToBTSerialCommMode = aBTPortName;
    ClearCmdList();
    TSimpleCmdItems *list = FSimpleCmdItemsList;
    list->AddNewCmdItem(KUL702Cmd::GetStatus, nullptr, -1);
    list->AddNewCmdItem(KUL702Cmd::ReadFWVersion, nullptr, -1);
    list->AddNewControlItem(0, [this]() -> int32_t {
        if (IsBluetoothModulPresent())
            return 0;
        LogMsg(Err(), QStringLiteral("Device type is not compatible OR Bluetooth module not present!"));
        NotifyError(csErr_NotCompatibleDevice);
        return -1;
    });
    list->AddNewControlItem(0, [this]() -> int32_t {
        // 1 skips the switch-on command for a module that is already on.
        return FCommandEngine->ConfigSettings()->BluetoothModuleMode() == kulBTMode_On ? 1 : 0;
    });
    list->AddNewCmdItem(KUL702Cmd::SetBTModul, [this] { return FCommandEngine->SendCMDSetBTModulOn(); }, -1);
    list->AddNewCmdItem(KUL702Cmd::SwitchToBTSerial, [this] { return SwitchStep(); }, -1);
    list->AddNewEndItem(
        0,
        [this]() -> int32_t {
            // Reports the mode actually reached: unless TempSwitchSuccess has set the Bluetooth
            // mode, the handler gets false. The temporary port is freed afterwards in either case.
            NotifySerialCommModeChange(FCommandEngine->CommunicationMode() == kulCommMode_BTSerialPort,
                                       FBTPortNameAtSwitchToBTSerialCommMode);
            SetTempKULPortState(TKULst_FreePortAndIdle);
            return 0;
        },
        nullptr, nullptr, -1);
    if (!StartCmdList()) {
        FBTPortNameAtSwitchToBTSerialCommMode.clear();
        NotifyError(csErr_SendDataNotSuccessfull);
    }
}

// This port goes back to the USB port it came from, opened again when it was open.
void TCustomComportKUL702::SwitchBackAfterFailure()
{
    // Relies on SwitchStep having stored the USB port's name and whether it was open. The port is
    // closed first, because the name is changed for the next open.
    if (Connected())
        Close();
    SetPort(FTempUsbSerPortName);
    if (FTempKULBOpenedPort)
        TryOpenPort();
}

// Swaps the roles of the ports: this one moves to the Bluetooth port, while the temporary one
// takes over the USB port and sends the switch command there. The outcome arrives later through
// TempSwitchSuccess or TempSwitchError; false means that the step has failed and the list has been
// finished.
bool TCustomComportKUL702::SwitchStep()
{
    FCommandModeActiveProgress = true;
    // Here the field holds the USB port's name, while in the pairing test it holds the name of the
    // port under test. It must be read before SetPort() changes it.
    FTempUsbSerPortName = Port();
    const QString btName = FBTPortNameAtSwitchToBTSerialCommMode;
    FCommandEngineBTComPortSettings->SetPort(btName);
    // Noted before Close(), as the way back opens the USB port again only if it was open.
    FTempKULBOpenedPort = Connected();
    if (Connected() && Port() != btName) {
        Close();
        SetPort(btName);
    }
    // The Bluetooth port must open before the modem is told to switch. If it does not, no switch
    // command has gone out and the modem can still be reached over USB.
    if (!TryOpenPort()) {
        SwitchBackAfterFailure();
        FinishCmdList();
        return false;
    }
    SetCommandEngineState(cmest_IdleNextCmd);
    SetTempKULPortState(TKULst_Idle);
    CreateTempPort();
    TKUL702ComPort *temp = FTempKULPort;
    // A temporary port still open on the USB port is closed, so that it opens again with the
    // settings made below.
    if (temp->Connected() && temp->Port() == FTempUsbSerPortName)
        temp->Close();
    temp->SetCommandSendSettings(TCommandSendSettings(CmdSendSet_SendImmediately)
                                 | CmdSendSet_OpenPortAutoIfNotOpen);
    temp->SetCommandEngineComPortSettings(FCommandEngineComPortSettings);
    temp->CommandEngineBTComPortSettings()->SetPort(btName);
    temp->CommandEngineBTComPortSettings()->SetUseUserComportSettings(true);
    temp->SetDevSubTypeID(2);
    temp->SetSendCommandThroughBluetooth(false);
    temp->SetPort(FTempUsbSerPortName);
    // The temporary port's engine does the work, so its errors, states and successes are led back
    // to this port, where the list is waiting.
    temp->OnCommandEngineError = [this](QObject *, TCommandSendError aError) { TempSwitchError(aError); };
    temp->OnCommandEngineStateChanged = [this](QObject *, TCommandEngineState aState) { TempSwitchState(aState); };
    temp->OnCommandSuccessfull = [this](QObject *, uint16_t aCmdNum) { TempSwitchSuccess(aCmdNum); };
    temp->OnLogMsg = [this](QObject *, const QString &aClass, const QString &aMsg, int32_t aType) {
        LogMsg(aClass, aMsg, aType);
    };
    // An existing port may still carry the pairing test's handler, which would read away the bytes
    // of the reply.
    temp->OnRxChar = nullptr;
    temp->OnException = [this](QObject *, TComException aKind, const QString &aMsg, int64_t aCode,
                               const QString &aWinMsg) { TempPortException(aKind, aMsg, aCode, aWinMsg); };
    // State and timer are set before the command is sent: the temporary port's handlers may run
    // during the call, and they look at this state.
    SetCommandEngineState(cmest_WaitSwitchToBTSerialCommMode);
    StartCommandTimer();
    // The temporary port opens the USB port by itself.
    if (FTempKULPort && FTempKULPort->CommandEngine()->SendCMDSwitchToBTSerialCommMode())
        return true;
    StopCommandTimer();
    SetCommandEngineState(cmest_IdleNextCmd);
    NotifyError(csErr_SendDataNotSuccessfull);
    // The temporary port lets go of the USB port first; a serial port cannot be opened here while
    // it is still held there.
    if (FTempKULPort && FTempKULPort->Connected())
        FTempKULPort->Close();
    Close();
    SetPort(FTempUsbSerPortName);
    if (FTempKULBOpenedPort)
        TryOpenPort();
    FinishCmdList();
    return false;
}

void TCustomComportKUL702::TempSwitchError(TCommandSendError aError)
{
    SwitchBackAfterFailure();
    // The command timer is stopped only if it still guards the switch; in another state it may
    // belong to something else.
    if (FCommandEngineState == cmest_WaitSwitchToBTSerialCommMode)
        StopCommandTimer();
    SetCommandEngineState(cmest_Idle);
    NotifyError(aError);
    FinishCmdList();
}

void TCustomComportKUL702::TempSwitchState(TCommandEngineState aState)
{
    // While the switch is awaited, the temporary engine's idle state is only passed on. Taking it
    // over would end this engine's wait before the result is in. Outside the wait it does set this
    // engine idle; other states are just notified.
    if (aState != cmest_Idle || FCommandEngineState == cmest_WaitSwitchToBTSerialCommMode)
        NotifyStateChanged(aState);
    else
        SetCommandEngineState(cmest_Idle);
}

void TCustomComportKUL702::TempSwitchSuccess(uint16_t aCmdNum)
{
    if (!FTempKULPort)
        return;
    TKUL702CommandEngine *tempEngine = FTempKULPort->CommandEngine();
    // Success of the command alone is not enough: the temporary engine must be in Bluetooth mode
    // and the modem's reply must carry no error. Successes of other commands are ignored.
    if (aCmdNum == KUL702Cmd::SwitchToBTSerial && tempEngine->CommunicationMode() == kulCommMode_BTSerialPort
        && tempEngine->ErrorAndStatus().Error == 0) {
        // Set before NotifySuccess(), so handlers, and later the list's end item, see the new
        // mode.
        FCommandEngine->SetCommunicationModeState(kulCommMode_BTSerialPort);
        NotifySuccess(KUL702Cmd::SwitchToBTSerial);
    }
}

// ------------------------------------------------------------- switch back

void TCustomComportKUL702::SendSwitchToUsbSerialCommMode()
{
    if (IsDeviceBusy()) {
        NotifyError(csErr_DeviceBusy);
        return;
    }
    // Already on USB: nothing is sent and the end notification does not come.
    if (FCommandEngine->CommunicationMode() == kulCommMode_USBSerialPort)
        return;
    ClearCmdList();
    // No second port is needed on the way back, because the command goes out over the link in use.
    FSimpleCmdItemsList->AddNewCmdItem(KUL702Cmd::BTSwitchToUsbSerial,
                                       [this] { return FCommandEngine->SendCMDSwitchToUsbSerialCommMode(); }, -1);
    FSimpleCmdItemsList->AddNewEndItem(
        0,
        [this]() -> int32_t {
            // True only if the engine has really reached USB mode, so a failed command is reported
            // as false. The name comes from the user's port settings.
            NotifySerialCommModeChange(FCommandEngine->CommunicationMode() == kulCommMode_USBSerialPort,
                                       FUserComPortSettings->Port());
            return 0;
        },
        nullptr, nullptr, -1);
    if (!StartCmdList())
        NotifyError(csErr_SendDataNotSuccessfull);
}

// The adapter port's operations: single commands, the command lists of
// bridge mode, target supply, programming modes and versions, and the raw
// catch exchange with the target in RX231 programming mode.

#include "KUL703TComPort.h"

#include "MyTimer.h"

#include <QPointer>
#include <algorithm>
#include <cstring>

namespace {

QString Err() { return QStringLiteral("Err"); }

} // namespace

// ------------------------------------------------------------ single commands

bool TCustomComportKUL703::RefusedAsBusy()
{
    // FBusyWaitLoop is checked separately because a wait can still be running while the layer
    // itself is idle, such as the supply wait after a bridge list has ended. Without it a slot run
    // by the local event loop could start a second operation inside the first.
    if (!IsDeviceBusy() && !FBusyWaitLoop)
        return false;
    NotifyError(csErr_DeviceBusy);
    return true;
}

void TCustomComportKUL703::SendCmd(uint8_t aCmdNum, int32_t aCmdParam0)
{
    if (RefusedAsBusy())
        return;
    FCommandEngine->SendCmd(aCmdNum, aCmdParam0);
}

// Hands the whole wanted configuration to the engine in one call. The settings' change handler and
// the commands sent after opening both come through here, so they are refused as busy like a call
// from the user.
bool TCustomComportKUL703::SendAllAdditionalConfigSettingsTo()
{
    if (RefusedAsBusy())
        return false;
    return FCommandEngine->SendCompleteConfigSettings(FAdditionalConfigSettings);
}

bool TCustomComportKUL703::SendResetCmdTo(bool aWaitCmdsProcessEnd)
{
    if (RefusedAsBusy())
        return false;
    const bool built = FCommandEngine->SendCMDResetDevice();
    // A wait makes sense only for a command that was built; otherwise the method reports the
    // failure at once. After the wait only the local result is used, no member, so this method
    // needs no check that the port still exists.
    if (built && aWaitCmdsProcessEnd)
        return WaitWhileBusy(OperationWaitTime) && built;
    return built;
}

bool TCustomComportKUL703::SendReadFwVersionCmdTo()
{
    // The short circuit keeps the engine from being called when the port is busy. RefusedAsBusy
    // has already raised csErr_DeviceBusy by then, so the caller gets false and the error event.
    return !RefusedAsBusy() && FCommandEngine->SendCMDReadFWVersion();
}

bool TCustomComportKUL703::SendReadStatusCmdTo()
{
    return !RefusedAsBusy() && FCommandEngine->SendCMDGetStatus();
}

bool TCustomComportKUL703::SendTargetRunOnCmdTo()
{
    return !RefusedAsBusy() && FCommandEngine->SendCMDSetTargetRunModeOn();
}

// --------------------------------------------------------------- list building

void TCustomComportKUL703::PrepareList(const std::function<void(TKUL703CmdEConfigSettings *)> &aWanted)
{
    ClearCmdList();
    // The old value is restored at the end instead of plain false, so a call made while sending is
    // already suppressed does not switch it on again. While the flag is set, the settings'
    // OnChanged handler sends nothing. Otherwise, with immediate sending on, each setter in
    // aWanted could transmit the configuration while the list is still being built.
    const bool old = FTempDisableApplyCommandSettings;
    FTempDisableApplyCommandSettings = true;
    if (aWanted)
        aWanted(FAdditionalConfigSettings);
    // The flags are cleared while sending is still suppressed. The list itself carries these
    // values to the adapter, so they must not stay marked as changes.
    FAdditionalConfigSettings->ClearChangedFlage();
    FTempDisableApplyCommandSettings = old;
}

bool TCustomComportKUL703::StartList()
{
    if (StartCmdList())
        return true;
    NotifyError(csErr_SendDataNotSuccessfull);
    return false;
}

// 1 when the adapter already supplies the target (or cannot switch it): the
// supply command is skipped.
int32_t TCustomComportKUL703::SupplyCheck() const
{
    // Both conditions are needed: the adapter must be the chosen power source and the target
    // voltage must be present. With the adapter as source but no voltage the result is 0, and
    // command 4 goes out. A lite device gives 1 whatever the two flags say.
    const bool supplied = FCommandEngine->IsPowerSourceOnAdapterPowered() && FCommandEngine->IsTargetVCCPresent();
    return supplied || FCommandEngine->IsDeviceLiteVersion() ? 1 : 0;
}

// Firmware below 3.0 has no API and boot loader version commands.
int32_t TCustomComportKUL703::FirmwareCheck() const
{
    // The limit compares the version as a decimal number, so 3.0 corresponds to 30: a value of 29
    // gives 1 and skips the command, while 30 gives 0 and lets it run.
    return FCommandEngine->FWVersionInDec() < 30 ? 1 : 0;
}

void TCustomComportKUL703::AddSupplySteps(bool aSupplyOn)
{
    if (aSupplyOn) {
        // The check is passed as a lambda, so it judges the supply when the list reaches this
        // item, not when the list is built. It must stand directly before command 4, the command
        // it can skip. Switching off has no such check, and command 5 is sent in any case.
        FSimpleCmdItemsList->AddNewControlItem(0, [this] { return SupplyCheck(); });
        FSimpleCmdItemsList->AddNewCmdItem(4, nullptr, -1);
    } else {
        FSimpleCmdItemsList->AddNewCmdItem(5, nullptr, -1);
    }
}

// Runs as the end item of a bridge list. It compares the mode the adapter reported with the wanted
// mode that PrepareList recorded, and listeners always receive the reported one. If AUX was wanted
// but the adapter reports off, the user line keeps its rate and the event carries off.
int32_t TCustomComportKUL703::BridgeEnd()
{
    const TKUL703BridgeMode reported = DeviceConfingSettings()->BridgeMode();
    // The user line moves before the event is raised, so a listener that starts talking to the
    // target from its callback already finds the new rate set.
    if (FAdditionalConfigSettings->EnabledChangeBaudAtSetBridgeModeOnSuccess()
        && reported == FAdditionalConfigSettings->BridgeMode())
        ChangeUserPortBaudToBridgeBaud();
    NotifyBridgeModeChanged(reported);
    return 0;
}

// Runs as the end item of a programming list and decides whether the mode was really entered. The
// result is stored before the event is raised, so listeners can read it, and the RX231 exchange
// relies on it after its wait.
int32_t TCustomComportKUL703::ProgrammingEnd()
{
    const TKUL703PrModesType wanted = FAdditionalConfigSettings->SelectedProgMode();
    const TKUL703PrModesType reported = DeviceConfingSettings()->SelectedProgMode();
    // The rate change depends only on the reported mode matching the wanted one. The stricter test
    // below, with its error flags, does not hold it back.
    if (FAdditionalConfigSettings->EnabledChangeBaudAtSetProgModeOnSuccess() && reported == wanted)
        ChangeUserPortBaudToAdditionalBaud();
    // The mask keeps the error word and ignores the status word in the high half. A value of
    // 0x00050000 therefore passes this part, while 0x00050001 fails it. A matching mode alone is
    // not enough: one failed list item or a checksum error in the last frame also makes the result
    // false.
    const bool entered = reported == wanted && !FCommandEngine->IsRxMCUOrSlaveMCUEnterToProgrammingModeErrorNotEntry()
                         && !FCommandEngine->IsBootloaderError() && (FCommandEngine->ErrorAndStatus() & 0xFFFF) == 0
                         && FSimpleCmdItemsList->IsAllItemExecuteSuccessed()
                         && FCommandEngine->LastFrameError() != scfErr_CRC;
    FEnteredProgramedModeSuccessfullOk = entered;
    NotifyEnteredProgramedMode(entered, reported);
    return 0;
}

// -------------------------------------------------------------------- lists

bool TCustomComportKUL703::SendReadFwVerAndStatusCmdTo(bool aWaitCmdsProcessEnd)
{
    if (RefusedAsBusy())
        return false;
    PrepareList(nullptr);
    FSimpleCmdItemsList->AddNewCmdItem(2, nullptr, -1);
    FSimpleCmdItemsList->AddNewCmdItem(1, nullptr, -1);
    // Commands 34 and 33 each get their own check because a check covers only the command after
    // it. The lambdas run while the list is processed, after command 2, so they can use a version
    // learned in this same list.
    FSimpleCmdItemsList->AddNewControlItem(0, [this] { return FirmwareCheck(); });
    FSimpleCmdItemsList->AddNewCmdItem(34, nullptr, -1);
    FSimpleCmdItemsList->AddNewControlItem(0, [this] { return FirmwareCheck(); });
    FSimpleCmdItemsList->AddNewCmdItem(33, nullptr, -1);
    FSimpleCmdItemsList->AddNewEndItem(33, [] { return 0; }, nullptr, nullptr, -1);
    if (!StartList())
        return false;
    if (!aWaitCmdsProcessEnd)
        return true;
    // The wait runs an event loop in which the port may be destroyed. The QPointer then becomes
    // null, and the method must leave before it reads the member below.
    QPointer<TCustomComportKUL703> self(this);
    if (!WaitWhileBusy(OperationWaitTime) || !self)
        return false;
    return FLastCommandListProcessEndSuccesfull;
}

bool TCustomComportKUL703::SendBridgeModeCmdTo(TKUL703BridgeMode aBridgeMode, TKUL703IntfBaud aBauds,
                                               int32_t aCustomBaudRate, TKUL703TargetPWMode aTargetPowerState)
{
    if (RefusedAsBusy())
        return false;
    PrepareList([&](TKUL703CmdEConfigSettings *w) {
        w->SetBridgeMode(aBridgeMode);
        w->SetBridgeModeBaudSettings(aBauds);
        // The field is unsigned, so a negative rate is raised to 0 first; a plain cast would turn
        // -1 into 4294967295.
        w->SetBridgeModeCustomBaudRate(uint32_t(std::max(aCustomBaudRate, 0)));
        w->SetTargetPowerMode(aTargetPowerState);
        w->SetOperatingMode(aBridgeMode == kulBridgeMode_Off ? kulMMode_AdapterModeOn : kulMMode_BridgeModeOn);
    });
    const bool supplyOn = aTargetPowerState == kulPWMode_TargetPowerOn;
    FSimpleCmdItemsList->AddNewCmdItem(1, nullptr, -1);
    // The order differs between the two branches. Switching off sends command 0 first and adds the
    // supply steps after it, and only if the target is wanted on. Switching on settles the supply
    // first, in either direction, so that it is decided before the bridge command.
    if (aBridgeMode == kulBridgeMode_Off) {
        FSimpleCmdItemsList->AddNewCmdItem(0, nullptr, -1);
        if (supplyOn)
            AddSupplySteps(true);
        FSimpleCmdItemsList->AddNewEndItem(0, [this] { return BridgeEnd(); }, nullptr, nullptr, -1);
    } else {
        // AUX mode uses command 7, and other modes that reach this branch use 6. The same number
        // goes into the command item and the end item, so the two must be changed together.
        const int16_t cmd = aBridgeMode == kulBridgeMode_AUXBrigeModeOn ? 7 : 6;
        AddSupplySteps(supplyOn);
        FSimpleCmdItemsList->AddNewCmdItem(cmd, nullptr, 0);
        FSimpleCmdItemsList->AddNewEndItem(cmd, [this] { return BridgeEnd(); }, nullptr, nullptr, -1);
    }
    return StartList();
}

bool TCustomComportKUL703::SendNormalBridgeModeOnCmdTo(TKUL703IntfBaud aBauds, int32_t aCustomBaudRate,
                                                       TKUL703TargetPWMode aTargetPowerState,
                                                       bool aWaitCmdsProcessEnd, int32_t aWaitSupplyOnTimeInMiliSec)
{
    const bool started =
        SendBridgeModeCmdTo(kulBridgeMode_NormalBridgeModeOn, aBauds, aCustomBaudRate, aTargetPowerState);
    if (!aWaitCmdsProcessEnd || !started)
        return started;
    // From here the method blocks in a local event loop for up to 30000 ms. The wait can destroy
    // the port, so self is tested before the reported mode is read.
    QPointer<TCustomComportKUL703> self(this);
    if (!WaitWhileBusy(LongOperationWaitTime) || !self)
        return false;
    // The result is taken when the list has ended and kept in a local. The supply wait below does
    // not change it; it only delays the answer so that the target has time to start.
    const bool on = DeviceConfingSettings()->BridgeMode() == kulBridgeMode_NormalBridgeModeOn;
    // The condition given to LocalWait stays true, so the wait runs for its full time instead of
    // ending early. It is skipped when the target is not wanted on or the time is 0 or less.
    if (aTargetPowerState == kulPWMode_TargetPowerOn && aWaitSupplyOnTimeInMiliSec > 0)
        if (!LocalWait(aWaitSupplyOnTimeInMiliSec, [] { return true; }) || !self)
            return false;
    return on;
}

bool TCustomComportKUL703::SendAUXBridgeModeOnCmdTo(TKUL703IntfBaud aBauds, int32_t aCustomBaudRate,
                                                    TKUL703TargetPWMode aTargetPowerState, bool aWaitCmdsProcessEnd)
{
    const bool started = SendBridgeModeCmdTo(kulBridgeMode_AUXBrigeModeOn, aBauds, aCustomBaudRate, aTargetPowerState);
    if (!aWaitCmdsProcessEnd || !started)
        return started;
    QPointer<TCustomComportKUL703> self(this);
    if (!WaitWhileBusy(LongOperationWaitTime) || !self)
        return false;
    return DeviceConfingSettings()->BridgeMode() == kulBridgeMode_AUXBrigeModeOn;
}

bool TCustomComportKUL703::SendBridgeModeOffCmdTo(bool aWaitCmdsProcessEnd)
{
    // The current bridge rate, custom rate and power state are passed back in as arguments, so
    // PrepareList writes the same values again and only the bridge and operating modes change.
    const TKUL703CmdEConfigSettings *w = FAdditionalConfigSettings;
    const bool started = SendBridgeModeCmdTo(kulBridgeMode_Off, w->BridgeModeBaudSettings(),
                                             int32_t(w->BridgeModeCustomBaudRate()), w->TargetPowerMode());
    if (!aWaitCmdsProcessEnd || !started)
        return started;
    QPointer<TCustomComportKUL703> self(this);
    if (!WaitWhileBusy(OperationWaitTime) || !self)
        return false;
    return DeviceConfingSettings()->BridgeMode() == kulBridgeMode_Off;
}

bool TCustomComportKUL703::SendBridgeModeOffAndPowerOffCmdTo(bool aWaitCmdsProcessEnd)
{
    // Differs from SendBridgeModeOffCmdTo only in the power state: off is recorded as wanted, so
    // no supply steps follow command 0.
    const TKUL703CmdEConfigSettings *w = FAdditionalConfigSettings;
    const bool started = SendBridgeModeCmdTo(kulBridgeMode_Off, w->BridgeModeBaudSettings(),
                                             int32_t(w->BridgeModeCustomBaudRate()), kulPWMode_TargetPowerOff);
    if (!aWaitCmdsProcessEnd || !started)
        return started;
    QPointer<TCustomComportKUL703> self(this);
    if (!WaitWhileBusy(OperationWaitTime) || !self)
        return false;
    return DeviceConfingSettings()->BridgeMode() == kulBridgeMode_Off;
}

bool TCustomComportKUL703::SendProgammingModeCmdTo(TKUL703PrModesType aSelectedProgMode, TKUL703IntfBaud aBauds,
                                                   TKUL703TargetPWMode aTargetPowerState)
{
    if (RefusedAsBusy())
        return false;
    // The checks of mode and rate come before PrepareList, so a refused call leaves both the
    // command list and the wanted configuration as they were.
    if (aSelectedProgMode == kulmodes_Adapter || aSelectedProgMode == kulmodes_NotDef) {
        NotifyError(csErr_NotCompatibleDevice);
        return false;
    }
    const TKUL703ProgModeRow *row = nullptr;
    for (const TKUL703ProgModeRow &r : KUL703ProgModeTable())
        if (r.Mode == aSelectedProgMode) {
            row = &r;
            break;
        }
    // Filled by KUL703DevBaudCodeOf for this pair of mode and rate, and later sent as the
    // parameter of the mode's command. The row lookup comes first in the condition, so no code is
    // asked for a mode that the table lacks.
    uint8_t code = 0;
    if (!row || aBauds == kulIntfBRNoneSupported || !KUL703DevBaudCodeOf(aSelectedProgMode, aBauds, code)) {
        NotifyError(csErr_IllegalBaudError);
        return false;
    }
    PrepareList([&](TKUL703CmdEConfigSettings *w) {
        w->SetSelectedProgMode(aSelectedProgMode);
        w->SetBaudSettings(aBauds);
        w->SetTargetPowerMode(aTargetPowerState);
    });
    FSimpleCmdItemsList->AddNewCmdItem(0, nullptr, -1);
    FSimpleCmdItemsList->AddNewCmdItem(1, nullptr, -1);
    // Only these two modes get supply steps in their list. For the others the wanted power state
    // is recorded in the configuration, but no supply command is sent.
    if (aSelectedProgMode == kulmodes_RX231_Prg || aSelectedProgMode == kulmodes_OptionModul)
        AddSupplySteps(aTargetPowerState == kulPWMode_TargetPowerOn);
    FSimpleCmdItemsList->AddNewCmdItem(row->Command, nullptr, code);
    FSimpleCmdItemsList->AddNewEndItem(row->Command, [this] { return ProgrammingEnd(); }, nullptr, nullptr, -1);
    return StartList();
}

bool TCustomComportKUL703::SendPowerOnCmdTo()
{
    if (RefusedAsBusy())
        return false;
    PrepareList([](TKUL703CmdEConfigSettings *w) { w->SetTargetPowerMode(kulPWMode_TargetPowerOn); });
    FSimpleCmdItemsList->AddNewCmdItem(1, nullptr, -1);
    AddSupplySteps(true);
    return StartList();
}

bool TCustomComportKUL703::SendPowerOffCmdTo()
{
    if (RefusedAsBusy())
        return false;
    PrepareList([](TKUL703CmdEConfigSettings *w) { w->SetTargetPowerMode(kulPWMode_TargetPowerOff); });
    FSimpleCmdItemsList->AddNewCmdItem(1, nullptr, -1);
    AddSupplySteps(false);
    return StartList();
}

// ------------------------------------------------------------------ catch mode

void TCustomComportKUL703::CatchError(TCommandSendError aError, const QString &aText)
{
    // An empty text suppresses the log line for callers that have already logged the details. The
    // error state is stored before the callback, so a handler can read it through
    // CatchLastCmdError.
    if (!aText.isEmpty())
        LogMsg(Err(), aText);
    FLastCatchCmdErrorState = aError;
    if (OnCatchCmdError)
        OnCatchCmdError(this, aError);
}

// Sends the block in FCatchTxBuffer and arms the answer timer. A first send requires the idle
// state and resets the retry counter. A resend comes from CatchTimerTick in the time-out state, so
// it skips the idle test and keeps the counter, without which the retries would never end.
bool TCustomComportKUL703::CatchSend(bool aResend)
{
    if (!aResend && FCatchCmdState != cmest_Idle) {
        CatchError(csErr_DeviceBusy, QStringLiteral("Device is busy!"));
        return false;
    }
    if (FCatchBufferTxCount == 0) {
        CatchError(csErr_NoDataFrameToSend, QStringLiteral("The CmdTxBuffer Count=0!"));
        return false;
    }
    if (!Connected()) {
        CatchError(csErr_DevicePortNotOpen, QStringLiteral("No Port for send - Not open!"));
        return false;
    }
    ClearBuffer(true, false);
    // During the write the state is Tx, and CatchCollect drops what arrives then. Only the change
    // to Wait below lets bytes count as an answer.
    FCatchCmdState = cmest_Tx;
    if (!aResend)
        FCatchRetryCount = 0;
    FCatchRxBuffer.fill(0);
    FCatchBufferRxCount = 0;
    DataLog(aResend ? QStringLiteral("RETRY") : QStringLiteral("STX"), QString(), FCatchTxBuffer.data(),
            FCatchBufferTxCount);
    const int32_t written = Write(FCatchTxBuffer.data(), FCatchBufferTxCount);
    FCatchLastCmdSendByteCount = uint32_t(std::max(written, 0));
    FCatchCmdState = cmest_Wait;
    // Switching the timer off and on again around the new interval starts a full period. The lower
    // limit of 1 keeps the interval from becoming 0.
    FCatchTimer->SetEnabled(false);
    FCatchTimer->SetInterval(uint32_t(std::max(FCatchTimerTimeoutTime, 1)));
    FCatchTimer->SetEnabled(true);
    return true;
}

bool TCustomComportKUL703::RxCharOtherWay(int32_t count)
{
    // Returning false leaves the bytes to the command-mode layer, which needs them for adapter
    // replies. In catch mode true is returned even when CatchCollect drops the bytes, so the two
    // paths never share a block.
    if (!FCatchBufferModeOn)
        return false;
    CatchCollect(count);
    return true;
}

void TCustomComportKUL703::CatchCollect(int32_t count)
{
    // The bytes are read before the state is tested, so unwanted ones are taken out of the port's
    // input and cannot turn up in a later answer.
    QByteArray bytes;
    ReadStr(bytes, count);
    if (FCatchCmdState == cmest_Wait)
        FCatchCmdState = cmest_Rx;
    if (FCatchCmdState != cmest_Rx)
        return;
    AppendBounded(FCatchRxBuffer, FCatchBufferRxCount, bytes);
    FCatchTimer->SetEnabled(false);
    // With a minimum of 4, three bytes only start the gap timer, and the fourth completes the
    // answer at once without waiting for the gap. With a minimum of 0 the answer ends only when no
    // byte arrives for FCatchGapTime.
    if (FCatchMinRxCount > 0 && FCatchBufferRxCount >= FCatchMinRxCount) {
        FCatchCmdState = cmest_Ready;
        CatchTimerTick();
        return;
    }
    FCatchTimer->SetInterval(std::max<uint32_t>(FCatchGapTime, 1));
    FCatchTimer->SetEnabled(true);
}

// Ends one phase of the exchange according to the state: no answer yet, or an answer finished by
// the gap. CatchCollect also calls it directly once enough bytes are there. Each path except a
// successful resend ends in idle, which is what the waiting method watches for.
void TCustomComportKUL703::CatchTimerTick()
{
    FCatchTimer->SetEnabled(false);
    switch (FCatchCmdState) {
    case cmest_Wait:
        FCatchCmdState = cmest_TimeOut;
        // With a maximum of 3 the block goes out up to four times, the first send plus three
        // retries, before the time-out is reported. After a successful resend the method returns
        // early, because falling through would overwrite the new Wait state with idle.
        if (FCatchRetryCount < FCatchMaxRetryCount) {
            ++FCatchRetryCount;
            if (CatchSend(true))
                return;
        } else {
            CatchError(csErr_NoAnswerTimeOut, QStringLiteral("No answer!"));
        }
        break;
    case cmest_Rx:
    case cmest_Ready:
        FCatchCmdState = cmest_Ready;
        DataLog(QStringLiteral("ACK"), QString(), FCatchRxBuffer.data(), FCatchBufferRxCount);
        if (OnCatchBufferReceived)
            OnCatchBufferReceived(this);
        break;
    default:
        break;
    }
    FCatchCmdState = cmest_Idle;
}

bool TCustomComportKUL703::ExceptionOtherWay(const QString &aComportMessage, int64_t aWinError,
                                             const QString &aWinMessage)
{
    if (!FCatchBufferModeOn)
        return false;
    // The timer stops first, so no tick can start a retry on the failed port. The state is idle
    // again before CatchError calls the handler, and the empty text avoids a second log line.
    FCatchTimer->SetEnabled(false);
    FCatchCmdState = cmest_Failed;
    LogMsg(Err(), QStringLiteral("Exception Error @ CatchModeOn: ComportMsg: %1, WinErrorCode: %2, WinMsg: %3")
                      .arg(aComportMessage)
                      .arg(aWinError)
                      .arg(aWinMessage));
    FCatchCmdState = cmest_Idle;
    CatchError(csErr_UnknownError, QString());
    return true;
}

bool TCustomComportKUL703::SendRx231ProgrammingModeOnAndSendAndGetRxProcCmdTo(
    TKUL703IntfBaud aBauds, TKUL703TargetPWMode aTargetPowerState, const QByteArray &aSendCmdsBytes,
    int32_t aWaitTimeoutTimeInMSec, int32_t aMinReceivedBytesCount, QByteArray &aReceived)
{
    aReceived.clear();
    if (aSendCmdsBytes.isEmpty() || IsDeviceBusy() || FBusyWaitLoop)
        return false;
    QPointer<TCustomComportKUL703> self(this);
    // Cleared before the attempt because a refused start never reaches ProgrammingEnd. A success
    // left over from an earlier call would otherwise let the raw block go out.
    FEnteredProgramedModeSuccessfullOk = false;
    FCatchTimerTimeoutTime = std::max(aWaitTimeoutTimeInMSec, 1);
    FCatchMinRxCount = aMinReceivedBytesCount;
    // A block longer than CmdBufferSize is cut to the buffer's size, which also bounds the copy
    // below. The buffer must be filled before CatchSend, which refuses a count of 0.
    FCatchBufferTxCount = uint16_t(std::min<qsizetype>(aSendCmdsBytes.size(), CmdBufferSize));
    std::memcpy(FCatchTxBuffer.data(), aSendCmdsBytes.constData(), FCatchBufferTxCount);
    if (SendProgammingModeCmdTo(kulmodes_RX231_Prg, aBauds, aTargetPowerState))
        if (!WaitWhileBusy(LongOperationWaitTime) || !self)
            return false;
    bool sent = false;
    if (FEnteredProgramedModeSuccessfullOk) {
        // Catch mode is switched on only after the command list has ended. Earlier, RxCharOtherWay
        // would take the adapter's replies away from the list.
        FCatchBufferModeOn = true;
        sent = CatchSend(false);
        if (sent) {
            // Upper limit for the whole exchange. With 1000 ms and 3 retries it is 6000 ms, while
            // four unanswered sends take about 4000 ms, so the retries normally finish first and
            // some time is left for the gap.
            const int32_t limit = 2 * FCatchTimerTimeoutTime * std::max(FCatchMaxRetryCount, 1);
            if (!LocalWait(limit, [this] { return FCatchCmdState != cmest_Idle; }) || !self)
                return false;
        }
    }
    bool ok = false;
    if (!FEnteredProgramedModeSuccessfullOk) {
        LogMsg(Err(), QStringLiteral("Not successfull entered prog mode on @ CatchModeOn"));
    } else if (!sent) {
        LogMsg(Err(), QStringLiteral("Not successfull send any bytes @ CatchModeOn"));
    } else if (FCatchBufferRxCount == 0) {
        LogMsg(Err(), QStringLiteral("Not received any bytes @ CatchModeOn"));
    } else {
        // Copies the bytes before the state is reset. The minimum count only ends reception early
        // and is not a condition for success: with a minimum of 4, two bytes followed by the gap
        // are still returned with true.
        aReceived = QByteArray(reinterpret_cast<const char *>(FCatchRxBuffer.data()), FCatchBufferRxCount);
        ok = true;
    }
    FCatchTimer->SetEnabled(false);
    FCatchCmdState = cmest_Idle;
    FCatchBufferModeOn = false;
    return ok;
}

/*
 * Runs request and reply transactions over a serial port and can flash its DTR line in between.
 * EngineFrameAssembled copies a request into the transmit buffer, and Send and SerialWrite put it
 * on the line and arm the timer. DoRxChar collects the reply until a gap without new bytes lets
 * CommandTimerTick pass it to the engine and ReplyEvaluation judge it. FCommandEngineState steers
 * all of this, and its return to cmest_Idle gives the port back to the user's settings. The waits
 * run local event loops, so a caller must check their result before it touches the object again.
 */
#include "CmdModeComPort.h"
#include "FlagScope.h"

#include "MyTimer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

namespace {

// A wait that never ends on its own (the timer worker gone) gives up after this.
constexpr int DTRWaitSafetyMs = 1000;
// Busy waits look at the port this often.
constexpr int BusyWaitPollMs = 5;

} // namespace

// ============================================================ TCmdModeEventLink

void TCmdModeEventLink::AssignCmdModeEventsTo(TCmdModeEventLink *aDest) const
{
    // Handlers that are empty here are copied too and thereby clear those of aDest.
    aDest->FOnCommandEngineError = FOnCommandEngineError;
    aDest->FOnCommandEngineStateChanged = FOnCommandEngineStateChanged;
    aDest->FOnCommandSuccessfull = FOnCommandSuccessfull;
    aDest->FOnModemTurnedOffSuccessfull = FOnModemTurnedOffSuccessfull;
    aDest->FOnLogMsgEvent = FOnLogMsgEvent;
    aDest->FOnCommandListStartProcess = FOnCommandListStartProcess;
    aDest->FOnCommandListProcessing = FOnCommandListProcessing;
    aDest->FOnCommandListProcessEnd = FOnCommandListProcessEnd;
    aDest->FOnConn = FOnConn;
    aDest->FOnPowerStateChanged = FOnPowerStateChanged;
}

// ========================================================= TCustomComportCmdMode

TCustomComportCmdMode::TCustomComportCmdMode(QObject *AOwner) : TCustomComPort(AOwner)
{
    FCommandTimeOutTimer = new TMyTimer(this);
    FCommandTimeOutTimer->SetEnabled(false);
    FCommandTimeOutTimer->SetThreaded(true);
    // Only a starting value: ArmCommandTimer sets the interval anew for each phase of a
    // transaction.
    FCommandTimeOutTimer->SetInterval(uint32_t(FTimeOutTime));
    FCommandTimeOutTimer->SetOnTimer([this](QObject *) { CommandTimerTick(); });

    FDTRTimer = new TMyTimer(this);
    FDTRTimer->SetEnabled(false);
    FDTRTimer->SetThreaded(true);
    FDTRTimer->SetInterval(200);
    FDTRTimer->SetOnTimer([this](QObject *) {
        // Switched off on its first tick, the timer works as a single shot; it then ends the loop
        // in which BlockingWait is sitting.
        FDTRTimer->SetEnabled(false);
        if (FDTRWaitLoop)
            FDTRWaitLoop->quit();
    });

    FFlashingTimer = new TMyTimer(this);
    FFlashingTimer->SetEnabled(false);
    FFlashingTimer->SetThreaded(false);
    FFlashingTimer->SetInterval(500);
    FFlashingTimer->SetOnTimer([this](QObject *) { FlashingTick(); });

    FCommandEngineComPortSettings = NewObject<TCommandEComportSettings>(this);
    FUserComPortSettings = NewObject<TSLComportSettings>(this);
    FUserComPortSettings->SetOnChanged([this](QObject *) { UserSettingsChanged(); });

    FSimpleCmdItemsList = new TSimpleCmdItems(this);
}

TCustomComportCmdMode::~TCustomComportCmdMode()
{
    BeginDestroy();
    FEventLinkList.Free();
}

void TCustomComportCmdMode::BeginDestroy()
{
    // A second call returns at once, so this may run ahead of the destructor, which calls it
    // again.
    if (FDestroying)
        return;
    FDestroying = true;
    // A wait that is still running is ended here. It then sees FDestroying and returns false,
    // which tells its caller to stop.
    if (FDTRWaitLoop)
        FDTRWaitLoop->quit();
    if (FBusyWaitLoop)
        FBusyWaitLoop->quit();
    // The handlers are dropped so that events raised while the object goes down no longer reach
    // code that may already be gone.
    OnCommandEngineError = nullptr;
    OnCommandEngineStateChanged = nullptr;
    OnCommandSuccessfull = nullptr;
    OnLogMsg = nullptr;
    OnOpenedSuccesfull = nullptr;
    OnCommandListStartProcess = nullptr;
    OnCommandListProcessing = nullptr;
    OnCommandListProcessEnd = nullptr;
    OnModemTurnedOffSuccessfull = nullptr;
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
    FUserComPortSettings->SetOnChanged(nullptr);
}

// Fills a settings object with the line used for commands: eight data bits, one stop bit and no
// handshake, with only baud rate and parity chosen by the caller. BeginUpdate and EndUpdate
// enclose the assignments so they count as one change.
void TCustomComportCmdMode::InitCommandSettings(TCommandEComportSettings *aSet, TBaudRate aBaud, TParityBits aParity)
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
    // The settings keep DTR control off because SerialWrite raises the line itself for each frame,
    // and AfterWrite may lower it.
    flow->SetControlDTR(dtrDisable);
    flow->SetControlRTS(rtsToggle);
    aSet->SetUseUserComportSettings(false);
    aSet->EndUpdate();
}

// --------------------------------------------------------------- notifications

void TCustomComportCmdMode::NotifyError(TCommandSendError aError)
{
    // The error is stored before anyone is told, so a listener that reads the last error already
    // finds this one. The links are served first and the port's own handler after them.
    FLastCommandSendErrorState = aError;
    DeliverToLinks(&TCmdModeEventLink::FOnCommandEngineError, aError);
    if (OnCommandEngineError)
        OnCommandEngineError(this, aError);
}

void TCustomComportCmdMode::NotifyStateChanged(TCommandEngineState aState)
{
    DeliverToLinks(&TCmdModeEventLink::FOnCommandEngineStateChanged, aState);
    if (OnCommandEngineStateChanged)
        OnCommandEngineStateChanged(this, aState);
}

void TCustomComportCmdMode::NotifySuccess(uint16_t aCmdNum)
{
    // Success replaces an earlier error, so the stored value describes the latest outcome.
    FLastCommandSendErrorState = csErr_NoErrorCmdSuccessfull;
    DeliverToLinks(&TCmdModeEventLink::FOnCommandSuccessfull, aCmdNum);
    if (OnCommandSuccessfull)
        OnCommandSuccessfull(this, aCmdNum);
}

void TCustomComportCmdMode::NotifyOpenedSuccesfull(bool aOk)
{
    if (OnOpenedSuccesfull)
        OnOpenedSuccesfull(this, aOk);
}

void TCustomComportCmdMode::NotifyModemTurnedOff()
{
    DeliverToLinks(&TCmdModeEventLink::FOnModemTurnedOffSuccessfull);
    if (OnModemTurnedOffSuccessfull)
        OnModemTurnedOffSuccessfull(this);
}

void TCustomComportCmdMode::NotifyListStart(int32_t aCount)
{
    DeliverToLinks(&TCmdModeEventLink::FOnCommandListStartProcess, aCount);
    if (OnCommandListStartProcess)
        OnCommandListStartProcess(this, aCount);
}

void TCustomComportCmdMode::NotifyListProcessing(int32_t aPosition)
{
    DeliverToLinks(&TCmdModeEventLink::FOnCommandListProcessing, aPosition);
    if (OnCommandListProcessing)
        OnCommandListProcessing(this, aPosition);
}

void TCustomComportCmdMode::NotifyListEnd(bool aAllOk)
{
    // Stored ahead of the notification, so the result can also be read from within a listener.
    FLastCommandListProcessEndSuccesfull = aAllOk;
    DeliverToLinks(&TCmdModeEventLink::FOnCommandListProcessEnd, aAllOk);
    if (OnCommandListProcessEnd)
        OnCommandListProcessEnd(this, aAllOk);
}

void TCustomComportCmdMode::NotifyConn(bool aConnected)
{
    DeliverToLinks(&TCmdModeEventLink::FOnConn, aConnected);
}

void TCustomComportCmdMode::LogMsg(const QString &aClass, const QString &aMsg, int32_t aClassType)
{
    if (!LogAllowed())
        return;
    DeliverToLinks(&TCmdModeEventLink::FOnLogMsgEvent, aClass, aMsg, aClassType);
    if (OnLogMsg)
        OnLogMsg(this, aClass, aMsg, aClassType);
}

void TCustomComportCmdMode::DataLog(const QString &aClass, const QString &aText, const uint8_t *aData,
                                    int32_t aCount)
{
    // A negative count is taken as zero. The bytes 02 and 8A are logged as "02 8A".
    const QByteArray bytes(reinterpret_cast<const char *>(aData), std::max(aCount, 0));
    LogMsg(aClass, aText + QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

// -------------------------------------------------------------------- settings

void TCustomComportCmdMode::SetCommandEngineComPortSettings(TCommandEComportSettings *Value)
{
    // The contents are copied and the object stays the same, so pointers to it remain valid. Null
    // and the object itself are ignored.
    if (Value && Value != FCommandEngineComPortSettings)
        FCommandEngineComPortSettings->Assign(Value);
}

void TCustomComportCmdMode::SetUserComPortSettings(TSLComportSettings *Value)
{
    if (Value && Value != FUserComPortSettings)
        FUserComPortSettings->Assign(Value);
}

void TCustomComportCmdMode::SetCommandGapTime(int32_t Value)
{
    // Zero and negative values are ignored and the previous gap stays.
    if (Value > 0)
        FGapTime = Value;
}

void TCustomComportCmdMode::SetCommandTimeoutTime(int32_t Value)
{
    if (Value > 0)
        FTimeOutTime = Value;
}

void TCustomComportCmdMode::SetCommandMaxRetryCount(int32_t Value)
{
    // Values above 10 are ignored. Zero or less is accepted and means that Resend gives up without
    // a repetition.
    if (Value <= 10)
        FMaxRetryCount = Value;
}

void TCustomComportCmdMode::SetDevDescription(const QString &Value)
{
    if (FDevDescription != Value)
        FDevDescription = Value;
}

void TCustomComportCmdMode::SetDevSerialNumber(const QString &Value)
{
    if (FDevSerialNumber != Value)
        FDevSerialNumber = Value;
}

void TCustomComportCmdMode::SetDevSubTypeID(int32_t Value)
{
    if (FDevSubTypeID == Value)
        return;
    // The new value is stored before the hook runs, so the hook can already read it.
    FDevSubTypeID = Value;
    DevSubTypeIDChanged();
}

// The user's settings and the port stay in step while no transaction uses the
// port; each synchronisation runs under FUserComPortSettingsChanging.
void TCustomComportCmdMode::UserSettingsChanged()
{
    if (FCommandModeActiveProgress || FActiveSavedOldComPortSettings || FUserComPortSettingsChanging)
        return;
    // Port changes made by ApplyToComport that arrive in ApplyLineSettings, ApplyBuffer or SetPort
    // find this flag set and are not copied back into the settings being applied.
    TFlagScope sync(FUserComPortSettingsChanging);
    FUserComPortSettings->ApplyToComport(this);
}

void TCustomComportCmdMode::ApplyLineSettings()
{
    // The opposite direction of UserSettingsChanged: a change made on the port is taken over into
    // the user's settings. During a transaction the port carries the command line's values, which
    // must not overwrite what the user chose.
    if (!FCommandModeActiveProgress && UserLineFollowsPort() && !FActiveSavedOldComPortSettings
        && !FUserComPortSettingsChanging) {
        TFlagScope sync(FUserComPortSettingsChanging);
        FUserComPortSettings->LoadFromComport(this);
    }
    TCustomComPort::ApplyLineSettings();
}

void TCustomComportCmdMode::ApplyBuffer()
{
    if (!FCommandModeActiveProgress && UserLineFollowsPort() && !FActiveSavedOldComPortSettings
        && !FUserComPortSettingsChanging) {
        TFlagScope sync(FUserComPortSettingsChanging);
        FUserComPortSettings->SetBuffer(Buffer());
    }
    TCustomComPort::ApplyBuffer();
}

void TCustomComportCmdMode::SetPort(const QString &name)
{
    if (!FActiveSavedOldComPortSettings && !FCommandModeActiveProgress && UserLineFollowsPort()) {
        // The name goes into both sets of settings, so switching between the command line and the
        // user's line does not move to another port.
        FCommandEngineComPortSettings->SetPort(name);
        if (!FUserComPortSettingsChanging) {
            TFlagScope sync(FUserComPortSettingsChanging);
            FUserComPortSettings->SetPort(name);
        }
    }
    TCustomComPort::SetPort(name);
}

// ----------------------------------------------------------------------- state

void TCustomComportCmdMode::SetPowerState(TKUL702PowerState Value)
{
    if (FPowerState == Value)
        return;
    FPowerState = Value;
    DeliverToLinks(&TCmdModeEventLink::FOnPowerStateChanged, Value);
}

int32_t TCustomComportCmdMode::LastReceivedCMD() const
{
    const TBaseCommandEngine *engine = EngineBase();
    // -1 stands for a port without an engine.
    return engine ? int32_t(engine->LastReceivedCmdNum()) : -1;
}

bool TCustomComportCmdMode::IsTransactionPending() const
{
    switch (FCommandEngineState) {
    case cmest_Tx:
    case cmest_Wait:
    case cmest_Rx:
        return true;
    default:
        // the waits of a port kind
        return FCommandEngineState > cmest_IdleNextCmd;
    }
}

// ---------------------------------------------------------- transaction layer

void TCustomComportCmdMode::SetCommandEngineState(TCommandEngineState aState)
{
    // Setting the current state again does nothing, so listeners hear of real changes only and a
    // repeated cmest_Idle does not restore the settings twice.
    if (FCommandEngineState == aState)
        return;
    FCommandEngineState = aState;
    if (aState == cmest_Idle) {
        // FCommandModeActiveProgress has to be still set during the restoring: it keeps
        // ApplyLineSettings, ApplyBuffer and SetPort from taking half-restored port values for
        // changes by the user. Listeners are told last and find the port back on the user's line.
        RestoreUserPortSettings();
        FCommandModeActiveProgress = false;
    }
    NotifyStateChanged(aState);
}

TCommandEComportSettings *TCustomComportCmdMode::CommandLineSettings() const
{
    // Null means that commands go out with the user's line as it is, so nothing has to be
    // switched.
    return FCommandEngineComPortSettings->UseUserComportSettings() ? nullptr : FCommandEngineComPortSettings;
}

void TCustomComportCmdMode::ApplyCommandPortSettings()
{
    if (FActiveSavedOldComPortSettings)
        return;
    TCommandEComportSettings *settings = CommandLineSettings();
    if (!settings)
        return;
    // Set before the settings are applied, so the changes to the port that follow are not mistaken
    // for the user's.
    FActiveSavedOldComPortSettings = true;
    settings->ApplyToComport(this);
}

// Also runs when the command settings are no longer marked active (after a
// link switch), so the user's line is back whenever the layer goes idle.
void TCustomComportCmdMode::RestoreUserPortSettings()
{
    FActiveSavedOldComPortSettings = false;
    if (FDestroying)
        return;
    // Applying the user's settings would normally bring their port name along. Where the port is
    // to keep its present name, the automatic applying of the name is off during the call and gets
    // its old value back afterwards.
    if (RestoreKeepsPortName()) {
        const bool autoApply = FUserComPortSettings->PortAutoApplyOn();
        FUserComPortSettings->SetPortAutoApplyOn(false);
        FUserComPortSettings->ApplyToComport(this);
        FUserComPortSettings->SetPortAutoApplyOn(autoApply);
    } else {
        FUserComPortSettings->ApplyToComport(this);
    }
}

void TCustomComportCmdMode::EngineChanged()
{
    // Only a reply with error code 0 is announced as a success; ReplyEvaluation reports the
    // others.
    if (EngineBase()->ErrorAndStatus().Error == 0)
        NotifySuccess(EngineBase()->LastReceivedCmdNum());
}

// A request may only be built while no transaction holds the engine: building
// replaces the engine's last transmitted command, which the reply in flight is
// parsed by.
bool TCustomComportCmdMode::RequestAllowed()
{
    // cmest_IdleNextCmd is allowed as well, since a command list sends its next request from that
    // state.
    if (FCommandEngineState == cmest_Idle || FCommandEngineState == cmest_IdleNextCmd)
        return true;
    LogMsg(QStringLiteral("Err"), QStringLiteral("Device is busy!"));
    NotifyError(csErr_DeviceBusy);
    return false;
}

void TCustomComportCmdMode::EngineFrameAssembled(const QByteArray &aFrame, int32_t aCount)
{
    const int32_t n = std::min<int32_t>(aCount, int32_t(aFrame.size()));
    if (n <= 0)
        return;
    // SerialWrite runs an event loop while DTR settles, so a second request can arrive in the
    // middle of the first. It is refused before it can overwrite the transmit buffer.
    if (FInTransaction) {
        NotifyError(csErr_DeviceBusy);
        return;
    }
    // The request buffer still holds the request in flight (its resends use it).
    if (!RequestAllowed())
        return;
    // A frame that does not fit is refused as a whole and never cut. A running command list is
    // finished, because no reply would come to move it on.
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
    // Has to be set before Send: if the port is opened on the way, DoAfterOpen must not start its
    // own commands, and DoException must treat an error as part of this transaction.
    FCommandModeActiveProgress = true;
    Send();
}

void TCustomComportCmdMode::Send()
{
    if (FCommandEngineState != cmest_Idle && FCommandEngineState != cmest_IdleNextCmd) {
        LogMsg(QStringLiteral("Err"), QStringLiteral("Device is busy!"));
        NotifyError(csErr_DeviceBusy);
        return;
    }
    // Flashing and sending switch the same DTR line, so flashing is stopped first.
    StopFlashingDTR();
    if (FCmdTxCount == 0) {
        LogMsg(QStringLiteral("Err"), QStringLiteral("The CmdTxBuffer Count=0!"));
        NotifyError(csErr_NoDataFrameToSend);
        return;
    }
    StopCommandTimer();
    // Leftovers of an earlier reply would otherwise stand in front of the new one.
    ClearRxBuffer();
    // True means that the frame took another route, and the serial line is left alone.
    if (SendOtherWay(false))
        return;
    SerialWrite(false);
}

void TCustomComportCmdMode::SerialWrite(bool aResend)
{
    if (FDestroying)
        return;
    if (!Connected() && FCommandSendSettings.testFlag(CmdSendSet_OpenPortAutoIfNotOpen)) {
        // The settings are applied first, so the port already opens with the command line's
        // values. FImOpenedThePort remembers who opened it, for CloseAfterFinish.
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
    // A repetition keeps the counters; resetting them here would let an unanswered request be
    // repeated without end.
    if (!aResend) {
        FRetryCount = 0;
        FRetryCountAtCRCError = 0;
    }
    FInTransaction = true;
    DataLog(aResend ? QStringLiteral("RETRY") : QStringLiteral("STX"), QString(), FCmdTxBuffer.data(), FCmdTxCount);
    ApplyCommandPortSettings();
    SetDTR(true);
    // False means that the object is being destroyed or is gone already, so no member may be
    // touched on the way out.
    if (!DTRSettleWait())
        return;
    // A port exception (handled in DoException) may have ended the transaction meanwhile.
    if (FCommandEngineState != cmest_Tx) {
        FInTransaction = false;
        return;
    }
    const int32_t written = Write(FCmdTxBuffer.data(), FCmdTxCount);
    // An exception during Write has already been reported and has ended the transaction. Going on
    // would start a wait for a reply that nobody expects.
    if (FCommandEngineState != cmest_Tx) {
        FInTransaction = false;
        return;
    }
    FLastCmdSendByteCount = uint32_t(std::max(written, 0));
    if (!AfterWrite())
        return;
    // Nothing written ends the transaction and also stops the timer AfterWrite has just started. A
    // partial write, say 5 of 8 bytes, is only logged with "(5/8)", and the reply is awaited as
    // usual.
    if (written <= 0)
        FailedSend(written);
    else if (written != FCmdTxCount)
        LogMsg(QStringLiteral("WARNING"),
               QStringLiteral("The number of bytes be sent does not match the number of bytes sent!")
                   + QStringLiteral(" (%1/%2)").arg(written).arg(FCmdTxCount));
}

bool TCustomComportCmdMode::AfterWrite()
{
    StopCommandTimer();
    // The state changes before the wait for DTR, because that wait dispatches events: a reply
    // arriving meanwhile is accepted by CollectReply only in cmest_Wait or cmest_Rx.
    SetCommandEngineState(cmest_Wait);
    if (DTROffAfterFrame()) {
        // False also when the port was freed during the wait: nothing of it may be touched then.
        if (!DTRSettleWait())
            return false;
        SetDTR(false);
    }
    // The timer is armed for the state reached by now: the answer time, or the shorter phase of
    // the reply gap if bytes came in during the DTR wait.
    StartCommandTimer();
    FInTransaction = false;
    return !FDestroying;
}

void TCustomComportCmdMode::FailedSend(int32_t aWritten)
{
    FInTransaction = false;
    StopCommandTimer();
    LogMsg(QStringLiteral("Err"), QStringLiteral("Failed to send bytes of data! Send byte: ")
                                      + QStringLiteral("%1/%2").arg(aWritten).arg(FCmdTxCount));
    SetCommandEngineState(cmest_Failed);
    FailureEnd(csErr_SendDataNotSuccessfull);
}

void TCustomComportCmdMode::FailureEnd(TCommandSendError aError)
{
    // The layer goes idle before the error is reported, so a listener may answer it with a new
    // request. The list's end items run next, and closing comes last because they may still need
    // the port.
    SetCommandEngineState(cmest_Idle);
    NotifyError(aError);
    FinishCmdList();
    CloseAfterFinish();
}

void TCustomComportCmdMode::Resend()
{
    // With a maximum of 3 the request goes out four times, once from Send and three times from
    // here. The fourth timeout finds FRetryCount at 3 and gives up.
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
    if (SendOtherWay(true))
        return;
    SerialWrite(true);
}

void TCustomComportCmdMode::CommandTimerTick()
{
    // Stopped at once, so each arming gives one tick; whatever needs more time arms the timer
    // again.
    StopCommandTimer();
    switch (FCommandEngineState) {
    case cmest_Wait: {
        // Resend can run event loops and call listeners, in which the port may be deleted. The
        // guard is tested before any member is read.
        QPointer<TCustomComportCmdMode> self(this);
        SetCommandEngineState(cmest_TimeOut);
        Resend();
        if (!self || FDestroying)
            return;
        // An idle state here means that no repetition is under way. After a successful resend the
        // state is cmest_Wait and there is nothing to do yet.
        if (FCommandEngineState == cmest_Idle || FCommandEngineState == cmest_IdleNextCmd) {
            if (FSimpleCmdListProcessing && FCommandEngineState == cmest_IdleNextCmd) {
                if (!NextCmd())
                    FinishCmdList();
            } else {
                ResetSideState();
                SetCommandEngineState(cmest_Idle);
                FinishCmdList();
            }
        }
        break;
    }
    case cmest_Rx: {
        // No byte has come for the length of the reply gap, so the reply counts as complete.
        // Leaving cmest_Rx before it is parsed keeps CollectReply from adding later bytes to it.
        SetCommandEngineState(cmest_Ready);
        DataLog(QStringLiteral("ACK"), QString(), FCmdRxBuffer.data(), FCmdRxCount);
        const bool accepted = EngineBase()->ExecuteProcessRecivedData(FCmdRxBuffer.data(), FCmdRxCount);
        // True means that the transaction goes on, for instance with a repetition after a checksum
        // error, so the common ending must not run.
        if (ReplyEvaluation(accepted))
            return;
        CommonEnd();
        break;
    }
    default:
        if (FCommandEngineState > cmest_IdleNextCmd) {
            // States beyond cmest_IdleNextCmd belong to a port kind, which decides in
            // OtherStateTick what their timeout means.
            OtherStateTick(FCommandEngineState);
            break;
        }
        ResetSideState();
        SetCommandEngineState(cmest_Idle);
        FinishCmdList();
        CloseAfterFinish();
        break;
    }
}

// Default for waits a port kind does not handle itself: the timeout ends the transaction, finishes
// the list and closes the port if it was opened for sending.
void TCustomComportCmdMode::OtherStateTick(TCommandEngineState aState)
{
    Q_UNUSED(aState);
    SetCommandEngineState(cmest_Idle);
    FinishCmdList();
    CloseAfterFinish();
}

bool TCustomComportCmdMode::ReplyEvaluation(bool aAccepted)
{
    TBaseCommandEngine *engine = EngineBase();
    const uint16_t error = engine->ErrorAndStatus().Error;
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
    // The frame itself was in order but carries an error code from the device. The list does not
    // go on to its next step and runs its end items instead.
    if (aAccepted && error != 0) {
        ResetSideState();
        NotifyError(csErr_DevAnsweredErrorSeeErrorCode);
        finish();
        return false;
    }
    if (aAccepted) {
        // A port kind may continue the transaction in its own way; the list then must not advance
        // yet.
        if (AcceptedReply())
            return true;
        if (FSimpleCmdListProcessing)
            ListStep();
        else if (FSimpleCmdCleanupPending)
            FinishCmdList();
        return false;
    }
    ResetSideState();
    bool report = true;
    TCommandSendError code = csErr_UnknownError;
    switch (engine->LastCommError()) {
    case SCmErr_WRONGCMD: code = csErr_IllegalCommandError; break;
    case SCmErr_UNKOWNCMD: code = csErr_UnknowCommand; break;
    case SCmErr_SLAVEERROR: code = csErr_CommandSlaveError; break;
    case SCmErr_FRAMEERROR:
        switch (engine->LastFrameError()) {
        case scfErr_CRC:
            if (ResendsOnChecksumError()) {
                LogMsg(QStringLiteral("Err"), QStringLiteral("CRC Error!"));
                // Checksum errors are counted apart from missing answers, so each kind has its own
                // FMaxRetryCount repetitions. The state goes straight to cmest_Tx without passing
                // idle, which would put the user's settings back between two attempts.
                if (FRetryCountAtCRCError < FMaxRetryCount) {
                    ++FRetryCountAtCRCError;
                    SetCommandEngineState(cmest_Tx);
                    FInTransaction = true;
                    ClearRxBuffer();
                    SerialWrite(true);
                    return true;
                }
            }
            code = csErr_CommandChecksumError;
            break;
        case scfErr_Length: code = csErr_CommandLengthError; break;
        case scfErr_NoFrame:
        case scfErr_InvalidFrame:
        case scfErr_UnknownFrameError: code = csErr_FrameError; break;
        case scfErr_RequestFrame:
        // These two frame results end the transaction without an error message; the list is still
        // finished below.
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

void TCustomComportCmdMode::ListStep()
{
    // Between two steps the layer is not idle: the next request is allowed, but the command line's
    // settings stay on the port until the list is over.
    SetCommandEngineState(cmest_IdleNextCmd);
    if (!NextCmd())
        FinishCmdList();
}

// A clean-up command of the list's end item may be on its way: its own
// transaction ends the layer then.
void TCustomComportCmdMode::CommonEnd()
{
    if (!FSimpleCmdListProcessing && !FSimpleCmdCleanupPending)
        SetCommandEngineState(cmest_Idle);
    CloseAfterFinish();
}

bool TCustomComportCmdMode::AutoCloseWanted() const
{
    return FCommandSendSettings.testFlag(CmdSendSet_ClosePortAutoAfterSendFinish);
}

void TCustomComportCmdMode::CloseAfterFinish()
{
    // While a clean-up command is outstanding the port must stay open for it; its own end leads
    // here again.
    if (FDestroying || FSimpleCmdCleanupPending)
        return;
    const bool listDone = !FSimpleCmdListProcessing || IsLastStep();
    if (CloseOtherWay(listDone))
        return;
    // Only a port that the layer opened for sending is closed, and with a list only after its last
    // step. A port opened by the user stays open.
    if (AutoCloseWanted() && FImOpenedThePort && Connected() && !FInTransaction && listDone)
        Close();
}

bool TCustomComportCmdMode::TryOpenPort()
{
    if (Connected() || FDestroying)
        return false;
    // While this flag is set, DoException only records an error raised within a transaction in
    // FErrorAtImTryOpenPort and leaves the reporting to the code below, so listeners get one
    // message and not two.
    FImTryOpenPortProgress = true;
    FErrorAtImTryOpenPort = false;
    Open();
    // A port that did open but raised an error on the way counts as failed and is closed again.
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

void TCustomComportCmdMode::StartCommandTimer()
{
    StopCommandTimer();
    // The time depends on the phase: the answer time of the transmitted command while waiting, the
    // gap between bytes while receiving. For other states the port kind gives a time, and zero or
    // less leaves the timer off.
    switch (FCommandEngineState) {
    case cmest_Wait:
        ArmCommandTimer(AnswerTimeOut(EngineBase()->LastTransmittedCmdNum()));
        break;
    case cmest_Rx:
        ArmCommandTimer(ReplyGap());
        break;
    default:
        if (const int32_t ms = OtherStateInterval(FCommandEngineState); ms > 0)
            ArmCommandTimer(ms);
        break;
    }
}

void TCustomComportCmdMode::ArmCommandTimer(int32_t aMs)
{
    StopCommandTimer();
    if (FDestroying)
        return;
    // At least 1 ms: converted to an unsigned number, a time of -1 would become 4294967295 ms.
    FCommandTimeOutTimer->SetInterval(uint32_t(std::max(aMs, 1)));
    FCommandTimeOutTimer->SetEnabled(true);
}

void TCustomComportCmdMode::StopCommandTimer()
{
    FCommandTimeOutTimer->SetEnabled(false);
}

// Sets the DTR timer and runs a local event loop until its handler has
// stopped it.
bool TCustomComportCmdMode::BlockingWait(int32_t aMs)
{
    if (FDestroying)
        return false;
    // A nested call does not wait at all. Its true result only says that the object still exists.
    if (FDTRWaitLoop)
        return true;
    QPointer<TCustomComportCmdMode> self(this);
    QEventLoop loop;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The pointer has to be in place before the timer starts, since the timer's handler ends the
    // loop through it.
    FDTRWaitLoop = &loop;
    FDTRTimer->SetEnabled(false);
    FDTRTimer->SetInterval(uint32_t(std::max(aMs, 1)));
    FDTRTimer->SetEnabled(true);
    // The second timer covers a tick that never comes: a wait of 50 ms is given up after 1050 ms.
    safety.start(DTRWaitSafetyMs + aMs);
    loop.exec();
    // The object may have been deleted inside the loop; in that case not even the loop pointer may
    // be reset.
    if (!self)
        return false;
    FDTRWaitLoop = nullptr;
    FDTRTimer->SetEnabled(false);
    return !FDestroying;
}

// Waits up to aMs while aWhile stays true, looking every few milliseconds and keeping events
// running. True does not tell whether the condition was met or the time ran out, so the caller has
// to test that itself. A nested call fails at once.
bool TCustomComportCmdMode::LocalWait(int32_t aMs, const std::function<bool()> &aWhile)
{
    if (FDestroying || FBusyWaitLoop)
        return false;
    QPointer<TCustomComportCmdMode> self(this);
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The port may be gone while the loop still dispatches this round.
        if (!self || FDestroying || !aWhile() || elapsed.elapsed() >= aMs)
            loop.quit();
    });
    FBusyWaitLoop = &loop;
    poll.start(BusyWaitPollMs);
    // The condition is tested before the loop is entered, so a wait that is already over costs no
    // polling interval.
    if (aWhile() && aMs > 0)
        loop.exec();
    if (!self)
        return false;
    FBusyWaitLoop = nullptr;
    return !FDestroying;
}

void TCustomComportCmdMode::ClearRxBuffer()
{
    FCmdRxBuffer.fill(0);
    FCmdRxCount = 0;
}

// ------------------------------------------------------------- port hooks

void TCustomComportCmdMode::DoAfterOpen()
{
    SetPowerState(KULPwState_Normal);
    // DTR is lowered after opening unless changes to the line are disabled.
    if (!FDTRChangeDisabled)
        SetDTR(false);
    // Not while a transaction opens the port for itself: its own request is
    // waiting in the request buffer.
    if (Connected() && !FSimpleCmdListProcessing && FCommandEngineState == cmest_Idle && !FCommandModeActiveProgress)
        AfterOpenCommands();
    NotifyConn(true);
    NotifyOpenedSuccesfull(true);
    TCustomComPort::DoAfterOpen();
}

void TCustomComportCmdMode::DoBeforeClose()
{
    // The claim on the port ends with any closing, whoever asked for it. Otherwise
    // CloseAfterFinish could later close a port that the user had opened anew.
    FImOpenedThePort = false;
    // A port that closed was not opened by the flashing any more (a later stop
    // of the flashing must not close it when someone else opened it again).
    FFlashingImOpenThePort = false;
    // Closing in the middle of a transaction throws away bytes still buffered, unless the port
    // kind needs them.
    if (FCommandModeActiveProgress && !KeepsBuffersAtClose())
        ClearBuffer(true, true);
    TCustomComPort::DoBeforeClose();
}

void TCustomComportCmdMode::DoAfterClose()
{
    NotifyConn(false);
    TCustomComPort::DoAfterClose();
}

void TCustomComportCmdMode::DoRxChar(int32_t count)
{
    if (RxCharOtherWay(count))
        return;
    // Outside a transaction the bytes belong to the user and go the normal way of the port.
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

// Bytes of one reply beyond the buffer are dropped and logged, never written past it.
void TCustomComportCmdMode::CollectReply(int32_t count)
{
    // Restarted before the bytes are read, so the answer time cannot run out while they are being
    // fetched.
    StartCommandTimer();
    if (FCommandEngineState == cmest_Wait)
        SetCommandEngineState(cmest_Rx);
    // In other states nothing is being received, and the bytes are left unread.
    if (FCommandEngineState != cmest_Rx)
        return;
    QByteArray bytes;
    ReadStr(bytes, count);
    AppendBounded(FCmdRxBuffer, FCmdRxCount, bytes);
    // Now in cmest_Rx, the timer measures the reply gap from the latest bytes; each further
    // arrival postpones the end of the reply.
    StartCommandTimer();
}

void TCustomComportCmdMode::AppendBounded(std::array<uint8_t, CmdBufferSize> &aBuffer, uint16_t &aCount, const QByteArray &aBytes)
{
    const int32_t room = CmdBufferSize - aCount;
    // With 10 bytes of room and 14 arriving, 10 are copied and 4 are dropped. With no room left
    // take is 0, and aCount never exceeds CmdBufferSize.
    const int32_t take = std::clamp<int32_t>(int32_t(aBytes.size()), 0, std::max(room, 0));
    if (take > 0) {
        std::memcpy(aBuffer.data() + aCount, aBytes.constData(), size_t(take));
        aCount = uint16_t(aCount + take);
    }
    if (aBytes.size() > take)
        LogMsg(QStringLiteral("WARNING"), QStringLiteral("Reply longer than %1 bytes! %2 bytes dropped.")
                                              .arg(CmdBufferSize)
                                              .arg(aBytes.size() - take));
}

void TCustomComportCmdMode::DoException(TComException kind, int64_t winError, const QString &winMessage)
{
    const QString comportMessage = ComExceptionMessage(kind);
    if (!FCommandModeActiveProgress) {
        if (!ExceptionOtherWay(comportMessage, winError, winMessage) && OnException)
            OnException(this, kind, comportMessage, winError, winMessage);
    } else {
        // The timer stops first, so a timeout cannot handle the same failed transaction a second
        // time.
        StopCommandTimer();
        // A port kind may ask for an end without log line or error message; the state still
        // returns to idle.
        if (ExceptionEndsQuietly()) {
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
                // Nothing is reported in this branch, since TryOpenPort tells of the failed
                // opening when it gets control back.
                SetCommandEngineState(cmest_Idle);
            } else {
                SetCommandEngineState(cmest_Idle);
                NotifyError(csErr_UnknownError);
            }
        }
        // The transaction will get no reply, so a running list is finished here or it would stay
        // open.
        FinishCmdList();
    }
    if (kind == CE_OpenFailed && !FDestroying)
        NotifyOpenedSuccesfull(false);
}

// ================================================================ DTR flashing

void TCustomComportCmdMode::FlashingDTR(int32_t aFlashingCount, int32_t aFlashingDelayTimeInMSec)
{
    if (!FlashingPossible() || FDestroying)
        return;
    if (aFlashingCount == 0) {
        // A count of zero is the request to stop.
        EndFlashing();
        return;
    }
    bool openedNow = false;
    if (!Connected() && FCommandSendSettings.testFlag(CmdSendSet_OpenPortAutoIfNotOpen) && !FFlashingEnabled) {
        FFlashingImOpenThePort = TryOpenPort();
        // Remembered so that only a port opened by this very call is closed again if flashing does
        // not start.
        openedNow = FFlashingImOpenThePort;
    }
    if (aFlashingDelayTimeInMSec > 0 && !FFlashingEnabled && FCommandEngineState == cmest_Idle
        && !FCommandModeActiveProgress && Connected()) {
        constexpr int32_t maxPairs = std::numeric_limits<int32_t>::max() / 2;
        // Each flash takes two ticks, so 3 becomes 6. Five ticks switch the line on, off, on, off,
        // on, and the sixth ends in EndFlashing, which normally switches it off: three flashes. A
        // negative count becomes -1 and flashes until stopped. Limiting the value first keeps the
        // doubling from overflowing.
        FFlashingCount = aFlashingCount > 0 ? 2 * std::min(aFlashingCount, maxPairs) : -1;
        FFlashingTimer->SetEnabled(false);
        FFlashingTimer->SetInterval(uint32_t(aFlashingDelayTimeInMSec));
        FFlashingStateOn = true;
        SetDTR(false);
        FFlashingEnabled = true;
        FFlashingTimer->SetEnabled(true);
        return;
    }
    // Flashing did not start: a port it opened for itself is not left open.
    if (openedNow && Connected()) {
        FFlashingImOpenThePort = false;
        Close();
    }
}

void TCustomComportCmdMode::FlashingDTR(const QString &aPortName, int32_t aFlashingCount,
                                        int32_t aFlashingDelayTimeInMSec)
{
    bool movedNow = false;
    if (!aPortName.isEmpty() && FCommandEngineState == cmest_Idle && !FCommandModeActiveProgress && !FFlashingEnabled
        && FlashingPossible() && !FDestroying) {
        // The old name is kept only if the port was open under another one; EndFlashing then moves
        // back to it. A closed port simply keeps the new name.
        if (Connected() && Port() != aPortName)
            FFlashingPortName = Port();
        else
            FFlashingPortName.clear();
        SetPort(aPortName);
        movedNow = !FFlashingPortName.isEmpty();
    }
    FlashingDTR(aFlashingCount, aFlashingDelayTimeInMSec);
    // Flashing did not start: the port goes back to the name it had.
    if (movedNow && !FFlashingEnabled && !FFlashingPortName.isEmpty()) {
        const QString name = FFlashingPortName;
        FFlashingPortName.clear();
        SetPort(name);
    }
}

void TCustomComportCmdMode::StopFlashingDTR()
{
    FlashingDTROff();
}

void TCustomComportCmdMode::FlashingTick()
{
    // The timer is armed anew below only if flashing goes on.
    FFlashingTimer->SetEnabled(false);
    if (FCommandEngineState != cmest_Idle || FCommandModeActiveProgress || !Connected() || !FFlashingEnabled)
        return;
    // Only positive counts fall, so the -1 of endless flashing keeps its value.
    if (FFlashingCount > 0)
        --FFlashingCount;
    if (FFlashingCount > 0 || FFlashingCount == -1) {
        SetDTR(FFlashingStateOn);
        FFlashingStateOn = !FFlashingStateOn;
        FFlashingTimer->SetEnabled(true);
        return;
    }
    EndFlashing();
}

void TCustomComportCmdMode::EndFlashing()
{
    FFlashingTimer->SetEnabled(false);
    // The line is touched only while flashing still owns it; during a transaction DTR belongs to
    // the frame being sent.
    if (FCommandEngineState == cmest_Idle && !FCommandModeActiveProgress && Connected() && FFlashingEnabled) {
        // DTR ends up off, or on when changes to the line are disabled.
        SetDTR(FDTRChangeDisabled);
        FFlashingStateOn = false;
        if (FFlashingImOpenThePort) {
            FFlashingImOpenThePort = false;
            Close();
        }
        if (!FFlashingPortName.isEmpty()) {
            const QString name = FFlashingPortName;
            // Cleared before SetPort, so a nested call does not move the port a second time.
            FFlashingPortName.clear();
            SetPort(name);
        }
    }
    // Falls in either case, even when a transaction or a closed port kept the line from being
    // changed.
    FFlashingEnabled = false;
}

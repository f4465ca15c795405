/*
 * Turns the outcome of an exchange into the batch's next move: a resend, the next step, a question
 * to the window or an end. The OnSingleBatch methods take the transport's outcomes, let handlers
 * choose a TRetryErrorMode and pass it to ActOnAnsweredMode, ActOnFailedMode or
 * ActOnErrorDecision. EndSingleBatch and CancelEndSingleBatch clear FBatchRunning, drop the
 * exchange and notify, then send a leave-remote request or go straight to FinishSingleBatch.
 * Handlers run synchronously and may end the batch or start another, so the paths that continue it
 * test FBatchRunning again. While a decision is pending the batch still counts as running, with
 * nothing in flight.
 */
#include "HARTNetwork.h"

#include "ComEngine.h"
#include "Format.h"
#include "HARTOstGeneric.h"

// Replies, transport errors and the window's retry decisions of a single-device
// batch, and its two ends.

namespace {
// Type 236 is an exception twice: a busy reply ends its batch instead of being resent, and an
// invalid selection is not skipped for it.
constexpr uint16_t HARTNetworkReply_LockedDeviceType = 236;
constexpr uint8_t HARTNetworkReply_Busy = 32;
constexpr uint8_t HARTNetworkReply_InvalidSelection = 2;
constexpr uint16_t HARTNetworkReply_Maker = 151;

// Decides whether a damaged reply may be repeated without asking. A state not listed, such as
// sys_stat_SendParams, gives false, so its damaged reply goes to OnSingleBatchFailed and the
// window decides.
bool HARTNetworkReply_IsReadingState(TSystemStatus s)
{
    switch (s) {
    case sys_stat_GETDevINFO:
    case sys_stat_GetDevSTATUS:
    case sys_stat_NetworkPolling:
    case sys_stat_GETParams:
    case sys_stat_GETVMT:
    case sys_stat_OneCMD:
    case sys_stat_ReadSettings:
    case sys_stat_ReadingDeviceData: return true;
    default: return false;
    }
}
} // namespace

void TBaseHARTNetwork::OnSingleBatchReceived(const QByteArray &aFrame)
{
    // Must come before the FBatchRunning test: the batch has already ended when the leave-remote
    // reply arrives, so that test would drop the reply and FinishSingleBatch would not run.
    if (FLeaveRemotePending) {
        LeaveRemoteOutcome(&aFrame);
        return;
    }
    THART_Generic *engine = BatchEngine();
    if (!FBatchRunning || !engine)
        return EndSingleBatch(true);
    detectindex = FLastCmdDeviceIndex;
    const TComError result = engine->Process(aFrame);
    TakeProcessedReply(result, engine);
    // Tested for good and bad results alike and ahead of the resend test, so a busy device of type
    // 236 ends the batch rather than being asked again.
    if (ManualMenuOrBusyLock(engine))
        return;
    // Kept in a local because handlers and batch ends can change FSystemStatus; the notifications
    // below report the state the reply belongs to.
    const TSystemStatus state = FSystemStatus;
    if (result == cerr_OK) {
        // Without a handler, or with one that leaves the mode alone, a good reply leads to the
        // next batch step.
        TRetryErrorMode mode = rt_errMode_OK;
        if (const TNDeviceChangedEventPrgWF handler = FOnDeviceChangedPrgWF)
            handler(this, FLastCmdDeviceIndex, state, mode);
        RaiseDeviceChanged(engine, state);
        // Either notification may have ended the batch, so the flag is tested and the engine
        // fetched again before the mode is acted on.
        if (FBatchRunning)
            ActOnAnsweredMode(mode, BatchEngine());
        return;
    }
    // A resend happens before any error handler is told; the window hears of the damage only when
    // the state is not a reading one or the limit is reached.
    if (result == cerr_FRAMEERROR && FrameErrorToResend(engine))
        return ResendOrCancel();
    if (result == cerr_SLAVEERROR) {
        // The batch ends first, so the error text that follows is a pure notification and the
        // handler's answer is not used.
        EndSingleBatch(true);
        RaiseOneDeviceCmdError(SlaveEngineErrorText(), rt_errMode_immediately_end_process);
        RaiseFrameError(engine, state);
        return;
    }
    OnSingleBatchFailed(engine, state);
}

// A reply with an error that is not resent: the window decides.
void TBaseHARTNetwork::OnSingleBatchFailed(THART_Generic *engine, TSystemStatus state)
{
    // The default asks through the one-device error handler, so an unanswered error is not passed
    // over silently.
    TRetryErrorMode mode = rt_errMode_EndErrorQuery;
    if (const TNDeviceChangedEventPrgWF handler = FOnDeviceErrorPrgWF)
        handler(this, FLastCmdDeviceIndex, state, mode);
    RaiseFrameError(engine, state);
    // Fetched again because the two notifications above may have ended the batch or changed its
    // engine.
    engine = BatchEngine();
    if (!FBatchRunning || !engine)
        return;
    // Example: in sys_stat_SendParams a reply with Com_Error 0 and code 2, left at the default
    // mode 7, becomes rt_errMode_Next and the batch goes on with the following item. With device
    // type 236 the mode stays 7 and the error handler is asked. An explicit decision such as
    // rt_errMode_End is not overridden.
    const bool paramState = state == sys_stat_GETParams || state == sys_stat_SendParams
                            || state == sys_stat_SendSettings || state == sys_stat_ReadSettings;
    const THART_ResponsesCode_ErrorStatus codes = engine->LastResponseCodes();
    const bool invalidSelection = codes.Com_Error == 0 && codes.ResponsesCMD == HARTNetworkReply_InvalidSelection;
    if (paramState && invalidSelection
        && (mode == rt_errMode_EndErrorQuery || mode == rt_errMode_RetryIfNotUptoLimitQwery)
        && engine->GetDeviceIDData().DevTypeID != HARTNetworkReply_LockedDeviceType)
        mode = rt_errMode_Next; // the rejected item is skipped
    const bool retry = mode == rt_errMode_Retry || mode == rt_errMode_RetryIfNotUptoLimitQwery
                       || mode == rt_errMode_RetryClearRetryNumber;
    if (retry && ReplyIsRefusal(engine))
        mode = rt_errModeEndErrorAndShowErr; // the device's answer stands: the request ends with its text
    ActOnFailedMode(mode, engine);
}

// A maker device held by its manual menu, or a busy device of type 236: the batch
// ends with the manual-menu text.
bool TBaseHARTNetwork::ManualMenuOrBusyLock(THART_Generic *aEngine)
{
    const auto *maker = qobject_cast<THART_OstGeneric *>(aEngine);
    // Read before EndSingleBatch, which may already set the network idle, so that RaiseFrameError
    // still gets the state of the failed exchange.
    const TSystemStatus state = FSystemStatus;
    // A status read is exempt: it may go on while the device is in manual mode.
    if (state != sys_stat_GetDevSTATUS && maker && maker->DeviceIsManualMode()) {
        EndSingleBatch(true);
        RaiseOneDeviceCmdError(ManualMenuLockText(), rt_errMode_immediately_end_process);
    } else if (aEngine->GetDeviceIDData().DevTypeID == HARTNetworkReply_LockedDeviceType
               && aEngine->LastResponseCodes().ResponsesCMD == HARTNetworkReply_Busy) {
        RaiseOneDeviceCmdError(ManualMenuLockText(), rt_errMode_immediately_end_process);
        EndSingleBatch(true);
    } else {
        return false;
    }
    RaiseFrameError(aEngine, state);
    return true;
}

// True only for an undamaged reply whose code is a definite refusal: with a frame error or a
// nonzero Com_Error the response code is not taken as the device's answer.
bool TBaseHARTNetwork::ReplyIsRefusal(const THART_Generic *aEngine)
{
    const THART_ResponsesCode_ErrorStatus codes = aEngine->LastResponseCodes();
    return aEngine->GetLastFrameError() == hferr_NONE && codes.Com_Error == 0
           && IsDefiniteRefusalCode(codes.ResponsesCMD);
}

// A damaged or busy answer to a reading request is asked again, up to the limit; so
// is a reply that is not for the request in flight (another address or command).
bool TBaseHARTNetwork::FrameErrorToResend(THART_Generic *aEngine) const
{
    const THART_FRAMERROR frameError = aEngine->GetLastFrameError();
    const THART_ResponsesCode_ErrorStatus codes = aEngine->LastResponseCodes();
    const bool damaged = frameError != hferr_NONE || codes.Com_Error != 0
                         || codes.ResponsesCMD == HARTNetworkReply_Busy;
    // With a limit of 3, counts 0, 1 and 2 allow another resend and count 3 does not; the reply
    // then goes on to OnSingleBatchFailed.
    return damaged && HARTNetworkReply_IsReadingState(FSystemStatus) && TransportReSendNum() < FMaxReSendRetryNum;
}

// A waiting cancel request takes effect here without the confirmation that GoOnUnlessCancelled
// asks for, so a device that keeps failing cannot hold up the cancel through its resends.
void TBaseHARTNetwork::ResendOrCancel()
{
    if (FOneDeviceCmdCancelRequest)
        CancelEndSingleBatch();
    else
        TransportReSend();
}

void TBaseHARTNetwork::OnSingleBatchError(TComFault aFault, const QString &aText)
{
    if (FLeaveRemotePending)
        return LeaveRemoteOutcome(nullptr);
    if (!FBatchRunning)
        return;
    const bool noAnswer = aFault == comf_NoAnswer;
    // SendLeaveRemote reads this flag after a failed batch and then sends nothing to a device that
    // did not answer.
    if (noAnswer)
        FSingleLastCMDNoAnswerError = true;
    // Only a missing answer is resent. With a limit of 3, the missing answers at counts 0 to 2 are
    // resent and the one at count 3 is reported; another fault, such as a lost port, is reported
    // at once whatever the count.
    if (TransportReSendNum() >= FMaxReSendRetryNum || !noAnswer)
        RaiseOneDeviceCmdError(aText, rt_errMode_EndError);
    else
        ResendOrCancel();
}

void TBaseHARTNetwork::OnSingleBatchErrorBySend(const QString &aText)
{
    if (FLeaveRemotePending)
        return LeaveRemoteOutcome(nullptr);
    if (!FBatchRunning)
        return;
    // The handler is told while the batch is still running. The mode passed keeps its answer from
    // being acted on, and the end follows in the next line.
    RaiseOneDeviceCmdError(aText, rt_errMode_immediately_end_process);
    EndSingleBatch(true);
}

// ============================================================ decisions

// A good frame with a success or warning code whose data the engine could not use (too short
// or malformed) is the program's refusal, not the device's: it says so, never "OK".
QString TBaseHARTNetwork::HartDeviceText(THART_Generic *aEngine)
{
    const THARTExchangeFault fault = aEngine->LastReplyFault();
    if (aEngine->ComError == cerr_UNKOWNCMD && fault.FrameError == hferr_NONE && fault.Codes.Com_Error == 0
        && !IsDefiniteRefusalCode(fault.Codes.ResponsesCMD))
        return NotUnderstoodReplyText(aEngine->FCmdReceived);
    return QStringLiteral("HART: ") + aEngine->GetLastFrameErrorStr() + QStringLiteral("\r\nDevice : ")
           + aEngine->FHARTErrorStr;
}

// Goes on to the next step unless a cancel was requested. The cancel handler may withdraw the
// request, and the step is then still taken; if it put its answer off, DecideOneDeviceCmdCancel
// takes the step later.
void TBaseHARTNetwork::GoOnUnlessCancelled()
{
    if (FOneDeviceCmdCancelRequest) {
        StopTimeOutTimer();
        AskOneDeviceCmdCancel();
        if (!FBatchRunning || FOneDeviceCmdCancelDecisionPending)
            return;
    }
    DoNextBatchStep(true);
}

void TBaseHARTNetwork::ActOnAnsweredMode(TRetryErrorMode aMode, THART_Generic *aEngine)
{
    switch (aMode) {
    case rt_errMode_OK:
    case rt_errMode_Next: GoOnUnlessCancelled(); break;
    case rt_errMode_immediately_end_process: EndSingleBatch(true); break;
    case rt_errMode_Retry: TransportReSend(); break;
    case rt_errMode_End: EndSingleBatch(false); break;
    case rt_errMode_EndError:
    case rt_errModeEndErrorAndShowErr:
        // Ending first makes the error text a notification after the end. The opposite order would
        // run the handler while the batch still counts as running.
        EndSingleBatch(true);
        RaiseOneDeviceCmdError(HartDeviceText(aEngine), rt_errMode_immediately_end_process, aEngine);
        break;
    default: EndOnIdleDecision(aMode); break;
    }
}

// Differs from ActOnAnsweredMode in that rt_errMode_EndError ends without a text, and the two
// query modes can leave the choice to the error handler.
void TBaseHARTNetwork::ActOnFailedMode(TRetryErrorMode aMode, THART_Generic *aEngine)
{
    switch (aMode) {
    case rt_errMode_OK:
    case rt_errMode_Next: GoOnUnlessCancelled(); break;
    case rt_errMode_immediately_end_process:
    case rt_errMode_EndError: EndSingleBatch(true); break;
    case rt_errMode_Retry: TransportReSend(); break;
    case rt_errMode_End: EndSingleBatch(false); break;
    case rt_errModeEndErrorAndShowErr:
        EndSingleBatch(true);
        RaiseOneDeviceCmdError(HartDeviceText(aEngine), rt_errMode_immediately_end_process, aEngine);
        break;
    case rt_errMode_EndErrorQuery: RaiseOneDeviceCmdError(HartDeviceText(aEngine), rt_errMode_EndError, aEngine); break;
    case rt_errMode_RetryIfNotUptoLimitQwery:
        // The count is compared before resending: below the limit the request is repeated without
        // asking, at the limit the error handler is asked with rt_errMode_EndError as its default.
        if (TransportReSendNum() < FMaxReSendRetryNum)
            TransportReSend();
        else
            RaiseOneDeviceCmdError(HartDeviceText(aEngine), rt_errMode_EndError, aEngine);
        break;
    default: EndOnIdleDecision(aMode); break;
    }
}

// Mode 1 passed in is a notification after the batch already ended.
void TBaseHARTNetwork::RaiseOneDeviceCmdError(const QString &aText, TRetryErrorMode aMode,
                                              const THART_Generic *aReplyEngine)
{
    // An error without a reply, such as a failed send, resets the stored fault, so the handler
    // does not find the fault of an earlier reply.
    FLastCmdFault = aReplyEngine ? aReplyEngine->LastReplyFault() : THARTExchangeFault();
    const TDeviceSimpleCMDErrorEvent handler = FOnOneDeviceCMDError;
    // With nobody to ask, the error ends the batch; if it has already ended, EndSingleBatch
    // returns at once.
    if (!handler) {
        EndSingleBatch(true);
        return;
    }
    TRetryErrorMode mode = aMode;
    handler(this, aText, FLastCmdDeviceIndex, mode);
    // Tests the mode passed in, not the handler's answer, so a notification cannot restart or
    // prolong a batch.
    if (aMode == rt_errMode_immediately_end_process || !FBatchRunning)
        return;
    if (mode == rt_errMode_DecideLater) {
        FOneDeviceCmdDecisionPending = true;
        return;
    }
    ActOnErrorDecision(mode);
}

void TBaseHARTNetwork::DecideOneDeviceCmdError(TRetryErrorMode aMode)
{
    if (!FOneDeviceCmdDecisionPending)
        return;
    // Cleared before acting, so one question takes one answer and a second call does nothing. A
    // resend that fails at once may also raise a new question, whose flag must survive.
    FOneDeviceCmdDecisionPending = false;
    if (!FBatchRunning)
        return;
    // A cancel requested while the window was deciding outranks the decision.
    if (FOneDeviceCmdCancelRequest) {
        CancelEndSingleBatch();
        return;
    }
    // Putting the decision off again would leave the batch waiting, so it counts as
    // rt_errMode_End, which ActOnErrorDecision treats as an end with error.
    ActOnErrorDecision(aMode == rt_errMode_DecideLater ? rt_errMode_End : aMode);
}

// Both end modes report an error here, unlike in ActOnAnsweredMode and ActOnFailedMode, where
// rt_errMode_End is an end without one.
void TBaseHARTNetwork::ActOnErrorDecision(TRetryErrorMode aMode)
{
    switch (aMode) {
    case rt_errMode_Retry: TransportReSend(); break;
    case rt_errMode_Next: DoNextBatchStep(true); break;
    case rt_errMode_End:
    case rt_errMode_EndError: EndSingleBatch(true); break;
    case rt_errMode_RetryClearRetryNumber:
        // The count is cleared before the resend because OnSingleBatchError compares it with the
        // limit when the outcome arrives.
        if (IHartLineTransport *line = ComEngine())
            line->ClearReSendLastFrameNum();
        TransportReSend();
        break;
    default: EndOnIdleDecision(aMode); break;
    }
}

// A decision that sends nothing and ends nothing would leave the batch busy with no
// exchange to wait for: it ends with an error instead.
void TBaseHARTNetwork::EndOnIdleDecision(TRetryErrorMode aMode)
{
    Log(QStringLiteral("SYS"),
        Format(QStringLiteral("Batch ended: decision %d leaves nothing to wait for!"), {int(aMode)},
               TFormatSettings::Invariant()),
        LogClass_Warning);
    EndSingleBatch(true);
}

void TBaseHARTNetwork::AskOneDeviceCmdCancel()
{
    if (FOneDivceCmdCancelProgress)
        return;
    if (const TDeviceSimpleCMDCancelEvent handler = FOnOneDeviceCMDCancel) {
        // Marks the time the handler is running; DeferOneDeviceCmdCancel accepts a postponement
        // only then. The handler gets the request flag by reference and can clear it to let the
        // batch go on.
        FOneDeviceCmdCancelAsking = true;
        handler(this, FLastCmdDeviceIndex, uint8_t(FAktCmdBatchIndexNum), uint8_t(FAktCmdBatchCommandNum),
                FOneDeviceCmdCancelRequest);
        FOneDeviceCmdCancelAsking = false;
    }
    if (FOneDeviceCmdCancelDecisionPending && FBatchRunning)
        return;
    FOneDeviceCmdCancelDecisionPending = false;
    if (FOneDeviceCmdCancelRequest)
        CancelEndSingleBatch();
}

// Called from inside the cancel handler to answer later through DecideOneDeviceCmdCancel. Returns
// false outside that handler or once the batch has ended, and then nothing is pending.
bool TBaseHARTNetwork::DeferOneDeviceCmdCancel()
{
    if (!FOneDeviceCmdCancelAsking || !FBatchRunning)
        return false;
    FOneDeviceCmdCancelDecisionPending = true;
    return true;
}

void TBaseHARTNetwork::DecideOneDeviceCmdCancel(bool aCancel)
{
    if (!FOneDeviceCmdCancelDecisionPending)
        return;
    FOneDeviceCmdCancelDecisionPending = false;
    if (!FBatchRunning)
        return;
    FOneDeviceCmdCancelRequest = aCancel;
    if (aCancel)
        CancelEndSingleBatch();
    else
        DoNextBatchStep(true);
}

// ============================================================ ends

void TBaseHARTNetwork::EndSingleBatch(bool error)
{
    if (!FBatchRunning)
        return;
    // Cleared before the handlers run, so a nested end call returns at once and a handler can
    // start a new batch that the test below recognises.
    FBatchRunning = false;
    FOneDeviceCmdDecisionPending = false;
    FOneDeviceCmdCancelDecisionPending = false;
    // Must come before the notifications: TransportSend refuses while an exchange is in flight,
    // and a flag left set would look like a new batch below.
    DiscardExchange();
    // In auto-repeat mode the command list stays in the engine for the next repeat.
    if (THART_Generic *engine = BatchEngine(); engine && !FAutoRepeatTimerModeAktiv)
        engine->ClearBatchList();
    // Noted before the handlers, so FinishSingleBatch can tell whether one of them has since set
    // another state.
    FEndingState = FSystemStatus;
    FEndingStopsAutoRepeat = error;
    if (const TDeviceSimpleCMDEndEvent handler = FOnOneDeviceCMDEnd)
        handler(this, error);
    DeliverToLinks(&THARTNetworkEventLinks::FOnOneDeviceCMDEnd, this, error);
    // A handler may start the next batch at once: that batch owns the line, its state
    // and flags, so nothing of this one's finish (leave-remote request, idle) follows.
    if (FBatchRunning || FExchangeInFlight) {
        Log(QStringLiteral("SYS"), QStringLiteral("The next batch started at the end of the previous one."),
            LogClass_AutoByClassName);
        return;
    }
    // Only an end with error sends the leave-remote request. If it was sent, FinishSingleBatch is
    // left to that exchange's outcome.
    if (error && SendLeaveRemote(BatchEngine(), true))
        return;
    FinishSingleBatch();
}

void TBaseHARTNetwork::CancelEndSingleBatch()
{
    if (!FBatchRunning)
        return;
    FBatchRunning = false;
    FOneDeviceCmdDecisionPending = false;
    FOneDeviceCmdCancelDecisionPending = false;
    DiscardExchange();
    ClearBatchListOf(FLastCmdDeviceIndex);
    FEndingState = FSystemStatus;
    // A cancel also stops auto-repeat; otherwise the batch would start again at the next interval.
    FEndingStopsAutoRepeat = true;
    // Copied before the notifications, so both receivers get the same numbers whatever the first
    // one changes.
    const uint8_t passed = uint8_t(FAktCmdBatchIndexNum);
    const uint8_t total = uint8_t(FAktCmdBatchCommandNum);
    DeliverToLinks(&THARTNetworkEventLinks::FOnOneDeviceCMDEndCancel, this, FLastCmdDeviceIndex, passed, total);
    if (const TDeviceSimpleCMDEndCancelEvent handler = FOnOneDeviceCMDEndCancel)
        handler(this, FLastCmdDeviceIndex, passed, total);
    // A handler may start the next batch at once: that batch owns the line, its state
    // and flags, so nothing of this one's finish (leave-remote request, idle) follows.
    if (FBatchRunning || FExchangeInFlight) {
        Log(QStringLiteral("SYS"), QStringLiteral("The next batch started at the end of the previous one."),
            LogClass_AutoByClassName);
        return;
    }
    FOneDeviceCmdInProgress = false;
    FOneDivceCmdCancelProgress = true;
    // False skips the no-answer test: after a cancel the request goes out even if an earlier
    // request of the batch went unanswered.
    if (SendLeaveRemote(BatchEngine(), false))
        return;
    FinishSingleBatch();
}

// A maker device left in remote mode by a failed or cancelled batch is sent its
// leave-remote request. The network stays busy until that exchange's one outcome.
bool TBaseHARTNetwork::SendLeaveRemote(THART_Generic *aEngine, bool aTestNoAnswer)
{
    auto *maker = qobject_cast<THART_OstGeneric *>(aEngine);
    if (!maker || maker->GetDeviceIDData().DevFactID != HARTNetworkReply_Maker || !maker->DeviceIsRemoteMode()
        || maker->GetAktRemoteModeIndex() == hartost::rmFactoryCalibration)
        return false;
    if (aTestNoAnswer && FSingleLastCMDNoAnswerError)
        return false;
    if (!maker->CancelRemote())
        return false; // nothing built, nothing sent
    // Set before sending, because TransportSend can report a failure synchronously.
    // OnSingleBatchErrorBySend must then see the flag and finish; set afterwards, it would stay
    // true with no outcome left to clear it.
    FLeaveRemotePending = true;
    TransportSend(maker->GetOutgoingFrame());
    return true;
}

// A null frame means the request failed. A reply is processed, but its result starts no retry, so
// either way the finish follows and the network does not stay busy.
void TBaseHARTNetwork::LeaveRemoteOutcome(const QByteArray *aFrame)
{
    if (THART_Generic *engine = BatchEngine(); engine && aFrame)
        TakeProcessedReply(engine->Process(*aFrame), engine);
    FinishSingleBatch();
}

void TBaseHARTNetwork::FinishSingleBatch()
{
    FLeaveRemotePending = false;
    FOneDeviceCmdInProgress = false;
    // Goes idle only if the state is still the one the batch ended in; a state set by a handler in
    // the meantime is kept.
    if (FSystemStatus == FEndingState)
        SetSystemStatus(sys_stat_IDLE);
    StopTimeOutTimer();
    // An end without error arms the next repeat; an error or a cancel stops the repetition.
    if (FEndingStopsAutoRepeat)
        StopAutoTimerRepeatMode();
    else
        ReArmAutoRepeat();
}

/*
 * Runs batches over several devices as one state machine driven by the transport's callbacks.
 * GetTagsMessage and StartMultiBatchCommandList choose the devices and enter BeginMultiRun, which
 * binds the callbacks and sends the first request. Each reply or fault then leads to the next
 * item, a resend, a question to the window or an end. FWalkOwner tells the two kinds of run apart,
 * and FBatchInProgress is tested again after handlers were called, because they may end the run.
 * EndMulti and CancelEndMulti both go through FinishMulti, which gives the line back to the single
 * batch.
 */
#include "HARTNetwork.h"

#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "Format.h"

// Batches over several devices, one exchange at a time, device after device, with
// the single batch's walk: tag reading (the identification batch of every device that
// takes part, in sys_stat_GETDevINFO) and the general batch (the batch each selected
// device's engine holds, in the caller's state). The current device is
// FLastCmdDeviceIndex, its item batchcmdindex.

namespace {
constexpr uint8_t HARTNetworkMulti_Busy = 32;
}

// A device whose id is 0 takes part only in device-id-zero mode: its long address
// would be ambiguous otherwise.
bool TBaseHARTNetwork::TakesPart(int32_t index) const
{
    const THART_Generic *engine = index >= 0 && index < FDevices.size() ? GetDevice(uint8_t(index)) : nullptr;
    return engine && (engine->GetDeviceIDData().DevID != 0 || engine->DevIDIsPossibleZeroModeOn());
}

int32_t TBaseHARTNetwork::GetNextMultiBatchDevIndex(int32_t last_dev_index) const
{
    // With ids 0, 5 and 7 and zero mode off, -1 gives index 1, 1 gives 2, and 2 gives -1, which
    // means no further device.
    for (int32_t i = last_dev_index < 0 ? 0 : last_dev_index + 1; i < FDevices.size(); ++i)
        if (TakesPart(i))
            return i;
    return -1;
}

// The general batch's next device: selected, taking part and with a batch to run.
int32_t TBaseHARTNetwork::NextGeneralDevice(int32_t last_dev_index) const
{
    for (int32_t i = GetNextMultiBatchDevIndex(last_dev_index); i >= 0; i = GetNextMultiBatchDevIndex(i))
        if (FDevices.at(i)->Selected() && !GetDevice(uint8_t(i))->IsBatchListEmpty())
            return i;
    return -1;
}

int32_t TBaseHARTNetwork::MultiTotal() const
{
    // Tag reading counts two steps per device, so 3 devices give 6, whatever the length of their
    // batches; the general batch uses the item count added up at its start.
    return FWalkOwner == walkTags ? 2 * FTagsDeviceNum : FAktCmdBatchCommandNum;
}

bool TBaseHARTNetwork::MultiBatchInProgress() const
{
    return FBatchInProgress;
}

// ============================================================ starts

void TBaseHARTNetwork::GetTagsMessage()
{
    // Auto-repeat and recording are stopped before the checks, so they stay stopped even when the
    // call is then refused or finds no devices.
    StopAutoTimerRepeatMode();
    StopRecordingAtOnce();
    if (FDevices.isEmpty())
        return;
    if (LineBusyForMultiWork()) {
        Log(QStringLiteral("ERR"), QStringLiteral("Tag reading refused: the line is busy!"), LogClass_AutoByClassName);
        return;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < FDevices.size(); ++i)
        if (TakesPart(i)) {
            GetDevice(uint8_t(i))->PrepareIdentBatch();
            ++n;
        }
    FTagsDeviceNum = n;
    // When no device takes part, the first index is -1 and BeginMultiRun reports an end with
    // error, so the caller still gets an end event.
    BeginMultiRun(sys_stat_GETDevINFO, walkTags, GetNextMultiBatchDevIndex(-1), 2 * n);
}

void TBaseHARTNetwork::StartMultiBatchCommandList(TSystemStatus sys_status)
{
    StopAutoTimerRepeatMode();
    StopRecordingAtOnce();
    if (FDevices.isEmpty())
        return;
    if (LineBusyForMultiWork()) {
        Log(QStringLiteral("ERR"), QStringLiteral("Batch refused: the line is busy!"), LogClass_AutoByClassName);
        return;
    }
    // Selected devices with 4, 0 and 3 items give a total of 7, and the walk passes over the
    // second. A total of 0 returns without any event; a larger one guarantees that
    // NextGeneralDevice finds a first device.
    int32_t total = 0;
    for (int32_t i = GetNextMultiBatchDevIndex(-1); i >= 0; i = GetNextMultiBatchDevIndex(i))
        if (FDevices.at(i)->Selected())
            total += int32_t(GetDevice(uint8_t(i))->BatchList().size());
    if (total == 0)
        return;
    FMultiBatchDevicesCmdCancelProgress = false;
    BeginMultiRun(sys_status, walkGeneral, NextGeneralDevice(-1), total);
}

// Binds the handlers and walks to the first request of aFirst; no device (-1) ends with error.
bool TBaseHARTNetwork::BeginMultiRun(TSystemStatus aState, TWalkOwner aOwner, int32_t aFirst, int32_t aTotal)
{
    if (IHartLineTransport *line = ComEngine())
        line->SetMaxRetryCount(1);
    BindComEngineHandlers({[this](const QByteArray &frame) { OnMultiReceived(frame); },
                           [this](TComFault fault, const QString &text) { OnMultiError(fault, text); },
                           [this](const QString &text) { OnMultiErrorBySend(text); }});
    // Owner and state are set before the check for a device because EndMulti reads both:
    // FinishMulti chooses the lists to clear by the owner, and the status is compared with
    // FMultiState.
    FWalkOwner = aOwner;
    FMultiState = aState;
    if (aFirst < 0) {
        EndMulti(true);
        return false;
    }
    FLastCmdDeviceIndex = uint8_t(aFirst);
    FMultiBatchLastDeviceIndex = aFirst;
    detectindex = uint8_t(aFirst);
    batchcmdindex = 0;
    FAktCmdBatchIndexNum = 0;
    FAktCmdBatchCommandNum = aTotal;
    FMultiBatchCmdDbNum = aTotal;
    FBatchStopRequest = false;
    FDevicesBatchDecisionPending = false;
    FDevicesBatchCancelDecisionPending = false;
    // Set before the start event, so that a handler can already cancel: CancelMultiBatchProgress
    // ignores calls while this is false.
    FBatchInProgress = true;
    DeliverToLinks(&THARTNetworkEventLinks::FOnDevicesBatchCMDStart, this, uint8_t(aFirst), aTotal);
    if (const TDeviceBatchCMDStartEvent handler = FOnDevicesBatchCMDStart)
        handler(this, uint8_t(aFirst), aTotal);
    SetSystemStatus(aState);
    // The general batch's leading control items: one that ends or leaves nothing to send ends with error.
    if (FBatchInProgress && aOwner == walkGeneral && !PreWalk(GetDevice(uint8_t(aFirst))->BatchList())) {
        EndMulti(true);
        return true;
    }
    if (FBatchInProgress)
        LandOn();
    return true;
}

void TBaseHARTNetwork::WalkProgress(bool aQuery)
{
    THART_Generic *engine = BatchEngine();
    if (FWalkOwner == walkDetect || !engine)
        return;
    detectindex = FLastCmdDeviceIndex;
    FMultiBatchLastDeviceIndex = FLastCmdDeviceIndex;
    FMultiBatchLastCmdIndex = batchcmdindex;
    // A query reports the command just sent, a reply the command number received.
    const auto command = uint8_t(aQuery ? engine->FCmdTransmitted : engine->FCmdReceived);
    const QString status = engine->FHARTErrorStr;
    DeliverToLinks(&THARTNetworkEventLinks::FOnDevicesBatchCMDProgress, this, aQuery, int32_t(FLastCmdDeviceIndex),
                   MultiTotal(), batchcmdindex, FAktCmdBatchIndexNum, command, status);
    if (const TDeviceBatchCMDProgressEvent handler = FOnDevicesBatchCMDProgress)
        handler(this, aQuery, FLastCmdDeviceIndex, MultiTotal(), batchcmdindex, FAktCmdBatchIndexNum, command, status);
}

// Past the end of a device's batch: item 0 of the next device, or the end.
void TBaseHARTNetwork::MultiNextDevice()
{
    if (!FBatchInProgress)
        return;
    // The general batch also passes over unselected devices and empty batches, while tag reading
    // visits every device that takes part.
    const int32_t next = FWalkOwner == walkGeneral ? NextGeneralDevice(FLastCmdDeviceIndex)
                                                   : GetNextMultiBatchDevIndex(FLastCmdDeviceIndex);
    if (next < 0) {
        EndMulti(false);
        return;
    }
    FLastCmdDeviceIndex = uint8_t(next);
    batchcmdindex = 0;
    LandOn();
}

// ============================================================ replies

void TBaseHARTNetwork::OnMultiReceived(const QByteArray &aFrame)
{
    THART_Generic *engine = BatchEngine();
    if (!FBatchInProgress || !engine)
        return;
    const TComError result = engine->Process(aFrame);
    TakeProcessedReply(result, engine);
    const TSystemStatus state = FSystemStatus;
    if (result != cerr_OK) {
        // The handlers may end the run, so FBatchInProgress is tested before the engine's reply is
        // examined for a resend.
        RaiseFrameError(engine, state);
        if (!FBatchInProgress || MultiFrameErrorResent(engine, result))
            return;
    } else {
        RaiseDeviceChanged(engine, state);
    }
    if (!FBatchInProgress)
        return;
    // Tag reading takes any other failed reply as answered; the general batch asks again.
    const bool failed = result != cerr_OK && FWalkOwner == walkGeneral;
    // A stop request is honoured only here, between two exchanges. The watchdog is stopped first,
    // so that it cannot end the run while the question is open. The answer comes back in
    // FBatchStopRequest: cleared by the handler, the run goes on.
    if (FBatchStopRequest) {
        StopTimeOutTimer();
        FDevicesBatchCancelAsking = true;
        FDevicesBatchCancelAfterFailure = failed;
        AskHandlerOrLinks(FOnDevicesBatchCMDCancel, &THARTNetworkEventLinks::FOnDevicesBatchCMDCancel, this,
                          FLastCmdDeviceIndex, MultiTotal(), batchcmdindex, FBatchStopRequest);
        FDevicesBatchCancelAsking = false;
        // The handler deferred its answer, so nothing is sent now. The run stays in progress,
        // which keeps the line busy for others, until DecideDevicesBatchCancel resumes it.
        if (FDevicesBatchCancelDecisionPending && FBatchInProgress)
            return;
        FDevicesBatchCancelDecisionPending = false;
        if (FBatchStopRequest) {
            CancelEndMulti();
            return;
        }
    }
    MultiGoOnAfterReply(failed);
}

void TBaseHARTNetwork::MultiGoOnAfterReply(bool aFailed)
{
    THART_Generic *engine = BatchEngine();
    if (aFailed && engine) {
        WalkProgress(false);
        // With a limit of 3, a failed reply is resent while the counter is 0, 1 or 2 and raised as
        // an error at 3. A refusal is raised at once, since asking again would bring the same
        // answer.
        if (TransportReSendNum() < FMaxReSendRetryNum && !ReplyIsRefusal(engine))
            TransportReSend();
        else
            RaiseDevicesBatchError(HartDeviceText(engine), FLastCmdDeviceIndex, rt_errMode_EndError, engine);
        return;
    }
    DoNextBatchStep(true);
}

bool TBaseHARTNetwork::DeferDevicesBatchCancel()
{
    // Deferring works only from inside the cancel question; at another time there is no open
    // question, and false tells the caller so.
    if (!FDevicesBatchCancelAsking || !FBatchInProgress)
        return false;
    FDevicesBatchCancelDecisionPending = true;
    return true;
}

void TBaseHARTNetwork::DecideDevicesBatchCancel(bool aCancel)
{
    if (!FDevicesBatchCancelDecisionPending)
        return;
    FDevicesBatchCancelDecisionPending = false;
    if (!FBatchInProgress)
        return;
    FBatchStopRequest = aCancel;
    if (aCancel)
        CancelEndMulti();
    else
        MultiGoOnAfterReply(FDevicesBatchCancelAfterFailure);
}

// A damaged (or, in tag reading, busy) reply is asked again below the limit, and
// reported at it. True when the reply was dealt with here.
bool TBaseHARTNetwork::MultiFrameErrorResent(THART_Generic *aEngine, TComError aResult)
{
    const THART_FRAMERROR frameError = aEngine->GetLastFrameError();
    const bool busy = FWalkOwner == walkTags && frameError == hferr_NONE
                      && aEngine->LastResponseCodes().ResponsesCMD == HARTNetworkMulti_Busy;
    // False leaves the reply to OnMultiReceived, which goes on with the next item in tag reading
    // and treats it as failed in the general batch. A busy reply in the general batch takes that
    // second way.
    if (aResult != cerr_FRAMEERROR || !(frameError == hferr_CRC || frameError == hferr_LEN || busy))
        return false;
    if (TransportReSendNum() < FMaxReSendRetryNum) {
        MultiResendOrCancel();
        return true;
    }
    RaiseDevicesBatchError(QStringLiteral("Error!\r\nHART: ") + HARTFrameErrorStr(frameError)
                               + QStringLiteral("\r\nDevice : ") + aEngine->FHARTErrorStr,
                           FLastCmdDeviceIndex, rt_errMode_End, aEngine);
    return true;
}

void TBaseHARTNetwork::MultiResendOrCancel()
{
    // On a damaged reply a standing stop request ends the run without asking the cancel question.
    if (FBatchStopRequest)
        CancelEndMulti();
    else
        TransportReSend();
}

void TBaseHARTNetwork::OnMultiError(TComFault aFault, const QString &aText)
{
    if (!FBatchInProgress)
        return;
    const TFormatSettings &fs = TFormatSettings::Invariant();
    // Any fault other than a missing answer ends the run, whatever the window replies.
    if (aFault != comf_NoAnswer) {
        Log(QStringLiteral("ERR"),
            QStringLiteral("Error: ") + aText + Format(QStringLiteral("(%d device), process end!"), {FLastCmdDeviceIndex}, fs),
            LogClass_AutoByClassName);
        RaiseDevicesBatchError(QStringLiteral("Error: ") + aText, FLastCmdDeviceIndex,
                               rt_errMode_immediately_end_process);
        return;
    }
    if (FBatchStopRequest) {
        CancelEndMulti();
        return;
    }
    // The general batch repeats an unanswered request by itself up to the limit before it asks;
    // tag reading asks at the first missing answer, with Retry as the proposal.
    if (FWalkOwner == walkGeneral && TransportReSendNum() < FMaxReSendRetryNum) {
        TransportReSend();
        return;
    }
    RaiseDevicesBatchError(QStringLiteral("Error: ") + aText + Format(QStringLiteral("\r\nDevice: %d"),
                                                                      {FLastCmdDeviceIndex}, fs),
                           FLastCmdDeviceIndex, rt_errMode_Retry);
}

void TBaseHARTNetwork::OnMultiErrorBySend(const QString &aText)
{
    if (!FBatchInProgress)
        return;
    const QString text = QStringLiteral("Fatal error! Error: ") + aText;
    Log(QStringLiteral("ERR"), text, LogClass_AutoByClassName);
    RaiseDevicesBatchError(text, FLastCmdDeviceIndex, rt_errMode_immediately_end_process);
}

// The window decides on a proposal; a proposal of rt_errMode_immediately_end_process
// ends whatever the answer. Only Retry and Next go on: any other answer ends with
// error, so the batch never stays busy with nothing in flight.
void TBaseHARTNetwork::RaiseDevicesBatchError(const QString &aText, uint8_t aDevice, TRetryErrorMode aMode,
                                              const THART_Generic *aReplyEngine)
{
    // Stored before the handlers are called, so that they can read the cause. Without a reply
    // engine an empty fault replaces the one left by an earlier error.
    FLastCmdFault = aReplyEngine ? aReplyEngine->LastReplyFault() : THARTExchangeFault();
    TRetryErrorMode mode = aMode;
    if (!AskHandlerOrLinks(FOnDevicesBatchCMDError, &THARTNetworkEventLinks::FOnDevicesBatchCMDError, this, aText,
                           aDevice, mode)) {
        EndMulti(true);
        return;
    }
    if (!FBatchInProgress)
        return;
    if (aMode == rt_errMode_immediately_end_process) {
        EndMulti(true);
        return;
    }
    // Text and device are kept because the answer comes in a later call, DecideDevicesBatchError.
    // Until then nothing is in flight and the run counts as in progress.
    if (mode == rt_errMode_DecideLater) {
        FDevicesBatchDecisionPending = true;
        FPendingBatchErrorText = aText;
        FPendingBatchErrorDevice = aDevice;
        return;
    }
    ActOnDevicesBatchDecision(mode, aText, aDevice);
}

void TBaseHARTNetwork::DecideDevicesBatchError(TRetryErrorMode aMode)
{
    if (!FDevicesBatchDecisionPending)
        return;
    FDevicesBatchDecisionPending = false;
    if (!FBatchInProgress)
        return;
    // A stop request that still stands wins over the late answer, even over Retry.
    if (FBatchStopRequest) {
        CancelEndMulti();
        return;
    }
    ActOnDevicesBatchDecision(aMode, FPendingBatchErrorText, FPendingBatchErrorDevice);
}

void TBaseHARTNetwork::ActOnDevicesBatchDecision(TRetryErrorMode aMode, const QString &aText, uint8_t aDevice)
{
    const TFormatSettings &fs = TFormatSettings::Invariant();
    if (aMode == rt_errMode_Retry) {
        Log(QStringLiteral("ERR"),
            QStringLiteral("Error: ") + aText + Format(QStringLiteral("(%d device), retry..."), {aDevice}, fs),
            LogClass_AutoByClassName);
        TransportReSend();
    } else if (aMode == rt_errMode_Next) {
        Log(QStringLiteral("ERR"),
            QStringLiteral("Error: ") + aText + Format(QStringLiteral("(%d device), go to next..."), {aDevice}, fs),
            LogClass_AutoByClassName);
        // Next gives up the rest of this device's batch, not just the failed item. If device 2 of
        // 0 to 3 fails at item 1 of 5, the walk goes on at item 0 of device 3. After the last
        // device the run ends without error.
        MultiNextDevice();
    } else {
        EndMulti(true);
    }
}

// ============================================================ ends

void TBaseHARTNetwork::CancelMultiBatchProgress()
{
    if (!FBatchInProgress)
        return;
    const THART_Generic *engine = GetDevice(FLastCmdDeviceIndex);
    // An engine can forbid the abort of its batch; the request is then dropped, not remembered for
    // the next device.
    if (engine && engine->FDisableAbortBatchListProcess)
        return;
    // (while its cancel question waits for the answer, that answer decides)
    if (FDevicesBatchCancelDecisionPending)
        return;
    // The exchange in flight is not cut off: the flag is read when its reply or fault arrives, and
    // the watchdog is armed for the wait.
    FBatchStopRequest = true;
    if (FDevicesBatchDecisionPending) {
        // Nothing is in flight that could honour the cancel.
        FDevicesBatchDecisionPending = false;
        CancelEndMulti();
        return;
    }
    ArmTimeOutTimer();
}

void TBaseHARTNetwork::EndMultiBatchByTimeOut()
{
    if (!FBatchInProgress)
        return;
    DiscardExchange();
    // A run ended this way raises the normal end event without error, not the cancel event.
    EndMulti(false);
}

void TBaseHARTNetwork::EndMulti(bool error)
{
    // Finishing first means that listeners find the single batch's handlers bound and may bind
    // their own. FSystemStatus is reset only after them, so while it still holds the run's state,
    // LineBusyForMultiWork refuses a new scan or multi-device batch started from the end event.
    FinishMulti();
    DeliverToLinks(&THARTNetworkEventLinks::FOnDevicesBatchCMDEnd, this, error);
    if (const TDeviceBatchCMDEndEvent handler = FOnDevicesBatchCMDEnd)
        handler(this, error);
    // If a listener has set another state, it must not be overwritten with idle.
    if (FSystemStatus == FMultiState)
        SetSystemStatus(sys_stat_IDLE);
    StopTimeOutTimer();
}

void TBaseHARTNetwork::CancelEndMulti()
{
    // Read before FinishMulti, which zeroes the item index and the counts and resets the owner;
    // taken afterwards, item and total would both be 0.
    const uint8_t device = FLastCmdDeviceIndex;
    const uint8_t item = batchcmdindex;
    const int32_t total = MultiTotal();
    const bool general = FWalkOwner == walkGeneral;
    FinishMulti();
    if (general)
        FMultiBatchDevicesCmdCancelProgress = true;
    DeliverToLinks(&THARTNetworkEventLinks::FOnDevicesBatchCMDEndCancel, this, device, total, item);
    if (const TDeviceBatchCMDEndCancelEvent handler = FOnDevicesBatchCMDEndCancel)
        handler(this, device, total, item);
    if (FSystemStatus == FMultiState)
        SetSystemStatus(sys_stat_IDLE);
    StopTimeOutTimer();
}

// Clears the batch lists the run used and hands the line back to the single batch.
void TBaseHARTNetwork::FinishMulti()
{
    // The exchange is dropped before the lists are cleared and the handlers rebound, so that a
    // late reply to this run does not reach the single batch.
    DiscardExchange();
    const bool general = FWalkOwner == walkGeneral;
    // Tag reading clears the list of every device, selected or not. The general batch clears only
    // selected ones, so a batch prepared on an unselected device survives the run.
    for (int32_t i = 0; i < FDevices.size(); ++i)
        if (!general || FDevices.at(i)->Selected())
            if (THART_Generic *engine = GetDevice(uint8_t(i)))
                engine->ClearBatchList();
    FWalkOwner = walkSingle;
    BindSingleBatchHandlers();
    FBatchInProgress = false;
    FBatchStopRequest = false;
    FDevicesBatchDecisionPending = false;
    FDevicesBatchCancelDecisionPending = false;
    detectindex = 0;
    batchcmdindex = 0;
    FAktCmdBatchIndexNum = 0;
    FAktCmdBatchCommandNum = 0;
    FMultiBatchCmdDbNum = 0;
    FMultiBatchLastDeviceIndex = 0;
    FMultiBatchLastCmdIndex = 0;
}

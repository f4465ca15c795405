/*
 * Records one device by walking a copy of its command list round and round, one request in flight
 * at a time. A start fills FRecordingCmdList through PrepareRecording and then sends at once,
 * waits for a trigger or is suspended. RecordingStep passes control items and separators until
 * SendRecordingItem sends a request, and the outcome methods advance the position and call it
 * again. EndRecording resets the shared state and returns the transport, in some cases after one
 * last leave-remote exchange. Event handlers and batch functions may end the recording, so
 * FRecordingProgress is tested again after many of these calls.
 */
#include "HARTNetwork.h"

#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "HARTOstGeneric.h"

#include <QTimer>

// Recording: starts, the cyclic walk over the command list, replies and errors, stop
// and end. Suspension, the idle check and resumption of a silent recording are in
// HARTNetworkRecordingSuspend.cpp.

namespace {
constexpr uint16_t HARTNetworkRecording_LockedDeviceType = 236;
constexpr uint8_t HARTNetworkRecording_Busy = 32;

// Tells whether the network status belongs to a recording: it gates the transmit count, and
// FinishEndRecording resets only such a status to idle.
bool HARTNetworkRecording_IsRecordingState(TSystemStatus s)
{
    return s == sys_stat_RecordingNormalMode || s == sys_stat_RecordingSilentMode;
}
} // namespace

THART_Generic *TBaseHARTNetwork::RecordingEngine() const
{
    // The stored index is checked against the present device count, so a device that has gone
    // gives null and not an invalid lookup.
    return FRecordingDevIndexID >= 0 && FRecordingDevIndexID < GetDeviceCount() ? GetDevice(uint8_t(FRecordingDevIndexID))
                                                                                : nullptr;
}

void TBaseHARTNetwork::LogRecording(const QString &aText)
{
    THART_Generic *engine = RecordingEngine();
    Log(QStringLiteral("SYS"),
        aText + QStringLiteral(" [Device: ") + (engine ? DeviceIdText(engine) : QString()) + QLatin1Char(']'),
        LogClass_AutoByClassName);
}

void TBaseHARTNetwork::ReportRecording(TRecordingState aState, int32_t aCmd)
{
    // The state is stored before the events, so handlers see the new one.
    // StartRecordingStartTrigger later reads it to tell whether a recording is waiting for its
    // start.
    FRecordingState = aState;
    DeliverToLinks(&THARTNetworkEventLinks::FOnRecordingProgress, this, FRecordingDevIndexID, aCmd, aState,
                   FRecordingMode);
    if (const TRecordingProgressEvent handler = FOnRecordingProgress)
        handler(this, FRecordingDevIndexID, aCmd, aState, FRecordingMode);
}

void TBaseHARTNetwork::BindRecordingHandlers()
{
    // All three kinds of outcome are bound together; EndRecording puts the single-batch handlers
    // back.
    BindComEngineHandlers({[this](const QByteArray &frame) { OnRecordingReceived(frame); },
                           [this](TComFault fault, const QString &text) { OnRecordingError(fault, text); },
                           [this](const QString &text) { OnRecordingErrorBySend(text); }});
}

// ============================================================ starts

// Common to both starts; false (and nothing changed that outlives the call) when refused.
bool TBaseHARTNetwork::PrepareRecording(int32_t aRecordingMode, int32_t aRecordingOptions, int32_t aDevIndexID)
{
    // One recording at a time: a running one refuses another before any of its fields are touched.
    if (FRecordingProgress || aDevIndexID < 0 || aDevIndexID >= GetDeviceCount())
        return false;
    TDev_HartGeneric *controller = GetDevice_(uint8_t(aDevIndexID));
    THART_Generic *engine = controller ? controller->DeviceHARTEngine() : nullptr;
    if (!engine || !controller->IsDeviceHasRecordingMode())
        return false;
    StopAutoTimerRepeatMode();
    // A normal recording takes the line over: it waits for no one, so it may not start
    // while another exchange or operation holds the line.
    if (aRecordingMode == RecordingMode_Normal
        && (FExchangeInFlight || FLeaveRemotePending || FSystemStatus != sys_stat_IDLE))
        return false;
    // Clears what an earlier recording left, above all the stop request and the first-cycle flag,
    // which would otherwise act on the new one.
    FRecordingState = rec_stat_NotDefined;
    FRecordingStatus = FRecordingStatusBeforeSuspend = rstatus_NotDefined;
    FRecordingMode = aRecordingMode;
    FRecordingOptions = aRecordingOptions;
    FRecordingDevIndexID = aDevIndexID;
    FRecordingCmdIndex = 0;
    FRecordingStopRequest = FRecordingFirstCycleEnd = FRecordingSuspended = FRecordingProgressReally = false;
    FRecordingStepsWithoutSend = 0;

    // The engine writes the recording commands into its own batch list. They are copied to
    // FRecordingCmdList and the engine's list is emptied, so the recording's walk does not depend
    // on that list later.
    engine->PrepareRecordingCMDBatch(aRecordingMode, aRecordingOptions);
    FRecordingCmdList->Clear();
    for (const TBatchListItem &item : engine->BatchList())
        FRecordingCmdList->AddNewCmdItem()->AssignFrom(item);
    engine->ClearBatchList();
    const int32_t count = FRecordingCmdList->GetCount();

    if (aRecordingMode == RecordingMode_Normal) {
        if (count == 0)
            return false;
        // A control item at the head decides where a normal recording starts: bcNext gives 1,
        // bcSkipNext gives 2, any other answer refuses the start. With a list of 2 items
        // bcSkipNext also refuses, because position 2 is past the end.
        int32_t first = 0;
        if (const TRecordingBatchListItem *item = FRecordingCmdList->GetItem(0); item->IsControlItem()) {
            const auto control = item->FContAnswFnc;
            const uint8_t r = control();
            first = r == hartbatch::bcNext ? 1 : r == hartbatch::bcSkipNext ? 2 : count;
        }
        if (first >= count) {
            FRecordingCmdList->Clear();
            return false;
        }
        FRecordingCmdIndex = uint8_t(first);
        if (IHartLineTransport *line = ComEngine())
            line->SetMaxRetryCount(uint8_t(FRecordingMaxErrRetry));
        // A normal recording takes the transport here. The silent mode binds nothing yet, as
        // another operation may still be using the line; SendNextRecordingCommand does it when its
        // turn comes.
        BindRecordingHandlers();
    } else if (aRecordingMode == RecordingMode_SilentBackground) {
        if (count == 0)
            return false;
    } else {
        FRecordingCmdList->Clear();
        return false;
    }
    // Set last, so a refused start never counts as a running recording.
    FRecordingProgress = true;
    return true;
}

bool TBaseHARTNetwork::StartRecordingNow(int32_t aRecordingMode, int32_t aRecordingOptions, int32_t aDevIndexID)
{
    // A recording already running counts as success, whatever mode or device was asked for.
    if (FRecordingProgress)
        return true;
    if (!PrepareRecording(aRecordingMode, aRecordingOptions, aDevIndexID))
        return false;
    if (FRecordingMode == RecordingMode_Normal) {
        FRecordingStatus = rstatus_NormalNow;
        // State, system status and log are settled before the start events, so handlers find the
        // recording under way.
        ReportRecording(rec_stat_StartNormalMode, FRecordingCmdIndex);
        SetSystemStatus(sys_stat_RecordingNormalMode);
        LogRecording(QStringLiteral("Start recording (Normal Mode)..."));
        DeliverToLinks(&THARTNetworkEventLinks::FOnRecordingStart, this, FRecordingMode);
        if (const TRecordingStartEvent handler = FOnRecordingStart)
            handler(this, FRecordingMode);
        // A start handler may already have stopped the recording; then nothing is sent.
        if (FRecordingProgress)
            RecordingStep();
        return true;
    }
    FRecordingStatus = rstatus_SilentNow;
    ReportRecording(rec_stat_StartSilentBackgroundMode, FRecordingCmdIndex);
    LogRecording(QStringLiteral("Start recording (Silent Backgroung Mode)..."));
    DeliverToLinks(&THARTNetworkEventLinks::FOnRecordingStart, this, FRecordingMode);
    if (const TRecordingStartEvent handler = FOnRecordingStart)
        handler(this, FRecordingMode);
    // The silent mode sends from here only with suspension enabled and an idle network. If the
    // network is busy, it begins suspended instead of competing for the line.
    if (FRecordingProgress && FRecordingEnabledSuspendMode) {
        if (!NetworkIdleForRecording() || FRecordingSuspended) {
            SuspendAtStart();
        } else {
            SetSystemStatus(sys_stat_RecordingSilentMode);
            // Starts from the head again; SendNextRecordingCommand evaluates a leading control
            // item itself.
            FRecordingCmdIndex = 0;
            SendNextRecordingCommand();
        }
    }
    return true;
}

bool TBaseHARTNetwork::StartRecordingAndWaitStartTrigger(int32_t aRecordingMode, int32_t aRecordingOptions,
                                                         int32_t aDevIndexID)
{
    if (FRecordingProgress)
        return true;
    if (!PrepareRecording(aRecordingMode, aRecordingOptions, aDevIndexID))
        return false;
    if (FRecordingMode == RecordingMode_SilentBackground) {
        FRecordingStatus = rstatus_SilentWaitStartTime;
        LogRecording(QStringLiteral("Start recording (Silent Backgroung Mode) - Wait start date!"));
        if (const TRecordingStartEvent handler = FOnRecordingStartButWaitStartTriggerSignal)
            handler(this, FRecordingMode);
        // This report stores the waiting state that StartRecordingStartTrigger requires, and is
        // left out if the handler has ended the recording.
        if (FRecordingProgress)
            ReportRecording(rec_stat_SilentModeWaitStartTrigger, FRecordingCmdIndex);
    } else {
        // Nothing is sent before the trigger, though list, position and transport handlers are
        // already prepared.
        FRecordingStatus = rstatus_NormalWaitStartTime;
        SetSystemStatus(sys_stat_RecordingNormalMode); // the line is reserved while waiting
        LogRecording(QStringLiteral("Start recording (Normal Mode) - Wait start date!"));
        if (const TRecordingStartEvent handler = FOnRecordingStartButWaitStartTriggerSignal)
            handler(this, FRecordingMode);
        if (FRecordingProgress)
            ReportRecording(rec_stat_NormalModeWaitStartTrigger, FRecordingCmdIndex);
    }
    return true;
}

bool TBaseHARTNetwork::StartRecordingStartTrigger(int32_t aDevIndexID)
{
    // A suspended recording may be triggered too, besides the two waiting states.
    const bool armed = FRecordingState == rec_stat_NormalModeWaitStartTrigger
                       || FRecordingState == rec_stat_SilentModeWaitStartTrigger || FRecordingState == rec_stat_Suspended;
    if (!FRecordingProgress || aDevIndexID != FRecordingDevIndexID || !armed) {
        // A trigger for another device, or while no start is awaited, ends the running recording
        // without the error flag and returns false.
        if (FRecordingProgress)
            EndRecording(false);
        return false;
    }
    if (FRecordingMode == RecordingMode_SilentBackground) {
        FRecordingStatus = rstatus_SilentStartAtTime;
        ReportRecording(rec_stat_StartSilentBackgroundMode, FRecordingCmdIndex);
        LogRecording(QStringLiteral("Start recording (Silent Backgroung Mode) - Timer triggered!"));
        DeliverToLinks(&THARTNetworkEventLinks::FOnRecordingStart, this, FRecordingMode);
        if (const TRecordingStartEvent handler = FOnRecordingStart)
            handler(this, FRecordingMode);
        if (FRecordingProgress && FRecordingEnabledSuspendMode) {
            // The same choice as in StartRecordingNow: send at once on an idle network, otherwise
            // begin suspended.
            if (NetworkIdleForRecording() && !FRecordingSuspended) {
                SetSystemStatus(sys_stat_RecordingSilentMode);
                FRecordingCmdIndex = 0;
                SendNextRecordingCommand();
            } else {
                SuspendAtStart();
            }
        }
        return true;
    }
    FRecordingStatus = rstatus_NormalStartAtTime;
    ReportRecording(rec_stat_StartNormalMode, FRecordingCmdIndex);
    SetSystemStatus(sys_stat_RecordingNormalMode);
    LogRecording(QStringLiteral("Start recording (Normal Mode) - Timer triggered!"));
    DeliverToLinks(&THARTNetworkEventLinks::FOnRecordingStart, this, FRecordingMode);
    if (const TRecordingStartEvent handler = FOnRecordingStart)
        handler(this, FRecordingMode);
    // The position still comes from PrepareRecording, past a leading control item, so that item is
    // not asked twice.
    if (FRecordingProgress)
        RecordingStep();
    return true;
}

// ============================================================ the walk

void TBaseHARTNetwork::SendNextRecordingCommand()
{
    // Retry limit and handlers are set on each call, because the line may have served other
    // operations since the recording last used it.
    if (IHartLineTransport *line = ComEngine())
        line->SetMaxRetryCount(uint8_t(FRecordingMaxErrRetry));
    BindRecordingHandlers();
    const int32_t count = FRecordingCmdList->GetCount();
    if (const TRecordingBatchListItem *item = FRecordingCmdList->GetItem(FRecordingCmdIndex); item && item->IsControlItem()) {
        const auto control = item->FContAnswFnc;
        // The control item is asked anew, so the device's present state decides. Here an answer
        // other than bcNext or bcSkipNext ends the recording normally instead of refusing a start.
        const uint8_t r = control();
        if (!FRecordingProgress)
            return;
        const int32_t next = r == hartbatch::bcNext       ? FRecordingCmdIndex + 1
                             : r == hartbatch::bcSkipNext ? FRecordingCmdIndex + 2
                                                          : count;
        if (next >= count) {
            FRecordingCmdList->Clear();
            EndRecording(false);
            return;
        }
        FRecordingCmdIndex = uint8_t(next);
    }
    // Marks that the recording now holds the transport; EndRecording gives the line back in silent
    // mode only if this is set.
    FRecordingProgressReally = true;
    // A stop asked for in the meantime is honoured before anything is sent.
    if (FRecordingStopRequest) {
        EndRecording(false);
        return;
    }
    FRecordingStepsWithoutSend = 0;
    RecordingStep();
}

// After the last item the list starts again; the first time, the first pass is reported.
void TBaseHARTNetwork::AdvanceRecordingItem()
{
    // In a list of 5 items position 3 leads to 4, and 4 leads back to 0.
    const int32_t next = FRecordingCmdIndex + 1;
    if (next < FRecordingCmdList->GetCount()) {
        FRecordingCmdIndex = uint8_t(next);
        return;
    }
    FRecordingCmdIndex = 0;
    // The end of a pass is announced once per recording; later rounds wrap silently.
    if (FRecordingFirstCycleEnd)
        return;
    FRecordingFirstCycleEnd = true;
    DeliverToLinks(&THARTNetworkEventLinks::FOnRecordingFirstCycleEnd, this);
    if (const TRecordingFirstCycleEndEvent handler = FOnRecordingFirstCycleEnd)
        handler(this);
}

// Past the next separator (its function called). Without a separator after it the
// item is in the last group, which goes on at the start of the list.
void TBaseHARTNetwork::JumpRecordingItem()
{
    const int32_t count = FRecordingCmdList->GetCount();
    for (int32_t s = FRecordingCmdIndex + 1; s < count; ++s) {
        const TRecordingBatchListItem *item = FRecordingCmdList->GetItem(s);
        if (!item->IsSeparatorItem())
            continue;
        const auto separator = item->FSeparatorCFnc;
        separator();
        // The position is put on the separator and then advanced, so a separator at the very end
        // wraps to the start and counts as a finished pass. From position 2 with a separator at 5
        // in a list of 6 items, the walk goes on at 0.
        FRecordingCmdIndex = uint8_t(s);
        AdvanceRecordingItem();
        return;
    }
    // Set to the last item so that the advance wraps to 0; the lower bound keeps an empty list
    // from giving -1.
    FRecordingCmdIndex = uint8_t(std::max(count - 1, 0));
    AdvanceRecordingItem();
}

// A list whose walk goes round without a request to send (nothing builds, or control
// items keep moving on) ends instead of spinning.
bool TBaseHARTNetwork::RecordingWalkStalled()
{
    // With 4 items the limit is 10, so the eleventh step without a request ends the recording.
    // That leaves room for about two rounds in which control items may still change their answer.
    if (++FRecordingStepsWithoutSend <= 2 * FRecordingCmdList->GetCount() + 2)
        return false;
    Log(QStringLiteral("ERR"), QStringLiteral("Recording: no request to send!"), LogClass_AutoByClassName);
    // Ended before the error is raised, so the handlers find no recording running.
    EndRecording(true);
    RaiseRecordingError(QStringLiteral("No request to send!"));
    return true;
}

void TBaseHARTNetwork::RecordingStep()
{
    while (FRecordingProgress) {
        // Counted on each pass of the loop; SendRecordingItem sets the number back to 0 once it
        // has a frame to send.
        if (RecordingWalkStalled())
            return;
        const TRecordingBatchListItem *item = FRecordingCmdList->GetItem(FRecordingCmdIndex);
        // A position without an item cannot be continued from, so this ends the recording as an
        // error.
        if (!item) {
            EndRecording(true);
            return;
        }
        if (item->IsSeparatorItem()) {
            // A separator met in sequence is only stepped over; its function is called when
            // JumpRecordingItem lands on it.
            AdvanceRecordingItem();
            continue;
        }
        if (!item->IsControlItem()) {
            SendRecordingItem();
            return;
        }
        // Called through a copy, so the function stays alive even if it ends the recording and the
        // list is cleared.
        const auto control = item->FContAnswFnc;
        const uint8_t r = control();
        if (!FRecordingProgress)
            return;
        switch (r) {
        case hartbatch::bcNext: AdvanceRecordingItem(); break;
        case hartbatch::bcSkipNext:
            // Two single advances instead of adding 2, so the wrap is right: from position 4 of 5
            // items the walk reaches 0 and then 1.
            AdvanceRecordingItem();
            AdvanceRecordingItem();
            break;
        case hartbatch::bcJumpPastSeparator: JumpRecordingItem(); break;
        // The deliberate end carries no error flag, unlike an unexpected answer below.
        case hartbatch::bcEnd: EndRecording(false); return;
        default: // nothing would ever be sent again: end rather than hang
            EndRecording(true);
            return;
        }
    }
}

void TBaseHARTNetwork::SkipRecordingGroup()
{
    // After a failure the rest of the group is left out, as its requests follow the one that
    // failed. An empty list has nowhere to jump to and ends the recording.
    if (FRecordingCmdList->GetCount() == 0) {
        EndRecording(true);
        return;
    }
    JumpRecordingItem();
    RecordingStep();
}

// Builds and sends the current item. A request that cannot be built is not sent (no
// stale frame goes out): its group is skipped as after an error.
void TBaseHARTNetwork::SendRecordingItem()
{
    THART_Generic *engine = RecordingEngine();
    const TRecordingBatchListItem *item = FRecordingCmdList->GetItem(FRecordingCmdIndex);
    if (!engine || !item) {
        EndRecording(true);
        return;
    }
    // Emptied first, so that an empty frame after the query really means this item has nothing to
    // send.
    engine->ClearOutgoing();
    const auto query = item->FQueryFnc;
    if (!query || !query()) {
        const QString reason = query ? engine->GetLastQueryErrorStr() : QString();
        Log(QStringLiteral("ERR"),
            QStringLiteral("Recording request not built: ") + (reason.isEmpty() ? QStringLiteral("?") : reason),
            LogClass_AutoByClassName);
        // The query function itself may have ended the recording, and then no group is skipped.
        if (FRecordingProgress)
            SkipRecordingGroup();
        return;
    }
    if (!FRecordingProgress)
        return;
    // Held in a local, so the bytes sent are those just built even if a progress handler changes
    // the engine's outgoing data.
    const QByteArray frame = engine->GetOutgoingFrame();
    if (frame.isEmpty()) { // nothing to send for this item: it passes as answered
        // This calls back into RecordingStep and so nests; RecordingWalkStalled limits the depth
        // when no item has anything to send.
        AdvanceRecordingItem();
        RecordingStep();
        return;
    }
    FRecordingStepsWithoutSend = 0;
    FRecordingProgressReally = true;
    FSingleLastCMDNoAnswerError = false;
    FLastCmdDeviceIndex = uint8_t(FRecordingDevIndexID);
    // Transmissions are counted only in normal mode with the option on, and only while the system
    // status is a recording one.
    if (FCountTxRxWhileRecordingOn && FRecordingMode == RecordingMode_Normal
        && HARTNetworkRecording_IsRecordingState(FSystemStatus))
        engine->IncTxCount();
    ReportRecording(rec_stat_CmdQwery, engine->FCmdTransmitted);
    // The progress handlers may stop the recording, and its request must then not go out.
    if (!FRecordingProgress)
        return;
    LogSending(engine);
    TransportSend(frame);
}

// ============================================================ outcomes

void TBaseHARTNetwork::RaiseRecordingError(const QString &aText)
{
    DeliverToLinks(&THARTNetworkEventLinks::FOnRecordingError, this, aText);
    if (const TRecordingErrorEvent handler = FOnRecordingError)
        handler(this, aText);
}

// A maker device in its manual menu, or a busy device of type 236.
bool TBaseHARTNetwork::RecordingManualMenuLock(THART_Generic *aEngine)
{
    // Devices of this class are judged by their own manual-mode flag; for others the type number
    // and a busy reply must both match.
    const auto *maker = qobject_cast<THART_OstGeneric *>(aEngine);
    const bool locked = maker ? maker->DeviceIsManualMode()
                              : aEngine->GetDeviceIDData().DevTypeID == HARTNetworkRecording_LockedDeviceType
                                    && aEngine->LastResponseCodes().ResponsesCMD == HARTNetworkRecording_Busy;
    if (!locked)
        return false;
    // Read before EndRecording, which may set the status to idle; the frame error is to be
    // reported under the status in which the reply came.
    const TSystemStatus state = FSystemStatus;
    EndRecording(true);
    RaiseRecordingError(ManualMenuLockText());
    RaiseFrameError(aEngine, state);
    return true;
}

void TBaseHARTNetwork::RecordingGoOnAfterError()
{
    if (!FRecordingProgress)
        return;
    // A pending stop is honoured first. A suspended recording sends nothing and keeps its
    // position.
    if (FRecordingStopRequest)
        EndRecording(false);
    else if (!FRecordingSuspended)
        SkipRecordingGroup();
}

// Processes a reply and chooses the next step: end on a manual menu lock or stop request, repeat
// an indexed item, go on to the next item, resend after a damaged reply, or skip the group after
// other errors.
void TBaseHARTNetwork::OnRecordingReceived(const QByteArray &aFrame)
{
    THART_Generic *engine = RecordingEngine();
    if (!FRecordingProgress || !engine)
        return;
    if (FCountTxRxWhileRecordingOn && FRecordingMode == RecordingMode_Normal)
        engine->IncRxCount();
    const TComError result = engine->Process(aFrame);
    TakeProcessedReply(result, engine);
    // Checked before the result is looked at, because the lock ends the recording even if the
    // reply itself was good.
    if (RecordingManualMenuLock(engine))
        return;
    // Taken before the events below, so both kinds of report carry the status valid at the time of
    // the reply.
    const TSystemStatus state = FSystemStatus;
    if (result == cerr_OK) {
        ReportRecording(rec_stat_CmdAnswer, engine->FCmdReceived);
        RaiseDeviceChanged(engine, state);
        if (!FRecordingProgress)
            return;
        if (FRecordingStopRequest) {
            EndRecording(false);
            return;
        }
        // The position stays on the answered item; neither its index function nor an advance is
        // run while suspended.
        if (FRecordingSuspended)
            return;
        const TRecordingBatchListItem *item = FRecordingCmdList->GetItem(FRecordingCmdIndex);
        if (item && item->FIndexFnc && !item->IsControlItem() && !item->IsSeparatorItem()) {
            const auto indexFnc = item->FIndexFnc;
            // While the index function has more to send, the same item is built again for its next
            // index; only IndexDone lets the walk advance.
            if (indexFnc() != hartbatch::IndexDone) {
                if (FRecordingProgress)
                    SendRecordingItem();
                return;
            }
        }
        AdvanceRecordingItem();
        RecordingStep();
        return;
    }
    ReportRecording(rec_stat_CmdAnswerButError, engine->FCmdReceived);
    RaiseFrameError(engine, state);
    if (!FRecordingProgress)
        return;
    const THART_FRAMERROR frameError = engine->GetLastFrameError();
    const bool damaged = frameError == hferr_CRC || frameError == hferr_LEN || engine->LastResponseCodes().Com_Error != 0;
    // A damaged reply makes the transport repeat the last frame without building it again. With a
    // limit of 3 this happens at resend numbers 0, 1 and 2; at 3 the group is skipped instead.
    if (result == cerr_FRAMEERROR && damaged && TransportReSendNum() < FRecordingReSendMaxRetryNum) {
        if (FRecordingStopRequest)
            EndRecording(false);
        else if (!FRecordingSuspended)
            TransportReSend();
        return;
    }
    RecordingGoOnAfterError();
}

void TBaseHARTNetwork::OnRecordingError(TComFault aFault, const QString &aText)
{
    if (!FRecordingProgress)
        return;
    // The value reported here is the position in the list, whereas sent and answered commands are
    // reported by command number.
    ReportRecording(aFault == comf_NoAnswer ? rec_stat_CmdNoAnswer : rec_stat_CmdError, FRecordingCmdIndex);
    RecordingGoOnAfterError();
}

void TBaseHARTNetwork::OnRecordingErrorBySend(const QString &aText)
{
    if (!FRecordingProgress)
        return;
    // A failed send ends the whole recording, while silence or a faulty reply costs only the rest
    // of the group.
    EndRecording(true);
    ReportRecording(rec_stat_CmdError, FRecordingCmdIndex);
    RaiseRecordingError(aText);
}

// ============================================================ stop and end

void TBaseHARTNetwork::StopRecording(int32_t aDevIndexID, bool aStopImmediately)
{
    // Index -1 stops the recording whatever its device; any other index must match.
    if (!FRecordingProgress || (aDevIndexID != -1 && aDevIndexID != FRecordingDevIndexID))
        return;
    // In normal mode with a request in flight the recording ends only when the outcome arrives,
    // since the outcome methods test this flag. The timer armed here is stopped again by
    // EndRecording.
    FRecordingStopRequest = true;
    ArmTimeOutTimer();
    // With nothing in flight no outcome would honour the request.
    if (aStopImmediately || FRecordingMode == RecordingMode_SilentBackground || FRecordingSuspended
        || !FExchangeInFlight)
        EndRecording(false);
}

void TBaseHARTNetwork::StopRecordingAtOnce()
{
    // Ends the recording in any mode without waiting for an open exchange.
    if (FRecordingProgress)
        EndRecording(false);
}

// The transport back to the single-batch binding; the recording's exchange in flight,
// if any, is dropped so its late outcome reaches no one.
void TBaseHARTNetwork::DetachRecordingFromTransport()
{
    // Discarded before the handlers change, so the dropped request's outcome cannot arrive at the
    // single-batch handlers.
    DiscardExchange();
    IHartLineTransport *line = ComEngine();
    // Only a TComEngine has the state callback, so it is cleared through the cast; the other
    // settings go through the general transport interface.
    if (auto *engine = dynamic_cast<TComEngine *>(line))
        engine->SetOnComStateChanged(nullptr);
    BindSingleBatchHandlers();
    if (line)
        line->SetMaxRetryCount(1);
}

void TBaseHARTNetwork::EndRecording(bool StopByError)
{
    if (!FRecordingProgress)
        return;
    StopTimeOutTimer();
    StopRecordingIdleCheck();
    // Fetched before the reset below, because RecordingEngine depends on FRecordingDevIndexID.
    THART_Generic *engine = RecordingEngine();
    ReportRecording(rec_stat_IDLE, engine ? engine->FCmdTransmitted : 0);
    const bool silent = FRecordingMode == RecordingMode_SilentBackground;
    LogRecording(silent ? QStringLiteral("End recording (Silent Background mode).")
                        : QStringLiteral("End recording (Normal mode)."));
    bool leaveRemote = false;
    if (silent) {
        // A silent recording that is suspended or has not yet sent does not hold the transport;
        // detaching then would discard another operation's exchange.
        if (!FRecordingSuspended && FRecordingProgressReally)
            DetachRecordingFromTransport();
        FRecordingCmdList->Clear();
    } else {
        FRecordingCmdList->Clear();
        DetachRecordingFromTransport();
        auto *maker = qobject_cast<THART_OstGeneric *>(engine);
        // After an error the device is taken out of remote mode, except in factory calibration.
        // CancelRemote stands last in the condition, so the request is built only if all the other
        // tests hold.
        if (StopByError && maker && maker->DeviceIsRemoteMode()
            && maker->GetAktRemoteModeIndex() != hartost::rmFactoryCalibration && maker->CancelRemote()) {
            leaveRemote = true;
            FRecordingLeaveRemoteEngine = maker;
        }
    }
    // All state is reset before the stop events and before the leave-remote request, so neither
    // sees values of the ended recording.
    FRecordingStatus = FRecordingStatusBeforeSuspend = rstatus_IDLE;
    FRecordingMode = FRecordingOptions = 0;
    FRecordingProgress = FRecordingProgressReally = false;
    FRecordingDevIndexID = 0;
    FRecordingCmdIndex = 0;
    FRecordingStopRequest = FRecordingFirstCycleEnd = false;
    FRecordingSuspended = FAutoStartIDLECheckTimerTempDisabled = false;
    if (!leaveRemote) {
        FinishEndRecording(StopByError);
        return;
    }
    // The leave-remote request is the recording's last exchange: the network stays in
    // its recording state, without window events, until its one outcome.
    FRecordingLeaveRemotePending = true;
    // These handlers replace the single-batch ones just bound by the detach. Reply, transport
    // error and failed send all lead to the same end, with a frame only for the reply.
    BindComEngineHandlers({[this](const QByteArray &frame) { RecordingLeaveRemoteOutcome(&frame); },
                           [this](TComFault, const QString &) { RecordingLeaveRemoteOutcome(nullptr); },
                           [this](const QString &) { RecordingLeaveRemoteOutcome(nullptr); }});
    LogSending(engine);
    // The outgoing frame is the one CancelRemote has just built, as engine and maker are the same
    // object.
    TransportSend(engine->GetOutgoingFrame());
}

void TBaseHARTNetwork::RecordingLeaveRemoteOutcome(const QByteArray *aFrame)
{
    // The flag lets just one outcome through, so the stop events cannot be raised twice.
    if (!FRecordingLeaveRemotePending)
        return;
    FRecordingLeaveRemotePending = false;
    THART_Generic *engine = FRecordingLeaveRemoteEngine;
    FRecordingLeaveRemoteEngine = nullptr;
    // The reply updates the engine, but its result does not change what follows; without a frame
    // or engine the end goes on just the same.
    if (engine && aFrame)
        TakeProcessedReply(engine->Process(*aFrame), engine);
    BindSingleBatchHandlers();
    // Always an end by error, because only such an end sends the leave-remote request.
    FinishEndRecording(true);
}

void TBaseHARTNetwork::FinishEndRecording(bool StopByError)
{
    // The stop events go out while the system status still shows the recording; it turns idle only
    // after them.
    DeliverToLinks(&THARTNetworkEventLinks::FOnRecordingStop, this, StopByError);
    if (const TRecordingStopEvent handler = FOnRecordingStop)
        handler(this, StopByError);
    // If the status now belongs to something else, for example because a stop handler began
    // another operation or the recording was suspended, it is left alone.
    if (HARTNetworkRecording_IsRecordingState(FSystemStatus))
        SetSystemStatus(sys_stat_IDLE);
}

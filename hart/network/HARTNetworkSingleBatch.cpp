#include "HARTNetwork.h"

#include "HARTOstGenWithRWTableCommands.h"
#include "HARTOstGeneric.h"

// Starting, sending and walking a single-device batch. The walk keeps its place in
// batchcmdindex (255 = past the end) and its progress in FAktCmdBatchCommandNum
// (expected exchanges) and FAktCmdBatchIndexNum (items passed).

namespace {
constexpr uint8_t HARTNetworkBatch_End = 255;
}

bool TBaseHARTNetwork::StartSingleBatchCommandList(uint8_t index, TSystemStatus sys_status)
{
    StopAutoTimerRepeatMode();
    THART_Generic *engine = GetDevice(index);
    if (!engine || engine->IsBatchListEmpty())
        return false;
    SuspendSilentRecording(); // a silent recording gives way, its request dropped
    // One exchange at a time on a line: a batch asked for while another batch or its
    // exchange runs is refused (its list stays for a later start).
    if (FExchangeInFlight || FBatchRunning || FLeaveRemotePending) {
        Log(QStringLiteral("ERR"), QStringLiteral("Batch refused: the line is busy with another exchange!"),
            LogClass_AutoByClassName);
        return false;
    }
    return StartBatchRun(index, sys_status);
}

// The pre-walk over leading control items; false when it ends the batch.
bool TBaseHARTNetwork::PreWalk(const TBatchList &aList)
{
    const int count = int(aList.size());
    int i = 0;
    while (i < count && aList[size_t(i)].IsControlItem()) {
        const auto control = aList[size_t(i)].ControlAndAnswerFnc;
        int next = HARTNetworkBatch_End;
        const uint8_t r = control();
        switch (r) {
        case hartbatch::bcNext: next = i + 1; break;
        case hartbatch::bcSkipNext: next = i + 2; break;
        case hartbatch::bcJumpPastSeparator: next = JumpIndex(uint8_t(i)); break;
        default: return false;
        }
        if (next >= count || next >= HARTNetworkBatch_End)
            return false;
        // A jump counts the distance jumped + 1.
        FAktCmdBatchIndexNum += next - i + (r == hartbatch::bcJumpPastSeparator ? 1 : 0);
        i = next;
    }
    batchcmdindex = uint8_t(i);
    return i < count;
}

// Steps 4 to 11 of a start, shared with the auto-repeat cycle; false when the batch
// could not start (nothing was sent and nothing changed).
bool TBaseHARTNetwork::StartBatchRun(uint8_t index, TSystemStatus sys_status)
{
    THART_Generic *engine = GetDevice(index);
    if (!engine)
        return false;
    detectindex = 0;
    batchcmdindex = 0;
    FAktCmdBatchCommandNum = int32_t(engine->BatchList().size());
    FAktCmdBatchIndexNum = 0;
    FLastCmdDeviceIndex = index; // the walk's engine, also for the pre-walk's jumps
    if (!PreWalk(engine->BatchList())) {
        engine->ClearBatchList();
        return false;
    }
    if (IHartLineTransport *line = ComEngine())
        line->SetMaxRetryCount(3);
    SetInProgressFlags();
    SetSystemStatus(sys_status);
    if (!FBatchRunning || GetDevice(index) != engine)
        return true;
    const TBatchListItem *item = CurrentItem();
    const auto query = item ? item->QueryFnc : nullptr; // a copy: the call may change the list
    engine->ClearOutgoing();
    const bool built = query && query();
    AddExpectedPageOrParamCount(engine, sys_status);
    FireOneDeviceCmdStart();
    if (!FBatchRunning)
        return true;
    if (!built) {
        const QString reason = query ? engine->GetLastQueryErrorStr() : QString();
        EndSingleBatch(true);
        RaiseOneDeviceCmdError(reason.isEmpty() ? QStringLiteral("No request to send!") : reason,
                               rt_errMode_immediately_end_process);
        return true;
    }
    if (engine->GetOutgoingFrame().isEmpty()) { // the item has nothing to send
        DoNextBatchStep(true);
        return true;
    }
    SendDeviceFrame(index);
    if (FBatchRunning && FExchangeInFlight)
        ProgressSent();
    return true;
}

void TBaseHARTNetwork::SetInProgressFlags()
{
    FOneDeviceCmdInProgress = true;
    FOneDeviceCmdCancelRequest = false;
    FOneDeviceCmdDecisionPending = false;
    FOneDeviceCmdCancelDecisionPending = false;
    FOneDivceCmdCancelProgress = false;
    FBatchRunning = true;
}

void TBaseHARTNetwork::AddExpectedPageOrParamCount(THART_Generic *aEngine, TSystemStatus aState)
{
    if (aState != sys_stat_GETParams && aState != sys_stat_SendParams)
        return;
    int32_t pages = 0;
    if (PageTableParamPageCount(aEngine, pages))
        FAktCmdBatchCommandNum += pages;
    else if (const auto *maker = qobject_cast<THART_OstGeneric *>(aEngine))
        FAktCmdBatchCommandNum += maker->GetParamCheckedNum();
}

// A page-table engine that will read or write by pages counts its pages, not its
// checked parameters.
bool TBaseHARTNetwork::PageTableParamPageCount(THART_Generic *aEngine, int32_t &aCount) const
{
    const auto *pages = qobject_cast<THART_OstGenWithRWTableCmds *>(aEngine);
    if (!pages || !pages->IsPossibleUsedFastTableByPageReadWriteMode())
        return false;
    aCount = pages->GetParamRWPageCountWFTPg();
    return true;
}

void TBaseHARTNetwork::FireOneDeviceCmdStart()
{
    if (const TDeviceSimpleCMDStartEvent handler = FOnOneDeviceCMDStart)
        handler(this, FLastCmdDeviceIndex, uint8_t(FAktCmdBatchCommandNum), FSystemStatus);
}

void TBaseHARTNetwork::SendDeviceFrame(uint8_t index)
{
    THART_Generic *engine = GetDevice(index);
    if (!engine)
        return;
    FSingleLastCMDNoAnswerError = false;
    const QByteArray frame = engine->GetOutgoingFrame();
    // (A normal-mode recording that counts its exchanges counts here too.)
    if (FSystemStatus == sys_stat_NetworkPolling)
        engine->IncTxCount();
    FLastCmdDeviceIndex = index;
    if (FSystemStatus == sys_stat_IDLE && !BeginSingleCommand(engine, sys_stat_OneCMD))
        return; // a single command sent from idle, ended by its start event
    LogSending(engine);
    TransportSend(frame);
}

// The in-progress flags, state, totals and start event of a single command; false
// when a handler of the start ended it or took its device away.
bool TBaseHARTNetwork::BeginSingleCommand(THART_Generic *aEngine, TSystemStatus aState)
{
    SetInProgressFlags();
    SetSystemStatus(aState);
    FAktCmdBatchCommandNum = int32_t(aEngine->BatchList().size());
    FAktCmdBatchIndexNum = 0;
    FireOneDeviceCmdStart();
    return FBatchRunning && GetDevice(FLastCmdDeviceIndex) == aEngine;
}

void TBaseHARTNetwork::SendOneCmd(uint8_t index)
{
    batchcmdindex = 0;
    StopAutoTimerRepeatMode();
    SuspendSilentRecording();
    if (!GetDevice(index))
        return;
    FBatchRunning = true;
    SendDeviceFrame(index);
    if (FOnOneDeviceCMDProgress && FOneDeviceCmdInProgress && FBatchRunning && FExchangeInFlight)
        ProgressSent();
}

void TBaseHARTNetwork::SendOneCmdAtBackground(uint8_t aIndex)
{
    StopAutoTimerRepeatMode();
    SuspendSilentRecording();
    THART_Generic *engine = GetDevice(aIndex);
    if (!engine)
        return;
    FSingleLastCMDNoAnswerError = false;
    const QByteArray frame = engine->GetOutgoingFrame();
    FLastCmdDeviceIndex = aIndex;
    if (!BeginSingleCommand(engine, sys_stat_OneCMDAtBackground))
        return;
    LogSending(engine);
    TransportSend(frame);
}

// ================================================================ the walk

const TBatchListItem *TBaseHARTNetwork::CurrentItem() const
{
    const THART_Generic *engine = BatchEngine();
    if (!engine || batchcmdindex >= engine->BatchList().size())
        return nullptr;
    return &engine->BatchList()[batchcmdindex];
}

uint8_t TBaseHARTNetwork::NextIndex(uint8_t i) const
{
    const THART_Generic *engine = BatchEngine();
    const int count = engine ? int(engine->BatchList().size()) : 0;
    return int(i) < count - 1 && i + 1 < HARTNetworkBatch_End ? uint8_t(i + 1) : HARTNetworkBatch_End;
}

// Past the next separator (its function called); the next item when none follows.
uint8_t TBaseHARTNetwork::JumpIndex(uint8_t i)
{
    THART_Generic *engine = BatchEngine();
    const int count = engine ? int(engine->BatchList().size()) : 0;
    if (i + 1 >= count)
        return HARTNetworkBatch_End;
    for (int s = i + 1; s < count; ++s) {
        const TBatchListItem &item = engine->BatchList()[size_t(s)];
        if (item.IsSeparatorItem()) {
            const auto separator = item.SeparatorCFnc; // the call may change the list
            separator();
            return s + 1 < count && s + 1 < HARTNetworkBatch_End ? uint8_t(s + 1) : HARTNetworkBatch_End;
        }
    }
    return uint8_t(i + 1);
}

void TBaseHARTNetwork::ProgressSent()
{
    if (FWalkOwner != walkSingle)
        return WalkProgress(true);
    THART_Generic *engine = BatchEngine();
    if (const TDeviceSimpleCMDProgressEvent handler = FOnOneDeviceCMDProgress; handler && engine)
        handler(this, true, FLastCmdDeviceIndex, uint8_t(FAktCmdBatchCommandNum), uint8_t(FAktCmdBatchIndexNum),
                uint8_t(engine->FCmdTransmitted), engine->FHARTErrorStr);
}

void TBaseHARTNetwork::ProgressReceived()
{
    if (FWalkOwner != walkSingle)
        return WalkProgress(false);
    THART_Generic *engine = BatchEngine();
    if (const TDeviceSimpleCMDProgressEvent handler = FOnOneDeviceCMDProgress; handler && engine)
        handler(this, false, FLastCmdDeviceIndex, uint8_t(FAktCmdBatchCommandNum), uint8_t(FAktCmdBatchIndexNum),
                uint8_t(engine->FCmdReceived), engine->FHARTErrorStr);
}

// The walk after an answered request (advance) or after passing a separator or a
// control move (not advance).
void TBaseHARTNetwork::DoNextBatchStep(bool advance)
{
    ProgressReceived();
    if (!WalkRunning())
        return;
    const TBatchListItem *x = CurrentItem();
    if (!x) { // an empty list (or one emptied meanwhile)
        WalkPastEnd();
        return;
    }
    if (x->IsSeparatorItem()) {
        PassSeparator();
        return;
    }
    if (x->IndexFnc) {
        const auto indexFnc = x->IndexFnc;
        if (indexFnc() != hartbatch::IndexDone) {
            if (FWalkOwner != walkSingle
                || (FSystemStatus != sys_stat_GETParams && FSystemStatus != sys_stat_SendParams))
                ++FAktCmdBatchCommandNum;
            ++FAktCmdBatchIndexNum;
            SendItem();
            return;
        }
        advance = true;
    }
    if (advance) {
        batchcmdindex = NextIndex(batchcmdindex);
        if (batchcmdindex == HARTNetworkBatch_End) {
            WalkPastEnd();
            return;
        }
    }
    ++FAktCmdBatchIndexNum;
    LandOn();
}

// The current item is a separator: call it, move past it and walk on.
void TBaseHARTNetwork::PassSeparator()
{
    const auto separator = CurrentItem()->SeparatorCFnc;
    separator();
    batchcmdindex = NextIndex(batchcmdindex);
    if (batchcmdindex == HARTNetworkBatch_End) {
        WalkPastEnd();
        return;
    }
    if (FWalkOwner == walkSingle)
        ++FAktCmdBatchCommandNum;
    DoNextBatchStep(false);
}

void TBaseHARTNetwork::LandOn()
{
    const TBatchListItem *y = CurrentItem();
    if (!y) {
        WalkPastEnd();
        return;
    }
    if (y->IsSeparatorItem()) {
        PassSeparator();
        return;
    }
    if (!y->IsControlItem()) {
        SendItem();
        return;
    }
    const auto control = y->ControlAndAnswerFnc;
    const uint8_t r = control();
    const uint8_t from = batchcmdindex;
    switch (r) {
    case hartbatch::bcEnd: WalkEnd(false); return;
    case hartbatch::bcNext:
        if (THART_Generic *engine = BatchEngine(); engine && FOnOneDeviceCMDProgress && FWalkOwner == walkSingle)
            FOnOneDeviceCMDProgress(this, true, FLastCmdDeviceIndex, uint8_t(FAktCmdBatchCommandNum),
                                    uint8_t(FAktCmdBatchIndexNum), uint8_t(engine->FCmdReceived),
                                    engine->FHARTErrorStr);
        if (!WalkRunning())
            return;
        batchcmdindex = NextIndex(batchcmdindex);
        FAktCmdBatchIndexNum += 1;
        break;
    case hartbatch::bcSkipNext:
        batchcmdindex = NextIndex(batchcmdindex);
        if (batchcmdindex != HARTNetworkBatch_End) {
            FAktCmdBatchIndexNum += 1;
            batchcmdindex = NextIndex(batchcmdindex);
        }
        FAktCmdBatchIndexNum += 1;
        break;
    case hartbatch::bcJumpPastSeparator:
        batchcmdindex = JumpIndex(batchcmdindex);
        FAktCmdBatchIndexNum += batchcmdindex - from + 1;
        break;
    default: SendItem(); return;
    }
    if (batchcmdindex == HARTNetworkBatch_End) {
        WalkPastEnd();
        return;
    }
    ArriveOn();
}

// Arriving by a control move.
void TBaseHARTNetwork::ArriveOn()
{
    const TBatchListItem *z = CurrentItem();
    if (!z) {
        WalkPastEnd();
        return;
    }
    if (z->IsControlItem())
        DoNextBatchStep(false);
    else if (z->IsSeparatorItem())
        PassSeparator();
    else
        SendItem();
}

// Builds and sends the current item's request. A request that cannot be built is
// not sent (nothing stale goes out) and ends the batch with the builder's reason;
// an item that builds nothing to send passes as answered.
void TBaseHARTNetwork::SendItem()
{
    THART_Generic *engine = BatchEngine();
    const TBatchListItem *item = CurrentItem();
    if (!engine || !item) {
        WalkPastEnd();
        return;
    }
    engine->ClearOutgoing();
    const auto query = item->QueryFnc;
    if (!query || !query()) {
        const QString reason = query ? engine->GetLastQueryErrorStr() : QString();
        WalkRefused(reason.isEmpty() ? QStringLiteral("No request to send!") : reason);
        return;
    }
    if (engine->GetOutgoingFrame().isEmpty()) {
        DoNextBatchStep(true);
        return;
    }
    WalkSendFrame();
    if (WalkRunning() && FExchangeInFlight)
        ProgressSent();
}

// ================================================================ walk owners

bool TBaseHARTNetwork::WalkRunning() const
{
    switch (FWalkOwner) {
    case walkDetect: return FDetectInProgress;
    case walkTags:
    case walkGeneral: return FBatchInProgress;
    default: return FBatchRunning;
    }
}

void TBaseHARTNetwork::WalkPastEnd()
{
    switch (FWalkOwner) {
    case walkDetect: DetectNextAddress(); break;
    case walkTags:
    case walkGeneral: MultiNextDevice(); break;
    default: EndSingleBatch(false); break;
    }
}

void TBaseHARTNetwork::WalkEnd(bool error)
{
    switch (FWalkOwner) {
    case walkDetect: DetectNextAddress(); break;
    case walkTags:
    case walkGeneral: EndMulti(error); break;
    default: EndSingleBatch(error); break;
    }
}

void TBaseHARTNetwork::WalkSendFrame()
{
    if (FWalkOwner == walkSingle)
        return SendDeviceFrame(FLastCmdDeviceIndex);
    THART_Generic *engine = BatchEngine();
    FSingleLastCMDNoAnswerError = false;
    LogSending(engine);
    TransportSend(engine->GetOutgoingFrame());
}


// Nothing stale is sent: a single batch ends with the builder's reason, a scan gives
// the address up, a multi-device batch reports it as a fatal error.
void TBaseHARTNetwork::WalkRefused(const QString &aReason)
{
    switch (FWalkOwner) {
    case walkDetect:
        Log(QStringLiteral("ERR"), QStringLiteral("Request not built: ") + aReason, LogClass_AutoByClassName);
        DetectNextAddress();
        break;
    case walkTags:
    case walkGeneral: RaiseDevicesBatchError(aReason, FLastCmdDeviceIndex, rt_errMode_immediately_end_process); break;
    default:
        EndSingleBatch(true);
        RaiseOneDeviceCmdError(aReason, rt_errMode_immediately_end_process);
        break;
    }
}

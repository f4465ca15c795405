/*
 * Walks the batch lists of the polled devices with one request in flight at a time. A request goes
 * out through SendPollingFrame, which notes engine, list item and device index; its outcome comes
 * back as a reply, a transport error or a failed send, updates the counters, and moves
 * FPollingCmdIndex. PollingAfterOutcome then decides between pause, cancel, a position set from
 * elsewhere and the next command, device or cycle. Steps that send nothing go on through the event
 * loop, guarded by FPollingGeneration. Callbacks may end polling, so FPollingInProgress is tested
 * again after them.
 */
#include "HARTNetwork.h"
#include "PollingState.h"

#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "HARTGenMBlock.h"

#include <QTimer>

// The polling walk: one request in flight, its outcome processed by the engine that
// built it, then the next command, device or cycle, with the waits between them.

namespace {
// Compared with the response code of a faulty reply; a match adds to the engine's busy count on
// top of its error count.
constexpr uint8_t HARTNetworkPolling_Busy = 32;
// The three wait kinds index FPollingWaitTime and FPollingWaitTimer and are also added to the
// WaitBeforeCommand state number, so the values must stay 0 to 2 and in step with three
// consecutive states.
constexpr int32_t HARTNetworkPolling_CmdWait = 0;
constexpr int32_t HARTNetworkPolling_DeviceWait = 1;
constexpr int32_t HARTNetworkPolling_CycleWait = 2;
} // namespace

// ============================================================ outcomes

// The engine, item and device index the outcome belongs to; false when there is
// nothing to process (polling ended, or the engine went and polling went on).
bool TBaseHARTNetwork::TakePollingOutcome(THART_Generic *&aEngine, std::shared_ptr<TPollingListItem> &aItem,
                                          int32_t &aDev)
{
    // The values noted at the send are used instead of the current position, because the position
    // may have been moved while the request was in flight.
    aEngine = FPollingSentEngine.data();
    aItem = FPollingSentItem.lock();
    aDev = FPollingSentDevIndex;
    // Cleared before the checks, so one request's outcome is taken once, even when polling has
    // already ended.
    FPollingSentEngine = nullptr;
    if (!FPollingInProgress)
        return false;
    if (!aEngine) { // its device went meanwhile
        // The walk moves only on outcomes, so this one must still trigger the next step or polling
        // would stand still.
        PollingGoOnAfterLostEngine();
        return false;
    }
    return true;
}

// Books a received frame: the engine judges it, then either the error counters or the good-answer
// counters are updated, events are raised and the position moves on.
void TBaseHARTNetwork::OnPollingReceived(const QByteArray &aFrame)
{
    THART_Generic *engine = nullptr;
    std::shared_ptr<TPollingListItem> item;
    int32_t dev = -1;
    if (!TakePollingOutcome(engine, item, dev))
        return;
    const TComError result = engine->Process(aFrame);
    TakeProcessedReply(result, engine);
    if (result != cerr_OK) {
        // The transport's resend number is added in one go and then cleared so the same resends
        // are not added again later: 3 resends add 3, no resend adds 1.
        const int32_t resends = TransportReSendNum();
        if (resends > 0) {
            engine->AddWrongCRCErrorRxCount(uint32_t(resends));
            ComEngine()->ClearReSendLastFrameNum();
        } else {
            engine->IncWrongCRCErrorRxCount();
        }
        if (engine->LastResponseCodes().ResponsesCMD == HARTNetworkPolling_Busy)
            engine->IncDevBusyCount(1);
        // The list item is held weakly while the request is out, so it may have been removed by
        // now; the engine's own counters are kept regardless.
        if (item)
            item->SetOkParancsAnsweredButError(uint8_t(engine->FCmdReceived));
        PollingProgress(dev, FPollingCmdIndex, PollingStateNumber(TPollingState::AnsweredWithError));
        RaiseFrameError(engine, FSystemStatus);
        // The empty text tells CountPollingError that this is a processed reply whose description
        // comes from the engine.
        CountPollingError(item.get(), result, QString(), engine);
    } else {
        engine->IncRxCount();
        if (item) {
            item->DecErrorDB();
            // Recovery is announced when good answers have brought the error count back to 0, and
            // only for an item whose fErr_ModOn is set, so a device without a noted error raises
            // no event.
            if (item->fErr_db == 0 && item->fErr_ModOn) {
                item->ClearErrorStateOk();
                DeliverToLinks(&THARTNetworkEventLinks::FOnNoMorePollingError, this, dev);
                // The handler is copied to a local first, so the call runs on the copy even if the
                // member is reassigned meanwhile.
                if (const TDevicePollingNoMoreErrorEvent handler = FOnPollingNoMoreDeviceError)
                    handler(this, dev);
            }
            item->SetOkParancsAnswered(uint8_t(engine->FCmdReceived));
        }
        PollingProgress(dev, FPollingCmdIndex, PollingStateNumber(TPollingState::Answered));
        // The index is -1 when none was noted, and the device is looked up again here instead of
        // being remembered from the send.
        if (TDev_HartGeneric *controller = dev >= 0 ? GetDevice_(uint8_t(dev)) : nullptr)
            controller->UpdateDevMeasWinFields();
        RaiseDeviceChanged(engine, FSystemStatus);
    }
    // The events above can end polling; without this test the walk would go on to send another
    // request.
    if (!FPollingInProgress)
        return;
    // With FPollingMovedOn set the position already names the command to go on with, and advancing
    // it here would skip that command.
    if (!FPollingMovedOn)
        AdvanceAfterAnswer();
    PollingAfterOutcome();
}

// Books a request that got no usable reply. Silence and other transport faults share the item's
// error marking, but only silence adds to the lost count and gives up the device for this cycle.
void TBaseHARTNetwork::OnPollingError(TComFault aFault, const QString &aText)
{
    THART_Generic *engine = nullptr;
    std::shared_ptr<TPollingListItem> item;
    int32_t dev = -1;
    if (!TakePollingOutcome(engine, item, dev))
        return;
    const bool noAnswer = aFault == comf_NoAnswer;
    if (noAnswer) {
        // Same bookkeeping as for damaged replies: 2 retries add 2 lost replies and clear the
        // transport's number, no retry adds 1.
        const int32_t retries = TransportReSendNum();
        if (retries > 0) {
            engine->AddLostRxCount(uint32_t(retries));
            ComEngine()->ClearReSendLastFrameNum();
        } else {
            engine->IncLostRxCount();
        }
    }
    if (item)
        item->SetErrorParancsNotAnswered(uint8_t(engine->FCmdTransmitted));
    PollingProgress(dev, FPollingCmdIndex,
                    PollingStateNumber(noAnswer ? TPollingState::NoAnswer : TPollingState::TransportError));
    // Passing cerr_FRAMEERROR sends the fault through the threshold count instead of reporting it
    // at once.
    CountPollingError(item.get(), cerr_FRAMEERROR, aText, engine);
    if (!FPollingInProgress)
        return;
    if (!FPollingMovedOn) {
        // A silent device is left for this cycle; after another error the next command follows.
        const THART_Generic *polled = PollingEngine();
        // With a batch of 5 items a silent device gets position 5, which NextPollingCommand takes
        // as past the end, so the next device follows. The cap at 255 is the largest position the
        // 8-bit index can hold.
        FPollingCmdIndex = noAnswer && polled ? uint8_t(std::min<size_t>(polled->BatchList().size(), 255))
                                              : uint8_t(FPollingCmdIndex + 1);
    }
    PollingAfterOutcome();
}

// A write that failed on an open port is one more failed command; polling ends only
// when the line itself is gone.
void TBaseHARTNetwork::OnPollingErrorBySend(const QString &aText)
{
    // The noted request is taken here without TakePollingOutcome, because the state of the line
    // has to be checked even if the engine is gone.
    THART_Generic *engine = FPollingSentEngine.data();
    const std::shared_ptr<TPollingListItem> item = FPollingSentItem.lock();
    const int32_t dev = FPollingSentDevIndex;
    FPollingSentEngine = nullptr;
    if (!FPollingInProgress)
        return;
    if (item && engine)
        item->SetErrorParancsNotAnswered(uint8_t(engine->FCmdTransmitted));
    PollingProgress(dev, FPollingCmdIndex, PollingStateNumber(TPollingState::TransportError));
    // Only a TComEngine can tell whether its port is open; for another kind of transport the cast
    // gives null and the line counts as present.
    const auto *line = dynamic_cast<const TComEngine *>(ComEngine());
    if (!ComEngine() || (line && !line->Connected())) {
        // Polling is ended before the report, so the error handlers already find it stopped.
        EndPolling();
        ReportPollingError(aText, nullptr, dev, true);
        return;
    }
    CountPollingError(item.get(), cerr_FRAMEERROR, aText, engine, true);
    if (!FPollingInProgress)
        return;
    if (!FPollingMovedOn)
        FPollingCmdIndex = uint8_t(FPollingCmdIndex + 1);
    // Going on through the event loop keeps a series of failing sends from nesting one inside the
    // other when the failure is raised from within the send call.
    PollingGoOnLater([this] { PollingAfterOutcome(); });
}

// Turns transport states into progress reports for the device the request was sent to. It moves
// nothing: counting and advancing are left to the outcome methods, and other states are ignored.
void TBaseHARTNetwork::OnPollingComState(int32_t aState)
{
    if (!FPollingInProgress)
        return;
    switch (aState) {
    case cst_WAIT:
        PollingProgress(FPollingSentDevIndex, FPollingCmdIndex, PollingStateNumber(TPollingState::RequestSent));
        break;
    case cst_RX:
        PollingProgress(FPollingSentDevIndex, FPollingCmdIndex, PollingStateNumber(TPollingState::Receiving));
        break;
    case cst_TIMEDOUT:
        PollingProgress(FPollingSentDevIndex, FPollingCmdIndex, PollingStateNumber(TPollingState::NoAnswer));
        break;
    default: break;
    }
}

// aText empty: a processed reply, described by the engine's texts. Frame errors other
// than a length error and the transport's errors are counted; wrong-command,
// unknown-command and time-out results are reported every time.
void TBaseHARTNetwork::CountPollingError(TPollingListItem *aItem, TComError aResult, const QString &aText,
                                         THART_Generic *aEngine, bool aSendFailed)
{
    // The engine is handed on only for a processed reply, since ReportPollingError reads the fault
    // details from it; for a transport error they would belong to an older reply.
    THART_Generic *replied = aText.isEmpty() ? aEngine : nullptr;
    const QString text = !aText.isEmpty() ? aText
                                           : QStringLiteral("Error: \r\nHART: ") + aEngine->FHARTErrorStr
                                                 + QStringLiteral("\r\n") + QStringLiteral(" ")
                                                 + aEngine->GetLastFrameErrorStr();
    const int32_t dev = FPollingSentDevIndex;
    // These results go straight to the report and leave the item's error count as it is.
    if (aResult == cerr_WRONGCMD || aResult == cerr_UNKOWNCMD || aResult == cerr_TIMEDOUT) {
        ReportPollingError(text, replied, dev, aSendFailed);
        return;
    }
    // Without a list item there is no count to compare, so a frame error is then dropped.
    if (aResult != cerr_FRAMEERROR || !aItem)
        return;
    const THART_FRAMERROR frameError = aEngine ? aEngine->GetLastFrameError() : hferr_NONE;
    // This filter applies to processed replies only; a transport error brings its own text and
    // passes.
    if (aText.isEmpty() && (frameError == hferr_NONE || frameError == hferr_LEN))
        return;
    // With a threshold of 2 and a count rising by one per error, the first three errors take it
    // from 0 to 3 and the fourth finds 3 > 2 and is reported. A threshold of 0 reports at once. A
    // reported error no longer raises the count, so a long failure does not put recovery further
    // and further away.
    if (aItem->fErr_db > FPollingErrorNumThreshold || FPollingErrorNumThreshold == 0)
        ReportPollingError(text, replied, dev, aSendFailed);
    else
        aItem->IncErrorDB();
}

void TBaseHARTNetwork::ReportPollingError(const QString &aText, const THART_Generic *aReplyEngine, int32_t aDev,
                                          bool aSendFailed)
{
    // Stored before the events go out, so a handler can read the details of the error it is being
    // told about. Without a reply engine the fault is reset to its default.
    FLastPollingFault = aReplyEngine ? aReplyEngine->LastReplyFault() : THARTExchangeFault();
    FLastPollingFault.SendFailed = aSendFailed;
    DeliverToLinks(&THARTNetworkEventLinks::FOnPollingError, this, aText, aDev);
    if (const TDevicePollingErrorEvent handler = FOnPollingDeviceError)
        handler(this, aText, aDev);
}

// ============================================================ steps

void TBaseHARTNetwork::PollingGoOnAfterLostEngine()
{
    // The command whose engine went is treated as done; a position set from elsewhere is kept.
    if (!FPollingMovedOn)
        FPollingCmdIndex = uint8_t(FPollingCmdIndex + 1);
    PollingAfterOutcome();
}

// After an answer: an indexed item stays while its index function has more to send.
void TBaseHARTNetwork::AdvanceAfterAnswer()
{
    const THART_Generic *engine = PollingEngine();
    if (engine && FPollingCmdIndex < engine->BatchList().size()) {
        // IndexFnc is called once per answer and decides whether the same item is sent again. An
        // item without one, or one returning IndexDone, gives way to the next position.
        const auto indexFnc = engine->BatchList()[FPollingCmdIndex].IndexFnc;
        if (indexFnc && !engine->BatchList()[FPollingCmdIndex].IsControlItem() && indexFnc() != hartbatch::IndexDone)
            return;
    }
    FPollingCmdIndex = uint8_t(FPollingCmdIndex + 1);
}

// The position already names the next command to send (past the batch: the device
// is done).
void TBaseHARTNetwork::PollingAfterOutcome()
{
    if (!FPollingInProgress)
        return;
    // Pause comes before cancel: with both requested the walk pauses and the cancel request is
    // left standing. Both come before the moved-on test, so no further request goes out first.
    if (FPollingPauseRequest) {
        PausePolling();
        return;
    }
    if (FPollingCancelRequest) {
        EndPolling();
        return;
    }
    if (FPollingMovedOn) {
        // The flag is used up here; left set, it would keep the next outcome from advancing. This
        // path takes no wait between commands.
        FPollingMovedOn = false;
        ContinueWithCurrentItem();
        return;
    }
    NextPollingCommand();
}

void TBaseHARTNetwork::NextPollingCommand()
{
    const THART_Generic *engine = PollingEngine();
    // A missing engine is handled like a finished batch, so the walk moves to the next device
    // instead of stopping.
    if (!engine || FPollingCmdIndex >= engine->BatchList().size()) {
        NextPollingDevice();
        return;
    }
    // StartPollingWait returns false when no wait was started, and the item then follows at once;
    // otherwise the timer runs the same step, so it is done once either way.
    if (FPollingIsTimeManagmentOn
        && StartPollingWait(HARTNetworkPolling_CmdWait, [this] { ContinueWithCurrentItem(); }))
        return;
    ContinueWithCurrentItem();
}

// From the current position: control items steer, separators are passed (called),
// the first request item is built and sent; past the batch the device is done.
void TBaseHARTNetwork::ContinueWithCurrentItem()
{
    while (FPollingInProgress) {
        // Engine and item count are read again on each pass, because the functions called below
        // may change the batch.
        THART_Generic *engine = PollingEngine();
        const int32_t count = engine ? int32_t(engine->BatchList().size()) : 0;
        if (FPollingCmdIndex >= count) {
            NextPollingDevice();
            return;
        }
        const TBatchListItem &item = engine->BatchList()[FPollingCmdIndex];
        if (item.IsSeparatorItem()) {
            // The function is copied before the call; if it rebuilds the list, the stored one
            // would be destroyed while running.
            const auto separator = item.SeparatorCFnc;
            separator();
            FPollingCmdIndex = uint8_t(std::min(FPollingCmdIndex + 1, 255));
            continue;
        }
        if (!item.IsControlItem()) {
            // The loop ends with a request item; the outcome of that request brings the walk back
            // here.
            SendPollingItem();
            return;
        }
        const auto control = item.ControlAndAnswerFnc;
        // The default target is the end of the batch, so a jump that finds no separator finishes
        // this device.
        int32_t next = count;
        switch (control()) {
        case hartbatch::bcNext: next = FPollingCmdIndex + 1; break;
        // From position 3 this leads to 5, leaving out item 4.
        case hartbatch::bcSkipNext: next = FPollingCmdIndex + 2; break;
        // The search starts behind the control item and stops at the first separator, whose
        // function is called: from position 2 with a separator at 6, the walk goes on at 7.
        case hartbatch::bcJumpPastSeparator:
            for (int32_t s = FPollingCmdIndex + 1; s < int32_t(engine->BatchList().size()); ++s)
                if (engine->BatchList()[size_t(s)].IsSeparatorItem()) {
                    const auto separator = engine->BatchList()[size_t(s)].SeparatorCFnc;
                    separator();
                    next = s + 1;
                    break;
                }
            break;
        // Any other answer of the control function, bcEnd included, ends polling as a whole and
        // not just this device.
        default: EndPolling(); return;
        }
        FPollingCmdIndex = uint8_t(std::min(next, 255));
    }
}

void TBaseHARTNetwork::SendPollingItem()
{
    // Relies on ContinueWithCurrentItem having checked engine and position just before; neither is
    // tested again here.
    THART_Generic *engine = PollingEngine();
    const auto query = engine->BatchList()[FPollingCmdIndex].QueryFnc; // a copy: the call may change the list
    // Emptied first, so a frame left from an earlier request cannot be taken for this item's.
    engine->ClearOutgoing();
    if (!query || !query()) {
        PollingRequestNotBuilt(engine);
        return;
    }
    if (engine->GetOutgoingFrame().isEmpty()) { // nothing to send for this step: passed as answered
        AdvanceAfterAnswer();
        // Deferred because a batch of items that send nothing would otherwise call itself deeper
        // with each item.
        PollingGoOnLater([this] { PollingAfterOutcome(); });
        return;
    }
    SendPollingFrame(engine);
}

// A request that cannot be built is one failed command; polling goes on (through the
// event loop, so a batch that never builds cannot recurse).
void TBaseHARTNetwork::PollingRequestNotBuilt(THART_Generic *aEngine)
{
    const QString reason = aEngine->GetLastQueryErrorStr();
    // Nothing was sent, so the device index is set by hand: CountPollingError reports under this
    // index and would otherwise name the device of the previous request.
    FPollingSentDevIndex = FPollingDeviceIndex;
    PollingProgress(FPollingDeviceIndex, FPollingCmdIndex, PollingStateNumber(TPollingState::TransportError));
    const std::shared_ptr<TPollingListItem> item = FPollingList.value(FLastPollingIndex);
    // The text is never empty, which marks the failure as not being a reply; it then counts
    // towards the threshold without the frame error filter.
    CountPollingError(item.get(), cerr_FRAMEERROR,
                      reason.isEmpty() ? QStringLiteral("No request to send!") : reason, aEngine);
    if (!FPollingInProgress)
        return;
    FPollingCmdIndex = uint8_t(FPollingCmdIndex + 1);
    PollingGoOnLater([this] { PollingAfterOutcome(); });
}

void TBaseHARTNetwork::PollingGoOnLater(std::function<void()> aStep)
{
    // A new number makes older deferred steps void, so at most one of them can still run.
    const uint32_t generation = ++FPollingGeneration;
    // With this object as context, Qt drops the call if the network is destroyed before the timer
    // fires.
    QTimer::singleShot(0, this, [this, generation, step = std::move(aStep)] {
        // A step queued under number 8 does nothing once a send has raised the number to 9, nor
        // after polling ended or while an exchange is open. Otherwise two requests could be on the
        // line together.
        if (generation == FPollingGeneration && FPollingInProgress && !FExchangeInFlight)
            step();
    });
}

void TBaseHARTNetwork::SendPollingFrame(THART_Generic *aEngine)
{
    const std::shared_ptr<TPollingListItem> item = FPollingList.value(FLastPollingIndex);
    // Something is being sent, so the guard against idle rounds in NextPollingDevice starts again
    // from 0.
    FPollingIdlePasses = 0;
    aEngine->IncTxCount();
    if (item)
        item->SetQweryParancs(uint8_t(aEngine->FCmdTransmitted));
    // Engine, item and index must be noted before TransportSend, because the outcome methods read
    // them as soon as an outcome arrives.
    FPollingSentEngine = aEngine;
    FPollingSentItem = item;
    FPollingSentDevIndex = FPollingDeviceIndex;
    ++FPollingGeneration; // a deferred step must not send beside this request
    LogSending(aEngine);
    TransportSend(aEngine->GetOutgoingFrame());
}

void TBaseHARTNetwork::NextPollingDevice()
{
    // The position is reset first, so the summary reports below carry command 0 and the next
    // device starts at its first item.
    FPollingCmdIndex = 0;
    if (const TPollingListItem *item = CurrentPollingItem(); item && !item->CmdList().isEmpty()) {
        if (item->IsAllParancsAnswered()) {
            // A partly answered device has its measuring block marked invalid, unless the last
            // reported state was already NoAnswer. An item with an empty command list gets no
            // summary.
            PollingProgress(FPollingDeviceIndex, FPollingCmdIndex, PollingStateNumber(TPollingState::AllAnswered));
        } else if (item->IsAnyParancsAnswered() && FLastPollingState != PollingStateNumber(TPollingState::NoAnswer)) {
            if (THART_Generic *engine = PollingEngine(); engine && engine->MeasBlock())
                engine->MeasBlock()->SetValidState(false);
            PollingProgress(FPollingDeviceIndex, FPollingCmdIndex, PollingStateNumber(TPollingState::SomeAnswered));
        }
    }
    // Also true for an empty list, where the comparison is against -1.
    const bool last = FLastPollingIndex >= int32_t(FPollingList.size()) - 1;
    if (FPollingStartOneCycleMode && last) {
        EndPolling();
        return;
    }
    // Batches that send nothing: the walk goes on through the event loop.
    if (++FPollingIdlePasses > int32_t(FPollingList.size()) + 1) {
        // With 3 devices, four passes in a row without a request are let through and the fifth
        // lands here, so the event loop gets its turn before the walk goes round again.
        FPollingIdlePasses = 0;
        PollingGoOnLater([this] { NextPollingDevice(); });
        return;
    }
    // Shared by the direct path and the cycle wait. It selects the next list item and ends polling
    // when there is none, or when its engine is missing or has an empty batch.
    const auto takeNext = [this]() -> bool {
        const uint8_t left = FPollingDeviceIndex;
        const THART_Generic *engine = nullptr;
        if (NextPollingItem(FLastPollingIndex)) {
            FPollingDeviceIndex = FPollingList.at(FLastPollingIndex)->fDev_index;
            engine = PollingEngine();
        }
        if (!engine || engine->BatchList().empty()) {
            EndPolling();
            return false;
        }
        // With a single device the index does not change, so leaving it is reported only when the
        // waits are switched on.
        if (left != FPollingDeviceIndex || FPollingIsTimeManagmentOn)
            PollingProgress(left, 0, PollingStateNumber(TPollingState::DeviceLeft));
        return true;
    };
    // The cycle wait runs before the next item is taken, so its count-down is reported under the
    // last device. The time is tested here because the result of StartPollingWait is not looked
    // at; after this wait no device wait is added.
    if (FPollingIsTimeManagmentOn && last && FPollingWaitTime[HARTNetworkPolling_CycleWait] > 0) {
        StartPollingWait(HARTNetworkPolling_CycleWait, [this, takeNext] {
            if (takeNext())
                ContinueWithCurrentItem();
        });
        return;
    }
    if (!takeNext())
        return;
    if (FPollingIsTimeManagmentOn
        && StartPollingWait(HARTNetworkPolling_DeviceWait, [this] { ContinueWithCurrentItem(); }))
        return;
    ContinueWithCurrentItem();
}

// ============================================================ waits

void TBaseHARTNetwork::SetPollingTimeManagement(bool aOn, uint32_t aNextCmdMs, uint32_t aNextDeviceMs,
                                                uint32_t aNextCycleMs)
{
    FPollingIsTimeManagmentOn = aOn;
    // 1250 ms becomes 1200, while 999 ms stays as it is and runs as a single shot.
    const uint32_t times[3] = {aNextCmdMs, aNextDeviceMs, aNextCycleMs};
    for (int kind = 0; kind < 3; ++kind) // above 999 ms the count-down goes in whole 100 ms ticks
        FPollingWaitTime[kind] = times[kind] > 999 ? times[kind] / 100 * 100 : times[kind];
}

// False (nothing started) when the time is 0 or a wait already runs.
bool TBaseHARTNetwork::StartPollingWait(int32_t aKind, std::function<void()> aThen)
{
    QTimer *timer = FPollingWaitTimer[aKind];
    // One wait at a time, since there is only one FPollingAfterWait; a second start would
    // overwrite the step the first one is to run.
    if (!timer || FPollingWaitTime[aKind] == 0 || PollingWaitRunning())
        return false;
    FAktPollingWaitTime[aKind] = FPollingWaitTime[aKind];
    FPollingAfterWait = std::move(aThen);
    // 1200 ms runs as twelve ticks of 100 ms, each reporting the time left; up to 999 ms there is
    // one tick at the end.
    const bool counted = FPollingWaitTime[aKind] > 999;
    timer->setSingleShot(!counted);
    timer->start(counted ? 100 : int(FPollingWaitTime[aKind]));
    return true;
}

void TBaseHARTNetwork::PollingWaitTick(int32_t aKind)
{
    QTimer *timer = FPollingWaitTimer[aKind];
    if (!timer || !FPollingInProgress)
        return;
    const bool counted = FPollingWaitTime[aKind] > 999;
    // A single-shot wait drops straight to 0. The same happens at the next tick if the wait time
    // is changed to 999 ms or less during a count-down.
    FAktPollingWaitTime[aKind] = counted && FAktPollingWaitTime[aKind] >= 100 ? FAktPollingWaitTime[aKind] - 100 : 0;
    // During a wait the remaining milliseconds take the place of the command index in the report.
    PollingProgress(FPollingDeviceIndex, int32_t(FAktPollingWaitTime[aKind]),
                    PollingStateNumber(TPollingState::WaitBeforeCommand) + aKind);
    if (FAktPollingWaitTime[aKind] > 0 || !FPollingInProgress)
        return;
    // The timer is stopped and the step moved out before the call, because the step may start a
    // wait of its own, which needs no running timer and stores its step in the same member.
    timer->stop();
    const std::function<void()> then = std::move(FPollingAfterWait);
    FPollingAfterWait = nullptr;
    if (then && !FPollingIsPaused)
        then();
}

void TBaseHARTNetwork::StopPollingWaits()
{
    for (QTimer *timer : FPollingWaitTimer)
        if (timer)
            timer->stop();
    // The pending step is dropped as well, so nothing of a stopped wait can be carried out later.
    FPollingAfterWait = nullptr;
}

bool TBaseHARTNetwork::PollingWaitRunning() const
{
    for (const QTimer *timer : FPollingWaitTimer)
        if (timer && timer->isActive())
            return true;
    return false;
}

// ============================================================ pause and resume

void TBaseHARTNetwork::DevicesPollingPause()
{
    // Only a request: the exchange in flight is still processed, and the pause takes effect in
    // PollingAfterOutcome.
    if (FPollingInProgress && !FPollingIsPaused)
        FPollingPauseRequest = true;
}

void TBaseHARTNetwork::PausePolling()
{
    FPollingPauseRequest = false;
    PollingProgress(FPollingDeviceIndex, FPollingCmdIndex, PollingStateNumber(TPollingState::Paused));
    // The saved position names the next command to send, as the outcome has already advanced it.
    // FPollingInProgress stays true during the pause.
    FPaused_DevIndex = FPollingDeviceIndex;
    FPaused_PollingIndex = FLastPollingIndex;
    FPaused_PollingCmdIndex = FPollingCmdIndex;
    // Set before the handler is called, so a resume from inside the handler is accepted.
    FPollingIsPaused = true;
    if (const TDevicePollingPausedEvent handler = FOnPollingPaused)
        handler(this, FPaused_DevIndex, FPaused_PollingCmdIndex);
}

void TBaseHARTNetwork::DevicesPollingResume()
{
    if (!FPollingInProgress || !FPollingIsPaused)
        return;
    // Taken from the saved values, so changes made to the position during the pause do not count.
    FPollingDeviceIndex = uint8_t(FPaused_DevIndex);
    FLastPollingIndex = FPaused_PollingIndex;
    FPollingCmdIndex = uint8_t(FPaused_PollingCmdIndex);
    FPaused_DevIndex = FPaused_PollingIndex = FPaused_PollingCmdIndex = -1;
    FPollingIsPaused = FPollingPauseRequest = false;
    // The restored position is the one to send next; a leftover flag would stop the following
    // outcome from advancing.
    FPollingMovedOn = false;
    if (const TDevicePollingPausedEvent handler = FOnPollingResumed)
        handler(this, FPollingDeviceIndex, FPollingCmdIndex);
    if (FPollingInProgress)
        ContinueWithCurrentItem();
}

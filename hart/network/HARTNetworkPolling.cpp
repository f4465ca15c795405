/*
 * Runs the life of a polling session over a list of devices on one shared line. StartPolling
 * checks that the line is free, takes over the line's handlers, fills or reuses FPollingList,
 * announces the start and hands over to ContinueWithCurrentItem. While polling runs, list changes
 * only mark items; NextPollingItem takes them out when it picks the next one. Stops either set
 * FPollingCancelRequest or go straight to EndPolling, which gives the handlers back, resets the
 * position and reports the end. FPollingInProgress guards both ends, so the binding and restoring
 * of handlers stay paired.
 */
#include "HARTNetwork.h"
#include "PollingState.h"

#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "Format.h"

#include <QTimer>

// Polling: the list of polled devices, starting, stopping and the end. The walk over
// the batches is in HARTNetworkPollingWalk.cpp, the maximum times in
// HARTNetworkPollingTimers.cpp.

namespace {
QString HARTNetworkPolling_MaxTimerExpiredText()
{
    return QStringLiteral("The Polling Max Timer has expired! Query the device can not be started again...");
}
} // namespace

// ============================================================ starts

bool TBaseHARTNetwork::PollingRefusedByGlobalMax()
{
    // A start passes only with the global maximum mode on and the expiry latch still clear. Every
    // other combination is logged and refused.
    if (FPollingGlobalMaxTimerModeEnabled && !FPollingGlobalMaxTimerMarLejartEgyszer)
        return false;
    Log(QStringLiteral("SYS"), HARTNetworkPolling_MaxTimerExpiredText(), LogClass_AutoByClassName);
    return true;
}

bool TBaseHARTNetwork::DevicesPollingOn_ATMeasWindowMode()
{
    if (PollingRefusedByGlobalMax())
        return false;
    // Set only after the check above, so a refused start leaves the mode of the earlier one in
    // force.
    FPollingIsNoWindowModeEN = false;
    return StartPolling();
}

bool TBaseHARTNetwork::DevicePollingOn_ATNoWindowModeEnabled()
{
    if (PollingRefusedByGlobalMax())
        return false;
    FPollingIsNoWindowModeEN = true;
    return StartPolling();
}

bool TBaseHARTNetwork::DevicePollingOn_ONECycle()
{
    // Set before StartPolling because the first request may already go out inside that call. A
    // failed start takes it back; a finished one has it cleared by EndPolling.
    FPollingStartOneCycleMode = true;
    const bool started = StartPolling();
    if (!started)
        FPollingStartOneCycleMode = false;
    return started;
}

bool TBaseHARTNetwork::AnyPollingWindow() const
{
    for (const TDev_HartGeneric *controller : FDevices)
        if (controller->DeviceMeasWin() || controller->DeviceTrendWin())
            return true;
    return false;
}

// Another operation owns the line while the state is not idle: polling waits for it.
bool TBaseHARTNetwork::StartPolling()
{
    // Comes before all checks, so the automatic repeat is stopped even when the start is then
    // refused.
    StopAutoTimerRepeatMode();
    if (FDevices.isEmpty())
        return false;
    if (FPollingInProgress)
        return true;
    // A running silent recording gives way (its exchange is dropped below).
    const bool silentRecordingGivesWay = FSystemStatus == sys_stat_RecordingSilentMode && FRecordingProgress
                                         && FRecordingMode == RecordingMode_SilentBackground
                                         && FRecordingEnabledSuspendMode && !FRecordingStopRequest;
    // Polling may start from idle, from idle with the repeat timer status, or over a silent
    // recording that is running, suspendable and not already asked to stop. Without that exception
    // the recording's own status would count as a busy line.
    if (!silentRecordingGivesWay
        && (FExchangeInFlight || (FSystemStatus != sys_stat_IDLE && FSystemStatus != sys_stat_IDLE_BUT_AutoRepeatTimerActive))) {
        Log(QStringLiteral("ERR"), QStringLiteral("Polling refused: the line is busy with another exchange!"),
            LogClass_AutoByClassName);
        return false;
    }
    FPollingCancelRequest = FPollingPauseRequest = FPollingIsPaused = false;
    FPaused_DevIndex = FPaused_PollingIndex = FPaused_PollingCmdIndex = -1;
    // This refusal stands before BindPollingHandlers, so there is nothing to restore. Later
    // refusals must go through RestoreAfterPolling.
    if (!AnyPollingWindow() && !FPollingIsNoWindowModeEN)
        return false;
    SuspendSilentRecording();
    BindPollingHandlers();
    // Without windows the list is kept as AddItemToPollingList filled it; with windows it is
    // rebuilt at each start.
    if (!FPollingIsNoWindowModeEN)
        EnterWindowDevices();
    // The list can be empty here although AnyPollingWindow said yes: that test accepts a trend
    // window that is not showing, while EnterWindowDevices wants it showing.
    if (!PrepareListedBatches()) {
        RestoreAfterPolling();
        return false;
    }
    FLastPollingIndex = 0;
    FPollingCmdIndex = 0;
    FPollingDeviceIndex = FPollingList.first()->fDev_index;
    FPollingIdlePasses = 0;
    LogPollingStart();
    DeliverToLinks(&THARTNetworkEventLinks::FOnPollingStart, this, int32_t(FPollingList.size()));
    if (const TDeviceStartPollingEvent handler = FOnPollingStart)
        handler(this, int32_t(FPollingList.size()));
    SetSystemStatus(sys_stat_NetworkPolling);
    // Set after the start events and before the first progress report. EndPolling does nothing
    // until this is true, so from here on a receiver can really end the polling.
    FPollingInProgress = true;
    PollingProgress(FPollingDeviceIndex, FPollingCmdIndex, PollingStateNumber(TPollingState::RequestSent));
    StartPollingMaxTimers();
    // Receivers of the progress and timer reports may have ended polling by now. The return value
    // is read afresh for the same reason: the first item can also end it.
    if (FPollingInProgress)
        ContinueWithCurrentItem();
    return FPollingInProgress;
}

// Builds the list from the open windows. A device with both windows is passed twice to
// UpdatePollingList, which merges the second call into the same item, so it becomes one
// pit_MeasTrendWinItem and is polled once per round.
void TBaseHARTNetwork::EnterWindowDevices()
{
    FPollingList.clear();
    for (int i = 0; i < FDevices.size(); ++i) {
        const TDev_HartGeneric *controller = FDevices.at(i);
        if (controller->DeviceMeasWin())
            UpdatePollingList(uint8_t(i), true, pit_MeasWinItem);
        if (controller->DeviceTrendWin() && controller->DeviceTrendWin()->Showing())
            UpdatePollingList(uint8_t(i), true, pit_TrendWinItem);
    }
}

// Items of devices that went are dropped; false when nothing is left to poll.
bool TBaseHARTNetwork::PrepareListedBatches()
{
    // Goes backwards so that removing an item does not shift the ones still to be visited.
    for (int i = FPollingList.size() - 1; i >= 0; --i) {
        THART_Generic *engine = GetDevice(FPollingList.at(i)->fDev_index);
        if (!engine) {
            FPollingList.removeAt(i);
            continue;
        }
        engine->PrepareMeasBatch();
        // The count is kept in one byte, so it is capped first: 300 commands give 255, where the
        // bare cast would wrap to 44.
        FPollingList.at(i)->SetDev_CMD_dbNUM(uint8_t(std::min<size_t>(engine->BatchList().size(), 255)));
    }
    return !FPollingList.isEmpty();
}

// Takes the line over for polling. Each call must be matched by RestoreAfterPolling before the
// next one, or the saved state handler and the three wait timers would be overwritten.
void TBaseHARTNetwork::BindPollingHandlers()
{
    IHartLineTransport *line = ComEngine();
    if (line)
        line->SetMaxRetryCount(uint8_t(FPollingErrorDevThreshold));
    BindComEngineHandlers({[this](const QByteArray &frame) { OnPollingReceived(frame); },
                           [this](TComFault fault, const QString &text) { OnPollingError(fault, text); },
                           [this](const QString &text) { OnPollingErrorBySend(text); }});
    if (auto *engine = dynamic_cast<TComEngine *>(line)) {
        // Saved before the next line replaces it; RestoreAfterPolling puts this handler back.
        FPollingSavedComState = engine->OnComStateChanged();
        engine->SetOnComStateChanged([this](QObject *, TComState state) { OnPollingComState(int32_t(state)); });
    }
    for (int kind = 0; kind < 3; ++kind) {
        auto *timer = new QTimer(this);
        // The kind is captured by value, so each timer reports its own index, 0 to 2, to the
        // shared tick.
        connect(timer, &QTimer::timeout, this, [this, kind] { PollingWaitTick(kind); });
        FPollingWaitTimer[kind] = timer;
    }
}

// Undoes BindPollingHandlers: the state handler returns, the single batch handlers take the
// outcomes again and the retry count goes back to 1. Also used when a start fails after binding,
// so it must not rely on polling having run.
void TBaseHARTNetwork::RestoreAfterPolling()
{
    IHartLineTransport *line = ComEngine();
    if (auto *engine = dynamic_cast<TComEngine *>(line)) {
        engine->SetOnComStateChanged(FPollingSavedComState);
        FPollingSavedComState = nullptr;
    }
    BindSingleBatchHandlers();
    if (line)
        line->SetMaxRetryCount(1);
    // Drops the step that was to follow a wait, so it cannot run after the end.
    FPollingAfterWait = nullptr;
    // Iterates by reference so that the array entries themselves become null, not copies of them.
    for (QTimer *&timer : FPollingWaitTimer) {
        if (!timer)
            continue;
        timer->stop();
        timer->deleteLater(); // the end may run inside the timer's own tick
        timer = nullptr;
    }
}

// "%d:%0.2d:%0.2d": hours, minutes, seconds.
static QString HARTNetworkPolling_TimeText(uint32_t aSeconds)
{
    // 3725 seconds split into 1, 2 and 5. Hours are not carried into days, so 2592000 seconds show
    // 720 hours.
    return Format(QStringLiteral("%d:%0.2d:%0.2d"), {aSeconds / 3600, aSeconds / 60 % 60, aSeconds % 60},
                  TFormatSettings::Invariant());
}

// Prints the configured limits, not the running counts, because StartPollingMaxTimers loads those
// only later in the start. With both limits on, only the user's is named.
void TBaseHARTNetwork::LogPollingStart()
{
    QString text = QStringLiteral("Start polling...");
    if (FPollingUserMaxTimerModeEnabled)
        text += QStringLiteral(" (User Max timer is active! Remaining time: %1)")
                    .arg(HARTNetworkPolling_TimeText(FPollingUserMaxTimerValue));
    else if (FPollingGlobalMaxTimerModeEnabled)
        text += QStringLiteral(" (Max timer is active! Remaining time: %1)")
                    .arg(HARTNetworkPolling_TimeText(FPollingGlobalMaxTimerValue));
    Log(QStringLiteral("SYS"), text, LogClass_AutoByClassName);
}

// ============================================================ the list

TPollingListItem *TBaseHARTNetwork::FoundPollingListItemByDevIndexID(uint8_t dev_index_id) const
{
    // The pointer belongs to the list and is good only until the item is removed.
    // UpdatePollingList keeps one item per device, so the first match is the one.
    for (const auto &item : FPollingList)
        if (item->fDev_index == dev_index_id)
            return item.get();
    return nullptr;
}

// True only when a new item was created. A device already listed gives false, though a pending
// removal mark on it is still cleared.
bool TBaseHARTNetwork::AddItemToPollingList(uint8_t dev_index_id)
{
    return FPollingIsNoWindowModeEN && UpdatePollingList(dev_index_id, true, pit_No_Visual_Item);
}

bool TBaseHARTNetwork::DelItemFromPollingList(uint8_t dev_index_id)
{
    return FPollingIsNoWindowModeEN && UpdatePollingList(dev_index_id, false, pit_No_Visual_Item);
}

// During polling the items are taken out through UpdatePollingList, so that the current one is
// left in an orderly way; otherwise the list is simply emptied.
bool TBaseHARTNetwork::ClearAllItemFromPollingList()
{
    if (!FPollingIsNoWindowModeEN)
        return false;
    if (FPollingInProgress) {
        for (int i = FPollingList.size() - 1; i >= 0; --i)
            UpdatePollingList(FPollingList.at(i)->fDev_index, false, pit_No_Visual_Item);
    } else {
        FPollingList.clear();
    }
    return true;
}

// Joins what is listed with what is asked for. An item without a window takes the new kind,
// measuring plus trend in either order gives the combined kind, and otherwise the old kind stays,
// so a combined item is never narrowed by an add.
static TPollingItemType HARTNetworkPolling_Merge(TPollingItemType aOld, TPollingItemType aNew)
{
    if (aOld == aNew)
        return aOld;
    if (aOld == pit_No_Visual_Item)
        return aNew;
    if ((aOld == pit_MeasWinItem && aNew == pit_TrendWinItem) || (aOld == pit_TrendWinItem && aNew == pit_MeasWinItem))
        return pit_MeasTrendWinItem;
    return aOld;
}

// The single entry for list changes. It returns true when an item was created or a listed one was
// handled for removal, and false when the device was already there or was not there to remove. In
// each case the change may end a running polling.
bool TBaseHARTNetwork::UpdatePollingList(uint8_t dev_index, bool add, TPollingItemType itemType)
{
    bool result = false;
    TPollingListItem *item = FoundPollingListItemByDevIndexID(dev_index);
    if (add && item) {
        item->fItemType = HARTNetworkPolling_Merge(item->fItemType, itemType);
        item->fItem_del = false; // wanted again before the walk took it out
    } else if (add) {
        auto created = std::make_shared<TPollingListItem>(dev_index, itemType);
        if (THART_Generic *engine = GetDevice(dev_index)) {
            engine->PrepareMeasBatch();
            created->SetDev_CMD_dbNUM(uint8_t(std::min<size_t>(engine->BatchList().size(), 255)));
        }
        FPollingList.append(created);
        result = true;
    } else if (item && FPollingInProgress) {
        MarkForRemoval(item, itemType);
        result = true;
        // Moving on can purge the item from the list and free it, so the pointer must not be used
        // after this call.
        if (item->fItem_del && item == CurrentPollingItem())
            MovedOnFromRemovedItem();
    } else if (item) {
        for (int i = 0; i < FPollingList.size(); ++i)
            if (FPollingList.at(i).get() == item) {
                DeleteOrShrink(i, itemType);
                break;
            }
        result = true;
    }
    EndPollingIfNothingLeft();
    return result;
}

void TBaseHARTNetwork::MarkForRemoval(TPollingListItem *aItem, TPollingItemType aType)
{
    // A combined item that loses one window shrinks to the other kind and stays in the walk
    // unmarked.
    if (aItem->fItemType == pit_MeasTrendWinItem) {
        if (aType == pit_MeasWinItem)
            aItem->fItemType = pit_TrendWinItem;
        else if (aType == pit_TrendWinItem)
            aItem->fItemType = pit_MeasWinItem;
        else
            aItem->fItem_del = true;
    } else if (aItem->fItemType == aType || aItem->fItemType == pit_No_Visual_Item
               || aItem->fItemType == pit_TrendWinItem) {
        aItem->fItem_del = true;
    }
}

// Polling does not run: the item goes at once, or loses the given part.
bool TBaseHARTNetwork::DeleteOrShrink(int32_t aPos, TPollingItemType aType)
{
    // True means that the item left the list; false means that it lives on with its remaining
    // window.
    TPollingListItem *item = FPollingList.at(aPos).get();
    if (item->fItemType == pit_MeasTrendWinItem && aType == pit_MeasWinItem) {
        item->fItemType = pit_TrendWinItem;
        return false;
    }
    if (item->fItemType == pit_MeasTrendWinItem && aType == pit_TrendWinItem) {
        item->fItemType = pit_MeasWinItem;
        return false;
    }
    FPollingList.removeAt(aPos);
    return true;
}

// The polled device was removed: polling goes on at the next item's first command,
// but only after the outcome of a request in flight (which its own engine takes).
void TBaseHARTNetwork::MovedOnFromRemovedItem()
{
    // Besides finding the successor, this purges marked items and sets FLastPollingIndex, so the
    // index used below is already the one after the purge.
    if (!NextPollingItem(FLastPollingIndex)) {
        EndPolling();
        return;
    }
    FPollingDeviceIndex = FPollingList.at(FLastPollingIndex)->fDev_index;
    FPollingCmdIndex = 0;
    // The saved pause position moves along too; otherwise a resume would go back to the removed
    // device.
    if (FPollingIsPaused || FPollingPauseRequest) {
        FPaused_DevIndex = FPollingDeviceIndex;
        FPaused_PollingIndex = FLastPollingIndex;
        FPaused_PollingCmdIndex = 0;
    }
    // With a request in flight only the flag is set, as its outcome is still to come. A paused
    // polling gets neither flag nor continuation here and waits for its resume.
    if (FExchangeInFlight) {
        FPollingMovedOn = true;
    } else if (!FPollingIsPaused) {
        StopPollingWaits();
        PollingGoOnLater([this] { ContinueWithCurrentItem(); });
    }
}

// Called after each list change. Polling ends if a cancel is pending, if only marked items are
// left, or if the last window has closed in window mode.
void TBaseHARTNetwork::EndPollingIfNothingLeft()
{
    if (!FPollingInProgress)
        return;
    bool anyLeft = false;
    for (const auto &item : FPollingList)
        anyLeft = anyLeft || !item->fItem_del;
    if (FPollingCancelRequest || !anyLeft || (!AnyPollingWindow() && !FPollingIsNoWindowModeEN))
        EndPolling();
}

// Searches round the list from the place after from, with from itself as the last candidate. With
// three items and from 2, the order is 0, 1, 2; a single unmarked item follows itself. On false
// FLastPollingIndex is left as it was.
bool TBaseHARTNetwork::NextPollingItem(int32_t from)
{
    const int32_t count = int32_t(FPollingList.size());
    int32_t found = -1;
    for (int32_t step = 1; count > 0 && step <= count; ++step) {
        const int32_t i = (from + step) % count;
        if (i == from && step == count && FPollingList.at(i)->fItem_del)
            break;
        if (!FPollingList.at(i)->fItem_del) {
            found = i;
            break;
        }
    }
    // The item is held by pointer because the purge shifts positions. If item 0 is marked and item
    // 1 is found, item 1 stands at 0 afterwards, and indexOf picks that up.
    const std::shared_ptr<TPollingListItem> next = found >= 0 ? FPollingList.at(found) : nullptr;
    PurgeMarkedPollingItems();
    if (!next)
        return false;
    FLastPollingIndex = int32_t(FPollingList.indexOf(next));
    return true;
}

// Positions behind a removed item move down, so a caller holding an index must look it up again,
// as NextPollingItem does.
void TBaseHARTNetwork::PurgeMarkedPollingItems()
{
    for (int i = FPollingList.size() - 1; i >= 0; --i) {
        TPollingListItem *item = FPollingList.at(i).get();
        if (!item->fItem_del)
            continue;
        if (item->fItemType == pit_MeasTrendWinItem)
            item->fItem_del = false;
        else
            FPollingList.removeAt(i);
    }
}

// Null when the position lies outside the list, as with position 0 in an empty one.
TPollingListItem *TBaseHARTNetwork::CurrentPollingItem() const
{
    return FLastPollingIndex >= 0 && FLastPollingIndex < FPollingList.size() ? FPollingList.at(FLastPollingIndex).get()
                                                                              : nullptr;
}

// ============================================================ stop and end

void TBaseHARTNetwork::DevicesPollingStop()
{
    // Usually a stop only raises FPollingCancelRequest and lets the request in flight finish. It
    // ends polling at once when polling is paused, when a wait is running under time management,
    // or when the maximum timer is running and either time management or the immediate flag is on.
    const bool maxOn = FPollingUserMaxTimerModeEnabled || FPollingGlobalMaxTimerModeEnabled;
    const bool maxRuns = maxOn && FPollingMaxTimeTimer && FPollingMaxTimeTimer->isActive();
    if (FPollingIsTimeManagmentOn && FPollingInProgress) {
        if (PollingWaitRunning()) {
            StopPollingWaits();
            EndPolling();
            return;
        }
        FPollingCancelRequest = true;
        if (maxRuns) {
            // Stopping the timer here sends its last report before the end. EndPolling stops it
            // again, but finds it inactive and reports nothing twice.
            StopPollingMaxTimer();
            EndPolling();
        }
    } else {
        if (maxRuns) {
            StopPollingMaxTimer();
            if (FPollingTimerImmediatelyStop) {
                EndPolling();
                return;
            }
        }
        if (FPollingInProgress)
            FPollingCancelRequest = true;
    }
    // Paused, nothing is in flight: no outcome would honour the cancel.
    if (FPollingInProgress && FPollingCancelRequest && FPollingIsPaused)
        EndPolling();
}

void TBaseHARTNetwork::DevicesPollingStopImmediately()
{
    // The flag lives only for this one call, so a later ordinary stop is not affected by it.
    FPollingTimerImmediatelyStop = true;
    DevicesPollingStop();
    FPollingTimerImmediatelyStop = false;
}

// The network's own forced end (termination, cancel watchdog): polling ends now.
void TBaseHARTNetwork::DevicesPollingStopAtOnce()
{
    DevicesPollingStopImmediately();
    // The call above may have left just a cancel request, for instance when no maximum timer is
    // running; this makes the end certain.
    if (FPollingInProgress)
        EndPolling();
}

// Several stop paths can arrive here one after the other; the guard lets only the first do the
// work. The exchange is dropped before any receiver is told, and the handlers are restored before
// the end events.
void TBaseHARTNetwork::EndPolling()
{
    if (!FPollingInProgress)
        return;
    ++FPollingGeneration;
    DiscardExchange(); // an immediate end: the late outcome is dropped
    FPollingSentEngine = nullptr;
    FPollingSentItem.reset();
    FPollingMovedOn = false;
    PollingProgress(FPollingDeviceIndex, FPollingCmdIndex, PollingStateNumber(TPollingState::DeviceLeft));
    StopPollingMaxTimer();
    // Works on a copy, as a progress receiver may change the list during the loop. The shared
    // pointers keep the items alive meanwhile.
    const auto listed = FPollingList;
    for (const auto &item : listed) {
        if (THART_Generic *engine = GetDevice(item->fDev_index))
            engine->ClearBatchList();
        PollingProgress(item->fDev_index, -1, PollingStateNumber(TPollingState::DeviceLeft));
    }
    // A list filled by hand without windows survives for the next start; a window list is rebuilt
    // then anyway.
    if (!FPollingIsNoWindowModeEN)
        FPollingList.clear();
    RestoreAfterPolling();
    // Cleared before the end events, so their receivers see polling as over and a nested
    // EndPolling returns at its guard.
    FPollingInProgress = FPollingCancelRequest = FPollingPauseRequest = FPollingIsPaused = false;
    FPaused_DevIndex = FPaused_PollingIndex = FPaused_PollingCmdIndex = -1;
    FLastPollingIndex = 0;
    FPollingCmdIndex = 0;
    QString text;
    // The first matching reason wins. A lost port comes before the limits, and a user limit that
    // reached 0 is named even if the global one is at 0 too. The counts must therefore still hold
    // their final values here.
    if (FPollingEndByPortLost)
        text = QStringLiteral("End polling: the communication port disappeared.");
    else if (FPollingUserMaxTimerModeEnabled && FAktPollingUserMaxTimerValue == 0)
        text = QStringLiteral("End polling by MaxTime timer. (by User max. timer)");
    else if (!FPollingGlobalMaxTimerModeEnabled || FAktPollingGlobalMaxTimerValue > 0)
        text = FPollingStartOneCycleMode ? QStringLiteral("End polling by One Cycle mode.")
                                         : QStringLiteral("End polling by User.");
    else
        text = QStringLiteral("End polling by MaxTime timer. (by System max. timer)");
    Log(QStringLiteral("SYS"), text, LogClass_AutoByClassName);
    FPollingStartOneCycleMode = false;
    DeliverToLinks(&THARTNetworkEventLinks::FOnPollingEnd, this);
    if (const TDevicePollingEndEvent handler = FOnPollingDeviceEnd)
        handler(this);
    // An end receiver may have begun other work and set its own status, which must not be
    // overwritten with idle.
    if (FSystemStatus == sys_stat_NetworkPolling)
        SetSystemStatus(sys_stat_IDLE);
    // A batch an end handler started keeps its own watchdog.
    if (!FBatchRunning)
        StopTimeOutTimer();
}

void TBaseHARTNetwork::PollingProgress(int32_t aDevIndex, int32_t aCmdIndex, int32_t aState)
{
    // Stored first, so a receiver that reads the state back gets the one being reported.
    FLastPollingState = aState;
    DeliverToLinks(&THARTNetworkEventLinks::FOnPollingProgress, this, aDevIndex, aCmdIndex, aState);
    if (const TDevicePollingProgressEvent handler = FOnPollingProgress)
        handler(this, aDevIndex, aCmdIndex, aState);
}

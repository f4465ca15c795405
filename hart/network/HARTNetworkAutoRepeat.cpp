/*
 * Runs one device's batch in cycles, with a tick timer counting down between them. The start
 * stores device, state and period and launches the first cycle directly. Once the line is idle
 * again, ReArmAutoRepeat begins the countdown, and AutoRepeatTick launches the next cycle when it
 * has run out. A cycle that cannot start goes to StopAutoTimerRepeatMode, which also empties the
 * device's batch list.
 */
#include "HARTNetwork.h"

#include <QTimer>

// Auto-repeat mode: one device's batch runs again every period until stopped or until
// a cycle ends with an error. The batch list survives the end of each cycle.

void TBaseHARTNetwork::StartSingleBatchCommandListAutoTimerRepeatMode(uint8_t index, int32_t AutoRepeatTimeInSec,
                                                                      TSystemStatus sys_status)
{
    if (FAutoRepeatTimerModeAktiv)
        return;
    SuspendSilentRecording();
    FAutoRepeatTimerModeAktiv = true;
    FAutoRepeatTimerTimeValue = uint32_t(std::max(AutoRepeatTimeInSec, 0));
    FAktRepeatTimerTimeValue = FAutoRepeatTimerTimeValue;
    FAutoRepeatTimerDevIndex = index;
    FAutoRepeatTimerDevSysStat = sys_status;
    FAutoRepeatTimerStateIndex = 1;
    ReportAutoRepeat();
    if (!RunAutoRepeatCycle()) {
        StopAutoTimerRepeatMode();
        return;
    }
    if (FAutoRepeatTimerModeAktiv && FBatchRunning) { // not already ended at its start
        FAutoRepeatTimerStateIndex = 4;
        ReportAutoRepeat();
    }
}

// Starts one cycle; false when it cannot start.
bool TBaseHARTNetwork::RunAutoRepeatCycle()
{
    const THART_Generic *engine = GetDevice(FAutoRepeatTimerDevIndex);
    if (FAutoRepeatTimerDevSysStat == sys_stat_IDLE || !engine || engine->IsBatchListEmpty())
        return false;
    return StartBatchRun(FAutoRepeatTimerDevIndex, FAutoRepeatTimerDevSysStat);
}

void TBaseHARTNetwork::ReArmAutoRepeat()
{
    // A countdown already running must not be reset to the full period, and one begun before the
    // line is idle would run alongside work still on it.
    if (!FAutoRepeatTimerModeAktiv || FAutoRepeatTimer->isActive() || FSystemStatus != sys_stat_IDLE)
        return;
    FAktRepeatTimerTimeValue = FAutoRepeatTimerTimeValue;
    FAutoRepeatTimerStateIndex = 2;
    FAutoRepeatTimer->start();
    SetSystemStatus(sys_stat_IDLE_BUT_AutoRepeatTimerActive);
    ReportAutoRepeat();
}

void TBaseHARTNetwork::AutoRepeatTick()
{
    if (!FAutoRepeatTimerModeAktiv) {
        FAutoRepeatTimer->stop();
        return;
    }
    // Zero is reported before the cycle runs: a period of 3 reports 2, 1 and 0 on three ticks, and
    // the fourth tick starts the batch. A period of 0, which a negative one becomes, starts it on
    // the first tick.
    if (FAktRepeatTimerTimeValue > 0) {
        --FAktRepeatTimerTimeValue;
        FAutoRepeatTimerStateIndex = 3;
        ReportAutoRepeat();
        return;
    }
    FAutoRepeatTimer->stop();
    FAutoRepeatTimerStateIndex = 4;
    ReportAutoRepeat();
    if (!RunAutoRepeatCycle())
        StopAutoTimerRepeatMode();
}

void TBaseHARTNetwork::StopAutoTimerRepeatMode()
{
    if (!FAutoRepeatTimerModeAktiv && !FAutoRepeatTimer->isActive())
        return;
    if (THART_Generic *engine = GetDevice(FAutoRepeatTimerDevIndex))
        engine->ClearBatchList();
    FAutoRepeatTimer->stop();
    FAutoRepeatTimerModeAktiv = false;
    FAutoRepeatTimerStateIndex = 0;
    FAktRepeatTimerTimeValue = 0;
    // Only the waiting state goes back to idle; a status set by other work on the line is left
    // alone.
    if (FSystemStatus == sys_stat_IDLE_BUT_AutoRepeatTimerActive)
        SetSystemStatus(sys_stat_IDLE);
    ReportAutoRepeat();
}

bool TBaseHARTNetwork::AutoRepeatTimerRunning() const
{
    return FAutoRepeatTimer->isActive();
}

void TBaseHARTNetwork::SetAutoRepeatTickInterval(int32_t ms)
{
    FAutoRepeatTimer->setInterval(ms);
}

void TBaseHARTNetwork::ReportAutoRepeat()
{
    if (const TDeviceRepeatTimerProgressEvent handler = FOnRepeatTimerProgress)
        handler(this, FAktRepeatTimerTimeValue, FAutoRepeatTimerStateIndex);
}

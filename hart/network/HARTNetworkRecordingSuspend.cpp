#include "HARTNetwork.h"

#include <QTimer>

// A silent background recording gives way to every other operation of the line and
// resumes once the line has been idle for FRecordingSuspendReTime seconds.

bool TBaseHARTNetwork::NetworkIdleForRecording() const
{
    return FSystemStatus == sys_stat_IDLE && !FExchangeInFlight && !FLeaveRemotePending
           && !FRecordingLeaveRemotePending;
}

// A silent start that finds the line busy (or a trigger that finds it so).
void TBaseHARTNetwork::SuspendAtStart()
{
    FRecordingSuspended = true;
    FRecordingStatusBeforeSuspend = FRecordingStatus;
    FRecordingStatus = rstatus_Suspended;
    ReportRecording(rec_stat_Suspended, FRecordingCmdIndex);
    if (!FAutoStartIDLECheckTimerTempDisabled)
        StartRecordingIdleCheck();
}

void TBaseHARTNetwork::SuspendSilentRecording(bool aStartIdleCheck)
{
    if (!FRecordingProgress || FRecordingMode != RecordingMode_SilentBackground || !FRecordingEnabledSuspendMode
        || FRecordingStopRequest)
        return;
    if (FRecordingSuspended) {
        // A device window opened while suspended: no resumption until it closes.
        if (!aStartIdleCheck) {
            StopRecordingIdleCheck();
            FAutoStartIDLECheckTimerTempDisabled = true;
        }
        return;
    }
    if (FRecordingProgressReally)
        DetachRecordingFromTransport();
    FRecordingSuspended = true;
    switch (FRecordingStatus) {
    case rstatus_NormalNow:
    case rstatus_NormalStartAtTime:
    case rstatus_SilentNow:
    case rstatus_SilentStartAtTime:
        FRecordingStatusBeforeSuspend = FRecordingStatus;
        FRecordingStatus = rstatus_Suspended;
        break;
    default: break;
    }
    ReportRecording(rec_stat_Suspended, FRecordingCmdIndex);
    if (!aStartIdleCheck) {
        StopRecordingIdleCheck();
        FAutoStartIDLECheckTimerTempDisabled = true;
    }
    // The line is no longer the recording's: whatever comes next sets its own state,
    // and if nothing does, the idle line lets the recording come back.
    if (FSystemStatus == sys_stat_RecordingSilentMode)
        SetSystemStatus(sys_stat_IDLE);
    if (aStartIdleCheck)
        StartRecordingIdleCheck();
}

void TBaseHARTNetwork::ResumeSilentRecording()
{
    FAutoStartIDLECheckTimerTempDisabled = false;
    if (!FRecordingProgress || !FRecordingSuspended || FRecordingStatus != rstatus_Suspended)
        return;
    StopRecordingIdleCheck();
    if (FRecordingStopRequest) {
        EndRecording(false);
        return;
    }
    if (!NetworkIdleForRecording()) {
        StartRecordingIdleCheck();
        return;
    }
    FRecordingSuspended = false;
    FRecordingStatus = FRecordingStatusBeforeSuspend;
    FRecordingCmdIndex = 0;
    SetSystemStatus(sys_stat_RecordingSilentMode);
    if (FRecordingProgress && !FRecordingSuspended)
        SendNextRecordingCommand();
}

// ============================================================ idle check

bool TBaseHARTNetwork::RecordingIdleCheckRunning() const
{
    return FRecordingIDLECheckerTimer->isActive();
}

void TBaseHARTNetwork::SetRecordingIdleCheckInterval(int32_t ms)
{
    FRecordingIDLECheckerTimer->setInterval(std::max(ms, 1));
}

void TBaseHARTNetwork::ReportRecordingIdleCheck(int32_t aSecondsLeft)
{
    if (const TRecordingIDLECheckerProgressEvent handler = FOnRecordingIDLECheckerTimerProgress)
        handler(this, aSecondsLeft);
}

void TBaseHARTNetwork::StartRecordingIdleCheck()
{
    if (FRecordingIDLECheckerTimer->isActive() || !FRecordingProgress || FRecordingStopRequest
        || !FRecordingEnabledSuspendMode)
        return;
    FRecordingAktSuspendReTime = int32_t(FRecordingSuspendReTime);
    FRecordingIDLECheckerTimer->start();
    ReportRecordingIdleCheck(FRecordingAktSuspendReTime);
}

void TBaseHARTNetwork::StopRecordingIdleCheck()
{
    if (!FRecordingIDLECheckerTimer->isActive())
        return;
    FRecordingIDLECheckerTimer->stop();
    ReportRecordingIdleCheck(-1);
}

// The line turned idle: the idle time counts from now.
void TBaseHARTNetwork::StartRecordingIdleCheckIfNeeded()
{
    if (!FRecordingProgress || !FRecordingEnabledSuspendMode || FAutoStartIDLECheckTimerTempDisabled)
        return;
    if (FRecordingIDLECheckerTimer->isActive()) {
        FRecordingAktSuspendReTime = int32_t(FRecordingSuspendReTime);
        ReportRecordingIdleCheck(FRecordingAktSuspendReTime);
        return;
    }
    StartRecordingIdleCheck();
}

// Only idle seconds count: a busy line starts the count again.
void TBaseHARTNetwork::RecordingIdleCheckTick()
{
    if (!FRecordingProgress || FRecordingMode != RecordingMode_SilentBackground || FRecordingStopRequest) {
        StopRecordingIdleCheck();
        return;
    }
    if (!NetworkIdleForRecording()) {
        FRecordingAktSuspendReTime = int32_t(FRecordingSuspendReTime);
        ReportRecordingIdleCheck(FRecordingAktSuspendReTime);
        return;
    }
    if (FRecordingAktSuspendReTime > 0)
        --FRecordingAktSuspendReTime;
    ReportRecordingIdleCheck(FRecordingAktSuspendReTime);
    if (FRecordingAktSuspendReTime > 0)
        return;
    StopRecordingIdleCheck();
    ResumeSilentRecording();
}

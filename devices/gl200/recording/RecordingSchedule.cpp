/*
 * Drives one recording from the request to the closed file as a state machine moved by calls from
 * outside. TryStartRecording checks the request and writes the header, ReallyStartRecording takes
 * the first sample, SampleClockStep counts down to the later ones, and EndRecording writes the
 * checksum and closes the file. WaitForTriggerStep bridges the time until a planned start. The
 * timers are only switched through view callbacks. View callbacks and events are optional, each
 * tested before its call.
 */
#include "RecordingSchedule.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcRecording, "verimo.gl200.recording")

namespace {

QString Tr(const char *aText)
{
    // Translations are looked up under this context name; under another one the source text would
    // come back.
    return QCoreApplication::translate("TRecordingSettingsForm", aText);
}

bool EncodeFields(const int32_t (&aFields)[5], TDateTime &aValue)
{
    TDateTime date = 0;
    TDateTime time = 0;
    // Checked before the narrowing casts, where 65537 would turn into a valid 1. On failure aValue
    // stays untouched.
    for (int32_t f : aFields)
        if (f < 0 || f > 0xFFFF)
            return false;
    if (!TryEncodeDate(uint16_t(aFields[0]), uint16_t(aFields[1]), uint16_t(aFields[2]), date)
        || !TryEncodeTime(uint16_t(aFields[3]), uint16_t(aFields[4]), 0, 0, time))
        return false;
    // Date and time add up as days: 18:00 adds 0.75.
    aValue = date + time;
    return true;
}

// Times compared in whole milliseconds: sums of day fractions carry rounding noise.
int64_t Ms(TDateTime aValue)
{
    // One minute, 1/1440 day, gives 60000 even when the sum is off by a tiny fraction.
    return std::llround(aValue * 86400000.0);
}

} // namespace

TDateTime WithoutMilliseconds(TDateTime aValue)
{
    // Cuts instead of rounding: 12:00:05.900 becomes 12:00:05.
    uint16_t y, mo, d, h, mi, s, ms;
    DecodeDateTime(aValue, y, mo, d, h, mi, s, ms);
    return EncodeDateTime(y, mo, d, h, mi, s, 0);
}

QDateTime RecordingQDateTime(TDateTime aValue)
{
    // Zero means no time set and becomes a null QDateTime instead of a real date.
    return aValue == 0 ? QDateTime() : DateTimeToQDateTime(aValue);
}

int32_t TRecordingSchedule::DaysInMonth(int32_t aYear, int32_t aMonth)
{
    // February 2024 gives 29; an invalid month such as 13 gives 0.
    return QDate(aYear, aMonth, 1).daysInMonth();
}

TRecordingSchedule::TRecordingSchedule()
    : FClock([] { return Now(); })
{
}

void TRecordingSchedule::SetClock(std::function<TDateTime()> aClock)
{
    FClock = std::move(aClock);
    // Hands on FClock, as aClock was moved from, so file creation time and schedule follow the
    // same clock.
    FWriter.SetClock(FClock);
}

TDateTime TRecordingSchedule::CurrentTime() const
{
    return FClock();
}

void TRecordingSchedule::SetFilePath(const QString &aPath)
{
    // Ignored during a recording, because a new path would make the writer close the open
    // document.
    if (!FRecordingProgress)
        FWriter.SetFilePath(aPath);
}

void TRecordingSchedule::SetState(TRecordProgressState aState)
{
    // Stored before the event, so a handler that calls back in meets the new state.
    FRecordProgressState = aState;
    if (FEvents.OnRecordingProgress)
        FEvents.OnRecordingProgress(RecordingQDateTime(FStartTime), RecordingQDateTime(FEndTime), aState);
}

void TRecordingSchedule::SetLamps(const TRecordingLamps &aLamps)
{
    FLamps = aLamps;
    if (FView.LampsChanged)
        FView.LampsChanged(FLamps);
}

void TRecordingSchedule::SetWaitTimer(bool aOn)
{
    FWaitTimerOn = aOn;
    if (FView.WaitTimerActive)
        FView.WaitTimerActive(aOn);
}

void TRecordingSchedule::SetSampleTimer(bool aOn)
{
    FSampleTimerOn = aOn;
    if (FView.SampleTimerActive)
        FView.SampleTimerActive(aOn);
}

void TRecordingSchedule::ShowError(const QString &aText)
{
    if (FView.ShowError)
        FView.ShowError(aText);
}

void TRecordingSchedule::RecordingUi(bool aRecording)
{
    if (FView.RecordingChanged)
        FView.RecordingChanged(aRecording);
}

void TRecordingSchedule::Caption()
{
    if (FView.CaptionChanged)
        FView.CaptionChanged();
}

bool TRecordingSchedule::TryStartRecording(const TRecordingRequest &aRequest)
{
    if (FRecordingProgress || !FDeviceSet) {
        Caption();
        return false;
    }
    if (FWriter.FilePath().isEmpty()) {
        ShowError(Tr("No file name specified!\r\nPlease enter the file name!"));
        return false;
    }
    // These fields and the two times below are overwritten even when the request is refused later.
    FStartMode = aRequest.StartMode;
    FEndMode = aRequest.EndMode;
    FPeriodHours = aRequest.PeriodHours;
    FPeriodMinutes = aRequest.PeriodMinutes;
    // With a slice of 0 the countdown would start at zero and each clock step would take a sample.
    FTimeSlice = std::max(1, aRequest.TimeSlice);
    const TDateTime now = CurrentTime();
    TDateTime start = 0;
    if (FStartMode == 0) {
        start = WithoutMilliseconds(now);
    } else if (!EncodeFields(aRequest.Start, start)) {
        ShowError(Tr("The start of recording date is not correct!"));
        return false;
    }
    TDateTime end = 0;
    if (FEndMode == 1) {
        if (!EncodeFields(aRequest.End, end)) {
            ShowError(Tr("The end of recording date is not correct!"));
            return false;
        }
    } else {
        // 1 hour 30 minutes is 90 / 1440 = 0.0625 days. A period of zero makes end equal start and
        // is refused below.
        end = start + (FPeriodHours * 60 + FPeriodMinutes) / 1440.0;
    }
    FStartTime = start;
    FEndTime = end;
    if (Ms(end) <= Ms(start)) {
        ShowError(Tr("The end time is less than the start time or the two values are equal!\r\n"
                     "To start the recording is not possible!"));
        return false;
    }
    // Only for a planned start: an immediate one has its milliseconds cut, so 10:00:00.400 would
    // start at 10:00:00.000 and count as elapsed.
    if (FStartMode == 1 && Ms(start) < Ms(now)) {
        ShowError(Tr("The start time has already elapsed!\r\nTo start the recording is not possible!"));
        return false;
    }
    // Starts as true, so without a handler the recording is allowed.
    bool enabled = true;
    if (FEvents.OnStartRecordingIsEnabled)
        FEvents.OnStartRecordingIsEnabled(FRecordModeType, FStartMode, enabled);
    if (!enabled)
        return false;
    if (!FWriter.OpenRecordFile()) {
        if (FWriter.FormatError())
            ShowError(Tr("The specified file format is not correct, select another file!"));
        return false;
    }
    TRecordHeaderInput header;
    header.Device = FDevice;
    header.Start = FStartTime;
    header.End = FEndTime;
    header.TimeSlice = FTimeSlice;
    header.Comments = aRequest.Comments.left(50);
    header.WriteOptions = FWriteOptions;
    if (!FWriter.WriteRecordFileHeader(header)) {
        // Read before closing, so the message gets the reason whatever closing does to the writer.
        const QString why = FWriter.LastSaveError();
        FWriter.CloseRecordFile();
        ShowError(Tr("The record file could not be written!") + QStringLiteral("\r\n") + why);
        return false;
    }
    // Both flags may be left from an earlier recording: one would suppress OnStopRecording, the
    // other would pass for a trigger already received.
    FRecordingStopOut = false;
    FFirstStartTriggerOk = false;
    FRecordingProgress = true;
    RecordingUi(true);

    TRecordingLamps lamps;
    bool ok = true;
    if (FStartMode == 0) {
        // Set before OnStartRecording, since ReallyStartRecording acts only in this state and the
        // handler may call it directly.
        SetState(rsWaitForFirstStartTrigger);
        lamps.RecordingHint = Tr("Recording");
        SetLamps(lamps);
        if (FEvents.OnStartRecording)
            FEvents.OnStartRecording(FRecordModeType, ok);
    } else {
        SetState(rsWaitForStartTimeDate);
        lamps.Yellow = true;
        lamps.RecordingHint = Tr("Wait for the start date");
        SetLamps(lamps);
        if (FEvents.OnStartRecordingWaitWhileStartTimerElapsed)
            FEvents.OnStartRecordingWaitWhileStartTimerElapsed(FRecordModeType, ok);
    }
    if (!ok) {
        RecordingStartFailed();
        return false;
    }
    lamps.Visible = true;
    lamps.RecordingBlinking = true;
    lamps.RecordingLit = true;
    SetLamps(lamps);
    if (FStartMode == 1)
        SetWaitTimer(true);
    // This mode waits for no outside trigger. With a planned start the state is still
    // rsWaitForStartTimeDate, so the call only notes the trigger and WaitForTriggerStep starts
    // later.
    if (FRecordModeType == rMode_SilentBackGround) {
        ReallyStartRecording();
        if (FView.CloseAccepted)
            FView.CloseAccepted();
    }
    Caption();
    return true;
}

void TRecordingSchedule::ReallyStartRecording()
{
    // In another state the trigger is only remembered, for WaitForTriggerStep to pick up when the
    // start time comes. This also keeps a second call from taking another first sample.
    if (FRecordProgressState != rsWaitForFirstStartTrigger) {
        FFirstStartTriggerOk = true;
        return;
    }
    FFirstStartTriggerOk = false;
    SetWaitTimer(false);
    TRecordingLamps lamps = FLamps;
    lamps.Yellow = false;
    lamps.RecordingBlinking = false;
    lamps.RecordingLit = true;
    lamps.RecordingHint = Tr("Recording");
    SetLamps(lamps);
    TakeSample();
    // The period counts from the first sample, so waiting for the trigger does not shorten it: one
    // hour requested at 10:00 and triggered at 10:05 ends at 11:05.
    if (FEndMode == 0)
        FEndTime = WithoutMilliseconds(CurrentTime()) + (FPeriodHours * 60 + FPeriodMinutes) / 1440.0;
    // Counted in calls of SampleClockStep: a slice of 5 gives 300 steps.
    FRecordingSampleTimeTimerAktValue = uint32_t(FTimeSlice) * 60;
    SetSampleTimer(true);
    SetState(rsWaitForTimerExpiredTimeSlice);
    if (FEvents.OnSampleTimerProgress)
        FEvents.OnSampleTimerProgress(FRecordingSampleTimeTimerAktValue);
}

void TRecordingSchedule::TakeSample()
{
    SetState(rsSampledStart);
    TRecordingLamps lamps = FLamps;
    lamps.SampledOn = true;
    SetLamps(lamps);
    // A sample that throws a std::exception is logged and the recording goes on; the save and the
    // closing state below still run.
    try {
        if (FWriteSampleBlocks)
            FWriteSampleBlocks(WithoutMilliseconds(CurrentTime()));
    } catch (const std::exception &e) {
        qCWarning(lcRecording).noquote() << "sample not written:" << e.what();
    }
    // The sample stays in the document: a failed save is retried with the next one.
    if (!FWriter.SaveRecordFile()) {
        const QString text =
            Tr("The record file could not be saved (%1); the samples are kept and saved with the next one.")
                .arg(FWriter.LastSaveError());
        qCWarning(lcRecording).noquote() << text;
        if (FView.StatusText)
            FView.StatusText(text);
    } else if (FView.StatusText) {
        // Clears the message of an earlier failed save.
        FView.StatusText(QString());
    }
    // Copied again, because callbacks since the first copy may have changed the lamps.
    lamps = FLamps;
    lamps.SampledOn = false;
    SetLamps(lamps);
    SetState(rsSampledEnd);
}

void TRecordingSchedule::WaitForTriggerStep()
{
    // Switched off first and on again only while the start time is ahead, so at most one more step
    // is asked for at a time.
    SetWaitTimer(false);
    if (!FRecordingProgress)
        return;
    if (Ms(CurrentTime()) < Ms(FStartTime)) {
        SetState(rsWaitForStartTimeDate);
        SetWaitTimer(true);
        return;
    }
    SetState(rsWaitForFirstStartTrigger);
    TRecordingLamps lamps = FLamps;
    lamps.Yellow = false;
    lamps.RecordingHint = Tr("Recording");
    SetLamps(lamps);
    bool ok = true;
    if (FEvents.OnStartTimerElapsed)
        FEvents.OnStartTimerElapsed(FRecordModeType, ok);
    if (!ok) {
        RecordingStartFailed();
        return;
    }
    // Otherwise the schedule stays in this state until ReallyStartRecording is called from
    // outside.
    if (FRecordModeType == rMode_SilentBackGround || FFirstStartTriggerOk)
        ReallyStartRecording();
}

void TRecordingSchedule::SampleClockStep()
{
    if (!FRecordingProgress)
        return;
    if (FRecordingSampleTimeTimerAktValue > 0) {
        --FRecordingSampleTimeTimerAktValue;
        if (FEvents.OnSampleTimerProgress)
            FEvents.OnSampleTimerProgress(FRecordingSampleTimeTimerAktValue);
        SetState(rsWaitForTimerExpiredTimeSlice);
    }
    // Tested after the decrement, so the step that reaches zero also samples: with a slice of 1,
    // every 60th step.
    if (FRecordingSampleTimeTimerAktValue == 0) {
        TakeSample();
        FRecordingSampleTimeTimerAktValue = uint32_t(FTimeSlice) * 60;
        SetState(rsWaitForTimerExpiredTimeSlice);
    }
    // Checked after sampling, so a sample due in the last step is still taken.
    if (Ms(CurrentTime()) >= Ms(FEndTime)) {
        StopRecordingPeriodExpired();
        // Going on would toggle the lamp that ending the recording has just reset.
        return;
    }
    if (!FLamps.RecordingBlinking) {
        TRecordingLamps lamps = FLamps;
        lamps.RecordingLit = !lamps.RecordingLit;
        SetLamps(lamps);
    }
}

void TRecordingSchedule::StopRecordingNow()
{
    if (!FRecordingProgress) {
        Caption();
        return;
    }
    // The end must be in the document before EndRecording, which computes the checksum and closes
    // it.
    FWriter.WriteRecordingEnd(WithoutMilliseconds(CurrentTime()));
    FEndTime = FWriter.EndTime();
    EndRecording(false);
}

void TRecordingSchedule::StopRecordingPeriodExpired()
{
    EndRecording(true);
}

void TRecordingSchedule::ReallyStopRecording()
{
    if (!FRecordingProgress)
        return;
    // Keeps EndRecording from raising OnStopRecording; the next successful start clears it.
    FRecordingStopOut = true;
    StopRecordingNow();
}

void TRecordingSchedule::LeaveRecordingState()
{
    SetWaitTimer(false);
    SetSampleTimer(false);
    FFirstStartTriggerOk = false;
    // Timer steps that still arrive return at their test of this flag.
    FRecordingProgress = false;
    RecordingUi(false);
    SetLamps(TRecordingLamps());
}

void TRecordingSchedule::EndRecording(bool aPeriodExpired)
{
    // A second call finds the flag cleared and only refreshes the caption.
    if (FRecordingProgress) {
        LeaveRecordingState();
        if (FWriter.IsOpen()) {
            // The result can be ignored: the checksum call saves again, including changes left
            // over from a failed save, and its failure is reported.
            FWriter.SaveRecordFile();
            if (!FWriter.WriteRecordFileChecksum()) {
                const QString text = Tr("The record file could not be saved (%1)!").arg(FWriter.LastSaveError());
                qCWarning(lcRecording).noquote() << text;
                if (FView.StatusText)
                    FView.StatusText(text);
            }
            // Must come last, as closing drops whatever is not saved.
            FWriter.CloseRecordFile();
        }
        SetState(aPeriodExpired ? rsStopWhenTimerExpired : rsStop);
        if (!FRecordingStopOut && FEvents.OnStopRecording)
            FEvents.OnStopRecording();
    }
    Caption();
}

void TRecordingSchedule::RecordingStartFailed()
{
    LeaveRecordingState();
    // Closes without a checksum; the header saved by TryStartRecording remains in the file.
    FWriter.CloseRecordFile();
    SetState(rsStop);
    Caption();
    if (!FRecordingStopOut && FEvents.OnStopRecording)
        FEvents.OnStopRecording();
    ShowError(Tr("Failed to start recording!"));
    if (FEvents.OnStartError)
        FEvents.OnStartError();
}

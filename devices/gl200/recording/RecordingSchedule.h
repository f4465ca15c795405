#pragma once

#include "DateTimeUtils.h"
#include "RecordFileWriter.h"
#include "RecordingSettingsWindow.h"

#include <QString>
#include <cstdint>
#include <functional>

// What the user chose in the recording window for one start.
struct TRecordingRequest
{
    int32_t StartMode = 0; // 0 now, 1 at a date
    int32_t EndMode = 0;   // 0 after a period, 1 at a date
    // Year, month, day, hour, minute of the start and end dates.
    int32_t Start[5] = {0, 0, 0, 0, 0};
    int32_t End[5] = {0, 0, 0, 0, 0};
    int32_t PeriodHours = 1;
    int32_t PeriodMinutes = 0;
    int32_t TimeSlice = 1; // minutes
    QString Comments;
};

// How the recording window's two lamps look.
struct TRecordingLamps
{
    bool Visible = false;
    bool Yellow = false; // the recording lamp waits for a start date
    QString RecordingHint;
    bool RecordingBlinking = false;
    bool RecordingLit = false;
    bool SampledOn = false;
};

// What the window shows of the schedule; each member may be empty.
struct TRecordingView
{
    std::function<void(const QString &)> ShowError;
    // A recording is armed or running (buttons and inputs follow), or ended.
    std::function<void(bool)> RecordingChanged;
    std::function<void(const TRecordingLamps &)> LampsChanged;
    std::function<void(bool)> WaitTimerActive;
    std::function<void(bool)> SampleTimerActive;
    std::function<void()> CaptionChanged;
    // A background recording has started: the dialog closes with OK.
    std::function<void()> CloseAccepted;
    // A line for the status line (empty clears it), e.g. a failed save.
    std::function<void(const QString &)> StatusText;
};

// The schedule of a recording window without widgets: validation of the user's
// start and end, the states, the start-date wait and the sample clock as steps that
// read "now" from an injectable clock, and the record file. The window's two
// one-second timers call WaitForTriggerStep and SampleClockStep.
class TRecordingSchedule
{
public:
    TRecordingSchedule();

    void SetClock(std::function<TDateTime()> aClock);
    TDateTime CurrentTime() const;
    void SetEvents(TRecordingWindowEvents aEvents) { FEvents = std::move(aEvents); }
    void SetView(TRecordingView aView) { FView = std::move(aView); }
    // Writes one sample's blocks (the device family's part).
    void SetSampleWriter(std::function<void(TDateTime)> aWriter) { FWriteSampleBlocks = std::move(aWriter); }
    // Fills the header's Options element; and the option code the network gets.
    void SetOptionsWriter(std::function<bool(pugi::xml_node)> aWriter) { FWriteOptions = std::move(aWriter); }
    void SetDevice(const TDeviceIdentData *aDevice, bool aDeviceSet)
    {
        FDevice = aDevice;
        FDeviceSet = aDeviceSet;
    }

    TRecordFileWriter &Writer() { return FWriter; }
    const TRecordFileWriter &Writer() const { return FWriter; }

    // Changes the file only while nothing records.
    void SetFilePath(const QString &aPath);
    QString FilePath() const { return FWriter.FilePath(); }

    TRecordModeType RecordModeType() const { return FRecordModeType; }
    void SetRecordModeType(TRecordModeType aMode) { FRecordModeType = aMode; }
    bool RecordingProgress() const { return FRecordingProgress; }
    TRecordProgressState State() const { return FRecordProgressState; }
    bool FirstStartTriggerOk() const { return FFirstStartTriggerOk; }
    uint32_t SecondsToNextSample() const { return FRecordingSampleTimeTimerAktValue; }
    TDateTime StartTime() const { return FStartTime; }
    TDateTime EndTime() const { return FEndTime; }
    int32_t StartMode() const { return FStartMode; }
    int32_t EndMode() const { return FEndMode; }
    const TRecordingLamps &Lamps() const { return FLamps; }
    bool WaitTimerOn() const { return FWaitTimerOn; }
    bool SampleTimerOn() const { return FSampleTimerOn; }

    // The start button: validates, opens the file, writes its header and asks the
    // owner to start. False when nothing started.
    bool TryStartRecording(const TRecordingRequest &aRequest);
    // The owner's first-cycle trigger: takes the first sample (or remembers it).
    void ReallyStartRecording();
    // The owner ended the recording: stops without telling the owner back.
    void ReallyStopRecording();
    // Stop now: End gets the current time.
    void StopRecordingNow();
    // One second of the start-date wait.
    void WaitForTriggerStep();
    // One second of the sample clock.
    void SampleClockStep();

    // The day count of a month (29 for February of a leap year).
    static int32_t DaysInMonth(int32_t aYear, int32_t aMonth);

private:
    void SetState(TRecordProgressState aState);
    void SetLamps(const TRecordingLamps &aLamps);
    void SetWaitTimer(bool aOn);
    void SetSampleTimer(bool aOn);
    void ShowError(const QString &aText);
    void TakeSample();
    void FirstSample();
    // Both timers off, the window out of its recording look, the lamps dark.
    void LeaveRecordingState();
    void EndRecording(bool aPeriodExpired);
    void RecordingStartFailed();
    void StopRecordingPeriodExpired();
    void RecordingUi(bool aRecording);
    void Caption();

    TRecordFileWriter FWriter;
    TRecordingWindowEvents FEvents;
    TRecordingView FView;
    std::function<void(TDateTime)> FWriteSampleBlocks;
    std::function<bool(pugi::xml_node)> FWriteOptions;
    std::function<TDateTime()> FClock;
    const TDeviceIdentData *FDevice = nullptr;
    bool FDeviceSet = false;

    TRecordModeType FRecordModeType = rMode_Normal;
    int32_t FStartMode = 0;
    int32_t FEndMode = 0;
    int32_t FPeriodHours = 1;
    int32_t FPeriodMinutes = 0;
    int32_t FTimeSlice = 1;
    TDateTime FStartTime = 0;
    TDateTime FEndTime = 0;
    bool FRecordingStopOut = false;
    bool FRecordingProgress = false;
    bool FFirstStartTriggerOk = false;
    TRecordProgressState FRecordProgressState = rsStop;
    uint32_t FRecordingSampleTimeTimerAktValue = 0;
    TRecordingLamps FLamps;
    bool FWaitTimerOn = false;
    bool FSampleTimerOn = false;
};

// The time without its milliseconds.
TDateTime WithoutMilliseconds(TDateTime aValue);
// A TDateTime as the QDateTime the owner's events carry (invalid for 0).
QDateTime RecordingQDateTime(TDateTime aValue);

#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>

class QWidget;
class TDev_HartGeneric;

// How a recording runs: holding the line, or in the background between other work.
enum TRecordModeType : uint8_t { rMode_Normal = 0, rMode_SilentBackGround = 1 };

// What the recording window is doing now.
enum TRecordProgressState : uint8_t {
    rsStop = 0,
    rsWaitForStartTimeDate = 1,
    rsWaitForFirstStartTrigger = 2,
    rsWaitForTimerExpiredTimeSlice = 3,
    rsStopWhenTimerExpired = 4,
    rsSampledStart = 5,
    rsSampledEnd = 6,
};

// The handlers a recording window calls; the device list window fills them.
struct TRecordingWindowEvents
{
    // (RecordMode, StartMode, var RecordingIsStarted)
    std::function<void(TRecordModeType, int32_t, bool &)> OnStartRecordingIsEnabled;
    // (RecordMode, var RecordStartSuccesfull)
    std::function<void(TRecordModeType, bool &)> OnStartRecording;
    std::function<void(TRecordModeType, bool &)> OnStartRecordingWaitWhileStartTimerElapsed;
    std::function<void(TRecordModeType, bool &)> OnStartTimerElapsed;
    std::function<void()> OnStopRecording;
    std::function<void(uint32_t Seconds)> OnSampleTimerProgress;
    std::function<void(const QDateTime &Start, const QDateTime &End, TRecordProgressState)> OnRecordingProgress;
    std::function<void()> OnStartError;
};

// The recording settings window of a device family that records measured data.
// The device list window creates one per device, shows it modally and keeps it while
// a background recording runs.
class IRecordingSettingsWindow
{
public:
    virtual ~IRecordingSettingsWindow() = default;
    // True when the user started a recording (the OK result).
    virtual bool ShowModal() = 0;
    virtual TRecordModeType RecordModeType() const = 0;
    // A recording is running.
    virtual bool RecordingProgress() const = 0;
    virtual int32_t OptionsIndex() const = 0;
    // The recorded device's index in its network, -1 without device.
    virtual int32_t DeviceIndexID() const = 0;
    virtual void SetEvents(TRecordingWindowEvents aEvents) = 0;
    // The network's first recording cycle has ended: sampling starts.
    virtual void ReallyStartRecording() = 0;
    // The network stopped the recording from outside: it ends at once.
    virtual void ReallyStopRecording() = 0;
};

// Creates the recording window of a device's family, or nullptr when the family has none.
using TRecordingWindowFactory = std::function<IRecordingSettingsWindow *(QWidget *aOwner, TDev_HartGeneric *aDevice)>;
// The slot RecordingWindow of TFamilyWindowHooks, which the recording families fill at
// start; an empty factory clears it.
void SetRecordingWindowFactory(TRecordingWindowFactory aFactory);
// The slot's window for the device; nullptr while the slot is empty.
IRecordingSettingsWindow *CreateRecordingWindow(QWidget *aOwner, TDev_HartGeneric *aDevice);

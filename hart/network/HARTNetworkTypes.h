#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class THART_Generic;

// What a network is doing (one byte). Every operation that ends returns to
// sys_stat_IDLE only if the state is still the one it set.
enum TSystemStatus : uint8_t {
    sys_stat_IDLE = 0,
    sys_stat_IDLE_BUT_AutoRepeatTimerActive = 1,
    sys_stat_DETECTING = 2,
    sys_stat_GETDevINFO = 3,
    sys_stat_GetDevSTATUS = 4,
    sys_stat_BatchReading = 5,
    sys_stat_NetworkPolling = 6,
    sys_stat_NetworkPollingIsPaused = 7, // never entered; tested like sys_stat_NetworkPolling
    sys_stat_DevicePrograming = 8,
    sys_stat_DeviceCalibrating = 9,
    sys_stat_GETParams = 10,
    sys_stat_SendParams = 11,
    sys_stat_GETVMT = 12,
    sys_stat_SendVMT = 13,
    sys_stat_OneCMD = 14,
    sys_stat_SendSettings = 15,
    sys_stat_ReadSettings = 16,
    sys_stat_ReadCalData = 17,
    sys_stat_SendCalData = 18,
    sys_stat_ReadingDeviceData = 19,
    sys_stat_EnterAnyRemoteMode = 20,
    sys_stat_ExitAnyRemoteMode = 21,
    sys_stat_RecordingNormalMode = 22,
    sys_stat_RecordingSilentMode = 23,
    sys_stat_OneCMDAtBackground = 24,
};

// The decision a window returns on an exchange of a single batch; what each value
// does depends on where it is returned.
enum TRetryErrorMode : uint8_t {
    rt_errMode_OK = 0,
    rt_errMode_immediately_end_process = 1,
    rt_errMode_Retry = 2,
    rt_errMode_Next = 3,
    rt_errMode_End = 4,
    rt_errMode_EndError = 5,
    rt_errModeEndErrorAndShowErr = 6,
    rt_errMode_EndErrorQuery = 7,
    rt_errMode_RetryIfNotUptoLimitQwery = 8,
    rt_errMode_RetryClearRetryNumber = 9,
    // From a single batch's error handler: the window asks once the handler has
    // returned and gives its decision through DecideOneDeviceCmdError; the batch
    // waits with nothing in flight.
    rt_errMode_DecideLater = 10,
};

// Progress kinds of detection.
enum TFoundTypes : uint8_t {
    f_searching = 0,
    f_found = 1,
    f_notfound = 2,
    f_notfound_searching_next = 3,
    f_found_searching_next = 4,
    f_found_but_not_supported = 5,
};

// --- events of the network ---
using TSystemStateChangedEvent = std::function<void(QObject *Sender, int32_t SystemStatus)>;
using TDeviceRepeatTimerProgressEvent =
    std::function<void(QObject *Sender, uint32_t RemainingTimer, int32_t TimerStateIndex)>;
using TNDeviceChangedEvent = std::function<void(QObject *Sender, THART_Generic *Device, TSystemStatus SystemState)>;
using TNDeviceChangedEventPrgWF = std::function<void(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                     TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)>;
using TDeviceSimpleCMDStartEvent = std::function<void(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                      uint8_t dev_batch_count_num, TSystemStatus SystemStatus)>;
// True after a request was sent (transmitted command), false after a reply was
// processed (received command); the text is the engine's status text.
using TDeviceSimpleCMDProgressEvent =
    std::function<void(QObject *Sender, bool Simple_CMD_QUERY_STATE_OR_ANSWER_STATE, uint8_t Dev_index_send_cmd,
                       uint8_t dev_batch_count_num, uint8_t akt_bacth_index, uint8_t SendedRecivedCMD,
                       const QString &AktSimpleCMD_StatusStr)>;
using TDeviceSimpleCMDCancelEvent = std::function<void(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                       uint8_t dev_batch_count_num, uint8_t akt_bacth_index,
                                                       bool &EnabledCancel)>;
using TDeviceSimpleCMDEndEvent = std::function<void(QObject *Sender, bool ProgressEnd_EndError)>;
using TDeviceSimpleCMDEndCancelEvent = std::function<void(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                          uint8_t dev_batch_count_num, uint8_t akt_bacth_index)>;
using TDeviceSimpleCMDErrorEvent = std::function<void(QObject *Sender, const QString &ErrorMsg,
                                                      uint8_t ErrorDevIndex, TRetryErrorMode &RetryReSendMode)>;

// Polling notifications.
using TDeviceStartPollingEvent = std::function<void(QObject *Sender, int32_t StartPollingDeviceNum)>;
using TDevicePollingEndEvent = std::function<void(QObject *Sender)>;
using TDevicePollingProgressEvent =
    std::function<void(QObject *Sender, int32_t Progress_DevIndex, int32_t Progress_DevCmdIndex, int32_t PrState)>;
using TDevicePollingErrorEvent = std::function<void(QObject *Sender, const QString &ErrorMsg, int32_t dev_id)>;
using TDevicePollingNoMoreErrorEvent = std::function<void(QObject *Sender, int32_t dev_id)>;
using TDevicePollingProgressMaxTimerEvent =
    std::function<void(QObject *Sender, uint32_t RemainingTimerValueInSec, uint32_t Elapsed)>;
// Where polling paused or resumed: device index and command index.
using TDevicePollingPausedEvent = std::function<void(QObject *Sender, int32_t DevIndex, int32_t DevCmdIndex)>;

// Detection notifications.
using TDeviceSearchingStartEvent = std::function<void(QObject *Sender, int32_t position, bool SpecialDetectModeOn)>;
using TDeviceSearchingProgressEvent = std::function<void(QObject *Sender, int32_t position, int32_t all_number,
                                                         TFoundTypes FoundedDevice, const QString &aProgressMsg)>;
using TDeviceSearchingCancelEvent = std::function<void(QObject *Sender, uint8_t count, bool &EnabledCancel)>;
using TNEndOfDetectEvent = std::function<void(QObject *Sender, uint8_t Count)>;
using TDeviceSearchingEndCancelEvent = std::function<void(QObject *Sender, uint8_t count)>;
using TErrorOfDetectEvent =
    std::function<void(QObject *Sender, uint8_t Count, const QString &ErrorMsg, bool process_end)>;

// Multi-device batch notifications (tag reading and the general batch).
using TDeviceBatchCMDStartEvent =
    std::function<void(QObject *Sender, uint8_t Dev_index_send_cmd, int32_t dev_batch_count_num)>;
// True after a request was sent, false after a reply: device, expected total, item
// index, items passed, command number and the engine's status text.
using TDeviceBatchCMDProgressEvent =
    std::function<void(QObject *Sender, bool MULTI_CMD_QUERY_STATE_OR_ANSWER_STATE, int32_t Dev_index_send_cmd,
                       int32_t dev_batch_count_num, uint8_t akt_bacth_index, int32_t aktindexsumnum,
                       uint8_t SendedRecivedCMD, const QString &AktMultiCMD_StatusStr)>;
using TDeviceBatchCMCancelEvent = std::function<void(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                     int32_t dev_batch_count_num, uint8_t akt_bacth_index,
                                                     bool &EnabledCancel)>;
using TDeviceBatchCMDEndEvent = std::function<void(QObject *Sender, bool ProgressEnd_EndError)>;
using TDeviceBatchCMDEndCancelEvent = std::function<void(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                         int32_t dev_batch_count_num, uint8_t akt_bacth_index)>;
using TDeviceBatchCMDErrorEvent = std::function<void(QObject *Sender, const QString &ErrorMsg,
                                                     uint8_t ErrorDevIndex, TRetryErrorMode &RetryReSendMode)>;

// Device window notifications the network passes on: (network, node id, device index).
using TProgWinShowEvent = std::function<void(QObject *Sender, int32_t NodeID, int32_t DevID)>;
using TProgWinCloseEvent = TProgWinShowEvent;
using TCalWinShowEvent = TProgWinShowEvent;
using TCalWinCloseEvent = TProgWinShowEvent;

// What the last report of a recording said.
enum TRecordingState : uint8_t {
    rec_stat_NotDefined = 0,
    rec_stat_IDLE = 1,
    rec_stat_CmdQwery = 2, // request sent
    rec_stat_CmdAnswer = 3,
    rec_stat_CmdNoAnswer = 4,
    rec_stat_CmdAnswerButError = 5,
    rec_stat_CmdError = 6,
    rec_stat_NormalModeWaitStartTrigger = 7,
    rec_stat_SilentModeWaitStartTrigger = 8,
    rec_stat_Suspended = 9,
    rec_stat_StartNormalMode = 10,
    rec_stat_StartSilentBackgroundMode = 11,
};

// The phase of a recording.
enum TRecordingStatusIn : uint8_t {
    rstatus_NotDefined = 0,
    rstatus_IDLE = 1,
    rstatus_NormalNow = 2,
    rstatus_NormalWaitStartTime = 3,
    rstatus_NormalStartAtTime = 4,
    rstatus_SilentNow = 5,
    rstatus_SilentWaitStartTime = 6,
    rstatus_SilentStartAtTime = 7,
    rstatus_Suspended = 8,
};

// Recording modes.
constexpr int32_t RecordingMode_Normal = 0;
constexpr int32_t RecordingMode_SilentBackground = 1;

// Recording notifications.
using TRecordingStartEvent = std::function<void(QObject *Sender, int32_t RecordingMode)>;
using TRecordingProgressEvent = std::function<void(QObject *Sender, int32_t DevIndex, int32_t DevCmdIndex,
                                                   TRecordingState RecordingProgressState, int32_t RecordingMode)>;
using TRecordingStopEvent = std::function<void(QObject *Sender, bool StopByError)>;
using TRecordingFirstCycleEndEvent = std::function<void(QObject *Sender)>;
using TRecordingErrorEvent = std::function<void(QObject *Sender, const QString &Error_msg)>;
// Seconds left of the idle check; -1 when the check stopped.
using TRecordingIDLECheckerProgressEvent = std::function<void(QObject *Sender, int32_t SecondsLeft)>;

// Observer link of a network: the observer creates and owns it (Qt parent), assigns
// the callbacks it wants and registers it with RegisterLink. Unassigned ones are skipped.
// A link destroyed with its observer is never called again (the network holds it
// weakly), so an observer that goes needs no list of handlers to clear.
//
// An event that asks for an answer (a cancel to confirm, a decision after an error) is
// answered by the network's own handler when one is installed (the borrowed one of
// the window in charge); only when none is, the links answer, in the order they were
// registered, each seeing the answer so far: the last one stands.
class THARTNetworkEventLinks : public QObject
{
    Q_OBJECT
public:
    explicit THARTNetworkEventLinks(QObject *AOwner = nullptr) : QObject(AOwner) {}

    TSystemStateChangedEvent FOnSystemStateChanged;
    TDeviceStartPollingEvent FOnPollingStart;
    TDevicePollingEndEvent FOnPollingEnd;
    TDevicePollingProgressEvent FOnPollingProgress;
    TDevicePollingErrorEvent FOnPollingError;
    TDevicePollingNoMoreErrorEvent FOnNoMorePollingError;
    TDevicePollingProgressMaxTimerEvent FOnPollingMaxTimerProgress;
    TDevicePollingProgressMaxTimerEvent FOnPollingGlobalMaxTimerProgress;
    // A reply processed (changed) or refused (frame error), by any exchange.
    TNDeviceChangedEvent FOnDeviceChanged;
    TNDeviceChangedEvent FOnFrameError;
    TDeviceSimpleCMDEndEvent FOnOneDeviceCMDEnd;
    TDeviceSimpleCMDEndCancelEvent FOnOneDeviceCMDEndCancel;
    TDeviceSearchingStartEvent FOnDeviceSearchingStart;
    TDeviceSearchingProgressEvent FOnDeviceSearchingProgress;
    TDeviceSearchingCancelEvent FOnDeviceSearchingCancel;
    TNEndOfDetectEvent FOnEndOfDetect;
    TDeviceSearchingEndCancelEvent FOnDeviceSearchingEndCancel;
    TErrorOfDetectEvent FOnErrorOfDetect;
    // The multi-device batch (tag reading and the general batch).
    TDeviceBatchCMDStartEvent FOnDevicesBatchCMDStart;
    TDeviceBatchCMDProgressEvent FOnDevicesBatchCMDProgress;
    TDeviceBatchCMCancelEvent FOnDevicesBatchCMDCancel;
    TDeviceBatchCMDEndEvent FOnDevicesBatchCMDEnd;
    TDeviceBatchCMDEndCancelEvent FOnDevicesBatchCMDEndCancel;
    TDeviceBatchCMDErrorEvent FOnDevicesBatchCMDError;
    // A device's programming or calibration window shown and closed.
    TProgWinShowEvent FOnDevProgWinShow;
    TProgWinCloseEvent FOnDevProgWinClose;
    TCalWinShowEvent FOnDevCalWinShow;
    TCalWinCloseEvent FOnDevCalWinClose;
    // Recording: each link is told before the network's own handler.
    TRecordingStartEvent FOnRecordingStart;
    TRecordingStopEvent FOnRecordingStop;
    TRecordingProgressEvent FOnRecordingProgress;
    TRecordingFirstCycleEndEvent FOnRecordingFirstCycleEnd;
    TRecordingErrorEvent FOnRecordingError;
};

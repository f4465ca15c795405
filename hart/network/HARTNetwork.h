#pragma once

#include "EventLinkList.h"
#include "HARTGeneric.h"
#include "HARTNetworkTypes.h"
#include "HartLineTransport.h"
#include "LogModel.h"
#include "MyComponent.h"
#include "PollingList.h"
#include "RecordingCmdList.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>

class QTimer;
enum TComState : int32_t;
class TDev_HartGeneric;
class IDevProgWindow;
class IDevTrendWindow;
enum TTrendWinCloseSettings : uint8_t;

// The HART network of one communication line: the device controllers found on the
// line and every exchange on the line's transport, one in flight at a time, all on
// the GUI thread. This class is split by concern over several units
// (HARTNetwork*.cpp); this one keeps the object, state, links, device list, log,
// the cancel watchdog and the single-device batch.
//
// The single-device batch walks a device engine's batch list one exchange per item.
// The window steers retries through the PrgWF and error events (TRetryErrorMode).
// A batch ends once: later end calls do nothing. Each exchange ends with one
// outcome of the transport (reply, error or send failure); an outcome that arrives
// when nothing is in flight (after a forced end discarded its exchange) is dropped.
class TBaseHARTNetwork : public TMyComponent
{
    Q_OBJECT
public:
    TBaseHARTNetwork(QObject *AOwner, int32_t myNID);
    ~TBaseHARTNetwork() override;

    // The device factory: a controller for the identification, to take list index DevIndex.
    virtual TDev_HartGeneric *CreateDeviceController(const TDevice &Ident, int32_t DevIndex);

    // The line's transport (not owned); the single-batch handlers are bound to it.
    // Null once a transport that is a QObject has been destroyed.
    IHartLineTransport *ComEngine() const;
    void SetComEngine(IHartLineTransport *Value);

    // --- device list ---
    void Devices_FreeAll();
    THART_Generic *GetDevice(uint8_t index) const;
    TDev_HartGeneric *GetDevice_(uint8_t index) const;
    THART_Generic *GetDeviceByDevID(uint32_t aDevID) const;
    int32_t GetDeviceCount() const { return int32_t(FDevices.size()); }
    // True when a device other than the one at AktAdr has that polling address.
    bool DevicePollingAddressIsUsed(uint8_t KeresendoSAddress, uint8_t AktAdr) const;

    // A line of the line's log (nothing without a transport or its log).
    void AddLog(const QString &aClass, const QString &aMsg, TLogClassType aLevel) { Log(aClass, aMsg, aLevel); }

    // --- state and links ---
    void RegisterLink(THARTNetworkEventLinks *Item) { FEventLinks.Register(Item); }
    void UnRegisterLink(THARTNetworkEventLinks *Item) { FEventLinks.Unregister(Item); }
    // The registered links that still exist, in registration order.
    QList<THARTNetworkEventLinks *> EventLinks() const { return FEventLinks.Links(); }
    TSystemStatus GetSystemStatus() const { return FSystemStatus; }
    void SetSystemStatus(TSystemStatus value);

    // --- single-device work (callers test GetSystemStatus first) ---
    // False when nothing started: no engine, an empty list, a list its leading control
    // items end, or the line busy with another batch or exchange (refused with a log
    // line, the list kept).
    bool StartSingleBatchCommandList(uint8_t index, TSystemStatus sys_status);
    // A batch waiting for a later decision on its error ends cancelled at once;
    // otherwise the cancel waits for the exchange in flight.
    void CancelSingleBatch();
    // The decision on the error the batch's error handler answered with
    // rt_errMode_DecideLater, as if the handler had answered it: Retry sends the request
    // again, Next goes on, End and EndError end the batch. A cancel asked for in the
    // meantime ends the batch whatever the decision. Nothing when no decision is pending.
    void DecideOneDeviceCmdError(TRetryErrorMode aMode);
    bool OneDeviceCmdDecisionPending() const { return FOneDeviceCmdDecisionPending; }
    // The cancel question's handler (OnOneDeviceCMDCancel) calls this to answer later,
    // once the exchange callback asking has returned: true when the network was asking
    // (the batch then waits, nothing in flight, for DecideOneDeviceCmdCancel); false:
    // answer through the handler's flag at once.
    bool DeferOneDeviceCmdCancel();
    // The answer to a deferred cancel question: true ends the batch as cancelled, false
    // withdraws the cancel and the batch goes on. Nothing when no answer is awaited.
    void DecideOneDeviceCmdCancel(bool aCancel);
    bool OneDeviceCmdCancelDecisionPending() const { return FOneDeviceCmdCancelDecisionPending; }
    void SendOneCmd(uint8_t index);
    void SendOneCmdAtBackground(uint8_t aIndex);
    void StartSingleBatchCommandListAutoTimerRepeatMode(uint8_t index, int32_t AutoRepeatTimeInSec,
                                                        TSystemStatus sys_status);
    void StopAutoTimerRepeatMode();
    void CancelInProgressProcess();
    // The line's port is gone: what runs on it ends now, and its log says why.
    void TerminatedInProgressProcess();
    void GetParamsCancel() { FGetParamsCancelRequest = true; }
    void SendParamsCancel() { FSendParamsCancelRequest = true; }

    // --- what runs (read by windows and tests) ---
    bool OneDeviceCmdInProgress() const { return FOneDeviceCmdInProgress; }
    bool OneDeviceCmdCancelRequest() const { return FOneDeviceCmdCancelRequest; }
    bool OneDeviceCmdCancelProgress() const { return FOneDivceCmdCancelProgress; }
    // An exchange waits for its outcome.
    bool ExchangeInFlight() const { return FExchangeInFlight; }
    // The transport's fault that ended the last exchange (comf_None after an answer
    // or a failed write, comf_PortLost when the port went); windows decide on it, as on
    // a reply's frame error, while the network reports the exchange's error.
    TComFault LastTransportFault() const { return FLastTransportFault; }
    bool TimeOutTimerArmed() const { return FTimeOutTimer_Progress; }
    bool AutoRepeatModeActive() const { return FAutoRepeatTimerModeAktiv; }
    bool AutoRepeatTimerRunning() const;
    int32_t AutoRepeatStateIndex() const { return FAutoRepeatTimerStateIndex; }
    uint8_t LastCmdDeviceIndex() const { return FLastCmdDeviceIndex; }
    // The state behind the error a batch last reported to its window (valid inside the
    // error handler and after it): a reply's frame error and response code, or no reply.
    const THARTExchangeFault &LastCmdFault() const { return FLastCmdFault; }
    // The same for the polling error last reported.
    const THARTExchangeFault &LastPollingFault() const { return FLastPollingFault; }
    uint8_t BatchCmdIndex() const { return batchcmdindex; }
    int32_t AktCmdBatchCommandNum() const { return FAktCmdBatchCommandNum; }
    int32_t AktCmdBatchIndexNum() const { return FAktCmdBatchIndexNum; }
    int32_t MyID() const { return FMyID; }

    // --- settings ---
    uint32_t TimeOutTimer_TimeOutValue() const { return FTimeOutTimer_TimeOutValue; }
    void SetTimeOutTimer_TimeOutValue(uint32_t ms) { FTimeOutTimer_TimeOutValue = ms; }
    // The auto-repeat tick (1000 ms).
    void SetAutoRepeatTickInterval(int32_t ms);
    int32_t MaxReSendRetryNum() const { return FMaxReSendRetryNum; }
    void SetMaxReSendRetryNum(int32_t Value) { FMaxReSendRetryNum = Value; }

    // Texts of the network's own error reports.
    static QString ManualMenuLockText();
    static QString SlaveEngineErrorText(); // "HART ENGINE SLAVE ERROR!"
    // A reply the engine refused: its data too short or malformed for the command.
    static QString NotUnderstoodReplyText(uint16_t aCommand);
    static QString TimeOutHaltText();      // "ERROR: HALT PROGRESS @ TIME OUT!"

    // --- events ---
    TDeviceRepeatTimerProgressEvent OnRepeatTimerProgress() const { return FOnRepeatTimerProgress; }
    void SetOnRepeatTimerProgress(TDeviceRepeatTimerProgressEvent v) { FOnRepeatTimerProgress = std::move(v); }
    TNDeviceChangedEvent OnDeviceChanged() const { return FOnDeviceChanged; }
    void SetOnDeviceChanged(TNDeviceChangedEvent v) { FOnDeviceChanged = std::move(v); }
    TNDeviceChangedEvent OnFrameError() const { return FOnFrameError; }
    void SetOnFrameError(TNDeviceChangedEvent v) { FOnFrameError = std::move(v); }
    TNDeviceChangedEventPrgWF OnDeviceChangedPrgWF() const { return FOnDeviceChangedPrgWF; }
    void SetOnDeviceChangedPrgWF(TNDeviceChangedEventPrgWF v) { FOnDeviceChangedPrgWF = std::move(v); }
    TNDeviceChangedEventPrgWF OnDeviceErrorPrgWF() const { return FOnDeviceErrorPrgWF; }
    void SetOnDeviceErrorPrgWF(TNDeviceChangedEventPrgWF v) { FOnDeviceErrorPrgWF = std::move(v); }
    TDeviceSimpleCMDStartEvent OnOneDeviceCMDStart() const { return FOnOneDeviceCMDStart; }
    void SetOnOneDeviceCMDStart(TDeviceSimpleCMDStartEvent v) { FOnOneDeviceCMDStart = std::move(v); }
    TDeviceSimpleCMDProgressEvent OnOneDeviceCMDProgress() const { return FOnOneDeviceCMDProgress; }
    void SetOnOneDeviceCMDProgress(TDeviceSimpleCMDProgressEvent v) { FOnOneDeviceCMDProgress = std::move(v); }
    TDeviceSimpleCMDCancelEvent OnOneDeviceCMDCancel() const { return FOnOneDeviceCMDCancel; }
    void SetOnOneDeviceCMDCancel(TDeviceSimpleCMDCancelEvent v) { FOnOneDeviceCMDCancel = std::move(v); }
    TDeviceSimpleCMDEndEvent OnOneDeviceCMDEnd() const { return FOnOneDeviceCMDEnd; }
    void SetOnOneDeviceCMDEnd(TDeviceSimpleCMDEndEvent v) { FOnOneDeviceCMDEnd = std::move(v); }
    TDeviceSimpleCMDEndCancelEvent OnOneDeviceCMDEndCancel() const { return FOnOneDeviceCMDEndCancel; }
    void SetOnOneDeviceCMDEndCancel(TDeviceSimpleCMDEndCancelEvent v) { FOnOneDeviceCMDEndCancel = std::move(v); }
    TDeviceSimpleCMDErrorEvent OnOneDeviceCMDError() const { return FOnOneDeviceCMDError; }
    void SetOnOneDeviceCMDError(TDeviceSimpleCMDErrorEvent v) { FOnOneDeviceCMDError = std::move(v); }
    TSystemStateChangedEvent OnSystemStateChangedEvent() const { return FOnSystemStateChangedEvent; }
    void SetOnSystemStateChangedEvent(TSystemStateChangedEvent v) { FOnSystemStateChangedEvent = std::move(v); }

protected:
    // The three outcome handlers of one mode.
    struct TTransportHandlers
    {
        std::function<void(const QByteArray &Frame)> Received;
        std::function<void(TComFault Fault, const QString &Text)> Error;
        std::function<void(const QString &Text)> ErrorBySend;
    };

    // --- device list (detection appends) ---
    void Devices_Append(TDev_HartGeneric *aController);

    // --- transport binding and the one exchange in flight (HARTNetworkTransport.cpp) ---
    // Binds the transport's received, error and send-failure events to a mode's handlers.
    void BindComEngineHandlers(TTransportHandlers aHandlers);
    void BindSingleBatchHandlers();
    // Starts an exchange. A refusal's outcome reaches the bound handlers before this
    // returns false.
    bool TransportSend(const QByteArray &aFrame);
    bool TransportReSend();
    // Abandons the exchange in flight, if any: its outcome, should one come, is dropped.
    void DiscardExchange();
    int32_t TransportReSendNum() const;

    // --- log ---
    void Log(const QString &aClass, const QString &aMsg, TLogClassType aLevel);
    // A log takes the lines written now.
    bool LogWanted() const;
    // Every processed reply: a damaged or foreign one leaves the line suspect (its
    // rest may follow), then the reply is logged.
    void TakeProcessedReply(TComError aResult, THART_Generic *aEngine);
    void LogProcessedReply(TComError aResult, THART_Generic *aEngine);
    void LogSending(THART_Generic *aEngine);
    static QString DeviceIdText(THART_Generic *aEngine);
    // The device a request or its reply concerns: DeviceIdText, or "address <n>" for a
    // request by polling address whose reply (aReplyTaken false) gave no identity.
    static QString ExchangeDeviceText(THART_Generic *aEngine, bool aReplyTaken);

    // --- links; an exception of one link is swallowed and the next one still runs ---
    template <class TEvent, class... Args>
    void DeliverToLinks(TEvent THARTNetworkEventLinks::*aEvent, Args &&...args)
    {
        FEventLinks.ForEach([&](THARTNetworkEventLinks *link) {
            const TEvent callback = link->*aEvent;
            if (!callback)
                return;
            try {
                callback(std::forward<Args>(args)...);
            } catch (...) {
                LinkExceptionSwallowed(std::current_exception());
            }
        });
    }
    void LinkExceptionSwallowed(std::exception_ptr aError);
    // An event with an answer (see THARTNetworkEventLinks): the installed handler, else
    // every link that listens; false when nobody was asked.
    template <class TEvent, class... Args>
    bool AskHandlerOrLinks(const TEvent &aHandler, TEvent THARTNetworkEventLinks::*aEvent, Args &&...args)
    {
        if (const TEvent handler = aHandler) { // a copy: it may reassign itself
            handler(args...);
            return true;
        }
        bool asked = false;
        FEventLinks.ForEach([&](THARTNetworkEventLinks *link) {
            const TEvent callback = link->*aEvent;
            if (!callback)
                return;
            asked = true;
            try {
                callback(args...);
            } catch (...) {
                LinkExceptionSwallowed(std::current_exception());
            }
        });
        return asked;
    }
    // A reply processed or refused: the links, then the handler.
    void RaiseDeviceChanged(THART_Generic *aEngine, TSystemStatus aState);
    void RaiseFrameError(THART_Generic *aEngine, TSystemStatus aState);

    // --- cancel watchdog ---
    void ArmTimeOutTimer();
    void StopTimeOutTimer();
    void TimeOutTimerFired();

    // --- single batch (HARTNetworkSingleBatch.cpp) ---
    bool PreWalk(const TBatchList &aList);
    bool StartBatchRun(uint8_t index, TSystemStatus sys_status);
    void SetInProgressFlags();
    void AddExpectedPageOrParamCount(THART_Generic *aEngine, TSystemStatus aState);
    void SendDeviceFrame(uint8_t index);
    bool BeginSingleCommand(THART_Generic *aEngine, TSystemStatus aState);
    void DoNextBatchStep(bool advance);
    void LandOn();
    void ArriveOn();
    void SendItem();
    void PassSeparator();
    uint8_t NextIndex(uint8_t i) const;
    uint8_t JumpIndex(uint8_t i);
    const TBatchListItem *CurrentItem() const;
    // The detection engine while a scan walks its batch, else the current device's.
    THART_Generic *BatchEngine() const
    {
        return HART_DeviceForDetection ? HART_DeviceForDetection : GetDevice(FLastCmdDeviceIndex);
    }
    void ProgressSent();
    void ProgressReceived();
    void FireOneDeviceCmdStart();
    // Page-table engines: when the engine reads and writes parameters by pages, sets
    // aCount to its page count and answers true. The page-table engine hooks in here.
    virtual bool PageTableParamPageCount(THART_Generic *aEngine, int32_t &aCount) const;

    // --- replies, errors, decisions and ends (HARTNetworkSingleReply.cpp) ---
    void OnSingleBatchReceived(const QByteArray &aFrame);
    void OnSingleBatchFailed(THART_Generic *engine, TSystemStatus state);
    void OnSingleBatchError(TComFault aFault, const QString &aText);
    void OnSingleBatchErrorBySend(const QString &aText);
    bool ManualMenuOrBusyLock(THART_Generic *aEngine);
    bool FrameErrorToResend(THART_Generic *aEngine) const;
    // The reply in the engine is whole and the device's definite refusal of the
    // request: asking again gets the same answer, so it is never resent on its own.
    static bool ReplyIsRefusal(const THART_Generic *aEngine);
    void ActOnAnsweredMode(TRetryErrorMode aMode, THART_Generic *aEngine);
    void ActOnFailedMode(TRetryErrorMode aMode, THART_Generic *aEngine);
    void GoOnUnlessCancelled();
    void ResendOrCancel();
    // aReplyEngine: the engine whose reply the error reports (null: no reply behind it).
    void RaiseOneDeviceCmdError(const QString &aText, TRetryErrorMode aMode,
                                const THART_Generic *aReplyEngine = nullptr);
    void EndOnIdleDecision(TRetryErrorMode aMode);
    // What the error handler's decision does to a running batch.
    void ActOnErrorDecision(TRetryErrorMode aMode);
    static QString HartDeviceText(THART_Generic *aEngine);
    void AskOneDeviceCmdCancel();
    void EndSingleBatch(bool error);
    void CancelEndSingleBatch();
    bool SendLeaveRemote(THART_Generic *aEngine, bool aTestNoAnswer);
    void FinishSingleBatch();
    void LeaveRemoteOutcome(const QByteArray *aFrame);

    // --- auto-repeat (HARTNetworkAutoRepeat.cpp) ---
    bool RunAutoRepeatCycle();
    void ReArmAutoRepeat();
    void AutoRepeatTick();
    void ReportAutoRepeat();

    // --- other concerns: detection, multi-device batches, polling, recording ---
    void CancelEndDetectByTimeOut();
    bool MultiBatchInProgress() const;
    void EndMultiBatchByTimeOut();
    void DevicesPollingStopAtOnce();
    // Ends a recording in progress now (detection and multi-device work, the cancel
    // watchdog, CancelInProgressProcess).
    void StopRecordingAtOnce();
    // The idle check starts when the network turns idle (HARTNetworkRecording.cpp).
    void StartRecordingIdleCheckIfNeeded();

    // --- fields common to every mode ---
    THART_Generic *HART_DeviceForDetection = nullptr;
    TEventLinkList<THARTNetworkEventLinks> FEventLinks;
    bool FDevIDPossibleZeroModeOn = false;
    QTimer *FTimeOutTimer_CancelTime = nullptr; // child
    bool FTimeOutTimer_Progress = false;
    uint32_t FTimeOutTimer_TimeOutValue = 5000;
    IHartLineTransport *FComEngine = nullptr;
    QPointer<QObject> FComEngineObject; // the transport as a QObject, to notice when it goes
    bool FComEngineTracked = false;
    QList<TDev_HartGeneric *> FDevices; // owned
    int32_t FMyID = 0;
    QTimer *FAutoRepeatTimer = nullptr; // child
    bool FAutoRepeatTimerModeAktiv = false;
    int32_t FAutoRepeatTimerStateIndex = 0;
    uint32_t FAutoRepeatTimerTimeValue = 10;
    uint32_t FAktRepeatTimerTimeValue = 10;
    uint8_t FAutoRepeatTimerDevIndex = 0;
    TSystemStatus FAutoRepeatTimerDevSysStat = sys_stat_IDLE;
    TDeviceRepeatTimerProgressEvent FOnRepeatTimerProgress;
    TNDeviceChangedEvent FOnDeviceChanged;
    TNDeviceChangedEvent FOnFrameError;
    TNDeviceChangedEventPrgWF FOnDeviceChangedPrgWF;
    TNDeviceChangedEventPrgWF FOnDeviceErrorPrgWF;
    TDeviceSimpleCMDStartEvent FOnOneDeviceCMDStart;
    TDeviceSimpleCMDProgressEvent FOnOneDeviceCMDProgress;
    TDeviceSimpleCMDCancelEvent FOnOneDeviceCMDCancel;
    TDeviceSimpleCMDEndEvent FOnOneDeviceCMDEnd;
    TDeviceSimpleCMDEndCancelEvent FOnOneDeviceCMDEndCancel;
    TDeviceSimpleCMDErrorEvent FOnOneDeviceCMDError;
    int32_t FMaxReSendRetryNum = 5;
    bool FDetectStopRequest = false;
    bool FDetectInProgress = false;
    TSystemStatus FSystemStatus = sys_stat_IDLE;
    bool FGetParamsCancelRequest = false;
    bool FSendParamsCancelRequest = false;
    bool FOneDeviceCmdInProgress = false;
    bool FOneDeviceCmdCancelRequest = false;
    bool FOneDeviceCmdDecisionPending = false;
    bool FOneDeviceCmdCancelAsking = false;          // the cancel question's handler runs
    bool FOneDeviceCmdCancelDecisionPending = false; // its answer comes later
    bool FOneDivceCmdCancelProgress = false;
    int32_t FLasDevProgWinIndex = 0;
    TSystemStateChangedEvent FOnSystemStateChangedEvent;
    QObject *FOwner = nullptr;
    uint8_t detectindex = 0;
    uint8_t batchcmdindex = 0;
    uint8_t FLastCmdDeviceIndex = 0;
    THARTExchangeFault FLastCmdFault;
    THARTExchangeFault FLastPollingFault;
    bool FSingleLastCMDNoAnswerError = false;
    int32_t FAktCmdBatchCommandNum = 0;
    int32_t FAktCmdBatchIndexNum = 0;

    // --- the one exchange and the one end of a batch ---
    TTransportHandlers FBoundHandlers;
    bool FExchangeInFlight = false;
    TComFault FLastTransportFault = comf_None;
    // A single batch or single command runs and has not ended.
    bool FBatchRunning = false;
    // The leave-remote request of an ended batch waits for its outcome; the state
    // stays busy until then. What the end still has to do:
    bool FLeaveRemotePending = false;
    TSystemStatus FEndingState = sys_stat_IDLE;
    bool FEndingStopsAutoRepeat = false;

    // ===== detection, tag reading and the general multi-device batch =====
    // (HARTNetworkDetect.cpp, HARTNetworkMultiBatch.cpp)
public:
    // A plain scan of the polling addresses 0..aMaxAddress (at most 63).
    void Detect(uint8_t aMaxAddress);
    // A scan of start_cim..end_cim (end clamped to 63); ignored when end is below
    // start or start is 64 or more.
    void SpecialDetect(uint8_t MaxRetryNum, bool OnlyFirstDetectOn, uint8_t start_cim, uint8_t end_cim,
                       bool aNoClearDeviceListBeforeStarDetect);
    // Asks the running scan to stop; it ends after the window confirms.
    void DetectCancel();
    bool DetectingIsProgress() const { return FDetectInProgress; }
    bool GetDetectingIsProgress() const { return FDetectInProgress; }
    bool OnlyFirstDetect() const { return FOnlyFirstDetect; }
    void SetOnlyFirstDetect(bool Value) { FOnlyFirstDetect = Value; }
    bool SpecialDetectMethodOn() const { return FSpecialDetectMetodOn; }
    uint8_t SpecialDetectFirstAddress() const { return FSpecialDetectKezdoCim; }
    uint8_t SpecialDetectLastAddress() const { return FSpecialDetectVegCim; }
    uint8_t MaxDetectIndex() const { return FMaxDetectIndex; }
    uint8_t DetectIndex() const { return detectindex; }
    TFoundTypes DetectStateProgress() const { return FDetectStateProgress; }
    // Device-id-zero mode: devices whose 24-bit id is 0 take part in multi-device work.
    bool GetDeviceIDPossibleZeroModeEnabled() const { return FDevIDPossibleZeroModeOn; }
    bool DeviceIDPossibleZeroModeEnabled() const { return FDevIDPossibleZeroModeOn; }
    void SetDeviceIDPossibleZeroModeEnabled(bool Value);
    void SetDevIDPossibleZeroModeATDevIndex(int32_t devIndex, bool enabled);
    bool GetDevIDPossibleZeroModeATDevIndex(int32_t devIndex) const;

    // Re-reads tag, descriptor, date, message and PV of every device that takes part.
    void GetTagsMessage();
    // Runs the batch filled in each selected device's engine, under sys_status.
    void StartMultiBatchCommandList(TSystemStatus sys_status);
    // Ignored while the current device's engine forbids aborting its batch. A batch
    // waiting for a later decision on its error ends cancelled at once.
    void CancelMultiBatchProgress();
    // The decision on the error the devices batch's error handler answered with
    // rt_errMode_DecideLater, as if the handler had answered it: Retry sends the request
    // again, Next goes on with the next device, anything else ends the batch. A cancel
    // asked for in the meantime ends it cancelled. Nothing when no decision is pending.
    void DecideDevicesBatchError(TRetryErrorMode aMode);
    bool DevicesBatchDecisionPending() const { return FDevicesBatchDecisionPending; }
    // The multi-device batch's cancel question answered later, as the single batch's:
    // DeferDevicesBatchCancel from its handler (true when the network was asking; the
    // batch then waits, nothing in flight), then DecideDevicesBatchCancel (true ends the
    // batch as cancelled, false withdraws the cancel and the reply is taken as it would
    // have been). Nothing when no answer is awaited.
    bool DeferDevicesBatchCancel();
    void DecideDevicesBatchCancel(bool aCancel);
    bool DevicesBatchCancelDecisionPending() const { return FDevicesBatchCancelDecisionPending; }
    // The first device after last_dev_index (from 0 when negative) that takes part; -1 when none.
    int32_t GetNextMultiBatchDevIndex(int32_t last_dev_index) const;
    bool BatchInProgress() const { return FBatchInProgress; }
    bool MultiBatchDevicesCmdCancelProgress() const { return FMultiBatchDevicesCmdCancelProgress; }

    void SetOnDeviceSearchingStart(TDeviceSearchingStartEvent v) { FOnDeviceSearchingStart = std::move(v); }
    void SetOnDeviceSearchingProgress(TDeviceSearchingProgressEvent v) { FOnDeviceSearchingProgress = std::move(v); }
    void SetOnCancelOfDetect(TDeviceSearchingCancelEvent v) { FOnCancelOfDetect = std::move(v); }
    void SetOnEndOfDetect(TNEndOfDetectEvent v) { FOnEndOfDetect = std::move(v); }
    void SetOnCancelEndOfDetect(TDeviceSearchingEndCancelEvent v) { FOnCancelEndOfDetect = std::move(v); }
    void SetOnErrorOfDetect(TErrorOfDetectEvent v) { FOnErrorOfDetect = std::move(v); }
    void SetOnDevicesBatchCMDStart(TDeviceBatchCMDStartEvent v) { FOnDevicesBatchCMDStart = std::move(v); }
    void SetOnDevicesBatchCMDProgress(TDeviceBatchCMDProgressEvent v) { FOnDevicesBatchCMDProgress = std::move(v); }
    void SetOnDevicesBatchCMDCancel(TDeviceBatchCMCancelEvent v) { FOnDevicesBatchCMDCancel = std::move(v); }
    void SetOnDevicesBatchCMDEnd(TDeviceBatchCMDEndEvent v) { FOnDevicesBatchCMDEnd = std::move(v); }
    void SetOnDevicesBatchCMDEndCancel(TDeviceBatchCMDEndCancelEvent v) { FOnDevicesBatchCMDEndCancel = std::move(v); }
    void SetOnDevicesBatchCMDError(TDeviceBatchCMDErrorEvent v) { FOnDevicesBatchCMDError = std::move(v); }
    TDeviceBatchCMDStartEvent OnDevicesBatchCMDStart() const { return FOnDevicesBatchCMDStart; }
    TDeviceBatchCMDProgressEvent OnDevicesBatchCMDProgress() const { return FOnDevicesBatchCMDProgress; }
    TDeviceBatchCMCancelEvent OnDevicesBatchCMDCancel() const { return FOnDevicesBatchCMDCancel; }
    TDeviceBatchCMDEndEvent OnDevicesBatchCMDEnd() const { return FOnDevicesBatchCMDEnd; }
    TDeviceBatchCMDErrorEvent OnDevicesBatchCMDError() const { return FOnDevicesBatchCMDError; }

protected:
    // Who walks a batch list with the single batch's walk: its ends, sends and
    // progress go to the owner's handlers.
    enum TWalkOwner : uint8_t { walkSingle, walkDetect, walkTags, walkGeneral };
    bool WalkRunning() const;
    // Past the last item of the current list (a multi-device batch goes on with the next device).
    void WalkPastEnd();
    // A control item ended the walk.
    void WalkEnd(bool error);
    void WalkSendFrame();
    // The current item's request could not be built.
    void WalkRefused(const QString &aReason);
    void WalkProgress(bool aQuery);

    bool LineBusyForMultiWork() const;
    enum TDetectAddResult : uint8_t { det_Added, det_AlreadyInList, det_NotSupported };
    void StartDetect();
    void DetectAddress();
    void DetectNextAddress();
    bool DetectCancelConfirmed();
    void DetectProgress(uint8_t aPosition, TFoundTypes aKind, const QString &aText = QString());
    void RaiseErrorOfDetect(const QString &aText, bool aProcessEnd);
    void OnDetectReceived(const QByteArray &aFrame);
    void DetectReplyFailed(TComError aResult, THART_Generic *aDet);
    void DetectFoundDevice(THART_Generic *aDet);
    void RefreshKnownDevice(THART_Generic *aDet);
    void OnDetectError(TComFault aFault, const QString &aText);
    TDetectAddResult AddDetectedDevice();
    TDev_HartGeneric *FindDeviceByUniqueId(const TDevice &aId) const;
    void AbortDetect(const QString &aText);
    void FinishDetect();
    void EndDetect();
    void CancelEndDetect();

    bool TakesPart(int32_t index) const;
    int32_t NextGeneralDevice(int32_t last_dev_index) const;
    int32_t MultiTotal() const;
    bool BeginMultiRun(TSystemStatus aState, TWalkOwner aOwner, int32_t aFirst, int32_t aTotal);
    void OnMultiReceived(const QByteArray &aFrame);
    bool MultiFrameErrorResent(THART_Generic *aEngine, TComError aResult);
    // After a reply not cancelled: a failed one (aFailed, general batch) is asked again or
    // reported, otherwise the walk goes on.
    void MultiGoOnAfterReply(bool aFailed);
    void OnMultiError(TComFault aFault, const QString &aText);
    void OnMultiErrorBySend(const QString &aText);
    void RaiseDevicesBatchError(const QString &aText, uint8_t aDevice, TRetryErrorMode aMode,
                                const THART_Generic *aReplyEngine = nullptr);
    void ActOnDevicesBatchDecision(TRetryErrorMode aMode, const QString &aText, uint8_t aDevice);
    void MultiResendOrCancel();
    void MultiNextDevice();
    void EndMulti(bool error);
    void CancelEndMulti();
    void FinishMulti();

    TWalkOwner FWalkOwner = walkSingle;
    bool FOnlyFirstDetect = true;
    bool FSpecialDetectMetodOn = false;
    uint8_t FSpecialDetectKezdoCim = 0;
    uint8_t FSpecialDetectVegCim = 63;
    uint8_t FSpecialDetectMaxRetryNum = 1;
    bool FSpecialDetectOnlyFirstDetectOn = false;
    bool FSpecialDetectModeNoClearDevList = false;
    TFoundTypes FDetectStateProgress = f_searching;
    uint8_t FMaxDetectIndex = 63;
    TDeviceSearchingStartEvent FOnDeviceSearchingStart;
    TDeviceSearchingProgressEvent FOnDeviceSearchingProgress;
    TDeviceSearchingCancelEvent FOnCancelOfDetect;
    TNEndOfDetectEvent FOnEndOfDetect;
    TDeviceSearchingEndCancelEvent FOnCancelEndOfDetect;
    TErrorOfDetectEvent FOnErrorOfDetect;
    TDeviceBatchCMDStartEvent FOnDevicesBatchCMDStart;
    TDeviceBatchCMDProgressEvent FOnDevicesBatchCMDProgress;
    TDeviceBatchCMCancelEvent FOnDevicesBatchCMDCancel;
    TDeviceBatchCMDEndEvent FOnDevicesBatchCMDEnd;
    TDeviceBatchCMDEndCancelEvent FOnDevicesBatchCMDEndCancel;
    TDeviceBatchCMDErrorEvent FOnDevicesBatchCMDError;
    bool FMultiBatchDevicesCmdCancelProgress = false;
    bool FDevicesBatchCancelAsking = false;
    bool FDevicesBatchCancelDecisionPending = false;
    bool FDevicesBatchCancelAfterFailure = false; // the reply the pending question came after failed
    int32_t FMultiBatchLastDeviceIndex = 0;
    uint8_t FMultiBatchLastCmdIndex = 0;
    int32_t FMultiBatchCmdDbNum = 0;
    int32_t FTagsDeviceNum = 0; // n of tag reading; its total is 2 x n
    TSystemStatus FMultiState = sys_stat_IDLE;
    bool FBatchStopRequest = false;
    bool FDevicesBatchDecisionPending = false;
    QString FPendingBatchErrorText; // the error whose decision is pending, for the log
    uint8_t FPendingBatchErrorDevice = 0;
    bool FBatchInProgress = false;
    // ===== end of detection and multi-device batches =====

    // ====================================================== polling (HARTNetworkPolling*.cpp)
    // The measurement batches of the listed devices, one command per exchange, device
    // after device, cycle after cycle. Every outcome is processed by the engine its
    // request was built by; the next request goes out only after it.
public:
    bool DevicesPollingOn_ATMeasWindowMode();
    bool DevicePollingOn_ATNoWindowModeEnabled();
    bool DevicePollingOn_ONECycle();
    void DevicesPollingStop();
    void DevicesPollingStopImmediately();
    void DevicesPollingPause();
    void DevicesPollingResume();
    bool AddItemToPollingList(uint8_t dev_index_id);
    bool DelItemFromPollingList(uint8_t dev_index_id);
    bool ClearAllItemFromPollingList();
    TPollingListItem *FoundPollingListItemByDevIndexID(uint8_t dev_index_id) const;
    // Enters or removes a window's device; true when added (or, removing, when listed).
    bool UpdatePollingList(uint8_t dev_index, bool add, TPollingItemType itemType);
    int32_t PollingListCount() const { return int32_t(FPollingList.size()); }
    const TPollingListItem *PollingListItem(int32_t i) const { return FPollingList.value(i).get(); }

    void SetDevicePollingUserMaxTimerMode(bool max_timer_mode_active, uint32_t max_timer_value);
    bool GetPollingUserMaxTimerActive() const { return FPollingUserMaxTimerModeEnabled; }
    bool GetPollingSystemMaxTimerActive() const { return FPollingGlobalMaxTimerModeEnabled; }
    void SetPollingSystemMaxTimerMode(bool aActive, uint32_t aValue);
    uint32_t PollingUserMaxTimeLeft() const { return FAktPollingUserMaxTimerValue; }
    uint32_t PollingGlobalMaxTimeLeft() const { return FAktPollingGlobalMaxTimerValue; }
    bool PollingGlobalMaxTimeRanOut() const { return FPollingGlobalMaxTimerMarLejartEgyszer; }
    // The 1 s tick of the maximum times (tests call it directly).
    void PollingMaxTimerTick();

    bool GetPollingStateIsProgress() const { return FPollingInProgress; }
    bool GetPollingStateIsPaused() const { return FPollingIsPaused; }
    int32_t GetLastPollingDeviceIndex() const { return FPollingInProgress ? -1 : int32_t(FPollingDeviceIndex); }
    int32_t GetPollingProgressState() const { return FPollingInProgress ? FLastPollingState : -1; }
    bool GetPollingNoWindowModeEnabled() const { return FPollingIsNoWindowModeEN; }
    void SetPollingNoWindowModeEnabled(bool Value) { FPollingIsNoWindowModeEN = Value; }
    int32_t PollingErrorNumThreshold() const { return FPollingErrorNumThreshold; }
    void SetPollingErrorNumThreshold(int32_t Value) { FPollingErrorNumThreshold = Value; }
    // Wait times in ms (applied with time management on); above 999 ms multiples of 100.
    void SetPollingTimeManagement(bool aOn, uint32_t aNextCmdMs, uint32_t aNextDeviceMs, uint32_t aNextCycleMs);
    int32_t PollingDeviceIndex() const { return FPollingDeviceIndex; }
    int32_t PollingCmdIndex() const { return FPollingCmdIndex; }
    int32_t PausedDevIndex() const { return FPaused_DevIndex; }
    int32_t PausedPollingCmdIndex() const { return FPaused_PollingCmdIndex; }

    void SetOnPollingStart(TDeviceStartPollingEvent v) { FOnPollingStart = std::move(v); }
    void SetOnPollingProgress(TDevicePollingProgressEvent v) { FOnPollingProgress = std::move(v); }
    void SetOnPollingMaxTimerProgress(TDevicePollingProgressMaxTimerEvent v) { FOnPollingMaxTimerProgress = std::move(v); }
    void SetOnPollingGlobalMaxTimerProgress(TDevicePollingProgressMaxTimerEvent v)
    {
        FOnPollingGlobalMaxTimerProgress = std::move(v);
    }
    void SetOnPollingPaused(TDevicePollingPausedEvent v) { FOnPollingPaused = std::move(v); }
    void SetOnPollingResumed(TDevicePollingPausedEvent v) { FOnPollingResumed = std::move(v); }
    void SetOnPollingDeviceEnd(TDevicePollingEndEvent v) { FOnPollingDeviceEnd = std::move(v); }
    void SetOnPollingDeviceError(TDevicePollingErrorEvent v) { FOnPollingDeviceError = std::move(v); }
    void SetOnPollingNoMoreDeviceError(TDevicePollingNoMoreErrorEvent v) { FOnPollingNoMoreDeviceError = std::move(v); }
    TDevicePollingProgressEvent OnPollingProgress() const { return FOnPollingProgress; }
    TDevicePollingProgressMaxTimerEvent OnPollingMaxTimerProgress() const { return FOnPollingMaxTimerProgress; }
    TDevicePollingProgressMaxTimerEvent OnPollingGlobalMaxTimerProgress() const
    {
        return FOnPollingGlobalMaxTimerProgress;
    }
    TDevicePollingErrorEvent OnPollingDeviceError() const { return FOnPollingDeviceError; }

protected:
    bool StartPolling();
    bool PollingRefusedByGlobalMax();
    bool AnyPollingWindow() const;
    void EnterWindowDevices();
    bool PrepareListedBatches();
    void BindPollingHandlers();
    void RestoreAfterPolling();
    bool NextPollingItem(int32_t from);
    void PurgeMarkedPollingItems();
    TPollingListItem *CurrentPollingItem() const;
    void MarkForRemoval(TPollingListItem *aItem, TPollingItemType aType);
    bool DeleteOrShrink(int32_t aPos, TPollingItemType aType);
    void MovedOnFromRemovedItem();
    void EndPollingIfNothingLeft();
    void LogPollingStart();
    bool TakePollingOutcome(THART_Generic *&aEngine, std::shared_ptr<TPollingListItem> &aItem, int32_t &aDev);
    void OnPollingReceived(const QByteArray &aFrame);
    void OnPollingError(TComFault aFault, const QString &aText);
    void OnPollingErrorBySend(const QString &aText);
    void OnPollingComState(int32_t aState);
    // aText empty: the engine's reply is the error. aSendFailed: the request never went out.
    void CountPollingError(TPollingListItem *aItem, TComError aResult, const QString &aText, THART_Generic *aEngine,
                           bool aSendFailed = false);
    void ReportPollingError(const QString &aText, const THART_Generic *aReplyEngine, int32_t aDev,
                            bool aSendFailed = false);
    void PollingAfterOutcome();
    void AdvanceAfterAnswer();
    void PollingGoOnAfterLostEngine();
    void NextPollingCommand();
    void NextPollingDevice();
    void ContinueWithCurrentItem();
    void SendPollingItem();
    void PollingRequestNotBuilt(THART_Generic *aEngine);
    void PollingGoOnLater(std::function<void()> aStep);
    void SendPollingFrame(THART_Generic *aEngine);
    bool StartPollingWait(int32_t aKind, std::function<void()> aThen);
    void PollingWaitTick(int32_t aKind);
    void StopPollingWaits();
    bool PollingWaitRunning() const;
    void PausePolling();
    void EndPolling();
    void PollingProgress(int32_t aDevIndex, int32_t aCmdIndex, int32_t aState);
    void StartPollingMaxTimers();
    void StopPollingMaxTimer();
    void CountUserMaxDown();
    void ReportUserMax(bool aElapsed);
    void ReportGlobalMax(bool aElapsed);
    THART_Generic *PollingEngine() const { return GetDevice(FPollingDeviceIndex); }

    QList<std::shared_ptr<TPollingListItem>> FPollingList;
    int32_t FLastPollingIndex = 0;
    int32_t FPollingErrorNumThreshold = 3;
    int32_t FPollingErrorDevThreshold = 1;
    int32_t FPollingErrorByFrameNumTh = 3; // set, not consulted
    bool FPollingInProgress = false;
    bool FPollingCancelRequest = false;
    bool FPollingPauseRequest = false;
    bool FPollingIsPaused = false;
    bool FPollingIsNoWindowModeEN = false;
    bool FPollingStartOneCycleMode = false;
    bool FPollingEndByPortLost = false; // polling ends because the line's port is gone
    bool FPollingIsTimeManagmentOn = false;
    bool FPollingUserMaxTimerModeEnabled = false;
    uint32_t FPollingUserMaxTimerValue = 0;
    bool FPollingGlobalMaxTimerModeEnabled = true;
    uint32_t FPollingGlobalMaxTimerValue = 2592000;
    uint32_t FAktPollingUserMaxTimerValue = 0;
    uint32_t FAktPollingGlobalMaxTimerValue = 0;
    bool FPollingTimerImmediatelyStop = false;
    bool FPollingGlobalMaxTimerMarLejartEgyszer = false;
    uint32_t FPollingWaitTime[3] = {0, 0, 0};    // next command, device, cycle (ms)
    uint32_t FAktPollingWaitTime[3] = {0, 0, 0}; // time left (ms)
    QTimer *FPollingWaitTimer[3] = {nullptr, nullptr, nullptr}; // children, only while polling
    QTimer *FPollingMaxTimeTimer = nullptr;                     // child, 1000 ms
    int32_t FPaused_DevIndex = -1;
    int32_t FPaused_PollingIndex = -1;
    int32_t FPaused_PollingCmdIndex = -1;
    TDeviceStartPollingEvent FOnPollingStart;
    TDevicePollingProgressEvent FOnPollingProgress;
    TDevicePollingProgressMaxTimerEvent FOnPollingMaxTimerProgress;
    TDevicePollingProgressMaxTimerEvent FOnPollingGlobalMaxTimerProgress;
    TDevicePollingPausedEvent FOnPollingPaused;
    TDevicePollingPausedEvent FOnPollingResumed;
    TDevicePollingEndEvent FOnPollingDeviceEnd;
    TDevicePollingErrorEvent FOnPollingDeviceError;
    TDevicePollingNoMoreErrorEvent FOnPollingNoMoreDeviceError;
    uint8_t FPollingDeviceIndex = 0;
    uint8_t FPollingCmdIndex = 0;
    int32_t FLastPollingState = 0;
    // The engine and item whose request is in flight (its outcome goes to them).
    QPointer<THART_Generic> FPollingSentEngine;
    std::weak_ptr<TPollingListItem> FPollingSentItem;
    // The polled item was removed while its request was in flight: the position has
    // moved on already, and its first request goes out after the outcome.
    bool FPollingMovedOn = false;
    int32_t FPollingSentDevIndex = -1;
    // What runs when the running wait ends.
    std::function<void()> FPollingAfterWait;
    // Devices passed in a row without a request sent; bounds the walk over batches
    // that send nothing.
    int32_t FPollingIdlePasses = 0;
    // Bumped at each end, so a deferred step of an ended polling does nothing.
    uint32_t FPollingGeneration = 0;
    std::function<void(QObject *, TComState)> FPollingSavedComState;
    // ====================================================== end of polling

    // ====================================================== recording (HARTNetworkRecording*.cpp)
    // One device's recording batch, copied into FRecordingCmdList and run cyclically
    // until stopped, so that the engine stores what every reply carries. Normal mode
    // holds the network; silent background mode gives way to every other operation
    // (suspended) and resumes after the network has been idle for FRecordingSuspendReTime.
public:
    bool StartRecordingNow(int32_t aRecordingMode, int32_t aRecordingOptions, int32_t aDevIndexID);
    bool StartRecordingAndWaitStartTrigger(int32_t aRecordingMode, int32_t aRecordingOptions, int32_t aDevIndexID);
    // The start trigger of an armed recording; for another device it ends the recording
    // and answers false.
    bool StartRecordingStartTrigger(int32_t aDevIndexID);
    // -1 for any device.
    void StopRecording(int32_t aDevIndexID, bool aStopImmediately);
    // Before a foreground operation: a running silent recording gives way. With
    // aStartIdleCheck false (a device window is being shown) the idle check is held off
    // until ResumeSilentRecording.
    void SuspendSilentRecording(bool aStartIdleCheck = true);
    void ResumeSilentRecording();

    bool RecordingIsProgress() const { return FRecordingProgress; }
    bool RecordingProgressReally() const { return FRecordingProgressReally; }
    bool RecordingSuspended() const { return FRecordingSuspended; }
    bool RecordingStopRequest() const { return FRecordingStopRequest; }
    bool RecordingFirstCycleEnd() const { return FRecordingFirstCycleEnd; }
    TRecordingState RecordingState() const { return FRecordingState; }
    TRecordingStatusIn RecordingStatus() const { return FRecordingStatus; }
    int32_t RecordingMode() const { return FRecordingMode; }
    int32_t RecordingDevIndexID() const { return FRecordingDevIndexID; }
    uint8_t RecordingCmdIndex() const { return FRecordingCmdIndex; }
    const TRecordingCmdList *RecordingCmdList() const { return FRecordingCmdList; }
    bool RecordingIdleCheckRunning() const;
    int32_t RecordingIdleTimeLeft() const { return FRecordingAktSuspendReTime; }
    // Always on: a silent recording that could not give way would collide with the
    // foreground work on the line.
    bool RecordingEnabledSuspendMode() const { return FRecordingEnabledSuspendMode; }
    uint32_t RecordingSuspendReTime() const { return FRecordingSuspendReTime; }
    void SetRecordingSuspendReTime(uint32_t aSeconds) { FRecordingSuspendReTime = aSeconds; }
    // The idle check's tick (1000 ms).
    void SetRecordingIdleCheckInterval(int32_t ms);
    int32_t RecordingMaxErrRetry() const { return FRecordingMaxErrRetry; }
    void SetRecordingMaxErrRetry(int32_t Value) { FRecordingMaxErrRetry = Value; }
    int32_t RecordingReSendMaxRetryNum() const { return FRecordingReSendMaxRetryNum; }
    void SetRecordingReSendMaxRetryNum(int32_t Value) { FRecordingReSendMaxRetryNum = Value; }
    bool CountTxRxWhileRecordingOn() const { return FCountTxRxWhileRecordingOn; }
    void SetCountTxRxWhileRecordingOn(bool Value) { FCountTxRxWhileRecordingOn = Value; }

    void SetOnRecordingStart(TRecordingStartEvent v) { FOnRecordingStart = std::move(v); }
    void SetOnRecordingStartButWaitStartTriggerSignal(TRecordingStartEvent v)
    {
        FOnRecordingStartButWaitStartTriggerSignal = std::move(v);
    }
    void SetOnRecordingProgress(TRecordingProgressEvent v) { FOnRecordingProgress = std::move(v); }
    void SetOnRecordingStop(TRecordingStopEvent v) { FOnRecordingStop = std::move(v); }
    void SetOnRecordingFirstCycleEnd(TRecordingFirstCycleEndEvent v) { FOnRecordingFirstCycleEnd = std::move(v); }
    void SetOnRecordingError(TRecordingErrorEvent v) { FOnRecordingError = std::move(v); }
    const TRecordingStartEvent &OnRecordingStart() const { return FOnRecordingStart; }
    const TRecordingProgressEvent &OnRecordingProgress() const { return FOnRecordingProgress; }
    const TRecordingStopEvent &OnRecordingStop() const { return FOnRecordingStop; }
    const TRecordingFirstCycleEndEvent &OnRecordingFirstCycleEnd() const { return FOnRecordingFirstCycleEnd; }
    const TRecordingErrorEvent &OnRecordingError() const { return FOnRecordingError; }
    void SetOnRecordingIDLECheckerTimerProgress(TRecordingIDLECheckerProgressEvent v)
    {
        FOnRecordingIDLECheckerTimerProgress = std::move(v);
    }

protected:
    bool PrepareRecording(int32_t aRecordingMode, int32_t aRecordingOptions, int32_t aDevIndexID);
    THART_Generic *RecordingEngine() const;
    void BindRecordingHandlers();
    void LogRecording(const QString &aText);
    void ReportRecording(TRecordingState aState, int32_t aCmd);
    void ReportRecordingSent();
    void SuspendAtStart();
    void SendNextRecordingCommand();
    // Sends the current item; an item whose request cannot be built skips its group.
    void SendRecordingItem();
    void AdvanceRecordingItem();
    void JumpRecordingItem();
    void RecordingStep();
    void SkipRecordingGroup();
    // True (and the recording ended) when the walk went round without sending.
    bool RecordingWalkStalled();
    void OnRecordingReceived(const QByteArray &aFrame);
    void OnRecordingError(TComFault aFault, const QString &aText);
    void OnRecordingErrorBySend(const QString &aText);
    bool RecordingManualMenuLock(THART_Generic *aEngine);
    void RaiseRecordingError(const QString &aText);
    void RecordingGoOnAfterError();
    void StartRecordingIdleCheck();
    void StopRecordingIdleCheck();
    void RecordingIdleCheckTick();
    void ReportRecordingIdleCheck(int32_t aSecondsLeft);
    bool NetworkIdleForRecording() const;
    void DetachRecordingFromTransport();
    void EndRecording(bool StopByError);
    void FinishEndRecording(bool StopByError);
    void RecordingLeaveRemoteOutcome(const QByteArray *aFrame);

    TRecordingCmdList *FRecordingCmdList = nullptr; // child
    QTimer *FRecordingIDLECheckerTimer = nullptr;   // child, 1000 ms
    bool FAutoStartIDLECheckTimerTempDisabled = false;
    TRecordingState FRecordingState = rec_stat_NotDefined;
    TRecordingStatusIn FRecordingStatus = rstatus_NotDefined;
    TRecordingStatusIn FRecordingStatusBeforeSuspend = rstatus_NotDefined;
    int32_t FRecordingMode = 0;
    int32_t FRecordingOptions = 0;
    bool FRecordingProgress = false;
    bool FRecordingProgressReally = false;
    int32_t FRecordingDevIndexID = 0;
    uint8_t FRecordingCmdIndex = 0;
    bool FRecordingStopRequest = false;
    bool FRecordingFirstCycleEnd = false;
    bool FRecordingEnabledSuspendMode = true;
    bool FRecordingSuspended = false;
    uint32_t FRecordingSuspendReTime = 10;
    int32_t FRecordingAktSuspendReTime = 0;
    int32_t FRecordingMaxErrRetry = 3;
    int32_t FRecordingReSendMaxRetryNum = 3;
    bool FCountTxRxWhileRecordingOn = false;
    TRecordingStartEvent FOnRecordingStart;
    TRecordingStartEvent FOnRecordingStartButWaitStartTriggerSignal;
    TRecordingProgressEvent FOnRecordingProgress;
    TRecordingStopEvent FOnRecordingStop;
    TRecordingFirstCycleEndEvent FOnRecordingFirstCycleEnd;
    TRecordingErrorEvent FOnRecordingError;
    TRecordingIDLECheckerProgressEvent FOnRecordingIDLECheckerTimerProgress;
    // Items evaluated since the last request went out; bounds a walk that sends nothing.
    int32_t FRecordingStepsWithoutSend = 0;
    // The leave-remote request of a recording ended by an error waits for its outcome.
    bool FRecordingLeaveRemotePending = false;
    QPointer<THART_Generic> FRecordingLeaveRemoteEngine;
    // ====================================================== end of recording

    // ====================================================== device windows (HARTNetworkWindows.cpp)
    // The device list window opens and closes a device's windows here: measurement and
    // trend windows change what polling reads, programming and calibration windows give
    // a silent recording's line to the window. An index not below the device count does
    // nothing (false, or -1 from ShowDeviceFactoryCalWinModal).
public:
    void ShowDeviceMeroAblak(uint8_t dev_index, const QRect &myRect);
    void HideDeviceMeroAblak(uint8_t dev_index);
    void HideAllDeviceMeroAblak();
    // Modal: returns when the window has closed.
    void ShowDeviceProgAblak(uint8_t dev_index);
    void ShowDeviceCalAblak(uint8_t dev_index);
    void ShowDeviceTrendAblak(uint8_t dev_index);
    void CloseDeviceTrendAblak(uint8_t dev_index, bool Win_Free_AT_Close);
    void CloseAllDeviceTrendAblak(bool Win_Free_AT_Close);
    // The status and markers windows of every device (the port went, the program ends).
    void CloseAllDeviceSideWindows();
    bool IsDeviceEchoMapSupported(uint8_t aDevIndex) const;
    bool IsDeviceEchoMapCreatedOk(uint8_t aDevIndex) const;
    void ShowDeviceEchoMapAblak(uint8_t aDevIndex);
    void CloseDeviceEchoMapAblak(uint8_t aDevIndex, bool aWinFreeAtClose);
    bool IsDeviceHasFactoryCalWindow(uint8_t aDevIndex) const;
    bool IsDeviceSupportedFactoryCalWindow(uint8_t aDevIndex) const;
    bool IsDeviceShowingFactoryCalWindow(uint8_t aDevIndex) const;
    bool IsDeviceFactoryCalWindowShowEnabled(uint8_t aDevIndex) const;
    bool IsDeviceFactoryCalWinCreatedOk(uint8_t aDevIndex) const;
    int32_t ShowDeviceFactoryCalWinModal(uint8_t aDevIndex);
    void ShowDeviceFactoryCalWinNormal(uint8_t aDevIndex);
    void CloseDeviceFactoryCalWin(uint8_t aDevIndex, bool aFreeAndDestroyWindow);
    int32_t GetMeasWindowNumbers() const;
    int32_t GetTrendWindowNumbers() const;
    int32_t GetVisibleTrendWindowNumbers() const;
    int32_t MeasWindowNumbers() const { return GetMeasWindowNumbers(); }
    int32_t TrendWindowNumbers() const { return GetTrendWindowNumbers(); }
    int32_t VisibleTrendWindowNumbers() const { return GetVisibleTrendWindowNumbers(); }
    // The programming window of the device whose programming window was shown last.
    IDevProgWindow *GetDevicePrgWin() const;
    bool DeviceCalibrateIsEnabled(uint8_t dev_index) const;
    int32_t LasDevProgWinIndex() const { return FLasDevProgWinIndex; }
    // "Node [07] - [61.0a.123456]": the node and the device at the index.
    QString DeviceWindowIdText(uint8_t dev_index) const;
    static QString TrendCloseQuestionText(); // with %s for the window

    void SetOnDevProgWinShow(TProgWinShowEvent v) { FOnDevProgWinShow = std::move(v); }
    void SetOnDevProgWinClose(TProgWinCloseEvent v) { FOnDevProgWinClose = std::move(v); }
    void SetOnDevCalWinShow(TCalWinShowEvent v) { FOnDevCalWinShow = std::move(v); }
    void SetOnDevCalWinClose(TCalWinCloseEvent v) { FOnDevCalWinClose = std::move(v); }

protected:
    void LogDeviceWindow(const QString &aText, int32_t aDevIndex);
    void TrendWinShown(uint8_t aDevIndex);
    void TrendWinClose(uint8_t aDevIndex);
    void TrendWinClosed(uint8_t aDevIndex);
    void TrendWinHidden(uint8_t aDevIndex);
    void TrendWinCloseQuery(IDevTrendWindow *aWindow, TTrendWinCloseSettings &aAction);
    // Closes the device's trend window (free or hide); a window the controller keeps
    // stays in the polling list.
    void CloseTrendWindowOf(uint8_t aDevIndex, bool aFree);
    int32_t DeviceIndexOfTrendWindow(const IDevTrendWindow *aWindow) const;
    // Polling waits while a question is open; false when it did not run.
    bool PausePollingForQuestion();
    void ResumePollingAfterQuestion(bool aPaused);

    int32_t FLasDevCalWinIndex = 0;
    bool FTrendWinClosedSeen = false;
    TProgWinShowEvent FOnDevProgWinShow;
    TProgWinCloseEvent FOnDevProgWinClose;
    TCalWinShowEvent FOnDevCalWinShow;
    TCalWinCloseEvent FOnDevCalWinClose;
    // ====================================================== end of device windows

private:
    void ClearBatchListOf(uint8_t index);
    void ReleaseTransport();
};

// The network the main window creates for every line; it only replaces the device factory.
class THARTNetwork : public TBaseHARTNetwork
{
    Q_OBJECT
public:
    using TBaseHARTNetwork::TBaseHARTNetwork;
    TDev_HartGeneric *CreateDeviceController(const TDevice &Ident, int32_t DevIndex) override;
};

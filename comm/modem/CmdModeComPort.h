#pragma once

#include "BaseCommandEngine.h"
#include "BaseEventLink.h"
#include "ComPort.h"
#include "EventLinkList.h"
#include "SLComportSettings.h"
#include "SimpleCmdItemsHolder.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QEventLoop;
class TMyTimer;

// Transaction state of a port's command mode. States from 8 on are waits of
// one port kind only.
enum TCommandEngineState : int32_t {
    cmest_Idle = 0,
    cmest_Tx = 1,
    cmest_Wait = 2,
    cmest_Rx = 3,
    cmest_Ready = 4,
    cmest_TimeOut = 5,
    cmest_Failed = 6,
    cmest_IdleNextCmd = 7,
    cmset_WaitBTFound = 8,
    cmest_WaitSwitchToBTSerialCommMode = 9,
    cmest_WaitConnectTo = 10
};

// Errors reported through OnCommandEngineError.
enum TCommandSendError : int32_t {
    csErr_NoErrorCmdSuccessfull = 0,
    csErr_DevicePortNotOpen = 1,
    csErr_DeviceBusy = 2,
    csErr_NoAnswerTimeOut = 3,
    csErr_UnknowCommand = 4,
    csErr_CommandLengthError = 5,
    csErr_CommandChecksumError = 6,
    csErr_IllegalCommandError = 7,
    csErr_IllegalBaudError = 8,
    csErr_NoDataFrameToSend = 9,
    csErr_SendDataNotSuccessfull = 10,
    csErr_FrameError = 11,
    csErr_CommandSlaveError = 12,
    csErr_NotCompatibleDevice = 13,
    csErr_DevAnsweredErrorSeeErrorCode = 14,
    csErr_ThisCmdNotImplementedThisCommMode = 15,
    csErr_UnknownError = 16,
    csErr_ImTryOpenPortButErrorAtOpen = 17
};

enum TCommandSendSetting : uint32_t {
    // Every change of the wanted configuration sends the whole configuration at once.
    CmdSendSet_SendImmediately = 0x01,
    // After the port opens, the whole configuration is sent.
    CmdSendSet_SendSettingsAfterOpen = 0x02,
    // A transaction on a closed port opens it first.
    CmdSendSet_OpenPortAutoIfNotOpen = 0x04,
    // A port opened by the transaction layer closes again when the transaction
    // (or list) ends on the USB link ...
    CmdSendSet_ClosePortAutoAfterSendFinish = 0x08,
    // ... on the Bluetooth serial link.
    CmdSendSet_BTClosePortAutoAfterSendFinish = 0x10,
    // After the port opens, the version-and-status list runs (wins over SendSettingsAfterOpen).
    CmdSendSet_ReadFWVerAndStatusAfterOpen = 0x20
};
Q_DECLARE_FLAGS(TCommandSendSettings, TCommandSendSetting)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCommandSendSettings)

enum TKUL702PowerState : int32_t { KULPwState_Normal = 0, KULPwState_Suspended = 1, KULPwState_PwShoutdown = 2 };

using TCommandEngineErrorEvent = std::function<void(QObject *Sender, TCommandSendError CommandSendError)>;
using TCommandEngineStateChangedEvent = std::function<void(QObject *Sender, TCommandEngineState CommandEngineState)>;
using TCommandSuccessfullEvent = std::function<void(QObject *Sender, uint16_t CmdNum)>;
using TOpenedSuccesfullEvent = std::function<void(QObject *Sender, bool OpenSuccessfull)>;
using TCommandListStartProcessEvent = std::function<void(QObject *Sender, int32_t ItemCount)>;
using TCommandListProcessingEvent = std::function<void(QObject *Sender, int32_t Position)>;
using TCommandListProcessEndEvent = std::function<void(QObject *Sender, bool AllSuccessfull)>;
using TKUL702ConnEvent = std::function<void(QObject *Sender, bool Connected)>;
using TKUL702PowerStateChangedEvent = std::function<void(QObject *Sender, TKUL702PowerState PowerState)>;

// The listener callbacks every command-mode port calls; each port kind's link
// adds its own.
class TCmdModeEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TCmdModeEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    TCommandEngineErrorEvent FOnCommandEngineError;
    TCommandEngineStateChangedEvent FOnCommandEngineStateChanged;
    TCommandSuccessfullEvent FOnCommandSuccessfull;
    TNotifyEvent FOnModemTurnedOffSuccessfull;
    TOnLogMsgEvent FOnLogMsgEvent;
    TCommandListStartProcessEvent FOnCommandListStartProcess;
    TCommandListProcessingEvent FOnCommandListProcessing;
    TCommandListProcessEndEvent FOnCommandListProcessEnd;
    TKUL702ConnEvent FOnConn;
    TKUL702PowerStateChangedEvent FOnPowerStateChanged;

protected:
    void AssignCmdModeEventsTo(TCmdModeEventLink *aDest) const;
};

// A serial port with a command mode: besides carrying the user's traffic like
// any port, it sends the three-or-so-byte requests of its own command engine
// as transactions. For each it switches the port to the command line settings,
// keys DTR around the frame, collects the reply until a gap, retries, times
// out, hands the reply to the engine, runs command lists step by step and puts
// the user's line settings back when it is idle again. It also flashes DTR so
// that a user can tell which device a port is, opens a closed port for a
// transaction and closes it again.
//
// A port kind derives from it, owns its engine (EngineBase names it), builds
// its command lists and answers the hooks below.
//
// All of it runs on the GUI thread. The DTR waits and the operation waits run
// a local event loop, so timer ticks and receive events arrive inside them;
// the transaction state, FInTransaction and IsDeviceBusy keep a second
// exchange out. Destroying the port ends a wait at once.
class TCustomComportCmdMode : public TCustomComPort
{
    Q_OBJECT
public:
    explicit TCustomComportCmdMode(QObject *AOwner = nullptr);
    ~TCustomComportCmdMode() override;

    // --- settings
    TCommandEComportSettings *CommandEngineComPortSettings() const { return FCommandEngineComPortSettings; }
    void SetCommandEngineComPortSettings(TCommandEComportSettings *Value);
    TSLComportSettings *UserComPortSettings() const { return FUserComPortSettings; }
    void SetUserComPortSettings(TSLComportSettings *Value);

    int32_t CommandGapTime() const { return FGapTime; }
    void SetCommandGapTime(int32_t Value);          // 0 or below is ignored
    int32_t CommandTimeoutTime() const { return FTimeOutTime; }
    void SetCommandTimeoutTime(int32_t Value);      // 0 or below is ignored
    int32_t CommandMaxRetryCount() const { return FMaxRetryCount; }
    void SetCommandMaxRetryCount(int32_t Value);    // above 10 is ignored
    TCommandSendSettings CommandSendSettings() const { return FCommandSendSettings; }
    void SetCommandSendSettings(TCommandSendSettings Value) { FCommandSendSettings = Value; }
    bool DTRChangeDisabled() const { return FDTRChangeDisabled; }
    void SetDTRChangeDisabled(bool Value) { FDTRChangeDisabled = Value; }

    // --- what the port's user tells about the device behind it
    QString DevDescription() const { return FDevDescription; }
    void SetDevDescription(const QString &Value);
    QString DevSerialNumber() const { return FDevSerialNumber; }
    void SetDevSerialNumber(const QString &Value);
    int32_t DevSubTypeID() const { return FDevSubTypeID; }
    void SetDevSubTypeID(int32_t Value);

    // --- state
    TCommandEngineState CommandEngineState() const { return FCommandEngineState; }
    TCommandSendError LastCommandSendError() const { return FLastCommandSendErrorState; }
    TKUL702PowerState PowerState() const { return FPowerState; }
    // Every link's OnPowerStateChanged when it changes.
    void SetPowerState(TKUL702PowerState Value);
    // The engine's last received command; -1 without engine.
    int32_t LastReceivedCMD() const;
    bool CommandModeActive() const { return FCommandModeActiveProgress; }
    bool CommandSettingsActive() const { return FActiveSavedOldComPortSettings; }
    bool InTransaction() const { return FInTransaction; }
    bool ImOpenedThePort() const { return FImOpenedThePort; }
    bool SimpleCmdListProcessing() const { return FSimpleCmdListProcessing; }
    TSimpleCmdItems *SimpleCmdItemsList() const { return FSimpleCmdItemsList; }
    bool LastCommandListProcessEndSuccesfull() const { return FLastCommandListProcessEndSuccesfull; }
    bool IsCommandEngineIdle() const { return FCommandEngineState == cmest_Idle; }
    bool IsDeviceBusy() const { return FSimpleCmdListProcessing || FCommandEngineState != cmest_Idle; }

    // --- DTR flashing: aFlashingCount on-off pairs (negative: until stopped, 0:
    // stop), one phase every aFlashingDelayTimeInMSec. The variants with a port
    // name move the port to that name for the flashing and back afterwards.
    void FlashingDTR(int32_t aFlashingCount, int32_t aFlashingDelayTimeInMSec);
    void FlashingDTR(const QString &aPortName, int32_t aFlashingCount, int32_t aFlashingDelayTimeInMSec);
    void FlashingDTROn(int32_t aFlashingDelayTimeInMSec) { FlashingDTR(-1, aFlashingDelayTimeInMSec); }
    void FlashingDTROn(const QString &aPortName, int32_t aFlashingDelayTimeInMSec)
    {
        FlashingDTR(aPortName, -1, aFlashingDelayTimeInMSec);
    }
    void FlashingDTROff() { FlashingDTR(0, 0); }
    bool FlashingDTREnabled() const { return FFlashingEnabled; }

    // --- published events (the library's events are those of TCustomComPort;
    // OnException is the user's handler, called only outside a transaction)
    TCommandEngineErrorEvent OnCommandEngineError;
    TCommandEngineStateChangedEvent OnCommandEngineStateChanged;
    TCommandSuccessfullEvent OnCommandSuccessfull;
    TOnLogMsgEvent OnLogMsg;
    TOpenedSuccesfullEvent OnOpenedSuccesfull;
    TCommandListStartProcessEvent OnCommandListStartProcess;
    TCommandListProcessingEvent OnCommandListProcessing;
    TCommandListProcessEndEvent OnCommandListProcessEnd;
    TNotifyEvent OnModemTurnedOffSuccessfull;

    void SetPort(const QString &name) override;

    static constexpr int32_t CmdBufferSize = 128;

protected:
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoAfterClose() override;
    void DoRxChar(int32_t count) override;
    void DoException(TComException kind, int64_t winError, const QString &winMessage) override;
    void ApplyLineSettings() override;
    void ApplyBuffer() override;

    // --- hooks of the port kind
    // The engine whose frames this layer sends (the port kind owns it).
    virtual TBaseCommandEngine *EngineBase() const = 0;
    // Builds and sends the command of a list step without its own function.
    virtual bool SendStepCmd(uint8_t aCmdNum, int32_t aQueryValue) = 0;
    // Reply time-out of a command.
    virtual int32_t AnswerTimeOut(uint8_t aCmdNum) const { Q_UNUSED(aCmdNum); return FTimeOutTime; }
    // Gap that ends a reply.
    virtual int32_t ReplyGap() const { return FGapTime; }
    // Interval of a wait state of the port kind; 0 leaves the timer stopped.
    virtual int32_t OtherStateInterval(TCommandEngineState aState) const { Q_UNUSED(aState); return 0; }
    // DTR is on this long before a frame and stays on this long after it.
    virtual int32_t DTRWaitTime() const = 0;
    // The command settings to put on the port in command mode; null keeps the user's line.
    virtual TCommandEComportSettings *CommandLineSettings() const;
    // The user's line comes back without its port name.
    virtual bool RestoreKeepsPortName() const { return false; }
    // The user's settings follow what the library applies to the port.
    virtual bool UserLineFollowsPort() const { return true; }
    // False where the port cannot flash (no serial line under it).
    virtual bool FlashingPossible() const { return true; }
    // Sends the request in the transmit buffer another way; true when it did.
    virtual bool SendOtherWay(bool aResend) { Q_UNUSED(aResend); return false; }
    // DTR goes off after the frame.
    virtual bool DTROffAfterFrame() const { return true; }
    // A timer tick in a wait state of the port kind.
    virtual void OtherStateTick(TCommandEngineState aState);
    // An accepted reply without error word: true ends the timer step here.
    virtual bool AcceptedReply() { return false; }
    // A reply with a bad checksum is sent again (up to CommandMaxRetryCount times).
    virtual bool ResendsOnChecksumError() const { return false; }
    // Clears the port kind's side state when a transaction ends in failure.
    virtual void ResetSideState() {}
    // The port kind asks for auto-close after its transactions.
    virtual bool AutoCloseWanted() const;
    // Closes another way; true when it did (or the port went away).
    virtual bool CloseOtherWay(bool aListDone) { Q_UNUSED(aListDone); return false; }
    // Runs what the send settings ask for after the port opened.
    virtual void AfterOpenCommands() {}
    // Received characters that the port kind takes (outside a transaction); true when taken.
    virtual bool RxCharOtherWay(int32_t count) { Q_UNUSED(count); return false; }
    // A port exception in command mode ends quietly (the port kind expected it).
    virtual bool ExceptionEndsQuietly() { return false; }
    // A closing port in command mode keeps its buffers (the port kind expected the close).
    virtual bool KeepsBuffersAtClose() const { return false; }
    // A port exception outside command mode that the port kind takes; true when taken.
    virtual bool ExceptionOtherWay(const QString &aComportMessage, int64_t aWinError, const QString &aWinMessage)
    {
        Q_UNUSED(aComportMessage); Q_UNUSED(aWinError); Q_UNUSED(aWinMessage);
        return false;
    }
    // The device sub type changed.
    virtual void DevSubTypeIDChanged() {}
    // Log lines are passed on.
    virtual bool LogAllowed() const { return true; }

    // --- destruction: the port kind calls it first thing in its destructor
    void BeginDestroy();
    bool Destroying() const { return FDestroying; }

    // --- notifications: links first, then the published event
    void NotifyError(TCommandSendError aError);
    void NotifyStateChanged(TCommandEngineState aState);
    void NotifySuccess(uint16_t aCmdNum);
    void NotifyOpenedSuccesfull(bool aOk);
    void NotifyModemTurnedOff();
    void NotifyListStart(int32_t aCount);
    void NotifyListProcessing(int32_t aPosition);
    void NotifyListEnd(bool aAllOk);
    void NotifyConn(bool aConnected);
    void LogMsg(const QString &aClass, const QString &aMsg, int32_t aClassType = 0);
    void DataLog(const QString &aClass, const QString &aText, const uint8_t *aData, int32_t aCount);
    // Event reads a callback from a link (a field pointer or a getter, see TEventLinkList).
    template <class TEvent, class... Args>
    void DeliverToLinks(TEvent aEvent, const Args &...aArgs)
    {
        try {
            FEventLinkList.Deliver(aEvent, static_cast<QObject *>(this), aArgs...);
        } catch (...) {
            // A listener that raises ends the visit of the links; the port's own event still fires.
        }
    }
    // The callback of a port kind's link, or none for a link of another kind.
    template <class TLink, class TCallback>
    static auto LinkEvent(TCallback TLink::*aField)
    {
        return [aField](TCmdModeEventLink *aLink) {
            auto *link = qobject_cast<TLink *>(aLink);
            return link ? link->*aField : TCallback{};
        };
    }

    // --- transaction layer
    void SetCommandEngineState(TCommandEngineState aState);
    void ApplyCommandPortSettings();
    void RestoreUserPortSettings();
    // The engine's OnChanged: a reply without error word is reported as success.
    void EngineChanged();
    // The engine's OnOutgoingFrameAssembledComplete.
    void EngineFrameAssembled(const QByteArray &aFrame, int32_t aCount);
    bool RequestAllowed();
    void Send();
    void SerialWrite(bool aResend);
    bool AfterWrite();
    void FailedSend(int32_t aWritten);
    void FailureEnd(TCommandSendError aError);
    void Resend();
    void CommandTimerTick();
    // Answers true when the timer step ends here.
    bool ReplyEvaluation(bool aAccepted);
    void ListStep();
    void CommonEnd();
    void CloseAfterFinish();
    bool TryOpenPort();
    void StartCommandTimer();
    void ArmCommandTimer(int32_t aMs);
    void StopCommandTimer();
    // Runs a local event loop for aMs. False when the port went away meanwhile
    // (the caller must not touch it). A second wait does not nest: it returns at once.
    bool BlockingWait(int32_t aMs);
    // Runs a local event loop while aWhile answers true, at most aMs. False when
    // the port went away meanwhile (the caller must not touch it), or when a
    // wait already runs (refused as busy).
    bool LocalWait(int32_t aMs, const std::function<bool()> &aWhile);
    bool WaitWhileBusy(int32_t aMs) { return LocalWait(aMs, [this] { return IsDeviceBusy(); }); }
    bool DTRSettleWait() { return BlockingWait(DTRWaitTime()); }
    void ClearRxBuffer();
    void CollectReply(int32_t count);
    // Appends aBytes behind the aCount bytes of aBuffer; what does not fit is
    // dropped and logged, never written past the buffer.
    void AppendBounded(std::array<uint8_t, CmdBufferSize> &aBuffer, uint16_t &aCount, const QByteArray &aBytes);
    bool IsTransactionPending() const;
    void UserSettingsChanged();
    static void InitCommandSettings(TCommandEComportSettings *aSet, TBaudRate aBaud, TParityBits aParity);

    // --- DTR flashing
    void StopFlashingDTR();
    void FlashingTick();
    void EndFlashing();

    // --- command lists (CmdModeCmdList.cpp)
    void ClearCmdList();
    // Empties the list; items whose functions are still running are kept
    // until the outermost of them has returned.
    void ClearCmdItems();
    void EnterCmdItem() { ++FSimpleCmdExecDepth; }
    void LeaveCmdItem();
    bool StartCmdList();
    bool ExecuteCmdItem(int32_t aIndex);
    bool NextCmd();
    bool SkipCmd();
    bool StepIntoEndItem();
    bool IsLastStep() const;
    void FinishCmdList();
    void ContinueEndItems(int32_t aFrom);
    void EndCmdList();
    void RunEndItemCommand(TSimpleCmdItem *aItem);

    TMyTimer *FCommandTimeOutTimer = nullptr;
    bool FCommandModeActiveProgress = false;
    TCommandEngineState FCommandEngineState = cmest_Idle;
    TCommandEComportSettings *FCommandEngineComPortSettings = nullptr;
    TSLComportSettings *FUserComPortSettings = nullptr;
    bool FUserComPortSettingsChanging = false;
    TCommandSendError FLastCommandSendErrorState = csErr_NoErrorCmdSuccessfull;
    TEventLinkList<TCmdModeEventLink> FEventLinkList;
    QString FDevSerialNumber;
    QString FDevDescription;
    int32_t FDevSubTypeID = 0;
    TCommandSendSettings FCommandSendSettings;
    bool FImTryOpenPortProgress = false;
    bool FErrorAtImTryOpenPort = false;
    bool FImOpenedThePort = false;
    int32_t FGapTime = 220;
    int32_t FTimeOutTime = 220;
    int32_t FMaxRetryCount = 3;
    int32_t FRetryCount = 0;
    int32_t FRetryCountAtCRCError = 0;
    TMyTimer *FDTRTimer = nullptr;
    std::array<uint8_t, CmdBufferSize> FCmdRxBuffer{};
    std::array<uint8_t, CmdBufferSize> FCmdTxBuffer{};
    uint16_t FCmdRxCount = 0;
    uint16_t FCmdTxCount = 0;
    bool FInTransaction = false;
    uint32_t FLastCmdSendByteCount = 0;
    bool FDTRChangeDisabled = false;
    TKUL702PowerState FPowerState = KULPwState_Normal;
    bool FActiveSavedOldComPortSettings = false;
    QEventLoop *FDTRWaitLoop = nullptr;
    QEventLoop *FBusyWaitLoop = nullptr;

    // DTR flashing
    int32_t FFlashingCount = -1;            // remaining phases; -1 endless
    bool FFlashingStateOn = false;          // the DTR level of the next phase
    bool FFlashingEnabled = false;
    TMyTimer *FFlashingTimer = nullptr;     // child, message-loop timer
    bool FFlashingImOpenThePort = false;
    QString FFlashingPortName;              // the name to return to after flashing

    // command lists
    TSimpleCmdItems *FSimpleCmdItemsList = nullptr;
    bool FSimpleCmdListProcessing = false;
    int32_t FSimpleCmdCmdIndex = -1;
    bool FLastCommandListProcessEndSuccesfull = false;
    uint32_t FSimpleCmdListGeneration = 0; // a list started inside a notification is not cleared
    bool FSimpleCmdListFinishing = false;  // re-entry guard of FinishCmdList
    bool FSimpleCmdCleanupPending = false; // end items wait for an end item's clean-up command
    int32_t FSimpleCmdExecDepth = 0;       // item functions running
    QList<TSimpleCmdItems *> FRetiredCmdLists;

private:
    bool FDestroying = false;
};

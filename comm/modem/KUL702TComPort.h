#pragma once

#include "BLEGattLink.h"
#include "BaseEventLink.h"
#include "ComPort.h"
#include "EventLinkList.h"
#include "KUL702BluetoothBLSettings.h"
#include "KUL702CommandEngine.h"
#include "KUL702PortCmdLists.h"
#include "SLComportSettings.h"
#include "SimpleCmdItemsHolder.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QEventLoop;
class TBLECentral;
class TMyTimer;
class TKUL702ComPort;

// Transaction state of the modem port's configuration layer.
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
    csErr_IllegalBaudError = 8, // never raised by the port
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
    // Every change of AdditionalConfigSettings sends the whole configuration at once.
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
using TFindBTModemEndEvent = std::function<void(QObject *Sender, bool FoundBTSuccessfull, const QString &PortName)>;
using TSerialCommModeChangeEvent =
    std::function<void(QObject *Sender, bool SwitchToCommModeSuccesfull, const QString &PortName)>;
using TKUL702ConnEvent = std::function<void(QObject *Sender, bool Connected)>;
using TKUL702PowerStateChangedEvent = std::function<void(QObject *Sender, TKUL702PowerState PowerState)>;

// Listener link of a modem port: the port calls every registered link's
// callback (in registration order, the port as sender) before its own event.
class TKUL702EventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TKUL702EventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    // Into another TKUL702EventLink: the twelve callbacks, then the base's.
    void AssignTo(TPersistent *Dest) override;

    TCommandEngineErrorEvent FOnCommandEngineError;
    TCommandEngineStateChangedEvent FOnCommandEngineStateChanged;
    TCommandSuccessfullEvent FOnCommandSuccessfull;
    TNotifyEvent FOnModemTurnedOffSuccessfull;
    TFindBTModemEndEvent FOnFindBTModemEnd;
    TSerialCommModeChangeEvent FOnSerialCommModeChange;
    TOnLogMsgEvent FOnLogMsgEvent;
    TCommandListStartProcessEvent FOnCommandListStartProcess;
    TCommandListProcessingEvent FOnCommandListProcessing;
    TCommandListProcessEndEvent FOnCommandListProcessEnd;
    TKUL702ConnEvent FOnConn;
    TKUL702PowerStateChangedEvent FOnPowerStateChanged;
};

// Waits of the transaction layer, in ms. The defaults are the modem's own
// timing; tests shorten the long ones.
struct TKUL702PortTimings
{
    int32_t ModulCmdTimeOut = 2500;   // answer time-out of the Bluetooth module commands 9, 10, 13, 15
    int32_t FindBTTimeOut = 1000;     // answer time-out of the find command 11 and its greeting 111
    int32_t FindBTReadyWait = 600;    // greeting bytes already there when the find command is answered
    int32_t FindBTGap = 100;          // from the copied greeting to its evaluation
    int32_t SwitchToBTWait = 500;     // the temporary port switches the modem to the Bluetooth link
    int32_t DTRSettleTime = 15;       // DTR settles before and after a request
    int32_t BLECloseWaitTimeout = 3000; // a closing Bluetooth LE link reports itself down
};

// Serial port of every link to the KUL702 USB HART modem. Besides carrying
// HART frames like any serial port, it owns the modem's configuration engine
// and runs the engine's requests as transactions: it switches the port to the
// command settings, sets DTR, writes the frame, clears DTR, collects the reply
// until a gap, retries, times out, hands the reply to the engine and reports
// success, errors and state changes. While a transaction runs, received bytes
// go to the reply buffer instead of OnRxChar; when the layer is idle again the
// user's settings are back on the port.
//
// Command lists (KUL702PortCmdLists.cpp) run sequences of configuration
// commands: version and status, the whole configuration, the Bluetooth pairing
// test and the switch between the modem's USB and Bluetooth serial links. The
// Bluetooth LE link and DTR flashing are in KUL702PortBLELink.cpp.
//
// A modem with a Bluetooth LE module can carry the configuration protocol over
// GATT instead (forced Bluetooth LE mode): requests are written to the modem
// service's write characteristic and the replies arrive as notifications; a
// request on a link that is down reconnects first (state cmest_WaitConnectTo)
// when auto reconnect is on. The port also flashes DTR of a COM port so that a
// user can tell which physical modem a port is.
//
// All of it runs on the GUI thread. The DTR settle wait and the closing of a
// Bluetooth LE link run a local event loop, so timer ticks and receive events
// may arrive inside them; the transaction state, FInTransaction and the link's
// own flags keep them from starting a second one.
class TCustomComportKUL702 : public TCustomComPort
{
    Q_OBJECT
public:
    explicit TCustomComportKUL702(QObject *AOwner = nullptr);
    ~TCustomComportKUL702() override;

    // --- listeners
    void RegisterEventLink(TKUL702EventLink *aEventLink);
    void UnRegisterEventLink(TKUL702EventLink *aEventLink);

    // --- settings
    TCommandEComportSettings *CommandEngineComPortSettings() const { return FCommandEngineComPortSettings; }
    void SetCommandEngineComPortSettings(TCommandEComportSettings *Value);
    TCommandEComportSettings *CommandEngineBTComPortSettings() const { return FCommandEngineBTComPortSettings; }
    void SetCommandEngineBTComPortSettings(TCommandEComportSettings *Value);
    TSLComportSettings *UserComPortSettings() const { return FUserComPortSettings; }
    void SetUserComPortSettings(TSLComportSettings *Value);
    // While the port is open and the object is not inside an update, first
    // takes the modem's last reported configuration from the engine.
    TKUL702CmdEConfigSettings *AdditionalConfigSettings();
    void SetAdditionalConfigSettings(TKUL702CmdEConfigSettings *Value);
    TKUL702BTModulAdditionalSettings *BTModulAdditionalConfigSettings() const;
    void SetBTModulAdditionalConfigSettings(TKUL702BTModulAdditionalSettings *Value);
    TKUL702BluetoothBLSettings *BluetoothBLSettings() const { return FBluetoothBLSettings; }
    void SetBluetoothBLSettings(TKUL702BluetoothBLSettings *Value);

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
    const TKUL702PortTimings &Timings() const { return FTimings; }
    void SetTimings(const TKUL702PortTimings &Value) { FTimings = Value; }

    // --- what the port list tells about the modem
    QString DevDescription() const { return FDevDescription; }
    void SetDevDescription(const QString &Value);
    QString DevSerialNumber() const { return FDevSerialNumber; }
    void SetDevSerialNumber(const QString &Value);
    int32_t DevSubTypeID() const { return FDevSubTypeID; }
    // 2000: the modem is on its Bluetooth serial link; 2001: the same while the
    // port talks through Bluetooth; any other: the USB link unless it does.
    void SetDevSubTypeID(int32_t Value);

    // --- state
    TKUL702CommandEngine *CommandEngine() const { return FCommandEngine; }
    TCommandEngineState CommandEngineState() const { return FCommandEngineState; }
    TCommandSendError LastCommandSendError() const { return FLastCommandSendErrorState; }
    // Error word in the low 16 bits, status word in the high 16 bits.
    uint32_t ErrorAndStatus() const;
    TKUL702CommunicationMode CommunicationMode() const;
    TKUL702PowerState ModemPowerState() const { return FPowerState; }
    void SetPowerState(TKUL702PowerState Value);
    int32_t LastReceivedCMD() const;
    // Reading true also marks the modem as shut down.
    bool ModemTurnedOffSuccesfull();
    bool ModeBTFindSuccessfull() const;
    bool CommandModeActive() const { return FCommandModeActiveProgress; }
    bool CommandSettingsActive() const { return FActiveSavedOldComPortSettings; }
    bool InTransaction() const { return FInTransaction; }
    bool ImOpenedThePort() const { return FImOpenedThePort; }
    TTempKULPortState TempKULPortState() const { return FTempKULPortState; }
    TKUL702ComPort *TempKULPort() const { return FTempKULPort; }
    bool SimpleCmdListProcessing() const { return FSimpleCmdListProcessing; }
    TSimpleCmdItems *SimpleCmdItemsList() const { return FSimpleCmdItemsList; }

    // The engine talks over Bluetooth, or the modem is on its Bluetooth serial link.
    bool SendCommandThroughBluetooth() const;
    // Only the engine's Bluetooth messaging flag.
    void SetSendCommandThroughBluetooth(bool Value);
    QString BluetoothModuleName() const;
    QString BluetoothModuleAdditionalName() const;
    void SetBluetoothModuleAdditionalName(const QString &Value);

    TKUL702FWVersion GetFWVersion() const;
    // "??" before the version is known, else "major.minor".
    QString GetFWVersionInStr() const;

    bool IsCommandEngineIdle() const { return FCommandEngineState == cmest_Idle; }
    bool IsDeviceBusy() const { return FSimpleCmdListProcessing || FCommandEngineState != cmest_Idle; }
    bool IsBluetoothModulPresent() const;
    virtual bool IsShouldBeBluetoothModule() const;
    bool IsServiceProgIntfImplemented() const;
    bool IsBLEModulType() const;
    bool IsBLModulOn();
    bool IsBLEModulNewCmdType() const;

    // --- single modem operations
    void SendCmd(uint8_t aCmdNum, int32_t aCmdParam0);
    void SendResetCmdToModem();
    void SendReadFwVersionCmdToModem();
    void SendReadStatusCmdToModem();
    bool SendAllAdditionalConfigSettingsToModem();
    void SendRSOnCmdToModem();
    void SendLPAndRSOnCmdToModem();
    void SendRSOffCmdToModem();
    void SendLPAndRSOffCmdToModem();
    void SendLPOffCmdToModem();
    void SendOperatingModeServIntfCmdToModem();
    void SendOperatingModeHARTCmdToModem();
    void SendSetServiceIntfBaudCmdToModem(TKUL702SerIntfBaud aServIntfBaud);
    void SendBTModulOnCmdToModem();
    void SendBTModulOffCmdToModem();
    void SendBTModulSetAdditionalNameCmdToModem(const QString &aBTMAdditionalName);
    void SendBTModulGetAdditionalNameCmdToModem();
    void SendBTModulGetPSWCmdToModem();
    void SendBTModuleGetModulTypeCmdToModem();
    void SendBTModuleSetPSWCmdToModem(const QString &aBTMPSW);
    void SendTurnOffCmdToModem();
    void SendSwitchToBTSerialCommMode();
    // The user's baud rate follows the modem's service-interface speed (one
    // change notification); false for a speed without a rate.
    bool ChangeUserPortBaudToServiceIntfBaud();

    // --- command lists
    void SendReadFwVerAndStatusCmdToModem();
    void SendAllSettingsWithBTMASettingsToModem();
    // Bluetooth pairing test: does aBTPortName belong to this modem? Answers
    // whether it started; the outcome comes through OnFindBTModemEnd and
    // ModeBTFindSuccessfull.
    bool SendFindBTModulCmdToModem(const QString &aBTPortName);
    void SendSwitchToBTSerialCommModeWithBTPortPTest(const QString &aBTPortName);
    void SendSwitchToUsbSerialCommMode();

    // --- Bluetooth LE link
    // On: the port talks to a Bluetooth LE modem over GATT (sub type 2001, the
    // engine's Bluetooth link); off: the engine's USB link.
    void SetForcedBLEMode(bool aEnabled);
    // Closes the link; with aWaitDisconnect until the modem reports it down.
    void CloseForcedBLEConnection(bool aWaitDisconnect);
    // The link is up: completed, and the device reports it connected.
    bool IsBLEConnected() const;
    TBLECentral *BluetoothLE() const;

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
    // OnException is the user's handler, called only outside a configuration
    // transaction)
    TCommandEngineErrorEvent OnCommandEngineError;
    TCommandEngineStateChangedEvent OnCommandEngineStateChanged;
    TCommandSuccessfullEvent OnCommandSuccessfull;
    TOnLogMsgEvent OnLogMsg;
    TOpenedSuccesfullEvent OnOpenedSuccesfull;
    TCommandListStartProcessEvent OnCommandListStartProcess;
    TCommandListProcessingEvent OnCommandListProcessing;
    TCommandListProcessEndEvent OnCommandListProcessEnd;
    TNotifyEvent OnModemTurnedOffSuccessfull;
    TFindBTModemEndEvent OnFindBTModemEnd;
    TSerialCommModeChangeEvent OnSerialCommModeChange;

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

private:
    // --- notifications: links first, then the published event
    void NotifyError(TCommandSendError aError);
    void NotifyStateChanged(TCommandEngineState aState);
    void NotifySuccess(uint16_t aCmdNum);
    void NotifyOpenedSuccesfull(bool aOk);
    void NotifyModemTurnedOff();
    void NotifyFindBTModemEnd(bool aFound, const QString &aPortName);
    void NotifySerialCommModeChange(bool aSwitched, const QString &aPortName);
    void NotifyListStart(int32_t aCount);
    void NotifyListProcessing(int32_t aPosition);
    void NotifyListEnd(bool aAllOk);
    void NotifyConn(bool aConnected);
    void LogMsg(const QString &aClass, const QString &aMsg, int32_t aClassType = 0);
    void DataLog(const QString &aClass, const QString &aText, const uint8_t *aData, int32_t aCount);
    template <class TEvent, class... Args>
    void DeliverToLinks(TEvent aEvent, const Args &...aArgs);

    // --- transaction layer
    void SetCommandEngineState(TCommandEngineState aState);
    void ApplyCommandPortSettings();
    void RestoreUserPortSettings();
    void UserSettingsChanged();
    void AdditionalConfigChanged();
    void EngineFrameAssembled(const QByteArray &aFrame, int32_t aCount);
    void EngineChanged();
    bool RequestAllowed();
    void Send();
    void SerialWrite(bool aResend);
    void AfterWrite();
    void FailedSend(int32_t aWritten);
    void FailureEnd(TCommandSendError aError);
    void Resend();
    void CommandTimerTick();
    bool ReplyEvaluation(bool aAccepted);
    void ListStep();
    void CommonEnd();
    void CloseAfterFinish();
    bool TryOpenPort();
    int32_t AnswerTimeOut(uint8_t aCmdNum) const;
    int32_t ReplyGap() const;
    void StartCommandTimer();
    void ArmCommandTimer(int32_t aMs);
    void StopCommandTimer();
    bool DTRSettleWait();
    void ClearRxBuffer();
    void CollectReply(int32_t count);
    bool IsBLEPathActive() const;
    bool IsTransactionPending() const;
    void RunCloseHooksWithoutClosing();

    // --- Bluetooth LE link (the link itself is TBLEGattLink)
    // Starts a connection attempt; false when none started (a link that is up,
    // an attempt or a close that runs, or a failure, which gave a link result).
    bool BLEOpen(bool aWait);
    // The end of a connection attempt: a failure ends a request that waits for
    // the link; OnOpenedSuccesfull in both cases.
    void BLELinkResult(bool aOk);
    void BLEAttemptFailed(TBLEGattLinkFailure aFailure, const QString &aText, bool aCloseLink);
    void BLEConnectingEnd(bool aConnected);
    // A request (or its resend) over the link; a link that is down is opened
    // first when auto reconnect is on.
    void BLESendRequest(bool aResend);
    void BLEWrite(bool aResend, bool aResetRetries);
    bool BLESendAfterConnect();
    // The request cannot go out: "BLE not connected!", csErr_DevicePortNotOpen.
    void BLENotConnectedEnd();
    void BLEReceived(const QByteArray &aBytes);
    // False when the port went away while waiting (the caller must not touch it).
    bool BLECloseConnection(bool aWait);
    // --- DTR flashing
    void StopFlashingDTR();
    void FlashingTick();
    void EndFlashing();

    // --- command lists (KUL702PortCmdLists.cpp)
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
    bool BluetoothCheck();
    void SendIfNotImmediate();
    // Changes the modem configuration when no command runs, then sends it unless the
    // change already did.
    void ChangeConfigAndSend(const std::function<void(TKUL702CmdEConfigSettings *)> &aChange);
    // pairing test
    bool FindStep();
    void FindReply();
    void WaitBTFoundTick();
    void TempPortRxChar(int32_t aCount);
    void TempPortException(TComException aKind, const QString &aComportMessage, int64_t aWinError,
                           const QString &aWinMessage);
    void SetTempKULPortState(TTempKULPortState aState);
    void CreateTempPort();
    void FreeTempPort();
    void ClearTempRx();
    // link switch
    bool SwitchStep();
    void SwitchBackAfterFailure();
    void TempSwitchError(TCommandSendError aError);
    void TempSwitchState(TCommandEngineState aState);
    void TempSwitchSuccess(uint16_t aCmdNum);
    // The temporary port goes: no timers, no handlers, closed.
    void Detach();

    TKUL702CommandEngine *FCommandEngine = nullptr;
    TMyTimer *FCommandTimeOutTimer = nullptr;
    bool FCommandModeActiveProgress = false;
    TCommandEngineState FCommandEngineState = cmest_Idle;
    TCommandEComportSettings *FCommandEngineComPortSettings = nullptr;
    TCommandEComportSettings *FCommandEngineBTComPortSettings = nullptr;
    TSLComportSettings *FUserComPortSettings = nullptr;
    bool FUserComPortSettingsChanging = false;
    TCommandSendError FLastCommandSendErrorState = csErr_NoErrorCmdSuccessfull;
    TEventLinkList<TKUL702EventLink> FEventLinkList;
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
    TKUL702CmdEConfigSettings *FAdditionalConfigSettings = nullptr;
    TKUL702BluetoothBLSettings *FBluetoothBLSettings = nullptr;
    TKUL702PortTimings FTimings;
    QEventLoop *FDTRWaitLoop = nullptr;
    bool FDestroying = false;

    // DTR flashing
    int32_t FFlashingCount = -1;            // remaining phases; -1 endless
    bool FFlashingStateOn = false;          // the DTR level of the next phase
    bool FFlashingEnabled = false;
    TMyTimer *FFlashingTimer = nullptr;     // child, message-loop timer
    bool FFlashingImOpenThePort = false;
    QString FFlashingPortName;              // the name to return to after flashing

    // Bluetooth LE link
    TBLEGattLink *FBLELink = nullptr;       // child
    bool FSendDataBytesAfterConnectOn = false; // a request waits for the link
    bool FBLEWaitingIsResend = false;       // ... and it is a resend (its retries count on)
    bool FBLEOpeningForSend = false;        // a send opens the link: it ends its own request

    // command lists
    TSimpleCmdItems *FSimpleCmdItemsList = nullptr;
    bool FSimpleCmdListProcessing = false;
    int32_t FSimpleCmdCmdIndex = -1;
    uint32_t FSimpleCmdListGeneration = 0; // a list started inside a notification is not cleared
    bool FSimpleCmdListFinishing = false;  // re-entry guard of FinishCmdList
    bool FSimpleCmdCleanupPending = false; // end items wait for an end item's clean-up command
    int32_t FSimpleCmdExecDepth = 0;       // item functions running
    QList<TSimpleCmdItems *> FRetiredCmdLists;
    QString FTempUsbSerPortName;
    TKUL702ComPort *FTempKULPort = nullptr;
    TTempKULPortState FTempKULPortState = TKULst_Idle;
    bool FTempKULBOpenedPort = false;
    std::array<uint8_t, KUL702TempPortRxBufferSize> FTempKULPortRxBuffer{};
    uint16_t FTempKULPortRxCount = 0;
    uint16_t FTempKULPortMinNeedRxCount = 2;
    bool FTempKULFindBTPortProgressing = false;
    int32_t FTempKULMaxRetryCount = 2;
    int32_t FTempKULRetryCount = 0;
    bool FTempKULBeforeBTOnState = false;
    QString FBTPortNameAtSwitchToBTSerialCommMode;
};

// The published form.
class TKUL702ComPort : public TCustomComportKUL702
{
    Q_OBJECT
public:
    explicit TKUL702ComPort(QObject *AOwner = nullptr) : TCustomComportKUL702(AOwner) {}
};

#pragma once

#include "BLEGattLink.h"
#include "CmdSchedulerHolder.h"
#include "ComPort.h"
#include "EventLinkList.h"
#include "MyBaseComponent.h"
#include "NodeNetworkSettingsHolderTypes.h"
#include "RQJ2xxxTypes.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TCustomComportKUL703;
class TCustomUnitCodeTableComp;
class THARTValueConverter;
class TDeviceInfo_RQJ2xxx;
class TMyBluetoothBLSettings;
class TMyTimer;
class TRQJ2xxxCommandEngine;
class TRQJ2xxxPortSettings;
class TRQJLogItemsTableHolder;
class TSerialPortEnumerator;
class TSolvaryErrorStatusInfo_RQJ2xxx;
class TTransmitterDevInfo_RQJ2xxx;
class TUserSettings_RQJ2xxx;

// What the reader is doing (only 0, 1, 2, 3, 8 and 10 are entered).
enum TSystemStatusDevRQJ2xxx : uint8_t {
    RQJ2x_st_IDLE = 0,
    RQJ2x_st_DETECTING = 1,
    RQJ2x_st_DeviceConnecting = 2,
    RQJ2x_st_GETDevINFO = 3,
    RQJ2x_st_GetDevSTATUS = 4,
    RQJ2x_st_PollingOn = 5,
    RQJ2x_st_GETParams = 6,
    RQJ2x_st_SendParams = 7,
    RQJ2x_st_SendSettings = 8,
    RQJ2x_st_ReadSettings = 9,
    RQJ2x_st_ReadingDeviceData = 10,
    RQJ2x_st_ReadMeasValues = 11,
    RQJ2x_st_ReceivingMessageFromDevProgress = 12,
    RQJ2x_st_DeviceDisconnecting = 13
};

// Window texts of the transport states and the statuses.
QString RQJ2xxxCommandEngineStateText(TRQJ2xxxCommandEngineState aState);

// Groups of the reader's step lists.
inline constexpr int32_t RQJ2xGroup_Search = 1000;
inline constexpr int32_t RQJ2xGroup_Connect = 1001;
inline constexpr int32_t RQJ2xGroup_Read = 1002;
inline constexpr int32_t RQJ2xGroup_Erase = 1003;
inline constexpr int32_t RQJ2xGroup_TransmitterInfo = 1004;

// The reader of the data logger without widgets. It owns the logger's frame
// engine, carries its frames over a serial port (a plain line, or the KUL703
// adapter's port in bridge mode) or over Bluetooth LE, times the replies,
// resends, and runs the jobs (connect, search, info, read, erase) as step lists
// of the scheduler.
//
// Everything runs on the GUI thread: the threaded timer's ticks, the port's and
// the Bluetooth LE link's events arrive there, and the next step of a list is a
// queued call, so a step never goes out from inside the processing of a reply.
// The waits (Bluetooth LE connect and disconnect, storing the read position on
// disconnect) run a local event loop; an operation asked for during a wait is
// refused as busy, and destroying the component ends a wait at once.
//
// The serial receive buffer holds 8193 bytes: bytes of one reply beyond it end
// that reply as a damaged frame (nothing is parsed; the step's CRC resend
// applies). The Bluetooth LE path restarts its buffer instead.
class TCustomRQJ2xxxComp : public TMyBaseComponent
{
    Q_OBJECT
public:
    static constexpr int32_t RxBufferSize = 8193;
    static constexpr int32_t DefaultTimeOutTime = 800;
    static constexpr int32_t DefaultGapTime = 260;
    static constexpr int32_t DefaultMaxRetryCount = 6;
    static constexpr int32_t BLEDisconnectWaitTime = 3000;

    explicit TCustomRQJ2xxxComp(QObject *AOwner = nullptr);
    ~TCustomRQJ2xxxComp() override;

    // Timer off, counters and buffers cleared, state idle, no list running.
    void Init();

    // --- link
    TCommunicationMode ComMode() const { return FComMod; }
    // Another mode disconnects first.
    void SetComMode(TCommunicationMode Value);
    TCustomComPort *ComPort() const { return FCmdComPort.data(); }
    // Null gives the component its own inner port.
    void SetComPort(TCustomComPort *Value);
    bool UseInnerComPort() const { return FUseInnerComPort; }
    TRQJ2xxxPortSettings *CommandEngineComPortSettings() const { return FCommandEngineComPortSettings; }
    TRQJ2xxxPortSettings *LoggerReadingComPortSettings() const { return FLoggerReadingComPortSettings; }
    TMyBluetoothBLSettings *BluetoothBLSettings() const { return FBluetoothBLSettings; }
    void SetBluetoothBLSettings(TMyBluetoothBLSettings *Value);
    TBLEGattLink *BLELink() const { return FBLELink; }
    // Where a search without names takes the ports from; null: the system's.
    void SetSerialPortEnumerator(TSerialPortEnumerator *Value) { FPortEnumerator = Value; }

    bool Connected() const { return FDeviceConnected; }
    void SetConnected(bool Value);
    bool AutoConnect() const { return FAutoConnect; }
    void SetAutoConnect(bool Value);
    bool AutoConnectEnabledWhenFoundDevice() const { return FAutoConnectEnabledWhenFoundDevice; }
    void SetAutoConnectEnabledWhenFoundDevice(bool Value) { FAutoConnectEnabledWhenFoundDevice = Value; }
    bool AutoActivateBridgeModeEnabled() const { return FAutoActivateBridgeModeEnabled; }
    void SetAutoActivateBridgeModeEnabled(bool Value) { FAutoActivateBridgeModeEnabled = Value; }
    bool EnabledPowerSupplyOnIfNeed() const { return FEnabledPowerSupplyOnIfNeed; }
    void SetEnabledPowerSupplyOnIfNeed(bool Value) { FEnabledPowerSupplyOnIfNeed = Value; }
    bool EnabledPowerSupplyOffIfNeed() const { return FEnabledPowerSupplyOffIfNeed; }
    void SetEnabledPowerSupplyOffIfNeed(bool Value) { FEnabledPowerSupplyOffIfNeed = Value; }
    bool ShowCommandEngineLogOn() const { return FShowCommandEngineLogOn; }
    void SetShowCommandEngineLogOn(bool Value) { FShowCommandEngineLogOn = Value; }
    TCustomUnitCodeTableComp *UnitCodeTableComp() const;
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value);
    THARTValueConverter *ValueConverterComp() const;
    void SetValueConverterComp(THARTValueConverter *Value);

    // --- timing (tests shorten them)
    int32_t TimeOutTime() const { return FTimeOutTime; }
    void SetTimeOutTime(int32_t Value) { FTimeOutTime = std::max(Value, 1); }
    int32_t GapTime() const { return FGapTime; }
    void SetGapTime(int32_t Value) { FGapTime = std::max(Value, 1); }
    int32_t MaxRetryCount() const { return FMaxRetryCount; }
    void SetMaxRetryCount(int32_t Value) { FMaxRetryCount = std::max(Value, 0); }
    // Reply time-out of a command in the current mode.
    int32_t ReplyTimeOut(uint16_t aCmdNum) const;

    // --- queries
    TRQJ2xxxCommandEngineState CommandEngineState() const { return FCommandEngineState; }
    TSystemStatusDevRQJ2xxx SystemStatus() const { return FSystemStatus; }
    TRQJ2xxxCommandSendError LastCommandSendError() const { return FLastCommandSendErrorState; }
    bool IsCommandEngineIdleState() const { return FCommandEngineState == RQJ2x_cmest_Idle; }
    bool IsCommandEngineFailedState() const { return FCommandEngineState == RQJ2x_cmest_Failed; }
    bool IsSystemStatusIdle() const { return FSystemStatus == RQJ2x_st_IDLE; }
    bool IsDeviceBusy() const;
    bool IsConnectedFailed() const { return FDeviceConnectedFailed; }
    bool SimpleCmdListProcessing() const { return FSimpleCmdListProcessing; }
    bool LastCommandListEndSuccessfull() const { return FLastCommendListEndStateSuccessEnd; }
    bool LastConnectTryingSpeedChangedOn() const { return FLastConnectTryingSpeedChangedOn; }
    bool DeviceFound() const { return FDeviceFound; }
    QString FoundDeviceComportName() const { return FFoundedDeviceComportName; }
    bool SearchDeviceInProgress() const { return FSearchDeviceInProgress; }
    int32_t AktReadPage() const { return FAktReadPage; }
    int32_t AktOsszesPage() const { return FAktOsszesPage; }
    int32_t GetLastTransmittedCmdNum() const;
    int32_t GetLastReceivedCmdNum() const;
    TRQJ2xxxCommandEngine *CommandEngine() const { return FCommandEngine; }
    TUserSettings_RQJ2xxx *GetDeviceSettings() const;
    TDeviceInfo_RQJ2xxx *GetDeviceInfo() const;
    TTransmitterDevInfo_RQJ2xxx *GetTransmitterInfo() const;
    TRQJLogItemsTableHolder *GetLogItemsTable() const;
    TSolvaryErrorStatusInfo_RQJ2xxx *GetSolvaryErrorStatusInfo() const;
    TCmdSchedulerHolder *DeviceCmdList() const { return FDeviceCmdList; }

    // --- links
    void RegisterEventLink(TEventLinkRQJ2xxx *aLink) { FEventLinkList.Register(aLink); }
    void UnRegisterEventLink(TEventLinkRQJ2xxx *aLink) { FEventLinkList.Unregister(aLink); }

    // --- operations
    // Serial modes: a port name; Bluetooth LE: a device identifier.
    void Connect(const QString &aName);
    void Disconnect();
    bool StartDeviceSearch(const QStringList *aPortNames);
    void StopDeviceSearch();
    bool SendReadDevInfoCmd();
    bool SendReadConnectedTransmitterDevInfoCmd();
    bool SendEraseLogMemoryCmd();
    bool SendTerminateLoggerReadCmd();
    bool SendEndLogReadCmd(uint32_t aReadAddress, uint32_t aPrevStart, uint32_t aPrevEnd);
    bool SendReadLogMemoryCmd(bool aFastReadModeOn, bool aReadLastReadMemAddress, bool aSectorMode,
                              bool aForcedStart);
    bool SpecMemRead_SendReadLogMemoryCmd(uint32_t aStartAddress, uint32_t aEndAddress, bool aSectorMode,
                                          bool aFastReadModeOn);
    // Asks the running list to stop; resolved at the next reply.
    void CancelCurrentProcess();

    // --- published events (links hear each first)
    TRQJ2xxxCommandEngineErrorEvent OnCommandEngineError;
    TRQJ2xxxCommandEngineStateChangedEvent OnCommandEngineStateChanged;
    TRQJ2xxxCommandSuccessfullEvent OnCommandSuccessfull;
    TOnLogMsgEvent OnLogMsgEvent;
    TRQJ2xxxCommandListStartProcessEvent OnCommandListStartProcess;
    TRQJ2xxxCommandListProcessingEvent OnCommandListProcessing;
    TRQJ2xxxCommandListProcessEndEvent OnCommandListProcessEnd;
    TNotifyEvent OnSystemStatusChanged;
    TNotifyEvent OnDeviceSearchingStart;
    TRQJ2xxxDeviceSearchingProgressEvent OnDeviceSearchingProgress;
    TRQJ2xxxDeviceSearchingEndEvent OnDeviceSearchingEnd;
    TRQJ2xxxDeviceFoundEvent OnDeviceFound;
    TNotifyEvent OnDeviceNotFound;
    TNotifyEvent OnDeviceConnecting;
    TRQJ2xxxEndConnectingEvent OnDeviceEndConnecting;
    TNotifyEvent OnDeviceConnected;
    TNotifyEvent OnDeviceDisconnecting;
    TNotifyEvent OnDeviceDisconnected;
    TNotifyEvent OnDeviceConnectingFailed;
    TNotifyEvent OnLogReadStart;
    TRQJ2xxxLogReadProcessingEvent OnLogReadProcessing;
    TRQJ2xxxLogReadProcessdEndEvent OnLogReadProcessdEnd;
    TRQJ2xxxLogReadCancelQueryEvent OnLogReadCancelQuery;
    TRQJ2xxxErrorAtReadLogEvent OnErrorAtReadLog;
    TNotifyEvent OnBLEStartConnecting;
    TRQJ2xxxBLEEndConnectingEvent OnBLEEndConnceting;
    TNotifyEvent OnBLEStartDisconnecting;

protected:
    // --- transport (RQJ2xxxComp.cpp)
    void SetCommandEngineState(TRQJ2xxxCommandEngineState aState);
    void SetSystemStatus(TSystemStatusDevRQJ2xxx aStatus);
    void ReportError(TRQJ2xxxCommandSendError aError);
    void Log(const QString &aClass, const QString &aMessage, int32_t aKind = 0);
    static QString Dump(const uint8_t *aData, int32_t aCount);
    bool IsSerialMode() const { return FComMod == tComMode_SerialUsb || FComMod == tComMode_KUL703ETarnConnect; }
    bool SendEngineCmd(uint16_t aCmdNum, int32_t aParam0 = -1, int32_t aParam1 = -1, int32_t aParam2 = -1);
    bool SendTxFrame();
    void ReSendTxFrame();
    void StartWait();
    void CommandTimeOutTick();
    void SerialRxChar(int32_t aCount);
    void BLEReceived(const QByteArray &aBytes);
    void ProcessReply();
    void PortException(const QString &aComportMessage, int64_t aWinError, const QString &aWinMessage);
    void EngineChanged();
    void ArmTimer(int32_t aMs);
    void StopTimer();
    // Ends the running list: its end functions (with the flag false), list
    // end event, status and state idle.
    void EndListWithEndFunctions();
    void FinishList(bool aRunEndFunctions);
    bool StartCmdList();
    // Sends the first step of a started list; false (status idle) when it failed.
    bool RunStartedList(TSystemStatusDevRQJ2xxx aStatus);
    // Counts the built list's steps, starts it and sends its first step; a list
    // that does not start is logged and reported as an unknown error.
    bool RunBuiltList(TSystemStatusDevRQJ2xxx aStatus);
    void PostStep(const TScdRequest &aRequest);
    void SendStep(int32_t aCmdNum, int32_t aValue);
    void SearchNextStep(TBaseSchedulerItem *aAnswered);
    bool PortIsOpen() const;
    bool OpenOwnPort();
    void WaitLoop(const std::function<bool()> &aDone, int32_t aMaxMs);

    // --- operations (RQJ2xxxCompOps.cpp)
    void ConnectSerial(const QString &aName);
    void ConnectBLE(const QString &aName);
    void ConnectionFailed();
    void ConnectingEnd();
    void BuildConnectSteps(bool aWithFallback);
    void StartConnectList(bool aWithFallback);
    int32_t ConnectQueryError(TBaseSchedulerItem *aSender, bool aFallbackAllowed);
    void ConnectEnd(TBaseSchedulerItem *aSender, bool &aOk);
    TCustomComportKUL703 *UsableKUL703Port() const;
    bool SwitchBridgeOn(bool aSearch);
    QStringList SearchPortNames(const QStringList *aPortNames) const;
    bool OpenSearchPortFrom(int32_t aIndex);
    int32_t SearchQuery(TBaseSchedulerItem *aSender);
    void SearchEnd(TBaseSchedulerItem *aSender, bool &aOk);
    bool EnsureConnectedAndIdle(bool aPortText);
    bool StartSingle(uint16_t aCmdNum, int32_t aParam0 = -1, int32_t aParam1 = -1, int32_t aParam2 = -1);
    int32_t ReadErrorFnc(TBaseSchedulerItem *aSender);
    int32_t ReadPrepare();
    int32_t NextPageIndex(uint32_t aStep);
    void ReadEnd(TBaseSchedulerItem *aSender, bool &aOk);
    // --- Bluetooth LE (RQJ2xxxCompBLE.cpp)
    void CreateBLEPart();
    bool BLELinkUsable();
    void BLEAttemptFailed(TBLEGattLinkFailure aFailure, const QString &aText, bool aClose);
    void BLEConnectingEnd(bool aConnected);
    void BLEDisconnect();
    bool WriteTx(bool aResend);

    // link
    TCommunicationMode FComMod = tComMode_KUL703ETarnConnect;
    QPointer<TCustomComPort> FCmdComPort;
    TComPort *FInnerComPort = nullptr; // owned (child)
    bool FUseInnerComPort = true;
    TRQJ2xxxPortSettings *FCommandEngineComPortSettings = nullptr; // owned (child)
    TRQJ2xxxPortSettings *FLoggerReadingComPortSettings = nullptr; // owned (child)
    TMyBluetoothBLSettings *FBluetoothBLSettings = nullptr;        // owned (child)
    TBLEGattLink *FBLELink = nullptr;                               // owned (child)
    bool FSendDataBytesAfterConnectOn = false;
    bool FBLEAttemptRunning = false;
    TSerialPortEnumerator *FPortEnumerator = nullptr; // not owned

    // transfer
    std::array<uint8_t, RxBufferSize> FCmdRxBuffer{};
    int32_t FCmdRxCount = 0;
    bool FRxOverflow = false;
    QByteArray FCmdTxBuffer;
    int32_t FLastCmdSendByteCount = 0;
    bool FInTransaction = false;

    // timing
    TMyTimer *FCommandTimeOutTimer = nullptr; // owned (child), threaded
    int32_t FTimeOutTime = DefaultTimeOutTime;
    int32_t FGapTime = DefaultGapTime;
    int32_t FMaxRetryCount = DefaultMaxRetryCount;
    int32_t FRetryCount = 0;
    int32_t FRetryCountAtErrorFnc = 0;
    int32_t FRetryCountAtCRCError = 0;

    // state
    TRQJ2xxxCommandEngineState FCommandEngineState = RQJ2x_cmest_Idle;
    TSystemStatusDevRQJ2xxx FSystemStatus = RQJ2x_st_IDLE;
    TRQJ2xxxCommandSendError FLastCommandSendErrorState = RQJ2x_csErr_NoErrorCmdSuccessfull;
    bool FDeviceConnected = false;
    bool FDeviceConnectedFailed = false;
    bool FDeviceConnectingProgress = false;
    bool FDeviceDisconnectigProgress = false;
    bool FImTryOpenPortProgress = false;
    bool FErrorAtImTryOpenPort = false;
    bool FImOpenedThePort = false;
    bool FComPortExceptionError = false;
    bool FWaitRunning = false;
    bool FEndingListHard = false;
    bool FDestroying = false;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    // command list
    TCmdSchedulerHolder *FDeviceCmdList = nullptr; // owned (child)
    bool FSimpleCmdListProcessing = false;
    int32_t FSimpleCmdCmdIndex = 0;
    int32_t FStartedCmdListGroupID = -1;
    bool FLastCommendListEndStateSuccessEnd = false;
    bool FNeedProcessCancel = false;
    bool FProcessCancel = false;
    bool FNeedNextCycle = false;
    bool FLastCmdSendedWaitEnd = false;
    bool FExtraExchangeInFlight = false;
    TScdRequest FFirstRequest;
    int32_t FLastStepCmd = -1;
    int32_t FLastStepValue = -1;
    TBaseSchedulerItem *FAnsweredItem = nullptr;
    bool FSingleCmdRunning = false;

    // options
    bool FShowCommandEngineLogOn = true;
    bool FAutoActivateBridgeModeEnabled = true;
    bool FEnabledPowerSupplyOnIfNeed = false;
    bool FEnabledPowerSupplyOffIfNeed = false;
    bool FEnabledSendDisconnectEventAfterLostConnection = true;
    bool FAutoConnect = false;
    bool FAutoConnectEnabledWhenFoundDevice = false;

    // search
    QStringList FComportNameLists;
    int32_t FSearchAktComportIndexAtList = -1;
    bool FSearchDeviceInProgress = false;
    bool FSearchDeviceStopRequest = false;
    bool FSearchPortAwaitingReply = false;
    bool FDeviceFound = false;
    QString FFoundedDeviceComportName;
    bool FAutoConnectOnWhenFoundDeviceOk = false;

    // connect
    bool FLastConnectTryingSpeedChangedOn = false;

    // reading
    bool FReadForcedStartMemAddress = false;
    bool FReadLastReadMemAddress = false;
    int32_t FAktReadPage = -1;
    int32_t FAktOsszesPage = 0;
    uint32_t FAktStartRDAddress = 0;
    uint32_t FAktEndRDAddress = 0;
    bool FSpecMemReadModeOn = false;
    uint32_t FSpecMemReadStartAddress = 0;
    uint32_t FSPecMemReadEndAddress = 0;
    bool FSectorMode = false;

    TRQJ2xxxCommandEngine *FCommandEngine = nullptr; // owned (child)
    TUserSettings_RQJ2xxx *FUserSettings = nullptr;  // owned (child)
    TEventLinkList<TEventLinkRQJ2xxx> FEventLinkList;
};

// The published form; one sits on the reader window.
class TRQJ2xxxComp : public TCustomRQJ2xxxComp
{
    Q_OBJECT
public:
    explicit TRQJ2xxxComp(QObject *AOwner = nullptr) : TCustomRQJ2xxxComp(AOwner) {}
};

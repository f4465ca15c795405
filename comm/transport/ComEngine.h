#pragma once

#include "BLEGattLink.h"
#include "ComPort.h"
#include "HartLineTransport.h"
#include "MyComponent.h"
#include "MyPLModbusSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class TBLECentral;
class TBLEDevice;
class TBLEGattCharacteristic;
class TBLEGattService;
class TKUL702ComPort;
class TLogModel;
class TMyBluetoothBLSettings;

class TMyTimer;
class TRBT400CommandEngine;

// How the engine reaches the devices of its network.
enum TComMode : int32_t {
    tComM_SerialPort = 0,            // through the KUL702 modem port
    tComM_BluetoothBLE = 1,          // a Bluetooth LE link to a modem
    tComM_PlurentaModBUSOverHART = 2 // HART frames carried by the Modbus gateway
};

enum TComState : int32_t {
    cst_IDLE = 0,
    cst_TX = 1,
    cst_WAIT = 2,
    cst_RX = 3,
    cst_READY = 4,
    cst_TIMEDOUT = 5,
    cst_FAILED = 6
};

using TCEMessageEvent = std::function<void(QObject *Sender, const QString &Messagestr)>;
using TCEStateChangedEvent = std::function<void(QObject *Sender, const QString &Messagestr)>;
using TComStateChangedEvent = std::function<void(QObject *Sender, TComState ComState)>;
using TComEngineConnectedEvent = std::function<void(QObject *Sender, bool ConnectedSuccesfull)>;

// Transport of one network. The HART network hands it one complete request
// frame at a time; the engine writes it to the link of its mode, waits for the
// answer, decides where the answer ends (a gap after the last byte), retries on
// silence and delivers exactly one outcome per exchange: OnReceived with the
// answer, or OnError ("No answer!" once its own retries are used up). It never
// looks inside a HART frame.
//
// A reply belongs to the request in flight only: bytes left on the line when a
// request goes out are discarded (and logged). A time-out of complete silence at
// least one gap long is followed at once by the retry or "No answer!"; after a
// time-out with bytes on the line, or one shorter than the gap, the engine first
// waits until the line has been quiet for one gap, discarding (and logging) a late
// answer. On the serial line the line is suspect, and the next request or resend
// goes out only once the last copy's response time-out has run out and the line has
// been quiet for one gap, after an answer to a retried or resent request (it may be
// another copy's), after an abandoned exchange, after an answer the caller refused
// (AnswerRefused: damaged or foreign, its rest may follow) and before the same
// request again after "No answer!". So a late answer is never taken for the request
// after it.
//
// Modes: the serial line through the KUL702 modem port; a Bluetooth LE link to a
// modem (discovery, connection, notify and write characteristics); the Modbus
// gateway, which carries each HART frame in its function 65 over a second serial
// port. Everything runs on the GUI thread. Open in the Bluetooth LE mode and
// Close of a Bluetooth LE link run the event loop while they wait.
//
class TComEngine : public TMyComponent, public IHartLineTransport
{
    Q_OBJECT
public:
    explicit TComEngine(QObject *AOwner = nullptr);
    ~TComEngine() override;

    // Timers stopped, OnError unassigned, no exchange, the defaults (5 retries,
    // gap 500 ms, response time-out 1000 ms), state IDLE, buffers empty.
    void Init();

    // Opens the link of the current mode; in the Bluetooth LE mode with
    // aWaitEndConncetionProcess the event loop runs until the device discovery
    // has ended. Connected tells the result.
    void Open(bool aWaitEndConncetionProcess = false);
    void Close();

    // Sends one frame and starts an exchange; true when it was written (or, in
    // the Bluetooth LE mode, queued for when the link is up).
    bool Send(const uint8_t *aBuffer, uint16_t aCount);
    bool Send(const QByteArray &aFrame) override;
    // The last frame again, on the caller's order (counts GetReSendLastFrameNum).
    bool ReSendLastFrame() override;
    // Abandons the exchange: state IDLE and the open ports' queues purged; no
    // outcome follows for it.
    void LastFrameDiscard() override;
    // The caller could not take the last answer (damaged, or not its request's).
    void AnswerRefused() override;

    uint32_t GetAktMaxRetryCount() const;
    int32_t GetReSendLastFrameNum() const override { return FReSendLastFrameNum; }
    void ClearReSendLastFrameNum() override { FReSendLastFrameNum = 0; }
    void ClearRetryCount() { FRetryCount = 0; }
    void GetInboundFrame(const uint8_t *&aBuffer, uint16_t &aCount) const;

    // Response time-out and gap now in force (they grow with the retries in the
    // serial mode).
    uint32_t AktResponseTimeOut() const;
    uint32_t AktGapTime() const;
    // The serial mode's rule: the time of aTxCount 11-bit characters at 1200 baud
    // against aWaitTimeout + 100 ms per retry; a long frame gets 10 % on top.
    static uint32_t SerialResponseTimeOut(uint16_t aTxCount, uint32_t aWaitTimeout, uint32_t aRetryCount);
    static uint32_t SerialGapTime(int32_t aGapTime, uint32_t aRetryCount);
    // The interval the response timer runs with; 0 while it is off.
    uint32_t ArmedTimeOut() const;

    // --- properties
    TComMode ComMode() const { return FComMod; }
    void SetComMode(TComMode Value); // another mode closes the link first
    bool Connected() const;
    QString Port() const;
    void SetPort(const QString &Value);
    TBaudRate BaudRate() const;
    void SetBaudRate(TBaudRate Value);
    TDataBits DataBits() const;
    void SetDataBits(TDataBits Value);
    TStopBits StopBits() const;
    void SetStopBits(TStopBits Value);
    TComParity *Parity() const;
    void SetParity(const TComParity *Value);
    int32_t GapTime() const { return FGapTime; }
    void SetGapTime(int32_t Value) { FGapTime = Value; }
    uint32_t WaitTimeout() const { return FWaitTimeout; }
    void SetWaitTimeout(uint32_t Value) { FWaitTimeout = Value; }
    TComState ComState() const { return FComState; }
    QString ComStateText() const { return ComStateToText(FComState); }
    static QString ComStateToText(TComState aState);
    bool InTransaction() const { return FInTransaction; }
    void SetInTransaction(bool Value) { FInTransaction = Value; }
    uint8_t MaxRetryCount() const { return FMaxRetryCount; }
    void SetMaxRetryCount(uint8_t Value) override; // 10 or more is ignored
    uint8_t RetryCount() const { return FRetryCount; }
    // Retries already spent on the current frame; the next time-out compares it with MaxRetryCount.
    void SetRetryCount(uint8_t Value) { FRetryCount = Value; }
    // Where the log lines go (not owned); nothing is logged without one.
    TLogModel *LogForm() const override { return FLogForm; }
    void SetLogForm(TLogModel *Value) { FLogForm = Value; }
    bool DTRChangeDisabled() const;
    void SetDTRChangeDisabled(bool Value);
    // The port was lost; only Open clears it.
    bool TerminatedErrorOn() const { return FTerminatedErrorOn; }
    bool ErrorFlagByErrorSend() const { return FErrorFlagByErrorSend; }
    uint32_t CountBySendedByte() const { return Fcount_by_sended_byte; }

    TKUL702ComPort *ComPort() const { return FComPort; }
    TComPort *ComPortForMBusMode() const { return FComPortForMBusMode; }
    TMyBluetoothBLSettings *BluetoothBLSettings() const { return FBluetoothBLSettings; }
    void SetBluetoothBLSettings(TMyBluetoothBLSettings *Value); // copied
    TMyPLModbusSettings *PLModbusSettings() const { return FPLModbusSettings; }
    void SetPLModbusSettings(TMyPLModbusSettings *Value); // copied
    TRBT400CommandEngine *RBTMBUSCommandEngine() const { return FRBTMBUSCommandEngine; }
    TBLECentral *BluetoothLE() const { return FBLELink->BluetoothLE(); }
    TBLEDevice *SelectedDev() const { return FBLELink->SelectedDev(); }
    TBLEDiscoveryState DiscoveryTimerState() const { return FBLELink->DiscoveryTimerState(); }
    bool DiscoveringIsProgress() const { return FBLELink->DiscoveringIsProgress(); }
    bool ConnectingProgressAfterDiscovery() const { return FBLELink->ConnectingProgressAfterDiscovery(); }
    // How long Close waits for a Bluetooth LE device to report the link down.
    int32_t BLECloseWaitTimeout() const { return FBLELink->CloseWaitTimeout(); }
    void SetBLECloseWaitTimeout(int32_t Value) { FBLELink->SetCloseWaitTimeout(Value); }

    // --- events
    const TComReceivedEvent &OnReceived() const override { return FOnReceived; }
    void SetOnReceived(TComReceivedEvent Value) override { FOnReceived = std::move(Value); }
    const TComErrorEvent &OnError() const override { return FOnError; }
    void SetOnError(TComErrorEvent Value) override { FOnError = std::move(Value); }
    const TCEMessageEvent &OnMessage() const { return FOnMessage; }
    void SetOnMessage(TCEMessageEvent Value) { FOnMessage = std::move(Value); }
    const TCEStateChangedEvent &OnStateChanged() const { return FOnStateChanged; }
    void SetOnStateChanged(TCEStateChangedEvent Value) { FOnStateChanged = std::move(Value); }
    const TComStateChangedEvent &OnComStateChanged() const { return FOnComStateChanged; }
    void SetOnComStateChanged(TComStateChangedEvent Value) { FOnComStateChanged = std::move(Value); }
    const TComEngineTerminatedErrorEvent &OnComEngineTerminatedError() const { return FOnTerminatedError; }
    void SetOnComEngineTerminatedError(TComEngineTerminatedErrorEvent Value) { FOnTerminatedError = std::move(Value); }
    const TComMessageEvent &OnErrorByDataSend() const override { return FOnErrorBySend; }
    void SetOnErrorByDataSend(TComMessageEvent Value) override { FOnErrorBySend = std::move(Value); }
    // The network's hook on the loss of the port (fired just before OnComEngineTerminatedError).
    const TComEngineTerminatedErrorEvent &OnLineLost() const override { return FOnLineLost; }
    void SetOnLineLost(TComEngineTerminatedErrorEvent Value) override { FOnLineLost = std::move(Value); }
    const TNotifyEvent &OnStartConnecting() const { return FOnStartConnectingEvent; }
    void SetOnStartConnecting(TNotifyEvent Value) { FOnStartConnectingEvent = std::move(Value); }
    const TComEngineConnectedEvent &OnConnectingEnd() const { return FOnConnectingEndEvent; }
    void SetOnConnectingEnd(TComEngineConnectedEvent Value) { FOnConnectingEndEvent = std::move(Value); }
    const TNotifyEvent &OnDisconnected() const { return FOnDisconnected; }
    void SetOnDisconnected(TNotifyEvent Value) { FOnDisconnected = std::move(Value); }

    // Texts of the engine's outcomes, for the log and the display; callers decide
    // on the TComFault that OnError carries with them.
    static const QString NoAnswerText;       // "No answer!"
    static const QString NoPortForSendText;  // "No Port for send!"

private:
    // --- state, log, events
    void SetComState(TComState aState);
    void Log(const QString &aClass, const QString &aMsg);
    void LogTx(const QString &aClass, const uint8_t *aData, int32_t aCount);
    void LogRx(const QString &aClass, const uint8_t *aData, int32_t aCount);
    void LogMBusFrame(const QString &aClass, const QString &aPrefix, const uint8_t *aData, int32_t aCount);
    void FireError(TComFault aFault, const QString &aText);
    void FireErrorBySend(const QString &aText);
    void FireMessage(const QString &aText);
    void FireConnectingEnd(bool aOk);
    void FireDisconnected();

    // --- exchange
    bool PrepareSend(const uint8_t *aBuffer, uint16_t aCount);
    void StoreFrame(const uint8_t *aBuffer, uint16_t aCount);
    void ClearRxBuffer();
    void ClearTxBuffer();
    // The "No Port for send!" outcome: FAILED, log, IDLE, OnError.
    void NoPortForSend();
    int32_t WritePort(TCustomComPort *aPort);
    // Checks the count written; false after a failed write (already reported).
    bool CheckWritten(int32_t aWritten, const QString &aErrorBySend, bool aLogBeforeState);
    void AfterWrite();
    void RestartTimer();
    void StopTimer();
    void ResponseTimerExpired();
    void RetryAfterTimeOut();
    void NoAnswer();
    void DeliverAnswer();
    bool ExchangePending() const;
    TCustomComPort *ActiveSerialPort() const;

    // --- received bytes
    void PortRxChar(TCustomComPort *aPort, int32_t aCount);
    void BytesArrived(const QByteArray &aBytes);
    void StopShadowAndDrop();
    // Collects bytes that belong to no exchange; aStartTimer: logged a gap after the first.
    void AppendShadow(const QByteArray &aBytes, bool aStartTimer);
    // Logs the collected bytes as one warning line with aWhat before the dump.
    void FlushShadowLog(const QString &aWhat);
    void FlushShadowLog();
    void ShadowTimerExpired();
    // Bytes still on the line before a request goes out: read, logged, dropped.
    void DiscardLeftOnLine();
    // Bytes came in that the port has not handed out yet (the system holds them while
    // the event loop is late): a frame written now would take them for its answer.
    bool InputStillArriving() const;
    // Reads what the port holds into the collected bytes; true when anything came in,
    // read now or still with the system.
    bool TakeArrivedInput();
    // After a time-out: the retry or "No answer!" at once on a line silent for a gap,
    // else once it has been.
    void AfterTimeOut();
    // The next step waits until the line has been quiet for aMs.
    void StartQuietWait(uint32_t aMs);
    void QuietWaitBytes(const QByteArray &aBytes);
    void QuietWaitOver();
    bool QuietWaitRunning() const;
    // How long the line must stay quiet from now: one gap, and before a deferred first
    // write at least until the last write's response time-out has run out.
    uint32_t QuietTimeLeft() const;
    // A request on a suspect line, or with bytes still arriving, waits for one quiet gap
    // (true); false: write it now.
    bool DeferUntilQuiet();
    // The first write of the stored serial frame; false after a failed write.
    bool WriteStoredSerialFrame();

    // --- serial ports
    void WirePort(TCustomComPort *aPort);
    static void UnwirePort(TCustomComPort *aPort);
    QString EventPortName() const;
    void PortBeforeOpen(TCustomComPort *aPort);
    void PortAfterOpen(TCustomComPort *aPort);
    void PortBeforeClose(TCustomComPort *aPort);
    void PortAfterClose(TCustomComPort *aPort);
    void PortException(TCustomComPort *aPort, const QString &aComportMessage, int64_t aWinError,
                       const QString &aWinMessage);
    void OpenSerial(TCustomComPort *aPort);
    void CloseSerial(TCustomComPort *aPort);
    void CreateKUL702Port();

    // --- Modbus gateway mode (ComEngineMBus.cpp)
    void CreateMBusPart();
    void MBusSettingsChanged();
    bool MBusSend(const uint8_t *aBuffer, uint16_t aCount);
    bool MBusWriteStored(const QString &aLogClass, const QString &aErrorBySend);
    void MBusProcessAnswer();

    // --- Bluetooth LE mode (ComEngineBLE.cpp)
    void CreateBLEPart();
    void BLESettingsChanged();
    bool BLEConnected() const;
    bool BLELinkUsable();
    void BLEOpen(bool aWait);
    void BLEClose();
    void BLEConnectingEnd(bool aConnected);
    void BLEDisconnected();
    // A connection attempt failed (the link logged it): OnError where the
    // failure has a text for it, OnConnectingEnd (false).
    void BLEAttemptFailed(TBLEGattLinkFailure aFailure, const QString &aText, bool aClose);
    // An attempt ended without OnError: a frame that waited for it gets its outcome.
    void BLEFailPendingSend();
    bool BLESend(const uint8_t *aBuffer, uint16_t aCount);
    bool BLEWriteStored(const QString &aErrorBySend);
    void BLERetry();
    bool BLEReSend();
    void BLESendStoredAfterConnect();
    void BLENotConnected();
    void BLEQueueForReconnect();

    // Fields in the order the design gives them.
    TComMode FComMod = tComM_SerialPort;
    TKUL702ComPort *FComPort = nullptr;          // child
    TComPort *FComPortForMBusMode = nullptr;     // child
    bool FTerminatedErrorOn = false;
    TMyTimer *FTimer = nullptr;                  // child: response time-out and gap
    TComState FComState = cst_IDLE;
    TComEngineBuffer FRxBuffer{};
    TComEngineBuffer FTxbuffer{};
    uint16_t FRxCount = 0;
    uint16_t FTxCount = 0;
    TMyTimer *FShadowTime = nullptr;             // child: ends a burst of unsolicited bytes
    TComEngineBuffer FShadow_buffer{};
    uint16_t FShadowCount = 0;
    bool FInTransaction = false;
    uint8_t FRetryCount = 0;
    uint8_t FMaxRetryCount = 5;
    int32_t FGapTime = 500;
    uint32_t FWaitTimeout = 1000;
    QPointer<TLogModel> FLogForm;
    TComReceivedEvent FOnReceived;
    TComErrorEvent FOnError;
    TCEMessageEvent FOnMessage;
    TCEStateChangedEvent FOnStateChanged;
    TComStateChangedEvent FOnComStateChanged;
    TComEngineTerminatedErrorEvent FOnTerminatedError;
    TComMessageEvent FOnErrorBySend;
    TComEngineTerminatedErrorEvent FOnLineLost;
    bool FErrorFlagByErrorSend = false;
    uint32_t Fcount_by_sended_byte = 0;
    int32_t FReSendLastFrameNum = 0;
    TNotifyEvent FOnStartConnectingEvent;
    TComEngineConnectedEvent FOnConnectingEndEvent;
    TNotifyEvent FOnDisconnected;

    // Bluetooth LE mode
    TMyBluetoothBLSettings *FBluetoothBLSettings = nullptr; // child
    // child: the component, the selected device, service and characteristics,
    // the discovery and connection flags and the discovery timer
    TBLEGattLink *FBLELink = nullptr;
    bool FSendDataBytesAfterConnectOn = false;

    // Modbus gateway mode
    TMyPLModbusSettings *FPLModbusSettings = nullptr;       // child
    TRBT400CommandEngine *FRBTMBUSCommandEngine = nullptr;  // child

    bool FWriting = false;    // a port write is under way (its failure is reported by the write)
    bool FQuietWait = false;  // waiting for a quiet line before the retry, "No answer!" or a first write
    bool FLineSuspect = false; // an answer to another copy of the last request may still come
    bool FUnanswered = false;  // the stored frame ended in "No answer!"
    bool FResent = false;      // the stored frame was resent on the caller's order
    QElapsedTimer FLastWrite;  // since the last request or retry went out
    uint32_t FLastWriteTimeOut = 0; // its response time-out
    bool FDestroying = false;
};

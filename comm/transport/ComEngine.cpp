/*
 * Carries one request at a time over a serial port, a Bluetooth LE link or a Modbus gateway and
 * reports its answer or fault. A send passes PrepareSend and the mode's write, AfterWrite arms the
 * response timer, the first received bytes turn WAIT into RX, and a silent gap ends the answer. A
 * time-out leads through AfterTimeOut to a retry or to NoAnswer. FTimer is response, gap and
 * quiet-wait timer in one, told apart by FComState and FQuietWait. Bytes that belong to no
 * exchange are collected in a shadow buffer for the log.
 */
#include "ComEngine.h"

#include "BLECentral.h"
#include "KUL702TComPort.h"
#include "LogModel.h"
#include "MyBluetoothBLSettings.h"
#include "MyPLModbusSettings.h"
#include "MyTimer.h"
#include "RBT400CommandEngine.h"

#include <algorithm>
#include <cstring>

const QString TComEngine::NoAnswerText = QStringLiteral("No answer!");
const QString TComEngine::NoPortForSendText = QStringLiteral("No Port for send!");

namespace {

// Past this many answer bytes the gap timer is no longer restarted: a chattering
// line still ends one gap after the last restart.
constexpr uint16_t GapRestartLimit = 300;

const QString PortLostSendText = QStringLiteral("Port lost! Send refused.");
const QString StrayBytesText = QStringLiteral("Undefined Receive activity! Received ");
const QString LeftOnLineText = QStringLiteral("Bytes left on the line discarded before sending! Received ");
const QString LateAnswerText = QStringLiteral("Late answer discarded after the time-out! Received ");
// The lost port in the words of the device list's box, which tells the user.
const QString TerminatedErrorText = QStringLiteral("The communication port disappeared or no longer exists!");

// Switching off and on again starts the countdown afresh even if the timer was running. A wait of
// 0 ms becomes 1 ms.
void StartMyTimer(TMyTimer *aTimer, uint32_t aMs)
{
    aTimer->SetEnabled(false);
    aTimer->SetInterval(std::max<uint32_t>(aMs, 1));
    aTimer->SetEnabled(true);
}

TMyTimer *NewEngineTimer(QObject *aOwner, TNotifyEvent aHandler)
{
    auto *timer = new TMyTimer(aOwner);
    timer->SetEnabled(false);
    timer->SetThreaded(false); // its event runs on the GUI thread, from the event loop
    // A coarse timer fires up to 5 % late: each unanswered request would wait that
    // much more than its time-out, a detection of silent addresses about 5 % longer.
    timer->SetTimerType(Qt::PreciseTimer);
    timer->SetOnTimer(std::move(aHandler));
    return timer;
}

} // namespace

// =============================================================== construction

TComEngine::TComEngine(QObject *AOwner) : TMyComponent(AOwner)
{
    SetComMode(tComM_BluetoothBLE); // nothing is open yet
    FTerminatedErrorOn = false;
    FTimer = NewEngineTimer(this, [this](QObject *) { ResponseTimerExpired(); });
    FShadowTime = NewEngineTimer(this, [this](QObject *) { ShadowTimerExpired(); });
    CreateBLEPart();
    CreateMBusPart();
    // Switches both timers off, so it can run only after they have been created.
    Init();
    CreateKUL702Port();
}

TComEngine::~TComEngine()
{
    // PortException checks this flag and then returns at once, so a port that fails during the
    // teardown reports nothing.
    FDestroying = true;
    FOnError = nullptr;
    FOnLineLost = nullptr;
    FTimer->SetOnTimer(nullptr);
    FShadowTime->SetOnTimer(nullptr);
    // Ports first, each without its events: closing must not call back into a
    // half-destroyed engine.
    for (TCustomComPort *port : {static_cast<TCustomComPort *>(FComPort), static_cast<TCustomComPort *>(FComPortForMBusMode)}) {
        if (!port)
            continue;
        UnwirePort(port);
        // An exception leaving a destructor would end the program, so a failed close is swallowed
        // and the port is deleted all the same.
        try {
            port->Close();
        } catch (...) {
        }
        delete port;
    }
    FComPort = nullptr;
    FComPortForMBusMode = nullptr;
    delete FTimer;
    delete FShadowTime;
    FTimer = FShadowTime = nullptr;
    delete FBLELink; // runs no hook and delivers no event once gone
    FBLELink = nullptr;
    FBluetoothBLSettings->SetOnChanged(nullptr);
    delete FBluetoothBLSettings;
    FBluetoothBLSettings = nullptr;
    FRBTMBUSCommandEngine->SetOnLogMsg(nullptr);
    delete FRBTMBUSCommandEngine;
    FRBTMBUSCommandEngine = nullptr;
    FPLModbusSettings->SetOnChanged(nullptr);
    delete FPLModbusSettings;
    FPLModbusSettings = nullptr;
}

void TComEngine::CreateKUL702Port()
{
    FComPort = new TKUL702ComPort(this);
    TSLComportSettings *user = FComPort->UserComPortSettings();
    // The bracket turns the many edits below into one change, so the port does not see a half-made
    // line. The parity and flow objects are locals whose values are copied into the settings.
    user->BeginUpdate();
    user->SetBaudRate(br1200);
    user->SetDataBits(dbEight);
    user->SetStopBits(sbOneStopBit);
    TComParity parity;
    parity.SetBits(prOdd);
    user->SetParity(&parity);
    user->SetEvents(TComEvents(evRxChar) | evTxEmpty);
    TComFlowControl flow;
    flow.SetOutCTSFlow(false);
    flow.SetOutDSRFlow(false);
    flow.SetXonXoffIn(false);
    flow.SetXonXoffOut(false);
    flow.SetControlDTR(dtrDisable);
    // With toggle the driver holds RTS while bytes wait to go out and drops it afterwards, which
    // lets a half-duplex modem switch between sending and listening.
    flow.SetControlRTS(rtsToggle);
    user->SetFlowControl(&flow);
    user->EndUpdate();
    if (FComPort->DTRChangeDisabled())
        FComPort->SetDTR(false);
    FComPort->SetWaitExceptionTimeout(3000);
    WirePort(FComPort);
    FComPort->SetCommandSendSettings(FComPort->CommandSendSettings() | CmdSendSet_SendImmediately);
    BLESettingsChanged();
}

// Returns the engine to its starting values: no exchange, empty buffers, 5 retries, a gap of 500
// ms and a response time of 1000 ms. It also drops FOnError and FOnLineLost, so these handlers
// have to be set after it. An open port stays open.
void TComEngine::Init()
{
    StopTimer();
    FQuietWait = false;
    FLineSuspect = false;
    FUnanswered = false;
    FResent = false;
    FShadowTime->SetEnabled(false);
    FOnError = nullptr;
    FOnLineLost = nullptr;
    FInTransaction = false;
    FMaxRetryCount = 5;
    FRetryCount = 0;
    FGapTime = 500;
    FWaitTimeout = 1000;
    SetComState(cst_IDLE);
    ClearRxBuffer();
    ClearTxBuffer();
    FShadow_buffer.fill(0);
    FShadowCount = 0;
    FErrorFlagByErrorSend = false;
    Fcount_by_sended_byte = 0;
    FSendDataBytesAfterConnectOn = false;
}

// ============================================================ state and log

QString TComEngine::ComStateToText(TComState aState)
{
    switch (aState) {
    case cst_IDLE: return QStringLiteral("IDLE");
    case cst_TX: return QStringLiteral("TX");
    case cst_WAIT: return QStringLiteral("WAIT");
    case cst_RX: return QStringLiteral("RX");
    case cst_READY: return QStringLiteral("READY");
    case cst_TIMEDOUT: return QStringLiteral("TIMEDOUT");
    case cst_FAILED: return QStringLiteral("FAILED");
    }
    return QString();
}

// Every setting is reported, also one that keeps the value.
void TComEngine::SetComState(TComState aState)
{
    FComState = aState;
    // The handler is copied to a local before the call, so one that replaces or clears itself does
    // not destroy the function that is running. The other events are fired in the same way.
    if (const TComStateChangedEvent handler = FOnComStateChanged)
        handler(this, aState);
    if (const TCEStateChangedEvent handler = FOnStateChanged)
        handler(this, ComStateToText(aState));
}

void TComEngine::Log(const QString &aClass, const QString &aMsg)
{
    if (FLogForm)
        FLogForm->Add_Log(aClass, aMsg, LogClass_AutoByClassName);
}

void TComEngine::LogTx(const QString &aClass, const uint8_t *aData, int32_t aCount)
{
    if (!FLogForm)
        return;
    QString text;
    TLogModel::TXDumpLog(aData, aCount, text);
    Log(aClass, text);
}

void TComEngine::LogRx(const QString &aClass, const uint8_t *aData, int32_t aCount)
{
    if (!FLogForm)
        return;
    QString text;
    TLogModel::RXDumpLog(aData, aCount, text);
    Log(aClass, text);
}

// A Modbus frame with its two CRC bytes in brackets.
void TComEngine::LogMBusFrame(const QString &aClass, const QString &aPrefix, const uint8_t *aData, int32_t aCount)
{
    if (!FLogForm)
        return;
    QString text = aPrefix;
    // The bracket opens before the last two bytes: with 8 bytes it stands before the byte at index
    // 6. A single byte gives max(-1, 0) = 0 and is bracketed alone, and an empty frame logs just
    // the prefix.
    const int32_t open = std::max(aCount - 2, 0);
    for (int32_t i = 0; i < aCount; ++i) {
        if (i == open)
            text += QLatin1Char('[');
        text += QStringLiteral("%1").arg(aData[i], 2, 16, QLatin1Char('0')).toUpper();
        if (i == aCount - 1)
            text += QLatin1Char(']');
        else
            text += QLatin1Char(' ');
    }
    Log(aClass, text);
}

void TComEngine::FireError(TComFault aFault, const QString &aText)
{
    if (const TComErrorEvent handler = FOnError)
        handler(this, aFault, aText);
}

void TComEngine::FireErrorBySend(const QString &aText)
{
    if (const TComMessageEvent handler = FOnErrorBySend)
        handler(this, aText);
}

void TComEngine::FireMessage(const QString &aText)
{
    if (const TCEMessageEvent handler = FOnMessage)
        handler(this, aText);
}

void TComEngine::FireConnectingEnd(bool aOk)
{
    if (const TComEngineConnectedEvent handler = FOnConnectingEndEvent)
        handler(this, aOk);
}

void TComEngine::FireDisconnected()
{
    if (const TNotifyEvent handler = FOnDisconnected)
        handler(this);
}

// ================================================================ properties

void TComEngine::SetComMode(TComMode Value)
{
    if (Value == FComMod)
        return;
    // Close picks the port or link by FComMod, so it has to run while the old mode is still set.
    // The new mode is not opened here; that takes a call of Open.
    Close();
    FComMod = Value;
}

bool TComEngine::Connected() const
{
    switch (FComMod) {
    case tComM_SerialPort: return FComPort && FComPort->Connected();
    case tComM_BluetoothBLE: return BLEConnected();
    case tComM_PlurentaModBUSOverHART: return FComPortForMBusMode && FComPortForMBusMode->Connected();
    }
    return false;
}

QString TComEngine::Port() const
{
    switch (FComMod) {
    case tComM_SerialPort: return FComPort ? FComPort->Port() : QString();
    case tComM_BluetoothBLE: return FBluetoothBLSettings->DeviceIdentifier();
    case tComM_PlurentaModBUSOverHART: return FComPortForMBusMode->Port();
    }
    return QString();
}

// The value goes to the current mode's target, so the mode has to be set first. In Bluetooth mode
// it is a device identifier, stored in the engine's settings and in those of the serial port so
// that both name the same device; in Modbus mode the settings and the port both take the name.
void TComEngine::SetPort(const QString &Value)
{
    switch (FComMod) {
    case tComM_SerialPort:
        if (FComPort)
            FComPort->SetPort(Value);
        break;
    case tComM_BluetoothBLE:
        FBluetoothBLSettings->SetDeviceIdentifier(Value);
        if (FComPort)
            FComPort->BluetoothBLSettings()->SetDeviceIdentifier(Value);
        break;
    case tComM_PlurentaModBUSOverHART:
        FPLModbusSettings->SetPort(Value);
        FComPortForMBusMode->SetPort(Value);
        break;
    }
}

// These accessors work on FComPort whatever the mode is. Without that port the getters give 1200
// baud, 8 data bits, one stop bit and a null parity, and the setters do nothing.
TBaudRate TComEngine::BaudRate() const { return FComPort ? FComPort->BaudRate() : br1200; }
void TComEngine::SetBaudRate(TBaudRate Value) { if (FComPort) FComPort->SetBaudRate(Value); }
TDataBits TComEngine::DataBits() const { return FComPort ? FComPort->DataBits() : dbEight; }
void TComEngine::SetDataBits(TDataBits Value) { if (FComPort) FComPort->SetDataBits(Value); }
TStopBits TComEngine::StopBits() const { return FComPort ? FComPort->StopBits() : sbOneStopBit; }
void TComEngine::SetStopBits(TStopBits Value) { if (FComPort) FComPort->SetStopBits(Value); }
TComParity *TComEngine::Parity() const { return FComPort ? FComPort->Parity() : nullptr; }
void TComEngine::SetParity(const TComParity *Value) { if (FComPort) FComPort->SetParity(Value); }

// A value of 10 or more is ignored and the old count stays: 12 after 5 leaves 5. Modbus mode takes
// its count from its own settings instead, as GetAktMaxRetryCount shows.
void TComEngine::SetMaxRetryCount(uint8_t Value)
{
    if (Value < 10)
        FMaxRetryCount = Value;
}

bool TComEngine::DTRChangeDisabled() const
{
    return FComPort && FComPort->DTRChangeDisabled();
}

void TComEngine::SetDTRChangeDisabled(bool Value)
{
    if (FComPort)
        FComPort->SetDTRChangeDisabled(Value);
}

void TComEngine::SetBluetoothBLSettings(TMyBluetoothBLSettings *Value)
{
    if (Value && Value != FBluetoothBLSettings)
        FBluetoothBLSettings->Assign(Value);
}

void TComEngine::SetPLModbusSettings(TMyPLModbusSettings *Value)
{
    if (Value && Value != FPLModbusSettings)
        FPLModbusSettings->Assign(Value);
}

uint32_t TComEngine::GetAktMaxRetryCount() const
{
    return FComMod == tComM_PlurentaModBUSOverHART ? FPLModbusSettings->MaxRetryCount() : FMaxRetryCount;
}

// Hands out a view of the receive buffer, not a copy: the next send or retry clears the bytes
// behind the pointer.
void TComEngine::GetInboundFrame(const uint8_t *&aBuffer, uint16_t &aCount) const
{
    aBuffer = FRxBuffer.data();
    aCount = FRxCount;
}

// ================================================================== timing

uint32_t TComEngine::SerialResponseTimeOut(uint16_t aTxCount, uint32_t aWaitTimeout, uint32_t aRetryCount)
{
    // 11 bits per character at 1200 baud; whole milliseconds, truncated.
    const uint64_t lineTime = uint64_t(aTxCount) * 11000u / 1200u;
    // Each retry gets 100 ms more: with a wait of 1000 ms the second retry has a base of 1200 ms.
    const uint64_t base = uint64_t(aWaitTimeout) + uint64_t(aRetryCount) * 100u;
    // A frame that needs longer on the line than the base gets its line time plus a tenth. With a
    // base of 1000 ms, 10 bytes take 91 ms, so 1000 ms apply; 255 bytes take 2337 ms and get 2570
    // ms.
    const uint64_t ms = lineTime <= base ? base : lineTime * 11u / 10u;
    return uint32_t(std::min<uint64_t>(ms, INT32_MAX));
}

uint32_t TComEngine::SerialGapTime(int32_t aGapTime, uint32_t aRetryCount)
{
    // Each retry widens the gap by 50 ms: 500 ms become 600 ms at the second one. A negative sum
    // is raised to 0, which StartMyTimer turns into 1 ms.
    const int64_t ms = int64_t(aGapTime) + int64_t(aRetryCount) * 50;
    return uint32_t(std::clamp<int64_t>(ms, 0, INT32_MAX));
}

uint32_t TComEngine::AktResponseTimeOut() const
{
    switch (FComMod) {
    case tComM_SerialPort: return SerialResponseTimeOut(FTxCount, FWaitTimeout, FRetryCount);
    case tComM_BluetoothBLE: return std::min<uint32_t>(FBluetoothBLSettings->TimeOutTimeInMiliSec(), INT32_MAX);
    case tComM_PlurentaModBUSOverHART: return uint32_t(std::max(FPLModbusSettings->TimeOutTimeInMiliSec(), 0));
    }
    return 1000;
}

uint32_t TComEngine::AktGapTime() const
{
    switch (FComMod) {
    case tComM_SerialPort: return SerialGapTime(FGapTime, FRetryCount);
    case tComM_BluetoothBLE: return std::min<uint32_t>(FBluetoothBLSettings->GapTimeInMiliSec(), INT32_MAX);
    case tComM_PlurentaModBUSOverHART: return uint32_t(std::max(FPLModbusSettings->GapTimeInMiliSec(), 0));
    }
    return 1000;
}

// The full interval of the running timer, not the time left of it; 0 means that no timer is
// running.
uint32_t TComEngine::ArmedTimeOut() const
{
    return FTimer->Enabled() ? FTimer->Interval() : 0;
}

void TComEngine::StopTimer()
{
    FTimer->SetEnabled(false);
}

void TComEngine::RestartTimer()
{
    // Stray bytes collected before this exchange are logged now as a line of their own, before the
    // exchange goes on.
    if (FShadowTime->Enabled())
        FlushShadowLog();
    // The state selects the interval, so a caller has to set it first: AfterWrite sets WAIT and
    // BytesArrived sets RX before calling this.
    switch (FComState) {
    case cst_WAIT: StartMyTimer(FTimer, AktResponseTimeOut()); break;
    case cst_RX: StartMyTimer(FTimer, AktGapTime()); break;
    default: StopTimer(); break; // no exchange waits for the line
    }
}

// ================================================================= buffers

void TComEngine::ClearRxBuffer()
{
    FRxBuffer.fill(0);
    FRxCount = 0;
}

void TComEngine::ClearTxBuffer()
{
    FTxbuffer.fill(0);
    FTxCount = 0;
}

// Keeps the frame for retries and resends, and for the comparison that Send makes with the next
// one. The copy does not check the length; Send relies on PrepareSend having refused a frame above
// ComEngineBufferSize.
void TComEngine::StoreFrame(const uint8_t *aBuffer, uint16_t aCount)
{
    FTxCount = aCount;
    std::memcpy(FTxbuffer.data(), aBuffer, aCount);
}

// The state has to be asked as well as FInTransaction, because that flag is still set after
// DeliverAnswer has gone back to IDLE.
bool TComEngine::ExchangePending() const
{
    switch (FComState) {
    case cst_TX:
    case cst_WAIT:
    case cst_RX:
    case cst_READY:
    case cst_TIMEDOUT:
        return FInTransaction;
    default:
        return false;
    }
}

TCustomComPort *TComEngine::ActiveSerialPort() const
{
    switch (FComMod) {
    case tComM_SerialPort: return FComPort;
    case tComM_PlurentaModBUSOverHART: return FComPortForMBusMode;
    default: return nullptr;
    }
}

// ================================================================== sending

bool TComEngine::Send(const QByteArray &aFrame)
{
    // Clamped rather than cast, so that a size of 65537 becomes 65535 and not 1.
    const auto count = uint16_t(std::min<qsizetype>(aFrame.size(), UINT16_MAX));
    return Send(reinterpret_cast<const uint8_t *>(aFrame.constData()), count);
}

// Begins a new exchange. In serial mode true means that the frame was written or is waiting for a
// quiet line; the outcome follows through FOnReceived or FOnError.
bool TComEngine::Send(const uint8_t *aBuffer, uint16_t aCount)
{
    if (!PrepareSend(aBuffer, aCount))
        return false;
    switch (FComMod) {
    case tComM_SerialPort: {
        if (!FComPort || !FComPort->Connected()) {
            NoPortForSend();
            return false;
        }
        // A late answer to an unanswered request would pass for the answer to the
        // same request sent again; another request would refuse it.
        if (FUnanswered && aCount == FTxCount && std::memcmp(aBuffer, FTxbuffer.data(), aCount) == 0)
            FLineSuspect = true;
        FUnanswered = false;
        SetComState(cst_TX);
        FRetryCount = 0;
        FInTransaction = true;
        // Stored only now, because the comparison above needed the previous frame. It has to
        // precede DeferUntilQuiet, since a deferred frame is written later from this buffer.
        StoreFrame(aBuffer, aCount);
        // A deferred frame stays in TX with FQuietWait set, and ResponseTimerExpired writes it
        // once the line has been quiet.
        if (DeferUntilQuiet())
            return true;
        return WriteStoredSerialFrame();
    }
    case tComM_BluetoothBLE:
        return BLESend(aBuffer, aCount);
    case tComM_PlurentaModBUSOverHART:
        return MBusSend(aBuffer, aCount);
    }
    return false;
}

// The refusals and the preparation every mode shares.
bool TComEngine::PrepareSend(const uint8_t *aBuffer, uint16_t aCount)
{
    // TX also covers a frame that still waits for a quiet line, so a second send cannot overwrite
    // it in the buffer.
    if (FComState == cst_TX) {
        const QString text = QStringLiteral("Error: TX state active!");
        Log(QStringLiteral("ERR"), text);
        FireErrorBySend(text);
        return false;
    }
    if (aCount == 0 || !aBuffer) {
        // The short pass through FAILED shows the refusal to state listeners; the engine then
        // rests in IDLE, ready for the next send.
        SetComState(cst_FAILED);
        Log(QStringLiteral("ERR"), QStringLiteral("Error: The buffer Count=0! "));
        SetComState(cst_IDLE);
        FireErrorBySend(QStringLiteral("0 bytes send is impossible!"));
        return false;
    }
    // PortException sets this flag and Open clears it, so after a lost port sends are refused
    // until the engine is opened again.
    if (FTerminatedErrorOn) {
        Log(QStringLiteral("ERR"), PortLostSendText);
        FireErrorBySend(PortLostSendText);
        return false;
    }
    if (aCount > ComEngineBufferSize) {
        const QString text = QStringLiteral("Error: The frame is too long! (%1 bytes, at most %2)")
                                 .arg(aCount)
                                 .arg(ComEngineBufferSize);
        SetComState(cst_FAILED);
        Log(QStringLiteral("ERR"), text);
        SetComState(cst_IDLE);
        FireErrorBySend(text);
        return false;
    }
    FErrorFlagByErrorSend = false;
    // A new frame may come while a timed-out one is still in its quiet wait. That wait ends here,
    // and its retry is dropped with it.
    FQuietWait = false;
    StopTimer();
    // Bytes still queued in the port belong to earlier traffic and would otherwise be read as the
    // start of the new answer.
    DiscardLeftOnLine();
    FReSendLastFrameNum = 0;
    FResent = false;
    ClearRxBuffer();
    FSendDataBytesAfterConnectOn = false;
    return true;
}

void TComEngine::NoPortForSend()
{
    SetComState(cst_FAILED);
    FInTransaction = false;
    Log(QStringLiteral("ERR"), NoPortForSendText);
    SetComState(cst_IDLE);
    FireError(comf_NoPort, NoPortForSendText);
}

int32_t TComEngine::WritePort(TCustomComPort *aPort)
{
    // The port may report an exception from inside Write. With this flag set PortException does
    // not report the exchange as failed, because CheckWritten or AfterWrite does so once the write
    // returns.
    FWriting = true;
    const int32_t written = aPort->Write(FTxbuffer.data(), FTxCount);
    FWriting = false;
    Fcount_by_sended_byte = uint32_t(std::max(written, 0));
    return written;
}

// A write of nothing ends in FAILED and FOnErrorBySend, and the caller must not go on to
// AfterWrite. A short write, such as 5 of 8 bytes, is only logged, and the exchange waits for an
// answer as usual. The last parameter merely swaps the order of log line and state event.
bool TComEngine::CheckWritten(int32_t aWritten, const QString &aErrorBySend, bool aLogBeforeState)
{
    if (aWritten <= 0) {
        FErrorFlagByErrorSend = true;
        const QString line = QStringLiteral("Failed to send bytes of data! Send byte: ")
                             + QStringLiteral("%1/%2").arg(std::max(aWritten, 0)).arg(FTxCount);
        if (aLogBeforeState) {
            Log(QStringLiteral("ERR"), line);
            SetComState(cst_FAILED);
        } else {
            SetComState(cst_FAILED);
            Log(QStringLiteral("ERR"), line);
        }
        FireErrorBySend(aErrorBySend);
        return false;
    }
    if (aWritten != FTxCount)
        Log(QStringLiteral("WARNING"),
            QStringLiteral("The number of bytes be sent does not match the number of bytes sent! ")
                + QStringLiteral("(%1/%2)").arg(aWritten).arg(FTxCount));
    return true;
}

void TComEngine::AfterWrite()
{
    FSendDataBytesAfterConnectOn = false;
    StopTimer();
    FLastWrite.start();
    // Kept as a number because the next Send changes the frame length and the retry count from
    // which it was computed, while QuietTimeLeft still needs the window of this write.
    FLastWriteTimeOut = AktResponseTimeOut();
    SetComState(cst_WAIT);
    if (FTerminatedErrorOn) {
        // The port went while the frame was going out: no answer can come, and
        // the caller still gets one outcome.
        SetComState(cst_FAILED);
        FInTransaction = false;
        FireError(comf_NoPort, NoPortForSendText);
        return;
    }
    RestartTimer();
}

// Repeats the stored frame at the caller's request, with a fresh set of retries. Unlike the
// retries after a time-out, these repeats are counted in FReSendLastFrameNum, which PrepareSend
// sets back to 0.
bool TComEngine::ReSendLastFrame()
{
    if (FComState == cst_TX) {
        SetComState(cst_FAILED);
        FireErrorBySend(QStringLiteral("Error: TX state active!"));
        return false;
    }
    if (FTerminatedErrorOn) {
        Log(QStringLiteral("ERR"), PortLostSendText);
        FireErrorBySend(PortLostSendText);
        return false;
    }
    FQuietWait = false;
    StopTimer();
    DiscardLeftOnLine();
    ClearRxBuffer();
    FSendDataBytesAfterConnectOn = false;
    if (FComMod == tComM_BluetoothBLE)
        return BLEReSend();
    TCustomComPort *port = ActiveSerialPort();
    if (!port || !port->Connected()) {
        NoPortForSend();
        return false;
    }
    SetComState(cst_TX);
    FRetryCount = 0;
    FInTransaction = true;
    ++FReSendLastFrameNum;
    // More than one copy of the frame may now be answered; DeliverAnswer reads this flag and marks
    // the line suspect.
    FResent = true;
    FUnanswered = false;
    Log(QStringLiteral("RETRY"), QStringLiteral("Resend Last frame (Retry num: %1):").arg(FReSendLastFrameNum));
    // After a cut or refused answer the rest of it, or the answer to another copy, may
    // still be on its way: the frame goes once the line has been quiet.
    if (FComMod == tComM_SerialPort && DeferUntilQuiet())
        return true;
    if (FComMod == tComM_PlurentaModBUSOverHART)
        LogMBusFrame(QStringLiteral("STX"), QStringLiteral("MBUS-OutFrame: "), FTxbuffer.data(), FTxCount);
    else
        LogTx(QStringLiteral("STX"), FTxbuffer.data(), FTxCount);
    const int32_t written = WritePort(port);
    if (!CheckWritten(written, QStringLiteral("Error: 0 byte send (@send)!"), false))
        return false;
    AfterWrite();
    return true;
}

// Writes what StoreFrame kept, so it can run straight from Send or later from the timer, when the
// caller's buffer may be gone.
bool TComEngine::WriteStoredSerialFrame()
{
    LogTx(QStringLiteral("STX"), FTxbuffer.data(), FTxCount);
    const int32_t written = WritePort(FComPort);
    if (!CheckWritten(written, QStringLiteral("Error: 0 byte send (@send)!"), true))
        return false;
    AfterWrite();
    return true;
}

// Gives up the current exchange without an outcome event and empties the queues of the open ports.
// A timer that is still running finds IDLE when it fires and merely reports that state again.
void TComEngine::LastFrameDiscard()
{
    // An abandoned request may still be answered.
    const bool waiting = FComState == cst_WAIT || FComState == cst_RX || FComState == cst_TIMEDOUT
                         || (FComState == cst_TX && FQuietWait);
    if (waiting && FComMod == tComM_SerialPort)
        FLineSuspect = true;
    // The flag and the state are reset only here, since the test above had to read both of them.
    FQuietWait = false;
    SetComState(cst_IDLE);
    for (TCustomComPort *port : {static_cast<TCustomComPort *>(FComPort), static_cast<TCustomComPort *>(FComPortForMBusMode)})
        if (port && port->Connected())
            port->ClearBuffer(true, true);
}

// For a caller that rejects a delivered answer: in serial mode the next send or resend then waits
// for a quiet line, so that the remains of the refused answer are not taken for the new one.
void TComEngine::AnswerRefused()
{
    if (FComMod == tComM_SerialPort)
        FLineSuspect = true;
}

// ============================================================ the answer

void TComEngine::ResponseTimerExpired()
{
    StopTimer();
    // The state gives the expiry its meaning: in WAIT no answer began, in RX the gap closed the
    // answer, and in TX or TIMEDOUT a quiet wait may have ended.
    switch (FComState) {
    case cst_WAIT:
        SetComState(cst_TIMEDOUT);
        AfterTimeOut();
        break;
    case cst_TIMEDOUT:
        if (FQuietWait)
            QuietWaitOver();
        else
            SetComState(cst_IDLE);
        break;
    case cst_TX:
        if (FQuietWait) {
            // Bytes that came while the event loop was late: the line was not quiet.
            if (TakeArrivedInput()) {
                StartMyTimer(FTimer, QuietTimeLeft());
                break;
            }
            // Ended before the write, because bytes that arrive in TX while this flag is set are
            // put aside as late ones.
            FQuietWait = false;
            FlushShadowLog(LateAnswerText);
            if (FComPort && FComPort->Connected())
                WriteStoredSerialFrame();
            else
                NoPortForSend();
        }
        break;
    case cst_RX:
        SetComState(cst_READY);
        if (FComMod == tComM_PlurentaModBUSOverHART)
            MBusProcessAnswer();
        else
            DeliverAnswer();
        break;
    default:
        SetComState(cst_IDLE);
        break;
    }
}

void TComEngine::DeliverAnswer()
{
    // The answer may be another copy's: this copy's own answer may still come.
    if ((FRetryCount > 0 || FResent) && FComMod == tComM_SerialPort)
        FLineSuspect = true;
    LogRx(QStringLiteral("ACK"), FRxBuffer.data(), FRxCount);
    // Idle comes before the handler, because the handler may send the next request. Setting IDLE
    // after it would overwrite that request's WAIT, and its answer would be logged as stray bytes.
    SetComState(cst_IDLE);
    if (const TComReceivedEvent handler = FOnReceived)
        handler(this, FRxBuffer, FRxCount);
}

// Sends the stored frame again or gives up through NoAnswer. With a maximum of 5 a silent device
// gets the frame six times: once from Send and then with FRetryCount 1 to 5.
void TComEngine::RetryAfterTimeOut()
{
    FErrorFlagByErrorSend = false;
    if (FComState != cst_TIMEDOUT || FTerminatedErrorOn)
        return;
    DiscardLeftOnLine();
    StopTimer();
    // Input still reported after the queue was read means that the line is not quiet yet, so the
    // decision is put off by another gap and no retry is used up.
    if (InputStillArriving()) {
        StartQuietWait(AktGapTime());
        return;
    }
    if (FRetryCount >= GetAktMaxRetryCount()) {
        NoAnswer();
        return;
    }
    SetComState(cst_TX);
    // Raised before the write, because the serial times derive from it: the first retry already
    // waits up to 100 ms longer for its answer and allows 50 ms more gap.
    ++FRetryCount;
    FInTransaction = true;
    ClearRxBuffer();
    FSendDataBytesAfterConnectOn = false;
    switch (FComMod) {
    case tComM_SerialPort: {
        if (!FComPort || !FComPort->Connected()) {
            NoPortForSend();
            return;
        }
        LogTx(QStringLiteral("RETRY"), FTxbuffer.data(), FTxCount);
        const int32_t written = WritePort(FComPort);
        if (CheckWritten(written, QStringLiteral("Error: 0 byte send (@resend)!"), true))
            AfterWrite();
        break;
    }
    case tComM_BluetoothBLE:
        BLERetry();
        break;
    case tComM_PlurentaModBUSOverHART:
        MBusWriteStored(QStringLiteral("RETRY"), QStringLiteral("Error: 0 byte send (@resend)!"));
        break;
    }
}

void TComEngine::NoAnswer()
{
    // Send reads this: if the same frame comes again, it waits for a quiet line first, since a
    // late answer to this one would fit it.
    FUnanswered = FComMod == tComM_SerialPort;
    SetComState(cst_FAILED);
    FInTransaction = false;
    Log(QStringLiteral("FERR"), NoAnswerText);
    // Idle before the event, so that a request started from within the handler keeps its own
    // state.
    SetComState(cst_IDLE);
    FireError(comf_NoAnswer, NoAnswerText);
}

// ========================================================== received bytes

void TComEngine::PortRxChar(TCustomComPort *aPort, int32_t aCount)
{
    // Both ports are wired to the engine, but only the one of the current mode may feed the
    // exchange.
    if (aPort != ActiveSerialPort())
        return;
    // In TX and TIMEDOUT bytes are read only during a quiet wait, which has to notice them to
    // start over. Otherwise DiscardLeftOnLine reads them out of the queue before the next send.
    const bool quietWait = QuietWaitRunning();
    if (FComState != cst_WAIT && FComState != cst_RX && FComState != cst_IDLE && !quietWait) {
        // Not read: the bytes stay in the port's queue.
        StopTimer();
        return;
    }
    QByteArray bytes;
    aPort->ReadStr(bytes, aCount);
    BytesArrived(bytes);
}

// Sorts received bytes by state: late ones during a quiet wait, the answer in WAIT and RX, stray
// ones in IDLE. In the remaining states they are dropped.
void TComEngine::BytesArrived(const QByteArray &aBytes)
{
    if (aBytes.isEmpty())
        return;
    if (QuietWaitRunning()) {
        QuietWaitBytes(aBytes);
        return;
    }
    if (FComState != cst_RX)
        StopTimer();
    if (FComState == cst_WAIT) {
        // From the first bytes on the gap time decides instead of the response time, so a long
        // answer is not cut off by the time-out. The state changes before the copy below, so these
        // first bytes are stored as well.
        SetComState(cst_RX);
        RestartTimer();
    }
    const auto n = int32_t(aBytes.size());
    if (FComState == cst_RX) {
        if (n > ComEngineBufferSize) {
            Log(QStringLiteral("WARNING"), QStringLiteral("Receive buffer overflow! %1 bytes dropped.").arg(n));
            return;
        }
        if (FRxCount + n > ComEngineBufferSize) {
            // Starts over with this delivery; the gap timer runs on.
            std::memcpy(FRxBuffer.data(), aBytes.constData(), size_t(n));
            FRxCount = uint16_t(n);
            return;
        }
        std::memcpy(FRxBuffer.data() + FRxCount, aBytes.constData(), size_t(n));
        FRxCount = uint16_t(FRxCount + n);
        // Example: with 280 bytes stored, 20 more make 300 and still restart the gap; a further
        // byte makes 301, and the timer then runs out undisturbed.
        if (FRxCount <= GapRestartLimit)
            RestartTimer();
    } else if (FComState == cst_IDLE) {
        AppendShadow(aBytes, true);
    }
}

// Unsolicited bytes: collected and logged as one line a gap after the first
// of them; a full buffer is logged at once and collecting starts over.
void TComEngine::AppendShadow(const QByteArray &aBytes, bool aStartTimer)
{
    const auto *data = reinterpret_cast<const uint8_t *>(aBytes.constData());
    qsizetype pos = 0;
    while (pos < aBytes.size()) {
        const int32_t room = ComEngineBufferSize - FShadowCount;
        if (room <= 0) {
            FlushShadowLog();
            continue;
        }
        const auto take = int32_t(std::min<qsizetype>(room, aBytes.size() - pos));
        std::memcpy(FShadow_buffer.data() + FShadowCount, data + pos, size_t(take));
        FShadowCount = uint16_t(FShadowCount + take);
        pos += take;
        // Bytes left over at this point mean that the buffer is full, so it is logged and emptied
        // for the next round.
        if (pos < aBytes.size())
            FlushShadowLog();
    }
    // A running timer is not restarted, so a steady trickle is logged about once a gap instead of
    // being held back. Callers that pass false log the bytes themselves, at once or when their
    // quiet wait ends.
    if (aStartTimer && FShadowCount > 0 && !FShadowTime->Enabled())
        StartMyTimer(FShadowTime, uint32_t(std::max(FGapTime, 0)));
}

void TComEngine::StopShadowAndDrop()
{
    if (!FShadowTime->Enabled())
        return;
    FShadowTime->SetEnabled(false);
    FShadowCount = 0;
}

void TComEngine::FlushShadowLog()
{
    FlushShadowLog(StrayBytesText);
}

void TComEngine::FlushShadowLog(const QString &aWhat)
{
    FShadowTime->SetEnabled(false);
    if (FShadowCount == 0)
        return;
    if (FLogForm) {
        QString dump;
        TLogModel::RXDumpLog(FShadow_buffer.data(), FShadowCount, dump);
        Log(QStringLiteral("WARNING"), aWhat + dump);
    }
    // Emptied even without a log form: AppendShadow counts on getting room again and would
    // otherwise loop without end.
    FShadowCount = 0;
}

void TComEngine::DiscardLeftOnLine()
{
    // Bluetooth mode has no active serial port, so there only the shadow buffer is written out.
    if (TCustomComPort *port = ActiveSerialPort(); port && port->Connected()) {
        if (const int32_t waiting = port->InputCount(); waiting > 0) {
            QByteArray bytes;
            port->ReadStr(bytes, waiting);
            AppendShadow(bytes, false);
        }
    }
    FlushShadowLog(LeftOnLineText);
}

bool TComEngine::InputStillArriving() const
{
    const TCustomComPort *port = ActiveSerialPort();
    return port && port->Connected() && port->ArrivedCount() > 0;
}

// Moves waiting bytes to the shadow buffer and tells whether there was activity on the line.
// ArrivedCount is asked after the read, so that input the read did not take counts too.
bool TComEngine::TakeArrivedInput()
{
    TCustomComPort *port = ActiveSerialPort();
    if (!port || !port->Connected())
        return false;
    bool any = false;
    if (const int32_t waiting = port->InputCount(); waiting > 0) {
        QByteArray bytes;
        port->ReadStr(bytes, waiting);
        AppendShadow(bytes, false);
        any = !bytes.isEmpty();
    }
    return any || port->ArrivedCount() > 0;
}

// After a time-out the retry (or "No answer!") follows at once when the line has
// been silent since the write for at least one gap: an answer begun by now would
// have been seen. Bytes waiting in the port, or a time-out shorter than the gap,
// mean an answer may still be on the line: whatever comes before the line has been
// quiet for one gap is that late answer, and the retry must not take it.
void TComEngine::AfterTimeOut()
{
    const uint32_t gap = AktGapTime();
    TCustomComPort *port = ActiveSerialPort();
    const bool bytesWaiting = port && port->Connected() && port->ArrivedCount() > 0;
    // The silence is measured from the last write; without a recorded one it counts as 0 and the
    // whole gap is waited.
    const int64_t silent = FLastWrite.isValid() ? FLastWrite.elapsed() : 0;
    // With a gap of 500 ms, a time-out 300 ms after the write leaves 200 ms to wait, while one
    // after 1000 ms lets the retry go at once.
    if (bytesWaiting)
        StartQuietWait(gap);
    else if (silent < int64_t(gap))
        StartQuietWait(uint32_t(int64_t(gap) - silent));
    else
        RetryAfterTimeOut();
}

void TComEngine::StartQuietWait(uint32_t aMs)
{
    FQuietWait = true;
    // Older stray bytes are logged now under their own text, so that the line written at the end
    // of the wait holds just the late ones.
    FlushShadowLog();
    StartMyTimer(FTimer, aMs);
}

// In TIMEDOUT the wait leads to a retry or to NoAnswer, in TX to the write of the deferred frame.
// Testing the state too keeps a leftover flag from having an effect elsewhere.
bool TComEngine::QuietWaitRunning() const
{
    return FQuietWait && (FComState == cst_TIMEDOUT || FComState == cst_TX);
}

bool TComEngine::DeferUntilQuiet()
{
    if (!FLineSuspect && !InputStillArriving())
        return false;
    // One wait settles the doubt: the next send goes out directly unless something marks the line
    // suspect again or input is still arriving.
    FLineSuspect = false;
    FQuietWait = true;
    StartMyTimer(FTimer, QuietTimeLeft());
    return true;
}

uint32_t TComEngine::QuietTimeLeft() const
{
    const uint32_t gap = AktGapTime();
    // After a time-out the response window has already passed, so one gap is enough. Only a
    // deferred frame, in TX, may have to sit out the rest of the previous write's window.
    if (FComState != cst_TX || !FLastWrite.isValid())
        return gap;
    const int64_t windowLeft = int64_t(FLastWriteTimeOut) - FLastWrite.elapsed();
    // Example with a window of 1000 ms and a gap of 500 ms: 300 ms after the last write 700 ms are
    // left and are waited in full; after 800 ms only 200 ms are left, so the gap of 500 ms
    // applies.
    return windowLeft > int64_t(gap) ? uint32_t(windowLeft) : gap;
}

// The wait starts over with these bytes, so the line has to stay silent for a whole stretch before
// a frame goes out.
void TComEngine::QuietWaitBytes(const QByteArray &aBytes)
{
    AppendShadow(aBytes, false);
    StartMyTimer(FTimer, QuietTimeLeft());
}

void TComEngine::QuietWaitOver()
{
    // Cleared first, because RetryAfterTimeOut may begin another quiet wait and set the flag
    // again.
    FQuietWait = false;
    FlushShadowLog(LateAnswerText);
    RetryAfterTimeOut();
}

void TComEngine::ShadowTimerExpired()
{
    FShadowTime->SetEnabled(false);
    // Logged only if the engine is still idle; in another state the collected bytes are dropped.
    if (FComState == cst_IDLE)
        FlushShadowLog();
    FShadowCount = 0;
}

// ============================================================ serial ports

void TComEngine::WirePort(TCustomComPort *aPort)
{
    aPort->OnBeforeOpen = [this](QObject *s) { PortBeforeOpen(static_cast<TCustomComPort *>(s)); };
    aPort->OnAfterOpen = [this](QObject *s) { PortAfterOpen(static_cast<TCustomComPort *>(s)); };
    aPort->OnBeforeClose = [this](QObject *s) { PortBeforeClose(static_cast<TCustomComPort *>(s)); };
    aPort->OnAfterClose = [this](QObject *s) { PortAfterClose(static_cast<TCustomComPort *>(s)); };
    // The port is captured so that PortRxChar can compare it with the active one and ignore the
    // other.
    aPort->OnRxChar = [this, aPort](QObject *, int32_t count) { PortRxChar(aPort, count); };
    aPort->OnException = [this, aPort](QObject *, TComException, const QString &comportMessage, int64_t winError,
                                       const QString &winMessage) {
        PortException(aPort, comportMessage, winError, winMessage);
    };
}

void TComEngine::UnwirePort(TCustomComPort *aPort)
{
    aPort->OnBeforeOpen = aPort->OnAfterOpen = aPort->OnBeforeClose = aPort->OnAfterClose = nullptr;
    aPort->OnTxEmpty = nullptr;
    aPort->OnRxChar = nullptr;
    aPort->OnException = nullptr;
}

QString TComEngine::EventPortName() const
{
    if (FComMod == tComM_PlurentaModBUSOverHART)
        return FComPortForMBusMode->Port();
    return FComPort ? FComPort->Port() : QString();
}

void TComEngine::PortBeforeOpen(TCustomComPort *)
{
    const QString text = QStringLiteral("Start opening port: ") + EventPortName();
    Log(QStringLiteral("SYS"), text);
    FireMessage(text);
}

void TComEngine::PortAfterOpen(TCustomComPort *)
{
    // The serial port's setting decides for the Modbus port as well: DTR goes on unless its change
    // is disabled, and then it is switched off.
    const bool dtr = !DTRChangeDisabled();
    for (TCustomComPort *port : {static_cast<TCustomComPort *>(FComPort), static_cast<TCustomComPort *>(FComPortForMBusMode)})
        if (port && port->Connected())
            port->SetDTR(dtr);
    const QString name = EventPortName();
    Log(QStringLiteral("SYS"), name + QStringLiteral(" Opened successfuly."));
    FireMessage(name + QStringLiteral(" Opened."));
}

void TComEngine::PortBeforeClose(TCustomComPort *)
{
    for (TCustomComPort *port : {static_cast<TCustomComPort *>(FComPort), static_cast<TCustomComPort *>(FComPortForMBusMode)})
        if (port && port->Connected())
            port->ClearBuffer(true, true);
}

void TComEngine::PortAfterClose(TCustomComPort *)
{
    Log(QStringLiteral("SYS"), QStringLiteral("Port Closed."));
    FireMessage(EventPortName() + QStringLiteral(" Port Closed."));
}

// A lost port: a state, a log line, one report until the next Open, and the
// outcome of an exchange that was waiting on it. Nothing is thrown.
void TComEngine::PortException(TCustomComPort *, const QString &aComportMessage, int64_t aWinError,
                               const QString &aWinMessage)
{
    if (FDestroying || (FComMod != tComM_SerialPort && FComMod != tComM_PlurentaModBUSOverHART))
        return;
    // The wiring hands over the message without the exception code, so the kind of failure is
    // recognised by its text. Failures to purge, write or read count as a lost port; others are
    // ignored here.
    if (aComportMessage != ComExceptionMessage(CE_PurgeFailed) && aComportMessage != ComExceptionMessage(CE_WriteFailed)
        && aComportMessage != ComExceptionMessage(CE_ReadFailed))
        return;
    StopShadowAndDrop();
    StopTimer();
    FQuietWait = false;
    FLineSuspect = false;
    // Worked out before the state turns to FAILED, for which ExchangePending gives false.
    const bool pending = ExchangePending() && !FWriting;
    SetComState(cst_FAILED);
    Log(QStringLiteral("ERR"), QStringLiteral("ComEngineError:  ComportMsg: %1, WinErrorCode: %2, WinMsg: %3")
                                   .arg(aComportMessage)
                                   .arg(aWinError)
                                   .arg(aWinMessage));
    if (!FTerminatedErrorOn) {
        // Set before the handlers run, so that a send from within them is refused and a further
        // exception does not announce the loss again.
        FTerminatedErrorOn = true;
        if (const TComEngineTerminatedErrorEvent lost = FOnLineLost)
            lost(this, TerminatedErrorText, -1);
        if (const TComEngineTerminatedErrorEvent handler = FOnTerminatedError)
            handler(this, TerminatedErrorText, -1);
    }
    if (pending) {
        FInTransaction = false;
        FireError(comf_NoPort, NoPortForSendText);
    }
}

// The connecting-start event is followed by a connecting-end event whether the open succeeds,
// fails quietly or throws, so a listener can pair the two. A port that is already open gets
// neither.
void TComEngine::OpenSerial(TCustomComPort *aPort)
{
    if (!aPort || aPort->Connected())
        return;
    if (const TNotifyEvent handler = FOnStartConnectingEvent)
        handler(this);
    try {
        aPort->Open();
    } catch (...) {
        Log(QStringLiteral("ERR"), QStringLiteral("Failed to open comport!"));
        FireConnectingEnd(aPort->Connected());
        return;
    }
    if (!aPort->Connected()) {
        const QString text = QStringLiteral("Failed to open comport! (") + aPort->Port() + QLatin1Char(')');
        Log(QStringLiteral("ERR"), text);
        FireMessage(text);
    }
    FireConnectingEnd(aPort->Connected());
}

// FOnDisconnected fires only for a port that was open, so closing twice reports one disconnect.
void TComEngine::CloseSerial(TCustomComPort *aPort)
{
    if (!aPort || !aPort->Connected())
        return;
    aPort->ClearBuffer(true, true);
    aPort->Close();
    FireDisconnected();
}

// ============================================================ open and close

void TComEngine::Open(bool aWaitEndConncetionProcess)
{
    // Opening lifts the refusal that a lost port left behind and forgets doubts about the old
    // line. An exchange that was still pending ends here without an outcome event.
    FTerminatedErrorOn = false;
    StopTimer();
    FQuietWait = false;
    FLineSuspect = false;
    FUnanswered = false;
    FInTransaction = false;
    FRetryCount = 0;
    SetComState(cst_IDLE);
    ClearRxBuffer();
    // A frame waiting for the Bluetooth LE link to come up is kept.
    if (!FSendDataBytesAfterConnectOn)
        ClearTxBuffer();
    switch (FComMod) {
    case tComM_SerialPort:
        OpenSerial(FComPort);
        break;
    case tComM_BluetoothBLE:
        BLEOpen(aWaitEndConncetionProcess);
        break;
    case tComM_PlurentaModBUSOverHART:
        Log(QStringLiteral("SYS"), QStringLiteral("Spec. HART-OVER-ModBus activated..."));
        OpenSerial(FComPortForMBusMode);
        break;
    }
}

// Closes the current mode's line; a pending exchange gets no outcome event. SetComMode calls this
// before it changes the mode.
void TComEngine::Close()
{
    SetComState(cst_IDLE);
    switch (FComMod) {
    case tComM_SerialPort:
        CloseSerial(FComPort);
        break;
    case tComM_BluetoothBLE:
        BLEClose();
        break;
    case tComM_PlurentaModBUSOverHART:
        Log(QStringLiteral("SYS"), QStringLiteral("HART-OVER ModBus mode off."));
        CloseSerial(FComPortForMBusMode);
        break;
    }
}

// The reader component's transport: sending a frame over the serial port or
// Bluetooth LE, the reply time-outs and the gap, resends, reply processing
// with the steps' error functions, and the runner of the step lists.

#include "RQJ2xxxComp.h"

#include "DeviceInfoRQJ2xxx.h"
#include "MyBluetoothBLSettings.h"
#include "MyTimer.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJ2xxxPortSettings.h"
#include "RQJ2xxxUserSettings.h"
#include "RQJLogItems.h"
#include "SolvaryErrorStatusInfosRQJ2xxx.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// Links hear an event first, then the component's own handler.
#define RQJ_FIRE(LinkField, Own, ...)                                                                                 \
    do {                                                                                                              \
        FEventLinkList.Deliver(&TEventLinkRQJ2xxx::LinkField, static_cast<QObject *>(this) __VA_OPT__(, ) __VA_ARGS__); \
        if (Own)                                                                                                      \
            Own(this __VA_OPT__(, ) __VA_ARGS__);                                                                     \
    } while (false)

// The names go to people, not to code: RQJ2x_cmest_IdleNextCmd reads "Idle-StepNextCmd". A value
// outside the listed states falls through the switch and gives a null QString.
QString RQJ2xxxCommandEngineStateText(TRQJ2xxxCommandEngineState aState)
{
    switch (aState) {
    case RQJ2x_cmest_Idle: return QStringLiteral("Idle");
    case RQJ2x_cmest_Tx: return QStringLiteral("Tx");
    case RQJ2x_cmest_Wait: return QStringLiteral("Wait");
    case RQJ2x_cmest_Rx: return QStringLiteral("Rx");
    case RQJ2x_cmest_Ready: return QStringLiteral("Ready");
    case RQJ2x_cmest_TimeOut: return QStringLiteral("TimeOut");
    case RQJ2x_cmest_Failed: return QStringLiteral("Failed");
    case RQJ2x_cmest_IdleNextCmd: return QStringLiteral("Idle-StepNextCmd");
    case RQJ2x_cmest_ReceiveMsgProgressFromDev: return QStringLiteral("ReceiveMsgProgress");
    }
    return QString();
}

// ================================================================== life

TCustomRQJ2xxxComp::TCustomRQJ2xxxComp(QObject *AOwner) : TMyBaseComponent(AOwner)
{
    // One timer serves both waits of an exchange: the reply time-out after a send and the gap
    // between received bytes. ArmTimer gives it the interval for each case, and CommandTimeOutTick
    // tells the cases apart by FCommandEngineState.
    FCommandTimeOutTimer = new TMyTimer(this);
    FCommandTimeOutTimer->SetEnabled(false);
    FCommandTimeOutTimer->SetThreaded(true);
    FCommandTimeOutTimer->SetInterval(uint32_t(DefaultTimeOutTime));
    FCommandTimeOutTimer->SetOnTimer([this](QObject *) { CommandTimeOutTick(); });

    FCommandEngine = NewObject<TRQJ2xxxCommandEngine>(this);
    FCommandEngine->SetOnChanged([this](QObject *) { EngineChanged(); });
    FCommandEngine->SetOnLogMsg([this](QObject *, const QString &aClass, const QString &aMsg, int32_t aKind) {
        Log(aClass, aMsg, aKind);
    });
    // The component sends what the engine assembled (SendEngineCmd).
    FCommandEngine->SetOnOutgoingFrameAssembledComplete([this](QObject *, const QByteArray &aFrame, int32_t aCount) {
        // Keeps a copy of the first aCount bytes. ReSendTxFrame sends this same buffer again, so
        // it has to stay unchanged until the exchange is over.
        FCmdTxBuffer = aFrame.left(aCount);
    });

    // Two sets of line parameters for one port: the command line at 115200 baud, and the reading
    // line with a custom rate. WriteTx chooses between them before each serial write.
    FCommandEngineComPortSettings = NewObject<TRQJ2xxxPortSettings>(nullptr);
    FCommandEngineComPortSettings->setParent(this);
    FLoggerReadingComPortSettings = NewObject<TRQJ2xxxPortSettings>(nullptr);
    FLoggerReadingComPortSettings->setParent(this);
    for (TRQJ2xxxPortSettings *s : {FCommandEngineComPortSettings, FLoggerReadingComPortSettings}) {
        s->BeginUpdate();
        s->SetBaudRate(s == FCommandEngineComPortSettings ? br115200 : brCustom);
        s->SetCustomBaudRate(s == FCommandEngineComPortSettings ? 115200 : TCustomRQJ2xxxPortSettings::DefaultCustomBaudRate);
        s->SetDataBits(dbEight);
        s->SetStopBits(sbOneStopBit);
        TComParity parity;
        parity.SetBits(prNone);
        s->SetParity(&parity);
        s->SetEvents(TComEvents(evRxChar));
        TComFlowControl flow;
        flow.SetControlDTR(dtrDisable);
        flow.SetControlRTS(rtsToggle);
        s->SetFlowControl(&flow);
        s->EndUpdate();
    }
    // The reading line never moves the port to another name.
    FLoggerReadingComPortSettings->SetPortAutoApplyOn(false);

    FDeviceCmdList = new TCmdSchedulerHolder(this);
    FUserSettings = NewObject<TUserSettings_RQJ2xxx>(this);
    CreateBLEPart();
    // Null selects the component's own port. This needs the engine and the port settings from
    // above, because SetComPort applies the command line settings to the port straight away.
    SetComPort(nullptr);
    Init();
}

TCustomRQJ2xxxComp::~TCustomRQJ2xxxComp()
{
    // From here on Log returns at once, so the closing steps below send no log events to links or
    // to the owner's handler.
    FDestroying = true;
    *FAlive = false; // ends a wait at once
    FCommandTimeOutTimer->SetEnabled(false);
    FCommandTimeOutTimer->SetOnTimer(nullptr);
    // The link's callbacks are taken off before Close, so that closing cannot call back into a
    // component that is being destroyed.
    if (FBLELink) {
        FBLELink->OnAttemptFailed = nullptr;
        FBLELink->OnConnectingEnd = nullptr;
        FBLELink->OnReceived = nullptr;
        FBLELink->OnLinkLost = nullptr;
        FBLELink->OnClosed = nullptr;
        FBLELink->OnLog = nullptr;
        FBLELink->Close(false);
    }
    if (TCustomComPort *port = FCmdComPort.data()) {
        // The port is closed only when this component holds a serial connection on it. A port that
        // is open for another reason keeps its state.
        if (FDeviceConnected && IsSerialMode() && port->Connected())
            port->Close();
        port->OnRxChar = nullptr;
        port->OnException = nullptr;
    }
    // The links are told while the list still exists; Free comes after.
    FEventLinkList.DeliverBeforeDestroy(this);
    FEventLinkList.Free();
}

// Puts the exchange state, limits and times back to their defaults. FCommandEngineState is written
// directly, so no state event fires, and the system status and the step list stay as they are.
void TCustomRQJ2xxxComp::Init()
{
    StopTimer();
    FInTransaction = false;
    FMaxRetryCount = DefaultMaxRetryCount;
    FRetryCount = 0;
    FRetryCountAtErrorFnc = 0;
    FRetryCountAtCRCError = 0;
    FGapTime = DefaultGapTime;
    FTimeOutTime = DefaultTimeOutTime;
    FCommandEngineState = RQJ2x_cmest_Idle;
    FSimpleCmdListProcessing = false;
    FCmdRxCount = 0;
    FRxOverflow = false;
    FCmdTxBuffer.clear();
    FLastCommandSendErrorState = RQJ2x_csErr_NoErrorCmdSuccessfull;
    FStartedCmdListGroupID = -1;
    FSendDataBytesAfterConnectOn = false;
}

// ================================================================== link

void TCustomRQJ2xxxComp::SetComMode(TCommunicationMode Value)
{
    if (Value == FComMod)
        return;
    // Disconnect has to run while FComMod still names the old link. With the two lines swapped it
    // would work under the new mode and the old link would stay up.
    Disconnect();
    FComMod = Value;
}

// Selects the port to use; null means the component's own TComPort, created on first need. Setting
// the same external port again changes nothing, while null runs through the whole setup each time.
void TCustomRQJ2xxxComp::SetComPort(TCustomComPort *Value)
{
    if (Value && Value == FCmdComPort.data())
        return;
    if (TCustomComPort *old = FCmdComPort.data()) {
        if (old->Connected())
            Disconnect();
        old->OnRxChar = nullptr;
        old->OnException = nullptr;
        if (old == FInnerComPort) {
            old->OnBeforeOpen = nullptr;
            old->OnAfterOpen = nullptr;
            old->OnBeforeClose = nullptr;
            old->OnAfterClose = nullptr;
        }
    }
    if (Value) {
        // The own port may be deleted only now: the block above has already disconnected it, if it
        // was the current one, and removed its handlers.
        if (FInnerComPort) {
            delete FInnerComPort;
            FInnerComPort = nullptr;
        }
        FUseInnerComPort = false;
        FCmdComPort = Value;
    } else {
        if (!FInnerComPort)
            FInnerComPort = new TComPort(this);
        FUseInnerComPort = true;
        FCmdComPort = FInnerComPort;
    }
    TCustomComPort *port = FCmdComPort.data();
    // The name travels from the port to the settings, then the line parameters travel from the
    // settings to the port. Taking the name first keeps the settings from carrying the name of the
    // previous port.
    FCommandEngineComPortSettings->SetPort(port->Port());
    FCommandEngineComPortSettings->ApplyToComport(port);
    // Open and close lines only where nobody listens yet.
    if (!port->OnBeforeOpen)
        port->OnBeforeOpen = [this](QObject *) { Log(QStringLiteral("SYS"), QStringLiteral("Opening %1 port...").arg(ComPort()->Port())); };
    if (!port->OnAfterOpen)
        port->OnAfterOpen = [this](QObject *) {
            Log(QStringLiteral("SYS"), ComPort()->Connected() ? QStringLiteral("Port %1 opened.").arg(ComPort()->Port())
                                                               : QStringLiteral("Port open error."));
        };
    if (!port->OnBeforeClose)
        port->OnBeforeClose = [this](QObject *) { Log(QStringLiteral("SYS"), QStringLiteral("Closeing %1 port...").arg(ComPort()->Port())); };
    if (!port->OnAfterClose)
        port->OnAfterClose = [this](QObject *) { Log(QStringLiteral("SYS"), QStringLiteral("Port %1 closed.").arg(ComPort()->Port())); };
    // Unlike the four open and close handlers above, these two replace whatever was set before,
    // because receiving and fault handling depend on them.
    port->OnRxChar = [this](QObject *, int32_t aCount) { SerialRxChar(aCount); };
    port->OnException = [this](QObject *, TComException, const QString &aMsg, int64_t aWinError, const QString &aWinMsg) {
        PortException(aMsg, aWinError, aWinMsg);
    };
}

void TCustomRQJ2xxxComp::SetBluetoothBLSettings(TMyBluetoothBLSettings *Value)
{
    // Copies the contents into the component's own settings object. The caller keeps its object,
    // and later changes to it have no effect here. Null and the own object are ignored.
    if (Value && Value != FBluetoothBLSettings)
        Value->AssignTo(FBluetoothBLSettings);
}

// False passes on to Disconnect even when no connection is recorded. True does nothing when
// already connected; otherwise the mode decides whether the port name or the Bluetooth identifier
// goes to Connect. There is no result, so a caller has to look at the connection state afterwards.
void TCustomRQJ2xxxComp::SetConnected(bool Value)
{
    if (!Value) {
        Disconnect();
        return;
    }
    if (FDeviceConnected)
        return;
    if (IsSerialMode())
        Connect(FCommandEngineComPortSettings->Port());
    else if (FComMod == tComMode_Bluetooth)
        Connect(FBluetoothBLSettings->DeviceIdentifier());
}

// Switching this on connects at once, but only in serial mode. In Bluetooth mode just the flag is
// stored.
void TCustomRQJ2xxxComp::SetAutoConnect(bool Value)
{
    FAutoConnect = Value;
    if (Value && !FDeviceConnected && IsSerialMode())
        SetConnected(true);
}

// These four pass straight through to the engine. The component keeps no second pointer that could
// get out of step.
TCustomUnitCodeTableComp *TCustomRQJ2xxxComp::UnitCodeTableComp() const { return FCommandEngine->UnitCodeTableComp(); }
void TCustomRQJ2xxxComp::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value) { FCommandEngine->SetUnitCodeTableComp(Value); }
THARTValueConverter *TCustomRQJ2xxxComp::ValueConverterComp() const { return FCommandEngine->ValueConvComp(); }
void TCustomRQJ2xxxComp::SetValueConverterComp(THARTValueConverter *Value) { FCommandEngine->SetValueConvertComp(Value); }

// ================================================================== queries

bool TCustomRQJ2xxxComp::IsDeviceBusy() const
{
    // The engine state alone is not enough: a WaitLoop can run while the engine is Idle, and a job
    // can hold a system status between its exchanges. Any one of the four conditions makes the
    // device busy.
    return FWaitRunning || FSimpleCmdListProcessing || FCommandEngineState != RQJ2x_cmest_Idle
        || FSystemStatus != RQJ2x_st_IDLE;
}

int32_t TCustomRQJ2xxxComp::GetLastTransmittedCmdNum() const { return FCommandEngine ? FCommandEngine->GetLastTransmittedCmdNum() : -1; }
int32_t TCustomRQJ2xxxComp::GetLastReceivedCmdNum() const { return FCommandEngine ? FCommandEngine->GetLastReceivedCmdNum() : -1; }
TUserSettings_RQJ2xxx *TCustomRQJ2xxxComp::GetDeviceSettings() const { return FCommandEngine->DeviceSettings(); }
TDeviceInfo_RQJ2xxx *TCustomRQJ2xxxComp::GetDeviceInfo() const { return FCommandEngine->DeviceInfo(); }
TTransmitterDevInfo_RQJ2xxx *TCustomRQJ2xxxComp::GetTransmitterInfo() const { return FCommandEngine->TransmitterDevInfo(); }
TRQJLogItemsTableHolder *TCustomRQJ2xxxComp::GetLogItemsTable() const { return FCommandEngine->LogItemsTableHolder(); }
TSolvaryErrorStatusInfo_RQJ2xxx *TCustomRQJ2xxxComp::GetSolvaryErrorStatusInfo() const { return FCommandEngine->SolvaryErrorStatusInfo(); }

// Picks the wait in milliseconds after a send. The start, fast start and erase commands have fixed
// times that ignore the configured ones: command 18 waits 2000 and command 20 waits 800 on either
// link. Command 29 waits 10000 over Bluetooth but FTimeOutTime on a serial line.
int32_t TCustomRQJ2xxxComp::ReplyTimeOut(uint16_t aCmdNum) const
{
    const bool ble = FComMod == tComMode_Bluetooth;
    switch (aCmdNum) {
    case RQJ2xCmd_StartReadLogger:
    case RQJ2xCmd_StartFastReadLogger: return 2000;
    case RQJ2xCmd_EraseAllLoggerData: return 800;
    case RQJ2xCmd_SaveEndLogReadPoz: return ble ? 10000 : FTimeOutTime;
    default: return ble ? int32_t(FBluetoothBLSettings->TimeOutTimeInMiliSec()) : FTimeOutTime;
    }
}

// ================================================================== state and log

void TCustomRQJ2xxxComp::SetCommandEngineState(TRQJ2xxxCommandEngineState aState)
{
    // Only a real change fires the event, and the new state is stored first, so a handler that
    // reads it sees the new value. Handlers run inside this call; callers have to expect their
    // side effects.
    if (aState == FCommandEngineState)
        return;
    FCommandEngineState = aState;
    RQJ_FIRE(OnCommandEngineStateChanged, OnCommandEngineStateChanged, aState);
}

// Works like SetCommandEngineState, except that the event carries no value: listeners read the
// status back, which is why it is stored before firing.
void TCustomRQJ2xxxComp::SetSystemStatus(TSystemStatusDevRQJ2xxx aStatus)
{
    if (aStatus == FSystemStatus)
        return;
    FSystemStatus = aStatus;
    RQJ_FIRE(OnSystemStatusChanged, OnSystemStatusChanged);
}

// The error is stored before the event and stays after it. ProcessReply reads it later to tell a
// missing answer from a damaged one; SendTxFrame resets it for each new frame.
void TCustomRQJ2xxxComp::ReportError(TRQJ2xxxCommandSendError aError)
{
    FLastCommandSendErrorState = aError;
    RQJ_FIRE(OnCommandEngineError, OnCommandEngineError, aError);
}

void TCustomRQJ2xxxComp::Log(const QString &aClass, const QString &aMessage, int32_t aKind)
{
    if (!FShowCommandEngineLogOn || FDestroying)
        return;
    RQJ_FIRE(OnLogMsg, OnLogMsgEvent, aClass, aMessage, aKind);
}

// Writes bytes as two lower case hex digits with blanks between: 0x0A, 0xFF becomes "0a ff". The
// reserve of three characters a byte covers the digits and the blank.
QString TCustomRQJ2xxxComp::Dump(const uint8_t *aData, int32_t aCount)
{
    QString s;
    s.reserve(aCount * 3);
    for (int32_t i = 0; i < aCount; ++i) {
        if (i)
            s += QLatin1Char(' ');
        s += QStringLiteral("%1").arg(aData[i], 2, 16, QLatin1Char('0'));
    }
    return s;
}

// Runs on the engine's change notice. Only a reply with both error and status 0 is announced as a
// success; for a reply with a device code nothing fires here, and ProcessReply records the code in
// the step.
void TCustomRQJ2xxxComp::EngineChanged()
{
    const TCommandEngineErrStatus es = FCommandEngine->ErrorAndStatus();
    if (es.Error == 0 && es.Status == 0) {
        const uint16_t cmd = FCommandEngine->GetLastReceivedCmdNum();
        RQJ_FIRE(OnCommandSuccessfull, OnCommandSuccessfull, cmd);
        FLastCommandSendErrorState = RQJ2x_csErr_NoErrorCmdSuccessfull;
    }
}

// ================================================================== timer

void TCustomRQJ2xxxComp::ArmTimer(int32_t aMs)
{
    // Switching off, setting and switching on again starts the full interval anew, so a repeated
    // call pushes the tick further out. Zero and negative times are raised to 1 ms.
    FCommandTimeOutTimer->SetEnabled(false);
    FCommandTimeOutTimer->SetInterval(uint32_t(std::max(aMs, 1)));
    FCommandTimeOutTimer->SetEnabled(true);
}

void TCustomRQJ2xxxComp::StopTimer()
{
    if (FCommandTimeOutTimer)
        FCommandTimeOutTimer->SetEnabled(false);
}

// ================================================================== sending

bool TCustomRQJ2xxxComp::PortIsOpen() const
{
    return FCmdComPort && FCmdComPort->Connected();
}

// Opens the port for a send; an exception while opening closes it again.
bool TCustomRQJ2xxxComp::OpenOwnPort()
{
    TCustomComPort *port = FCmdComPort.data();
    if (!port)
        return false;
    // While this flag is set, PortException only records the fault in FErrorAtImTryOpenPort and
    // returns. The caller of OpenOwnPort then reports the failure once, instead of the fault
    // ending the list by itself.
    FImTryOpenPortProgress = true;
    FErrorAtImTryOpenPort = false;
    // Opening runs foreign handlers, and one of them may delete this component. The weak pointer
    // expires with FAlive, so after such a call it is tested before any member is touched. The
    // same pattern guards other event calls in the component.
    std::weak_ptr<bool> alive = FAlive;
    port->Open();
    if (alive.expired())
        return false;
    FImTryOpenPortProgress = false;
    if (FErrorAtImTryOpenPort) {
        port->Close();
        return false;
    }
    FImOpenedThePort = port->Connected();
    return port->Connected();
}

bool TCustomRQJ2xxxComp::SendEngineCmd(uint16_t aCmdNum, int32_t aParam0, int32_t aParam1, int32_t aParam2)
{
    // The engine fills FCmdTxBuffer through the callback set in the constructor. Emptying it
    // first, and again when SendCmd refuses, keeps the frame of an earlier command from going out;
    // SendTxFrame then reports RQJ2x_csErr_NoDataFrameToSend.
    FCmdTxBuffer.clear();
    if (!FCommandEngine->SendCmd(aCmdNum, aParam0, aParam1, aParam2))
        FCmdTxBuffer.clear();
    Log(QStringLiteral("STX"), QStringLiteral("Sending... Device - Cmd: %1").arg(aCmdNum));
    return SendTxFrame();
}

// Starts a new exchange with the frame in FCmdTxBuffer. True means the frame was written or, over
// Bluetooth, kept until the link is up; the reply itself arrives later through the receive
// handlers or the timer.
bool TCustomRQJ2xxxComp::SendTxFrame()
{
    // IdleNextCmd is accepted beside Idle because PostStep leaves the engine in that state between
    // two steps of a list.
    if (FCommandEngineState != RQJ2x_cmest_Idle && FCommandEngineState != RQJ2x_cmest_IdleNextCmd) {
        Log(QStringLiteral("Err"), QStringLiteral("Device is busy!"));
        ReportError(RQJ2x_csErr_DeviceBusy);
        return false;
    }
    if (FCmdTxBuffer.isEmpty()) {
        Log(QStringLiteral("Err"), QStringLiteral("The CmdTxBuffer Count=0!"));
        ReportError(RQJ2x_csErr_NoDataFrameToSend);
        return false;
    }
    // The old timer and byte count must go before anything is written, or a late tick or leftover
    // bytes would be taken for part of the new reply.
    StopTimer();
    FCmdRxCount = 0;
    FRxOverflow = false;
    FLastCommandSendErrorState = RQJ2x_csErr_NoErrorCmdSuccessfull;
    // Cleared before the write so that WriteTx can tell whether a port exception happened during
    // this very exchange.
    FComPortExceptionError = false;
    FSendDataBytesAfterConnectOn = false;

    if (IsSerialMode()) {
        TCustomComPort *port = FCmdComPort.data();
        if (port && !port->Connected()) {
            FCommandEngineComPortSettings->ApplyToComport(port);
            std::weak_ptr<bool> alive = FAlive;
            OpenOwnPort();
            if (alive.expired())
                return false;
        }
        if (!PortIsOpen()) {
            // The short pass through Failed is for state listeners. The engine is back in Idle
            // before the error is reported, and a running list is then ended, since no reply will
            // come to move it on.
            SetCommandEngineState(RQJ2x_cmest_Failed);
            Log(QStringLiteral("Err"), QStringLiteral("No Port for send - Not open!"));
            SetCommandEngineState(RQJ2x_cmest_Idle);
            ReportError(RQJ2x_csErr_DevicePortNotOpen);
            EndListWithEndFunctions();
            return false;
        }
        // Drops input still waiting in the port, so that a late answer to an earlier command is
        // not read as the reply to this one. Pending output is left alone.
        port->ClearBuffer(true, false);
        SetCommandEngineState(RQJ2x_cmest_Tx);
        FRetryCount = 0;
        FInTransaction = true;
        Log(QStringLiteral("STX"), Dump(reinterpret_cast<const uint8_t *>(FCmdTxBuffer.constData()), int32_t(FCmdTxBuffer.size())));
        return WriteTx(false);
    }
    if (FComMod == tComMode_Bluetooth) {
        if (BLELinkUsable()) {
            SetCommandEngineState(RQJ2x_cmest_Tx);
            FRetryCount = 0;
            FInTransaction = true;
            Log(QStringLiteral("STX"), QStringLiteral("BLE: ") + Dump(reinterpret_cast<const uint8_t *>(FCmdTxBuffer.constData()), int32_t(FCmdTxBuffer.size())));
            return WriteTx(false);
        }
        if (FBluetoothBLSettings->EnabledAutoReConnect()) {
            // Nothing has been written yet. The frame stays in FCmdTxBuffer, the flag marks it as
            // waiting for the connection, and the true below means accepted, not sent.
            FSendDataBytesAfterConnectOn = true;
            Connect(FBluetoothBLSettings->DeviceIdentifier());
            return true;
        }
        SetCommandEngineState(RQJ2x_cmest_Failed);
        Log(QStringLiteral("Err"), QStringLiteral("Not connected Bluetooth BLE device!"));
        SetCommandEngineState(RQJ2x_cmest_Idle);
        ReportError(RQJ2x_csErr_DevicePortNotOpen);
        EndListWithEndFunctions();
        return false;
    }
    return false;
}

// Writes the transmit buffer on the current link and starts the wait; a failed
// write ends the exchange with error 10.
bool TCustomRQJ2xxxComp::WriteTx(bool aResend)
{
    Q_UNUSED(aResend);
    const int32_t count = int32_t(FCmdTxBuffer.size());
    int32_t written = 0;
    if (IsSerialMode()) {
        TCustomComPort *port = FCmdComPort.data();
        // The fast line once the logger acknowledged the read start.
        if (FCommandEngine->LoggerReadStartOkSuccessfull())
            FLoggerReadingComPortSettings->ApplyToComport(port);
        else
            FCommandEngineComPortSettings->ApplyToComport(port);
        std::weak_ptr<bool> alive = FAlive;
        written = port->Write(FCmdTxBuffer.constData(), count);
        if (alive.expired())
            return false;
        // A partial write is only logged. The exchange goes on, and if the logger does not answer
        // the cut frame, the reply time-out leads to a resend.
        if (written > 0 && written < count)
            Log(QStringLiteral("WARNING"), QStringLiteral("The number of bytes be sent does not match the number of bytes sent!")
                                               + QStringLiteral(" (%1/%2)").arg(written).arg(count));
    } else {
        // The Bluetooth link reports just success or failure, so success counts as all bytes and
        // failure as none.
        written = FBLELink->Write(FCmdTxBuffer) ? count : 0;
    }
    FLastCmdSendByteCount = written;
    if (written <= 0) {
        FInTransaction = false;
        Log(QStringLiteral("Err"), QStringLiteral("Failed to send bytes of data! Send byte: ") + QStringLiteral("%1/%2").arg(std::max(written, 0)).arg(count));
        SetCommandEngineState(RQJ2x_cmest_Failed);
        SetCommandEngineState(RQJ2x_cmest_Idle);
        ReportError(RQJ2x_csErr_SendDataNotSuccessfull);
        EndListWithEndFunctions();
        return false;
    }
    // After a port exception PortException has already set the state and dealt with the list.
    // Starting the wait then would put the engine back into Wait for a reply nobody expects.
    if (!FComPortExceptionError)
        StartWait();
    return true;
}

// Used after first sends and resends alike. The time-out follows the command number the engine
// last sent, so a resent frame gets the same wait as the first one.
void TCustomRQJ2xxxComp::StartWait()
{
    FInTransaction = false;
    SetCommandEngineState(RQJ2x_cmest_Wait);
    ArmTimer(ReplyTimeOut(FCommandEngine->GetLastTransmittedCmdNum()));
}

// Sends the kept frame once more. It raises FRetryCount, where SendTxFrame sets it to 0; this is
// what lets CommandTimeOutTick stop after the allowed number of tries.
void TCustomRQJ2xxxComp::ReSendTxFrame()
{
    StopTimer();
    SetCommandEngineState(RQJ2x_cmest_Tx);
    ++FRetryCount;
    FInTransaction = true;
    FCmdRxCount = 0;
    FRxOverflow = false;
    const auto *bytes = reinterpret_cast<const uint8_t *>(FCmdTxBuffer.constData());
    const int32_t count = int32_t(FCmdTxBuffer.size());
    if (IsSerialMode()) {
        if (!PortIsOpen()) {
            FInTransaction = false;
            SetCommandEngineState(RQJ2x_cmest_Failed);
            Log(QStringLiteral("Err"), QStringLiteral("No Port for send - Not open!"));
            SetCommandEngineState(RQJ2x_cmest_Idle);
            ReportError(RQJ2x_csErr_DevicePortNotOpen);
            EndListWithEndFunctions();
            return;
        }
        FCmdComPort->ClearBuffer(true, false);
        Log(QStringLiteral("RETRY"), Dump(bytes, count));
        WriteTx(true);
        return;
    }
    if (FComMod != tComMode_Bluetooth)
        return;
    const QString id = FBluetoothBLSettings->DeviceIdentifier();
    if (!BLELinkUsable() && FBluetoothBLSettings->EnabledAutoReConnect()) {
        std::weak_ptr<bool> alive = FAlive;
        // Must be true before StartAttempt, because the wait below ends when it turns false and an
        // attempt may finish very quickly.
        FBLEAttemptRunning = true;
        FBLELink->StartAttempt(true);
        // The upper limit is twice the discovery time plus 5 seconds: a discovery time of 10000 ms
        // gives 25000 ms. The wait returns no verdict, so the link itself is tested afterwards.
        WaitLoop([this] { return !FBLEAttemptRunning; }, int32_t(FBluetoothBLSettings->MaxDiscoveryTimeInMiliSec()) * 2 + 5000);
        if (alive.expired())
            return;
        Log(QStringLiteral("SYS"), BLELinkUsable() ? QStringLiteral("BLE ReConnected successful (") + id + QLatin1Char(')')
                                                   : QStringLiteral("BLE ReConnected not successful! (") + id + QLatin1Char(')'));
    }
    if (BLELinkUsable()) {
        Log(QStringLiteral("RETRY"), QStringLiteral("BLErs: ") + Dump(bytes, count));
        WriteTx(true);
        return;
    }
    FInTransaction = false;
    SetCommandEngineState(RQJ2x_cmest_Failed);
    Log(QStringLiteral("Err"), QStringLiteral("Not connected Bluetooth BLE device! @ReSend"));
    SetCommandEngineState(RQJ2x_cmest_Idle);
    ReportError(RQJ2x_csErr_DevicePortNotOpen);
    EndListWithEndFunctions();
}

// ================================================================== receiving

void TCustomRQJ2xxxComp::SerialRxChar(int32_t aCount)
{
    if (!IsSerialMode() || !FCmdComPort)
        return;
    QByteArray bytes;
    // The bytes are taken from the port in every state. Those that arrive when no reply is awaited
    // are dropped by the state test below and cannot leak into the next exchange.
    FCmdComPort->ReadStr(bytes, aCount);
    // The first bytes of a reply replace the long reply time-out by the gap time. When that runs
    // out in Rx, the tick hands over what has been collected.
    if (FCommandEngineState == RQJ2x_cmest_Wait) {
        SetCommandEngineState(RQJ2x_cmest_Rx);
        ArmTimer(FGapTime);
    }
    if (FCommandEngineState != RQJ2x_cmest_Rx)
        return;
    // A reply longer than the buffer is damaged: it ends as a bad frame.
    const int32_t room = RxBufferSize - FCmdRxCount;
    if (bytes.size() > room) {
        if (!FRxOverflow)
            Log(QStringLiteral("Err"), QStringLiteral("Receive buffer overflow: the reply is longer than %1 bytes!").arg(RxBufferSize));
        FRxOverflow = true;
    }
    // Only what fits is stored. With 10 bytes of room, a chunk of 16 adds 10 and sets FRxOverflow;
    // ProcessReply then keeps the data from the engine and treats the reply as a checksum error.
    const int32_t n = std::min<int32_t>(int32_t(bytes.size()), room);
    if (n > 0) {
        std::memcpy(FCmdRxBuffer.data() + FCmdRxCount, bytes.constData(), size_t(n));
        FCmdRxCount += n;
    }
    const int32_t minimum = FCommandEngine->GetMinimalByteCountAtCmd();
    // When the engine knows the reply length, processing starts as soon as that many bytes are
    // there. With -1, or after an overflow, the timer ends the reply instead.
    if (minimum > 0 && FCmdRxCount >= minimum && !FRxOverflow) {
        StopTimer();
        SetCommandEngineState(RQJ2x_cmest_Ready);
        Log(QStringLiteral("ACK"), Dump(FCmdRxBuffer.data(), FCmdRxCount));
        ProcessReply();
    }
}

void TCustomRQJ2xxxComp::BLEReceived(const QByteArray &aBytes)
{
    if (FComMod != tComMode_Bluetooth)
        return;
    const int32_t minimum = FCommandEngine->GetMinimalByteCountAtCmd();
    if (FCommandEngineState != RQJ2x_cmest_Rx)
        StopTimer();
    if (FCommandEngineState == RQJ2x_cmest_Wait) {
        SetCommandEngineState(RQJ2x_cmest_Rx);
        if (minimum <= 0)
            ArmTimer(int32_t(FBluetoothBLSettings->GapTimeInMiliSec()));
    }
    if (FCommandEngineState != RQJ2x_cmest_Rx)
        return;
    const int32_t n = int32_t(aBytes.size());
    // Unlike the serial path, a reply that outgrows the buffer is not marked as an overflow: the
    // collected bytes are dropped and counting starts over with this chunk.
    if (FCmdRxCount + n > RxBufferSize)
        FCmdRxCount = 0; // restart with these bytes
    // After the restart above this cuts only a single chunk that is longer than the whole buffer.
    const int32_t take = std::min(n, RxBufferSize - FCmdRxCount);
    std::memcpy(FCmdRxBuffer.data() + FCmdRxCount, aBytes.constData(), size_t(take));
    FCmdRxCount += take;
    if (minimum > 0 && FCmdRxCount >= minimum) {
        StopTimer();
        SetCommandEngineState(RQJ2x_cmest_Ready);
        Log(QStringLiteral("ACK"), QStringLiteral("BLErx:") + Dump(FCmdRxBuffer.data(), FCmdRxCount));
        ProcessReply();
        return;
    }
    // Each chunk pushes the end of the reply further out. Past 8000 bytes with no known length the
    // timer is no longer renewed, so the one armed earlier runs out and closes the reply: at 7900
    // bytes it is renewed, at 8100 it is not.
    if (FCmdRxCount <= 8000 || minimum > 0) {
        // In Bluetooth sector mode the pause allowed between chunks of a sector reply is the full
        // reply time-out instead of the short gap time.
        const bool sectorWait = FCommandEngine->GetLastTransmittedCmdNum() == RQJ2xCmd_ReadLoggerSector
            && FCommandEngine->BLESectorOlvasasModeOn();
        ArmTimer(int32_t(sectorWait ? FBluetoothBLSettings->TimeOutTimeInMiliSec() : FBluetoothBLSettings->GapTimeInMiliSec()));
    }
}

// ================================================================== timer step

void TCustomRQJ2xxxComp::CommandTimeOutTick()
{
    // Makes each tick a single shot. A branch that needs another wait arms the timer again, as
    // ReSendTxFrame does through StartWait.
    StopTimer();
    switch (FCommandEngineState) {
    case RQJ2x_cmest_Idle:
        SetCommandEngineState(RQJ2x_cmest_Failed);
        EndListWithEndFunctions();
        SetCommandEngineState(RQJ2x_cmest_Idle);
        SetSystemStatus(RQJ2x_st_IDLE);
        break;
    case RQJ2x_cmest_Tx:
        ReportError(RQJ2x_csErr_SendDataNotSuccessfull);
        SetCommandEngineState(RQJ2x_cmest_Failed);
        EndListWithEndFunctions();
        SetCommandEngineState(RQJ2x_cmest_Idle);
        SetSystemStatus(RQJ2x_st_IDLE);
        break;
    case RQJ2x_cmest_Wait:
    case RQJ2x_cmest_TimeOut: {
        if (FCommandEngineState == RQJ2x_cmest_Wait) {
            // Before the wait counts as unanswered, the port is asked for bytes that no receive
            // event has delivered. They are processed as the reply, limited to the size of the
            // receive buffer.
            if (IsSerialMode() && PortIsOpen() && FCmdComPort->InputCount() > 0) {
                QByteArray bytes;
                FCmdComPort->ReadStr(bytes, std::min<int32_t>(FCmdComPort->InputCount(), RxBufferSize));
                std::memcpy(FCmdRxBuffer.data(), bytes.constData(), size_t(bytes.size()));
                FCmdRxCount = int32_t(bytes.size());
                SetCommandEngineState(RQJ2x_cmest_Ready);
                Log(QStringLiteral("ACK"), Dump(FCmdRxBuffer.data(), FCmdRxCount));
                ProcessReply();
                return;
            }
            if (FComMod == tComMode_Bluetooth && FCmdRxCount > 0) {
                SetCommandEngineState(RQJ2x_cmest_Ready);
                Log(QStringLiteral("ACK"), QStringLiteral("BLEw:") + Dump(FCmdRxBuffer.data(), FCmdRxCount));
                ProcessReply();
                return;
            }
        }
        // The first send is not counted: with FMaxRetryCount at 3 a frame goes out at most 4 times
        // before the exchange ends as a time-out.
        if (FRetryCount < FMaxRetryCount) {
            ReSendTxFrame();
            return;
        }
        FInTransaction = false;
        Log(QStringLiteral("Err"), QStringLiteral("No answer!"));
        SetCommandEngineState(RQJ2x_cmest_TimeOut);
        FLastCommandSendErrorState = RQJ2x_csErr_NoAnswerTimeOut;
        // During detection, and while connecting on a serial line, a silent port is an ordinary
        // outcome. The error is then only stored, without an event.
        const bool quiet = FSystemStatus == RQJ2x_st_DETECTING
            || (IsSerialMode() && FSystemStatus == RQJ2x_st_DeviceConnecting);
        if (!quiet)
            ReportError(RQJ2x_csErr_NoAnswerTimeOut);
        // ProcessReply runs with no bytes on purpose. In a list it finds the stored time-out and
        // lets the step's error function decide; for a single command it just returns the engine
        // to Idle.
        FCmdRxCount = 0;
        ProcessReply();
        break;
    }
    case RQJ2x_cmest_Rx:
    case RQJ2x_cmest_Ready:
        // The gap has passed without completing a known length, so what has arrived is taken as
        // the whole reply. The engine's frame check decides whether it is usable.
        SetCommandEngineState(RQJ2x_cmest_Ready);
        Log(QStringLiteral("ACK"), (FComMod == tComMode_Bluetooth ? QStringLiteral("BLErx:") : QString())
                                       + Dump(FCmdRxBuffer.data(), FCmdRxCount));
        ProcessReply();
        break;
    case RQJ2x_cmest_Failed:
        SetCommandEngineState(RQJ2x_cmest_Failed);
        ReportError(RQJ2x_csErr_UnknownError);
        EndListWithEndFunctions();
        SetCommandEngineState(RQJ2x_cmest_Idle);
        SetSystemStatus(RQJ2x_st_IDLE);
        break;
    case RQJ2x_cmest_IdleNextCmd:
    case RQJ2x_cmest_ReceiveMsgProgressFromDev:
        SearchNextStep(nullptr);
        break;
    }
}

// ================================================================== replies

void TCustomRQJ2xxxComp::ProcessReply()
{
    // Closes one exchange, whether it brought bytes, too many bytes or none. For a list it stores
    // the verdict in the selected step and then does one of three things: repeats the request,
    // ends the list or goes on to SearchNextStep.
    std::weak_ptr<bool> alive = FAlive;
    TCmdSchedulerItems *items = FDeviceCmdList->CmdSchedulerItems();
    if (FSimpleCmdListProcessing)
        RQJ_FIRE(OnCommandListProcessing, OnCommandListProcessing, items->LastSelectedItemIndex());
    bool engineOk = false;
    if (FCmdRxCount > 0 && !FRxOverflow) {
        engineOk = FCommandEngine->ExecuteProcessRecivedData(FCmdRxBuffer.data(), FCmdRxCount);
    }
    // The overflow mark and byte count are saved and then cleared, because the verdict below still
    // needs them while the next exchange must start empty.
    const bool overflowed = FRxOverflow;
    const int32_t received = FCmdRxCount;
    FCmdRxCount = 0;
    FRxOverflow = false;
    if (alive.expired())
        return;
    SetCommandEngineState(FSimpleCmdListProcessing ? RQJ2x_cmest_IdleNextCmd : RQJ2x_cmest_Idle);
    if (!FSimpleCmdListProcessing) {
        FSingleCmdRunning = false;
        return;
    }

    // The extra exchange an end function asked for (storing the read position on cancel).
    if (FExtraExchangeInFlight) {
        // This reply belongs to the exchange sent by an end function, not to the selected step, so
        // the step's result is left untouched and the list is brought to its end.
        FExtraExchangeInFlight = false;
        FinishList(true);
        return;
    }

    TCmdSchedulerItem *step = items->LastSelectedItem();
    bool repeat = false;
    bool stop = false;
    if (step) {
        const TCommandEngineErrStatus es = FCommandEngine->ErrorAndStatus();
        // An overflowed reply never reached the engine, so the engine's own frame error would
        // describe an earlier one. It is counted as a checksum error and shares that retry rule.
        const TCommandEngineFrameError frameError = overflowed ? scfErr_CRC : FCommandEngine->LastFrameError();
        // Three outcomes: 0 for an accepted reply, SCmErr_TIMEOUT when nothing came at all,
        // otherwise the engine's code raised to at least SCmErr_FRAMEERROR, so that a refused
        // reply without a code of its own still shows as a failure.
        const uint8_t commError = engineOk ? 0 : uint8_t(received == 0 && !overflowed && FLastCommandSendErrorState == RQJ2x_csErr_NoAnswerTimeOut
                                                             ? SCmErr_TIMEOUT
                                                             : std::max<int32_t>(FCommandEngine->LastCommError(), SCmErr_FRAMEERROR));
        // An intact frame is not enough for success: a reply that carries a device error or status
        // also puts the step into the error state.
        if (engineOk && es.Error == 0 && es.Status == 0)
            step->SetEStateSuccessedState();
        else
            step->SetEStateErrorState();
        step->SetResponseCodes(commError, uint8_t(es.Error), uint8_t(es.Status));
        const bool gotBytes = engineOk || frameError != scfErr_None;
        if (gotBytes && frameError == scfErr_CRC && FRetryCountAtCRCError < FMaxRetryCount) {
            // A damaged reply is asked for again without calling the error function. The success
            // state set here is provisional, as the repeated reply overwrites it. The counter
            // restarts in SearchNextStep, so each step has its own allowance.
            ++FRetryCountAtCRCError;
            step->SetEStateSuccessedState();
            repeat = true;
        } else if (!step->IsCmdSuccessfullOk() && step->IsErrorFncPresent()
                   && (frameError == scfErr_InvalidFrame || FLastCommandSendErrorState == RQJ2x_csErr_NoAnswerTimeOut
                       || step->ResponseCodes().CommunicationError != 0)) {
            const int32_t result = step->ExecuteErrorFnc();
            if (alive.expired())
                return;
            // The error function steers the list: 0 accepts the step, -4 repeats it, -3 leaves it
            // failed and goes on, -2 jumps to the next separator, -1 cancels the job. Any other
            // value stops the list without marking it as cancelled.
            switch (result) {
            case 0: step->SetEStateSuccessedState(); break;
            case -4:
                ++FRetryCountAtErrorFnc;
                repeat = true;
                break;
            case -3: break;
            case -2: items->StepNextSeparatorItem(true, ScdISt_OkSuccessed); break;
            case -1: {
                bool ok = false;
                items->ExecuteAllEndFunctionFromItem(step, ok, false, false);
                FProcessCancel = true;
                stop = true;
                break;
            }
            default: {
                bool ok = false;
                items->ExecuteAllEndFunctionFromItem(step, ok, false, false);
                stop = true;
                break;
            }
            }
            // The functions called above may have ended the job themselves. Going on would work on
            // a list that is already closed.
            if (alive.expired() || !FSimpleCmdListProcessing)
                return;
        }
    }

    // A cancel request is honoured only here, between two exchanges. The links and then the own
    // handler receive the same variable, which starts as true, so without handlers the cancel goes
    // through and the last one to write it decides.
    if (FNeedProcessCancel && !stop) {
        FNeedProcessCancel = false;
        bool cancel = true;
        FEventLinkList.ForEach([&](TEventLinkRQJ2xxx *aLink) {
            if (auto handler = aLink->OnLogReadCancelQuery)
                handler(this, cancel);
        });
        if (OnLogReadCancelQuery)
            OnLogReadCancelQuery(this, cancel);
        if (alive.expired())
            return;
        FProcessCancel = cancel;
    }

    // A granted cancel outranks a repeat: control then falls through to SearchNextStep, which ends
    // the list.
    if (repeat && !FProcessCancel) {
        TScdRequest again;
        again.Item = step;
        again.CmdNum = FLastStepCmd;
        again.Value = FLastStepValue;
        PostStep(again);
        return;
    }
    if (stop) {
        FinishList(FProcessCancel);
        return;
    }
    SearchNextStep(step);
}

// Finds the next request from the selection and posts it, or ends the list.
void TCustomRQJ2xxxComp::SearchNextStep(TBaseSchedulerItem *aAnswered)
{
    std::weak_ptr<bool> alive = FAlive;
    TScdRequest next;
    // On cancel no further request is looked up; next stays empty and the list goes to FinishList
    // with its end functions. Otherwise both retry counters restart for the coming step.
    if (!FProcessCancel) {
        FRetryCountAtErrorFnc = 0;
        FRetryCountAtCRCError = 0;
        // Set only for the duration of NextRequest, so that code called from there can see which
        // step was just answered.
        FAnsweredItem = aAnswered;
        next = FDeviceCmdList->CmdSchedulerItems()->NextRequest(aAnswered);
        FAnsweredItem = nullptr;
        if (alive.expired())
            return;
        if (!FSimpleCmdListProcessing)
            return; // an end or control function ended the job itself
    }
    if (next.Item && !FProcessCancel) {
        PostStep(next);
        return;
    }
    FinishList(FProcessCancel);
}

// The end of a list: on cancel every end function runs (one of them may ask for
// one more exchange, which then goes out first); the outcome event; idle.
void TCustomRQJ2xxxComp::FinishList(bool aRunEndFunctions)
{
    std::weak_ptr<bool> alive = FAlive;
    TCmdSchedulerItems *items = FDeviceCmdList->CmdSchedulerItems();
    if (aRunEndFunctions) {
        bool ok = false;
        items->ExecuteAllEndFunctions(-1, -1, ok, 0);
        if (alive.expired())
            return;
        if (FNeedNextCycle && FSimpleCmdListProcessing) {
            FNeedNextCycle = false;
            return; // the end function sent its exchange; its reply ends the list
        }
    }
    // An end function may have closed the list already. Leaving here keeps the outcome event from
    // firing twice.
    if (!FSimpleCmdListProcessing)
        return;
    // Both conditions count: a cancelled job is a failure even when all steps that ran were good.
    const bool success = !FProcessCancel && items->IsAllCmdSuccessfullProcessed(-1, -1);
    FLastCommendListEndStateSuccessEnd = success;
    FSimpleCmdListProcessing = false;
    items->ClearAndInitLastSItem();
    // The list is already marked as finished and cleared, but the system status still shows the
    // job: the two setters below run after the handlers.
    RQJ_FIRE(OnCommandListProcessEnd, OnCommandListProcessEnd, success);
    if (alive.expired())
        return;
    SetSystemStatus(RQJ2x_st_IDLE);
    SetCommandEngineState(RQJ2x_cmest_Idle);
}

// The hard end, for cases where no further reply can be expected, such as a failed write or a
// closed port. Outside a list it only clears the mark of a single command.
void TCustomRQJ2xxxComp::EndListWithEndFunctions()
{
    if (!FSimpleCmdListProcessing) {
        FSingleCmdRunning = false;
        return;
    }
    std::weak_ptr<bool> alive = FAlive;
    TCmdSchedulerItems *items = FDeviceCmdList->CmdSchedulerItems();
    FEndingListHard = true;
    FProcessCancel = true;
    if (items->LastSelectedItem()) {
        bool ok = false;
        items->ExecuteAllEndFunctionsFromLastSelectedItem(ok, false, false);
        if (alive.expired())
            return;
    }
    // A wish for one more exchange is dropped, since the link has just failed. The cancel flag is
    // set again because the end functions could have changed it, and it makes FinishList report a
    // failure.
    FNeedNextCycle = false;
    FProcessCancel = true;
    FinishList(false);
    FEndingListHard = false;
}

// A step goes out from the event loop, never from inside the processing of a
// reply. The call owns its copy of the request.
void TCustomRQJ2xxxComp::PostStep(const TScdRequest &aRequest)
{
    const int32_t cmd = aRequest.CmdNum;
    // Passes on only whole number parameters. For other data types -1 is sent, which the engine
    // reads as a parameter not given.
    const int32_t value = aRequest.DataType == ScdIReDt_Integer ? aRequest.Value : -1;
    // This state lets SendTxFrame accept the step later, while IsDeviceBusy still reports the
    // device as busy in the meantime.
    SetCommandEngineState(RQJ2x_cmest_IdleNextCmd);
    QMetaObject::invokeMethod(
        this,
        [this, cmd, value] {
            // Checked again because the job may have been cancelled or ended between posting and
            // running. If the component is deleted first, Qt drops the call, as this object is its
            // context.
            if (FProcessCancel || !FSimpleCmdListProcessing)
                return;
            SendStep(cmd, value);
        },
        Qt::QueuedConnection);
}

// Remembers command and value before sending, so that ProcessReply can ask for the same step
// again. The index also rises for such repeats, so it counts requests rather than list entries.
void TCustomRQJ2xxxComp::SendStep(int32_t aCmdNum, int32_t aValue)
{
    FLastStepCmd = aCmdNum;
    FLastStepValue = aValue;
    ++FSimpleCmdCmdIndex;
    SendEngineCmd(uint16_t(aCmdNum), aValue);
}

// Prepares the list and finds its first request, but sends nothing; RunStartedList does that.
// False means there is nothing to run.
bool TCustomRQJ2xxxComp::StartCmdList()
{
    TCmdSchedulerItems *items = FDeviceCmdList->CmdSchedulerItems();
    FStartedCmdListGroupID = -1;
    FLastCommendListEndStateSuccessEnd = false;
    FNeedNextCycle = false;
    FLastCmdSendedWaitEnd = false;
    FExtraExchangeInFlight = false;
    if (items->Count() == 0)
        return false;
    FDeviceCmdList->InitStart();
    if (!items->StepNextSelectedItem())
        return false;
    FStartedCmdListGroupID = items->LastGroupID();
    FSimpleCmdCmdIndex = 1;
    FNeedProcessCancel = false;
    FProcessCancel = false;
    FRetryCountAtErrorFnc = 0;
    FRetryCountAtCRCError = 0;
    // Must be set before NextRequest, because functions called from there may end the job by
    // clearing it; the test below notices that.
    FSimpleCmdListProcessing = true;
    FFirstRequest = items->NextRequest(nullptr);
    if (!FSimpleCmdListProcessing)
        return false;
    if (!FFirstRequest.Item) {
        FinishList(false);
        return false;
    }
    return true;
}

// Announces the job and sends the first request directly, not through PostStep, so that the caller
// learns at once whether it went out. Later steps are posted.
bool TCustomRQJ2xxxComp::RunStartedList(TSystemStatusDevRQJ2xxx aStatus)
{
    SetSystemStatus(aStatus);
    std::weak_ptr<bool> alive = FAlive;
    RQJ_FIRE(OnCommandListStartProcess, OnCommandListStartProcess, FDeviceCmdList->CmdSchedulerItems()->CmdStepNumber());
    RQJ_FIRE(OnCommandListProcessing, OnCommandListProcessing, FDeviceCmdList->CmdSchedulerItems()->LastSelectedItemIndex());
    if (alive.expired())
        return false;
    FLastStepCmd = FFirstRequest.CmdNum;
    FLastStepValue = FFirstRequest.DataType == ScdIReDt_Integer ? FFirstRequest.Value : -1;
    if (!SendEngineCmd(uint16_t(FLastStepCmd), FLastStepValue)) {
        if (alive.expired())
            return false;
        // A failed port or write has already ended the list through EndListWithEndFunctions. A
        // refusal for a busy engine or an empty frame has not, so the list is closed here, without
        // end functions or an outcome event.
        if (FSimpleCmdListProcessing) {
            FSimpleCmdListProcessing = false;
            FDeviceCmdList->CmdSchedulerItems()->ClearAndInitLastSItem();
        }
        SetSystemStatus(RQJ2x_st_IDLE);
        return false;
    }
    return true;
}

bool TCustomRQJ2xxxComp::RunBuiltList(TSystemStatusDevRQJ2xxx aStatus)
{
    // The step number is worked out before the start, because RunStartedList passes it to the
    // listeners with the start event.
    FDeviceCmdList->CmdSchedulerItems()->CalculateStepNumber(false);
    if (!StartCmdList()) {
        Log(QStringLiteral("Err"), QStringLiteral("Error at command list edit"));
        ReportError(RQJ2x_csErr_UnknownError);
        return false;
    }
    return RunStartedList(aStatus);
}

// Only leaves a request; the exchange under way is not broken off. ProcessReply picks it up after
// the next reply or time-out. Without a running list the call has no effect.
void TCustomRQJ2xxxComp::CancelCurrentProcess()
{
    if (FSimpleCmdListProcessing)
        FNeedProcessCancel = true;
}

// ================================================================== port faults

void TCustomRQJ2xxxComp::PortException(const QString &aComportMessage, int64_t aWinError, const QString &aWinMessage)
{
    if (!IsSerialMode())
        return;
    std::weak_ptr<bool> alive = FAlive;
    StopTimer();
    SetCommandEngineState(RQJ2x_cmest_Failed);
    Log(QStringLiteral("Err"), QStringLiteral("Exception Error: ComportMsg: %1, WinErrorCode: %2, WinMsg: %3")
                                   .arg(aComportMessage)
                                   .arg(aWinError)
                                   .arg(aWinMessage));
    SetCommandEngineState(RQJ2x_cmest_Idle);
    // Tells WriteTx, which may be the caller further up, not to start waiting for a reply.
    FComPortExceptionError = true;
    if (FImTryOpenPortProgress) {
        FErrorAtImTryOpenPort = true;
        return;
    }
    if (FSystemStatus == RQJ2x_st_DETECTING && FSimpleCmdListProcessing) {
        // The port counts as one without a logger; the search goes on.
        FCmdRxCount = 0;
        // Recorded as a missing answer, so that the step's error function treats the port just
        // like one that stayed silent.
        FLastCommandSendErrorState = RQJ2x_csErr_NoAnswerTimeOut;
        SetCommandEngineState(RQJ2x_cmest_IdleNextCmd);
        // Queued so that the reply step runs after the port has returned from its exception
        // handler. The list may have ended by then, hence the second test.
        QMetaObject::invokeMethod(this, [this] { if (FSimpleCmdListProcessing) ProcessReply(); }, Qt::QueuedConnection);
        return;
    }
    if (FSystemStatus == RQJ2x_st_DeviceConnecting) {
        ConnectionFailed();
        if (alive.expired())
            return;
    }
    EndListWithEndFunctions();
    if (alive.expired())
        return;
    SetCommandEngineState(RQJ2x_cmest_Idle);
    SetSystemStatus(RQJ2x_st_IDLE);
}

// ================================================================== waits

void TCustomRQJ2xxxComp::WaitLoop(const std::function<bool()> &aDone, int32_t aMaxMs)
{
    // Waits without blocking: the event loop keeps running, so replies, timers and user actions go
    // on meanwhile. The condition is polled every 5 ms until it holds or aMaxMs has passed.
    // Callers test the condition again, as nothing tells them which of the two happened.
    std::weak_ptr<bool> alive = FAlive;
    // Only the outermost wait clears FWaitRunning. If an inner one did so, IsDeviceBusy could
    // report a free device while the outer wait was still running.
    const bool outer = !FWaitRunning;
    FWaitRunning = true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The life test comes first, because aDone may read members of the component.
        if (alive.expired() || aDone() || clock.elapsed() >= aMaxMs)
            loop.quit();
    });
    poll.start();
    // A condition that already holds skips the loop, so no events are processed in that case.
    if (!(aDone()))
        loop.exec();
    if (!alive.expired() && outer)
        FWaitRunning = false;
}

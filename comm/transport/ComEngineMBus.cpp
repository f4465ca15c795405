// The transport engine's Modbus gateway mode: each HART frame travels in the
// gateway's function 65 over a serial port of its own, and the HART answer is
// unpacked from the gateway's reply before it is delivered.

#include "ComEngine.h"

#include "MyPLModbusSettings.h"
#include "RBT400CommandEngine.h"

#include <cstring>

// The port is configured from the settings before it is wired, and it lives apart from the
// engine's other port, so the Modbus line keeps its own parameters.
void TComEngine::CreateMBusPart()
{
    FPLModbusSettings = NewObject<TMyPLModbusSettings>(this);
    FRBTMBUSCommandEngine = NewObject<TRBT400CommandEngine>(this);
    FRBTMBUSCommandEngine->SetPLModbusSettings(FPLModbusSettings);
    FRBTMBUSCommandEngine->SetOnLogMsg(
        [this](QObject *, const QString &aClass, const QString &aMsg, int32_t) { Log(aClass, aMsg); });

    FComPortForMBusMode = new TComPort(this);
    TComPort *port = FComPortForMBusMode;
    port->BeginUpdate();
    FPLModbusSettings->ApplyToComport(port);
    port->SetEvents(TComEvents(evRxChar) | evTxEmpty);
    // Flow control by CTS, DSR and XON/XOFF stays off: Modbus bytes are binary, and 0x11 or 0x13
    // inside a frame would be taken for XON or XOFF. Toggled RTS is raised while bytes are going
    // out and dropped afterwards, as a half-duplex line needs.
    TComFlowControl flow;
    flow.SetOutCTSFlow(false);
    flow.SetOutDSRFlow(false);
    flow.SetXonXoffIn(false);
    flow.SetXonXoffOut(false);
    flow.SetControlDTR(dtrDisable);
    flow.SetControlRTS(rtsToggle);
    port->SetFlowControl(&flow);
    port->EndUpdate();
    port->SetWaitExceptionTimeout(3000);
    if (DTRChangeDisabled())
        port->SetDTR(false);
    WirePort(port);
    // Hooked up last, because the handler applies the settings to FComPortForMBusMode, which must
    // exist by then.
    FPLModbusSettings->SetOnChanged([this](QObject *) { MBusSettingsChanged(); });
}

void TComEngine::MBusSettingsChanged()
{
    FPLModbusSettings->ApplyToComport(FComPortForMBusMode);
}

// Wraps the HART request in a Modbus frame and stores that wrapped frame, not the HART bytes, in
// the transmit buffer. A retry can therefore write the buffer again without another wrapping.
// False means the frame did not go out.
bool TComEngine::MBusSend(const uint8_t *aBuffer, uint16_t aCount)
{
    if (!FComPortForMBusMode->Connected()) {
        NoPortForSend();
        return false;
    }
    SetComState(cst_TX);
    FRetryCount = 0;
    FInTransaction = true;
    QByteArray frame;
    int32_t count = 0;
    // The length byte of function 65 carries at most 255 HART bytes.
    if (!FRBTMBUSCommandEngine->SendHARTFrame(aBuffer, aCount) || !FRBTMBUSCommandEngine->GetOutgoingFrame(frame, count)
        || count <= 0 || count > ComEngineBufferSize) {
        const QString text = QStringLiteral("Get outgoing frame from CmdEngine-MBUS error!");
        Log(QStringLiteral("ERR"), text);
        SetComState(cst_FAILED);
        FireErrorBySend(text);
        return false;
    }
    // The check above limits count to 1..1024, so the narrowing to uint16_t loses nothing.
    StoreFrame(reinterpret_cast<const uint8_t *>(frame.constData()), uint16_t(count));
    return MBusWriteStored(QStringLiteral("STX"), QStringLiteral("Error: 0 byte send (@send)!"));
}

// Writes the stored Modbus frame (a first send or a retry after a time-out).
bool TComEngine::MBusWriteStored(const QString &aLogClass, const QString &aErrorBySend)
{
    // Tested again here because a retry arrives without passing through MBusSend, and the port may
    // have closed since the first write.
    if (!FComPortForMBusMode->Connected()) {
        NoPortForSend();
        return false;
    }
    LogMBusFrame(aLogClass, QStringLiteral("MBUS-OutFrame: "), FTxbuffer.data(), FTxCount);
    const int32_t written = WritePort(FComPortForMBusMode);
    // AfterWrite must run only for a write that CheckWritten accepted; on a refusal the method
    // ends here with false.
    if (!CheckWritten(written, aErrorBySend, true))
        return false;
    AfterWrite();
    return true;
}

// Takes the gateway's reply through four checks: parsing, error code, function code and unpacking.
// Each failure empties the receive count and sets the idle state before it raises FireError, so a
// handler that sends again finds the engine idle. Only a reply that passes all four reaches
// DeliverAnswer.
void TComEngine::MBusProcessAnswer()
{
    LogMBusFrame(QStringLiteral("ACK"), QStringLiteral("MBUS-InputFrame: "), FRxBuffer.data(), FRxCount);
    Log(QStringLiteral("SYS"), QStringLiteral("Processing received MBUS-frame..."));
    if (!FRBTMBUSCommandEngine->ExecuteProcessRecivedData(FRxBuffer.data(), FRxCount)) {
        Log(QStringLiteral("SYS"), QStringLiteral("Error - not successfull processing received MBUS-frame..."));
        FRxCount = 0;
        SetComState(cst_IDLE);
        // A reply that cannot be processed is reported as silence, not as a link fault, so callers
        // treat it like a missing answer.
        FireError(comf_NoAnswer, NoAnswerText);
        return;
    }
    Log(QStringLiteral("SYS"), QStringLiteral("MBUS-frame processed ok."));
    const uint16_t code = FRBTMBUSCommandEngine->ErrorAndStatus().Error;
    if (code != 0) {
        Log(QStringLiteral("ERR"), QStringLiteral("MBUS-frame received error! -> Error code: %1 ErrorMsg: %2")
                                       .arg(code)
                                       .arg(TRBT400CommandEngine::GetErrorMsgAtMBusErrorCode(uint8_t(code))));
        FRxCount = 0;
        SetComState(cst_IDLE);
        // The gateway's own HART exchange went unanswered: resent like a silent line.
        if (code == 6) {
            Log(QStringLiteral("FERR"), NoAnswerText);
            FireError(comf_NoAnswer, NoAnswerText);
        } else {
            FireError(comf_Link, QStringLiteral("MBUS-frame received error!"));
        }
        return;
    }
    // Even an error-free reply must belong to function 65, since only that one carries a HART
    // frame to unpack.
    if (FRBTMBUSCommandEngine->ReceivedModbusFunctionCode() != RBT400Fnc::HARTFrame) {
        const QString text = QStringLiteral("Error Received MBUS Function code!");
        Log(QStringLiteral("ERR"), text);
        FRxCount = 0;
        SetComState(cst_IDLE);
        FireError(comf_Link, text);
        return;
    }
    uint16_t count = 0;
    // The HART frame is unpacked into the same buffer that held the Modbus reply, so the raw reply
    // must not be read after this call.
    if (!FRBTMBUSCommandEngine->GetReceivedHARTFrame(FRxBuffer.data(), ComEngineBufferSize, count)) {
        Log(QStringLiteral("ERR"), QStringLiteral("Error unpacking HART frame from MBUS-frame!"));
        FRxCount = 0;
        SetComState(cst_IDLE);
        FireError(comf_Link, QStringLiteral("Error unpacking HARTFrame from MBUS-frame!"));
        return;
    }
    // From here the count covers the HART bytes alone; with the old Modbus length, DeliverAnswer
    // would hand on stale bytes behind them.
    FRxCount = count;
    Log(QStringLiteral("SYS"),
        QStringLiteral("Unpacking HART frame from MBUS-frame ok. Send unpacked frame to HART engine..."));
    DeliverAnswer();
}

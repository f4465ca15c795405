// The KUL702 port's Bluetooth LE link (forced Bluetooth LE mode). The link's
// discovery, connection and close are TBLEGattLink's; here are the port's transaction states around them.

#include "KUL702TComPort.h"
#include "FlagScope.h"

#include "MyTimer.h"

#include <QPointer>
#include <algorithm>
#include <cstring>
#include <limits>

// ============================================================ Bluetooth LE link

void TCustomComportKUL702::SetForcedBLEMode(bool aEnabled)
{
    if (aEnabled)
        FDevSubTypeID = 2001; // without the rules of SetDevSubTypeID
    FCommandEngine->SetSendCommandThroughBluetooth(aEnabled);
    FCommandEngine->SetCommunicationModeState(aEnabled ? kulCommMode_BTSerialPort : kulCommMode_USBSerialPort);
}

void TCustomComportKUL702::CloseForcedBLEConnection(bool aWaitDisconnect)
{
    BLECloseConnection(aWaitDisconnect);
}

bool TCustomComportKUL702::IsBLEConnected() const
{
    return FBLELink && FBLELink->IsConnected();
}

TBLECentral *TCustomComportKUL702::BluetoothLE() const
{
    return FBLELink ? FBLELink->BluetoothLE() : nullptr;
}

bool TCustomComportKUL702::BLEOpen(bool aWait)
{
    if (!FBLELink || Destroying() || IsBLEConnected() || FBLELink->IsBusy())
        return false;
    QPointer<TCustomComportKUL702> self(this);
    DoBeforeOpen();
    if (!self)
        return false;
    LogMsg(QStringLiteral("SYS"), QStringLiteral("Start opening bluetooth connect (Identifier: %1)")
                                      .arg(FBluetoothBLSettings->DeviceIdentifier()));
    return self && FBLELink->StartAttempt(aWait);
}

void TCustomComportKUL702::BLELinkResult(bool aOk)
{
    if (Destroying())
        return;
    if (aOk) {
        SetPowerState(KULPwState_Normal);
    } else {
        // A request that waited for this attempt does not go out later.
        FSendDataBytesAfterConnectOn = false;
        // A send that opens the link ends its own request (with its error).
        if (!FBLEOpeningForSend) {
            StopCommandTimer();
            FBLELink->StopDiscoveryTimer();
            SetCommandEngineState(cmest_Failed);
            FInTransaction = false;
            LogMsg(QStringLiteral("Err"), QStringLiteral("BLE not connected!"));
            SetCommandEngineState(cmest_Idle);
            QPointer<TCustomComportKUL702> self(this);
            FinishCmdList();
            if (!self)
                return;
            CloseAfterFinish();
            if (!self)
                return;
        }
    }
    NotifyOpenedSuccesfull(aOk);
}

void TCustomComportKUL702::BLEAttemptFailed(TBLEGattLinkFailure aFailure, const QString &aText, bool aCloseLink)
{
    Q_UNUSED(aFailure);
    Q_UNUSED(aText); // the link logged it
    if (aCloseLink && !BLECloseConnection(true))
        return;
    BLELinkResult(false);
}

void TCustomComportKUL702::BLEConnectingEnd(bool aConnected)
{
    const bool waiting = FSendDataBytesAfterConnectOn;
    QPointer<TCustomComportKUL702> self(this);
    BLELinkResult(aConnected);
    if (!self)
        return;
    FSendDataBytesAfterConnectOn = false;
    if (!aConnected || !waiting || FCommandEngineState != cmest_WaitConnectTo)
        return;
    if (FBluetoothBLSettings->EnabledAutoReConnect())
        BLESendAfterConnect();
    else // auto reconnect went off meanwhile: the request must not wait for ever
        BLENotConnectedEnd();
}

void TCustomComportKUL702::BLENotConnectedEnd()
{
    SetCommandEngineState(cmest_Failed);
    FInTransaction = false;
    LogMsg(QStringLiteral("Err"), QStringLiteral("BLE not connected!"));
    FailureEnd(csErr_DevicePortNotOpen);
}

void TCustomComportKUL702::BLESendRequest(bool aResend)
{
    if (FBLELink->IsUsable()) {
        BLEWrite(aResend, !aResend);
        return;
    }
    if (FBluetoothBLSettings->EnabledAutoReConnect()) {
        FSendDataBytesAfterConnectOn = true;
        FBLEWaitingIsResend = aResend;
        FInTransaction = false;
        SetCommandEngineState(cmest_WaitConnectTo);
        // An attempt under way takes the request along when it completes.
        if (FBLELink->DiscoveringIsProgress() || FBLELink->ConnectingProgressAfterDiscovery())
            return;
        QPointer<TCustomComportKUL702> self(this);
        bool started = false;
        {
            TFlagScope opening(FBLEOpeningForSend);
            started = BLEOpen(false);
        }
        if (!self || started)
            return;
        FSendDataBytesAfterConnectOn = false;
    }
    BLENotConnectedEnd();
}

void TCustomComportKUL702::BLEWrite(bool aResend, bool aResetRetries)
{
    SetCommandEngineState(cmest_Tx);
    if (aResetRetries)
        FRetryCount = 0;
    FInTransaction = true;
    DataLog(aResend ? QStringLiteral("RETRY") : QStringLiteral("STX"), QString(), FCmdTxBuffer.data(), FCmdTxCount);
    if (FBLELink->Write(QByteArray(reinterpret_cast<const char *>(FCmdTxBuffer.data()), FCmdTxCount))) {
        FLastCmdSendByteCount = FCmdTxCount;
        AfterWrite();
    } else {
        FLastCmdSendByteCount = 0;
        FailedSend(0);
    }
}

bool TCustomComportKUL702::BLESendAfterConnect()
{
    if (FCommandEngineState == cmest_Tx || FCmdTxCount == 0) {
        if (FCmdTxCount) {
            LogMsg(QStringLiteral("Err"), QStringLiteral("Device is busy!"));
            NotifyError(csErr_DeviceBusy);
        } else {
            LogMsg(QStringLiteral("Err"), QStringLiteral("The CmdTxBuffer Count=0!"));
            NotifyError(csErr_NoDataFrameToSend);
        }
        return false;
    }
    StopCommandTimer();
    ClearRxBuffer();
    FSendDataBytesAfterConnectOn = false;
    if (!FBLELink->IsUsable()) {
        BLENotConnectedEnd();
        return false;
    }
    // A resend that waited for the link keeps its retry count, so a link that
    // drops after every write still ends in "No answer!".
    BLEWrite(false, !FBLEWaitingIsResend);
    return FCommandEngineState == cmest_Wait;
}

// Notified (or read) bytes of the read characteristic. Only a reply that is
// awaited or arriving counts: in any other state a stray notification must not
// stop the timer that drives that state.
void TCustomComportKUL702::BLEReceived(const QByteArray &aBytes)
{
    if (!FCommandModeActiveProgress || (FCommandEngineState != cmest_Wait && FCommandEngineState != cmest_Rx))
        return;
    StopCommandTimer();
    if (FCommandEngineState == cmest_Wait)
        SetCommandEngineState(cmest_Rx);
    if (FCommandEngineState != cmest_Rx)
        return;
    int32_t count = int32_t(std::min<qsizetype>(aBytes.size(), CmdBufferSize));
    if (aBytes.size() > count)
        LogMsg(QStringLiteral("WARNING"), QStringLiteral("Reply longer than %1 bytes! %2 bytes dropped.")
                                              .arg(CmdBufferSize)
                                              .arg(aBytes.size() - count));
    // A reply that would overflow the buffer starts it again with the new bytes.
    if (FCmdRxCount + count > CmdBufferSize)
        FCmdRxCount = 0;
    if (count > 0) {
        std::memcpy(FCmdRxBuffer.data() + FCmdRxCount, aBytes.constData(), size_t(count));
        FCmdRxCount = uint16_t(FCmdRxCount + count);
    }
    // Re-armed after every notification: a reply ends one gap after its last part.
    ArmCommandTimer(ReplyGap());
}

bool TCustomComportKUL702::BLECloseConnection(bool aWait)
{
    if (!FBLELink)
        return false;
    FBLELink->SetCloseWaitTimeout(FTimings.BLECloseWaitTimeout);
    const bool alive = FBLELink->Close(aWait);
    return alive && !Destroying();
}

// The transport engine's Bluetooth LE mode: the modem is found by a device
// discovery, its service and characteristics are looked up, requests are
// written to the write characteristic and answers arrive as notifications of
// the read characteristic. A send on a link that is down reconnects first when
// auto reconnect is on. Discovery, connection and close are the shared link's
// (BLEGattLink.h); the engine adds its events and its waiting frame.

#include "ComEngine.h"

#include "BLECentral.h"
#include "KUL702TComPort.h"
#include "LogModel.h"
#include "MyBluetoothBLSettings.h"

#include <QPointer>

void TComEngine::CreateBLEPart()
{
    FBluetoothBLSettings = NewObject<TMyBluetoothBLSettings>(this);
    SetMakerModemGattSettings(FBluetoothBLSettings);
    FBluetoothBLSettings->SetOnChanged([this](QObject *) { BLESettingsChanged(); });

    FBLELink = new TBLEGattLink(this);
    FBLELink->ReadSettingsFrom(FBluetoothBLSettings);
    FBLELink->OnLog = [this](bool aError, const QString &aText) {
        Log(aError ? QStringLiteral("ERR") : QStringLiteral("SYS"), aText);
    };
    FBLELink->OnAttemptFailed = [this](TBLEGattLinkFailure aFailure, const QString &aText, bool aClose) {
        BLEAttemptFailed(aFailure, aText, aClose);
    };
    FBLELink->OnConnectingEnd = [this](bool aConnected) { BLEConnectingEnd(aConnected); };
    FBLELink->OnReceived = [this](const QByteArray &aBytes) { BytesArrived(aBytes); };
    FBLELink->OnLinkLost = [this] { BLEDisconnected(); };
    FBLELink->OnClosed = [this] {
        FireMessage(QStringLiteral("Close BLE connect (ID: ") + FBluetoothBLSettings->DeviceIdentifier() + QLatin1Char(')'));
        FireDisconnected();
    };
}

// The modem port names the same device as the engine.
void TComEngine::BLESettingsChanged()
{
    if (FComPort && FComPort->BluetoothBLSettings())
        FComPort->BluetoothBLSettings()->SetDeviceIdentifier(FBluetoothBLSettings->DeviceIdentifier());
}

bool TComEngine::BLEConnected() const
{
    return FBLELink && FBLELink->IsConnected();
}

// Switching the notification on is asked on every use: the stack answers at
// once when it is already on.
bool TComEngine::BLELinkUsable()
{
    return FBLELink->IsUsable();
}

// ================================================================== opening

// Nothing while the link is up or an attempt (or a close) runs: a frame that
// waits is sent when the running attempt completes.
void TComEngine::BLEOpen(bool aWait)
{
    if (BLEConnected() || FBLELink->IsBusy())
        return;
    if (const TNotifyEvent handler = FOnStartConnectingEvent)
        handler(this);
    const QString id = FBluetoothBLSettings->DeviceIdentifier();
    Log(QStringLiteral("SYS"), QStringLiteral("Start opening bluetooth connect (Identifier: ") + id + QLatin1Char(')'));
    FireMessage(QStringLiteral("Start opening BLE connect (ID: ") + id + QLatin1Char(')'));
    FBLELink->StartAttempt(aWait);
}

void TComEngine::BLEAttemptFailed(TBLEGattLinkFailure aFailure, const QString &aText, bool aClose)
{
    QString errorText;
    switch (aFailure) {
    case blfCancelException:
    case blfCancelNotEnded:
    case blfTimerState:
    case blfAbandoned:
        // No OnError of its own: a frame that waited for the link gets its outcome.
        BLEFailPendingSend();
        FireConnectingEnd(false);
        return;
    case blfNoDevices: errorText = QStringLiteral("Not found Bluetooth BLE devices!"); break;
    case blfDeviceNotFound: errorText = QStringLiteral("Not found selected Bluetooth BLE device!"); break;
    case blfServiceMissing: errorText = QStringLiteral("Selected service is nil!"); break;
    case blfCharacteristicMissing: errorText = QStringLiteral("Error read \"Characteristic\" obj."); break;
    default: errorText = aText; break;
    }
    const bool framePending = FSendDataBytesAfterConnectOn;
    FSendDataBytesAfterConnectOn = false;
    if (aClose) {
        QPointer<TComEngine> self(this);
        Close();
        if (!self)
            return;
    }
    if (framePending) // OnError below is the outcome of the frame that waited
        FInTransaction = false;
    FireError(comf_Link, errorText);
    FireConnectingEnd(false);
}

void TComEngine::BLEFailPendingSend()
{
    if (!FSendDataBytesAfterConnectOn)
        return;
    FSendDataBytesAfterConnectOn = false;
    BLENotConnected();
}

void TComEngine::BLEConnectingEnd(bool aConnected)
{
    const QString id = FBluetoothBLSettings->DeviceIdentifier();
    FireMessage((aConnected ? QStringLiteral("Connected (") : QStringLiteral("Disconnected (")) + id + QLatin1Char(')'));
    const bool framePending = FSendDataBytesAfterConnectOn;
    const bool sendNow = framePending && aConnected && FBluetoothBLSettings->EnabledAutoReConnect();
    FSendDataBytesAfterConnectOn = false;
    FireConnectingEnd(aConnected);
    if (sendNow)
        BLESendStoredAfterConnect();
    else if (framePending) // the frame that waited for this link gets its outcome
        BLENotConnected();
}

// ================================================================== closing

void TComEngine::BLEClose()
{
    FBLELink->Close(true);
}

void TComEngine::BLEDisconnected()
{
    // The link dropped under a running exchange: no answer can come over it.
    const bool pending = ExchangePending();
    QPointer<TComEngine> self(this);
    Close();
    if (self && pending)
        BLENotConnected();
}


// ================================================================== sending

void TComEngine::BLENotConnected()
{
    SetComState(cst_FAILED);
    FInTransaction = false;
    Log(QStringLiteral("ERR"), QStringLiteral("Not connected Bluetooth BLE device!"));
    SetComState(cst_IDLE);
    FireError(comf_Link, QStringLiteral("Not connected Bluetooth BLE device"));
}

// The frame waits in the transmit buffer while the link is opened; the
// connection's end sends it or gives its outcome.
void TComEngine::BLEQueueForReconnect()
{
    FSendDataBytesAfterConnectOn = true;
    QPointer<TComEngine> self(this);
    Open(true);
    if (!self)
        return;
    // Open did not start an attempt (a link that is up but unusable, or one
    // being closed): the frame cannot go out.
    if (FSendDataBytesAfterConnectOn && !FBLELink->DiscoveringIsProgress()
        && !FBLELink->ConnectingProgressAfterDiscovery()) {
        FSendDataBytesAfterConnectOn = false;
        BLENotConnected();
    }
}

bool TComEngine::BLEWriteStored(const QString &aErrorBySend)
{
    if (FBLELink->Write(QByteArray(reinterpret_cast<const char *>(FTxbuffer.data()), FTxCount))) {
        Fcount_by_sended_byte = FTxCount;
        AfterWrite();
        return true;
    }
    Fcount_by_sended_byte = 0;
    FErrorFlagByErrorSend = true;
    Log(QStringLiteral("ERR"),
        QStringLiteral("Failed to send bytes of data! Send byte: ") + QStringLiteral("%1/%2").arg(0).arg(FTxCount));
    SetComState(cst_FAILED);
    FireErrorBySend(aErrorBySend);
    return false;
}

bool TComEngine::BLESend(const uint8_t *aBuffer, uint16_t aCount)
{
    if (BLELinkUsable()) {
        SetComState(cst_TX);
        FRetryCount = 0;
        FInTransaction = true;
        StoreFrame(aBuffer, aCount);
        LogTx(QStringLiteral("STX"), FTxbuffer.data(), FTxCount);
        return BLEWriteStored(QStringLiteral("Error: 0 byte send (@send)!"));
    }
    if (FBluetoothBLSettings->EnabledAutoReConnect()) {
        StoreFrame(aBuffer, aCount);
        BLEQueueForReconnect();
        return true;
    }
    BLENotConnected();
    return false;
}

void TComEngine::BLERetry()
{
    if (BLELinkUsable()) {
        LogTx(QStringLiteral("RETRY"), FTxbuffer.data(), FTxCount);
        BLEWriteStored(QStringLiteral("Error: 0 byte send (@resend)!"));
        return;
    }
    if (FBluetoothBLSettings->EnabledAutoReConnect()) {
        BLEQueueForReconnect();
        return;
    }
    BLENotConnected();
}

bool TComEngine::BLEReSend()
{
    if (BLELinkUsable()) {
        SetComState(cst_TX);
        FRetryCount = 0;
        FInTransaction = true;
        ++FReSendLastFrameNum;
        Log(QStringLiteral("RETRY"), QStringLiteral("Resend Last frame (Retry num: %1):").arg(FReSendLastFrameNum));
        LogTx(QStringLiteral("STX"), FTxbuffer.data(), FTxCount);
        return BLEWriteStored(QStringLiteral("Error: 0 byte send (@send)!"));
    }
    if (FBluetoothBLSettings->EnabledAutoReConnect()) {
        // Counted like any resend, so that a caller's resend limit still ends it.
        ++FReSendLastFrameNum;
        BLEQueueForReconnect();
        return true;
    }
    BLENotConnected();
    return false;
}

void TComEngine::BLESendStoredAfterConnect()
{
    if (FComState == cst_TX) {
        SetComState(cst_FAILED);
        FireErrorBySend(QStringLiteral("Error: TX state active!"));
        return;
    }
    if (FTxCount == 0) {
        SetComState(cst_FAILED);
        Log(QStringLiteral("ERR"), QStringLiteral("Error: The buffer Count=0! "));
        SetComState(cst_IDLE);
        FireErrorBySend(QStringLiteral("0 bytes send is impossible!"));
        return;
    }
    StopShadowAndDrop();
    StopTimer();
    ClearRxBuffer();
    FSendDataBytesAfterConnectOn = false;
    if (!BLELinkUsable()) {
        BLENotConnected();
        return;
    }
    SetComState(cst_TX);
    FRetryCount = 0;
    FInTransaction = true;
    LogTx(QStringLiteral("STX"), FTxbuffer.data(), FTxCount);
    BLEWriteStored(QStringLiteral("Error: 0 byte send (@send)!"));
}

// The reader component over Bluetooth LE. Discovery, pairing check, services,
// characteristics, notification and the close are the shared GATT link's
// (BLEGattLink.h); the component maps its outcomes onto its own error codes,
// feeds the notified bytes into its receive path and runs the connect list
// once the link is up.

#include "RQJ2xxxComp.h"

#include "MyBluetoothBLSettings.h"
#include "RQJ2xxxCommandEngine.h"

// Registered links hear an event before the component's own handler, which is tested because it
// may be unset. __VA_OPT__ drops the comma for events without arguments. A handler can end the
// component's life, which is why ConnectBLE and others take a weak copy of FAlive beforehand and
// test it after firing.
#define RQJ_FIRE(LinkField, Own, ...)                                                                                 \
    do {                                                                                                              \
        FEventLinkList.Deliver(&TEventLinkRQJ2xxx::LinkField, static_cast<QObject *>(this) __VA_OPT__(, ) __VA_ARGS__); \
        if (Own)                                                                                                      \
            Own(this __VA_OPT__(, ) __VA_ARGS__);                                                                     \
    } while (false)

// The settings come first because the link reads them; the callbacks then route the link's
// outcomes into methods of this component.
void TCustomRQJ2xxxComp::CreateBLEPart()
{
    FBluetoothBLSettings = NewObject<TMyBluetoothBLSettings>(this);
    SetMakerModemGattSettings(FBluetoothBLSettings);

    FBLELink = new TBLEGattLink(this);
    FBLELink->SetCloseWaitTimeout(BLEDisconnectWaitTime);
    FBLELink->ReadSettingsFrom(FBluetoothBLSettings);
    FBLELink->OnLog = [this](bool aError, const QString &aText) {
        Log(aError ? QStringLiteral("Err") : QStringLiteral("SYS"), aText);
    };
    FBLELink->OnAttemptFailed = [this](TBLEGattLinkFailure aFailure, const QString &aText, bool aClose) {
        BLEAttemptFailed(aFailure, aText, aClose);
    };
    FBLELink->OnConnectingEnd = [this](bool aConnected) { BLEConnectingEnd(aConnected); };
    FBLELink->OnReceived = [this](const QByteArray &aBytes) { BLEReceived(aBytes); };
    // A link dropped by the device takes the full Disconnect path, so a running step list is ended
    // and the connected state is cleared just as with a disconnect asked for by the caller.
    FBLELink->OnLinkLost = [this] {
        Log(QStringLiteral("BLEDisC"), QStringLiteral("Received Device disconnected event..."));
        Disconnect();
    };
    FBLELink->OnClosed = [this] {
        Log(QStringLiteral("SYS"), QStringLiteral("Close BLE connect (ID: ") + FBluetoothBLSettings->DeviceIdentifier() + QLatin1Char(')'));
    };
}

// Switching the notification on is asked on every use: the stack answers at
// once when it is on already.
bool TCustomRQJ2xxxComp::BLELinkUsable()
{
    return FBLELink && FBLELink->IsUsable();
}

// Waits for the link attempt to finish and then decides by the link's own state. The result comes
// in through BLEAttemptFailed or BLEConnectingEnd, both of which clear FBLEAttemptRunning and so
// release the wait. An empty name keeps the identifier set earlier.
void TCustomRQJ2xxxComp::ConnectBLE(const QString &aName)
{
    std::weak_ptr<bool> alive = FAlive;
    Log(QStringLiteral("SYS"), QStringLiteral("Start connecting BLE..."));
    FDeviceConnectedFailed = false;
    if (!aName.isEmpty())
        FBluetoothBLSettings->SetDeviceIdentifier(aName);
    const QString id = FBluetoothBLSettings->DeviceIdentifier();
    if (id.isEmpty()) {
        Log(QStringLiteral("Err"), QStringLiteral("Entered parameter value is empty"));
        // ConnectionFailed clears FDeviceConnected first, so ConnectingEnd just logs and sends no
        // OnDisconnected; Disconnect then acts when the link is still up or busy.
        ConnectionFailed();
        ConnectingEnd();
        Disconnect();
        if (alive.expired())
            return;
        ReportError(RQJ2x_csErr_UnknownError);
        return;
    }
    if (!FBLELink->IsConnected() && !FBLELink->DiscoveringIsProgress()) {
        RQJ_FIRE(OnBLEStartConnecting, OnBLEStartConnecting);
        if (alive.expired())
            return;
        Log(QStringLiteral("SYS"), QStringLiteral("Start opening bluetooth connect (Identifier: ") + id + QLatin1Char(')'));
        // Set before the start, so that an outcome reported from inside StartAttempt clears it and
        // the wait ends at once.
        FBLEAttemptRunning = true;
        // The wait has a limit of its own: a maximum discovery time of 10000 ms gives 10000 * 2 +
        // 10000 = 30000 ms before the attempt is closed from here.
        if (FBLELink->StartAttempt(false)) {
            // Until the link is set up or the attempt failed.
            WaitLoop([this] { return !FBLEAttemptRunning; },
                     int32_t(FBluetoothBLSettings->MaxDiscoveryTimeInMiliSec()) * 2 + 10000);
            if (alive.expired())
                return;
            if (FBLEAttemptRunning) { // the backstop ran out
                FBLEAttemptRunning = false;
                FBLELink->Close(false);
                if (alive.expired())
                    return;
            }
        } else {
            FBLEAttemptRunning = false;
        }
    }
    if (!FBLELink->IsConnected()) {
        Log(QStringLiteral("Err"), QStringLiteral("Not connected Bluetooth BLE device!"));
        ConnectionFailed();
        ConnectingEnd();
        Disconnect();
        if (alive.expired())
            return;
        ReportError(RQJ2x_csErr_BLE_Error_NotConnectedBLEDevices);
        return;
    }
    // FDeviceConnected may still be set from before the link went down. The connect list is not
    // run again then; a waiting frame goes out if the engine is idle.
    if (FDeviceConnected) {
        // The link came back for a frame that waited for it.
        if (FSendDataBytesAfterConnectOn) {
            // Cleared before sending, so one reconnect sends the frame once.
            FSendDataBytesAfterConnectOn = false;
            if (FCommandEngineState == RQJ2x_cmest_IdleNextCmd || FCommandEngineState == RQJ2x_cmest_Idle)
                SendTxFrame();
        }
        return;
    }
    StartConnectList(false);
}

// Turns a link failure into the component's error code. Cases that leave the error at its start
// value skip ReportError, yet OnBLEEndConnceting with false still follows for them.
void TCustomRQJ2xxxComp::BLEAttemptFailed(TBLEGattLinkFailure aFailure, const QString &aText, bool aClose)
{
    Q_UNUSED(aText); // the link logged it
    std::weak_ptr<bool> alive = FAlive;
    FBLEAttemptRunning = false;
    TRQJ2xxxCommandSendError error = RQJ2x_csErr_NoErrorCmdSuccessfull;
    switch (aFailure) {
    case blfNotPaired: error = RQJ2x_csErr_BLE_Error_DevNotPaired; break;
    case blfServicesNotStartable: error = RQJ2x_csErr_BLE_Error_StartDiscoveryError; break;
    case blfDeviceNotFound: error = RQJ2x_csErr_BLE_Error_SelectedBLENotFound; break;
    case blfNoDevices: error = RQJ2x_csErr_BLE_Error_NotFoundBLEDevices; break;
    case blfReadNotify: error = RQJ2x_csErr_BLE_Error_ReadCharasteristicError; break;
    case blfWriteNotify: error = RQJ2x_csErr_BLE_Error_WriteCharasteristicError; break;
    case blfCharacteristicMissing: error = RQJ2x_csErr_BLE_Error_CharacteristicObjIsNil; break;
    case blfServiceMissing: error = RQJ2x_csErr_BLE_Error_SelectedServicesIsNil; break;
    case blfNoServices: error = RQJ2x_csErr_BLE_Error_NotFoundBLEServices; break;
    case blfDiscoveryNotStarted:
        Log(QStringLiteral("Err"), QStringLiteral("Start BLE discovery error!"));
        break;
    case blfDiscoveryException:
        Log(QStringLiteral("Err"), QStringLiteral("Start BLE discovery error! - Not found bluetooth device!"));
        break;
    case blfCancelException:
    case blfCancelNotEnded:
    case blfTimerState:
    case blfAbandoned: break;
    }
    if (error != RQJ2x_csErr_NoErrorCmdSuccessfull)
        ReportError(error);
    if (alive.expired())
        return;
    // A close already under way is left to finish rather than started a second time from a failure
    // callback.
    if (aClose && !FBLELink->Closing()) {
        FBLELink->Close(false);
        if (alive.expired())
            return;
    }
    RQJ_FIRE(OnBLEEndConnceting, OnBLEEndConnceting, false, FBluetoothBLSettings->DeviceIdentifier());
}

// The link being up does not yet make the reader connected: FDeviceConnected is set later by the
// connect list, once a logger has shown its presence.
void TCustomRQJ2xxxComp::BLEConnectingEnd(bool aConnected)
{
    const QString id = FBluetoothBLSettings->DeviceIdentifier();
    FBLEAttemptRunning = false;
    Log(QStringLiteral("SYS"), (aConnected ? QStringLiteral("Connected (") : QStringLiteral("Disconnected (")) + id + QLatin1Char(')'));
    RQJ_FIRE(OnBLEEndConnceting, OnBLEEndConnceting, aConnected, id);
}

// Cancels a discovery, drops an attempt, switches the notification off and
// disconnects, waiting up to 3000 ms for the device to report the link down.
void TCustomRQJ2xxxComp::BLEDisconnect()
{
    std::weak_ptr<bool> alive = FAlive;
    RQJ_FIRE(OnBLEStartDisconnecting, OnBLEStartDisconnecting);
    if (alive.expired())
        return;
    // Close(true) waits, and this may run inside another wait. The outermost caller alone resets
    // FWaitRunning, so an inner disconnect does not clear it too early.
    const bool outer = !FWaitRunning;
    FWaitRunning = true;
    FBLELink->Close(true);
    if (alive.expired())
        return;
    if (outer)
        FWaitRunning = false;
    FBLEAttemptRunning = false;
    const bool wasConnecting = FDeviceConnectingProgress;
    ConnectingEnd();
    // ConnectEnd clears this flag when the connect list ends. If it is still set here, the end
    // event is owed and goes out with false and an empty name.
    if (wasConnecting) {
        FDeviceConnectingProgress = false;
        RQJ_FIRE(OnEndConnecting, OnDeviceEndConnecting, false, QString());
    }
}

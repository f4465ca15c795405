#pragma once

#include <QObject>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>

class TBLECentral;
class TBLEDevice;
class TBLEGattCharacteristic;
class TBLEGattService;
class TMyBluetoothBLSettings;
class TMyTimer;

// What the discovery timer of a link waits for.
enum TBLEDiscoveryState : int32_t {
    tBLEDisSt_Idle = 0,
    tBLEDisSt_WaitDiscoveryEnd = 1,
    tBLEDisSt_WaitCancelEnd = 2
};

// What the owner's settings tell the link; read afresh at every step.
struct TBLEGattLinkSettings
{
    QString DeviceIdentifier;
    QUuid SelectedServiceUUID;
    QUuid ReadCharacteristicUUID;
    QUuid WriteCharacteristicUUID;
    uint32_t MaxDiscoveryTimeInMiliSec = 2500;
    bool EnabledServiceFilter = false;
};

// Points a settings holder at the maker's Bluetooth LE modem: its service and its
// two characteristics, a discovery of 2.5 s, no device chosen yet, no service filter.
void SetMakerModemGattSettings(TMyBluetoothBLSettings *aSettings);

// Why a connection attempt ended without a link.
enum TBLEGattLinkFailure : int32_t {
    blfDiscoveryNotStarted,   // "Start discovery error!"
    blfDiscoveryException,    // "Start discovery error! - Not found bluetooth device!"
    blfCancelException,       // "Cancel Discovery except!"
    blfCancelNotEnded,        // "Error, not success end discovery cancel!"
    blfTimerState,            // "Not possible case state!"
    blfNoDevices,             // "Not found Bluetooth BLE devices! Devices count: 0!"
    blfDeviceNotFound,        // "Not found selected Bluetooth BLE device! (Identifier: ...)"
    blfNotPaired,             // "Selected Bluetooth BLE device is not paired!"
    blfServicesNotStartable,  // "Start discover services Selected Bluetooth BLE device is not possible!"
    blfNoServices,            // "Not found BLE services! Services count: 0!"
    blfServiceMissing,        // "Selected service is nil! (Service id: ...)"
    blfCharacteristicMissing, // "Error read \"Characteristic\" obj. ..."
    blfReadNotify,            // "Error \"Read Characteristic\" notify. Notify error!"
    blfWriteNotify,           // "Error \"Write Characteristic\" notify. Notify error!"
    blfAbandoned              // Close dropped the attempt (no text)
};

// The Bluetooth LE link to a modem that the transport engine and the modem port
// both use: a device discovery bounded by a timer (cancelled after the discovery
// time, given up after the same time again), the device picked by its identifier,
// its services discovered, the modem service and its read (notify) and write
// characteristics taken, the notification switched on; then writes of request
// frames and the notified answer bytes; and the close that waits for the device
// to report the link down.
//
// The link logs its own lines and keeps its own state; what an owner does about
// an outcome (events, errors, a waiting request) is in its hooks. Everything
// runs on the GUI thread; the component's events arrive from the event loop. A
// hook may destroy the owner (and with it the link): the link does not touch
// itself after a hook that did.
class TBLEGattLink : public QObject
{
    Q_OBJECT
public:
    explicit TBLEGattLink(QObject *AOwner = nullptr);
    ~TBLEGattLink() override; // no hook runs from here on

    // --- wiring by the owner
    std::function<TBLEGattLinkSettings()> Settings;
    // Settings read from the owner's holder at every step.
    void ReadSettingsFrom(const TMyBluetoothBLSettings *aSettings);
    // A log line: aError for the error class, otherwise the system class.
    std::function<void(bool aError, const QString &aText)> OnLog;
    // An attempt ended without a link. The line (aText) is logged and the
    // attempt's flags are cleared; with aCloseLink the owner closes the link.
    std::function<void(TBLEGattLinkFailure aFailure, const QString &aText, bool aCloseLink)> OnAttemptFailed;
    // The attempt got through the services: aConnected tells whether the device
    // still reports the link up.
    std::function<void(bool aConnected)> OnConnectingEnd;
    // Bytes of the read characteristic (a notification or a read with status 0).
    std::function<void(const QByteArray &aBytes)> OnReceived;
    // The device dropped a link that was up, outside a close.
    std::function<void()> OnLinkLost;
    // A close ended a link that was up (after its log line).
    std::function<void()> OnClosed;
    // How the service's UUID is named in the missing-service line.
    QString ServiceIdCaption = QStringLiteral("Service id");

    // --- state
    TBLECentral *BluetoothLE() const { return FBluetoothLE; }
    TBLEDevice *SelectedDev() const { return FSelectedDev; }
    TBLEGattService *SelectedDevService() const { return FSelectedDevService; }
    TBLEGattCharacteristic *ReadCharacteristic() const { return FReadCharacteristic; }
    TBLEGattCharacteristic *WriteCharacteristic() const { return FWriteCharacteristic; }
    bool DiscoveringIsProgress() const { return FDiscoveringIsProgress; }
    bool ConnectingProgressAfterDiscovery() const { return FConnectiongProgressAfterDiscovery; }
    bool Closing() const { return FClosing; }
    TBLEDiscoveryState DiscoveryTimerState() const { return FDiscoveryTimerState; }
    // How long Close waits for the device to report the link down.
    int32_t CloseWaitTimeout() const { return FCloseWaitTimeout; }
    void SetCloseWaitTimeout(int32_t Value) { FCloseWaitTimeout = Value; }

    // The link was completed and the selected device reports it up.
    bool IsConnected() const;
    // Connected with the service and both characteristics, the write one
    // writable; switches the read characteristic's notification on (the
    // component answers at once when it is on already).
    bool IsUsable();
    // A discovery, a connection or a close runs: no new attempt now.
    bool IsBusy() const { return FDiscoveringIsProgress || FConnectiongProgressAfterDiscovery || FClosing; }

    // Enables the component and starts the discovery of an attempt; false (after
    // OnAttemptFailed) when it could not start. With aWait the event loop runs
    // until the device discovery has ended; the caller checks afterwards that it
    // still exists.
    bool StartAttempt(bool aWait);
    // Writes a frame to the write characteristic.
    bool Write(const QByteArray &aFrame);
    // Cancels a discovery, drops an attempt (OnAttemptFailed blfAbandoned),
    // switches the notification off and disconnects; with aWait the event loop
    // runs until the device reports the link down, at most CloseWaitTimeout.
    // False when the link was destroyed meanwhile. Does nothing while a close runs.
    bool Close(bool aWait);
    void StopDiscoveryTimer();

private:
    TBLEGattLinkSettings CurrentSettings() const;
    void Log(bool aError, const QString &aText);
    bool StartDiscovery();
    void ClearSelection();
    // Logs the line, clears the attempt and reports it.
    void Fail(TBLEGattLinkFailure aFailure, const QString &aText, bool aCloseLink);
    void DiscoveryTimerExpired();
    void EndDiscoverDevices(const QList<TBLEDevice *> &aDevices);
    void EndDiscoverServices(TBLEDevice *aDevice, const QList<TBLEGattService *> &aServices);
    void CharacteristicRead(TBLEGattCharacteristic *aCharacteristic, int32_t aGattStatus);
    void Disconnected(TBLEDevice *aDevice);

    TBLECentral *FBluetoothLE = nullptr; // child
    TBLEDevice *FSelectedDev = nullptr;
    TBLEGattService *FSelectedDevService = nullptr;
    TBLEGattCharacteristic *FReadCharacteristic = nullptr;
    TBLEGattCharacteristic *FWriteCharacteristic = nullptr;
    bool FDiscoveringIsProgress = false;
    bool FConnectiongProgressAfterDiscovery = false;
    bool FBLEDeviceIsConnected = false;
    TMyTimer *FDiscoveryTimer = nullptr; // child
    TBLEDiscoveryState FDiscoveryTimerState = tBLEDisSt_Idle;
    int32_t FCloseWaitTimeout = 3000;
    bool FClosing = false;
};

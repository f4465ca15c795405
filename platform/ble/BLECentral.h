#pragma once

#include "BLEBackend.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class TBLECentral;
class TBLEDevice;
class TBLEGattService;

// One characteristic of a discovered service. Value holds the bytes of the last
// read or notification (set right before the event that reports them) or what
// the caller put there to write.
class TBLEGattCharacteristic
{
public:
    TBLEGattService *Service() const { return FService; }
    QBluetoothUuid UUID() const { return FUUID; }
    TBLECharProperties Properties() const { return FProperties; }
    bool HasProperty(TBLECharProperty p) const { return (FProperties & p) != 0; }
    QByteArray Value() const { return FValue; }
    void SetValue(const QByteArray &Value) { FValue = Value; }
    // Notification switched on through this central (cleared when the link drops).
    bool IsNotifying() const { return FNotifying; }

private:
    friend class TBLECentral;
    TBLEGattCharacteristic(TBLEGattService *service, const QBluetoothUuid &uuid)
        : FService(service), FUUID(uuid) {}

    TBLEGattService *FService;
    QBluetoothUuid FUUID;
    TBLECharProperties FProperties = 0;
    QByteArray FValue;
    bool FNotifying = false;
};

class TBLEGattService
{
public:
    TBLEDevice *Device() const { return FDevice; }
    QBluetoothUuid UUID() const { return FUUID; }
    // In the device's order, as of the last service discovery.
    const QList<TBLEGattCharacteristic *> &Characteristics() const { return FCharacteristics; }
    // The first characteristic with the UUID; null when there is none.
    TBLEGattCharacteristic *GetCharacteristic(const QUuid &uuid) const;

private:
    friend class TBLECentral;
    TBLEGattService(TBLEDevice *device, const QBluetoothUuid &uuid) : FDevice(device), FUUID(uuid) {}

    TBLEDevice *FDevice;
    QBluetoothUuid FUUID;
    QList<TBLEGattCharacteristic *> FCharacteristics;
    std::vector<std::unique_ptr<TBLEGattCharacteristic>> FStore; // every one ever made
};

// A device seen by a discovery. The central keeps it, and every service and
// characteristic ever reported for it, until the central is destroyed, so
// callers may hold the pointers.
class TBLEDevice
{
public:
    TBLECentral *Central() const { return FCentral; }
    QString Identifier() const { return FIdentifier; }
    QString DeviceName() const { return FName; } // empty when the device sends none
    int16_t Rssi() const { return FRssi; }
    QList<QBluetoothUuid> AdvertisedServiceUUIDs() const { return FAdvertisedServices; }
    bool IsPaired() const { return FPaired; }
    // The link is up; stays true after Disconnect until OnDisconnect is delivered.
    bool IsConnected() const { return FLink == lkConnected; }
    // As of the last service discovery (empty after a failed one).
    const QList<TBLEGattService *> &Services() const { return FServices; }
    // The first service with the UUID; null when there is none.
    TBLEGattService *GetService(const QUuid &uuid) const;

private:
    friend class TBLECentral;
    enum TLink { lkDisconnected, lkConnecting, lkConnected };
    TBLEDevice(TBLECentral *central, const QString &id) : FCentral(central), FIdentifier(id) {}

    TBLECentral *FCentral;
    QString FIdentifier;
    QString FName;
    int16_t FRssi = 0;
    QList<QBluetoothUuid> FAdvertisedServices;
    bool FPaired = false;
    TLink FLink = lkDisconnected;
    bool FServicesAfterConnect = false; // DiscoverServices waits for the link
    bool FServicesRunning = false;
    QList<TBLEGattService *> FServices;
    std::vector<std::unique_ptr<TBLEGattService>> FStore;
};

using TBLEDeviceList = QList<TBLEDevice *>;
using TBLEServiceList = QList<TBLEGattService *>;
using TBLEDeviceEvent = std::function<void(QObject *Sender, TBLEDevice *aDevice)>;
using TBLEDiscoveryEndEvent = std::function<void(QObject *Sender, const TBLEDeviceList &aDeviceList)>;
using TBLEServicesEvent =
    std::function<void(QObject *Sender, TBLEDevice *aDevice, const TBLEServiceList &aServiceList)>;
using TBLECharacteristicEvent = std::function<void(
    QObject *Sender, TBLEGattCharacteristic *aCharacteristic, TBLEGattStatus aGattStatus)>;
using TBLEErrorEvent = std::function<void(QObject *Sender, TBLEDevice *aDevice, TBLEError aError,
                                          const QString &aMessage)>;

// The Bluetooth LE central of the program: device discovery, links, GATT services,
// characteristic read, write and notify. Everything runs on the GUI thread; every
// event is delivered from the event loop, never from inside a call, and each
// request a call accepted ends with its event:
//   DiscoverDevices        -> OnDeviceFound per new device, then one OnEndDiscoverDevices
//                             (also after CancelDiscovery, with the devices found so far)
//   Connect                -> OnConnected, or OnError (bleErrConnect)
//   DiscoverServices       -> one OnEndDiscoverServices (empty list on any failure,
//                             after an OnError)
//   ReadCharacteristic     -> OnCharacteristicRead with the read's status
//   a notification         -> OnCharacteristicRead with gsSuccess
//   WriteCharacteristic    -> OnCharacteristicWrite
//   Disconnect, a lost link -> OnDisconnect (only for a link that was up)
// Without an adapter the central stays disabled, LastError says why, and every
// request answers false.
class TBLECentral : public QObject
{
    Q_OBJECT
public:
    explicit TBLECentral(QObject *AOwner = nullptr);
    ~TBLECentral() override; // no event is delivered after destruction

    // Replaces the stack (tests pass a fake); refused (false) while a discovery
    // runs or a device is linked.
    bool SetBackend(std::unique_ptr<TBLEBackend> backend);
    TBLEBackend *Backend() const { return FBackend.get(); }
    // Where new centrals get their stack from; null restores the Qt Bluetooth one.
    using TBackendFactory = std::function<std::unique_ptr<TBLEBackend>()>;
    static void SetBackendFactory(TBackendFactory factory);

    bool Enabled() const { return FEnabled; }
    // Enabling checks the adapter: without one the central stays disabled, sets
    // LastError and reports OnError. Disabling refuses new requests; links stay.
    void SetEnabled(bool Value);
    TBLEError LastError() const { return FLastError; }
    QString LastErrorText() const { return FLastErrorText; }

    // --- discovery
    // Refused while a discovery (or its cancellation) runs. With a filter, only
    // devices advertising one of its services are reported and remembered. The
    // stack ends the discovery after aTimeoutMs; should it not end or not answer a
    // cancellation, the central ends it three timeouts later (OnError first).
    bool DiscoverDevices(uint32_t aTimeoutMs, const QList<QBluetoothUuid> &aServiceFilter = {});
    bool CancelDiscovery();
    bool IsDiscovering() const { return FDiscovering; }
    // Every device any discovery reported, in order of first sight.
    TBLEDeviceList DiscoveredDevices() const;
    TBLEDevice *FindDevice(const QString &aIdentifier) const; // exact match

    // --- links
    bool Connect(TBLEDevice *aDevice);
    // False for a device without link; a connection attempt is dropped silently.
    bool Disconnect(TBLEDevice *aDevice);
    // Connects first when needed. Refused while one runs for the device.
    bool DiscoverServices(TBLEDevice *aDevice);

    // --- characteristics (the device must be connected)
    bool ReadCharacteristic(TBLEGattCharacteristic *aCharacteristic);
    // Writes Value(); the mode must be one the characteristic offers.
    bool WriteCharacteristic(TBLEGattCharacteristic *aCharacteristic, TBLEWriteMode aMode = wmAuto);
    // Switching on needs Notify or Indicate; asking for the state the
    // characteristic is already in answers true without a request.
    bool SetCharacteristicNotification(TBLEGattCharacteristic *aCharacteristic, bool aEnable);

    // --- events
    const TBLEDeviceEvent &OnDeviceFound() const { return FOnDeviceFound; }
    void SetOnDeviceFound(TBLEDeviceEvent v) { FOnDeviceFound = std::move(v); }
    const TBLEDiscoveryEndEvent &OnEndDiscoverDevices() const { return FOnEndDiscoverDevices; }
    void SetOnEndDiscoverDevices(TBLEDiscoveryEndEvent v) { FOnEndDiscoverDevices = std::move(v); }
    const TBLEDeviceEvent &OnConnected() const { return FOnConnected; }
    void SetOnConnected(TBLEDeviceEvent v) { FOnConnected = std::move(v); }
    const TBLEDeviceEvent &OnDisconnect() const { return FOnDisconnect; }
    void SetOnDisconnect(TBLEDeviceEvent v) { FOnDisconnect = std::move(v); }
    const TBLEServicesEvent &OnEndDiscoverServices() const { return FOnEndDiscoverServices; }
    void SetOnEndDiscoverServices(TBLEServicesEvent v) { FOnEndDiscoverServices = std::move(v); }
    const TBLECharacteristicEvent &OnCharacteristicRead() const { return FOnCharacteristicRead; }
    void SetOnCharacteristicRead(TBLECharacteristicEvent v) { FOnCharacteristicRead = std::move(v); }
    const TBLECharacteristicEvent &OnCharacteristicWrite() const { return FOnCharacteristicWrite; }
    void SetOnCharacteristicWrite(TBLECharacteristicEvent v) { FOnCharacteristicWrite = std::move(v); }
    const TBLEErrorEvent &OnError() const { return FOnError; }
    void SetOnError(TBLEErrorEvent v) { FOnError = std::move(v); }

private:
    void InstallBackend(std::unique_ptr<TBLEBackend> backend);
    void Post(std::function<void()> fn);
    void SetError(TBLEError error, const QString &text);
    // Sends OnError; answers false when a handler destroyed the central.
    bool ReportError(TBLEDevice *device, TBLEError error, const QString &text);
    TBLEDevice *FindOrAddDevice(const QString &id);
    TBLEGattCharacteristic *FindCharacteristic(const QString &id, const QBluetoothUuid &service,
                                               const QBluetoothUuid &chr) const;
    bool StartServiceDiscovery(TBLEDevice *device);
    // Ends a service discovery of the device that cannot complete (empty list).
    bool FailServices(TBLEDevice *device, TBLEError error, const QString &text);
    void ApplyServices(TBLEDevice *device, const QList<TBLEServiceInfo> &infos);
    void EndDiscovery();

    void HandleDeviceSeen(const TBLEAdvertisement &adv);
    void HandleDiscoveryEnd();
    void HandleDiscoveryError(const QString &text);
    void HandleWatchdog();
    void HandleConnected(const QString &id);
    void HandleConnectFailed(const QString &id, const QString &text);
    void HandleDisconnected(const QString &id);
    void HandleServicesDiscovered(const QString &id, const QList<TBLEServiceInfo> &infos);
    void HandleServicesFailed(const QString &id, const QString &text);

    std::unique_ptr<TBLEBackend> FBackend;
    bool FEnabled = false;
    TBLEError FLastError = bleErrNone;
    QString FLastErrorText;

    std::vector<std::unique_ptr<TBLEDevice>> FDevices;
    bool FDiscovering = false;
    QList<QBluetoothUuid> FScanFilter;
    TBLEDeviceList FScanDevices;
    QTimer FWatchdog;

    TBLEDeviceEvent FOnDeviceFound;
    TBLEDiscoveryEndEvent FOnEndDiscoverDevices;
    TBLEDeviceEvent FOnConnected;
    TBLEDeviceEvent FOnDisconnect;
    TBLEServicesEvent FOnEndDiscoverServices;
    TBLECharacteristicEvent FOnCharacteristicRead;
    TBLECharacteristicEvent FOnCharacteristicWrite;
    TBLEErrorEvent FOnError;
};

#pragma once

#include "BLETypes.h"

#include <functional>
#include <utility>

// Calls a report handler when one is set.
template <class TReport, class... TArgs>
void ReportIfSet(const TReport &report, TArgs &&...args)
{
    if (report)
        report(std::forward<TArgs>(args)...);
}

// What TBLECentral needs of the Bluetooth LE stack. The real one runs over Qt
// Bluetooth (BlueZ); tests put a scripted fake in its place. Devices are named by
// their identifier, services and characteristics by UUID.
//
// Calls answer whether the stack took the request; the outcome comes later as a
// report. A backend may report from inside a call: the central queues every report
// and handles it from the event loop.
class TBLEBackend
{
public:
    virtual ~TBLEBackend() = default;

    // Whether an adapter is there and switched on; else fills the reason.
    virtual bool AdapterAvailable(QString &error) = 0;

    // A discovery of Bluetooth LE devices that ends by itself after timeoutMs
    // (0: runs until cancelled). Ends with OnDiscoveryEnd.
    virtual bool StartDiscovery(uint32_t timeoutMs) = 0;
    // Stops a running discovery; OnDiscoveryEnd (cancelled) follows.
    virtual bool CancelDiscovery() = 0;

    // Connect ends with OnConnected or OnConnectFailed; Disconnect with
    // OnDisconnected (which also reports a link the device dropped).
    virtual bool Connect(const QString &id) = 0;
    virtual bool Disconnect(const QString &id) = 0;
    // On a connected device; ends with OnServicesDiscovered or OnServicesFailed.
    virtual bool DiscoverServices(const QString &id) = 0;

    virtual bool ReadCharacteristic(const QString &id, const QBluetoothUuid &service,
                                    const QBluetoothUuid &characteristic) = 0;
    // mode is never wmAuto here. Ends with OnCharacteristicWritten.
    virtual bool WriteCharacteristic(const QString &id, const QBluetoothUuid &service,
                                     const QBluetoothUuid &characteristic,
                                     const QByteArray &value, TBLEWriteMode mode) = 0;
    // Writes the client configuration (notify, or indicate when the characteristic
    // only indicates); a later refusal comes as OnNotificationFailed.
    virtual bool SetNotification(const QString &id, const QBluetoothUuid &service,
                                 const QBluetoothUuid &characteristic, bool enable) = 0;

    // --- reports
    std::function<void(const TBLEAdvertisement &)> OnDeviceSeen;
    std::function<void(bool cancelled)> OnDiscoveryEnd;
    std::function<void(const QString &text)> OnDiscoveryError;
    std::function<void(const QString &id)> OnConnected;
    std::function<void(const QString &id, const QString &text)> OnConnectFailed;
    std::function<void(const QString &id)> OnDisconnected;
    std::function<void(const QString &id, const QList<TBLEServiceInfo> &)> OnServicesDiscovered;
    std::function<void(const QString &id, const QString &text)> OnServicesFailed;
    std::function<void(const QString &id, const QBluetoothUuid &service, const QBluetoothUuid &chr,
                       const QByteArray &value, TBLEGattStatus status)>
        OnCharacteristicRead;
    std::function<void(const QString &id, const QBluetoothUuid &service, const QBluetoothUuid &chr,
                       const QByteArray &value)>
        OnCharacteristicChanged;
    std::function<void(const QString &id, const QBluetoothUuid &service, const QBluetoothUuid &chr,
                       TBLEGattStatus status)>
        OnCharacteristicWritten;
    std::function<void(const QString &id, const QBluetoothUuid &service, const QBluetoothUuid &chr,
                       const QString &text)>
        OnNotificationFailed;
    std::function<void(const QString &id, const QString &text)> OnLinkError;
};

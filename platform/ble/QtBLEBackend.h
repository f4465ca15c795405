#pragma once

#include "BLEBackend.h"

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QLowEnergyCharacteristic>
#include <map>
#include <memory>
#include <vector>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

// Qt's property bits mapped by name onto ours (the two sets number them differently).
TBLECharProperties BLEPropertiesFromQt(QLowEnergyCharacteristic::PropertyTypes qt);
// The identifier a device is known by: its address, or the stack's device UUID
// where the platform hides addresses.
QString BLEDeviceIdentifier(const QBluetoothDeviceInfo &info);

// The Bluetooth LE stack through Qt Bluetooth (BlueZ on Linux). Qt objects are
// created on first use, so a machine without an adapter only sees refusals and
// error reports. Pairing comes from the local adapter.
class TQtBLEBackend final : public TBLEBackend
{
public:
    TQtBLEBackend();
    ~TQtBLEBackend() override;

    bool AdapterAvailable(QString &error) override;
    bool StartDiscovery(uint32_t timeoutMs) override;
    bool CancelDiscovery() override;
    bool Connect(const QString &id) override;
    bool Disconnect(const QString &id) override;
    bool DiscoverServices(const QString &id) override;
    bool ReadCharacteristic(const QString &id, const QBluetoothUuid &service,
                            const QBluetoothUuid &characteristic) override;
    bool WriteCharacteristic(const QString &id, const QBluetoothUuid &service,
                             const QBluetoothUuid &characteristic, const QByteArray &value,
                             TBLEWriteMode mode) override;
    bool SetNotification(const QString &id, const QBluetoothUuid &service,
                         const QBluetoothUuid &characteristic, bool enable) override;

private:
    // One discovered service with the requests waiting for their answer; the
    // stack answers each kind in order, without saying for which characteristic.
    struct TService
    {
        QLowEnergyService *Service = nullptr;
        bool DetailsPending = true;
        QList<QBluetoothUuid> Reads, Writes, Notifications;
    };
    struct TLink
    {
        QLowEnergyController *Controller = nullptr;
        bool Connected = false;
        bool ServicesRunning = false;
        std::vector<TService> Services;
    };

    void Seen(const QBluetoothDeviceInfo &info);
    TLink *FindLink(const QString &id);
    TService *FindService(TLink *link, const QBluetoothUuid &uuid);
    TService *FindService(TLink *link, QLowEnergyService *service);
    // Detaches and frees the link; reports OnDisconnected when it was up and asked to.
    void EndLink(const QString &id, bool report);
    void ServicesListed(const QString &id);
    void WireService(const QString &id, QLowEnergyService *service);
    void ServiceDetailsDone(const QString &id, QLowEnergyService *service);
    void FinishServices(const QString &id);

    std::unique_ptr<QObject> FContext; // parent and connection context of every Qt object
    QBluetoothDeviceDiscoveryAgent *FAgent = nullptr;
    std::unique_ptr<QBluetoothLocalDevice> FLocal;
    QHash<QString, QBluetoothDeviceInfo> FInfos;
    std::map<QString, TLink> FLinks;
};

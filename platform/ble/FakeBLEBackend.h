#pragma once

#include "BLEBackend.h"

#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class TFakeBLEBackend;

struct TFakeBLECharacteristic
{
    QBluetoothUuid UUID;
    TBLECharProperties Properties = 0;
    QByteArray Value;
    bool NotifyRefused = false;             // switching the notification answers false
    bool NotifyFailsLater = false;          // switching on is taken, then reported failed
    bool WriteRefused = false;              // a write answers false
    TBLEGattStatus WriteStatus = gsSuccess; // outcome of a write with response
    TBLEGattStatus ReadStatus = gsSuccess;
};

struct TFakeBLEService
{
    QBluetoothUuid UUID;
    QList<TFakeBLECharacteristic> Characteristics;
};

struct TFakeBLEPeripheral
{
    QString Identifier;
    QString Name{};
    int16_t Rssi = -60;
    QList<QBluetoothUuid> AdvertisedServices{};
    bool Paired = true;
    bool Visible = true;          // found by discoveries
    QList<TFakeBLEService> Services{};
    bool ConnectFails = false;    // the connection attempt is reported failed
    bool ServicesRefused = false; // a service discovery answers false
    bool ServicesFail = false;    // a service discovery is reported failed
    bool StaysConnected = false;  // disconnect requests are taken and ignored

    // A modem with its Bluetooth LE module: the modem service advertised, with the
    // notify characteristic (read, notify) first and the write characteristic
    // (write, write without response) second.
    static TFakeBLEPeripheral Modem(const QString &identifier, const QString &name, bool paired = true);
};

// The radio world the fake backends share: scripted peripherals and how the
// stack behaves. Tests keep it (shared_ptr) and hand it to every backend, for
// example through TBLECentral::SetBackendFactory. Every request a backend gets
// is written to Trace: "scan <ms>", "cancel", "connect <id>", "disconnect <id>",
// "services <id>", "read <id> <chr>", "write <id> <chr> <hex bytes> with|without|signed",
// "notify <id> <chr> on|off"; <chr> is the first eight digits of the UUID.
class TFakeBLEEnvironment
{
public:
    enum TDiscoveryEnd { deAtOnce, deAtTimeout, deNever };
    enum TCancel { caEnds, caNeverEnds, caRefused };

    bool AdapterPresent = true;
    bool DiscoveryRefused = false;
    TDiscoveryEnd DiscoveryEnd = deAtOnce;
    TCancel Cancel = caEnds;
    QList<TFakeBLEPeripheral> Peripherals;
    QStringList Trace;
    // Runs after each accepted write (a script answers with Notify).
    std::function<void(const QString &id, const QBluetoothUuid &chr, const QByteArray &value)> OnWrite;

    TFakeBLEPeripheral *Peripheral(const QString &id);
    TFakeBLECharacteristic *Characteristic(const QString &id, const QBluetoothUuid &chr);
    // The peripheral notifies a value to every central that switched it on;
    // answers how many did.
    int Notify(const QString &id, const QBluetoothUuid &chr, const QByteArray &value);
    // The peripheral drops every link to it.
    void DropLink(const QString &id);
    // Discoveries scripted never to end end now, as a late stack would.
    void EndDiscoveries();
    bool IsLinked(const QString &id) const;

private:
    friend class TFakeBLEBackend;
    QList<TFakeBLEBackend *> FBackends;
};

class TFakeBLEBackend final : public TBLEBackend
{
public:
    explicit TFakeBLEBackend(std::shared_ptr<TFakeBLEEnvironment> environment = nullptr);
    ~TFakeBLEBackend() override;

    TFakeBLEEnvironment &Environment() const { return *FEnv; }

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
    friend class TFakeBLEEnvironment;
    void EndScan(bool cancelled);
    void DropLink(const QString &id);
    TFakeBLECharacteristic *LinkedCharacteristic(const QString &id, const QBluetoothUuid &service,
                                                 const QBluetoothUuid &chr);

    std::shared_ptr<TFakeBLEEnvironment> FEnv;
    bool FScanning = false;
    QTimer FScanTimer;
    QSet<QString> FLinks;
    QSet<QString> FNotifying; // "<id> <chr uuid>"
};

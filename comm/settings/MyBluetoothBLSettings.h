#pragma once

#include "BasePropertyHolderToSubCommandEngine.h"

#include <QString>
#include <QUuid>
#include <cstdint>

// Settings of a Bluetooth LE link: the device to connect to, the GATT service and
// the two characteristics of the modem protocol, and the link's timing. Transport
// engines and the port list's device scan each own one.
//
// Create with NewObject<TMyBluetoothBLSettings>(owner) so that Init runs.
class TMyBluetoothBLSettings : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    explicit TMyBluetoothBLSettings(QObject *AOwner = nullptr);

    QString DeviceIdentifier() const { return FDeviceIdentifier; }
    void SetDeviceIdentifier(const QString &Value) { SetField(FDeviceIdentifier, Value); }
    QUuid SelectedServiceUUID() const { return FSelectedServiceUUID; }
    void SetSelectedServiceUUID(const QUuid &Value) { SetField(FSelectedServiceUUID, Value); }
    QUuid ReadCharacteristicUUID() const { return FReadCharacteristicUUID; }
    void SetReadCharacteristicUUID(const QUuid &Value) { SetField(FReadCharacteristicUUID, Value); }
    QUuid WriteCharacteristicUUID() const { return FWriteCharacteristicUUID; }
    void SetWriteCharacteristicUUID(const QUuid &Value) { SetField(FWriteCharacteristicUUID, Value); }
    uint32_t MaxDiscoveryTimeInMiliSec() const { return FMaxDiscoveryTimeInMiliSec; }
    void SetMaxDiscoveryTimeInMiliSec(uint32_t Value) { SetField(FMaxDiscoveryTimeInMiliSec, Value); }
    // A send on a dropped link reconnects and then sends.
    bool EnabledAutoReConnect() const { return FEnabledAutoReConnect; }
    void SetEnabledAutoReConnect(bool Value) { SetField(FEnabledAutoReConnect, Value); }
    uint32_t TimeOutTimeInMiliSec() const { return FTimeOutTimeInMiliSec; }
    void SetTimeOutTimeInMiliSec(uint32_t Value) { SetField(FTimeOutTimeInMiliSec, Value); }
    uint32_t GapTimeInMiliSec() const { return FGapTimeInMiliSec; }
    void SetGapTimeInMiliSec(uint32_t Value) { SetField(FGapTimeInMiliSec, Value); }
    // Discovery reports only devices that advertise the service.
    bool EnabledServiceFilter() const { return FEnabledSerivceFilter; }
    void SetEnabledServiceFilter(bool Value) { SetField(FEnabledSerivceFilter, Value); }

    bool IsServiceUUIDEmpty() const { return FSelectedServiceUUID.isNull(); }

    // Into another TMyBluetoothBLSettings: every field, then one Changed on the
    // destination whether or not anything differed.
    void AssignTo(TPersistent *Dest) override;

    // The defaults, without a change notification of their own.
    void Init() override;

protected:
    QString FDeviceIdentifier;
    QUuid FSelectedServiceUUID;
    QUuid FReadCharacteristicUUID;
    QUuid FWriteCharacteristicUUID;
    uint32_t FMaxDiscoveryTimeInMiliSec = 2500;
    bool FEnabledAutoReConnect = true;
    uint32_t FTimeOutTimeInMiliSec = 2500;
    uint32_t FGapTimeInMiliSec = 10;
    bool FEnabledSerivceFilter = false;
};

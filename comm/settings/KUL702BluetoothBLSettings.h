/*
 * Holds the values that describe a modem port's Bluetooth LE link, together with a pointer to that
 * port. Setters hand each value to the base class's SetField, while Init and AssignTo set the
 * fields as a group. The times are signed millisecond counts, and the setters add no range check
 * of their own.
 */
#pragma once

#include "BasePropertyHolder.h"

#include <QString>
#include <QUuid>

class TCustomComPort;

// Bluetooth LE link settings of a modem port: which device to connect to, the
// GATT service and characteristics that carry the modem protocol, and the
// timing of that link. Create with NewObject<TKUL702BluetoothBLSettings>(port).
class TKUL702BluetoothBLSettings : public TBasePropertyHolder
{
    Q_OBJECT
public:
    explicit TKUL702BluetoothBLSettings(TCustomComPort *aComPort = nullptr);

    // The port given at construction; null when the object was created without one.
    TCustomComPort *ComPort() const { return FComPort; }

    QString DeviceIdentifier() const { return FDeviceIdentifier; }
    void SetDeviceIdentifier(const QString &Value) { SetField(FDeviceIdentifier, Value); }
    QUuid SelectedServiceUUID() const { return FSelectedServiceUUID; }
    void SetSelectedServiceUUID(const QUuid &Value) { SetField(FSelectedServiceUUID, Value); }
    QUuid ReadCharacteristicUUID() const { return FReadCharacteristicUUID; }
    void SetReadCharacteristicUUID(const QUuid &Value) { SetField(FReadCharacteristicUUID, Value); }
    QUuid WriteCharacteristicUUID() const { return FWriteCharacteristicUUID; }
    void SetWriteCharacteristicUUID(const QUuid &Value) { SetField(FWriteCharacteristicUUID, Value); }
    int32_t MaxDiscoveryTimeInMiliSec() const { return FMaxDiscoveryTimeInMiliSec; }
    void SetMaxDiscoveryTimeInMiliSec(int32_t Value) { SetField(FMaxDiscoveryTimeInMiliSec, Value); }
    bool EnabledAutoReConnect() const { return FEnabledAutoReConnect; }
    void SetEnabledAutoReConnect(bool Value) { SetField(FEnabledAutoReConnect, Value); }
    int32_t TimeOutTimeInMiliSec() const { return FTimeOutTimeInMiliSec; }
    void SetTimeOutTimeInMiliSec(int32_t Value) { SetField(FTimeOutTimeInMiliSec, Value); }
    int32_t GapTimeInMiliSec() const { return FGapTimeInMiliSec; }
    void SetGapTimeInMiliSec(int32_t Value) { SetField(FGapTimeInMiliSec, Value); }
    bool EnabledServiceFilter() const { return FEnabledServiceFilter; }
    void SetEnabledServiceFilter(bool Value) { SetField(FEnabledServiceFilter, Value); }
    bool ClosePortAfterFinishCmd() const { return FClosePortAfterFinishCmd; }
    void SetClosePortAfterFinishCmd(bool Value) { SetField(FClosePortAfterFinishCmd, Value); }

    // Makes the base class's update state readable by users of the settings.
    bool IsUpdating() const { return UpdateInProgress(); }
    // True after Init, until a service is chosen, because the default is a null UUID.
    bool IsServiceUUIDEmpty() const { return FSelectedServiceUUID.isNull(); }

    // Only into another TKUL702BluetoothBLSettings: all ten values, one notification.
    void AssignTo(TPersistent *Dest) override;

protected:
    void Init() override;

    // Not one of the copied values, so assigning settings between two ports does not move either
    // object to the other port.
    TCustomComPort *FComPort = nullptr;
    QString FDeviceIdentifier;
    QUuid FSelectedServiceUUID;
    QUuid FReadCharacteristicUUID;
    QUuid FWriteCharacteristicUUID;
    // These starting values repeat those set in Init. Change both together, or an object would
    // differ before and after a reset.
    int32_t FMaxDiscoveryTimeInMiliSec = 2500;
    bool FEnabledAutoReConnect = true;
    int32_t FTimeOutTimeInMiliSec = 2500;
    int32_t FGapTimeInMiliSec = 100;
    bool FEnabledServiceFilter = false;
    bool FClosePortAfterFinishCmd = false;
};

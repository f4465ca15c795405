/*
 * Holds the Bluetooth LE connection settings of a serial port object and reports their changes.
 * Each setter passes its value through Store(), which writes the field and answers whether it
 * differed, and calls Changed() only then. Init() and AssignTo() write the fields directly and so
 * bypass the setters: the first without any notice, the second with a single one for the whole
 * set.
 */
#include "KUL702BluetoothBLSettings.h"

#include "ComPort.h"

TKUL702BluetoothBLSettings::TKUL702BluetoothBLSettings(TCustomComPort *aComPort)
    : TBasePropertyHolder(aComPort), FComPort(aComPort)
{
}

void TKUL702BluetoothBLSettings::Init()
{
    // Sets the defaults without calling Changed(). The identifier and the three UUIDs start out
    // empty, so they have to be filled in before they can name a device.
    FDeviceIdentifier.clear();
    FSelectedServiceUUID = QUuid();
    FReadCharacteristicUUID = QUuid();
    FWriteCharacteristicUUID = QUuid();
    FMaxDiscoveryTimeInMiliSec = 2500;
    FEnabledAutoReConnect = true;
    FTimeOutTimeInMiliSec = 2500;
    FGapTimeInMiliSec = 100;
    FEnabledServiceFilter = false;
    FClosePortAfterFinishCmd = false;
}

namespace {
// Setting 2500 where 2500 is already stored returns false, so repeated assignments raise no notice
// and two holders that update each other come to rest.
template <class T>
bool Store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void TKUL702BluetoothBLSettings::SetDeviceIdentifier(const QString &Value)
{
    if (Store(FDeviceIdentifier, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::SetSelectedServiceUUID(const QUuid &Value)
{
    if (Store(FSelectedServiceUUID, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::SetReadCharacteristicUUID(const QUuid &Value)
{
    if (Store(FReadCharacteristicUUID, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::SetWriteCharacteristicUUID(const QUuid &Value)
{
    if (Store(FWriteCharacteristicUUID, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::SetMaxDiscoveryTimeInMiliSec(int32_t Value)
{
    if (Store(FMaxDiscoveryTimeInMiliSec, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::SetEnabledAutoReConnect(bool Value)
{
    if (Store(FEnabledAutoReConnect, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::SetTimeOutTimeInMiliSec(int32_t Value)
{
    if (Store(FTimeOutTimeInMiliSec, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::SetGapTimeInMiliSec(int32_t Value)
{
    if (Store(FGapTimeInMiliSec, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::SetEnabledServiceFilter(bool Value)
{
    if (Store(FEnabledServiceFilter, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::SetClosePortAfterFinishCmd(bool Value)
{
    if (Store(FClosePortAfterFinishCmd, Value))
        Changed();
}

void TKUL702BluetoothBLSettings::AssignTo(TPersistent *Dest)
{
    // The cast gives null for a null Dest as well as for another type; both are left to the base
    // class.
    auto *dest = qobject_cast<TKUL702BluetoothBLSettings *>(Dest);
    if (!dest) {
        TBasePropertyHolder::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    // The fields are copied between BeginUpdate() and EndUpdate() with one Changed(), which is
    // called even if all values were equal. FComPort is not copied: the target stays with its own
    // port.
    dest->BeginUpdate();
    dest->FDeviceIdentifier = FDeviceIdentifier;
    dest->FSelectedServiceUUID = FSelectedServiceUUID;
    dest->FReadCharacteristicUUID = FReadCharacteristicUUID;
    dest->FWriteCharacteristicUUID = FWriteCharacteristicUUID;
    dest->FMaxDiscoveryTimeInMiliSec = FMaxDiscoveryTimeInMiliSec;
    dest->FEnabledAutoReConnect = FEnabledAutoReConnect;
    dest->FTimeOutTimeInMiliSec = FTimeOutTimeInMiliSec;
    dest->FGapTimeInMiliSec = FGapTimeInMiliSec;
    dest->FEnabledServiceFilter = FEnabledServiceFilter;
    dest->FClosePortAfterFinishCmd = FClosePortAfterFinishCmd;
    dest->Changed();
    dest->EndUpdate();
}

/*
 * Holds the settings of a Bluetooth LE link: which device, service and characteristics to use, and
 * the times in milliseconds. The setters write through Store and call Changed only when the value
 * really differs. Init and AssignTo write the fields directly; Init announces nothing, while
 * AssignTo ends with one Changed on the destination.
 */
#include "MyBluetoothBLSettings.h"

namespace {
// The result tells the setters whether to call Changed. After Init has set the gap time to 10,
// setting 10 again returns false and stays silent; setting 20 stores it and returns true.
template <class T>
bool Store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

TMyBluetoothBLSettings::TMyBluetoothBLSettings(QObject *AOwner)
    : TBasePropertyHolderToSubCommandEngine(AOwner)
{
}

// Bypasses the setters, so going back to the defaults calls no Changed from here.
void TMyBluetoothBLSettings::Init()
{
    FDeviceIdentifier.clear();
    FSelectedServiceUUID = QUuid();
    FReadCharacteristicUUID = QUuid();
    FWriteCharacteristicUUID = QUuid();
    FMaxDiscoveryTimeInMiliSec = 2500;
    FEnabledAutoReConnect = true;
    FTimeOutTimeInMiliSec = 2500;
    FGapTimeInMiliSec = 10;
    FEnabledSerivceFilter = false;
}

void TMyBluetoothBLSettings::SetDeviceIdentifier(const QString &Value)
{
    if (Store(FDeviceIdentifier, Value))
        Changed();
}

void TMyBluetoothBLSettings::SetSelectedServiceUUID(const QUuid &Value)
{
    if (Store(FSelectedServiceUUID, Value))
        Changed();
}

void TMyBluetoothBLSettings::SetReadCharacteristicUUID(const QUuid &Value)
{
    if (Store(FReadCharacteristicUUID, Value))
        Changed();
}

void TMyBluetoothBLSettings::SetWriteCharacteristicUUID(const QUuid &Value)
{
    if (Store(FWriteCharacteristicUUID, Value))
        Changed();
}

void TMyBluetoothBLSettings::SetMaxDiscoveryTimeInMiliSec(uint32_t Value)
{
    if (Store(FMaxDiscoveryTimeInMiliSec, Value))
        Changed();
}

void TMyBluetoothBLSettings::SetEnabledAutoReConnect(bool Value)
{
    if (Store(FEnabledAutoReConnect, Value))
        Changed();
}

void TMyBluetoothBLSettings::SetTimeOutTimeInMiliSec(uint32_t Value)
{
    if (Store(FTimeOutTimeInMiliSec, Value))
        Changed();
}

void TMyBluetoothBLSettings::SetGapTimeInMiliSec(uint32_t Value)
{
    if (Store(FGapTimeInMiliSec, Value))
        Changed();
}

void TMyBluetoothBLSettings::SetEnabledServiceFilter(bool Value)
{
    if (Store(FEnabledSerivceFilter, Value))
        Changed();
}

void TMyBluetoothBLSettings::AssignTo(TPersistent *Dest)
{
    // The cast gives null for another class and for a null Dest; both are left to the base class.
    auto *dest = qobject_cast<TMyBluetoothBLSettings *>(Dest);
    if (!dest) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    dest->FDeviceIdentifier = FDeviceIdentifier;
    dest->FSelectedServiceUUID = FSelectedServiceUUID;
    dest->FReadCharacteristicUUID = FReadCharacteristicUUID;
    dest->FWriteCharacteristicUUID = FWriteCharacteristicUUID;
    dest->FMaxDiscoveryTimeInMiliSec = FMaxDiscoveryTimeInMiliSec;
    dest->FEnabledAutoReConnect = FEnabledAutoReConnect;
    dest->FTimeOutTimeInMiliSec = FTimeOutTimeInMiliSec;
    dest->FGapTimeInMiliSec = FGapTimeInMiliSec;
    dest->FEnabledSerivceFilter = FEnabledSerivceFilter;
    // One call covers the whole copy, and it comes last so that a listener sees no half-copied
    // settings. It runs even if the values were equal before.
    dest->Changed();
}

/*
 * Sets the defaults of a Bluetooth LE link and copies them to another settings object. Both bypass
 * the setters, so the copy can announce itself once, at its end.
 */
#include "MyBluetoothBLSettings.h"

TMyBluetoothBLSettings::TMyBluetoothBLSettings(QObject *AOwner)
    : TBasePropertyHolderToSubCommandEngine(AOwner)
{
}

void TMyBluetoothBLSettings::Init()
{
    FDeviceIdentifier.clear();
    FSelectedServiceUUID = QUuid();
    FReadCharacteristicUUID = QUuid();
    FWriteCharacteristicUUID = QUuid();
    FMaxDiscoveryTimeInMiliSec = 2500;
    FEnabledAutoReConnect = true;
    FTimeOutTimeInMiliSec = 2500;
    // Ten milliseconds here, against 100 in TKUL702BluetoothBLSettings; the two classes are
    // separate types, and neither AssignTo copies into the other.
    FGapTimeInMiliSec = 10;
    FEnabledSerivceFilter = false;
}

void TMyBluetoothBLSettings::AssignTo(TPersistent *Dest)
{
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
    // Comes last so that listeners find all the new values in place, not a mixture of old and new.
    dest->Changed();
}

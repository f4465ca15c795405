/*
 * Sets the defaults of the Bluetooth LE link settings and copies them to another object of the
 * class. Both write the fields directly instead of through the setters; the copy does so inside
 * one update of the destination.
 */
#include "KUL702BluetoothBLSettings.h"

#include "ComPort.h"

// The port is handed to the base class and also kept in FComPort for typed access.
TKUL702BluetoothBLSettings::TKUL702BluetoothBLSettings(TCustomComPort *aComPort)
    : TBasePropertyHolder(aComPort), FComPort(aComPort)
{
}

void TKUL702BluetoothBLSettings::Init()
{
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

void TKUL702BluetoothBLSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TKUL702BluetoothBLSettings *>(Dest);
    if (!dest) {
        TBasePropertyHolder::AssignTo(Dest);
        return;
    }
    // Copying onto itself would change nothing, so it ends before an update is opened.
    if (dest == this)
        return;
    // FComPort is left out: the destination stays with its own port.
    dest->ChangeInOneUpdate([&] {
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
    });
}

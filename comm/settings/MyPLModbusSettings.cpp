/*
 * Resets and copies the Modbus gateway's address, timing and retry count, leaving the serial line
 * values to the base class.
 */
#include "MyPLModbusSettings.h"

void TMyPLModbusSettings::Init()
{
    FDeviceModbusAddress = 1;
    FTimeOutTimeInMiliSec = 3000;
    FGapTimeInMiliSec = 400;
    FMaxRetryCount = 1;
    InitLine();
}

void TMyPLModbusSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TMyPLModbusSettings *>(Dest);
    if (!dest) {
        TSerialLineSettings::AssignTo(Dest);
        return;
    }
    dest->ChangeInOneUpdate([&] {
        dest->FDeviceModbusAddress = FDeviceModbusAddress;
        dest->FTimeOutTimeInMiliSec = FTimeOutTimeInMiliSec;
        dest->FGapTimeInMiliSec = FGapTimeInMiliSec;
        dest->FMaxRetryCount = FMaxRetryCount;
        // Kept inside the update so that the line values share its single notification.
        AssignLineTo(dest);
    });
}

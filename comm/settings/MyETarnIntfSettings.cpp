/*
 * Resets and copies the eTarn link's timing, retry count and automatic baud flag, leaving the
 * serial line values to the base class.
 */
#include "MyETarnIntfSettings.h"

void TMyETarnIntfSettings::Init()
{
    FTimeOutTimeInMiliSec = 3000;
    FGapTimeInMiliSec = 400;
    FMaxRetryCount = 1;
    FAutomaticBaudEnabled = true;
    InitLine();
}

void TMyETarnIntfSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TMyETarnIntfSettings *>(Dest);
    if (!dest) {
        TSerialLineSettings::AssignTo(Dest);
        return;
    }
    dest->ChangeInOneUpdate([&] {
        dest->FTimeOutTimeInMiliSec = FTimeOutTimeInMiliSec;
        dest->FGapTimeInMiliSec = FGapTimeInMiliSec;
        dest->FMaxRetryCount = FMaxRetryCount;
        dest->FAutomaticBaudEnabled = FAutomaticBaudEnabled;
        // Inside the same update, so line and timing changes are announced together.
        AssignLineTo(dest);
    });
}

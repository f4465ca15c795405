/*
 * Resets and copies the communication counters and test result of a device, leaving the change
 * notification to the base class.
 */
#include "DeviceComStatisticDataHolders.h"

void TDeviceComStatisticDataHolder::Init()
{
    TBasePropertyHolderToSubCommandEngine::Init();
    FTxCount = 0;
    FRxCount = 0;
    FLostRxCount = 0;
    FWrongCRCErrorRxCount = 0;
    FBusyDevCount = 0;
    FTestResult = -1;
}

void TDeviceComStatisticDataHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TDeviceComStatisticDataHolder *>(Dest);
    if (!dest) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    // Writing the fields directly lets the single Changed call below report the whole copy.
    dest->FTxCount = FTxCount;
    dest->FRxCount = FRxCount;
    dest->FLostRxCount = FLostRxCount;
    dest->FWrongCRCErrorRxCount = FWrongCRCErrorRxCount;
    dest->FBusyDevCount = FBusyDevCount;
    dest->FTestResult = FTestResult;
    dest->Changed();
}

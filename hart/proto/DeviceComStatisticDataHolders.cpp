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

template <class T>
void TDeviceComStatisticDataHolder::Store(T &aField, T aValue)
{
    if (aValue == aField)
        return;
    aField = aValue;
    Changed();
}

void TDeviceComStatisticDataHolder::SetTxCount(uint64_t Value) { Store(FTxCount, Value); }
void TDeviceComStatisticDataHolder::SetRxCount(uint64_t Value) { Store(FRxCount, Value); }
void TDeviceComStatisticDataHolder::SetLostRxCount(uint64_t Value) { Store(FLostRxCount, Value); }
void TDeviceComStatisticDataHolder::SetWrongCRCErrorRxCount(uint64_t Value) { Store(FWrongCRCErrorRxCount, Value); }
void TDeviceComStatisticDataHolder::SetBusyDevCount(uint64_t Value) { Store(FBusyDevCount, Value); }
void TDeviceComStatisticDataHolder::SetTestResult(int32_t Value) { Store(FTestResult, Value); }

void TDeviceComStatisticDataHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TDeviceComStatisticDataHolder *>(Dest);
    if (!dest) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    dest->FTxCount = FTxCount;
    dest->FRxCount = FRxCount;
    dest->FLostRxCount = FLostRxCount;
    dest->FWrongCRCErrorRxCount = FWrongCRCErrorRxCount;
    dest->FBusyDevCount = FBusyDevCount;
    dest->FTestResult = FTestResult;
    dest->Changed();
}

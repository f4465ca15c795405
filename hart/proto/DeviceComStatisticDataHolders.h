#pragma once

#include "BasePropertyHolderToSubCommandEngine.h"

#include <cstdint>

// Exchange counts of one device: requests sent, replies received, replies lost,
// replies with a checksum error, busy answers (64 bits each) and a test result
// (-1: none). Create with NewObject<TDeviceComStatisticDataHolder>(owner).
class TDeviceComStatisticDataHolder : public TBasePropertyHolderToSubCommandEngine
{
    Q_OBJECT
public:
    explicit TDeviceComStatisticDataHolder(QObject *AOwner = nullptr)
        : TBasePropertyHolderToSubCommandEngine(AOwner)
    {
    }

    uint64_t TxCount() const { return FTxCount; }
    void SetTxCount(uint64_t Value) { SetField(FTxCount, Value); }
    uint64_t RxCount() const { return FRxCount; }
    void SetRxCount(uint64_t Value) { SetField(FRxCount, Value); }
    uint64_t LostRxCount() const { return FLostRxCount; }
    void SetLostRxCount(uint64_t Value) { SetField(FLostRxCount, Value); }
    uint64_t WrongCRCErrorRxCount() const { return FWrongCRCErrorRxCount; }
    void SetWrongCRCErrorRxCount(uint64_t Value) { SetField(FWrongCRCErrorRxCount, Value); }
    uint64_t BusyDevCount() const { return FBusyDevCount; }
    void SetBusyDevCount(uint64_t Value) { SetField(FBusyDevCount, Value); }
    int32_t TestResult() const { return FTestResult; }
    void SetTestResult(int32_t Value) { SetField(FTestResult, Value); }

    // Another counters holder gets the five counts and the test result, then one
    // change notification; other destinations get the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

protected:
    // Counts 0, test result -1.
    void Init() override;

    uint64_t FTxCount = 0;
    uint64_t FRxCount = 0;
    uint64_t FLostRxCount = 0;
    uint64_t FWrongCRCErrorRxCount = 0;
    uint64_t FBusyDevCount = 0;
    int32_t FTestResult = -1;
};

// The Kx800 engines' reply dispatch: a fuzzed reply to a fuzzed command through Process
// on a fresh engine of one member, then what the windows read afterwards: the texts of
// the error word, the simulation parameters, the lock and, for the KV800, the firmware
// version decoded from whatever P97 the reply left.
//
// Input: the member (0 KL800, 1 KM800, 2 KV800, 3 KR800, modulo 4), then as
// fuzz::ReadEngineReply (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "DevIdentDataHolder.h"
#include "HARTOstKx800.h"
#include "HARTOstKx800MBlock.h"

namespace {

template <class TEngine> int RunKx800Reply(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<TEngine>(aData, aSize, [](TEngine &aEngine) {
        THART_OstKx800MeasBlock *block = aEngine.GetMeasBlock();
        (void)block->GetStatusStateInStr();
        (void)block->GetShortStatusStateInStr();
        (void)block->GetModeStateInStr();
        (void)aEngine.DeviceIsLocked();
        for (int p = 84; p <= 87; ++p)
            (void)aEngine.GetParam(p);
        if (auto *kv = dynamic_cast<THART_OstKV800 *>(&aEngine)) {
            FUZZ_CHECK(kv->DecodeFwVersionFromP97() == hartbatch::bcNext);
            (void)kv->DeviceIdentData()->DevFwInfo();
            (void)kv->WrSimulationParamsCmd180();
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize == 0)
        return 0;
    switch (aData[0] % 4) {
    case 0: return RunKx800Reply<THART_OstKL800>(aData + 1, aSize - 1);
    case 1: return RunKx800Reply<THART_OstKM800>(aData + 1, aSize - 1);
    case 2: return RunKx800Reply<THART_OstKV800>(aData + 1, aSize - 1);
    default: return RunKx800Reply<THART_OstKR800>(aData + 1, aSize - 1);
    }
}

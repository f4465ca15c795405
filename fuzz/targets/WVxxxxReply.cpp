// The WVxxxx engines' reply dispatch: a fuzzed reply to a fuzzed command through Process
// on a fresh engine of one member, then what the windows read afterwards: the block's
// values and texts, the Ostrand id, the sensor test block and, for the WVQ600, the
// forced test values and its form of command 151 on whatever table the reply left.
//
// Input: the member (0 WVR600, 1 WVB600, 2 WVQ600, modulo 3), then as
// fuzz::ReadEngineReply (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "HARTOstWxxxxx.h"
#include "HARTOstWxxxxxMBlock.h"

namespace {

template <class TEngine> int RunWVxxxxReply(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<TEngine>(aData, aSize, [](TEngine &aEngine) {
        THART_OstWxxxxxMeasBlock *block = aEngine.GetMeasBlock();
        (void)block->GetStatusStateInStr();
        (void)block->GetShortStatusStateInStr();
        (void)block->GetModeStateInStr();
        (void)block->GetTempValue();
        (void)block->GetTempUnit();
        (void)aEngine.GetOstrandID();
        (void)aEngine.GetSensorTestBlock();
        if (auto *q = dynamic_cast<THART_OstWVQ600 *>(&aEngine)) {
            (void)q->GetForceTestValue();
            // A request the engine refuses (one already in flight) leaves the index the
            // reply set; only a built request has taken the table item it names.
            if (q->WrSensCalTable(aEngine.LastRDWRIndex(), true))
                FUZZ_CHECK(q->LastRDWRIndex() < 8);
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize == 0)
        return 0;
    switch (aData[0] % 3) {
    case 0: return RunWVxxxxReply<THART_OstWVR600>(aData + 1, aSize - 1);
    case 1: return RunWVxxxxReply<THART_OstWVB600>(aData + 1, aSize - 1);
    default: return RunWVxxxxReply<THART_OstWVQ600>(aData + 1, aSize - 1);
    }
}

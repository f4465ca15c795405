// The KR700 and KV700 engines' reply dispatch: a fuzzed reply to a fuzzed command
// through Process on a fresh engine, then what the windows read back (status and mode
// texts, the extended variables, the echo list).
//
// Input: as the engine-reply helper reads it (FuzzEngineReply.h); besides its bits 0
// and 1, bit 7 of the flags picks the KV700 (else the KR700) and bit 6 puts the KV700
// into its calibration operation, so command 136 goes to its pair parser.

#include "FuzzEngineReply.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "K700DeviceData.h"

namespace {

template <class TEngine> void K700ReadBack(TEngine &aEngine)
{
    THART_OstEchoMeasBlock *block = aEngine.GetEchoMeasBlock();
    FUZZ_CHECK(block != nullptr);
    (void)block->GetStatusStateInStr();
    (void)block->GetShortStatusStateInStr();
    (void)block->GetModeStateInStr();
    (void)block->Level();
    (void)aEngine.VariablesExtHolder()->DistValue();
    (void)aEngine.EchoInfoStorageHolder()->EchoList()->Count();
    aEngine.TakeOverFwVersionInfo();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const uint8_t flags = aSize > 0 ? aData[0] : 0;
    if (flags & 0x80) {
        return fuzz::RunEngineReply<THART_OstKV700>(
            aData, aSize,
            [flags](THART_OstKV700 &aEngine, const fuzz::TEngineReply &) {
                if (flags & 0x40) {
                    aEngine.SetDeviceCalUzemMod(true);
                    aEngine.SetEnabledReadEchomapAtPolling(true, -2);
                }
            },
            [](THART_OstKV700 &aEngine) {
                K700ReadBack(aEngine);
                if (aEngine.FLastRDWRIndex != 255)
                    (void)aEngine.CalOperation().NextPairIndex();
            });
    }
    return fuzz::RunEngineReply<THART_OstKR700>(aData, aSize, [](THART_OstKR700 &aEngine) { K700ReadBack(aEngine); });
}

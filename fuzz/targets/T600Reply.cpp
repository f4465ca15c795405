// The T600 engine's reply dispatch: a fuzzed reply to a fuzzed command through Process
// on a fresh engine, then what the windows read afterwards: the block's texts and
// values, the background-image bit and the repeat checks of its batches.
//
// Input: as fuzz::ReadEngineReply (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "HARTOstT600.h"
#include "HARTOstT600MBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<THART_OstT600>(aData, aSize, [](THART_OstT600 &aEngine) {
        const THART_OstT600MeasBlock *block = aEngine.GetMeasBlock();
        (void)block->GetStatusStateInStr();
        (void)block->GetShortStatusStateInStr();
        (void)block->GetModeStateInStr();
        (void)block->GetSensorTemperatureUnit();
        (void)block->GetBaseValue();
        (void)aEngine.IsBkgImagePresent();
        aEngine.PrepareBkgImageSaveBatch();
        const uint8_t step = aEngine.BkgImageSaveRepeatCheck();
        FUZZ_CHECK(step == 1 || step == hartbatch::IndexDone);
    });
}

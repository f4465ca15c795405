// The QL_QF and LL_LF engines' reply dispatch: a fuzzed reply to a fuzzed command through
// Process on a fresh engine of one twin (the maker-generic processing, a refusal turned
// into a slave error), then what the windows read afterwards: the block's texts and values.
//
// Input: the twin (0 QL_QF, 1 LL_LF, modulo 2), then as fuzz::ReadEngineReply
// (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "HARTOstQL_LL.h"

namespace {

template <class TEngine> int RunQL_LLReply(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<TEngine>(aData, aSize, [](TEngine &aEngine) {
        const THART_OstQL_LLMeasBlock *block = aEngine.MeasBlock();
        (void)block->GetStatusStateInStr();
        (void)block->GetShortStatusStateInStr();
        (void)block->GetModeStateInStr();
        (void)block->GetShortModeStateInStr();
        (void)block->PV();
        (void)block->PVUnit();
        FUZZ_CHECK(aEngine.ComError != cerr_UNKOWNCMD);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize == 0)
        return 0;
    if (aData[0] % 2 == 0)
        return RunQL_LLReply<THART_OstQL_QF>(aData + 1, aSize - 1);
    return RunQL_LLReply<THART_OstLL_LF>(aData + 1, aSize - 1);
}

// The NL700 and NL800 engines' reply dispatch: a fuzzed reply to a fuzzed command through
// Process on a fresh engine of one member, then what the windows read afterwards: the
// block's texts and values and the PWM record.
//
// Input: the member (0 NL700, 1 NL800, modulo 2), then as fuzz::ReadEngineReply
// (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "HARTOstNLxxx.h"
#include "HARTOstNLxxxMBlock.h"

namespace {

template <class TEngine> int RunNLxxxReply(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<TEngine>(aData, aSize, [](TEngine &aEngine) {
        const THART_OstNLxxxMeasBlock *block = aEngine.GetMeasBlock();
        (void)block->GetStatusStateInStr();
        (void)block->GetShortStatusStateInStr();
        (void)block->GetModeStateInStr();
        (void)block->TempValue();
        (void)block->SensPRange();
        (void)aEngine.PWMBlock();
        FUZZ_CHECK(aEngine.ComError != cerr_UNKOWNCMD);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunMemberReply<THART_OstNL700, THART_OstNL800>(
        aData, aSize, []<class TEngine>(const uint8_t *aReply, size_t aReplySize) {
            return RunNLxxxReply<TEngine>(aReply, aReplySize);
        });
}

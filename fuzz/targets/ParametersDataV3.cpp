// The V3 parameter definition document ("ParametersData"), loaded into a holder with a
// known definition: a refused document changes nothing, a loaded one saves and loads
// back to the same document.

#include "FuzzSupport.h"
#include "FuzzV3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes = fuzz::Bytes(aData, aSize);
    fuzz::TFixedClockHolderV3 holder;
    fuzz::FillSampleV3(holder);
    const QByteArray before = fuzz::SaveV3(holder);
    const int32_t loaded = fuzz::LoadV3(holder, bytes);
    FUZZ_CHECK(loaded >= 0);
    // 0 also answers a definition without parameter items that was taken.
    if (loaded == 0 && holder.Parameters()->Count() != 0) {
        FUZZ_CHECK_EQ(fuzz::SaveV3(holder), before);
        return 0;
    }
    const QByteArray saved = fuzz::SaveV3(holder);
    fuzz::TFixedClockHolderV3 again;
    FUZZ_CHECK_EQ(fuzz::LoadV3(again, saved), loaded);
    FUZZ_CHECK_EQ(fuzz::SaveV3(again), saved);
    return 0;
}

// The Kx700Pro engine's reply dispatch: a fuzzed reply to a fuzzed command (129 with the
// 64-bit totalisers, 137, 138, 141, 148, 154, 170/171 by the mask in flight, 180, 182,
// 183 and the inherited ones) through Process on a fresh engine, with the 64-bit
// totalisers and their conversion on, then what the block and identification show.
//
// Input: as the engine-reply helper reads it (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "HARTOstKx700Pro.h"
#include "HARTOstGenMBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<THART_OstKx700Pro>(
        aData, aSize,
        [](THART_OstKx700Pro &aEngine, const fuzz::TEngineReply &) {
            aEngine.SetEnabledReadUInt64BitTOTs(true);
            aEngine.SetEnabledAutoTOTUnitConvert(true);
        },
        [](THART_OstKx700Pro &aEngine) {
        (void)aEngine.GetMeasBlock()->GetTOT1UInt64();
        (void)aEngine.GetMeasBlock()->GetTOT1();
        (void)aEngine.FactoryIDTables()->PartNumber();
        (void)aEngine.DeviceIdentData()->SubTypeName();
        (void)aEngine.GetParam(88).Value;
        });
}

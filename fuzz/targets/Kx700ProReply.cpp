// The Kx700Pro engine's reply dispatch: a fuzzed reply to a fuzzed command (129 with the
// 64-bit totalisers, 136 in and out of calibration operation, 137, 138, 141, 144 with the
// table page the reply names in flight (echo map 0 pages), 148, 154 at either firmware, 170/171 by the mask in flight, 180, 182, 183 and the inherited
// ones) through Process on a fresh engine, with the 64-bit totalisers and their
// conversion on, then what the block, identification and descriptor show.
//
// Input: as the engine-reply helper reads it (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "HARTOstKx700Pro.h"
#include "HARTOstGenMBlock.h"
#include "ThresholdCurveDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<THART_OstKx700Pro>(
        aData, aSize,
        [](THART_OstKx700Pro &aEngine, const fuzz::TEngineReply &aReply) {
            aEngine.SetEnabledReadUInt64BitTOTs(true);
            aEngine.SetEnabledAutoTOTUnitConvert(true);
            // Device status bit 0: in calibration operation; bit 1: firmware before 2.08.
            aEngine.SetDeviceCalUzemMod((aReply.DeviceStatus & 1) != 0);
            aEngine.SetParam(THART_OstKx700Pro::ParMainFwVersion, (aReply.DeviceStatus & 2) != 0 ? 207 : 208);
            if (aReply.Command == 144 && aReply.Data.size() >= 6)
                aEngine.ReadTableByPageCmd144(uint8_t(aReply.Data[4]), uint8_t(aReply.Data[5]));
        },
        [](THART_OstKx700Pro &aEngine) {
        (void)aEngine.GetMeasBlock()->GetTOT1UInt64();
        (void)aEngine.GetMeasBlock()->GetTOT1();
        (void)aEngine.FactoryIDTables()->PartNumber();
        (void)aEngine.DeviceIdentData()->SubTypeName();
        (void)aEngine.GetParam(88).Value;
        (void)aEngine.ThresholdCurveDescriptorSettings()->Valid();
        (void)aEngine.CalOperation().EchomapAktSPIndex();
        (void)aEngine.PossibleTablePageCount();
        });
}

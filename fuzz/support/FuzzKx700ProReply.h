#pragma once

// The reply run of the Kx700Pro engine and of its KMQ700 twin: a fuzzed reply to a
// fuzzed command through Process on a fresh engine of type T, with the 64-bit
// totalisers and their conversion on, then what the block, identification and
// descriptor show.

#include "FuzzEngineReply.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "HARTOstKx700Pro.h"
#include "HARTOstGenMBlock.h"
#include "ThresholdCurveDescriptor.h"

namespace fuzz {

template <class T> int RunKx700ProReply(const uint8_t *aData, size_t aSize)
{
    return RunEngineReply<T>(
        aData, aSize,
        [](T &aEngine, const TEngineReply &aReply) {
            aEngine.SetEnabledReadUInt64BitTOTs(true);
            aEngine.SetEnabledAutoTOTUnitConvert(true);
            // Device status bit 0: in calibration operation; bit 1: firmware before 2.08.
            aEngine.SetDeviceCalUzemMod((aReply.DeviceStatus & 1) != 0);
            aEngine.SetParam(THART_OstKx700Pro::ParMainFwVersion, (aReply.DeviceStatus & 2) != 0 ? 207 : 208);
            if (aReply.Command == 144 && aReply.Data.size() >= 6)
                aEngine.ReadTableByPageCmd144(uint8_t(aReply.Data[4]), uint8_t(aReply.Data[5]));
        },
        [](T &aEngine) {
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

} // namespace fuzz

// The T400 engine's reply dispatch: a fuzzed reply to a fuzzed command (141 in its
// three record forms, 136 with the calibration form's pair read, 137, 144 and 145 with
// the table page the reply names in flight (echo map 0 pages, tables 10 and 12, the
// descriptor page written), 170/171 by the function index in flight, 180, 182, 183,
// 191, 202 (the coarse constants) and the inherited ones) through Process
// on a fresh engine in its calibration operation with the pair read on, then what the
// holders, the block and the identification show.
//
// Input: as the engine-reply helper reads it (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "EchoCalOperation.h"
#include "HARTOstT400.h"
#include "T400DeviceData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<THART_OstT400>(
        aData, aSize,
        [](THART_OstT400 &aEngine, const fuzz::TEngineReply &aReply) {
            aEngine.SetDeviceCalUzemMod(true);
            aEngine.CalOperation().SetEnabledReadEchomapAtPolling(true, -2);
            if (aReply.Command == 144 && aReply.Data.size() >= 6)
                aEngine.ReadTableByPageCmd144(uint8_t(aReply.Data[4]), uint8_t(aReply.Data[5]));
            if (aReply.Command == 145 && aReply.Data.size() >= 6)
                aEngine.WriteTableByPageCmd145(uint8_t(aReply.Data[4]), uint8_t(aReply.Data[5]));
        },
        [](THART_OstT400 &aEngine) {
            (void)aEngine.CalOperation().NextPairIndex();
            (void)aEngine.TakeOverFwVersionInfo();
            (void)aEngine.VariablesExtHolder()->TOT1();
            (void)aEngine.GetT400MeasBlock()->GetStatusStateInStr();
            (void)aEngine.GetT400MeasBlock()->SensorTemperatureUnit();
            (void)aEngine.AdditionalDevStatusAndError()->LevelStatus();
            (void)aEngine.FactoryIDTables()->PartNumber();
            (void)aEngine.DeviceIdentData()->SubTypeName();
            (void)aEngine.PossibleTablePageCount();
        });
}

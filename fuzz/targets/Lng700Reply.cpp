// The LNG700 engines' reply dispatch: any command, count and payload ends in a known
// result, with the 2-wire offset table in calibration mode and during a write as the
// replies find it; then what the windows read. Every input goes through the 2-wire and
// then the 3-wire engine.
//
// Input: as fuzz/support/FuzzEngineReply.h reads it; the device status byte's low bits
// also choose the 2-wire engine's state (bit 0 calibration mode, bit 1 a table write
// running).

#include "FuzzEngineReply.h"

#include "HARTOstLNG700_2Wire.h"
#include "HARTOstLNG700_3Wire.h"
#include "LNG700MeasBlock.h"
#include "SensorOffsetCalTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::RunEngineReply<THART_OstLNG700_3Wire>(aData, aSize, [](THART_OstLNG700_3Wire &aEngine) {
        const THART_OstLNG700MeasBlock *block = aEngine.GetMeasBlock();
        (void)block->GetStatusStateInStr();
        FUZZ_CHECK(block->TempSensors()->Count() <= TTempSensorItemsMB::MaxSensorNum);
        FUZZ_CHECK(block->TempSensors()->SelectedSensorIndex() == -1);
        FUZZ_CHECK(aEngine.GetAktSensorNumber() == -1 || aEngine.GetAktSensorNumber() == block->TempSensors()->Count());
        (void)aEngine.GetCommandNameStr(uint8_t(aEngine.FCmdTransmitted));
    });
    return fuzz::RunEngineReply<THART_OstLNG700_2Wire>(
        aData, aSize,
        [](THART_OstLNG700_2Wire &aEngine, const fuzz::TEngineReply &aReply) {
            TSensorOffsetCalTableItems *table = aEngine.OffsetTable();
            for (int i = 1; i <= 3; ++i) {
                // Init forgot the size an earlier input's page reply gave the table.
                auto *row = static_cast<TSensorOffsetCalTableItem *>(table->Add());
                FUZZ_CHECK(row != nullptr);
                row->SetNoIndex(i);
                row->SetTargetValue(20.0 + i);
                row->SetLearned(true);
            }
            aEngine.SetDeviceCalUzemMod((aReply.DeviceStatus & 1) != 0);
            if (aReply.DeviceStatus & 2)
                aEngine.StartTableWriteControl();
            // The page a 142 or 143 was sent for.
            if (aReply.Command == 142)
                aEngine.ReadSensorOffsetTable_Cmd142(aReply.Index);
            else if (aReply.Command == 143)
                aEngine.WriteSensorOffsetTable_Cmd143(aReply.Index, false);
        },
        [](THART_OstLNG700_2Wire &aEngine) {
            const THART_OstLNG700MeasBlock *block = aEngine.LNGMeasBlock();
            (void)block->GetStatusStateInStr();
            (void)block->GetModeStateInStr();
            FUZZ_CHECK(block->TempSensors()->Count() <= TTempSensorItemsMB::MaxSensorNum);
            FUZZ_CHECK(block->MaxTemperatureSensorIndex() <= block->TempSensors()->Count());
            (void)aEngine.GetCommandNameStr(uint8_t(aEngine.FCmdTransmitted));
            TTableCheckError error = tce_NoError;
            (void)aEngine.OffsetTable()->TableCheckIsOk(error, false);
        });
}

// The WMZ4xx HART engine's reply dispatch: any command, count and payload through
// Process, command 140 answering a request of one of the layer's sub-commands (the
// index byte picks it).
//
// Input: as fuzz::ReadEngineReply (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "HARTOstWMZ4xx.h"
#include "OstWMZ4xxSubCommandEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static constexpr uint8_t SubCommands[] = {0, 8, 9, 18, 21, 34, 36, 40};
    return fuzz::RunEngineReply<THART_OstWMZ4xx>(
        aData, aSize,
        [](THART_OstWMZ4xx &aEngine, const fuzz::TEngineReply &aReply) {
            aEngine.SubCommandEngine()->SetCalibrationModeOn((aReply.Index & 0x80) != 0);
            if (aReply.Command == THART_OstWMZ4xx::SubCommandCarrier)
                aEngine.SendSubCommand(SubCommands[aReply.Index % std::size(SubCommands)], aReply.Index & 0x40);
        },
        [](THART_OstWMZ4xx &aEngine) {
            (void)aEngine.GetMeasBlock()->GetShortModeStateInStr();
            (void)aEngine.GetCommandNameStr(140);
            (void)aEngine.SubCommandEngine()->IsCalibratedOk();
            (void)aEngine.SubCommandDataStorage()->DeviceVariables()->CurrentValue();
            aEngine.PrepareMeasBatch();
        });
}

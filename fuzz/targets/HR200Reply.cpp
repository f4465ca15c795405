// The HR200 HART engine's reply dispatch: any command, count and payload through
// Process, command 128 in the HR200 layout, 48 into the HR200 holder, and command 200
// answering a request of one of the sub-commands the engine sends (the index byte
// picks it); the sub-command frame itself is the SubCommandFrame target's.
//
// Input: as fuzz::ReadEngineReply (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "HARTOstHR200.h"
#include "HR200StatusErrors.h"
#include "HR200SubCommandEngine.h"
#include "SubCommandDataHolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static constexpr uint8_t SubCommands[] = {0, 1, 2, 3, 4, 6, 8, 10, 48, 50};
    return fuzz::RunEngineReply<THART_OstHR200>(
        aData, aSize,
        [](THART_OstHR200 &aEngine, const fuzz::TEngineReply &aReply) {
            if (aReply.Command == 200)
                aEngine.HR200_FactoryCalibrationCommands(SubCommands[aReply.Index % std::size(SubCommands)],
                                                         aReply.Index >> 4, 0);
        },
        [](THART_OstHR200 &aEngine) {
            (void)aEngine.MeasBlock()->GetStatusStateInStr();
            (void)aEngine.MeasBlock()->GetShortModeStateInStr();
            (void)aEngine.MeasBlock()->SensorTempUnit();
            (void)aEngine.GetCommandNameStr(200);
            (void)aEngine.SubCommandEngine()->IsCalibratedOk();
            (void)aEngine.SubCommandDataStorage()->DeviceErrorCounters()->Counter(20);
            (void)aEngine.SubCommandDataStorage()->DeviceIdentification()->OstrandSerialNumber();
            if (const TAdditionalTransmitterStatusAndErrorHR200 *s = aEngine.AdditionalTransmitterStatusAndError())
                (void)s->GetErrorCodes();
            aEngine.PrepareIdentBatch();
        });
}

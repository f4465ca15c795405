// The NOU700 HART engine's reply dispatch: any command, count and payload through
// Process, command 48 into the NOU700 holder, and command 200 answering a request of
// one of the user sub-commands (the index byte picks it); the sub-command frame itself
// is the SubCommandFrame target's.
//
// Input: as fuzz::ReadEngineReply (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "HARTOstNOU700.h"

namespace {

// The engine without a controller's parameter holder.
class TFuzzNOU700 : public THART_OstNOU700
{
public:
    explicit TFuzzNOU700(QObject *AOwner) : THART_OstNOU700(AOwner, nullptr) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static constexpr uint8_t SubCommands[] = {3, 4, 6, 8, 10, 48, 50};
    return fuzz::RunEngineReply<TFuzzNOU700>(
        aData, aSize,
        [](TFuzzNOU700 &aEngine, const fuzz::TEngineReply &aReply) {
            if (aReply.Command == 200)
                aEngine.UserSubCommandRequest(SubCommands[aReply.Index % std::size(SubCommands)], aReply.Index >> 4,
                                              0);
        },
        [](TFuzzNOU700 &aEngine) {
            (void)aEngine.MeasBlock()->GetStatusStateInStr();
            (void)aEngine.MeasBlock()->GetShortModeStateInStr();
            (void)aEngine.GetCommandNameStr(200);
            (void)aEngine.UserSubCommandDataStorage()->DeviceIdentification()->OstrandSerialNumber();
            if (const TAdditionalTransmitterStatusAndErrorNOU700 *s = aEngine.GetAdditionalDevStatusAndError())
                (void)s->GetErrorCodes();
            aEngine.PrepareIdentBatch();
        });
}

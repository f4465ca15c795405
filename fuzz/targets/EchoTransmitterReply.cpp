// The echo transmitter engine layer's reply dispatch: a fuzzed reply to a fuzzed
// command (the factory identification tables 170 and 171 by the mask in flight, which
// the helper's index gives, and command 138) through Process on a fresh engine, then
// what the identification shows.
//
// Input: as the engine-reply helper reads it (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "HARTOstEchoTransmitter.h"

namespace {

class TFuzzEchoTransmitter : public THART_OstEchoTransmitter
{
public:
    using THART_OstEchoTransmitter::THART_OstEchoTransmitter;
    bool RdFwVersionParamForBatch() override { return RdParam(96); }
    uint8_t TakeOverFwVersionInfo() override { return hartbatch::bcNext; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<TFuzzEchoTransmitter>(aData, aSize, [](TFuzzEchoTransmitter &aEngine) {
        (void)aEngine.FactoryIDTablesHolder()->PartNumber();
        (void)aEngine.DeviceIdentData()->SubTypeName();
        (void)aEngine.DevFactoryIDTablesReadedOk();
    });
}

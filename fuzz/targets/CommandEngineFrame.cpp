// The byte-frame command engine base: copying, logging and checking a received block of
// any length, the first step of every modem and gateway reply.
//
// Input: one byte that sets the low-byte-first word order and the number of times the
// block is repeated (to reach past the inbound buffer), then the block.

#include "FuzzSupport.h"

#include "BaseCommandEngine.h"
#include "Persistent.h"

#include <memory>

namespace {

class TCommandEngineFrameProbe : public TBaseCommandEngine
{
public:
    using TBaseCommandEngine::TBaseCommandEngine;
    int InboundIndex() const { return FInboundIndex; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t flags = input.Byte();
    QByteArray block = input.Rest();
    const int repeat = 1 + (flags >> 4);
    block = block.repeated(repeat);

    std::unique_ptr<TCommandEngineFrameProbe> engine(NewObject<TCommandEngineFrameProbe>(nullptr));
    int logLines = 0;
    engine->SetOnLogMsg([&logLines](QObject *, const QString &, const QString &, int32_t) { ++logLines; });
    const bool ok = engine->ExecuteProcessRecivedData(block);
    FUZZ_CHECK(engine->InboundIndex() <= CommandEngineFrameBufferSize);
    FUZZ_CHECK(ok == (engine->LastCommError() == SCmErr_OK));
    if (block.isEmpty())
        FUZZ_CHECK(!ok && engine->LastFrameError() == scfErr_NoFrame);
    (void)engine->FrameErrorText(engine->LastFrameError());
    (void)TBaseCommandEngine::CommErrorText(engine->LastCommError());
    return 0;
}

// The KUL703 adapter's reply check and decoding, for replies of any length after any
// command, with the firmware below or from 3.0 on.
//
// Input: the command number, a byte whose bit 0 asks for firmware 3.0 first, then the reply.

#include "FuzzSupport.h"

#include "KUL703CommandEngine.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t cmd = input.Byte();
    const uint8_t flags = input.Byte();
    const QByteArray reply = input.Rest();

    std::unique_ptr<TKUL703CommandEngine> engine(NewObject<TKUL703CommandEngine>(nullptr));
    if (flags & 0x01) {
        engine->SendCMDReadFWVersion();
        FUZZ_CHECK(engine->ExecuteProcessRecivedData(QByteArray::fromHex("1E00809E")));
    }
    const bool built = engine->SendCmd(cmd, flags >> 5);
    const bool ok = engine->ExecuteProcessRecivedData(reply);
    FUZZ_CHECK(ok == (engine->LastCommError() == SCmErr_OK));
    FUZZ_CHECK(!engine->ProcessingProgress());
    if (reply.size() > 0 && reply.size() < 4)
        FUZZ_CHECK(engine->LastFrameError() == scfErr_CRC && !ok);
    if (built)
        FUZZ_CHECK(engine->LastReceivedCmdNum() == cmd || reply.isEmpty());
    return 0;
}

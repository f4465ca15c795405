// The sub-command reply check and processing: a fuzzed reply to a request of a fuzzed
// sub-command, through ExecuteProcessData, on a fresh engine and storage each time;
// nothing may be read past what arrived and nothing may be raised.
//
// Input: flags (bit 0: most significant byte first, bit 1: no storage), the sub-command
// of the request, its index, then the reply bytes (error, status, code, length, data, CRC).

#include "FuzzSupport.h"

#include "BaseSubCommandEngine.h"
#include "CalTableContainer3.h"
#include "ParameterNItems.h"
#include "SubCommandDataHolders.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t flags = input.Byte();
    const uint8_t code = input.Byte();
    const uint8_t index = input.Byte();
    const QByteArray reply = input.Rest();

    std::unique_ptr<TBaseSubCommandEngineDataHoldersStorage> storage(
        NewObject<TBaseSubCommandEngineDataHoldersStorage>(nullptr));
    std::unique_ptr<TBaseSubCommandEngine> engine(NewObject<TBaseSubCommandEngine>(nullptr));
    engine->SetLowByteFirst((flags & 1) == 0);
    engine->SetDataHolderStorage(storage.get());
    storage->DeviceCalibrationData()->SetCalibrationPointNumber(3);
    engine->SubCommandExecute(code, index);
    if (flags & 2)
        engine->SetDataHolderStorage(nullptr);

    const bool ok = engine->ExecuteProcessData(reinterpret_cast<const uint8_t *>(reply.constData()), int(reply.size()));
    FUZZ_CHECK(ok == (engine->LastCommError() == subcmd::SCmErr_OK));
    FUZZ_CHECK(engine->LastFrameError() <= subcmd::scfErr_UnknownFrameError);
    FUZZ_CHECK(engine->InboundCount() <= 255);
    FUZZ_CHECK(storage->DeviceCalibrationData()->CalibrationPointsTable()->CalTable()->Count() <= 255);
    (void)storage->DeviceCalibrationUserInfo()->DateInStr();
    (void)storage->DeviceIdentification()->BuildDateTime();
    (void)storage->DeviceParameters()->ParameterNTable()->Count();
    return 0;
}

// The WMZ4xx sub-command reply check and processing: a fuzzed reply to a request of a
// fuzzed sub-command, through ExecuteProcessData, on a fresh layer and storage each
// time; nothing may be read past what arrived, nothing may be raised, and a refused
// reply leaves the storage as it was.
//
// Input: flags (bit 0: no storage while the reply is processed, bit 1: the request is
// a confirmation after a reply of the layer), the sub-command of the request, its
// index, then the reply bytes (identification number, sub-command, length, Error,
// Status, data, CRC).

#include "FuzzSupport.h"

#include "OstWMZ4xxSubCommandEngine.h"
#include "ParameterNItems.h"

#include <memory>

namespace {

// What a refused reply must not change.
struct TWmz4xxFuzzSnapshot
{
    uint32_t Ident = 0;
    QString Tag;
    uint16_t K1024 = 0;
    float KorPV = 0;
    QString UserName;
    uint16_t Word0 = 0;

    static TWmz4xxFuzzSnapshot Of(const TOstWMZ4xxSubCommandEngineDataHoldersStorage &s)
    {
        TWmz4xxFuzzSnapshot r;
        r.Ident = s.DeviceIdentification()->IdentificationNumber();
        r.Tag = s.DeviceIdentification()->Tag();
        r.K1024 = s.DeviceCalibrationData()->KCoefficient0_1024Value();
        r.KorPV = s.DeviceVariables()->KorPVValue();
        r.UserName = s.DeviceCalibrationUserInfo()->UserName();
        r.Word0 = s.DeviceParameters()->ParameterNTable()->FoundItemByParameterNum(0)->Value();
        return r;
    }
    bool operator==(const TWmz4xxFuzzSnapshot &o) const
    {
        return Ident == o.Ident && Tag == o.Tag && K1024 == o.K1024 &&
               (KorPV == o.KorPV || (KorPV != KorPV && o.KorPV != o.KorPV)) && UserName == o.UserName &&
               Word0 == o.Word0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t flags = input.Byte();
    const uint8_t code = input.Byte();
    const uint8_t index = input.Byte();
    const QByteArray reply = input.Rest();

    std::unique_ptr<TOstWMZ4xxSubCommandEngineDataHoldersStorage> storage(
        NewObject<TOstWMZ4xxSubCommandEngineDataHoldersStorage>(nullptr));
    storage->DeviceParameters()->ParameterNTable()->AddNewItem(0, 0x0101);
    storage->DeviceParameters()->ParameterNTable()->AddNewItem(1, 0x0202);
    storage->DeviceIdentification()->SetTag(QStringLiteral("BEFORE"));
    storage->DeviceCalibrationData()->SetKCoefficient0_1024Value(1234);
    std::unique_ptr<TOstWMZ4xxSubCommandEngine> engine(NewObject<TOstWMZ4xxSubCommandEngine>(nullptr));
    engine->SetDataHolderStorage(storage.get());
    const auto *bytes = reinterpret_cast<const uint8_t *>(reply.constData());
    if (flags & 2) {
        // The reply first answers the sub-command, then the confirmation that echoes it.
        engine->SubCommandExecute(code, 0);
        engine->ExecuteProcessData(bytes, int(reply.size()));
        FUZZ_CHECK(engine->LastReceivedDataLength() <= 255);
        engine->SubCommandExecute(21, index);
        FUZZ_CHECK(!engine->OutgoingFrameAssembledComplete() || engine->OutgoingFrameActualSize() <= 255);
    } else {
        engine->SubCommandExecute(code, index);
    }
    if (flags & 1)
        engine->SetDataHolderStorage(nullptr);

    const TWmz4xxFuzzSnapshot before = TWmz4xxFuzzSnapshot::Of(*storage);
    const bool ok = engine->ExecuteProcessData(bytes, int(reply.size()));
    FUZZ_CHECK(ok == (engine->LastCommError() == subcmd::SCmErr_OK));
    FUZZ_CHECK(engine->LastFrameError() <= subcmd::scfErr_UnknownFrameError);
    FUZZ_CHECK(engine->InboundCount() <= 255);
    if (!ok || (flags & 1))
        FUZZ_CHECK(TWmz4xxFuzzSnapshot::Of(*storage) == before);
    (void)engine->IsCalibratedOk();
    (void)storage->DeviceCalibrationUserInfo()->DateInStr();
    return 0;
}

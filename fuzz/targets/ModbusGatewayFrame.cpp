// The Modbus gateway's RTU replies: register read (3), read/write (23) and the
// gateway's HART forwarding function (65), each with the Modbus CRC-16.
//
// Input: function selector (0: 3, 1: 23, else 65), Modbus address, register count, then
// the reply. A final byte of 0xA5 makes the reply carry a correct CRC (so the parsers
// behind the check are reached more often).

#include "FuzzSupport.h"

#include "MyPLModbusSettings.h" // RBT400CommandEngine.h holds a QPointer to it
#include "Persistent.h"
#include "RBT400CommandEngine.h"

#include <array>
#include <memory>

namespace {

bool ModbusGatewayRequest(TRBT400CommandEngine &aEngine, uint8_t aSelector, uint8_t aCount)
{
    static const std::array<uint8_t, 8> hartRequest{0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82, 0};
    std::array<uint8_t, 255> writeData{};
    switch (aSelector % 3) {
    case 0: return aEngine.SendMBusFncCmd(RBT400Fnc::ReadHoldingRegisters, 3, aCount, nullptr, 0);
    case 1:
        return aEngine.SendMBusFncCmd(RBT400Fnc::ReadWriteMultipleRegisters, 0, aCount, 0x10, aCount / 2,
                                      writeData.data(), uint8_t(std::min<int>(aCount, 255)));
    default: return aEngine.SendHARTFrame(hartRequest.data(), int32_t(hartRequest.size()));
    }
}

void ModbusGatewayAppendCrc(QByteArray &aReply)
{
    const uint16_t crc =
        TRBT400CommandEngine::ModbusCRC16(reinterpret_cast<const uint8_t *>(aReply.constData()), int32_t(aReply.size()));
    aReply.append(char(crc & 0xFF));
    aReply.append(char(crc >> 8));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t selector = input.Byte();
    const uint8_t address = input.Byte();
    const uint8_t count = input.Byte();
    QByteArray reply = input.Rest();
    if (!reply.isEmpty() && uint8_t(reply.back()) == 0xA5) {
        reply.chop(1);
        ModbusGatewayAppendCrc(reply);
    }

    std::unique_ptr<TRBT400CommandEngine> engine(NewObject<TRBT400CommandEngine>(nullptr));
    engine->SetOnLogMsg([](QObject *, const QString &, const QString &, int32_t) {});
    engine->SetModbusAddress(address);
    ModbusGatewayRequest(*engine, selector, count);
    const bool ok = engine->ExecuteProcessRecivedData(reply);
    FUZZ_CHECK(!engine->ProcessingProgress());
    FUZZ_CHECK(ok == (engine->LastCommError() == SCmErr_OK));
    (void)TRBT400CommandEngine::GetErrorMsgAtMBusErrorCode(engine->ModbusErrorCode());

    // What the transport does with an answer: unpack the HART frame into its buffer.
    std::array<uint8_t, 300> hart{};
    uint16_t hartCount = 0;
    if (engine->GetReceivedHARTFrame(hart.data(), int32_t(hart.size()), hartCount))
        FUZZ_CHECK(hartCount <= hart.size());
    if (ok && engine->ReceivedModbusFunctionCode() == RBT400Fnc::HARTFrame)
        FUZZ_CHECK(reply.size() >= 5);
    return 0;
}

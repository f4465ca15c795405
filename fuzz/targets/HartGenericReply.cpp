// The generic HART engine's reply dispatch: a fuzzed reply to a fuzzed command number,
// through Process as the transport hands it over, on a fresh engine each time.
//
// Input: flags (bit 0: HART 7 device, bit 1: long frame, bit 2: 16-bit command number,
// bit 3: the payload is the whole received block rather than reply data), the command
// (one byte, or two with bit 2), response code, device status, the slot count of the
// last command 9 or 33 request, then the payload.

#include "FuzzSupport.h"

#include "BaseAStatusErrors.h"
#include "DevIdentDataHolder.h"
#include "DevSlotItemsHolder.h"
#include "HARTFrame.h"
#include "HARTGenMBlock.h"
#include "HARTGeneric.h"
#include "Persistent.h"

#include <memory>

namespace {

const TDevice HartGenericReplyHart5{true, 0, 0x123456, 0x97, 0x10, 2, 5};
const TDevice HartGenericReplyHart7{true, 1, 0x00ABCD, 0x97, 0xE2B4, 3, 7};

QByteArray HartGenericReplyFrame(const THART_Generic &aEngine, bool aLong, uint16_t aCommand, uint8_t aCode,
                                 uint8_t aStatus, const QByteArray &aData)
{
    THARTFrame f;
    f.Kind = THARTFrameKind::Reply;
    f.LongFrame = aLong || aCommand > 0xFF;
    f.ShortAddress = aEngine.DeviceIdentData()->ShortAddress();
    f.Laddress = aEngine.FLaddress;
    f.Laddress.Bytes[0] &= 0x3F;
    f.Command = aCommand;
    f.ResponseCode = aCode;
    f.DeviceStatus = aStatus;
    f.Data = aData.left(0xFF - 4);
    return BuildHARTFrame(f);
}

// Everything a window would read after a reply.
void HartGenericReplyReadBack(THART_Generic &aEngine)
{
    (void)aEngine.GetTag();
    (void)aEngine.GetDescriptor();
    (void)aEngine.GetMessage();
    (void)aEngine.GetDate();
    (void)aEngine.GetLastReceivedCommandNameStr();
    (void)aEngine.GetDim(aEngine.OutputInfo().PVrangeUnitCode);
    THART_RdDynamicVariableAssigments assign;
    FUZZ_CHECK(aEngine.GetDynamicVarAssign(assign) <= 4);
    (void)aEngine.MeasBlock()->GetModeStateInStr();
    TBaseStatusAndErrorHolder *status = aEngine.AdditionalTransmitterStatusAndError();
    for (int i = 0; status && i < TBaseStatusAndErrorHolder::StatusByteCount + 2; ++i)
        (void)status->GetByteValue(i);
    (void)aEngine.GetLastFrameErrorStr();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t flags = input.Byte();
    const uint16_t command = (flags & 4) ? input.Word() : input.Byte();
    const uint8_t code = input.Byte();
    const uint8_t status = input.Byte();
    const uint8_t slotCount = input.Byte();
    const QByteArray payload = input.Rest();

    std::unique_ptr<THART_Generic> engine(NewObject<THART_Generic>(nullptr));
    engine->SetDeviceIDData((flags & 1) ? HartGenericReplyHart7 : HartGenericReplyHart5);
    engine->FCmdTransmitted = command;
    engine->FRequestedByteCntAtRdDevVarWStatus = slotCount;
    engine->FRequestedByteCntAtCmd33 = slotCount;
    engine->FLastRDWRIndex = slotCount;

    const QByteArray block = (flags & 8) ? payload
                                         : HartGenericReplyFrame(*engine, flags & 2, command, code, status, payload);
    const TComError result = engine->Process(block);
    FUZZ_CHECK(result <= cerr_SLAVEERROR);
    HartGenericReplyReadBack(*engine);
    return 0;
}

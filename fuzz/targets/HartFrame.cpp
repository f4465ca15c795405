// HART frames as a master or a field device reads them: the frame parser on a byte
// stream, and the engine frame layer's analysis and acceptance of a reply.
//
// Input: one steering byte (bit 0: identification of HART revision 7, bits 1-6: the
// polling address the layer expects, bit 7: expect the address and command of the frame
// found in the bytes), then the received bytes.

#include "FuzzSupport.h"

#include "DevIdentDataHolder.h"
#include "HARTFrame.h"
#include "HARTFrameLayer.h"

#include <memory>

namespace {

bool HartFrameSame(const THARTFrame &a, const THARTFrame &b)
{
    const bool reply = a.Kind == THARTFrameKind::Reply;
    return a.Kind == b.Kind && a.LongFrame == b.LongFrame && a.Primary == b.Primary &&
           (!reply || a.BurstMode == b.BurstMode) && a.ShortAddress == b.ShortAddress && a.Laddress == b.Laddress &&
           a.Command == b.Command && a.Expanded == b.Expanded && a.ResponseCode == b.ResponseCode &&
           a.DeviceStatus == b.DeviceStatus && a.Data == b.Data;
}

// A reader of a byte stream drops what the parser consumed and tries again; it must get
// through any stream in finitely many steps, and a frame it finds must rebuild to itself.
void HartFrameWalkStream(const QByteArray &aBytes)
{
    QByteArray rest = aBytes;
    for (int steps = 0; steps <= aBytes.size() + 1; ++steps) {
        THARTFrame frame;
        int consumed = -1;
        const THART_FRAMERROR error = ParseHARTFrame(rest, frame, &consumed);
        FUZZ_CHECK(consumed >= 0 && consumed <= rest.size());
        if (error == hferr_NONE) {
            FUZZ_CHECK(consumed > 0);
            const QByteArray rebuilt = BuildHARTFrame(frame);
            if (!rebuilt.isEmpty()) {
                THARTFrame again;
                FUZZ_CHECK(ParseHARTFrame(rebuilt, again) == hferr_NONE);
                FUZZ_CHECK(HartFrameSame(frame, again));
            }
        }
        if (consumed == 0)
            return;
        rest.remove(0, consumed);
    }
    FUZZ_CHECK_MSG(false, QStringLiteral("the stream reader did not finish"));
}

void HartFrameAccept(uint8_t aFlags, const QByteArray &aBytes)
{
    TDeviceIdentData ident;
    ident.SetDeviceHARTRev((aFlags & 1) ? 7 : 5);
    ident.SetShortAddress(uint8_t((aFlags >> 1) & 0x3F));
    THART_FrameLayer layer(&ident);
    layer.FCmdTransmitted = 0;
    THARTFrame frame;
    if ((aFlags & 0x80) && ParseHARTFrame(aBytes, frame) == hferr_NONE) {
        // Expect what came, so that acceptance and the reply counters are reached.
        ident.SetShortAddress(frame.ShortAddress);
        layer.FLaddress = frame.Laddress;
        layer.FCmdTransmitted = frame.Command;
    }
    const TComError result = layer.AcceptReply(aBytes);
    FUZZ_CHECK(layer.FInboundIndex <= THART_FrameLayer::FrameBufferSize);
    if (result == cerr_OK) {
        FUZZ_CHECK(layer.GetLastFrameError() == hferr_NONE);
        FUZZ_CHECK(layer.FCmdReceived == layer.FCmdTransmitted);
        uint16_t count = 0;
        FUZZ_CHECK(layer.GetInboundFrame(count) != nullptr);
    }
    (void)layer.GetLastFrameErrorStr();
    (void)layer.GetErrorMessage(layer.FInboundFrame[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t flags = input.Byte();
    const QByteArray bytes = input.Rest();
    HartFrameWalkStream(bytes);
    HartFrameAccept(flags, bytes);
    return 0;
}

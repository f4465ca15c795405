#pragma once

// Drives a HART engine's reply dispatch from the fuzz input, as the transport hands a
// reply over after the engine sent its request; a family's reply target is then a few
// lines on its engine:
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
//   {
//       return fuzz::RunEngineReply<THART_OstKx>(aData, aSize, [](THART_OstKx &aEngine) {
//           (void)aEngine.GetMeasBlock()->GetStatusStateInStr();
//       });
//   }
//
// Input: flags (bit 0: the payload is the whole received block rather than reply data,
// bit 1: the command is a 16-bit number), the command (one byte, or two with bit 1),
// response code, device status, the index in flight (FLastRDWRIndex), the most reply
// data bytes, then the payload: the reply carries the payload's bytes up to that many and
// nothing else, and its byte count says exactly that. A parser that reads past the reply
// finds the frame layer's cleared buffer, not fuzzed bytes that look like data; with the
// standard library's checks on, a read the bounds-checked reader refused is a finding.
//
// Header only: a target links its engine's library, which brings the engine headers.

#include "FuzzSupport.h"

#include "HARTFrame.h"
#include "HARTGeneric.h"
#include "Persistent.h"

#include <QtGlobal>

#include <algorithm>

namespace fuzz {

struct TEngineReply
{
    bool WholeBlock = false;
    uint16_t Command = 0;
    uint8_t ResponseCode = 0;
    uint8_t DeviceStatus = 0;
    uint8_t Index = 0;
    QByteArray Data; // the reply data, or the whole block
};

// The largest data count a reply frame carries besides the response code and status.
constexpr int EngineReplyMaxData = 0xFF - 4;

// A HART 5 device of the maker at polling address 0.
inline const TDevice EngineReplyDevice{true, 0, 0x123456, 0x97, 0x10, 2, 5};

inline TEngineReply ReadEngineReply(TInput &aInput)
{
    TEngineReply r;
    const uint8_t flags = aInput.Byte();
    r.WholeBlock = (flags & 1) != 0;
    r.Command = (flags & 2) ? aInput.Word() : aInput.Byte();
    r.ResponseCode = aInput.Byte();
    r.DeviceStatus = aInput.Byte();
    r.Index = aInput.Byte();
    // An expanded command's number takes two of the data bytes.
    const int count = std::min<int>(aInput.Byte(), EngineReplyMaxData - (r.Command > 0xFF ? 2 : 0));
    r.Data = aInput.Rest();
    if (!r.WholeBlock)
        r.Data.truncate(count);
    return r;
}

// The reply frame from the engine's device to its request.
inline QByteArray EngineReplyFrame(const THART_Generic &aEngine, const TEngineReply &aReply)
{
    THARTFrame f;
    f.Kind = THARTFrameKind::Reply;
    f.LongFrame = true;
    f.Laddress = aEngine.FLaddress;
    f.Laddress.Bytes[0] &= 0x3F;
    f.Command = aReply.Command;
    f.ResponseCode = aReply.ResponseCode;
    f.DeviceStatus = aReply.DeviceStatus;
    f.Data = aReply.Data;
    return BuildHARTFrame(f);
}

// Hands the reply to the engine as the answer to its request of aReply.Command.
template <class TEngine> TComError ProcessEngineReply(TEngine &aEngine, const TEngineReply &aReply)
{
    aEngine.FCmdTransmitted = aReply.Command;
    aEngine.FLastRDWRIndex = aReply.Index;
    return aEngine.Process(aReply.WholeBlock ? aReply.Data : EngineReplyFrame(aEngine, aReply));
}

// How many inputs one engine of a type serves before it is built afresh.
constexpr unsigned EngineInputsPerBuild = 1000;

// The engine of type TEngine the next input runs on, put back with Init and given the
// device. Building an engine (its holders, tables, echo items, parsers) costs many times
// what a reply does under the sanitizers, so one serves EngineInputsPerBuild inputs in
// a row, as one engine serves a device's replies for a whole session; then it is built
// afresh, which bounds what replies accumulate. A process's first input always gets a
// fresh engine, so a finding replays alone from its input unless it needs what earlier
// inputs left: VERIMO_FUZZ_FRESH_ENGINE=1 builds one per input, to tell the two apart.
// Never destroyed (as the application, FuzzSupport.cpp).
template <class TEngine> TEngine &ReusedEngine(const TDevice &aDevice)
{
    static const bool fresh = qEnvironmentVariableIntValue("VERIMO_FUZZ_FRESH_ENGINE") != 0;
    static TEngine *engine = nullptr;
    static unsigned served = 0;
    if (!engine || fresh || ++served >= EngineInputsPerBuild) {
        delete engine;
        engine = NewObject<TEngine>(nullptr);
        served = 0;
    } else {
        engine->Init();
    }
    engine->SetDeviceIDData(aDevice);
    return *engine;
}

// The engine for the device (ReusedEngine), aPrepare(engine, reply) before the reply (a
// request in flight, a mode), the reply through Process, which must end in a known
// result, then aReadBack(engine): what a window would read afterwards.
template <class TEngine, class TPrepare, class TReadBack>
int RunEngineReply(const uint8_t *aData, size_t aSize, TPrepare aPrepare, TReadBack aReadBack,
                   const TDevice &aDevice = EngineReplyDevice)
{
    TInput input(aData, aSize);
    const TEngineReply reply = ReadEngineReply(input);
    TEngine *engine = &ReusedEngine<TEngine>(aDevice);
    aPrepare(*engine, reply);
    FUZZ_CHECK(ProcessEngineReply(*engine, reply) <= cerr_SLAVEERROR);
    aReadBack(*engine);
    return 0;
}

template <class TEngine, class TReadBack>
int RunEngineReply(const uint8_t *aData, size_t aSize, TReadBack aReadBack)
{
    return RunEngineReply<TEngine>(aData, aSize, [](TEngine &, const TEngineReply &) {}, aReadBack);
}

// A family target with several member engines: the first input byte picks the member
// (modulo their count, in the order given), aRun.template operator()<TEngine>(rest, size)
// takes the rest as that member's reply. Empty input does nothing.
template <class... TEngines, class TRun> int RunMemberReply(const uint8_t *aData, size_t aSize, TRun aRun)
{
    if (aSize == 0)
        return 0;
    const size_t pick = aData[0] % sizeof...(TEngines);
    size_t member = 0;
    int result = 0;
    (void)((member++ == pick && ((result = aRun.template operator()<TEngines>(aData + 1, aSize - 1)), true)) || ...);
    return result;
}

} // namespace fuzz

/*
 * Runs the simulated primary variable of a maker device and clears its totaliser. A command stores
 * mode, cycle time and limits as maker parameters, sets or clears the simulation status bit and
 * notes the start time. No timer runs: the value is worked out from the elapsed time whenever a
 * reply needs it. The wrapped handlers therefore apply the simulation first and then let the usual
 * command build its answer.
 */
#include "HartSimDeviceSimulation.h"

#include "HARTEncoding.h"
#include "HARTOstTypes.h"
#include "HartSimCommands.h"
#include "HartSimOut.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace hartsim;

namespace {

constexpr int ModeFixed = 2;
constexpr int ModeTriangle = 1;

// Dereferences Maker, so call it only after MakerRefusal has let the request through.
THartSimOut &MakerES(THartSimOut &out, const THartSimDevice &d)
{
    return out.U16(d.Maker->ErrorWord).U16(d.MakerStatusWord());
}

// A refusal of the maker command, or none (nullopt).
std::optional<THartSimReply> MakerRefusal(const THartSimDevice &d, const THARTFrame &r, int aRequestBytes)
{
    // The order decides which code a request with several problems gets: no maker state, then too
    // few bytes, then remote mode. Extra bytes are accepted.
    if (!d.Maker)
        return THartSimReply::Error(rcNotImplemented);
    if (r.Data.size() < aRequestBytes)
        return THartSimReply::Error(rcTooFewData);
    if (!d.Maker->InRemoteMode())
        return THartSimReply::Error(rcAccessRestricted);
    return std::nullopt;
}

uint32_t ReadUInt(const uint8_t *p, int aBytes) { return aBytes == 1 ? p[0] : Swap(p); }

THartSimOut &PutUInt(THartSimOut &out, uint32_t v, int aBytes)
{
    return aBytes == 1 ? out.U8(uint8_t(v)) : out.U16(uint16_t(v));
}

double Param(const THartSimMaker &m, uint8_t aNumber)
{
    // Looks up without inserting, so reading a parameter that is not there gives 0 and leaves the
    // table as it is.
    const auto it = m.Parameters.find(aNumber);
    return it == m.Parameters.end() ? 0.0 : it->second.Value;
}

// A stored value as the 16-bit word a reply carries: clamped, 0 when not a number.
uint16_t Word(double aValue)
{
    // Clamping comes before the cast because converting an out-of-range double to an integer is
    // undefined. 70000 becomes 65535, -5 becomes 0 and 12.9 becomes 12.
    return std::isnan(aValue) ? 0 : uint16_t(std::clamp(aValue, 0.0, 65535.0));
}

} // namespace

THartSimReply HartSimClearTOT1(THartSimDevice &device, const THARTFrame &request)
{
    if (auto refused = MakerRefusal(device, request, 0))
        return *refused;
    device.Maker->Totalizer1 = 0;
    THartSimOut out;
    THartSimReply reply = THartSimReply::Ok(MakerES(out, device).B);
    return reply;
}

THartSimReply HartSimSimulationCommand(THartSimDevice &device, const THARTFrame &request,
                                       const THartSimSimulationLayout &layout, THartSimSimulationState &state)
{
    if (auto refused = MakerRefusal(device, request, layout.RequestBytes()))
        return *refused;
    // The length check above covers these reads. With two-byte mode and cycle time, the lower
    // value starts at byte 4, the upper at 8 and an overall time at 12.
    const auto *p = reinterpret_cast<const uint8_t *>(request.Data.constData());
    const uint32_t mode = ReadUInt(p, layout.ModeBytes);
    const uint32_t cycle = ReadUInt(p + layout.ModeBytes, layout.CycleTimeBytes);
    const float lower = SwapFloat(p + layout.ModeBytes + layout.CycleTimeBytes);
    const float upper = SwapFloat(p + layout.ModeBytes + layout.CycleTimeBytes + 4);
    // Checked before anything is stored, so a refused mode leaves the parameters and a running
    // simulation untouched.
    if (mode != 0 && mode != ModeTriangle && mode != ModeFixed)
        return THartSimReply::Error(rcInvalidSelection);
    THartSimMaker &m = *device.Maker;
    m.Parameters[layout.ModeParam].Value = mode;
    m.Parameters[layout.CycleTimeParam].Value = cycle;
    m.Parameters[layout.LowerParam].Value = lower;
    m.Parameters[layout.UpperParam].Value = upper;
    if (layout.OverallTimeParam != 0 && layout.OverallTimeInRequest)
        m.Parameters[layout.OverallTimeParam].Value = Swap(p + layout.ModeBytes + layout.CycleTimeBytes + 8);
    if (mode == 0) {
        m.StatusBits &= uint16_t(~hartost::stSimulation);
    } else {
        m.StatusBits |= hartost::stSimulation;
        // Repeating mode 1 or 2 while a simulation runs restarts the period from the lower value.
        state.Started = std::chrono::steady_clock::now();
    }
    // Sets the primary variable at once. It does nothing after mode 0, because the status bit is
    // already clear.
    HartSimApplySimulation(device, layout, state);
    THartSimOut out;
    // Composed after the status bit has changed, so the status word is taken from the new state.
    MakerES(out, device);
    PutUInt(out, mode, layout.ModeBytes);
    PutUInt(out, cycle, layout.CycleTimeBytes);
    out.F(lower).F(upper);
    if (layout.OverallTimeParam != 0)
        out.U16(Word(Param(m, layout.OverallTimeParam)));
    THartSimReply reply = THartSimReply::Ok(out.B);
    reply.ConfigChanged = true;
    return reply;
}

void HartSimApplySimulation(THartSimDevice &device, const THartSimSimulationLayout &layout,
                            const THartSimSimulationState &state)
{
    // The status bit, not the mode parameter, decides whether a simulation runs.
    if (!device.Maker || (device.Maker->StatusBits & hartost::stSimulation) == 0)
        return;
    const THartSimMaker &m = *device.Maker;
    const double lower = Param(m, layout.LowerParam);
    const double upper = Param(m, layout.UpperParam);
    const double period = Param(m, layout.CycleTimeParam);
    double value = lower;
    // A cycle time of 0 would divide by zero below, so the triangle then stays at the lower value,
    // as in mode 2.
    if (int(Param(m, layout.ModeParam)) == ModeTriangle && period > 0) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - state.Started).count();
        const double phase = std::fmod(seconds, period) / period; // 0..1
        // Rises in the first half of the period and falls in the second. With limits 2 and 6 and a
        // cycle of 10 s, 2.5 s gives 4, 5 s gives 6 and 7.5 s gives 4 again.
        value = lower + (upper - lower) * (phase < 0.5 ? 2 * phase : 2 - 2 * phase);
    }
    device.PV().Value = float(value);
}

void AddHartSimSimulatedPVHandlers(std::map<uint16_t, THartSimCommandHandler> &commands,
                                   const THartSimSimulationLayout &layout, THartSimSimulationStateOf stateOf)
{
    // Captures copies, since the handlers outlive this call. The state is looked up on the device
    // passed in, so a copied device uses its own.
    const auto apply = [layout, stateOf](THartSimDevice &d) {
        if (const THartSimSimulationState *state = stateOf(d))
            HartSimApplySimulation(d, layout, *state);
    };
    for (uint16_t command : {uint16_t(1), uint16_t(2), uint16_t(3)}) {
        // Replaces any handler already registered for the command. Device handlers take
        // precedence, so the standard one has to be called from here.
        commands[command] = [apply](THartSimDevice &d, const THARTFrame &r) {
            apply(d);
            return FindHartSimStdCommand(r.Command)->Handler(d, r);
        };
    }
    for (uint16_t command : {uint16_t(128), uint16_t(129)}) {
        commands[command] = [apply](THartSimDevice &d, const THARTFrame &r) {
            apply(d);
            // This refusal goes out unless HartSimMakerAnswer fills in the reply.
            THartSimReply reply = THartSimReply::Error(rcNotImplemented);
            HartSimMakerAnswer(d, r, reply);
            return reply;
        };
    }
}

/*
 * Builds the personality of a maker device with four member types, of which the one numbered 3 can
 * simulate. The defaults fill in the maker part and this model's own state, and the command
 * handlers work on both. Command 180 and the simulated PV handlers share one simulation state,
 * reached through the same accessor. Command 131 refreshes one parameter and then leaves the
 * answer to the general maker code.
 */
#include "HartSimKx800.h"

#include "HartSimDeviceSimulation.h"

using namespace hartsim;

namespace {

constexpr uint16_t KV800Type = 3;
constexpr uint8_t TOT1Param = 77;

// Command 180 of the KV800: mode and cycle time as 16-bit numbers.
const THartSimSimulationLayout Kx800Simulation{};

// What the model keeps besides the maker state.
struct THartSimKx800State
{
    THartSimSimulationState Simulation;
};

// Null when the device holds no state of this model; command 180 then answers "not implemented".
THartSimSimulationState *Kx800SimulationState(THartSimDevice &d)
{
    THartSimKx800State *state = d.State<THartSimKx800State>();
    return state ? &state->Simulation : nullptr;
}

} // namespace

THartSimPersonality HartSimKx800Personality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("kx800");
    row.Members = {{QStringLiteral("kl800"), 1}, {QStringLiteral("km800"), 2}, {QStringLiteral("kv800"), KV800Type},
                   {QStringLiteral("kr800"), 4}};
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = 1;
        THartSimMaker maker;
        maker.SetParameters({{72, {0, 0, 0}},
                             {TOT1Param, {0, 0, 0}},
                             {84, {0, 0, 0}},
                             {85, {0, 0, 0}},
                             {86, {0, 0, 0}},
                             {87, {0, 0, 0}},
                             {97, {1100, 0, 1}}});
        d.Maker = maker;
        d.PersonalityState = THartSimKx800State{};
    };
    row.Commands[137] = HartSimClearTOT1;
    row.Commands[180] = [](THartSimDevice &d, const THARTFrame &r) {
        THartSimSimulationState *state = Kx800SimulationState(d);
        if (d.MemberType() != KV800Type || !state)
            return THartSimReply::Error(rcNotImplemented);
        return HartSimSimulationCommand(d, r, Kx800Simulation, *state);
    };
    // P77 is the totaliser the device counts.
    row.Commands[131] = [](THartSimDevice &d, const THARTFrame &r) {
        // The maker's 131 reads the parameter map, so the running count must be copied there
        // first. An empty request skips the copy and gets the maker's "too few data".
        if (d.Maker && !r.Data.isEmpty() && uint8_t(r.Data[0]) == TOT1Param)
            d.Maker->Parameters[TOT1Param].Value = d.Maker->Totalizer1;
        // Stands when the device has no maker part, because HartSimMakerAnswer then leaves the
        // reply untouched.
        THartSimReply reply = THartSimReply::Error(rcNotImplemented);
        HartSimMakerAnswer(d, r, reply);
        return reply;
    };
    AddHartSimSimulatedPVHandlers(row.Commands, Kx800Simulation, Kx800SimulationState);
    return row;
}

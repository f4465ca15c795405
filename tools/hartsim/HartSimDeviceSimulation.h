#pragma once

// Maker commands that the models of several families answer alike, each family with
// its own command number and field widths: the clearing of totaliser TOT1, and the
// device simulation that drives the primary variable from four parameters (mode,
// cycle time, lower and upper value).
//
// The simulation lives in the maker state: status bit 5 while it runs, the four
// parameters in the parameter table. Mode 2 holds the primary variable at the lower
// value; mode 1 moves it in a triangle between the lower and the upper value, one
// period every cycle-time seconds from the lower value at its start; mode 0 ends it and
// the primary variable keeps its last value. A model keeps the start in its state
// (THartSimSimulationState) and hands it to these functions.

#include "HartSimDevice.h"

#include <chrono>
#include <cstdint>
#include <map>

// What a model keeps of its running simulation.
struct THartSimSimulationState
{
    std::chrono::steady_clock::time_point Started{};
};

// The simulation state of a device's model; null when the device has none.
using THartSimSimulationStateOf = THartSimSimulationState *(*)(THartSimDevice &device);

// Where a model keeps its simulation and how its request and reply carry it.
struct THartSimSimulationLayout
{
    uint8_t ModeParam = 84;
    uint8_t CycleTimeParam = 85;
    uint8_t LowerParam = 86;
    uint8_t UpperParam = 87;
    int ModeBytes = 2;      // 1 or 2, most significant byte first
    int CycleTimeBytes = 2; // 1 or 2
    // The 16-bit overall time the reply carries after the two values; 0 for none.
    uint8_t OverallTimeParam = 0;
    // The request carries the overall time too (else the reply echoes the stored one).
    bool OverallTimeInRequest = false;
    // Request bytes: mode, cycle time, the two values as IEEE singles, the overall time.
    int RequestBytes() const { return ModeBytes + CycleTimeBytes + 8 + (OverallTimeInRequest ? 2 : 0); }
};

// Clears TOT1 and answers the error and status words. Needs remote mode.
THartSimReply HartSimClearTOT1(THartSimDevice &device, const THARTFrame &request);

// Stores the request's four values (and the overall time the layout has it in the
// request) into the parameters, starts (mode 1 or 2) or ends (mode 0) the simulation
// and answers the error and status words followed by the stored values as the request
// carries them, and the overall time where the layout has one. Needs remote mode; another mode is an
// invalid selection.
THartSimReply HartSimSimulationCommand(THartSimDevice &device, const THARTFrame &request,
                                       const THartSimSimulationLayout &layout, THartSimSimulationState &state);

// Sets the primary variable as the running simulation has it now; nothing when none runs.
void HartSimApplySimulation(THartSimDevice &device, const THartSimSimulationLayout &layout,
                            const THartSimSimulationState &state);

// Handlers of the commands that report the primary variable (1, 2, 3, 128 and 129):
// the simulated value first, then the device's usual answer.
void AddHartSimSimulatedPVHandlers(std::map<uint16_t, THartSimCommandHandler> &commands,
                                   const THartSimSimulationLayout &layout, THartSimSimulationStateOf stateOf);

#pragma once

// What a line asked each device of the simulator for, counted from the line's log: the
// simulator counts a retry that a slow moment of a loaded machine causes as a second
// request, which a test of what a window asked for must not.

#include "HartSimulator.h"
#include "LineRequests.h"

#include <algorithm>

namespace hartnettest {

// Whether a request is addressed to the simulator's device: by its long address, or by
// its polling address in a short frame.
inline bool AddressedTo(const THARTFrame &aRequest, const THartSimDevice &aDevice)
{
    return aRequest.LongFrame ? aRequest.Laddress == aDevice.LongAddress()
                              : aRequest.ShortAddress == aDevice.PollingAddress;
}

class TLineAsked
{
public:
    // A second line's log adds to what was counted on the first.
    void Attach(TLogModel &aLog) { FRequests.Attach(aLog); }
    void Detach() { FRequests.Detach(); }
    // Forgets what was asked so far.
    void Reset()
    {
        FRequests.Take();
        FAsked.clear();
    }
    // The requests with command aCommand (hartsim::AnyCommand: all of them) the line
    // wrote to the simulator's device aIndex since the first Attach or Reset, each once
    // however often the line sent it again.
    int Count(const THartSimulator &aSim, int aIndex, int aCommand = hartsim::AnyCommand)
    {
        FAsked << FRequests.Take();
        const THartSimDevice d = aSim.Device(aIndex);
        return int(std::count_if(FAsked.cbegin(), FAsked.cend(), [&](const THARTFrame &f) {
            return AddressedTo(f, d) && (aCommand == hartsim::AnyCommand || int(f.Command) == aCommand);
        }));
    }

private:
    TLineRequests FRequests;
    QList<THARTFrame> FAsked;
};

} // namespace hartnettest

#pragma once

#include "ComEngine.h"
#include "HARTNetworkTypes.h"

#include <QPointer>
#include <vector>

class TBaseHARTNetwork;

// The exchange handlers a window takes over from a network while it runs its own
// batches: the transport's state text and message, the network's device-changed
// and device-error handlers, its six batch handlers (the ten every such window
// sets) and the auto-repeat progress (set by the programming windows only; a
// borrower without one leaves none installed while it holds the network).
struct THARTNetworkExchangeHandlers
{
    TCEStateChangedEvent StateChanged;
    TCEMessageEvent Message;
    TNDeviceChangedEventPrgWF DeviceChanged;
    TNDeviceChangedEventPrgWF DeviceError;
    TDeviceSimpleCMDStartEvent CmdStart;
    TDeviceSimpleCMDProgressEvent CmdProgress;
    TDeviceSimpleCMDCancelEvent CmdCancel;
    TDeviceSimpleCMDEndEvent CmdEnd;
    TDeviceSimpleCMDEndCancelEvent CmdEndCancel;
    TDeviceSimpleCMDErrorEvent CmdError;
    TDeviceRepeatTimerProgressEvent RepeatTimerProgress;
};

// Borrows the exchange handlers of a network: each Borrow saves copies of the
// handlers installed before and installs the borrower's; GiveBack puts the
// saved copies back exactly, last borrowed first. A transport that is not a
// communication engine has no state or message handler; those two are then
// neither saved nor installed.
//
// Every borrower of one network is kept in one list the network owns, so
// windows may give back in any order: a borrower that leaves from under another
// hands its saved set to the one above it instead of installing it, and the
// handlers installed stay the topmost borrower's. A stack destroyed while it
// still holds a network gives it back, so no handler of a gone window stays.
// Main thread only.
class THARTNetworkHandlerStack
{
public:
    THARTNetworkHandlerStack() = default;
    ~THARTNetworkHandlerStack();
    THARTNetworkHandlerStack(const THARTNetworkHandlerStack &) = delete;
    THARTNetworkHandlerStack &operator=(const THARTNetworkHandlerStack &) = delete;

    void Borrow(TBaseHARTNetwork *aNetwork, const THARTNetworkExchangeHandlers &aOwn);
    // Gives back this stack's latest borrow of aNetwork. False (nothing changed)
    // when this stack holds none.
    bool GiveBack(TBaseHARTNetwork *aNetwork);
    int Depth() const { return static_cast<int>(FNetworks.size()); }
    // Forgets what was saved without restoring it (the network is gone, or its
    // handlers are being replaced wholesale).
    void Clear();

    static THARTNetworkExchangeHandlers Installed(TBaseHARTNetwork *aNetwork);
    static void Install(TBaseHARTNetwork *aNetwork, const THARTNetworkExchangeHandlers &aHandlers);

private:
    std::vector<QPointer<TBaseHARTNetwork>> FNetworks; // one per Borrow not given back
};

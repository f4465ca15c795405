#pragma once

#include "ComEngine.h"
#include "HARTNetworkTypes.h"

#include <vector>

class TBaseHARTNetwork;

// The ten exchange handlers a window takes over from a network while it runs
// its own batches: the transport's state text and message, the network's
// device-changed and device-error handlers and its six batch handlers.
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
};

// Borrows the exchange handlers of a network: each Borrow saves copies of the
// handlers installed before and installs the borrower's; GiveBack puts the
// saved copies back exactly, last borrowed first. A transport that is not a
// communication engine has no state or message handler; those two are then
// neither saved nor installed.
class THARTNetworkHandlerStack
{
public:
    void Borrow(TBaseHARTNetwork *aNetwork, const THARTNetworkExchangeHandlers &aOwn);
    // False (nothing changed) when nothing is borrowed.
    bool GiveBack(TBaseHARTNetwork *aNetwork);
    int Depth() const { return static_cast<int>(FStack.size()); }
    // Forgets what was saved without restoring it (the network is gone).
    void Clear() { FStack.clear(); }

    static THARTNetworkExchangeHandlers Installed(TBaseHARTNetwork *aNetwork);
    static void Install(TBaseHARTNetwork *aNetwork, const THARTNetworkExchangeHandlers &aHandlers);

private:
    std::vector<THARTNetworkExchangeHandlers> FStack;
};

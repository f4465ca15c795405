#pragma once

// Helpers of the calibration window tests: handler markers that tell which owner
// and slot a network's exchange handler belongs to.

#include "ExchangeHandlerRecorder.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace calwintest {

// Ten handlers that record "<owner>:<slot>" when called.
inline THARTNetworkExchangeHandlers Markers(const std::shared_ptr<QStringList> &calls, const QString &owner)
{
    return testutil::RecordingHandlers(calls, owner);
}

// The slots that are set on the network.
inline int InstalledCount(TBaseHARTNetwork &net)
{
    return testutil::InstalledHandlerCount(net);
}

// Calls the slots that only record (message, device changed and error), which have no
// effect on a window.
inline void CallQuietSlots(TBaseHARTNetwork &net)
{
    testutil::CallInstalledHandlers(net, {.OnlyQuiet = true});
}

// Calls every slot that is set.
inline void CallAllSlots(TBaseHARTNetwork &net)
{
    testutil::CallInstalledHandlers(net);
}

} // namespace calwintest

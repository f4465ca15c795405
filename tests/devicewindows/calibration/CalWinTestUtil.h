#pragma once

// Helpers of the calibration window tests: handler markers that tell which owner
// and slot a network's exchange handler belongs to.

#include "HARTNetwork.h"
#include "HARTNetworkHandlerStack.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace calwintest {

// Ten handlers that record "<owner>:<slot>" when called.
inline THARTNetworkExchangeHandlers Markers(const std::shared_ptr<QStringList> &calls, const QString &owner)
{
    auto mark = [calls, owner](const char *slot) { calls->push_back(owner + u':' + QLatin1String(slot)); };
    THARTNetworkExchangeHandlers h;
    h.StateChanged = [mark](QObject *, const QString &) { mark("state"); };
    h.Message = [mark](QObject *, const QString &) { mark("message"); };
    h.DeviceChanged = [mark](QObject *, uint8_t, TSystemStatus, TRetryErrorMode &) { mark("changed"); };
    h.DeviceError = [mark](QObject *, uint8_t, TSystemStatus, TRetryErrorMode &) { mark("error"); };
    h.CmdStart = [mark](QObject *, uint8_t, uint8_t, TSystemStatus) { mark("start"); };
    h.CmdProgress = [mark](QObject *, bool, uint8_t, uint8_t, uint8_t, uint8_t, const QString &) { mark("progress"); };
    h.CmdCancel = [mark](QObject *, uint8_t, uint8_t, uint8_t, bool &) { mark("cancel"); };
    h.CmdEnd = [mark](QObject *, bool) { mark("end"); };
    h.CmdEndCancel = [mark](QObject *, uint8_t, uint8_t, uint8_t) { mark("endcancel"); };
    h.CmdError = [mark](QObject *, const QString &, uint8_t, TRetryErrorMode &) { mark("cmderror"); };
    return h;
}

// The slots that are set on the network.
inline int InstalledCount(TBaseHARTNetwork &net)
{
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&net);
    return int(bool(h.StateChanged)) + bool(h.Message) + bool(h.DeviceChanged) + bool(h.DeviceError)
           + bool(h.CmdStart) + bool(h.CmdProgress) + bool(h.CmdCancel) + bool(h.CmdEnd) + bool(h.CmdEndCancel)
           + bool(h.CmdError);
}

// Calls the slots that only record (state, message, device changed and error,
// end-cancel), which have no effect on a window.
inline void CallQuietSlots(TBaseHARTNetwork &net)
{
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&net);
    TRetryErrorMode mode = rt_errMode_OK;
    if (h.Message)
        h.Message(nullptr, {});
    if (h.DeviceChanged)
        h.DeviceChanged(nullptr, 0, sys_stat_IDLE, mode);
    if (h.DeviceError)
        h.DeviceError(nullptr, 0, sys_stat_IDLE, mode);
}

// Calls every slot that is set.
inline void CallAllSlots(TBaseHARTNetwork &net)
{
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&net);
    TRetryErrorMode mode = rt_errMode_OK;
    bool enabled = true;
    if (h.StateChanged)
        h.StateChanged(nullptr, {});
    if (h.Message)
        h.Message(nullptr, {});
    if (h.DeviceChanged)
        h.DeviceChanged(nullptr, 0, sys_stat_IDLE, mode);
    if (h.DeviceError)
        h.DeviceError(nullptr, 0, sys_stat_IDLE, mode);
    if (h.CmdStart)
        h.CmdStart(nullptr, 0, 0, sys_stat_IDLE);
    if (h.CmdProgress)
        h.CmdProgress(nullptr, true, 0, 0, 0, 0, QString());
    if (h.CmdCancel)
        h.CmdCancel(nullptr, 0, 0, 0, enabled);
    if (h.CmdEnd)
        h.CmdEnd(nullptr, false);
    if (h.CmdEndCancel)
        h.CmdEndCancel(nullptr, 0, 0, 0);
    if (h.CmdError)
        h.CmdError(nullptr, {}, 0, mode);
}

} // namespace calwintest

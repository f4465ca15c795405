#pragma once

// A network's ten exchange handlers as recorders, for the tests of what borrows and
// gives them back (the handler stack, the calibration windows, the parameter editor).
// Header only: a test that includes it links the HART network anyway.

#include "HARTNetwork.h"
#include "HARTNetworkHandlerStack.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace testutil {

// Ten handlers that append "<owner>:<slot>" to Calls when called, or "<slot>" without
// an owner. The slots are state, message, changed, error, start, progress, cancel,
// end, endcancel and cmderror.
inline THARTNetworkExchangeHandlers RecordingHandlers(const std::shared_ptr<QStringList> &Calls,
                                                      const QString &Owner = QString())
{
    auto mark = [Calls, Owner](const char *slot) {
        Calls->push_back(Owner.isEmpty() ? QString::fromLatin1(slot) : Owner + u':' + QLatin1String(slot));
    };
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

// The same, recording into a list the caller keeps alive while the handlers may run.
inline THARTNetworkExchangeHandlers RecordingHandlers(QStringList &Calls, const QString &Owner = QString())
{
    return RecordingHandlers(std::shared_ptr<QStringList>(&Calls, [](QStringList *) {}), Owner);
}

// How many of the ten slots are set on the network.
inline int InstalledHandlerCount(TBaseHARTNetwork &Net)
{
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&Net);
    return int(bool(h.StateChanged)) + bool(h.Message) + bool(h.DeviceChanged) + bool(h.DeviceError)
           + bool(h.CmdStart) + bool(h.CmdProgress) + bool(h.CmdCancel) + bool(h.CmdEnd) + bool(h.CmdEndCancel)
           + bool(h.CmdError);
}

// What the calls pass where a slot takes a flag.
struct THandlerCallFlags
{
    bool EndResult = false;     // CmdEnd's result
    bool CancelEnabled = true;  // CmdCancel's enabled flag, in and out
    bool OnlyQuiet = false;     // only message, changed and error: slots that only record
};

// Calls each slot set on the network once, in the order of RecordingHandlers.
inline void CallInstalledHandlers(TBaseHARTNetwork &Net, THandlerCallFlags Flags = {})
{
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&Net);
    TRetryErrorMode mode = rt_errMode_OK;
    if (h.StateChanged && !Flags.OnlyQuiet)
        h.StateChanged(nullptr, {});
    if (h.Message)
        h.Message(nullptr, {});
    if (h.DeviceChanged)
        h.DeviceChanged(nullptr, 0, sys_stat_IDLE, mode);
    if (h.DeviceError)
        h.DeviceError(nullptr, 0, sys_stat_IDLE, mode);
    if (Flags.OnlyQuiet)
        return;
    if (h.CmdStart)
        h.CmdStart(nullptr, 0, 0, sys_stat_IDLE);
    if (h.CmdProgress)
        h.CmdProgress(nullptr, true, 0, 0, 0, 0, QString());
    if (h.CmdCancel)
        h.CmdCancel(nullptr, 0, 0, 0, Flags.CancelEnabled);
    if (h.CmdEnd)
        h.CmdEnd(nullptr, Flags.EndResult);
    if (h.CmdEndCancel)
        h.CmdEndCancel(nullptr, 0, 0, 0);
    if (h.CmdError)
        h.CmdError(nullptr, {}, 0, mode);
}

} // namespace testutil

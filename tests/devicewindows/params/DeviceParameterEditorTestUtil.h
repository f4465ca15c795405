/*
 * Gives parameters 1 to 5 the same starting values in two places, as items in a holder and in a
 * simulated device that takes its identity from EditorKey, so both sides agree until a test
 * changes one. Parameter files are built in a separate local holder, which leaves the test's own
 * items untouched. The last two helpers work as a pair: one makes a set of handlers that log into
 * a list, the other fires whatever set the stack reports for a network, so the list shows whether
 * the markers are the ones in place. Installing them is left to the test.
 */
#pragma once

// Helpers of the parameter editor's tests: a maker device's parameters, parameter
// files written for a given identity, and ten marker handlers on a network.

#include "DevIdentDataHolder.h"
#include "HARTNetworkHandlerStack.h"
#include "HartSimDevice.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"

#include <QStringList>
#include <set>

namespace editortest {

// A maker device of type 10 (the maker-generic controller's type).
inline const TDevice EditorKey{true, 0, 0x0A0B0C, 151, 10, 1, 5};

// Parameters 1..4 editable, limits 0..100; 5 read-only.
inline void AddEditorParams(TParameterHolder *holder)
{
    TParameterItems *items = holder->Parameters();
    items->BeginUpdate();
    for (int number = 1; number <= 5; ++number) {
        TParameterItem *item = items->AddUsed();
        item->SetParameterNumberID(number);
        // Pads the number to two digits with zeros, so 3 becomes P03.
        item->SetNumStr(QStringLiteral("P%1").arg(number, 2, 10, QLatin1Char('0')));
        item->SetName(QStringLiteral("Parameter %1").arg(number));
        item->SetParamGroup(pt_Normal);
        item->SetValueType(t_pvalue_single);
        item->SetMinValue(0);
        item->SetMinValueCheck(true);
        item->SetMaxValue(100);
        item->SetMaxValueCheck(true);
        item->SetSecurityLevel(number == 5 ? 0x81 : 0);
        item->SetValue(float(number));
        // Must follow SetValue: it settles the value just written, so the item does not start out
        // as a pending edit.
        item->ValueChangeOK();
    }
    items->EndUpdate();
}

// The simulator's maker device for EditorKey with parameters 1..5 at value = number.
inline THartSimDevice EditorSimDevice()
{
    THartSimDevice d;
    d.PollingAddress = EditorKey.Saddress;
    d.ManufacturerID = EditorKey.DevFactID;
    d.DeviceType = EditorKey.DevTypeID;
    d.DeviceID = EditorKey.DevID;
    // Maker has to hold an object before SetParameters is reached through it below.
    d.Maker = THartSimMaker{};
    std::map<uint8_t, THartSimMakerParam> p;
    for (uint8_t n = 1; n <= 5; ++n)
        p[n] = THartSimMakerParam{double(n), 45, 0};
    d.Maker->SetParameters(p);
    return d;
}

// Writes a parameter file of a device (manufacturer, type) holding the values,
// whatever the limits.
inline bool WriteParameterFile(const QString &file, uint16_t factory, uint16_t type,
                               const std::vector<std::pair<int, float>> &values)
{
    // The saver is handed plain pointers to holder and info, so both are declared before it and
    // outlive it.
    TParameterHolder holder;
    for (const auto &[number, value] : values) {
        TParameterItem *item = holder.Parameters()->AddUsed();
        item->SetParameterNumberID(number);
        item->SetParamGroup(pt_Normal);
        item->SetValueType(t_pvalue_single);
        item->SetValue(value);
        item->SetChecked(true);
    }
    TDeviceIdentData info;
    info.SetFactoryID(factory);
    info.SetTypeID(type);
    TParameterSaveAndLoader saver;
    saver.SetSaveLoadParameterHolder(&holder);
    saver.SetDeviceInfo(&info);
    // Success means the saver's count equals the number of values passed in; a partial save
    // therefore returns false.
    return saver.SaveToFile(file, true) == int32_t(values.size());
}

// Ten handlers that record which slot ran.
inline THARTNetworkExchangeHandlers MarkerHandlers(QStringList &calls)
{
    // Each handler copies mark, but the copies all refer to the caller's list, so calls must
    // outlive every copy of the returned set. The handlers ignore their arguments and leave the
    // reference parameters unchanged.
    auto mark = [&calls](const char *slot) { calls << QString::fromLatin1(slot); };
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

// Calls each of the ten installed handlers once.
inline void CallInstalledHandlers(TBaseHARTNetwork *net)
{
    // A full marker set logs state, message, changed, error, start, progress, cancel, end,
    // endcancel, cmderror, in that order. An empty slot is skipped, so it shows up as a missing
    // entry rather than a failed call.
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(net);
    // These two exist because some handlers take references; whatever a handler writes into them
    // is dropped.
    TRetryErrorMode mode = rt_errMode_OK;
    bool enabled = false;
    // The sender is null here and in the calls below, so only handlers that do not dereference it
    // can be run this way.
    if (h.StateChanged) h.StateChanged(nullptr, {});
    if (h.Message) h.Message(nullptr, {});
    if (h.DeviceChanged) h.DeviceChanged(nullptr, 0, sys_stat_IDLE, mode);
    if (h.DeviceError) h.DeviceError(nullptr, 0, sys_stat_IDLE, mode);
    if (h.CmdStart) h.CmdStart(nullptr, 0, 0, sys_stat_IDLE);
    if (h.CmdProgress) h.CmdProgress(nullptr, true, 0, 0, 0, 0, QString());
    if (h.CmdCancel) h.CmdCancel(nullptr, 0, 0, 0, enabled);
    if (h.CmdEnd) h.CmdEnd(nullptr, true);
    if (h.CmdEndCancel) h.CmdEndCancel(nullptr, 0, 0, 0);
    if (h.CmdError) h.CmdError(nullptr, {}, 0, mode);
}

} // namespace editortest

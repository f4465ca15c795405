#pragma once

// A maker's family's programming window on the scripted line: the family controller of
// an example device, the dialogs scripted, and the window made here or opened as the
// device list opens it.

#include "PrgWindowTestUtil.h"

#include "HartNetworkTestUtil.h"

#include "DevHartWindows.h"
#include "HARTGenericPrgWForm.h"
#include "ParameterHolder.h"
#include "ScriptedDialogService.h"

#include <QString>

#include <functional>
#include <memory>

namespace devicetest {

// The device aDevice of the example file aExample on the line through a TController (or
// the controller aAdd adds for it), its window a TForm. aRegisterWindows registers the
// family's windows; the window factory is emptied at the end.
template <class TController, class TForm> struct TFamilyPrgWindow
{
    hartnettest::TNetFixture Fix{false};
    TScriptedDialogService Dialogs;
    TController *Controller = nullptr;
    std::unique_ptr<TForm> Owned; // the window Make made

    TFamilyPrgWindow(const char *aExample, int aDevice, const std::function<void()> &aRegisterWindows,
                     const std::function<TController *(hartnettest::TNetFixture &, const TDevice &)> &aAdd =
                         [](hartnettest::TNetFixture &aFix, const TDevice &aKey) {
                             return aFix.Net.template AddController<TController>(aKey);
                         })
    {
        aRegisterWindows();
        Controller = aAdd(Fix, Fix.SimulateExampleDevice(QString::fromUtf8(aExample), aDevice));
    }
    ~TFamilyPrgWindow()
    {
        Owned.reset();
        TDevWindowFactory::Instance() = TDevWindowFactory{};
    }
    TFamilyPrgWindow(const TFamilyPrgWindow &) = delete;
    TFamilyPrgWindow &operator=(const TFamilyPrgWindow &) = delete;

    auto *Engine() const { return Controller->Engine(); }
    TParameterItems *Items() const { return Controller->DeviceParameterHolder()->Parameters(); }
    int Count(uint16_t aCmd) const { return int(Fix.Line.WrittenCommands().count(aCmd)); }

    // The window made here on the device's container, without a read: its pages show
    // what the container holds.
    template <class TMade = TForm> TMade *Make()
    {
        auto *w = THARTGenericPrgWForm::Create<TMade>(Engine(), Controller->DeviceParameterHolder(), 0);
        Owned.reset(w);
        return w;
    }
    // Opens the window as the device list does and runs aBody once its first read ended.
    bool Show(const std::function<void(TForm *)> &aBody) { return ShowPrgWindow(Fix, Controller, aBody); }
};

} // namespace devicetest

#pragma once

// What a family's Register<Device>UiWindows() puts into the window factory's maps: one
// entry per window class, found by the controller under its class name.

#include "DevHartWindows.h"
#include "HARTGenericPrgWForm.h"
#include "WindowPlacement.h"

namespace devwindows {

template <class TForm> void RegisterProgWindow(const QString &aClassName)
{
    TDevWindowFactory::Instance().ProgWins.insert(
        aClassName, [](THART_Generic *Owner, int32_t, int32_t DevID, TParameterHolder *Parameters) -> IDevProgWindow * {
            return THARTGenericPrgWForm::Create<TForm>(Owner, Parameters, uint8_t(DevID));
        });
}

// A measurement window comes up as it is asked for, while polling fills it.
template <class TForm> void RegisterMeasWindow(const QString &aClassName)
{
    TDevWindowFactory::Instance().MeasWins.insert(
        aClassName, [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top, int32_t Width,
                       int32_t Height) -> IDevMeasWindow * {
            auto *form = new TForm(Owner, NodeID, DevID, Left, Top, Width, Height);
            form->AfterConstruction();
            form->show();
            FitWindowOnScreen(form);
            return form;
        });
}

template <class TForm> void RegisterTrendWindow(const QString &aClassName)
{
    TDevWindowFactory::Instance().TrendWins.insert(
        aClassName, [](THART_Generic *Owner, int32_t NodeID, int32_t DevID) -> IDevTrendWindow * {
            return NewObject<TForm>(Owner, NodeID, DevID);
        });
}

template <class TForm> void RegisterStatusWindow(const QString &aClassName)
{
    TDevWindowFactory::Instance().StatusWins.insert(
        aClassName, [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
            auto *form = new TForm(Owner, NodeID, DevID);
            form->AfterConstruction();
            return form;
        });
}

// The controller is no widget: the echo window is a top-level window of its own, made in
// its two phases.
template <class TForm> void RegisterEchoMapWindow(const QString &aClassName)
{
    TDevWindowFactory::Instance().EchoMapWins.insert(aClassName,
                                                     [](QObject *, int32_t, int32_t) -> IDevEchoMapWindow * {
                                                         auto *form = new TForm(nullptr);
                                                         form->Init();
                                                         return form;
                                                     });
}

} // namespace devwindows

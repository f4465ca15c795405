#pragma once

// What a family's Register<Device>UiWindows() puts into the window factory's maps: one
// entry per window class, found by the controller under its class name.

#include "DevHartWindows.h"
#include "HARTGenericPrgWForm.h"
#include "HARTNetwork.h"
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
// its two phases where it has them (the echo list-map windows); one its constructor
// makes whole (an oscilloscope) is taken as made.
template <class TForm> void RegisterEchoMapWindow(const QString &aClassName)
{
    TDevWindowFactory::Instance().EchoMapWins.insert(aClassName,
                                                     [](QObject *, int32_t, int32_t) -> IDevEchoMapWindow * {
                                                         auto *form = new TForm(nullptr);
                                                         if constexpr (requires(TForm &f) { f.Init(); })
                                                             form->Init();
                                                         return form;
                                                     });
}

template <class TForm> void RegisterMarkersWindow(const QString &aClassName)
{
    TDevWindowFactory::Instance().MarkersWins.insert(
        aClassName, [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevMarkersWindow * {
            return NewObject<TForm>(Owner, NodeID, DevID);
        });
}

// A calibration wizard on the device's engine and parameters, made in its two phases.
template <class TForm> void RegisterUserCalWindow(const QString &aClassName)
{
    TDevWindowFactory::Instance().UserCalWins.insert(
        aClassName, [](THART_Generic *Owner, int32_t, int32_t, TParameterHolder *Parameters) -> IDevUserCalWindow * {
            auto *form = new TForm(Owner, Parameters);
            form->AfterConstruction();
            return form;
        });
}

// A calibration window that borrows the network of the engine that asks for it, on the
// controller that owns that engine.
template <class TForm> void RegisterNetworkUserCalWindow(const QString &aClassName)
{
    TDevWindowFactory::Instance().UserCalWins.insert(
        aClassName, [](THART_Generic *Owner, int32_t, int32_t DevID, TParameterHolder *) -> IDevUserCalWindow * {
            auto *network = Owner ? qobject_cast<TBaseHARTNetwork *>(Owner->parent()) : nullptr;
            TDev_HartGeneric *device = network ? network->GetDevice_(uint8_t(DevID)) : nullptr;
            return NewObject<TForm>(network, device, nullptr);
        });
}

} // namespace devwindows

/*
 * Gives the shared window factory the functions that create the HART programming, measurement,
 * trend and status windows. Each entry is a lambda without captures that builds one window class
 * and returns it as an interface pointer. Programming windows are made through Create, trend
 * windows through NewObject, and the other two kinds through the helpers here, of which one also
 * shows the window.
 */
#include "HartUiWindows.h"

#include "DevHartWindows.h"
#include "H7GenAStatusForm.h"
#include "HARTGenTrendWindow.h"
#include "HARTGenericMeasWForm.h"
#include "HARTGenericPrgWForm.h"
#include "HARTOstGenericPrgWForm.h"
#include "OstGenDeviceStatusANDErrorForm.h"
#include "WindowPlacement.h"

namespace {
// Constructed, then the second phase that runs the overridden creation steps.
template <class TForm, class... TArgs>
TForm *HartUiNewWindow(TArgs... aArgs)
{
    // AfterConstruction has to wait until new is done: a virtual call from a base constructor
    // would not reach the overrides of TForm.
    auto *form = new TForm(aArgs...);
    form->AfterConstruction();
    return form;
}

// A measurement window comes up as it is asked for, while polling fills it.
template <class TForm, class... TArgs>
TForm *HartUiShownWindow(TArgs... aArgs)
{
    TForm *form = HartUiNewWindow<TForm>(aArgs...);
    form->show();
    // Comes after show(), so the window being fitted is already on the screen with the place and
    // size the caller asked for.
    FitWindowOnScreen(form);
    return form;
}
} // namespace

void RegisterHartUiWindows()
{
    // Must stay a reference, since the entries are set in the shared factory and a copy would be
    // lost. Calling this function again sets the same entries anew.
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    factory.GenericProgWin = [](THART_Generic *Owner, int32_t, int32_t DevID,
                                TParameterHolder *Parameters) -> IDevProgWindow * {
        // The node id is not used for programming windows. The cast keeps the low eight bits, so
        // 256 would become 0; DevID has to be within 0..255.
        return THARTGenericPrgWForm::Create<THARTGenericPrgWForm>(Owner, Parameters, uint8_t(DevID));
    };
    factory.OstGenericProgWin = [](THART_Generic *Owner, int32_t, int32_t DevID,
                                   TParameterHolder *Parameters) -> IDevProgWindow * {
        // The same Create as above; the template argument alone decides which window class is
        // built.
        return THARTGenericPrgWForm::Create<THARTOstGenericPrgWForm>(Owner, Parameters, uint8_t(DevID));
    };
    factory.GenericMeasWin = [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                                int32_t Width, int32_t Height) -> IDevMeasWindow * {
        return HartUiShownWindow<THARTGenericMeasWForm>(Owner, NodeID, DevID, Left, Top, Width, Height);
    };
    factory.OstGenericMeasWin = [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                                   int32_t Width, int32_t Height) -> IDevMeasWindow * {
        return HartUiShownWindow<THARTOstGenericMeasWForm>(Owner, NodeID, DevID, Left, Top, Width, Height);
    };
    factory.GenericTrendWin = [](THART_Generic *Owner, int32_t NodeID, int32_t DevID) -> IDevTrendWindow * {
        return NewObject<THARTGenTrendWindow>(Owner, NodeID, DevID);
    };
    factory.OstGenericTrendWin = [](THART_Generic *Owner, int32_t NodeID, int32_t DevID) -> IDevTrendWindow * {
        return NewObject<THARTOstGenTrendWindow>(Owner, NodeID, DevID);
    };
    // The generic controller asks for it only above HART revision 6.
    factory.H7GenStatusWin = [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
        // Status windows get the second phase but no show() here, unlike the measurement windows.
        return HartUiNewWindow<TH7GenAStatusForm>(Owner, NodeID, DevID);
    };
    factory.OstGenStatusWin = [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
        return HartUiNewWindow<TOstGenDeviceStatusANDErrorForm>(Owner, NodeID, DevID);
    };
}

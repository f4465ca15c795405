// The network's window operations the list uses: a device's windows open and close
// through here, so that polling follows what is shown.

#include "NodeListForm.h"

#include "DevHartGeneric.h"
#include "HARTNetwork.h"

// A row without a controller, or one that already has its measuring window, is left alone, so
// asking twice makes no second polling entry.
void TNodeListForm::RouteShowMeasWindow(int32_t r)
{
    TDev_HartGeneric *controller = Controller(r);
    if (!controller || controller->DeviceMeasWin())
        return;
    const QRect rect = MeasWindowRect();
    controller->ShowDevMeasWin(rect.left(), rect.top(), rect.width(), rect.height());
    // The entry goes in after the window is shown; RouteHideMeasWindow takes the same
    // pit_MeasWinItem entry out again before it closes the window.
    FHartNetworks->UpdatePollingList(uint8_t(r), true, pit_MeasWinItem);
}

// Does not ask whether the window is open, so RouteHideAllMeasWindows can call it for each row.
void TNodeListForm::RouteHideMeasWindow(int32_t r)
{
    TDev_HartGeneric *controller = Controller(r);
    if (!controller)
        return;
    FHartNetworks->UpdatePollingList(uint8_t(r), false, pit_MeasWinItem);
    controller->CloseDevMeasWin();
    // Counted after the close: with two measuring windows open, hiding one leaves 1 and polling
    // goes on. A visible trend window keeps it running too, a hidden one does not.
    if (PollingRunning() && MeasWindowNumbers() == 0 && VisibleTrendWindowNumbers() == 0)
        FHartNetworks->DevicesPollingStop();
}

void TNodeListForm::RouteHideAllMeasWindows()
{
    if (!FHartNetworks)
        return;
    // Polling stops here even if trend windows are still showing; the check in RouteHideMeasWindow
    // would spare them.
    FHartNetworks->DevicesPollingStop();
    for (int32_t i = 0; i < FHartNetworks->GetDeviceCount(); ++i)
        RouteHideMeasWindow(i);
}

void TNodeListForm::RouteShowProgWindow(int32_t r)
{
    TDev_HartGeneric *controller = Controller(r);
    if (!controller)
        return;
    // The handlers are set before the window is shown, so a notice raised while it opens already
    // reaches the list. They capture this form and must not be called after it is gone.
    controller->SetOnPrgWinShow([this](QObject *, int32_t node, int32_t dev) { DevProgWinShow(node, dev); });
    controller->SetOnPrgWinClosed([this](QObject *, int32_t node, int32_t dev) { DevProgWinClose(node, dev); });
    controller->ShowDevProgWin();
}

void TNodeListForm::RouteShowCalWindow(int32_t r)
{
    TDev_HartGeneric *controller = Controller(r);
    if (!controller)
        return;
    // Same order as in RouteShowProgWindow; neither route touches the polling list itself.
    controller->SetOnCalWinShow([this](QObject *, int32_t node, int32_t dev) { DevCalWinShow(node, dev); });
    controller->SetOnCalWinClosed([this](QObject *, int32_t node, int32_t dev) { DevCalWinClose(node, dev); });
    controller->ShowDevUserCalWin();
}

void TNodeListForm::RouteShowTrendWindow(int32_t r)
{
    TDev_HartGeneric *controller = Controller(r);
    if (!controller)
        return;
    // A trend window that exists is only brought up again: its polling entry dates from its
    // creation and is not added twice.
    if (IDevTrendWindow *trend = controller->DeviceTrendWin()) {
        trend->Show();
        return;
    }
    // Without a window there is nothing to poll for, so the entry depends on the result.
    if (controller->ShowDevTrendWin())
        FHartNetworks->UpdatePollingList(uint8_t(r), true, pit_TrendWinItem);
}

void TNodeListForm::RouteCloseTrendWindow(int32_t r, bool aFree)
{
    TDev_HartGeneric *controller = Controller(r);
    if (!controller || !controller->DeviceTrendWin())
        return;
    FHartNetworks->UpdatePollingList(uint8_t(r), false, pit_TrendWinItem);
    // The close can be refused; the entry taken out above then goes back, so the window that stays
    // keeps its polling.
    if (!controller->CloseDevTrendWin(aFree))
        FHartNetworks->UpdatePollingList(uint8_t(r), true, pit_TrendWinItem);
}

void TNodeListForm::RouteCloseAllTrendWindows(bool aFree)
{
    if (!FHartNetworks)
        return;
    // Rows without a trend window are skipped by the call, and a refused close does not keep the
    // later rows from being tried.
    for (int32_t i = 0; i < FHartNetworks->GetDeviceCount(); ++i)
        RouteCloseTrendWindow(i, aFree);
}

int32_t TNodeListForm::MeasWindowNumbers() const
{
    int32_t n = 0;
    // Without a network the loop does not start and the count is 0.
    for (int32_t i = 0; FHartNetworks && i < FHartNetworks->GetDeviceCount(); ++i)
        if (TDev_HartGeneric *controller = Controller(i); controller && controller->DeviceMeasWin())
            ++n;
    return n;
}

int32_t TNodeListForm::VisibleTrendWindowNumbers() const
{
    int32_t n = 0;
    // Only windows on show count: three trend windows with one hidden give 2.
    for (int32_t i = 0; FHartNetworks && i < FHartNetworks->GetDeviceCount(); ++i)
        if (TDev_HartGeneric *controller = Controller(i);
            controller && controller->DeviceTrendWin() && controller->DeviceTrendWin()->Showing())
            ++n;
    return n;
}

bool TNodeListForm::DeviceCalibrateIsEnabled(int32_t r) const
{
    const TDev_HartGeneric *controller = Controller(r);
    return controller && controller->DeviceCalibrateIsExist();
}

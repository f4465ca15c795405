// The device windows the list opens: measurement windows through the rows' ticks,
// trend windows, the programming and user calibration windows, the status and
// markers windows, and what the window does while one of them is open.

#include "NodeListForm.h"

#include "DevHartGeneric.h"
#include "HARTNetwork.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTreeWidget>

// ============================================================ rectangle

// Centred on the main window (a window without one puts it below itself); each
// further window a step down and right of the one before, all inside the screen.
QRect TNodeListForm::MeasWindowRect() const
{
    // window() returns this form itself when it sits in no other window, which is how the two
    // placements are told apart. With a main window at left 100 and 1000 wide, a measurement
    // window 400 wide would start at 100 + (1000 - 400) / 2 = 400.
    const QWidget *main = window();
    QRect rect;
    if (main != this) {
        const QRect r = main->geometry();
        rect = {r.left() + (r.width() - MeasWindowWidth) / 2, r.top() + (r.height() - MeasWindowHeight) / 2,
                MeasWindowWidth, MeasWindowHeight};
    } else {
        const QRect own = geometry();
        rect = {own.left(), own.top() + own.height(), MeasWindowWidth, MeasWindowHeight};
    }
    rect.translate(CascadeOffset(MeasWindowNumbers()));
    const QScreen *screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    return screen ? FitRectInto(rect, screen->availableGeometry()) : rect;
}

// ============================================================ measurement windows

void TNodeListForm::MeasWindowToggle(int32_t r, bool aOn)
{
    if (RowCount() > 0 && r >= 0) {
        if (!aOn)
            RouteHideMeasWindow(r);
        else if (PollingRunning())
            RouteShowMeasWindow(r); // otherwise the next polling start shows it
        // Called whether or not a window was shown, so the listener also hears of ticks made while
        // polling is stopped.
        if (auto handler = FDeviceMWinCHChangeEvent)
            handler(this, FMyID, r, aOn);
    }
    PollingEnabledByMeasRule();
}

void TNodeListForm::DisablePollingAction()
{
    Action_PollingStartStop->setEnabled(false);
    Action_PollingStartStop->setChecked(false);
}

// Ticked rows and visible trend windows count here, open measurement windows do not: once the last
// tick and the last visible trend window are gone, the action goes off.
// PollingEnabledByTrendRule() counts the measurement windows too.
void TNodeListForm::PollingEnabledByMeasRule()
{
    if (AnyRowTicked() || VisibleTrendWindowNumbers() > 0)
        Action_PollingStartStop->setEnabled(true);
    else
        DisablePollingAction();
}

void TNodeListForm::PollingEnabledByTrendRule()
{
    if (MeasWindowNumbers() > 0 || VisibleTrendWindowNumbers() > 0 || AnyRowTicked())
        Action_PollingStartStop->setEnabled(true);
    else
        DisablePollingAction();
}

// The tick is set first so that AnyRowTicked() already sees the new state. With rows 0 and 1
// ticked, clearing row 0 leaves polling alone here; clearing row 1 next stops polling and then
// hides all measurement windows.
void TNodeListForm::MeasWindowOnOFF(int32_t dev_ID, bool on_off)
{
    if (Row(dev_ID))
        SetRowTick(dev_ID, on_off);
    if (!AnyRowTicked() && FHartNetworks) {
        FHartNetworks->DevicesPollingStop();
        RouteHideAllMeasWindows();
    }
}

// Does not itself touch the rows' ticks or the action states; a caller that needs them adjusted
// has to see to it.
void TNodeListForm::CloseAllDeviceWindows()
{
    if (!FHartNetworks)
        return;
    RouteHideAllMeasWindows();
    RouteCloseAllTrendWindows(false);
    FHartNetworks->CloseAllDeviceSideWindows();
}

// Applies the tick the selected row already has; it does not flip it.
void TNodeListForm::MeasWindowOnExecute()
{
    const int32_t r = SelectedRow();
    if (RowUsable(r))
        MeasWindowToggle(r, RowTicked(r));
}

void TNodeListForm::AllMeasWindowOnExecute()
{
    for (int32_t r = 0; r < RowCount(); ++r)
        SetRowTick(r, true);
}

void TNodeListForm::AllMeasWindowCloseExecute()
{
    RouteHideAllMeasWindows();
    for (int32_t r = 0; r < RowCount(); ++r)
        SetRowTick(r, false);
}

void TNodeListForm::SelectInvertExecute()
{
    // Polling is stopped before the ticks flip, so the set of ticked rows does not change under a
    // running cycle, and it is not started again here. Using FHartNetworks unchecked relies on
    // PollingRunning() being true only with a network present.
    if (PollingRunning()) {
        FHartNetworks->DevicesPollingStop();
        Action_PollingStartStop->setChecked(false);
    }
    for (int32_t r = 0; r < RowCount(); ++r)
        SetRowTick(r, !RowTicked(r));
}

// ============================================================ trend windows

void TNodeListForm::TrendToggle(int32_t r, bool aOn)
{
    if (RowCount() > 0 && r >= 0) {
        if (aOn)
            RouteShowTrendWindow(r);
        else
            RouteCloseTrendWindow(r, true);
    }
    PollingEnabledByTrendRule();
}

void TNodeListForm::TrendWindowOnExecute()
{
    const int32_t r = SelectedRow();
    if (RowUsable(r))
        TrendToggle(r, true);
    TrendActionStates();
}

void TNodeListForm::TrendWindowCloseExecute()
{
    const int32_t r = SelectedRow();
    if (RowUsable(r))
        TrendToggle(r, false);
    TrendActionStates();
}

void TNodeListForm::AllTrendWindowOnExecute()
{
    for (int32_t r = 0; r < RowCount(); ++r)
        if (RowUsable(r))
            TrendToggle(r, true);
    TrendActionStates();
}

void TNodeListForm::AllTrendWindowCloseExecute()
{
    RouteCloseAllTrendWindows(true);
    PollingEnabledByTrendRule();
    TrendActionStates();
}

// ============================================================ other windows

void TNodeListForm::EndItemEdit()
{
    // With the editor hidden there is no edit to end, and the indexes must stay:
    // FAktEditedDeviceIndex may then belong to an open programming or calibration window.
    if (!DeviceList_Edit->isVisible())
        return;
    DeviceList_Edit->hide();
    DeviceList_Edit->clear();
    FAktEditedDeviceIndex = -1;
    FAktEditedItemIndex = -1;
    FAktEditedSubItemIndex = -1;
    FAktEditedOtherDevIndex = -1;
    FOldEditSubItemValue.clear();
    if (isActiveWindow() && isVisible())
        DeviceListView->setFocus();
}

void TNodeListForm::DeviceSettingsExecute()
{
    ProgWindowOnOFF(SelectedRow(), true);
}

void TNodeListForm::ProgWindowOnOFF(int32_t dev_ID, bool on_off)
{
    if (!on_off)
        return;
    // Has to come before the device index is stored: ending an open edit resets
    // FAktEditedDeviceIndex to -1, and DevProgWinClose() needs the index for its conflict scan. An
    // open edit is ended even when the window is then refused, for instance during polling.
    EndItemEdit();
    if (dev_ID < 0 || PollingRunning() || !FHartNetworks)
        return;
    // Comes before the usability test, so an unusable row gets no window although this call has
    // been made.
    OpenPortIfClosed();
    if (RowUsable(dev_ID)) {
        FAktEditedDeviceIndex = dev_ID;
        RouteShowProgWindow(dev_ID);
    }
}

void TNodeListForm::UserCalibrationExecute()
{
    EndItemEdit();
    const int32_t r = SelectedRow();
    if (r < 0 || PollingRunning() || !FHartNetworks)
        return;
    // Besides usable rows, a row in rsZeroIdAccepted may be calibrated if
    // DeviceCalibrateIsEnabled() agrees. The programming window goes by RowUsable() alone.
    const uint8_t state = RowState(r);
    if (state == rsUsable || (state == rsZeroIdAccepted && DeviceCalibrateIsEnabled(r))) {
        FAktEditedDeviceIndex = r;
        RouteShowCalWindow(r);
    }
}

void TNodeListForm::ShowDeviceStatusWindowExecute()
{
    const int32_t r = SelectedRow();
    if (TDev_HartGeneric *controller = RowUsable(r) ? Controller(r) : nullptr)
        controller->ShowDevStatusWin();
}

void TNodeListForm::ShowDeviceMarkersWindowExecute()
{
    const int32_t r = SelectedRow();
    if (TDev_HartGeneric *controller = RowUsable(r) ? Controller(r) : nullptr)
        controller->ShowDevMarkersWin();
}

// ============================================================ while a device window is open

// The actions that follow Detect's enabled state while a device window is open.
void TNodeListForm::FollowDetect()
{
    const bool on = Action_DeviceDetecting->isEnabled();
    for (QAction *a : {Action_DeviceDetectingAll, Action_PollingStartStop, Action_DeviceSettings,
                       Action_DeviceUserCalibration, Action_TrendWindowOn, Action_TrendWindowClose,
                       Action_ShowDeviceEchoMapWindow, Action_DeviceFactoryCalibration})
        a->setEnabled(on);
    NodeSettingsFollowDetect();
    if (!on)
        Action_PollingStartStop->setChecked(false);
    Action_CloseEchoMapWindow->setEnabled(Action_ShowDeviceEchoMapWindow->isEnabled());
    Action_CloseFactoryCalWindow->setEnabled(Action_DeviceFactoryCalibration->isEnabled());
}

// Node Settings follows Detect, except while the port is lost: the lost port holds
// Detect off, and Node Settings is one of the ways back.
void TNodeListForm::NodeSettingsFollowDetect()
{
    Action_NodeSettings->setEnabled(Action_DeviceDetecting->isEnabled() || FErrorModem);
}

// Detect goes off first because FollowDetect() reads its state to switch the dependent actions off
// and clear the polling check mark. DevProgWinClose() is the counterpart that hooks the events
// again.
void TNodeListForm::DevProgWinShow(int32_t, int32_t)
{
    UnhookNetworkEvents();
    Action_DeviceDetecting->setEnabled(false);
    FollowDetect();
}

void TNodeListForm::DevProgWinClose(int32_t, int32_t DevID)
{
    RefreshDeviceInListView(DevID);
    // The row is refreshed before this because the address to search for is read back from its
    // text; text that is no number gives 0.
    if (QTreeWidgetItem *item = Row(DevID))
        FindDeviceByPollingAddress(item->text(colAddress).toInt(), 0, DevID, FAktEditedOtherDevIndex);
    AddressConflictScan(FAktEditedDeviceIndex);
    HookAllEvents();
    Action_DeviceDetecting->setEnabled(true);
    // Read back instead of taken as true: a lost port can hold Detect off, and the actions that
    // depend on it must then stay off too.
    const bool detect = Action_DeviceDetecting->isEnabled();
    for (QAction *a : {Action_DeviceDetectingAll, Action_DeviceSettings})
        a->setEnabled(detect);
    NodeSettingsFollowDetect();
    Action_PollingStartStop->setEnabled(AnyRowTicked() || MeasWindowNumbers() > 0 || VisibleTrendWindowNumbers() > 0);
    const int32_t r = SelectedRow();
    // Without a controller these three actions keep the state they had while the window was open.
    if (TDev_HartGeneric *controller = Controller(r)) {
        Action_DeviceUserCalibration->setEnabled(DeviceCalibrateIsEnabled(r));
        Action_ShowDeviceEchoMapWindow->setEnabled(detect && controller->IsDeviceHasEchoMapWindow());
        Action_DeviceFactoryCalibration->setEnabled(controller->IsDeviceHasFactoryCalWindow()
                                                    && controller->IsDeviceFactoryCalWindowShowEnabled());
    }
    Action_TrendWindowOn->setEnabled(detect);
    Action_CloseEchoMapWindow->setEnabled(Action_ShowDeviceEchoMapWindow->isEnabled());
    Action_CloseFactoryCalWindow->setEnabled(Action_DeviceFactoryCalibration->isEnabled());
}

// Unlike the programming window, calibration leaves the actions as they are and just unhooks the
// network events until DevCalWinClose() hooks them again.
void TNodeListForm::DevCalWinShow(int32_t, int32_t)
{
    UnhookNetworkEvents();
}

void TNodeListForm::DevCalWinClose(int32_t, int32_t DevID)
{
    // The range test protects the cast: 256 would turn into device 0 and -1 into device 255, and
    // the counters of the wrong device would be cleared.
    if (FHartNetworks && DevID >= 0 && DevID < 256)
        if (THART_Generic *engine = FHartNetworks->GetDevice(uint8_t(DevID)))
            engine->ClearTxRxCounter();
    RefreshDeviceInListView(DevID);
    HookAllEvents();
}

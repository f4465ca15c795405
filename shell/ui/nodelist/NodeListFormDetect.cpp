// Detection, polling and the node settings of the device list window: the
// commands and the network's events that follow them.

#include "NodeListForm.h"

#include "AddNetworkForm.h"
#include "ComEngine.h"
#include "CommPortListItems.h"
#include "DevHartGeneric.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "HARTNetwork.h"
#include "NodeNetworkSettingsHolder.h"
#include "NodeStatusBar.h"
#include "ScanningNetworkForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {
// Detection and polling share this text. The context is named by hand, as a free function has no
// tr() of the form.
QString CouldNotOpenPortText()
{
    return QCoreApplication::translate("TNodeListForm", "Could not open port!\r\nCheck the settings and the port!");
}
} // namespace

// ============================================================ detection

void TNodeListForm::NodeDetectStart()
{
    // The start goes through the action, so a disabled action also blocks calls from code. A scan
    // in progress or a running recording blocks it as well.
    if (Action_DeviceDetecting->isEnabled() && !(FHartNetworks && FHartNetworks->DetectingIsProgress())
        && !RecordingInProgress())
        Action_DeviceDetecting->trigger();
}

void TNodeListForm::NodeDetectStop()
{
    if (Action_StopDeviceDetecting->isEnabled())
        Action_StopDeviceDetecting->trigger();
}

// Prepares the window and the port, then hands the scan to the network; DetectStart,
// DetectProgress and DetectEnd or DetectError follow as its events. The measuring windows are
// closed to view and the list is emptied first, because the scan builds the set of devices anew.
void TNodeListForm::DetectExecute(bool aAll)
{
    if (!FHartNetworks)
        return;
    RouteHideAllMeasWindows();
    DisablePollingAction();
    ClearDeviceList();
    // The events have to be hooked before the scan is requested, or its start and first results
    // would pass this form by.
    HookAllEvents();
    Action_StopDeviceDetecting->setEnabled(true);
    if (!PortOpen() && !PollingRunning())
        OpenPortIfClosed();
    // The port is tested again, because this is how a failed opening shows.
    if (!PortOpen()) {
        DialogService().MessageDlg(CouldNotOpenPortText(), mtWarning, {mbOK});
        return;
    }
    const TNodeNetworkSettingsHolder *s = FMyNodeNetworkSettings;
    // A full scan takes precedence over the special detection setting. Otherwise special detection
    // runs over its own start and end addresses, and without it the scan goes up to the highest
    // address from the node settings.
    if (aAll)
        FHartNetworks->Detect(s->GetAktMaxSAddressByFullRangeSettings());
    else if (s->SpecialDetectOn())
        FHartNetworks->SpecialDetect(s->MaxRetryCount(), s->OnlyFirstDetect(), s->SDStartAddress(),
                                     s->SDEndAddress(), false);
    else
        FHartNetworks->Detect(s->GetAktMaxSAddressBy());
}

// This only asks the network to stop. The actions and the scanning window are put back when its
// end event arrives.
void TNodeListForm::StopDetectExecute()
{
    if (FHartNetworks)
        FHartNetworks->DetectCancel();
}

// Of the actions in this list DetectFinishCommon gives back only the node settings and the log
// window, so the others stay disabled after a scan until some other step enables them.
void TNodeListForm::DisableActionsForDetect()
{
    for (QAction *a : {Action_NodeSettings, Action_PollingStartStop, Action_LogWindowOnOff, Action_HideNodeCloseNode,
                       Action_LoadDeviceSettingsFromFile, Action_SaveDeviceSettingsToFile, Action_MeasWindowOn,
                       Action_AllMeasWindowOn, Action_AllMeasWindowClose, Action_SelectInvertMeasWindow,
                       Action_TrendWindowOn, Action_TrendWindowExist, Action_TrendWindowClose,
                       Action_AllTrendWindowOn, Action_AllTrendWindowClose, Action_ShowDeviceEchoMapWindow,
                       Action_CloseEchoMapWindow, Action_DeviceFactoryCalibration, Action_CloseFactoryCalWindow,
                       Action_ShowDeviceStatusWindow, Action_DeviceSettings, Action_DeviceUserCalibration,
                       Action_DeviceRecording, Action_DeleteDevice})
        a->setEnabled(false);
    // Disabling an action leaves its check mark in place, so the mark is removed separately.
    Action_TrendWindowOn->setChecked(false);
    Action_TrendWindowExist->setChecked(false);
    Action_DeviceRecording->setVisible(false);
    Action_ShowDeviceMarkersWindow->setVisible(false);
    DeviceSettingSubMenu->setEnabled(false);
}

void TNodeListForm::DetectStart(bool aSpecialMode)
{
    Log(aSpecialMode ? tr("Detection process started... (Advanced detection mode...)")
                     : tr("Detection process started..."));
    FScanningNetworkForm->setWindowTitle(tr("Scanning network...") + QStringLiteral(" (")
                                         + Fmt(QStringLiteral("Node %0.2d[%s]"), {FMyID, FComNev})
                                         + QLatin1Char(')'));
    // The scanning window's abort takes the same path as the stop action. It is set before the
    // window shows, because the list form is disabled below and this window is then where the user
    // can stop the scan.
    FScanningNetworkForm->SetOnAbortScanning([this](QObject *) { StopDetectExecute(); });
    const int32_t position = FHartNetworks ? FHartNetworks->DetectIndex() : 0;
    FScanningNetworkForm->InitState(FHartNetworks ? FHartNetworks->MaxDetectIndex() : 15);
    FScanningNetworkForm->UpdateLabelsAndProgressBar(tr("Detecting...  Short address: ") + QString::number(position),
                                                     position, 0);
    FScanningNetworkForm->ShowFormCenterOnOwner();
    FScanningNetworkForm->show();
    SetFormEnabled(false);
    DisableActionsForDetect();
}

// An event with a message changes only the labels and returns; the bar does not move and no row is
// added.
void TNodeListForm::DetectProgress(int32_t aPosition, TFoundTypes aFound, const QString &aMessage)
{
    if (!aMessage.isEmpty()) {
        FScanningNetworkForm->UpdateLabels(aMessage);
        return;
    }
    // The two tables are indexed by the value of TFoundTypes, so their order must follow that enum
    // and both must grow with it. QT_TR_NOOP only marks the texts for translation; tr() below
    // fetches them when they are shown.
    static const char *const texts[] = {"", QT_TR_NOOP("Device found"), QT_TR_NOOP("Device Not found"),
                                        QT_TR_NOOP("not found, go to next"), QT_TR_NOOP("found, go to next"),
                                        QT_TR_NOOP("Device found, not supported")};
    static const int32_t marks[] = {0, 2, 1, 1, 2, 1};
    // A value past the tables falls back to entry 0, an empty text and mark 0. Value 4, for
    // example, shows "found, go to next" with mark 2.
    const int kind = int(aFound) < 6 ? int(aFound) : 0;
    const QString text = kind == 0 ? QString() : tr(texts[kind]);
    FScanningNetworkForm->UpdateLabelsAndProgressBar(
        tr("Detecting...  Short address: ") + QString::number(aPosition) + QStringLiteral(", ") + text, aPosition,
        marks[kind]);
    // The newest device is the last one in the network: with three devices known, row 2 is added.
    if (FEnabledAddNewDevToLVOnFly && aFound == f_found && FHartNetworks)
        AddDeviceToListView(FHartNetworks->GetDeviceCount() - 1);
}

// The common part of DetectEnd and DetectError. Once the abort handler is removed, the hidden
// window can no longer cancel a later scan.
void TNodeListForm::DetectFinishCommon()
{
    Action_StopDeviceDetecting->setEnabled(false);
    Action_NodeSettings->setEnabled(true);
    Action_LogWindowOnOff->setEnabled(FLogForm != nullptr);
    FScanningNetworkForm->hide(); // close() would run its abort
    FScanningNetworkForm->SetOnAbortScanning({});
}

void TNodeListForm::DetectEnd(uint8_t aCount, bool aCancelled)
{
    DetectFinishCommon();
    SetFormEnabled(true);
    // The handler is called through a copy, so it may replace or clear the event while it runs. It
    // is told before the list is rebuilt and should not count on finished rows.
    if (auto handler = FDeviceDetectEndEvent)
        handler(this, FMyID, aCount);
    Log(Fmt(aCancelled ? tr("Detection aborted by the User, the number of devices found: %d")
                          : tr("Detection process is complete, the number of devices found: %d"),
               {aCount}));
    // With no devices found there is nothing to rebuild and no tags to read; the log line and the
    // event have already gone out.
    if (aCount == 0)
        return;
    // Rows added on the fly go: the list is rebuilt from the network's devices, whose
    // arrival was logged as they came.
    if (FEnabledAddNewDevToLVOnFly)
        ClearDeviceList();
    for (int32_t i = 0; i < aCount; ++i) {
        // The second argument is false when rows were added on the fly, because their arrival is
        // already in the log.
        AddDeviceToListView(i, !FEnabledAddNewDevToLVOnFly);
        RefreshDeviceInListView(i);
    }
    // This comes last, so the rows already exist when the replies arrive.
    if (FAutomatikDeviceTagAndMessageOn && FHartNetworks)
        FHartNetworks->GetTagsMessage();
}

void TNodeListForm::DetectError(uint8_t aCount, const QString &aError, bool aProcessEnd)
{
    // An error that does not end the scan is passed over here; the scan goes on and the window
    // stays open.
    if (!aProcessEnd)
        return;
    DetectFinishCommon();
    // The listener hears of a failed scan through the same event as a finished one, with the count
    // the network reported.
    if (auto handler = FDeviceDetectEndEvent)
        handler(this, FMyID, aCount);
    Log(Fmt(tr("Detection process is aborted! Error while searching: %s"), {aError}));
    SetFormEnabled(true);
    // A lost port ends the scan too, and its own box tells the user: one box, not a
    // second one with the line's text.
    const TComEngine *engine = ComEngine();
    if (engine && engine->TerminatedErrorOn())
        return;
    QueueMessageDlg(this, aError, mtError, {mbOK});
}

// ============================================================ polling

void TNodeListForm::PollingON()
{
    if (Action_PollingStartStop->isEnabled())
        Action_PollingStartStop->trigger();
}

void TNodeListForm::PollingOFF()
{
    if (Action_PollingStartStop->isEnabled())
        Action_PollingStartStop->trigger();
}

// The actions a running polling disables, and gives back when it ends.
void TNodeListForm::FollowPollingState(bool aPolling)
{
    // setChecked() does not emit triggered(), so following the state here does not count as
    // another click.
    Action_PollingStartStop->setChecked(aPolling);
    if (aPolling)
        Action_DeviceDetecting->setEnabled(false);
    else if (!RecordingInProgress())
        Action_DeviceDetecting->setEnabled(true);
    // Read back rather than taken from aPolling, because a recording keeps detection off after
    // polling ends. In that case detect is false, and the device settings and the echo diagram
    // stay disabled too.
    const bool detect = Action_DeviceDetecting->isEnabled();
    for (QAction *a : {Action_DeviceSettings, Action_DeviceDetectingAll})
        a->setEnabled(detect);
    NodeSettingsFollowDetect();
    const int32_t r = SelectedRow();
    TDev_HartGeneric *controller = Controller(r);
    if (aPolling) {
        for (QAction *a : {Action_DeviceUserCalibration, Action_ShowDeviceEchoMapWindow, Action_CloseEchoMapWindow,
                           Action_DeviceFactoryCalibration, Action_CloseFactoryCalWindow})
            a->setEnabled(false);
    } else if (controller) {
        // The device decides which of its windows exist, and each close action follows the
        // matching show action. Without a controller in the selected row the four actions keep the
        // state they had.
        Action_ShowDeviceEchoMapWindow->setEnabled(detect && controller->IsDeviceHasEchoMapWindow());
        Action_DeviceFactoryCalibration->setEnabled(controller->IsDeviceHasFactoryCalWindow()
                                                    && controller->IsDeviceFactoryCalWindowShowEnabled());
        Action_CloseEchoMapWindow->setEnabled(Action_ShowDeviceEchoMapWindow->isEnabled());
        Action_CloseFactoryCalWindow->setEnabled(Action_DeviceFactoryCalibration->isEnabled());
    }
}

// One action starts and stops polling, and the network's own state, not the check mark, decides
// which of the two happens.
void TNodeListForm::PollingExecute()
{
    EndItemEdit();
    if (!FHartNetworks)
        return;
    OpenPortIfClosed();
    if (!PortOpen()) {
        // The click has already switched the check mark, so it is taken back when there is no port
        // to poll through.
        Action_PollingStartStop->setChecked(false);
        DialogService().MessageDlg(CouldNotOpenPortText(), mtWarning, {mbOK});
        return;
    }
    if (PollingRunning()) {
        FHartNetworks->DevicesPollingStop();
        FollowPollingState(false);
        return;
    }
    // The windows of the ticked rows are opened before polling is switched on, so they are there
    // for the first results.
    for (int32_t r = 0; r < RowCount(); ++r)
        if (RowTicked(r))
            RouteShowMeasWindow(r);
    // The result of the start sets the actions: if the network refuses, they go back to the idle
    // state.
    FollowPollingState(FHartNetworks->DevicesPollingOn_ATMeasWindowMode());
}

void TNodeListForm::PollingStarted()
{
    // When PollingExecute started the polling, the action is already checked and nothing is left
    // to do. This covers a start that did not come through the action.
    if (!Action_PollingStartStop->isChecked())
        FollowPollingState(true);
}

void TNodeListForm::PollingEnded()
{
    Action_PollingStartStop->setChecked(false);
    // Polling can be started again only while there is something to poll for: a ticked row, an
    // open measuring window or a visible trend window.
    Action_PollingStartStop->setEnabled(AnyRowTicked() || MeasWindowNumbers() > 0 || VisibleTrendWindowNumbers() > 0);
    if (!RecordingInProgress())
        Action_DeviceDetecting->setEnabled(true);
    Action_DeviceDetectingAll->setEnabled(Action_DeviceDetecting->isEnabled());
    Action_DeviceSettings->setEnabled(true);
    Action_NodeSettings->setEnabled(true);
    const int32_t r = SelectedRow();
    if (TDev_HartGeneric *controller = Controller(r)) {
        Action_DeviceUserCalibration->setEnabled(DeviceCalibrateIsEnabled(r));
        Action_DeviceFactoryCalibration->setEnabled(controller->IsDeviceHasFactoryCalWindow()
                                                    && controller->IsDeviceFactoryCalWindowShowEnabled());
        Action_CloseFactoryCalWindow->setEnabled(Action_DeviceFactoryCalibration->isEnabled());
    }
    NodeStatusBar->SetPanelText(2, QString());
    // The remembered progress goes together with the emptied panel. Otherwise an equal first step
    // of the next polling would count as already shown and the panel would stay empty.
    FPollingProgressShown = {};
}

void TNodeListForm::PollingDeviceError(const QString &aError, int32_t aDev)
{
    // A request that never went out says nothing about the device.
    if (!FHartNetworks || !FHartNetworks->LastPollingFault().SendFailed)
        SetDeviceStatusStr(aDev, aError);
    // The measuring window goes into its error state even when the request was never sent; only
    // the row's status text is held back in that case. PollingNoMoreDeviceError ends the state.
    if (TDev_HartGeneric *controller = Controller(aDev); controller && controller->DeviceMeasWin())
        controller->DeviceMeasWin()->SetDeviceErrorModeOn(true);
}

void TNodeListForm::PollingNoMoreDeviceError(int32_t aDev)
{
    if (TDev_HartGeneric *controller = Controller(aDev); controller && controller->DeviceMeasWin())
        controller->DeviceMeasWin()->SetDeviceErrorModeOn(false);
}

// Splits milliseconds into hours, minutes, seconds and tenths, dropping the rest. For 3725400 the
// parts are 1, 62 % 60 = 2, 3725 % 60 = 5 and 37254 % 10 = 4, shown as "1:02.05,4".
QString TNodeListForm::PollingWaitText(uint32_t aMs)
{
    return Fmt(QStringLiteral("%d:%0.2d.%0.2d,%d"), {uint8_t(aMs / 3600000), uint8_t(aMs / 60000 % 60),
                                                      uint8_t(aMs / 1000 % 60), uint8_t(aMs / 100 % 10)});
}

void TNodeListForm::PollingProgress(int32_t aDev, int32_t aCmd, int32_t aState)
{
    TDev_HartGeneric *controller = Controller(aDev);
    if (!controller)
        return;
    // The windows' polling LEDs; the trend takes a point once the device's cycle is answered.
    if (IDevMeasWindow *meas = controller->DeviceMeasWin())
        meas->RefreshPollingState(uint32_t(aState));
    if (IDevTrendWindow *trend = controller->DeviceTrendWin())
        trend->UpdatePollingProgress(aState);
    // An archive error box runs the event loop: the device may have gone meanwhile.
    controller = Controller(aDev);
    if (!controller)
        return;
    const QString tag = controller->DeviceHARTEngine() ? controller->DeviceHARTEngine()->GetTag() : QString();
    const bool waiting = aState >= 9 && aState <= 11;
    // Only in states 9 to 11 does aCmd carry a waiting time. In other states it is stored as -1,
    // so a step that differs only in aCmd does not count as a change.
    const TPollingProgressShown shown{aDev, aState, waiting ? aCmd : -1, tag};
    // Progress events repeat often; an unchanged step returns here and spares the status bar a
    // needless update. The tag takes part in the comparison, so a renamed device is shown at once.
    if (shown.Dev == FPollingProgressShown.Dev && shown.State == FPollingProgressShown.State
        && shown.WaitMs == FPollingProgressShown.WaitMs && shown.Tag == FPollingProgressShown.Tag)
        return;
    FPollingProgressShown = shown;
    const QString wait = PollingWaitText(uint32_t(aCmd));
    // A state without a text below leaves this empty, which clears the panel instead of keeping an
    // outdated line.
    QString text;
    if (aState >= 0 && aState <= 2)
        text = Fmt(tr("Polling progress...  %s, %d"), {tag, aState});
    else if (aState == 9)
        text = Fmt(tr("Polling progress...  %s, wait next cmd (%s)"), {tag, wait});
    else if (aState == 10)
        text = Fmt(tr("Polling progress...  %s, wait next device (%s)"), {tag, wait});
    else if (aState == 11)
        text = Fmt(tr("Polling progress...  %s, wait next cycle time (%s)"), {tag, wait});
    NodeStatusBar->SetPanelText(2, text);
}

// The user's maximum time counts down in panel 3; the system's only when the user's is off.
void TNodeListForm::PollingMaxTimerProgress(uint32_t aRemaining, bool aElapsed, bool aGlobal)
{
    const QString left = SecToHourMinSecStr(aRemaining);
    if (!aGlobal) {
        // The panel is also written when the timer is off or has run out, because that is what
        // removes the last remaining time.
        const bool show = FHartNetworks->GetPollingUserMaxTimerActive() && !aElapsed;
        NodeStatusBar->SetPanelText(3, show ? Fmt(tr("Polling User Max Timer Active! - Remaining time: %s"), {left})
                                            : QString());
        return;
    }
    // Both timers write to the same panel, so the system's event must return without touching it
    // while the user's timer is active; it would otherwise overwrite that countdown.
    if (FHartNetworks->GetPollingUserMaxTimerActive() || !FHartNetworks->GetPollingSystemMaxTimerActive())
        return;
    NodeStatusBar->SetPanelText(3, aElapsed ? QString()
                                            : Fmt(tr("Polling Max Timer Active! - Remaining time: %s"), {left}));
}

// ============================================================ node settings

void TNodeListForm::NodeSettingsShow()
{
    if (Action_NodeSettings->isEnabled())
        Action_NodeSettings->trigger();
}

// The settings dialog is the main window's add-network dialog; without it only
// polling stops.
void TNodeListForm::NodeSettingsExecute()
{
    EndItemEdit();
    if (PollingRunning()) {
        // Polling has to stop before the port is closed below. Detection comes back with it unless
        // a recording is still running.
        FHartNetworks->DevicesPollingStop();
        Action_PollingStartStop->setChecked(false);
        if (!RecordingInProgress())
            Action_DeviceDetecting->setEnabled(true);
    }
    Action_DeviceDetectingAll->setEnabled(Action_DeviceDetecting->isEnabled());
    TAddNetworkForm *dialog = FNodeSettingsDialog;
    TComEngine *engine = ComEngine();
    if (!dialog || !engine)
        return;
    dialog->SetNodeID(FMyID);
    // The engine's current ModBus settings are copied in first, so the dialog starts from the
    // values in use and not from older stored ones.
    FMyNodeNetworkSettings->SetModBusSettings(engine->PLModbusSettings());
    dialog->SetNetworkSettings(FMyNodeNetworkSettings);
    if (engine->ComMode() == tComM_BluetoothBLE) {
        // The link takes a while to close: the wait form shows until the dialog is up.
        dialog->SetOnAfterShowForm([this](QObject *) {
            FDeviceHozzaferesForm->Close();
            SetFormEnabled(true);
        });
        // There is nothing to cancel or count while the link closes, so the button and the bar are
        // off and an abort handler left from a batch is cleared.
        FDeviceHozzaferesForm->SetCancelAbortGombVisible(false);
        FDeviceHozzaferesForm->SetProgressBarState(0, false);
        FDeviceHozzaferesForm->SetMessageTitle(QString());
        FDeviceHozzaferesForm->SetOnAbortDevice({});
        FormRepozToOwnerForm(FDeviceHozzaferesForm, this, fp_Center);
        FDeviceHozzaferesForm->Show();
    }
    engine->Close();
    Action_Connect->setEnabled(true);
    Action_Disconnect->setEnabled(false);
    // The engine's port is kept for the comparison after the dialog, where it decides whether a
    // rejected dialog still has to be applied.
    const QString enginePort = engine->Port();
    dialog->SetSelectedComPort(enginePort);
    int result = QDialog::Rejected;
    try {
        // An exception from the dialog counts as a rejection, so the steps after it still run.
        result = dialog->exec();
    } catch (...) {
        result = QDialog::Rejected;
    }
    // The dialog belongs to the main window and lives on, while the handler holds this form, so it
    // must not stay behind.
    dialog->SetOnAfterShowForm({});
    // A rejected dialog is still applied when it shows the engine's port but the node settings
    // name another. With COM3 in the engine and the dialog and COM5 in the settings, Cancel
    // applies COM3 and brings the two together.
    const bool apply = result == QDialog::Accepted
                       || (dialog->SelectedComPort() == enginePort
                           && FMyNodeNetworkSettings->SelectedComPort() != enginePort);
    if (apply)
        ApplyNodeSettings(dialog, engine);
}

void TNodeListForm::ApplyNodeSettings(TAddNetworkForm *aDialog, TComEngine *aEngine)
{
    // Without a port nothing is taken: the network keeps the one it has.
    const QString port = aDialog->SelectedComPort();
    if (port.isEmpty())
        return;
    FMyNodeNetworkSettings->Assign(aDialog->AktNetworkSettings());
    // The listener receives FComNev beside the new port, so it is called before
    // SetFormTitleComName is given that port.
    if (auto handler = FChangeNodeSettings)
        handler(this, FComNev, port, FMyID);
    SetFormTitleComName(port);
    if (const TCommunicationPortListItem *item = aDialog->SelectedComPortListItem())
        aEngine->SetDTRChangeDisabled(item->DisabledModemDTRChanged());
    const TNodeNetworkSettingsHolder *s = FMyNodeNetworkSettings;
    // Bluetooth and ModBus are matched by name; any other setting falls back to the serial port.
    const TComMode mode = s->SelectedCommunicationMode() == tComMode_Bluetooth         ? tComM_BluetoothBLE
                          : s->SelectedCommunicationMode() == tComMode_ModBusOverPlur ? tComM_PlurentaModBUSOverHART
                                                                                      : tComM_SerialPort;
    // Remembered before a possible Close(), because afterwards the engine could no longer tell
    // whether the link had been open.
    const bool connected = aEngine->Connected();
    // An open link on the same port keeps its mode and port; only the times and ModBus settings
    // below are renewed. In all other cases mode and port are set on a closed engine.
    if (!connected || port != aEngine->Port()) {
        if (connected)
            aEngine->Close();
        aEngine->SetComMode(mode);
        aEngine->SetPort(port);
    }
    // A negative cycle time is raised to 0 first, since -1 cast to uint32_t would be a wait of
    // 4294967295.
    aEngine->SetWaitTimeout(uint32_t(qMax(0, s->CycleTime())));
    aEngine->SetGapTime(s->GapTime());
    aEngine->SetPLModbusSettings(s->ModBusSettings());
    // The port is opened only if it was open on entry. Connected() is then asked again, as this is
    // how a failed opening is noticed.
    if (connected) {
        aEngine->Open(true);
        if (!aEngine->Connected())
            DialogService().ShowMessage(tr("Error! Unable to open com port!"));
    }
    LeaveModemErrorState();
}

// Recording of measured data from the device list: the recording window of the
// device's family, the network's recording events and the recording status bar.

#include "NodeListForm.h"

#include "DevHartGeneric.h"
#include "DialogService.h"
#include "HARTNetwork.h"
#include "NodeStatusBar.h"
#include "RecordingSettingsWindow.h"
#include "StatusLed.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <algorithm>
#include <utility>

QString TNodeListForm::SecToHourMinSecStr(uint32_t aSeconds)
{
    return Fmt(QStringLiteral("%d:%0.2d:%0.2d"), {aSeconds / 3600, aSeconds / 60 % 60, aSeconds % 60});
}

QString TNodeListForm::RecordingPanelText(int aPanel) const
{
    const auto *label = RecordingStatusBar->findChild<QLabel *>(QStringLiteral("RecordingPanel%1").arg(aPanel));
    return label ? label->text() : QString();
}

void TNodeListForm::SetRecordingPanelText(int aPanel, const QString &aText)
{
    if (auto *label = RecordingStatusBar->findChild<QLabel *>(QStringLiteral("RecordingPanel%1").arg(aPanel)))
        label->setText(aText);
}

// ============================================================ the command

void TNodeListForm::RecordingExecute()
{
    // The check follows the recording, not the click.
    Action_DeviceRecording->setChecked(!Action_DeviceRecording->isChecked());
    RecordingCommand();
}

void TNodeListForm::RecordingCommand()
{
    const int32_t r = SelectedRow();
    TDev_HartGeneric *controller = Controller(r);
    if (controller && controller->IsDeviceHasRecordingMode()) {
        if (!RowUsable(r))
            return;
        if (FRecordingSettingsForm && FRecordingNeedInit && !FRecordingSettingsForm->RecordingProgress())
            FreeRecordingWindow();
        if (FRecordingSettingsForm) {
            ShowKeptRecordingWindow();
            return;
        }
        FRecordingNeedInit = false;
        FRecordingSettingsForm = CreateRecordingWindow(this, controller);
        if (!FRecordingSettingsForm)
            return;
        FRecordingSettingsForm->SetEvents(RecordingWindowEvents());
        bool accepted = false;
        try {
            accepted = FRecordingSettingsForm->ShowModal();
        } catch (...) {
            accepted = false;
        }
        // Only a background recording outlives its dialog.
        if (!(FRecordingSettingsForm && accepted && FRecordingSettingsForm->RecordModeType() == rMode_SilentBackGround
              && FRecordingSettingsForm->RecordingProgress()))
            FreeRecordingWindow();
        return;
    }
    if (RecordingInProgress() && FRecordingSettingsForm)
        ShowKeptRecordingWindow();
}

void TNodeListForm::ShowKeptRecordingWindow()
{
    try {
        FRecordingSettingsForm->ShowModal();
    } catch (...) {
    }
    if (!(FRecordingSettingsForm && FRecordingSettingsForm->RecordingProgress()
          && FRecordingSettingsForm->RecordModeType() == rMode_SilentBackGround))
        FreeRecordingWindow();
}

void TNodeListForm::FreeRecordingWindow()
{
    delete std::exchange(FRecordingSettingsForm, nullptr);
}

bool TNodeListForm::RecordingWindowKept() const
{
    return FRecordingSettingsForm != nullptr;
}

TRecordingWindowEvents TNodeListForm::RecordingWindowEvents()
{
    TRecordingWindowEvents e;
    e.OnStartRecordingIsEnabled = [this](TRecordModeType, int32_t, bool &started) {
        started = FHartNetworks && FHartNetworks->GetSystemStatus() == sys_stat_IDLE;
    };
    e.OnStartRecording = [this](TRecordModeType mode, bool &ok) { ok = RecordingStarts(mode, false); };
    e.OnStartRecordingWaitWhileStartTimerElapsed = [this](TRecordModeType mode, bool &ok) {
        ok = RecordingStarts(mode, true);
    };
    e.OnStartTimerElapsed = [this](TRecordModeType, bool &ok) {
        ok = FHartNetworks && FRecordingSettingsForm
             && FHartNetworks->StartRecordingStartTrigger(FRecordingSettingsForm->DeviceIndexID());
    };
    e.OnStopRecording = [this] { RecordingStops(); };
    e.OnStartError = [this] { RecordingStops(); };
    e.OnSampleTimerProgress = [this](uint32_t seconds) {
        SetRecordingPanelText(3, Fmt(tr("Remaining time of the next sampling: %s"), {SecToHourMinSecStr(seconds)}));
    };
    e.OnRecordingProgress = [this](const QDateTime &start, const QDateTime &end, TRecordProgressState state) {
        RecordingWindowProgress(start, end, state);
    };
    return e;
}

bool TNodeListForm::RecordingStarts(TRecordModeType aMode, bool aWaitForTrigger)
{
    if (!FHartNetworks || !FRecordingSettingsForm)
        return false;
    Action_DeviceRecording->setChecked(true);
    Action_DeviceDetecting->setEnabled(false);
    Action_NodeSettings->setEnabled(false);
    Action_DeleteDevice->setEnabled(false);
    Action_DeviceDetectingAll->setEnabled(false);
    THARTNetwork *n = FHartNetworks;
    // Listened through a link the window owns: it goes with the recording or the window.
    delete std::exchange(FRecordingLink, nullptr);
    FRecordingLink = new THARTNetworkEventLinks(this);
    FRecordingLink->FOnRecordingStop = [this](QObject *, bool) {
        if (FRecordingSettingsForm)
            FRecordingSettingsForm->ReallyStopRecording();
    };
    FRecordingLink->FOnRecordingProgress = [this](QObject *, int32_t, int32_t cmd, TRecordingState state, int32_t) {
        NetworkRecordingProgress(cmd, state);
    };
    FRecordingLink->FOnRecordingFirstCycleEnd = [this](QObject *) {
        if (FRecordingSettingsForm)
            FRecordingSettingsForm->ReallyStartRecording();
    };
    // Told once the network's callback has returned: nothing runs inside the box.
    FRecordingLink->FOnRecordingError = [this](QObject *, const QString &error) {
        QueueMessageDlg(this,
                        Fmt(tr("Error when recording!\r\nError code: %s\r\nThe recording process is stopped!"), {error}),
                        mtError, {mbOK});
    };
    n->RegisterLink(FRecordingLink);
    const int32_t mode = aMode == rMode_SilentBackGround ? RecordingMode_SilentBackground : RecordingMode_Normal;
    if (mode == RecordingMode_SilentBackground)
        RecordingStatusBar->show();
    const int32_t options = FRecordingSettingsForm->OptionsIndex();
    const int32_t device = FRecordingSettingsForm->DeviceIndexID();
    return aWaitForTrigger ? n->StartRecordingAndWaitStartTrigger(mode, options, device)
                           : n->StartRecordingNow(mode, options, device);
}

void TNodeListForm::RecordingStops()
{
    if (FHartNetworks) {
        FHartNetworks->StopRecording(-1, true);
    }
    delete std::exchange(FRecordingLink, nullptr);
    Action_DeviceRecording->setChecked(false);
    Action_DeviceDetecting->setEnabled(true);
    Action_DeviceDetectingAll->setEnabled(Action_DeviceDetecting->isEnabled());
    NodeSettingsFollowDetect();
    const int32_t r = SelectedRow();
    Action_DeleteDevice->setEnabled(Action_DeviceDetecting->isEnabled() && RowUsable(r));
    RecordingStatusBar->hide();
    if (RowUsable(r))
        if (TDev_HartGeneric *controller = Controller(r); controller && !controller->IsDeviceHasRecordingMode())
            Action_DeviceRecording->setVisible(false);
    FRecordingNeedInit = true;
}

// The network's own progress goes to panel 2 of the node status bar.
void TNodeListForm::NetworkRecordingProgress(int32_t aCmdIndex, TRecordingState aState)
{
    const TSystemStatus s = FHartNetworks->GetSystemStatus();
    if (s != sys_stat_IDLE && s != sys_stat_RecordingNormalMode && s != sys_stat_RecordingSilentMode)
        return;
    const QString on = tr("Recording On") + QStringLiteral(" - ");
    QString text;
    switch (aState) {
    case rec_stat_NotDefined:
    case rec_stat_IDLE:
        break;
    case rec_stat_CmdQwery:
        text = on + Fmt(tr("Cmd query [%d]"), {aCmdIndex});
        break;
    case rec_stat_CmdAnswer:
        text = on + Fmt(tr("Cmd answer [%d]"), {aCmdIndex});
        break;
    case rec_stat_CmdNoAnswer:
        text = on + Fmt(tr("Cmd no answer [%d]"), {aCmdIndex});
        break;
    case rec_stat_CmdAnswerButError:
        text = on + Fmt(tr("Cmd answer but error [%d]"), {aCmdIndex});
        break;
    case rec_stat_CmdError:
        text = on + Fmt(tr("Cmd error [%d]"), {aCmdIndex});
        break;
    case rec_stat_NormalModeWaitStartTrigger:
        text = on + tr("Wait for the start date (Normal)");
        break;
    case rec_stat_SilentModeWaitStartTrigger:
        text = on + tr("Wait for the start date (Silent)");
        break;
    case rec_stat_Suspended:
        text = on + tr("Suspended");
        break;
    default:
        return; // the starts leave the panel as it is
    }
    NodeStatusBar->SetPanelText(2, text);
    FPollingProgressShown = {};
}

// The recording window's progress drives the recording status bar.
void TNodeListForm::RecordingWindowProgress(const QDateTime &aStart, const QDateTime &aEnd, TRecordProgressState aState)
{
    QString device;
    if (FHartNetworks && FRecordingSettingsForm && FRecordingSettingsForm->DeviceIndexID() >= 0)
        if (THART_Generic *engine = FHartNetworks->GetDevice(uint8_t(FRecordingSettingsForm->DeviceIndexID()))) {
            const TDevice id = engine->GetDeviceIDData();
            device = Fmt(QStringLiteral(" [Device: %0.2x.%0.2x.%0.6x]"), {id.DevFactID, id.DevTypeID, id.DevID});
        }
    const QLocale locale;
    auto ledActive = [this] {
        if (!RecordingLED->Active())
            RecordingLED->SetActive(true);
    };
    switch (aState) {
    case rsStop:
        RecordingLED->SetActive(false);
        RecordingLED->SetOn(false);
        for (int p = 1; p <= 3; ++p)
            SetRecordingPanelText(p, QString());
        break;
    case rsWaitForStartTimeDate: {
        RecordingLED->SetOnColor(Qt::yellow);
        ledActive();
        SetRecordingPanelText(1, tr("Wait for the start date.") + device);
        SetRecordingPanelText(2, Fmt(tr("Start: %s"), {locale.toString(aStart, QLocale::ShortFormat)}));
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 secs = std::max<qint64>(0, now.secsTo(aStart));
        const QString hms = Fmt(QStringLiteral("%0.2d:%0.2d:%0.2d"),
                                {int32_t(secs / 3600 % 24), int32_t(secs / 60 % 60), int32_t(secs % 60)});
        SetRecordingPanelText(3, Fmt(tr("Remaining time of the start: %0.2d %s"), {int32_t(secs / 86400), hms}));
        break;
    }
    case rsWaitForFirstStartTrigger:
        RecordingLED->SetOnColor(Qt::red);
        ledActive();
        SetRecordingPanelText(1, tr("Wait for the start signal.") + device);
        SetRecordingPanelText(2, Fmt(tr("End: %s"), {locale.toString(aEnd, QLocale::ShortFormat)}));
        SetRecordingPanelText(3, QString());
        break;
    case rsWaitForTimerExpiredTimeSlice:
        ledActive();
        SetRecordingPanelText(1, tr("Wait for the next sample time.") + device);
        SetRecordingPanelText(2, Fmt(tr("End: %s"), {locale.toString(aEnd, QLocale::ShortFormat)}));
        break;
    case rsStopWhenTimerExpired:
        RecordingLED->SetActive(false);
        RecordingLED->SetOn(false);
        SetRecordingPanelText(1, tr("Recording Stop (Period has expired)") + device);
        SetRecordingPanelText(2, QString());
        SetRecordingPanelText(3, QString());
        break;
    case rsSampledStart:
        RecordingLED->SetOnColor(Qt::red);
        ledActive();
        RecordingSampledLED->SetOn(true);
        SetRecordingPanelText(1, tr("Sampling device is in progress...") + device);
        break;
    case rsSampledEnd:
        RecordingLED->SetOnColor(Qt::red);
        ledActive();
        RecordingSampledLED->SetOn(false);
        SetRecordingPanelText(1, tr("Sampling end, save data to file...") + device);
        break;
    }
}

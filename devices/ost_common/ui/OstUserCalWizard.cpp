/*
 * Runs the steps the user calibration wizards have in common, while the derived window supplies
 * the pages, the Yes and No buttons and ReadCalibrationData. Showing the window marks a first read
 * and starts it; EndFirstRead clears that mark and, if the read failed, closes the wizard by
 * default. The outcome of entering calibration mode is kept in FCalUzemMod, which sets the status
 * bar text, Next and the close check. YesGomb and NoGomb must exist before JudgeCalModeEntry is
 * called, because it sets both.
 */
#include "OstUserCalWizard.h"

#include "ChartColors.h"
#include "DeviceStatusBar.h"
#include "DialogService.h"
#include "HARTNetwork.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// An empty optional becomes a default QColor, so callers test isValid() instead of comparing
// colours.
QColor CalPollingLedColour(int32_t aState, TPollingLedStates aStates)
{
    const std::optional<TColor> colour = PollingLedColor(aState, aStates);
    return colour ? ColorToQColor(*colour) : QColor();
}

QColor ShowCalPollingLed(QLabel *aLed, int32_t aState, TPollingLedStates aStates, const QColor &aOff)
{
    const QColor colour = CalPollingLedColour(aState, aStates);
    const QColor fill = colour.isValid() ? colour : aOff;
    aLed->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #606060; border-radius: 7px;")
                            .arg(fill.name()));
    // The colour from before the fallback to aOff is returned, so the caller can still tell that
    // the LED is off.
    return colour;
}

TOstUserCalWizard::TOstUserCalWizard(QObject *AOwner, TDev_HartGeneric *ADevice, QWidget *parent)
    : TWizardBaseCalWin(AOwner, ADevice, parent)
{
}

void TOstUserCalWizard::SetCalUzemMod(uint8_t aMode)
{
    FCalUzemMod = aMode;
    static const char *const texts[] = {"", "CAL MODE ON", "CAL MODE OFF"};
    // A mode of 3 or more has no entry in texts: it is stored, but the panel keeps its old text.
    if (FormStatusBar() && aMode < 3)
        FormStatusBar()->SetPanelText(TDeviceStatusBar::SparePanel, QLatin1String(texts[aMode]));
}

void TOstUserCalWizard::NoGombClick()
{
    NextGomb()->setEnabled(FCalUzemMod == 1);
    CloseWithCancel();
}

// FReadFirst is not set again here, so once the first read has ended a failed refresh does not
// close the wizard through EndFirstRead.
void TOstUserCalWizard::RefreshCalibrationInfoDataGombClick()
{
    ReadCalibrationData();
}

void TOstUserCalWizard::DoFirstShowWindow()
{
    // Set before the read starts, so that EndFirstRead finds the mark even if the read ends within
    // the call.
    FReadFirst = true;
    ReadCalibrationData();
}

void TOstUserCalWizard::DoDeviceErrorPrgWF(QObject *, uint8_t, TSystemStatus, TRetryErrorMode &RetryReSendMode)
{
    RetryReSendMode = rt_errMode_RetryIfNotUptoLimitQwery;
}

void TOstUserCalWizard::DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t Dev_index_send_cmd,
                                                uint8_t dev_batch_count_num, uint8_t akt_bacth_index)
{
    TWizardBaseCalWin::DoOneDeviceCMDEndCancel(Sender, Dev_index_send_cmd, dev_batch_count_num, akt_bacth_index);
    EndFirstRead(true);
}

void TOstUserCalWizard::CloseWithCancel()
{
    reject();
}

// The box is queued, so this returns before it is answered and the caller runs on with the window
// still open.
void TOstUserCalWizard::CloseAfterError(const QString &aText)
{
    QueueMessageDlg(this, aText, mtError, {mbOK}, [this](TModalResult) { CloseWithCancel(); });
}

bool TOstUserCalWizard::EndFirstRead(bool aFailed)
{
    if (!FReadFirst)
        return false;
    // Cleared before the outcome is judged, so a second report of the same failure returns false
    // above and queues no second box.
    FReadFirst = false;
    if (!aFailed || !FExitOnNotSuccessFirstRead)
        return false;
    CloseAfterError(tr("The calibration data of the reading device fails!\r\nCheck the device and try again!"));
    return true;
}

bool TOstUserCalWizard::JudgeCalModeEntry(bool aRefused, TRetryErrorMode &RetryReSendMode)
{
    if (aRefused) {
        SetCalUzemMod(2);
        SetWizardButtons(false, true, false);
        NoGomb->setChecked(true);
        YesGomb->setChecked(false);
        RetryReSendMode = rt_errMode_End;
        QueueMessageDlg(this, tr("Entry is calibration mode of unsuccessful!\r\nCheck the device and try again!"),
                        mtError, {mbOK});
        return false;
    }
    // RetryReSendMode stays as the caller passed it; only a refusal changes it.
    SetCalUzemMod(1);
    SetWizardButtons(true, true, false);
    YesGomb->setChecked(true);
    NoGomb->setChecked(false);
    return true;
}

bool TOstUserCalWizard::MayCloseUnasked(bool aDeviceCalMode) const
{
    // With FCalUzemMod at 2 and the device out of calibration mode this is true; if the device
    // still reports the mode, only a running first read or a saved calibration allows closing.
    return (FCalUzemMod != 1 && !aDeviceCalMode) || FReadFirst || FDeviceCalIsSuccessFul;
}

void TOstUserCalWizard::StartCalBatch(TSystemStatus aStatus)
{
    TBaseHARTNetwork *n = HARTNetwork();
    if (!n)
        return;
    // Remembered before the start, so that a handler running during the call already sees the
    // right batch.
    FRunningBatch = aStatus;
    n->StartSingleBatchCommandList(DeviceIndex(), aStatus);
}

void TOstUserCalWizard::StopPollingAtOnce()
{
    if (HARTNetwork() && HARTNetwork()->GetPollingStateIsProgress())
        HARTNetwork()->DevicesPollingStopImmediately();
}

// The page is written into the caller's pointer, but its parent is the tab widget, which deletes
// it.
QVBoxLayout *TOstUserCalWizard::AddCalPage(QWidget *&aPage, const QString &aCaption, const char *aName)
{
    QTabWidget *pages = CalibrationPageControl();
    aPage = new QWidget(pages);
    aPage->setObjectName(QLatin1String(aName));
    pages->addTab(aPage, aCaption);
    return new QVBoxLayout(aPage);
}

#pragma once

#include "BaseWizardCalWinForms.h"
#include "TrendWindowLogic.h"

#include <QColor>
#include <cstdint>

class QLabel;
class QPushButton;
class QVBoxLayout;

// A calibration window's polling LED colour for a polling state (TPollingState), as
// PollingLedColor gives it; invalid where the state switches the LED off.
QColor CalPollingLedColour(int32_t aState, TPollingLedStates aStates);
// Lights aLed for aState, aOff where the state switches it off; answers
// CalPollingLedColour. aOff comes from the LED's owner: the LED's own palette
// follows its style sheet.
QColor ShowCalPollingLed(QLabel *aLed, int32_t aState, TPollingLedStates aStates, const QColor &aOff);

// What the maker's user calibration wizards share (the LNG700 sensor offset and the
// WMZ4xx one-point calibration): the calibration mode in the status bar, the attention
// page's Yes and No with the judgement of the device's answer to entering calibration
// mode, the first read of the device and its failure, the batch on the wizard's device,
// and the close question's easy cases. A family builds its pages and does its steps.
//
// Closing with cancel (after a failed first read, a device that cannot be calibrated,
// or "No") goes through CloseWithCancel: reject() unless the family says otherwise.
class TOstUserCalWizard : public TWizardBaseCalWin
{
    Q_OBJECT
public:
    TOstUserCalWizard(QObject *AOwner, TDev_HartGeneric *ADevice, QWidget *parent);

    uint8_t CalUzemMod() const { return FCalUzemMod; }
    uint8_t CalProgressState() const { return FCalProgressState; }
    bool DeviceCalIsSuccessFul() const { return FDeviceCalIsSuccessFul; }
    // Stores the mode and shows it in the status bar's spare panel: 0 empty, 1 "CAL
    // MODE ON", 2 "CAL MODE OFF".
    void SetCalUzemMod(uint8_t aMode);

    // The attention page's answers; the family makes them.
    QPushButton *YesGomb = nullptr;
    QPushButton *NoGomb = nullptr;

    // Next stays enabled only in calibration mode; the wizard closes with cancel.
    void NoGombClick();
    // Reads the calibration data again.
    void RefreshCalibrationInfoDataGombClick();
    // The family's read of the device's calibration data: the first read and "Refresh
    // calibration info".
    virtual void ReadCalibrationData() = 0;

protected:
    // The first read: FReadFirst, then ReadCalibrationData.
    void DoFirstShowWindow() override;
    // A device error is retried up to the network's limit, then asked.
    void DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                            TRetryErrorMode &RetryReSendMode) override;
    // A cancelled first read fails as a failed one does (EndFirstRead).
    void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                 uint8_t akt_bacth_index) override;

    // Closes the window with the modal result cancel.
    virtual void CloseWithCancel();
    // The queued error box, then CloseWithCancel once it is answered.
    void CloseAfterError(const QString &aText);
    // Ends the first read when it runs: failed (aFailed) with FExitOnNotSuccessFirstRead,
    // "The calibration data of the reading device fails!" and CloseAfterError. Answers
    // whether the wizard closes.
    bool EndFirstRead(bool aFailed);
    // The device's answer to entering calibration mode, on the attention page. Refused:
    // mode 2, Next off, Back on, Apply off, No pressed, the batch ends and "Entry is
    // calibration mode of unsuccessful!" is told. Entered: mode 1, Next and Back on,
    // Apply off, Yes pressed. Answers whether it entered; the family then switches its
    // engine and moves on.
    bool JudgeCalModeEntry(bool aRefused, TRetryErrorMode &RetryReSendMode);
    // Whether the wizard may close without the unsaved-calibration question: not in
    // calibration mode (neither the wizard's nor the device's, aDeviceCalMode), the
    // first read running, or the calibration saved.
    bool MayCloseUnasked(bool aDeviceCalMode) const;
    // A single batch on the wizard's device, remembered in FRunningBatch for its end;
    // nothing without a network.
    void StartCalBatch(TSystemStatus aStatus);
    // Stops the network's polling at once when it runs.
    void StopPollingAtOnce();
    // A page of the wizard's page control, named and captioned; answers its layout.
    QVBoxLayout *AddCalPage(QWidget *&aPage, const QString &aCaption, const char *aName);

    uint8_t FCalUzemMod = 0;
    bool FAutoStepNextOn = true;
    bool FReadFirst = false;
    bool FExitOnNotSuccessFirstRead = true;
    bool FDeviceCalIsSuccessFul = false;
    uint8_t FCalProgressState = 0;
    TSystemStatus FRunningBatch = sys_stat_IDLE;
};

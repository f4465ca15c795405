#pragma once

#include "GL200CalMeasValuesForm.h"

class QGroupBox;
class QProgressBar;

enum TDisplayModeType { tDispMode_NormalMeasureMode, tDispMode_CalMeasureMode };

// The measured-values window of the service settings' measuring test: the distance
// window with a "Measured values" group of every polled value, the level status, the
// device's answer state and two bars (PV over the tank height, the loop current over
// 4..20 mA). In the calibration mode it shrinks to the settling distance alone.
class TGL200CalMeasValuesFormForGL200SSModifyFrom : public TGL200CalMeasValuesForm
{
    Q_OBJECT
public:
    explicit TGL200CalMeasValuesFormForGL200SSModifyFrom(QWidget *aOwner = nullptr);

    TDisplayModeType DisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TDisplayModeType aMode);

    void Init(bool aColorNotChanged = false) override;
    void ClearScreenValues() override;
    void MeasValuesUpdated() override;
    void ShowPollingState(uint32_t aState) override;
    void PollingError(const QString &aMessage) override;
    void NoMorePollingError() override;

    QGroupBox *MeasuredValuesGroup() const { return FGroup; }
    QLabel *PrimaryValueLabel() const { return FPV; }
    QLabel *CurrentValueLabel() const { return FCurrent; }
    QLabel *SecondaryValueLabel() const { return FSV; }
    QLabel *TVLabel() const { return FTV; }
    QLabel *QVLabel() const { return FQV; }
    QLabel *StatusLabel() const { return FStatus; }
    QLabel *DeviceStatusLabel() const { return FDeviceStatus; }
    QLabel *LastUpdatedLabel() const { return FLastUpdated; }
    QLabel *Assigned4mALabel() const { return F4mA; }
    QLabel *Assigned20mALabel() const { return F20mA; }
    QProgressBar *PVBar() const { return FPVBar; }
    QProgressBar *CurrentBar() const { return FCurrentBar; }

private:
    void SetStatusColor(QLabel *aLabel, TColor aColor);

    TDisplayModeType FDisplayMode = tDispMode_NormalMeasureMode;
    bool FNoAnswerShown = false; // the device status shows the polling's no-answer state
    QGroupBox *FGroup = nullptr;
    QLabel *FPV = nullptr;
    QLabel *FCurrent = nullptr;
    QLabel *FSV = nullptr;
    QLabel *FTV = nullptr;
    QLabel *FQV = nullptr;
    QLabel *FStatus = nullptr;
    QLabel *FDeviceStatus = nullptr;
    QLabel *FLastUpdated = nullptr;
    QLabel *F4mA = nullptr;
    QLabel *F20mA = nullptr;
    QProgressBar *FPVBar = nullptr;
    QProgressBar *FCurrentBar = nullptr;
};

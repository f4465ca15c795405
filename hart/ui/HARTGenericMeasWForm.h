#pragma once

#include "GenericMeasWForm.h"

class QLabel;
class QProgressBar;

// The measurement window of a HART device under the generic controller: PV, loop
// current with percent of range, SV, TV and QV of the device's measured-value block.
// Create it, then AfterConstruction.
class THARTGenericMeasWForm : public TGenericMeasWFormGenGraphic
{
    Q_OBJECT
public:
    THARTGenericMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                          int32_t mwWidth, int32_t mwHeight);

    void UpdateMeasValueInWindow() override;
    // The box shows on only while the controller's status window shows.
    void ShowDeviceStatusWinState(bool on) override;

    QLabel *PrimaryValueLabel = nullptr;
    QLabel *CurrentValueLabel = nullptr;
    QLabel *SecondaryValueLabel = nullptr;
    QLabel *TVValueLabel = nullptr;
    QLabel *QVValueLabel = nullptr;
};

// The measurement window of the maker's devices: PV, measurement mode, current, level
// with its percent on a bar and the over-100% and below-0% markers, the status, the
// totalisers and the relay. Create it, then AfterConstruction.
class THARTOstGenericMeasWForm : public TGenericMeasWFormGenGraphic
{
    Q_OBJECT
public:
    THARTOstGenericMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft,
                             int32_t mwTop, int32_t mwWidth, int32_t mwHeight);

    void UpdateMeasValueInWindow() override;
    // The box shows on only while the controller's status window shows.
    void ShowDeviceStatusWinState(bool on) override;

    bool Over100MarkerOn() const { return FOver100On; }
    bool Less0MarkerOn() const { return FLess0On; }

    QLabel *PrimaryValueLabel = nullptr;
    QLabel *MeasModeValueLabel = nullptr;
    QLabel *CurrentValueLabel = nullptr;
    QLabel *LevelValueLabel = nullptr;
    QProgressBar *LevelBar = nullptr;
    QLabel *Over100Marker = nullptr;
    QLabel *Less0Marker = nullptr;
    QLabel *StatusValueLabel = nullptr;
    QLabel *TotaliserValueLabel = nullptr;

private:
    void SetMarker(QLabel *aMarker, bool aOn, TColor aColor);
    bool FOver100On = false;
    bool FLess0On = false;
};

// A device without a status window (a HART 5 device under the generic controller)
// leaves the box off after the user ticked it.
bool MeasWinStatusWinShowing(TGenericMeasWForm *aForm, bool aOn);

// The level bar's position for a level percent: rounded, and kept within 0..100 (a bar
// ignores a value outside its range; the markers tell the rest).
int MeasWinLevelBarPosition(double aLevelPercent);

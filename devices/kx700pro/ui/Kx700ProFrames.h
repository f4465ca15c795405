#pragma once

#include "EchoParamFrames.h"

#include <QStringList>

class QGroupBox;
class QPushButton;

// The Kx700Pro's programming frames, which the KMQ700 shares where it does not differ:
// the echo transmitters' frames with the 700 series' relay diagrams and shape numbers.

// The resource name prefix of the 700 series' relay diagrams.
inline constexpr const char *Kx700RelayDiagramPrefix = "Kx700ReleFunkcio";

// The 700 series' echo loss relay modes have long names: the mode list shows them whole.
void ShowWholeKx700RelayModes(TEchoRelayOutputsFrame &aFrame);

// The outputs page of the Kx700Pro: no startup mode and no relay delay; the relay mode
// and function lists are the Kx700Pro's own (its only function is "Hysteresis"), not the
// parameter model's value names.
class TOutputsFrameKx700Pro : public TEchoRelayOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrameKx700Pro(QWidget *parent = nullptr);

    // "Primary value (PV)", the two echo loss modes (the second with its trailing
    // blank) and "FLOW pulse", as value lines.
    static QStringList RelayModeLines();
    static QStringList RelayFunctionLines();
};

// The measure optimisation page of the Kx700Pro and the KMQ700: tank and echo handling
// (P22-P25, P28), the sound velocity (P31) with the table behind its button, the no-echo
// delay (P29), temperature compensation (P7, P3 digit A), damping (P20), specific gravity
// (P32) and the level rates (P26, P27). The calculation system (P0 digit C) is bound but
// not shown: it says whether the table shows metres or feet.
class TMeasureOptimalizeFrameKx700Pro : public QWidget
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrameKx700Pro(QWidget *parent = nullptr);

    // The sound velocity table in the unit of the calculation system; OK puts the chosen
    // velocity into the sound velocity row, Cancel leaves it.
    void HangTerjedesSpeedGombClick();

    TMyPHComboBoxForDTM *DomeTopTankCompensation() const { return FDomeTop; }
    TMyPHComboBoxForDTM *Repose() const { return FRepose; }
    TMyPHComboBoxForDTM *TargetTrackingSpeed() const { return FTracking; }
    TMyPHComboBoxForDTM *EchoSelectionMode() const { return FEchoSelection; }
    TMyPHComboBoxForDTM *EchoLossHandling() const { return FEchoLoss; }
    TMyPHSpinEditForDTM *SoundVelocity() const { return FSoundVelocity; }
    TMyPHSpinEditForDTM *NoEchoDelayTime() const { return FNoEchoDelay; }
    TMyPHComboBoxForDTM *CalcSystemPHComboBox() const { return FCalcSystem; }
    QPushButton *HangTerjedesSpeedGomb() const { return FSoundTable; }
    TMyPHSpinEditForDTM *TemperatureCompensationValue() const { return FTemperatureValue; }
    TMyPHComboBoxForDTM *TemperatureCompensationMode() const { return FTemperatureMode; }
    TMyPHSpinEditForDTM *DampingTime() const { return FDamping; }
    TMyPHSpinEditForDTM *SpecificGravity() const { return FGravity; }
    TMyPHSpinEditForDTM *LevelElevationRate() const { return FRise; }
    TMyPHSpinEditForDTM *LevelDescentRate() const { return FDescent; }

private:
    // The controls below are owned (children).
    TMyPHComboBoxForDTM *FDomeTop;
    TMyPHComboBoxForDTM *FRepose;
    TMyPHComboBoxForDTM *FTracking;
    TMyPHComboBoxForDTM *FEchoSelection;
    TMyPHComboBoxForDTM *FEchoLoss;
    TMyPHSpinEditForDTM *FSoundVelocity;
    QPushButton *FSoundTable;
    TMyPHSpinEditForDTM *FNoEchoDelay;
    TMyPHComboBoxForDTM *FCalcSystem;
    TMyPHSpinEditForDTM *FTemperatureValue;
    TMyPHComboBoxForDTM *FTemperatureMode;
    TMyPHSpinEditForDTM *FDamping;
    TMyPHSpinEditForDTM *FGravity;
    TMyPHSpinEditForDTM *FRise;
    TMyPHSpinEditForDTM *FDescent;
};

// The 700 series number their tank shapes from 0, as the T400, and have no calculation
// mode row.
class TKx700ProDevTankSiloFrame : public TEchoDevTankSiloFrame
{
    Q_OBJECT
public:
    explicit TKx700ProDevTankSiloFrame(QWidget *parent = nullptr) : TEchoDevTankSiloFrame(false, parent) {}
};

// The open-channel flow page, as the T400's.
class TDevKx700ProFlowMeasFrame : public TEchoFlowMeasFrame
{
    Q_OBJECT
public:
    using TEchoFlowMeasFrame::TEchoFlowMeasFrame;
};

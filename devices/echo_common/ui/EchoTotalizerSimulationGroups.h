#pragma once

#include "HARTNetworkTypes.h"

#include <QGroupBox>
#include <functional>

class QPushButton;
class TApplication_Frame;
class THARTGenericProfilePrgWForm;
class TMeasureConfigFrame;
class TMeasureOptimalizeFrame;
class THART_OstGeneric;
class TParameterHolder;
class TSzimulaciosSettingsFrame;

// The application page's choices as the echo families' programming windows pass them on:
// a calculation system becomes the window's (0 metric, 1 US imperial) with the page's
// unit on the marked labels and the system on the configuration and optimisation pages;
// an engineering unit goes to the marked labels and both pages.
void EchoCalcSystemChanged(THARTGenericProfilePrgWForm *aWindow, bool aMetric, const TApplication_Frame *aApplication,
                           TMeasureConfigFrame *aConfig, TMeasureOptimalizeFrame *aOptimalize);
void EchoEngineeringUnitChanged(THARTGenericProfilePrgWForm *aWindow, const QString &aUnit,
                                TMeasureConfigFrame *aConfig, TMeasureOptimalizeFrame *aOptimalize);

// The "Totalizer" group of an echo family's "Special" page: "Clear TOT1" asks first; on
// Yes the window takes over (device password, then the engine's clear batch).
class TEchoTotalizerGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TEchoTotalizerGroup(QWidget *aParent = nullptr);

    QPushButton *ClearTOT1Gomb() const { return FClearTOT1Gomb; }
    void ClearTOT1GombClick();
    std::function<void()> OnClearConfirmed;

    static QString ClearTOT1QuestionText();

private:
    QPushButton *FClearTOT1Gomb = nullptr;
};

// The "Simulation settings" group of an echo family's "Special" page: the simulation
// frame with the device's three modes, the offline notice, and Activate, Disable and
// Read, which build the engine's batch through the window's actions. The group is
// hidden until the window shows it.
class TEchoSimulationGroup : public QGroupBox
{
    Q_OBJECT
public:
    static constexpr uint8_t ParMode = 84;
    static constexpr uint8_t ParCycleTime = 85;
    static constexpr uint8_t ParLowerTrip = 86;
    static constexpr uint8_t ParUpperTrip = 87;
    static constexpr uint8_t ParOverAllTime = 88;

    // What the buttons ask of the engine and the window. PrepareEnter takes the lower trip
    // point (P86) before the upper one (P87), in the engines' parameter order.
    struct TActions
    {
        std::function<bool(uint16_t aMode, uint16_t aCycleTime, float aLower, float aUpper)> PrepareEnter;
        std::function<bool()> PrepareExit;
        std::function<bool()> PrepareRead;
        std::function<void(TSystemStatus aState)> StartBatch;
    };

    explicit TEchoSimulationGroup(QWidget *aParent = nullptr);
    void SetActions(TActions aActions) { FActions = std::move(aActions); }

    TSzimulaciosSettingsFrame *Frame() const { return FFrame; }
    QPushButton *SimulationModeOnGomb() const { return FOn; }
    QPushButton *SimulationModeOffGomb() const { return FOff; }
    QPushButton *SimModeRefreshParamValuesFromDevGomb() const { return FRead; }
    bool Shown() const { return !isHidden(); }

    // Without a mode chosen: the warning, nothing built.
    void SimulationModeOnGombClick();
    void SimulationModeOffGombClick();
    void SimModeRefreshParamValuesFromDevGombClick();
    // The window has applied a user level that shows the group: the first time that
    // happens while the group's page is the active one, "Read parameters" is clicked.
    void ReadParametersOnFirstShow(bool aPageActive);

    // The frame from the engine's P84..P88, from the parameter container's, or one read
    // parameter as it arrives (false for a parameter not of the group). A parameter the
    // container holds not read or not held (aHolder for the engine's) shows so, not the
    // value underneath, which no read of the device brought.
    void ShowEngineValues(const THART_OstGeneric *aEngine, TParameterHolder *aHolder);
    void ShowHolderValues(TParameterHolder *aHolder);
    bool ShowParameter(int aNumber, double aValue);
    // The frame's control of a simulation parameter shows it not read.
    void ShowParameterNotRead(int aNumber);

    static QString SimulationNoticeText();
    static QString SimulationReadHint();
    static QString SelectSimulationModeText();

private:
    TActions FActions;
    TSzimulaciosSettingsFrame *FFrame = nullptr;
    QPushButton *FOn = nullptr;
    QPushButton *FOff = nullptr;
    QPushButton *FRead = nullptr;
    bool FReadOnFirstShowDone = false;
};

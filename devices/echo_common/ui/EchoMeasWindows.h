#pragma once

#include "GenericMeasWForm.h"

class QLabel;
class QTimer;
class THART_OstGenericMeasBlock;

// The measurement window the echo transmitters share: primary value, measurement mode,
// current, level, the totalisers and the status, with the relay box. While the device
// simulates, the primary value is on yellow with a hint and the red notice "Simulation
// mode active!" blinks (800 ms); a primary value not valid is on yellow with the hint
// "Value not valid!". With the device in error, a silent poll (states 5 and 6) shows
// "No Answer!" as the status. A family sets only what is its own. Create it, then
// AfterConstruction.
class TEchoTransmitterMeasWForm : public TGenericMeasWFormGenGraphic
{
    Q_OBJECT
public:
    TEchoTransmitterMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                              int32_t mwWidth, int32_t mwHeight);

    void UpdateMeasValueInWindow() override;
    // The caption stays as it is in error mode.
    void DeviceErrorModeRefresh(bool) override {}
    void RefreshPollingState(uint32_t p_state) override;
    // One tick of the blinking: the notice shows or hides; a stopped timer ends it.
    void BlinkingTimerTimer();
    void StartSimModeBlinking();
    void StopSimModeBlinking();
    static QString SimulationHint();

    QLabel *PrimaryValueStaticText = nullptr;
    QLabel *MeasurementModeStaticText = nullptr;
    QLabel *CurrentValueStaticText = nullptr;
    QLabel *LevelValueStaticText = nullptr;
    QLabel *SecondaryValueStaticText = nullptr; // hidden
    QLabel *SimModeOnBlinkingInfoMsgLabel = nullptr;
    QLabel *TOT1TOT2StaticText = nullptr;
    QLabel *ERStatusStaticText = nullptr;
    QTimer *BlinkingTimer = nullptr;

protected:
    const THART_OstGenericMeasBlock *MeasBlockOfOwner() const;
    bool OwnerSimulates() const;
    // The decimals of the level field; a family that shows more says so.
    virtual int LevelDecimals() const { return 3; }
};

// The level an echo transmitter's windows show: the family block's own level, the
// stored one of any other block.
float EchoWindowLevel(const THART_OstGenericMeasBlock &aBlock);
// "<level> <unit>" in aDecimals decimals.
QString EchoWindowLevelText(const THART_OstGenericMeasBlock &aBlock, int aDecimals);

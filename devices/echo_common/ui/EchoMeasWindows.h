#pragma once

#include "GenericMeasWForm.h"

class QFormLayout;
class QLabel;
class QTimer;
class THART_OstGenericMeasBlock;

// What a family's measurement window shows otherwise than the shared one.
struct TEchoMeasWindowLook
{
    // One form, the status first: status, current, measurement mode, primary value, the
    // level (bold) and the totalisers; no secondary value.
    bool StatusFirst = false;
    // The blinking notice and the yellow primary value while the device simulates.
    bool SimulationNotice = true;
    // With the notice: a primary value not valid on yellow with "Value not valid!".
    bool InvalidValueHint = true;
    // "No Answer!" as the status when a poll in error mode goes unanswered.
    bool NoAnswerStatus = true;
};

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
    QLabel *SecondaryValueStaticText = nullptr;      // hidden; none with the status first
    QLabel *SimModeOnBlinkingInfoMsgLabel = nullptr; // none without the simulation notice
    QLabel *TOT1TOT2StaticText = nullptr;
    QLabel *ERStatusStaticText = nullptr;
    QTimer *BlinkingTimer = nullptr; // none without the simulation notice

protected:
    TEchoTransmitterMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                              int32_t mwWidth, int32_t mwHeight, const TEchoMeasWindowLook &aLook);
    const THART_OstGenericMeasBlock *MeasBlockOfOwner() const;
    bool OwnerSimulates() const;
    // The decimals of the level field; a family that shows more says so.
    virtual int LevelDecimals() const { return 3; }

private:
    QFormLayout *NewFieldsForm();
    TEchoMeasWindowLook FLook;
};

// The level an echo transmitter's windows show: the family block's own level, the
// stored one of any other block.
float EchoWindowLevel(const THART_OstGenericMeasBlock &aBlock);
// "<level> <unit>" in aDecimals decimals.
QString EchoWindowLevelText(const THART_OstGenericMeasBlock &aBlock, int aDecimals);

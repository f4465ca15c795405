#pragma once

#include "GenTrendWindow.h"

class QLabel;
class THART_OstGenericMeasBlock;

// What a family's trend window shows otherwise than the shared one.
struct TEchoTrendWindowLook
{
    // The fields in the order level, current, primary value.
    bool LevelFirst = false;
    // The totaliser and amplitude axes and series with their polling; without them the
    // window leaves the polling parameters as they are.
    bool PolledSeries = true;
};

// The trend window the echo transmitters share: primary value and current, the level,
// and the totaliser (polling parameter 77) and echo amplitude (72) while they are
// polled; ticking either series in the legend switches its polling. A point is added
// at the polling states 12 and 13 only; a polled parameter not read in the cycle is a
// gap. Going, the window unchecks every polling parameter. Create it with
// NewObject<T>(engine, node id, device index).
class TEchoTransmitterTrendWindow : public TGenTrendWindow
{
    Q_OBJECT
public:
    static constexpr int TOT1ParamNumber = 77;
    static constexpr int AmplParamNumber = 72;

    TEchoTransmitterTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);
    ~TEchoTransmitterTrendWindow() override;
    void AfterConstruction() override;

    // The chart index of "Series_TOT1" and "Series_Ampl"; -1 when the window has none.
    int TOT1SeriesIndex() const { return FTOT1SeriesIndex; }
    int AmplSeriesIndex() const { return FAmplSeriesIndex; }

    QLabel *PrimaryValueStaticText = nullptr;
    QLabel *CurrentValueStaticText = nullptr;
    QLabel *LevelValueStaticText = nullptr;

protected:
    TEchoTransmitterTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID, const TEchoTrendWindowLook &aLook);
    // The network answered the owner's polling cycle (states 12 and 13).
    bool PollingCycleAnswered() const;
    // "PV unit (mode)", the mode part only when the block names one.
    static QString PrimaryValueWithMode(const THART_OstGenericMeasBlock &aBlock);
    // One answered cycle's current, primary value and level: their fields, and their
    // points at aTime while the primary value is valid ("Not valid" and "-" else).
    // Answers whether it is valid.
    bool ShowAndAddMeasuredValues(const THART_OstGenericMeasBlock &aBlock, double aTime);
    // The decimals of the level field; a family that shows more says so.
    virtual int LevelDecimals() const { return 3; }
    // Whether the totaliser and amplitude series are there also without their polling
    // parameter (then inactive); else each comes only with its parameter.
    virtual bool PolledSeriesAlwaysPresent() const { return false; }
    bool AddMeasValuesFromDevice() override;
    void CreateExtraAxesAndSeries() override;
    void RefreshSeriesUnits() override;
    void LegendClicked() override;

private:
    const THART_OstGenericMeasBlock *MeasBlockOfOwner() const;
    void AddPolledParameterPoints(double aTime, bool aPrimaryValid);
    bool FPolledSeries = true;
    int FTOT1SeriesIndex = -1;
    int FAmplSeriesIndex = -1;
};

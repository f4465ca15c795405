#pragma once

#include "GenTrendWindow.h"

class QLabel;
class THART_OstGenericMeasBlock;

// The trend window the echo transmitters share: primary value and current, the level,
// and the totaliser (polling parameter 77) and echo amplitude (72) while they are
// polled; ticking either series in the legend switches its polling. A point is added
// at the polling states 12 and 13 only; a polled parameter not read in the cycle is a
// gap. Going, the window unchecks every polling parameter. A family sets only what is
// its own (TVariant, LevelOf). Create it with NewObject<T>(engine, node id, device index).
class TEchoTransmitterTrendWindow : public TGenTrendWindow
{
    Q_OBJECT
public:
    static constexpr int TOT1ParamNumber = 77;
    static constexpr int AmplParamNumber = 72;

    TEchoTransmitterTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);
    ~TEchoTransmitterTrendWindow() override;
    void AfterConstruction() override;

    QLabel *PrimaryValueStaticText = nullptr;
    QLabel *CurrentValueStaticText = nullptr;
    QLabel *LevelValueStaticText = nullptr;

protected:
    // What a family's window leaves out.
    struct TVariant
    {
        // The totaliser and echo amplitude series with their axes, the legend switching
        // their polling, the margin for the extra axes and the unchecking on going
        // (without them: PV, current and level only, the polling left as it is).
        bool PolledSeries = true;
        // The level's format.
        const char *LevelFormat = "%0.3f %s";
    };
    TEchoTransmitterTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID, const TVariant &aVariant);
    bool AddMeasValuesFromDevice() override;
    void CreateExtraAxesAndSeries() override;
    void RefreshSeriesUnits() override;
    void LegendClicked() override;
    // The level drawn and shown; a family that reads its level by mode gives its own.
    virtual float LevelOf(const THART_OstGenericMeasBlock &aBlock) const;

private:
    const THART_OstGenericMeasBlock *MeasBlockOfOwner() const;
    TVariant FVariant;
};

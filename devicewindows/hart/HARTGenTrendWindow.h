#pragma once

#include "GenTrendWindow.h"

class QFormLayout;
class QGroupBox;
class QLabel;
class QProgressBar;
class TBaseHARTNetwork;
class THART_Generic;
class TPollingParamItem;

// The trend window of a HART device under the generic controller: PV and current,
// and SV, TV and QV on three extra axes (shown after a click on the legend). A point
// is added for each polling cycle in which the device answered. Create it with
// NewObject<THARTGenTrendWindow>(engine, node id, device index).
class THARTGenTrendWindow : public TGenTrendWindow
{
    Q_OBJECT
public:
    THARTGenTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

    QLabel *PrimaryValueLabel = nullptr;
    QLabel *CurrentValueLabel = nullptr;
    QLabel *SVValueLabel = nullptr;
    QLabel *TVValueLabel = nullptr;
    QLabel *QVValueLabel = nullptr;

protected:
    bool AddMeasValuesFromDevice() override;
    void CreateExtraAxesAndSeries() override;
    void RefreshSeriesUnits() override;
};

// The trend window of the maker's devices: PV and current, level and level percent,
// and the totaliser (polling parameter 77) and echo amplitude (72) where the device
// lists them; showing either series switches that parameter's polling on. A parameter
// not read in a cycle leaves a gap. Going, the window unchecks every polling parameter.
class THARTOstGenTrendWindow : public TGenTrendWindow
{
    Q_OBJECT
public:
    static constexpr int TOT1ParamNumber = 77;
    static constexpr int AmplParamNumber = 72;

    THARTOstGenTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);
    ~THARTOstGenTrendWindow() override;
    void AfterConstruction() override;

    // The chart index of "Series_TOT1" and "Series_Ampl"; -1 when the device has none.
    int TOT1SeriesIndex() const { return FTOT1SeriesIndex; }
    int AmplSeriesIndex() const { return FAmplSeriesIndex; }

    QLabel *PrimaryValueLabel = nullptr;
    QLabel *CurrentValueLabel = nullptr;
    QLabel *LevelValueLabel = nullptr;
    QProgressBar *LevelBar = nullptr;

protected:
    bool AddMeasValuesFromDevice() override;
    void CreateExtraAxesAndSeries() override;
    void RefreshSeriesUnits() override;
    void LegendClicked() override;

private:
    TPollingParamItem *PollingItem(int aNumber) const;
    void AddPollingParamPoint(int aSeries, int aNumber, double aTime);

    int FTOT1SeriesIndex = -1;
    int FAmplSeriesIndex = -1;
};

// Whether the device's last polling cycle gives a trend point: the network polls and
// its last progress state is 12 (every command answered) or 13 (some answered).
bool TrendWinPollingCycleAnswered(const TBaseHARTNetwork *aNetwork);
// The network an engine belongs to, null for none.
const TBaseHARTNetwork *TrendWinNetworkOf(const THART_Generic *aEngine);

// What the maker devices' trend windows share about a polling parameter:
// the item of the engine's polling table (null when the engine is no maker engine or
// does not list it); whether it is listed, read in polling and checked; and the point
// it gives a series this cycle: its value when it is so and was read in this cycle,
// otherwise NaN (a gap), never the old value passed off as a new measurement.
TPollingParamItem *TrendWinPollingItem(const THART_Generic *aEngine, int aNumber);
bool TrendWinPolledAndChecked(const TPollingParamItem *aItem);
double TrendWinPollingParamPoint(const TPollingParamItem *aItem);

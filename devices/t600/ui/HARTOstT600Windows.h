#pragma once

#include "HARTOstPVTrendWindow.h"
#include "OstCompactMeasWForm.h"
#include "OstVMTDeviceStatusForm.h"

class QLabel;

// The measurement window of the T600: primary value, current, sensor temperature in
// the block's temperature unit, status and measurement mode. Create it, then
// AfterConstruction.
class THARTOstT600MeasWForm : public THARTOstCompactMeasWForm
{
    Q_OBJECT
public:
    THARTOstT600MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                          int32_t mwWidth, int32_t mwHeight);

    QLabel *PrimaryValueStaticText = nullptr;
    QLabel *CurrentValueStaticText = nullptr;
    QLabel *SensorTempValueStaticText = nullptr;
    QLabel *ERStatusStaticText = nullptr;
    QLabel *MeasurementModeStaticText = nullptr;

protected:
    const THART_OstGenericMeasBlock *MeasValuesBlock() const override;
    void ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs) override;
};

// The trend window of the T600: PV and current, and the signal-to-noise ratio (polling
// parameter 74) on its own axis "SNR_Axis" as "Series_SNR", shown exactly while P74 is
// polled; showing or hiding the series in the legend switches that polling. A P74 not
// read in a cycle leaves a gap. Going, the window unchecks every polling parameter.
// Create with NewObject<THARTOstT600TrendWindow>(engine, node id, device index).
class THARTOstT600TrendWindow : public THARTOstPVTrendWindow
{
    Q_OBJECT
public:
    static constexpr int SNRParamNumber = 74;

    THARTOstT600TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);
    ~THARTOstT600TrendWindow() override;
    void AfterConstruction() override;

    // The chart index of "Series_SNR" (-1: none).
    int SNRSeriesIndex() const { return FSNRSeriesIndex; }

protected:
    const THART_OstGenericMeasBlock *TrendBlock() const override;
    bool AddMeasValuesFromDevice() override;
    void CreateExtraAxesAndSeries() override;
    void RefreshSeriesUnits() override;
    // TrendChartClickLegend: the legend's choice, then P74 polled while "Series_SNR" shows.
    void LegendClicked() override;

private:
    int FSNRSeriesIndex = -1;
};

// The status window of the T600: its bit names, every status bit lime, error bits 0-7
// red, 8-9 and 11-15 yellow, bit 10 uncoloured. Create it, then AfterConstruction.
class TOstT600DeviceStatusANDErrorForm : public TOstVMTDeviceStatusANDErrorForm<TOstT600DeviceStatusANDErrorForm>
{
    Q_OBJECT
public:
    using TOstVMTDeviceStatusANDErrorForm::TOstVMTDeviceStatusANDErrorForm;

    static QStringList StatusBitNames();
    static QStringList ErrorBitNames();
};

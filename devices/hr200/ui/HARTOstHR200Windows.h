#pragma once

#include "GenTrendWindow.h"
#include "HARTGenericMeasWForm.h"
#include "OstGenDeviceStatusANDErrorForm.h"

class QLabel;

// The measurement window of the HR200: the maker's fields, the sensor temperature (the
// SV) in place of the level, no level bar and no totalisers. Create it, then
// AfterConstruction.
class THARTOstHR200MeasWForm : public THARTOstGenericMeasWForm
{
    Q_OBJECT
public:
    THARTOstHR200MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight);
    void UpdateMeasValueInWindow() override;
    // The sensor temperature's line ("%0.1f %s").
    QLabel *SensorTempValueLabel() const { return LevelValueLabel; }

private:
    void HideLevelRows();
    QFormLayout *FFields = nullptr;
};

// The trend window of the HR200: PV and current, and the sensor temperature as SV on an
// axis of its own. A point is added for each polling cycle in which the device answered
// (polling progress 12 or 13), an invalid PV included. Create it with
// NewObject<THARTOstHR200TrendWindow>(engine, node id, device index).
class THARTOstHR200TrendWindow : public TGenTrendWindow
{
    Q_OBJECT
public:
    THARTOstHR200TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

    QLabel *PrimaryValueLabel = nullptr;
    QLabel *CurrentValueLabel = nullptr;
    QLabel *SVValueLabel = nullptr;

protected:
    bool AddMeasValuesFromDevice() override;
    void CreateExtraAxesAndSeries() override;
    void RefreshSeriesUnits() override;
};

// The status window of the HR200: its bit names and colours. Create it, then
// AfterConstruction.
class TOstHR200DeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorForm::TOstGenDeviceStatusANDErrorForm;
    void InitWindow() override;
    static QStringList StatusBitNames();
    static QStringList ErrorBitNames();
};

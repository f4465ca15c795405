#pragma once

#include "HARTOstPVTrendWindow.h"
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
// axis of its own. Create it with NewObject<THARTOstHR200TrendWindow>(engine, node id,
// device index).
class THARTOstHR200TrendWindow : public THARTOstPVTrendWindow
{
    Q_OBJECT
public:
    THARTOstHR200TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

protected:
    const THART_OstGenericMeasBlock *TrendBlock() const override;
    std::optional<TExtraValue> ExtraValue(const THART_OstGenericMeasBlock &aBlock) const override;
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

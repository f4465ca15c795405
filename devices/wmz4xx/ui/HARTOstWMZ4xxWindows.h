#pragma once

#include "HARTOstGenericPrgWForm.h"
#include "HARTOstPVTrendWindow.h"
#include "OstCompactMeasWForm.h"

class QLabel;

// The programming window of the WMZ4xx: the maker-generic pages with the root page
// shown, without the profile mode. Create it with
// THARTGenericPrgWForm::Create<THARTOstWMZ4xxPrgWForm>(engine, parameters, index).
class THARTOstWMZ4xxPrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTOstWMZ4xxPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;
};

// The measurement window of the WMZ4xx: PV, loop current with percent of range, SV,
// TV and QV. Create it, then AfterConstruction.
class THARTOstWMZ4xxMeasWForm : public THARTOstCompactMeasWForm
{
    Q_OBJECT
public:
    THARTOstWMZ4xxMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                            int32_t mwWidth, int32_t mwHeight);

    QLabel *PrimaryValueStaticText = nullptr;
    QLabel *CurrentValueStaticText = nullptr;
    QLabel *SECVALStaticText = nullptr;
    QLabel *TVStaticText = nullptr;
    QLabel *QVStaticText = nullptr;

protected:
    const THART_OstGenericMeasBlock *MeasValuesBlock() const override;
    void ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs) override;
};

// The trend window of the WMZ4xx: PV and current, and the temperature (SV) on an axis
// of its own, shown also while PV is not valid. A point is added for each polling cycle
// in which the device answered, also while PV is not valid. Create it with
// NewObject<T>(engine, node id, device index).
class THARTOstWMZ4xx_TrendWindow : public THARTOstPVTrendWindow
{
    Q_OBJECT
public:
    THARTOstWMZ4xx_TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

    QLabel *PrimaryValueStaticText = PrimaryValueLabel;
    QLabel *CurrentValueStaticText = CurrentValueLabel;
    QLabel *TemperatureValue_StaticText = SVValueLabel;

protected:
    const THART_OstGenericMeasBlock *TrendBlock() const override;
    std::optional<TExtraValue> ExtraValue(const THART_OstGenericMeasBlock &aBlock) const override;
};

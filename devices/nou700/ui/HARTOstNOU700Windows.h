#pragma once

#include "HARTGenericMeasWForm.h"
#include "HARTOstNLxxxPrgWForms.h"
#include "HARTOstPVTrendWindow.h"
#include "NOU700Frames.h"
#include "OstGenDeviceStatusANDErrorForm.h"

// The programming window of the NOU700: the NL pattern's "Application", "Measurement
// configuration", "Outputs" and "Measurement optimalization" pages (no tank and
// linearisation pages), every page's change written as a parameter digit and followed by
// the unit refresh; the user level stays as it is (no super user, calibration or service
// level); the software version from P96, the hardware version from P98.
class THARTOstNOU700PrgWForm : public THARTOstNLxxxPrgWForm
{
    Q_OBJECT
public:
    TMeasureConfigFrame_NOU700 *NOU700ConfigFrm() const;
    TOutputsFrame_NOU700 *NOU700OutputsFrm() const;
    TMeasureOptimalizeFrame_NOU700 *NOU700OptimalizeFrm() const;

protected:
    friend class THARTGenericPrgWForm;
    THARTOstNOU700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;
    void UpdateMemberFields(const TParameterItems &aItems) override;
    TNLxxxUnitRefresh UnitsForMode(int32_t aMode, const QString &aEngineeringUnit,
                                   const QString &aVolumeMassUnit) const override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;
};

// The measurement window of the NOU700: the maker's fields. Create it, then
// AfterConstruction.
class THARTOstNOU700MeasWForm : public THARTOstGenericMeasWForm
{
    Q_OBJECT
public:
    using THARTOstGenericMeasWForm::THARTOstGenericMeasWForm;
};

// The trend window of the NOU700: PV, current and the level ("Series_Level").
class THARTOstNOU700TrendWindow : public THARTOstPVTrendWindow
{
    Q_OBJECT
public:
    THARTOstNOU700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

protected:
    const THART_OstGenericMeasBlock *TrendBlock() const override;
    std::optional<TExtraValue> ExtraValue(const THART_OstGenericMeasBlock &aBlock) const override;
};

// The status window of the NOU700: its bit names and colours, and the command 48
// status of the engine's holder. Create it, then AfterConstruction.
class TOstNOU700DeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorWithAStatusHV5Form
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorWithAStatusHV5Form::TOstGenDeviceStatusANDErrorWithAStatusHV5Form;
    void InitWindow() override;
    static QStringList StatusBitNames();
    static QStringList ErrorBitNames();
};

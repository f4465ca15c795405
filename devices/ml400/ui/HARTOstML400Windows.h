#pragma once

#include "HARTGenericMeasWForm.h"
#include "HARTOstNLxxxPrgWForms.h"
#include "ML400Frames.h"
#include "OstGenDeviceStatusANDErrorForm.h"

// The programming window of the ML400, on the NL pattern: the operating mode always
// shows its one entry; the error indication, the damping list and the operating range
// are the ML400's. The volume unit is read from P2 digit 2, where it is written.
class THARTOstML400PrgWForm : public THARTOstNLxxxPrgWForm
{
    Q_OBJECT
public:
    TMeasureConfigFrame_ML400 *ML400ConfigFrm() const;
    TOutputsFrame_ML400 *ML400OutputsFrm() const;
    TMeasureOptimalizeFrame_ML400 *ML400OptimalizeFrm() const;

protected:
    friend class THARTGenericPrgWForm;
    THARTOstML400PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void UpdateMemberFields(const TParameterItems &aItems) override;
    TNLxxxUnitRefresh UnitsForMode(int32_t aMode, const QString &aEngineeringUnit,
                                   const QString &aVolumeMassUnit) const override;
};

// The measurement window of the ML400: the maker's, with the status line wrapped (the
// ML400's error texts are a sentence long) at the height its lines need.
class THARTOstML400MeasWForm : public THARTOstGenericMeasWForm
{
    Q_OBJECT
public:
    THARTOstML400MeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight);

protected:
    void DoAfterMeasValueUpdate() override { FitStatusLine(); }
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void FitStatusLine();
};

// The status window of the ML400: its bit names and colours. Create it, then
// AfterConstruction.
class TOstML400DeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorForm::TOstGenDeviceStatusANDErrorForm;
    void InitWindow() override;
    static QStringList StatusBitNames();
    static QStringList ErrorBitNames();
};

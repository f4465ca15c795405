#pragma once

#include "HARTGenericMeasWForm.h"
#include "HARTOstGenericPrgWForm.h"
#include "HARTOstPVTrendWindow.h"
#include "OstGenDeviceStatusANDErrorForm.h"
#include "QL_LLFrames.h"
#include "StringHolder.h"

// The programming window of the twins: the maker-generic pages (without the output/PV
// range and damping groups; calibration, linearisation and special pages only in the
// advanced arrangement) and, in profile mode, "Application", "Measurement
// Configuration", "Outputs" and "Measurement Optimalization", which edit P0, P1, P5-P7
// and P10-P12; P14 is the software version; "Load default" is unusable.
class THARTOstQL_LLPrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
public:
    TQL_LLFamily Family() const { return FFamily; }
    TApplication_Frame_QL_LL *ApplicationFrm() const { return FApplicationFrm; }
    TOutputsFrame_QL_LL *OutputsFrm() const { return FOutputsFrm; }
    TMeasureConfigFrame_QL_LL *MeasureConfigFrm() const { return FMeasureConfigFrm; }
    TMeasureOptimalizeFrame_QL_LL *MeasureOptimalizeFrm() const { return FMeasureOptimalizeFrm; }
    QList<QWidget *> BasicPages() const { return FBasicPages; }

protected:
    friend class THARTGenericPrgWForm;
    THARTOstQL_LLPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder, TQL_LLFamily aFamily);
    void Init() override;
    void UpdateProfileFields() override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;

private:
    void BuildPages();
    void BindFrames();
    void CalcSystemChanged(bool aMetric);
    void EngineeringUnitChanged(int32_t aCode, const QString &aUnit);

    TQL_LLFamily FFamily;
    TStringHolder *FOperatingMode = nullptr; // child
    TMultiStrings FMERAndME;
    TApplication_Frame_QL_LL *FApplicationFrm = nullptr;
    TOutputsFrame_QL_LL *FOutputsFrm = nullptr;
    TMeasureConfigFrame_QL_LL *FMeasureConfigFrm = nullptr;
    TMeasureOptimalizeFrame_QL_LL *FMeasureOptimalizeFrm = nullptr;
    QList<QWidget *> FBasicPages;
};

class THARTOstQL_QFPrgWForm : public THARTOstQL_LLPrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    THARTOstQL_QFPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
        : THARTOstQL_LLPrgWForm(AOwner, aParameterHolder, TQL_LLFamily::QL_QF)
    {
    }
};

class THARTOstLL_LFPrgWForm : public THARTOstQL_LLPrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    THARTOstLL_LFPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
        : THARTOstQL_LLPrgWForm(AOwner, aParameterHolder, TQL_LLFamily::LL_LF)
    {
    }
};

// The measurement window of the twins: the PV in the family's precision, the mode, the
// current with its percent of range and the status (no level, level percent or
// totalisers: the twins measure none). Create it, then AfterConstruction.
class THARTOstQL_LLMeasWForm : public THARTOstGenericMeasWForm
{
    Q_OBJECT
public:
    THARTOstQL_LLMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                           int32_t mwWidth, int32_t mwHeight);
    void UpdateMeasValueInWindow() override;
};

class THARTOstQL_QFMeasWForm : public THARTOstQL_LLMeasWForm
{
    Q_OBJECT
public:
    using THARTOstQL_LLMeasWForm::THARTOstQL_LLMeasWForm;
};

class THARTOstLL_LFMeasWForm : public THARTOstQL_LLMeasWForm
{
    Q_OBJECT
public:
    using THARTOstQL_LLMeasWForm::THARTOstQL_LLMeasWForm;
};

// The trend window of the twins: PV and current (LL_LF: the PV with one decimal).
class THARTOstQL_LLTrendWindow : public THARTOstPVTrendWindow
{
    Q_OBJECT
public:
    THARTOstQL_LLTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

protected:
    const THART_OstGenericMeasBlock *TrendBlock() const override;
    QString PVFormat() const override;
    void CreateExtraAxesAndSeries() override;
};

class THARTOstQL_QF_TrendWindow : public THARTOstQL_LLTrendWindow
{
    Q_OBJECT
public:
    using THARTOstQL_LLTrendWindow::THARTOstQL_LLTrendWindow;
};

class THARTOstLL_LF_TrendWindow : public THARTOstQL_LLTrendWindow
{
    Q_OBJECT
public:
    using THARTOstQL_LLTrendWindow::THARTOstQL_LLTrendWindow;
};

// The status windows of the twins: their bit names and colours (they differ only in the
// name of status bit 6). Create one, then AfterConstruction.
class TOstQL_LLDeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    TOstQL_LLDeviceStatusANDErrorForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID, TQL_LLFamily aFamily)
        : TOstGenDeviceStatusANDErrorForm(AOwner, aNodeID, aDeviceID), FFamily(aFamily)
    {
    }
    void InitWindow() override;
    static QStringList StatusBitNames(TQL_LLFamily aFamily);
    static QStringList ErrorBitNames();

private:
    TQL_LLFamily FFamily;
};

class TOstQL_QF_DeviceStatusANDErrorForm : public TOstQL_LLDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    TOstQL_QF_DeviceStatusANDErrorForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID)
        : TOstQL_LLDeviceStatusANDErrorForm(AOwner, aNodeID, aDeviceID, TQL_LLFamily::QL_QF)
    {
    }
};

class TOstLL_LF_DeviceStatusANDErrorForm : public TOstQL_LLDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    TOstLL_LF_DeviceStatusANDErrorForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID)
        : TOstQL_LLDeviceStatusANDErrorForm(AOwner, aNodeID, aDeviceID, TQL_LLFamily::LL_LF)
    {
    }
};

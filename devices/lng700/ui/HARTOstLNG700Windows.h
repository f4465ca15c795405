#pragma once

#include "BaseFrames.h"
#include "HARTOstGenericPrgWForm.h"
#include "HARTOstPVTrendWindow.h"
#include "OstCompactMeasWForm.h"
#include "OstGenDeviceStatusANDErrorForm.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class TApplication_Frame_LNG700_2Wire;
class TLNG700TempSensorsFrm;
class TMeasureConfigFrame_LNG700_2Wire;
class TMeasureOptimalizeFrame_LNG700_2Wire;
class TOutputsFrame_LNG700_2Wire;
class TStringHolder;
class TTempSensorItemsMB;

// What the two LNG700 programming windows share: the maker pages plus the profile pages
// Application, (2-wire only: Measurement Configuration,) Outputs and Measurement
// optimalization, filled from the parameter container and written back digit by digit.
// Create a variant with THARTGenericPrgWForm::Create<T>(engine, parameters, index).
class THARTOstLNG700PrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
public:
    TApplication_Frame_LNG700_2Wire *ApplicationFrame() const { return FApplicationFrm; }
    TOutputsFrame_LNG700_2Wire *OutputsFrame() const { return FOutputsFrm; }
    TMeasureOptimalizeFrame_LNG700_2Wire *MeasureOptimalizeFrame() const { return FMeasureOptimalizeFrm; }
    // Null in the 3-wire window.
    TMeasureConfigFrame_LNG700_2Wire *MeasureConfigFrame() const { return FMeasureConfigFrm; }

    void ApplicationFrmChangeCalcSystem(int32_t aIndex);
    void ApplicationFrmChangeEnUnit(const QString &aUnit);

    static QString CaptionText();

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTOstLNG700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder, bool aMeasureConfigPage);
    void Init() override;
    void UpdateProfileFields() override;
    // The parameter's digit (0 the whole value) from the container; 0 when it is missing.
    int32_t ParamDigit(uint16_t aParam, uint16_t aDigit) const;
    float ParamValue(uint16_t aParam) const;

    TMultiStrings FMERAndME;

private:
    TStringHolder *FOperatingMode = nullptr; // child
    TApplication_Frame_LNG700_2Wire *FApplicationFrm = nullptr;
    TMeasureConfigFrame_LNG700_2Wire *FMeasureConfigFrm = nullptr;
    TOutputsFrame_LNG700_2Wire *FOutputsFrm = nullptr;
    TMeasureOptimalizeFrame_LNG700_2Wire *FMeasureOptimalizeFrm = nullptr;
};

// The programming window of the 2-wire LNG700: the measurement modes and sensors as the
// firmware (P97) offers them, the software version built from P97 and P96.
class THARTOstLNG700_2WirePrgWForm : public THARTOstLNG700PrgWForm
{
    Q_OBJECT
public:
    // Modes before firmware 213 (three) and from it (four, with "Minimum").
    static const TMultiStrings &MeasureModAndSelectSensors();
    static const TMultiStrings &UpToFw213_MeasureModAndSelectSensors();
    // The version text after P97 (firmware) or P96 (analogue card) was read.
    static QString VersionTextWithFirmware(const QString &aText, double aP97);
    static QString VersionTextWithACard(const QString &aText, double aP96);

    void MeasureConfigFrmMeasureModeIndexChange();
    double LastVerParamValue() const { return FLastVerParamValue; }

protected:
    friend class THARTGenericPrgWForm;
    THARTOstLNG700_2WirePrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;
    void UpdateProfileFields() override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;

private:
    void ApplyModeTable(double aFirmware);
    double FLastVerParamValue = 0;
};

// The programming window of the 3-wire LNG700: no measurement configuration page.
class THARTOstLNG700_3WirePrgWForm : public THARTOstLNG700PrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    THARTOstLNG700_3WirePrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
};

// The measurement window of both variants: PV, current, mode and status, and with
// "Show all sensors" every sensor below them (the left panel 508 wide, else 266); the
// "Device:" box stands beside the left panel. Create it, then AfterConstruction.
class THARTOstLNG700_2WireMeasWForm : public THARTOstCompactMeasWForm
{
    Q_OBJECT
public:
    static constexpr int WideLeftPanel = 508;
    static constexpr int NarrowLeftPanel = 266;

    THARTOstLNG700_2WireMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft,
                                  int32_t mwTop, int32_t mwWidth, int32_t mwHeight);
    void DeviceInfoPanelRefresh(bool state_on) override;
    void ShowAllTempSensors(bool aOn);

    QWidget *LeftPanel() const { return FLeftPanel; }
    TLNG700TempSensorsFrm *TempSensorsFrame() const { return FSensorsFrame; }
    QCheckBox *ShowAllTempSensor_CheckBox = nullptr;
    QLabel *PrimaryValueStaticText = nullptr;
    QLabel *CurrentValueStaticText = nullptr;
    QLabel *MeasModeStaticText = nullptr;
    QLabel *StatusStaticText = nullptr;

    static QString SensorErrorText();

protected:
    const THART_OstGenericMeasBlock *MeasValuesBlock() const override;
    void ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs) override;
    void showEvent(QShowEvent *Event) override;
    void RelayBoxChanged(bool on) override;

private:
    QWidget *FLeftPanel = nullptr;
    TLNG700TempSensorsFrm *FSensorsFrame = nullptr;
};

// The trend window of both variants: PV and current, and one inactive series per
// sensor on the "Sensors_Axis" (series n + 1 for sensor n), in the Sensors menu with
// "Show All" and "Hide All"; the sensors in the "Last Measured Values" box.
// Create it with NewObject<T>(engine, node id, device index).
class THARTOstLNG700_2WireTrendWindow : public THARTOstPVTrendWindow
{
    Q_OBJECT
public:
    THARTOstLNG700_2WireTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

    // Series for sensors 1..n: new ones inactive, in the palette colour of their number;
    // when n drops, series are deleted from the end.
    void SetSensorSeriesNum(int32_t n);
    int32_t SensorSeriesNum() const { return FAktualisSensorSeriesNum; }
    void ShowTempSensorsFrame(bool aOn);
    // Switches every series from index 2 on.
    void ShowAllSensorSeries(bool aOn);
    // The colour of sensor number 1..15.
    static TColor SensorSeriesColor(int aNumber);

    TLNG700TempSensorsFrm *TempSensorsFrame() const { return FSensorsFrame; }
    QCheckBox *ShowAllTempSensor_CheckBox = nullptr;
    QMenu *SensorsMenu() const { return FSensorsMenu; }
    QAction *Action_ShowAllSensors = nullptr;
    QAction *Action_HideAllSensors = nullptr;
    QLabel *PrimaryValueStaticText = PrimaryValueLabel;
    QLabel *CurrentValueStaticText = CurrentValueLabel;

protected:
    const THART_OstGenericMeasBlock *TrendBlock() const override;
    QString PVFormat() const override { return QStringLiteral("%0.1f %s"); }
    QString InvalidPVText() const override;
    // PV rounded to the one decimal shown.
    double PVPoint(const THART_OstGenericMeasBlock &aBlock) const override;
    bool AddMeasValuesFromDevice() override;
    void CreateExtraAxesAndSeries() override;
    void RefreshSeriesUnits() override;
    void DoAfterShow() override;

private:
    void FrameSizeChanged(QSize aSize);
    TTempSensorItemsMB *Sensors() const;

    int32_t FAktualisSensorSeriesNum = 0;
    QMenu *FSensorsMenu = nullptr;
    TLNG700TempSensorsFrm *FSensorsFrame = nullptr;
    int FSavedLeftWidth = -1;
    int FSavedLeftMinWidth = 0;
};

// The status window of both variants: the LNG700's bit names; error bits 0-7 red, 8-14
// yellow, 15 uncoloured; every status bit lime. Create it, then AfterConstruction.
class TOstLNG700DeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorForm::TOstGenDeviceStatusANDErrorForm;
    void InitWindow() override;

    static QStringList ErrorBitNames();
    static QStringList StatusBitNames();
};

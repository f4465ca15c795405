#pragma once

#include "HARTOstGenericPrgWForm.h"
#include "HARTOstPVTrendWindow.h"
#include "OstCompactMeasWForm.h"
#include "OstGenDeviceStatusANDErrorForm.h"
#include "OstMemberWindows.h"
#include "StringHolder.h"

class QLabel;
class TApplication_Frame_WVxxxx;
class TMeasureOptimalizeFrame_WVxxxx;
class TMeasureOptimalizeFrame_WVQ600;
class TOutputsFrame_WVxxxx;
class TParameterItem;

// What tells the members' programming windows apart.
struct TWVxxxxMemberDescription
{
    QString Name;              // "WVR600"
    QStringList Units;         // the engineering units of the application page
    QString OperatingMode;     // the one operating mode
    bool ReadsEngineeringUnit; // P02 digit 2 is read back (else item 0 is shown)
    bool PressureAndSalinity;  // the WVQ600's optimisation page
    QString Caption() const { return QStringLiteral("Ostrand %1 - Velmora").arg(Name); }
    QString DeviceTabCaption() const { return QStringLiteral("Device (%1 - Velmora)").arg(Name); }
};
// The members by name; null for an unknown one.
const TWVxxxxMemberDescription *WVxxxxMember(const QString &aName);

// The programming window the three members share: the maker-generic pages and, in the
// basic (profile) mode, the pages "Application", "Outputs" and "Measurement
// optimalization" over the parameter container. Digit 2 of the hardware code (P98)
// shows the relay group for 1 and 3 and hides it otherwise (the engine tells the
// measured values the same from the code the device reports). Create the members'
// classes with THARTGenericPrgWForm::Create<THARTOstWVR600PrgWForm>(engine, parameters,
// index).
class THARTOstWxxxxxPrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
public:
    const TWVxxxxMemberDescription &Member() const { return FMember; }

    TApplication_Frame_WVxxxx *ApplicationFrm = nullptr;
    TOutputsFrame_WVxxxx *OutputsFrm = nullptr;
    TMeasureOptimalizeFrame_WVxxxx *MeasureOptimalizeFrm = nullptr;
    QWidget *ApplicationPage = nullptr;
    QWidget *OutputsPage = nullptr;
    QWidget *MeasureOptimalizePage = nullptr;

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTOstWxxxxxPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder,
                           const TWVxxxxMemberDescription &aMember);
    void Init() override;
    void UpdateProfileFields() override;
    void HwCodeParameterChanged(TParameterItem *aItem) override;

private:
    void FrameParamChanged(uint8_t aParam, uint16_t aDigit, float aValue);
    void CalcSystemChanged(bool aMetric);
    void EngineeringUnitChanged(const QString &aUnit, int32_t aCode);
    // A digit of a parameter (0: the whole value) as a whole number; -1 when missing.
    int32_t DigitOf(uint16_t aParam, uint16_t aDigit) const;
    float ValueOf(uint16_t aParam) const;

    TWVxxxxMemberDescription FMember;
    TMultiStrings FCalcSystemAndUnits;
    TStringHolder *FOperatingModes = nullptr; // child
};

class THARTOstWVR600PrgWForm : public TOstMemberPrgWForm<THARTOstWxxxxxPrgWForm, WVxxxxMember, "WVR600">
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using TOstMemberPrgWForm::TOstMemberPrgWForm;
};

class THARTOstWVB600PrgWForm : public TOstMemberPrgWForm<THARTOstWxxxxxPrgWForm, WVxxxxMember, "WVB600">
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using TOstMemberPrgWForm::TOstMemberPrgWForm;
};

class THARTOstWVQ600PrgWForm : public TOstMemberPrgWForm<THARTOstWxxxxxPrgWForm, WVxxxxMember, "WVQ600">
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using TOstMemberPrgWForm::TOstMemberPrgWForm;
};

// The measurement window of the WVxxxx members: PV, loop current, the sensor
// temperature, the error text, the measurement mode and, for a block with a relay,
// the relay state. Create it, then AfterConstruction.
class THARTOstWxxxxxMeasWForm : public THARTOstCompactMeasWForm
{
    Q_OBJECT
public:
    THARTOstWxxxxxMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                            int32_t mwWidth, int32_t mwHeight);

    QLabel *PrimaryValueStaticText = nullptr;
    QLabel *CurrentValueStaticText = nullptr;
    QLabel *TemperatureValue_StaticText = nullptr;
    QLabel *ERStatusStaticText = nullptr;
    QLabel *MeasurementModeStaticText = nullptr;

protected:
    const THART_OstGenericMeasBlock *MeasValuesBlock() const override;
    void ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs) override;
};

// The trend window of the WVxxxx members: PV (two decimals), the current and the
// sensor temperature on an axis of its own, shown also while PV is not valid; the
// temperature series starts switched off. A point is added for each polling cycle in
// which the device answered (states 12 and 13), also while PV is not valid. Create it
// with NewObject<T>(engine, node id, device index).
class THARTOstWxxxxxTrendWindow : public THARTOstPVTrendWindow
{
    Q_OBJECT
public:
    THARTOstWxxxxxTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);

    QLabel *PrimaryValueStaticText = PrimaryValueLabel;
    QLabel *CurrentValueStaticText = CurrentValueLabel;
    QLabel *TemperatureValue_StaticText = SVValueLabel;

protected:
    const THART_OstGenericMeasBlock *TrendBlock() const override;
    QString PVFormat() const override { return QStringLiteral("%0.2f %s"); }
    std::optional<TExtraValue> ExtraValue(const THART_OstGenericMeasBlock &aBlock) const override;
    void CreateExtraAxesAndSeries() override;
};

// The status window of the WVxxxx members: every status bit lime; error bits 0-7
// red, 8 uncoloured, 9 yellow, 10 red, 11-14 yellow, 15 red. Create it, then
// AfterConstruction.
class TOstWxxxxxDeviceStatusANDErrorForm : public TOstGenDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    using TOstGenDeviceStatusANDErrorForm::TOstGenDeviceStatusANDErrorForm;
    void InitWindow() override;
};

#pragma once

#include "OstFrames.h"

#include <QString>
#include <cmath>

class QGroupBox;
class QLabel;
class TMyBaseComboBox;
class TMySpinEdit;

// The pages of the WVxxxx programming windows. Each control writes one parameter
// digit through the frame's DoChange (parameter, digit selector, value); the window
// fills the controls through the setters, which report nothing.

// Digit selectors of the parameter container: the whole value as it is, or cut to a
// whole number.
namespace wvdigit {
constexpr uint16_t Whole = 0;
constexpr uint16_t WholeInteger = 1111;
} // namespace wvdigit

// The application page: the base page with the window's unit tables.
class TApplication_Frame_WVxxxx : public TApplication_Frame
{
    Q_OBJECT
public:
    explicit TApplication_Frame_WVxxxx(QWidget *parent = nullptr);
};

// The outputs page: the current output and the "Relay output" group.
//
// Current generator "Manual" enables the fixed current and disables the 4 mA and
// 20 mA values ("Automatic" the opposite). The relay mode ("Off", "Primary Value",
// "Temp", "On Error") decides what may be edited: the inversion for every mode but
// "Off", the function, EN, DEN and the delay only for "Primary Value" and "Temp".
// EN and DEN show the engineering unit, or with "Temp" the compensation unit ("-"
// while the mode or that unit is not known). The diagram shows the chosen function
// for "Primary Value" and "Temp" only.
class TOutputsFrame_WVxxxx : public TOstOutputsFrame
{
    Q_OBJECT
public:
    enum TRelayMode : int { rmOff = 0, rmPrimaryValue = 1, rmTemp = 2, rmOnError = 3 };
    enum TRelayFunction : int { rfHysteresis = 0, rfWindowComparator = 1 };

    explicit TOutputsFrame_WVxxxx(QWidget *parent = nullptr);

    void SetCurrentGeneratorMode(int32_t aIndex);
    void SetFixOutputCurrent(float aValue);
    void SetRelayMode(int32_t aIndex);
    void SetRelayFunction(int32_t aIndex);
    void SetRelayInverted(int32_t aIndex);
    void SetRelayEN(float aValue);
    void SetRelayDEN(float aValue);
    void SetRelayDelay(int32_t aSeconds);
    // The temperature-compensation unit, shown at EN and DEN with relay mode "Temp".
    void SetTempUnit(const QString &aUnit);
    // Shows or hides the whole "Relay output" group.
    void SetRelayBoxVisible(bool aVisible);

    // The resource name of the relay diagram for a mode, function, EN and DEN; empty
    // when none applies. A value that is not a number counts as EN above DEN.
    static QString RelayDiagramName(int32_t aMode, int32_t aFunction, float aEN, float aDEN);
    // The diagram shown now (empty: none).
    QString RelayDiagram() const { return FRelayDiagram; }
    QString RelayUnit() const;

    TMyBaseComboBox *CurrenGeneratorMode_ComboBox = nullptr;
    TMySpinEdit *FixOutputCurrentValue_SpinEdit = nullptr;
    QGroupBox *RelayGroupBox = nullptr;
    TMyBaseComboBox *RelayModeComboBox = nullptr;
    TMyBaseComboBox *RelayFunction_Combobox = nullptr;
    TMyBaseComboBox *RelayInverted_ComboBox = nullptr;
    TMySpinEdit *RelayEN_SpinEdit = nullptr;
    TMySpinEdit *RelayDEN_SpinEdit = nullptr;
    TMySpinEdit *RelayDelay_SpinEdit = nullptr;
    QLabel *RelayENUnitLabel = nullptr;
    QLabel *RelayDENUnitLabel = nullptr;
    QLabel *RelayDiagramImage = nullptr;

protected:
    void ApplyMertekegyseg(const QString &aUnit) override;

private:
    void UpdateCurrentGeneratorEnabling();
    void UpdateRelayEnabling();
    void UpdateRelayUnit();
    void UpdateRelayDiagram();

    float FEN = 0;
    float FDEN = 0;
    QString FTempUnit = QStringLiteral("°C");
    QString FRelayDiagram;
};

// The measurement optimisation page: damping time, temperature compensation with
// its unit and fixed value (enabled only for "Manual").
class TMeasureOptimalizeFrame_WVxxxx : public TMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    enum TCompensationMode : int { cmAuto = 0, cmManual = 1, cmOff = 2 };

    explicit TMeasureOptimalizeFrame_WVxxxx(QWidget *parent = nullptr);

    void SetCompensationMode(int32_t aIndex);
    void SetCompensationUnit(int32_t aIndex);
    void SetCompensationValue(float aValue);
    QString CompensationUnit() const;

    TMySpinEdit *DampingTime_SpinEdit = nullptr;
    TMyBaseComboBox *TemperatureCompensationMode_ComboBox = nullptr;
    TMyBaseComboBox *CompensationUnit_ComboBox = nullptr;
    TMySpinEdit *CompensationValue_SpinEdit = nullptr;
    QLabel *CompensationValueUnitLabel = nullptr;

protected:
    void ApplySpecificGravity(float) override {}
    void ApplySpecificGravityUnit(const QString &) override {}
    void ApplyDampingTime(int32_t Value) override;
    bool Reporting() const { return !FFilling; }
    // The page's layout, for the WVQ600's extra groups.
    QLayout *PageLayout() const;

    bool FFilling = false;

private:
    void UpdateCompensationEnabling();
};

// The WVQ600's page adds the pressure unit with its correction value and the salinity
// correction.
class TMeasureOptimalizeFrame_WVQ600 : public TMeasureOptimalizeFrame_WVxxxx
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame_WVQ600(QWidget *parent = nullptr);

    void SetPressureUnit(int32_t aIndex);
    void SetPressureCorrection(float aValue);
    void SetSalinityCorrection(float aValue);

    TMyBaseComboBox *PressureUnit_ComboBox = nullptr;
    TMySpinEdit *PressureCorrection_SpinEdit = nullptr;
    QLabel *PressureCorrectionUnitLabel = nullptr;
    TMySpinEdit *SalinityCorrection_SpinEdit = nullptr;
};

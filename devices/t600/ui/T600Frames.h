#pragma once

#include "BaseFrames.h"
#include "Kx800Frames.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TMyBaseComboBox;
class TMySpinEdit;

// The four pages of the T600 programming window. Every setter the window uses puts the
// value into the controls with the change events suppressed; the user's edits go out
// through the base frames' DoChange (parameter, digit, value).

// The "Application" page: operating mode in P00's thousands digit, calculation system
// in its hundreds and the engineering unit in its tens.
class TApplication_Frame_T600 : public TApplication_Frame
{
    Q_OBJECT
public:
    explicit TApplication_Frame_T600(QWidget *parent = nullptr);
    void T600OperatingMode_ComboBoxChange();
};

// The "Measurement Configuration" page: the Kx800 page's lists (four modes here) and
// P04, P05; no far-end blocking, bargraph or rounding. P04 and P05 show no decimals
// with the unit "mm", one with "cm" and three with any other unit.
class TMeasureConfigFrame_T600 : public TMeasureConfigFrame_Kx800
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrame_T600(QWidget *parent = nullptr);
    TMySpinEdit *DeadZone_SpinEdit() const { return MinimalisMeresiTavolsagSpinEdit(); }

protected:
    void ApplyMertekegyseg(const QString &Value) override;
    QString GetVolumeMassMertekegyseg() const override;
};

// The "Outputs" page: the current output (P10, P11, error indication in P12's units
// digit), the current generator mode (P12 tens digit) and the fixed current (P08).
// "Automatic" enables the 4 mA and 20 mA values, "Manual" only the fixed current.
class TOutputsFrame_T600 : public TEchoOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrame_T600(QWidget *parent = nullptr);

    using TEchoOutputsFrame::FixOutputCurrent;
    using TEchoOutputsFrame::SetFixOutputCurrent;
    using TEchoOutputsFrame::CurrentGeneratorMode_ItemIndex;
    using TEchoOutputsFrame::SetCurrentGeneratorMode_ItemIndex;

    using TEchoOutputsFrame::CurrenGeneratorMode_ComboBoxChange;

    TMyBaseComboBox *CurrenGeneratorMode_ComboBox() const { return FGenerator; }
    TMySpinEdit *FixOutputCurrentValue_SpinEdit() const { return FFixCurrent; }
    QLabel *MertekegysegLabel00() const { return FUnit00; }
    QLabel *MertekegysegLabel01() const { return FUnit01; }

protected:
    void ApplyMertekegyseg(const QString &Value) override;

private:
    QLabel *FUnit00;
    QLabel *FUnit01;
};

// The "Measurement Optimalization" page: damping (P20), echo selection (P25), threshold
// (P29), level rates (P26, P27), specific gravity (P32), the saved background echo image
// (P35 and the "Save" / "Clear" buttons) and the echo-loss delay (P37).
class TMeasureOptimalizeFrame_T600 : public TMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    static constexpr int MinEchoLossDelay = 20;

    explicit TMeasureOptimalizeFrame_T600(QWidget *parent = nullptr);

    int32_t EchoSelection() const;
    void SetEchoSelection(int32_t Value);
    float LevelElevationRate() const;
    void SetLevelElevationRate(float Value);
    float LevelDescentRate() const;
    void SetLevelDescentRate(float Value);
    float ThresholdValue() const;
    void SetThresholdValue(float Value);
    bool BackGroundUsedOn() const;
    // Checked when the value is 1.
    void SetBackGroundUsedOn(int32_t Value);
    bool BackGroundSavePossible() const { return FBackgroundSavePossible; }
    void SetBackGroundSavePossible(bool Value);
    bool BackGroundPresent() const { return FBackgroundPresent; }
    void SetBackGroundPresent(bool Value);
    // The truncated edit value while the delay is on, else 0.
    int32_t EchoLossDelayTime() const;
    // Below 20: off (the edit keeps its value); 20 or more: on with that value.
    void SetEchoLossDelayTime(int32_t Value);
    bool EnabledEchoLossDelayTime() const;
    void SetEnabledEchoLossDelayTime(bool Value);

    std::function<void()> OnSaveBackGroundEchoImg;
    std::function<void()> OnClearBackGroundEchoImg;

    // --- the user's edits ---
    void Damping_SpinEditChange();
    void SpecificGravity_SpinEditChange();
    void EchoException_ComboboxChange();
    void ThresholdValue_SpinEditChange();
    void UsingSavedBkGImg_CheckBoxClick();
    void EchoLossDelayTimeOnOffCheckBoxClick();
    void EchoLossDelayTimeValueSPChange();

    TMySpinEdit *Damping_SpinEdit() const { return FDamping; }
    TMyBaseComboBox *EchoException_Combobox() const { return FEchoException; }
    TMySpinEdit *ThresholdValue_SpinEdit() const { return FThreshold; }
    TMySpinEdit *LevelElevationRate_SpinEdit() const { return FRise; }
    TMySpinEdit *LevelDescentRate_SpinEdit() const { return FDescent; }
    QLabel *LevelElevationRateUnitLabel() const { return FRiseUnit; }
    QLabel *LevelDescentRateUnitLabel() const { return FDescentUnit; }
    TMySpinEdit *SpecificGravity_SpinEdit() const { return FGravity; }
    QLabel *SpecificGravity_Label() const { return FGravityUnit; }
    QCheckBox *UsingSavedBkGImg_CheckBox() const { return FUseBkg; }
    QLabel *BackgroundStateValueLabel() const { return FBkgState; }
    QPushButton *BackgroundSave_Gomb() const { return FBkgSave; }
    QPushButton *BackgoundClear_Gomb() const { return FBkgClear; }
    QCheckBox *EchoLossDelayTimeOnOffCheckBox() const { return FDelayOn; }
    TMySpinEdit *EchoLossDelayTimeValueSP() const { return FDelay; }

protected:
    void ApplyCalcSystemType(int32_t Value) override;
    void ApplySpecificGravity(float Value) override;
    void ApplySpecificGravityUnit(const QString &Value) override;
    void ApplyDampingTime(int32_t Value) override;

private:
    void RefreshBackgroundState();
    void RefreshDelayEditEnabled();

    bool FBackgroundSavePossible = false;
    bool FBackgroundPresent = false;
    TMySpinEdit *FDamping;
    TMyBaseComboBox *FEchoException;
    TMySpinEdit *FThreshold;
    TMySpinEdit *FRise;
    TMySpinEdit *FDescent;
    QLabel *FRiseUnit;
    QLabel *FDescentUnit;
    TMySpinEdit *FGravity;
    QLabel *FGravityUnit;
    QCheckBox *FUseBkg;
    QLabel *FBkgState;
    QPushButton *FBkgSave;
    QPushButton *FBkgClear;
    QCheckBox *FDelayOn;
    TMySpinEdit *FDelay;
};

// The window's value lists: calculation systems with their engineering units, and the
// four measurement modes with their units per mode and unit system.
TMultiStrings T600CalcSystemAndUnitsTable();
TMultiStrings T600MeasureModeAndUnitsTable();

#pragma once

#include "BaseFrames.h"

class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class TMyBaseComboBox;
class TMySpinEdit;

// The Kx800 pages of the programming windows. Every setter the window uses puts the
// value into the controls with the change events suppressed; the user's edits go out
// through the base frames' DoChange (parameter, digit, value).

// The "Outputs" page: current output (P10-P12) and relay output (P13-P16).
class TOutputsFrame_Kx800 : public TOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrame_Kx800(QWidget *parent = nullptr);

    int32_t RelayFunction_ItemIndex() const;
    // Also runs the relay-function rule (enabling and diagram); sends nothing.
    void SetRelayFunction_ItemIndex(int32_t Value);
    float RelayMeghuzasiErtek() const;
    void SetRelayMeghuzasiErtek(float Value);
    float RelayElengedesiErtek() const;
    void SetRelayElengedesiErtek(float Value);
    int32_t RelayImpulzusArany() const;
    void SetRelayImpulzusArany(int32_t Value);
    bool RelayBoxVisible() const;
    void SetRelayBoxVisible(bool Value);

    // The picture the rule shows for a relay function ("" for none).
    static QString RelayPictureName(int32_t Function);

    // --- the user's edits ---
    void OutputValueFor4mA_SpinEditChange();
    void OutputValueFor20mA_SpinEditChange();
    void ErrorIndication_ComboboxChange();
    void RelayFunction_ComboboxChange();
    void ReleParameter_MeghuzasiErtek_SpinEditChange();
    void ReleParameter_ElengedesiErtek_SpinEditChange();
    void ReleImpulzusArany_ComboboxChange();

    TMySpinEdit *OutputValueFor4mA_SpinEdit() const { return F4mA; }
    TMySpinEdit *OutputValueFor20mA_SpinEdit() const { return F20mA; }
    TMyBaseComboBox *ErrorIndication_Combobox() const { return FErrorIndication; }
    TMyBaseComboBox *RelayFunction_Combobox() const { return FRelayFunction; }
    TMySpinEdit *ReleParameter_MeghuzasiErtek_SpinEdit() const { return FOperate; }
    TMySpinEdit *ReleParameter_ElengedesiErtek_SpinEdit() const { return FRelease; }
    TMyBaseComboBox *ReleImpulzusArany_Combobox() const { return FPulseRate; }
    QLabel *ReleyOutputImage() const { return FImage; }
    QLabel *MertekegysegLabel00() const { return FUnit00; }
    QLabel *MertekegysegLabel01() const { return FUnit01; }
    QGroupBox *RelayBox() const { return FRelayBox; }

protected:
    void ApplyMertekegyseg(const QString &Value) override;
    void ApplyOutputValueFor4mA(float Value) override;
    void ApplyOutputValueFor20mA(float Value) override;
    void ApplyErrorIndication_ItemIndex(int32_t Value) override;
    // The current-output group's rows, for a member that adds one.
    QFormLayout *CurrentOutputLayout() const { return FCurrentLayout; }

private:
    void ApplyRelayFunctionRule(int32_t Function);

    QFormLayout *FCurrentLayout;
    TMySpinEdit *F4mA;
    TMySpinEdit *F20mA;
    QLabel *FUnit00;
    QLabel *FUnit01;
    TMyBaseComboBox *FErrorIndication;
    QGroupBox *FRelayBox;
    TMyBaseComboBox *FRelayFunction;
    TMySpinEdit *FOperate;
    TMySpinEdit *FRelease;
    TMyBaseComboBox *FPulseRate;
    QLabel *FImage;
};

// The KM800's and KR800's outputs page adds the fixed output current (P08).
class TOutputsFrame_KMKR : public TOutputsFrame_Kx800
{
    Q_OBJECT
public:
    explicit TOutputsFrame_KMKR(QWidget *parent = nullptr);

    float FixOutputCurrent() const;
    void SetFixOutputCurrent(float Value);
    void RogzitettKimenetiAram_SpinEditChange();
    TMySpinEdit *RogzitettKimenetiAram_SpinEdit() const { return FFixCurrent; }

private:
    TMySpinEdit *FFixCurrent;
};

// The "Measurement optimalization" page (P20-P33).
class TMeasureOptimalizeFrame_Kx800 : public TMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame_Kx800(QWidget *parent = nullptr);

    int32_t DomeTopTankCompensation_ItemIndex() const;
    void SetDomeTopTankCompensation_ItemIndex(int32_t Value);
    int32_t RezsuSzog_ItemIndex() const;
    void SetRezsuSzog_ItemIndex(int32_t Value);
    int32_t TartgetTrackingSpeed_ItemIndex() const;
    void SetTartgetTrackingSpeed_ItemIndex(int32_t Value);
    int32_t EchoException_ItemIndex() const;
    void SetEchoException_ItemIndex(int32_t Value);
    int32_t EchoLossHandling_ItemIndex() const;
    void SetEchoLossHandling_ItemIndex(int32_t Value);
    float LevelElevationRate() const;
    void SetLevelElevationRate(float Value);
    float LevelDescentRate() const;
    void SetLevelDescentRate(float Value);
    float DistanceObject1() const;
    void SetDistanceObject1(float Value);
    float DistanceObject2() const;
    void SetDistanceObject2(float Value);
    float SoundVelocityAt20C() const;
    void SetSoundVelocityAt20C(float Value);
    float ManualEchoSelection() const;
    void SetManualEchoSelection(float Value);

    // --- the user's edits ---
    void Damping_ComboboxChange();
    void SpecificGravity_SpinEditChange();
    // The sound velocity table; OK puts the chosen velocity into the edit (which sends P31).
    void HangTerjedesSpeedGombClick();

    TMyBaseComboBox *Damping_Combobox() const { return FDamping; }
    TMyBaseComboBox *DomeTopTankCompensation_Combobox() const { return FDomeTop; }
    TMyBaseComboBox *RezsuSzog_Combobox() const { return FRezsu; }
    TMyBaseComboBox *TargetTrackingSpeed_Combobox() const { return FTracking; }
    TMyBaseComboBox *EchoException_Combobox() const { return FEchoException; }
    TMyBaseComboBox *EchoLossHandling_Combobox() const { return FEchoLoss; }
    TMySpinEdit *LevelElevationRate_SpinEdit() const { return FRise; }
    TMySpinEdit *LevelDescentRate_SpinEdit() const { return FDescent; }
    TMySpinEdit *DistanceObject1_SpinEdit() const { return FObject1; }
    TMySpinEdit *DistanceObject2_SpinEdit() const { return FObject2; }
    TMySpinEdit *SoundVelocityAt20C_SpinEdit() const { return FSoundVelocity; }
    TMySpinEdit *SpecificGravity_SpinEdit() const { return FGravity; }
    TMySpinEdit *ManualEechoSelection_SpinEdit() const { return FManualEcho; }
    QLabel *HangTerjedesLabel() const { return FSoundUnit; }
    QLabel *SpecificGravity_Label() const { return FGravityUnit; }
    QPushButton *HangTerjedesSpeedGomb() const { return FSoundTable; }

protected:
    void ApplyCalcSystemType(int32_t Value) override;
    void ApplySpecificGravity(float Value) override;
    void ApplySpecificGravityUnit(const QString &Value) override;
    void ApplyDampingTime(int32_t Value) override;

private:
    void SetCombo(TMyBaseComboBox *Combo, int32_t Value);
    void SetSpin(TMySpinEdit *Spin, float Value);

    TMyBaseComboBox *FDamping;
    TMyBaseComboBox *FDomeTop;
    TMyBaseComboBox *FRezsu;
    TMyBaseComboBox *FTracking;
    TMyBaseComboBox *FEchoException;
    TMyBaseComboBox *FEchoLoss;
    TMySpinEdit *FRise;
    TMySpinEdit *FDescent;
    TMySpinEdit *FObject1;
    TMySpinEdit *FObject2;
    TMySpinEdit *FSoundVelocity;
    TMySpinEdit *FGravity;
    TMySpinEdit *FManualEcho;
    QLabel *FSoundUnit;
    QLabel *FGravityUnit;
    QPushButton *FSoundTable;
};

// The "Measurement configuration" page (P01-P06).
class TMeasureConfigFrame_Kx800 : public TMeasureConfigFrame
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrame_Kx800(QWidget *parent = nullptr);

    int32_t MeasurementModeIndex() const;
    // Selects the mode and raises the measure-mode event; sends nothing.
    void SetMeasurementModeIndex(int32_t Value);
    int32_t MeasureUnitIndex() const;
    // Refills the unit list for the current mode and selects the unit.
    void SetMeasureUnitIndex(int32_t Value);
    int32_t TimeMode_ItemIndex() const;
    void SetTimeMode_ItemIndex(int32_t Value);
    int32_t TemperatureMode_ItemIndex() const;
    void SetTemperatureMode_ItemIndex(int32_t Value);
    int32_t BargraphMode_ItemIndex() const;
    void SetBargraphMode_ItemIndex(int32_t Value);
    int32_t Rounding_ItemIndex() const;
    void SetRounding_ItemIndex(int32_t Value);
    float P4_Value() const;
    void SetP4_Value(float Value);
    float P5_Value() const;
    void SetP5_Value(float Value);
    float P6_Value() const;
    void SetP6_Value(float Value);

    // --- the user's edits ---
    void MeasurementMode_ComboBoxChange();
    void BargraphMode_ComboboxChange();
    void TemperatureMod_ComboboxChange();
    void MeasurementUnit_ComboboxChange();
    void TimeMode_ComboboxChange();
    void Rounding_ComboboxChange();

    TMyBaseComboBox *MeasurementMode_ComboBox() const { return FMode; }
    TMyBaseComboBox *BargraphMode_Combobox() const { return FBargraph; }
    TMyBaseComboBox *TemperatureMod_Combobox() const { return FTemperature; }
    TMyBaseComboBox *MeasurementUnit_Combobox() const { return FUnit; }
    TMyBaseComboBox *TimeMode_Combobox() const { return FTime; }
    TMyBaseComboBox *Rounding_Combobox() const { return FRounding; }
    TMySpinEdit *MaximalisMeresiTavolsagSpinEdit() const { return FP4; }
    TMySpinEdit *MinimalisMeresiTavolsagSpinEdit() const { return FP5; }
    TMySpinEdit *TavoliBlokkolasSpinEdit() const { return FP6; }
    QLabel *MeresKonfigImage() const { return FImage; }
    QGroupBox *BargraphModeGroup() const { return FBargraphGroup; }
    QGroupBox *RoundingGroup() const { return FRoundingGroup; }

protected:
    void ApplySpecificGravity(float Value) override;
    void FillMeasureModeAndUnitLists() override;
    void ApplyMertekEgysegRendszerType() override;
    void ApplyMertekegyseg(const QString &Value) override;
    QString GetVolumeMassMertekegyseg() const override;

private:
    void FillLists(int32_t aMode);
    void SetCombo(TMyBaseComboBox *Combo, int32_t Value);
    void SetSpin(TMySpinEdit *Spin, float Value);

    TMyBaseComboBox *FMode;
    TMyBaseComboBox *FBargraph;
    TMyBaseComboBox *FTemperature;
    TMyBaseComboBox *FUnit;
    TMyBaseComboBox *FTime;
    TMyBaseComboBox *FRounding;
    TMySpinEdit *FP4;
    TMySpinEdit *FP5;
    TMySpinEdit *FP6;
    QLabel *FImage;
    QGroupBox *FBargraphGroup;
    QGroupBox *FRoundingGroup;
    bool FTableApplying = false;
};

// The window's value lists of a member: calculation systems with their engineering
// units, and the measurement modes with their units per mode and unit system.
struct TKx800MemberDescription;
TMultiStrings Kx800CalcSystemAndUnitsTable();
TMultiStrings Kx800MeasureModeAndUnitsTable(const TKx800MemberDescription &aMember);

// The pictures of the Kx800 pages (a static library's resources need loading once).
bool LoadKx800Picture(QLabel *aImage, const QString &aName);

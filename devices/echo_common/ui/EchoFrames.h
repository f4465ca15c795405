#pragma once

#include "BaseFrames.h"
#include "ModeUnitConfigFrame.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

class QComboBox;
class QPushButton;
class TMyBaseComboBox;
class TMySpinEdit;

// The programming pages the echo families share. A family builds the controls into
// its own layout and keeps them in the members below; the base keeps them in step
// with the page's values, sends the user's edits and runs the rules the families share.
// Setters put a value into the controls with the change events suppressed.

// ---- building blocks

namespace echoframes {

// A list without a selection.
TMyBaseComboBox *Combo(QWidget *parent, const QString &aName, const QStringList &aItems);
// A spin edit with its unit label (and an optional second label) after it, as one form
// row; without a unit label, the edit alone.
QWidget *SpinWithUnit(QWidget *parent, QWidget *aSpin, QLabel *aUnit, int aUnitWidth = 40, QLabel *aExtra = nullptr);
// An integer spin edit up to aMaximum (and from aMinimum, where given).
TMySpinEdit *IntegerSpin(QWidget *parent, const QString &aName, int aMaximum, std::optional<int> aMinimum = {});
// A centred picture.
QLabel *Picture(QWidget *parent, const QString &aName, int aMinWidth, int aMinHeight);
// Loads a picture of the family's resources; a name that does not load clears it.
bool LoadPictureOrClear(QLabel *aImage, const QString &aName);
// The 700 series' range diagram of the measurement configuration: the picture with
// its captions (P4, the programmed range, P5, P6, the measured distance, the level)
// written upwards over it, so they stay translatable.
QLabel *Kx700RangeDiagram(QWidget *parent, const QString &aName);
// Puts a value into a control with the page's change events (aDisabled) suppressed.
void SetQuietly(bool &aDisabled, TMyBaseComboBox *aCombo, int32_t aIndex);
void SetQuietly(bool &aDisabled, TMySpinEdit *aSpin, double aValue);
// The sound velocity table, owned by aOwner while it shows, in metres (aMetric) or feet
// with the row of aCurrent chosen: the chosen velocity on OK, nothing on Cancel or with
// no row chosen. The table goes in every case.
std::optional<float> ChooseSoundVelocity(QWidget *aOwner, bool aMetric, double aCurrent);

} // namespace echoframes

// A caption of the range diagram, written upwards over the picture.
class TKx700RotatedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TKx700RotatedLabel(const QString &aText, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// ---- rules

// "Automatic" (0) enables the 4 mA and 20 mA edits, "Manual" (1) the fixed current;
// any other index changes nothing.
struct TEchoCurrentGeneratorState
{
    bool Changes = false;
    bool FixCurrentEnabled = false;
    bool OutputEditsEnabled = false;
};
TEchoCurrentGeneratorState EchoCurrentGeneratorRule(int32_t aIndex);

// The unit text of a flow (aFlowMode: "x/time" takes the time unit) or mass (mode 3:
// "A\B", B with a specific gravity, A without) measurement; otherwise the unit itself.
QString EchoVolumeMassUnit(const QString &aUnit, int32_t aMode, int32_t aFlowMode, const QString &aTimeText,
                           float aSpecificGravity);

// ---- the pages

// The current output: the 4 mA and 20 mA assignments (P10, P11), the error indication
// (P12 units digit) and, in the families that have them, the current generator mode
// (P12 tens digit) with the fixed current (P08), which the family publishes.
class TEchoOutputsFrame : public TOutputsFrame
{
    Q_OBJECT
public:
    using TOutputsFrame::TOutputsFrame;

    // --- the user's edits ---
    void OutputValueFor4mA_SpinEditChange();
    void OutputValueFor20mA_SpinEditChange();
    void ErrorIndication_ComboboxChange();

    TMySpinEdit *OutputValueFor4mA_SpinEdit() const { return F4mA; }
    TMySpinEdit *OutputValueFor20mA_SpinEdit() const { return F20mA; }
    TMyBaseComboBox *ErrorIndication_Combobox() const { return FErrorIndication; }

protected:
    void ApplyOutputValueFor4mA(float Value) override;
    void ApplyOutputValueFor20mA(float Value) override;
    void ApplyErrorIndication_ItemIndex(int32_t Value) override;

    float FixOutputCurrent() const;
    void SetFixOutputCurrent(float Value);
    int32_t CurrentGeneratorMode_ItemIndex() const;
    // Also applies the generator rule; sends nothing.
    void SetCurrentGeneratorMode_ItemIndex(int32_t Value);
    void CurrenGeneratorMode_ComboBoxChange();
    void FixOutputCurrent_SpinEditChange();
    // Connects the current output's controls the family built to their handlers.
    void ConnectCurrentOutput();

    TMySpinEdit *F4mA = nullptr;
    TMySpinEdit *F20mA = nullptr;
    TMyBaseComboBox *FErrorIndication = nullptr;
    TMyBaseComboBox *FGenerator = nullptr;
    TMySpinEdit *FFixCurrent = nullptr;
    // A page that takes back only the user's 4 mA and 20 mA edits, not the window's writes.
    bool FOutputEditsOnlyFromUser = false;

private:
    void ApplyCurrentGeneratorRule(int32_t aIndex);
};

// The measurement optimisation page of the Kx800 and 700-series: dome top, angle of
// repose, target tracking, echo selection and echo loss (P22-P25, P28), level rates
// (P26, P27), blocking objects (P29, P30), sound velocity with its table (P31), the
// specific gravity (P32) and the manual echo selection (P33). Damping is the family's.
class TEchoMeasureOptimalizeFrame : public TMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    using TMeasureOptimalizeFrame::TMeasureOptimalizeFrame;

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
    void SpecificGravity_SpinEditChange();
    // The sound velocity table; OK puts the chosen velocity into the edit (which sends P31).
    void HangTerjedesSpeedGombClick();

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
    TMySpinEdit *ManualEechoSelection_SpinEdit() const { return FManualEcho; }
    TMySpinEdit *SpecificGravity_SpinEdit() const { return FGravity; }
    QLabel *HangTerjedesLabel() const { return FSoundUnit; }
    QLabel *SpecificGravity_Label() const { return FGravityUnit; }
    QPushButton *HangTerjedesSpeedGomb() const { return FSoundTable; }

protected:
    void ApplyCalcSystemType(int32_t Value) override;
    void ApplySpecificGravity(float Value) override;
    void ApplySpecificGravityUnit(const QString &Value) override;
    // Connects the shared controls the family built; aMoreSpins are the family's own
    // spin edits that send their value as it stands.
    void ConnectEchoEdits(std::initializer_list<std::pair<TMySpinEdit *, uint8_t>> aMoreSpins = {});
    void SetCombo(TMyBaseComboBox *Combo, int32_t Value) { echoframes::SetQuietly(FEventChangeDisabled, Combo, Value); }
    void SetSpin(TMySpinEdit *Spin, float Value) { echoframes::SetQuietly(FEventChangeDisabled, Spin, Value); }

    TMyBaseComboBox *FDomeTop = nullptr;
    TMyBaseComboBox *FRezsu = nullptr;
    TMyBaseComboBox *FTracking = nullptr;
    TMyBaseComboBox *FEchoException = nullptr;
    TMyBaseComboBox *FEchoLoss = nullptr;
    TMySpinEdit *FRise = nullptr;
    TMySpinEdit *FDescent = nullptr;
    TMySpinEdit *FObject1 = nullptr;
    TMySpinEdit *FObject2 = nullptr;
    TMySpinEdit *FSoundVelocity = nullptr;
    TMySpinEdit *FManualEcho = nullptr;
    TMySpinEdit *FGravity = nullptr;
    QLabel *FSoundUnit = nullptr;
    QLabel *FGravityUnit = nullptr;
    QPushButton *FSoundTable = nullptr;
};

// The measurement configuration page of the Kx800 and 700-series: measurement mode and
// engineering unit (P01 digit 1, P02 digit 2) filled from the family's table, the
// temperature (P02 digit 1) and time units (P02 digit 3) and the distances P04-P06.
// The family builds every list and spin edit in its own groups, then ConnectEchoEdits.
class TEchoMeasureConfigFrame : public TModeUnitConfigFrame
{
    Q_OBJECT
public:
    explicit TEchoMeasureConfigFrame(QWidget *parent = nullptr) : TModeUnitConfigFrame(parent, TFamilyBuildsLists{}) {}

    int32_t TimeMode_ItemIndex() const;
    void SetTimeMode_ItemIndex(int32_t Value);
    int32_t TemperatureMode_ItemIndex() const;
    void SetTemperatureMode_ItemIndex(int32_t Value);
    float P4_Value() const;
    void SetP4_Value(float Value);
    float P5_Value() const;
    void SetP5_Value(float Value);
    float P6_Value() const;
    void SetP6_Value(float Value);

    // --- the user's edits ---
    void TemperatureMod_ComboboxChange();
    void TimeMode_ComboboxChange();

    TMyBaseComboBox *TimeMode_Combobox() const { return FTime; }
    TMyBaseComboBox *TemperatureMod_Combobox() const { return FTemperature; }
    TMySpinEdit *MaximalisMeresiTavolsagSpinEdit() const { return FP4; }
    TMySpinEdit *MinimalisMeresiTavolsagSpinEdit() const { return FP5; }
    TMySpinEdit *TavoliBlokkolasSpinEdit() const { return FP6; }

protected:
    void ApplySpecificGravity(float Value) override;
    // Connects the shared controls the family built.
    void ConnectEchoEdits();
    void SetCombo(TMyBaseComboBox *Combo, int32_t Value) { echoframes::SetQuietly(FEventChangeDisabled, Combo, Value); }
    void SetSpin(TMySpinEdit *Spin, float Value) { echoframes::SetQuietly(FEventChangeDisabled, Spin, Value); }

    TMyBaseComboBox *FTime = nullptr;
    TMyBaseComboBox *FTemperature = nullptr;
    TMySpinEdit *FP4 = nullptr;
    TMySpinEdit *FP5 = nullptr;
    TMySpinEdit *FP6 = nullptr;
};

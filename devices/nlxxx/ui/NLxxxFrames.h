#pragma once

#include "ModeUnitConfigFrame.h"
#include "OstFrames.h"
#include "OstProfilePages.h"

#include <QString>
#include <QStringList>

#include <optional>

class QFormLayout;
class QGroupBox;
class QLabel;
class TMyBaseComboBox;
class TMySpinEdit;

// The pages of the NL700 and NL800 programming windows. Each control writes one
// parameter digit through the frame's DoChange (parameter, digit selector, value);
// the window fills the controls through the setters, which report nothing.

// The "Measurement configuration" page of both members: mode and unit (P1, P2), the
// temperature unit, the rounding (P3) and the offsets P4 and P5.
class TMeasureConfigFrame_NLx00 : public TModeUnitConfigFrame
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrame_NLx00(QWidget *parent = nullptr);

    int32_t TemperatureMode_ItemIndex() const;
    void SetTemperatureMode_ItemIndex(int32_t Value);
    int32_t Rounding_ItemIndex() const;
    void SetRounding_ItemIndex(int32_t Value);
    float P4_Value() const;
    void SetP4_Value(float Value);
    float P5_Value() const;
    void SetP5_Value(float Value);

    // --- the user's edits ---
    void TemperatureMod_ComboboxChange();
    void Rounding_ComboboxChange();

    TMyBaseComboBox *TemperatureMod_Combobox() const { return FTemperature; }
    TMyBaseComboBox *Rounding_Combobox() const { return FRounding; }
    TMySpinEdit *P4_SpinEdit() const { return FP4; }
    TMySpinEdit *P5_SpinEdit() const { return FP5; }

private:
    TMyBaseComboBox *FTemperature;
    TMyBaseComboBox *FRounding;
    TMySpinEdit *FP4;
    TMySpinEdit *FP5;
};

// The rounding list (P3 digit 1) of the NL pattern's pages.
TMyBaseComboBox *NLRoundingCombo(QWidget *aParent);

// The current output page of both members: 4 mA, 20 mA, fixed current and the error
// indication.
class TOutputsFrame_NLx00 : public TOstOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrame_NLx00(QWidget *parent = nullptr);

    float FixOutputCurrent() const;
    void SetFixOutputCurrent(float Value);

    TMySpinEdit *FixOutputCurrentValue_SpinEdit = nullptr;

protected:
    QGroupBox *CurrentGroup() const { return FCurrentGroup; }

private:
    QGroupBox *FCurrentGroup = nullptr;
};

// The NL700's outputs page adds the current generator mode and the relay.
//
// Generator "Automatic" enables 4 mA and 20 mA and disables the fixed current,
// "Manual" the reverse. Relay mode "Off" disables everything of the relay but the
// mode; "Primary Value" enables the inversion and the function, and the function
// decides EN, DEN and the delay: 0 or 1 enables all three, 2 or 3 disables EN and
// DEN and keeps the delay. An index outside a list leaves the enabling as it is.
class TOutputsFrame_NL700 : public TOutputsFrame_NLx00
{
    Q_OBJECT
public:
    explicit TOutputsFrame_NL700(QWidget *parent = nullptr);

    int32_t CurrentGeneratorMode_ItemIndex() const;
    void SetCurrentGeneratorMode_ItemIndex(int32_t Value);
    int32_t RelayMukodesiMod_ItemIndex() const;
    void SetRelayMukodesiMod_ItemIndex(int32_t Value);
    int32_t RelayFunction_ItemIndex() const;
    void SetRelayFunction_ItemIndex(int32_t Value);
    int32_t RelayInvertalas_ItemIndex() const;
    void SetRelayInvertalas_ItemIndex(int32_t Value);
    float RelayMeghuzasiErtek() const;
    void SetRelayMeghuzasiErtek(float Value);
    float RelayElengedesiErtek() const;
    void SetRelayElengedesiErtek(float Value);
    int32_t RelayKesleltetesiErtek() const;
    void SetRelayKesleltetesiErtek(int32_t Value);

    TMyBaseComboBox *CurrentGeneratorMode_ComboBox = nullptr;
    QGroupBox *RelayGroupBox = nullptr;
    TMyBaseComboBox *RelayMode_ComboBox = nullptr;
    TMyBaseComboBox *RelayFunction_ComboBox = nullptr;
    TMyBaseComboBox *RelayInverted_ComboBox = nullptr;
    TMySpinEdit *RelayEN_SpinEdit = nullptr;
    TMySpinEdit *RelayDEN_SpinEdit = nullptr;
    TMySpinEdit *RelayDelay_SpinEdit = nullptr;
    QLabel *RelayENUnitLabel = nullptr;
    QLabel *RelayDENUnitLabel = nullptr;

protected:
    void ApplyMertekegyseg(const QString &aUnit) override;

private:
    void ApplyGeneratorRule(int32_t aMode);
    void ApplyRelayModeRule(int32_t aMode);
    void ApplyRelayFunctionRule(int32_t aFunction);
};

// The optimisation page of both members: the specific gravity (P32) with its unit by
// calculation system; the member adds its damping.
class TMeasureOptimalizeFrame_NLx00 : public TMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    // aGravityCaption: the caption of the specific gravity's group.
    explicit TMeasureOptimalizeFrame_NLx00(QWidget *parent = nullptr, const QString &aGravityCaption = QString());

    TMySpinEdit *SpecificGravity_SpinEdit = nullptr;
    QLabel *SpecificGravityUnitLabel = nullptr;

protected:
    void ApplySpecificGravity(float Value) override;
    void ApplySpecificGravityUnit(const QString &Value) override;
    // The damping group above the specific gravity; its form takes the member's control.
    QFormLayout *DampingForm() const { return FDampingForm; }

private:
    QFormLayout *FDampingForm = nullptr;
};

// The NL700's damping: whole seconds.
class TMeasureOptimalizeFrame_NL700 : public TMeasureOptimalizeFrame_NLx00
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame_NL700(QWidget *parent = nullptr);

    TMySpinEdit *Damping_SpinEdit = nullptr;

protected:
    void ApplyDampingTime(int32_t Value) override;
};

// The NL800's damping: chosen from a list (its index is written).
class TMeasureOptimalizeFrame_NL800 : public TMeasureOptimalizeFrame_NLx00
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame_NL800(QWidget *parent = nullptr);

    TMyBaseComboBox *Damping_ComboBox = nullptr;

protected:
    // A member with its own damping list and specific gravity caption.
    TMeasureOptimalizeFrame_NL800(QWidget *parent, const QString &aGravityCaption, const QStringList &aDampingTimes);
    void ApplyDampingTime(int32_t Value) override;
};

// What the programming windows of the two members differ in: their value lists
// and their mode count.
struct TNLxxxMemberTables
{
    int32_t ModeCount;
    TMultiStrings CalcSystemAndUnits; // "Mertekegyseg_rendszer", then the EU and US units
    TMultiStrings MeasureModeAndUnits; // the modes, then the units of each mode per system
    QStringList OperatingModes;
    // The "Tank parameters" and "Linearization curve" pages (a member without a tank
    // shape or linearisation leaves them out).
    bool TankPages = true;
};
const TNLxxxMemberTables &NL700MemberTables();
const TNLxxxMemberTables &NL800MemberTables();

// Which units a change of the measurement mode sets: the outputs page's unit and the
// linearisation input and output units (an empty optional: left as it is).
using TNLxxxUnitRefresh = TOstModeUnits;
// The units for a mode of a member (aNL800 false: the NL700), with the engineering
// unit and the measurement configuration page's volume or mass unit.
TNLxxxUnitRefresh NLxxxUnitRefresh(bool aNL800, int32_t aMode, const QString &aEngineeringUnit,
                                   const QString &aVolumeMassUnit);

// The NL700's version texts from the read parameters: P97 gives the software version
// "d1:d2.d3d4", P96 its sub-version "d3.d4" in brackets after it; each keeps the other
// part of the current text. P98 gives the hardware version. Another parameter leaves
// the text as it is.
QString NL700SoftwareVersionText(uint16_t aParam, float aValue, const QString &aCurrentText);
QString NL700HardwareVersionText(float aValue);

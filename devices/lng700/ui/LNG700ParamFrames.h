#pragma once

#include "OstFrames.h"

class QLabel;
class TMyBaseComboBox;
class TMySpinEdit;

// The pages of the LNG700 programming windows. Each turns the user's choices into
// parameter changes (OnChangeParamValue: parameter, digit, value); writes by code hold
// the change events back.

// Application: engineering unit (P2 digit 1: 0 "°C", 1 "°F"); the operating mode
// combo reports nothing.
class TApplication_Frame_LNG700_2Wire : public TApplication_Frame
{
    Q_OBJECT
public:
    explicit TApplication_Frame_LNG700_2Wire(QWidget *parent = nullptr);

    void EngineeringUnitsChange();
    // Raises the calculation-system event with true for the first entry.
    void CalculationSystemChange();
};

// Measurement configuration: the mode (P1 digit 1) and the selected sensor (P3 as an
// integer, item index + 1). The table's item 0 lists the modes, item mode + 1 the
// sensors of that mode (none: the sensor combo is disabled). The frame remembers the
// selected sensor across refills: a refill shows it when the list holds it, else the
// first entry, and keeps remembering it.
class TMeasureConfigFrame_LNG700_2Wire : public TMeasureConfigFrame
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrame_LNG700_2Wire(QWidget *parent = nullptr);

    // Selects a mode with change events held and stores it (the mode event follows).
    void SetMeasurementModeIndex(int32_t aMode);
    int32_t SensorNum() const { return FSensorNum; }
    // At most that many sensors in the combo (-1 or below 1: all of the mode's list).
    void SetSensorNum(int32_t aCount);
    // Selects sensor number aNumber (item aNumber - 1) with change events held.
    void SetSelectedSensorIndex(int32_t aNumber);
    int32_t RememberedSensorIndex() const { return FRememberedSensor; }

    void MeasureModeChange();
    void SelectedSensorChange();

    TMyBaseComboBox *MeasureModeCombo() const { return FModeCombo; }
    TMyBaseComboBox *SelectedSensorCombo() const { return FSensorCombo; }

protected:
    void FillMeasureModeAndUnitLists() override;
    void ApplyMertekEgysegRendszerType() override {}
    void ApplyMertekegyseg(const QString &) override {}

private:
    TMyBaseComboBox *FModeCombo = nullptr;
    TMyBaseComboBox *FSensorCombo = nullptr;
    int32_t FSensorNum = -1;
    int32_t FRememberedSensor = -1; // item index
};

// Current output: values for 4 mA and 20 mA (P10, P11), error indication (P12 digit 1),
// current generator mode (P12 digit 2: "Automatic", "Manual") and the fixed current
// (P8) that only "Manual" uses.
class TOutputsFrame_LNG700_2Wire : public TOstOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrame_LNG700_2Wire(QWidget *parent = nullptr);

    int32_t CurrentGeneratorMode_ItemIndex() const;
    void SetCurrentGeneratorMode_ItemIndex(int32_t Value);
    float FixOutputCurrent() const;
    void SetFixOutputCurrent(float Value);
    // "Manual" enables the fixed current and disables the two assignments.
    void SetGeneratorModeControls(bool aManual);

    TMySpinEdit *FixCurrentEdit() const { return FFixCurrentEdit; }
    TMyBaseComboBox *GeneratorModeCombo() const { return FGeneratorCombo; }

private:
    TMySpinEdit *FFixCurrentEdit = nullptr;
    TMyBaseComboBox *FGeneratorCombo = nullptr;
};

// Measurement optimisation: the damping time (P20, whole seconds).
class TMeasureOptimalizeFrame_LNG700_2Wire : public TMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame_LNG700_2Wire(QWidget *parent = nullptr);

    void DampingChange();
    TMySpinEdit *DampingEdit() const { return FDampingEdit; }

protected:
    void ApplySpecificGravity(float) override {}
    void ApplySpecificGravityUnit(const QString &) override {}
    void ApplyDampingTime(int32_t Value) override;

private:
    bool FHeld = false;
    TMySpinEdit *FDampingEdit = nullptr;
};

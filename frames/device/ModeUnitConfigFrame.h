#pragma once

#include "BaseFrames.h"

class TMySpinEdit;

// A measurement configuration page whose mode list and unit list come from the
// window's table: list 0 holds the modes, and the units of a mode under a unit system
// follow (FillModeAndUnitCombos). The user's mode reports (1, 1, mode) after the unit of
// the new mode, which reports (2, 2, unit index) even while the page is being filled;
// setters select without reporting. The family page puts the two lists into its layout
// and adds its own controls.
class TModeUnitConfigFrame : public TMeasureConfigFrame
{
    Q_OBJECT
public:
    explicit TModeUnitConfigFrame(QWidget *parent = nullptr);

    int32_t MeasurementModeIndex() const;
    // Selects the mode (a mode no line has is shown as it is, marked), refills the unit
    // list and raises the measure-mode event; reports nothing.
    void SetMeasurementModeIndex(int32_t Value);
    int32_t MeasureUnitIndex() const;
    // Refills the unit list for the current mode, selects the unit and stores it.
    void SetMeasureUnitIndex(int32_t Value);

    // --- the user's edits ---
    void MeasurementMode_ComboBoxChange();
    void MeasurementUnit_ComboboxChange();

    TMyBaseComboBox *MeasurementMode_ComboBox() const { return FMode; }
    TMyBaseComboBox *MeasurementUnit_Combobox() const { return FUnit; }

protected:
    // A family page that builds the two lists in its own groups: it sets FMode and FUnit,
    // then ConnectModeAndUnit.
    struct TFamilyBuildsLists
    {
    };
    TModeUnitConfigFrame(QWidget *parent, TFamilyBuildsLists);
    void ConnectModeAndUnit();
    void FillMeasureModeAndUnitLists() override;
    void ApplyMertekEgysegRendszerType() override;
    void ApplyMertekegyseg(const QString &Value) override;
    QString GetVolumeMassMertekegyseg() const override;
    // Selects an index of a list or sets a spin edit without reporting.
    void SetCombo(TMyBaseComboBox *Combo, int32_t Value);
    void SetSpin(TMySpinEdit *Spin, float Value);

    // Refills the mode and unit lists for a mode under the current unit system.
    void FillLists(int32_t aMode);
    // Whether a mode change that leaves no mode selected still reports (1, 1, -1); a
    // family page that reports only a chosen mode answers false.
    virtual bool ReportsModeWithoutSelection() const { return true; }

    TMyBaseComboBox *FMode = nullptr;
    TMyBaseComboBox *FUnit = nullptr;

private:
    bool FTableApplying = false;
};

/*
 * Keeps the mode list and the unit list of a measurement page in step with the window's table, the
 * unit system and the engineering unit. Every refill goes through FillLists, which rebuilds both
 * lists and puts the unit back on its first line, so a setter that wants another unit chooses it
 * after the refill. Programmatic changes run under a guard on FEventChangeDisabled, while the two
 * ComboBoxChange handlers store the user's choice and then report it.
 */
#include "ModeUnitConfigFrame.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"

TModeUnitConfigFrame::TModeUnitConfigFrame(QWidget *parent)
    : TMeasureConfigFrame(parent), FMode(pagecontrols::Combo(this, "MeasurementMode_ComboBox", {})),
      FUnit(pagecontrols::Combo(this, "MeasurementUnit_Combobox", {}))
{
    ConnectModeAndUnit();
}

TModeUnitConfigFrame::TModeUnitConfigFrame(QWidget *parent, TFamilyBuildsLists) : TMeasureConfigFrame(parent) {}

// Needs FMode and FUnit set, so a family page using the other constructor calls it after building
// its lists. The activated signal comes from the user's choice and not from setCurrentIndex, so
// the setters never enter the handlers.
void TModeUnitConfigFrame::ConnectModeAndUnit()
{
    connect(FMode, &QComboBox::activated, this, &TModeUnitConfigFrame::MeasurementMode_ComboBoxChange);
    connect(FUnit, &QComboBox::activated, this, &TModeUnitConfigFrame::MeasurementUnit_ComboboxChange);
}

void TModeUnitConfigFrame::FillLists(int32_t aMode)
{
    const int32_t system = MertekEgysegRendszerType();
    if (!MeresiModAndMeasureUnitItemsTable() || system < 0)
        return;
    // The fill sets the mode list's lines again: a device's mode no line has stays shown.
    const int heldMode = pagecontrols::HeldWithoutLine(FMode);
    // The unit system is the block and GetMeresModNum the block size, which together pick the unit
    // list; the last -1 chooses the first unit.
    FillModeAndUnitCombos(aMode, MeresiModAndMeasureUnitItemsTable(), FMode, FUnit, system, Mertekegyseg(),
                          GetMeresModNum(), -1);
    if (heldMode >= 0)
        pagecontrols::ChooseLineOrShowHeld(FMode, -1, heldMode);
    if (FUnit->count() == 0)
        FUnit->setCurrentIndex(-1);
}

void TModeUnitConfigFrame::FillMeasureModeAndUnitLists()
{
    TEventChangeGuard guard(FEventChangeDisabled);
    if (!MeresiModAndMeasureUnitItemsTable()) {
        for (TMyBaseComboBox *combo : {FMode, FUnit}) {
            combo->clear();
            combo->setCurrentIndex(-1);
            combo->setEnabled(false);
        }
        return;
    }
    if (MertekEgysegRendszerType() == -1) {
        // While the flag is set, ApplyMertekEgysegRendszerType returns at once, so choosing the
        // default system causes no extra refill before the one below.
        FTableApplying = true;
        SetMertekEgysegRendszerType(0);
        FTableApplying = false;
    }
    FillLists(0);
    SetMeasureModeIndex(FMode->currentIndex());
}

void TModeUnitConfigFrame::ApplyMertekEgysegRendszerType()
{
    if (FTableApplying)
        return;
    TEventChangeGuard guard(FEventChangeDisabled);
    FillLists(FMode->currentIndex());
}

void TModeUnitConfigFrame::ApplyMertekegyseg(const QString &)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FillLists(FMode->currentIndex());
}

QString TModeUnitConfigFrame::GetVolumeMassMertekegyseg() const { return FUnit->currentText(); }

void TModeUnitConfigFrame::SetCombo(TMyBaseComboBox *Combo, int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(Combo, Value, Value);
}

void TModeUnitConfigFrame::SetSpin(TMySpinEdit *Spin, float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    Spin->SetValue(Value);
}

int32_t TModeUnitConfigFrame::MeasurementModeIndex() const { return FMode->currentIndex(); }

void TModeUnitConfigFrame::SetMeasurementModeIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // With 5 modes, a Value of 7 selects nothing here, and after the refill ChooseLineOrShowHeld
    // shows 7 as a held value without a line.
    FMode->setCurrentIndex(Value < FMode->count() ? Value : -1);
    FillLists(FMode->currentIndex());
    pagecontrols::ChooseLineOrShowHeld(FMode, FMode->currentIndex(), Value);
    SetMeasureModeIndex(FMode->currentIndex());
}

int32_t TModeUnitConfigFrame::MeasureUnitIndex() const { return FUnit->currentIndex(); }

void TModeUnitConfigFrame::SetMeasureUnitIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // The refill resets the unit to its first line, so it has to come before Value is chosen.
    FillLists(FMode->currentIndex());
    pagecontrols::ChooseLineOrShowHeld(FUnit, Value, Value);
    SetMertekEgysegUnitIndex(Value);
}

void TModeUnitConfigFrame::MeasurementMode_ComboBoxChange()
{
    const int32_t mode = FMode->currentIndex();
    SetMeasureModeIndex(mode);
    if (mode < 0 && !ReportsModeWithoutSelection())
        return;
    if (mode >= 0) {
        {
            // The inner block ends this guard before the unit is reported below.
            TEventChangeGuard guard(FEventChangeDisabled);
            FillLists(mode);
        }
        // The unit of the new mode is the device's unit too, even while the page is filled.
        if (FUnit->currentIndex() >= 0) {
            TEventChangeEnabler enabled(FEventChangeDisabled);
            MeasurementUnit_ComboboxChange();
        }
    }
    DoChange(1, 1, float(mode));
}

void TModeUnitConfigFrame::MeasurementUnit_ComboboxChange()
{
    const int32_t index = FUnit->currentIndex();
    SetMertekEgysegUnitIndex(index);
    DoChange(2, 2, float(index));
}

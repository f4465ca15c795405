/*
 * Implements the settings pages of the device: units and operating mode, current output,
 * measurement tuning, tank geometry and the linearization table. A user's edit runs a page's
 * change handler, which updates dependent fields and then reports a parameter number with its
 * value through the page's change event. Values loaded by the owner go through setters that hold
 * this event back, so that a load is not reported as an edit. Some separate callbacks, such as the
 * unit ones, are raised in both cases. The unit combos are filled from tables the owner passes in;
 * the pages keep only the pointer, so a table must outlive its use here.
 */
#include "GL200Frames.h"

#include "GL200Parameters.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "TankFlowFrames.h" // NewDeviceFloatSpinEdit

#include <QAction>
#include <QFormLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// A combo of fixed items, nothing chosen.
TMyBaseComboBox *GL200Combo(QWidget *aParent, const char *aName, const QStringList &aItems = {})
{
    // Adding items to an empty combo selects the first one, so the index is put back to -1
    // afterwards.
    auto *combo = new TMyBaseComboBox(aParent);
    combo->setObjectName(QLatin1String(aName));
    combo->addItems(aItems);
    combo->setCurrentIndex(-1);
    return combo;
}

// Shows a value with the page's change events held back.
void GL200SetShown(TMySpinEdit *aSpin, bool &aFlag, float aValue)
{
    TEventChangeGuard guard(aFlag);
    aSpin->SetValue(aValue);
}

// A form row's field: the spin edit with its unit label after it.
QWidget *GL200SpinRow(QWidget *aParent, TMySpinEdit *aSpin, QLabel *aUnit)
{
    auto *row = new QWidget(aParent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    aSpin->setParent(row);
    line->addWidget(aSpin, 1);
    // The unit is optional; the gain row passes none.
    if (aUnit) {
        aUnit->setParent(row);
        aUnit->setMinimumWidth(36);
        line->addWidget(aUnit);
    }
    return row;
}

QLabel *GL200Unit(const QString &aText, const char *aName)
{
    auto *label = new QLabel(aText);
    label->setObjectName(QLatin1String(aName));
    return label;
}

// The unit lists of a mode in a calculation system: item 0 lists the modes, the units
// of mode m in system s follow at 1 + s * modes + m.
int32_t ModeCountOf(const TMultiStrings *aTable)
{
    // The count is the stride of the formula above: with 5 modes, mode 3 in system 1 sits at 1 + 1
    // * 5 + 3 = 9. A missing or empty table gives 0.
    return aTable && !aTable->empty() ? int32_t(aTable->front().size()) : 0;
}

} // namespace

// ============================================================ application

TApplication_Frame_GL200::TApplication_Frame_GL200(QWidget *parent) : TApplication_Frame(parent)
{
    // The handlers inherited from the base page are cut off first; doing this after the connects
    // further down would remove the new handlers as well.
    setObjectName(QStringLiteral("Application_Frame_GL200"));
    // The GL200's own handlers replace the base page's.
    for (QComboBox *combo : {static_cast<QComboBox *>(CalculationSystem_ComboBox()),
                             static_cast<QComboBox *>(EngineeringUnits_ComboBox()),
                             static_cast<QComboBox *>(OperatingMode_ComboBox())})
        disconnect(combo, &QComboBox::activated, this, nullptr);
    if (auto *group = qobject_cast<QGroupBox *>(EngineeringUnits_ComboBox()->parentWidget()))
        group->setTitle(tr("Length Unit:"));
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    // Climbs from the combo to its group and on to the panel holding the group. The result is null
    // when that panel has no vertical layout, and the groups then go to the top of the page.
    auto *units = qobject_cast<QVBoxLayout *>(EngineeringUnits_ComboBox()->parentWidget()->parentWidget()->layout());

    auto *volumeGroup = new QGroupBox(tr("Volume Unit:"), this);
    FVolumeUnit = GL200Combo(volumeGroup, "VolumeUnit_ComboBox");
    (new QVBoxLayout(volumeGroup))->addWidget(FVolumeUnit);
    FOptionalGroup = new QGroupBox(tr("Optional Unit"), this);
    FOptionalGroup->setObjectName(QStringLiteral("OptionalUnit_GroupBox"));
    auto *optional = new QFormLayout(FOptionalGroup);
    FOptionalName = new QLineEdit(FOptionalGroup);
    FOptionalName->setObjectName(QStringLiteral("OptionalUnitName_Edit"));
    // The line edit cuts the name at eight characters, whether typed or set by code.
    FOptionalName->setMaxLength(8);
    FOptionalFactor = NewDeviceFloatSpinEdit(FOptionalGroup, QStringLiteral("OptionalUnitFactor_SpinEdit"));
    FOptionalFactor->SetDecimal(6);
    FOptionalFactor->setToolTip(tr("The conversion factor reference of a millimetre!"));
    optional->addRow(tr("Units name:"), FOptionalName);
    optional->addRow(tr("Conversion factor:"),
                     GL200SpinRow(FOptionalGroup, FOptionalFactor, GL200Unit(QStringLiteral("mm"), "FactorUnitLabel")));
    if (units) {
        // After the length unit, before the warning.
        units->insertWidget(2, volumeGroup);
        units->insertWidget(3, FOptionalGroup);
    } else {
        layout->insertWidget(0, volumeGroup);
        layout->insertWidget(1, FOptionalGroup);
    }

    // The operating mode: its combo opens only after an accepted service password.
    if (auto *modeGroup = qobject_cast<QGroupBox *>(OperatingMode_ComboBox()->parentWidget())) {
        auto *modeLayout = qobject_cast<QVBoxLayout *>(modeGroup->layout());
        FModify = new QPushButton(tr("Modify"), modeGroup);
        FModify->setObjectName(QStringLiteral("OperatingModeModify_Button"));
        auto *note = new QLabel(tr("The operation mode change only if know the \"service code\""), modeGroup);
        note->setWordWrap(true);
        modeLayout->addWidget(FModify, 0, Qt::AlignLeft);
        modeLayout->addWidget(note);
    } else {
        // The button is created in either case, since the connect below uses it without a check.
        FModify = new QPushButton(tr("Modify"), this);
    }
    // The mode combo starts locked; the Modify button only raises a callback, and it is up to the
    // owner to open the combo.
    SetMukodesiModChangeEnabled(false);
    ApplyOptionalUnitEnabled(false);

    // A combo's activated signal comes from a choice by the user and not from setCurrentIndex, so
    // loading a page does not run these handlers.
    connect(CalculationSystem_ComboBox(), &QComboBox::activated, this,
            &TApplication_Frame_GL200::CalculationSystemChange);
    connect(EngineeringUnits_ComboBox(), &QComboBox::activated, this, &TApplication_Frame_GL200::LengthUnitChange);
    connect(OperatingMode_ComboBox(), &QComboBox::activated, this, &TApplication_Frame_GL200::OperatingModeChange);
    connect(FVolumeUnit, &QComboBox::activated, this, &TApplication_Frame_GL200::VolumeUnitChange);
    // Like activated, textEdited is not sent when code sets the text.
    connect(FOptionalName, &QLineEdit::textEdited, this, &TApplication_Frame_GL200::OptionalUnitNameChange);
    FOptionalFactor->SetOnChange([this](QObject *) { OptionalUnitFactorChange(); });
    connect(FModify, &QPushButton::clicked, this, [this] {
        if (OnMukodesiModGomb)
            OnMukodesiModGomb(this);
    });
}

// The name and factor can be edited only in the optional unit system. The focus moves to the name
// when the user has just chosen that system, not when a page is loaded.
void TApplication_Frame_GL200::ApplyOptionalUnitEnabled(bool aFocus)
{
    const bool optional = CalculationSystem_ItemIndex() == OptionalUnitSystem;
    FOptionalGroup->setEnabled(optional);
    FOptionalName->setEnabled(optional);
    FOptionalFactor->setEnabled(optional);
    if (optional && aFocus)
        FOptionalName->setFocus();
}

// One choice reports several parameters in order: the length unit, the calculation system and, if
// the volume list has a chosen line, the volume unit. The unit lists are refilled first because
// the available units depend on the system.
void TApplication_Frame_GL200::CalculationSystemChange()
{
    const int32_t system = CalculationSystem_ComboBox()->currentIndex();
    {
        // The guard covers only the refill. It must end before the reports below, which it would
        // otherwise hold back.
        TEventChangeGuard guard(FEventChangeDisabled);
        FillCalcSystemAndUnitCombos(system, CalcSystemAndEngUnitsTable(), CalculationSystem_ComboBox(),
                                    EngineeringUnits_ComboBox());
    }
    // In the optional system the user's own unit name takes the place of the listed unit, unless
    // the name is still empty.
    StoreMertekegyseg(system == OptionalUnitSystem && !FOptionalName->text().isEmpty()
                          ? FOptionalName->text()
                          : EngineeringUnits_ComboBox()->currentText());
    if (EngineeringUnits_ComboBox()->currentIndex() >= 0)
        LengthUnitChange();
    DoChange(gl200::PEngineeringSystem, 0, float(system));
    DoChangeCalcSystem(system == 0);
    ApplyOptionalUnitEnabled(true);
    // Runs without a guard, so the volume unit that results from the new system is reported too.
    RefillVolumeList();
}

// The loading counterpart of CalculationSystemChange. The guard lasts to the end, so the refilled
// volume list is shown without being reported as an edit.
void TApplication_Frame_GL200::SetCalculationSystem_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    TApplication_Frame::SetCalculationSystem_ItemIndex(Value);
    ApplyOptionalUnitEnabled(false);
    if (Value == OptionalUnitSystem && !FOptionalName->text().isEmpty())
        StoreMertekegyseg(FOptionalName->text());
    RefillVolumeList();
}

void TApplication_Frame_GL200::LengthUnitChange()
{
    const QString unit = CalculationSystem_ItemIndex() == OptionalUnitSystem && !FOptionalName->text().isEmpty()
                             ? FOptionalName->text()
                             : EngineeringUnits_ComboBox()->currentText();
    StoreMertekegyseg(unit);
    // The index goes out even in the optional system, where the stored unit text is the user's own
    // name.
    DoChange(gl200::PLengthUnit, 0, float(EngineeringUnits_ComboBox()->currentIndex()));
}

void TApplication_Frame_GL200::SetMeasureModeIndex(int32_t aIndex)
{
    // A mode below the first volume mode has no volume units to offer, so the list shows those of
    // the first one that has.
    FMeasureModeIndex = std::max(aIndex, FirstVolumeMode);
    TEventChangeGuard guard(FEventChangeDisabled);
    RefillVolumeList();
}

void TApplication_Frame_GL200::SetVolumeUnitsItemsAndMeasureModeTable(const TMultiStrings *aTable)
{
    FMeasureModAndME = aTable;
    TEventChangeGuard guard(FEventChangeDisabled);
    RefillVolumeList();
}

// Refills the volume units for the current mode and system, then brings back the remembered
// choice. Whether the result is reported as an edit depends on the caller's guard; the volume unit
// callback is raised either way.
void TApplication_Frame_GL200::RefillVolumeList()
{
    FMeasureModeIndex = std::max(FMeasureModeIndex, FirstVolumeMode);
    // Without a table there is nothing to choose from. FVolumeUnitIndex is kept, so the choice
    // returns once a table is set.
    if (!FMeasureModAndME) {
        FVolumeUnit->clear();
        FVolumeUnit->setEnabled(false);
        return;
    }
    // With no system chosen the index is -1; system 0 stands in, so the place in the table stays
    // valid.
    const int32_t system = std::max(CalculationSystem_ItemIndex(), 0);
    FillUnitCombo(FMeasureModeIndex, FMeasureModAndME, FVolumeUnit, system, ModeCountOf(FMeasureModAndME));
    // An index the new list has no line for is still shown as the held value instead of being
    // replaced by some other unit.
    if (FVolumeUnitIndex >= 0)
        pagecontrols::ChooseLineOrShowHeld(FVolumeUnit, FVolumeUnitIndex, FVolumeUnitIndex);
    // Only a real line is passed on. Without one FVolumeUnitIndex keeps the value it held, which
    // VolumeUnitChange would overwrite with -1.
    if (FVolumeUnit->currentIndex() >= 0)
        VolumeUnitChange();
}

// Remembers the line for the next refill. The callback is raised even while change events are held
// back, so its listeners also follow loaded values.
void TApplication_Frame_GL200::VolumeUnitChange()
{
    FVolumeUnitIndex = FVolumeUnit->currentIndex();
    if (OnVolUnitChange)
        OnVolUnitChange(this, FVolumeUnit->currentText(), FVolumeUnitIndex);
    DoChange(gl200::PVolumeUnit, 0, float(FVolumeUnitIndex));
}

// Like SetVolUnitIndex but also tells the callback. A negative index changes nothing, yet the
// callback still gets the current unit.
void TApplication_Frame_GL200::SetVolumeUnitIndex(int32_t aIndex)
{
    SetVolUnitIndex(aIndex);
    if (OnVolUnitChange)
        OnVolUnitChange(this, FVolumeUnit->currentText(), FVolumeUnit->currentIndex());
}

// The silent form: neither the callback nor the change event is raised.
void TApplication_Frame_GL200::SetVolUnitIndex(int32_t aIndex)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    if (aIndex >= 0) {
        pagecontrols::ChooseLineOrShowHeld(FVolumeUnit, aIndex, aIndex);
        // The wanted index is remembered, not the combo's line, so a value without a line survives
        // the next refill.
        FVolumeUnitIndex = aIndex;
    }
}

void TApplication_Frame_GL200::OperatingModeChange()
{
    DoChange(gl200::PApplicationType, 0, float(OperatingMode_ComboBox()->currentIndex()));
}

// The name replaces the page's unit only in the optional system. An empty name leaves the earlier
// unit standing.
void TApplication_Frame_GL200::SetOptionalUnitName(const QString &aName)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FOptionalName->setText(aName);
    if (CalculationSystem_ItemIndex() == OptionalUnitSystem && !aName.isEmpty())
        StoreMertekegyseg(aName);
}

QString TApplication_Frame_GL200::GetOptionalUnitName() const { return FOptionalName->text(); }

void TApplication_Frame_GL200::SetOptionalUnitFactor(float aFactor)
{
    GL200SetShown(FOptionalFactor, FEventChangeDisabled, aFactor);
}

float TApplication_Frame_GL200::GetOptionalUnitFactor() const { return float(FOptionalFactor->Value()); }

void TApplication_Frame_GL200::OptionalUnitNameChange()
{
    // Outside the optional system the field is disabled and nothing is stored or reported.
    if (!FOptionalName->isEnabled())
        return;
    StoreMertekegyseg(FOptionalName->text());
    // The window reads the name itself.
    DoChange(gl200::POptionalUnitName, 0, 0);
}

void TApplication_Frame_GL200::OptionalUnitFactorChange()
{
    if (FOptionalFactor->isEnabled())
        DoChange(gl200::POptionalUnitFactor, 0, float(FOptionalFactor->Value()));
}

// ============================================================ outputs

TOutputsFrame_GL200::TOutputsFrame_GL200(QWidget *parent) : TOutputsFrame(parent)
{
    setObjectName(QStringLiteral("OutputsFrame_GL200"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr("Current output"), this);
    auto *form = new QFormLayout(group);
    FMode = GL200Combo(group, "CurrentGeneratorMode_ComboBox");
    FVolumeUnit = GL200Combo(group, "VolumeUnit_ComboBox");
    F4mA = NewDeviceFloatSpinEdit(group, QStringLiteral("OutputValueFor4mA_SpinEdit"));
    F4mA->setToolTip(tr("4mA-assigned value"));
    F20mA = NewDeviceFloatSpinEdit(group, QStringLiteral("OutputValueFor20mA_SpinEdit"));
    F20mA->setToolTip(tr("20mA-assigned value"));
    // Both limits are checked from the start, because the change handlers below move them to keep
    // the two assignments in order.
    for (TMySpinEdit *spin : {F4mA, F20mA}) {
        spin->SetCheckMinValue(true);
        spin->SetCheckMaxValue(true);
        spin->SetMaxValue(100000);
    }
    FUnit4mA = GL200Unit(GetMertekegyseg(), "Unit4mALabel");
    FUnit20mA = GL200Unit(GetMertekegyseg(), "Unit20mALabel");
    FErrorIndication = GL200Combo(group, "ErrorIndication_ComboBox", {tr("Hold - last measured value"), tr("22mA")});
    FErrorDelay = GL200Combo(group, "ErrorDelay_ComboBox",
                             {tr("No delay"), tr("10 sec"), tr("20 sec"), tr("30 sec"), tr("1 minute"), tr("2 minute"),
                              tr("5 minute"), tr("15 minute")});
    form->addRow(tr("Current generator mode:"), FMode);
    form->addRow(tr("\"Displayed\" volume unit:"), FVolumeUnit);
    form->addRow(tr("Assignment of 4 mA:"), GL200SpinRow(group, F4mA, FUnit4mA));
    form->addRow(tr("Assignment of 20 mA:"), GL200SpinRow(group, F20mA, FUnit20mA));
    form->addRow(tr("Error indication:"), FErrorIndication);
    form->addRow(tr("Error delay:"), FErrorDelay);
    layout->addWidget(group);
    layout->addStretch(1);
    // Until the owner passes a table, both combos stay empty and disabled.
    SetMeresiModAndMeasureUnitItemsTable(nullptr);
    ApplyErrorDelayEnabled();

    connect(FMode, &QComboBox::activated, this, &TOutputsFrame_GL200::CurrentGeneratorModeChange);
    connect(FVolumeUnit, &QComboBox::activated, this, &TOutputsFrame_GL200::VolumeUnitChange);
    connect(FErrorIndication, &QComboBox::activated, this, &TOutputsFrame_GL200::ErrorIndicationChange);
    connect(FErrorDelay, &QComboBox::activated, this, &TOutputsFrame_GL200::ErrorDelayChange);
    F4mA->SetOnChange([this](QObject *) { OutputValueFor4mAChange(); });
    F20mA->SetOnChange([this](QObject *) { OutputValueFor20mAChange(); });
}

int32_t TOutputsFrame_GL200::Mode() const { return FMode->currentIndex(); }

// Keeps the chosen mode by its index when the list is replaced. A mode beyond the new list falls
// back to 0, and so does no choice at all. A null or empty table clears both combos and leaves the
// rest of the page alone.
void TOutputsFrame_GL200::SetMeresiModAndMeasureUnitItemsTable(const TMultiStrings *aTable)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FTable = aTable && !aTable->empty() ? aTable : nullptr;
    if (!FTable) {
        for (TMyBaseComboBox *combo : {FMode, FVolumeUnit}) {
            combo->clear();
            combo->setEnabled(false);
        }
        return;
    }
    // Read before the clear, which would lose it.
    const int32_t mode = std::max(Mode(), 0);
    FMode->clear();
    FMode->addItems(FTable->front());
    FMode->setEnabled(true);
    FMode->setCurrentIndex(mode < FMode->count() ? mode : 0);
    RefreshForMode(Mode());
}

// Adapts the page to a mode: refills the volume units, brings back the earlier choice, and enables
// the two assignments. The labels come last because their text can depend on the volume combo. It
// reports no parameter itself.
void TOutputsFrame_GL200::RefreshForMode(int32_t aMode)
{
    if (FTable) {
        // Both are read before the refill replaces the lines: either a line was chosen, or a value
        // without a line was shown.
        const int32_t volume = FVolumeUnit->currentIndex();
        const int32_t held = pagecontrols::HeldWithoutLine(FVolumeUnit);
        const int32_t system = std::max(CalcSystemType(), 0);
        FillUnitCombo(std::max(aMode, 0), FTable, FVolumeUnit, system, ModeCountOf(FTable));
        if (FVolumeUnit->count() == 0) {
            // An output without a volume makes the unit moot, but the device still holds it
            // (the application page shows it): the volume units stay, greyed, showing it.
            FillUnitCombo(TApplication_Frame_GL200::FirstVolumeMode, FTable, FVolumeUnit, system, ModeCountOf(FTable));
            FVolumeUnit->setEnabled(false);
        }
        // A line is restored by its index, so another system's list gives the unit at the same
        // place. A value that had no line may find one in the new list, or is shown as held again.
        if (volume >= 0 && volume < FVolumeUnit->count())
            FVolumeUnit->setCurrentIndex(volume);
        else if (held >= 0)
            pagecontrols::ChooseLineOrShowHeld(FVolumeUnit, held, held);
    }
    // Mode 0 takes no assigned values.
    const bool on = aMode != 0;
    F4mA->setEnabled(on);
    F20mA->setEnabled(on);
    RefreshUnitLabels();
}

// In modes 3 and 4 the assigned values are volumes and carry the chosen volume unit. In other
// modes, or while no volume line is chosen, the page's own unit applies. Before the mode combo
// exists the mode counts as -1, which also gives the page's unit.
QString TOutputsFrame_GL200::GetMertekegyseg() const
{
    const int32_t mode = FMode ? Mode() : -1;
    if ((mode == 3 || mode == 4) && FVolumeUnit->currentIndex() >= 0)
        return FVolumeUnit->currentText();
    return TOutputsFrame::GetMertekegyseg();
}

void TOutputsFrame_GL200::RefreshUnitLabels()
{
    const QString unit = GetMertekegyseg();
    FUnit4mA->setText(unit);
    FUnit20mA->setText(unit);
    // Raised at every refresh, during a load as well, so listeners must not take it for a user's
    // edit.
    if (OnTerfogatUnitChange)
        OnTerfogatUnitChange(this, unit, FVolumeUnit->currentIndex());
}

// The callback comes first, so a table or unit its handler sets is already in place when the page
// is refreshed. The parameter is reported last, with the mode read at the start.
void TOutputsFrame_GL200::CurrentGeneratorModeChange()
{
    const int32_t mode = Mode();
    if (OnCurrentGenMode)
        OnCurrentGenMode(this, mode);
    RefreshForMode(mode);
    DoChange(gl200::PCurrentOutputMode, 0, float(mode));
}

int32_t TOutputsFrame_GL200::GetCurrentGeneratorMode_ItemIndex() const { return Mode(); }

void TOutputsFrame_GL200::SetCurrentGeneratorMode_ItemIndex(int32_t aMode)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // An index past the end of the list shows no choice instead of a wrong one.
    FMode->setCurrentIndex(aMode < FMode->count() ? aMode : -1);
    RefreshForMode(Mode());
}

void TOutputsFrame_GL200::VolumeUnitChange()
{
    // The labels are refreshed first, so they already show the new unit when the change is
    // reported.
    RefreshUnitLabels();
    DoChange(gl200::PVolumeUnit, 0, float(FVolumeUnit->currentIndex()));
}

int32_t TOutputsFrame_GL200::GetVolumeUnit_ItemIndex() const { return FVolumeUnit->currentIndex(); }

// A negative index leaves the choice alone but still refreshes the labels and raises their
// callback.
void TOutputsFrame_GL200::SetVolumeUnitIndex(int32_t aIndex)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    if (aIndex >= 0)
        pagecontrols::ChooseLineOrShowHeld(FVolumeUnit, aIndex, aIndex);
    RefreshUnitLabels();
}

void TOutputsFrame_GL200::OutputValueFor4mAChange()
{
    // The 4 mA value becomes the lower limit of the other field: with 500 here, the 20 mA field's
    // minimum is 500.
    F20mA->SetMinValue(F4mA->Value());
    DoChange(gl200::PValueFor4mA, 0, float(F4mA->Value()));
}

void TOutputsFrame_GL200::OutputValueFor20mAChange()
{
    // The mirror of the rule above: with 2000 here, the 4 mA field's maximum is 2000.
    F4mA->SetMaxValue(F20mA->Value());
    DoChange(gl200::PValueFor20mA, 0, float(F20mA->Value()));
}

void TOutputsFrame_GL200::ApplyErrorDelayEnabled()
{
    FErrorDelay->setEnabled(FErrorIndication->currentIndex() == 1);
}

void TOutputsFrame_GL200::ErrorIndicationChange()
{
    // The enabling has to follow by hand in each path that changes the indication, here and in
    // ApplyErrorIndication_ItemIndex.
    ApplyErrorDelayEnabled();
    DoChange(gl200::PCurrentOutputErrorMode, 0, float(FErrorIndication->currentIndex()));
}

void TOutputsFrame_GL200::ErrorDelayChange() { DoChange(gl200::PErrorDelay, 0, float(FErrorDelay->currentIndex())); }

int32_t TOutputsFrame_GL200::GetErrorDelay_ItemIndex() const { return FErrorDelay->currentIndex(); }

void TOutputsFrame_GL200::SetErrorDelay_ItemIndex(int32_t aIndex)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FErrorDelay->setCurrentIndex(aIndex < FErrorDelay->count() ? aIndex : -1);
}

// The argument is not used: RefreshForMode asks CalcSystemType itself, so the new system must
// already be stored when this runs.
void TOutputsFrame_GL200::ApplyCalcSystemType(int32_t)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    RefreshForMode(Mode());
}

// The passed unit is ignored because in the volume modes another one applies; GetMertekegyseg
// decides which to show.
void TOutputsFrame_GL200::ApplyMertekegyseg(const QString &) { RefreshUnitLabels(); }

void TOutputsFrame_GL200::ApplyOutputValueFor4mA(float Value) { GL200SetShown(F4mA, FEventChangeDisabled, Value); }
void TOutputsFrame_GL200::ApplyOutputMaxValueFor4mA(float Value) { F4mA->SetMaxValue(Value); }
void TOutputsFrame_GL200::ApplyOutputValueFor20mA(float Value) { GL200SetShown(F20mA, FEventChangeDisabled, Value); }
void TOutputsFrame_GL200::ApplyOutputMAxValueFor20mA(float Value) { F20mA->SetMaxValue(Value); }

void TOutputsFrame_GL200::ApplyErrorIndication_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FErrorIndication->setCurrentIndex(Value < FErrorIndication->count() ? Value : -1);
    // Setting the index from code does not send activated, so the delay is enabled or greyed here.
    ApplyErrorDelayEnabled();
}

// ============================================================ threshold

TThresholdFrm_GL200::TThresholdFrm_GL200(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ThresholdFrm_GL200"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(tr("Threshold"), this);
    auto *form = new QFormLayout(group);
    FAmplitude = NewDeviceFloatSpinEdit(group, QStringLiteral("ThresholdValue_SpinEdit"));
    // Closed until the Modify button opens it; see ThresholdModifyClick.
    FAmplitude->setEnabled(false);
    FDistance = NewDeviceFloatSpinEdit(group, QStringLiteral("ThresholdDistance_SpinEdit"));
    FPulseAmplitude = NewDeviceFloatSpinEdit(group, QStringLiteral("PulseAmplitude_SpinEdit"));
    FPulseGain = NewDeviceFloatSpinEdit(group, QStringLiteral("PulseGain_SpinEdit"));
    // These two only display what was measured, so they can be neither typed in nor stepped.
    for (TMySpinEdit *shown : {FPulseAmplitude, FPulseGain}) {
        shown->SetEditorEnabled(false);
        shown->setEnabled(false);
    }
    FPulseGain->SetDecimal(0);
    FDistanceUnit = GL200Unit(QStringLiteral("m"), "ThresholdDistanceUnitLabel");
    FModify = new QPushButton(tr("Modify"), group);
    FModify->setObjectName(QStringLiteral("ThresholdModify_Button"));
    form->addRow(tr("Threshold value:"), GL200SpinRow(group, FAmplitude, GL200Unit(QStringLiteral("mV"), "MvLabel")));
    form->addRow(tr("Distance:"), GL200SpinRow(group, FDistance, FDistanceUnit));
    form->addRow(tr("Pulse Echo Amplitude:"),
                 GL200SpinRow(group, FPulseAmplitude, GL200Unit(QStringLiteral("V"), "VLabel")));
    form->addRow(tr("Gain:"), GL200SpinRow(group, FPulseGain, nullptr));
    form->addRow(QString(), FModify);
    layout->addWidget(group);
}

// ============================================================ optimalization

TMeasureOptimalizeFrame_GL200::TMeasureOptimalizeFrame_GL200(QWidget *parent) : TMeasureOptimalizeFrame(parent)
{
    // Assembles the page and wires the threshold part from here: that frame has no handlers of its
    // own, and its edits are reported through this page's change event.
    setObjectName(QStringLiteral("MeasureOptimalizeFrame_GL200"));
    auto *layout = new QVBoxLayout(this);
    auto *damping = new QGroupBox(tr("Damping"), this);
    auto *dampingForm = new QFormLayout(damping);
    FDamping = NewDeviceFloatSpinEdit(damping, QStringLiteral("Damping_SpinEdit"));
    FDamping->SetDecimal(0);
    FDamping->SetIncrement(1);
    dampingForm->addRow(tr("Damping time"), GL200SpinRow(damping, FDamping, GL200Unit(tr("sec"), "SecLabel")));
    auto *input = new QGroupBox(tr("Input Distance"), this);
    auto *inputForm = new QFormLayout(input);
    FInputDistance = NewDeviceFloatSpinEdit(input, QStringLiteral("InputDistance_SpinEdit"));
    FInputDistanceUnit = GL200Unit(QStringLiteral("m"), "InputDistanceUnitLabel");
    FSearch = new QPushButton(tr("Search"), input);
    FSearch->setObjectName(QStringLiteral("Search_Button"));
    inputForm->addRow(tr("Distance:"), GL200SpinRow(input, FInputDistance, FInputDistanceUnit));
    inputForm->addRow(QString(), FSearch);
    FThreshold = new TThresholdFrm_GL200(this);
    layout->addWidget(damping);
    layout->addWidget(input);
    layout->addWidget(FThreshold);
    layout->addStretch(1);

    FDamping->SetOnChange([this](QObject *) { DampingChange(); });
    FInputDistance->SetOnChange([this](QObject *) { InputDistanceChange(); });
    FThreshold->ThresholdValue_SpinEdit()->SetOnChange([this](QObject *) { ThresholdAmplitudeChange(); });
    FThreshold->ThresholdDistance_SpinEdit()->SetOnChange([this](QObject *) { ThresholdDistanceChange(); });
    // The search is left to the owner; the page only passes on the click.
    connect(FSearch, &QPushButton::clicked, this, [this] {
        if (OnInputDistanceSearchGomb)
            OnInputDistanceSearchGomb(this);
    });
    connect(FThreshold->Modify_Button(), &QPushButton::clicked, this,
            &TMeasureOptimalizeFrame_GL200::ThresholdModifyClick);
}

void TMeasureOptimalizeFrame_GL200::DampingChange()
{
    // The time is sent as whole seconds with the fraction cut: 12.7 goes out as 12.
    DoChange(gl200::PDampingTime, 0, std::trunc(float(FDamping->Value())));
}

void TMeasureOptimalizeFrame_GL200::InputDistanceChange()
{
    DoChange(gl200::PInputDistance, 0, float(FInputDistance->Value()));
}

void TMeasureOptimalizeFrame_GL200::ThresholdAmplitudeChange()
{
    DoChange(gl200::PThresholdAmplitude, 0, float(FThreshold->ThresholdValue_SpinEdit()->Value()));
}

void TMeasureOptimalizeFrame_GL200::ThresholdDistanceChange()
{
    DoChange(gl200::PThresholdDistance, 0, float(FThreshold->ThresholdDistance_SpinEdit()->Value()));
}

// The button has two states, told apart by whether the amplitude can be edited. The first click
// asks the owner and opens the field, the second closes it and asks for the save. While the field
// is closed the button reads "Modify", while open "Save".
void TMeasureOptimalizeFrame_GL200::ThresholdModifyClick()
{
    TMySpinEdit *amplitude = FThreshold->ThresholdValue_SpinEdit();
    QPushButton *button = FThreshold->Modify_Button();
    if (amplitude->isEnabled()) {
        // The field is closed before the callback, so it is already locked while the owner saves.
        // Whatever the handler writes into the request is ignored in this direction.
        amplitude->setEnabled(false);
        button->setText(tr("Modify"));
        int32_t request = TThresholdFrm_GL200::RequestSave;
        if (OnThresholdSaveGomb)
            OnThresholdSaveGomb(this, request);
        return;
    }
    // The handler may change the request to refuse the edit; the field then stays closed. Without
    // a handler the request is unchanged and the field opens.
    int32_t request = TThresholdFrm_GL200::RequestEdit;
    if (OnThresholdSaveGomb)
        OnThresholdSaveGomb(this, request);
    if (request == TThresholdFrm_GL200::RequestEdit) {
        amplitude->setEnabled(true);
        amplitude->setFocus();
        button->setText(tr("Save"));
    }
}

void TMeasureOptimalizeFrame_GL200::ApplyDampingTime(int32_t Value)
{
    GL200SetShown(FDamping, FEventChangeDisabled, float(Value));
}

// Only the two distances follow the page's unit; the amplitudes keep their fixed mV and V.
void TMeasureOptimalizeFrame_GL200::ApplyMertekegyseg(const QString &Value)
{
    FThreshold->DistanceUnitLabel()->setText(Value);
    FInputDistanceUnit->setText(Value);
}

float TMeasureOptimalizeFrame_GL200::GetPulseAmplitude() const
{
    return float(FThreshold->PulseAmplitude_SpinEdit()->Value());
}
void TMeasureOptimalizeFrame_GL200::SetPulseAmplitude(float aValue)
{
    GL200SetShown(FThreshold->PulseAmplitude_SpinEdit(), FEventChangeDisabled, aValue);
}
float TMeasureOptimalizeFrame_GL200::GetPulseGain() const { return float(FThreshold->PulseGain_SpinEdit()->Value()); }
void TMeasureOptimalizeFrame_GL200::SetPulseGain(float aValue)
{
    // The field has no decimals, so the gain is rounded first: 35.6 shows as 36.
    GL200SetShown(FThreshold->PulseGain_SpinEdit(), FEventChangeDisabled, std::round(aValue));
}
// Shows "-" in both fields, which sets a reading not yet made apart from a measured 0.
void TMeasureOptimalizeFrame_GL200::ShowPulseNotRead()
{
    for (TMySpinEdit *shown : {FThreshold->PulseAmplitude_SpinEdit(), FThreshold->PulseGain_SpinEdit()})
        shown->ShowTextWithoutValue(QStringLiteral("-"));
}
float TMeasureOptimalizeFrame_GL200::GetThresholdAmplitude() const
{
    return float(FThreshold->ThresholdValue_SpinEdit()->Value());
}
void TMeasureOptimalizeFrame_GL200::SetThresholdAmplitude(float aValue)
{
    GL200SetShown(FThreshold->ThresholdValue_SpinEdit(), FEventChangeDisabled, aValue);
}
float TMeasureOptimalizeFrame_GL200::GetThresholdDistance() const
{
    return float(FThreshold->ThresholdDistance_SpinEdit()->Value());
}
void TMeasureOptimalizeFrame_GL200::SetThresholdDistance(float aValue)
{
    GL200SetShown(FThreshold->ThresholdDistance_SpinEdit(), FEventChangeDisabled, aValue);
}
float TMeasureOptimalizeFrame_GL200::GetInputDistance() const { return float(FInputDistance->Value()); }
void TMeasureOptimalizeFrame_GL200::SetInputDistance(float aValue)
{
    GL200SetShown(FInputDistance, FEventChangeDisabled, aValue);
}
// The limit is set before its check is switched on, so the check never works with an earlier
// bound.
void TMeasureOptimalizeFrame_GL200::SetInputDistanceMin(float aValue)
{
    FInputDistance->SetMinValue(aValue);
    FInputDistance->SetCheckMinValue(true);
}
void TMeasureOptimalizeFrame_GL200::SetInputDistanceMax(float aValue)
{
    FInputDistance->SetMaxValue(aValue);
    FInputDistance->SetCheckMaxValue(true);
}

// ============================================================ measure config

TMeasureConfigFrame_GL200::TMeasureConfigFrame_GL200(QWidget *parent) : TMeasureConfigFrame(parent)
{
    setObjectName(QStringLiteral("MeasureConfigFrame_GL200"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr("Measurement configuration"), this);
    auto *form = new QFormLayout(group);
    FTankHeight = NewDeviceFloatSpinEdit(group, QStringLiteral("TankHeight_SpinEdit"));
    FProbeLength = NewDeviceFloatSpinEdit(group, QStringLiteral("ProbeLength_SpinEdit"));
    FDeadZone = NewDeviceFloatSpinEdit(group, QStringLiteral("DeadZone_SpinEdit"));
    FDetectionDelay = NewDeviceFloatSpinEdit(group, QStringLiteral("DetectionDelay_SpinEdit"));
    FDetectionDelay->setToolTip(tr("Detection delay"));
    FDetectionDelay->SetCheckMaxValue(true);
    // A wide starting limit; once a dead zone is known, its value takes over as the maximum.
    FDetectionDelay->SetMaxValue(100000);
    // The captions are only marked for translation here and are translated by tr when the rows are
    // built.
    const struct
    {
        const char *Caption;
        TMySpinEdit *Spin;
    } rows[] = {{QT_TR_NOOP("Tank height:"), FTankHeight},
                {QT_TR_NOOP("Probe length:"), FProbeLength},
                {QT_TR_NOOP("Dead zone:"), FDeadZone},
                {QT_TR_NOOP("Detection delay:"), FDetectionDelay}};
    for (const auto &row : rows) {
        QLabel *unit = GL200Unit(Mertekegyseg(), "UnitLabel");
        // Collected so that ApplyMertekegyseg can change the unit of each row at once.
        FUnits.append(unit);
        form->addRow(tr(row.Caption), GL200SpinRow(group, row.Spin, unit));
    }
    layout->addWidget(group);
    layout->addStretch(1);
    FTankHeight->SetOnChange([this](QObject *) { TankHeightChange(); });
    FProbeLength->SetOnChange([this](QObject *) { ProbeLengthChange(); });
    FDeadZone->SetOnChange([this](QObject *) { DeadZoneChange(); });
    // Applies the limit that DeadZoneChange may have put off while the user was typing.
    connect(FDeadZone, &QLineEdit::editingFinished, this, [this] { ApplyDeadZoneLimit(); });
    FDetectionDelay->SetOnChange([this](QObject *) { DetectionDelayChange(); });
}

void TMeasureConfigFrame_GL200::TankHeightChange()
{
    // Not raised during a load, because SetTankHeight raises the callback itself; otherwise its
    // listeners could hear of one value twice.
    if (OnTankHeightChanged && !FEventChangeDisabled)
        OnTankHeightChanged(this, float(FTankHeight->Value()));
    DoChange(gl200::PTankHeight, 0, float(FTankHeight->Value()));
}

void TMeasureConfigFrame_GL200::ProbeLengthChange() { DoChange(gl200::PProbeLength, 0, float(FProbeLength->Value())); }

// Keeps the rule that the detection delay may not exceed the dead zone.
void TMeasureConfigFrame_GL200::ApplyDeadZoneLimit() { FDetectionDelay->SetMaxValue(FDeadZone->Value()); }

// While the dead zone is being typed its value passes through its leading digits
// ("250" through 2 and 25): a limit below the detection delay then would clamp a value
// the user never touched. It is raised at once and lowered once the edit is finished.
void TMeasureConfigFrame_GL200::DeadZoneChange()
{
    // With a delay of 100, typing 300 leaves the limit alone at 3 and 30 and raises it at 300.
    // Ending at 50 waits for editingFinished, which then sets the limit to 50. Without the focus
    // nobody is typing, so the value is final and applies at once.
    if (!FDeadZone->hasFocus() || FDeadZone->Value() >= FDetectionDelay->Value())
        ApplyDeadZoneLimit();
    DoChange(gl200::PDeadZone, 0, float(FDeadZone->Value()));
}

void TMeasureConfigFrame_GL200::DetectionDelayChange()
{
    DoChange(gl200::PDetectionDelay, 0, float(FDetectionDelay->Value()));
}

float TMeasureConfigFrame_GL200::GetTankHeight() const { return float(FTankHeight->Value()); }

// A loaded height is not reported as an edit, but the callback is raised so that whatever depends
// on the height follows it. It gets the value as passed in, not as read back from the field.
void TMeasureConfigFrame_GL200::SetTankHeight(float aValue)
{
    {
        TEventChangeGuard guard(FEventChangeDisabled);
        FTankHeight->SetValue(aValue);
    }
    if (OnTankHeightChanged)
        OnTankHeightChanged(this, aValue);
}

float TMeasureConfigFrame_GL200::GetProbeLength() const { return float(FProbeLength->Value()); }

void TMeasureConfigFrame_GL200::SetProbeLength(float aValue)
{
    GL200SetShown(FProbeLength, FEventChangeDisabled, aValue);
}

float TMeasureConfigFrame_GL200::GetDeadZone() const { return float(FDeadZone->Value()); }

// The limit is applied here directly, whatever the focus. Load the dead zone before the detection
// delay, since a delay set first would still meet the old limit.
void TMeasureConfigFrame_GL200::SetDeadZone(float aValue)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FDeadZone->SetValue(aValue);
    ApplyDeadZoneLimit();
}

// Near blocking and detection delay are the same field: these two methods read and load what the
// page labels "Detection delay:".
float TMeasureConfigFrame_GL200::GetNearBlocking() const { return float(FDetectionDelay->Value()); }

void TMeasureConfigFrame_GL200::SetNearBlocking(float aValue)
{
    GL200SetShown(FDetectionDelay, FEventChangeDisabled, aValue);
}

void TMeasureConfigFrame_GL200::ApplyMertekegyseg(const QString &Value)
{
    for (QLabel *unit : FUnits)
        unit->setText(Value);
}

// ============================================================ volume table

TVMTList_Frame_GL200::TVMTList_Frame_GL200(QWidget *parent) : TVMT_Frame(parent)
{
    setObjectName(QStringLiteral("VMTList_Frame_GL200"));
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    FLinearization = GL200Combo(row, "Linearizalas_ComboBox", {tr("Linearization off"), tr("Linearization on")});
    line->addWidget(new QLabel(tr("Linearization:"), row));
    line->addWidget(FLinearization);
    line->addStretch(1);
    // Puts the linearization row above the table the base page has built.
    TopLayout()->insertWidget(0, row);
    connect(FLinearization, &QComboBox::activated, this, &TVMTList_Frame_GL200::LinearizationChange);

    FSendChecked = VMTPopupMenu()->addAction(tr("Send Only Checked VMT items to device..."));
    FSendChecked->setObjectName(QStringLiteral("SendOnlyChecked"));
    FGetChecked = VMTPopupMenu()->addAction(tr("Get Only Checked VMT items from device..."));
    FGetChecked->setObjectName(QStringLiteral("GetOnlyChecked"));
    // Both entries stay out of the menu until SetOnlyCheckedMode switches the tick boxes on.
    FSendChecked->setVisible(false);
    FGetChecked->setVisible(false);
    connect(FSendChecked, &QAction::triggered, this, &TVMTList_Frame_GL200::VMTSend);
    connect(FGetChecked, &QAction::triggered, this, &TVMTList_Frame_GL200::VMTGet);

    // The key that toggles the tick boxes is caught on the list itself, so it works while the list
    // has the focus.
    VMT_TableListView()->installEventFilter(this);
    // Rows the table adds while the points are ticked get their tick box too.
    connect(VMT_TableListView()->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parentIndex, int first, int last) {
                // An invalid parent means a top-level row; these are the rows that stand for
                // points.
                if (FOnlyChecked && !parentIndex.isValid())
                    MakeRowsCheckable(first, last);
            });
}

// The callback is raised first and does not depend on the hold-back flag; the change event after
// it does.
void TVMTList_Frame_GL200::LinearizationChange()
{
    const int32_t index = FLinearization->currentIndex();
    if (OnLinItemChange)
        OnLinItemChange(this, index);
    RaiseChangeEvent(FOnChange, FEventChangeDisabled, this, 20, 0, float(index));
}

int32_t TVMTList_Frame_GL200::GetLinearizalas_ItemIndex() const { return FLinearization->currentIndex(); }

void TVMTList_Frame_GL200::SetLinearizalas_ItemIndex(int32_t aIndex)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // An index past the end clears the choice. Neither path is reported, as code set the value.
    FLinearization->setCurrentIndex(aIndex < FLinearization->count() ? aIndex : -1);
}

bool TVMTList_Frame_GL200::GetLinearizalas_Enabled() const { return FLinearization->isEnabled(); }

void TVMTList_Frame_GL200::SetLinearizalas_Enabled(bool aOn) { FLinearization->setEnabled(aOn); }

// Ctrl+Shift+F10 toggles the tick boxes. The keypad flag is masked out, while a further modifier
// such as Alt makes the key not match. A matching key is consumed; other events go on to the base
// page.
bool TVMTList_Frame_GL200::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == VMT_TableListView() && aEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        if ((key->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier)
            && key->key() == Qt::Key_F10) {
            SetOnlyCheckedMode(!FOnlyChecked);
            return true;
        }
    }
    return TVMT_Frame::eventFilter(aWatched, aEvent);
}

// Switching the mode off removes the boxes together with their ticks, so switching it on again
// starts with nothing ticked.
void TVMTList_Frame_GL200::SetOnlyCheckedMode(bool aOn)
{
    FOnlyChecked = aOn;
    FSendChecked->setVisible(aOn);
    FGetChecked->setVisible(aOn);
    QTreeWidget *list = VMT_TableListView();
    if (aOn) {
        // An empty list gives a last row of -1, and the loop then does nothing.
        MakeRowsCheckable(0, list->topLevelItemCount() - 1);
        return;
    }
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        // An empty check state makes the view stop drawing the box; clearing the flag alone would
        // leave it visible.
        row->setData(0, Qt::CheckStateRole, QVariant());
        row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
    }
}

// Can run again over the same rows: a row that already has a state keeps its tick. The range is
// limited to the rows that exist.
void TVMTList_Frame_GL200::MakeRowsCheckable(int aFirst, int aLast)
{
    QTreeWidget *list = VMT_TableListView();
    for (int i = std::max(aFirst, 0); i <= aLast && i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // The view draws a box only when a check state is present, so the flag alone is not
        // enough.
        if (!row->data(0, Qt::CheckStateRole).isValid())
            row->setCheckState(0, Qt::Unchecked);
    }
}

// Returns row numbers in rising order. A row without a box has no state, which converts to 0 and
// counts as not ticked.
QList<int> TVMTList_Frame_GL200::TickedPoints() const
{
    QList<int> ticked;
    QTreeWidget *list = VMT_TableListView();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, Qt::CheckStateRole).toInt() == Qt::Checked)
            ticked << i;
    return ticked;
}

// Copies the ticks into the points' own selected flags, which VMTGet reads next. It returns false,
// and leaves the flags as they were, when nothing is ticked or there is no table.
bool TVMTList_Frame_GL200::SelectTickedPoints()
{
    const QList<int> ticked = TickedPoints();
    if (ticked.isEmpty() || !VMT_Holders())
        return false;
    // Rows without a tick are deselected too, so an earlier selection does not slip into the
    // transfer. A row without a point is skipped.
    for (int i = 0; i < VMT_TableListView()->topLevelItemCount(); ++i)
        if (TVMTItem *point = RowPoint(i))
            point->SetSelected(ticked.contains(i));
    return true;
}

// With the boxes off or nothing ticked, the base page's send runs. Otherwise the points are
// selected and the transfer is left to the callback's handler.
void TVMTList_Frame_GL200::VMTSend()
{
    if (!FOnlyChecked || !SelectTickedPoints()) {
        TVMT_Frame::VMTSend();
        return;
    }
    if (OnSendOnlyChecked)
        OnSendOnlyChecked(this);
}

// Chooses between the base page's read and the ticked points in the same way as VMTSend.
void TVMTList_Frame_GL200::VMTGet()
{
    if (!FOnlyChecked || !SelectTickedPoints()) {
        TVMT_Frame::VMTGet();
        return;
    }
    TVMTHolder *table = VMT_Holders();
    // The selected points lose their valid mark before they are requested, so an old value does
    // not pass for one newly read. The marks are changed within one update of the table, which
    // must be closed before the callback runs.
    table->BeginUpdate();
    for (int32_t i = 0; i < table->GetTableSize(); ++i)
        if (table->GetItem(i)->Selected())
            table->GetItem(i)->SetValueOkValid(false);
    table->EndUpdate();
    if (OnGetOnlyChecked)
        OnGetOnlyChecked(this);
}

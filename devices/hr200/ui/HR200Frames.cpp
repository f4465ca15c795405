/*
 * Translates between the single P10 code and three dependent lists, and edits the values assigned
 * to 4 mA and 20 mA together with the error indication. P10Choices links the code to the lists:
 * SetP10Value goes from code to lists, GetP10Value back. A code without a row is kept in FHeldCode
 * and shown as it is, and choices are refused while a list still shows it. Both frames report
 * through DoChange; guards on FEventChangeDisabled keep values set by the program apart from the
 * user's edits. A new unit code in the outputs frame converts both current values and reports
 * those that changed.
 */
#include "HR200Frames.h"

#include "HR200Parameters.h"
#include "HR200Units.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "TankFlowFrames.h" // NewDeviceFloatSpinEdit

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

// ---- TApplication_Frame_HR200

namespace {

// The P10 unit codes by (mode, system, unit index); the codes' order in the lists.
struct TP10Choice
{
    int32_t Mode;
    int32_t System;
    int32_t Unit;
};
// The row number is the P10 code, so rows must not be reordered: code 4 is {1, 0, 1}, that is mode
// 1, system 0 and the second unit, cmH2O. If UnitCount grew without a new row here, the extra
// entry would be zero-filled and repeat code 0.
constexpr TP10Choice P10Choices[hr200units::UnitCount] = {
    {0, 0, 0}, // mbar
    {0, 1, 0}, // psi
    {1, 0, 0}, // mmH2O
    {1, 1, 0}, // ftH2O
    {1, 0, 1}, // cmH2O
    {1, 0, 2}, // mH2O
};

} // namespace

TApplication_Frame_HR200::TApplication_Frame_HR200(QWidget *parent) : TApplication_Frame(parent)
{
    // The three lists are one code in P10: the frame's own handlers report it.
    for (QComboBox *combo : {static_cast<QComboBox *>(OperatingMode_ComboBox()),
                             static_cast<QComboBox *>(CalculationSystem_ComboBox()),
                             static_cast<QComboBox *>(EngineeringUnits_ComboBox())})
        disconnect(combo, &QComboBox::activated, this, nullptr);
    ShowsParameter(hr200::PApplication);
    // These connections must follow the disconnect above, which removes every slot of this frame
    // from the signal. QComboBox emits activated only for a user's choice, so the setCurrentIndex
    // calls in the fill methods do not start these handlers.
    connect(OperatingMode_ComboBox(), &QComboBox::activated, this,
            &TApplication_Frame_HR200::HR200OperatingModeChange);
    connect(CalculationSystem_ComboBox(), &QComboBox::activated, this,
            &TApplication_Frame_HR200::HR200CalcSystemChange);
    connect(EngineeringUnits_ComboBox(), &QComboBox::activated, this, &TApplication_Frame_HR200::HR200UnitChange);
}

// Looks the three indices up row by row and returns -1 if no row has them. That covers a list with
// nothing chosen (index -1) as well as a combination such as mode 0, system 0, unit 1.
int32_t TApplication_Frame_HR200::P10Code(int32_t aMode, int32_t aSystem, int32_t aUnit)
{
    for (int32_t code = 0; code < hr200units::UnitCount; ++code) {
        const TP10Choice &c = P10Choices[code];
        if (c.Mode == aMode && c.System == aSystem && c.Unit == aUnit)
            return code;
    }
    return -1;
}

// For an unknown code the result is false, but the outputs are still set, to 0, 0, 0, so the
// caller can fill the lists with valid indices in either case.
bool TApplication_Frame_HR200::P10Choice(int32_t aCode, int32_t &aMode, int32_t &aSystem, int32_t &aUnit)
{
    const bool known = aCode >= 0 && aCode < hr200units::UnitCount;
    const TP10Choice c = known ? P10Choices[aCode] : TP10Choice{0, 0, 0};
    aMode = c.Mode;
    aSystem = c.System;
    aUnit = c.Unit;
    return known;
}

int32_t TApplication_Frame_HR200::GetP10Value() const
{
    return P10Code(OperatingMode_ItemIndex(), CalculationSystem_ItemIndex(), EngineeringUnits_ItemIndex());
}

void TApplication_Frame_HR200::FillLists(int32_t aSystem, int32_t aMode, int32_t aUnit)
{
    FillModeAndUnitCombos(aSystem, CalcSystemAndEngUnitsTable(), CalculationSystem_ComboBox(),
                          EngineeringUnits_ComboBox(), aMode, QString(), FLepesTav, aUnit);
    // A unit index the new list does not have leaves no unit chosen.
    if (aUnit >= EngineeringUnits_ComboBox()->count())
        EngineeringUnits_ComboBox()->setCurrentIndex(-1);
}

void TApplication_Frame_HR200::RefreshCalcSystemAndEngUnitsCombos()
{
    const TMultiStrings *table = CalcSystemAndEngUnitsTable();
    if (!table || table->empty()) {
        TApplication_Frame::RefreshCalcSystemAndEngUnitsCombos();
        return;
    }
    TEventChangeGuard guard(FEventChangeDisabled);
    // The system goes back to 0 while mode and unit keep their indices; a list with nothing chosen
    // counts as 0.
    FillLists(0, std::max(0, OperatingMode_ItemIndex()), std::max(0, EngineeringUnits_ItemIndex()));
}

// Shows a P10 code in the lists without reporting it as an edit. The lists are filled even for an
// unknown code, because ShowHeldCode needs lists to show it in. A negative code is not held: the
// lists then stand at 0, 0, 0.
void TApplication_Frame_HR200::SetP10Value(int32_t aCode)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    int32_t mode = 0;
    int32_t system = 0;
    int32_t unit = 0;
    const bool known = P10Choice(aCode, mode, system, unit);
    FillLists(system, mode, unit);
    OperatingMode_ComboBox()->setCurrentIndex(mode);
    // Cleared before the check, so that a code held earlier cannot make RefusedOverNotRead turn
    // down choices made after a known code has arrived.
    FHeldCode = -1;
    if (!known && aCode >= 0) {
        ShowHeldCode(aCode);
        return;
    }
    StoreMertekegyseg(EngineeringUnits_ComboBox()->currentText());
    DoChangeEnUnit(GetP10Value());
}

void TApplication_Frame_HR200::ShowHeldCode(int32_t aCode)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FHeldCode = aCode;
    for (TMyBaseComboBox *combo : {OperatingMode_ComboBox(), CalculationSystem_ComboBox(), EngineeringUnits_ComboBox()})
        pagecontrols::ChooseLineOrShowHeld(combo, -1, aCode);
    // No unit of the lists' is the device's: the unit labels say so.
    StoreMertekegyseg(QStringLiteral("-"));
    // The code -1 goes out with the "-" text, since no row of P10Choices applies.
    DoChangeEnUnit(-1);
}

// Refills the unit list for the new mode or system, keeping the unit index if the new list has it.
// Going from mode 1, system 0, unit 2 (code 5) to system 1 finds no row for 1, 1, 2, so the code
// is -1.
void TApplication_Frame_HR200::ModeOrSystemChanged()
{
    FillLists(CalculationSystem_ItemIndex(), OperatingMode_ItemIndex(), std::max(0, EngineeringUnits_ItemIndex()));
    const int32_t code = GetP10Value();
    if (EngineeringUnits_ItemIndex() >= 0) {
        StoreMertekegyseg(EngineeringUnits_ComboBox()->currentText());
        DoChangeEnUnit(code);
        // Lifts the suppression for the nested call, so that its report goes out even if events
        // were disabled here.
        TEventChangeEnabler enabled(FEventChangeDisabled);
        HR200UnitChange();
    }
    DoChange(hr200::PApplication, 1, float(code));
    // System 0 holds the metric units (mbar, mmH2O, cmH2O, mH2O), so true stands for metric.
    if (const int32_t system = CalculationSystem_ItemIndex(); system >= 0)
        DoChangeCalcSystem(system == 0);
}

// Returns true when the user's choice must be dropped, after putting the lists back into a state
// that shows why. The mode, system and unit handlers call it before they compute or report a code.
bool TApplication_Frame_HR200::RefusedOverNotRead()
{
    // A choice in one list over the device's code no line has would make a code of the
    // others, which show no line: refused, the code shown again.
    const TMyBaseComboBox *lists[] = {OperatingMode_ComboBox(), CalculationSystem_ComboBox(), EngineeringUnits_ComboBox()};
    const bool heldShown = std::any_of(std::begin(lists), std::end(lists), [](const TMyBaseComboBox *aCombo) {
        return pagecontrols::ListShowsHeldWithoutLine(aCombo);
    });
    // The list just used already shows a line, but the other two still show the held code, so one
    // such list is enough to refuse.
    if (FHeldCode >= 0 && heldShown) {
        ShowHeldCode(FHeldCode);
        return true;
    }
    // A filled list always has a mode and a system; only the unit may be left unchosen.
    if (OperatingMode_ItemIndex() >= 0 && CalculationSystem_ItemIndex() >= 0)
        return false;
    for (QComboBox *combo : {static_cast<QComboBox *>(OperatingMode_ComboBox()),
                             static_cast<QComboBox *>(CalculationSystem_ComboBox()),
                             static_cast<QComboBox *>(EngineeringUnits_ComboBox())})
        pagecontrols::ShowNotRead(combo);
    return true;
}

void TApplication_Frame_HR200::HR200OperatingModeChange()
{
    if (!RefusedOverNotRead())
        ModeOrSystemChanged();
}

void TApplication_Frame_HR200::HR200CalcSystemChange()
{
    if (!RefusedOverNotRead())
        ModeOrSystemChanged();
}

void TApplication_Frame_HR200::HR200UnitChange()
{
    // An unchosen unit ends the call before the refusal check, so the lists are left as they are.
    if (EngineeringUnits_ItemIndex() < 0 || RefusedOverNotRead())
        return;
    const int32_t code = GetP10Value();
    StoreMertekegyseg(EngineeringUnits_ComboBox()->currentText());
    DoChangeEnUnit(code);
    DoChange(hr200::PApplication, 1, float(code));
}

// ---- TOutputsFrame_HR200

namespace {

TMyBaseComboBox *HR200ListCombo(QWidget *parent, const QString &aName, const QStringList &aItems)
{
    auto *combo = new TMyBaseComboBox(parent);
    combo->setObjectName(aName);
    combo->addItems(aItems);
    return combo;
}

} // namespace

TOutputsFrame_HR200::TOutputsFrame_HR200(QWidget *parent) : TOutputsFrame(parent)
{
    auto *current = new QGroupBox(tr("Current output"), this);
    auto *grid = new QGridLayout(current);
    F4mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor4mA_SpinEdit"));
    F20mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor20mA_SpinEdit"));
    FUnit00 = new QLabel(current);
    FUnit00->setObjectName(QStringLiteral("MertekegysegLabel00"));
    FUnit01 = new QLabel(current);
    FUnit01->setObjectName(QStringLiteral("MertekegysegLabel01"));
    FErrorIndicationLabel = new QLabel(tr("Error indication by the current output:"), current);
    FErrorIndication = HR200ListCombo(current, QStringLiteral("ErrorIndication_Combobox"), {tr("3.9mA"), tr("21mA")});
    grid->addWidget(new QLabel(tr("Assignment of 4 mA:"), current), 0, 0);
    grid->addWidget(F4mA, 0, 1);
    grid->addWidget(FUnit00, 0, 2);
    grid->addWidget(new QLabel(tr("Assignment of 20 mA:"), current), 1, 0);
    grid->addWidget(F20mA, 1, 1);
    grid->addWidget(FUnit01, 1, 2);
    grid->addWidget(FErrorIndicationLabel, 2, 0);
    grid->addWidget(FErrorIndication, 2, 1);
    grid->setColumnMinimumWidth(2, 50);
    grid->setColumnStretch(1, 1);
    // The labels have just been created, so they take the unit text the frame already holds
    // instead of waiting for the next change.
    ApplyMertekegyseg(GetMertekegyseg());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(current);
    layout->addStretch();

    pagecontrols::ShowsParameter(F4mA, hr200::PValueFor4mA);
    pagecontrols::ShowsParameter(F20mA, hr200::PValueFor20mA);
    pagecontrols::ShowsParameter(FErrorIndication, hr200::PErrorIndication);
    // The handlers are attached last, when the widgets they read exist and building the page can
    // no longer trigger them.
    F4mA->SetOnChange([this](QObject *) { OutputValueFor4mA_SpinEditChange(); });
    F20mA->SetOnChange([this](QObject *) { OutputValueFor20mA_SpinEditChange(); });
    connect(FErrorIndication, &QComboBox::activated, this, &TOutputsFrame_HR200::ErrorIndication_ComboboxChange);
}

// For values that are already in the unit aCode names: both codes move while the numbers stay. The
// old code has to move too, or the next change would convert from the wrong unit: after taking
// code 1, a switch to 2 must start from 1.
void TOutputsFrame_HR200::TakeMertekegysegCodeUnconverted(int32_t aCode)
{
    TEventChangeGuard off(FConversionOff);
    SetMertekegysegCode(aCode);
    SetOldMertekegysegCode(aCode);
}

void TOutputsFrame_HR200::SetErrorIndicationFieldOn(bool aOn)
{
    FErrorIndicationOn = aOn;
    FErrorIndicationLabel->setVisible(aOn);
    FErrorIndication->setVisible(aOn);
}

void TOutputsFrame_HR200::ApplyMertekegyseg(const QString &Value)
{
    FUnit00->setText(Value);
    FUnit01->setText(Value);
}

// Converts both assignments from the old unit to the new one, which relies on the old code still
// naming the unit the values are in. With 0 and 1000 mbar changed to psi, 0 stays 0 and 1000
// becomes about 14.5, so only the 20 mA value is reported.
void TOutputsFrame_HR200::ApplyMertekegysegCode(int32_t Value)
{
    if (FConversionOff)
        return;
    const int32_t old = OldMertekegysegCode();
    const float v4 = hr200units::Convert(OutputValueFor4mA(), old, Value);
    const float v20 = hr200units::Convert(OutputValueFor20mA(), old, Value);
    // Compared before the setters run, because they overwrite the values being compared.
    const bool changed4 = v4 != OutputValueFor4mA();
    const bool changed20 = v20 != OutputValueFor20mA();
    SetOutputValueFor4mA(v4);
    SetOutputValueFor20mA(v20);
    // The converted numbers must reach the parameters even when the unit change comes while events
    // are disabled; otherwise the parameters would keep numbers of the old unit.
    TEventChangeEnabler report(FEventChangeDisabled);
    if (changed4)
        DoChange(hr200::PValueFor4mA, 0, v4);
    if (changed20)
        DoChange(hr200::PValueFor20mA, 0, v20);
}

void TOutputsFrame_HR200::ApplyOutputValueFor4mA(float Value) { F4mA->SetValue(Value); }
void TOutputsFrame_HR200::ApplyOutputValueFor20mA(float Value) { F20mA->SetValue(Value); }
void TOutputsFrame_HR200::ApplyErrorIndication_ItemIndex(int32_t Value)
{
    // The value is both line index and device code: 0 is 3.9mA, 1 is 21mA. A value without a line
    // is shown as held instead of selecting a wrong line.
    pagecontrols::ChooseLineOrShowHeld(FErrorIndication, Value, Value);
}

void TOutputsFrame_HR200::OutputValueFor4mA_SpinEditChange()
{
    // A value written to the field under a guard must not be reported back as the user's edit.
    if (FEventChangeDisabled)
        return;
    // Narrowed to float once, so the stored and the reported value are identical.
    const auto value = float(F4mA->Value());
    SetOutputValueFor4mA(value);
    DoChange(hr200::PValueFor4mA, 0, value);
}

void TOutputsFrame_HR200::OutputValueFor20mA_SpinEditChange()
{
    if (FEventChangeDisabled)
        return;
    const auto value = float(F20mA->Value());
    SetOutputValueFor20mA(value);
    DoChange(hr200::PValueFor20mA, 0, value);
}

void TOutputsFrame_HR200::ErrorIndication_ComboboxChange()
{
    const int32_t index = FErrorIndication->currentIndex();
    SetErrorIndication_ItemIndex(index);
    // The second argument is 1 for a list index, as with P10, and 0 for the two float values. No
    // check for disabled events is needed first, since activated comes only from the user.
    DoChange(hr200::PErrorIndication, 1, float(index));
}

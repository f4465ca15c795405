/*
 * Builds the four programming pages of the QL_QF and LL_LF twins and turns user choices into
 * (parameter, digit, value) reports. One family flag, passed to each constructor, decides which
 * controls exist; those that LL_LF lacks stay null or hidden, and the methods that touch them
 * check for that. On the application page, mode, unit system and unit form one P10 code, so a
 * change of mode or system refills the dependent lists before anything is reported. On the other
 * pages each list reports its index and each spin box its value. Setters called from outside hold
 * a guard on the event flag while they fill controls that report.
 */
#include "QL_LLFrames.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "QL_LLParameters.h"
#include "StringHolder.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace pagecontrols;

namespace {

// The QL_QF codes' (operating mode, unit system), unit index 0 each.
constexpr int32_t QL_QFCodeCount = 4;

// DoChange takes its value as a float, so the list position is converted here. The result is -1
// when nothing is selected.
float Index(const QComboBox *aCombo) { return float(aCombo->currentIndex()); }

void SelectIndex(TMyBaseComboBox *aCombo, int32_t aIndex)
{
    ChooseLineOrShowHeld(aCombo, aIndex, aIndex);
}

// The page must already have its layout, because the group is added to it here. aForm is an
// output: each call points it at the new group's form, so rows added afterwards land in the latest
// group.
QGroupBox *FormGroup(QWidget *aPage, const QString &aCaption, QFormLayout *&aForm)
{
    auto *group = new QGroupBox(aCaption, aPage);
    aForm = new QFormLayout(group);
    aPage->layout()->addWidget(group);
    return group;
}

} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void InitQL_LLPictures() { Q_INIT_RESOURCE(devices_ql_ll_ui); }

static bool LoadQL_QFPicture(QLabel *aImage, const QString &aName)
{
    // The static local makes the resource registration run once, on the first call and before the
    // first picture is loaded. The comma expression is there only to give the call a value to
    // store.
    static const bool initialised = (InitQL_LLPictures(), true);
    Q_UNUSED(initialised);
    return LoadBitmapFromResource(aImage, aName);
}

// ================================================================ application

TApplication_Frame_QL_LL::TApplication_Frame_QL_LL(QWidget *parent, TQL_LLFamily aFamily)
    : TApplication_Frame(parent), FFamily(aFamily)
{
    setObjectName(QStringLiteral("ApplicationFrm"));
    // The three lists are one code in P10: the frame's own handlers report it.
    for (QComboBox *combo : {static_cast<QComboBox *>(OperatingMode_ComboBox()),
                             static_cast<QComboBox *>(CalculationSystem_ComboBox()),
                             static_cast<QComboBox *>(EngineeringUnits_ComboBox())})
        disconnect(combo, &QComboBox::activated, this, nullptr);
    // These connections must follow the disconnect above, which drops every handler this frame has
    // on the signal and would remove them too. QComboBox emits activated only on a user's choice,
    // so filling or selecting in code does not start these handlers.
    connect(OperatingMode_ComboBox(), &QComboBox::activated, this,
            &TApplication_Frame_QL_LL::QL_LLOperatingModeChange);
    connect(CalculationSystem_ComboBox(), &QComboBox::activated, this,
            &TApplication_Frame_QL_LL::QL_LLCalcSystemChange);
    connect(EngineeringUnits_ComboBox(), &QComboBox::activated, this, &TApplication_Frame_QL_LL::QL_LLUnitChange);
}

int32_t TApplication_Frame_QL_LL::QL_QFCode(int32_t aMode, int32_t aSystem, int32_t aUnit)
{
    // Each QL_QF mode and system pair has a single unit, so a unit index other than 0 has no code.
    // An unselected list (-1) is refused here as well.
    if (aUnit != 0 || aMode < 0 || aMode > 1 || aSystem < 0 || aSystem > 1)
        return -1;
    // Mode 1 with system 0 gives 1 * 2 + 0 = 2; SetP10Value undoes this with / 2 and % 2.
    return aMode * 2 + aSystem;
}

int32_t TApplication_Frame_QL_LL::GetP10Value() const
{
    // LL_LF has a single mode and system, so the unit's position in its list is already the whole
    // code.
    if (FFamily == TQL_LLFamily::LL_LF)
        return EngineeringUnits_ItemIndex();
    return QL_QFCode(OperatingMode_ItemIndex(), CalculationSystem_ItemIndex(), EngineeringUnits_ItemIndex());
}

int32_t TApplication_Frame_QL_LL::UnitCode() const { return GetP10Value(); }

// Rebuilds the system and unit lists for the mode and system now selected, then selects aUnit.
// Without a table the lists stay as they are.
void TApplication_Frame_QL_LL::FillLists(int32_t aUnit)
{
    const TMultiStrings *table = CalcSystemAndEngUnitsTable();
    if (!table || table->empty())
        return;
    // An empty selection is -1; it is raised to 0 so that the first mode and system are used as
    // table positions.
    const int32_t mode = std::max(0, OperatingMode_ItemIndex());
    const int32_t system = std::max(0, CalculationSystem_ItemIndex());
    FillModeAndUnitCombos(system, table, CalculationSystem_ComboBox(), EngineeringUnits_ComboBox(), mode, QString(),
                          2, 0);
    SelectIndex(EngineeringUnits_ComboBox(), aUnit);
    // LL_LF's single unit system is always selected and its list disabled.
    CalculationSystem_ComboBox()->setEnabled(CalculationSystem_ComboBox()->count() > 1);
    EngineeringUnits_ComboBox()->setEnabled(EngineeringUnits_ComboBox()->count() > 0);
}

void TApplication_Frame_QL_LL::RefreshCalcSystemAndEngUnitsCombos()
{
    const TMultiStrings *table = CalcSystemAndEngUnitsTable();
    if (!table || table->empty()) {
        // Without a table of its own the page leaves the refresh to the base frame.
        TApplication_Frame::RefreshCalcSystemAndEngUnitsCombos();
        return;
    }
    // The QL_QF unit list depends on the mode, so there is nothing to fill until one is selected.
    // LL_LF can go on without it.
    if (FFamily == TQL_LLFamily::QL_QF && OperatingMode_ItemIndex() < 0)
        return;
    TEventChangeGuard guard(FEventChangeDisabled);
    // Clearing the selection makes FillLists fall back to system 0, so a refresh starts from the
    // first system and its first unit whatever was selected before.
    CalculationSystem_ComboBox()->setCurrentIndex(-1);
    FillLists(0);
}

// The mode and system must be selected before CalcSystemChanged runs, because the refill reads
// them from the lists. Even a QL_QF code outside 0 to 3 goes through that refill, with the old
// selections and unit 0.
void TApplication_Frame_QL_LL::SetP10Value(int32_t aCode)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    int32_t unit = 0;
    if (FFamily == TQL_LLFamily::QL_QF) {
        if (aCode >= 0 && aCode < QL_QFCodeCount) {
            // Code 3 gives mode 3 / 2 = 1 and system 3 % 2 = 1; code 1 gives mode 0 and system 1.
            OperatingMode_ComboBox()->setCurrentIndex(aCode / 2);
            CalculationSystem_ComboBox()->setCurrentIndex(aCode % 2);
        }
    } else {
        unit = aCode;
    }
    CalcSystemChanged(unit);
}

// Shared by the user's mode and system changes and by SetP10Value. The order matters: the lists
// are refilled first, since the unit text and the code are both read from them, and the unit
// system is announced last.
void TApplication_Frame_QL_LL::CalcSystemChanged(int32_t aUnit)
{
    FillLists(aUnit);
    if (EngineeringUnits_ItemIndex() >= 0) {
        StoreMertekegyseg(EngineeringUnits_ComboBox()->currentText());
        DoChangeEnUnit(UnitCode());
        // The enabler is scoped to this block, so it covers the nested unit change and is gone
        // before the reports below, which run under the caller's event state.
        TEventChangeEnabler enabled(FEventChangeDisabled);
        QL_LLUnitChange();
    }
    if (FFamily == TQL_LLFamily::QL_QF)
        DoChange(ql_ll::PApplication, 1, float(UnitCode()));
    // System index 0 is the metric one and is passed on as true.
    if (const int32_t system = CalculationSystem_ItemIndex(); system >= 0)
        DoChangeCalcSystem(system == 0);
}

void TApplication_Frame_QL_LL::QL_LLOperatingModeChange()
{
    // LL_LF has no mode to choose, so the call does nothing there. For QL_QF the unit restarts at
    // 0, the only index that has a code.
    if (FFamily == TQL_LLFamily::QL_QF)
        CalcSystemChanged(0);
}

void TApplication_Frame_QL_LL::QL_LLCalcSystemChange() { CalcSystemChanged(0); }

void TApplication_Frame_QL_LL::QL_LLUnitChange()
{
    // With no unit selected there is neither a text to store nor a code to report.
    if (EngineeringUnits_ItemIndex() < 0)
        return;
    // The unit text is stored before the change is announced, so code that reacts to the
    // announcement can already read the new unit.
    StoreMertekegyseg(EngineeringUnits_ComboBox()->currentText());
    DoChangeEnUnit(UnitCode());
    DoChange(ql_ll::PApplication, 1, float(UnitCode()));
}

// ================================================================ outputs

TOutputsFrame_QL_LL::TOutputsFrame_QL_LL(QWidget *parent, TQL_LLFamily aFamily) : TOstOutputsFrame(parent)
{
    setObjectName(QStringLiteral("OutputsFrm"));
    // The layout has to exist before FormGroup is called, which adds its group to the page's
    // layout.
    auto *layout = new QVBoxLayout(this);
    QFormLayout *form = nullptr;
    QGroupBox *group = FormGroup(this, tr("Current output"), form);
    const bool ql = aFamily == TQL_LLFamily::QL_QF;
    OutputValueFor4mA_SpinEdit = Spin(group, "OutputValueFor4mA_SpinEdit", true);
    OutputValueFor20mA_SpinEdit = Spin(group, "OutputValueFor20mA_SpinEdit", true);
    Unit4mALabel = UnitLabel(group, "Unit4mALabel", GetMertekegyseg());
    Unit20mALabel = UnitLabel(group, "Unit20mALabel", GetMertekegyseg());
    MarkAsEngineeringUnit(Unit4mALabel);
    MarkAsEngineeringUnit(Unit20mALabel);
    ErrorIndication_Combobox = Combo(group, "ErrorIndication_Combobox", {tr("3.8mA"), tr("22mA")});
    form->addRow(ql ? tr("Assignment of 4 mA (P00):") : tr("Assignment of 4 mA:"),
                 WithUnit(group, OutputValueFor4mA_SpinEdit, Unit4mALabel));
    form->addRow(ql ? tr("Assignment of 20 mA (P01):") : tr("Assignment of 20 mA:"),
                 WithUnit(group, OutputValueFor20mA_SpinEdit, Unit20mALabel));
    form->addRow(tr("Error indication by the current output:"), ErrorIndication_Combobox);
    layout->addStretch(1);

    ConnectCurrentOutput(ql_ll::PValueFor4mA, ql_ll::PValueFor20mA, ql_ll::PErrorIndication);
}

// ================================================================ measurement configuration

TMeasureConfigFrame_QL_LL::TMeasureConfigFrame_QL_LL(QWidget *parent, TQL_LLFamily aFamily)
    : TMeasureConfigFrame(parent)
{
    setObjectName(QStringLiteral("MeasureConfigFrm"));
    auto *layout = new QVBoxLayout(this);
    QFormLayout *form = nullptr;
    QGroupBox *display = FormGroup(this, tr("Display"), form);
    Kijelzes_ComboBox = Combo(display, "Kijelzes_ComboBox", {Mertekegyseg(), QStringLiteral("%")});
    form->addRow(tr("Displayed value"), Kijelzes_ComboBox);
    const bool ql = aFamily == TQL_LLFamily::QL_QF;
    // Rounding exists for QL_QF only; for LL_LF the pointer stays null, which the getter, the
    // setter and the connection below test.
    if (ql) {
        Rounding_ComboBox = Combo(display, "Rounding_ComboBox", {tr("Off"), tr("On")});
        form->addRow(tr("Rounding"), Rounding_ComboBox);
    }
    if (ql) {
        // The QL_QF shows what the offset does in a picture beside the value.
        OffsetGroup = new QGroupBox(tr("Zero point correction and offset"), this);
        auto *row = new QHBoxLayout(OffsetGroup);
        // The form is created without a parent because the row layout takes it over. From here on
        // form means this inner layout, so the P7 row below is added the same way for both
        // families.
        form = new QFormLayout;
        row->addLayout(form, 1);
        Diagram = new QLabel(OffsetGroup);
        Diagram->setObjectName(QStringLiteral("Diagram"));
        Diagram->setAlignment(Qt::AlignCenter);
        LoadQL_QFPicture(Diagram, QStringLiteral("QL_QFOffsetDiagram"));
        row->addWidget(Diagram);
        layout->addWidget(OffsetGroup);
    } else {
        OffsetGroup = FormGroup(this, tr("Offset of characteristic"), form);
    }
    P7_SpinEdit = Spin(OffsetGroup, "P7_SpinEdit", true);
    P7_SpinEdit->SetDecimal(3);
    QLabel *unit = UnitLabel(OffsetGroup, "P7UnitLabel", Mertekegyseg());
    MarkAsEngineeringUnit(unit);
    form->addRow(tr("Value (P7):"), WithUnit(OffsetGroup, P7_SpinEdit, unit));
    layout->addStretch(1);

    pagecontrols::ShowsParameter(Kijelzes_ComboBox, ql_ll::PDisplayAndFiltering);
    pagecontrols::ShowsParameter(Rounding_ComboBox, ql_ll::PDisplayAndFiltering);
    pagecontrols::ShowsParameter(P7_SpinEdit, ql_ll::POffset);
    // The choice is remembered as well as reported, because ApplyMertekegyseg rebuilds this list
    // and needs the index to restore it. Choosing "%" reports 1 in digit 4.
    connect(Kijelzes_ComboBox, &QComboBox::activated, this, [this] {
        DoChange(ql_ll::PDisplayAndFiltering, 4, Index(Kijelzes_ComboBox));
        FKijelzesIndex = Kijelzes_ComboBox->currentIndex();
    });
    if (Rounding_ComboBox)
        connect(Rounding_ComboBox, &QComboBox::activated, this,
                [this] { DoChange(ql_ll::PDisplayAndFiltering, 1, Index(Rounding_ComboBox)); });
    // The offset is reported as the box's own value with digit 0, unlike the lists, which report
    // an index under a digit of P11.
    P7_SpinEdit->SetOnChange([this](QObject *) { DoChange(ql_ll::POffset, 0, float(P7_SpinEdit->Value())); });
}

int32_t TMeasureConfigFrame_QL_LL::GetKijelzes() const { return Kijelzes_ComboBox->currentIndex(); }

void TMeasureConfigFrame_QL_LL::SetKijelzes(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    SelectIndex(Kijelzes_ComboBox, Value);
    FKijelzesIndex = Value;
}

int32_t TMeasureConfigFrame_QL_LL::GetRounding_ItemIndex() const
{
    // -1 stands both for no selection and for LL_LF, which has no rounding list.
    return Rounding_ComboBox ? Rounding_ComboBox->currentIndex() : -1;
}

void TMeasureConfigFrame_QL_LL::SetRounding_ItemIndex(int32_t Value)
{
    if (Rounding_ComboBox)
        SelectIndex(Rounding_ComboBox, Value);
}

float TMeasureConfigFrame_QL_LL::GetP7_Value() const { return float(P7_SpinEdit->Value()); }

void TMeasureConfigFrame_QL_LL::SetP7_Value(float Value)
{
    // The box's change handler reports P7, so the guard is set before the value is put in, to keep
    // a loaded value from being reported as a user's edit.
    TEventChangeGuard guard(FEventChangeDisabled);
    P7_SpinEdit->SetValue(Value);
}

void TMeasureConfigFrame_QL_LL::ApplyMertekegyseg(const QString &Value)
{
    // The first line carries the unit's name, so a new unit means a new list. Clearing loses the
    // selection, and the remembered index brings it back: with index 1, "%" stays selected when
    // the unit goes from "m" to "ft".
    Kijelzes_ComboBox->clear();
    Kijelzes_ComboBox->addItems({Value, QStringLiteral("%")});
    SelectIndex(Kijelzes_ComboBox, FKijelzesIndex);
}

// ================================================================ optimisation

TMeasureOptimalizeFrame_QL_LL::TMeasureOptimalizeFrame_QL_LL(QWidget *parent, TQL_LLFamily aFamily)
    : TMeasureOptimalizeFrame(parent), FFamily(aFamily)
{
    setObjectName(QStringLiteral("MeasureOptimalizeFrm"));
    auto *layout = new QVBoxLayout(this);
    const bool ql = aFamily == TQL_LLFamily::QL_QF;
    QFormLayout *form = nullptr;
    DampingGroup = FormGroup(this, tr("Damping"), form);
    Damping_ComboBox =
        Combo(DampingGroup, "Damping_ComboBox", {tr("3 sec"), tr("5 sec"), tr("10 sec"), tr("20 sec")});
    form->addRow(tr("Damping time"), Damping_ComboBox);
    NoiseGroup = FormGroup(this, ql ? tr("Noise suppression") : tr("Noise supression"), form);
    Noise_ComboBox = Combo(NoiseGroup, "Noise_ComboBox", {tr("50 Hz"), tr("60 Hz")});
    form->addRow(tr("Noise suppression"), Noise_ComboBox);
    // The density group and its controls are created for QL_QF only, so the methods below test the
    // pointers before using them.
    if (ql) {
        DensityGroup = FormGroup(this, tr("Density"), form);
        SpecificGravity_SpinEdit = Spin(DensityGroup, "SpecificGravity_SpinEdit", true);
        SpecificGravityUnitLabel = UnitLabel(DensityGroup, "SpecificGravityUnitLabel", QStringLiteral("kg/dm3"));
        form->addRow(tr("Specific gravity:"),
                     WithUnit(DensityGroup, SpecificGravity_SpinEdit, SpecificGravityUnitLabel));
        Gravity_SpinEdit = Spin(DensityGroup, "Gravity_SpinEdit", true);
        GravityUnitLabel = UnitLabel(DensityGroup, "GravityUnitLabel", QStringLiteral("m"));
        // The unit label and "/s2" read as one unit ("m/s2").
        auto *gravityRow = new QWidget(DensityGroup);
        auto *row = new QHBoxLayout(gravityRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(Gravity_SpinEdit);
        row->addSpacing(4);
        GravityUnitLabel->setMinimumWidth(0); // "/s2" follows the unit without a gap
        row->addWidget(GravityUnitLabel);
        row->addWidget(new QLabel(QStringLiteral("/s2"), gravityRow));
        row->addStretch(1);
        form->addRow(tr("Gravitational acceleration"), gravityRow);
        SpecificGravity_SpinEdit->SetOnChange(
            [this](QObject *) { DoChange(ql_ll::PSpecificGravity, 0, float(SpecificGravity_SpinEdit->Value())); });
        Gravity_SpinEdit->SetOnChange(
            [this](QObject *) { DoChange(ql_ll::PGravitationalAcceleration, 0, float(Gravity_SpinEdit->Value())); });
    } else {
        // The LL_LF has no damping setting: hidden, disabled and not loaded.
        DampingGroup->hide();
        Damping_ComboBox->setEnabled(false);
    }
    layout->addStretch(1);
    using pagecontrols::ShowsParameter;
    ShowsParameter(Damping_ComboBox, ql_ll::PDisplayAndFiltering);
    ShowsParameter(Noise_ComboBox, ql_ll::PDisplayAndFiltering);
    ShowsParameter(SpecificGravity_SpinEdit, ql_ll::PSpecificGravity);
    ShowsParameter(Gravity_SpinEdit, ql_ll::PGravitationalAcceleration);
    // The reported value is the position in the list, not the seconds: "10 sec" is sent as 2 in
    // digit 2 of P11.
    connect(Damping_ComboBox, &QComboBox::activated, this,
            [this] { DoChange(ql_ll::PDisplayAndFiltering, 2, Index(Damping_ComboBox)); });
    connect(Noise_ComboBox, &QComboBox::activated, this,
            [this] { DoChange(ql_ll::PDisplayAndFiltering, 3, Index(Noise_ComboBox)); });
}

int32_t TMeasureOptimalizeFrame_QL_LL::GetZajElnyomasMod() const { return Noise_ComboBox->currentIndex(); }

void TMeasureOptimalizeFrame_QL_LL::SetZajElnyomasMod(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    SelectIndex(Noise_ComboBox, Value);
}

float TMeasureOptimalizeFrame_QL_LL::GetVelocityGravity() const
{
    // LL_LF has no gravity box and gets 0, so a zero here does not prove that a zero was entered.
    return Gravity_SpinEdit ? float(Gravity_SpinEdit->Value()) : 0.0f;
}

void TMeasureOptimalizeFrame_QL_LL::SetVelocityGravity(float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    if (Gravity_SpinEdit)
        Gravity_SpinEdit->SetValue(Value);
}

void TMeasureOptimalizeFrame_QL_LL::ApplyCalcSystemType(int32_t Value)
{
    // Only the length part of the unit changes, since "/s2" is a fixed label beside it. 0 means
    // metric, any other value shows "ft", and the number in the box is not converted.
    if (GravityUnitLabel)
        GravityUnitLabel->setText(Value == 0 ? QStringLiteral("m") : QStringLiteral("ft"));
}

void TMeasureOptimalizeFrame_QL_LL::ApplySpecificGravity(float Value)
{
    if (SpecificGravity_SpinEdit)
        SpecificGravity_SpinEdit->SetValue(Value);
}

void TMeasureOptimalizeFrame_QL_LL::ApplySpecificGravityUnit(const QString &Value)
{
    if (SpecificGravityUnitLabel)
        SpecificGravityUnitLabel->setText(Value);
}

void TMeasureOptimalizeFrame_QL_LL::ApplyDampingTime(int32_t Value)
{
    // The LL_LF damping list exists but is hidden, so a loaded damping value is ignored there.
    if (FFamily == TQL_LLFamily::QL_QF)
        SelectIndex(Damping_ComboBox, Value);
}

/*
 * Builds the NL members' settings pages, ties their controls to device parameters, and holds the
 * unit tables and version formatting that go with them. A user's change runs from a control's
 * handler to DoChange with the parameter, a digit position and the value; a device value comes in
 * through the setters, which on the outputs pages hold a guard so that the fill is not reported as
 * an edit. Some choices also enable or disable neighbouring controls, and those rules run for
 * edits and fills alike. Mode numbers link the tables to the unit selection, so the two have to
 * change together.
 */
#include "NLxxxFrames.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NLxxxParameters.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "StringHolder.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace pagecontrols;

// What goes to the device is the position of the line, not its text. The index is -1 when no line
// is chosen, so this is called from the activated handlers, where the user has just picked one.
float ComboValue(const QComboBox *aCombo) { return float(aCombo->currentIndex()); }

} // namespace

// ================================================================ measurement configuration

TMeasureConfigFrame_NLx00::TMeasureConfigFrame_NLx00(QWidget *parent) : TModeUnitConfigFrame(parent)
{
    setObjectName(QStringLiteral("MeasureConfigFrm"));
    FTemperature = Combo(this, "TemperatureMod_Combobox", {tr("Celsius"), tr("Fahrenheit")});
    FRounding = NLRoundingCombo(this);
    // FMode and FUnit come from the base frame and must exist by now; only the other two boxes in
    // this column are made here.
    QWidget *left = GroupColumn(this, {{tr("Measurement mode"), FMode},
                                       {tr("Engineering units"), FUnit},
                                       {tr("Temperature unit"), FTemperature},
                                       {tr("Rounding"), FRounding}});
    auto *offsets = new QGroupBox(tr("Offsets"), this);
    auto *form = new QFormLayout(offsets);
    FP4 = AddLengthRow(form, tr("Level offset (P4)"), "P4_SpinEdit",
                       tr("Zero point distance from the tank bottom (H) (Zero offset of the unit)"));
    FP5 = AddLengthRow(form, tr("Distance offset (P5)"), "P5_SpinEdit",
                       tr("Zero point distance from the high-end position of the float (Zero offset within the "
                          "range)"));
    TwoColumns(this, left, {offsets});

    // Qt emits activated only when the user picks a line, not when code sets the index, so filling
    // these boxes from the device does not run the handlers.
    connect(FTemperature, &QComboBox::activated, this, &TMeasureConfigFrame_NLx00::TemperatureMod_ComboboxChange);
    connect(FRounding, &QComboBox::activated, this, &TMeasureConfigFrame_NLx00::Rounding_ComboboxChange);
    pagecontrols::ShowsParameter(FTemperature, nlxxx::PTemperatureModeAndUnit);
    pagecontrols::ShowsParameter(FRounding, nlxxx::PRounding);
    pagecontrols::ShowsParameter(FP4, nlxxx::PLevelOffset);
    pagecontrols::ShowsParameter(FP5, nlxxx::PDistanceOffset);
    // Digit position 0 goes with a number that takes up the whole parameter; the boxes that hold
    // one digit of a parameter pass 1 or higher.
    FP4->SetOnChange([this](QObject *) { DoChange(nlxxx::PLevelOffset, 0, float(FP4->Value())); });
    FP5->SetOnChange([this](QObject *) { DoChange(nlxxx::PDistanceOffset, 0, float(FP5->Value())); });
}

int32_t TMeasureConfigFrame_NLx00::TemperatureMode_ItemIndex() const { return FTemperature->currentIndex(); }
void TMeasureConfigFrame_NLx00::SetTemperatureMode_ItemIndex(int32_t Value) { SetCombo(FTemperature, Value); }
int32_t TMeasureConfigFrame_NLx00::Rounding_ItemIndex() const { return FRounding->currentIndex(); }
void TMeasureConfigFrame_NLx00::SetRounding_ItemIndex(int32_t Value) { SetCombo(FRounding, Value); }
float TMeasureConfigFrame_NLx00::P4_Value() const { return float(FP4->Value()); }
void TMeasureConfigFrame_NLx00::SetP4_Value(float Value) { SetSpin(FP4, Value); }
float TMeasureConfigFrame_NLx00::P5_Value() const { return float(FP5->Value()); }
void TMeasureConfigFrame_NLx00::SetP5_Value(float Value) { SetSpin(FP5, Value); }

void TMeasureConfigFrame_NLx00::TemperatureMod_ComboboxChange()
{
    DoChange(nlxxx::PTemperatureModeAndUnit, 1, ComboValue(FTemperature));
}
void TMeasureConfigFrame_NLx00::Rounding_ComboboxChange() { DoChange(nlxxx::PRounding, 1, ComboValue(FRounding)); }

TMyBaseComboBox *NLRoundingCombo(QWidget *aParent)
{
    // The device value is the index, not the rounding number shown: choosing "10" sends 3, and a
    // device value of 5 selects "50". Inserting or reordering lines would change what existing
    // settings mean.
    return Combo(aParent, "Rounding_Combobox",
                 {QObject::tr("No rounding"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"),
                  QStringLiteral("20"), QStringLiteral("50")});
}

// ================================================================ outputs

TOutputsFrame_NLx00::TOutputsFrame_NLx00(QWidget *parent) : TOstOutputsFrame(parent)
{
    setObjectName(QStringLiteral("OutputsFrm"));
    auto *layout = new QVBoxLayout(this);
    FCurrentGroup = new QGroupBox(tr("Current output"), this);
    FCurrentGroup->setObjectName(QStringLiteral("CurrentOutputGroupBox"));
    auto *form = new QFormLayout(FCurrentGroup);
    FixOutputCurrentValue_SpinEdit = Spin(FCurrentGroup, "FixOutputCurrentValue_SpinEdit", true);
    OutputValueFor4mA_SpinEdit = Spin(FCurrentGroup, "OutputValueFor4mA_SpinEdit", true);
    OutputValueFor20mA_SpinEdit = Spin(FCurrentGroup, "OutputValueFor20mA_SpinEdit", true);
    ErrorIndication_Combobox = Combo(FCurrentGroup, "ErrorIndication_Combobox",
                                       {tr("Hold - last measured value"), tr("3.8mA"), tr("22mA")});
    Unit4mALabel = UnitLabel(FCurrentGroup, "Unit4mALabel", GetMertekegyseg());
    Unit20mALabel = UnitLabel(FCurrentGroup, "Unit20mALabel", GetMertekegyseg());
    QLabel *currentUnit = UnitLabel(FCurrentGroup, "UnitmALabel", QStringLiteral("mA"));
    shownvalue::ShowsNoDeviceValue(currentUnit, QStringLiteral("the fixed output current (P8) is always in mA"));
    form->addRow(tr("Fix output current (P8)"), WithUnit(FCurrentGroup, FixOutputCurrentValue_SpinEdit, currentUnit));
    form->addRow(tr("Assignment of 4 mA (P10)"), WithUnit(FCurrentGroup, OutputValueFor4mA_SpinEdit, Unit4mALabel));
    form->addRow(tr("Assignment of 20 mA (P11)"),
                 WithUnit(FCurrentGroup, OutputValueFor20mA_SpinEdit, Unit20mALabel));
    form->addRow(tr("Error indication by the current output:"), ErrorIndication_Combobox);
    layout->addWidget(FCurrentGroup);
    // The stretch stays the last item of the layout; TOutputsFrame_NL700 counts on that when it
    // inserts its relay group one place before the end.
    layout->addStretch(1);

    pagecontrols::ShowsParameter(FixOutputCurrentValue_SpinEdit, nlxxx::PFixOutputCurrent);
    // The assignments are in the unit of the measurement mode the device gave.
    shownvalue::AlsoFollows(Unit4mALabel, nlxxx::PMeasurementMode);
    shownvalue::AlsoFollows(Unit20mALabel, nlxxx::PMeasurementMode);
    // The value-changed handler can also run when code writes the box. SetFixOutputCurrent
    // therefore holds the FFilling guard while it writes, and the Reporting() test keeps that fill
    // from going out as a user's change.
    FixOutputCurrentValue_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(nlxxx::PFixOutputCurrent, 0, float(FixOutputCurrentValue_SpinEdit->Value()));
    });
    // Comes after the boxes for both assignments and the error indication have been created, as it
    // connects them to their parameters.
    ConnectCurrentOutput(nlxxx::PValueFor4mA, nlxxx::PValueFor20mA, nlxxx::PCurrentOutputModes);
}

float TOutputsFrame_NLx00::FixOutputCurrent() const { return float(FixOutputCurrentValue_SpinEdit->Value()); }

void TOutputsFrame_NLx00::SetFixOutputCurrent(float Value)
{
    // The guard lasts to the end of the function, so the handler that SetValue triggers still sees
    // the page as being filled.
    TEventChangeGuard guard(FFilling);
    FixOutputCurrentValue_SpinEdit->SetValue(Value);
}

// ---- NL700: generator and relay

TOutputsFrame_NL700::TOutputsFrame_NL700(QWidget *parent) : TOutputsFrame_NLx00(parent)
{
    // Relies on the base constructor having given the current group a QFormLayout. The cast is
    // unchecked, so changing the layout type there means changing it here. The same holds for the
    // QVBoxLayout of the page further down.
    auto *currentForm = static_cast<QFormLayout *>(CurrentGroup()->layout());
    CurrentGeneratorMode_ComboBox =
        Combo(CurrentGroup(), "CurrentGeneratorMode_ComboBox", {tr("Automatic"), tr("Manual")});
    currentForm->insertRow(0, tr("Current generator mode:"), CurrentGeneratorMode_ComboBox);

    RelayGroupBox = new QGroupBox(tr("Relay output"), this);
    RelayGroupBox->setObjectName(QStringLiteral("RelayGroupBox"));
    auto *relayForm = new QFormLayout(RelayGroupBox);
    RelayMode_ComboBox = Combo(RelayGroupBox, "RelayMode_ComboBox", {tr("Off"), tr("Primary Value")});
    RelayFunction_ComboBox =
        Combo(RelayGroupBox, "RelayFunction_ComboBox", {tr("Hysteresis"), tr("Window comparator")});
    RelayInverted_ComboBox =
        Combo(RelayGroupBox, "RelayInverted_ComboBox", {tr("Relay not inverted"), tr("Relay inverted")});
    RelayEN_SpinEdit = Spin(RelayGroupBox, "RelayEN_SpinEdit", true);
    RelayDEN_SpinEdit = Spin(RelayGroupBox, "RelayDEN_SpinEdit", true);
    RelayDelay_SpinEdit = Spin(RelayGroupBox, "RelayDelay_SpinEdit", false);
    RelayENUnitLabel = UnitLabel(RelayGroupBox, "RelayENUnitLabel", GetMertekegyseg());
    RelayDENUnitLabel = UnitLabel(RelayGroupBox, "RelayDENUnitLabel", GetMertekegyseg());
    relayForm->addRow(tr("Relay mode:"), RelayMode_ComboBox);
    relayForm->addRow(tr("Relay function:"), RelayFunction_ComboBox);
    relayForm->addRow(tr("Relay inverted:"), RelayInverted_ComboBox);
    relayForm->addRow(tr("Energised value (EN):"), WithUnit(RelayGroupBox, RelayEN_SpinEdit, RelayENUnitLabel));
    relayForm->addRow(tr("De-Energised value (DEN):"), WithUnit(RelayGroupBox, RelayDEN_SpinEdit, RelayDENUnitLabel));
    QLabel *seconds = UnitLabel(RelayGroupBox, "UnitSecLabel", QStringLiteral("sec"));
    shownvalue::ShowsNoDeviceValue(seconds, QStringLiteral("the relay delay is always in seconds"));
    relayForm->addRow(tr("Relay delay time:"), WithUnit(RelayGroupBox, RelayDelay_SpinEdit, seconds));
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The base leaves two items, the current group and the stretch, so the index is 1: the relay
    // group goes between them and the stretch keeps both groups at the top.
    layout->insertWidget(layout->count() - 1, RelayGroupBox);

    // The three boxes show digits of one parameter: the mode is digit 1, the function digit 2 and
    // the inversion digit 3. Each handler below sends only its own digit, so choosing "Window
    // comparator" sends 1 for digit 2.
    for (QWidget *control : {static_cast<QWidget *>(RelayMode_ComboBox), static_cast<QWidget *>(RelayFunction_ComboBox),
                             static_cast<QWidget *>(RelayInverted_ComboBox)})
        pagecontrols::ShowsParameter(control, nlxxx::PRelayModeFunctionInversion);
    // This parameter is shared with the current output wiring of the base class, which is given
    // the same number; the generator mode takes digit 2 of it.
    pagecontrols::ShowsParameter(CurrentGeneratorMode_ComboBox, nlxxx::PCurrentOutputModes);
    pagecontrols::ShowsParameter(RelayEN_SpinEdit, nlxxx::PRelayEnergisedValue);
    pagecontrols::ShowsParameter(RelayDEN_SpinEdit, nlxxx::PRelayDeEnergisedValue);
    pagecontrols::ShowsParameter(RelayDelay_SpinEdit, nlxxx::PRelayDelayTime);
    // The enabling rule runs before the Reporting() test, so the page follows the choice even when
    // nothing is sent. Since activated stays silent on a programmed change, the setters below call
    // the same rules themselves.
    connect(CurrentGeneratorMode_ComboBox, &QComboBox::activated, this, [this] {
        ApplyGeneratorRule(CurrentGeneratorMode_ComboBox->currentIndex());
        if (Reporting())
            DoChange(nlxxx::PCurrentOutputModes, 2, ComboValue(CurrentGeneratorMode_ComboBox));
    });
    connect(RelayMode_ComboBox, &QComboBox::activated, this, [this] {
        ApplyRelayModeRule(RelayMode_ComboBox->currentIndex());
        if (Reporting())
            DoChange(nlxxx::PRelayModeFunctionInversion, 1, ComboValue(RelayMode_ComboBox));
    });
    connect(RelayFunction_ComboBox, &QComboBox::activated, this, [this] {
        ApplyRelayFunctionRule(RelayFunction_ComboBox->currentIndex());
        if (Reporting())
            DoChange(nlxxx::PRelayModeFunctionInversion, 2, ComboValue(RelayFunction_ComboBox));
    });
    connect(RelayInverted_ComboBox, &QComboBox::activated, this, [this] {
        if (Reporting())
            DoChange(nlxxx::PRelayModeFunctionInversion, 3, ComboValue(RelayInverted_ComboBox));
    });
    RelayEN_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(nlxxx::PRelayEnergisedValue, 0, float(RelayEN_SpinEdit->Value()));
    });
    RelayDEN_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(nlxxx::PRelayDeEnergisedValue, 0, float(RelayDEN_SpinEdit->Value()));
    });
    // The delay is a whole number of seconds, hence IntegerValue; it is turned into a float only
    // because DoChange carries its values that way.
    RelayDelay_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(nlxxx::PRelayDelayTime, 0, float(RelayDelay_SpinEdit->IntegerValue()));
    });
}

// The switching values are in the same unit as the 4 mA and 20 mA assignments, so one call
// relabels both groups. The delay keeps its fixed seconds label.
void TOutputsFrame_NL700::ApplyMertekegyseg(const QString &aUnit)
{
    TOutputsFrame_NLx00::ApplyMertekegyseg(aUnit);
    RelayENUnitLabel->setText(aUnit);
    RelayDENUnitLabel->setText(aUnit);
}

// In automatic mode (0) the current follows the measured value, so the two assignments can be
// edited and the fixed current cannot; manual mode (1) is the reverse. A value outside 0 and 1
// leaves the boxes as they were.
void TOutputsFrame_NL700::ApplyGeneratorRule(int32_t aMode)
{
    if (aMode != 0 && aMode != 1)
        return;
    const bool automatic = aMode == 0;
    OutputValueFor4mA_SpinEdit->setEnabled(automatic);
    OutputValueFor20mA_SpinEdit->setEnabled(automatic);
    FixOutputCurrentValue_SpinEdit->setEnabled(!automatic);
}

// Mode 0 locks the five other relay controls. Mode 1 frees the inversion and function boxes and
// leaves the two levels and the delay to the function rule, because they depend on the function
// chosen. Other modes change nothing.
void TOutputsFrame_NL700::ApplyRelayModeRule(int32_t aMode)
{
    if (aMode == 0) {
        for (QWidget *control : std::initializer_list<QWidget *>{RelayInverted_ComboBox, RelayFunction_ComboBox,
                                                                 RelayEN_SpinEdit, RelayDEN_SpinEdit,
                                                                 RelayDelay_SpinEdit})
            control->setEnabled(false);
    } else if (aMode == 1) {
        RelayInverted_ComboBox->setEnabled(true);
        RelayFunction_ComboBox->setEnabled(true);
        // With no function chosen the index is -1, the function rule returns at once, and the
        // levels and the delay keep their present state until a function is set.
        ApplyRelayFunctionRule(RelayFunction_ComboBox->currentIndex());
    }
}

void TOutputsFrame_NL700::ApplyRelayFunctionRule(int32_t aFunction)
{
    if (aFunction < 0 || aFunction > 3)
        return;
    const bool levels = aFunction <= 1;
    RelayEN_SpinEdit->setEnabled(levels);
    RelayDEN_SpinEdit->setEnabled(levels);
    RelayDelay_SpinEdit->setEnabled(true);
}

int32_t TOutputsFrame_NL700::CurrentGeneratorMode_ItemIndex() const
{
    return CurrentGeneratorMode_ComboBox->currentIndex();
}

// The rule gets Value itself instead of the box's index, because a value without a line of its
// own, such as 7, need not show up as that index. The other two setters with a rule do the same.
void TOutputsFrame_NL700::SetCurrentGeneratorMode_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(CurrentGeneratorMode_ComboBox, Value, Value);
    ApplyGeneratorRule(Value);
}

int32_t TOutputsFrame_NL700::RelayMukodesiMod_ItemIndex() const { return RelayMode_ComboBox->currentIndex(); }

// The mode rule reads the current line of the function box, so the levels follow whatever function
// the page shows at this moment; a later SetRelayFunction_ItemIndex applies its own rule again.
void TOutputsFrame_NL700::SetRelayMukodesiMod_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(RelayMode_ComboBox, Value, Value);
    ApplyRelayModeRule(Value);
}

int32_t TOutputsFrame_NL700::RelayFunction_ItemIndex() const { return RelayFunction_ComboBox->currentIndex(); }

void TOutputsFrame_NL700::SetRelayFunction_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(RelayFunction_ComboBox, Value, Value);
    ApplyRelayFunctionRule(Value);
}

int32_t TOutputsFrame_NL700::RelayInvertalas_ItemIndex() const { return RelayInverted_ComboBox->currentIndex(); }

// No other control depends on the inversion, so there is no rule to apply after the fill.
void TOutputsFrame_NL700::SetRelayInvertalas_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(RelayInverted_ComboBox, Value, Value);
}

float TOutputsFrame_NL700::RelayMeghuzasiErtek() const { return float(RelayEN_SpinEdit->Value()); }

void TOutputsFrame_NL700::SetRelayMeghuzasiErtek(float Value)
{
    TEventChangeGuard guard(FFilling);
    RelayEN_SpinEdit->SetValue(Value);
}

float TOutputsFrame_NL700::RelayElengedesiErtek() const { return float(RelayDEN_SpinEdit->Value()); }

void TOutputsFrame_NL700::SetRelayElengedesiErtek(float Value)
{
    TEventChangeGuard guard(FFilling);
    RelayDEN_SpinEdit->SetValue(Value);
}

int32_t TOutputsFrame_NL700::RelayKesleltetesiErtek() const { return RelayDelay_SpinEdit->IntegerValue(); }

void TOutputsFrame_NL700::SetRelayKesleltetesiErtek(int32_t Value)
{
    TEventChangeGuard guard(FFilling);
    RelayDelay_SpinEdit->SetValue(Value);
}

// ================================================================ optimisation

TMeasureOptimalizeFrame_NLx00::TMeasureOptimalizeFrame_NLx00(QWidget *parent, const QString &aGravityCaption)
    : TMeasureOptimalizeFrame(parent)
{
    setObjectName(QStringLiteral("MeasureOptimalizeFrm"));
    auto *layout = new QVBoxLayout(this);
    auto *damping = new QGroupBox(tr("Damping"), this);
    // The damping group is left empty here: each derived constructor adds its own control through
    // DampingForm(), a number box or a list.
    FDampingForm = new QFormLayout(damping);
    layout->addWidget(damping);
    // An empty caption selects the standard group title, which is how members without a caption of
    // their own call this constructor.
    auto *gravity = new QGroupBox(aGravityCaption.isEmpty() ? tr("Specific gravity") : aGravityCaption, this);
    auto *form = new QFormLayout(gravity);
    SpecificGravity_SpinEdit = Spin(gravity, "SpecificGravity_SpinEdit", true);
    // The unit shown here is only a starting text; ApplySpecificGravityUnit replaces it.
    SpecificGravityUnitLabel = UnitLabel(gravity, "SpecificGravityUnitLabel", QStringLiteral("kg/dm3"));
    form->addRow(tr("Specific gravity:"), WithUnit(gravity, SpecificGravity_SpinEdit, SpecificGravityUnitLabel));
    layout->addWidget(gravity);
    layout->addStretch(1);
    pagecontrols::ShowsParameter(SpecificGravity_SpinEdit, nlxxx::PSpecificGravity);
    SpecificGravity_SpinEdit->SetOnChange(
        [this](QObject *) { DoChange(nlxxx::PSpecificGravity, 0, float(SpecificGravity_SpinEdit->Value())); });
}

void TMeasureOptimalizeFrame_NLx00::ApplySpecificGravity(float Value) { SpecificGravity_SpinEdit->SetValue(Value); }

void TMeasureOptimalizeFrame_NLx00::ApplySpecificGravityUnit(const QString &Value)
{
    SpecificGravityUnitLabel->setText(Value);
}

TMeasureOptimalizeFrame_NL700::TMeasureOptimalizeFrame_NL700(QWidget *parent) : TMeasureOptimalizeFrame_NLx00(parent)
{
    Damping_SpinEdit = Spin(this, "Damping_SpinEdit", false);
    QLabel *dampingUnit = UnitLabel(this, "DampingUnitLabel", QStringLiteral("sec"));
    shownvalue::ShowsNoDeviceValue(dampingUnit, QStringLiteral("the damping time is always in seconds"));
    DampingForm()->addRow(tr("Damping time:"), WithUnit(this, Damping_SpinEdit, dampingUnit));
    pagecontrols::ShowsParameter(Damping_SpinEdit, nlxxx::PDampingTime);
    // Sends the seconds as typed, so 10 means ten seconds, unlike the list of the NL800 frame.
    // Nothing is sent while FEventChangeDisabled is set.
    Damping_SpinEdit->SetOnChange([this](QObject *) {
        if (!FEventChangeDisabled)
            DoChange(nlxxx::PDampingTime, 0, float(Damping_SpinEdit->IntegerValue()));
    });
}

// Takes no guard of its own: the handler stays quiet only if FEventChangeDisabled is already set
// when this runs.
void TMeasureOptimalizeFrame_NL700::ApplyDampingTime(int32_t Value) { Damping_SpinEdit->SetValue(Value); }

// The order of the times is the device's code: "10 sec" is sent as 3 and "60 sec" as 5, with 0 for
// no damping.
TMeasureOptimalizeFrame_NL800::TMeasureOptimalizeFrame_NL800(QWidget *parent)
    : TMeasureOptimalizeFrame_NL800(
          parent, QString(), {tr("No damping"), tr("3 sec"), tr("6 sec"), tr("10 sec"), tr("30 sec"), tr("60 sec")})
{
}

// For members with their own gravity caption or damping steps. A time's place in aDampingTimes is
// the value written, so the list has to follow the device's numbering from 0 without gaps.
TMeasureOptimalizeFrame_NL800::TMeasureOptimalizeFrame_NL800(QWidget *parent, const QString &aGravityCaption,
                                                             const QStringList &aDampingTimes)
    : TMeasureOptimalizeFrame_NLx00(parent, aGravityCaption)
{
    Damping_ComboBox = Combo(this, "Damping_ComboBox", aDampingTimes);
    // The box is created as a child of the frame; adding it to the form moves it into the damping
    // group, which owns it from then on.
    DampingForm()->addRow(tr("Damping time:"), Damping_ComboBox);
    pagecontrols::ShowsParameter(Damping_ComboBox, nlxxx::PDampingTime);
    connect(Damping_ComboBox, &QComboBox::activated, this,
            [this] { DoChange(nlxxx::PDampingTime, 0, ComboValue(Damping_ComboBox)); });
}

// Value is a line index, not a time: 4 selects "30 sec" in the standard list.
void TMeasureOptimalizeFrame_NL800::ApplyDampingTime(int32_t Value)
{
    pagecontrols::ChooseLineOrShowHeld(Damping_ComboBox, Value, Value);
}

// ================================================================ member tables

namespace {

// The literals are read as UTF-8, so a unit with a character outside ASCII has to be stored that
// way in the source.
QStringList Units(std::initializer_list<const char *> aUnits)
{
    QStringList list;
    for (const char *unit : aUnits)
        list << QString::fromUtf8(unit);
    return list;
}

} // namespace

// The second group of lists holds the mode names, then one unit list per mode for metric, then one
// per mode for imperial. With 4 modes, mode m finds its metric units at 1 + m and its imperial
// ones at 1 + 4 + m: Mass (3) has "lb (pound)" and "tons" at 8. The leading count must match the
// names and both runs. The table is built on the first call and the reference stays valid
// afterwards.
const TNLxxxMemberTables &NL700MemberTables()
{
    static const TNLxxxMemberTables tables = [] {
        const QStringList fix = {QString(EmptyFixText)};
        return TNLxxxMemberTables{
            4,
            {Units({"Metric (EU)", "Imperial (US)"}), Units({"m", "cm", "mm"}), Units({"ft", "inch"})},
            {Units({"Distance", "Level", "Volume", "Mass"}), fix, fix, Units({"m3", "litre"}), Units({"tons", "tons"}),
             fix, fix, Units({"ft3", "gallon"}), Units({"lb (pound)", "tons"})},
            Units({"Liquid level measurement"}),
        };
    }();
    return tables;
}

// Laid out like the NL700 table but with 5 modes, so the imperial run starts at 6: Volume (3) has
// its metric units at 4 and its imperial ones at 9. The percentage modes have empty lists, which
// still hold their places; leaving one out would shift the units of the modes after it.
const TNLxxxMemberTables &NL800MemberTables()
{
    static const TNLxxxMemberTables tables = [] {
        const QStringList fix = {QString(EmptyFixText)};
        return TNLxxxMemberTables{
            5,
            {Units({"Metric (EU)", "Imperial (US)"}), Units({"m", "cm"}), Units({"ft", "inch"})},
            {Units({"Distance", "Level", "Level percentage", "Volume", "Volume percentage"}), fix, fix, {},
             Units({"m3", "litre"}), {}, fix, fix, {}, Units({"ft3", "gallon"}), {}},
            Units({"Liquid level measurement"}),
        };
    }();
    return tables;
}

// The same mode number means different things on the two members, following the order of names in
// their tables. In mode 2 with a page unit of "litre", the NL700 measures volume and gets litre in
// the first and third places, while the NL800 measures level percentage and gets only "%". Only
// modes 0 and 1 fill the second place, with the engineering unit.
TNLxxxUnitRefresh NLxxxUnitRefresh(bool aNL800, int32_t aMode, const QString &aEngineeringUnit,
                                   const QString &aVolumeMassUnit)
{
    const QString percent = QStringLiteral("%");
    switch (aMode) {
    case 0:
    case 1:
        return {aEngineeringUnit, aEngineeringUnit, std::nullopt};
    case 2:
        if (aNL800)
            return {percent, std::nullopt, std::nullopt};
        return {aVolumeMassUnit, std::nullopt, aVolumeMassUnit};
    // Mass on the NL700 and Volume on the NL800; both take the page's volume or mass unit, so no
    // member test is needed.
    case 3:
        return {aVolumeMassUnit, std::nullopt, aVolumeMassUnit};
    case 4:
        // Only the NL800 has a fifth mode; for the NL700 this number is out of range and gets the
        // same empty result as the default case.
        if (aNL800)
            return {percent, std::nullopt, std::nullopt};
        return {};
    default:
        return {};
    }
}

namespace {

// Four digits with leading zeros, as the device keeps its versions.
QString FourDigits(double aValue)
{
    // Converting a NaN or an infinity to an integer is undefined in C++, so those become 0. Any
    // fraction is cut off, not rounded.
    const long long value = std::isfinite(aValue) ? (long long)aValue : 0;
    // The precision sets a minimum of four digits, not a maximum: 98 gives "0098" and 12345 stays
    // "12345".
    return QString::asprintf("%.4lld", value);
}

} // namespace

// Builds one text from two parameters that may arrive in either order: 97 writes the part before
// the bracket, 96 the part in it, and each keeps the other's part from aCurrentText. Starting from
// an empty text, 97 with 1234 gives "1:2.34 ()", and 96 with 56 then gives "1:2.34 (5.6)"; the
// reverse order ends in the same text. Other parameters return the text unchanged.
QString NL700SoftwareVersionText(uint16_t aParam, float aValue, const QString &aCurrentText)
{
    const QString bracket = QStringLiteral(" (");
    const int at = aCurrentText.indexOf(bracket);
    if (aParam == 96) {
        // Rounded first because FourDigits cuts off fractions: a float that arrives as 55.9999
        // would otherwise show as 5.5 instead of 5.6.
        const QString d = FourDigits(std::isfinite(aValue) ? std::round(double(aValue)) : 0);
        // Only the last two digits count; the padding in FourDigits makes sure they exist, so 7
        // becomes "0007" and shows as 0.7.
        const QString sub = d.mid(d.size() - 2, 1) + QLatin1Char('.') + d.right(1);
        return (at >= 0 ? aCurrentText.left(at) : QString()) + bracket + sub + QLatin1Char(')');
    }
    if (aParam == 97) {
        // Keeping the last four characters holds the fixed positions below for longer numbers:
        // 12345 is cut to "2345" and shows as 2:3.45.
        const QString d = FourDigits(std::isfinite(aValue) ? std::round(double(aValue)) : 0).right(4);
        const QString version = d.left(1) + QLatin1Char(':') + d.mid(1, 1) + QLatin1Char('.') + d.mid(2, 2);
        return version + (at >= 0 ? aCurrentText.mid(at) : QStringLiteral(" ()"));
    }
    return aCurrentText;
}

// Cuts off the fraction where the software version rounds: 101.9 gives "0101". A value that is not
// finite gives "0000".
QString NL700HardwareVersionText(float aValue) { return FourDigits(std::isfinite(aValue) ? std::trunc(aValue) : 0); }

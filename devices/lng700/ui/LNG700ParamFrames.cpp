/*
 * Builds the controls of four programming pages and carries values between them and the program.
 * Device values come in through setters that fill the controls while a flag marks the change as
 * not the user's; user edits leave through DoChange with a parameter number, a digit selector and
 * the value as float. On the measurement configuration page the mode, the sensor count and the
 * selected sensor may arrive in any order, because each is stored and the lists can be rebuilt
 * from what is stored. The pages also grey out controls that the chosen mode does not use.
 */
#include "LNG700ParamFrames.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ShownValue.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Unit labels the programming window rewrites with the engineering unit.
constexpr int MarkedUnitLabelTag = 666;

// Hands back the pointer it was given, so a widget can be created, named and assigned in one
// expression. Ownership stays with the Qt parent passed to the widget's constructor.
template <class T> T *Named(T *aWidget, const char *aName)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    return aWidget;
}

TMySpinEdit *FloatEdit(QWidget *aParent, const char *aName)
{
    auto *edit = Named(new TMySpinEdit(aParent), aName);
    edit->SetValueType(vtFloat);
    edit->SetDecimal(3);
    edit->setMinimumWidth(110);
    return edit;
}

QLabel *MarkedUnitLabel(QWidget *aParent, const char *aName)
{
    auto *label = Named(new QLabel(QStringLiteral("°C"), aParent), aName);
    label->setProperty("tag", MarkedUnitLabelTag);
    label->setMinimumWidth(30);
    return label;
}

} // namespace

// ================================================================ application

TApplication_Frame_LNG700_2Wire::TApplication_Frame_LNG700_2Wire(QWidget *parent) : TApplication_Frame(parent)
{
    // The LNG700 writes only the unit, as P2 digit 1; the other two combos write nothing.
    disconnect(EngineeringUnits_ComboBox(), &QComboBox::activated, this, nullptr);
    disconnect(CalculationSystem_ComboBox(), &QComboBox::activated, this, nullptr);
    disconnect(OperatingMode_ComboBox(), &QComboBox::activated, this, nullptr);
    // These connections have to come after the disconnects above: a null slot removes every
    // connection from that signal to this frame, so it would take the new ones away as well.
    connect(EngineeringUnits_ComboBox(), &QComboBox::activated, this,
            &TApplication_Frame_LNG700_2Wire::EngineeringUnitsChange);
    connect(CalculationSystem_ComboBox(), &QComboBox::activated, this,
            &TApplication_Frame_LNG700_2Wire::CalculationSystemChange);
}

// Stores the unit's text and announces its index before reporting the index as the value of P2
// digit 1, so the second line sends 1. With no line selected, nothing is stored or sent.
void TApplication_Frame_LNG700_2Wire::EngineeringUnitsChange()
{
    const int32_t index = EngineeringUnits_ComboBox()->currentIndex();
    if (index < 0)
        return;
    StoreMertekegyseg(EngineeringUnits_ComboBox()->currentText());
    DoChangeEnUnit(index);
    DoChange(2, 1, float(index));
}

// A new calculation system brings its own unit list, so the list is refilled first and the unit
// then selected is passed through EngineeringUnitsChange as if the user had picked it. If the
// refill leaves no unit selected, P2 is not written. The system itself is announced last, as true
// for the first line and false for the others.
void TApplication_Frame_LNG700_2Wire::CalculationSystemChange()
{
    const int32_t system = CalculationSystem_ComboBox()->currentIndex();
    if (const TMultiStrings *table = CalcSystemAndEngUnitsTable())
        FillCalcSystemAndUnitCombos(system, table, CalculationSystem_ComboBox(), EngineeringUnits_ComboBox());
    if (EngineeringUnits_ComboBox()->currentIndex() >= 0) {
        TEventChangeEnabler enabled(FEventChangeDisabled);
        EngineeringUnitsChange();
    }
    DoChangeCalcSystem(system == 0);
}

// ================================================================ measurement configuration

TMeasureConfigFrame_LNG700_2Wire::TMeasureConfigFrame_LNG700_2Wire(QWidget *parent) : TMeasureConfigFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *modeBox = new QGroupBox(tr("Measurement mode"), this);
    FModeCombo = Named(new TMyBaseComboBox(modeBox), "MeasureMode_ComboBox");
    (new QVBoxLayout(modeBox))->addWidget(FModeCombo);
    auto *sensorBox = new QGroupBox(tr("Selected sensor"), this);
    FSensorCombo = Named(new TMyBaseComboBox(sensorBox), "SelectedSensor_ComboBox");
    (new QVBoxLayout(sensorBox))->addWidget(FSensorCombo);
    layout->addWidget(modeBox);
    layout->addWidget(sensorBox);
    layout->addStretch();
    SetMertekegyseg(QStringLiteral("°C"));
    pagecontrols::ShowsParameter(FModeCombo, 1);
    pagecontrols::ShowsParameter(FSensorCombo, 3);
    // The activated signal fires for a user's choice but not for setCurrentIndex, so filling the
    // lists from device values does not run these two handlers.
    connect(FModeCombo, &QComboBox::activated, this, &TMeasureConfigFrame_LNG700_2Wire::MeasureModeChange);
    connect(FSensorCombo, &QComboBox::activated, this, &TMeasureConfigFrame_LNG700_2Wire::SelectedSensorChange);
}

// Rebuilds both lists from the table, whose first row holds the mode names and whose later rows
// hold sensor names, some of them empty. It reports nothing itself, so the setters and the user's
// handler can all call it.
void TMeasureConfigFrame_LNG700_2Wire::FillMeasureModeAndUnitLists()
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // The fill sets the mode list's lines again: a device's mode no line has stays shown.
    const auto keepHeldMode = qScopeGuard([this, held = pagecontrols::HeldWithoutLine(FModeCombo)] {
        // Runs at every return, including the early ones, and before the guard above ends. The
        // held value was captured before the lists are cleared; for example, a held mode 3 in a
        // list of three modes (0 to 2) has no line and is put back on show.
        if (held >= 0 && FModeCombo->currentIndex() < 0)
            pagecontrols::ChooseLineOrShowHeld(FModeCombo, -1, held);
    });
    const TMultiStrings *table = MeresiModAndMeasureUnitItemsTable();
    if (!table || table->empty()) {
        for (TMyBaseComboBox *combo : {FModeCombo, FSensorCombo}) {
            combo->clear();
            combo->setEnabled(false);
        }
        return;
    }
    // The mode comes from the stored index, not from the combo, whose lines are about to be
    // replaced. A negative index means no mode is known: the modes are listed with none selected,
    // and the sensor list stays empty at this point.
    const int32_t mode = GetMeasureModeIndex();
    if (mode >= 0) {
        FillCalcSystemAndUnitCombosLimited(mode, table, FModeCombo, FSensorCombo, FSensorNum, -1);
    } else {
        FModeCombo->clear();
        FModeCombo->addItems(table->front());
        FModeCombo->setCurrentIndex(-1);
        FModeCombo->setEnabled(FModeCombo->count() > 1);
        FSensorCombo->clear();
        FSensorCombo->setEnabled(false);
    }
    if (FSensorCombo->count() > 0) {
        // A remembered sensor outside the list shows the first line instead: index 4 in a list of
        // three gives 0. The remembered index is left as it is, so a later fill with a longer list
        // can select it again.
        FSensorCombo->setCurrentIndex(FRememberedSensor >= 0 && FRememberedSensor < FSensorCombo->count()
                                          ? FRememberedSensor
                                          : 0);
        return;
    }
    // A mode without a sensor choice makes P03 moot, but the device still holds it: the
    // sensor lines stay, greyed, showing what it holds (none while that is not known).
    for (size_t row = 1; row < table->size(); ++row) {
        // The first row with any sensor names supplies the greyed list. A positive sensor count
        // cuts it, so ten names with a count of 6 leave six; zero or less keeps them all.
        const QStringList &sensors = (*table)[row];
        if (sensors.isEmpty())
            continue;
        FSensorCombo->addItems(FSensorNum > 0 ? sensors.mid(0, FSensorNum) : sensors);
        FSensorCombo->setEnabled(false);
        FSensorCombo->setCurrentIndex(
            FRememberedSensor >= 0 && FRememberedSensor < FSensorCombo->count() ? FRememberedSensor : -1);
        break;
    }
}

// The combo is given the mode before the refill, because the refill reads a mode without a line
// back from the combo before clearing it.
void TMeasureConfigFrame_LNG700_2Wire::SetMeasurementModeIndex(int32_t aMode)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FModeCombo, aMode, aMode);
    SetMeasureModeIndex(aMode);
    FillMeasureModeAndUnitLists();
}

// A changed count alters how many sensor lines are offered, so the lists are rebuilt at once.
void TMeasureConfigFrame_LNG700_2Wire::SetSensorNum(int32_t aCount)
{
    FSensorNum = aCount;
    FillMeasureModeAndUnitLists();
}

// The device counts sensors from 1 and the list from 0, so 3 becomes index 2, while 0 or less
// becomes -1 for unknown. The index is stored even if the list is still too short; the combo is
// then left alone and the next fill applies it.
void TMeasureConfigFrame_LNG700_2Wire::SetSelectedSensorIndex(int32_t aNumber)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FRememberedSensor = aNumber >= 1 ? aNumber - 1 : -1;
    if (FRememberedSensor >= 0 && FRememberedSensor < FSensorCombo->count())
        FSensorCombo->setCurrentIndex(FRememberedSensor);
}

// The lists are rebuilt for the new mode first, since that decides whether there is a sensor to
// choose. If there is, the sensor shown is reported too, ahead of the mode, because the refill may
// have moved it to the first line.
void TMeasureConfigFrame_LNG700_2Wire::MeasureModeChange()
{
    const int32_t mode = FModeCombo->currentIndex();
    SetMeasureModeIndex(mode);
    FillMeasureModeAndUnitLists();
    // A greyed sensor list only shows what the device holds: nothing of it is the user's.
    if (FSensorCombo->isEnabled() && FSensorCombo->currentIndex() >= 0)
        SelectedSensorChange();
    DoChange(1, 1, float(mode));
}

// Sends the sensor number counted from 1, so the first line goes out as 1. An empty selection
// clears the remembered sensor and sends nothing.
void TMeasureConfigFrame_LNG700_2Wire::SelectedSensorChange()
{
    const int32_t index = FSensorCombo->currentIndex();
    FRememberedSensor = index;
    if (index >= 0)
        DoChange(3, 1111, float(index + 1));
}

// ================================================================ current output

TOutputsFrame_LNG700_2Wire::TOutputsFrame_LNG700_2Wire(QWidget *parent) : TOstOutputsFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *assign = new QGroupBox(tr("Current output"), this);
    auto *grid = new QGridLayout(assign);
    OutputValueFor4mA_SpinEdit = FloatEdit(assign, "Value4mA_Edit");
    OutputValueFor20mA_SpinEdit = FloatEdit(assign, "Value20mA_Edit");
    Unit4mALabel = MarkedUnitLabel(assign, "Unit4mA_Label");
    Unit20mALabel = MarkedUnitLabel(assign, "Unit20mA_Label");
    grid->addWidget(new QLabel(tr("Measured value assigned to 4 mA:"), assign), 0, 0);
    grid->addWidget(OutputValueFor4mA_SpinEdit, 0, 1);
    grid->addWidget(Unit4mALabel, 0, 2);
    grid->addWidget(new QLabel(tr("Measured value assigned to 20 mA:"), assign), 1, 0);
    grid->addWidget(OutputValueFor20mA_SpinEdit, 1, 1);
    grid->addWidget(Unit20mALabel, 1, 2);
    grid->setColumnStretch(3, 1);
    layout->addWidget(assign);

    auto *error = new QGroupBox(tr("Error indication"), this);
    ErrorIndication_Combobox = Named(new TMyBaseComboBox(error), "ErrorIndication_ComboBox");
    ErrorIndication_Combobox->addItems({tr("Hold - last measured value"), tr("3.8mA"), tr("22mA")});
    (new QVBoxLayout(error))->addWidget(ErrorIndication_Combobox);
    layout->addWidget(error);

    auto *generator = new QGroupBox(tr("Current generator mode"), this);
    auto *generatorGrid = new QGridLayout(generator);
    FGeneratorCombo = Named(new TMyBaseComboBox(generator), "CurrentGeneratorMode_ComboBox");
    FGeneratorCombo->addItems({tr("Automatic"), tr("Manual")});
    FFixCurrentEdit = FloatEdit(generator, "FixOutputCurrent_Edit");
    generatorGrid->addWidget(FGeneratorCombo, 0, 0, 1, 3);
    generatorGrid->addWidget(new QLabel(tr("Fixed output current:"), generator), 1, 0);
    generatorGrid->addWidget(FFixCurrentEdit, 1, 1);
    auto *milliamps = new QLabel(QStringLiteral("mA"), generator);
    shownvalue::ShowsNoDeviceValue(milliamps, QStringLiteral("the fixed current is always in mA"));
    generatorGrid->addWidget(milliamps, 1, 2);
    generatorGrid->setColumnStretch(3, 1);
    layout->addWidget(generator);
    layout->addStretch();

    ConnectCurrentOutput(10, 11, 12);
    pagecontrols::ShowsParameter(FGeneratorCombo, 12);
    pagecontrols::ShowsParameter(FFixCurrentEdit, 8);
    // Digit 0 sends the whole value, here the current in mA, and only while Reporting() allows it.
    FFixCurrentEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(8, 0, float(FFixCurrentEdit->Value()));
    });
    // The edits are switched over before the mode is reported as P12 digit 2, with 0 for automatic
    // and 1 for manual.
    connect(FGeneratorCombo, &QComboBox::activated, this, [this](int aIndex) {
        SetGeneratorModeControls(aIndex == 1);
        DoChange(12, 2, float(aIndex));
    });
    // Starts in automatic, so the fixed current is greyed until another mode is set.
    SetCurrentGeneratorMode_ItemIndex(0);
    ApplyMertekegyseg(QStringLiteral("°C"));
}

int32_t TOutputsFrame_LNG700_2Wire::CurrentGeneratorMode_ItemIndex() const { return FGeneratorCombo->currentIndex(); }

// A value with no line, such as 2, is still handed on to be shown, and the edits are then enabled
// as for automatic, since only 1 counts as manual.
void TOutputsFrame_LNG700_2Wire::SetCurrentGeneratorMode_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(FGeneratorCombo, Value, Value);
    SetGeneratorModeControls(Value == 1);
}

float TOutputsFrame_LNG700_2Wire::FixOutputCurrent() const { return float(FFixCurrentEdit->Value()); }

void TOutputsFrame_LNG700_2Wire::SetFixOutputCurrent(float Value)
{
    TEventChangeGuard guard(FFilling);
    FFixCurrentEdit->SetValue(Value);
}

// The fixed current and the two range values exclude each other: manual enables the first and
// greys both of the others, automatic does the reverse.
void TOutputsFrame_LNG700_2Wire::SetGeneratorModeControls(bool aManual)
{
    FFixCurrentEdit->setEnabled(aManual);
    OutputValueFor4mA_SpinEdit->setEnabled(!aManual);
    OutputValueFor20mA_SpinEdit->setEnabled(!aManual);
}

// ================================================================ measurement optimisation

TMeasureOptimalizeFrame_LNG700_2Wire::TMeasureOptimalizeFrame_LNG700_2Wire(QWidget *parent)
    : TMeasureOptimalizeFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(tr("Damping time"), this);
    auto *row = new QGridLayout(box);
    FDampingEdit = Named(new TMySpinEdit(box), "DampingTime_SpinEdit");
    FDampingEdit->SetValueType(vtInteger);
    FDampingEdit->SetMinValue(0);
    FDampingEdit->SetMaxValue(999);
    // The limits are set above and their checking is switched on separately here, for the range 0
    // to 999 seconds.
    FDampingEdit->SetCheckMinValue(true);
    FDampingEdit->SetCheckMaxValue(true);
    FDampingEdit->setMinimumWidth(90);
    row->addWidget(FDampingEdit, 0, 0);
    auto *seconds = new QLabel(tr("sec"), box);
    shownvalue::ShowsNoDeviceValue(seconds, QStringLiteral("the damping time is always in seconds"));
    row->addWidget(seconds, 0, 1);
    row->setColumnStretch(2, 1);
    layout->addWidget(box);
    layout->addStretch();
    pagecontrols::ShowsParameter(FDampingEdit, 20);
    // FHeld is set while code writes the field, so a change made by ApplyDampingTime or from
    // within DampingChange is not reported as a new edit.
    FDampingEdit->SetOnChange([this](QObject *) {
        if (!FHeld)
            DampingChange();
    });
}

void TMeasureOptimalizeFrame_LNG700_2Wire::DampingChange()
{
    const double value = FDampingEdit->Value();
    // Clamping comes before the cast because converting a double outside the int32_t range is
    // undefined; infinity and NaN become 0. Fractions are cut off, so 12.7 gives 12.
    const int32_t seconds = std::isfinite(value) ? int32_t(std::trunc(std::clamp(value, -1e9, 1e9))) : 0;
    {
        TEventChangeGuard guard(FHeld);
        // The whole number is stored first, and the same number is then sent as P20, so a typed
        // fraction never reaches the device.
        SetDampingTime(seconds);
    }
    DoChange(20, 0, float(seconds));
}

void TMeasureOptimalizeFrame_LNG700_2Wire::ApplyDampingTime(int32_t Value)
{
    TEventChangeGuard guard(FHeld);
    FDampingEdit->SetValue(Value);
}

/*
 * Builds the pages of the T600 programming window on top of the shared base frames and moves
 * values between their controls and the device parameters. The constructors create, rename or hide
 * controls and tie them to parameter numbers. A user's edit runs from the control's signal or
 * change callback to a handler, which passes parameter, digit and value to DoChange. Values going
 * the other way arrive through the Set and Apply methods, where FEventChangeDisabled marks changes
 * that are not the user's. The optimization page also keeps two background image flags, from which
 * its state label and buttons are derived.
 */
#include "T600Frames.h"

#include "ChartColors.h"
#include "Colors.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "TankFlowFrames.h" // NewDeviceFloatSpinEdit

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

using echoframes::Combo;
using echoframes::IntegerSpin;
using echoframes::SpinWithUnit;

// The parent widget owns the label. An object name is set only when aName is given, so purely
// decorative units stay unnamed.
QLabel *UnitLabel(QWidget *parent, const QString &aText, const char *aName = nullptr)
{
    auto *label = new QLabel(aText, parent);
    if (aName)
        label->setObjectName(QString::fromLatin1(aName));
    return label;
}

// Where the labelled row of a form shows its caption.
void SetRowCaption(QWidget *aField, const QString &aCaption)
{
    // The field may sit inside a wrapper that holds the edit and its unit, so the search climbs
    // from the field until some ancestor is a labelled field of its parent's form. If none is
    // found, no caption changes.
    for (QWidget *w = aField; w; w = w->parentWidget())
        if (auto *form = qobject_cast<QFormLayout *>(w->parentWidget() ? w->parentWidget()->layout() : nullptr))
            if (auto *label = qobject_cast<QLabel *>(form->labelForField(w))) {
                label->setText(aCaption);
                return;
            }
}

} // namespace

TMultiStrings T600CalcSystemAndUnitsTable()
{
    // Row 0 lists the systems, and row 1 + i holds the units of system i: index 1, Imperial, leads
    // to row 2 with ft and inch. Reordering row 0 means reordering the rows after it.
    return {{QStringLiteral("Metric (EU)"), QStringLiteral("Imperial (US)")},
            {QStringLiteral("m"), QStringLiteral("cm"), QStringLiteral("mm")},
            {QStringLiteral("ft"), QStringLiteral("inch")}};
}

TMultiStrings T600MeasureModeAndUnitsTable()
{
    const QStringList fix = {QString(EmptyFixText)};
    // Row 0 lists the modes. After it come four metric rows and four imperial ones, in the order
    // of the modes, so a row is 1 + 4 * system + mode. Imperial volume, for example, is 1 + 4 * 1
    // + 2 = 7, the row with ft3 and gallon. Distance and level hold just the EmptyFixText entry.
    return {
        {QStringLiteral("Distance"), QStringLiteral("Level"), QStringLiteral("Volume"), QStringLiteral("Mass")},
        // metric: distance, level, volume, mass
        fix, fix, {QStringLiteral("m3"), QStringLiteral("litre")}, {QStringLiteral("tons"), QStringLiteral("tons")},
        // imperial
        fix, fix, {QStringLiteral("ft3"), QStringLiteral("gallon")},
        {QStringLiteral("lb (pound)"), QStringLiteral("tons")},
    };
}

// ---- TApplication_Frame_T600

TApplication_Frame_T600::TApplication_Frame_T600(QWidget *parent) : TApplication_Frame(parent)
{
    // The T600 keeps its operating mode in P00's thousands digit.
    disconnect(OperatingMode_ComboBox(), &QComboBox::activated, this, nullptr);
    // The disconnect above drops every slot of this page from the activated signal, so this
    // connection has to come after it or it would be dropped as well.
    connect(OperatingMode_ComboBox(), &QComboBox::activated, this,
            &TApplication_Frame_T600::T600OperatingMode_ComboBoxChange);
}

void TApplication_Frame_T600::T600OperatingMode_ComboBoxChange()
{
    // Digit 4 is the thousands place, so the third entry, index 2, goes out as a 2 in that place
    // and not as the number 2000.
    DoChange(0, 4, float(OperatingMode_ComboBox()->currentIndex()));
}

// ---- TMeasureConfigFrame_T600

TMeasureConfigFrame_T600::TMeasureConfigFrame_T600(QWidget *parent) : TMeasureConfigFrame_Kx800(parent)
{
    // These groups are hidden and not deleted, so the accessors inherited from the Kx800 page
    // still return live widgets.
    BargraphModeGroup()->hide();
    RoundingGroup()->hide();
    // No far-end blocking: its row and note go.
    TavoliBlokkolasSpinEdit()->parentWidget()->hide();
    // The edit's parent is the wrapper with its unit, and the wrapper's parent carries the form.
    // If that layout is not a QFormLayout, the cast gives null and the labels stay as they are.
    if (auto *form = qobject_cast<QFormLayout *>(TavoliBlokkolasSpinEdit()->parentWidget()->parentWidget()->layout()))
        for (int row = 0; row < form->rowCount(); ++row) {
            // Only the captions of rows 0 and 1 remain visible. Hiding the wrapper alone would
            // leave the caption of its row standing, as the form lays out caption and field as
            // separate items.
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget())
                item->widget()->setVisible(row < 2);
            // An item that spans both columns is a note without a caption; itemAt returns null for
            // rows that have none.
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::SpanningRole); item && item->widget())
                item->widget()->hide();
        }
    SetRowCaption(MinimalisMeresiTavolsagSpinEdit()->parentWidget(), tr("Dead Zone (P5):"));
    // The family's diagram draws the far-end blocking the T600 does not have.
    MeresKonfigImage()->parentWidget()->hide();
    // DeadZone_SpinEdit() returns the base page's minimum distance edit, so this renames that same
    // widget. A search by its former object name no longer finds it.
    DeadZone_SpinEdit()->setObjectName(QStringLiteral("DeadZone_SpinEdit"));
}

void TMeasureConfigFrame_T600::ApplyMertekegyseg(const QString &Value)
{
    // The metric choices all resolve one millimetre: 1.234 m, 123.4 cm and 1234 mm. Feet and
    // inches fall into the last case and get three decimals.
    const uint8_t decimals = Value == QLatin1String("mm") ? 0 : Value == QLatin1String("cm") ? 1 : 3;
    for (TMySpinEdit *spin : {MaximalisMeresiTavolsagSpinEdit(), DeadZone_SpinEdit()}) {
        // A new number of decimals may alter the shown value, and the guard keeps such a change
        // from counting as a user's edit. It is taken anew for each edit and released at the end
        // of each pass.
        TEventChangeGuard guard(FEventChangeDisabled);
        spin->SetDecimal(decimals);
    }
    TMeasureConfigFrame_Kx800::ApplyMertekegyseg(Value);
}

// The unit is read from the combo box at each call and not stored, so it follows the current
// selection.
QString TMeasureConfigFrame_T600::GetVolumeMassMertekegyseg() const { return MeasurementUnit_Combobox()->currentText(); }

// ---- TOutputsFrame_T600

TOutputsFrame_T600::TOutputsFrame_T600(QWidget *parent) : TEchoOutputsFrame(parent)
{
    FOutputEditsOnlyFromUser = true;
    auto *current = new QGroupBox(tr("Current output"), this);
    auto *form = new QFormLayout(current);
    // The two assignment edits, the error indication, the generator mode and the fixed current are
    // fields inherited from the base frame; only the two unit labels belong to this class. All
    // must be assigned before ConnectCurrentOutput() runs.
    F4mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor4mA_SpinEdit"));
    F4mA->setToolTip(tr("4mA-assigned value"));
    FUnit00 = UnitLabel(current, QStringLiteral("m"), "MertekegysegLabel00");
    F20mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor20mA_SpinEdit"));
    F20mA->setToolTip(tr("20mA-assigned value"));
    FUnit01 = UnitLabel(current, QStringLiteral("m"), "MertekegysegLabel01");
    FErrorIndication = Combo(current, QStringLiteral("ErrorIndication_Combobox"),
                             {tr("Hold - last measured value"), tr("3.8mA"), tr("22mA")});
    form->addRow(tr("Assignment of 4 mA (P10):"), SpinWithUnit(current, F4mA, FUnit00));
    form->addRow(tr("Assignment of 20 mA (P11):"), SpinWithUnit(current, F20mA, FUnit01));
    form->addRow(tr("Error indication:"), FErrorIndication);

    auto *generator = new QGroupBox(tr("Current generator"), this);
    auto *generatorForm = new QFormLayout(generator);
    FGenerator = Combo(generator, QStringLiteral("CurrenGeneratorMode_ComboBox"), {tr("Automatic"), tr("Manual")});
    FFixCurrent = NewDeviceFloatSpinEdit(generator, QStringLiteral("FixOutputCurrentValue_SpinEdit"));
    FFixCurrent->SetMaxValue(22.0);
    FFixCurrent->SetCheckMaxValue(true);
    FFixCurrent->SetIncrement(0.1);
    // The edit starts disabled to match "Automatic", the first entry of the mode list, in which
    // the fixed current is not used.
    FFixCurrent->setEnabled(false);
    generatorForm->addRow(tr("Current generator mode:"), FGenerator);
    QLabel *currentUnit = UnitLabel(generator, QStringLiteral("mA"));
    // This unit is constant text. The call registers that, with the reason, in contrast to the
    // labels tied to a parameter through ShowsParameter.
    shownvalue::ShowsNoDeviceValue(currentUnit, QStringLiteral("the fixed output current (P8) is always in mA"));
    generatorForm->addRow(tr("Fix output current (P8):"), SpinWithUnit(generator, FFixCurrent, currentUnit));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(generator);
    layout->addStretch();

    // It takes no arguments and works on the inherited fields, so it has to stay after the
    // creation of the controls.
    ConnectCurrentOutput();
    // The assignments are in the unit of the measurement mode (P1) the device gave.
    pagecontrols::ShowsParameter(FUnit00, 1);
    pagecontrols::ShowsParameter(FUnit01, 1);
}

void TOutputsFrame_T600::ApplyMertekegyseg(const QString &Value)
{
    // Both ends of the current range are given in the same unit, so one text serves both labels.
    // The numbers in the edits are not converted here.
    FUnit00->setText(Value);
    FUnit01->setText(Value);
}

// ---- TMeasureOptimalizeFrame_T600

TMeasureOptimalizeFrame_T600::TMeasureOptimalizeFrame_T600(QWidget *parent) : TMeasureOptimalizeFrame(parent)
{
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    auto *basics = new QGroupBox(tr("Measurement"), left);
    auto *form = new QFormLayout(basics);
    // The limits are passed with the maximum first: damping runs from 0 to 999 seconds.
    FDamping = IntegerSpin(basics, QStringLiteral("Damping_SpinEdit"), 999, 0);
    QLabel *dampingUnit = UnitLabel(basics, tr("sec"));
    shownvalue::ShowsNoDeviceValue(dampingUnit, QStringLiteral("the damping time (P20) is always in seconds"));
    form->addRow(tr("Damping time"), SpinWithUnit(basics, FDamping, dampingUnit));
    // The position in this list is the code sent for P25: "Highest Amplitude" goes out as 2.
    // Entries must not be reordered or translated into another order.
    FEchoException = Combo(basics, QStringLiteral("EchoException_Combobox"),
                           {tr("Auto"), tr("First"), tr("Highest Amplitude"), tr("Last")});
    form->addRow(tr("Echo selection:"), FEchoException);
    FThreshold = NewDeviceFloatSpinEdit(basics, QStringLiteral("ThresholdValue_SpinEdit"));
    FThreshold->SetDecimal(1);
    FThreshold->SetIncrement(0.1);
    // The limit takes two calls, one for the value and one that turns its checking on. With steps
    // of 0.1 the threshold goes up to 6.0 dB.
    FThreshold->SetMaxValue(6.0);
    FThreshold->SetCheckMaxValue(true);
    QLabel *thresholdUnit = UnitLabel(basics, QStringLiteral("dB"));
    shownvalue::ShowsNoDeviceValue(thresholdUnit, QStringLiteral("the threshold (P29) is always in dB"));
    form->addRow(tr("Threshold Value"), SpinWithUnit(basics, FThreshold, thresholdUnit));
    FRise = NewDeviceFloatSpinEdit(basics, QStringLiteral("LevelElevationRate_SpinEdit"));
    FRiseUnit = UnitLabel(basics, QStringLiteral("m/h"), "LevelElevationRateUnitLabel");
    form->addRow(tr("Level elevation rate (filling speed):"), SpinWithUnit(basics, FRise, FRiseUnit));
    FDescent = NewDeviceFloatSpinEdit(basics, QStringLiteral("LevelDescentRate_SpinEdit"));
    FDescentUnit = UnitLabel(basics, QStringLiteral("m/h"), "LevelDescentRateUnitLabel");
    form->addRow(tr("Level descent rate (emptying speed):"), SpinWithUnit(basics, FDescent, FDescentUnit));
    FGravity = NewDeviceFloatSpinEdit(basics, QStringLiteral("SpecificGravity_SpinEdit"));
    // The label starts empty, since its text comes later through ApplySpecificGravityUnit().
    FGravityUnit = UnitLabel(basics, QString(), "SpecificGravity_Label");
    form->addRow(tr("Specific gravity:"), SpinWithUnit(basics, FGravity, FGravityUnit));
    leftLayout->addWidget(basics);
    leftLayout->addStretch();

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *background = new QGroupBox(tr("Background echo image"), right);
    auto *bkgLayout = new QVBoxLayout(background);
    FUseBkg = new QCheckBox(tr("Using saved background image"), background);
    FUseBkg->setObjectName(QStringLiteral("UsingSavedBkGImg_CheckBox"));
    bkgLayout->addWidget(FUseBkg);
    auto *stateRow = new QHBoxLayout;
    stateRow->addWidget(new QLabel(tr("Saved image:"), background));
    FBkgState = new QLabel(background);
    FBkgState->setObjectName(QStringLiteral("BackgroundStateValueLabel"));
    FBkgState->setAlignment(Qt::AlignCenter);
    FBkgState->setMinimumWidth(110);
    // RefreshBackgroundState() colours the label through the Window role of its palette, and a
    // plain label paints that role only with automatic background filling on.
    FBkgState->setAutoFillBackground(true);
    FBkgState->setFrameShape(QFrame::Panel);
    FBkgState->setFrameShadow(QFrame::Sunken);
    stateRow->addWidget(FBkgState, 1);
    bkgLayout->addLayout(stateRow);
    auto *buttons = new QHBoxLayout;
    FBkgSave = new QPushButton(tr("Save"), background);
    FBkgSave->setObjectName(QStringLiteral("BackgroundSave_Gomb"));
    FBkgSave->setToolTip(tr("Save background image"));
    // In a dialog, push buttons are auto-default, so Enter pressed in an edit could trigger a save
    // of the background image. The same holds for the "Clear" button below.
    FBkgSave->setAutoDefault(false);
    FBkgClear = new QPushButton(tr("Clear"), background);
    FBkgClear->setObjectName(QStringLiteral("BackgoundClear_Gomb"));
    FBkgClear->setToolTip(tr("Clear saved background image"));
    FBkgClear->setAutoDefault(false);
    buttons->addWidget(FBkgSave);
    buttons->addWidget(FBkgClear);
    buttons->addStretch();
    bkgLayout->addLayout(buttons);
    rightLayout->addWidget(background);

    auto *delay = new QGroupBox(tr("Echo loss"), right);
    auto *delayForm = new QFormLayout(delay);
    FDelayOn = new QCheckBox(tr("Using EchoLoss Delay time"), delay);
    FDelayOn->setObjectName(QStringLiteral("EchoLossDelayTimeOnOffCheckBox"));
    // The check box stays disabled until SetEnabledEchoLossDelayTime(true) is called, and the
    // delay edit below additionally waits for the box to be ticked.
    FDelayOn->setEnabled(false);
    delayForm->addRow(FDelayOn);
    FDelay = IntegerSpin(delay, QStringLiteral("EchoLossDelayTimeValueSP"), 999, MinEchoLossDelay);
    FDelay->SetValue(MinEchoLossDelay);
    FDelay->setEnabled(false);
    QLabel *delayUnit = UnitLabel(delay, tr("sec"));
    shownvalue::ShowsNoDeviceValue(delayUnit, QStringLiteral("the echo loss delay (P37) is always in seconds"));
    delayForm->addRow(tr("EchoLoss Delay time:"), SpinWithUnit(delay, FDelay, delayUnit));
    rightLayout->addWidget(delay);
    rightLayout->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);

    using pagecontrols::ShowsParameter;
    // P37 appears twice because the check box and the edit together show one parameter: 0 means
    // off, any other value is the delay in seconds.
    for (const auto &[control, param] :
         {std::pair<QWidget *, int>{FDamping, 20}, {FEchoException, 25}, {FRise, 26}, {FDescent, 27}, {FThreshold, 29},
          {FGravity, 32}, {FUseBkg, 35}, {FDelayOn, 37}, {FDelay, 37}})
        ShowsParameter(control, param);
    // The rates' length unit is the calculation system's (P0).
    ShowsParameter(FRiseUnit, 0);
    ShowsParameter(FDescentUnit, 0);
    // The callbacks are attached after the controls have their starting values, so setting FDelay
    // to its minimum above cannot raise a change through them.
    FDamping->SetOnChange([this](QObject *) { Damping_SpinEditChange(); });
    FThreshold->SetOnChange([this](QObject *) { ThresholdValue_SpinEditChange(); });
    FRise->SetOnChange([this](QObject *) { DoChange(26, 0, float(FRise->Value())); });
    FDescent->SetOnChange([this](QObject *) { DoChange(27, 0, float(FDescent->Value())); });
    FGravity->SetOnChange([this](QObject *) { SpecificGravity_SpinEditChange(); });
    FDelay->SetOnChange([this](QObject *) { EchoLossDelayTimeValueSPChange(); });
    // The delay is cropped to its range when the user leaves the edit.
    FDelay->SetOnExit([this](QObject *) {
        // An entry of 5 becomes 20 and 1200 becomes 999. Cropping on leaving, and not on each
        // change, lets the user type the first digit of a number such as 45.
        const double cropped = std::clamp(FDelay->Value(), double(MinEchoLossDelay), 999.0);
        // A value already in range is not set again, which spares a needless change event.
        if (cropped != FDelay->Value())
            FDelay->SetValue(cropped);
    });
    // Qt emits activated and clicked for user actions only, so selecting or ticking from a setter
    // does not reach these handlers. The spin edits have no such split and rely on
    // FEventChangeDisabled.
    connect(FEchoException, &QComboBox::activated, this, &TMeasureOptimalizeFrame_T600::EchoException_ComboboxChange);
    connect(FUseBkg, &QCheckBox::clicked, this, &TMeasureOptimalizeFrame_T600::UsingSavedBkGImg_CheckBoxClick);
    connect(FDelayOn, &QCheckBox::clicked, this,
            &TMeasureOptimalizeFrame_T600::EchoLossDelayTimeOnOffCheckBoxClick);
    connect(FBkgSave, &QPushButton::clicked, this, [this] {
        // The window may not have set the callback, and calling an empty std::function throws. The
        // "Clear" button makes the same check.
        if (OnSaveBackGroundEchoImg)
            OnSaveBackGroundEchoImg();
    });
    connect(FBkgClear, &QPushButton::clicked, this, [this] {
        if (OnClearBackGroundEchoImg)
            OnClearBackGroundEchoImg();
    });
    // Both flags start as false, so the page opens with "Not Present" and both buttons disabled.
    RefreshBackgroundState();
}

// Any nonzero value counts as imperial, in line with index 1 of the calculation system list. Only
// the unit texts change; the rates in the edits keep their numbers.
void TMeasureOptimalizeFrame_T600::ApplyCalcSystemType(int32_t Value)
{
    const QString unit = Value != 0 ? QStringLiteral("ft/h") : QStringLiteral("m/h");
    FRiseUnit->setText(unit);
    FDescentUnit->setText(unit);
}

void TMeasureOptimalizeFrame_T600::ApplySpecificGravity(float Value) { FGravity->SetValue(Value); }
// The unit column is narrower than "kg/dm3": the label takes the width its text needs.
void TMeasureOptimalizeFrame_T600::ApplySpecificGravityUnit(const QString &Value)
{
    FGravityUnit->setText(Value);
    // The size hint is taken after setText, so it belongs to the new text. The floor of 40 pixels
    // keeps the column from collapsing for a short or empty unit.
    FGravityUnit->setMinimumWidth(std::max(40, FGravityUnit->sizeHint().width()));
}
void TMeasureOptimalizeFrame_T600::ApplyDampingTime(int32_t Value) { FDamping->SetValue(Value); }

int32_t TMeasureOptimalizeFrame_T600::EchoSelection() const { return FEchoException->currentIndex(); }

void TMeasureOptimalizeFrame_T600::SetEchoSelection(int32_t Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FEchoException, Value);
}

float TMeasureOptimalizeFrame_T600::LevelElevationRate() const { return float(FRise->Value()); }

void TMeasureOptimalizeFrame_T600::SetLevelElevationRate(float Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FRise, Value);
}

float TMeasureOptimalizeFrame_T600::LevelDescentRate() const { return float(FDescent->Value()); }

void TMeasureOptimalizeFrame_T600::SetLevelDescentRate(float Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FDescent, Value);
}

float TMeasureOptimalizeFrame_T600::ThresholdValue() const { return float(FThreshold->Value()); }

void TMeasureOptimalizeFrame_T600::SetThresholdValue(float Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FThreshold, Value);
}

bool TMeasureOptimalizeFrame_T600::BackGroundUsedOn() const { return FUseBkg->isChecked(); }

void TMeasureOptimalizeFrame_T600::SetBackGroundUsedOn(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FUseBkg->setChecked(Value == 1);
}

void TMeasureOptimalizeFrame_T600::SetBackGroundSavePossible(bool Value)
{
    FBackgroundSavePossible = Value;
    RefreshBackgroundState();
}

void TMeasureOptimalizeFrame_T600::SetBackGroundPresent(bool Value)
{
    FBackgroundPresent = Value;
    RefreshBackgroundState();
}

// Derives the label and both buttons from the two flags, so each setter stores its flag and then
// calls this. Clearing needs both flags: with saving possible but no image present, "Save" is
// enabled and "Clear" is not.
void TMeasureOptimalizeFrame_T600::RefreshBackgroundState()
{
    FBkgState->setText(FBackgroundPresent ? tr("Present") : tr("Not Present"));
    // A copy of the label's palette is changed and set back, which keeps its other colours.
    // Without an image the label takes the page's own button colour and so blends in.
    QPalette palette = FBkgState->palette();
    palette.setColor(QPalette::Window, FBackgroundPresent ? ColorToQColor(clLime)
                                                          : this->palette().color(QPalette::Button));
    FBkgState->setPalette(palette);
    FBkgSave->setEnabled(FBackgroundSavePossible);
    FBkgClear->setEnabled(FBackgroundSavePossible && FBackgroundPresent);
}

int32_t TMeasureOptimalizeFrame_T600::EchoLossDelayTime() const
{
    // Zero stands for "off" and cannot be mistaken for a delay, as real delays start at 20. A
    // fraction is cut, not rounded: 25.7 gives 25.
    return FDelayOn->isChecked() ? int32_t(std::trunc(FDelay->Value())) : 0;
}

void TMeasureOptimalizeFrame_T600::SetEchoLossDelayTime(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // A value from 0 to 19 lies below the edit's minimum and is taken as "off", so it is not
    // written to the edit.
    if (Value < MinEchoLossDelay) {
        FDelayOn->setChecked(false);
    } else {
        FDelayOn->setChecked(true);
        FDelay->SetValue(Value);
    }
    // setChecked does not emit clicked, so the click handler does not run and the edit's enabled
    // state has to be brought up to date here.
    RefreshDelayEditEnabled();
}

bool TMeasureOptimalizeFrame_T600::EnabledEchoLossDelayTime() const { return FDelayOn->isEnabled(); }

void TMeasureOptimalizeFrame_T600::SetEnabledEchoLossDelayTime(bool Value)
{
    FDelayOn->setEnabled(Value);
    RefreshDelayEditEnabled();
}

void TMeasureOptimalizeFrame_T600::RefreshDelayEditEnabled()
{
    // Both conditions count: a ticked box that is itself disabled must not leave the edit open.
    // Every change to either state is therefore followed by a call to this method.
    FDelay->setEnabled(FDelayOn->isEnabled() && FDelayOn->isChecked());
}

void TMeasureOptimalizeFrame_T600::Damping_SpinEditChange()
{
    const auto value = int32_t(std::trunc(FDamping->Value()));
    // The base frame's damping time is updated only for a user's edit. When a setter filled the
    // edit, the value came from there, and writing it back would send it round in a circle.
    if (!FEventChangeDisabled)
        SetDampingTime(value);
    DoChange(20, 0, float(value));
}

// The T600 page raises no density event of its own.
void TMeasureOptimalizeFrame_T600::SpecificGravity_SpinEditChange() { DoChange(32, 0, float(FGravity->Value())); }

void TMeasureOptimalizeFrame_T600::EchoException_ComboboxChange()
{
    // Digit 1 is the units place, and the list index is the code itself.
    DoChange(25, 1, float(FEchoException->currentIndex()));
}

void TMeasureOptimalizeFrame_T600::ThresholdValue_SpinEditChange() { DoChange(29, 0, float(FThreshold->Value())); }

void TMeasureOptimalizeFrame_T600::UsingSavedBkGImg_CheckBoxClick() { DoChange(35, 1, FUseBkg->isChecked() ? 1 : 0); }

void TMeasureOptimalizeFrame_T600::EchoLossDelayTimeOnOffCheckBoxClick()
{
    // The edit is opened or closed first, then the new P37 goes out: with 30 in the edit, ticking
    // sends 30 and unticking sends 0.
    RefreshDelayEditEnabled();
    EchoLossDelayTimeValueSPChange();
}

void TMeasureOptimalizeFrame_T600::EchoLossDelayTimeValueSPChange()
{
    // Shared by the edit and its check box, and it encodes P37 in the same way as
    // EchoLossDelayTime(), so the two have to be changed together.
    DoChange(37, 0, FDelayOn->isChecked() ? float(std::trunc(FDelay->Value())) : 0.0f);
}

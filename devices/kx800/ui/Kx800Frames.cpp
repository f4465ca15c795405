/*
 * Builds the Kx800 pages for outputs, measurement optimisation and measurement configuration, and
 * the tables their mode and unit lists are filled from. Each constructor creates its controls,
 * lays them out, lets the inherited Connect method wire those the base class knows, and then wires
 * its own. From there values take two paths. A setter moves a device value into a control under
 * FEventChangeDisabled, while a user's edit runs a ...Change handler that ends in DoChange. List
 * boxes exchange line indexes, not the texts shown, so the order of their items is part of what
 * the device receives.
 */
#include "Kx800Frames.h"

#include "Kx800Members.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "TankFlowFrames.h" // NewDeviceFloatSpinEdit

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using echoframes::Combo;
using echoframes::SpinWithUnit;

// A group holding one list.
TMyBaseComboBox *Kx800ComboGroup(QWidget *parent, const QString &aTitle, const QString &aName,
                                 const QStringList &aItems, QGroupBox **aGroup = nullptr)
{
    // The group becomes the list's parent, so a caller can get the group back with parentWidget()
    // when it lays out the page.
    auto *group = new QGroupBox(aTitle, parent);
    auto *combo = Combo(group, aName, aItems);
    (new QVBoxLayout(group))->addWidget(combo);
    // For callers that keep the group in a field, as the configuration page does for its bargraph
    // and rounding groups.
    if (aGroup)
        *aGroup = group;
    return combo;
}

QLabel *Kx800Picture(QWidget *parent, const QString &aName) { return echoframes::Picture(parent, aName, 220, 150); }

} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void InitKx800Pictures() { Q_INIT_RESOURCE(devices_kx800_ui); }

bool LoadKx800Picture(QLabel *aImage, const QString &aName)
{
    // A local static is initialised once, on the first call, so later calls skip the resource
    // set-up. The comma expression drops the void call and yields true, which gives the static a
    // value to hold.
    static const bool initialised = (InitKx800Pictures(), true);
    Q_UNUSED(initialised);
    return echoframes::LoadPictureOrClear(aImage, aName);
}

TMultiStrings Kx800CalcSystemAndUnitsTable()
{
    // Row 0 names the calculation systems and row 1 + i holds the units of system i. Imperial is
    // index 1, so its units are in row 2: ft and inch.
    return {{QStringLiteral("Metric (EU)"), QStringLiteral("Imperial (US)")},
            {QStringLiteral("m"), QStringLiteral("cm")},
            {QStringLiteral("ft"), QStringLiteral("inch")}};
}

TMultiStrings Kx800MeasureModeAndUnitsTable(const TKx800MemberDescription &aMember)
{
    // Distance and Level have this one entry as their whole unit list. The two percentage modes
    // have an empty list instead.
    const QStringList fix = {QString(EmptyFixText)};
    // Row 0 names the six modes, then come six metric and six imperial rows in the same mode
    // order. The units of mode m in system s are therefore in row 1 + 6 * s + m: imperial Volume
    // (s = 1, m = 3) is row 10, with ft3\lb and gallon\tons. A new mode needs an entry in row 0
    // and a row in both blocks, or the later rows shift. Just the metric volume and flow units
    // depend on the member.
    return {
        {QStringLiteral("Distance"), QStringLiteral("Level"), QStringLiteral("Level percentage"),
         QStringLiteral("Volume"), QStringLiteral("Volume percentage"), QStringLiteral("Flow")},
        // metric: distance, level, level %, volume, volume %, flow
        fix, fix, {}, aMember.VolumeMetric, {}, aMember.FlowMetric,
        // imperial
        fix, fix, {}, {QStringLiteral("ft3\\lb (pound)"), QStringLiteral("gallon\\tons")}, {},
        {QStringLiteral("ft3/time"), QStringLiteral("gallon/time")},
    };
}

// ---- TOutputsFrame_Kx800

TOutputsFrame_Kx800::TOutputsFrame_Kx800(QWidget *parent) : TEchoOutputsFrame(parent)
{
    // F4mA, F20mA and FErrorIndication are inherited fields that this constructor has to fill. The
    // two unit labels belong to this class and show m until ApplyMertekegyseg() replaces it.
    auto *current = new QGroupBox(tr("Current output"), this);
    FCurrentLayout = new QFormLayout(current);
    F4mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor4mA_SpinEdit"));
    FUnit00 = new QLabel(QStringLiteral("m"), current);
    FUnit00->setObjectName(QStringLiteral("MertekegysegLabel00"));
    F20mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor20mA_SpinEdit"));
    FUnit01 = new QLabel(QStringLiteral("m"), current);
    FUnit01->setObjectName(QStringLiteral("MertekegysegLabel01"));
    FErrorIndication = Combo(current, QStringLiteral("ErrorIndication_Combobox"),
                             {tr("Hold-last value"), tr("3.6mA"), tr("22mA")});
    FCurrentLayout->addRow(tr("Assignment of 4 mA:"), SpinWithUnit(current, F4mA, FUnit00));
    FCurrentLayout->addRow(tr("Assignment of 20 mA:"), SpinWithUnit(current, F20mA, FUnit01));
    FCurrentLayout->addRow(tr("Error indication:"), FErrorIndication);

    FRelayBox = new QGroupBox(tr("Relay output"), this);
    FRelayBox->setObjectName(QStringLiteral("RelayBox"));
    auto *parameters = new QGroupBox(tr("Relay parameters"), FRelayBox);
    auto *form = new QFormLayout(parameters);
    // The line index is the function number that P13 carries and that ApplyRelayFunctionRule()
    // switches on, so the order of these four lines must stay.
    FRelayFunction = Combo(parameters, QStringLiteral("RelayFunction_Combobox"),
                           {tr("Differential Level Control"), tr("Relay is energised in case of Echo Loss"),
                                 tr("Relay is de-energised in case of Echo Loss"), tr("Counter")});
    FOperate = NewDeviceFloatSpinEdit(parameters, QStringLiteral("ReleParameter_MeghuzasiErtek_SpinEdit"));
    FOperate->setToolTip(QStringLiteral("P14"));
    FRelease = NewDeviceFloatSpinEdit(parameters, QStringLiteral("ReleParameter_ElengedesiErtek_SpinEdit"));
    FRelease->setToolTip(QStringLiteral("P15"));
    // P16 carries the line index, not the ratio: 1:100 is sent as 2.
    FPulseRate = Combo(parameters, QStringLiteral("ReleImpulzusArany_Combobox"),
                       {QStringLiteral("1:1"), QStringLiteral("1:10"), QStringLiteral("1:100"),
                             QStringLiteral("1:1000"), QStringLiteral("1:10000")});
    form->addRow(FRelayFunction);
    form->addRow(tr("Energised value (EN):"), FOperate);
    form->addRow(tr("De-Energised value (DEN):"), FRelease);
    form->addRow(tr("Pulse rate:"), FPulseRate);
    auto *diagram = new QGroupBox(tr("Diagram"), FRelayBox);
    FImage = Kx800Picture(diagram, QStringLiteral("ReleyOutputImage"));
    (new QVBoxLayout(diagram))->addWidget(FImage);
    auto *relayLayout = new QHBoxLayout(FRelayBox);
    relayLayout->addWidget(parameters, 1);
    relayLayout->addWidget(diagram, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(FRelayBox);
    layout->addStretch();

    // Called once the inherited control pointers above are filled.
    ConnectCurrentOutput();
    using pagecontrols::ShowsParameter;
    // These four numbers are the same parameter numbers the handlers below pass to DoChange.
    ShowsParameter(FRelayFunction, 13);
    ShowsParameter(FOperate, 14);
    ShowsParameter(FRelease, 15);
    ShowsParameter(FPulseRate, 16);
    // The assignments are in the unit of the measurement mode (P1) the device gave.
    ShowsParameter(FUnit00, 1);
    ShowsParameter(FUnit01, 1);
    FOperate->SetOnChange([this](QObject *) { ReleParameter_MeghuzasiErtek_SpinEditChange(); });
    FRelease->SetOnChange([this](QObject *) { ReleParameter_ElengedesiErtek_SpinEditChange(); });
    // QComboBox emits activated when the user picks a line, even the current one, but not when
    // code calls setCurrentIndex. The rule can therefore clear the pulse rate without starting its
    // handler.
    connect(FRelayFunction, &QComboBox::activated, this, &TOutputsFrame_Kx800::RelayFunction_ComboboxChange);
    connect(FPulseRate, &QComboBox::activated, this, &TOutputsFrame_Kx800::ReleImpulzusArany_ComboboxChange);
}

void TOutputsFrame_Kx800::ApplyMertekegyseg(const QString &Value)
{
    // The 4 mA and 20 mA assignments share one unit, so both labels change together.
    FUnit00->setText(Value);
    FUnit01->setText(Value);
}

int32_t TOutputsFrame_Kx800::RelayFunction_ItemIndex() const { return FRelayFunction->currentIndex(); }

void TOutputsFrame_Kx800::SetRelayFunction_ItemIndex(int32_t Value)
{
    // Stays in force to the end of the method, so it covers the rule as well as the choice in the
    // list.
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FRelayFunction, Value, Value);
    // For functions 0 to 2 the rule clears the pulse rate, so a rate set before this call is lost.
    // For function 3 the rate is left as it is.
    ApplyRelayFunctionRule(Value);
}

float TOutputsFrame_Kx800::RelayMeghuzasiErtek() const { return float(FOperate->Value()); }

void TOutputsFrame_Kx800::SetRelayMeghuzasiErtek(float Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FOperate, Value);
}

float TOutputsFrame_Kx800::RelayElengedesiErtek() const { return float(FRelease->Value()); }

void TOutputsFrame_Kx800::SetRelayElengedesiErtek(float Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FRelease, Value);
}

// Gives -1 while no rate is chosen, which is the state the rule leaves for functions 0 to 2.
int32_t TOutputsFrame_Kx800::RelayImpulzusArany() const { return FPulseRate->currentIndex(); }

void TOutputsFrame_Kx800::SetRelayImpulzusArany(int32_t Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FPulseRate, Value);
}

// isHidden() tells whether the box itself was hidden. isVisible() would also be false while the
// page or the window around it is not on screen.
bool TOutputsFrame_Kx800::RelayBoxVisible() const { return !FRelayBox->isHidden(); }
void TOutputsFrame_Kx800::SetRelayBoxVisible(bool Value) { FRelayBox->setVisible(Value); }

QString TOutputsFrame_Kx800::RelayPictureName(int32_t Function)
{
    // The two echo-loss functions, 1 and 2, have no diagram and share the empty name with unknown
    // values.
    switch (Function) {
    case 0:
        return QStringLiteral("Kx800ReleFunkcio_00");
    case 3:
        return QStringLiteral("Kx800ReleFunkcio_03");
    default:
        return {};
    }
}

void TOutputsFrame_Kx800::ApplyRelayFunctionRule(int32_t Function)
{
    // Enables the controls the chosen function uses. It sends nothing itself, so the setter and
    // the user's handler can share it.
    switch (Function) {
    // Level control works between the energised and de-energised values and has no use for a pulse
    // rate. Index -1 empties the list's choice, and RelayFunction_ComboboxChange() reads that as
    // no P16 to send.
    case 0:
        FOperate->setEnabled(true);
        FRelease->setEnabled(true);
        FPulseRate->setEnabled(false);
        FPulseRate->setCurrentIndex(-1);
        break;
    // The relay follows the echo here, so neither the switching values nor the pulse rate can be
    // edited. The two values stay in their disabled edits.
    case 1:
    case 2:
        FOperate->setEnabled(false);
        FRelease->setEnabled(false);
        FPulseRate->setEnabled(false);
        FPulseRate->setCurrentIndex(-1);
        break;
    // The counter needs the pulse rate alone. The rate is not preset: coming from functions 0 to 2
    // the list is enabled but still at -1 until a rate is chosen or set.
    case 3:
        FOperate->setEnabled(false);
        FRelease->setEnabled(false);
        FPulseRate->setEnabled(true);
        break;
    // An unknown function leaves the enabling as it was, but the picture is still cleared below.
    default:
        break;
    }
    LoadKx800Picture(FImage, RelayPictureName(Function)); // none or a failed load clears it
}

// Sends the dependent parameters first and the function last. Going from level control to the
// counter, the rate is still -1, so P15, P14 and then P13 = 3 go out. Picking the counter again
// with 1:100 chosen sends P16 = 2 before them.
void TOutputsFrame_Kx800::RelayFunction_ComboboxChange()
{
    const int32_t function = FRelayFunction->currentIndex();
    // Without a chosen line there is no function to apply, and -1 must not reach the device.
    if (function < 0)
        return;
    // Has to run before the sends: it clears the pulse rate for functions 0 to 2, and the test
    // below relies on that.
    ApplyRelayFunctionRule(function);
    {
        // The device takes the dependent values with the function, so they go again.
        TEventChangeEnabler enabled(FEventChangeDisabled);
        if (FPulseRate->currentIndex() >= 0)
            ReleImpulzusArany_ComboboxChange();
        // Both values are sent for every function, also when the rule has just disabled their
        // edits.
        ReleParameter_ElengedesiErtek_SpinEditChange();
        ReleParameter_MeghuzasiErtek_SpinEditChange();
    }
    DoChange(13, 1, float(function));
}

void TOutputsFrame_Kx800::ReleParameter_MeghuzasiErtek_SpinEditChange()
{
    // A number from an edit goes out under digit 0, whereas the lists of this page send their
    // index under digit 1.
    DoChange(14, 0, float(FOperate->Value()));
}

void TOutputsFrame_Kx800::ReleParameter_ElengedesiErtek_SpinEditChange()
{
    DoChange(15, 0, float(FRelease->Value()));
}

void TOutputsFrame_Kx800::ReleImpulzusArany_ComboboxChange()
{
    // Does not test for -1 itself. The list calls it after a user's pick, and
    // RelayFunction_ComboboxChange() checks the index before calling it.
    DoChange(16, 1, float(FPulseRate->currentIndex()));
}

// ---- TOutputsFrame_KMKR

TOutputsFrame_KMKR::TOutputsFrame_KMKR(QWidget *parent) : TOutputsFrame_Kx800(parent)
{
    // The base constructor has already built the current output group, and the layout's parent
    // widget is that group. The new row thus joins the existing ones instead of opening a group of
    // its own.
    QWidget *group = CurrentOutputLayout()->parentWidget();
    FFixCurrent = NewDeviceFloatSpinEdit(group, QStringLiteral("RogzitettKimenetiAram_SpinEdit"));
    auto *unit = new QLabel(QStringLiteral("mA"), group);
    shownvalue::ShowsNoDeviceValue(unit, QStringLiteral("the fixed output current (P8) is always in mA"));
    CurrentOutputLayout()->addRow(tr("Fix output current:"), SpinWithUnit(group, FFixCurrent, unit));
    // Wired here because this edit did not exist yet when the base constructor called
    // ConnectCurrentOutput().
    FFixCurrent->SetOnChange([this](QObject *) { FixOutputCurrent_SpinEditChange(); });
}

// ---- TMeasureOptimalizeFrame_Kx800

TMeasureOptimalizeFrame_Kx800::TMeasureOptimalizeFrame_Kx800(QWidget *parent) : TEchoMeasureOptimalizeFrame(parent)
{
    // The page has two columns, each a plain widget with zero margins, so that the page layout's
    // own margins are not added to twice.
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    FDamping = Kx800ComboGroup(left, tr("Damping"), QStringLiteral("Damping_Combobox"),
                               {tr("No damping"), tr("3 sec"), tr("6 sec"), tr("10 sec"), tr("30 sec"), tr("60 sec"),
                                tr("100 sec"), tr("300 sec"), tr("600 sec"), tr("1000 sec")});
    leftLayout->addWidget(FDamping->parentWidget());
    FDomeTop = Kx800ComboGroup(left, tr("Dome Top Tank Compensation"), QStringLiteral("DomeTopTankCompensation_Combobox"),
                               {tr("Off"), tr("On")});
    leftLayout->addWidget(FDomeTop->parentWidget());
    FRezsu = Kx800ComboGroup(left, tr("Angle of repose"), QStringLiteral("RezsuSzog_Combobox"),
                             {tr("No angle of repose"), tr("Below 15°"), tr("Over 15°")});
    leftLayout->addWidget(FRezsu->parentWidget());
    FTracking = Kx800ComboGroup(left, tr("Target tracking speed"), QStringLiteral("TargetTrackingSpeed_Combobox"),
                                {tr("Standard"), tr("Fast"), tr("Special")});
    leftLayout->addWidget(FTracking->parentWidget());
    FEchoException = Kx800ComboGroup(left, tr("Selection of Echo within the measuring window"),
                                     QStringLiteral("EchoException_Combobox"),
                                     {tr("With the highest amplitude"), tr("First one"), tr("Largest one")});
    leftLayout->addWidget(FEchoException->parentWidget());
    FEchoLoss = Kx800ComboGroup(left, tr("Echo loss handling"), QStringLiteral("EchoLossHandling_Combobox"),
                                {tr("Delayed"), tr("None"), tr("Advance to full"), tr("Immediate"),
                                 tr("No echo-loss indication in case of empty tank/silo")});
    leftLayout->addWidget(FEchoLoss->parentWidget());
    leftLayout->addStretch();

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *rates = new QGroupBox(tr("Level rates and blocking"), right);
    auto *form = new QFormLayout(rates);
    FRise = NewDeviceFloatSpinEdit(rates, QStringLiteral("LevelElevationRate_SpinEdit"));
    FDescent = NewDeviceFloatSpinEdit(rates, QStringLiteral("LevelDescentRate_SpinEdit"));
    FObject1 = NewDeviceFloatSpinEdit(rates, QStringLiteral("DistanceObject1_SpinEdit"));
    FObject2 = NewDeviceFloatSpinEdit(rates, QStringLiteral("DistanceObject2_SpinEdit"));
    form->addRow(tr("Level elevation rate (filling speed):"), FRise);
    form->addRow(tr("Level descent rate (emptying speed):"), FDescent);
    form->addRow(tr("Blocking out of object #1:"), FObject1);
    form->addRow(tr("Blocking out of object #2:"), FObject2);
    rightLayout->addWidget(rates);

    auto *sound = new QGroupBox(tr("Sound velocity at 20°C"), right);
    auto *soundLayout = new QHBoxLayout(sound);
    FSoundVelocity = NewDeviceFloatSpinEdit(sound, QStringLiteral("SoundVelocityAt20C_SpinEdit"));
    // The length unit has a label apart from the fixed "/s", so it can be changed without
    // rebuilding the whole text.
    FSoundUnit = new QLabel(QStringLiteral("m"), sound);
    FSoundUnit->setObjectName(QStringLiteral("HangTerjedesLabel"));
    FSoundTable = new QPushButton(QStringLiteral("..."), sound);
    FSoundTable->setObjectName(QStringLiteral("HangTerjedesSpeedGomb"));
    FSoundTable->setToolTip(tr("Sound velocity - material selection table"));
    soundLayout->addWidget(FSoundVelocity, 1);
    soundLayout->addWidget(FSoundUnit);
    soundLayout->addWidget(new QLabel(QStringLiteral("/s"), sound));
    soundLayout->addWidget(FSoundTable);
    rightLayout->addWidget(sound);

    auto *gravity = new QGroupBox(tr("Medium desinty"), right);
    auto *gravityLayout = new QHBoxLayout(gravity);
    FGravity = NewDeviceFloatSpinEdit(gravity, QStringLiteral("SpecificGravity_SpinEdit"));
    FGravityUnit = new QLabel(QStringLiteral("kg/dm3"), gravity);
    FGravityUnit->setObjectName(QStringLiteral("SpecificGravity_Label"));
    gravityLayout->addWidget(FGravity, 1);
    gravityLayout->addWidget(FGravityUnit);
    rightLayout->addWidget(gravity);

    auto *manual = new QGroupBox(tr("Manual echo selection"), right);
    FManualEcho = NewDeviceFloatSpinEdit(manual, QStringLiteral("ManualEechoSelection_SpinEdit"));
    (new QVBoxLayout(manual))->addWidget(FManualEcho);
    rightLayout->addWidget(manual);
    rightLayout->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);

    // Comes after both columns because the controls it concerns are inherited fields filled above.
    // The damping list is this class's own field and is wired separately below.
    ConnectEchoEdits();
    pagecontrols::ShowsParameter(FDamping, 20);
    connect(FDamping, &QComboBox::activated, this, &TMeasureOptimalizeFrame_Kx800::Damping_ComboboxChange);
}

void TMeasureOptimalizeFrame_Kx800::ApplyDampingTime(int32_t Value)
{
    // Value is a line index of the damping list, the same number that Damping_ComboboxChange()
    // sends.
    pagecontrols::ChooseLineOrShowHeld(FDamping, Value, Value);
}

void TMeasureOptimalizeFrame_Kx800::Damping_ComboboxChange()
{
    const int32_t index = FDamping->currentIndex();
    // The inherited setter gets the new index before it is sent, so the frame's own value is
    // updated first.
    SetDampingTime(index);
    DoChange(20, 1, float(index));
}

// ---- TMeasureConfigFrame_Kx800

TMeasureConfigFrame_Kx800::TMeasureConfigFrame_Kx800(QWidget *parent) : TEchoMeasureConfigFrame(parent)
{
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *modeGroup = new QGroupBox(tr("Measurement mode"), left);
    auto *modeLayout = new QFormLayout(modeGroup);
    // The mode list and the unit list below start empty, since their lines depend on the member
    // and the unit system. Until they are filled, their current index is -1 and their current text
    // is empty.
    FMode = Combo(modeGroup, QStringLiteral("MeasurementMode_ComboBox"), {});
    modeLayout->addRow(FMode);
    leftLayout->addWidget(modeGroup);
    FUnit = Kx800ComboGroup(left, tr("Engineering units"), QStringLiteral("MeasurementUnit_Combobox"), {});
    leftLayout->addWidget(FUnit->parentWidget());
    FTime = Kx800ComboGroup(left, tr("Time unit"), QStringLiteral("TimeMode_Combobox"),
                            {tr("sec"), tr("min"), tr("hour"), tr("day")});
    leftLayout->addWidget(FTime->parentWidget());
    FTemperature = Kx800ComboGroup(left, tr("Temperature unit"), QStringLiteral("TemperatureMod_Combobox"),
                                   {tr("Celsius"), tr("Fahrenheit")});
    leftLayout->addWidget(FTemperature->parentWidget());
    FBargraph = Kx800ComboGroup(left, tr("Bargraph mode"), QStringLiteral("BargraphMode_Combobox"),
                                {tr("Echo strength"), tr("Current output")}, &FBargraphGroup);
    leftLayout->addWidget(FBargraphGroup);
    // P3 carries the line index and not the rounding step: the line "10" is sent as 3.
    FRounding = Kx800ComboGroup(left, tr("Rounding"), QStringLiteral("Rounding_Combobox"),
                                {tr("No rounding"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"),
                                 QStringLiteral("20"), QStringLiteral("50")},
                                &FRoundingGroup);
    leftLayout->addWidget(FRoundingGroup);
    leftLayout->addStretch();

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *distances = new QGroupBox(tr("Programmed measuring range of the applications"), right);
    auto *form = new QFormLayout(distances);
    // Takes the field by reference to the pointer, so that one call creates the edit, stores it in
    // FP4, FP5 or FP6 and adds its row with a unit label.
    auto spinRow = [distances, form](const QString &aCaption, const QString &aName, TMySpinEdit *&aSpin) {
        aSpin = NewDeviceFloatSpinEdit(distances, aName);
        auto *unit = new QLabel(QStringLiteral("m"), distances);
        unit->setProperty("tag", 666); // the window writes the engineering unit into marked labels
        form->addRow(aCaption, SpinWithUnit(distances, aSpin, unit));
    };
    spinRow(tr("Maximum (P4):"), QStringLiteral("MaximalisMeresiTavolsagSpinEdit"), FP4);
    spinRow(tr("Minimum (P5):"), QStringLiteral("MinimalisMeresiTavolsagSpinEdit"), FP5);
    spinRow(tr("Far end (P6):"), QStringLiteral("TavoliBlokkolasSpinEdit"), FP6);
    auto *note = new QLabel(tr("If the value is zero, does not active the far end blocking."), distances);
    // One line: a wrapped note would take its height for the column's width from the
    // diagram below, which the page's least height does not count.
    form->addRow(note);
    rightLayout->addWidget(distances);
    auto *diagram = new QGroupBox(tr("Diagram"), right);
    FImage = Kx800Picture(diagram, QStringLiteral("MeresKonfigImage"));
    // Asks for more room than the 220 by 150 passed in Kx800Picture(). The stretch given to the
    // group below lets the diagram take the spare height of the column.
    FImage->setMinimumSize(260, 220);
    (new QVBoxLayout(diagram))->addWidget(FImage);
    rightLayout->addWidget(diagram, 1);
    // This diagram does not depend on any setting, so loading it once here is enough, unlike the
    // relay diagram.
    LoadKx800Picture(FImage, QStringLiteral("Kx800MeresKonfig"));

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);

    // Needs the inherited list and edit pointers, so it follows the building of both columns.
    ConnectEchoEdits();
    // The bargraph mode shares parameter 1 with the measurement mode and is its digit 2, as the
    // handler's DoChange(1, 2, ...) shows.
    pagecontrols::ShowsParameter(FBargraph, 1);
    pagecontrols::ShowsParameter(FRounding, 3);
    connect(FBargraph, &QComboBox::activated, this, &TMeasureConfigFrame_Kx800::BargraphMode_ComboboxChange);
    connect(FRounding, &QComboBox::activated, this, &TMeasureConfigFrame_Kx800::Rounding_ComboboxChange);
}

// Works from what the lists show at the moment of the call, so the unit, mode and time lists must
// be filled and set before the result means anything.
QString TMeasureConfigFrame_Kx800::GetVolumeMassMertekegyseg() const
{
    // Flow is the sixth mode here.
    return EchoVolumeMassUnit(FUnit->currentText(), FMode->currentIndex(), 5, FTime->currentText(), SpecificGravity());
}

void TMeasureConfigFrame_Kx800::SetMeasurementModeIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // The list is moved before the inherited setter runs, so code that reads FMode from there on,
    // such as GetVolumeMassMertekegyseg(), finds the new line.
    pagecontrols::ChooseLineOrShowHeld(FMode, Value, Value);
    SetMeasureModeIndex(Value);
}

int32_t TMeasureConfigFrame_Kx800::BargraphMode_ItemIndex() const { return FBargraph->currentIndex(); }
void TMeasureConfigFrame_Kx800::SetBargraphMode_ItemIndex(int32_t Value) { SetCombo(FBargraph, Value); }
int32_t TMeasureConfigFrame_Kx800::Rounding_ItemIndex() const { return FRounding->currentIndex(); }
void TMeasureConfigFrame_Kx800::SetRounding_ItemIndex(int32_t Value) { SetCombo(FRounding, Value); }

// Names digit 2 so that the change is addressed to the bargraph's part of P1 and not to the
// measurement mode.
void TMeasureConfigFrame_Kx800::BargraphMode_ComboboxChange() { DoChange(1, 2, float(FBargraph->currentIndex())); }

void TMeasureConfigFrame_Kx800::Rounding_ComboboxChange() { DoChange(3, 1, float(FRounding->currentIndex())); }

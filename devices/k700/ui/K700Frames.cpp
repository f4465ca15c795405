/*
 * Builds the programming pages of the K700 devices for outputs, measurement optimisation,
 * measurement configuration and open channel flow, and holds the rules that decide which controls
 * are enabled and which picture is shown. The rules are plain functions that turn codes and values
 * into a state; the pages apply that state to their controls. A user's change applies the rule and
 * goes out through DoChange with the parameter number, a digit number and the value. Setters
 * called by the program take the same rules but hold FEventChangeDisabled meanwhile, so that
 * loading device values is not reported as an edit.
 */
#include "K700Frames.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "SoundVelocitySelectForm.h"
#include "TankFlowFrames.h" // NewDeviceFloatSpinEdit

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>

// ---- rules

TKx700RelayModeState Kx700RelayModeRule(int32_t aMode, int32_t aFunctionSelection)
{
    // Only mode 1 passes on the function chosen in the list. The other modes give a fixed code
    // from 4 to 8, which lies above the codes 0 and 1 for which Kx700RelayFunctionRule enables the
    // limit edits, so the limits are locked in those modes.
    switch (aMode) {
    case 0:
        return {false, false, false, 4};
    case 1:
        return {true, true, false, aFunctionSelection};
    case 2:
        return {false, true, false, 5};
    case 3:
        return {false, true, false, 6};
    case 4:
        return {false, true, true, 7};
    default:
        return {false, false, false, 8};
    }
}

TKx700RelayFunctionState Kx700RelayFunctionRule(int32_t aModeSelection, int32_t aCode, float aP14, float aP15)
{
    TKx700RelayFunctionState state;
    // The unsigned cast sends negative codes to the top of the range: -1, a list without a
    // selection, becomes 4294967295, is greater than 1 and so disables the limit edits like any
    // unknown function.
    const auto code = uint32_t(aCode);
    state.LimitEditsEnabled = !(aModeSelection == 0 || code > 1);
    // A NaN in either limit counts as rising, because a plain comparison with NaN is false and
    // would choose the other picture. Equal limits count as not rising.
    const bool rising = aP14 > aP15 || std::isnan(aP14) || std::isnan(aP15);
    // With mode 1, function 0, P14 = 3 and P15 = 2 the picture is number 01, and with the limits
    // exchanged it is 02. Function 1 gives 03 and 04 in the same way, and any other function 00.
    // Mode 4 has one picture whatever the limits are; the remaining modes name none.
    if (aModeSelection == 1) {
        if (code == 0)
            state.Picture = rising ? QStringLiteral("Kx700ReleFunkcio_01") : QStringLiteral("Kx700ReleFunkcio_02");
        else if (code == 1)
            state.Picture = rising ? QStringLiteral("Kx700ReleFunkcio_03") : QStringLiteral("Kx700ReleFunkcio_04");
        else
            state.Picture = QStringLiteral("Kx700ReleFunkcio_00");
    } else if (aModeSelection == 4) {
        state.Picture = QStringLiteral("Kx700ReleFunkcio_07");
    }
    return state;
}

TKx700FlowMethodState Kx700FlowMethodRule(int32_t aCode)
{
    // P41 and P42 of the methods 9..21; the Parshall flumes 0..8 need neither.
    static constexpr std::array<std::pair<bool, bool>, 13> edits{{{false, true},
                                                                  {true, false},
                                                                  {true, false},
                                                                  {true, true},
                                                                  {false, true},
                                                                  {false, true},
                                                                  {true, true},
                                                                  {true, true},
                                                                  {false, true},
                                                                  {false, true},
                                                                  {false, false},
                                                                  {true, false},
                                                                  {true, true}}};
    TKx700FlowMethodState state;
    // Nine methods share one picture and leave both edits as the fresh state has them. Codes
    // outside 0 to 21, such as the 100 to 108 of the extended list, fall through both branches and
    // get neither a picture nor an enabled edit.
    if (aCode >= 0 && aCode <= 8) {
        state.Picture = QStringLiteral("PharshallCsatornaKepek_00_08");
    } else if (aCode >= 9 && aCode <= 21) {
        // The table starts at method 9, so the code is shifted down by 9: code 12 reads entry 3,
        // which enables both P41 and P42, and code 21 reads entry 12, the last one.
        state.P41Enabled = edits[size_t(aCode - 9)].first;
        state.P42Enabled = edits[size_t(aCode - 9)].second;
        // Method 21 is a bare formula and has no picture. The number is padded to two digits, so
        // method 9 asks for the name ending in 09.
        if (aCode <= 20)
            state.Picture = QStringLiteral("PharshallCsatornaKepek_%1").arg(aCode, 2, 10, QLatin1Char('0'));
    }
    return state;
}

QStringList Kx700FlowMethodLines(bool aExtended)
{
    QStringList lines;
    // The flume numbers shown start at 1 while the codes start at 0, so the first line is
    // "Parshall flume - P1=0" and the last "Parshall flume - P9=8".
    for (int i = 0; i <= 8; ++i)
        lines << QStringLiteral("Parshall flume - P%1=%2").arg(i + 1).arg(i);
    const char *named[] = {"General PARSHALL flume",
                           "Palmer-Bowlus (D/2)",
                           "Palmer-Bowlus (D/3)",
                           "Palmer-Bowlus (Rectangular)",
                           "Khafagi Venturi",
                           "Bottom-step weir",
                           "Suppressed rectangular or BAZIN weir",
                           "Trapezoidal weir",
                           "Special trapezoidal (4:1) weir",
                           "V-notch weir",
                           "THOMSON (90°-notch) weir",
                           "Circular weir",
                           "General flow formula: Q[l/s] equal: 1000*P41*h^P42, h[m]"};
    // The codes simply count on in the order of the array, from 9 for the first line to 21 for the
    // last. Inserting or moving a line would shift the codes after it, away from the table in
    // Kx700FlowMethodRule. The formula's caption writes "equal:" since the equals sign separates
    // caption and code.
    int code = 9;
    for (const char *text : named)
        lines << QString::fromUtf8(text) + QLatin1Char('=') + QString::number(code++);
    if (aExtended) {
        // The nine sizes get the codes 100 to 108 in the order listed, so 4 inches is 100 and 24
        // inches is 108.
        code = 100;
        for (int inches : {4, 6, 8, 10, 12, 15, 18, 21, 24})
            lines << QStringLiteral("%1\" Palmer-Bowlus (D/2)=%2").arg(inches).arg(code++);
    }
    return lines;
}

TKx700FirmwareSwitch Kx700FirmwareSwitchRule(float aNew, float aStored)
{
    TKx700FirmwareSwitch result;
    // NaN compares unequal to everything, itself included. The explicit tests spell out that an
    // unknown version on either side counts as a change, so the first real version after a NaN is
    // stored.
    result.Store = std::isnan(aNew) || std::isnan(aStored) || aNew != aStored;
    // The fraction is cut off before the comparison, so only the whole part of the version counts.
    // An unchanged version does not extend the list again, and a NaN is stored without extending
    // it.
    result.Extend = result.Store && !std::isnan(aNew) && std::trunc(aNew) >= Kx700ExtendedFlowListFirmware;
    return result;
}

// Outside any namespace: the resource's initialiser is a global function.
static void InitK700Pictures() { Q_INIT_RESOURCE(devices_k700_ui); }

bool LoadKx700Picture(QLabel *aImage, const QString &aName)
{
    // The static makes the registration run once, at the first picture. Resources linked in from a
    // static library have to be registered this way before they can be found.
    static const bool initialised = (InitK700Pictures(), true);
    Q_UNUSED(initialised);
    return echoframes::LoadPictureOrClear(aImage, aName);
}

// ---- building blocks

namespace {

using echoframes::Combo;
using echoframes::IntegerSpin;

TMyBaseComboBox *K700CaptionValueCombo(QWidget *parent, const QString &aName, const QStringList &aLines)
{
    auto *combo = new TMyBaseComboBox(parent);
    combo->setObjectName(aName);
    // In this mode each line has the form caption=value. The caption is shown and the value is
    // what GetCaptionValueInInteger reads, so "Palmer-Bowlus (D/2)=10" stands for code 10 wherever
    // the line is in the list.
    combo->SetCaptionValueMode(true);
    combo->SetItems(aLines);
    return combo;
}

// A spin edit with its unit label, as one form row.
QWidget *SpinRow(QWidget *parent, QWidget *aSpin, QLabel *aUnit, QLabel *aExtra = nullptr)
{
    return echoframes::SpinWithUnit(parent, aSpin, aUnit, 36, aExtra);
}

QLabel *UnitLabel(QWidget *parent, const QString &aName, const QString &aText, bool aMarked)
{
    auto *label = new QLabel(aText, parent);
    label->setObjectName(aName);
    if (aMarked)
        label->setProperty("tag", 666); // the window writes the engineering unit into marked labels
    return label;
}

QLabel *K700Picture(QWidget *parent, const QString &aName) { return echoframes::Picture(parent, aName, 240, 160); }

// A group holding one list.
TMyBaseComboBox *ComboGroup(QWidget *parent, QVBoxLayout *aColumn, const QString &aTitle, TMyBaseComboBox *aCombo,
                            const QString &aCaption = {})
{
    auto *group = new QGroupBox(aTitle, parent);
    auto *form = new QFormLayout(group);
    // The list is created under another parent and moves into the group here. Callers rely on it:
    // they reach the group through parentWidget() to hide it as a whole.
    aCombo->setParent(group);
    if (aCaption.isEmpty())
        form->addRow(aCombo);
    else
        form->addRow(aCaption, aCombo);
    aColumn->addWidget(group);
    return aCombo;
}

} // namespace

// ================================================================ outputs

TOutputsFrameKx700::TOutputsFrameKx700(QWidget *parent) : TEchoOutputsFrame(parent)
{
    auto *current = new QGroupBox(tr("Current output"), this);
    auto *currentForm = new QFormLayout(current);
    FGenerator = Combo(current, QStringLiteral("CurrenGeneratorMode_ComboBox"), {tr("Automatic"), tr("Manual")});
    FErrorIndication = Combo(current, QStringLiteral("ErrorIndication_Combobox"),
                             {tr("Hold-last value"), tr("3.8mA"), tr("22mA")});
    FFixCurrent = NewDeviceFloatSpinEdit(current, QStringLiteral("RogzitettKimenetiAram_SpinEdit"));
    FFixCurrent->setEnabled(false);
    F4mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor4mA_SpinEdit"));
    F20mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor20mA_SpinEdit"));
    // The assignments are in the unit of the measured value, as the relay's values are: the
    // window writes it into them.
    FUnitLabels[0] = UnitLabel(current, QStringLiteral("MertekegysegLabel00"), QStringLiteral("m"), true);
    FUnitLabels[1] = UnitLabel(current, QStringLiteral("MertekegysegLabel01"), QStringLiteral("m"), true);
    currentForm->addRow(tr("Current generator mode:"), FGenerator);
    currentForm->addRow(tr("Error indication by the current output:"), FErrorIndication);
    QLabel *currentUnit = UnitLabel(current, {}, tr("mA"), false);
    // These two units never change, so the label is left unmarked and the window does not write
    // the measuring unit over it.
    shownvalue::ShowsNoDeviceValue(currentUnit, QStringLiteral("the fixed output current (P8) is always in mA"));
    currentForm->addRow(tr("Fix output current (P08):"), SpinRow(current, FFixCurrent, currentUnit));
    currentForm->addRow(tr("Assignment of 4 mA:"), SpinRow(current, F4mA, FUnitLabels[0]));
    currentForm->addRow(tr("Assignment of 20 mA:"), SpinRow(current, F20mA, FUnitLabels[1]));

    FRelayBox = new QGroupBox(this);
    FRelayBox->setObjectName(QStringLiteral("ReleSettingsGroupBox"));
    FRelayBox->setFlat(true);
    auto *relay = new QGroupBox(tr("Relay output"), FRelayBox);
    auto *relayForm = new QFormLayout(relay);
    FRelayMode = Combo(relay, QStringLiteral("RelayModeComboBox"),
                       {tr("Off"), tr("Primary Value"), tr("Relay is energised in case of Echo Loss"),
                            tr("Sensor alarm"), tr("Flow pulse")});
    FRelayFunction = Combo(relay, QStringLiteral("RelayFunction_Combobox"),
                           {tr("Hysteresis"), tr("Window comparator")});
    FRelayFunction->setEnabled(false);
    FRelayInverted = Combo(relay, QStringLiteral("RelayInverted_ComboBox"),
                           {tr("Relay not inverted"), tr("Relay inverted")});
    FRelayInverted->setEnabled(false);
    relayForm->addRow(tr("Relay mode:"), FRelayMode);
    relayForm->addRow(tr("Relay function:"), FRelayFunction);
    relayForm->addRow(tr("Relay inverted:"), FRelayInverted);
    // The row is hidden together with its caption, but the list is still filled, enabled by the
    // mode rule and connected, so the page can hold and return the inversion setting.
    relayForm->setRowVisible(FRelayInverted, false);

    auto *parameters = new QGroupBox(tr("Relay parameters"), relay);
    auto *paramForm = new QFormLayout(parameters);
    FP14 = NewDeviceFloatSpinEdit(parameters, QStringLiteral("ReleParameter_MeghuzasiErtek_SpinEdit"));
    FP14->setToolTip(QStringLiteral("P14"));
    FP14->setEnabled(false);
    FP15 = NewDeviceFloatSpinEdit(parameters, QStringLiteral("ReleParameter_ElengedesiErtek_SpinEdit"));
    FP15->setToolTip(QStringLiteral("P15"));
    FP15->setEnabled(false);
    FUnitLabels[2] = UnitLabel(parameters, QStringLiteral("MertekegysegLabel03"), QStringLiteral("m"), true);
    FUnitLabels[3] = UnitLabel(parameters, QStringLiteral("MertekegysegLabel04"), QStringLiteral("m"), true);
    FDelay = IntegerSpin(parameters, QStringLiteral("RelayDelayTime_SpinEdit"), 999);
    FDelay->setEnabled(false);
    paramForm->addRow(tr("Energised value (EN):"), SpinRow(parameters, FP14, FUnitLabels[2]));
    paramForm->addRow(tr("De-Energised value (DEN):"), SpinRow(parameters, FP15, FUnitLabels[3]));
    QLabel *delayUnit = UnitLabel(parameters, {}, tr("sec"), false);
    shownvalue::ShowsNoDeviceValue(delayUnit, QStringLiteral("the relay delay (P16) is always in seconds"));
    QWidget *delayRow = SpinRow(parameters, FDelay, delayUnit);
    paramForm->addRow(tr("Relay delay time:"), delayRow);
    // Hides the delay with its caption and unit. The edit remains as the holder of the value
    // behind RelayKesleltetesiErtek.
    paramForm->setRowVisible(delayRow, false);
    relayForm->addRow(parameters);

    FPulse = Combo(relay, QStringLiteral("ReleImpulzusArany_Combobox"),
                   {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000"),
                        QStringLiteral("10000")});
    FPulse->setEnabled(false);
    auto *pulseUnit = UnitLabel(relay, {}, QStringLiteral("m3"), false);
    pulseUnit->hide();
    auto *pulseCaption = new QLabel(tr("Pulse factor (P17):"), relay);
    pulseCaption->setToolTip(tr("Only works in flow mode"));
    relayForm->addRow(pulseCaption, SpinRow(relay, FPulse, pulseUnit));

    auto *diagram = new QGroupBox(tr("Diagram"), FRelayBox);
    FImage = K700Picture(diagram, QStringLiteral("RelayOutputImage"));
    (new QVBoxLayout(diagram))->addWidget(FImage);
    auto *relayBoxLayout = new QHBoxLayout(FRelayBox);
    relayBoxLayout->setContentsMargins(0, 0, 0, 0);
    relayBoxLayout->addWidget(relay, 1);
    relayBoxLayout->addWidget(diagram, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(FRelayBox);
    layout->addStretch();

    ConnectCurrentOutput();
    using pagecontrols::ShowsParameter;
    // Mode, function and inversion are parts of one parameter, P13. The handlers below tell them
    // apart by the digit number passed to DoChange: 1 for the mode, 2 for the function and 3 for
    // the inversion.
    for (QWidget *control : {static_cast<QWidget *>(FRelayMode), static_cast<QWidget *>(FRelayFunction),
                             static_cast<QWidget *>(FRelayInverted)})
        ShowsParameter(control, 13);
    ShowsParameter(FP14, 14);
    ShowsParameter(FP15, 15);
    ShowsParameter(FDelay, 16);
    ShowsParameter(FPulse, 17);
    // The activated signal comes from a choice made by the user and not from setting the index in
    // code, so loading values into the lists does not run these handlers.
    connect(FRelayMode, &QComboBox::activated, this, &TOutputsFrameKx700::RelayModeComboBoxChange);
    connect(FRelayFunction, &QComboBox::activated, this, &TOutputsFrameKx700::RelayFunction_ComboboxChange);
    connect(FRelayInverted, &QComboBox::activated, this,
            [this] { DoChange(13, 3, float(FRelayInverted->currentIndex())); });
    connect(FPulse, &QComboBox::activated, this, [this] { DoChange(17, 0, float(FPulse->currentIndex())); });
    FP14->SetOnChange([this](QObject *) { ReleParameter_MeghuzasiErtek_SpinEditChange(); });
    FP15->SetOnChange([this](QObject *) { ReleParameter_ElengedesiErtek_SpinEditChange(); });
    FDelay->SetOnChange([this](QObject *) { DoChange(16, 0, float(FDelay->Value())); });
}

QLabel *TOutputsFrameKx700::MertekegysegLabel(int aIndex) const
{
    // An index outside 0 to 3 gives null, which the caller has to expect.
    return aIndex >= 0 && aIndex < 4 ? FUnitLabels[aIndex] : nullptr;
}

void TOutputsFrameKx700::ApplyMertekegyseg(const QString &Value)
{
    for (QLabel *label : FUnitLabels)
        label->setText(Value);
}

void TOutputsFrameKx700::ApplyRelayModeRule(int32_t aMode)
{
    // The function selection is read from the list, but the mode comes as an argument.
    // ApplyRelayFunctionRule below reads the mode from its list instead, so a caller has to put
    // the mode into FRelayMode before it calls this.
    const TKx700RelayModeState state = Kx700RelayModeRule(aMode, FRelayFunction->currentIndex());
    FRelayFunction->setEnabled(state.FunctionEnabled);
    FRelayInverted->setEnabled(state.InversionEnabled);
    FPulse->setEnabled(state.PulseFactorEnabled);
    if (aMode != 1) {
        FP14->setEnabled(false);
        FP15->setEnabled(false);
    }
    // In mode 1 with function 0 the code is 0 and the limits are enabled. In mode 4 the code is 7,
    // so the limits are locked and the flow pulse picture is shown; in mode 2 it is 5, which locks
    // them and clears the picture.
    ApplyRelayFunctionRule(state.FunctionCode);
    ApplyMertekegyseg(GetMertekegyseg());
    FDelay->setEnabled(false); // the device has no delay setting in any mode
}

void TOutputsFrameKx700::ApplyRelayFunctionRule(int32_t aCode)
{
    // The limits are part of the input because the picture depends on which of the two is greater.
    // The edits are read as they stand now, so new values must be in them before this is called.
    const TKx700RelayFunctionState state = Kx700RelayFunctionRule(FRelayMode->currentIndex(), aCode,
                                                                  float(FP14->Value()), float(FP15->Value()));
    FP14->setEnabled(state.LimitEditsEnabled);
    FP15->setEnabled(state.LimitEditsEnabled);
    if (!state.LimitEditsEnabled)
        FDelay->setEnabled(false);
    // The name is kept only when the picture was really loaded, so an empty FRelayPicture means
    // that the label shows none.
    FRelayPicture = LoadKx700Picture(FImage, state.Picture) ? state.Picture : QString();
}

// Asks for the hidden flag and not isVisible(), which would also be false while the page itself is
// not on the screen.
bool TOutputsFrameKx700::RelayBoxVisible() const { return !FRelayBox->isHidden(); }
void TOutputsFrameKx700::SetRelayBoxVisible(bool Value) { FRelayBox->setVisible(Value); }

int32_t TOutputsFrameKx700::RelayMukodesiMod_ItemIndex() const { return FRelayMode->currentIndex(); }

void TOutputsFrameKx700::SetRelayMukodesiMod_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // The line is chosen before the rule is applied, since the rule chain reads the current index
    // of this list. The guard above keeps the change from being reported as the user's.
    pagecontrols::ChooseLineOrShowHeld(FRelayMode, Value, Value);
    ApplyRelayModeRule(Value);
}

int32_t TOutputsFrameKx700::RelayFunction_ItemIndex() const { return FRelayFunction->currentIndex(); }

void TOutputsFrameKx700::SetRelayFunction_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FRelayFunction, Value, Value);
    ApplyRelayFunctionRule(Value);
}

int32_t TOutputsFrameKx700::RelayInvertalas_ItemIndex() const { return FRelayInverted->currentIndex(); }

void TOutputsFrameKx700::SetRelayInvertalas_ItemIndex(int32_t Value)
{
    // SetQuietly gets the guard flag along with the control, so the value from the program is
    // shown without an event going out.
    echoframes::SetQuietly(FEventChangeDisabled, FRelayInverted, Value);
}

float TOutputsFrameKx700::RelayMeghuzasiErtek() const { return float(FP14->Value()); }

void TOutputsFrameKx700::SetRelayMeghuzasiErtek(float Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FP14, Value);
}

float TOutputsFrameKx700::RelayElengedesiErtek() const { return float(FP15->Value()); }

void TOutputsFrameKx700::SetRelayElengedesiErtek(float Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FP15, Value);
}

int32_t TOutputsFrameKx700::RelayKesleltetesiErtek() const { return FDelay->IntegerValue(); }

void TOutputsFrameKx700::SetRelayKesleltetesiErtek(int32_t Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FDelay, Value);
}

int32_t TOutputsFrameKx700::FlowPulsePerM3() const { return FPulse->currentIndex(); }

void TOutputsFrameKx700::SetFlowPulsePerM3(int32_t Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FPulse, Value);
}

void TOutputsFrameKx700::RelayModeComboBoxChange()
{
    const int32_t mode = FRelayMode->currentIndex();
    // The page is brought in line with the new mode before the change is reported, so a listener
    // that reads the page back finds the edits and the picture already matching.
    ApplyRelayModeRule(mode);
    DoChange(13, 1, float(mode));
}

void TOutputsFrameKx700::RelayFunction_ComboboxChange()
{
    const int32_t function = FRelayFunction->currentIndex();
    // Without a selection there is no function to report, and -1 must not go out as a digit of
    // P13.
    if (function < 0)
        return;
    ApplyRelayFunctionRule(function);
    DoChange(13, 2, float(function));
}

void TOutputsFrameKx700::ReleParameter_MeghuzasiErtek_SpinEditChange()
{
    DoChange(14, 0, float(FP14->Value()));
    // The picture depends on which limit is greater, so it is worked out again after each edit. In
    // mode 1 with function 0 and P15 = 2, lowering P14 from 3 to 1 changes the picture from number
    // 01 to 02.
    ApplyRelayModeRule(FRelayMode->currentIndex());
}

void TOutputsFrameKx700::ReleParameter_ElengedesiErtek_SpinEditChange()
{
    DoChange(15, 0, float(FP15->Value()));
    ApplyRelayModeRule(FRelayMode->currentIndex());
}

// ================================================================ measurement optimisation

TMeasureOptimalizeFrameKx700::TMeasureOptimalizeFrameKx700(QWidget *parent) : TEchoMeasureOptimalizeFrame(parent)
{
    auto *left = new QWidget(this);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    FRezsu = ComboGroup(left, leftColumn, tr("Angle of repose"),
                        Combo(left, QStringLiteral("RezsuSzog_Combobox"),
                              {tr("No angle of repose"), tr("Below 15°"), tr("Over 15°")}));
    FDomeTop = ComboGroup(left, leftColumn, tr("Dome Top Tank Compensation"),
                          Combo(left, QStringLiteral("DomeTopTankCompensation_Combobox"), {tr("Off"), tr("On")}),
                          tr("State:"));
    auto *damping = new QGroupBox(tr("Damping time"), left);
    FDamping = IntegerSpin(damping, QStringLiteral("Damping_SpinEdit"), 999);
    QLabel *dampingUnit = UnitLabel(damping, {}, tr("sec"), false);
    shownvalue::ShowsNoDeviceValue(dampingUnit, QStringLiteral("the damping time (P20) is always in seconds"));
    (new QHBoxLayout(damping))->addWidget(SpinRow(damping, FDamping, dampingUnit));
    leftColumn->addWidget(damping);
    FTracking = ComboGroup(left, leftColumn, tr("Target tracking speed"),
                           Combo(left, QStringLiteral("TargetTrackingSpeed_Combobox"),
                                 {tr("Standard"), tr("Fast"), tr("Special")}));
    // The parent is the group box made by ComboGroup, so the title disappears with the list. The
    // list itself is kept.
    FTracking->parentWidget()->hide();
    FEchoException = ComboGroup(left, leftColumn, tr("Selection of Echo within the measuring window"),
                                Combo(left, QStringLiteral("EchoException_Combobox"),
                                      {tr("With the highest amplitude"), tr("First one"), tr("Largest one")}));
    FEchoLoss = ComboGroup(left, leftColumn, tr("Echo-loss handling"),
                           Combo(left, QStringLiteral("EchoLossHandling_Combobox"),
                                 {tr("Delayed"), tr("None"), tr("Advance to full"), tr("Immediate no echo"),
                                      tr("No echo-loss indication in case of empty tank/silo")}));
    auto *temperature = new QGroupBox(tr("Temperature compensation"), left);
    auto *tempForm = new QFormLayout(temperature);
    // The lines carry their own codes, 0 for automatic and 1 for manual, so the code to report is
    // read from the line and not from its position.
    FTempMode = K700CaptionValueCombo(temperature, QStringLiteral("TempCompModeComboBox"),
                                      {tr("Automatic") + QStringLiteral("=0"),
                                       tr("Manual (according to P07)") + QStringLiteral("=1")});
    FTempValue = NewDeviceFloatSpinEdit(temperature, QStringLiteral("TempCompManualValueSpinEdit"));
    FTempValue->setEnabled(false);
    auto *tempUnit = UnitLabel(temperature, {}, QStringLiteral("°C"), false);
    tempUnit->hide();
    tempForm->addRow(tr("Mode:"), FTempMode);
    tempForm->addRow(tr("Value:"), SpinRow(temperature, FTempValue, tempUnit));
    leftColumn->addWidget(temperature);
    leftColumn->addStretch();

    auto *right = new QWidget(this);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    auto *level = new QGroupBox(tr("Level"), right);
    auto *levelForm = new QFormLayout(level);
    FRise = NewDeviceFloatSpinEdit(level, QStringLiteral("LevelElevationRate_SpinEdit"));
    FDescent = NewDeviceFloatSpinEdit(level, QStringLiteral("LevelDescentRate_SpinEdit"));
    levelForm->addRow(tr("Level elevation rate (filling speed):"), FRise);
    levelForm->addRow(tr("Level descent rate (emptying speed):"), FDescent);
    rightColumn->addWidget(level);
    auto *blocking = new QGroupBox(tr("Blocking out of disturbing objects"), right);
    auto *blockingForm = new QFormLayout(blocking);
    FObject1 = NewDeviceFloatSpinEdit(blocking, QStringLiteral("DistanceObject1_SpinEdit"));
    FObject2 = NewDeviceFloatSpinEdit(blocking, QStringLiteral("DistanceObject2_SpinEdit"));
    blockingForm->addRow(tr("Blocking out of object #1:"), FObject1);
    blockingForm->addRow(tr("Blocking out of object #2:"), FObject2);
    // The second object's row is hidden with its caption, while the edit exists as usual.
    blockingForm->setRowVisible(FObject2, false);
    rightColumn->addWidget(blocking);
    auto *sound = new QGroupBox(tr("Sound velocity at 20°C"), right);
    FSoundVelocity = NewDeviceFloatSpinEdit(sound, QStringLiteral("SoundVelocityAt20C_SpinEdit"));
    FSoundUnit = UnitLabel(sound, QStringLiteral("HangTerjedesLabel"), QStringLiteral("m"), false);
    FSoundTable = new QPushButton(QStringLiteral("..."), sound);
    FSoundTable->setObjectName(QStringLiteral("HangTerjedesSpeedGomb"));
    FSoundTable->setToolTip(tr("Sound velocity - material selection table"));
    auto *soundRow = new QHBoxLayout(sound);
    soundRow->addWidget(SpinRow(sound, FSoundVelocity, FSoundUnit, new QLabel(QStringLiteral("/s"), sound)), 1);
    FSoundUnit->setMinimumWidth(0); // "m" and "/s" read as one unit
    FSoundUnit->parentWidget()->layout()->setSpacing(0);
    soundRow->addWidget(FSoundTable);
    rightColumn->addWidget(sound);
    auto *manual = new QGroupBox(tr("Manual echo selection"), right);
    manual->setObjectName(QStringLiteral("ManualEchoSelectionPanel"));
    FManualEcho = NewDeviceFloatSpinEdit(manual, QStringLiteral("ManualEechoSelection_SpinEdit"));
    (new QHBoxLayout(manual))->addWidget(FManualEcho);
    manual->hide();
    rightColumn->addWidget(manual);
    auto *density = new QGroupBox(tr("Density"), right);
    auto *densityForm = new QFormLayout(density);
    FGravity = NewDeviceFloatSpinEdit(density, QStringLiteral("SpecificGravity_SpinEdit"));
    FGravityUnit = UnitLabel(density, QStringLiteral("SpecificGravity_Label"), QStringLiteral("kg/dm3"), false);
    densityForm->addRow(tr("Specific gravity:"), SpinRow(density, FGravity, FGravityUnit));
    rightColumn->addWidget(density);
    rightColumn->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);

    // The manual temperature edit is passed along with its parameter number, 7, because it is the
    // one this page adds to the shared echo edits.
    ConnectEchoEdits({{FTempValue, 7}});
    pagecontrols::ShowsParameter(FDamping, 20);
    pagecontrols::ShowsParameter(FTempMode, 3);
    FDamping->SetOnChange([this](QObject *) {
        const float value = float(FDamping->Value());
        // The page's own damping time takes the whole seconds, so that it agrees with the edit
        // before the change is reported. The event itself carries the value as the edit holds it.
        SetDampingTime(int32_t(std::trunc(value)));
        DoChange(20, 0, value);
    });
    connect(FTempMode, &QComboBox::activated, this, &TMeasureOptimalizeFrameKx700::TempCompModeComboBoxChange);
}

void TMeasureOptimalizeFrameKx700::ApplyDampingTime(int32_t Value)
{
    // Writes only a value that differs from the one shown, so a damping time that was just typed
    // into the edit is not written back into it.
    if (FDamping->IntegerValue() != Value)
        FDamping->SetValue(Value);
}

float TMeasureOptimalizeFrameKx700::TempCompManualValue() const { return float(FTempValue->Value()); }
void TMeasureOptimalizeFrameKx700::SetTempCompManualValue(float Value) { SetSpin(FTempValue, Value); }

int32_t TMeasureOptimalizeFrameKx700::TempCompMode() const
{
    // An empty selection has no caption value to read and is reported as -1, which is neither of
    // the two modes.
    return FTempMode->currentIndex() < 0 ? -1 : FTempMode->GetCaptionValueInInteger();
}

void TMeasureOptimalizeFrameKx700::SetTempCompMode(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FTempMode->SetCaptionValueInInteger(Value);
    // Enabled by the mode read back from the list and not by the argument, so the edit follows
    // what the list really holds.
    FTempValue->setEnabled(Kx700TempCompValueEnabled(TempCompMode()));
}

void TMeasureOptimalizeFrameKx700::TempCompModeComboBoxChange()
{
    const int32_t value = TempCompMode();
    // The rule is applied before the event here too, so the manual value is already open or locked
    // when the listeners hear of the new mode.
    FTempValue->setEnabled(Kx700TempCompValueEnabled(value));
    DoChange(3, 1, float(value));
}

// ================================================================ measurement configuration

TMeasureConfigFrameKx700::TMeasureConfigFrameKx700(QWidget *parent) : TEchoMeasureConfigFrame(parent)
{
    auto *left = new QWidget(this);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    // The mode and unit lists start without lines. FillLists fills them later, which is why
    // SetMeasureUnitIndex calls it before it chooses a line.
    FMode = ComboGroup(left, leftColumn, tr("Measurement mode"),
                       Combo(left, QStringLiteral("MeasurementMode_ComboBox"), {}));
    FUnit = ComboGroup(left, leftColumn, tr("Engineering units"),
                       Combo(left, QStringLiteral("MeasurementUnit_Combobox"), {}));
    FTime = ComboGroup(left, leftColumn, tr("Time"),
                       Combo(left, QStringLiteral("TimeMode_Combobox"), {tr("sec"), tr("min"), tr("hour"), tr("day")}));
    FTemperature = ComboGroup(left, leftColumn, tr("Temperature"),
                              Combo(left, QStringLiteral("TemperatureMod_Combobox"), {tr("Celsius"), tr("Fahrenheit")}));
    FTotUnits = ComboGroup(left, leftColumn, tr("TOT units"),
                           K700CaptionValueCombo(left, QStringLiteral("TOTUnitsComboBox"),
                                                 {QStringLiteral("?0?=0"), QStringLiteral("?1?=1"),
                                                  QStringLiteral("?2?=2"), QStringLiteral("?3?=3")}));
    FTotUnits->setEnabled(false);
    // ComboGroup has made the group box the parent of the list, so the cast finds it. The pointer
    // is kept so that the whole group can be addressed later, as it is hidden from the start.
    FTotGroup = qobject_cast<QGroupBox *>(FTotUnits->parentWidget());
    FTotGroup->hide();
    leftColumn->addStretch();

    auto *right = new QWidget(this);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    auto *distances = new QGroupBox(tr("Measuring distances"), right);
    auto *distanceForm = new QFormLayout(distances);
    // The three distance edits on this page share three decimals, which with metres as the unit
    // means millimetres.
    auto spin = [](QWidget *aParent, const QString &aName) {
        TMySpinEdit *edit = NewDeviceFloatSpinEdit(aParent, aName);
        edit->SetDecimal(3);
        return edit;
    };
    FP4 = spin(distances, QStringLiteral("MaximalisMeresiTavolsagSpinEdit"));
    FP5 = spin(distances, QStringLiteral("MinimalisMeresiTavolsagSpinEdit"));
    distanceForm->addRow(tr("Maximum (P4):"), SpinRow(distances, FP4, UnitLabel(distances, {}, QStringLiteral("m"), true)));
    distanceForm->addRow(tr("Minimum (P5):"), SpinRow(distances, FP5, UnitLabel(distances, {}, QStringLiteral("m"), true)));
    rightColumn->addWidget(distances);
    auto *blocking = new QGroupBox(tr("Blocking"), right);
    auto *blockingForm = new QFormLayout(blocking);
    FP6 = spin(blocking, QStringLiteral("TavoliBlokkolasSpinEdit"));
    blockingForm->addRow(tr("Far end (P6):"), SpinRow(blocking, FP6, UnitLabel(blocking, {}, QStringLiteral("m"), true)));
    auto *note = new QLabel(tr("If the value is zero, does not active the far end blocking."), blocking);
    note->setWordWrap(true);
    blockingForm->addRow(note);
    rightColumn->addWidget(blocking);
    auto *diagram = new QGroupBox(tr("Diagram"), right);
    FImage = echoframes::Kx700RangeDiagram(diagram, QStringLiteral("MeasureSettingsDiagramImage"));
    (new QVBoxLayout(diagram))->addWidget(FImage, 0, Qt::AlignCenter);
    rightColumn->addWidget(diagram, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);

    ConnectEchoEdits();
    pagecontrols::ShowsParameter(FTotUnits, 2);
    connect(FTotUnits, &QComboBox::activated, this,
            [this] { DoChange(2, 4, float(FTotUnits->GetCaptionValueInInteger())); });
}

QString TMeasureConfigFrameKx700::GetVolumeMassMertekegyseg() const
{
    // The unit is put together from what the lists show at this moment, along with the mode and
    // the specific gravity, so ask again after any of them has changed.
    return EchoVolumeMassUnit(FUnit->currentText(), GetMeasureModeIndex(), Kx700FlowMode, FTime->currentText(),
                              SpecificGravity());
}

void TMeasureConfigFrameKx700::SetMeasurementModeIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FMode, Value, Value);
    // Passes on the index the list ended up with and not the value asked for, so the stored mode
    // and the visible line agree.
    SetMeasureModeIndex(FMode->currentIndex());
}

void TMeasureConfigFrameKx700::SetMeasureUnitIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // The lists are filled for the mode selected at this moment, so set the measurement mode first
    // and the unit after it. In the other order the unit index would be looked up among the lines
    // of the old mode.
    FillLists(FMode->currentIndex());
    pagecontrols::ChooseLineOrShowHeld(FUnit, Value, Value);
    SetMertekEgysegUnitIndex(FUnit->currentIndex());
}

int32_t TMeasureConfigFrameKx700::TOTUnit() const
{
    // Gives -1 when no line is selected; otherwise the code behind the caption, 0 to 3.
    return FTotUnits->currentIndex() < 0 ? -1 : FTotUnits->GetCaptionValueInInteger();
}

void TMeasureConfigFrameKx700::SetTOTUnit(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FTotUnits->SetCaptionValueInInteger(Value);
}

// ================================================================ flow

TAramlasMeresFrameKx700::TAramlasMeresFrameKx700(QWidget *parent) : QWidget(parent)
{
    FExtendedList = new TStringHolder(this);
    FExtendedList->setObjectName(QStringLiteral("KR700_V134_StringHolder"));
    // The long list is prepared now but not shown. The combo box below starts with the short one,
    // and SetDevFwVerzio exchanges them once the firmware is known to be new enough.
    FExtendedList->SetStrings(Kx700FlowMethodLines(true));

    auto *methodGroup = new QGroupBox(tr("Open channel flow measurement methods"), this);
    FMethod = K700CaptionValueCombo(methodGroup, QStringLiteral("AramlasMeresModszerei_Combobox"),
                                    Kx700FlowMethodLines(false));
    (new QVBoxLayout(methodGroup))->addWidget(FMethod);
    auto *diagram = new QGroupBox(tr("Diagram"), this);
    FImage = K700Picture(diagram, QStringLiteral("PharshallCsatornaKepekImage"));
    (new QVBoxLayout(diagram))->addWidget(FImage);

    auto *params = new QGroupBox(tr("Parameters"), this);
    auto *grid = new QGridLayout(params);
    FP41 = NewDeviceFloatSpinEdit(params, QStringLiteral("AramlasMeresModszerei_P41_SpinEdit"));
    FP42 = NewDeviceFloatSpinEdit(params, QStringLiteral("AramlasMeresModszerei_P42_SpinEdit"));
    FP46 = NewDeviceFloatSpinEdit(params, QStringLiteral("AramlasMeresModszerei_P46_SpinEdit"));
    // Marked for the engineering unit, because P46 is a distance in the measuring unit. P41 and
    // P42 get no unit label, as their meaning changes with the method.
    FUnitLabel = UnitLabel(params, QStringLiteral("MertekegysegLabel00"), QStringLiteral("m"), true);
    QFont bold = font();
    bold.setBold(true);
    auto *star = new QLabel(QStringLiteral("*"), params);
    star->setFont(bold);
    auto *distance = new QLabel(tr("Distance between transducer face and level of Q=0"), params);
    distance->setWordWrap(true);
    auto *msg = new QLabel(tr("* don't forget to set P04 too!"), params);
    msg->setFont(bold);
    grid->addWidget(new QLabel(tr("P41:"), params), 0, 0);
    grid->addWidget(FP41, 0, 1);
    grid->addWidget(new QLabel(tr("P42:"), params), 1, 0);
    grid->addWidget(FP42, 1, 1);
    grid->addWidget(distance, 2, 0, 1, 4);
    grid->addWidget(new QLabel(tr("P46:"), params), 3, 0);
    grid->addWidget(FP46, 3, 1);
    grid->addWidget(FUnitLabel, 3, 2);
    grid->addWidget(star, 3, 3);
    grid->addWidget(msg, 4, 0, 1, 4);
    grid->setRowStretch(5, 1);

    auto *layout = new QGridLayout(this);
    layout->addWidget(methodGroup, 0, 0, 1, 2);
    layout->addWidget(diagram, 1, 0);
    layout->addWidget(params, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    using pagecontrols::ShowsParameter;
    ShowsParameter(FMethod, 40);
    ShowsParameter(FP41, 41);
    ShowsParameter(FP42, 42);
    ShowsParameter(FP46, 46);
    connect(FMethod, &QComboBox::activated, this, &TAramlasMeresFrameKx700::AramlasMeresModszerei_ComboboxChange);
    FP41->SetOnChange([this](QObject *) { DoChange(41, 0, float(FP41->Value())); });
    FP42->SetOnChange([this](QObject *) { DoChange(42, 0, float(FP42->Value())); });
    FP46->SetOnChange([this](QObject *) { DoChange(46, 0, float(FP46->Value())); });
}

void TAramlasMeresFrameKx700::DoChange(uint8_t pszam, uint16_t digit_num, float pvalue)
{
    // The guard flag goes along with the event, so every control of this page reports through this
    // one place, where changes made by the setters can be held back.
    RaiseChangeEvent(FOnChange, FEventChangeDisabled, this, pszam, digit_num, pvalue);
}

void TAramlasMeresFrameKx700::SetCalcSystemType(int32_t Value)
{
    // The guard covers ApplyCalcSystemType as well, so whatever it changes on the page is not
    // reported as the user's edit.
    TEventChangeGuard guard(FEventChangeDisabled);
    FMertekEgysegRendszerTyp = Value;
    ApplyCalcSystemType(Value);
}

void TAramlasMeresFrameKx700::SetMertekegyseg(const QString &Value)
{
    FMertekegysegStr = Value;
    FUnitLabel->setText(Value);
}

int32_t TAramlasMeresFrameKx700::AramlasMeresModszerei_ItemIndex() const
{
    // Despite its name this returns the method code behind the selected line and not its position:
    // 100 is the 23rd line of the extended list. Without a selection it gives -1.
    return FMethod->currentIndex() < 0 ? -1 : FMethod->GetCaptionValueInInteger();
}

void TAramlasMeresFrameKx700::SetAramlasMeresModszerei_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FMethod->SetCaptionValueInInteger(Value);
    // Uses the requested code and not the list's selection, so edits and picture follow the code
    // even if the list shown has no line for it, as with 100 in the short list.
    ApplyFlowMethodRule(Value);
}

void TAramlasMeresFrameKx700::ApplyFlowMethodRule(int32_t aCode)
{
    const TKx700FlowMethodState state = Kx700FlowMethodRule(aCode);
    FP41->setEnabled(state.P41Enabled);
    FP42->setEnabled(state.P42Enabled);
    // LoadKx700Picture clears the label when it has nothing to show, as for method 21 and the
    // extended codes. FPicture is then empty too.
    FPicture = LoadKx700Picture(FImage, state.Picture) ? state.Picture : QString();
}

void TAramlasMeresFrameKx700::AramlasMeresModszerei_ComboboxChange()
{
    if (FMethod->currentIndex() < 0)
        return;
    const int32_t code = FMethod->GetCaptionValueInInteger();
    // Locks or opens P41 and P42 for the new method before the event goes out, so a listener
    // already sees the edits that belong to it.
    ApplyFlowMethodRule(code);
    DoChange(40, 1111, float(code));
}

void TAramlasMeresFrameKx700::SetSpin(TMySpinEdit *Spin, float Value)
{
    // Shared by the setters of P41, P42 and P46: the edits have change handlers that call
    // DoChange, and the guard keeps a loaded value from being sent out as a new one.
    TEventChangeGuard guard(FEventChangeDisabled);
    Spin->SetValue(Value);
}

float TAramlasMeresFrameKx700::P41_Value() const { return float(FP41->Value()); }
void TAramlasMeresFrameKx700::SetP41_Value(float Value) { SetSpin(FP41, Value); }
float TAramlasMeresFrameKx700::P42_Value() const { return float(FP42->Value()); }
void TAramlasMeresFrameKx700::SetP42_Value(float Value) { SetSpin(FP42, Value); }
float TAramlasMeresFrameKx700::P46_Value() const { return float(FP46->Value()); }
void TAramlasMeresFrameKx700::SetP46_Value(float Value) { SetSpin(FP46, Value); }

void TAramlasMeresFrameKx700::SetDevFwVerzio(float Value)
{
    const TKx700FirmwareSwitch rule = Kx700FirmwareSwitchRule(Value, FDevFwVerzio);
    // The same version set again ends here, so repeated calls neither rebuild the list nor disturb
    // the selection.
    if (!rule.Store)
        return;
    FDevFwVerzio = Value;
    if (!rule.Extend)
        return;
    TEventChangeGuard guard(FEventChangeDisabled);
    const bool selected = FMethod->currentIndex() >= 0;
    // The code is saved before the lines are replaced, because SetItems may lose the selection. It
    // is the code and not the index that identifies a method in both lists.
    const int32_t code = AramlasMeresModszerei_ItemIndex();
    // The extended list is the short one with nine lines added at the end, so a method chosen from
    // the short list can be found again by its code. The guard hides the exchange from the
    // listeners.
    FMethod->SetItems(FExtendedList->Strings());
    if (selected)
        FMethod->SetCaptionValueInInteger(code);
}

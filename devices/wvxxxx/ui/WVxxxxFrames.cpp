/*
 * Builds the application, outputs and measurement optimisation pages and ties their controls to
 * parameter numbers. A user's edit runs from the control's handler through Reporting() to DoChange
 * with the parameter, the digit selector and the value. The setters work the other way: they hold
 * FFilling while they fill a control, so nothing is sent back. Handlers and setters share the
 * Update helpers, which derive enabling, units and the relay picture from what the controls show
 * at that moment. The WVQ600 page relies on the base constructor having filled the page layout
 * before it inserts its own group.
 */
#include "WVxxxxFrames.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "StringHolder.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace pagecontrols;

TMyBaseComboBox *WvCombo(QWidget *aParent, const char *aName, const QStringList &aItems)
{
    // The order of the lines carries meaning: handlers send the index of the chosen line as the
    // digit, and setters choose a line by the same index. Sorting the list or inserting a line in
    // the middle would change what a stored digit stands for.
    auto *combo = new TMyBaseComboBox(aParent);
    combo->setObjectName(QString::fromLatin1(aName));
    combo->addItems(aItems);
    return combo;
}

// The zero-based line index is the digit itself, so the second line gives 1.0. Qt reports -1 when
// no line is chosen, but the handlers run on activated, which comes when the user has picked a
// line.
float ComboValue(const QComboBox *aCombo) { return float(aCombo->currentIndex()); }

} // namespace

// ================================================================ application

TApplication_Frame_WVxxxx::TApplication_Frame_WVxxxx(QWidget *parent) : TApplication_Frame(parent)
{
    setObjectName(QStringLiteral("ApplicationFrm"));
}

// ================================================================ outputs

TOutputsFrame_WVxxxx::TOutputsFrame_WVxxxx(QWidget *parent) : TOstOutputsFrame(parent)
{
    // Controls are created and laid out before they are connected, and the handlers capture only
    // this, so they read the members when they run. The 4 mA, 20 mA and error indication controls
    // are inherited members, assigned here before the inherited ConnectCurrentOutput is called.
    setObjectName(QStringLiteral("OutputsFrm"));
    auto *layout = new QVBoxLayout(this);

    auto *current = new QGroupBox(tr("Current output"), this);
    current->setObjectName(QStringLiteral("CurrentOutputGroupBox"));
    auto *currentForm = new QFormLayout(current);
    CurrenGeneratorMode_ComboBox = WvCombo(current, "CurrenGeneratorMode_ComboBox", {tr("Automatic"), tr("Manual")});
    FixOutputCurrentValue_SpinEdit = Spin(current, "FixOutputCurrentValue_SpinEdit", true);
    OutputValueFor4mA_SpinEdit = Spin(current, "OutputValueFor4mA_SpinEdit", true);
    OutputValueFor20mA_SpinEdit = Spin(current, "OutputValueFor20mA_SpinEdit", true);
    ErrorIndication_Combobox =
        WvCombo(current, "ErrorIndication_Combobox", {tr("Hold - last measured value"), tr("3.8mA"), tr("22mA")});
    Unit4mALabel = UnitLabel(current, "Unit4mALabel", GetMertekegyseg());
    Unit20mALabel = UnitLabel(current, "Unit20mALabel", GetMertekegyseg());
    for (QLabel *marked : {Unit4mALabel, Unit20mALabel})
        MarkAsEngineeringUnit(marked);
    currentForm->addRow(tr("Current generator mode:"), CurrenGeneratorMode_ComboBox);
    QLabel *milliamps = UnitLabel(current, "UnitmALabel", "mA");
    // The text of this label never follows a parameter, so it is declared as a fixed text with its
    // reason. The two unit labels above are marked as engineering units instead, because their
    // text changes with the unit.
    shownvalue::ShowsNoDeviceValue(milliamps, QStringLiteral("the fixed current is always in mA"));
    currentForm->addRow(tr("Fix output current (P8):"), WithUnit(current, FixOutputCurrentValue_SpinEdit, milliamps));
    currentForm->addRow(tr("Assignment of 4 mA (P10):"), WithUnit(current, OutputValueFor4mA_SpinEdit, Unit4mALabel));
    currentForm->addRow(tr("Assignment of 20 mA (P11):"),
                        WithUnit(current, OutputValueFor20mA_SpinEdit, Unit20mALabel));
    currentForm->addRow(tr("Error indication:"), ErrorIndication_Combobox);
    layout->addWidget(current);

    RelayGroupBox = new QGroupBox(tr("Relay output"), this);
    RelayGroupBox->setObjectName(QStringLiteral("RelayGroupBox"));
    auto *relayLayout = new QHBoxLayout(RelayGroupBox);
    // The fields get a widget of their own so that the form and the picture can stand side by side
    // in the horizontal layout. Zero margins keep this inner widget from adding a second border
    // inside the group box.
    auto *relayFields = new QWidget(RelayGroupBox);
    auto *relayForm = new QFormLayout(relayFields);
    relayForm->setContentsMargins(0, 0, 0, 0);
    RelayModeComboBox =
        WvCombo(relayFields, "RelayModeComboBox", {tr("Off"), tr("Primary Value"), tr("Temp"), tr("On Error")});
    RelayFunction_Combobox = WvCombo(relayFields, "RelayFunction_Combobox", {tr("Hysteresis"), tr("Window comparator")});
    RelayInverted_ComboBox =
        WvCombo(relayFields, "RelayInverted_ComboBox", {tr("Relay not inverted"), tr("Relay inverted")});
    RelayEN_SpinEdit = Spin(relayFields, "RelayEN_SpinEdit", true);
    RelayDEN_SpinEdit = Spin(relayFields, "RelayDEN_SpinEdit", true);
    RelayDelay_SpinEdit = Spin(relayFields, "RelayDelay_SpinEdit", false);
    RelayENUnitLabel = UnitLabel(relayFields, "RelayENUnitLabel");
    RelayDENUnitLabel = UnitLabel(relayFields, "RelayDENUnitLabel");
    relayForm->addRow(tr("Relay mode:"), RelayModeComboBox);
    relayForm->addRow(tr("Relay function:"), RelayFunction_Combobox);
    relayForm->addRow(tr("Relay inversion:"), RelayInverted_ComboBox);
    relayForm->addRow(tr("Energised value (EN):"), WithUnit(relayFields, RelayEN_SpinEdit, RelayENUnitLabel));
    relayForm->addRow(tr("De-Energised value (DEN):"), WithUnit(relayFields, RelayDEN_SpinEdit, RelayDENUnitLabel));
    QLabel *delaySeconds = UnitLabel(relayFields, "UnitSecLabel", "sec");
    shownvalue::ShowsNoDeviceValue(delaySeconds, QStringLiteral("the relay delay is always in seconds"));
    relayForm->addRow(tr("Relay delay time:"), WithUnit(relayFields, RelayDelay_SpinEdit, delaySeconds));
    RelayDiagramImage = new QLabel(RelayGroupBox);
    RelayDiagramImage->setObjectName(QStringLiteral("RelayDiagramImage"));
    // One fixed size with scaled contents keeps the page from moving when another picture is
    // loaded or the picture is cleared.
    RelayDiagramImage->setFixedSize(160, 96);
    RelayDiagramImage->setScaledContents(true);
    relayLayout->addWidget(relayFields, 1);
    relayLayout->addWidget(RelayDiagramImage, 0, Qt::AlignTop);
    layout->addWidget(RelayGroupBox);
    layout->addStretch(1);

    connect(CurrenGeneratorMode_ComboBox, &QComboBox::activated, this, [this] {
        UpdateCurrentGeneratorEnabling();
        if (Reporting())
            DoChange(12, 2, ComboValue(CurrenGeneratorMode_ComboBox));
    });
    // Mode, function and inversion are digits 1, 2 and 3 of the same parameter 13, so a wrong
    // selector would overwrite a neighbouring setting. Choosing "Window comparator" in the next
    // handler sends parameter 13, digit 2, value 1.
    connect(RelayModeComboBox, &QComboBox::activated, this, [this] {
        UpdateRelayEnabling();
        if (Reporting())
            DoChange(13, 1, ComboValue(RelayModeComboBox));
    });
    connect(RelayFunction_Combobox, &QComboBox::activated, this, [this] {
        UpdateRelayDiagram();
        if (Reporting())
            DoChange(13, 2, ComboValue(RelayFunction_Combobox));
    });
    connect(RelayInverted_ComboBox, &QComboBox::activated, this, [this] {
        if (Reporting())
            DoChange(13, 3, ComboValue(RelayInverted_ComboBox));
    });
    FixOutputCurrentValue_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(8, wvdigit::Whole, float(FixOutputCurrentValue_SpinEdit->Value()));
    });
    // Inherited wiring for the controls that have no handler here. 10 and 11 are the P10 and P11
    // of the captions above; 12 is also the parameter whose digit 2 holds the generator mode.
    ConnectCurrentOutput(10, 11, 12);
    using pagecontrols::ShowsParameter;
    // The numbers given to ShowsParameter have to agree with those in the DoChange calls of the
    // same controls, for instance 8 for the fixed current and 16 for the relay delay. Change both
    // places together.
    ShowsParameter(CurrenGeneratorMode_ComboBox, 12);
    ShowsParameter(FixOutputCurrentValue_SpinEdit, 8);
    for (QWidget *relay : {static_cast<QWidget *>(RelayModeComboBox), static_cast<QWidget *>(RelayFunction_Combobox),
                           static_cast<QWidget *>(RelayInverted_ComboBox)})
        ShowsParameter(relay, 13);
    // The relay mode (P13) picks the unit of the relay's values: the measured one or the temperature's.
    for (QLabel *unit : {RelayENUnitLabel, RelayDENUnitLabel})
        ShowsParameter(unit, 13);
    ShowsParameter(RelayEN_SpinEdit, 14);
    ShowsParameter(RelayDEN_SpinEdit, 15);
    ShowsParameter(RelayDelay_SpinEdit, 16);
    // While a setter fills the control, the handler leaves before it touches FEN, because
    // SetRelayEN has already stored the exact value. On a user's edit FEN is stored first, since
    // UpdateRelayDiagram compares FEN with FDEN and not the contents of the controls.
    RelayEN_SpinEdit->SetOnChange([this](QObject *) {
        if (!Reporting())
            return;
        FEN = float(RelayEN_SpinEdit->Value());
        UpdateRelayDiagram();
        DoChange(14, wvdigit::Whole, FEN);
    });
    RelayDEN_SpinEdit->SetOnChange([this](QObject *) {
        if (!Reporting())
            return;
        FDEN = float(RelayDEN_SpinEdit->Value());
        UpdateRelayDiagram();
        DoChange(15, wvdigit::Whole, FDEN);
    });
    // The delay is a whole number of seconds, so it is read with IntegerValue() and sent with the
    // WholeInteger selector. EN and DEN above go out uncut with Whole.
    RelayDelay_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(16, wvdigit::WholeInteger, float(RelayDelay_SpinEdit->IntegerValue()));
    });

    // Building the page triggers none of the handlers above, so the first enabling, units and
    // picture have to be worked out by hand. Both calls need the finished controls and must stay
    // at the end.
    UpdateCurrentGeneratorEnabling();
    UpdateRelayEnabling();
}

void TOutputsFrame_WVxxxx::ApplyMertekegyseg(const QString &aUnit)
{
    // The base goes first because UpdateRelayUnit asks GetMertekegyseg() for the unit again. In
    // the other order EN and DEN could still show the previous one.
    TOstOutputsFrame::ApplyMertekegyseg(aUnit);
    UpdateRelayUnit();
}

void TOutputsFrame_WVxxxx::SetCurrentGeneratorMode(int32_t aIndex)
{
    // The guard holds FFilling until the end of the method, which makes Reporting() false for
    // handlers that run meanwhile. It must be a named local: a temporary would end at once and let
    // the device's own value be sent back as an edit.
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(CurrenGeneratorMode_ComboBox, aIndex, aIndex);
    UpdateCurrentGeneratorEnabling();
}

void TOutputsFrame_WVxxxx::SetFixOutputCurrent(float aValue)
{
    TEventChangeGuard guard(FFilling);
    FixOutputCurrentValue_SpinEdit->SetValue(aValue);
}

void TOutputsFrame_WVxxxx::SetRelayMode(int32_t aIndex)
{
    // The line is chosen before UpdateRelayEnabling, which reads the combo box and not aIndex. An
    // index without a line thus counts as no mode: the dependent fields are disabled and the units
    // show "-".
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(RelayModeComboBox, aIndex, aIndex);
    UpdateRelayEnabling();
}

void TOutputsFrame_WVxxxx::SetRelayFunction(int32_t aIndex)
{
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(RelayFunction_Combobox, aIndex, aIndex);
    UpdateRelayDiagram();
}

void TOutputsFrame_WVxxxx::SetRelayInverted(int32_t aIndex)
{
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(RelayInverted_ComboBox, aIndex, aIndex);
}

void TOutputsFrame_WVxxxx::SetRelayEN(float aValue)
{
    // FEN is stored separately from the control so that the diagram compares the value as it was
    // given, not as the control returns it. UpdateRelayDiagram therefore has to come after the
    // assignment.
    TEventChangeGuard guard(FFilling);
    FEN = aValue;
    RelayEN_SpinEdit->SetValue(aValue);
    UpdateRelayDiagram();
}

void TOutputsFrame_WVxxxx::SetRelayDEN(float aValue)
{
    TEventChangeGuard guard(FFilling);
    FDEN = aValue;
    RelayDEN_SpinEdit->SetValue(aValue);
    UpdateRelayDiagram();
}

void TOutputsFrame_WVxxxx::SetRelayDelay(int32_t aSeconds)
{
    TEventChangeGuard guard(FFilling);
    RelayDelay_SpinEdit->SetIntegerValue(aSeconds);
}

void TOutputsFrame_WVxxxx::SetTempUnit(const QString &aUnit)
{
    // The unit is kept even when another relay mode is chosen, so a later switch to "Temp" shows
    // it without a new call. Labels report nothing, hence no guard.
    FTempUnit = aUnit;
    UpdateRelayUnit();
}

void TOutputsFrame_WVxxxx::SetRelayBoxVisible(bool aVisible) { RelayGroupBox->setVisible(aVisible); }

QString TOutputsFrame_WVxxxx::RelayUnit() const
{
    // Without a mode (not read, or one no line has) or its unit, the values' unit is not known.
    const int32_t mode = RelayModeComboBox->currentIndex();
    // "Off" and "On Error" give the engineering unit too; only "Temp" takes the other one. With
    // "Temp" and FTempUnit "°F" the result is "°F", and with a negative index the unit stays empty
    // and becomes "-".
    const QString unit = mode < 0 ? QString() : mode == rmTemp ? FTempUnit : GetMertekegyseg();
    return unit.isEmpty() ? QStringLiteral("-") : unit;
}

void TOutputsFrame_WVxxxx::UpdateCurrentGeneratorEnabling()
{
    const bool manual = CurrenGeneratorMode_ComboBox->currentIndex() == 1;
    FixOutputCurrentValue_SpinEdit->setEnabled(manual);
    OutputValueFor4mA_SpinEdit->setEnabled(!manual);
    OutputValueFor20mA_SpinEdit->setEnabled(!manual);
}

void TOutputsFrame_WVxxxx::UpdateRelayEnabling()
{
    // A missing choice is -1 and matches no mode, so all five controls are disabled. The unit and
    // the picture depend on the mode as well, which is why both are refreshed here and callers
    // need only this one method.
    const int32_t mode = RelayModeComboBox->currentIndex();
    const bool onValue = mode == rmPrimaryValue || mode == rmTemp;
    RelayInverted_ComboBox->setEnabled(mode == rmPrimaryValue || mode == rmTemp || mode == rmOnError);
    RelayFunction_Combobox->setEnabled(onValue);
    RelayEN_SpinEdit->setEnabled(onValue);
    RelayDEN_SpinEdit->setEnabled(onValue);
    RelayDelay_SpinEdit->setEnabled(onValue);
    UpdateRelayUnit();
    UpdateRelayDiagram();
}

void TOutputsFrame_WVxxxx::UpdateRelayUnit()
{
    RelayENUnitLabel->setText(RelayUnit());
    RelayDENUnitLabel->setText(RelayUnit());
}

QString TOutputsFrame_WVxxxx::RelayDiagramName(int32_t aMode, int32_t aFunction, float aEN, float aDEN)
{
    // The result depends on the arguments alone, so the choice of picture can be checked without a
    // window. The other modes do not switch on a value and have no picture.
    if (aMode != rmPrimaryValue && aMode != rmTemp)
        return QString();
    const bool enAbove = !(aEN <= aDEN); // a NaN on either side counts as above
    // Hysteresis with EN 10 and DEN 5 has EN above and gives the name ending in 02; EN 5 and DEN
    // 10 gives 03. Equal values count as not above, so 5 and 5 also gives 03.
    switch (aFunction) {
    case rfWindowComparator:
        return enAbove ? QStringLiteral("WVxxxxReleFunkcio_00") : QStringLiteral("WVxxxxReleFunkcio_01");
    case rfHysteresis:
        return enAbove ? QStringLiteral("WVxxxxReleFunkcio_02") : QStringLiteral("WVxxxxReleFunkcio_03");
    default: return QString();
    }
}

void TOutputsFrame_WVxxxx::UpdateRelayDiagram()
{
    FRelayDiagram = RelayDiagramName(RelayModeComboBox->currentIndex(), RelayFunction_Combobox->currentIndex(), FEN,
                                     FDEN);
    // A picture that cannot be loaded clears the stored name together with the label.
    // RelayDiagram() then reports none instead of naming a picture that is not on the page.
    if (!LoadBitmapFromResource(RelayDiagramImage, FRelayDiagram)) {
        FRelayDiagram.clear();
        RelayDiagramImage->clear();
    }
}

// ================================================================ measurement optimisation

TMeasureOptimalizeFrame_WVxxxx::TMeasureOptimalizeFrame_WVxxxx(QWidget *parent) : TMeasureOptimalizeFrame(parent)
{
    // The layout has to end with the stretch added below: the WVQ600 page inserts its group just
    // before the last item. Another item added after the stretch would shift that place.
    setObjectName(QStringLiteral("MeasureOptimalizeFrm"));
    auto *layout = new QVBoxLayout(this);

    auto *damping = new QGroupBox(tr("Damping"), this);
    auto *dampingForm = new QFormLayout(damping);
    DampingTime_SpinEdit = Spin(damping, "DampingTime_SpinEdit", false);
    QLabel *dampingSeconds = UnitLabel(damping, "DampingUnitLabel", "sec");
    shownvalue::ShowsNoDeviceValue(dampingSeconds, QStringLiteral("the damping time is always in seconds"));
    dampingForm->addRow(tr("Damping time:"), WithUnit(damping, DampingTime_SpinEdit, dampingSeconds));
    layout->addWidget(damping);

    auto *compensation = new QGroupBox(tr("Temperature compensation"), this);
    compensation->setObjectName(QStringLiteral("CompensationGroupBox"));
    auto *compensationForm = new QFormLayout(compensation);
    TemperatureCompensationMode_ComboBox = WvCombo(compensation, "TemperatureCompensationMode_ComboBox",
                                                   {tr("Auto"), tr("Manual"), tr("Off")});
    CompensationUnit_ComboBox =
        WvCombo(compensation, "CompensationUnit_ComboBox", {QStringLiteral("°C"), QStringLiteral("°F")});
    CompensationValue_SpinEdit = Spin(compensation, "CompensationValue_SpinEdit", true);
    CompensationValueUnitLabel = UnitLabel(compensation, "CompensationValueUnitLabel", QStringLiteral("°C"));
    compensationForm->addRow(tr("Compensation mode:"), TemperatureCompensationMode_ComboBox);
    compensationForm->addRow(tr("Compensation unit:"), CompensationUnit_ComboBox);
    compensationForm->addRow(tr("Fixed value of compensation:"),
                             WithUnit(compensation, CompensationValue_SpinEdit, CompensationValueUnitLabel));
    layout->addWidget(compensation);
    layout->addStretch(1);

    using pagecontrols::ShowsParameter;
    // The compensation unit is a digit of parameter 2, and its unit label is tied to the same
    // parameter. The fixed value has parameter 7 to itself, so a change of unit sends nothing for
    // the value.
    ShowsParameter(TemperatureCompensationMode_ComboBox, 6);
    ShowsParameter(CompensationUnit_ComboBox, 2);
    ShowsParameter(CompensationValue_SpinEdit, 7);
    ShowsParameter(CompensationValueUnitLabel, 2);
    ShowsParameter(DampingTime_SpinEdit, 20);
    connect(TemperatureCompensationMode_ComboBox, &QComboBox::activated, this, [this] {
        UpdateCompensationEnabling();
        if (Reporting())
            DoChange(6, 1, ComboValue(TemperatureCompensationMode_ComboBox));
    });
    // The label beside the fixed value repeats the chosen line and is renewed before anything is
    // sent. The number in the field is not converted: 25 °C becomes 25 °F on the page when the
    // user switches.
    connect(CompensationUnit_ComboBox, &QComboBox::activated, this, [this] {
        CompensationValueUnitLabel->setText(CompensationUnit());
        if (Reporting())
            DoChange(2, 1, ComboValue(CompensationUnit_ComboBox));
    });
    CompensationValue_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(7, wvdigit::Whole, float(CompensationValue_SpinEdit->Value()));
    });
    DampingTime_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(20, wvdigit::WholeInteger, float(DampingTime_SpinEdit->IntegerValue()));
    });
    UpdateCompensationEnabling();
}

QLayout *TMeasureOptimalizeFrame_WVxxxx::PageLayout() const { return layout(); }

void TMeasureOptimalizeFrame_WVxxxx::ApplyDampingTime(int32_t Value)
{
    TEventChangeGuard guard(FFilling);
    DampingTime_SpinEdit->SetIntegerValue(Value);
}

void TMeasureOptimalizeFrame_WVxxxx::SetCompensationMode(int32_t aIndex)
{
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(TemperatureCompensationMode_ComboBox, aIndex, aIndex);
    UpdateCompensationEnabling();
}

void TMeasureOptimalizeFrame_WVxxxx::SetCompensationUnit(int32_t aIndex)
{
    // Choosing a line from code does not emit activated, so the handler that renews the label does
    // not run. The label is therefore set here as well.
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(CompensationUnit_ComboBox, aIndex, aIndex);
    CompensationValueUnitLabel->setText(CompensationUnit());
}

void TMeasureOptimalizeFrame_WVxxxx::SetCompensationValue(float aValue)
{
    TEventChangeGuard guard(FFilling);
    CompensationValue_SpinEdit->SetValue(aValue);
}

QString TMeasureOptimalizeFrame_WVxxxx::CompensationUnit() const { return CompensationUnit_ComboBox->currentText(); }

void TMeasureOptimalizeFrame_WVxxxx::UpdateCompensationEnabling()
{
    const bool manual = TemperatureCompensationMode_ComboBox->currentIndex() == cmManual;
    CompensationUnit_ComboBox->setEnabled(manual);
    CompensationValue_SpinEdit->setEnabled(manual);
}

TMeasureOptimalizeFrame_WVQ600::TMeasureOptimalizeFrame_WVQ600(QWidget *parent)
    : TMeasureOptimalizeFrame_WVxxxx(parent)
{
    // The base constructor has already laid out damping, compensation and the closing stretch,
    // three items in all. Inserting at count() - 1, that is at 2, puts the group below
    // compensation and leaves the stretch last.
    auto *correction = new QGroupBox(tr("Pressure and salinity correction"), this);
    correction->setObjectName(QStringLiteral("CorrectionGroupBox"));
    auto *form = new QFormLayout(correction);
    PressureUnit_ComboBox = WvCombo(correction, "PressureUnit_ComboBox",
                                    {QStringLiteral("Hgmm"), QStringLiteral("bar"), QStringLiteral("kPa")});
    PressureCorrection_SpinEdit = Spin(correction, "PressureCorrection_SpinEdit", true);
    PressureCorrectionUnitLabel = UnitLabel(correction, "PressureCorrectionUnitLabel", QStringLiteral("Hgmm"));
    SalinityCorrection_SpinEdit = Spin(correction, "SalinityCorrection_SpinEdit", true);
    form->addRow(tr("Pressure unit:"), PressureUnit_ComboBox);
    form->addRow(tr("Pressure correction value:"),
                 WithUnit(correction, PressureCorrection_SpinEdit, PressureCorrectionUnitLabel));
    form->addRow(tr("Salinity correction value:"),
                 WithUnit(correction, SalinityCorrection_SpinEdit,
                            UnitLabel(correction, "SalinityUnitLabel", QStringLiteral("ppt"))));
    // Before the stretch that closes the page.
    if (auto *box = qobject_cast<QVBoxLayout *>(PageLayout()))
        box->insertWidget(box->count() - 1, correction);

    using pagecontrols::ShowsParameter;
    ShowsParameter(PressureUnit_ComboBox, 2);
    ShowsParameter(PressureCorrectionUnitLabel, 2);
    ShowsParameter(PressureCorrection_SpinEdit, 22);
    ShowsParameter(SalinityCorrection_SpinEdit, 23);
    // The pressure unit is digit 3 of parameter 2, next to the compensation unit in digit 1.
    // Choosing "kPa" sends parameter 2, digit 3, value 2; the correction value itself is not
    // converted.
    connect(PressureUnit_ComboBox, &QComboBox::activated, this, [this] {
        PressureCorrectionUnitLabel->setText(PressureUnit_ComboBox->currentText());
        if (Reporting())
            DoChange(2, 3, ComboValue(PressureUnit_ComboBox));
    });
    PressureCorrection_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(22, wvdigit::Whole, float(PressureCorrection_SpinEdit->Value()));
    });
    SalinityCorrection_SpinEdit->SetOnChange([this](QObject *) {
        if (Reporting())
            DoChange(23, wvdigit::Whole, float(SalinityCorrection_SpinEdit->Value()));
    });
}

void TMeasureOptimalizeFrame_WVQ600::SetPressureUnit(int32_t aIndex)
{
    // As with the compensation unit, the label has to be renewed here because the activated
    // handler does not run for a choice made by code.
    TEventChangeGuard guard(FFilling);
    pagecontrols::ChooseLineOrShowHeld(PressureUnit_ComboBox, aIndex, aIndex);
    PressureCorrectionUnitLabel->setText(PressureUnit_ComboBox->currentText());
}

void TMeasureOptimalizeFrame_WVQ600::SetPressureCorrection(float aValue)
{
    TEventChangeGuard guard(FFilling);
    PressureCorrection_SpinEdit->SetValue(aValue);
}

void TMeasureOptimalizeFrame_WVQ600::SetSalinityCorrection(float aValue)
{
    TEventChangeGuard guard(FFilling);
    SalinityCorrection_SpinEdit->SetValue(aValue);
}

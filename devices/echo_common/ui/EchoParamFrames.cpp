/*
 * Builds parameter pages of the echo devices from rows that are each bound to a parameter number
 * and, for list rows, to a digit of it. EchoListRow and EchoSpinRow do the binding; the frames lay
 * the rows out and pick pictures from what is selected. In the outputs and flow frames a change in
 * a combo box leads through SelectedValue to a picture name from echopictures and then to the
 * image label. The threshold page instead creates the diagram form and passes the form's requests
 * on to its own events.
 */
#include "EchoParamFrames.h"

#include "CompPHSettings.h"
#include "EchoFramePictures.h"
#include "MyBaseControlForDTM.h"
#include "StringHolder.h"
#include "T400EchoListMapWForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace echoparamframes {

// Reads the selection as a whole number from the caption value: " 3 " gives 3, while an empty or
// non-numeric text gives -1, which goes on to the picture lookups as it is.
int32_t SelectedValue(TMyPHComboBoxForDTM *aRow)
{
    bool ok = false;
    const int32_t value = aRow->ValueComboBox()->GetCaptionValue().trimmed().toInt(&ok);
    return ok ? value : -1;
}

void SetRowCaption(TMyBaseControlForDTM *aRow, const QString &aCaption, int aCaptionWidth, int aValueWidth)
{
    aRow->CaptionLabel()->SetUsedParamItemCaption(false);
    aRow->CaptionLabel()->SetCaption(aCaption);
    aRow->CaptionLabel()->setFixedWidth(aCaptionWidth);
    aRow->ValueObject()->setFixedWidth(aValueWidth);
    // A row is caption plus value plus 90 pixels wide, so 120 and 420 give 630. The size is fixed:
    // code that changes the value width afterwards has to set the row width again by the same sum.
    aRow->setFixedSize(aCaptionWidth + aValueWidth + 90, 26);
}

// aDigit chooses the part of the parameter the row edits, so several rows can share one number, as
// those for parameters 12 and 13 do below.
TMyPHComboBoxForDTM *EchoListRow(QWidget *parent, const char *aName, const QString &aCaption, int32_t aParameter,
                                 TParamDigitSType aDigit, int aCaptionWidth)
{
    auto *row = new TMyPHComboBoxForDTM(parent);
    row->setObjectName(QLatin1String(aName));
    SetRowCaption(row, aCaption, aCaptionWidth, EchoListValueWidth);
    row->CPHSettings()->SetParameterNumberID(aParameter);
    row->CPHSettings()->SetParameterDigit(aDigit);
    row->CPHSettings()->SetDimUnitShowMode(pdum_ShowUnitOff);
    return row;
}

TMyPHSpinEditForDTM *EchoSpinRow(QWidget *parent, const char *aName, const QString &aCaption, int32_t aParameter,
                                 int aCaptionWidth, int aValueWidth)
{
    auto *row = new TMyPHSpinEditForDTM(parent);
    row->setObjectName(QLatin1String(aName));
    SetRowCaption(row, aCaption, aCaptionWidth, aValueWidth);
    row->CPHSettings()->SetParameterNumberID(aParameter);
    row->CPHSettings()->SetDimUnitShowMode(pdum_ShowUnitAuto);
    return row;
}

} // namespace echoparamframes

namespace {

using echoparamframes::EchoListRow;
using echoparamframes::EchoSpinRow;
using echoparamframes::SetRowCaption;

QLabel *EchoPicture(QWidget *parent, const char *aName, int aWidth, int aHeight)
{
    auto *image = new QLabel(parent);
    image->setObjectName(QLatin1String(aName));
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(aWidth, aHeight);
    return image;
}

// Infinite values become NaN too, so the diagram choice has a single form of "no usable number" to
// deal with.
double EchoSpinValue(TMyPHSpinEditForDTM *aRow)
{
    const double value = aRow->ValueSpinEdit()->Value();
    return std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

// ---- outputs

TEchoRelayOutputsFrame::TEchoRelayOutputsFrame(const QString &aRelayPicturePrefix, const TEchoRelayOutputsRows &aRows,
                                               QWidget *parent)
    : QWidget(parent), FPrefix(aRelayPicturePrefix)
{
    auto *current = new QGroupBox(tr("Current output"), this);
    F20mA = EchoSpinRow(current, "Assignment20mAValue", tr("Assignment of 20 mA - PV (P11):"), 11);
    F4mA = EchoSpinRow(current, "Assignment4mAValue", tr("Assignment of 4 mA - PV (P10):"), 10);
    FFixCurrent = EchoSpinRow(current, "FixOutputCurrent", tr("Fix output current (P8):"), 8);
    // Up to three rows share parameter 12: digit A for the error indication, B for the generator
    // mode and C for the startup mode.
    FErrorIndication = EchoListRow(current, "ErrorIndicationByCurrentOutput",
                                   tr("Error indication by the current output:"), 12, pdst_DigitA);
    FGenerator = EchoListRow(current, "CurrentGeneratorMode", tr("Current generator mode:"), 12, pdst_DigitB);
    // An optional row that aRows leaves out is not created; whatever uses its pointer must test
    // it, as the loop below does.
    if (aRows.StartupMode)
        FRecovery = EchoListRow(current, "RecoveryMode", tr("Startup mode:"), 12, pdst_DigitC);
    auto *currentLayout = new QVBoxLayout(current);
    for (QWidget *row : std::initializer_list<QWidget *>{F20mA, F4mA, FFixCurrent, FErrorIndication, FGenerator, FRecovery})
        if (row)
            currentLayout->addWidget(row);

    FRelayBox = new QGroupBox(tr("Relay output"), this);
    FRelayBox->setObjectName(QStringLiteral("ReleSettingsGroupBox"));
    // Parameter 13 is split like 12: digit A is the mode, B the function and C, if shown, the
    // pulse unit.
    FRelayMode = EchoListRow(FRelayBox, "RelayModeValue", tr("Relay mode:"), 13, pdst_DigitA, 120);
    FRelayFunction = EchoListRow(FRelayBox, "RelayFunctionValue", tr("Relay function:"), 13, pdst_DigitB, 120);
    auto *diagram = new QGroupBox(tr("Diagram"), FRelayBox);
    FDiagram = EchoPicture(diagram, "RelayDiagramImage", 260, 150);
    (new QVBoxLayout(diagram))->addWidget(FDiagram);
    auto *params = new QGroupBox(tr("Relay parameters"), FRelayBox);
    FEN = EchoSpinRow(params, "RelayParamValueEn", tr("Energised value (EN):"), 14, 180);
    FDEN = EchoSpinRow(params, "RelayParamValueDen", tr("De-Energised value (DEN):"), 15, 180);
    if (aRows.RelayDelay)
        FDelay = EchoSpinRow(params, "RelayDelayTimeValue", tr("Relay delay time:"), 16, 180);
    if (aRows.PulseConstant)
        FPulseFactor = EchoSpinRow(params, "RelayPulseFactorValue", tr("Pulse constans (P17):"), 17, 180);
    if (aRows.PulseUnit) {
        FPulseUnits = EchoListRow(params, "RelayPulseFactorUnits", tr("Pulse constans unit:"), 13, pdst_DigitC, 180);
        FPulseUnits->ValueObject()->setFixedWidth(110);
        FPulseUnits->setFixedWidth(180 + 110 + 90);
    }
    auto *paramsLayout = new QVBoxLayout(params);
    for (QWidget *row : std::initializer_list<QWidget *>{FEN, FDEN, FDelay, FPulseFactor, FPulseUnits})
        if (row)
            paramsLayout->addWidget(row);
    paramsLayout->addStretch();
    auto *relayLayout = new QGridLayout(FRelayBox);
    relayLayout->addWidget(FRelayMode, 0, 0);
    relayLayout->addWidget(FRelayFunction, 1, 0);
    relayLayout->addWidget(diagram, 2, 0);
    relayLayout->addWidget(params, 0, 1, 3, 1);

    FRelayMode->ValueComboBox()->SetOnChange([this](QObject *) { RelayModeValueValueObjChange(); });
    FRelayFunction->ValueComboBox()->SetOnChange([this](QObject *) { RelayFunctionValueValueObjChange(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(FRelayBox);
    layout->addStretch();
}

// isHidden gives the box's own flag. isVisible would be false whenever the page itself is not on
// screen, for instance on an unselected tab, although the box is switched on.
bool TEchoRelayOutputsFrame::RelayBoxVisible() const { return !FRelayBox->isHidden(); }

void TEchoRelayOutputsFrame::SetRelayBoxVisible(bool Value) { FRelayBox->setVisible(Value); }

// Mode, function, EN and DEN together decide the name, taken from the rows as they stand.
// UpdateRelayDiagram treats an empty name as no diagram.
QString TEchoRelayOutputsFrame::GetRelayDiagramResName() const
{
    return echopictures::RelayDiagramName(FPrefix, echoparamframes::SelectedValue(FRelayMode),
                                          echoparamframes::SelectedValue(FRelayFunction), EchoSpinValue(FEN),
                                          EchoSpinValue(FDEN));
}

void TEchoRelayOutputsFrame::RelayModeValueValueObjChange() { UpdateRelayDiagram(); }

void TEchoRelayOutputsFrame::RelayFunctionValueValueObjChange() { UpdateRelayDiagram(); }

// FShownDiagram takes the name only after the picture has loaded. An empty name or a failed load
// clears both the label and the name, so an old diagram does not stay beside new settings.
void TEchoRelayOutputsFrame::UpdateRelayDiagram()
{
    const QString name = GetRelayDiagramResName();
    if (!name.isEmpty() && LoadBitmapFromResource(FDiagram, name)) {
        FShownDiagram = name;
        return;
    }
    FDiagram->clear();
    FShownDiagram.clear();
}

// ---- open-channel flow

TEchoFlowMeasFrame::TEchoFlowMeasFrame(QWidget *parent) : QWidget(parent)
{
    auto *methods = new QGroupBox(tr("Open channel flow measurement methods"), this);
    FType = EchoListRow(methods, "ParshallCsatorna", tr("Parshall flume:"), 340, pdst_NotSegmented, 120);
    FType->ValueObject()->setFixedWidth(420);
    FType->setFixedWidth(120 + 420 + 90);
    (new QVBoxLayout(methods))->addWidget(FType);

    auto *diagram = new QGroupBox(tr("Diagram"), this);
    FImage = EchoPicture(diagram, "ParshaFlumeImage", 300, 200);
    (new QVBoxLayout(diagram))->addWidget(FImage);

    auto *params = new QGroupBox(tr("Parameters"), this);
    FP46 = EchoSpinRow(params, "DistanceBetweenTransducerfaceandLevel", tr("P46:"), 46, 50);
    auto *p46Text = new QLabel(tr("Distance between transducer face and level of Q=0"), params);
    p46Text->setWordWrap(true);
    auto *p04Text = new QLabel(tr("Don't forget to set P04 too!"), params);
    p04Text->setWordWrap(true);
    // The caption numbers are not the parameter numbers here: P41 and P42 are bound to 341 and
    // 342, while P46 is bound to 46.
    FP41 = EchoSpinRow(params, "P41SpinEdit", tr("P41:"), 341, 50);
    FP42 = EchoSpinRow(params, "P42SpinEdit", tr("P42:"), 342, 50);
    auto *star = new QLabel(QStringLiteral("*"), params);
    auto *paramsLayout = new QVBoxLayout(params);
    paramsLayout->addWidget(p46Text);
    paramsLayout->addWidget(FP46);
    paramsLayout->addWidget(p04Text);
    paramsLayout->addWidget(FP41);
    paramsLayout->addWidget(FP42);
    paramsLayout->addWidget(star);
    paramsLayout->addStretch();

    // One handler serves both events; it works from the current selection alone, so running twice
    // for one change gives the same picture.
    auto onType = [this](QObject *) { ParshallCsatornaMyPHComboBoxValueObjChange(); };
    FType->ValueComboBox()->SetOnChange(onType);
    FType->ValueComboBox()->SetOnCaptionValueChanged(onType);

    auto *layout = new QGridLayout(this);
    layout->addWidget(methods, 0, 0, 1, 2);
    layout->addWidget(diagram, 1, 0);
    layout->addWidget(params, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);
}

QString TEchoFlowMeasFrame::GetFlumePictureResName() const
{
    return echopictures::FlumePictureName(echoparamframes::SelectedValue(FType));
}

// An empty name stands for no picture and clears the label, so the flume shown before does not
// remain.
void TEchoFlowMeasFrame::LoadFlumePicture(const QString &aName)
{
    if (aName.isEmpty())
        FImage->clear();
    else
        LoadBitmapFromResource(FImage, aName);
}

void TEchoFlowMeasFrame::ParshallCsatornaMyPHComboBoxValueObjChange() { LoadFlumePicture(GetFlumePictureResName()); }

// ---- tank

TEchoDevTankSiloFrame::TEchoDevTankSiloFrame(bool aCalculationMode, QWidget *parent) : TDevTankSiloFrame(parent)
{
    if (!aCalculationMode)
        return;
    auto *group = new QGroupBox(tr("Calculation"), this);
    FCalculationMode = EchoListRow(group, "CalculationModeVMTOnOff", tr("Calculation Mode:"), 40, pdst_DigitD, 150);
    (new QVBoxLayout(group))->addWidget(FCalculationMode);
    // rowCount serves as the next free row: a base grid with rows 0 to 2 gives 3. The group takes
    // two columns there.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(group, grid->rowCount(), 0, 1, 2);
}

// For example, code 3 is looked up as 13.
QString TEchoDevTankSiloFrame::TankPictureName(int32_t Code) const
{
    // The base numbers the same shapes from 1: every code is 10 higher there.
    return TDevTankSiloFrame::TankPictureName(Code + 10);
}

// ---- echo page

void TEchoThresholdListMapFrame::Forward(const TThresholdRequestEvent &aEvent)
{
    // The handler gets this frame, not the diagram form that raised the request; an event that is
    // not set is skipped.
    if (aEvent)
        aEvent(this);
}

void TEchoThresholdListMapFrame::EchoDiagramApplyThresholdSettings(QObject *) { Forward(FOnApply); }
void TEchoThresholdListMapFrame::EchoDiagramReadThresholdSettings(QObject *) { Forward(FOnRead); }
void TEchoThresholdListMapFrame::EchoDiagramResetThresholdSettings(QObject *) { Forward(FOnReset); }
void TEchoThresholdListMapFrame::EchoDiagramWriteEchoInfoParams(QObject *) { Forward(FOnWriteInfo); }

TT400EchoListMapWForm *TEchoThresholdListMapFrame::NewThresholdDiagramForm() { return new TT400EchoListMapWForm(this); }

// Wires the form's four requests to this frame: a request runs through the matching EchoDiagram
// method and Forward to the event set on the frame. The lambdas hold this, so the frame has to
// outlive the form's last request.
TBaseListMapWForm *TEchoThresholdListMapFrame::CreateEchoListMapDiagramForm()
{
    TT400EchoListMapWForm *form = NewThresholdDiagramForm();
    // A new form starts at the level the frame has now; later changes reach it through
    // UserSecurityLevelChanged.
    form->SetUserSecurityLevel(UserSecurityLevel());
    form->OnApplyThresholdSettingsToDevice = [this](QObject *sender) { EchoDiagramApplyThresholdSettings(sender); };
    form->OnReadThresholdSettingsFromDevice = [this](QObject *sender) { EchoDiagramReadThresholdSettings(sender); };
    form->OnResetThresholdSettingsFromDevice = [this](QObject *sender) { EchoDiagramResetThresholdSettings(sender); };
    form->OnWriteEchoInfoParamsToDevice = [this](QObject *sender) { EchoDiagramWriteEchoInfoParams(sender); };
    form->SetEnabledRefreshAtFirstStart(true);
    return form;
}

// The base learns the level first. With no diagram form yet there is nothing to pass on, because
// creation picks the level up from the frame.
void TEchoThresholdListMapFrame::UserSecurityLevelChanged(uint8_t level)
{
    TEchoListMapFrame::UserSecurityLevelChanged(level);
    if (TBaseListMapWForm *form = GetEchoListMapDiagramForm())
        form->SetUserSecurityLevel(level);
}

#include "Kx800Frames.h"

#include "Kx800Members.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "SoundVelocitySelectForm.h"
#include "TankFlowFrames.h" // NewDeviceFloatSpinEdit

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

TMyBaseComboBox *Kx800Combo(QWidget *parent, const QString &aName, const QStringList &aItems)
{
    auto *combo = new TMyBaseComboBox(parent);
    combo->setObjectName(aName);
    combo->addItems(aItems);
    combo->setCurrentIndex(-1);
    return combo;
}

// A group holding one list.
TMyBaseComboBox *Kx800ComboGroup(QWidget *parent, const QString &aTitle, const QString &aName,
                                 const QStringList &aItems, QGroupBox **aGroup = nullptr)
{
    auto *group = new QGroupBox(aTitle, parent);
    auto *combo = Kx800Combo(group, aName, aItems);
    (new QVBoxLayout(group))->addWidget(combo);
    if (aGroup)
        *aGroup = group;
    return combo;
}

// A spin edit with its unit label after it, as one form row.
QWidget *SpinWithUnit(QWidget *parent, TMySpinEdit *aSpin, QLabel *aUnit)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    aSpin->setParent(row);
    layout->addWidget(aSpin, 1);
    if (aUnit) {
        aUnit->setParent(row);
        aUnit->setMinimumWidth(40);
        layout->addWidget(aUnit);
    }
    return row;
}

QLabel *Kx800Picture(QWidget *parent, const QString &aName)
{
    auto *image = new QLabel(parent);
    image->setObjectName(aName);
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(220, 150);
    return image;
}

} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void InitKx800Pictures() { Q_INIT_RESOURCE(devices_kx800_ui); }

bool LoadKx800Picture(QLabel *aImage, const QString &aName)
{
    static const bool initialised = (InitKx800Pictures(), true);
    Q_UNUSED(initialised);
    if (!aImage)
        return false;
    if (LoadBitmapFromResource(aImage, aName))
        return true;
    aImage->clear();
    return false;
}

TMultiStrings Kx800CalcSystemAndUnitsTable()
{
    return {{QStringLiteral("Metric (EU)"), QStringLiteral("Imperial (US)")},
            {QStringLiteral("m"), QStringLiteral("cm")},
            {QStringLiteral("ft"), QStringLiteral("inch")}};
}

TMultiStrings Kx800MeasureModeAndUnitsTable(const TKx800MemberDescription &aMember)
{
    const QStringList fix = {QString(EmptyFixText)};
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

TOutputsFrame_Kx800::TOutputsFrame_Kx800(QWidget *parent) : TOutputsFrame(parent)
{
    auto *current = new QGroupBox(tr("Current output"), this);
    FCurrentLayout = new QFormLayout(current);
    F4mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor4mA_SpinEdit"));
    FUnit00 = new QLabel(QStringLiteral("m"), current);
    FUnit00->setObjectName(QStringLiteral("MertekegysegLabel00"));
    F20mA = NewDeviceFloatSpinEdit(current, QStringLiteral("OutputValueFor20mA_SpinEdit"));
    FUnit01 = new QLabel(QStringLiteral("m"), current);
    FUnit01->setObjectName(QStringLiteral("MertekegysegLabel01"));
    FErrorIndication = Kx800Combo(current, QStringLiteral("ErrorIndication_Combobox"),
                                  {tr("Hold-last value"), tr("3.6mA"), tr("22mA")});
    FCurrentLayout->addRow(tr("Assignment of 4 mA:"), SpinWithUnit(current, F4mA, FUnit00));
    FCurrentLayout->addRow(tr("Assignment of 20 mA:"), SpinWithUnit(current, F20mA, FUnit01));
    FCurrentLayout->addRow(tr("Error indication:"), FErrorIndication);

    FRelayBox = new QGroupBox(tr("Relay output"), this);
    FRelayBox->setObjectName(QStringLiteral("RelayBox"));
    auto *parameters = new QGroupBox(tr("Relay parameters"), FRelayBox);
    auto *form = new QFormLayout(parameters);
    FRelayFunction = Kx800Combo(parameters, QStringLiteral("RelayFunction_Combobox"),
                                {tr("Differential Level Control"), tr("Relay is energised in case of Echo Loss"),
                                 tr("Relay is de-energised in case of Echo Loss"), tr("Counter")});
    FOperate = NewDeviceFloatSpinEdit(parameters, QStringLiteral("ReleParameter_MeghuzasiErtek_SpinEdit"));
    FOperate->setToolTip(QStringLiteral("P14"));
    FRelease = NewDeviceFloatSpinEdit(parameters, QStringLiteral("ReleParameter_ElengedesiErtek_SpinEdit"));
    FRelease->setToolTip(QStringLiteral("P15"));
    FPulseRate = Kx800Combo(parameters, QStringLiteral("ReleImpulzusArany_Combobox"),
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

    F4mA->SetOnChange([this](QObject *) { OutputValueFor4mA_SpinEditChange(); });
    F20mA->SetOnChange([this](QObject *) { OutputValueFor20mA_SpinEditChange(); });
    FOperate->SetOnChange([this](QObject *) { ReleParameter_MeghuzasiErtek_SpinEditChange(); });
    FRelease->SetOnChange([this](QObject *) { ReleParameter_ElengedesiErtek_SpinEditChange(); });
    connect(FErrorIndication, &QComboBox::activated, this, &TOutputsFrame_Kx800::ErrorIndication_ComboboxChange);
    connect(FRelayFunction, &QComboBox::activated, this, &TOutputsFrame_Kx800::RelayFunction_ComboboxChange);
    connect(FPulseRate, &QComboBox::activated, this, &TOutputsFrame_Kx800::ReleImpulzusArany_ComboboxChange);
}

void TOutputsFrame_Kx800::ApplyMertekegyseg(const QString &Value)
{
    FUnit00->setText(Value);
    FUnit01->setText(Value);
}

void TOutputsFrame_Kx800::ApplyOutputValueFor4mA(float Value) { F4mA->SetValue(Value); }
void TOutputsFrame_Kx800::ApplyOutputValueFor20mA(float Value) { F20mA->SetValue(Value); }
void TOutputsFrame_Kx800::ApplyErrorIndication_ItemIndex(int32_t Value) { FErrorIndication->setCurrentIndex(Value); }

int32_t TOutputsFrame_Kx800::RelayFunction_ItemIndex() const { return FRelayFunction->currentIndex(); }

void TOutputsFrame_Kx800::SetRelayFunction_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FRelayFunction->setCurrentIndex(Value);
    ApplyRelayFunctionRule(Value);
}

float TOutputsFrame_Kx800::RelayMeghuzasiErtek() const { return float(FOperate->Value()); }

void TOutputsFrame_Kx800::SetRelayMeghuzasiErtek(float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FOperate->SetValue(Value);
}

float TOutputsFrame_Kx800::RelayElengedesiErtek() const { return float(FRelease->Value()); }

void TOutputsFrame_Kx800::SetRelayElengedesiErtek(float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FRelease->SetValue(Value);
}

int32_t TOutputsFrame_Kx800::RelayImpulzusArany() const { return FPulseRate->currentIndex(); }

void TOutputsFrame_Kx800::SetRelayImpulzusArany(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FPulseRate->setCurrentIndex(Value);
}

bool TOutputsFrame_Kx800::RelayBoxVisible() const { return !FRelayBox->isHidden(); }
void TOutputsFrame_Kx800::SetRelayBoxVisible(bool Value) { FRelayBox->setVisible(Value); }

QString TOutputsFrame_Kx800::RelayPictureName(int32_t Function)
{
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
    switch (Function) {
    case 0:
        FOperate->setEnabled(true);
        FRelease->setEnabled(true);
        FPulseRate->setEnabled(false);
        FPulseRate->setCurrentIndex(-1);
        break;
    case 1:
    case 2:
        FOperate->setEnabled(false);
        FRelease->setEnabled(false);
        FPulseRate->setEnabled(false);
        FPulseRate->setCurrentIndex(-1);
        break;
    case 3:
        FOperate->setEnabled(false);
        FRelease->setEnabled(false);
        FPulseRate->setEnabled(true);
        break;
    default:
        break;
    }
    LoadKx800Picture(FImage, RelayPictureName(Function)); // none or a failed load clears it
}

void TOutputsFrame_Kx800::OutputValueFor4mA_SpinEditChange()
{
    const float value = float(F4mA->Value());
    SetOutputValueFor4mA(value);
    DoChange(10, 0, value);
}

void TOutputsFrame_Kx800::OutputValueFor20mA_SpinEditChange()
{
    const float value = float(F20mA->Value());
    SetOutputValueFor20mA(value);
    DoChange(11, 0, value);
}

void TOutputsFrame_Kx800::ErrorIndication_ComboboxChange()
{
    const int32_t index = FErrorIndication->currentIndex();
    SetErrorIndication_ItemIndex(index);
    DoChange(12, 1, float(index));
}

void TOutputsFrame_Kx800::RelayFunction_ComboboxChange()
{
    const int32_t function = FRelayFunction->currentIndex();
    if (function < 0)
        return;
    ApplyRelayFunctionRule(function);
    {
        // The device takes the dependent values with the function, so they go again.
        TEventChangeEnabler enabled(FEventChangeDisabled);
        if (FPulseRate->currentIndex() >= 0)
            ReleImpulzusArany_ComboboxChange();
        ReleParameter_ElengedesiErtek_SpinEditChange();
        ReleParameter_MeghuzasiErtek_SpinEditChange();
    }
    DoChange(13, 1, float(function));
}

void TOutputsFrame_Kx800::ReleParameter_MeghuzasiErtek_SpinEditChange()
{
    DoChange(14, 0, float(FOperate->Value()));
}

void TOutputsFrame_Kx800::ReleParameter_ElengedesiErtek_SpinEditChange()
{
    DoChange(15, 0, float(FRelease->Value()));
}

void TOutputsFrame_Kx800::ReleImpulzusArany_ComboboxChange()
{
    DoChange(16, 1, float(FPulseRate->currentIndex()));
}

// ---- TOutputsFrame_KMKR

TOutputsFrame_KMKR::TOutputsFrame_KMKR(QWidget *parent) : TOutputsFrame_Kx800(parent)
{
    QWidget *group = CurrentOutputLayout()->parentWidget();
    FFixCurrent = NewDeviceFloatSpinEdit(group, QStringLiteral("RogzitettKimenetiAram_SpinEdit"));
    auto *unit = new QLabel(QStringLiteral("mA"), group);
    CurrentOutputLayout()->addRow(tr("Fix output current:"), SpinWithUnit(group, FFixCurrent, unit));
    FFixCurrent->SetOnChange([this](QObject *) { RogzitettKimenetiAram_SpinEditChange(); });
}

float TOutputsFrame_KMKR::FixOutputCurrent() const { return float(FFixCurrent->Value()); }

void TOutputsFrame_KMKR::SetFixOutputCurrent(float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FFixCurrent->SetValue(Value);
}

void TOutputsFrame_KMKR::RogzitettKimenetiAram_SpinEditChange()
{
    DoChange(8, 0, float(FFixCurrent->Value()));
}

// ---- TMeasureOptimalizeFrame_Kx800

TMeasureOptimalizeFrame_Kx800::TMeasureOptimalizeFrame_Kx800(QWidget *parent) : TMeasureOptimalizeFrame(parent)
{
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

    struct TComboSend
    {
        TMyBaseComboBox *Combo;
        uint8_t Param;
    };
    for (const TComboSend &c : {TComboSend{FDomeTop, 22}, TComboSend{FRezsu, 23}, TComboSend{FTracking, 24},
                                TComboSend{FEchoException, 25}, TComboSend{FEchoLoss, 28}}) {
        TMyBaseComboBox *combo = c.Combo;
        const uint8_t param = c.Param;
        connect(combo, &QComboBox::activated, this,
                [this, combo, param] { DoChange(param, 1, float(combo->currentIndex())); });
    }
    connect(FDamping, &QComboBox::activated, this, &TMeasureOptimalizeFrame_Kx800::Damping_ComboboxChange);
    struct TSpinSend
    {
        TMySpinEdit *Spin;
        uint8_t Param;
    };
    for (const TSpinSend &s : {TSpinSend{FRise, 26}, TSpinSend{FDescent, 27}, TSpinSend{FObject1, 29},
                               TSpinSend{FObject2, 30}, TSpinSend{FSoundVelocity, 31}, TSpinSend{FManualEcho, 33}}) {
        TMySpinEdit *spin = s.Spin;
        const uint8_t param = s.Param;
        spin->SetOnChange([this, spin, param](QObject *) { DoChange(param, 0, float(spin->Value())); });
    }
    FGravity->SetOnChange([this](QObject *) { SpecificGravity_SpinEditChange(); });
    connect(FSoundTable, &QPushButton::clicked, this, &TMeasureOptimalizeFrame_Kx800::HangTerjedesSpeedGombClick);
}

void TMeasureOptimalizeFrame_Kx800::ApplyCalcSystemType(int32_t Value)
{
    FSoundUnit->setText(Value != 0 ? QStringLiteral("ft") : QStringLiteral("m"));
}

void TMeasureOptimalizeFrame_Kx800::ApplySpecificGravity(float Value) { FGravity->SetValue(Value); }
void TMeasureOptimalizeFrame_Kx800::ApplySpecificGravityUnit(const QString &Value) { FGravityUnit->setText(Value); }
void TMeasureOptimalizeFrame_Kx800::ApplyDampingTime(int32_t Value) { FDamping->setCurrentIndex(Value); }

void TMeasureOptimalizeFrame_Kx800::SetCombo(TMyBaseComboBox *Combo, int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    Combo->setCurrentIndex(Value);
}

void TMeasureOptimalizeFrame_Kx800::SetSpin(TMySpinEdit *Spin, float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    Spin->SetValue(Value);
}

int32_t TMeasureOptimalizeFrame_Kx800::DomeTopTankCompensation_ItemIndex() const { return FDomeTop->currentIndex(); }
void TMeasureOptimalizeFrame_Kx800::SetDomeTopTankCompensation_ItemIndex(int32_t Value) { SetCombo(FDomeTop, Value); }
int32_t TMeasureOptimalizeFrame_Kx800::RezsuSzog_ItemIndex() const { return FRezsu->currentIndex(); }
void TMeasureOptimalizeFrame_Kx800::SetRezsuSzog_ItemIndex(int32_t Value) { SetCombo(FRezsu, Value); }
int32_t TMeasureOptimalizeFrame_Kx800::TartgetTrackingSpeed_ItemIndex() const { return FTracking->currentIndex(); }
void TMeasureOptimalizeFrame_Kx800::SetTartgetTrackingSpeed_ItemIndex(int32_t Value) { SetCombo(FTracking, Value); }
int32_t TMeasureOptimalizeFrame_Kx800::EchoException_ItemIndex() const { return FEchoException->currentIndex(); }
void TMeasureOptimalizeFrame_Kx800::SetEchoException_ItemIndex(int32_t Value) { SetCombo(FEchoException, Value); }
int32_t TMeasureOptimalizeFrame_Kx800::EchoLossHandling_ItemIndex() const { return FEchoLoss->currentIndex(); }
void TMeasureOptimalizeFrame_Kx800::SetEchoLossHandling_ItemIndex(int32_t Value) { SetCombo(FEchoLoss, Value); }
float TMeasureOptimalizeFrame_Kx800::LevelElevationRate() const { return float(FRise->Value()); }
void TMeasureOptimalizeFrame_Kx800::SetLevelElevationRate(float Value) { SetSpin(FRise, Value); }
float TMeasureOptimalizeFrame_Kx800::LevelDescentRate() const { return float(FDescent->Value()); }
void TMeasureOptimalizeFrame_Kx800::SetLevelDescentRate(float Value) { SetSpin(FDescent, Value); }
float TMeasureOptimalizeFrame_Kx800::DistanceObject1() const { return float(FObject1->Value()); }
void TMeasureOptimalizeFrame_Kx800::SetDistanceObject1(float Value) { SetSpin(FObject1, Value); }
float TMeasureOptimalizeFrame_Kx800::DistanceObject2() const { return float(FObject2->Value()); }
void TMeasureOptimalizeFrame_Kx800::SetDistanceObject2(float Value) { SetSpin(FObject2, Value); }
float TMeasureOptimalizeFrame_Kx800::SoundVelocityAt20C() const { return float(FSoundVelocity->Value()); }
void TMeasureOptimalizeFrame_Kx800::SetSoundVelocityAt20C(float Value) { SetSpin(FSoundVelocity, Value); }
float TMeasureOptimalizeFrame_Kx800::ManualEchoSelection() const { return float(FManualEcho->Value()); }
void TMeasureOptimalizeFrame_Kx800::SetManualEchoSelection(float Value) { SetSpin(FManualEcho, Value); }

void TMeasureOptimalizeFrame_Kx800::Damping_ComboboxChange()
{
    const int32_t index = FDamping->currentIndex();
    SetDampingTime(index);
    DoChange(20, 1, float(index));
}

void TMeasureOptimalizeFrame_Kx800::SpecificGravity_SpinEditChange()
{
    if (FEventChangeDisabled)
        return; // the window's own write: the setter has stored the value already
    const float value = float(FGravity->Value());
    const float stored = GetSpecificGravity();
    if (std::isnan(value) || std::isnan(stored) || value != stored)
        SetSpecificGravity(value); // stores it and tells the measurement configuration page
    DoChange(32, 0, value);
}

void TMeasureOptimalizeFrame_Kx800::HangTerjedesSpeedGombClick()
{
    THangTerjedeseSelectForm form(window());
    form.SetDisplayMeterMode(CalcSystemType() == 0);
    form.SetSelectedValue(FSoundVelocity->Value());
    if (form.exec() != QDialog::Accepted)
        return;
    const float value = form.GetSelectedValue();
    if (value >= 0)
        FSoundVelocity->SetValue(value);
}

// ---- TMeasureConfigFrame_Kx800

TMeasureConfigFrame_Kx800::TMeasureConfigFrame_Kx800(QWidget *parent) : TMeasureConfigFrame(parent)
{
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *modeGroup = new QGroupBox(tr("Measurement mode"), left);
    auto *modeLayout = new QFormLayout(modeGroup);
    FMode = Kx800Combo(modeGroup, QStringLiteral("MeasurementMode_ComboBox"), {});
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
    note->setWordWrap(true);
    form->addRow(note);
    rightLayout->addWidget(distances);
    auto *diagram = new QGroupBox(tr("Diagram"), right);
    FImage = Kx800Picture(diagram, QStringLiteral("MeresKonfigImage"));
    FImage->setMinimumSize(260, 220);
    (new QVBoxLayout(diagram))->addWidget(FImage);
    rightLayout->addWidget(diagram, 1);
    LoadKx800Picture(FImage, QStringLiteral("Kx800MeresKonfig"));

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);

    connect(FMode, &QComboBox::activated, this, &TMeasureConfigFrame_Kx800::MeasurementMode_ComboBoxChange);
    connect(FBargraph, &QComboBox::activated, this, &TMeasureConfigFrame_Kx800::BargraphMode_ComboboxChange);
    connect(FTemperature, &QComboBox::activated, this, &TMeasureConfigFrame_Kx800::TemperatureMod_ComboboxChange);
    connect(FUnit, &QComboBox::activated, this, &TMeasureConfigFrame_Kx800::MeasurementUnit_ComboboxChange);
    connect(FTime, &QComboBox::activated, this, &TMeasureConfigFrame_Kx800::TimeMode_ComboboxChange);
    connect(FRounding, &QComboBox::activated, this, &TMeasureConfigFrame_Kx800::Rounding_ComboboxChange);
    FP4->SetOnChange([this](QObject *) { DoChange(4, 0, float(FP4->Value())); });
    FP5->SetOnChange([this](QObject *) { DoChange(5, 0, float(FP5->Value())); });
    FP6->SetOnChange([this](QObject *) { DoChange(6, 0, float(FP6->Value())); });
}

void TMeasureConfigFrame_Kx800::FillLists(int32_t aMode)
{
    const int32_t system = MertekEgysegRendszerType();
    if (!MeresiModAndMeasureUnitItemsTable() || system < 0)
        return;
    FillModeAndUnitCombos(aMode, MeresiModAndMeasureUnitItemsTable(), FMode, FUnit, system, Mertekegyseg(),
                          GetMeresModNum(), -1);
    if (FUnit->count() == 0)
        FUnit->setCurrentIndex(-1);
}

void TMeasureConfigFrame_Kx800::FillMeasureModeAndUnitLists()
{
    TEventChangeGuard guard(FEventChangeDisabled);
    if (!MeresiModAndMeasureUnitItemsTable()) {
        for (TMyBaseComboBox *combo : {FMode, FUnit}) {
            combo->clear();
            combo->setCurrentIndex(-1);
            combo->setEnabled(false);
        }
        return;
    }
    if (MertekEgysegRendszerType() == -1) {
        FTableApplying = true;
        SetMertekEgysegRendszerType(0);
        FTableApplying = false;
    }
    FillLists(0);
    SetMeasureModeIndex(FMode->currentIndex());
}

void TMeasureConfigFrame_Kx800::ApplyMertekEgysegRendszerType()
{
    if (FTableApplying)
        return;
    TEventChangeGuard guard(FEventChangeDisabled);
    FillLists(FMode->currentIndex());
}

void TMeasureConfigFrame_Kx800::ApplyMertekegyseg(const QString &)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FillLists(FMode->currentIndex());
}

void TMeasureConfigFrame_Kx800::ApplySpecificGravity(float)
{
    MeasurementUnit_ComboboxChange();
}

QString TMeasureConfigFrame_Kx800::GetVolumeMassMertekegyseg() const
{
    const QString unit = FUnit->currentText();
    const int32_t mode = FMode->currentIndex();
    if (mode == 5 && unit.contains(QLatin1Char('/')))
        return unit.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/') + FTime->currentText();
    if (mode == 3 && unit.contains(QLatin1Char('\\'))) {
        const float gravity = SpecificGravity();
        return (std::isnan(gravity) || gravity != 0) ? unit.section(QLatin1Char('\\'), 1)
                                                     : unit.section(QLatin1Char('\\'), 0, 0);
    }
    return unit;
}

void TMeasureConfigFrame_Kx800::SetCombo(TMyBaseComboBox *Combo, int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    Combo->setCurrentIndex(Value);
}

void TMeasureConfigFrame_Kx800::SetSpin(TMySpinEdit *Spin, float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    Spin->SetValue(Value);
}

int32_t TMeasureConfigFrame_Kx800::MeasurementModeIndex() const { return FMode->currentIndex(); }

void TMeasureConfigFrame_Kx800::SetMeasurementModeIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FMode->setCurrentIndex(Value);
    SetMeasureModeIndex(Value);
}

int32_t TMeasureConfigFrame_Kx800::MeasureUnitIndex() const { return FUnit->currentIndex(); }

void TMeasureConfigFrame_Kx800::SetMeasureUnitIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FillLists(FMode->currentIndex());
    FUnit->setCurrentIndex(Value < FUnit->count() ? Value : -1);
    SetMertekEgysegUnitIndex(Value);
}

int32_t TMeasureConfigFrame_Kx800::TimeMode_ItemIndex() const { return FTime->currentIndex(); }
void TMeasureConfigFrame_Kx800::SetTimeMode_ItemIndex(int32_t Value) { SetCombo(FTime, Value); }
int32_t TMeasureConfigFrame_Kx800::TemperatureMode_ItemIndex() const { return FTemperature->currentIndex(); }
void TMeasureConfigFrame_Kx800::SetTemperatureMode_ItemIndex(int32_t Value) { SetCombo(FTemperature, Value); }
int32_t TMeasureConfigFrame_Kx800::BargraphMode_ItemIndex() const { return FBargraph->currentIndex(); }
void TMeasureConfigFrame_Kx800::SetBargraphMode_ItemIndex(int32_t Value) { SetCombo(FBargraph, Value); }
int32_t TMeasureConfigFrame_Kx800::Rounding_ItemIndex() const { return FRounding->currentIndex(); }
void TMeasureConfigFrame_Kx800::SetRounding_ItemIndex(int32_t Value) { SetCombo(FRounding, Value); }
float TMeasureConfigFrame_Kx800::P4_Value() const { return float(FP4->Value()); }
void TMeasureConfigFrame_Kx800::SetP4_Value(float Value) { SetSpin(FP4, Value); }
float TMeasureConfigFrame_Kx800::P5_Value() const { return float(FP5->Value()); }
void TMeasureConfigFrame_Kx800::SetP5_Value(float Value) { SetSpin(FP5, Value); }
float TMeasureConfigFrame_Kx800::P6_Value() const { return float(FP6->Value()); }
void TMeasureConfigFrame_Kx800::SetP6_Value(float Value) { SetSpin(FP6, Value); }

void TMeasureConfigFrame_Kx800::MeasurementMode_ComboBoxChange()
{
    const int32_t mode = FMode->currentIndex();
    SetMeasureModeIndex(mode);
    {
        TEventChangeGuard guard(FEventChangeDisabled);
        FillLists(mode);
    }
    if (FUnit->currentIndex() >= 0) {
        TEventChangeEnabler enabled(FEventChangeDisabled);
        MeasurementUnit_ComboboxChange();
    }
    DoChange(1, 1, float(mode));
}

void TMeasureConfigFrame_Kx800::BargraphMode_ComboboxChange() { DoChange(1, 2, float(FBargraph->currentIndex())); }
void TMeasureConfigFrame_Kx800::TemperatureMod_ComboboxChange() { DoChange(2, 1, float(FTemperature->currentIndex())); }

void TMeasureConfigFrame_Kx800::MeasurementUnit_ComboboxChange()
{
    const int32_t index = FUnit->currentIndex();
    SetMertekEgysegUnitIndex(index);
    DoChange(2, 2, float(index));
}

void TMeasureConfigFrame_Kx800::TimeMode_ComboboxChange() { DoChange(2, 3, float(FTime->currentIndex())); }
void TMeasureConfigFrame_Kx800::Rounding_ComboboxChange() { DoChange(3, 1, float(FRounding->currentIndex())); }

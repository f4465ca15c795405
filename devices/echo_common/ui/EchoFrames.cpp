/*
 * Builds the controls that the echo programming pages share, moves values in and out of them and
 * applies their common rules. A value from the program reaches a control mostly through
 * SetQuietly, which holds the page's FEventChangeDisabled flag while it writes. An edit by the
 * user runs the other way: the control's event calls a handler, which reads the control and passes
 * parameter number, digit (0 for the whole value) and value to DoChange. The pages use control
 * pointers that are not created here, so a family must assign them before it calls
 * ConnectCurrentOutput, ConnectEchoEdits or an accessor.
 */
#include "EchoFrames.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "SoundVelocitySelectForm.h"
#include "StringHolder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

// ---- building blocks

namespace echoframes {

TMyBaseComboBox *Combo(QWidget *parent, const QString &aName, const QStringList &aItems)
{
    auto *combo = new TMyBaseComboBox(parent);
    combo->setObjectName(aName);
    combo->addItems(aItems);
    // Adding items to an empty QComboBox selects the first one; resetting to -1 keeps the list
    // from showing a choice nobody made.
    combo->setCurrentIndex(-1);
    return combo;
}

// The row takes over the controls passed in: each is reparented to it and so is destroyed with it.
// The spin edit has the only stretch factor, so it takes the spare width while the labels keep
// theirs.
QWidget *SpinWithUnit(QWidget *parent, QWidget *aSpin, QLabel *aUnit, int aUnitWidth, QLabel *aExtra)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    aSpin->setParent(row);
    layout->addWidget(aSpin, 1);
    if (aUnit) {
        aUnit->setParent(row);
        aUnit->setMinimumWidth(aUnitWidth);
        layout->addWidget(aUnit);
    }
    if (aExtra) {
        aExtra->setParent(row);
        layout->addWidget(aExtra);
    }
    return row;
}

TMySpinEdit *IntegerSpin(QWidget *parent, const QString &aName, int aMaximum, std::optional<int> aMinimum)
{
    auto *spin = new TMySpinEdit(parent);
    spin->setObjectName(aName);
    spin->SetValueType(vtInteger);
    // The lower limit and its check go together: without aMinimum neither is set here, while the
    // upper limit is set and checked in both cases.
    if (aMinimum)
        spin->SetMinValue(*aMinimum);
    spin->SetMaxValue(aMaximum);
    if (aMinimum)
        spin->SetCheckMinValue(true);
    spin->SetCheckMaxValue(true);
    spin->setMinimumWidth(90);
    return spin;
}

QLabel *Picture(QWidget *parent, const QString &aName, int aMinWidth, int aMinHeight)
{
    auto *image = new QLabel(parent);
    image->setObjectName(aName);
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(aMinWidth, aMinHeight);
    return image;
}

// The captions are child labels at fixed pixel positions over the picture, which is why the image
// gets a fixed 300 x 230 size in place of the minimum passed to Picture. A change of that size or
// of the picture means moving the captions too.
QLabel *Kx700RangeDiagram(QWidget *parent, const QString &aName)
{
    QLabel *image = Picture(parent, aName, 240, 160);
    image->setFixedSize(300, 230);
    LoadPictureOrClear(image, QStringLiteral("Kx700MeasureSettingsDiagram"));
    struct TRotated
    {
        // Name becomes the object name, and Text is the untranslated source text in the
        // TKx700RotatedLabel context.
        const char *Name;
        const char *Text;
        // Top and Bottom are both y coordinates within the picture, so the height is their
        // difference: P4Label runs from 40 to 200 and is 160 high. Width is the room across the
        // upward text; the long range caption takes 28 instead of 18 so that it can wrap.
        int X, Top, Bottom, Width = 18;
    };
    for (const TRotated &r : {TRotated{"P4Label", QT_TRANSLATE_NOOP("TKx700RotatedLabel", "P4"), 22, 40, 200},
                              TRotated{"RangeLabel",
                                       QT_TRANSLATE_NOOP("TKx700RotatedLabel",
                                                         "Programmed measuring range of the applications"),
                                       52, 40, 200, 28},
                              TRotated{"P5Label", QT_TRANSLATE_NOOP("TKx700RotatedLabel", "P5"), 88, 40, 100},
                              TRotated{"P6Label", QT_TRANSLATE_NOOP("TKx700RotatedLabel", "P6"), 124, 150, 200},
                              TRotated{"DistanceLabel", QT_TRANSLATE_NOOP("TKx700RotatedLabel", "Measured distance"),
                                       226, 40, 150},
                              TRotated{"LevelLabel", QT_TRANSLATE_NOOP("TKx700RotatedLabel", "Level"), 262, 150,
                                       200}}) {
        // QT_TRANSLATE_NOOP only marks the texts for extraction; the translation is looked up
        // here, so the context named in the table must stay the class whose tr is called.
        auto *label = new TKx700RotatedLabel(TKx700RotatedLabel::tr(r.Text), image);
        label->setObjectName(QLatin1String(r.Name));
        label->setGeometry(r.X, r.Top, r.Width, r.Bottom - r.Top);
    }
    return image;
}

// Returns true only when the picture was loaded. A null label gives false, and a failed load
// empties the label so that no earlier picture stays behind.
bool LoadPictureOrClear(QLabel *aImage, const QString &aName)
{
    if (!aImage)
        return false;
    if (LoadBitmapFromResource(aImage, aName))
        return true;
    aImage->clear();
    return false;
}

// The guard holds aDisabled until the function returns, so handlers that run during the write can
// tell it from a user's edit. The index is passed both as the line to choose and as the value to
// show when the list has no such line.
void SetQuietly(bool &aDisabled, TMyBaseComboBox *aCombo, int32_t aIndex)
{
    TEventChangeGuard guard(aDisabled);
    pagecontrols::ChooseLineOrShowHeld(aCombo, aIndex, aIndex);
}

void SetQuietly(bool &aDisabled, TMySpinEdit *aSpin, double aValue)
{
    TEventChangeGuard guard(aDisabled);
    aSpin->SetValue(aValue);
}

// The dialog lives on the stack, so it is gone on every return path. Its selected value is read
// only after OK, and a negative one stands for no chosen row; zero would be returned as a
// velocity.
std::optional<float> ChooseSoundVelocity(QWidget *aOwner, bool aMetric, double aCurrent)
{
    THangTerjedeseSelectForm form(aOwner);
    form.SetDisplayMeterMode(aMetric);
    form.SetSelectedValue(aCurrent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    const float value = form.GetSelectedValue();
    if (value < 0)
        return std::nullopt;
    return value;
}

} // namespace echoframes

// ---- TKx700RotatedLabel

TKx700RotatedLabel::TKx700RotatedLabel(const QString &aText, QWidget *parent) : QLabel(aText, parent)
{
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    setFont(small);
    // The captions lie over the picture, so mouse events are let through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TKx700RotatedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The origin moves to the bottom left corner and the axes turn a quarter counter-clockwise, so
    // x runs up the label and y runs to the right. Width and height therefore swap in the text
    // rectangle: a label 18 wide and 160 high draws into one 160 wide and 18 high.
    painter.translate(0, height());
    painter.rotate(-90);
    // The text runs upwards, centred along the label's height.
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter | Qt::TextWordWrap, text());
}

// ---- rules

TEchoCurrentGeneratorState EchoCurrentGeneratorRule(int32_t aIndex)
{
    if (aIndex == 0)
        return {true, false, true};
    if (aIndex == 1)
        return {true, true, false};
    // The default state has Changes false, which tells the caller to leave the edits as they are,
    // for example at -1 when no mode is selected.
    return {};
}

QString EchoVolumeMassUnit(const QString &aUnit, int32_t aMode, int32_t aFlowMode, const QString &aTimeText,
                           float aSpecificGravity)
{
    // The flow rule is tested first and replaces what follows the first slash: "m3/h" with the
    // time text "min" becomes "m3/min". A flow unit without a slash falls through to the tests
    // below.
    if (aMode == aFlowMode && aUnit.contains(QLatin1Char('/')))
        return aUnit.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/') + aTimeText;
    if (aMode == 3 && aUnit.contains(QLatin1Char('\\'))) {
        // Only a gravity of exactly zero picks the part before the backslash. A NaN counts as a
        // gravity, so "A\B" gives "B" for NaN and for 1.2, but "A" for 0.
        const bool withGravity = std::isnan(aSpecificGravity) || aSpecificGravity != 0;
        return withGravity ? aUnit.section(QLatin1Char('\\'), 1) : aUnit.section(QLatin1Char('\\'), 0, 0);
    }
    return aUnit;
}

// ---- TEchoOutputsFrame

void TEchoOutputsFrame::ApplyOutputValueFor4mA(float Value) { F4mA->SetValue(Value); }
void TEchoOutputsFrame::ApplyOutputValueFor20mA(float Value) { F20mA->SetValue(Value); }
// The index serves as both line and held value, so an index outside the list is still shown.
void TEchoOutputsFrame::ApplyErrorIndication_ItemIndex(int32_t Value)
{
    pagecontrols::ChooseLineOrShowHeld(FErrorIndication, Value, Value);
}

void TEchoOutputsFrame::OutputValueFor4mA_SpinEditChange()
{
    // Both flags must be set for the change to be dropped. With FOutputEditsOnlyFromUser left
    // false, a value written by the program is also stored and passed to DoChange.
    if (FOutputEditsOnlyFromUser && FEventChangeDisabled)
        return;
    const float value = float(F4mA->Value());
    SetOutputValueFor4mA(value);
    DoChange(10, 0, value);
}

void TEchoOutputsFrame::OutputValueFor20mA_SpinEditChange()
{
    if (FOutputEditsOnlyFromUser && FEventChangeDisabled)
        return;
    const float value = float(F20mA->Value());
    SetOutputValueFor20mA(value);
    DoChange(11, 0, value);
}

void TEchoOutputsFrame::ErrorIndication_ComboboxChange()
{
    const int32_t index = FErrorIndication->currentIndex();
    SetErrorIndication_ItemIndex(index);
    // The second argument is the digit within parameter 12: the error indication is digit 1 and
    // the generator mode digit 2, so each list passes on only its own part.
    DoChange(12, 1, float(index));
}

float TEchoOutputsFrame::FixOutputCurrent() const { return float(FFixCurrent->Value()); }

void TEchoOutputsFrame::SetFixOutputCurrent(float Value)
{
    echoframes::SetQuietly(FEventChangeDisabled, FFixCurrent, Value);
}

int32_t TEchoOutputsFrame::CurrentGeneratorMode_ItemIndex() const { return FGenerator->currentIndex(); }

// The guard also covers the rule, so enabling or disabling the edits happens under the same
// suppression as the write. The rule gets the requested Value, not the line the list ends up
// showing.
void TEchoOutputsFrame::SetCurrentGeneratorMode_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FGenerator, Value, Value);
    ApplyCurrentGeneratorRule(Value);
}

// Index 0 disables the fixed current and enables the two output edits; index 1 does the reverse.
// For these two indexes the three spin edits must exist, as they are used without a null test.
void TEchoOutputsFrame::ApplyCurrentGeneratorRule(int32_t aIndex)
{
    const TEchoCurrentGeneratorState state = EchoCurrentGeneratorRule(aIndex);
    if (!state.Changes)
        return;
    FFixCurrent->setEnabled(state.FixCurrentEnabled);
    F4mA->setEnabled(state.OutputEditsEnabled);
    F20mA->setEnabled(state.OutputEditsEnabled);
}

// The mode has no stored copy here, as the getter reads the list itself. Only the rule has to
// follow the new index before the change is reported.
void TEchoOutputsFrame::CurrenGeneratorMode_ComboBoxChange()
{
    const int32_t index = FGenerator->currentIndex();
    ApplyCurrentGeneratorRule(index);
    DoChange(12, 2, float(index));
}

void TEchoOutputsFrame::FixOutputCurrent_SpinEditChange() { DoChange(8, 0, float(FFixCurrent->Value())); }

// Call this once the family has built its controls. The two output edits and the error list are
// required, while the generator list and the fixed current are connected only where they exist.
void TEchoOutputsFrame::ConnectCurrentOutput()
{
    using pagecontrols::ShowsParameter;
    ShowsParameter(F4mA, 10);
    ShowsParameter(F20mA, 11);
    ShowsParameter(FErrorIndication, 12);
    ShowsParameter(FGenerator, 12);
    ShowsParameter(FFixCurrent, 8);
    F4mA->SetOnChange([this](QObject *) { OutputValueFor4mA_SpinEditChange(); });
    F20mA->SetOnChange([this](QObject *) { OutputValueFor20mA_SpinEditChange(); });
    // QComboBox::activated fires on a user's choice and not on setCurrentIndex, so filling the
    // list from the program does not come back as an edit.
    connect(FErrorIndication, &QComboBox::activated, this, &TEchoOutputsFrame::ErrorIndication_ComboboxChange);
    if (FGenerator)
        connect(FGenerator, &QComboBox::activated, this, &TEchoOutputsFrame::CurrenGeneratorMode_ComboBoxChange);
    if (FFixCurrent)
        FFixCurrent->SetOnChange([this](QObject *) { FixOutputCurrent_SpinEditChange(); });
}

// ---- TEchoMeasureOptimalizeFrame

void TEchoMeasureOptimalizeFrame::ConnectEchoEdits(std::initializer_list<std::pair<TMySpinEdit *, uint8_t>> aMoreSpins)
{
    for (const auto &[combo, param] : {std::pair{FDomeTop, 22}, std::pair{FRezsu, 23}, std::pair{FTracking, 24},
                                       std::pair{FEchoException, 25}, std::pair{FEchoLoss, 28}}) {
        pagecontrols::ShowsParameter(combo, param);
        // The handler copies the pointer and the number, because the list of pairs is gone by the
        // time the signal fires. It reads the index when called, so it reports the current choice.
        connect(combo, &QComboBox::activated, this,
                [this, combo, param] { DoChange(uint8_t(param), 1, float(combo->currentIndex())); });
    }
    // Shared by the fixed list below and the family's aMoreSpins: it ties the spin edit to its
    // parameter and reports its whole value on a change. This path does not test
    // FEventChangeDisabled itself.
    auto sendAsItStands = [this](TMySpinEdit *spin, uint8_t param) {
        pagecontrols::ShowsParameter(spin, param);
        spin->SetOnChange([this, spin, param](QObject *) { DoChange(param, 0, float(spin->Value())); });
    };
    for (const auto &[spin, param] : {std::pair<TMySpinEdit *, uint8_t>{FRise, 26}, {FDescent, 27}, {FObject1, 29},
                                      {FObject2, 30}, {FSoundVelocity, 31}, {FManualEcho, 33}})
        sendAsItStands(spin, param);
    for (const auto &[spin, param] : aMoreSpins)
        sendAsItStands(spin, param);
    // The specific gravity stays out of the list above because its handler must also store the
    // value, and must ignore writes made by the program.
    pagecontrols::ShowsParameter(FGravity, 32);
    // The sound velocity's length unit is the calculation system's (P0).
    pagecontrols::ShowsParameter(FSoundUnit, 0);
    FGravity->SetOnChange([this](QObject *) { SpecificGravity_SpinEditChange(); });
    connect(FSoundTable, &QPushButton::clicked, this, &TEchoMeasureOptimalizeFrame::HangTerjedesSpeedGombClick);
}

void TEchoMeasureOptimalizeFrame::ApplyCalcSystemType(int32_t Value)
{
    // Zero means metric and anything else feet, the same test that picks the units of the sound
    // velocity table.
    FSoundUnit->setText(Value != 0 ? QStringLiteral("ft") : QStringLiteral("m"));
}

// No guard is taken here: SpecificGravity_SpinEditChange skips this write only if
// FEventChangeDisabled is already set by the caller.
void TEchoMeasureOptimalizeFrame::ApplySpecificGravity(float Value) { FGravity->SetValue(Value); }
void TEchoMeasureOptimalizeFrame::ApplySpecificGravityUnit(const QString &Value) { FGravityUnit->setText(Value); }

// These accessors keep no copy of the value; the control holds it. A list without a selection
// therefore reads as -1, and a call before the family has assigned the control would use a null
// pointer.
int32_t TEchoMeasureOptimalizeFrame::DomeTopTankCompensation_ItemIndex() const { return FDomeTop->currentIndex(); }
void TEchoMeasureOptimalizeFrame::SetDomeTopTankCompensation_ItemIndex(int32_t Value) { SetCombo(FDomeTop, Value); }
int32_t TEchoMeasureOptimalizeFrame::RezsuSzog_ItemIndex() const { return FRezsu->currentIndex(); }
void TEchoMeasureOptimalizeFrame::SetRezsuSzog_ItemIndex(int32_t Value) { SetCombo(FRezsu, Value); }
int32_t TEchoMeasureOptimalizeFrame::TartgetTrackingSpeed_ItemIndex() const { return FTracking->currentIndex(); }
void TEchoMeasureOptimalizeFrame::SetTartgetTrackingSpeed_ItemIndex(int32_t Value) { SetCombo(FTracking, Value); }
int32_t TEchoMeasureOptimalizeFrame::EchoException_ItemIndex() const { return FEchoException->currentIndex(); }
void TEchoMeasureOptimalizeFrame::SetEchoException_ItemIndex(int32_t Value) { SetCombo(FEchoException, Value); }
int32_t TEchoMeasureOptimalizeFrame::EchoLossHandling_ItemIndex() const { return FEchoLoss->currentIndex(); }
void TEchoMeasureOptimalizeFrame::SetEchoLossHandling_ItemIndex(int32_t Value) { SetCombo(FEchoLoss, Value); }
float TEchoMeasureOptimalizeFrame::LevelElevationRate() const { return float(FRise->Value()); }
void TEchoMeasureOptimalizeFrame::SetLevelElevationRate(float Value) { SetSpin(FRise, Value); }
float TEchoMeasureOptimalizeFrame::LevelDescentRate() const { return float(FDescent->Value()); }
void TEchoMeasureOptimalizeFrame::SetLevelDescentRate(float Value) { SetSpin(FDescent, Value); }
float TEchoMeasureOptimalizeFrame::DistanceObject1() const { return float(FObject1->Value()); }
void TEchoMeasureOptimalizeFrame::SetDistanceObject1(float Value) { SetSpin(FObject1, Value); }
float TEchoMeasureOptimalizeFrame::DistanceObject2() const { return float(FObject2->Value()); }
void TEchoMeasureOptimalizeFrame::SetDistanceObject2(float Value) { SetSpin(FObject2, Value); }
float TEchoMeasureOptimalizeFrame::SoundVelocityAt20C() const { return float(FSoundVelocity->Value()); }
void TEchoMeasureOptimalizeFrame::SetSoundVelocityAt20C(float Value) { SetSpin(FSoundVelocity, Value); }
float TEchoMeasureOptimalizeFrame::ManualEchoSelection() const { return float(FManualEcho->Value()); }
void TEchoMeasureOptimalizeFrame::SetManualEchoSelection(float Value) { SetSpin(FManualEcho, Value); }

void TEchoMeasureOptimalizeFrame::SpecificGravity_SpinEditChange()
{
    if (FEventChangeDisabled)
        return; // the window's own write: the setter has stored the value already
    const float value = float(FGravity->Value());
    const float stored = GetSpecificGravity();
    // An unchanged value is not stored again, but DoChange below runs either way: with 1.2 stored
    // and 1.2 in the edit, only the report is made. A NaN on either side counts as a change.
    if (std::isnan(value) || std::isnan(stored) || value != stored)
        SetSpecificGravity(value); // stores it and tells the measurement configuration page
    DoChange(32, 0, value);
}

void TEchoMeasureOptimalizeFrame::HangTerjedesSpeedGombClick()
{
    // The value is written without SetQuietly on purpose of reporting it: the edit's change
    // handler has to run to send parameter 31. On Cancel or without a chosen row the edit keeps
    // its value.
    if (const std::optional<float> value =
            echoframes::ChooseSoundVelocity(window(), CalcSystemType() == 0, FSoundVelocity->Value()))
        FSoundVelocity->SetValue(*value);
}

// ---- TEchoMeasureConfigFrame

void TEchoMeasureConfigFrame::ConnectEchoEdits()
{
    // The mode and unit lists are connected by the base class; only the controls added by this
    // page are connected below.
    ConnectModeAndUnit();
    connect(FTemperature, &QComboBox::activated, this, &TEchoMeasureConfigFrame::TemperatureMod_ComboboxChange);
    connect(FTime, &QComboBox::activated, this, &TEchoMeasureConfigFrame::TimeMode_ComboboxChange);
    using pagecontrols::ShowsParameter;
    ShowsParameter(FMode, 1);
    ShowsParameter(FUnit, 2);
    // The unit list's lines are those of the measurement mode.
    shownvalue::AlsoFollows(FUnit, 1);
    // The unit, temperature and time lists are all registered under parameter 2 because each shows
    // one digit of it: temperature digit 1, unit digit 2, time digit 3.
    ShowsParameter(FTemperature, 2);
    ShowsParameter(FTime, 2);
    ShowsParameter(FP4, 4);
    ShowsParameter(FP5, 5);
    ShowsParameter(FP6, 6);
    // Each distance is read from its edit when the change arrives and passed on whole, hence digit
    // 0.
    FP4->SetOnChange([this](QObject *) { DoChange(4, 0, float(FP4->Value())); });
    FP5->SetOnChange([this](QObject *) { DoChange(5, 0, float(FP5->Value())); });
    FP6->SetOnChange([this](QObject *) { DoChange(6, 0, float(FP6->Value())); });
}

// The density decides between the volume and the mass unit: the unit choice runs again.
void TEchoMeasureConfigFrame::ApplySpecificGravity(float) { MeasurementUnit_ComboboxChange(); }

int32_t TEchoMeasureConfigFrame::TimeMode_ItemIndex() const { return FTime->currentIndex(); }
// Goes through SetCombo and so holds the page's flag during the write, as the other setters of
// this page do.
void TEchoMeasureConfigFrame::SetTimeMode_ItemIndex(int32_t Value) { SetCombo(FTime, Value); }
int32_t TEchoMeasureConfigFrame::TemperatureMode_ItemIndex() const { return FTemperature->currentIndex(); }
void TEchoMeasureConfigFrame::SetTemperatureMode_ItemIndex(int32_t Value) { SetCombo(FTemperature, Value); }
float TEchoMeasureConfigFrame::P4_Value() const { return float(FP4->Value()); }
void TEchoMeasureConfigFrame::SetP4_Value(float Value) { SetSpin(FP4, Value); }
float TEchoMeasureConfigFrame::P5_Value() const { return float(FP5->Value()); }
void TEchoMeasureConfigFrame::SetP5_Value(float Value) { SetSpin(FP5, Value); }
float TEchoMeasureConfigFrame::P6_Value() const { return float(FP6->Value()); }
void TEchoMeasureConfigFrame::SetP6_Value(float Value) { SetSpin(FP6, Value); }

// Reports digit 1 of parameter 2, and the time list below reports digit 3. Swapping the digit
// numbers would put one list's index into the other's place.
void TEchoMeasureConfigFrame::TemperatureMod_ComboboxChange() { DoChange(2, 1, float(FTemperature->currentIndex())); }
void TEchoMeasureConfigFrame::TimeMode_ComboboxChange() { DoChange(2, 3, float(FTime->currentIndex())); }

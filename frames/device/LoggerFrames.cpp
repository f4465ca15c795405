/*
 * Holds two settings pages. The logger page covers parameters 34 to 39: user edits go through
 * DoChange to one change event, while its value setters hold FEventChangeDisabled so that their
 * control changes are not sent back. Its logging mode drives the other logging controls through
 * ApplyMode, so the mode has to be written before their values. The clock edits share FRTC_Value,
 * which also decides the day edit's upper limit. The simulation page covers parameters 84 to 88,
 * and its mode enables or disables the four value edits.
 */
#include "LoggerFrames.h"

#include "DateSettingsForm.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "MySpinEditHeldValue.h"
#include "PageControls.h"
#include "ShownValue.h"
#include "TankFlowFrames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Makes a whole-number edit with both limits enforced. They go in before the value, so Value
// should lie inside them. Limits above 999 get the wider box: the year edit with 2100 is at least
// 70 pixels wide, the cycle time with 999 at least 50.
TMySpinEdit *LoggerIntSpin(QWidget *parent, const QString &Name, int Min, int Max, int Value)
{
    auto *spin = new TMySpinEdit(parent);
    spin->setObjectName(Name);
    spin->SetValueType(vtInteger);
    spin->SetMinValue(Min);
    spin->SetMaxValue(Max);
    spin->SetCheckMinValue(true);
    spin->SetCheckMaxValue(true);
    spin->SetValue(Value);
    spin->setMinimumWidth(Max > 999 ? 70 : 50);
    return spin;
}

// Returns the combo and hands its box back through group, because the caller lays out the box but
// works with the combo. The box belongs to parent and the combo to the box, so neither is deleted
// by hand.
TMyBaseComboBox *LoggerGroupCombo(const QString &Title, const QString &Name, const QStringList &Items,
                                  QWidget *parent, QGroupBox *&group)
{
    group = new QGroupBox(Title, parent);
    auto *combo = new TMyBaseComboBox(group);
    combo->setObjectName(Name);
    combo->addItems(Items);
    (new QVBoxLayout(group))->addWidget(combo);
    return combo;
}

// A mode's state: P35 and P36 on, and their unit labels.
struct TLoggerModeState
{
    bool P35On;
    bool P36On;
    const char *P35Unit;
    const char *P36Unit;
};

// The cases are line indexes of the mode combo, so its item order and these numbers must change
// together. Index 0, no selection (-1) and unknown modes share the default with both parameters
// off. The words are only marked for translation here; ApplyMode translates them.
TLoggerModeState LoggerModeState(int32_t Mode)
{
    switch (Mode) {
    case 1: return {true, false, QT_TRANSLATE_NOOP("TLoggerFrame", "minute"), ""};
    case 2: return {true, false, QT_TRANSLATE_NOOP("TLoggerFrame", "abs"), ""};
    case 3: return {true, false, "%", ""};
    case 4: return {true, true, QT_TRANSLATE_NOOP("TLoggerFrame", "Low"), QT_TRANSLATE_NOOP("TLoggerFrame", "High")};
    default: return {false, false, "", ""};
    }
}

} // namespace

// Gives the last day of a month: February 2024 gives 28 + 1 = 29, February 1900 gives 28. A month
// outside 1 to 12 gives 31, and the early return also keeps the table index inside its twelve
// entries.
int32_t LoggerDaysInMonth(int32_t Year, int32_t Month)
{
    static constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
        return 31;
    return days[Month - 1] + (Month == 2 && QDate::isLeapYear(Year) ? 1 : 0);
}

// ---- TLoggerFrame

TLoggerFrame::TLoggerFrame(QWidget *parent) : QWidget(parent), FClock([] { return QDateTime::currentDateTime(); })
{
    FNotice = new QLabel(tr("This feature is not available for this type of device!"), this);
    FNotice->setObjectName(QStringLiteral("NotImplementedLoggerFunkcioCaptionLabel"));
    FNotice->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FNotice);
    // Creates FModeGroup and FErrorStatusPanel, so it must run before they are added to the
    // layout; BuildClockGroup does the same for FClockGroup.
    BuildLoggingGroups(this);
    layout->addWidget(FModeGroup);
    layout->addWidget(FErrorStatusPanel);
    BuildClockGroup();
    layout->addWidget(FClockGroup);
    layout->addStretch();
    SetLoggerBoxVisible(true);
}

void TLoggerFrame::BuildLoggingGroups(QWidget *Into)
{
    FMode = LoggerGroupCombo(tr("Logging mode - Operating mode:"), QStringLiteral("NaplozasMod_ComboBox"),
                             {tr("No logging"), tr("Linear logging"),
                              tr("Event-controlled logging when the primary value changes"),
                              tr("Event-controlled logging when primary value changes"),
                              tr("Event-controlled logging when the primary value gets out of range")},
                             Into, FModeGroup);
    // One panel holds the errors, status and parameter boxes, so SetLoggerBoxVisible hides all
    // three through it and their own pointers can stay local.
    FErrorStatusPanel = new QWidget(Into);
    FErrorStatusPanel->setObjectName(QStringLiteral("HibaStatusnapolozas_Panel"));
    QGroupBox *errors = nullptr;
    QGroupBox *status = nullptr;
    FErrors = LoggerGroupCombo(tr("Logging of errors and warnings"), QStringLiteral("HibakNaplozasa_ComboBox"),
                               {tr("No logging"), tr("Logging of all errors and warnings"),
                                tr("Logging of errors only"), tr("Logging of NoEcho only")},
                               FErrorStatusPanel, errors);
    FStatus = LoggerGroupCombo(tr("Logging of changes in status"), QStringLiteral("StatuszNaplozasa_ComboBox"),
                               {tr("No logging"), tr("Logging of change in status")}, FErrorStatusPanel, status);
    auto *params = new QGroupBox(tr("Parameters"), FErrorStatusPanel);
    auto *grid = new QGridLayout(params);
    FP35 = NewDeviceFloatSpinEdit(params, QStringLiteral("P35_SpinEdit"));
    FP36 = NewDeviceFloatSpinEdit(params, QStringLiteral("P36_SpinEdit"));
    FP35Label = new QLabel(params);
    FP35Label->setObjectName(QStringLiteral("P35_Label"));
    FP35Label->setMinimumWidth(50);
    FP36Label = new QLabel(params);
    FP36Label->setObjectName(QStringLiteral("P36_Label"));
    grid->addWidget(new QLabel(tr("P35:"), params), 0, 0);
    grid->addWidget(FP35, 0, 1);
    grid->addWidget(FP35Label, 0, 2);
    grid->addWidget(new QLabel(tr("P36:"), params), 1, 0);
    grid->addWidget(FP36, 1, 1);
    grid->addWidget(FP36Label, 1, 2);
    auto *panelLayout = new QGridLayout(FErrorStatusPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(errors, 0, 0);
    panelLayout->addWidget(status, 1, 0);
    panelLayout->addWidget(params, 0, 1, 2, 1);
    panelLayout->setColumnStretch(0, 1);

    // The dependent controls are reset first, so a handler of the mode event finds them in their
    // new state. No guard is held, so changes that the P35 and P36 edits report during ApplyMode
    // go out before the mode itself.
    connect(FMode, &QComboBox::activated, this, [this] {
        ApplyMode(FMode->currentIndex());
        DoChange(34, 1, float(FMode->currentIndex()));
    });
    // Mode, errors and status share parameter 34, and only the digit number, 1 to 3, tells them
    // apart. Qt raises activated for user choices only, so an index set from code does not reach
    // these handlers.
    connect(FErrors, &QComboBox::activated, this, [this] { DoChange(34, 2, float(FErrors->currentIndex())); });
    connect(FStatus, &QComboBox::activated, this, [this] { DoChange(34, 3, float(FStatus->currentIndex())); });
    using pagecontrols::ShowsParameter;
    ShowsParameter(FMode, 34);
    ShowsParameter(FErrors, 34);
    ShowsParameter(FStatus, 34);
    ShowsParameter(FP35, 35);
    ShowsParameter(FP36, 36);
    FP35->SetOnChange([this](QObject *) { DoChange(35, 0, float(FP35->Value())); });
    FP36->SetOnChange([this](QObject *) { DoChange(36, 0, float(FP36->Value())); });
}

void TLoggerFrame::BuildClockGroup()
{
    FClockGroup = new QGroupBox(tr("Real-time clock:"), this);
    FYear = LoggerIntSpin(FClockGroup, QStringLiteral("EvSzamSpinEdit"), 1900, 2100, 1900);
    FMonth = LoggerIntSpin(FClockGroup, QStringLiteral("HonapSpinEdit"), 1, 12, 1);
    FDay = LoggerIntSpin(FClockGroup, QStringLiteral("NapSpinEdit"), 1, 31, 1);
    FHour = LoggerIntSpin(FClockGroup, QStringLiteral("OraSpinEdit"), 0, 23, 0);
    FMinute = LoggerIntSpin(FClockGroup, QStringLiteral("PercSpinEdit"), 0, 59, 0);
    FDateButton = new QPushButton(QStringLiteral("_"), FClockGroup);
    FDateButton->setObjectName(QStringLiteral("DatumGomb"));
    FDateButton->setFixedWidth(28);
    FSystemTime = new QPushButton(tr("System time"), FClockGroup);
    FSystemTime->setObjectName(QStringLiteral("SetSystemTimeGomb"));
    FSystemTime->setToolTip(tr("Set the current system time"));
    auto *row = new QHBoxLayout(FClockGroup);
    const std::pair<QString, TMySpinEdit *> fields[] = {
        {tr("Year:"), FYear}, {tr("Month:"), FMonth},   {tr("Day:"), FDay},
        {tr("Clock:"), FHour}, {QStringLiteral(":"), FMinute}};
    for (const auto &[caption, spin] : fields) {
        row->addWidget(new QLabel(caption, FClockGroup));
        row->addWidget(spin);
        // The date button fills the three date fields, so it sits right after the day and before
        // the hour.
        if (spin == FDay)
            row->addWidget(FDateButton);
    }
    row->addWidget(FSystemTime);
    row->addStretch();
    using pagecontrols::ShowsParameter;
    ShowsParameter(FYear, 37);
    ShowsParameter(FMonth, 38);
    ShowsParameter(FDay, 38);
    ShowsParameter(FHour, 39);
    ShowsParameter(FMinute, 39);
    // Month and day share parameter 38, hour and minute share 39; within each pair 1100 marks the
    // first and 11 the second. The last argument asks for a new day limit, which the time edits
    // cannot affect.
    FYear->SetOnChange([this](QObject *) { ClockChanged(FYear, FRTC_Value.Year, 37, 0, true); });
    FMonth->SetOnChange([this](QObject *) { ClockChanged(FMonth, FRTC_Value.Mounth, 38, 1100, true); });
    FDay->SetOnChange([this](QObject *) { ClockChanged(FDay, FRTC_Value.Day, 38, 11, true); });
    FHour->SetOnChange([this](QObject *) { ClockChanged(FHour, FRTC_Value.Hour, 39, 1100, false); });
    FMinute->SetOnChange([this](QObject *) { ClockChanged(FMinute, FRTC_Value.Minute, 39, 11, false); });
    connect(FDateButton, &QPushButton::clicked, this, &TLoggerFrame::DatumGombClick);
    connect(FSystemTime, &QPushButton::clicked, this, &TLoggerFrame::SetSystemTimeGombClick);
}

// Stores the value in the FRTC_Value field first, because UpdateDayLimit reads year and month from
// that record. Changing the month from 1 to 2 in 2023 lowers the day limit from 31 to 28 before
// the event goes out. The field is updated even while events are disabled; only the event is held
// back.
void TLoggerFrame::ClockChanged(TMySpinEdit *Spin, uint16_t &Field, uint8_t Param, uint16_t Digit, bool DayLimit)
{
    Field = uint16_t(Spin->IntegerValue());
    if (DayLimit)
        UpdateDayLimit();
    DoChange(Param, Digit, float(Field));
}

void TLoggerFrame::UpdateDayLimit()
{
    FDay->SetMaxValue(LoggerDaysInMonth(FRTC_Value.Year, FRTC_Value.Mounth));
}

// Changes leave with the frame, not the edit, as Sender. While FEventChangeDisabled is set they
// are dropped, not queued for later.
void TLoggerFrame::DoChange(uint8_t pszam, uint16_t digit_num, float pvalue)
{
    RaiseChangeEvent(FOnChange, FEventChangeDisabled, this, pszam, digit_num, pvalue);
}

// Puts the dependent controls into a mode's starting state and discards what they held. Mode 4
// sets P35 and P36 to 1 and enables both; mode 1 does so for P35 only, with P36 at 0 and disabled.
void TLoggerFrame::ApplyMode(int32_t Mode)
{
    const TLoggerModeState state = LoggerModeState(Mode);
    FP35->SetValue(state.P35On ? 1 : 0);
    FP35->setEnabled(state.P35On);
    FP35Label->setText(tr(state.P35Unit));
    FP36->SetValue(state.P36On ? 1 : 0);
    FP36->setEnabled(state.P36On);
    FP36Label->setText(tr(state.P36Unit));
    // P35On is true for modes 1 to 4, so it also stands for logging being on. Index 0 is the "No
    // logging" line; -1 leaves the disabled combos with no line chosen.
    for (TMyBaseComboBox *combo : {FErrors, FStatus}) {
        combo->setCurrentIndex(state.P35On ? 0 : -1);
        combo->setEnabled(state.P35On);
    }
}

int32_t TLoggerFrame::NaplozasMod_ItemIndex() const { return FMode->currentIndex(); }

// Write the mode before errors, status, P35 and P36, since ApplyMode resets all four. It gets the
// index the combo ended up with, not Value, so the dependent controls match the selected line. The
// guard covers those resets too.
void TLoggerFrame::SetNaplozasMod_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FMode, Value, Value);
    ApplyMode(FMode->currentIndex());
}

int32_t TLoggerFrame::HibakNaplozasa_ItemIndex() const { return FErrors->currentIndex(); }

void TLoggerFrame::SetHibakNaplozasa_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FErrors, Value, Value);
}

int32_t TLoggerFrame::StatuszNaplozasa_ItemIndex() const { return FStatus->currentIndex(); }

void TLoggerFrame::SetStatuszNaplozasa_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FStatus, Value, Value);
}

// The guard puts back the earlier flag on return, so user edits are reported again unless an outer
// write is still running.
void TLoggerFrame::SetSpin(TMySpinEdit *Spin, double Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    Spin->SetValue(Value);
}

float TLoggerFrame::P35_Value() const { return float(FP35->Value()); }
void TLoggerFrame::SetP35_Value(float Value) { SetSpin(FP35, Value); }
float TLoggerFrame::P36_Value() const { return float(FP36->Value()); }
void TLoggerFrame::SetP36_Value(float Value) { SetSpin(FP36, Value); }

void TLoggerFrame::SetRTC_Value(const TRTC_Type &Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // Stored before the edits change, because UpdateDayLimit and the edits' handlers work from
    // this record.
    FRTC_Value = Value;
    FYear->SetValue(Value.Year);
    FMonth->SetValue(Value.Mounth);
    // The new month's limit must be in place before the day: going from February to 31 March, the
    // old maximum of 28 would not admit 31.
    UpdateDayLimit();
    FDay->SetValue(Value.Day);
    FHour->SetValue(Value.Hour);
    FMinute->SetValue(Value.Minute);
    FRTC_Value = Value; // the edits clamp to their ranges; the record keeps what was written
}

// isHidden reads the hide flag itself, so the answer holds before the page is on screen, when
// isVisible would still be false. The notice is hidden exactly when the logger groups are switched
// on.
bool TLoggerFrame::LoggerBoxVisible() const { return FNotice->isHidden(); }

void TLoggerFrame::SetLoggerBoxVisible(bool Value)
{
    FNotice->setHidden(Value);
    FClockGroup->setVisible(Value);
    FErrorStatusPanel->setVisible(Value);
    FModeGroup->setVisible(Value);
}

// Sets the time and leaves the date alone. No guard is held, so changes raised by the two edits
// are reported like typed ones. Seconds and milliseconds have no edit and go into FRTC_Value only.
void TLoggerFrame::SetSystemTimeGombClick()
{
    // One reading serves all four fields; separate readings could fall on either side of a minute
    // change.
    const QTime now = FClock().time();
    FRTC_Value.Hour = uint16_t(now.hour());
    FRTC_Value.Minute = uint16_t(now.minute());
    FRTC_Value.Sec = uint16_t(now.second());
    FRTC_Value.MSec = uint16_t(now.msec());
    FHour->SetValue(now.hour());
    FMinute->SetValue(now.minute());
}

void TLoggerFrame::DatumGombClick()
{
    TDateSettingsForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    const QDate date = form.Date().date();
    // The whole date is stored before any edit changes, so a day limit worked out during the year
    // or month change already uses the new month.
    FRTC_Value.Year = uint16_t(date.year());
    FRTC_Value.Mounth = uint16_t(date.month());
    FRTC_Value.Day = uint16_t(date.day());
    FYear->SetValue(date.year());
    FMonth->SetValue(date.month());
    UpdateDayLimit();
    // Uses the dialog's date rather than FRTC_Value.Day, which the day edit's handler can
    // overwrite if lowering the maximum changes the edit, as when moving from 31 January to 15
    // February.
    FDay->SetValue(date.day());
}

// ---- TSzimulaciosSettingsFrame

TSzimulaciosSettingsFrame::TSzimulaciosSettingsFrame(QWidget *parent) : QWidget(parent)
{
    auto *modeGroup = new QGroupBox(tr("Simulation mode (P84)"), this);
    FMode = new TMyBaseComboBox(modeGroup);
    FMode->setObjectName(QStringLiteral("SimulationModeComboBox"));
    // Each line carries its number after the equals sign, and SimMode returns that number, not the
    // line index. Only the text before the sign is translated, so the numbers hold in each
    // language.
    FMode->SetCaptionValueMode(true);
    FMode->SetCaptionValueMultiValueSeparator(QStringLiteral(";"));
    FMode->SetItems({tr("Off") + QStringLiteral("=0"), tr("Triangle wave") + QStringLiteral("=1"),
                     tr("Fix value (P86)") + QStringLiteral("=2")});
    (new QVBoxLayout(modeGroup))->addWidget(FMode);

    auto *params = new QGroupBox(tr("Simulation parameters"), this);
    FCycle = LoggerIntSpin(params, QStringLiteral("SimCycleTimeValueSPE"), 0, 999, 60);
    FLower = NewDeviceFloatSpinEdit(params, QStringLiteral("SimLowerValueSPE"));
    FUpper = NewDeviceFloatSpinEdit(params, QStringLiteral("SimUpperValueSPE"));
    FOverall = LoggerIntSpin(params, QStringLiteral("SimOverAllTimeValueSPE"), 1, 9999, 30);
    FLowerUnit = new QLabel(params);
    FLowerUnit->setObjectName(QStringLiteral("SimLowerValueUnitLabel"));
    FUpperUnit = new QLabel(params);
    FUpperUnit->setObjectName(QStringLiteral("SimUpperValueUnitLabel"));
    // Caption and unit are members because SetOverAllTimeEditVisible hides them together with the
    // edit; the cycle time's unit never changes and stays local.
    FOverallCaption = new QLabel(tr("Simulation overall time (P88):"), params);
    FOverallCaption->setObjectName(QStringLiteral("SimOverAllTimeValueCaptionLabel"));
    FOverallUnit = new QLabel(tr("min"), params);
    FOverallUnit->setObjectName(QStringLiteral("SimOverAllTimeValueUnitLabel"));
    shownvalue::ShowsNoDeviceValue(FOverallUnit, QStringLiteral("the simulation overall time (P88) is always in minutes"));
    auto *cycleUnit = new QLabel(tr("sec"), params);
    shownvalue::ShowsNoDeviceValue(cycleUnit, QStringLiteral("the simulation cycle time (P85) is always in seconds"));
    auto *grid = new QGridLayout(params);
    grid->addWidget(new QLabel(tr("Simulation cycle time (P85):"), params), 0, 0);
    grid->addWidget(FCycle, 0, 1);
    grid->addWidget(cycleUnit, 0, 2);
    grid->addWidget(new QLabel(tr("Simulation lower value (P86):"), params), 1, 0);
    grid->addWidget(FLower, 1, 1);
    grid->addWidget(FLowerUnit, 1, 2);
    grid->addWidget(new QLabel(tr("Simulation upper value (P87):"), params), 2, 0);
    grid->addWidget(FUpper, 2, 1);
    grid->addWidget(FUpperUnit, 2, 2);
    grid->addWidget(FOverallCaption, 3, 0);
    grid->addWidget(FOverall, 3, 1);
    grid->addWidget(FOverallUnit, 3, 2);
    grid->setColumnMinimumWidth(2, 40);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modeGroup);
    layout->addWidget(params);
    layout->addStretch();
    connect(FMode, &QComboBox::activated, this, &TSzimulaciosSettingsFrame::SimulationModeComboBoxChange);
    // Until a read brings them, the controls hold the frame's own starting values.
    // The unit labels show the unit of the simulation values beside them.
    const std::pair<QWidget *, int> shown[] = {{FMode, 84},     {FCycle, 85},     {FLower, 86}, {FUpper, 87},
                                               {FOverall, 88},  {FLowerUnit, 86}, {FUpperUnit, 87}};
    for (const auto &[control, number] : shown)
        pagecontrols::ShowsParameter(control, number);
}

// -1 means no line is chosen, which keeps an empty combo apart from Off, whose number is 0.
int32_t TSzimulaciosSettingsFrame::SimMode() const
{
    return FMode->currentIndex() < 0 ? -1 : FMode->GetCaptionValueInInteger();
}

// Serves both code and the combo's handler. From the handler, Value already equals the current
// mode, so the combo is left alone and only the edits are refreshed. Mode 0 disables all four
// edits; 1 and 2 enable them.
void TSzimulaciosSettingsFrame::SetSimMode(int32_t Value)
{
    if (Value != SimMode())
        FMode->SetCaptionValueInInteger(Value);
    const bool on = IsSimModeOn();
    for (TMySpinEdit *spin : {FCycle, FLower, FUpper, FOverall})
        spin->setEnabled(on);
}

// No selection counts as off, so the edits stay disabled until a mode is chosen.
bool TSzimulaciosSettingsFrame::IsSimModeOn() const
{
    return FMode->currentIndex() >= 0 && FMode->GetCaptionValueInInteger() != 0;
}

void TSzimulaciosSettingsFrame::SimulationModeComboBoxChange() { SetSimMode(FMode->GetCaptionValueInInteger()); }

// Cuts toward zero, so an edit value of 59.9 would read as 59.
int32_t TSzimulaciosSettingsFrame::SimCycleTime() const { return int32_t(std::trunc(FCycle->Value())); }
void TSzimulaciosSettingsFrame::SetSimCycleTime(int32_t Value) { ShowSpinValueAsHeld(FCycle, Value); }
double TSzimulaciosSettingsFrame::SimLowerValue() const { return FLower->Value(); }
void TSzimulaciosSettingsFrame::SetSimLowerValue(double Value) { ShowSpinValueAsHeld(FLower, Value); }
double TSzimulaciosSettingsFrame::SimUpperValue() const { return FUpper->Value(); }
void TSzimulaciosSettingsFrame::SetSimUpperValue(double Value) { ShowSpinValueAsHeld(FUpper, Value); }
// Reading one label is enough, because SetSimParamsUnitsStr writes the same text to both.
QString TSzimulaciosSettingsFrame::SimParamsUnitsStr() const { return FLowerUnit->text(); }

void TSzimulaciosSettingsFrame::SetSimParamsUnitsStr(const QString &Value)
{
    FLowerUnit->setText(Value);
    FUpperUnit->setText(Value);
}

int32_t TSzimulaciosSettingsFrame::SimOverAllTime() const { return int32_t(std::trunc(FOverall->Value())); }
void TSzimulaciosSettingsFrame::SetSimOverAllTime(int32_t Value) { ShowSpinValueAsHeld(FOverall, Value); }
bool TSzimulaciosSettingsFrame::OverAllTimeEditVisible() const { return !FOverall->isHidden(); }

// Hides or shows the whole grid row. The edit keeps its value while hidden, so SimOverAllTime
// still returns it.
void TSzimulaciosSettingsFrame::SetOverAllTimeEditVisible(bool Value)
{
    FOverall->setVisible(Value);
    FOverallCaption->setVisible(Value);
    FOverallUnit->setVisible(Value);
}

/*
 * Fills two HART measurement windows with the values held in the engine's measured-value block.
 * Each refresh first records the command that was just answered, then writes every field either
 * from the block or as a dash, depending on which commands have answered since the window opened.
 * The answered set only grows, so a field that has gained a value does not return to a dash. In
 * the maker window the same set decides which rows are visible: the end of a polling cycle can
 * hide the maker's rows, and a later maker reply brings them back.
 */
#include "HARTGenericMeasWForm.h"

#include "ChartColors.h"
#include "Format.h"
#include "HARTGenMBlock.h"
#include "HARTGeneric.h"
#include "HARTOstGenMBlock.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Builds the form in a widget of its own inside the window's layout and returns it empty; the
// constructor that called it adds the rows.
QFormLayout *MeasFormIn(QVBoxLayout *aLayout, QWidget *aOwner)
{
    auto *fields = new QWidget(aOwner);
    auto *form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight);
    aLayout->addWidget(fields);
    // The stretch below takes up spare height, so the rows stay together at the top.
    aLayout->addStretch(1);
    return form;
}

QString MeasNowText()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

namespace {
// The commands that carry the values of the fields.
constexpr std::initializer_list<uint8_t> MeasWinPVCommands = {1, 3};
constexpr std::initializer_list<uint8_t> MeasWinCurrentCommands = {2, 3};
// A reply to either one is enough for the window to treat the device as answering the maker's
// commands.
constexpr std::initializer_list<uint8_t> MeasWinMakerCommands = {128, 129};
constexpr uint32_t MeasWinCycleAnswered = 12;
constexpr uint32_t MeasWinCyclePartlyAnswered = 13;

const QString &MeasWinNoValue()
{
    // Built once on first use and handed out by reference, since several fields may ask for it at
    // every refresh.
    static const QString dash = QStringLiteral("-");
    return dash;
}
} // namespace

void TMeasWinAnsweredCommands::Note(const THART_Generic *aEngine)
{
    // The bound check comes first because set() throws for a position outside the 256 bits; a
    // larger number is left unrecorded.
    if (aEngine && aEngine->FCmdReceived < FAnswered.size())
        FAnswered.set(aEngine->FCmdReceived);
}

bool TMeasWinAnsweredCommands::Any(std::initializer_list<uint8_t> aCommands) const
{
    // test() cannot go out of range here, as a uint8_t is at most 255. An empty list gives false.
    return std::any_of(aCommands.begin(), aCommands.end(), [this](uint8_t c) { return FAnswered.test(c); });
}

int MeasWinLevelBarPosition(double aLevelPercent)
{
    // NaN has to be caught before the clamp: it would pass through it, and converting NaN to int
    // is undefined.
    if (std::isnan(aLevelPercent))
        return 0;
    // 99.6 gives 100 and 42.4 gives 42; 130 ends at 100 and -5 at 0. Clamping while still a double
    // keeps a huge value from overflowing the int conversion.
    const double rounded = std::nearbyint(aLevelPercent);
    return int(std::clamp(rounded, 0.0, 100.0));
}

bool MeasWinStatusWinShowing(TGenericMeasWForm *aForm, bool aOn)
{
    IDevStatusWinSwitch *handle = aForm->MyDevHandle();
    // Without a handle the answer is false, and for a request to switch off the query is not made
    // at all.
    return aOn && handle && handle->StatusWinShowingQuery() == 1;
}

// ================================================================ THARTGenericMeasWForm

THARTGenericMeasWForm::THARTGenericMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft,
                                             int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : TGenericMeasWFormGenGraphic(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    QFormLayout *form = MeasFormIn(MeasurementsLayout(), this);
    PrimaryValueLabel = WindowValueLabel(this, "PrimaryValueLabel", true);
    CurrentValueLabel = WindowValueLabel(this, "CurrentValueLabel", true);
    SecondaryValueLabel = WindowValueLabel(this, "SecondaryValueLabel", true);
    TVValueLabel = WindowValueLabel(this, "TVValueLabel", true);
    QVValueLabel = WindowValueLabel(this, "QVValueLabel", true);
    form->addRow(tr("Primary value:"), PrimaryValueLabel);
    form->addRow(tr("Current:"), CurrentValueLabel);
    form->addRow(tr("Secondary value:"), SecondaryValueLabel);
    form->addRow(tr("TV:"), TVValueLabel);
    form->addRow(tr("QV:"), QVValueLabel);
}

void THARTGenericMeasWForm::ShowDeviceStatusWinState(bool on)
{
    // The base class gets the state that really holds, not the one requested, so its display
    // follows the status window.
    TGenericMeasWFormGenGraphic::ShowDeviceStatusWinState(MeasWinStatusWinShowing(this, on));
}

void THARTGenericMeasWForm::UpdateMeasValueInWindow()
{
    // This call and its counterpart at the end run even when there is no block; the labels then
    // keep their text.
    DoBeforeMeasValueUpdate();
    const THART_Generic *engine = OwnerEngine();
    const THART_GenericMeasBlock *block = engine ? engine->MeasBlock() : nullptr;
    if (block) {
        // Noted before any field is tested, so the reply that caused this refresh already shows
        // its values.
        FAnswered.Note(engine);
        const TFormatSettings fs = TFormatSettings::Current();
        // Command 3 alone unlocks SV, TV and QV. After a reply to command 1 only, the primary
        // value shows while current, SV, TV and QV still have dashes.
        const bool variables = FAnswered.Any({3});
        LastUpdateValueLabel->setText(MeasNowText());
        PrimaryValueLabel->setText(FAnswered.Any(MeasWinPVCommands)
                                       ? Format(QStringLiteral("%0.3f %s"), {block->PV(), block->PVUnit()}, fs)
                                       : MeasWinNoValue());
        // The percent of range comes with command 2 only.
        CurrentValueLabel->setText(
            FAnswered.Any({2})   ? Format(QStringLiteral("%f mA, %f %%"), {block->Current(), block->Percent()}, fs)
            : variables          ? Format(QStringLiteral("%f mA"), {block->Current()}, fs)
                                 : MeasWinNoValue());
        SecondaryValueLabel->setText(
            variables ? Format(QStringLiteral("%0.3f %s"), {block->SV(), block->SVUnit()}, fs) : MeasWinNoValue());
        TVValueLabel->setText(variables ? Format(QStringLiteral("%0.3f %s"), {block->TV(), block->TVUnit()}, fs)
                                        : MeasWinNoValue());
        QVValueLabel->setText(variables ? Format(QStringLiteral("%0.3f %s"), {block->QV(), block->QVUnit()}, fs)
                                        : MeasWinNoValue());
    }
    DoAfterMeasValueUpdate();
}

// ================================================================ THARTOstGenericMeasWForm

THARTOstGenericMeasWForm::THARTOstGenericMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                   int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : TGenericMeasWFormGenGraphic(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    QFormLayout *form = MeasFormIn(MeasurementsLayout(), this);
    PrimaryValueLabel = WindowValueLabel(this, "PrimaryValueLabel", true);
    MeasModeValueLabel = WindowValueLabel(this, "MeasModeValueLabel", true);
    CurrentValueLabel = WindowValueLabel(this, "CurrentValueLabel", true);
    LevelValueLabel = WindowValueLabel(this, "LevelValueLabel", true);
    StatusValueLabel = WindowValueLabel(this, "StatusValueLabel", true);
    TotaliserValueLabel = WindowValueLabel(this, "TotaliserValueLabel", true);
    // Starts empty, not with a dash, because its row has no caption; the text names TOT1 and TOT2
    // itself.
    TotaliserValueLabel->setText(QString());

    LevelBar = new QProgressBar(this);
    LevelBar->setObjectName(QStringLiteral("LevelBar"));
    LevelBar->setRange(0, 100);
    LevelBar->setValue(0);
    // A text without a placeholder is shown as it stands, so the bar reads as a dash instead of 0%
    // before the first value.
    LevelBar->setFormat(QStringLiteral("-"));
    LevelBar->setAlignment(Qt::AlignCenter);
    Over100Marker = new QLabel(tr("Over 100%"), this);
    Over100Marker->setObjectName(QStringLiteral("Over100Marker"));
    Less0Marker = new QLabel(tr("Less 0%"), this);
    Less0Marker->setObjectName(QStringLiteral("Less0Marker"));
    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(LevelBar, 1);
    barLayout->addWidget(Less0Marker);
    barLayout->addWidget(Over100Marker);
    // Called directly because SetLevelMarkers acts only on a change: both flags start false, so it
    // would leave the markers without their off style.
    SetMarker(Over100Marker, false, clRed);
    SetMarker(Less0Marker, false, clBlue);

    FForm = form;
    // Rows are shown and hidden by their field widget, which for this row is the container around
    // the bar and markers, not LevelBar.
    FLevelBarRow = bar;
    form->addRow(tr("Primary value:"), PrimaryValueLabel);
    form->addRow(tr("Measurement mode:"), MeasModeValueLabel);
    form->addRow(tr("Current:"), CurrentValueLabel);
    form->addRow(tr("Level:"), LevelValueLabel);
    form->addRow(tr("Level %:"), bar);
    form->addRow(tr("Status:"), StatusValueLabel);
    form->addRow(QString(), TotaliserValueLabel);
}

void THARTOstGenericMeasWForm::RefreshPollingState(uint32_t p_state)
{
    TGenericMeasWFormGenGraphic::RefreshPollingState(p_state);
    const bool cycleEnded = p_state == MeasWinCycleAnswered || p_state == MeasWinCyclePartlyAnswered;
    // Tested at the end of every answered cycle, but one maker reply since the window opened rules
    // out hiding from then on. If the rows went and a maker command answers later,
    // UpdateMeasValueInWindow shows them again.
    if (cycleEnded && FMakerFieldsShown && !FAnswered.Any(MeasWinMakerCommands))
        ShowMakerFields(false);
}

// The level's percent bar stays: it shows the percent of range without them.
void THARTOstGenericMeasWForm::ShowMakerFields(bool aOn)
{
    FMakerFieldsShown = aOn;
    for (QWidget *field : {static_cast<QWidget *>(MeasModeValueLabel), static_cast<QWidget *>(StatusValueLabel)})
        FForm->setRowVisible(field, aOn);
    // These two rows need both conditions: once LeaveOutLevelRows has run, switching the maker's
    // fields on brings back only mode and status.
    for (QWidget *field : {static_cast<QWidget *>(LevelValueLabel), static_cast<QWidget *>(TotaliserValueLabel)})
        FForm->setRowVisible(field, aOn && !FLevelRowsLeftOut);
    adjustSize();
}

void THARTOstGenericMeasWForm::LeaveOutLevelRows()
{
    // Nothing clears this flag, and ShowMakerFields reads it, which makes the removal permanent.
    FLevelRowsLeftOut = true;
    for (QWidget *field : {static_cast<QWidget *>(LevelValueLabel), FLevelBarRow,
                           static_cast<QWidget *>(TotaliserValueLabel)})
        FForm->setRowVisible(field, false);
    adjustSize();
}

// A marker that is on is filled with its colour; off, it is greyed. Set only when it
// changes: a style sheet restyles the marker, and every answer sets both.
void THARTOstGenericMeasWForm::SetLevelMarkers(bool aOver100, bool aLess0)
{
    if (FOver100On != aOver100)
        SetMarker(Over100Marker, aOver100, clRed);
    if (FLess0On != aLess0)
        SetMarker(Less0Marker, aLess0, clBlue);
    // Stored after the comparisons above, which need the previous state.
    FOver100On = aOver100;
    FLess0On = aLess0;
}

void THARTOstGenericMeasWForm::SetMarker(QLabel *aMarker, bool aOn, TColor aColor)
{
    aMarker->setEnabled(aOn);
    aMarker->setStyleSheet(aOn ? QStringLiteral("background-color: %1; color: white; padding: 1px 4px;")
                                     .arg(ColorToQColor(aColor).name())
                               : QStringLiteral("padding: 1px 4px;"));
}

void THARTOstGenericMeasWForm::ShowDeviceStatusWinState(bool on)
{
    TGenericMeasWFormGenGraphic::ShowDeviceStatusWinState(MeasWinStatusWinShowing(this, on));
}

void THARTOstGenericMeasWForm::UpdateMeasValueInWindow()
{
    DoBeforeMeasValueUpdate();
    const THART_Generic *engine = OwnerEngine();
    // The cast gives null for a missing block as well as for one of another type, and then no
    // field is touched.
    const auto *block = engine ? qobject_cast<const THART_OstGenericMeasBlock *>(engine->MeasBlock()) : nullptr;
    if (block) {
        FAnswered.Note(engine);
        const TFormatSettings fs = TFormatSettings::Current();
        const bool maker = FAnswered.Any(MeasWinMakerCommands);
        // Compared with the current state so that rows and window size are adjusted only when the
        // maker's fields return, not at every answer.
        if (maker && !FMakerFieldsShown)
            ShowMakerFields(true);
        LastUpdateValueLabel->setText(MeasNowText());
        PrimaryValueLabel->setText(FAnswered.Any(MeasWinPVCommands) || maker
                                       ? Format(QStringLiteral("%0.3f %s"), {block->PV(), block->PVUnit()}, fs)
                                       : MeasWinNoValue());
        // The maker's command 128 carries the loop current too.
        CurrentValueLabel->setText(FAnswered.Any(MeasWinCurrentCommands) || FAnswered.Any({128})
                                       ? Format(QStringLiteral("%f mA"), {block->Current()}, fs)
                                       : MeasWinNoValue());
        // The level's percent from the maker's commands; without them the percent of
        // range of command 2.
        const bool percentKnown = maker || FAnswered.Any({2});
        // Read even when no percent is known yet; percentKnown guards each later use outside the
        // maker case.
        const double percent = maker ? block->GetLEVpercent() : block->Percent();
        LevelValueLabel->setText(
            maker ? Format(QStringLiteral("%0.4f %s; %f%%"), {block->GetLEV(), block->GetLEVunit(), percent}, fs)
                  : MeasWinNoValue());
        LevelBar->setValue(percentKnown ? MeasWinLevelBarPosition(percent) : 0);
        // The text carries the unrounded percent: 42.4 puts the bar at 42 but reads 42.40%.
        LevelBar->setFormat(percentKnown ? Format(QStringLiteral("%0.2f%%"), {percent}, fs) : MeasWinNoValue());
        // Judged on the raw percent, so 100.3 lights the over marker although the bar stands at
        // 100. NaN fails both comparisons and lights neither.
        SetLevelMarkers(percentKnown && percent > 100, percentKnown && percent < 0);
        TotaliserValueLabel->setText(maker ? Format(QStringLiteral("TOT1: %0.3f, TOT2: %0.3f %s"),
                                                    {block->GetTOT1(), block->GetTOT2(), block->GetTOTunit()}, fs)
                                           : QString());
        StatusValueLabel->setText(maker ? block->GetStatusStateInStr() : MeasWinNoValue());
        // The tip repeats the status text but is empty, not a dash, without a maker reply. It is
        // set only when it differs from the present one.
        if (const QString tip = maker ? block->GetStatusStateInStr() : QString(); StatusValueLabel->toolTip() != tip)
            StatusValueLabel->setToolTip(tip);
        MeasModeValueLabel->setText(maker ? block->GetModeStateInStr() : MeasWinNoValue());
        // The relay box stays off until a maker command has answered, whatever the block reports.
        SetRelayBoxOn(maker && block->RelayPresent());
        RelayStateLabel->setText(maker ? block->RelayStateInStr() : MeasWinNoValue());
    }
    DoAfterMeasValueUpdate();
}

/*
 * Feeds live measurements into two trend windows: one for the general HART measuring block with
 * its four variables, one for engines of type THART_OstGeneric with level, level percent and two
 * optional polled parameters. Each window adds its axes and series behind the base chart's series
 * 0 and 1, and later addresses them by number, so creation order and the numbers used for values
 * and units must agree. When a polling pass has brought answers, one call adds a point to the
 * series under a common time and updates the labels. The free functions at the top decide whether
 * a pass counts and whether a polled parameter has a value to draw.
 */
#include "HARTGenTrendWindow.h"

#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "HARTGenMBlock.h"
#include "HARTGenericMeasWForm.h"
#include "HARTNetwork.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"
#include "PollingParameterHolder.h"
#include "PollingState.h"
#include "Chart.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

// The network is found as the engine's QObject parent. A null engine, a missing parent or a parent
// of another type all give null, which the callers pass on unchecked.
const TBaseHARTNetwork *TrendWinNetworkOf(const THART_Generic *aEngine)
{
    return aEngine ? qobject_cast<const TBaseHARTNetwork *>(aEngine->parent()) : nullptr;
}

// Gives null when the engine is of another type, has no polling holder or has no table, so one
// null check covers all these cases for the caller. The presence of the holder is asked before the
// holder itself is fetched.
TPollingParamItem *TrendWinPollingItem(const THART_Generic *aEngine, int aNumber)
{
    auto *engine = qobject_cast<THART_OstGeneric *>(const_cast<THART_Generic *>(aEngine));
    if (!engine || !engine->HasPollingParameterHolder())
        return nullptr;
    TPollingParamItems *items = engine->PollingParameterHolder()->PollingParameterTable();
    return items ? items->FoundItem(aNumber) : nullptr;
}

// Accepts the null of a failed lookup and answers false for it. Both flags must be set for the
// item to count as polled.
bool TrendWinPolledAndChecked(const TPollingParamItem *aItem)
{
    return aItem && aItem->UplDwnl() && aItem->Checked();
}

// NaN stands for "no value at this time". A polled item with the valid value 12.5 gives 12.5; the
// same item unchecked, or without a valid value, gives NaN.
double TrendWinPollingParamPoint(const TPollingParamItem *aItem)
{
    return TrendWinPolledAndChecked(aItem) && aItem->ValidValue() ? aItem->Value()
                                                                  : std::numeric_limits<double>::quiet_NaN();
}

// Guards the adding of points: without a network, outside polling or in a pass without answers the
// block may still hold earlier values, which must not be drawn as new ones.
bool TrendWinPollingCycleAnswered(const TBaseHARTNetwork *aNetwork)
{
    if (!aNetwork || !aNetwork->GetPollingStateIsProgress())
        return false;
    return IsPollingPassWithAnswers(aNetwork->GetPollingProgressState());
}

// ================================================================ THARTGenTrendWindow

THARTGenTrendWindow::THARTGenTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : TGenTrendWindow(AOwner, MyNodeID, MyDevID)
{
    QFormLayout *form = FormInGroup(MeasuredValuesGroup());
    PrimaryValueLabel = WindowValueLabel(this, "PrimaryValueLabel");
    CurrentValueLabel = WindowValueLabel(this, "CurrentValueLabel");
    SVValueLabel = WindowValueLabel(this, "SVValueLabel");
    TVValueLabel = WindowValueLabel(this, "TVValueLabel");
    QVValueLabel = WindowValueLabel(this, "QVValueLabel");
    form->addRow(tr("Primary value:"), PrimaryValueLabel);
    form->addRow(tr("Current:"), CurrentValueLabel);
    form->addRow(tr("SV:"), SVValueLabel);
    form->addRow(tr("TV:"), TVValueLabel);
    form->addRow(tr("QV:"), QVValueLabel);
}

void THARTGenTrendWindow::CreateExtraAxesAndSeries()
{
    // The order of these calls sets the AxisIndex used below: SV is 0, TV is 1 and QV is 2.
    AddExtraAxis({.Name = QStringLiteral("SV_Axis"), .Title = QStringLiteral("SV"), .Increment = 0.001});
    AddExtraAxis(
        {.Name = QStringLiteral("TV_Axis"), .Title = QStringLiteral("TV"), .Increment = 0.001, .Position = -110});
    AddExtraAxis({.Name = QStringLiteral("QV_Axis"),
                  .Title = QStringLiteral("QV"),
                  .Increment = 0.001,
                  .Position = -50,
                  .OtherSide = true});
    const QString format = QStringLiteral("#.###");
    // The extra series continue the numbering after primary value (0) and current (1): SV becomes
    // 2, TV 3 and QV 4. AddMeasValuesFromDevice and RefreshSeriesUnits rely on these numbers. The
    // three start switched off but receive points all the same, so showing one later brings up its
    // past as well.
    AddExtraSeries({.Name = QStringLiteral("Series_SV"),
                    .Title = QStringLiteral("SV"),
                    .Active = false,
                    .AxisIndex = 0,
                    .ValueFormat = format});
    AddExtraSeries({.Name = QStringLiteral("Series_TV"),
                    .Title = QStringLiteral("TV"),
                    .Colour = clNavy,
                    .Active = false,
                    .AxisIndex = 1,
                    .ValueFormat = format});
    AddExtraSeries({.Name = QStringLiteral("Series_QV"),
                    .Title = QStringLiteral("QV"),
                    .Colour = clBlack,
                    .Active = false,
                    .AxisIndex = 2,
                    .ValueFormat = format});
}

void THARTGenTrendWindow::RefreshSeriesUnits()
{
    const THART_Generic *engine = OwnerEngine();
    const THART_GenericMeasBlock *block = engine ? engine->MeasBlock() : nullptr;
    if (!block)
        return;
    // Series 1, the current, is left out: the block is asked for no unit there, and the label
    // writes mA as fixed text.
    SetSeriesUnit(block->PVUnit(), 0);
    SetSeriesUnit(block->SVUnit(), 2);
    SetSeriesUnit(block->TVUnit(), 3);
    SetSeriesUnit(block->QVUnit(), 4);
}

bool THARTGenTrendWindow::AddMeasValuesFromDevice()
{
    const THART_Generic *engine = OwnerEngine();
    const THART_GenericMeasBlock *block = engine ? engine->MeasBlock() : nullptr;
    // False tells the caller that nothing was added; neither chart nor labels have been touched at
    // this point.
    if (!block || !TrendWinPollingCycleAnswered(TrendWinNetworkOf(engine)))
        return false;
    // The time is taken once and shared, so the points of one pass line up on the time axis.
    const double t = ShowLastUpdateTime(Now());
    AddSeriesValue(0, QString(), t, block->PV());
    AddSeriesValue(1, QString(), t, block->Current());
    AddSeriesValue(2, QString(), t, block->SV());
    AddSeriesValue(3, QString(), t, block->TV());
    AddSeriesValue(4, QString(), t, block->QV());
    RefreshSeriesUnits();
    const TFormatSettings fs = TFormatSettings::Current();
    PrimaryValueLabel->setText(Format(QStringLiteral("%0.3f %s"), {block->PV(), block->PVUnit()}, fs));
    CurrentValueLabel->setText(Format(QStringLiteral("%f mA"), {block->Current()}, fs));
    SVValueLabel->setText(Format(QStringLiteral("%0.3f %s"), {block->SV(), block->SVUnit()}, fs));
    TVValueLabel->setText(Format(QStringLiteral("%0.3f %s"), {block->TV(), block->TVUnit()}, fs));
    QVValueLabel->setText(Format(QStringLiteral("%0.3f %s"), {block->QV(), block->QVUnit()}, fs));
    return true;
}

// ================================================================ THARTOstGenTrendWindow

THARTOstGenTrendWindow::THARTOstGenTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : TGenTrendWindow(AOwner, MyNodeID, MyDevID)
{
    QFormLayout *form = FormInGroup(MeasuredValuesGroup());
    PrimaryValueLabel = WindowValueLabel(this, "PrimaryValueLabel");
    CurrentValueLabel = WindowValueLabel(this, "CurrentValueLabel");
    LevelValueLabel = WindowValueLabel(this, "LevelValueLabel");
    LevelBar = new QProgressBar(this);
    LevelBar->setObjectName(QStringLiteral("LevelBar"));
    LevelBar->setRange(0, 100);
    LevelBar->setValue(0);
    // The bar shows "-" in place of a percentage until the first valid measurement sets its
    // format.
    LevelBar->setFormat(QStringLiteral("-"));
    LevelBar->setAlignment(Qt::AlignCenter);
    form->addRow(tr("Primary value:"), PrimaryValueLabel);
    form->addRow(tr("Current:"), CurrentValueLabel);
    form->addRow(tr("Level:"), LevelValueLabel);
    form->addRow(tr("Level %:"), LevelBar);
}

// Polling of the parameters the window showed ends with it.
THARTOstGenTrendWindow::~THARTOstGenTrendWindow()
{
    // The engine may be of another type or have no polling holder or table; in these cases there
    // is nothing to switch off.
    auto *engine = qobject_cast<THART_OstGeneric *>(OwnerEngine());
    if (engine && engine->HasPollingParameterHolder())
        if (TPollingParamItems *items = engine->PollingParameterHolder()->PollingParameterTable())
            items->UnCheckedAll();
}

void THARTOstGenTrendWindow::AfterConstruction()
{
    TGenTrendWindow::AfterConstruction();
    // Applied after the base class has finished its own second phase, which must run first.
    SetLeftManginInPixel(35);
}

TPollingParamItem *THARTOstGenTrendWindow::PollingItem(int aNumber) const
{
    return TrendWinPollingItem(OwnerEngine(), aNumber);
}

void THARTOstGenTrendWindow::CreateExtraAxesAndSeries()
{
    // All four axes are made even if the engine lacks TOT1 or the echo amplitude. This keeps the
    // axis indexes 2 and 3 fixed for these two, whichever of their series exist.
    AddExtraAxis({.Name = QStringLiteral("Level_Axis"), .Title = QStringLiteral("LEV"), .Increment = 0.0001});
    // The percent axis does not scale itself to the data; its upper end is fixed at 100.
    AddExtraAxis({.Name = QStringLiteral("LevelSz_Axis"),
                  .Title = QStringLiteral("LEV%"),
                  .Maximum = 100,
                  .Increment = 0.1,
                  .Automatic = false,
                  .Position = -110});
    AddExtraAxis(
        {.Name = QStringLiteral("TOT_Axis"), .Title = QStringLiteral("TOT1"), .Increment = 0.1, .Position = -165});
    AddExtraAxis({.Name = QStringLiteral("Ampl_Axis"),
                  .Title = QStringLiteral("Echo-Amplitude"),
                  .Increment = 0.1,
                  .OtherSide = true});
    const QString format = QStringLiteral("#.###");
    AddExtraSeries({.Name = QStringLiteral("Series_Level"),
                    .Title = QStringLiteral("LEV"),
                    .Active = false,
                    .AxisIndex = 0,
                    .ValueFormat = format});
    AddExtraSeries({.Name = QStringLiteral("Series_LevelSz"),
                    .Title = QStringLiteral("LEV%"),
                    .Colour = clNavy,
                    .Active = false,
                    .AxisIndex = 1,
                    .ValueFormat = format});
    // The series is made only if the engine has this parameter, and starts visible only if the
    // parameter is already checked, so that display and polling agree from the start.
    if (const TPollingParamItem *tot = PollingItem(TOT1ParamNumber)) {
        AddExtraSeries({.Name = QStringLiteral("Series_TOT1"),
                        .Title = QStringLiteral("TOT1"),
                        .Colour = clNavy,
                        .Active = tot->Checked(),
                        .AxisIndex = 2,
                        .ValueFormat = format});
        // The series just added is the last one, and its number must be remembered because it can
        // vary. With TOT1 present it is 4 and the amplitude 5; without TOT1 the amplitude takes 4.
        FTOT1SeriesIndex = TrendChart()->SeriesCount() - 1;
    }
    if (const TPollingParamItem *ampl = PollingItem(AmplParamNumber)) {
        AddExtraSeries({.Name = QStringLiteral("Series_Ampl"),
                        .Title = QStringLiteral("Echo-Amplitude"),
                        .Colour = clBlack,
                        .Active = ampl->Checked(),
                        .AxisIndex = 3,
                        .ValueFormat = format});
        FAmplSeriesIndex = TrendChart()->SeriesCount() - 1;
    }
}

void THARTOstGenTrendWindow::RefreshSeriesUnits()
{
    auto *engine = qobject_cast<THART_OstGeneric *>(OwnerEngine());
    const THART_OstGenericMeasBlock *block = engine ? engine->GetMeasBlock() : nullptr;
    if (!block)
        return;
    SetSeriesUnit(block->PVUnit(), 0);
    SetSeriesUnit(block->GetLEVunit(), 2);
    SetSeriesUnit(block->GetLEVpercentUnit(), 3);
    // The unit is taken over only when the series exists and its item is being polled; otherwise
    // the series keeps the unit it had.
    if (const TPollingParamItem *tot = PollingItem(TOT1ParamNumber);
        FTOT1SeriesIndex >= 0 && TrendWinPolledAndChecked(tot))
        SetSeriesUnit(tot->ValueUnitStr(), FTOT1SeriesIndex);
    if (const TPollingParamItem *ampl = PollingItem(AmplParamNumber);
        FAmplSeriesIndex >= 0 && TrendWinPolledAndChecked(ampl))
        SetSeriesUnit(ampl->ValueUnitStr(), FAmplSeriesIndex);
}

// Every series gets a point at each time: a parameter not read in this cycle (or not
// polled) is a gap, never its old value passed off as a new measurement.
void THARTOstGenTrendWindow::AddPollingParamPoint(int aSeries, int aNumber, double aTime)
{
    // A negative index means the series was never created, because the engine had no such
    // parameter.
    if (aSeries < 0)
        return;
    const TPollingParamItem *item = PollingItem(aNumber);
    AddSeriesValue(aSeries, QString(), aTime, TrendWinPollingParamPoint(item));
    if (TrendWinPolledAndChecked(item))
        SetSeriesUnit(item->ValueUnitStr(), aSeries);
}

bool THARTOstGenTrendWindow::AddMeasValuesFromDevice()
{
    auto *engine = qobject_cast<THART_OstGeneric *>(OwnerEngine());
    const THART_OstGenericMeasBlock *block = engine ? engine->GetMeasBlock() : nullptr;
    if (!block || !TrendWinPollingCycleAnswered(TrendWinNetworkOf(engine)))
        return false;
    const double t = ShowLastUpdateTime(Now());
    const TFormatSettings fs = TFormatSettings::Current();
    // The current is shown for every answered pass, whether or not the primary value is valid.
    CurrentValueLabel->setText(Format(QStringLiteral("%f mA"), {block->Current()}, fs));
    if (block->PV_Valid()) {
        QString pv = Format(QStringLiteral("%0.3f %s"), {block->PV(), block->PVUnit()}, fs);
        // The short mode text is appended in brackets only when there is one; an empty text would
        // otherwise leave a bare "()" after the unit.
        if (const QString mode = block->GetShortModeStateInStr(); !mode.isEmpty())
            pv += QStringLiteral(" (") + mode + QLatin1Char(')');
        PrimaryValueLabel->setText(pv);
        LevelValueLabel->setText(Format(QStringLiteral("%0.4f %s"), {block->GetLEV(), block->GetLEVunit()}, fs));
        // The bar needs a whole position within 0 to 100, so the percentage goes through a
        // conversion first, while the text on the bar prints the percentage itself. The "%%" in
        // the format yields one percent sign.
        LevelBar->setValue(MeasWinLevelBarPosition(block->GetLEVpercent()));
        LevelBar->setFormat(Format(QStringLiteral("%f%%"), {block->GetLEVpercent()}, fs));
    } else {
        PrimaryValueLabel->setText(tr("Not valid"));
        LevelValueLabel->setText(QStringLiteral("-"));
    }
    AddSeriesValue(0, QString(), t, block->PV());
    AddSeriesValue(1, QString(), t, block->Current());
    AddSeriesValue(2, QString(), t, block->GetLEV());
    AddSeriesValue(3, QString(), t, block->GetLEVpercent());
    // These two go by their remembered indexes, not by fixed numbers, and set their own units.
    // Only the units of the fixed series are left to set below.
    AddPollingParamPoint(FTOT1SeriesIndex, TOT1ParamNumber, t);
    AddPollingParamPoint(FAmplSeriesIndex, AmplParamNumber, t);
    SetSeriesUnit(block->PVUnit(), 0);
    SetSeriesUnit(block->GetLEVunit(), 2);
    SetSeriesUnit(block->GetLEVpercentUnit(), 3);
    return true;
}

// Showing a series switches its value's polling on, hiding it off.
void THARTOstGenTrendWindow::LegendClicked()
{
    // The base class handles the click first, so the Active states read below are those after it.
    // Hiding TOT1, for example, unchecks its item, and from then on its series receives NaN until
    // it is shown again.
    TGenTrendWindow::LegendClicked();
    if (TPollingParamItem *tot = PollingItem(TOT1ParamNumber); tot && FTOT1SeriesIndex >= 0)
        tot->SetChecked(TrendChart()->Series(FTOT1SeriesIndex)->Active());
    if (TPollingParamItem *ampl = PollingItem(AmplParamNumber); ampl && FAmplSeriesIndex >= 0)
        ampl->SetChecked(TrendChart()->Series(FAmplSeriesIndex)->Active());
}

/*
 * Feeds a trend chart and three value labels from the owner engine's measurement block, with two
 * optional series, TOT1 and echo amplitude, taken from the engine's polling table. The look given
 * at construction decides whether those two exist, and the chart setup, unit refresh, point adding
 * and legend handling check that choice. Chart indices tie the methods together: primary value is
 * 0, current 1 and level 2, while the polled series use indices recorded when they are added. Each
 * answered polling cycle updates the labels first, then the points and the units. Legend ticks
 * flow the other way, back into the polling table.
 */
#include "EchoTrendWindows.h"

#include "EchoMeasWindows.h"
#include "Chart.h"
#include "ChartSeries.h"
#include "Colors.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTGenTrendWindow.h"
#include "HARTNetwork.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"
#include "PollingParameterHolder.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QLabel>

namespace {

// Pixels; applied only when the polled series are on, since they bring a second and a third extra
// axis.
constexpr int LeftMarginWithExtraAxes = 35;

const TBaseHARTNetwork *NetworkOf(const THART_Generic *aEngine)
{
    // The engine is tested first because parent() is called on it; a parent of another type also
    // gives null through the cast.
    return aEngine ? qobject_cast<const TBaseHARTNetwork *>(aEngine->parent()) : nullptr;
}

} // namespace

TEchoTransmitterTrendWindow::TEchoTransmitterTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : TEchoTransmitterTrendWindow(AOwner, MyNodeID, MyDevID, TEchoTrendWindowLook{})
{
}

// The look is read only here, and of it just PolledSeries is kept, so the choice holds for the
// window's whole life.
TEchoTransmitterTrendWindow::TEchoTransmitterTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                         const TEchoTrendWindowLook &aLook)
    : TGenTrendWindow(AOwner, MyNodeID, MyDevID), FPolledSeries(aLook.PolledSeries)
{
    QFormLayout *form = FormInGroup(MeasuredValuesGroup());
    PrimaryValueStaticText = WindowValueLabel(this, "PrimaryValueStaticText", false, false);
    CurrentValueStaticText = WindowValueLabel(this, "CurrentValueStaticText", false, false);
    LevelValueStaticText = WindowValueLabel(this, "LevelValueStaticText", false, false);
    // The dash stands until the first cycle brings values.
    for (QLabel *label : {PrimaryValueStaticText, CurrentValueStaticText, LevelValueStaticText})
        label->setText(QStringLiteral("-"));
    // Only the order of the rows differs between the branches; the same three labels are filled
    // later either way.
    if (aLook.LevelFirst) {
        form->addRow(tr("Level:"), LevelValueStaticText);
        form->addRow(tr("Current:"), CurrentValueStaticText);
        form->addRow(tr("Primary value:"), PrimaryValueStaticText);
    } else {
        form->addRow(tr("Primary value:"), PrimaryValueStaticText);
        form->addRow(tr("Current:"), CurrentValueStaticText);
        form->addRow(tr("Level:"), LevelValueStaticText);
    }
}

// The values the window showed are no longer polled once it goes.
TEchoTransmitterTrendWindow::~TEchoTransmitterTrendWindow()
{
    if (!FPolledSeries)
        return;
    // A missing or different engine casts to null, and the holder and its table are each checked
    // too, so closing the window then leaves polling untouched.
    auto *engine = qobject_cast<THART_OstGeneric *>(OwnerEngine());
    if (engine && engine->HasPollingParameterHolder())
        if (TPollingParamItems *items = engine->PollingParameterHolder()->PollingParameterTable())
            items->UnCheckedAll();
}

void TEchoTransmitterTrendWindow::AfterConstruction()
{
    TGenTrendWindow::AfterConstruction();
    if (FPolledSeries)
        SetLeftManginInPixel(LeftMarginWithExtraAxes);
}

const THART_OstGenericMeasBlock *TEchoTransmitterTrendWindow::MeasBlockOfOwner() const
{
    const auto *engine = qobject_cast<const THART_OstGeneric *>(OwnerEngine());
    return engine ? engine->GetMeasBlock() : nullptr;
}

void TEchoTransmitterTrendWindow::CreateExtraAxesAndSeries()
{
    const QString format = QStringLiteral("#.###");
    // The order of the AddExtraAxis calls matters: the series below refer to the axes by
    // AxisIndex, 0 for level, 1 for TOT1 and 2 for amplitude.
    AddExtraAxis({.Name = QStringLiteral("Level_Axis"), .Title = QStringLiteral("LEV"), .Increment = 0.0001});
    if (FPolledSeries) {
        AddExtraAxis(
            {.Name = QStringLiteral("TOT_Axis"), .Title = QStringLiteral("TOT1"), .Increment = 0.1, .Position = -110});
        AddExtraAxis({.Name = QStringLiteral("Ampl_Axis"),
                      .Title = QStringLiteral("Echo-Amplitude"),
                      .Increment = 0.1,
                      .OtherSide = true});
    }
    // Has to be the first extra series, because values and units for the level are written to the
    // fixed chart index 2.
    AddExtraSeries({.Name = QStringLiteral("Series_Level"),
                    .Title = QStringLiteral("LEV"),
                    .Active = false,
                    .AxisIndex = 0,
                    .ValueFormat = format});
    if (!FPolledSeries)
        return;
    // Either polled series may be missing, so each keeps the chart index it got.
    const TPollingParamItem *tot = TrendWinPollingItem(OwnerEngine(), TOT1ParamNumber);
    // A series forced present without a polling item starts inactive; with an item it starts in
    // that item's checked state.
    if (tot || PolledSeriesAlwaysPresent()) {
        AddExtraSeries({.Name = QStringLiteral("Series_TOT1"),
                        .Title = QStringLiteral("TOT1"),
                        .Colour = clNavy,
                        .Active = tot && tot->Checked(),
                        .AxisIndex = 1,
                        .ValueFormat = format});
        // The series just added is the last one. With level at 2, TOT1 gets 3 and amplitude 4, but
        // amplitude gets 3 when TOT1 is left out.
        FTOT1SeriesIndex = TrendChart()->SeriesCount() - 1;
    }
    const TPollingParamItem *ampl = TrendWinPollingItem(OwnerEngine(), AmplParamNumber);
    if (ampl || PolledSeriesAlwaysPresent()) {
        AddExtraSeries({.Name = QStringLiteral("Series_Ampl"),
                        .Title = QStringLiteral("Echo-Amplitude"),
                        .Colour = clBlack,
                        .Active = ampl && ampl->Checked(),
                        .AxisIndex = 2,
                        .ValueFormat = format});
        FAmplSeriesIndex = TrendChart()->SeriesCount() - 1;
    }
}

void TEchoTransmitterTrendWindow::RefreshSeriesUnits()
{
    const THART_OstGenericMeasBlock *block = MeasBlockOfOwner();
    if (!block)
        return;
    SetSeriesUnit(block->PVUnit(), 0);
    SetSeriesUnit(block->GetLEVunit(), 2);
    if (!FPolledSeries)
        return;
    // A negative index means the series is not in the chart; the unit is taken only from an item
    // that is polled and checked.
    if (const TPollingParamItem *tot = TrendWinPollingItem(OwnerEngine(), TOT1ParamNumber);
        FTOT1SeriesIndex >= 0 && TrendWinPolledAndChecked(tot))
        SetSeriesUnit(tot->ValueUnitStr(), FTOT1SeriesIndex);
    if (const TPollingParamItem *ampl = TrendWinPollingItem(OwnerEngine(), AmplParamNumber);
        FAmplSeriesIndex >= 0 && TrendWinPolledAndChecked(ampl))
        SetSeriesUnit(ampl->ValueUnitStr(), FAmplSeriesIndex);
}

bool TEchoTransmitterTrendWindow::PollingCycleAnswered() const
{
    return TrendWinPollingCycleAnswered(NetworkOf(OwnerEngine()));
}

QString TEchoTransmitterTrendWindow::PrimaryValueWithMode(const THART_OstGenericMeasBlock &aBlock)
{
    QString pv = Format(QStringLiteral("%0.3f %s"), {aBlock.PV(), aBlock.PVUnit()}, TFormatSettings::Current());
    // A value of 1.5 in m reads "1.500 m"; a mode text X makes it "1.500 m (X)", and an empty mode
    // adds no brackets.
    if (const QString mode = aBlock.GetShortModeStateInStr(); !mode.isEmpty())
        pv += QStringLiteral(" (") + mode + QLatin1Char(')');
    return pv;
}

bool TEchoTransmitterTrendWindow::AddMeasValuesFromDevice()
{
    const THART_OstGenericMeasBlock *block = MeasBlockOfOwner();
    // Leaving before ShowLastUpdateTime keeps the old time and values on show when the cycle was
    // not answered.
    if (!block || !PollingCycleAnswered())
        return false;
    // One time stamp serves all points of the cycle, so the measured and the polled series line up
    // on the time axis.
    const double t = ShowLastUpdateTime(Now());
    const bool valid = ShowAndAddMeasuredValues(*block, t);
    if (FPolledSeries)
        AddPolledParameterPoints(t, valid);
    // Units are set again in each answered cycle, even with an invalid primary value, so a unit
    // changed in the device reaches the chart.
    SetSeriesUnit(block->PVUnit(), 0);
    SetSeriesUnit(block->GetLEVunit(), 2);
    return valid;
}

bool TEchoTransmitterTrendWindow::ShowAndAddMeasuredValues(const THART_OstGenericMeasBlock &aBlock, double aTime)
{
    // The current is shown even when the primary value is not valid, though its point is added
    // only when it is.
    CurrentValueStaticText->setText(Format(QStringLiteral("%f mA"), {aBlock.Current()}, TFormatSettings::Current()));
    const bool valid = aBlock.GetPV_Valid();
    if (valid) {
        PrimaryValueStaticText->setText(PrimaryValueWithMode(aBlock));
        LevelValueStaticText->setText(EchoWindowLevelText(aBlock, LevelDecimals()));
        AddSeriesValue(0, QString(), aTime, aBlock.PV());
        AddSeriesValue(1, QString(), aTime, aBlock.Current());
        AddSeriesValue(2, QString(), aTime, EchoWindowLevel(aBlock));
    } else {
        PrimaryValueStaticText->setText(tr("Not valid"));
        LevelValueStaticText->setText(QStringLiteral("-"));
    }
    return valid;
}

// A parameter marked and checked takes a point each cycle (a gap when it was not read in
// it, none while the primary value is not valid); one that is not takes none.
void TEchoTransmitterTrendWindow::AddPolledParameterPoints(double aTime, bool aPrimaryValid)
{
    // The two arrays run in parallel: entry k of each must belong to the same parameter.
    const int series[] = {FTOT1SeriesIndex, FAmplSeriesIndex};
    const int numbers[] = {TOT1ParamNumber, AmplParamNumber};
    for (int k = 0; k < 2; ++k) {
        const TPollingParamItem *item = TrendWinPollingItem(OwnerEngine(), numbers[k]);
        // Also guards the item's use below, which relies on TrendWinPolledAndChecked refusing a
        // null item.
        if (series[k] < 0 || !TrendWinPolledAndChecked(item))
            continue;
        if (aPrimaryValid)
            AddSeriesValue(series[k], QString(), aTime, TrendWinPollingParamPoint(item));
        SetSeriesUnit(item->ValueUnitStr(), series[k]);
    }
}

// Ticking a polled value's series in the legend switches its polling.
void TEchoTransmitterTrendWindow::LegendClicked()
{
    // The base class handles the click first, so the Active states read below are those that
    // result from it.
    TGenTrendWindow::LegendClicked();
    if (!FPolledSeries)
        return;
    for (int s = 0; s < TrendChart()->SeriesCount(); ++s) {
        TChartSeries *series = TrendChart()->Series(s);
        int number = 0;
        // Series are recognised by the names given in CreateExtraAxesAndSeries, so both places
        // must change together. For other series the number stays 0 and no item is looked up.
        if (series->Name() == QLatin1String("Series_TOT1"))
            number = TOT1ParamNumber;
        else if (series->Name() == QLatin1String("Series_Ampl"))
            number = AmplParamNumber;
        // Runs for both polled series whichever one was clicked, which brings each item's checked
        // state into line with its series.
        if (TPollingParamItem *item = number ? TrendWinPollingItem(OwnerEngine(), number) : nullptr)
            item->SetChecked(series->Active());
    }
}

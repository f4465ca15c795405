/*
 * Puts a device's PV and current, and one optional further value, on a trend chart and in text
 * fields. The constructor makes the fields and CreateExtraAxesAndSeries the extra axis and series,
 * both from the same optional description. For an answered polling cycle AddMeasValuesFromDevice
 * reads the block from TrendBlock, writes the texts, adds the points under one time and renews the
 * units. The virtual methods let a derived window choose the block, the PV format and the further
 * value.
 */
#include "HARTOstPVTrendWindow.h"

#include "Colors.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "HARTGenTrendWindow.h"
#include "HARTOstGenMBlock.h"
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QLabel>

// The description is copied into FExtra because the axis and series are made outside this
// constructor, when the caller's argument may be gone.
THARTOstPVTrendWindow::THARTOstPVTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                             const std::optional<TExtraSeries> &aExtra, const TFieldNames &aNames)
    : TGenTrendWindow(AOwner, MyNodeID, MyDevID), FExtra(aExtra)
{
    QFormLayout *form = FormInGroup(MeasuredValuesGroup());
    PrimaryValueLabel = WindowValueLabel(this, aNames.PV);
    CurrentValueLabel = WindowValueLabel(this, aNames.Current);
    form->addRow(tr("Primary value:"), PrimaryValueLabel);
    form->addRow(tr("Current:"), CurrentValueLabel);
    // SVValueLabel stays null from here on, so later code tests it before writing.
    if (!aExtra)
        return;
    SVValueLabel = WindowValueLabel(this, aExtra->FieldName);
    form->addRow(aExtra->Caption, SVValueLabel);
}

THARTOstPVTrendWindow::THARTOstPVTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                             const std::optional<TExtraSeries> &aExtra)
    : THARTOstPVTrendWindow(AOwner, MyNodeID, MyDevID, aExtra, TFieldNames{})
{
}

QString THARTOstPVTrendWindow::NotValidText() { return tr("Not valid"); }

THARTOstPVTrendWindow::TExtraSeries THARTOstPVTrendWindow::TemperatureSeries(bool aActive)
{
    return {.Caption = tr("Temperature:"),
            .AxisName = QStringLiteral("Temp_Axis"),
            .SeriesName = QStringLiteral("Series_Temp"),
            .Title = tr("Temperature"),
            .Increment = 0.1,
            .FieldName = "TemperatureValue_StaticText",
            .Active = aActive,
            .ShownWithInvalidPV = true};
}

double THARTOstPVTrendWindow::PVPoint(const THART_OstGenericMeasBlock &aBlock) const { return aBlock.PV(); }

void THARTOstPVTrendWindow::CreateExtraAxesAndSeries()
{
    if (!FExtra)
        return;
    AddExtraAxis({.Name = FExtra->AxisName, .Title = FExtra->Title, .Increment = FExtra->Increment});
    AddExtraSeries({.Name = FExtra->SeriesName,
                    .Title = FExtra->Title,
                    .Active = FExtra->Active,
                    .AxisIndex = 0,
                    .ValueFormat = QStringLiteral("#.###")});
}

void THARTOstPVTrendWindow::RefreshSeriesUnits()
{
    const THART_OstGenericMeasBlock *block = TrendBlock();
    if (!block)
        return;
    // Series 1, the current, gets no unit here; its field text has a fixed "mA".
    SetSeriesUnit(block->PVUnit(), 0);
    if (const std::optional<TExtraValue> extra = ExtraValue(*block))
        SetSeriesUnit(extra->Unit, 2);
}

bool THARTOstPVTrendWindow::AddMeasValuesFromDevice()
{
    const THART_OstGenericMeasBlock *block = TrendBlock();
    // Leaving here touches no field, series or FLastPointTime, so the last shown values stay.
    if (!block || !TrendWinPollingCycleAnswered(TrendWinNetworkOf(OwnerEngine())))
        return false;
    const double t = ShowLastUpdateTime(Now());
    // Kept so that a derived window can add its own points at the same time as these.
    FLastPointTime = t;
    const TFormatSettings fs = TFormatSettings::Current();
    const std::optional<TExtraValue> extra = ExtraValue(*block);
    CurrentValueLabel->setText(Format(QStringLiteral("%f mA"), {block->Current()}, fs));
    if (block->PV_Valid()) {
        // With the default format, a PV of 1.5, unit "m" and mode "Man" give "1.500 m (Man)" where
        // the locale has a decimal point; an empty mode adds no brackets.
        QString pv = Format(PVFormat(), {block->PV(), block->PVUnit()}, fs);
        if (const QString mode = block->GetShortModeStateInStr(); !mode.isEmpty())
            pv += QStringLiteral(" (") + mode + QLatin1Char(')');
        PrimaryValueLabel->setText(pv);
        if (extra && SVValueLabel)
            SVValueLabel->setText(Format(extra->Format, {extra->Value, extra->Unit}, fs));
    } else {
        PrimaryValueLabel->setText(InvalidPVText());
        if (extra && SVValueLabel && FExtra->ShownWithInvalidPV)
            SVValueLabel->setText(Format(extra->Format, {extra->Value, extra->Unit}, fs));
        else if (SVValueLabel)
            SVValueLabel->setText(QStringLiteral("-"));
    }
    // The point comes from PVPoint, not PV(), so a derived window can chart another number than
    // the text shows.
    AddSeriesValue(0, QString(), t, PVPoint(*block));
    AddSeriesValue(1, QString(), t, block->Current());
    if (extra)
        AddSeriesValue(2, QString(), t, extra->Value);
    RefreshSeriesUnits();
    return true;
}

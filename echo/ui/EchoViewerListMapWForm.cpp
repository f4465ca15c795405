/*
 * Gives echo windows their shared drawing steps: setters that store a switch and redraw, and
 * helpers that fill series, set axis ranges and place the distance labels. The helpers act on
 * whatever the chart holds at that moment, so FitLeftAxisMaximum belongs after the series have
 * been filled.
 */
#include "EchoViewerListMapWForm.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"

#include <algorithm>

// Like the other setters here, this redraws even when the value is unchanged, so setting several
// switches redraws several times.
void TEchoViewerListMapWForm::SetDistGainModeOn(bool value)
{
    FSettings.DistGainModeOn = value;
    RefreshDiagramFromStorage();
}

void TEchoViewerListMapWForm::SetShowAdoJel(bool value)
{
    FSettings.ShowAdoJel = value;
    RefreshDiagramFromStorage();
}

void TEchoViewerListMapWForm::SetNotShowAdoJelOffszetDist(double distance)
{
    FSettings.NotShowAdoJelOffszetDist = distance;
    RefreshDiagramFromStorage();
}

void TEchoViewerListMapWForm::SetThresholdLineLogOrLinMode(uint8_t value)
{
    FSettings.ThresholdLineLogOrLinMode = value;
    RefreshDiagramFromStorage();
}

void TEchoViewerListMapWForm::FillSeries(int index, const std::vector<TEchoViewerPoint> &points)
{
    const TColor selected = SelectedEchoListBarSeries()->Color();
    // Points are added to those already in the series; the caller clears it first.
    for (const TEchoViewerPoint &p : points)
        AddSeriesXY(index, p.X, p.Y, p.Label, p.Selected ? selected : clDefault);
}

void TEchoViewerListMapWForm::SetBottomAxesRange(const std::optional<TEchoViewerRange> &range)
{
    if (!range)
        return;
    for (TChartAxis *axis : {EchoListMapChart()->BottomAxis(), Bottom2Axes(), Bottom3Axes()}) {
        if (!axis)
            continue;
        axis->SetAutomatic(false);
        axis->SetMinMax(range->Minimum, range->Maximum);
    }
}

void TEchoViewerListMapWForm::FitLeftAxisMaximum()
{
    double highest = 0;
    bool any = false;
    for (TChartSeries *series : {EchoMapSeries(), ThresholdSeries(), EchoListTriangleSeries()})
        if (series && series->Count() > 0) {
            // The first series with points sets the value outright, so that maxima of -30 and -12
            // give -12 and not the initial 0.
            highest = any ? std::max(highest, series->MaxYValue()) : series->MaxYValue();
            any = true;
        }
    TChartAxis *left = EchoListMapChart()->LeftAxis();
    const std::optional<double> maximum = any ? EchoViewerLeftAxisMaximum(highest, left->Increment()) : std::nullopt;
    if (!maximum) {
        left->SetAutomatic(true);
        return;
    }
    left->SetAutomatic(false);
    // Only the upper end is fixed; the lower end goes on following the data.
    left->SetAutomaticMinimum(true);
    left->SetAutomaticMaximum(false);
    left->SetMaximum(*maximum);
}

bool TEchoViewerListMapWForm::DrawInfoAxisLabels(bool adIncDrawing)
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage || !Bottom2Axes() || !Bottom3Axes())
        return false;
    Bottom2Axes()->ClearItems();
    Bottom3Axes()->ClearItems();
    // The labels hang on the second bottom axis at their distance values, so they line up with the
    // diagram only while that axis shares the main axis's range.
    for (const TEchoViewerAxisLabel &label : EchoViewerAxisLabels(*storage, adIncDrawing))
        Bottom2Axes()->AddItem({label.Value, label.Text, Bottom2Axes()->GridColor(), true});
    Bottom3Axes()->SetVisible(false);
    return true;
}

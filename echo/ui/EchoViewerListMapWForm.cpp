#include "EchoViewerListMapWForm.h"

#include "ChartSeries.h"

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
    for (const TEchoViewerPoint &p : points)
        AddSeriesXY(index, p.X, p.Y, p.Label, p.Selected ? selected : clDefault);
}

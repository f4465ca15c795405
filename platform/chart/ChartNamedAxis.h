#pragma once

#include "ChartAxis.h"
#include "Colors.h"

#include <QString>

// How a window's own value axis looks: found by name, its title bold in the axis
// colour, an automatic or a fixed range with a given step.
struct TNamedAxisLook
{
    QString Name;
    QString Title;
    TColor Color = 0;
    int TitleAngle = 0;
    bool Automatic = true;
    double Minimum = 0;
    double Maximum = 0;
    double Increment = 0;
    bool Visible = true;
};

void ApplyNamedAxisLook(TChartAxisWName *aAxis, const TNamedAxisLook &aLook);

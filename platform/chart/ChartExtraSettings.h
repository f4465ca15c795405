#pragma once

#include "Colors.h"

#include <QString>

class QMenu;
class TChartAxis;

// An extra value axis a trend or echo window adds beside its own: found by name, its
// title and labels in its colour, an automatic or a fixed range, and where it stands:
// Position pixels from the plot's edge (negative: outside it), on the right with
// OtherSide. The fields stand in the order the windows have always given them.
struct TExtraAxisSettings
{
    QString Name;
    QString Title;
    bool Visible = true;
    double Minimum = 0;
    double Maximum = 0;
    double Increment = 0;
    bool Automatic = true;
    TColor Colour = clBlue;
    int Position = -55;
    bool OtherSide = false;
};

// An extra series a trend or echo window adds: its name (none: unnamed) and title, its
// colour and pen, shown from the start or not; on VertAxis when given, else on extra
// axis AxisIndex (-1, or an axis that does not exist: the window's own left axis); its
// value format, and its entry under MenuParent (none: the window's series menu). The
// fields stand in the order the windows have always given them.
struct TExtraSeriesSettings
{
    QString Name;
    QString Title;
    TColor Colour = clBlue;
    int PenWidth = 1;
    bool Active = true;
    TChartAxis *VertAxis = nullptr;
    int AxisIndex = -1;
    QString ValueFormat = QString();
    QMenu *MenuParent = nullptr;
};

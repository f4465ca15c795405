#pragma once

#include "Colors.h"

#include <QString>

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

/*
 * Passes a named axis' look on through the TChartAxis setters; a fixed range goes through
 * SetMinMax, which also switches the automatic ends off.
 */
#include "ChartNamedAxis.h"

void ApplyNamedAxisLook(TChartAxisWName *aAxis, const TNamedAxisLook &aLook)
{
    aAxis->SetAxisName(aLook.Name);
    aAxis->SetTitle(aLook.Title);
    aAxis->SetTitleColor(aLook.Color);
    aAxis->SetTitleBold(true);
    aAxis->SetTitleAngle(aLook.TitleAngle);
    if (aLook.Automatic)
        aAxis->SetAutomatic(true);
    else
        aAxis->SetMinMax(aLook.Minimum, aLook.Maximum);
    aAxis->SetIncrement(aLook.Increment);
    aAxis->SetAxisColor(aLook.Color);
    aAxis->SetVisible(aLook.Visible);
}

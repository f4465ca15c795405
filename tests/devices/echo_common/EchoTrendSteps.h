#pragma once

// The trend steps the family journeys of the echo transmitters share: series switched
// on as a click on the legend's box does, and whether a series holds a drawn point.

#include "Chart.h"
#include "ChartSeries.h"

#include <cmath>
#include <initializer_list>

namespace echotrendsteps {

inline void TickSeries(TChart *aChart, std::initializer_list<int> aSeries)
{
    for (int s : aSeries) {
        aChart->Series(s)->SetActive(true);
        aChart->OnClickLegend(aChart);
    }
}

inline bool HasDrawnPoint(TChart *aChart, int aSeries)
{
    const TChartSeries *series = aChart->Series(aSeries);
    for (int i = 0; i < series->Count(); ++i)
        if (!series->IsNull(i) && std::isfinite(series->YValue(i)))
            return true;
    return false;
}

} // namespace echotrendsteps

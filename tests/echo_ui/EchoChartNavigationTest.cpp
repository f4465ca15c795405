/*
 * Checks the shared zoom helpers on a chart without any window around it. The chart's zoom event
 * calls the helper that moves the custom axes, so a click zoom and a rectangle zoom both take the
 * path the windows use. Two series share one axis, which must still move only once.
 */
#include "EchoChartNavigation.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"

#include <gtest/gtest.h>

namespace {

// A chart whose two shown series draw against one custom vertical axis (0..100),
// zoomed as the time windows zoom it.
struct TSharedAxisChart
{
    TChart Chart;
    TChartAxis *Shared = nullptr;
    bool Manual = false;
    bool ZoomIn = false;

    TSharedAxisChart()
    {
        Chart.resize(600, 400);
        Shared = Chart.AddCustomAxis(false, true);
        for (int s = 0; s < 2; ++s) {
            TChartSeries *series = Chart.AddSeries(TSeriesKind::Line);
            series->SetVertAxis(Shared);
            for (int k = 0; k <= 10; ++k)
                series->AddXY(k, k * 10.0 + s);
        }
        Chart.BottomAxis()->SetMinMax(1, 9);
        Shared->SetMinMax(0, 100);
        // The handler keeps a pointer to this object and reads both flags at zoom time, so the
        // object must stay where it was built.
        Chart.OnZoom = [this](QObject *) { EchoZoomSeriesCustomVertAxes(&Chart, Manual, ZoomIn); };
        Chart.grab();
    }
};

} // namespace

TEST(EchoChartNavigation, AnAxisSharedByTwoSeriesMovesOneStepPerZoomClick)
{
    for (const bool zoomIn : {true, false}) {
        SCOPED_TRACE(zoomIn);
        TSharedAxisChart c;
        EchoManualZoom(&c.Chart, zoomIn, c.Manual, c.ZoomIn);
        // A step is 5 % of the span of 100; moving once per series would give about 9.5.
        EXPECT_DOUBLE_EQ(c.Shared->Minimum(), zoomIn ? 5 : -5);
        EXPECT_DOUBLE_EQ(c.Shared->Maximum(), zoomIn ? 95 : 105);
    }
}

TEST(EchoChartNavigation, ARectangleZoomSetsASharedAxisToTheRectanglesValues)
{
    TSharedAxisChart c;
    const QRect rect = c.Chart.ChartRect().adjusted(30, 40, -50, -60);
    const double low = c.Shared->CalcPosPoint(rect.bottom());
    const double high = c.Shared->CalcPosPoint(rect.top());
    ASSERT_LT(0, low);
    ASSERT_LT(low, high);
    ASSERT_LT(high, 100);
    c.Chart.ZoomRect(rect);
    EXPECT_NEAR(c.Shared->Minimum(), low, 1e-9);
    EXPECT_NEAR(c.Shared->Maximum(), high, 1e-9);
}

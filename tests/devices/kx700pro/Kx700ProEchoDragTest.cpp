// Dragging threshold points on the Kx700Pro echo window: how a mask's edges and feet
// follow the dragged point, and what a release of a main point writes back to its
// settings item.

#include "Kx700ProEchoWindows.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoInfoStorageHolder.h"
#include "HARTOstKx700Pro.h"
#include "ThresholdCurveDescriptor.h"
#include "../echo_common/EchoThresholdWindowTestFixture.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kx700proechodragtest {

using echowindowtest::TLinePoint;

// Main points and a mask whose feet (900, 908, 909) lie far below its top on the
// chart, so that a press on an edge picks the edge.
std::vector<TLinePoint> MaskWithFeet()
{
    return {
        {700, 1.0, 3000, true, -1},    {900, 3.0, -60000, false, 0}, {903, 3.0, 60000, true, 0},
        {904, 4.0, 60000, true, 0},    {905, 5.0, 60000, true, 0},   {908, 5.0, -60000, true, 0},
        {909, 5.0, -60000, false, 0},  {702, 8.0, 1500, true, -1},
    };
}
enum : int { Foot900 = 1, Left903, Middle904, Right905, Foot908, Close909 };

// The start and mid points and the cut of the main curve at the end of the echo map,
// standing for the end point (main item 2).
std::vector<TLinePoint> CutMainCurve()
{
    return {{700, 1.0, 3000, true, -1}, {701, 4.0, 2000, true, -1}, {800, 9.0, 1500, true, -2}};
}

class Kx700ProEchoDrag
    : public echowindowtest::TEchoThresholdWindowTest<THART_OstKx700Pro, TKx700ProEchoListMapWForm>
{
protected:
    // A new window over aLine, the previous one gone first.
    void Fresh(const std::vector<TLinePoint> &aLine)
    {
        if (Storage) {
            Window.reset();
            Storage->UnRegisterLink(RecomputeLink.get());
            Storage.reset();
        }
        SetUpWindow(aLine);
    }
    void PressAndMove(int aIndex, double aX, double aY)
    {
        TChartSeries *line = Window->ThresholdSeries();
        TChart *chart = Window->EchoListMapChart();
        const QPoint from(qRound(line->CalcXPos(aIndex)), qRound(line->CalcYPos(aIndex)));
        line->SetYValue(aIndex, line->YScreenToValue(from.y()));
        ASSERT_EQ(line->Clicked(from.x(), from.y()), aIndex) << "the press must land on the point's marker";
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        ASSERT_TRUE(Window->ClickProgress());
        QTest::mouseMove(chart, QPoint(qRound(chart->BottomAxis()->CalcPosValue(aX)),
                                       qRound(chart->LeftAxis()->CalcPosValue(aY))));
    }
    void Release() { QTest::mouseRelease(Window->EchoListMapChart(), Qt::LeftButton, {}, QPoint(1, 1)); }
    double X(int aIndex) const { return Window->ThresholdSeries()->XValue(aIndex); }
    double Y(int aIndex) const { return Window->ThresholdSeries()->YValue(aIndex); }
    TThresholdSettingsItem *MainItem(int aIndex) const
    {
        return Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet()->MainThresholdSettings()
            ->ThresholdSettingsItems()->GetItem(aIndex);
    }
};

TEST_F(Kx700ProEchoDrag, TheMaskEdgesAndFeetFollowTheDraggedPoint)
{
    const struct
    {
        const char *Name;
        int Dragged;
        double ToX;
        double Width; // after the drag, from the dragged position; < 0: from the middle point
    } cases[] = {
        {"the middle moves the mask", Middle904, 6.0, -1},
        {"the left edge widens it about the middle", Left903, 2.5, 3.0},
        {"the right edge widens it about the middle", Right905, 5.5, 3.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh(MaskWithFeet());
        PressAndMove(c.Dragged, c.ToX, 60000);
        // Edges symmetric about the middle, level with it.
        EXPECT_NEAR(X(Middle904) - X(Left903), X(Right905) - X(Middle904), 1e-9);
        EXPECT_DOUBLE_EQ(Y(Left903), Y(Middle904));
        EXPECT_DOUBLE_EQ(Y(Right905), Y(Middle904));
        if (c.Width < 0) {
            EXPECT_NEAR(X(Middle904), c.ToX, 0.05);
            EXPECT_NEAR(X(Right905) - X(Left903), 2.0, 1e-9) << "the mask keeps its width";
        } else {
            EXPECT_NEAR(X(Middle904), 4.0, 1e-9) << "the middle stays";
            EXPECT_NEAR(X(Right905) - X(Left903), c.Width, 0.1);
        }
        // The feet stand under the edges; the closing point with the right foot.
        EXPECT_DOUBLE_EQ(X(Foot900), X(Left903));
        EXPECT_DOUBLE_EQ(X(Foot908), X(Right905));
        EXPECT_DOUBLE_EQ(X(Close909), X(Right905));
        Release();
    }
}

TEST_F(Kx700ProEchoDrag, ReleasingAMainPointWritesItsLevelAndOnlyAPlacedPointItsDistance)
{
    const struct
    {
        const char *Name;
        int Index;
        double ToX, ToY;
        bool WritesDistance;
    } cases[] = {
        {"the cut at the end of the map (800)", 2, 9.0, 30000, false},
        {"the mid point (701)", 1, 5.0, 20000, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh(CutMainCurve());
        TThresholdSettingsItem *end = MainItem(2);
        Point(2)->SetThresholdSettingsItem(end);
        end->SetDistValue(12.0);
        end->SetADCValue(1500);
        TThresholdSettingsItem *item = Point(c.Index)->ThresholdSettingsItem();
        ASSERT_NE(item, nullptr);
        const double distBefore = item->DistValue();
        const uint16_t adcBefore = item->ADCValue();
        item->SetDistWidthValue(0.7);
        item->SetModified(false);
        PressAndMove(c.Index, c.ToX, c.ToY);
        Release();
        const double ampl = Point(c.Index)->AmplValue();
        EXPECT_NEAR(ampl, c.ToY, 500) << "dragged up";
        EXPECT_EQ(item->ADCValue(), uint16_t(std::trunc(ampl)));
        EXPECT_NE(item->ADCValue(), adcBefore);
        EXPECT_DOUBLE_EQ(item->DistWidthValue(), 0.0);
        if (c.WritesDistance)
            EXPECT_NEAR(item->DistValue(), Point(c.Index)->DistValue(), 1e-9);
        else
            EXPECT_DOUBLE_EQ(item->DistValue(), distBefore);
        EXPECT_TRUE(item->Modified());
        EXPECT_EQ(Recomputes, 1);
    }
}

} // namespace kx700proechodragtest

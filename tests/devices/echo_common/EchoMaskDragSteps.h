#pragma once

// The mask steps the family journeys of the page-table echo transmitters share: a mask
// added to the user threshold line, its middle point dragged up on the echo window's
// chart and applied to the device; then whether the device holds it, and whether a
// re-read of the threshold settings draws the same line.

#include "Chart.h"
#include "ChartSeries.h"
#include "EchoInfoStorageHolder.h"
#include "HartSimK700.h"
#include "ThresholdMapItems.h"

#include <QCoreApplication>
#include <QPoint>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace echowindowtest {

// Where the journeys place their mask: at 7 m, 2500 AD, its middle dragged 30 pixels up.
constexpr double MaskDistance = 7.0;
constexpr double MaskAD = 2500;
constexpr int MaskLiftPixels = 30;
constexpr int32_t MaskMiddleTypeID = 904;

// Draws the threshold maps again, as the window does when its refresh is switched on.
template <class TWindow> void RedrawThreshold(TWindow *aEcho)
{
    aEcho->SetRefreshEnabled(false);
    aEcho->SetRefreshEnabled(true);
    QCoreApplication::processEvents();
}

// Adds the mask, drags its middle point up on the chart and runs aAfterDrag (a
// screenshot, say) before "Apply" sends it; aWaitIdle waits for the line to be idle.
template <class TWindow>
::testing::AssertionResult AddDragAndApplyMask(TWindow *aEcho, TEchoInfoStorageHolder *aStorage,
                                               const std::function<bool()> &aWaitIdle,
                                               const std::function<void()> &aAfterDrag = {})
{
    if (!aStorage->AddToNewThreholdMaskPoint(0, MaskAD, 0, MaskDistance, true))
        return ::testing::AssertionFailure() << "no mask could be added";
    aStorage->StartReCalcThresholdMaps();
    RedrawThreshold(aEcho);
    TChartSeries *line = aEcho->ThresholdSeries();
    int middle = -1;
    for (int32_t i = 0; i < aStorage->ThresholdMap()->Count() && middle < 0; ++i)
        if (aStorage->ThresholdMap()->GetItem(i)->TypeID() == MaskMiddleTypeID)
            middle = i;
    if (middle < 0)
        return ::testing::AssertionFailure() << "the threshold map has no mask middle point";
    TChart *chart = aEcho->EchoListMapChart();
    const QPoint from(qRound(line->CalcXPos(middle)), qRound(line->CalcYPos(middle)));
    const QPoint to = from + QPoint(0, -MaskLiftPixels);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    if (!aEcho->ClickProgress())
        return ::testing::AssertionFailure() << "the press did not pick the mask point";
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    if (aAfterDrag)
        aAfterDrag();
    aEcho->Action_ApplyAndSendThresholdSettingsToDeviceExecute();
    if (!aWaitIdle())
        return ::testing::AssertionFailure() << "the apply did not end";
    QCoreApplication::processEvents();
    return ::testing::AssertionSuccess();
}

// Whether the simulated device holds a mask at the journeys' distance lifted above
// where it was added.
inline bool HoldsLiftedMask(const THartSimK700State &aHeld)
{
    for (const auto &mask : aHeld.UserSet.Masks)
        if (std::abs(mask.Distance - float(MaskDistance)) < 0.05f && mask.AD > MaskAD)
            return true;
    return false;
}

// Reads the threshold settings back and checks that the same line is drawn, point by
// point within aTolerance AD (the device keeps whole AD values and whole samples).
template <class TWindow>
void ExpectReReadDrawsSameLine(TWindow *aEcho, const std::function<bool()> &aWaitIdle, double aTolerance)
{
    TChartSeries *line = aEcho->ThresholdSeries();
    std::vector<double> drawn;
    for (int i = 0; i < line->Count(); ++i)
        drawn.push_back(line->YValue(i));
    aEcho->Action_ReadThresholdSettingsFromDeviceExecute();
    ASSERT_TRUE(aWaitIdle());
    RedrawThreshold(aEcho);
    ASSERT_EQ(size_t(line->Count()), drawn.size());
    for (int i = 0; i < line->Count(); ++i)
        EXPECT_NEAR(line->YValue(i), drawn[size_t(i)], aTolerance) << i;
}

} // namespace echowindowtest

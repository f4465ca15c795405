/*
 * Pins the table from polling state to LED colour: 1, 2 and 3 have colours of their own, 5 and 6
 * share red, other tested values are off.
 */
#include "TrendWindowLogic.h"

#include <gtest/gtest.h>

TEST(TrendWindowLogic, PollingStateToLedColor)
{
    const struct { int State; TColor Color; } cases[] = {
        {-1, PollingLedOffColor}, {0, PollingLedOffColor}, {1, clYellow}, {2, clGreen}, {3, clLime},
        {4, PollingLedOffColor},  {5, clRed},              {6, clRed},    {7, PollingLedOffColor},
        {12, PollingLedOffColor}, {13, PollingLedOffColor}};
    for (const auto &c : cases)
        EXPECT_EQ(PollingStateToLedColor(c.State), c.Color) << c.State;
    EXPECT_EQ(PollingLedOffColor, clBtnFace);
}

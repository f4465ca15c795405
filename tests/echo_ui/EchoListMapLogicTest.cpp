#include "EchoListMapLogic.h"

#include <gtest/gtest.h>

TEST(EchoListMapLogic, SecurityLevelToInfoAccessLevel)
{
    const struct { int Level; TUserTypeAccessLevel Access; } cases[] = {
        {0, uALev_NUser},    {17, uALev_NUser},    {18, uALev_SUser},       {51, uALev_SUser},
        {52, uALev_CalUser}, {119, uALev_CalUser}, {120, uALev_NUser},      {126, uALev_NUser},
        {127, uALev_ServiceUser}, {255, uALev_ServiceUser}};
    for (const auto &c : cases) {
        EXPECT_EQ(EchoInfoAccessLevelOf(uint8_t(c.Level)), c.Access) << c.Level;
    }
}

TEST(EchoListMapLogic, AxisTitleUnit)
{
    const struct { const char *Title, *Unit, *Result; } cases[] = {
        {"Distance [m]", "cm", "Distance [cm]"}, {"Distance [m]", "m", "Distance [m]"},
        {"Distance [m]", "", "Distance [m]"},     {"Ampl", "uV", "Ampl [uV]"},
        {"Ampl", "", "Ampl"},                     {"Level[m]", "ft", "Level [ft]"},
        {"Open [m", "ft", "Open  [ft]"}};
    for (const auto &c : cases) {
        EXPECT_EQ(EchoAxisTitleWithUnit(QString::fromLatin1(c.Title), QString::fromLatin1(c.Unit)),
                  QString::fromLatin1(c.Result))
            << c.Title << " / " << c.Unit;
    }
}

TEST(EchoListMapLogic, SeriesMenuShortCut)
{
    const struct { int Index; const char *Keys; } cases[] = {
        {0, "Shift+0"}, {9, "Shift+9"}, {10, "Shift+A"}, {12, "Shift+C"}, {35, "Shift+Z"}, {36, ""}, {-1, ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(EchoSeriesMenuShortCut(c.Index).toString(QKeySequence::PortableText), QString::fromLatin1(c.Keys))
            << c.Index;
    }
}

TEST(EchoListMapLogic, ScrollBars)
{
    EXPECT_EQ(EchoScrollBarPosition(2.5, 0, 10), 25);
    EXPECT_EQ(EchoScrollBarPosition(0.125, 0, 1), 12); // half to even
    EXPECT_EQ(EchoScrollBarPosition(0.135, 0, 1), 14);
    EXPECT_FALSE(EchoScrollBarPosition(1, 1, 0).has_value());
    double lo = -1, hi = -1;
    EXPECT_TRUE(EchoHorizScrollTarget(50, 0, 10, 2, lo, hi));
    EXPECT_DOUBLE_EQ(lo, 5);
    EXPECT_DOUBLE_EQ(hi, 7);
    lo = hi = -7;
    EXPECT_FALSE(EchoHorizScrollTarget(10, -5, 10, 2, lo, hi)); // would start at -4
    EXPECT_FALSE(EchoHorizScrollTarget(10, 0, 10, 0, lo, hi));  // empty range
    EXPECT_EQ(lo, -7);
}

TEST(EchoListMapLogic, ExtraAxisArrangement)
{
    // Two horizontal helper axes, then AD inc. (left, -55), uV (right, -50), a third (left, -60).
    const std::vector<TEchoArrangeAxis> axes = {
        {false, false, 0}, {false, false, 0}, {true, false, -55}, {true, true, -50}, {true, false, -60}};
    struct TCase
    {
        std::vector<TEchoArrangeSeries> Series;
        int Left, Right;
        std::vector<std::optional<int>> Positions;
        bool Visible;
    };
    const TEchoArrangeSeries bars{true, -1, true}, offBars{false, -1, true};
    const TCase cases[] = {
        // Every axis used: own entries; left offset 0 (a series on the left axis).
        {{bars, bars, {true, 2}, {true, 3}, {true, 4}}, 10 + 110, 10 + 55, {{}, {}, -55, -5, -60}, true},
        // Only the third left axis used: it takes the first left entry; no series on the left axis: offset 50.
        {{offBars, offBars, {false, 2}, {true, 3}, {true, 4}}, 10 + 55, 10 + 55, {{}, {}, {}, -5, -5}, true},
        // Nothing active: no margins beyond the base, axes hidden.
        {{offBars, offBars, {false, 2}}, 10, 10, {{}, {}, {}, {}, {}}, false},
        // Series 0 and 1 do not mark an axis used.
        {{{true, 2}, bars, bars}, 10, 10, {{}, {}, {}, {}, {}}, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TEchoAxisArrangement out = ArrangeEchoExtraAxes(axes, cases[i].Series, 10, 10);
        EXPECT_EQ(out.LeftMargin, cases[i].Left) << i;
        EXPECT_EQ(out.RightMargin, cases[i].Right) << i;
        EXPECT_EQ(out.Positions, cases[i].Positions) << i;
        EXPECT_EQ(out.VerticalAxesVisible, cases[i].Visible) << i;
    }
}

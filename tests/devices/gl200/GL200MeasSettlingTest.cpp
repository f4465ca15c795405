// The GL200 measured-values settling, headless: when a distance counts as settled near
// its target, when the attention comes, the texts and colours the windows show, and
// the polling lamp's colours.

#include "GL200MeasSettling.h"

#include <gtest/gtest.h>

namespace {

// Target 2000 mm, range 10 mm, allowed deviation 500 mm, attention after 5 settled updates.
TGL200MeasSettling Settling()
{
    TGL200MeasSettling s;
    s.Target = 2000;
    s.TargetRange = 10;
    s.AllowedDeviation = 500;
    s.CheckAndEvent = true;
    s.Init();
    return s;
}

} // namespace

TEST(GL200MeasSettling, TheAttentionComesAtTheFifthConsecutiveSettledUpdateOnly)
{
    TGL200MeasSettling s = Settling();
    QList<int> attentions;
    QList<int> countsAtAttention;
    int update = 0;
    const auto feed = [&](float aSV) {
        ++update;
        if (s.Update({aSV, 49, false})) {
            attentions << update;
            countsAtAttention << s.SettledCount();
        }
    };
    // Ten steady readings make the first settled update (the statistic's window).
    for (int i = 0; i < 9; ++i)
        feed(2001);
    EXPECT_FALSE(s.Settled());
    for (int i = 0; i < 6; ++i)
        feed(2001);
    EXPECT_EQ(attentions, QList<int>({14}));
    EXPECT_EQ(s.SettledCount(), 6);
    // A jump unsettles and restarts the count.
    feed(2300);
    EXPECT_FALSE(s.Settled());
    EXPECT_EQ(s.SettledCount(), 0);
    // Settled again once the jump has left the statistic, and five updates later the
    // attention once more.
    for (int i = 0; i < 40; ++i)
        feed(2001);
    EXPECT_EQ(attentions.size(), 2) << testing::PrintToString(attentions);
    EXPECT_EQ(countsAtAttention, QList<int>({5, 5}));
    EXPECT_GT(attentions.last(), 16 + 5);
}

TEST(GL200MeasSettling, ALostLevelNeverCountsAsSettled)
{
    TGL200MeasSettling s = Settling();
    for (int i = 0; i < 15; ++i)
        EXPECT_FALSE(s.Update({2001, 49, true}));
    EXPECT_FALSE(s.Settled());
    EXPECT_EQ(s.SettledCount(), 0);
    EXPECT_EQ(s.DistanceColor(), clYellow);
}

TEST(GL200MeasSettling, TheMeasuredDistanceIsTheAverageInWholeMillimetres)
{
    TGL200MeasSettling s = Settling();
    s.Update({2468.9f, 49, false});
    EXPECT_FLOAT_EQ(s.Average(), 2468.9f);
    EXPECT_EQ(s.MeasuredDist(), 2468.0f);
    EXPECT_EQ(s.MeasuredDistAndTargetDifference(), 468.0f);
    // Measured in m, the target in mm: no truncation, converted.
    TGL200MeasSettling m = Settling();
    m.Update({2.4689f, 45, false});
    EXPECT_NEAR(m.MeasuredDist(), 2468.9f, 0.01f);
}

TEST(GL200MeasSettling, ADistanceOffTheTargetIsRedAndNotReallySettled)
{
    struct C
    {
        float SV;
        TColor Color;
        bool Within;
    };
    for (const C &c : {C{2600, clRed, false}, C{2400, clLime, true}, C{1499, clRed, false}}) {
        SCOPED_TRACE(c.SV);
        TGL200MeasSettling s = Settling();
        for (int i = 0; i < 12; ++i)
            s.Update({c.SV, 49, false});
        EXPECT_TRUE(s.Settled());
        EXPECT_EQ(s.DistanceColor(), c.Color);
        EXPECT_EQ(s.WithinDeviation(), c.Within);
        EXPECT_EQ(s.IsBeallasReallyOk(), c.Within);
        EXPECT_FLOAT_EQ(s.DistanceMinusTarget(), c.SV - 2000);
    }
}

TEST(GL200MeasSettling, TheOffsetAddsToTheDistanceInTheMeasuringUnit)
{
    TGL200MeasSettling s = Settling();
    s.OffsetUsedOn = true;
    s.OffsetValue = 0.25f;
    s.SetUsedOffsetUnitCode(45); // m
    s.Update({1000, 49, false});
    EXPECT_FLOAT_EQ(s.LastDistance(), 1250);
}

TEST(GL200MeasSettling, TheDistanceTextShowsTheAverageInBracketsOrADash)
{
    TGL200MeasSettling s = Settling();
    const QString format = QStringLiteral("%0.0f");
    EXPECT_EQ(s.DistanceText(format), QStringLiteral("-"));
    EXPECT_EQ(s.DistanceColor(), clBtnFace);
    s.Update({1000, 49, false});
    s.Update({1003, 49, false});
    EXPECT_EQ(s.DistanceText(format), QStringLiteral("1003 (1002)"));
    // A negative average is no average.
    TGL200MeasSettling n = Settling();
    n.Update({-100, 49, false});
    n.Update({-100, 49, false});
    n.Update({50, 49, false});
    EXPECT_EQ(n.DistanceText(format), QStringLiteral("50 ( - )"));
    n.Update({-1, 49, false});
    EXPECT_EQ(n.DistanceText(format), QStringLiteral("-"));
}

TEST(GL200MeasSettling, AChangeOfUnitRestartsTheSettling)
{
    TGL200MeasSettling s = Settling();
    for (int i = 0; i < 12; ++i)
        s.Update({2001, 49, false});
    ASSERT_TRUE(s.Settled());
    s.SetUsedTargetUnitCode(45);
    EXPECT_FALSE(s.Settled());
    EXPECT_EQ(s.SettledCount(), 0);
    s.SetUsedTargetUnitCode(45);
    s.Update({2001, 49, false});
    EXPECT_FALSE(s.Settled()); // the window fills again
}

TEST(GL200MeasSettling, ThePollingLampFollowsThePollingState)
{
    struct C
    {
        uint32_t State;
        std::optional<TColor> Color;
    };
    for (const C &c : {C{0, std::nullopt}, C{1, clYellow}, C{2, clGreen}, C{3, clLime}, C{12, clLime}, C{5, clRed},
                       C{6, clRed}, C{8, clRed}, C{4, std::nullopt}, C{7, std::nullopt}, C{99, std::nullopt}}) {
        SCOPED_TRACE(c.State);
        EXPECT_EQ(GL200PollingLedColor(c.State), c.Color);
    }
}

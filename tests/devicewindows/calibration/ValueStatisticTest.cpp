/*
 * Checks a ring of float readings: its size settings, its average and trend, and the checks that
 * tell whether the newest readings have settled around a target. Readings go in oldest first
 * through AddORRefreshValue, and a full ring overwrites its oldest slot. A settling check also
 * leaves its target, band and outside count behind for the getters, and the band later decides the
 * rising and falling marks.
 */
#include "ValueStatisticClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void FeedStatistic(TValueListStatisticClass &s, std::initializer_list<float> values)
{
    for (float v : values)
        s.AddORRefreshValue(v);
}

} // namespace

TEST(ValueListStatistic, SizeSettingsRefuseWhatDoesNotFit)
{
    TValueListStatisticClass s;
    EXPECT_EQ(s.ListMaxWindowSize(), 10);
    EXPECT_EQ(s.TrendWindowSize(), 4);
    EXPECT_EQ(s.TrendValueMaximum(), 14.0f);
    // Too large a ring is cut down to 20, while one smaller than the trend window is refused and
    // leaves the 20 standing.
    s.SetListMaxWindowSize(25);
    EXPECT_EQ(s.ListMaxWindowSize(), 20);
    s.SetListMaxWindowSize(3); // below the trend window
    EXPECT_EQ(s.ListMaxWindowSize(), 20);
    // The ring goes back to 10 first, because a trend window of 12 would not exceed a ring of 20.
    s.SetListMaxWindowSize(10);
    s.SetTrendWindowSize(12); // above the ring
    EXPECT_EQ(s.TrendWindowSize(), 4);
    s.SetTrendWindowSize(0);
    EXPECT_EQ(s.TrendWindowSize(), 4);
    s.SetTrendValueMaximum(0);
    EXPECT_EQ(s.TrendValueMaximum(), 14.0f);
    s.SetTrendValueMaximum(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.TrendValueMaximum(), 14.0f);
    s.SetTrendValueMaximum(3000);
    EXPECT_EQ(s.TrendValueMaximum(), 3000.0f);
}

TEST(ValueListStatistic, TrendIsTheAverageStepAsPercentOfFullScale)
{
    TValueListStatisticClass s;
    FeedStatistic(s, {1, 2, 3, 4});
    EXPECT_NEAR(s.GetTrendPercentValue(), 100.0 / 14.0, 1e-5);
    EXPECT_FLOAT_EQ(s.Average(), 2.5f);
    // The trend window of 4 now holds just the fives, so the earlier rise no longer counts.
    FeedStatistic(s, {5, 5, 5, 5});
    EXPECT_EQ(s.GetTrendPercentValue(), 0.0f);
    TValueListStatisticClass one;
    FeedStatistic(one, {7});
    EXPECT_EQ(one.GetTrendPercentValue(), 0.0f);
}

TEST(ValueListStatistic, RingWrapsAtTheEleventhReading)
{
    TValueListStatisticClass s;
    for (int i = 1; i <= 11; ++i)
        s.AddORRefreshValue(float(i));
    EXPECT_EQ(s.Count(), 10);
    EXPECT_EQ(s.WriteIndex(), 1);
    EXPECT_EQ(s.LastValueIndex(), 0);
    EXPECT_EQ(s.Value(0), 11.0f); // the first reading is gone
    // Slot i holds reading i + 1 except slot 0, which holds 11, so the window runs over slots 7,
    // 8, 9 and 0.
    EXPECT_EQ(s.TrendStartIndex(), 7); // readings 8, 9, 10, 11
    EXPECT_NEAR(s.GetTrendPercentValue(), 100.0 / 14.0, 1e-5);
    EXPECT_FLOAT_EQ(s.Average(), 6.5f);
}

TEST(ValueListStatistic, SettlingExaminesTheNewestReadings)
{
    struct Case
    {
        const char *name;
        int count;
        int odd;  // position of the odd reading (0 oldest), -1 none
        float oddValue;
        bool settled;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the last case 12 readings go into 10 slots, so the odd one at position 0 is overwritten
    // before the check.
    const Case cases[] = {
        {"too few", 9, -1, 0, false},          {"all at target", 10, -1, 0, true},
        {"newest off", 10, 9, 7.5f, false},    {"oldest off", 10, 0, 7.5f, false},
        {"newest NaN", 10, 9, nan, false},     {"inside the band", 10, 4, 7.05f, true},
        {"off reading pushed out", 12, 0, 7.5f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TValueListStatisticClass s;
        for (int i = 0; i < c.count; ++i)
            s.AddORRefreshValue(i == c.odd ? c.oddValue : 7.0f);
        EXPECT_EQ(s.CheckBeallasIsOK(7.0f, 0.1f, 10, 0), c.settled);
    }
}

TEST(ValueListStatistic, PercentBandAllowsOneOutsideForEitherSign)
{
    for (float target : {200.0f, -200.0f}) {
        SCOPED_TRACE(target);
        TValueListStatisticClass s;
        for (int i = 0; i < 8; ++i)
            s.AddORRefreshValue(target);
        s.AddORRefreshValue(target + 9.9f * (target > 0 ? 1 : -1)); // inside 190..210
        s.AddORRefreshValue(target * 1.2f);                          // outside
        EXPECT_TRUE(s.CheckBeallasIsOK_Szazalek(target, 5, 10, 1));
        // The band is 5 % of the target's magnitude, so -200 gives 10 as well and not -10.
        EXPECT_FLOAT_EQ(s.TargetBand(), 10.0f);
        EXPECT_EQ(s.OutsideCount(), 1);
        // The ring is full, so this pushes out a reading at the target; 240 and 160 are now both
        // outside 190..210.
        s.AddORRefreshValue(target * 0.8f); // a second one outside
        EXPECT_FALSE(s.CheckBeallasIsOK_Szazalek(target, 5, 10, 1));
    }
}

TEST(ValueListStatistic, SelfAverageChecksAgainstTheAverageWithTheNewReading)
{
    TValueListStatisticClass s;
    FeedStatistic(s, {10, 10, 10});
    // The new average is 12.5: 10 is outside 12.5 +- 2, 20 too.
    EXPECT_FALSE(s.CheckBeallasIsOKSelfAVG(20, 2, 4, 0));
    EXPECT_FLOAT_EQ(s.TargetValue(), 12.5f);
    // The check stored the 20 itself before averaging: (10 + 10 + 10 + 20) / 4 = 12.5.
    EXPECT_EQ(s.Count(), 4);
    // Against 12.5 +- 8 all four fit.
    EXPECT_TRUE(s.CheckBeallasIsOK(12.5f, 8, 4, 0));
}

TEST(ValueListStatistic, RisingAndFallingMarksFollowTheBand)
{
    TValueListStatisticClass s;
    // The ring is still empty and the result is ignored; the call is made for the band it leaves
    // behind.
    s.CheckBeallasIsOK(0, 1, 1, 0); // band 1
    FeedStatistic(s, {5, 5, 9});
    EXPECT_TRUE(s.LastValueGrowing());
    EXPECT_FALSE(s.LastValueDecreasing());
    s.AddORRefreshValue(1);
    EXPECT_TRUE(s.LastValueDecreasing());
    // NaN has no order against the 1 before it, and both marks come on.
    s.AddORRefreshValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(s.LastValueGrowing());
    EXPECT_TRUE(s.LastValueDecreasing());
    s.InitState();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_FALSE(s.LastValueGrowing());
}

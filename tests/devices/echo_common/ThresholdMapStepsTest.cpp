// The threshold map computation step by step: each step over the fixture's echo map
// (200 samples 0.05 m apart unless a case says otherwise) and user set (main items at
// 1.0, 4.0 and 8.0 m with ADC 3000, 2000 and 1500), after the steps before it.

#include "HARTOstKx700Pro.h"
#include "ThresholdMapFixture.h"
#include "ThresholdMapItems.h"
#include "ThresholdMapSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace thresholdmapsteptest {

using namespace thresholdmap;
using thresholdmaptest::Fixture;
using thresholdmaptest::MainOf;
using thresholdmaptest::MasksOf;
using thresholdmaptest::Step;
using thresholdmaptest::TMask;
// Group IDs tell the map's points apart: those of the main line carry Main, those of the masks a
// number of their own. The type ID then names the point within its group.
constexpr int32_t Main = thresholdmaptest::Main;
constexpr int32_t Mask0 = thresholdmaptest::Mask0;
constexpr int32_t Mask1 = thresholdmaptest::Mask1;

// The steps in the computation's order; a run goes through them up to and with one.
enum class TStep { Begin, StartInhibit, MainItems, MainPoints, MovedEnd, EndInhibit, Masks, Nesting, MaskPoints, Sorted,
                   MaskCrossings, InhibitCrossings };

// The Kx700Pro member at firmware 2.07: everything at full scale, the rises drawn, no
// recheck.
constexpr double Level = 4095;

// Run points into the map and settings that Engine owns, so the engine has to live as long as the
// run is used. Being declared first, it is destroyed last.
struct TStepRun
{
    std::unique_ptr<THART_OstKx700Pro> Engine;
    TRun Run;
};

// Builds a new fixture and runs the steps up to and with aLast, so that a test can look at the
// state between two steps or call the next step itself with other arguments.
TStepRun RunThrough(TStep aLast, int32_t aSamples, const std::vector<TMask> &aMasks = {}, bool aInhibit = true)
{
    TStepRun s{Fixture(207, aSamples, aMasks, aInhibit), {}};
    TRun &run = s.Run;
    const std::pair<TStep, std::function<void()>> steps[] = {
        {TStep::StartInhibit, [&] { AddStartInhibit(run, Level); }},
        {TStep::MainItems, [&] { PlaceModifiedMainItems(run, false); }},
        {TStep::MainPoints, [&] { AddMainPoints(run, true); }},
        {TStep::MovedEnd, [&] { AddMovedEnd(run); }},
        {TStep::EndInhibit, [&] { AddEndInhibit(run, true, Level); }},
        {TStep::Masks, [&] { PlaceModifiedMasks(run, false); }},
        {TStep::Nesting, [&] { LeaveOutNestedMasks(run); }},
        {TStep::MaskPoints, [&] { AddMaskPoints(run); }},
        {TStep::Sorted, [&] { run.Map->Sort(); }},
        {TStep::MaskCrossings, [&] { AddMaskCrossings(run); }},
        {TStep::InhibitCrossings, [&] { AddInhibitCrossings(run); }},
    };
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(s.Engine->BeginThresholdMapRun(run));
    // The comparison relies on the enumerators standing in the order of the computation; a new
    // step needs its place both in TStep and in the table. Begin has no entry, so asking for it
    // leaves the run just after BeginThresholdMapRun.
    for (const auto &[step, run_] : steps)
        if (step <= aLast)
            run_();
    return s;
}

// Reads the types in map order, which before the sort is the order in which the points were added.
// With aFrom set to an earlier count, only the points added since then are listed.
std::vector<int32_t> TypesOf(const TThresholdMapItems *aMap, int32_t aFrom = 0, bool aVisibleOnly = false)
{
    std::vector<int32_t> types;
    for (int32_t i = aFrom; i < aMap->Count(); ++i)
        if (!aVisibleOnly || aMap->GetItem(i)->Visible())
            types.push_back(aMap->GetItem(i)->TypeID());
    return types;
}

// The fraction is cut off, not rounded: 4095.99 gives 4095. Too large a finite level stops at
// 65535, but infinity gives 0 like NaN. The limits have to be applied before the cast, since
// converting a double outside the target's range is undefined in C++.
TEST(ThresholdMapSteps, LevelsBecomeSixteenBitADValues)
{
    const struct
    {
        double Level;
        uint16_t AD;
    } cases[] = {{NAN, 0}, {INFINITY, 0}, {-3.5, 0}, {12.9, 12}, {4095.99, 4095}, {70000, 65535}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Level);
        EXPECT_EQ(LevelToAD(c.Level), c.AD);
    }
}

TEST(ThresholdMapSteps, TheLevelOnTheLineBetweenTwoItems)
{
    // Between (1.0 m, 3000) and (4.0 m, 2000); a line without a number gives the first level.
    const struct
    {
        const char *Name;
        double X, SecondDistance, Level;
    } cases[] = {
        {"between", 2.5, 4.0, 2500},
        {"beyond the second", 7.0, 4.0, 1000},
        {"equal distances", 2.5, 1.0, 3000},
        {"no distance", 2.5, NAN, 3000},
    };
    // The line falls by 1000 over 3 m, so 2.5 m gives 3000 - 1.5 * 1000 / 3 = 2500, and 7.0 m,
    // past the second item, gives 1000. With equal distances the slope would divide by zero, and
    // with NaN it would be NaN; both fall back to the first item's 3000.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Fixture(207, 200, {});
        TThresholdSettingsItems *main = MainOf(*e);
        main->GetItem(1)->SetDistValue(c.SecondDistance);
        EXPECT_NEAR(LevelOnLine(c.X, main->GetItem(0), main->GetItem(1)), c.Level, 1e-9);
    }
}

TEST(ThresholdMapSteps, BeginEmptiesTheMapAndTakesTheInhibitLevel)
{
    auto e = Fixture(207, 200, {});
    TThresholdMapItems *th = e->EchoInfoStorageHolder()->ThresholdMap();
    // A leftover point, so that the zero count below proves the map was emptied.
    th->AddNewItem(uint16_t(1), 1.0, 1.0, nullptr);
    TRun run;
    ASSERT_TRUE(e->BeginThresholdMapRun(run));
    EXPECT_EQ(th->Count(), 0);
    EXPECT_TRUE(th->RefreshFlag());
    EXPECT_EQ(run.InhibitLevel, 4095);
    EXPECT_EQ(run.Map, th);
    // 2.5 m at 0.05 m per sample is sample 50. Mind the argument order: the unit code comes first
    // in DistanceToIndex and second in IndexToDistance.
    EXPECT_EQ(run.DistanceToIndex(45, 2.5), 50);
    EXPECT_NEAR(run.IndexToDistance(50, 45), 2.5, 1e-9);
}

TEST(ThresholdMapSteps, TheStartInhibitStandsAtTheFirstSampleWhenDrawn)
{
    const struct
    {
        int32_t Samples;
        bool Inhibit;
        std::vector<int32_t> Types;
    } cases[] = {{200, true, {TypeStartInhibit}}, {200, false, {}}, {0, true, {}}};
    // Without samples there is no first sample to stand at, so nothing is added even though the
    // inhibit is to be shown.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Samples << " samples, inhibit " << c.Inhibit);
        auto s = RunThrough(TStep::StartInhibit, c.Samples, {}, c.Inhibit);
        EXPECT_EQ(TypesOf(s.Run.Map), c.Types);
        if (!c.Types.empty()) {
            EXPECT_EQ(s.Run.Map->GetItem(0)->DistValue(), 0.0);
            EXPECT_EQ(s.Run.Map->GetItem(0)->AmplValue(), Level);
            // The point goes into the first main outline as well as into the map.
            EXPECT_EQ(s.Run.Outlines.Main[0].Count, 1);
        }
    }
}

TEST(ThresholdMapSteps, ModifiedMainItemsTakeTheirSamplePositions)
{
    const struct
    {
        int Item;
        bool Modified;
        uint16_t Coarse;
    } cases[] = {{0, true, 20}, {1, true, 80}, {2, true, 160}, {1, false, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.Item << " modified " << c.Modified);
        // Stops before PlaceModifiedMainItems, which is called below once the item has been
        // changed.
        auto s = RunThrough(TStep::Begin, 200);
        TThresholdSettingsItem *item = s.Run.Main->GetItem(c.Item);
        // Neither 7 nor 0.4 is a value the step would set, so finding them afterwards shows that
        // an unmodified item was left alone. A modified one gets distance / Step, such as 4.0 /
        // 0.05 = 80, and its width is cleared, since a main item has none.
        item->SetDistCoarse(7);
        item->SetDistWidthValue(0.4);
        item->SetModified(c.Modified);
        PlaceModifiedMainItems(s.Run, false);
        EXPECT_EQ(item->DistCoarse(), c.Coarse);
        EXPECT_EQ(item->DistWidthValue(), c.Modified ? 0.0 : 0.4);
        // The step clears the flag, so a position is taken over once for each change.
        EXPECT_FALSE(item->Modified());
    }
}

TEST(ThresholdMapSteps, MainPointsWithTheStartRiseAndTheirTags)
{
    const struct
    {
        const char *Name;
        int32_t Samples;
        bool Inhibit, Rises;
        std::vector<int32_t> Types;
        int32_t EndTag;
    } cases[] = {
        {"rises drawn", 200, true, true, {600, 601, 700, 701, 702}, 4},
        {"rises hidden", 200, true, false, {600, 700, 701, 702}, 3},
        {"no inhibit", 200, false, true, {700, 701, 702}, 2},
        {"end beyond the map", 150, true, true, {600, 601, 700, 701}, -1},
    };
    // The end item's tag is the index of its point in the map: 4 after 600, 601, 700 and 701, one
    // less without the rise 601, and 2 without the inhibit. With 150 samples the map ends at 149 *
    // 0.05 = 7.45 m, short of the end item at 8.0 m, so there is no point 702 and the tag is -1.
    // The rise needs both the inhibit and the rises switched on.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto s = RunThrough(TStep::MainItems, c.Samples, {}, c.Inhibit);
        AddMainPoints(s.Run, c.Rises);
        EXPECT_EQ(TypesOf(s.Run.Map), c.Types);
        EXPECT_EQ(s.Run.Main->GetItem(2)->Tag(), c.EndTag);
        // The mid point moves between its neighbours' samples, up to the inhibit level.
        const TThresholdMapItem *mid = s.Run.Map->GetItemByGroupIDAndTypeID(Main, 701);
        ASSERT_TRUE(mid);
        EXPECT_NEAR(mid->XAxisMovableMinValue(), 1.0, 1e-9);
        // With the end item off the map, the last sample at 7.45 m takes its place as the upper
        // limit.
        EXPECT_NEAR(mid->XAxisMovableMaxValue(), c.Samples == 200 ? 8.0 : 149 * Step, 1e-9);
        EXPECT_EQ(mid->YAxisMovableMaxValue(), Level);
    }
}

TEST(ThresholdMapSteps, TheFirstItemBeyondTheMapMovesToTheLastSample)
{
    const struct
    {
        const char *Name;
        int32_t Samples;
        int Item;           // the item moved; -1 none
        int32_t Type;
        double Level;       // on the line from the item before it at the last sample
        double XMin, XMax;  // its X range
    } cases[] = {
        {"all on the map", 200, -1, 0, 0, 0, 0},
        {"the end point", 150, 2, TypeMovedEnd, 2000 - 125 * (149 * Step - 4), 8.0, 149 * Step},
        {"the mid point", 60, 1, TypeBeyondMap, 3000 - 1000.0 / 3 * (59 * Step - 1), 0, 0},
    };
    // With 150 samples the last one is at 7.45 m, and the line from mid to end falls by 125 per
    // metre: 2000 - 125 * 3.45 = 1568.75. With 60 samples the last is at 2.95 m, so the mid item
    // is already beyond the map; the line from start to mid gives 3000 - 1.95 * 1000 / 3 = 2350,
    // and the end item is not used.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto s = RunThrough(TStep::MovedEnd, c.Samples);
        if (c.Item < 0) {
            EXPECT_EQ(s.Run.MovedEnd, nullptr);
            continue;
        }
        ASSERT_TRUE(s.Run.MovedEnd);
        EXPECT_EQ(s.Run.MovedEnd->TypeID(), c.Type);
        EXPECT_NEAR(s.Run.MovedEnd->DistValue(), (c.Samples - 1) * Step, 1e-9);
        EXPECT_NEAR(s.Run.MovedEnd->AmplValue(), c.Level, 1e-6);
        EXPECT_NEAR(s.Run.MovedEnd->XAxisMovableMinValue(), c.XMin, 1e-9);
        EXPECT_NEAR(s.Run.MovedEnd->XAxisMovableMaxValue(), c.XMax, 1e-9);
        // For a moved item the tag holds the index of the last sample, 149 or 59, and not a
        // position in the map as after AddMainPoints.
        EXPECT_EQ(s.Run.Main->GetItem(c.Item)->Tag(), c.Samples - 1);
    }
}

TEST(ThresholdMapSteps, TheEndRiseAndTheEndInhibit)
{
    const struct
    {
        const char *Name;
        int32_t Samples;
        bool Inhibit, Rises;
        std::vector<int32_t> Types; // the points this step adds
        double RiseAt;
    } cases[] = {
        {"rises drawn", 200, true, true, {TypeEndRise, TypeEndInhibit}, 8.0},
        {"rises hidden", 200, true, false, {TypeEndInhibit}, 0},
        {"no inhibit", 200, false, true, {}, 0},
        {"rise at the moved end", 150, true, true, {TypeEndRise, TypeEndInhibit}, 149 * Step},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto s = RunThrough(TStep::MovedEnd, c.Samples, {}, c.Inhibit);
        // The map is not sorted yet, so new points stand at its end and this count marks where
        // they begin.
        const int32_t before = s.Run.Map->Count();
        // A level other than the usual 4095 shows that the end inhibit takes it from the argument
        // and not from the run.
        AddEndInhibit(s.Run, c.Rises, 1500);
        EXPECT_EQ(TypesOf(s.Run.Map, before), c.Types);
        if (const TThresholdMapItem *rise = s.Run.Map->GetItemByGroupIDAndTypeID(Main, TypeEndRise)) {
            EXPECT_NEAR(rise->DistValue(), c.RiseAt, 1e-9);
        }
        if (const TThresholdMapItem *end = s.Run.Map->GetItemByGroupIDAndTypeID(Main, TypeEndInhibit)) {
            EXPECT_NEAR(end->DistValue(), EndInhibitStretch * (c.Samples - 1) * Step, 1e-9);
            EXPECT_EQ(end->AmplValue(), 1500);
        }
    }
}

TEST(ThresholdMapSteps, ModifiedMasksTakeTheirSamplesAndAreSorted)
{
    const struct
    {
        TMask Mask;
        uint16_t Coarse, Width;
    } cases[] = {{{2.5, 0.5, 3500}, 50, 10}, {{2.5, 1.0, 3500}, 50, 20}, {{6.0, 0.0, 3500}, 120, 10}};
    // Distance and width are both divided by Step: 2.5 m is sample 50, 0.5 m is 10 samples. A
    // width of zero does not stay zero but becomes 10 samples, which is 0.5 m here.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mask.Distance << " m wide " << c.Mask.Width);
        // A mask further out given first comes second after the sort.
        auto s = RunThrough(TStep::Masks, 200, {{9.0, 0.5, 3000}, c.Mask});
        const TThresholdSettingsItem *mask = s.Run.Masks->GetItem(0);
        EXPECT_EQ(mask->DistCoarse(), c.Coarse);
        EXPECT_EQ(mask->WidthCoarse(), c.Width);
        EXPECT_FALSE(mask->Modified());
        EXPECT_EQ(s.Run.Masks->GetItem(1)->DistCoarse(), 180);
    }
}

// Left out of the drawing only: the mask stays enabled in the settings, as the device
// holds it.
TEST(ThresholdMapSteps, AMaskInsideAnEqualOrHigherOneIsLeftOut)
{
    const struct
    {
        const char *Name;
        TMask First, Second;
        bool FirstDrawn, SecondDrawn;
    } cases[] = {
        {"lower inside", {3.0, 2.0, 3500}, {3.1, 1.0, 3000}, true, false},
        {"equal inside", {3.0, 2.0, 3500}, {3.2, 1.0, 3500}, true, false},
        {"higher inside", {3.0, 2.0, 3000}, {3.0, 1.0, 3500}, true, true},
        {"overlapping", {3.0, 2.0, 3500}, {3.8, 1.0, 3000}, true, true},
        {"apart", {2.0, 1.0, 3500}, {6.0, 1.0, 3000}, true, true},
    };
    // A mask's distance is its middle. The first mask, 2.0 m wide at 3.0 m, covers 2.0 to 4.0 m.
    // One at 3.1 m and 1.0 m wide covers 2.6 to 3.6 m, lies wholly inside and is left out unless
    // it is higher; one at 3.8 m reaches 4.3 m, sticks out and is drawn even though it is lower.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto s = RunThrough(TStep::Nesting, 200, {c.First, c.Second});
        EXPECT_EQ(s.Run.MaskDrawn(0), c.FirstDrawn);
        EXPECT_EQ(s.Run.MaskDrawn(1), c.SecondDrawn);
        EXPECT_TRUE(s.Run.Masks->GetItem(0)->Enabled());
        EXPECT_TRUE(s.Run.Masks->GetItem(1)->Enabled());
    }
}

TEST(ThresholdMapSteps, AMaskOutlineFromTheMainLineUpAndBack)
{
    const struct
    {
        const char *Name;
        TMask Mask;
        std::vector<int32_t> Types;  // the mask's points, visible or not
        bool EndVisible, Drawn;
    } cases[] = {
        {"on the main line", {2.5, 0.5, 3500}, {900, 903, 904, 905, 908, 909}, true, true},
        {"off the main segments", {9.0, 0.5, 3500}, {903, 904, 905}, true, true},
        {"its end beyond the map", {9.9, 0.5, 3500}, {903, 904, 905}, false, true},
        {"its start before the map", {0.1, 0.5, 3500}, {}, true, false},
    };
    // The flanks stand half a width from the middle. At 2.5 m they are at 2.25 and 2.75 m, where
    // the main line gives them points to start from and return to; at 9.0 m, past the end item,
    // only the three top points remain. At 9.9 m the end falls at 10.15 m, beyond the last sample
    // at 9.95 m, and is kept but hidden. At 0.1 m the start would be at -0.15 m, so no point is
    // added at all.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto s = RunThrough(TStep::MaskPoints, 200, {c.Mask});
        std::vector<int32_t> types;
        for (int32_t i = 0; i < s.Run.Map->Count(); ++i)
            if (s.Run.Map->GetItem(i)->GroupID() == Mask0)
                types.push_back(s.Run.Map->GetItem(i)->TypeID());
        EXPECT_EQ(types, c.Types);
        EXPECT_EQ(s.Run.MaskDrawn(0), c.Drawn);
        EXPECT_TRUE(s.Run.Masks->GetItem(0)->Enabled()) << "a mask off the map stays as the device holds it";
        // The mask that starts before the map has no end point, hence the condition.
        if (const TThresholdMapItem *end = s.Run.Map->GetItemByGroupIDAndTypeID(Mask0, TypeMaskEnd)) {
            EXPECT_EQ(end->Visible(), c.EndVisible);
        }
    }
}

TEST(ThresholdMapSteps, CrossingMasksMeetAtTheLowerTop)
{
    // The second mask's top at 3.0..4.0 m; the first's across its left or right flank.
    const struct
    {
        const char *Name;
        TMask First, Second;
        int32_t Group, Type; // the crossing point added; 0 none
        double Level;
    } cases[] = {
        {"over the left flank", {2.5, 1.0, 3500}, {3.0, 1.0, 3800}, Mask1, TypeCrossBefore, 3500},
        {"over the right flank", {2.5, 1.0, 3800}, {3.0, 1.0, 3500}, Mask0, TypeCrossAfter, 3500},
        {"apart", {2.0, 0.5, 3500}, {3.0, 0.5, 3800}, 0, 0, 0},
    };
    // In the first two cases the masks cover 2.0 to 3.0 m and 2.5 to 3.5 m. The crossing belongs
    // to the higher mask, on the flank that the lower top runs into: the second one's left flank
    // at 2.5 m, or the first one's right flank at 3.0 m, both times at 3500.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto s = RunThrough(TStep::MaskCrossings, 200, {c.First, c.Second});
        for (int32_t type : {TypeCrossBefore, TypeCrossAfter})
            for (int32_t group : {Mask0, Mask1}) {
                const TThresholdMapItem *p = s.Run.Map->GetItemByGroupIDAndTypeID(group, type);
                // Checks all four pairs of group and type, so a crossing on the wrong mask or
                // flank fails as well. When the masks are apart, Group and Type are 0, match no
                // pair, and no crossing may exist.
                EXPECT_EQ(p != nullptr, group == c.Group && type == c.Type) << group << " " << type;
                if (p) {
                    EXPECT_NEAR(p->AmplValue(), c.Level, 1e-6);
                }
            }
    }
}

TEST(ThresholdMapSteps, AMaskOverTheStartRiseLowersIt)
{
    const struct
    {
        const char *Name;
        TMask Mask;
        bool Lowered;
    } cases[] = {{"across the rise", {1.2, 1.0, 3500}, true}, {"beside it", {2.5, 0.5, 3500}, false}};
    // The mask at 1.2 m covers 0.7 to 1.7 m and so the rise at 1.0 m; the one at 2.5 m begins at
    // 2.25 m and leaves the rise alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto s = RunThrough(TStep::InhibitCrossings, 200, {c.Mask});
        // The main start point stays where it is, hidden, and a copy at the mask's level
        // stands at the rise.
        int32_t starts = 0;
        // Goes through the whole map, because the start point and its copy share group and type
        // and a lookup by these IDs would return only one of them.
        for (int32_t i = 0; i < s.Run.Map->Count(); ++i) {
            const TThresholdMapItem *p = s.Run.Map->GetItem(i);
            if (p->GroupID() != Main || p->TypeID() != TypeMainBase)
                continue;
            ++starts;
            // The hidden original is passed over; it keeps its own level of 3000, not the mask's
            // 3500.
            if (p->Visible() && c.Lowered) {
                EXPECT_NEAR(p->AmplValue(), 3500, 1e-6);
            }
        }
        EXPECT_EQ(starts, c.Lowered ? 2 : 1);
    }
}

TEST(ThresholdMapSteps, PointsUnderAMaskAreHidden)
{
    const struct
    {
        const char *Name;
        TMask Mask;
        bool MidVisible;
    } cases[] = {{"a mask over the mid point", {4.0, 1.0, 1800}, false}, {"a mask apart", {6.0, 1.0, 1800}, true}};
    // The first mask covers 3.5 to 4.5 m and hides the mid point at 4.0 m although its level,
    // 1800, is below that point's 2000: a mask need not be higher than the main line to cover it.
    // The other begins at 5.5 m.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto s = RunThrough(TStep::InhibitCrossings, 200, {c.Mask});
        // Not one of RunThrough's steps, so it is called here, after the crossings have been
        // added.
        HideCoveredPoints(s.Run);
        const TThresholdMapItem *mid = s.Run.Map->GetItemByGroupIDAndTypeID(Main, TypeMainBase + 1);
        ASSERT_TRUE(mid);
        EXPECT_EQ(mid->Visible(), c.MidVisible);
        EXPECT_TRUE(s.Run.Map->GetItem(s.Run.Map->Count() - 1)->Visible());
    }
}

} // namespace thresholdmapsteptest

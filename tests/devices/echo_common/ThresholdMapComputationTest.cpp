// The threshold map computation of the echo transmitter layer (the Kx700Pro member)
// over a hand-made echo map: the point lists as worked out by hand from the
// computation's steps, the inhibit rules by firmware, points beyond the map, nested,
// closing and crossing masks, and hostile input.

#include "EchoEngineTestUtil.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstT400.h"
#include "HARTOstKx700Pro.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapFixture.h"
#include "ThresholdMapItems.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <vector>

namespace thresholdmaptest {

struct TRange
{
    double Min, Max;
};

// One expected point; ranges only for the points that have them.
struct TExpected
{
    int32_t Type;
    int32_t Group;
    double Distance;
    double Amplitude;
    uint16_t AD;
    bool Editable;
    std::optional<TRange> X = std::nullopt;
    std::optional<TRange> Y = std::nullopt;
};

void ExpectMap(const TThresholdMapItems *aMap, const std::vector<TExpected> &aExpected)
{
    ASSERT_EQ(aMap->Count(), int32_t(aExpected.size()));
    for (int32_t i = 0; i < aMap->Count(); ++i) {
        const TThresholdMapItem *p = aMap->GetItem(i);
        const TExpected &x = aExpected[size_t(i)];
        SCOPED_TRACE(testing::Message() << "point " << i << " type " << x.Type);
        EXPECT_EQ(p->TypeID(), x.Type);
        EXPECT_EQ(p->GroupID(), x.Group);
        EXPECT_NEAR(p->DistValue(), x.Distance, 1e-9);
        EXPECT_NEAR(p->AmplValue(), x.Amplitude, 1e-6);
        EXPECT_EQ(p->ADValue(), x.AD);
        EXPECT_EQ(p->EditableThisPoint(), x.Editable);
        EXPECT_TRUE(p->Visible());
        EXPECT_EQ(p->XAxisCheckOn(), x.X.has_value());
        if (x.X) {
            EXPECT_NEAR(p->XAxisMovableMinValue(), x.X->Min, 1e-9);
            EXPECT_NEAR(p->XAxisMovableMaxValue(), x.X->Max, 1e-9);
        }
        EXPECT_EQ(p->YAxisCheckOn(), x.Y.has_value());
        if (x.Y) {
            EXPECT_NEAR(p->YAxisMovableMinValue(), x.Y->Min, 1e-6);
            EXPECT_NEAR(p->YAxisMovableMaxValue(), x.Y->Max, 1e-6);
        }
    }
}

// Two masks: one above the start-mid line at 2.5 m (0.5 m wide, 10 samples), one at
// 6.0 m (1.0 m wide, 20 samples) below the mid point, which closes its outline.
const std::vector<TMask> TwoMasks{{2.5, 0.5, 3500}, {6.0, 1.0, 1600}};

// Worked by hand. Lines: start-mid y = 3000 - 1000/3 (x - 1); mid-end y = 2000 - 125 (x - 4).
// Mask 0: P 2.25 (J 2583.33), H 2.5, Q 2.75 (S 2416.67); mask 1: P 5.5 (J 1812.5),
// H 6.0, Q 6.5 (S 1687.5). Last map distance 9.95.
std::vector<TExpected> MaskPoints()
{
    const double j0 = 3000 - 1000.0 / 3 * 1.25, s0 = 3000 - 1000.0 / 3 * 1.75;
    return {
        {900, Mask0, 2.25, j0, 2583, false},
        {903, Mask0, 2.25, 3500, 3500, true, TRange{1.0, 2.5}, TRange{0, 0}},
        {904, Mask0, 2.5, 3500, 3500, true, TRange{1.25, 9.7}, TRange{j0, 4095}},
        {905, Mask0, 2.75, 3500, 3500, true, TRange{2.5, 5.5}, TRange{0, 0}},
        {908, Mask0, 2.75, s0, 2416, true, TRange{0, 0}, TRange{0, 0}},
        {909, Mask0, 2.75, s0, 2416, false},
        {701, Main, 4.0, 2000, 2000, true, TRange{1.0, 8.0}, TRange{0, 4095}},
        {900, Mask1, 5.5, 1812.5, 1812, false},
        {903, Mask1, 5.5, 1600, 1600, true, TRange{2.75, 6.0}, TRange{0, 0}},
        {904, Mask1, 6.0, 1600, 1600, true, TRange{1.5, 9.45}, TRange{1812.5, 4095}},
        {905, Mask1, 6.5, 1600, 1600, true, TRange{6.0, 8.0}, TRange{0, 0}},
        {908, Mask1, 6.5, 1687.5, 1687, true, TRange{0, 0}, TRange{0, 0}},
        {909, Mask1, 6.5, 1687.5, 1687, false},
        {702, Main, 8.0, 1500, 1500, true, TRange{4.0, 9.95}, TRange{0, 4095}},
    };
}

std::vector<TExpected> Concat(std::vector<TExpected> a, const std::vector<TExpected> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ThresholdMapComputation, Firmware207DrawsTheInhibitRisesAtFullScale)
{
    auto e = Fixture(207, 200, TwoMasks);
    e->CalcThresholdMaps();
    const TExpected start{700, Main, 1.0, 3000, 3000, true, TRange{0, 4.0}, TRange{0, 4095}};
    ExpectMap(e->EchoInfoStorageHolder()->ThresholdMap(),
              Concat(Concat({{600, Main, 0.0, 4095, 4095, false}, {601, Main, 1.0, 4095, 4095, false}, start},
                            MaskPoints()),
                     {{1000, Main, 8.0, 4095, 4095, false}, {1001, Main, 1.05 * 199 * Step, 4095, 4095, false}}));
    // Tag: the index each main point had when it was created; the coarse positions.
    const TThresholdSettingsItems *main = MainOf(*e);
    EXPECT_EQ(main->GetItem(0)->Tag(), 2);
    EXPECT_EQ(main->GetItem(1)->Tag(), 3);
    EXPECT_EQ(main->GetItem(2)->Tag(), 4);
    EXPECT_EQ(main->GetItem(2)->DistCoarse(), 160);
    EXPECT_FALSE(main->GetItem(2)->Modified());
    EXPECT_EQ(MasksOf(*e)->GetItem(1)->WidthCoarse(), 20);
    EXPECT_FALSE(e->EchoInfoStorageHolder()->ThresholdMap()->RefreshFlag());
}

TEST(ThresholdMapComputation, Firmware208TakesTheMainLevelsForTheInhibitSegments)
{
    const TExpected start{700, Main, 1.0, 3000, 3000, true, TRange{0, 4.0}, TRange{0, 4095}};
    auto e = Fixture(208, 200, TwoMasks);
    e->CalcThresholdMaps();
    ExpectMap(e->EchoInfoStorageHolder()->ThresholdMap(),
              Concat(Concat({{600, Main, 0.0, 3000, 3000, false}, start}, MaskPoints()),
                     {{1001, Main, 1.05 * 199 * Step, 1500, 1500, false}}));

    for (double fw : {207.0, 208.0}) {
        SCOPED_TRACE(fw);
        auto n = Fixture(fw, 200, TwoMasks, false);
        n->CalcThresholdMaps();
        ExpectMap(n->EchoInfoStorageHolder()->ThresholdMap(), Concat({start}, MaskPoints()));
    }
}

// The masks stay enabled, as the device holds them: a threshold set read before the echo
// map is drawn whole once the map is there, and written back as read.
TEST(ThresholdMapComputation, AnEmptyEchoMapGivesAnEmptyThresholdMap)
{
    auto e = Fixture(207, 0, TwoMasks);
    e->CalcThresholdMaps();
    EXPECT_EQ(e->EchoInfoStorageHolder()->ThresholdMap()->Count(), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(MainOf(*e)->GetItem(k)->Tag(), -1);
    EXPECT_TRUE(MasksOf(*e)->GetItem(0)->Enabled());
    EXPECT_TRUE(MasksOf(*e)->GetItem(1)->Enabled());
}

TEST(ThresholdMapComputation, AnEndPointBeyondTheMapMovesToTheLastSample)
{
    // 150 samples: the last at 7.45 m; the end point at 8.0 m is beyond.
    auto e = Fixture(207, 150, {});
    e->CalcThresholdMaps();
    const double level = 2000 - 125 * 3.45; // on the mid-end line: 1568.75
    const double last = 149 * Step;
    ExpectMap(e->EchoInfoStorageHolder()->ThresholdMap(),
              {{600, Main, 0.0, 4095, 4095, false},
               {601, Main, 1.0, 4095, 4095, false},
               {700, Main, 1.0, 3000, 3000, true, TRange{0, 4.0}, TRange{0, 4095}},
               {701, Main, 4.0, 2000, 2000, true, TRange{1.0, last}, TRange{0, 4095}},
               {702, Main, last, level, 1568, true, TRange{8.0, last}, TRange{0, 4095}},
               {1000, Main, last, 4095, 4095, false},
               {1001, Main, 1.05 * last, 4095, 4095, false}});
    EXPECT_EQ(MainOf(*e)->GetItem(2)->Tag(), 149);
}

TEST(ThresholdMapComputation, MaskWidthsAndNesting)
{
    // No width at all: 10 samples.
    auto e = Fixture(208, 200, {{2.5, 0.0, 3500}});
    e->CalcThresholdMaps();
    EXPECT_EQ(MasksOf(*e)->GetItem(0)->WidthCoarse(), 10);
    EXPECT_NEAR(e->EchoInfoStorageHolder()->ThresholdMap()->GetItemByGroupIDAndTypeID(Mask0, 903)->DistValue(), 2.25,
                1e-9);

    // A nested mask is left out of the drawing; the settings keep both enabled.
    const struct
    {
        const char *Name;
        TMask Outer, Inner;
        bool InnerDrawn;
    } cases[] = {
        {"inside a higher mask", {2.5, 1.0, 3500}, {2.5, 0.5, 3400}, false},
        {"inside an equal mask", {2.5, 1.0, 3500}, {2.6, 0.5, 3500}, false},
        {"inside a lower mask", {2.5, 1.0, 3500}, {2.5, 0.5, 3600}, true},
        {"reaching out of it", {2.5, 1.0, 3500}, {2.9, 0.5, 3400}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto n = Fixture(208, 200, {c.Outer, c.Inner});
        n->CalcThresholdMaps();
        // Sorted by position (two at one position stay in identifier order): the inner mask
        // is the one of Inner.Width.
        const TThresholdSettingsItems *masks = MasksOf(*n);
        const int inner = masks->GetItem(0)->DistWidthValue() == c.Inner.Width ? 0 : 1;
        const TThresholdMapItems *map = n->EchoInfoStorageHolder()->ThresholdMap();
        bool drawn = false;
        for (int32_t i = 0; i < map->Count(); ++i)
            drawn = drawn || map->GetItem(i)->GroupID() == Mask0 + inner;
        EXPECT_EQ(drawn, c.InnerDrawn);
        EXPECT_TRUE(masks->GetItem(inner)->Enabled());
        EXPECT_TRUE(masks->GetItem(1 - inner)->Enabled());
    }
}

TEST(ThresholdMapComputation, AClosingMaskHidesThePointsOfAnotherMaskInsideIt)
{
    // Mask 1 (1600, below the mid point) closes back to its 903 point; a narrow mask at
    // 6.05 m at 1620 lies inside that outline with its top.
    auto e = Fixture(208, 200, {{2.5, 0.5, 3500}, {6.0, 1.0, 1600}, {6.05, 0.2, 1620}});
    e->CalcThresholdMaps();
    const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
    for (int type : {903, 904, 905})
        EXPECT_EQ(map->GetItemByGroupIDAndTypeID(Mask2, type), nullptr) << type;
    for (int type : {900, 908, 909})
        EXPECT_NE(map->GetItemByGroupIDAndTypeID(Mask2, type), nullptr) << type;
    for (int type : {900, 903, 904, 905, 908, 909})
        EXPECT_NE(map->GetItemByGroupIDAndTypeID(Mask1, type), nullptr) << type;
    EXPECT_EQ(map->LastItem()->TypeID(), 1001);
}

TEST(ThresholdMapComputation, CrossingMasksInsertTheirCrossings)
{
    // A at 2.5 m (2800, below the start level: closing) crosses the rising side of B at
    // 2.75 m (3200): a 902 of B before B's 903 at A's level; A's right side and B's
    // start on the line go.
    {
        auto e = Fixture(208, 200, {{2.5, 0.5, 2800}, {2.75, 0.5, 3200}});
        e->CalcThresholdMaps();
        const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
        const TThresholdMapItem *cross = map->GetItemByGroupIDAndTypeID(Mask1, 902);
        ASSERT_NE(cross, nullptr);
        EXPECT_NEAR(cross->DistValue(), 2.5, 1e-9);
        EXPECT_EQ(cross->AmplValue(), 2800);
        EXPECT_EQ(cross->ADValue(), 2800);
        EXPECT_FALSE(cross->EditableThisPoint());
        EXPECT_EQ(map->GetItemByGroupIDAndTypeID(Mask0, 908), nullptr);
        EXPECT_EQ(map->GetItemByGroupIDAndTypeID(Mask0, 909), nullptr);
        EXPECT_EQ(map->GetItemByGroupIDAndTypeID(Mask1, 900), nullptr);
    }
    // B at 2.25 m (3200) ends above A's top edge: a 907 of B after B's 905.
    {
        auto e = Fixture(208, 200, {{2.25, 0.5, 3200}, {2.5, 0.5, 2800}});
        e->CalcThresholdMaps();
        const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
        const TThresholdMapItem *cross = map->GetItemByGroupIDAndTypeID(Mask0, 907);
        ASSERT_NE(cross, nullptr);
        EXPECT_NEAR(cross->DistValue(), 2.5, 1e-9);
        EXPECT_EQ(cross->AmplValue(), 2800);
    }
}

TEST(ThresholdMapComputation, ACrossingBeforeTheFirstPointLandsAtIndexZero)
{
    // Without inhibit points, B (0.9 m, before the start point: no segment, so its 903
    // is the map's first point) and A (1.1 m, on the start-mid line) at the same level:
    // A's top edge overlaps B's first edge.
    auto e = Fixture(208, 200, {{0.9, 0.5, 3500}, {1.1, 0.5, 3500}}, false);
    e->CalcThresholdMaps();
    const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
    ASSERT_GT(map->Count(), 0);
    const TThresholdMapItem *first = map->GetItem(0);
    EXPECT_EQ(first->TypeID(), 902);
    EXPECT_EQ(first->GroupID(), Mask0);
    EXPECT_NEAR(first->DistValue(), 13 * Step, 1e-9);
    EXPECT_EQ(first->AmplValue(), 3500);
}

TEST(ThresholdMapComputation, HostileSetsRunClean)
{
    // Twelve masks are more than the records hold: the eleventh on is left out.
    {
        auto e = Fixture(207, 200, {});
        TThresholdSettingsItems *masks = MasksOf(*e);
        masks->SetMaxItemCount(12);
        masks->UnLockAddingNewItem();
        for (int m = masks->Count(); m < 12; ++m)
            masks->AddNewItem(100 + m, true, QStringLiteral("extra"), 2);
        ASSERT_EQ(masks->Count(), 12);
        for (int m = 0; m < 12; ++m) {
            TThresholdSettingsItem *mask = masks->GetItem(m);
            mask->SetDistValue(1.2 + 0.6 * m);
            mask->SetDistWidthValue(0.2);
            mask->SetADCValue(uint16_t(3600 - 10 * m));
            mask->SetEnabled(true);
            mask->SetValueOkValid(true);
            mask->SetModified(true);
        }
        e->CalcThresholdMaps();
        const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
        EXPECT_NE(map->GetItemByGroupIDAndTypeID(120010, 904), nullptr);
        EXPECT_EQ(map->GetItemByGroupIDAndTypeID(120011, 904), nullptr);
    }
    // Equal main distances and NaN distances: no division reaches a point; levels fall
    // back to the first item's.
    {
        // The start and mid points both at 1.0 m, a mask between them.
        auto e = Fixture(207, 200, {{1.0, 0.5, 3500}, {2.5, 0.5, 3500}});
        MainOf(*e)->GetItem(1)->SetDistValue(1.0);
        e->CalcThresholdMaps();
        const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
        for (int32_t i = 0; i < map->Count(); ++i)
            EXPECT_TRUE(std::isfinite(map->GetItem(i)->AmplValue())) << i;
    }
    {
        auto e = Fixture(207, 150, TwoMasks);
        MainOf(*e)->GetItem(2)->SetDistValue(NAN);
        MasksOf(*e)->GetItem(1)->SetDistValue(NAN);
        MainOf(*e)->GetItem(1)->SetDistValue(NAN);
        e->CalcThresholdMaps();
        const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
        for (int32_t i = 0; i < map->Count(); ++i)
            EXPECT_FALSE(std::isnan(map->GetItem(i)->AmplValue())) << i;
    }
}

TEST(ThresholdMapComputation, TheStorageSignalAndTheEchoReadEndRecompute)
{
    auto e = Fixture(208, 200, TwoMasks);
    e->EchoInfoStorageHolder()->StartReCalcThresholdMaps();
    EXPECT_GT(e->EchoInfoStorageHolder()->ThresholdMap()->Count(), 0);
    e->EchoInfoStorageHolder()->ThresholdMap()->DelAllItems();
    // Without a selected peak the echo read's end also forgets the measured distance.
    e->EchoInfoStorageHolder()->SetMDistValueValid(true);
    e->FinishEchoListAndMapsRead();
    EXPECT_GT(e->EchoInfoStorageHolder()->ThresholdMap()->Count(), 0);
    EXPECT_FALSE(e->EchoInfoStorageHolder()->MDistValueValid());
}

// --- the T400 and GL900 members ---

using TGL900Member = echoenginetest::TAsGL900<THART_OstKx700Pro>;

// One mask on the start-mid line, drawn by a member whose inhibit level is aLevel.
std::vector<TExpected> OneMaskTypicalMap(double aLevel)
{
    const double j0 = 3000 - 1000.0 / 3 * 1.25, s0 = 3000 - 1000.0 / 3 * 1.75;
    return {
        {600, Main, 0.0, aLevel, uint16_t(aLevel), false},
        {601, Main, 1.0, aLevel, uint16_t(aLevel), false},
        {700, Main, 1.0, 3000, 3000, true, TRange{0, 4.0}, TRange{0, aLevel}},
        {900, Mask0, 2.25, j0, 2583, false},
        {903, Mask0, 2.25, 3500, 3500, true, TRange{1.0, 2.5}, TRange{0, 0}},
        {904, Mask0, 2.5, 3500, 3500, true, TRange{1.25, 9.7}, TRange{j0, aLevel}},
        {905, Mask0, 2.75, 3500, 3500, true, TRange{2.5, 4.0}, TRange{0, 0}},
        {908, Mask0, 2.75, s0, 2416, true, TRange{0, 0}, TRange{0, 0}},
        {909, Mask0, 2.75, s0, 2416, false},
        {701, Main, 4.0, 2000, 2000, true, TRange{1.0, 8.0}, TRange{0, aLevel}},
        {702, Main, 8.0, 1500, 1500, true, TRange{4.0, 9.95}, TRange{0, aLevel}},
        {1000, Main, 8.0, aLevel, uint16_t(aLevel), false},
        {1001, Main, 1.05 * 199 * Step, aLevel, uint16_t(aLevel), false},
    };
}

TEST(ThresholdMapComputation, TheT400DrawsTheTypicalMapAtOnePointOneTimesItsLargestAD)
{
    // The main items raise the largest AD value to 3000: the inhibit level is 3300.
    auto e = Fixture<THART_OstT400>(0, 200, {{2.5, 0.5, 3500}});
    e->CalcThresholdMaps();
    ExpectMap(e->EchoInfoStorageHolder()->ThresholdMap(), OneMaskTypicalMap(3300));
    EXPECT_EQ(e->MaxPossibleThreholdADValue(), 3000);
}

TEST(ThresholdMapComputation, TheT400InhibitLevelIs4095UntilAnADWasSeenAnd4504ForFullScale)
{
    auto e = Fixture<THART_OstT400>(0, 200, {});
    for (int k = 0; k < 3; ++k)
        MainOf(*e)->GetItem(k)->SetEnabled(false);
    e->CalcThresholdMaps();
    ExpectMap(e->EchoInfoStorageHolder()->ThresholdMap(), {{600, Main, 0.0, 4095, 4095, false}});
    EXPECT_EQ(e->MaxPossibleThreholdADValue(), -1);

    // The end of an echo read takes the largest sample.
    e->EchoInfoStorageHolder()->EchoMap(0)->GetItem(50)->SetADValue(4095);
    e->FinishEchoListAndMapsRead();
    EXPECT_EQ(e->MaxPossibleThreholdADValue(), 4095);
    ExpectMap(e->EchoInfoStorageHolder()->ThresholdMap(), {{600, Main, 0.0, 4504, 4504, false}});
}

TEST(ThresholdMapComputation, TheT400RechecksTheValidityOfModifiedItems)
{
    // The mid point's ADC value lies above its limit once rechecked.
    auto t400 = Fixture<THART_OstT400>(0, 200, {});
    auto kx = Fixture(208, 200, {});
    for (THART_OstEchoTransmitter *e : {static_cast<THART_OstEchoTransmitter *>(t400.get()),
                                        static_cast<THART_OstEchoTransmitter *>(kx.get())}) {
        TThLimits<uint16_t> limits;
        limits.Max = 1000;
        limits.MaxCheckOn = true;
        MainOf(*e)->GetItem(1)->SetADCLimits(limits);
        MainOf(*e)->GetItem(1)->SetValueOkValid(true);
        e->CalcThresholdMaps();
    }
    EXPECT_FALSE(MainOf(*t400)->GetItem(1)->GetValueOkValid());
    EXPECT_TRUE(MainOf(*kx)->GetItem(1)->GetValueOkValid());
}

TEST(ThresholdMapComputation, TheGL900DrawsAtFullScaleAndLiftsTheInterfaceMapByItsOffset)
{
    auto e = Fixture<TGL900Member>(0, 200, {{2.5, 0.5, 3500}});
    e->CalcThresholdMaps();
    ExpectMap(e->EchoInfoStorageHolder()->ThresholdMap(), OneMaskTypicalMap(4095));
    EXPECT_EQ(e->EchoInfoStorageHolder()->InterfaceThresholdMap()->Count(), 0); // P00 0: no interface mode

    // P35 700.9 at gain 1.5: offset 1050; a point that would pass 4095 keeps its level.
    TEchoMapInfoParamItems *info = e->EchoInfoStorageHolder()->EchoInfoParameters();
    for (int32_t number : {35, 4000, 4001})
        info->AddNew(number, pdst_NotSegmented, true, nullptr, QString(), 1, 0xC0FF);
    info->FindItemByParamNumberID(35)->SetValue(700.9);
    TThresholdCurveDescriptorSettings *d = e->ThresholdCurveDescriptorSettings();
    d->SetGain(0);
    d->UserSettingsSet()->SetGainMultiplier(0, 1.5);
    e->SetParam(0, 2);
    e->CalcThresholdMaps();
    EXPECT_EQ(e->InterfaceThresholdOffset(), 1050);
    EXPECT_DOUBLE_EQ(info->FindItemByParamNumberID(4001)->Value(), 1.5);
    EXPECT_DOUBLE_EQ(info->FindItemByParamNumberID(4000)->Value(), 1050);
    const TThresholdMapItems *th = e->EchoInfoStorageHolder()->ThresholdMap();
    TThresholdMapItems *face = e->EchoInfoStorageHolder()->InterfaceThresholdMap();
    ASSERT_EQ(face->Count(), th->Count());
    for (int32_t i = 0; i < th->Count(); ++i) {
        const TThresholdMapItem *p = th->GetItem(i);
        TThresholdMapItem *q = face->GetItem(i);
        SCOPED_TRACE(p->TypeID());
        EXPECT_EQ(q->TypeID(), p->TypeID());
        EXPECT_EQ(q->GroupID(), p->GroupID());
        EXPECT_EQ(q->DistValue(), p->DistValue());
        EXPECT_EQ(q->ADValue(), p->ADValue() + 1050 <= 4095 ? p->ADValue() + 1050 : p->ADValue());
        EXPECT_EQ(q->AmplValue(), p->AmplValue() + 1050 <= 4095 ? p->AmplValue() + 1050 : p->AmplValue());
        EXPECT_FALSE(q->EditableThisPoint());
        EXPECT_TRUE(q->Locked());
    }
    EXPECT_EQ(face->GetItem(0)->AmplValue(), 4095); // 600 stays
    EXPECT_EQ(face->GetItem(2)->ADValue(), 4050);   // 700 lifted
    EXPECT_FALSE(face->RefreshFlag());
}

TEST(ThresholdMapComputation, AnEmptyMainListWithMasksDrawsNoPointThatNeedsIt)
{
    const auto run = [](auto e) {
        MainOf(*e)->Clear();
        e->CalcThresholdMaps();
        const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
        // Only the start inhibit, at full scale: no main item gives its level.
        ASSERT_GE(map->Count(), 1);
        EXPECT_EQ(map->GetItem(0)->TypeID(), 600);
        EXPECT_EQ(map->GetItem(0)->AmplValue(), 4095);
        for (int32_t i = 0; i < map->Count(); ++i)
            EXPECT_TRUE(std::isfinite(map->GetItem(i)->AmplValue())) << i;
        EXPECT_EQ(map->GetItemByGroupIDAndTypeID(Main, 1001), nullptr);
    };
    {
        SCOPED_TRACE("Kx700Pro firmware 2.08");
        run(Fixture(208, 200, TwoMasks));
    }
    {
        SCOPED_TRACE("T400");
        run(Fixture<THART_OstT400>(0, 200, TwoMasks));
    }
    {
        SCOPED_TRACE("GL900");
        run(Fixture<TGL900Member>(0, 200, TwoMasks));
    }
}

TEST(ThresholdMapComputation, TheGL900InterfaceModeIsTheFourthDigitOfP00)
{
    std::unique_ptr<TGL900Member> e(NewObject<TGL900Member>(nullptr));
    const struct
    {
        double P00;
        bool Interface;
    } cases[] = {{20, false}, {1234, false}, {2, true}, {1232, true}, {1.6, true}, {NAN, false}};
    for (const auto &c : cases) {
        e->SetParam(0, c.P00);
        EXPECT_EQ(e->IsInterfaceModeByP00(), c.Interface) << c.P00;
    }
}


// ---- the mask conditions, without the inhibit zone

// Which of a mask's points (and the main curve's cut) the map holds.
struct TPresence
{
    int32_t Group;
    int32_t Type;
    bool Present;
};

void ExpectPresence(const TThresholdMapItems *aMap, const std::vector<TPresence> &aRows)
{
    for (const TPresence &r : aRows)
        EXPECT_EQ(aMap->GetItemByGroupIDAndTypeID(r.Group, r.Type) != nullptr, r.Present)
            << "group " << r.Group << " type " << r.Type;
}

TEST(ThresholdMapComputation, AMaskBelowTheRisingMainCurveClosesItsOutline)
{
    // The end point raised to 3000: the mid-end line rises, y = 2000 + 250 (x - 4).
    // Mask A at 6.0 m (5.5..6.5, 2200) lies above the mid point's 2000 but below the
    // end point's 3000, so it closes its outline from its right foot back to its left
    // top; the narrow mask B at 6.05 m (5.95..6.15, 2250) stands above A's top but
    // under that closing edge: its top points are inside A and go.
    auto e = Fixture(208, 200, {{6.0, 1.0, 2200}, {6.05, 0.2, 2250}}, false);
    MainOf(*e)->GetItem(2)->SetADCValue(3000);
    e->CalcThresholdMaps();
    const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
    ExpectPresence(map, {{Mask0, 900, true},  {Mask0, 903, true},  {Mask0, 904, true},  {Mask0, 905, true},
                         {Mask0, 908, true},  {Mask0, 909, true},  {Mask1, 900, true},  {Mask1, 903, false},
                         {Mask1, 904, false}, {Mask1, 905, false}, {Mask1, 908, true},  {Mask1, 909, true}});
    const TThresholdMapItem *foot = map->GetItemByGroupIDAndTypeID(Mask0, 908);
    ASSERT_NE(foot, nullptr);
    EXPECT_NEAR(foot->AmplValue(), 2625, 1e-6);
}

TEST(ThresholdMapComputation, AMaskEndingOnTheCutOfTheMainCurveHidesTheCutAndItsFeet)
{
    // 70 samples: the last at 3.45 m, before the mid point (4.0 m), so the main curve is
    // cut there by an 800 point standing for the mid point.
    const struct
    {
        const char *Name;
        std::vector<TMask> Masks;
        bool CutShown, FeetShown;
    } cases[] = {
        {"no mask", {}, true, false},
        {"a mask ending one sample before the cut", {{3.15, 0.5, 3500}}, true, true},
        {"a mask ending on the cut", {{3.2, 0.5, 3500}}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Fixture(208, 70, c.Masks, false);
        e->CalcThresholdMaps();
        const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
        const bool mask = !c.Masks.empty();
        ExpectPresence(map, {{Main, 700, true},
                             {Main, 800, c.CutShown},
                             {Mask0, 903, mask},
                             {Mask0, 904, mask},
                             {Mask0, 905, mask},
                             {Mask0, 908, c.FeetShown},
                             {Mask0, 909, c.FeetShown}});
        if (c.CutShown) {
            const TThresholdMapItem *cut = map->GetItemByGroupIDAndTypeID(Main, 800);
            ASSERT_NE(cut, nullptr);
            EXPECT_NEAR(cut->DistValue(), 69 * Step, 1e-9);
            EXPECT_NEAR(cut->AmplValue(), 3000 - 1000.0 / 3 * (69 * Step - 1), 1e-6);
        }
    }
}

TEST(ThresholdMapComputation, AMaskWhoseRightEdgeLiesBeyondTheMapHidesItsRightSide)
{
    // The end point at 12 m, beyond the last sample (9.95 m): the mid-end line is
    // y = 2000 - 62.5 (x - 4). The mask at 9.8 m reaches from 9.55 m to a mirrored
    // right edge at 10.05 m.
    auto e = Fixture(208, 200, {{9.8, 0.5, 3500}}, false);
    MainOf(*e)->GetItem(2)->SetDistValue(12.0);
    e->CalcThresholdMaps();
    const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
    ExpectPresence(map, {{Mask0, 900, true},
                         {Mask0, 903, true},
                         {Mask0, 904, true},
                         {Mask0, 905, false},
                         {Mask0, 908, false},
                         {Mask0, 909, false},
                         {Main, 702, true}});
    EXPECT_TRUE(MasksOf(*e)->GetItem(0)->Enabled());
    const TThresholdMapItem *foot = map->GetItemByGroupIDAndTypeID(Mask0, 900);
    ASSERT_NE(foot, nullptr);
    EXPECT_NEAR(foot->AmplValue(), 2000 - 62.5 * 5.55, 1e-6);
    const TThresholdMapItem *centre = map->GetItemByGroupIDAndTypeID(Mask0, 904);
    ASSERT_NE(centre, nullptr);
    EXPECT_NEAR(centre->YAxisMovableMinValue(), 2000 - 62.5 * 5.55, 1e-6);
}

TEST(ThresholdMapComputation, TheMiddlePointsFloorIsZeroWithoutAMainSegmentUnderTheMask)
{
    // The mask at 9.0 m lies beyond the end point (8.0 m): no main segment under it, so
    // its middle point may go down to 0, whatever masks before it stand on.
    const struct
    {
        const char *Name;
        std::vector<TMask> Masks;
        int Disabled; // index of a mask switched off before the computation, or -1
    } cases[] = {
        {"alone", {{9.0, 0.5, 3500}}, -1},
        {"after a mask on the start-mid line", {{2.5, 0.5, 3500}, {9.0, 0.5, 3500}}, -1},
        {"after a switched-off mask on the mid-end line", {{6.0, 1.0, 1600}, {9.0, 0.5, 3500}}, 0},
        {"after both", {{2.5, 0.5, 3500}, {6.0, 1.0, 1600}, {9.0, 0.5, 3500}}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Fixture(208, 200, c.Masks, false);
        if (c.Disabled >= 0)
            MasksOf(*e)->GetItem(c.Disabled)->SetEnabled(false);
        e->CalcThresholdMaps();
        const TThresholdMapItems *map = e->EchoInfoStorageHolder()->ThresholdMap();
        const TThresholdMapItem *beyond = nullptr;
        for (int32_t i = 0; i < map->Count(); ++i)
            if (map->GetItem(i)->TypeID() == 904 && std::abs(map->GetItem(i)->DistValue() - 9.0) < 1e-9)
                beyond = map->GetItem(i);
        ASSERT_NE(beyond, nullptr);
        EXPECT_TRUE(beyond->YAxisCheckOn());
        EXPECT_EQ(beyond->YAxisMovableMinValue(), 0.0);
        EXPECT_EQ(beyond->YAxisMovableMaxValue(), 4095.0);
        // A mask on a segment keeps the main curve under its left edge as its floor.
        if (c.Masks.front().Distance == 2.5) {
            const TThresholdMapItem *first = map->GetItemByGroupIDAndTypeID(Mask0, 904);
            ASSERT_NE(first, nullptr);
            EXPECT_NEAR(first->YAxisMovableMinValue(), 3000 - 1000.0 / 3 * 1.25, 1e-6);
        }
    }
}

// Loading a threshold settings file recomputes the curve, which sorts the masks (three of
// them unused here, alike for the sort): saved again, the file is the one that was
// loaded, but for its creation time and checksum.
TEST(ThresholdMapComputation, AThresholdFileLoadedAndSavedAgainIsTheSameFile)
{
    auto e = Fixture(208, 200, {{2.5, 0.5, 3500}});
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    // As after a device read: the set read, the curve computed.
    e->ThresholdCurveDescriptorSettings()->SetValid(true);
    e->ThresholdCurveDescriptorSettings()->UserSettingsSet()->SetValid(true);
    storage->StartReCalcThresholdMaps();
    const auto withoutTimeAndChecksum = [](const QString &aPath) {
        QFile file(aPath);
        file.open(QIODevice::ReadOnly);
        static const QRegularExpression creation(QStringLiteral("<Creation [^>]*>"));
        static const QRegularExpression crc(QStringLiteral("<CRC>[^<]*</CRC>"));
        return QString::fromUtf8(file.readAll()).replace(creation, QString()).replace(crc, QString());
    };
    QTemporaryDir dir;
    QStringList saved;
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.ths").arg(i));
        ASSERT_EQ(storage->SaveToFileOnlyUserThresholdDescriptorSettings(path, false, false), 1);
        ASSERT_EQ(storage->LoadOnlyThresholdDescriptorSettingsValuesFromFile(path, true), 1);
        saved << withoutTimeAndChecksum(path);
    }
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_EQ(saved[2], saved[0]);
}

} // namespace thresholdmaptest

// The echo value conversions of the echo transmitter layer's T400 and GL900 members:
// sample index and distance by the sweep scale (info items 2026..2029), the T400's dB
// to AD and its echo list rule.

#include "EchoEngineTestUtil.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstKx700Pro.h"
#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"

#include <cmath>

// Named: the unity build puts this file beside the other tests' helpers.
namespace echoconversionstest {

using TGL900Member = echoenginetest::TAsGL900<THART_OstKx700Pro>;
using echoenginetest::SetInfo;

// P2026 4, P2027 0.5, P2028 present, P2029 1, map 0 valid in metres.
template <class TEngine> std::unique_ptr<TEngine> Scaled(bool aWith2028 = true)
{
    std::unique_ptr<TEngine> e(NewObject<TEngine>(nullptr));
    TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
    map->SetOneSampleDistanceValue(0.5);
    map->SetOneSampleDistanceValueUnitCode(45);
    map->SetOneSampleDistValid(true);
    SetInfo(*e, 2026, 4);
    SetInfo(*e, 2027, 0.5);
    if (aWith2028)
        SetInfo(*e, 2028, 0);
    SetInfo(*e, 2029, 1);
    return e;
}

template <class TEngine> void ExpectSweepScale()
{
    constexpr uint8_t Metre = 45;
    auto e = Scaled<TEngine>();
    EXPECT_DOUBLE_EQ(e->SampleIndexToDistance(10, Metre), 4.0);
    EXPECT_EQ(e->DistanceToSampleIndex(Metre, 4.0), 10);
    EXPECT_DOUBLE_EQ(e->CalcEchoMapSampleDistance(10, 0, Metre, 1.0), 4.0);
    EXPECT_EQ(e->DistanceToSampleIndex(Metre, 45, 4.0, 1.0), 10);
    EXPECT_EQ(e->WidthToSampleCount(Metre, 0.95), 1); // 1.9 samples
    // Halves to even: (d - 1) / 0.5 + 4 = 10.5 and 11.5.
    EXPECT_EQ(e->DistanceToSampleIndex(Metre, 4.25), 10);
    EXPECT_EQ(e->DistanceToSampleIndex(Metre, 4.75), 12);
    // The zero-distance sample shifts indexes, not distances.
    e->EchoInfoStorageHolder()->EchoMap(0)->SetIndexOfSampleAtZeroDistance(6);
    EXPECT_DOUBLE_EQ(e->SampleIndexToDistance(10, Metre), 2.0);
    EXPECT_EQ(e->DistanceToSampleIndex(Metre, 2.0), 6);
    // Without 2028 (the T400 always has the item), or with no distance per sample:
    // unconverted, -1.
    auto n = Scaled<TEngine>(false);
    if (!n->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(2028)) {
        EXPECT_EQ(n->SampleIndexToDistance(10, Metre), 10);
        EXPECT_EQ(n->DistanceToSampleIndex(Metre, 4.0), -1);
    }
    auto z = Scaled<TEngine>();
    SetInfo(*z, 2027, 0);
    EXPECT_EQ(z->DistanceToSampleIndex(Metre, 4.0), -1);
    SetInfo(*z, 2027, NAN);
    EXPECT_EQ(z->DistanceToSampleIndex(Metre, 4.0), -1);
}

TEST(EchoConversions, TheT400AndGL900PlaceSamplesByTheSweepScale)
{
    {
        SCOPED_TRACE("T400");
        ExpectSweepScale<THART_OstT400>();
    }
    {
        SCOPED_TRACE("GL900");
        ExpectSweepScale<TGL900Member>();
    }
}

TEST(EchoConversions, TheScaleIsReadOnlyWhileItIsNotKnown)
{
    auto e = Scaled<TGL900Member>();
    EXPECT_EQ(e->SkipIfOneSampleDistValidControl(), hartbatch::bcSkipNext);
    e->EchoInfoStorageHolder()->EchoMap(0)->SetOneSampleDistValid(false);
    EXPECT_EQ(e->SkipIfOneSampleDistValidControl(), hartbatch::bcNext);
}

TEST(EchoConversions, TheT400DecibelsToAD)
{
    std::unique_ptr<THART_OstT400> e(NewObject<THART_OstT400>(nullptr));
    const struct
    {
        double DB;
        uint16_t AD;
    } cases[] = {{0, 125}, {20, 1250}, {30, 3953}, {30.31, 4096}, {200, 65535}, {NAN, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(e->AmplDBToADValue(c.DB), c.AD) << c.DB;
}

TEST(EchoConversions, TheT400EchoListKeepsTheADOfItsDecibels)
{
    std::unique_ptr<THART_OstT400> e(NewObject<THART_OstT400>(nullptr));
    TEchoListItems *list = e->EchoInfoStorageHolder()->EchoList();
    list->SetTableSize(1);
    TEchoListItem *echo = list->GetItem(0);
    echo->SetAmplValue(20);
    echo->SetAmplADValue(7);
    EXPECT_TRUE(e->ReCalcEchoListAmplADValues(true));
    EXPECT_EQ(echo->AmplADValue(), 7); // the map pass changes nothing
    EXPECT_TRUE(e->ReCalcEchoListAmplADValues(false));
    EXPECT_EQ(echo->AmplADValue(), 1250);
}


// The sweep scale in the map's own unit, distances asked and given in the user's.
template <class TEngine> void ExpectUserUnits()
{
    constexpr uint8_t Foot = 44, Metre = 45, Centimetre = 48;
    const struct
    {
        const char *Name;
        uint8_t MapUnit;
        double PerSample, DistanceOffset;
        uint8_t UserUnit;
        double Distance; // of sample 10, in the user's unit
    } cases[] = {
        {"map in metres, user in feet", Metre, 0.5, 1, Foot, 4.0 / 0.3048},
        {"map in metres, user in centimetres", Metre, 0.5, 1, Centimetre, 400},
        {"map in centimetres, user in metres", Centimetre, 50, 100, Metre, 4.0},
        {"map in centimetres, user in feet", Centimetre, 50, 100, Foot, 4.0 / 0.3048},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Scaled<TEngine>();
        e->EchoInfoStorageHolder()->EchoMap(0)->SetOneSampleDistanceValueUnitCode(c.MapUnit);
        SetInfo(*e, 2027, c.PerSample);
        SetInfo(*e, 2029, c.DistanceOffset);
        // (10 - 4) samples at the distance per sample, plus the offset: 4 m.
        EXPECT_NEAR(e->SampleIndexToDistance(10, c.UserUnit), c.Distance, 1e-9);
        EXPECT_NEAR(e->CalcEchoMapSampleDistance(10, 0, c.UserUnit, 1.0), c.Distance, 1e-9);
        EXPECT_EQ(e->DistanceToSampleIndex(c.UserUnit, c.Distance), 10);
        EXPECT_EQ(e->DistanceToSampleIndex(c.UserUnit, c.MapUnit, c.Distance, 1.0), 10);
    }
}

TEST(EchoConversions, TheT400AndGL900ConvertDistancesToAndFromTheUsersUnit)
{
    {
        SCOPED_TRACE("T400");
        ExpectUserUnits<THART_OstT400>();
    }
    {
        SCOPED_TRACE("GL900");
        ExpectUserUnits<TGL900Member>();
    }
}

} // namespace echoconversionstest

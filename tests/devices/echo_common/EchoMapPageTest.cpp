// Echo map 0 pages of the echo transmitter layer, through command 144: the Kx700Pro
// member (the page count, the 12-bit samples in dB, the distances and the rule that a
// page which does not continue the map adds nothing), the T400 member's multiplier and
// the GL900 member's sign flag.

#include "EchoEngineTestUtil.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "EchoValueConversions.h"
#include "HARTOstKx700Pro.h"
#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"

#include <cmath>
#include <optional>

// Named: the unity build puts this file beside the other tests' helpers.
namespace echomappagetest {

using namespace hartenginetest;

// An engine of the layer answering as its GL900 member.
using TGL900MemberEngine = echoenginetest::TAsGL900<THART_OstKx700Pro>;
using echoenginetest::SetInfo;

template <class TEngine = THART_OstKx700Pro> std::unique_ptr<TEngine> Engine()
{
    auto e = echoenginetest::MakeEngine<TEngine>(TDevice{true, 3, 0x000303, 0x97, 0x970D, 2, 7});
    e->EchoInfoStorageHolder()->EchoList()->SetDistUnitCode(45);
    return e;
}

// A page of a map of aTotal samples: 40 groups of the three bytes given.
QByteArray Page(uint8_t aPage, uint16_t aTotal, QByteArray aGroup = QByteArray::fromHex("341256"))
{
    QByteArray out = QByteArray(4, '\0') + char(4) + char(aPage) + char(aTotal >> 8) + char(aTotal & 0xFF);
    for (int j = 0; j < 40; ++j)
        out += aGroup;
    return out;
}

TComError ReadPage(THART_OstEchoTransmitter &e, uint8_t aPage, uint16_t aTotal,
                   QByteArray aGroup = QByteArray::fromHex("341256"))
{
    EXPECT_TRUE(e.ReadTableByPageCmd144(4, aPage));
    e.FCmdTransmitted = 144;
    return ReplyLong(e, 144, Page(aPage, aTotal, aGroup));
}

TEST(EchoMapPages, AThousandSamplesComeInThirteenPages)
{
    auto e = Engine();
    const TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
    ASSERT_EQ(ReadPage(*e, 0, 1000), cerr_OK);
    EXPECT_EQ(e->PossibleTablePageCount(), 13);
    EXPECT_EQ(map->Count(), 80);
    for (uint8_t page = 1; page < 12; ++page)
        ASSERT_EQ(ReadPage(*e, page, 1000), cerr_OK);
    EXPECT_EQ(map->Count(), 960);
    ASSERT_EQ(ReadPage(*e, 12, 1000), cerr_OK);
    EXPECT_EQ(map->Count(), 1000); // the last page adds 40
    const struct
    {
        uint16_t Total;
        int32_t Pages;
    } counts[] = {{80, 1}, {81, 2}, {200, 3}, {0, 0}};
    for (const auto &c : counts) {
        ASSERT_EQ(ReadPage(*e, 0, c.Total), cerr_OK);
        EXPECT_EQ(e->PossibleTablePageCount(), c.Pages) << c.Total;
        EXPECT_EQ(map->Count(), std::min<int32_t>(c.Total, 80)) << c.Total;
    }
}

TEST(EchoMapPages, ASkippedPageShiftsNothing)
{
    auto e = Engine();
    const TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
    ASSERT_EQ(ReadPage(*e, 0, 400), cerr_OK);
    ASSERT_EQ(ReadPage(*e, 2, 400), cerr_OK);
    EXPECT_EQ(map->Count(), 80); // page 1 is missing: page 2 is not appended
    ASSERT_EQ(ReadPage(*e, 1, 400), cerr_OK);
    EXPECT_EQ(map->Count(), 160);
    ASSERT_EQ(ReadPage(*e, 1, 400), cerr_OK);
    EXPECT_EQ(map->Count(), 160); // nor is a page that came twice
    ASSERT_EQ(ReadPage(*e, 2, 400), cerr_OK);
    EXPECT_EQ(map->Count(), 240);
}

TEST(EchoMapPages, SamplesInDecibelsAtTheirDistances)
{
    auto e = Engine();
    SetInfo(*e, 67, 100.7);
    SetInfo(*e, 68, 3000.2);
    TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
    map->SetIndexOfSampleAtZeroDistance(5);
    // Without a valid one-sample distance: the index, not valid.
    ASSERT_EQ(ReadPage(*e, 0, 80), cerr_OK);
    EXPECT_EQ(map->IndexOfSampleAtZeroDistance(), -1);
    ASSERT_EQ(map->Count(), 80);
    EXPECT_EQ(map->GetItem(0)->ADValue(), 0x234);
    EXPECT_EQ(map->GetItem(1)->ADValue(), 0x156);
    EXPECT_DOUBLE_EQ(map->GetItem(1)->AmplValue(), NormValueToDBByTable(0x156, 100, 3000, 2));
    EXPECT_EQ(map->GetItem(7)->DistValue(), 7);
    EXPECT_FALSE(map->GetItem(7)->DistValueValid());
    EXPECT_EQ(map->AmplUnitCode(), 244);
    EXPECT_EQ(map->DistUnitCode(), 45);

    // With one: the engine's sample distances, valid.
    map->SetOneSampleDistanceValue(0.05);
    map->SetOneSampleDistanceValueUnitCode(45);
    map->SetOneSampleDistValid(true);
    ASSERT_EQ(ReadPage(*e, 0, 80), cerr_OK);
    EXPECT_DOUBLE_EQ(map->GetItem(7)->DistValue(), e->SampleIndexToDistance(7, 45));
    EXPECT_DOUBLE_EQ(map->GetItem(7)->DistValue(), 7 * 0.05);
    EXPECT_TRUE(map->GetItem(7)->DistValueValid());

    // Without both bounds, 0 and 0.
    auto n = Engine();
    SetInfo(*n, 67, 100.7);
    ASSERT_EQ(ReadPage(*n, 0, 80), cerr_OK);
    EXPECT_DOUBLE_EQ(n->EchoInfoStorageHolder()->EchoMap(0)->GetItem(0)->AmplValue(),
                     NormValueToDBByTable(0x234, 0, 0, 2));
}

TEST(EchoMapPages, AShortPageIsRefused)
{
    auto e = Engine();
    const TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
    ASSERT_EQ(ReadPage(*e, 0, 80), cerr_OK);
    ASSERT_TRUE(e->ReadTableByPageCmd144(4, 0));
    e->FCmdTransmitted = 144;
    EXPECT_EQ(ReplyLong(*e, 144, Page(0, 160).left(127)), cerr_UNKOWNCMD);
    EXPECT_EQ(map->Count(), 80);
}

TEST(EchoMapPages, TheT400MultipliesBySomeOfP2030)
{
    const struct
    {
        const char *Name;
        std::optional<double> P2030;
        uint16_t Expected;
    } cases[] = {
        {"4.7 gives 4", 4.7, 4 * 0x234}, {"1.9 gives 1", 1.9, 0x234},   {"missing", std::nullopt, 0x234},
        {"NaN", NAN, 0x234},             {"modulo 256", 258.0, 2 * 0x234},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine<THART_OstT400>();
        if (c.P2030)
            SetInfo(*e, 2030, *c.P2030);
        ASSERT_EQ(ReadPage(*e, 0, 200), cerr_OK);
        const TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
        EXPECT_EQ(e->PossibleTablePageCount(), 3);
        ASSERT_EQ(map->Count(), 80);
        EXPECT_EQ(map->GetItem(0)->ADValue(), c.Expected);
        EXPECT_EQ(map->GetItem(0)->AmplValue(), 0);
        EXPECT_EQ(e->MaxPossibleThreholdADValue(), -1);
    }
    // Page 2 of 200 adds samples 160..199.
    auto e = Engine<THART_OstT400>();
    for (uint8_t page = 0; page < 3; ++page)
        ASSERT_EQ(ReadPage(*e, page, 200), cerr_OK);
    EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(0)->Count(), 200);
}

TEST(EchoMapPages, TheGL900KeepsTheSignBit)
{
    auto e = Engine<TGL900MemberEngine>();
    // 01 88 00: 0x801 then 0x800.
    ASSERT_EQ(ReadPage(*e, 0, 80, QByteArray::fromHex("018800")), cerr_OK);
    const TEchoMapItems *map = e->EchoInfoStorageHolder()->EchoMap(0);
    ASSERT_EQ(map->Count(), 80);
    EXPECT_EQ(map->GetItem(0)->ADValue(), 0x800);
    EXPECT_TRUE(map->GetItem(0)->Negativ());
    EXPECT_EQ(map->GetItem(1)->ADValue(), 0x800);
    EXPECT_FALSE(map->GetItem(1)->Negativ());
    EXPECT_EQ(map->GetItem(1)->AmplValue(), 0);
    // 34 12 AB: 0x234, and 0x1AB with its sign bit.
    ASSERT_EQ(ReadPage(*e, 0, 80, QByteArray::fromHex("3412ab")), cerr_OK);
    EXPECT_EQ(map->GetItem(0)->ADValue(), 0x234);
    EXPECT_EQ(map->GetItem(1)->ADValue(), 0x1AA);
    EXPECT_TRUE(map->GetItem(1)->Negativ());
}

} // namespace echomappagetest

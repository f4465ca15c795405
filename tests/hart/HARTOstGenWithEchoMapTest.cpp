// The older echo map pair engine: its replies, its batch in-process, and the echo
// transfer of both echo engines against the simulator over a pseudo-terminal.

#include "HartPageTableTestUtil.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstGenWithEchoMap.h"

#include <gtest/gtest.h>

using namespace hartenginetest;
using namespace hartpagetest;
using hartosttest::TOstInProcessDevice;

namespace {

// Simulated device with the parameters the map needs and aPairs echoes. Distance and amplitude
// differ for each pair, so a mixed up record is noticed: the third gets 1.25 * 3 = 3.75 and 10 + 2
// = 12.
THartSimDevice EchoMapSimDevice(int aPairs)
{
    THartSimDevice d = hartosttest::OstSimDevice({{4, 12.5}, {5, 0.3}, {6, 0.2}, {10, 1}, {11, 11}, {70, 2}, {71, 3},
                                                  {72, 4}, {73, 5}, {74, 6}, {75, 7}, {29, 9}});
    // Parameter 11 keeps another unit, which lets the test tell which of the two is taken.
    d.Maker->Parameters[10].Unit = 44;
    for (int i = 0; i < aPairs; ++i)
        d.Maker->Echo.Echoes.push_back({1.25f * float(i + 1), 10.0f + float(i)});
    return d;
}

// The page-table family engine; the families read the extended device variables.
class TEchoSimEngine : public TPageTableTestEngine
{
public:
    using TPageTableTestEngine::TPageTableTestEngine;

protected:
    // Accepts a reply of four or more data bytes without decoding it.
    bool Process_RdDevVarExtCmd141() override { return ReplyDataCount() >= 4; }
};

} // namespace

TEST(HARTOstGenWithEchoMap, ThreePairsThenTheParameters)
{
    TOstInProcessDevice device(EchoMapSimDevice(3));
    auto e = hartosttest::OstEngine<THART_OstGenWithEchoMap>();
    EchoMapHolder::TEchoMapHolder *map = e->EchoMap();
    bool clearedAfterLast = false;
    int records = 0;
    e->PrepareEchomapReadBatch();
    // Drops whatever was recorded before the walk, so the list compared below belongs to the batch
    // alone.
    device.Requests.clear();
    const TWalkResult r = WalkBatch(*e, [&](THART_Generic &x) {
        const TComError c = device(x);
        // The flag is looked at right after the fourth map reply. Checked after the walk, it could
        // have been cleared by the parameter reads that follow.
        if (x.FCmdReceived == 136 && ++records == 4)
            clearedAfterLast = !map->RefreshFlag();
        return c;
    });
    EXPECT_FALSE(r.EndedByError());
    // Three pairs take four map requests, records 0 to 3, since record 0 comes before the pairs.
    // GetItem counts from 0, so GetItem(2) is the pair of record 3.
    const QStringList expected = {"136", "136", "136", "136", "131/4", "131/5", "131/6", "131/10", "131/11",
                                  "131/70", "131/71", "131/72", "131/73", "131/74", "131/75"};
    EXPECT_EQ(PageSent(device.Requests), expected);
    QStringList records136;
    for (const THARTFrame &f : device.Requests)
        if (f.Command == 136)
            records136 << QString::number(uint8_t(f.Data[0]));
    EXPECT_EQ(records136, (QStringList{"0", "1", "2", "3"}));
    EXPECT_TRUE(clearedAfterLast);
    ASSERT_EQ(map->GetTableSize(), 3);
    EXPECT_FLOAT_EQ(map->GetItem(2)->DistValue(), 3.75f);
    EXPECT_FLOAT_EQ(map->GetItem(2)->AmplValue(), 12.0f);
    EXPECT_EQ(map->GetItem(2)->AmplUnitCode(), 244);
    EXPECT_TRUE(map->GetItem(2)->ValueValidOk());
    const EchoMapHolder::TEchoMapParametersInfos *infos = map->EchoMapParamInfos();
    EXPECT_FLOAT_EQ(infos->MaxDistance(), 12.5f);
    EXPECT_EQ(infos->DistanceUnitCode(), 45);
    EXPECT_EQ(infos->Assigned4And20mAValueUnitCode(), 45); // of parameter 11, the later
    EXPECT_EQ(infos->EchoNumber(), 2u);
    // The progress name while reading record 2 of 5.
    map->SetTableSize(5);
    // Builds the request without sending it, which is enough for the name: the table size comes
    // first and the record second, giving 05/02.
    ASSERT_TRUE(e->RdEchoMapPair(2));
    EXPECT_EQ(e->GetCommandNameStr(136), QStringLiteral("Read single data pair from Echo map (05/02)"));
}

TEST(HARTOstGenWithEchoMap, EmptyMapEndsAfterRecordZero)
{
    TOstInProcessDevice device(EchoMapSimDevice(0));
    auto e = hartosttest::OstEngine<THART_OstGenWithEchoMap>();
    e->PrepareEchomapReadBatch();
    // With no pairs, record 0 is the whole batch: neither pairs nor parameters are requested, yet
    // the refresh flag is still cleared.
    EXPECT_EQ(PageWalk(*e, device), QStringList{"136"});
    EXPECT_TRUE(e->EchoMap()->TableIsEmpty());
    EXPECT_FALSE(e->EchoMap()->RefreshFlag());
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstGenWithEchoMap"));
}

TEST(HARTOstGenWithEchoMap, ShortAndStrayReplies)
{
    auto e = hartosttest::OstEngine<THART_OstGenWithEchoMap>();
    ASSERT_TRUE(e->RdEchoMapPair(0));
    // One byte short of the 16 a pair reply needs, so it is refused and the table stays empty.
    EXPECT_EQ(ReplyLong(*e, 136, QByteArray(15, '\0')), cerr_UNKOWNCMD);
    EXPECT_EQ(e->EchoMap()->GetTableSize(), 0);
    QByteArray pair(16, '\0');
    // This byte carries the number of pairs. It is taken over even when the requested pair lies
    // outside the map, so the size goes from 0 to 2 while the items stay without valid values.
    pair[4] = 2;
    ASSERT_TRUE(e->RdEchoMapPair(7)); // a pair the map does not have
    EXPECT_EQ(ReplyLong(*e, 136, pair), cerr_OK);
    EXPECT_EQ(e->EchoMap()->GetTableSize(), 2);
    EXPECT_FALSE(e->EchoMap()->GetItem(1)->ValueValidOk());
}

// The line's fixture with the echo device and a second device beside it.
class HARTEchoTransferSim : public TSimLineTest
{
protected:
    // Both devices share one line, so the second needs its own polling address and device number
    // to be told apart.
    void Start(const THartSimDevice &d)
    {
        THartSimDevice other = hartosttest::OstSimDevice();
        other.PollingAddress = Hart7Key.Saddress;
        other.DeviceID = Hart7Key.DevID;
        StartSim(d, other);
    }
    TWalkResult Walk(THART_Generic &e) { return WalkBatch(e, Exchange()); }
};

TEST_F(HARTEchoTransferSim, EchoListByPagesAndByPairsAndTheLFMap)
{
    THartSimDevice d = PageSimDevice(120, {{68, 1000}});
    // Thirteen echoes are more than one list page holds, so paging is tested across a page
    // boundary.
    for (int i = 0; i < 13; ++i)
        d.Maker->Echo.Echoes.push_back({0.5f * float(i + 1), 3.0f * float(i)});
    // 97 is odd and 4096 a power of two, so the 170 values are all different and a shifted or
    // swapped item is caught; item 43 wraps to 4171 - 4096 = 75.
    for (int i = 0; i < 170; ++i)
        d.Maker->Echo.Maps[0].push_back(uint16_t((i * 97) % 4096));
    Start(d);
    auto e = hartosttest::OstEngine<TEchoSimEngine>();
    e->FwVersion = 120;
    TEchoInfoStorageHolder *s = e->EchoInfoStorageHolder();
    // Unchecks the existing parameters, so that 68, added and checked next, is the one read along
    // with the list.
    s->EchoInfoParameters()->DwnlUplUnCheckedAll();
    s->EchoInfoParameters()->AddNew(68, pdst_NotSegmented, true, nullptr, QStringLiteral("P68"), 1, 0xC0FF)
        ->SetUplDwnChecked(true);
    // Used after both ways of reading, which have to give the same list.
    const auto checkList = [&] {
        ASSERT_EQ(s->EchoList()->Count(), 13);
        for (int i = 0; i < 13; ++i) {
            const TEchoListItem *echo = s->EchoList()->GetItem(i);
            EXPECT_DOUBLE_EQ(echo->DistValue(), 0.5 * (i + 1));
            EXPECT_DOUBLE_EQ(echo->AmplValue(), 3.0 * i);
            EXPECT_EQ(echo->AmplADValue(), e->AmplDBToADValue(3.0 * i));
        }
    };
    e->PrepareEchoListWithParametersReadBatch();
    TWalkResult r = Walk(*e);
    EXPECT_FALSE(r.EndedByError());
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{144, 144, 144})); // list pages 0, 1 and parameter page 6
    EXPECT_DOUBLE_EQ(e->GetParam(68).Value, 1000);
    checkList();
    // Emptied so that the second check cannot pass on data from the first read.
    s->EchoList()->DelAllItems();
    e->SetUserFastTableByPageReadWriteModeEnabled(false);
    e->PrepareEchoListWithParametersReadBatch();
    r = Walk(*e);
    EXPECT_FALSE(r.EndedByError());
    // Record 0 plus one request for each of the 13 echoes.
    EXPECT_EQ(std::count(r.Sent.begin(), r.Sent.end(), uint16_t(136)), 14);
    checkList();
    EXPECT_FALSE(s->RefreshFlag());
    // This batch goes by pages although page mode was switched off above: three pages bring the
    // 170 values.
    e->PrepareLFEchoMapOnlyReadBatchWFTPg();
    r = Walk(*e);
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{144, 144, 144}));
    const TEchoMapItems *lf = s->EchoMap(0);
    ASSERT_EQ(lf->Count(), 170);
    for (int i = 0; i < 170; ++i) {
        ASSERT_EQ(lf->GetItem(i)->ADValue(), (i * 97) % 4096) << i;
    }
    EXPECT_FALSE(lf->RefreshFlag());
}

TEST_F(HARTEchoTransferSim, OlderEngineReadsAThreePairMap)
{
    Start(EchoMapSimDevice(3));
    auto e = hartosttest::OstEngine<THART_OstGenWithEchoMap>();
    e->PrepareEchomapReadBatch();
    const TWalkResult r = Walk(*e);
    EXPECT_FALSE(r.EndedByError());
    EXPECT_EQ(std::count(r.Sent.begin(), r.Sent.end(), uint16_t(136)), 4);
    // The same eleven parameters as in the in-process test: 4, 5, 6, 10, 11 and 70 to 75.
    EXPECT_EQ(std::count(r.Sent.begin(), r.Sent.end(), uint16_t(131)), 11);
    ASSERT_EQ(e->EchoMap()->GetTableSize(), 3);
    EXPECT_FLOAT_EQ(e->EchoMap()->GetItem(0)->DistValue(), 1.25f);
    EXPECT_FLOAT_EQ(e->EchoMap()->EchoMapParamInfos()->SignalNosieRatio(), 6.0f);
}

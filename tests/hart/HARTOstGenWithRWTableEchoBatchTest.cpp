// The page-table engine's echo read batches against the simulator's maker device
// answered in-process.

#include "HartPageTableTestUtil.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"

using namespace hartenginetest;
using namespace hartpagetest;
using hartosttest::TOstInProcessDevice;

namespace {

// The families read the extended device variables (141); here the reply is taken.
class TEchoBatchEngine : public TPageTableTestEngine
{
public:
    using TPageTableTestEngine::TPageTableTestEngine;

protected:
    // Any reply of four data bytes or more counts as processed and nothing is stored from it, so a
    // 141 inside a batch lets the walk go on to the next command.
    bool Process_RdDevVarExtCmd141() override { return ReplyDataCount() >= 4; }
};

// The firmware version is set by hand, so the engine knows it before the first batch and the
// expected command lists below start without a firmware request.
std::unique_ptr<TEchoBatchEngine> EchoEngine(int aFwVersion = 120)
{
    auto e = hartosttest::OstEngine<TEchoBatchEngine>();
    e->FwVersion = aFwVersion;
    return e;
}

// A device with three echoes, an LF map of 100 samples and an SF map of 30, and the
// info parameters 4, 5, 6, 10, 11, 29, 70..75 and 68.
THartSimDevice EchoBatchDevice()
{
    std::initializer_list<std::pair<uint8_t, double>> none = {};
    THartSimDevice d = PageSimDevice(120, none);
    // Each value is the parameter's own number plus 0.5, so a value read back tells which
    // parameter it came from: 72 must give 72.5. Number 150 is there for the item that two tests
    // add to the info parameters by hand.
    for (uint8_t p : {4, 5, 6, 10, 11, 29, 70, 71, 72, 73, 74, 75, 150})
        d.Maker->Parameters[p] = THartSimMakerParam{p + 0.5, 45, 0};
    d.Maker->Parameters[68] = THartSimMakerParam{1000, 0, 0};
    d.Maker->DefaultParameters = d.Maker->Parameters;
    d.Maker->Echo.Echoes = {{1.5f, 20}, {2.5f, 10}, {4.0f, 6}};
    // The samples rise strictly, as the largest is 99 * 37 = 3663 and the remainder never wraps.
    // Each sample therefore has its own value, and its right neighbour is higher. At 80 samples to
    // a page, 100 samples need pages 0 and 1, while the 30 of the next map fit on one.
    for (int i = 0; i < 100; ++i)
        d.Maker->Echo.Maps[0].push_back(uint16_t((i * 37) % 4096));
    d.Maker->Echo.Maps[1].assign(30, 7);
    // MapsAndWindowsFromTheDevice expects this 2 back as the start index of the LF window.
    d.Maker->PageTables.Sweep.LongWindowPos = 2;
    return d;
}

TEchoMapInfoParamItems *BatchInfos(TPageTableTestEngine &e)
{
    return e.EchoInfoStorageHolder()->EchoInfoParameters();
}

QStringList Repeat(const QString &s, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << s;
    return out;
}

} // namespace

// Three echoes cost four 136 requests: the first, for number 0, brings the size of the list, and
// then one request follows for each echo. With no info parameter ticked, no 131 comes after them.
TEST(HARTOstGenWithRWTableEchoBatch, EchoListByPairsWithoutTickedParameters)
{
    TOstInProcessDevice device(EchoBatchDevice());
    auto e = EchoEngine(120);
    BatchInfos(*e)->DwnlUplUnCheckedAll();
    e->PrepareEchoListReadBatchSimpleCmds();
    EXPECT_TRUE(e->ReadParamtersAtEchoReadingProcess());
    EXPECT_EQ(PageWalk(*e, device), Repeat("136", 4));
    EXPECT_EQ(e->EchoInfoStorageHolder()->EchoList()->Count(), 3);
    // Nothing to read ends the batch; the read is over, so the flag is clear.
    EXPECT_FALSE(e->EchoInfoStorageHolder()->RefreshFlag());
}

// The ticked parameters are read one by one with 131 after the last pair, in ascending number.
// None of them goes by page here, since this batch is the one for simple commands.
TEST(HARTOstGenWithRWTableEchoBatch, EchoListByPairsWithParameters)
{
    TOstInProcessDevice device(EchoBatchDevice());
    auto e = EchoEngine(120);
    BatchInfos(*e)->DwnlUplUnCheckedAll();
    BatchInfos(*e)->FindItemByParamNumberID(5)->SetUplDwnChecked(true);
    BatchInfos(*e)->FindItemByParamNumberID(72)->SetUplDwnChecked(true);
    // An item can be added for a number that the engine's standard info parameters lack here. It
    // is read like the others, as 131/150, and its value lands in the item.
    BatchInfos(*e)->AddNew(150, pdst_NotSegmented, true, nullptr, QStringLiteral("P150"), 1, 0xC0FF)
        ->SetUplDwnChecked(true);
    bool flagAfterList = false;
    e->PrepareEchoListReadBatchSimpleCmds();
    device.Requests.clear();
    QStringList sent = PageWalk(*e, device);
    const QStringList expected = Repeat("136", 4) + QStringList{"131/5", "131/72", "131/150"};
    EXPECT_EQ(sent, expected);
    flagAfterList = e->EchoInfoStorageHolder()->RefreshFlag();
    EXPECT_FALSE(flagAfterList);
    EXPECT_DOUBLE_EQ(BatchInfos(*e)->FindItemByParamNumberID(72)->Value(), 72.5);
    EXPECT_DOUBLE_EQ(BatchInfos(*e)->FindItemByParamNumberID(150)->Value(), 150.5);
    EXPECT_EQ(BatchInfos(*e)->FindItemByParamNumberID(72)->ValueUnitCode(), 45);
}

TEST(HARTOstGenWithRWTableEchoBatch, InfoParametersReadFromTheDeviceAreValidAndUnchanged)
{
    // By pairs and by pages alike: what was ticked for the read shows as a valid value,
    // what was not ticked stays not valid.
    const std::vector<std::pair<const char *, std::function<void(TPageTableTestEngine &)>>> reads = {
        {"by pairs", [](TPageTableTestEngine &e) { e.PrepareEchoListReadBatchSimpleCmds(); }},
        {"by pages", [](TPageTableTestEngine &e) { e.PrepareEchoListAndParamReadBatchWFTPg(); }},
    };
    for (const auto &[name, prepare] : reads) {
        SCOPED_TRACE(name);
        // A new device and engine for each way of reading, so that values made valid by pairs
        // cannot satisfy the checks by pages.
        TOstInProcessDevice device(EchoBatchDevice());
        auto e = EchoEngine(120);
        TEchoMapInfoParamItems *infos = BatchInfos(*e);
        infos->DwnlUplUnCheckedAll();
        infos->FindItemByParamNumberID(4)->SetUplDwnChecked(true);
        infos->FindItemByParamNumberID(72)->SetUplDwnChecked(true);
        prepare(*e);
        PageWalk(*e, device);
        for (int32_t number : {4, 72}) {
            const TEchoMapInfoParamItem *read = infos->FindItemByParamNumberID(number);
            EXPECT_TRUE(read->ValueValid()) << number;
            EXPECT_FALSE(read->GetValueChanged()) << number;
            EXPECT_DOUBLE_EQ(read->Value(), number + 0.5);
        }
        // By pages this is the sharper check: 5 lies on the same parameter page as 4, so its value
        // comes in with the reply, yet it must stay not valid because it was not ticked.
        EXPECT_FALSE(infos->FindItemByParamNumberID(5)->ValueValid());
    }
}

// The expected texts read command/table/page. Table 0 holds the parameters, 3 the echo list, 4 the
// LF map and 5 the SF map.
TEST(HARTOstGenWithRWTableEchoBatch, PageBatchesCompose)
{
    struct Case
    {
        const char *name;
        std::function<void(TPageTableTestEngine &)> prepare;
        QStringList expected;
    };
    // A parameter page covers ten numbers, so the page is the number divided by ten: 4 to 6 give
    // page 0, 10 and 11 page 1, 29 page 2, and 70 to 75 page 7. Pages without a ticked parameter
    // are left out. The last case also shows the frame of a combined batch: 201/1 comes first, and
    // 141 and 201/255 close it.
    const std::vector<Case> cases = {
        {"list pages with parameters", [](TPageTableTestEngine &e) { e.PrepareEchoListAndParamReadBatchWFTPg(); },
         {"144/3/0", "144/0/0", "144/0/1", "144/0/2", "144/0/7"}},
        {"list pages only", [](TPageTableTestEngine &e) { e.PrepareEchoListOnlyReadBatchWFTPg(); }, {"144/3/0"}},
        {"LF map", [](TPageTableTestEngine &e) { e.PrepareLFEchoMapOnlyReadBatchWFTPg(); }, {"144/4/0", "144/4/1"}},
        {"SF map", [](TPageTableTestEngine &e) { e.PrepareSFEchoMapOnlyReadBatchWFTPg(); }, {"144/5/0"}},
        {"list and LF map", [](TPageTableTestEngine &e) { e.PrepareEchoListAndLFEchoMapReadBatch(true); },
         {"201/1", "144/3/0", "144/0/0", "144/0/1", "144/0/2", "144/0/7", "144/4/0", "144/4/1", "141", "201/255"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TOstInProcessDevice device(EchoBatchDevice());
        auto e = EchoEngine(120);
        BatchInfos(*e)->DwnlUplCheckedAll();
        c.prepare(*e);
        EXPECT_EQ(PageWalk(*e, device), c.expected);
        EXPECT_FALSE(e->EchoInfoStorageHolder()->RefreshFlag());
    }
}

// The progress window names each page after its reply: a two-number text counts the pages
// of the table being read, never those of the transfer before it; until page 0 has told
// the count, the page is named alone.
TEST(HARTOstGenWithRWTableEchoBatch, ProgressTextsCountThePagesOfTheTableBeingRead)
{
    TOstInProcessDevice device(EchoBatchDevice());
    auto e = EchoEngine(120);
    BatchInfos(*e)->DwnlUplCheckedAll();
    ASSERT_TRUE(e->PrepareReadSupportedEchoListAndMapsReadBatch(false, true, false, false, false));
    QStringList texts;
    // The text is taken after the device has answered, because a reply to page 0 is what tells the
    // engine how many pages the table has.
    hartenginetest::WalkBatch(*e, [&](THART_Generic &x) {
        const TComError c = device(x);
        if (x.FCmdTransmitted == 144)
            texts << x.GetCommandNameStr(144);
        return c;
    });
    // In a two-number text the first is the count of pages to read and the second the page's own
    // number, not its position. So 04/07 is right: four parameter pages are read and the last of
    // them is page 7. The LW and SW maps are empty on this device, and each still takes one
    // request for page 0, which is how the engine learns that.
    EXPECT_EQ(texts, (QStringList{"Read Echo list page (00)", "Read parameters table pages (04/00)",
                                  "Read parameters table pages (04/01)", "Read parameters table pages (04/02)",
                                  "Read parameters table pages (04/07)", "Read Echo map (LF) page (00)",
                                  "Read Echo map (LF) pages (02/01)", "Read Echo map (SF) page (00)",
                                  "Read Echo map (LW) page (00)", "Read Echo map (SW) page (00)"}));
}

// The same prepare call builds two different batches, depending on what the engine remembers of
// the earlier walk. The first reads each parameter page with a ticked number; after a successful
// read the next one asks for page 7 alone, while the list and the map are read in full both times.
TEST(HARTOstGenWithRWTableEchoBatch, AutoRefreshReadsGroupTwoAfterTheFirstRead)
{
    TOstInProcessDevice device(EchoBatchDevice());
    auto e = EchoEngine(120);
    const QStringList head = {"201/1", "144/3/0"};
    const QStringList tail = {"144/4/0", "144/4/1", "141", "201/255"};
    e->PrepareEchoListAndLFEchoMapReadBatch(false);
    // The mode is on as soon as the batch is prepared, before any reply. The two success flags
    // below are checked after the walk.
    EXPECT_TRUE(e->EchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn());
    const QStringList first = head + QStringList{"144/0/0", "144/0/1", "144/0/2", "144/0/7"} + tail;
    EXPECT_EQ(PageWalk(*e, device), first);
    EXPECT_TRUE(e->EchoListMapOnlyInfoParamFirstReadSuccess());
    EXPECT_TRUE(e->EchoListMapAllInfoParamFirstReadSuccessOk());
    e->PrepareEchoListAndLFEchoMapReadBatch(false);
    const QStringList later = head + QStringList{"144/0/7"} + tail;
    EXPECT_EQ(PageWalk(*e, device), later);
    // Switching the mode off ticks every used info parameter again.
    e->SetEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn(false);
    // Parameter 4 lies on page 0, which the later batch left out, so its tick shows that the
    // selection was restored.
    EXPECT_TRUE(BatchInfos(*e)->FindItemByParamNumberID(4)->UplDwnChecked());
    EXPECT_FALSE(BatchInfos(*e)->FindItemByParamNumberID(31)->UplDwnChecked()); // not used
}

// Each row changes one or two switches and states the exact commands that follow. The four
// parameter pages are in every batch that is built, even where the selection names neither the
// list nor a map that can be read.
TEST(HARTOstGenWithRWTableEchoBatch, ReadSelectedFlagCases)
{
    const TFastPageTableSupportedModes listAndLF = FastPageModes({tTSupM_EchoList, tTSupM_LFEchoMap});
    struct Case
    {
        const char *name;
        TFastPageTableSupportedModes selection;
        // With checkTicks a list that is unticked in the storage is left out though it is
        // selected; without it the selection alone decides. The off switch turns the opening 201/1
        // into 201/129, and continuous appends 201/255. Page mode switched off by the device stops
        // the build, whereas the user's switch does not.
        bool checkTicks, off, continuous, untickList, tickWindow, userOff, deviceOff;
        int firmware;
        bool built;
        QStringList expected;
    };
    const QStringList params = {"144/0/0", "144/0/1", "144/0/2", "144/0/7"};
    const std::vector<Case> cases = {
        {"list and LF", listAndLF, false, false, false, false, false, false, false, 120, true,
         QStringList{"201/1", "144/3/0"} + params + QStringList{"144/4/0", "144/4/1", "141"}},
        {"off analyze, continuous after", FastPageModes({tTSupM_SFEchoMap}), false, true, true, false, false, false,
         false, 120, true, QStringList{"201/129"} + params + QStringList{"144/5/0", "141", "201/255"}},
        {"unticked list with the tick check", listAndLF, true, false, false, true, false, false, false, 120, true,
         QStringList{"201/1"} + params + QStringList{"144/4/0", "144/4/1", "141"}},
        {"unticked list without the check", FastPageModes({tTSupM_EchoList}), false, false, false, true, false, false,
         false, 120, true, QStringList{"201/1", "144/3/0"} + params + QStringList{"141"}},
        {"window ticked reads the sweep", FastPageModes({tTSupM_LFEchoMap}), false, false, false, false, true, false,
         false, 120, true, QStringList{"201/1"} + params + QStringList{"144/4/0", "144/4/1", "202", "141"}},
        {"map not in the read set", FastPageModes({tTSupM_SWEchoMap}), false, false, false, false, false, false,
         false, 115, true, QStringList{"201/1"} + params + QStringList{"141"}},
        {"page mode off by the user still builds", FastPageModes({tTSupM_EchoList}), false, false, false, false,
         false, true, false, 120, true, QStringList{"201/1", "144/3/0"} + params + QStringList{"141"}},
        {"page mode off by the device", listAndLF, false, false, false, false, false, false, true, 120, false, {}},
        {"no page mode", listAndLF, false, false, false, false, false, false, false, 100, false, {}},
        {"empty selection", {}, false, false, false, false, false, false, false, 120, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TOstInProcessDevice device(EchoBatchDevice());
        auto e = EchoEngine(c.firmware);
        BatchInfos(*e)->DwnlUplCheckedAll();
        e->EchoInfoStorageHolder()->EchoList()->SetUplDwlChecked(!c.untickList);
        // All four window ticks are set on purpose, so no case leans on a default. Only a ticked
        // LF window (k == 0) is tried, and it adds one 202 after the map pages.
        for (int k = 0; k < 4; ++k)
            e->EchoInfoStorageHolder()->EchoMap(k)->EchoMapWinInfo()->SetUplDwlChecked(c.tickWindow && k == 0);
        e->SetUserFastTableByPageReadWriteModeEnabled(!c.userOff);
        e->SetFastTableByPageReadWriteModeEnabled(!c.deviceOff);
        // The list is emptied first so that the check below speaks for this call alone: a refused
        // build must leave no command behind.
        e->ClearBatchList();
        // Mind the order of the arguments: continuous comes before off here, while the rows of the
        // table give off before continuous.
        EXPECT_EQ(e->PrepareReadSelectedEchoListAndMapsReadBatch(c.selection, c.checkTicks, true, c.continuous, c.off,
                                                                 false),
                  c.built);
        if (!c.built) {
            EXPECT_TRUE(e->IsBatchListEmpty());
            continue;
        }
        EXPECT_EQ(PageWalk(*e, device), c.expected);
        EXPECT_FALSE(e->EchoInfoStorageHolder()->RefreshFlag());
    }
}

TEST(HARTOstGenWithRWTableEchoBatch, MapsAndWindowsFromTheDevice)
{
    TOstInProcessDevice device(EchoBatchDevice());
    auto e = EchoEngine(120);
    TEchoInfoStorageHolder *s = e->EchoInfoStorageHolder();
    // Item 12 is the velocity, from which the distance between samples is worked out. It has to be
    // in use and ticked for its parameter to be read.
    TEchoMapInfoParamItem *v = s->EchoMapParamInfos()->GetParamItem(12);
    v->SetUsedOn(true);
    v->SetUplDwnChecked(true);
    device.Device.Maker->Parameters[31] = THartSimMakerParam{340, 21, 0};
    s->EchoMap(0)->EchoMapWinInfo()->SetUplDwlChecked(true);
    ASSERT_TRUE(e->PrepareReadSelectedEchoListAndMapsReadBatch(FastPageModes({2, 3, 4}), false, true, false, false,
                                                               true));
    // The velocity is device parameter 31, hence page 3 of table 0. That page comes before the map
    // pages because the sample distance is worked out while a map page is processed.
    const QStringList expected = {"201/1", "144/3/0", "144/0/3", "144/4/0", "144/4/1", "144/5/0", "202", "141"};
    EXPECT_EQ(PageWalk(*e, device), expected);
    const TEchoMapItems *lf = s->EchoMap(0);
    ASSERT_EQ(lf->Count(), 100);
    ASSERT_EQ(s->EchoMap(1)->Count(), 30);
    // Samples 0 and 1 are the two halves of the first packed pair, 57 lies inside page 0, and 99
    // is the last sample of page 1.
    for (int i : {0, 1, 57, 99}) {
        EXPECT_EQ(lf->GetItem(i)->ADValue(), (i * 37) % 4096);
    }
    const TEchoMapWinInfo *w = lf->EchoMapWinInfo();
    EXPECT_EQ(w->StartPozIndex(), 2);
    // The window runs from sample 2 over 15 samples, so it ends at sample 17, and its width in
    // distance is the difference between those two samples.
    EXPECT_EQ(w->WidthItemCount(), 15);
    EXPECT_DOUBLE_EQ(w->Height(), 4096);
    EXPECT_DOUBLE_EQ(w->StartPozDist(), lf->GetItem(2)->DistValue());
    EXPECT_NEAR(w->WidthInDist(), lf->GetItem(17)->DistValue() - lf->GetItem(2)->DistValue(), 1e-12);
    EXPECT_TRUE(w->ValueOkValid());
    // The sibling (LW) has a copy.
    EXPECT_EQ(s->EchoMap(2)->EchoMapWinInfo()->StartPozIndex(), 2);
    // The echoes take the AD value of the map's sample at their distance.
    const TEchoListItem *echo = s->EchoList()->GetItem(0);
    const int32_t at = e->DistanceToSampleIndex(45, 45, 1.5, lf->OneSampleDistanceValue());
    // Index 0 would have no left neighbour, and -1 means that no sample fits, so the reads around
    // this index need at least 1.
    ASSERT_GE(at, 1);
    // The rule is rebuilt here by hand: a higher right neighbour replaces the sample, and a left
    // neighbour higher than the sample itself then takes precedence. As this map rises strictly,
    // the right neighbour wins; index 10, for example, holds 370 and the echo would take 407.
    uint16_t best = lf->GetItem(at)->ADValue();
    if (lf->GetItem(at + 1)->ADValue() > best)
        best = lf->GetItem(at + 1)->ADValue();
    if (lf->GetItem(at - 1)->ADValue() > lf->GetItem(at)->ADValue())
        best = lf->GetItem(at - 1)->ADValue();
    EXPECT_EQ(echo->AmplADValue(), best);
}

// The window starts at sample 5 and is 15 samples wide, so it would end at sample 20, but the map
// has just ten. The width is then worked out from the sample distance: 15 * 0.1 = 1.5.
TEST(HARTOstGenWithRWTableEchoBatch, WindowWidthWithoutTheEndSample)
{
    auto e = EchoEngine(120);
    TEchoMapItems *lf = e->EchoInfoStorageHolder()->EchoMap(0);
    lf->SetOneSampleDistanceValue(0.1);
    for (int i = 0; i < 10; ++i)
        lf->AddNewItem(uint16_t(0), 0.1 * i, 0.0);
    ASSERT_TRUE(e->ReadSweepControl_Cmd202());
    // The 5 is the one field that is not zero, and it must come back as the start index.
    const QByteArray reply = Bytes("00000000 00 00000000 00 0000 0005 0000 00 00 00 00 0000 0000 0000 00 00 00 00 0000 0000");
    ASSERT_EQ(ReplyLong(*e, 202, reply), cerr_OK);
    e->UpdateEchoMapWindowInfoFromSweep();
    EXPECT_EQ(lf->EchoMapWinInfo()->StartPozIndex(), 5);
    EXPECT_NEAR(lf->EchoMapWinInfo()->WidthInDist(), 1.5, 1e-12);
}

TEST(HARTOstGenWithRWTableEchoBatch, WriteOfSelectedInfoParameters)
{
    TOstInProcessDevice device(EchoBatchDevice());
    auto e = EchoEngine(120);
    TEchoMapInfoParamItems *infos = BatchInfos(*e);
    // With no item selected there is nothing to write, and the call returns false.
    EXPECT_FALSE(e->PrepareWriteEchoInfoAllSelectedToDownloadParam());
    infos->FindItemByParamNumberID(5)->SetValue(9.25);
    infos->FindItemByParamNumberID(5)->SetSelectedToDownload(true);
    TEchoMapInfoParamItem *high = infos->AddNew(150, pdst_NotSegmented, true, nullptr, QStringLiteral("P150"), 1, 0xC0FF);
    high->SetValue(1);
    high->SetSelectedToDownload(true);
    ASSERT_TRUE(e->PrepareWriteEchoInfoAllSelectedToDownloadParam());
    const QStringList sent = PageWalk(*e, device);
    EXPECT_TRUE(sent.contains("132/5"));
    EXPECT_FALSE(sent.contains("132/150"));
    EXPECT_DOUBLE_EQ(device.Device.Maker->Parameters[5].Value, 9.25);
    // Both selections are cleared by the walk, that of parameter 150 as well, although no 132 was
    // sent for it.
    EXPECT_FALSE(infos->FindItemByParamNumberID(5)->SelectedToDownload());
    EXPECT_FALSE(high->SelectedToDownload());
}

// A page count left from an earlier transfer must not drive the next one. The map has two pages,
// so if the old count were used, a request for 144/4/1 would follow the unconfirmed page 0.
TEST(HARTOstGenWithRWTableEchoBatch, UnconfirmedPage0SkipsTheLoop)
{
    TOstInProcessDevice device(EchoBatchDevice());
    auto e = EchoEngine(120);
    // An earlier transfer left a page count of 2.
    e->PrepareLFEchoMapOnlyReadBatchWFTPg();
    PageWalk(*e, device);
    ASSERT_EQ(e->PossibleTablePageCount(), 2);
    // Now the device confirms page 1 to the request of page 0, and the window goes on.
    e->PrepareLFEchoMapOnlyReadBatchWFTPg();
    device.Requests.clear();
    // The device's own call is bypassed so that its answer can be altered, which is why the
    // requests are recorded by hand. Returning cerr_OK after the engine has refused the reply
    // keeps the walk going.
    WalkBatch(*e, [&device](THART_Generic &x) {
        THARTFrame request;
        ParseHARTFrame(x.GetOutgoingFrame(), request);
        device.Requests.push_back(request);
        QByteArray data = HartSimAnswer(device.Device, request).Data;
        // Byte 5 is the page number, after four leading bytes and the table number.
        data[5] = 1;
        EXPECT_EQ(x.Process(LongReply(x.FLaddress, request.Command, data)), cerr_UNKOWNCMD);
        return cerr_OK;
    });
    EXPECT_EQ(PageSent(device.Requests), QStringList{"144/4/0"});
    EXPECT_FALSE(e->EchoInfoStorageHolder()->EchoMap(0)->RefreshFlag());
}

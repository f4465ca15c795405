// The page-table engine against the simulator's maker device answered in-process:
// parameter and linearisation table pages, sweep control and feature flags.

#include "HartPageTableTestUtil.h"

#include "EchoInfoStorageHolder.h"
#include "ReadWritePageListItemsHolder.h"
#include "VMTContainer.h"
#include "VMTContainerV3.h"

#include <cmath>
#include <limits>

using namespace hartenginetest;
using namespace hartpagetest;
using hartosttest::TOstInProcessDevice;

namespace {

// Parameters 0..199 of a device: pNN = NN + 0.5.
std::initializer_list<std::pair<uint8_t, double>> PageTestDeviceParams()
{
    // Static storage is required here: an initializer_list does not own its elements, so a copy of
    // a local one would point at a dead array after the return. The values all fit a float
    // exactly, so tests may compare them without a tolerance. Numbers left out, such as 1, do not
    // exist on the device.
    static const std::initializer_list<std::pair<uint8_t, double>> params = {
        {0, 0.5}, {3, 3.5}, {5, 5.5}, {12, 12.5}, {17, 17.5}, {25, 25.5}, {31, 31.5}, {150, 150.5}, {200, 200.5}};
    return params;
}

// Clears the earlier selection first, so that a second call on the same engine replaces the
// checked set instead of adding to it.
void PageTestCheck(THART_OstGeneric &e, const std::vector<uint8_t> &aParams)
{
    e.ClearParamTableChecked();
    for (uint8_t p : aParams)
        e.SetParamChecked(p, true);
}

// A command 144 reply: ES zero, table, page, then the content.
QByteArray PageReply(uint8_t aTable, uint8_t aPage, const QByteArray &aContent)
{
    // The content starts at offset 6, after four status bytes, the table and the page. A full
    // parameter page is thus 6 + 60 = 66 data bytes.
    return QByteArray(4, '\0') + char(aTable) + char(aPage) + aContent;
}

// Builds one six-byte parameter entry: attribute, unit, then four raw value bytes. Ten of them
// make the 60 bytes of a parameter page, so tests must pass a four-byte value for the later
// entries to keep their places.
QByteArray PageTestEntry(uint8_t aAttribute, uint8_t aUnit, const QByteArray &aValue)
{
    return QByteArray(1, char(aAttribute)) + char(aUnit) + aValue;
}

} // namespace

TEST(HARTOstGenWithRWTable, ParameterReadWithPageModeKnown)
{
    struct Case
    {
        const char *Name;
        std::vector<uint8_t> Checked;
        QStringList Expected;
    };
    // Up to five checked parameters are read singly with command 131, and from six on by page with
    // command 144. The page is the number divided by ten: 0, 3 and 5 share page 0, 12 and 17 page
    // 1, and 150 is on page 15. Parameters 200 and 201 cause no request here, neither as page 20
    // nor singly.
    const std::vector<Case> cases = {
        {"nothing checked", {}, {}},
        {"five one by one", {0, 3, 5, 12, 17}, {"131/0", "131/3", "131/5", "131/12", "131/17"}},
        {"six by pages", {0, 3, 5, 12, 17, 150}, {"144/0/0", "144/0/1", "144/0/15"}},
        {"200 and 201 never by page", {0, 3, 5, 12, 17, 200, 201}, {"144/0/0", "144/0/1"}},
        {"only 200 and 201", {200, 201}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstInProcessDevice device(PageSimDevice(120, PageTestDeviceParams()));
        auto e = PageEngine(120);
        PageTestCheck(*e, c.Checked);
        e->PrepareParamReadBatch();
        EXPECT_EQ(PageWalk(*e, device), c.Expected);
    }
}

// An engine that starts with firmware 0 does not know yet whether pages are possible. It reads
// parameter 96 first and picks the way of reading from the answer, which is why the choice cannot
// be made while the batch is prepared.
TEST(HARTOstGenWithRWTable, ParameterReadWithTheFirmwareTestFirst)
{
    struct Case
    {
        const char *Name;
        int Firmware;
        std::vector<uint8_t> Checked;
        QStringList Expected;
    };
    // The last two rows check the same six parameters and differ in the firmware alone: 120 gives
    // the three pages 0, 1 and 2, while 114 falls back to six single reads although the count is
    // above five.
    const std::vector<Case> cases = {
        {"nothing checked: the test only", 120, {}, {"131/96"}},
        {"five", 120, {0, 3, 5, 12, 17}, {"131/96", "131/0", "131/3", "131/5", "131/12", "131/17"}},
        {"six", 120, {0, 3, 5, 12, 17, 25}, {"131/96", "144/0/0", "144/0/1", "144/0/2"}},
        {"old firmware", 114, {0, 3, 5, 12, 17, 25},
         {"131/96", "131/0", "131/3", "131/5", "131/12", "131/17", "131/25"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstInProcessDevice device(PageSimDevice(c.Firmware, PageTestDeviceParams()));
        auto e = PageEngine(0);
        PageTestCheck(*e, c.Checked);
        e->PrepareParamReadBatch();
        EXPECT_EQ(PageWalk(*e, device), c.Expected);
        // The tested mark is set by the answer itself, whatever it says: it also holds for the old
        // firmware and for the batch with nothing checked.
        EXPECT_TRUE(e->FastTableByPageRWModePossibleUseTested());
        EXPECT_EQ(e->FwVersion, c.Firmware);
    }
    // Once tested, an unsupported device is not asked again.
    TOstInProcessDevice device(PageSimDevice(114, PageTestDeviceParams()));
    // The same engine must be used for both walks, since the result of the test is kept in it. The
    // first walk, with nothing checked, does the test; the second must then go straight to 131/3.
    auto e = PageEngine(0);
    e->PrepareParamReadBatch();
    PageWalk(*e, device);
    PageTestCheck(*e, {3});
    e->PrepareParamReadBatch();
    EXPECT_EQ(PageWalk(*e, device), QStringList{"131/3"});
}

TEST(HARTOstGenWithRWTable, PagesStoreTheDevicesParameters)
{
    TOstInProcessDevice device(PageSimDevice(120, PageTestDeviceParams()));
    auto e = PageEngine(120);
    PageTestCheck(*e, {0, 3, 5, 12, 17, 25, 31});
    // Parameter 1 is neither checked nor present on the device, but it lies on page 0, which is
    // read for 0, 3 and 5. Its stored 42.0 shows what a page does to entries nobody asked for.
    e->SetParam(1, 42.0);
    e->PrepareParamReadBatch();
    EXPECT_EQ(PageWalk(*e, device), (QStringList{"144/0/0", "144/0/1", "144/0/2", "144/0/3"}));
    for (uint8_t p : {0, 3, 5, 12, 17, 25, 31}) {
        // The value crosses the wire as a four-byte float, so the expected number takes the same
        // conversion before the comparison.
        EXPECT_DOUBLE_EQ(e->GetParam(p).Value, float(p + 0.5)) << int(p);
        EXPECT_EQ(e->GetParam(p).DimCode, 45);
    }
    // Absent on the device: only the attribute is stored.
    EXPECT_EQ(e->GetParam(1).Attrib, 0);
    EXPECT_EQ(e->GetParam(1).Value, 42.0);
    // The seven checked parameters fall on pages 0 (0, 3, 5), 1 (12, 17), 2 (25) and 3 (31), which
    // makes four.
    EXPECT_EQ(e->GetParamRWPageCountWFTPg(), 4);
    EXPECT_EQ(e->PossibleTablePageCount(), 10);
}

TEST(HARTOstGenWithRWTable, ParameterPageEntries)
{
    auto e = PageEngine(120);
    // The request has to come first, because the engine compares table and page of a reply with
    // those it asked for last.
    ASSERT_TRUE(e->ReadTableByPageCmd144(0, 20));
    e->SetParam(200, 7.0);
    e->SetParam(201, 8.0);
    QByteArray content;
    // The attribute decides how the four bytes are read. As an unsigned integer FFFFFFFF is
    // 4294967295; the same bits read as a float would be a NaN. Being the first entry of page 20,
    // it belongs to parameter 20 * 10 + 0 = 200.
    content += PageTestEntry(hartost::attrUInt32, 0, Bytes("FFFFFFFF"));
    // Attribute 0 marks a parameter the device does not have, so the 3.0 sent along must not
    // replace the 8.0 stored for 201.
    content += PageTestEntry(0, 45, F(3.0f));
    content += PageTestEntry(1, 45, Bytes("7FC00000"));
    content += PageTestEntry(1, 45, Bytes("7F800000"));
    // Six more entries fill the page: 4 * 6 + 36 = 60 bytes. A shorter page would be refused
    // before any entry is looked at.
    content += QByteArray(6 * 6, '\x01');
    // Page 20 holds 200 and 201 and then entries beyond the table: stored only up to 201.
    EXPECT_EQ(ReplyLong(*e, 144, PageReply(0, 20, content)), cerr_OK);
    EXPECT_EQ(e->GetParam(200).Value, 4294967295.0);
    EXPECT_EQ(e->GetParam(201).Attrib, 0);
    EXPECT_EQ(e->GetParam(201).Value, 8.0);

    ASSERT_TRUE(e->ReadTableByPageCmd144(0, 1));
    content = PageTestEntry(1, 45, Bytes("7FC00000")) + PageTestEntry(1, 45, Bytes("7F800000")) + QByteArray(48, '\0');
    EXPECT_EQ(ReplyLong(*e, 144, PageReply(0, 1, content)), cerr_OK);
    // A NaN from the device ends up as 0.0, whereas an infinity is kept as it is. Entries 0 and 1
    // of page 1 are parameters 10 and 11.
    EXPECT_EQ(e->GetParam(10).Value, 0.0);
    EXPECT_TRUE(std::isinf(e->GetParam(11).Value));
    EXPECT_EQ(e->LastTableSuccessRWPageIndex(), 1);
}

TEST(HARTOstGenWithRWTable, RefusedPageReplies)
{
    struct Case
    {
        const char *Name;
        uint8_t Table, Page;
        QByteArray Reply;
    };
    // Sixty bytes are the smallest content accepted for a parameter page, so taking one away is
    // enough for a refusal. A linearisation page needs 83.
    const QByteArray tenEntries(60, '\0');
    // The first row answers exactly what was asked and is still refused, because of table 2. The
    // second and third have a sufficient length but name another page or table than the request.
    // The last row is one byte short of the six-byte header.
    const std::vector<Case> cases = {
        {"table 2", 2, 0, PageReply(2, 0, QByteArray(83, '\0'))},
        {"another page", 0, 1, PageReply(0, 2, tenEntries)},
        {"another table", 0, 1, PageReply(1, 1, QByteArray(83, '\0'))},
        {"parameter page short of its ten entries", 0, 1, PageReply(0, 1, tenEntries.left(59))},
        {"linearisation page short", 1, 0, PageReply(1, 0, QByteArray(82, '\0'))},
        {"no page header", 0, 0, QByteArray(5, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = PageEngine(120);
        e->SetParam(10, 5.0);
        // Sending succeeds even for table 2: the refusal comes with the reply, not with the
        // request.
        ASSERT_TRUE(e->ReadTableByPageCmd144(c.Table, c.Page));
        EXPECT_EQ(ReplyLong(*e, 144, c.Reply), cerr_UNKOWNCMD);
        // -1 means that no page has been taken yet. A refused reply must leave it so, otherwise a
        // caller would count the page as read.
        EXPECT_EQ(e->LastTableSuccessRWPageIndex(), -1);
        EXPECT_EQ(e->GetParam(10).Value, 5.0);
    }
}

TEST(HARTOstGenWithRWTable, ProgressNamesOfPages)
{
    TOstInProcessDevice device(PageSimDevice(120, {}));
    auto e = PageEngine(120);
    // Steps of ten put every checked parameter on a page of its own: 0, 10, up to 110 give the
    // pages 0 to 11, twelve in all.
    for (int p = 0; p < 120; p += 10)
        e->SetParamChecked(uint8_t(p), true);
    e->PrepareParamReadBatch();
    // Runs the control function of the first step by hand instead of walking the batch, so the
    // page count can be looked at without any exchange with the device.
    e->BatchList()[0].ControlAndAnswerFnc();
    ASSERT_EQ(e->AllReadableWriteablePageCount(), 12);
    ASSERT_TRUE(e->ReadTableByPageCmd144(0, 3));
    // The text holds the number of pages to read, then the index of the page last requested,
    // padded to two digits: 12 pages, page 3.
    EXPECT_EQ(e->GetCommandNameStr(144), QStringLiteral("Read parameters table pages (12/03)"));
    EXPECT_EQ(e->GetCommandNameStr(206), QStringLiteral("Set Feature Flags"));
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstGenWithRWTableCmds"));
}

TEST(HARTOstGenWithRWTable, LinearisationReadByPages)
{
    struct Case
    {
        const char *Name;
        int Pairs;
        bool V3;
        QStringList Expected;
    };
    // Page 0 is read even when the table is empty, since nothing else tells the engine so. Ten
    // pairs fit in one page, and a page filled exactly does not cause a further request; 25 pairs
    // take three.
    const std::vector<Case> cases = {
        {"empty", 0, false, {"144/1/0"}},
        {"ten pairs", 10, true, {"144/1/0"}},
        {"25 pairs", 25, false, {"144/1/0", "144/1/1", "144/1/2"}},
        {"25 pairs, V3", 25, true, {"144/1/0", "144/1/1", "144/1/2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstInProcessDevice device(PageSimDevice(120, {}, c.Pairs));
        auto e = PageEngine(120);
        // The mode selects which of the two tables the read fills, so it has to be set before the
        // batch runs. The requests are the same for both.
        e->SetNewVMTTableModeOn(c.V3);
        e->PrepareVMTReadBatch();
        EXPECT_EQ(PageWalk(*e, device), c.Expected);
        float in = 0, out = 0;
        // The simulator's pair i is (i + 1, 10 * (i + 1)), so the last of 25 is 25 and 250. Such
        // whole numbers are exact in a float, which allows comparing for equality. With no pairs
        // the loop does not run.
        for (int i = 0; i < c.Pairs; ++i) {
            if (c.V3) {
                ASSERT_NE(e->NewVMT_Table()->VMTable()->GetItem(i), nullptr);
                EXPECT_EQ(e->NewVMT_Table()->VMTable()->GetItem(i)->OutputValue(), 10.0 * (i + 1));
            } else {
                ASSERT_NE(e->VMT_Table()->GetItem(i), nullptr);
                in = e->VMT_Table()->GetItem(i)->InputValue();
                out = e->VMT_Table()->GetItem(i)->OutputValue();
                EXPECT_EQ(in, float(i + 1));
                EXPECT_EQ(out, float(10 * (i + 1)));
            }
        }
    }
}

TEST(HARTOstGenWithRWTable, LinearisationReadWithAnUnconfirmedPage0)
{
    // The device confirms page 5 to every request of page 0.
    const auto unconfirming = [](TOstInProcessDevice &device) {
        // The returned function keeps a reference to the device, so the device must outlive it.
        return [&device](THART_Generic &x) {
            THARTFrame request;
            ParseHARTFrame(x.GetOutgoingFrame(), request);
            // This exchange replaces the device's own, so it has to record the requests itself;
            // the check at the end of the test reads them from there.
            device.Requests.push_back(request);
            if (request.Command == 144)
                return x.Process(LongReply(x.FLaddress, 144, PageReply(1, 5, QByteArray(83, '\0'))));
            // Other commands get the simulator's normal answer. The firmware test and the single
            // pair reads therefore work, and page reading is the one thing that fails.
            return x.Process(LongReply(x.FLaddress, request.Command, HartSimAnswer(device.Device, request).Data));
        };
    };
    struct Case
    {
        const char *Name;
        // The firmware the engine believes in at the start; the simulated device has 120 in both
        // rows.
        int EngineFirmware;
        QStringList Expected;
    };
    // When the firmware was known beforehand, the refused page ends the read. When the test ran in
    // the same batch, the engine falls back to command 133: two reads for the two pairs, and a
    // third that finds the end of the table.
    const std::vector<Case> cases = {
        {"page mode known: the read ends", 120, {"144/1/0"}},
        {"after the test: pair by pair", 0, {"131/96", "144/1/0", "133/0", "133/1", "133/2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstInProcessDevice device(PageSimDevice(120, {}, 2));
        auto e = PageEngine(c.EngineFirmware);
        e->PrepareVMTReadBatch();
        const auto exchange = unconfirming(device);
        WalkBatch(*e, [&](THART_Generic &x) {
            exchange(x);
            return cerr_OK; // the window goes on after the refused page
        });
        EXPECT_EQ(PageSent(device.Requests), c.Expected);
    }
}

// ---------------------------------------------------------------- sweep control

namespace {

// The record is filled by position, so the order must follow the fields of the structure. Later
// tests rely on two of the values: the frequency of 41000 and the long fix gain of 7.
THartSimDevice SweepTestDevice()
{
    THartSimDevice d = PageSimDevice(120, {});
    THartSimSweepRecord &s = d.Maker->PageTables.Sweep;
    s = THartSimSweepRecord{2, 41000, 8, 30, 120, 5, 3, 4, 80, 7, 12, 60, 6, 2, 1, 50, 9, 0x0123, 0x0019};
    return d;
}

} // namespace

TEST(HARTOstGenWithRWTable, SweepControlReplyFields)
{
    auto e = PageEngine(120);
    ASSERT_TRUE(e->ReadSweepControl_Cmd202());
    // Thirty-four data bytes, which with the two status bytes of the frame make a byte count of
    // 36. Multi-byte fields have the high byte first: 0000A028 is 41000. The last two fields are
    // in tenths of a microsecond, so 000A becomes 1.0 and 0019 becomes 2.5.
    const QByteArray reply = Bytes("00010002 05 0000A028 04 0011 0022 0033 01 02 03 04 0044 0055 0066 05 06 07 08 000A 0019");
    EXPECT_EQ(ReplyLong(*e, 202, reply), cerr_OK);
    const TSweepControlDataSettingsHolder *h = e->SweepControlDataSettings();
    EXPECT_EQ(h->ErrorAndStatusBits(), (THART_ERRSTAT{1, 2}));
    EXPECT_EQ(h->SensorIndex(), 5);
    EXPECT_EQ(h->FrequencyInHz(), 41000u);
    EXPECT_EQ(h->AverageNumber(), 4);
    EXPECT_EQ(h->LongSweepLengthInMSec(), 0x11);
    EXPECT_EQ(h->LongWindowPosInSampleCount(), 0x22u);
    EXPECT_EQ(h->EOLongSweepDampingInUSec(), 0x33);
    EXPECT_EQ(h->LongFixGain(), 4);
    EXPECT_EQ(h->ShortSweepLengthInMSec(), 0x44);
    EXPECT_EQ(h->ShortWindowPosInSampleCount(), 0x55u);
    EXPECT_EQ(h->EOShortSweepDampingInUSec(), 0x66);
    EXPECT_EQ(h->ShortDrivePulseCount(), 5);
    EXPECT_EQ(h->ShortFixGain(), 8);
    EXPECT_DOUBLE_EQ(h->LongSamplingOffsetInUSec(), 1.0);
    EXPECT_DOUBLE_EQ(h->ShortSamplingOffsetInUSec(), 2.5);
    EXPECT_FALSE(h->IsAnyUserSettingsChanged()); // command 202 copies every value to the user's
    // The window position itself was stored, but without echo map samples there is nothing to turn
    // sample 34 into a distance.
    EXPECT_FALSE(h->LongWindowPosDistanceValueValid());
    EXPECT_GT(h->LastUpdateTime(), 0.0);

    // Short of 36 bytes: nothing stored.
    EXPECT_EQ(ReplyLong(*e, 202, reply.left(33)), cerr_UNKOWNCMD);
    EXPECT_EQ(h->FrequencyInHz(), 41000u);
}

TEST(HARTOstGenWithRWTable, SweepWindowDistancesComeFromTheMaps)
{
    auto e = PageEngine(120);
    TEchoMapItems *lf = e->EchoInfoStorageHolder()->EchoMap(0);
    ASSERT_NE(lf, nullptr);
    // Sample i lies at 0.25 * i, so the map reaches from 0 to 9.75. The window position 0x22 in
    // the reply is sample 34, and 34 * 0.25 = 8.5.
    for (int i = 0; i < 40; ++i)
        lf->AddNewItem(0.25 * i, 0.0)->SetDistUnitCode(45);
    ASSERT_TRUE(e->ReadSweepControl_Cmd202());
    const QByteArray reply = Bytes("00000000 00 00000000 00 0000 0022 0000 00 00 00 00 0000 0005 0000 00 00 00 00 0000 0000");
    EXPECT_EQ(ReplyLong(*e, 202, reply), cerr_OK);
    const TSweepControlDataSettingsHolder *h = e->SweepControlDataSettings();
    EXPECT_TRUE(h->LongWindowPosDistanceValueValid()); // sample 34 of 40
    EXPECT_DOUBLE_EQ(h->LongWindowPosInDistance(), 8.5);
    EXPECT_EQ(h->LongWindowDistanceUnitCode(), 45);
    EXPECT_FALSE(h->ShortWindowPosDistanceValueValid()); // map 1 is empty
}

TEST(HARTOstGenWithRWTable, SweepWriteBatchSequence)
{
    TOstInProcessDevice device(SweepTestDevice());
    auto e = PageEngine(120);
    TUserSweepControlDataSettings *user = e->SweepControlDataSettings()->UserSweepControlSettings();
    // An empty selection and an unchanged set of settings both prepare nothing, and the return
    // value tells the caller so.
    EXPECT_FALSE(e->PrepareWriteSelectedSweepControlSettingsWriteBatch({}));
    EXPECT_FALSE(e->PrepareWriteChangedSweepControlSettingsWriteBatch());

    user->SetFrequencyInHz(42000);
    user->SetShortFixGain(11);
    user->SetLongFixGain(3); // changed, but not written: the end step takes the device's back
    ASSERT_TRUE(e->PrepareWriteSelectedSweepControlSettingsWriteBatch(SweepSetting(tUSwC_Frequency)
                                                                      | SweepSetting(tUSwC_ShortFixGain)));
    // The batch enters mode 85, sends one 201 before the settings, then one 203 for each selected
    // setting, and leaves with 130/0. The changed long fix gain has no 203 of its own because it
    // was not selected.
    EXPECT_EQ(PageWalk(*e, device), (QStringList{"130/85", "201/129", "203/3", "203/136", "130/0"}));
    EXPECT_EQ(device.Device.Maker->PageTables.Sweep.FrequencyInHz, 42000u);
    EXPECT_EQ(device.Device.Maker->PageTables.Sweep.ShortFixGain, 11);
    const TSweepControlDataSettingsHolder *h = e->SweepControlDataSettings();
    EXPECT_EQ(h->FrequencyInHz(), 42000u);
    EXPECT_EQ(user->LongFixGain(), 7); // not written: the end step takes the device value back
    EXPECT_FALSE(h->IsAnyUserSettingsChanged());
}

// A reply to command 203 carries all settings. The engine stores all of them as device values, but
// in the user's copy it replaces just the one that was written, so that edits still waiting for
// their own 203 are not lost halfway through a batch.
TEST(HARTOstGenWithRWTable, SweepWriteReplyRefreshesOnlyItsSetting)
{
    auto e = PageEngine(120);
    TUserSweepControlDataSettings *user = e->SweepControlDataSettings()->UserSweepControlSettings();
    user->SetLongSweepLengthInMSec(1.5);
    user->SetAverageNumber(9);
    ASSERT_TRUE(e->WriteSweepControl_Cmd203(0, 1));
    const QByteArray reply = Bytes("00000000 00 00000000 04 0001 0000 0000 00 00 00 00 0000 0000 0000 00 00 00 00 0000 0000");
    EXPECT_EQ(ReplyLong(*e, 203, reply), cerr_OK);
    // The device answers 1, not the 1.5 the user entered, and the user's copy takes over what the
    // device really holds.
    EXPECT_EQ(user->LongSweepLengthInMSec(), 1.0);
    EXPECT_EQ(user->AverageNumber(), 9); // until the end step
    EXPECT_EQ(e->SweepControlDataSettings()->AverageNumber(), 4);
}

TEST(HARTOstGenWithRWTable, SweepWriteRefusesValuesThatDoNotFit)
{
    // The last value is 2 to the power of 32, one more than a 32-bit unsigned integer can hold.
    // NaN and negative numbers have no unsigned form at all.
    for (double bad : {std::nan(""), -1.0, 4294967296.0}) {
        auto e = PageEngine(120);
        e->SweepControlDataSettings()->UserSweepControlSettings()->SetEOLongSweepDampingInUSec(bad);
        // This change alone could be written. It shows that one unfit value stops the whole batch,
        // and not just its own setting.
        e->SweepControlDataSettings()->UserSweepControlSettings()->SetFrequencyInHz(5);
        EXPECT_FALSE(e->PrepareWriteChangedSweepControlSettingsWriteBatch()) << bad;
        EXPECT_TRUE(e->IsBatchListEmpty());
    }
    // A fraction is cut.
    TOstInProcessDevice device(SweepTestDevice());
    auto e = PageEngine(120);
    e->SweepControlDataSettings()->UserSweepControlSettings()->SetLongSweepLengthInMSec(1.5);
    ASSERT_TRUE(e->PrepareWriteChangedSweepControlSettingsWriteBatch());
    PageWalk(*e, device);
    EXPECT_EQ(device.Device.Maker->PageTables.Sweep.LongSweepLength, 1);
}

TEST(HARTOstGenWithRWTable, StartSweepReply)
{
    auto e = PageEngine(120);
    ASSERT_TRUE(e->StartSweepOneShootModeOn());
    EXPECT_EQ(e->StartSweepMeasuringCycleCount(), 1);
    // Four status bytes and the remaining count are the least accepted: five data bytes. Without
    // the last one the reply is refused, as the final check shows.
    EXPECT_EQ(ReplyLong(*e, 201, Bytes("00000010 03")), cerr_OK); // a byte count of 7
    EXPECT_EQ(e->StartSweepRemainingCycleCount(), 3);
    EXPECT_EQ(e->ErrStat().status, 0x10);
    EXPECT_EQ(ReplyLong(*e, 201, Bytes("00000010")), cerr_UNKOWNCMD);
}

// ---------------------------------------------------------------- feature flags

namespace {

// The full reply has 4 + 1 + 4 + 30 = 39 data bytes. aByteCount is the frame's byte count, which
// includes two status bytes, hence the subtraction: 41 keeps everything, 40 drops the last digit
// byte, and 10 cuts into the 32-bit value.
QByteArray FeatureTestReply(uint8_t aIndex, int aByteCount)
{
    QByteArray d = Bytes("00000000") + char(aIndex) + Bytes("12345678");
    for (int i = 0; i < 30; ++i)
        d += char(0x40 + i);
    return d.left(aByteCount - 2);
}

} // namespace

TEST(HARTOstGenWithRWTable, FeatureFlagsReplies)
{
    auto e = PageEngine(120);
    TDevFeatureFlagsHolder *h = e->DevFeatureFlagsHolder();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->UsedOn());
    uint8_t b = 0;

    ASSERT_TRUE(e->ReadFeatureFlags());
    // One byte short of the long form: the engine takes the 32-bit value and ignores the digit
    // bytes, so byte 4 stays 0 although the reply has 0x40 there.
    EXPECT_EQ(ReplyLong(*e, 206, FeatureTestReply(0, 40)), cerr_OK);
    EXPECT_EQ(h->FeatureFlagsValue(), 0x12345678u);
    ASSERT_TRUE(h->GetValue(4, b));
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(h->UsedOn());

    EXPECT_EQ(ReplyLong(*e, 206, FeatureTestReply(0, 41)), cerr_OK);
    ASSERT_TRUE(h->GetValue(4, b));
    EXPECT_EQ(b, 0x40);
    // The thirty digit bytes follow the four of the 32-bit value, so they are bytes 4 to 33, and
    // the last one holds 0x40 + 29.
    ASSERT_TRUE(h->GetValue(33, b));
    EXPECT_EQ(b, 0x40 + 29);
    EXPECT_TRUE(h->DownloadedOk());
    EXPECT_FALSE(h->IsAnyByteModified());
    EXPECT_EQ(ReplyLong(*e, 206, FeatureTestReply(0, 10)), cerr_UNKOWNCMD);

    // A written field's reply marks its byte downloaded.
    h->FeatureFlagsDigits()->FoundItemByDigitID(3)->SetValue(2);
    EXPECT_TRUE(h->IsSelectedByteModified(5));
    ASSERT_TRUE(e->PrepareWriteSelectedFeatureFlagsSettingsWriteBatch(11, false));
    // The query has to run before the reply is handed in, so that the engine has field 11 as its
    // current request.
    ASSERT_TRUE(e->BatchList()[0].QueryFnc());
    EXPECT_EQ(ReplyLong(*e, 206, FeatureTestReply(11, 41)), cerr_OK);
    EXPECT_FALSE(h->IsSelectedByteModified(5));
    EXPECT_TRUE(h->IsSelectedByteDownloadedOk(5));
}

TEST(HARTOstGenWithRWTable, FeatureFlagWriteBatches)
{
    struct Case
    {
        const char *Name;
        bool Forced, LoadDefault;
        QStringList Expected;
    };
    // The two changed digits go out as fields 1 and 11. The forced form puts them between entering
    // and leaving mode 85, and the load default command follows after the mode has been left.
    const std::vector<Case> cases = {
        {"plain", false, false, {"206/1", "206/11"}},
        {"calibration mode and load default", true, true, {"130/85", "206/1", "206/11", "130/0", "135"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstInProcessDevice device(PageSimDevice(120, {}));
        auto e = PageEngine(120);
        TDevFeatureFlagsHolder *h = e->DevFeatureFlagsHolder();
        EXPECT_FALSE(e->PrepareWriteAllChangedFeatureFlagsSettingsWriteBatch(c.Forced, c.LoadDefault));
        h->FeatureFlagsDigits()->FoundItemByDigitID(1)->SetValue(5);
        h->FeatureFlagsDigits()->FoundItemByDigitID(3)->SetValue(6);
        ASSERT_TRUE(e->PrepareWriteAllChangedFeatureFlagsSettingsWriteBatch(c.Forced, c.LoadDefault));
        EXPECT_EQ(PageWalk(*e, device), c.Expected);
        EXPECT_EQ(device.Device.Maker->PageTables.Digits[1], 5);
        // Digit 3 is the upper half of byte 5, so the value 6 arrives as 0x60.
        EXPECT_EQ(device.Device.Maker->PageTables.FeatureBytes[5], 0x60);
        EXPECT_FALSE(h->IsAnyByteModified());

        // Right after: one selected field still goes out.
        ASSERT_TRUE(e->PrepareWriteSelectedFeatureFlagsSettingsWriteBatch(10, c.Forced));
        // Field 10 has no change, yet a selected write sends it. The filter drops the mode
        // commands around it, so one expectation serves both rows.
        EXPECT_EQ(PageWalk(*e, device).filter(QStringLiteral("206")), QStringList{"206/10"});
    }
    auto e = PageEngine(120);
    // 11 was accepted above; 12 is refused.
    EXPECT_FALSE(e->PrepareWriteSelectedFeatureFlagsSettingsWriteBatch(12, false));
}

TEST(HARTOstGenWithRWTable, FeatureFlagsReadAfterAParameterRead)
{
    struct Case
    {
        const char *Name;
        // What the engine knows at the start, with 0 for unknown. The device has firmware 120 in
        // all rows.
        int Firmware;
        bool FeatureFlagsOn;
        QStringList Expected;
    };
    const std::vector<Case> cases = {
        {"supported", 120, true, {"206/0"}},
        {"unsupported, tested first", 0, false, {"131/96"}},
        {"supported after the test", 0, true, {"131/96", "206/0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TOstInProcessDevice device(PageSimDevice(120, {}));
        auto e = PageEngine(c.Firmware);
        e->FeatureFlagsOn = c.FeatureFlagsOn;
        // The call below appends to the present list, so leftovers of an earlier batch have to be
        // removed first, here and before the second round.
        e->ClearBatchList();
        e->AddBatchTo_GetInfosAfterParamRDBatch();
        EXPECT_EQ(PageWalk(*e, device), c.Expected);
        if (c.Firmware == 0) {
            EXPECT_TRUE(e->FeatureFlagsRWPossibleUseTested());
        }
        // Tested once: the firmware is not read again.
        e->ClearBatchList();
        e->AddBatchTo_GetInfosAfterParamRDBatch();
        EXPECT_FALSE(PageWalk(*e, device).contains(QStringLiteral("131/96")));
    }
}

// Before the firmware is known, map 0 is enabled and map 1 is not. The test made during a
// parameter read turns on all four, so the set of maps follows what the device turned out to
// support.
TEST(HARTOstGenWithRWTable, EchoMapsFollowTheReadSet)
{
    TOstInProcessDevice device(PageSimDevice(120, PageTestDeviceParams()));
    auto e = PageEngine(0);
    EXPECT_TRUE(e->EchoInfoStorageHolder()->EchoMap(0)->Enabled());
    EXPECT_FALSE(e->EchoInfoStorageHolder()->EchoMap(1)->Enabled());
    PageTestCheck(*e, {96});
    e->PrepareParamReadBatch();
    PageWalk(*e, device);
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(e->EchoInfoStorageHolder()->EchoMap(k)->Enabled()) << k;
    }
    EXPECT_TRUE(e->IsThisFastTablePageReadSupported(tTSupM_SWEchoMap));
    // Asks for several modes at once; the answer is false as soon as the set as a whole is not
    // supported.
    EXPECT_FALSE(e->IsThisFastTablesPageReadSupported(FastPageModes({0, 20})));
    EXPECT_EQ(e->IsFastTableByPageReadWriteModeEnabledStateInStr(), QStringLiteral("Fast table reading mode enabled."));
    e->SetUserFastTableByPageReadWriteModeEnabled(false);
    EXPECT_EQ(e->IsFastTableByPageReadWriteModeEnabledStateInStr(), QStringLiteral("Fast table reading mode off."));
    PageTestCheck(*e, {0, 3, 5, 12, 17, 25});
    e->PrepareParamReadBatch();
    // Six parameters would normally go by page, but the user's switch wins over the device's
    // ability. A size of six also shows that the firmware was not read again.
    EXPECT_EQ(PageWalk(*e, device).size(), 6); // one by one
}

TEST(HARTOstGenWithRWTable, LoopStepsAtIndex255SendNothing)
{
    auto e = PageEngine(120);
    e->PrepareVMTReadBatch();
    const TBatchList &vmt = e->BatchList();
    ASSERT_EQ(vmt.size(), 5u);
    ASSERT_TRUE(vmt[3].IndexFnc);
    // Puts the index at its end value by hand. A loop step called in this state has to report
    // success and send nothing: a failure would end the batch as an error, and a frame would ask
    // for an entry that does not exist.
    e->FLastRDWRIndex = hartbatch::IndexDone;
    EXPECT_TRUE(vmt[3].QueryFnc());
    EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());

    e->SweepControlDataSettings()->UserSweepControlSettings()->SetFrequencyInHz(5);
    ASSERT_TRUE(e->PrepareWriteChangedSweepControlSettingsWriteBatch());
    e->FLastRDWRIndex = hartbatch::IndexDone;
    // Step 3 of the sweep batch is its loop over the settings and follows the same rule as the
    // table read above.
    EXPECT_TRUE(e->BatchList()[3].QueryFnc());
    EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
}

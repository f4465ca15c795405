// The 2-wire LNG700 engine: its replies, requests, batches and the offset table it keeps.

#include "LNG700EngineTestUtil.h"

#include "LNG700MeasBlock.h"
#include "SensorOffsetCalTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lng700test;
using hartenginetest::ReplyLong;
using hartenginetest::WalkBatch;

namespace {

// Builds the request first, then feeds in the reply, so the engine meets aData as the answer to a
// command it has just made. A failed build is recorded with EXPECT_TRUE and the helper goes on,
// because gtest's ASSERT macros cannot be used in a function that returns a value.
TComError Answer141(THART_OstLNG700_2Wire &e, const QByteArray &aData)
{
    EXPECT_TRUE(e.RdDeviceVariablesExt_LNG_CMD141());
    return ReplyLong(e, 141, aData);
}

TComError Answer141(THART_OstLNG700_2Wire &e, const TReply141 &aReply) { return Answer141(e, Reply141Data(aReply)); }

// The page asked for and the page named inside aData are given separately, so a test can answer
// with another page than the one requested and check that the engine refuses it.
TComError AnswerPage(THART_OstLNG700_2Wire &e, uint8_t aRequestedPage, const QByteArray &aData)
{
    EXPECT_TRUE(e.ReadSensorOffsetTable_Cmd142(aRequestedPage));
    return ReplyLong(e, 142, aData);
}

// Rows 1..n with the offsets (degrees Celsius).
void FillTable(THART_OstLNG700_2Wire &e, const std::vector<double> &aOffsets)
{
    // Rows are added behind those the table already holds, and their numbers start at 1 again on
    // each call. Two calls with two offsets each therefore leave four rows, which the sensor count
    // test relies on.
    TSensorOffsetCalTableItems *table = e.OffsetTable();
    table->BeginUpdate();
    for (size_t i = 0; i < aOffsets.size(); ++i) {
        auto *row = static_cast<TSensorOffsetCalTableItem *>(table->Add());
        row->SetNoIndex(int32_t(i + 1));
        row->SetExtraValue(aOffsets[i]);
        // Unit code 32 goes with degrees Celsius throughout these tests, 33 with Fahrenheit and 35
        // with kelvin. The text and the code are set together so that they agree.
        row->SetExtraValueUnit(QStringLiteral("°C"), 32);
    }
    table->EndUpdate();
}

// The sensor readings in list order, in the unit the reply named and already scaled from tenths: a
// raw 1250 comes out as 125.0.
std::vector<float> Values(const THART_OstLNG700_2Wire &e)
{
    std::vector<float> out;
    const TTempSensorItemsMB *sensors = e.LNGMeasBlock()->TempSensors();
    for (int i = 0; i < sensors->Count(); ++i)
        out.push_back(sensors->Items(i)->Value());
    return out;
}

// The error flags in the same order as Values, so that index i means the same sensor in both.
std::vector<bool> Errors(const THART_OstLNG700_2Wire &e)
{
    std::vector<bool> out;
    const TTempSensorItemsMB *sensors = e.LNGMeasBlock()->TempSensors();
    for (int i = 0; i < sensors->Count(); ++i)
        out.push_back(sensors->Items(i)->SensErrorOn());
    return out;
}

// The offsets as the rows hold them now, before any cut to tenths for sending.
std::vector<double> TableOffsets(const THART_OstLNG700_2Wire &e)
{
    std::vector<double> out;
    for (int32_t i = 0; i < e.OffsetTable()->Count(); ++i)
        out.push_back(e.OffsetTable()->GetItem(i)->ExtraValue());
    return out;
}

} // namespace

// Raw readings are tenths of the reply's unit, and the allowed range depends on that unit with its
// ends included. In Celsius 125.0 passes and 125.1 is an error; in Fahrenheit 257.0 passes and
// 257.1 is an error. The lower end is -55.0 in both, so a raw -551 is flagged.
TEST(LNG700Engine, Cmd141FillsTheSensorsByTheTwoWireRule)
{
    struct TCase
    {
        const char *Name;
        TReply141 Reply;
        std::vector<float> Values;
        std::vector<bool> Errors;
    };
    // The first three numbers of a reply are the error word, the mode word and the warning bits,
    // followed by the sensor count, the unit code and the raw readings. Error 0x0800 leaves the
    // sensor list empty although the reply is accepted, and unit 35 has no range error even at
    // 3000.0.
    const TCase cases[] = {
        {"celsius range", {0, 0, 0, 3, 32, {1250, 1251, -550}}, {125.0f, 125.1f, -55.0f}, {false, true, false}},
        {"fahrenheit range", {0, 0, 0, 3, 33, {2571, -550, 2570}}, {257.1f, -55.0f, 257.0f}, {true, false, false}},
        {"below the bound", {0, 0, 0, 2, 33, {-551, 0}}, {-55.1f, 0.0f}, {true, false}},
        {"short circuit", {0x0800, 0, 0, 2, 32, {200, 210}}, {}, {}},
        {"other unit", {0, 0, 0, 1, 35, {30000}}, {3000.0f}, {false}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = NewEngine();
        ASSERT_EQ(Answer141(*e, c.Reply), cerr_OK);
        EXPECT_EQ(Values(*e).size(), c.Values.size());
        // The loop stops at the shorter list, so a wrong sensor count shows up as the size failure
        // above and not as a read past the end.
        for (size_t i = 0; i < c.Values.size() && i < Values(*e).size(); ++i)
            EXPECT_NEAR(Values(*e)[i], c.Values[i], 1e-4);
        EXPECT_EQ(Errors(*e), c.Errors);
    }
}

// With error 0x0200 the count in the reply is not taken over. The second reply says 2 sensors, yet
// the list stays at 4 and all four readings move, the last from 40.0 to 41.0. The warning bits and
// the error word are still taken from that reply.
TEST(LNG700Engine, Cmd141WithAnAddressFaultKeepsTheCountAndUpdatesThePresentSensors)
{
    auto e = NewEngine();
    ASSERT_EQ(Answer141(*e, {0, 0, 0, 4, 32, {100, 200, 300, 400}, 11.5f, 20, 30}), cerr_OK);
    EXPECT_EQ(e->GetAktSensorNumber(), 4);
    EXPECT_FLOAT_EQ(e->LNGMeasBlock()->OutputCurrent(), 11.5f);
    EXPECT_EQ(e->LNGMeasBlock()->SensorPercentRange(), 20);
    ASSERT_EQ(Answer141(*e, {0x0200, 0, 7, 2, 32, {110, 210, 310, 410}}), cerr_OK);
    EXPECT_EQ(e->LNGMeasBlock()->TempSensors()->Count(), 4);
    EXPECT_EQ(e->GetAktSensorNumber(), 4);
    EXPECT_EQ(Values(*e), (std::vector<float>{11.0f, 21.0f, 31.0f, 41.0f}));
    EXPECT_EQ(e->LNGMeasBlock()->WarningBits(), 7);
    EXPECT_EQ(e->ErrStat().error, 0x0200);
}

// A refused reply must leave nothing half done. The cut command 141 reply announces three sensors
// from 50.0 up, but the two old readings stay, and the cut page reply adds no rows to the table.
TEST(LNG700Engine, ShortRepliesAreRefusedWithTheBlockUnchanged)
{
    auto e = NewEngine();
    ASSERT_EQ(Answer141(*e, {0, 0, 0, 2, 32, {100, 200}}), cerr_OK);
    EXPECT_EQ(Answer141(*e, Reply141Data({0, 0, 0, 3, 32, {500, 600, 700}}).left(44)), cerr_SLAVEERROR);
    EXPECT_EQ(Values(*e), (std::vector<float>{10.0f, 20.0f}));
    EXPECT_EQ(AnswerPage(*e, 0, PageReplyData(4, 0, {1, 2, 3, 4}).left(37)), cerr_SLAVEERROR);
    EXPECT_EQ(e->OffsetTable()->Count(), 0);
    // A page reply for another page than asked.
    EXPECT_EQ(AnswerPage(*e, 1, PageReplyData(20, 0, {1, 2})), cerr_SLAVEERROR);
    // The index is -1 as long as no page has been read or written successfully, so neither the
    // short reply nor the one for the wrong page may move it.
    EXPECT_EQ(e->LastTableSuccessRWPageIndex(), -1);
    EXPECT_EQ(e->OffsetTable()->Count(), 0);
}

// A page read fixes the table's size to the count the device reports. If Init kept that limit, a
// table sized for two sensors would refuse the third row of the next device.
TEST(LNG700Engine, InitForgetsTheTableSizeTheLastDeviceReported)
{
    auto e = NewEngine();
    ASSERT_EQ(AnswerPage(*e, 0, PageReplyData(2, 0, {1, 2})), cerr_OK);
    ASSERT_EQ(e->OffsetTable()->Count(), 2);

    // The next device (or the same one reconnected) may carry more sensors: its rows fit
    // before its own page read sizes the table.
    e->Init();
    e->SetDeviceIDData(LngKey);
    TSensorOffsetCalTableItems *table = e->OffsetTable();
    EXPECT_EQ(table->Count(), 0);
    EXPECT_EQ(table->TableMinSize(), 0);
    // A maximum of -1 means no limit, which is why the four Add calls below all give a row. After
    // the next page read the maximum is 3 and the fourth row is gone again.
    EXPECT_EQ(table->TableMaxSize(), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(table->Add(), nullptr) << "row " << i + 1;
    EXPECT_EQ(table->Count(), 4);

    // Its page read sizes the table again.
    ASSERT_EQ(AnswerPage(*e, 0, PageReplyData(3, 0, {1, 2, 3})), cerr_OK);
    EXPECT_EQ(table->Count(), 3);
    EXPECT_EQ(table->TableMaxSize(), 3);
}

// The selected sensor is not in the command 141 reply itself: the engine takes it from its stored
// parameter 3 when the mode word is 1. The fraction is dropped, so 2.7 selects 2 where rounding
// would give 3. In mode 0 the index goes back to -1 even though the parameter is still stored.
TEST(LNG700Engine, SelectedSensorComesFromParameterThreeInModeOne)
{
    auto e = NewEngine();
    e->SetParam(3, 2.7);
    ASSERT_EQ(Answer141(*e, {0, 1, 0, 3, 32, {100, 200, 300}}), cerr_OK);
    EXPECT_EQ(e->LNGMeasBlock()->TempSensors()->SelectedSensorIndex(), 2);
    EXPECT_EQ(e->LNGMeasBlock()->GetModeStateInStr(), QStringLiteral("Selected sensor (2)"));
    ASSERT_EQ(Answer141(*e, {0, 0, 0, 3, 32, {100, 200, 300}}), cerr_OK);
    EXPECT_EQ(e->LNGMeasBlock()->TempSensors()->SelectedSensorIndex(), -1);
}

// One page carries 15 rows, as the next test shows, so the sixteenth row makes a second page
// necessary. Command 141 goes out before the pages, which gives the rows their readings as well as
// their offsets.
TEST(LNG700Engine, SixteenRowsAreReadAsTwoPages)
{
    auto e = NewEngine();
    TFakeLng700 device;
    // Four sensors against sixteen offsets, so that the table has rows with a reading and rows
    // without one.
    device.RawTenths = {200, 210, 220, 230};
    for (int i = 0; i < 16; ++i)
        device.OffsetTenths.push_back(int16_t(i + 1));
    e->PrepareReadSensorOffsetTable();
    // The fake device is passed by reference so that what it records during the walk, such as the
    // pages asked for, can be checked on this object afterwards.
    const auto walk = WalkBatch(*e, std::ref(device));
    EXPECT_FALSE(walk.EndedByError());
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{141, 142, 142}));
    EXPECT_EQ(device.Pages, (std::vector<uint8_t>{0, 1}));
    ASSERT_EQ(e->OffsetTable()->Count(), 16);
    EXPECT_EQ(e->PossibleTablePageCount(), 2);
    for (int32_t i = 0; i < 16; ++i) {
        const TSensorOffsetCalTableItem *row = e->OffsetTable()->GetItem(i);
        EXPECT_EQ(row->NoIndex(), i + 1);
        EXPECT_DOUBLE_EQ(row->ExtraValue(), (i + 1) / 10.0);
        // The saved offset is the one the device is known to be using. A page read sets it equal
        // to the row's offset, and later recomputation takes it back out of the reading.
        EXPECT_DOUBLE_EQ(row->SavedOffsetValue(), (i + 1) / 10.0);
        EXPECT_TRUE(row->GetItemStateDownloaded());
        EXPECT_TRUE(row->Learned());
    }
    // The sensors came with the read: rows 1..4 carry their readings.
    EXPECT_FLOAT_EQ(float(e->OffsetTable()->GetItem(1)->SourceValue()), 21.2f);
    // Row 5 has no sensor behind it: the device reported four readings, so its source value stays
    // invalid.
    EXPECT_FALSE(e->OffsetTable()->GetItem(4)->SourceValueValid());
}

// The write runs as one batch: 128 first, then 130 with mode 85 to enter calibration mode, 143
// with the page, 130 with mode 0 to leave, and 141 to read the sensors afresh. Fifteen rows still
// fit on page 0.
TEST(LNG700Engine, AFifteenRowTableIsWrittenWithOnePage)
{
    auto e = NewEngine();
    TFakeLng700 device;
    device.RawTenths.assign(15, 200);
    device.OffsetTenths.assign(15, 0);
    std::vector<double> offsets(15, 0.0);
    offsets[0] = 0.35;
    offsets[1] = -0.35;
    offsets[14] = 4.99;
    FillTable(*e, offsets);
    ASSERT_TRUE(e->PrepareWriteSensorOffsetTable(false, true));
    const auto walk = WalkBatch(*e, std::ref(device));
    EXPECT_FALSE(walk.EndedByError());
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{128, 130, 143, 130, 141}));
    EXPECT_EQ(device.Modes130, (std::vector<uint8_t>{85, 0}));
    EXPECT_EQ(device.Pages, (std::vector<uint8_t>{0}));
    // Offsets are cut towards zero to whole tenths, not rounded: 0.35 is 3.5 tenths and goes out
    // as 3, -0.35 as -3, and 4.99 as 49.
    EXPECT_EQ(device.OffsetTenths[0], 3);
    EXPECT_EQ(device.OffsetTenths[1], -3);
    EXPECT_EQ(device.OffsetTenths[14], 49);
    EXPECT_TRUE(e->WriteSensorOffsetTableEndSuccessful());
    EXPECT_FALSE(e->SOTWriteModeOn());
    EXPECT_EQ(e->OffsetTable()->GetDownloadedOkItemNum(), 15);
}

// The batch is built before the device's mode is known, and the entry step is dropped while it
// runs: after 128 the device turns out to be in calibration mode, so no 130 is sent. With the
// second argument false there is no 130 at the end either, and the device stays in that mode.
TEST(LNG700Engine, AWriteAlreadyInCalibrationModeSkipsTheEntry)
{
    auto e = NewEngine();
    TFakeLng700 device;
    device.CalMode = true;
    device.RawTenths.assign(2, 200);
    device.OffsetTenths.assign(2, 0);
    FillTable(*e, {1.0, 2.0});
    ASSERT_TRUE(e->PrepareWriteSensorOffsetTable(false, false));
    const auto walk = WalkBatch(*e, std::ref(device));
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{128, 143, 141}));
    EXPECT_EQ(device.OffsetTenths, (std::vector<int16_t>{10, 20}));
}

// An offset travels as a signed 16 bit count of tenths, and the accepted range is the same on both
// sides: 3276.7 gives 32767, while 3276.8 would need 32768. A value of -3276.8 is refused too. One
// bad row is enough to stop the whole page, and no frame is left ready to send.
TEST(LNG700Engine, OffsetsWithoutATenthsCountBuildNothingAndPrepareNothing)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 3276.8,
                          -3276.8, 10000.0};
    for (double offset : bad) {
        SCOPED_TRACE(offset);
        auto e = NewEngine();
        FillTable(*e, {1.0, offset});
        EXPECT_FALSE(e->WriteSensorOffsetTable_Cmd143(0, false));
        EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
        // Puts a batch with a single item in place. The refused calls that follow must return
        // false before they touch the list, so its size has to stay at 1.
        e->PrepareReadTempSensorsValues();
        EXPECT_FALSE(e->PrepareWriteSensorOffsetTable(false, true));
        EXPECT_EQ(e->BatchList().size(), 1u); // the list before stays as it was
        EXPECT_FALSE(e->AddBatchTo_WriteSensorOffsetTable(false, true));
        EXPECT_EQ(e->BatchList().size(), 1u);
        // Zero offsets go out whatever the table holds.
        EXPECT_TRUE(e->WriteSensorOffsetTable_Cmd143(0, true));
        EXPECT_TRUE(e->PrepareWriteSensorOffsetTable(true, true));
    }
    auto e = NewEngine();
    FillTable(*e, {3276.7, -3276.7});
    EXPECT_TRUE(e->WriteSensorOffsetTable_Cmd143(0, false));
}

// Once the device has told its sensor count, a table without a row for each sensor is
// not sent: the page would carry an offset of 0, which nobody read or gave, for the
// sensors without one. Zero offsets asked for go out as ever.
TEST(LNG700Engine, ATableWithoutARowForEverySensorOfTheDeviceIsNotSent)
{
    // The count of 4 comes from this reply. In tests without a command 141 reply before the write
    // the engine has no count to compare with, so the same kind of short table is accepted there.
    auto e = NewEngine();
    ASSERT_EQ(Answer141(*e, TReply141{0, 0, 0, 4, 32, {200, 210, 220, 230}}), cerr_OK);
    ASSERT_EQ(e->GetAktSensorNumber(), 4);
    FillTable(*e, {0.1, 0.2});
    EXPECT_EQ(e->TableOffsetsNotSendableReason(false), QStringLiteral("The table holds offsets for 2 sensors; the "
                                                                      "device has 4."));
    e->PrepareReadTempSensorsValues();
    EXPECT_FALSE(e->PrepareWriteSensorOffsetTable(false, true));
    EXPECT_EQ(e->BatchList().size(), 1u); // the list before stays as it was
    EXPECT_TRUE(e->PrepareWriteSensorOffsetTable(true, true));
    // These two rows are added to the two already there, which makes four rows for four sensors.
    // The reason text is then empty, which means the table may be sent.
    FillTable(*e, {0.3, 0.4});
    EXPECT_TRUE(e->TableOffsetsNotSendableReason(false).isEmpty());
    EXPECT_TRUE(e->PrepareWriteSensorOffsetTable(false, true));
}

// The device answers the page write with response code 16. The batch stops at 143, so the closing
// 141 is not sent, no row counts as downloaded, and the end of the write is not reported as
// successful.
TEST(LNG700Engine, ACalibrationModeRefusalEndsTheWriteWithRowsNotDownloaded)
{
    auto e = NewEngine();
    TFakeLng700 device;
    device.CalMode = true;
    device.ResponseCode143 = 16;
    device.RawTenths.assign(2, 200);
    device.OffsetTenths.assign(2, 0);
    FillTable(*e, {1.0, 2.0});
    ASSERT_TRUE(e->PrepareWriteSensorOffsetTable(false, false));
    const auto walk = WalkBatch(*e, std::ref(device));
    EXPECT_TRUE(walk.EndedByError());
    EXPECT_EQ(walk.Sent.back(), 143);
    EXPECT_EQ(e->OffsetTable()->GetDownloadedOkItemNum(), 0);
    EXPECT_FALSE(e->WriteSensorOffsetTableEndSuccessful());
}

// The limit of five degrees includes both ends, so 5.0 passes and 5.01 does not. This check is
// narrower than what can be sent: an offset of 5.01 has a valid count of tenths but is still
// marked wrong here.
TEST(LNG700Engine, TheTableCheckAllowsFiveDegrees)
{
    struct TCase
    {
        double Offset;
        bool Ok;
    };
    for (const TCase &c : {TCase{5.0, true}, TCase{-5.0, true}, TCase{5.01, false}, TCase{-5.01, false}}) {
        SCOPED_TRACE(c.Offset);
        auto e = NewEngine();
        FillTable(*e, {0.5, c.Offset});
        TTableCheckError error = tce_NoError;
        EXPECT_EQ(e->OffsetTable()->TableCheckIsOk(error, false), c.Ok);
        EXPECT_EQ(e->OffsetTable()->TableCheckErrorCode(), c.Ok ? 0 : THART_OstLNG700_2Wire::TableCheckErrorCode);
        EXPECT_EQ(error, c.Ok ? tce_NoError : tce_TableIsWrongShowErrorCode);
        // The failing row itself is marked, so a window can show which one it is.
        EXPECT_EQ(e->OffsetTable()->GetItem(1)->ItemState() == BTItemS_ItemValueWrong, !c.Ok);
    }
}

// The batch reads the versions first and decides from parameter 97 whether the offset commands
// follow. At 212 it stops after the two 131 reads, and that is a normal end, not an error. At 213
// it goes on with 141 and, for one sensor, a single page.
TEST(LNG700Engine, ReadAllCalSettingsStopsBelowFirmware213)
{
    struct TCase
    {
        float Firmware;
        std::vector<uint16_t> Sent;
    };
    for (const TCase &c : {TCase{212, {131, 131}}, TCase{213, {131, 131, 141, 142}}}) {
        SCOPED_TRACE(c.Firmware);
        auto e = NewEngine();
        TFakeLng700 device;
        device.Params = {{97, c.Firmware}, {96, 1234}};
        device.RawTenths = {200};
        device.OffsetTenths = {0};
        e->PrepareReadAllCalSettingsUser();
        const auto walk = WalkBatch(*e, std::ref(device));
        EXPECT_FALSE(walk.EndedByError());
        EXPECT_EQ(walk.Sent, c.Sent);
    }
}

// Entering sends 130 with mode 85 and nothing more unless zeroing is asked for; then a page of
// zeros and a new sensor reading follow. The device is left in calibration mode in both cases.
TEST(LNG700Engine, EnterCalibrationModeWithAndWithoutZeroing)
{
    struct TCase
    {
        bool Zero;
        std::vector<uint16_t> Sent;
        std::vector<int16_t> Offsets;
    };
    for (const TCase &c : {TCase{false, {130}, {5, -5}}, TCase{true, {130, 143, 141}, {0, 0}}}) {
        SCOPED_TRACE(c.Zero);
        auto e = NewEngine();
        TFakeLng700 device;
        device.RawTenths = {200, 300};
        device.OffsetTenths = {5, -5};
        // The table holds the same offsets as the device, 0.5 and -0.5, so zeros found in the
        // device afterwards can only come from the zeroing and not from the rows.
        FillTable(*e, {0.5, -0.5});
        e->PrepareEnterFactCalMode(c.Zero);
        const auto walk = WalkBatch(*e, std::ref(device));
        EXPECT_FALSE(walk.EndedByError());
        EXPECT_EQ(walk.Sent, c.Sent);
        EXPECT_EQ(device.Modes130, (std::vector<uint8_t>{85}));
        EXPECT_EQ(device.OffsetTenths, c.Offsets);
        EXPECT_TRUE(e->DeviceIsCalMode());
    }
    // A device that does not enter ends the group with nothing written.
    auto e = NewEngine();
    FillTable(*e, {0.5});
    TFakeLng700 locked;
    locked.OffsetTenths = {5};
    // The device answers 130 but does not change its mode. Zeroing is asked for below, and still
    // 143 must not be sent.
    locked.EntersCalMode = false;
    e->PrepareEnterFactCalMode(true);
    const auto walk = WalkBatch(*e, std::ref(locked));
    EXPECT_EQ(walk.Sent, (std::vector<uint16_t>{130}));
}

// In calibration mode each command 141 reply refreshes the rows' readings and recomputes the
// offsets of rows with a valid target. While a table write is under way that recomputation is held
// back, so the rows keep the values being sent.
TEST(LNG700Engine, Cmd141InCalibrationModeRefreshesTheTableAndRecomputesOutsideAWrite)
{
    auto e = NewEngine();
    ASSERT_EQ(Answer141(*e, {0, 0, 0, 2, 32, {200, 300}}), cerr_OK);
    ASSERT_EQ(AnswerPage(*e, 0, PageReplyData(2, 0, {10, 0})), cerr_OK); // row 1 holds +1.0
    e->SetDeviceCalUzemMod(true);
    EXPECT_TRUE(e->EnabledReCalcOffsetValueAtSensorValuesRead());
    TSensorOffsetCalTableItem *row = e->OffsetTable()->GetItem(0);
    row->SetTargetValue(25.0);
    row->SetTargetValueUnit(QStringLiteral("°C"), 32);
    e->OffsetTable()->GetItem(1)->SetTargetValueUnit(QStringLiteral("°C"), 32);
    // The sensor reads 21.0 with the offset 1.0 applied: raw 20.0, so 25.0 needs 5.0.
    ASSERT_EQ(Answer141(*e, {0, 0x2000, 0, 2, 32, {210, 300}}), cerr_OK);
    EXPECT_DOUBLE_EQ(row->SourceValue(), 21.0);
    EXPECT_DOUBLE_EQ(row->ExtraValue(), 5.0);
    EXPECT_DOUBLE_EQ(e->OffsetTable()->GetItem(1)->ExtraValue(), 0.0); // no target: left alone
    EXPECT_DOUBLE_EQ(e->OffsetTable()->GetItem(1)->SourceValue(), 30.0);

    // During a write the readings refresh, the offsets stay.
    row->SetTargetValue(26.0);
    TFakeLng700 device;
    device.CalMode = true;
    device.RawTenths = {200, 300};
    device.OffsetTenths = {50, 0};
    e->PrepareWriteSensorOffsetTable(false, false);
    // Write mode is switched on by a control item inside the batch, not by preparing the batch.
    // The loop runs the first control item by hand and sends no command, which leaves the engine
    // in the middle of a write for the checks below.
    for (const TBatchListItem &item : e->BatchList()) // up to the write's start
        if (item.IsControlItem()) {
            item.ControlAndAnswerFnc();
            break;
        }
    ASSERT_TRUE(e->SOTWriteModeOn());
    ASSERT_EQ(Answer141(*e, {0, 0x2000, 0, 2, 32, {220, 300}}), cerr_OK);
    EXPECT_DOUBLE_EQ(row->SourceValue(), 22.0);
    EXPECT_DOUBLE_EQ(row->ExtraValue(), 5.0);

    // Leaving calibration mode clears the table.
    e->SetDeviceCalUzemMod(false);
    // The table is empty now, so the row pointer taken earlier no longer belongs to it and must
    // not be used after this.
    EXPECT_EQ(e->OffsetTable()->Count(), 0);
}

TEST(LNG700Engine, RefreshConvertsTargetsWhenTheSensorUnitChanges)
{
    auto e = NewEngine();
    ASSERT_EQ(Answer141(*e, {0, 0, 0, 1, 32, {1000}}), cerr_OK);
    ASSERT_EQ(AnswerPage(*e, 0, PageReplyData(1, 0, {0})), cerr_OK);
    TSensorOffsetCalTableItem *row = e->OffsetTable()->GetItem(0);
    row->SetTargetValueUnit(QStringLiteral("°C"), 32);
    row->SetTargetValue(100.0);
    ASSERT_EQ(Answer141(*e, {0, 0, 0, 1, 33, {2120}}), cerr_OK);
    e->RefreshSensorOffsetTableFromSensors(false);
    EXPECT_EQ(row->TargetUnitCode(), 33);
    EXPECT_EQ(row->TargetUnitStr(), QStringLiteral("°F"));
    EXPECT_NEAR(row->TargetValue(), 212.0, 1e-9);
    EXPECT_TRUE(row->TargetValueValid());
    EXPECT_EQ(row->SourceUnitCode(), 33);
    EXPECT_DOUBLE_EQ(row->SourceValue(), 212.0);
    EXPECT_TRUE(row->GetItemStateDownloaded());
}

TEST(LNG700Engine, RecomputationByTargets)
{
    auto e = NewEngine();
    FillTable(*e, {0.0, 0.0, 0.0});
    TSensorOffsetCalTableItems *table = e->OffsetTable();
    for (int32_t i = 0; i < 3; ++i) {
        table->GetItem(i)->SetSourceValueUnit(QStringLiteral("°C"), 32);
        table->GetItem(i)->SetTargetValueUnit(QStringLiteral("°C"), 32);
    }
    // The reading of 21.0 already contains this saved offset. The sensor itself is therefore at
    // 20.0, and reaching 22.5 takes an offset of 2.5, not 1.5.
    table->GetItem(0)->SetSavedOffsetValue(1.0);
    table->GetItem(0)->SetSourceValue(21.0);
    table->GetItem(0)->SetTargetValue(22.5);
    table->GetItem(1)->SetTargetValue(30.0); // no valid source: offset 0
    table->GetItem(1)->SetExtraValue(3.0);
    table->GetItem(2)->SetExtraValue(4.0);   // no target: left alone
    e->ReCalcAllSensorOffsetTableItemOffsetValuesByTargetValues(false);
    EXPECT_EQ(TableOffsets(*e), (std::vector<double>{2.5, 0.0, 4.0}));
    EXPECT_EQ(table->GetItem(0)->ItemState(), BTItemS_ItemValueOk);
}

// Readings and targets in degrees Fahrenheit or kelvin give the offset in degrees Celsius
// that the same temperatures in Celsius give, by the targets and by a reading in
// calibration mode alike, and it goes to the device in tenths of a degree Celsius.
TEST(LNG700Engine, OffsetsFromTargetsAreInCelsiusWhateverTheSensorUnit)
{
    // The Fahrenheit case shows why the conversion matters. 69.8 and 72.5 are 2.7 °F apart, which
    // is 1.5 °C; with the saved 1.0 that makes 2.5. Without conversion the sum would be 3.7. In
    // kelvin the difference is 1.5 as it stands.
    const struct
    {
        const char *Unit;
        uint8_t Code;
        double Source, Target; // 21.0 and 22.5 degrees Celsius (21.05 and 22.55 in kelvin)
    } cases[] = {
        {"°C", 32, 21.0, 22.5},
        {"°F", 33, 69.8, 72.5},
        {"K", 35, 294.2, 295.7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Unit);
        const QString unit = QString::fromUtf8(c.Unit);
        {
            auto e = NewEngine();
            FillTable(*e, {0.0});
            TSensorOffsetCalTableItem *row = e->OffsetTable()->GetItem(0);
            row->SetSourceValueUnit(unit, c.Code);
            row->SetTargetValueUnit(unit, c.Code);
            row->SetSavedOffsetValue(1.0); // the reading holds it
            row->SetSourceValue(c.Source);
            row->SetTargetValue(c.Target);
            e->ReCalcAllSensorOffsetTableItemOffsetValuesByTargetValues(false);
            EXPECT_NEAR(row->ExtraValue(), 2.5, 1e-9);
            EXPECT_EQ(row->ExtraUnitCode(), 32);
            ASSERT_TRUE(e->WriteSensorOffsetTable_Cmd143(0, false));
            const QByteArray request = RequestData(*e);
            ASSERT_GE(request.size(), 3);
            // Byte 0 of the request comes before the offsets; bytes 1 and 2 are the first row's
            // offset with the high byte first. The cast through an unsigned value to int16_t
            // restores the sign of a negative offset.
            EXPECT_EQ(int16_t(uint16_t(uint8_t(request[1]) << 8 | uint8_t(request[2]))), 25);
        }
        // The second half reaches the same offset through device replies: the page read supplies
        // the saved 1.0, and the calibration mode reading starts the recomputation without an
        // explicit call.
        auto e = NewEngine();
        // Multiplying a decimal such as 69.8 by ten may land just beside the whole number, so the
        // value is rounded before it becomes a raw count; a plain cast could lose a tenth.
        ASSERT_EQ(Answer141(*e, {0, 0, 0, 1, c.Code, {int16_t(std::lround(c.Source * 10))}}), cerr_OK);
        ASSERT_EQ(AnswerPage(*e, 0, PageReplyData(1, 0, {10})), cerr_OK); // the device holds +1.0
        e->SetDeviceCalUzemMod(true);
        TSensorOffsetCalTableItem *row = e->OffsetTable()->GetItem(0);
        row->SetTargetValue(c.Target);
        row->SetTargetValueUnit(unit, c.Code);
        ASSERT_EQ(Answer141(*e, {0, 0x2000, 0, 1, c.Code, {int16_t(std::lround(c.Source * 10))}}), cerr_OK);
        EXPECT_NEAR(row->ExtraValue(), 2.5, 1e-4);
    }
}

TEST(LNG700Engine, AComputedOffsetIsSentWithItsLastTenth)
{
    // Offsets come from subtractions whose results lie just below the tenth they mean.
    const struct
    {
        double Celsius;
        // Where this is false the value has no count of tenths, and the Tenths column is not
        // compared.
        bool Sendable;
        int16_t Tenths;
    } cases[] = {
        {25.0 - 24.8, true, 2},  {0.7 - 1.0, true, -3},  {25.3 - 0.5 - 24.0, true, 8}, {0.25, true, 2},
        {-0.25, true, -2},       {4.99, true, 49},       {3276.7, true, 32767},         {3276.8, false, 0},
        {std::nan(""), false, 0}, {std::numeric_limits<double>::infinity(), false, 0},
    };
    for (const auto &c : cases) {
        int16_t tenths = 0;
        // 25.0 - 24.8 is slightly less than 0.2 in binary, and plain truncation of its tenths
        // would give 1. The conversion has to absorb that tiny error and give 2, yet still cut a
        // real half tenth, so 0.25 stays 2 as well.
        EXPECT_EQ(THART_OstLNG700_2Wire::CelsiusToOffsetTenths(c.Celsius, tenths), c.Sendable) << c.Celsius;
        if (c.Sendable) {
            EXPECT_EQ(tenths, c.Tenths) << c.Celsius;
        }
    }
    auto e = NewEngine();
    FillTable(*e, {25.0 - 24.8});
    ASSERT_TRUE(e->WriteSensorOffsetTable_Cmd143(0, false));
    const QByteArray request = RequestData(*e);
    ASSERT_GE(request.size(), 3);
    EXPECT_EQ(int16_t(uint16_t(uint8_t(request[1]) << 8 | uint8_t(request[2]))), 2);
}

// The firmware number is split by decimal places and its fraction is ignored: 10512 reads as 1, 05
// and 12, giving 1:05.12, and 213.2 reads as 0:2.13. The offset commands are supported from 213,
// the same version that the minimum text names.
TEST(LNG700Engine, VersionTextsAndCommandNames)
{
    auto e = NewEngine();
    e->SetParam(97, 213.2);
    e->SetParam(96, 1234);
    EXPECT_EQ(e->GetFWVersionInStr(), QStringLiteral("0:2.13"));
    EXPECT_EQ(THART_OstLNG700_2Wire::GetMinFWVersionIsSensorOffsetCalModeInStr(), QStringLiteral("0:2.13"));
    EXPECT_EQ(THART_OstLNG700_2Wire::FirmwareVersionText(10512), QStringLiteral("1:05.12"));
    EXPECT_EQ(e->GetACardFWVersionInStr(), QStringLiteral("3.4"));
    EXPECT_TRUE(e->IsSensorOffsetModifyCmdSupported());
    e->SetParam(97, 212);
    EXPECT_FALSE(e->IsSensorOffsetModifyCmdSupported());

    EXPECT_EQ(e->GetCommandNameStr(141), QStringLiteral("Read LNG Device variables (EXT)"));
    ASSERT_TRUE(e->ReadSensorOffsetTable_Cmd142(1));
    EXPECT_EQ(e->GetCommandNameStr(142), QStringLiteral("Read sensor offset page (1)"));
    // Reading and writing share one current page. Only a read of page 1 was requested here, and
    // the name of the write command shows page 1 too.
    EXPECT_EQ(e->GetCommandNameStr(143), QStringLiteral("Write sensor offset page (1)"));
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstLNG700_2Wire"));
    EXPECT_TRUE(e->DeviceIsSupportedWriteDevIDCmd140());
}

// A measuring round reads parameter 3 with 131 before 141, so the selected sensor is known when
// the readings arrive. The status batch needs 141 alone.
TEST(LNG700Engine, MeasurementBatchesAndRequests)
{
    auto e = NewEngine();
    TFakeLng700 device;
    device.RawTenths = {200};
    device.Params = {{3, 1}};
    e->PrepareMeasBatch();
    EXPECT_EQ(WalkBatch(*e, std::ref(device)).Sent, (std::vector<uint16_t>{128, 131, 141}));
    e->PrepareGetDeviceStatusBatch();
    EXPECT_EQ(WalkBatch(*e, std::ref(device)).Sent, (std::vector<uint16_t>{141}));
    ASSERT_TRUE(e->ReadSensorOffsetTable_Cmd142(2));
    // A page read request carries one byte, the page number.
    EXPECT_EQ(RequestData(*e), QByteArray(1, char(2)));
    // This engine was given no device key, so there is no address to build a long frame for, and
    // the request must fail and not go out incomplete.
    auto noAddress = std::unique_ptr<THART_OstLNG700_2Wire>(NewObject<THART_OstLNG700_2Wire>(nullptr));
    EXPECT_FALSE(noAddress->RdDeviceVariablesExt_LNG_CMD141());
}

TEST(LNG700Engine, APageReadTicksItsRowsAndForgetsTheTargetsOfLearnedRowsButAWriteDoesNeither)
{
    auto e = NewEngine();
    ASSERT_EQ(Answer141(*e, {0, 0, 0, 2, 32, {200, 300}}), cerr_OK);
    ASSERT_EQ(AnswerPage(*e, 0, PageReplyData(2, 0, {10, 0})), cerr_OK); // row 1 holds +1.0
    TSensorOffsetCalTableItems *table = e->OffsetTable();
    ASSERT_EQ(table->Count(), 2);
    // A first read into an empty table: both rows learned, ticked.
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(table->GetItem(i)->Learned()) << i;
        EXPECT_TRUE(table->GetItem(i)->Checked()) << i;
    }
    // Makes the two rows differ in this one flag, so that the target checks below show that it
    // decides whether a target is dropped.
    table->GetItem(1)->SetLearned(false);

    // The user sets targets and unticks the rows; row 2 is not a learned one.
    auto prepare = [&] {
        // Runs before each case, because the page read changes the ticks and the first row's
        // target, and the write case must start from the same state.
        for (int32_t i = 0; i < 2; ++i) {
            TSensorOffsetCalTableItem *row = table->GetItem(i);
            row->SetTargetValueUnit(QStringLiteral("°C"), 32);
            row->SetTargetValue(25.0);
            row->SetTargetValueValid(true);
            row->SetChecked(false);
        }
    };
    const struct
    {
        const char *Name;
        uint16_t Command;
        bool Ticked;
        bool LearnedTargetValid;
    } cases[] = {{"page read", 142, true, false}, {"page write", 143, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        prepare();
        const bool built = c.Command == 142 ? e->ReadSensorOffsetTable_Cmd142(0)
                                            : e->WriteSensorOffsetTable_Cmd143(0, false);
        ASSERT_TRUE(built);
        // Both commands get the same reply data, so a difference in the rows afterwards comes from
        // the command alone.
        ASSERT_EQ(ReplyLong(*e, c.Command, PageReplyData(2, 0, {10, 0})), cerr_OK);
        EXPECT_EQ(table->GetItem(0)->Checked(), c.Ticked);
        EXPECT_EQ(table->GetItem(1)->Checked(), c.Ticked);
        EXPECT_EQ(table->GetItem(0)->TargetValueValid(), c.LearnedTargetValid);
        EXPECT_TRUE(table->GetItem(1)->TargetValueValid()); // not learned: kept
    }
}

TEST(LNG700Engine, AfterAPageReadACalibrationReadingDoesNotRecomputeFromTheOldTarget)
{
    auto e = NewEngine();
    ASSERT_EQ(Answer141(*e, {0, 0, 0, 1, 32, {200}}), cerr_OK);
    ASSERT_EQ(AnswerPage(*e, 0, PageReplyData(1, 0, {10})), cerr_OK); // +1.0
    e->SetDeviceCalUzemMod(true);
    TSensorOffsetCalTableItem *row = e->OffsetTable()->GetItem(0);
    row->SetTargetValueUnit(QStringLiteral("°C"), 32);
    row->SetTargetValue(25.0);
    row->SetTargetValueValid(true);
    // The table is read again: the learned row's target belongs to the old offsets.
    ASSERT_EQ(AnswerPage(*e, 0, PageReplyData(1, 0, {10})), cerr_OK);
    ASSERT_EQ(Answer141(*e, {0, 0x2000, 0, 1, 32, {210}}), cerr_OK);
    EXPECT_DOUBLE_EQ(row->SourceValue(), 21.0);
    EXPECT_DOUBLE_EQ(row->ExtraValue(), 1.0);
}

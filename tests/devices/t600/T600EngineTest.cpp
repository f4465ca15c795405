// The T600 engine without a line: command 141, the T600 layouts of 128 and 129, the
// background-image batches and the block's texts.

#include "HartOstTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTOstT600.h"
#include "HARTOstT600MBlock.h"
#include "PollingParameterHolder.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace hartenginetest;
using hartosttest::OstMember;

namespace {

// Each test gets an engine of its own, owned by the returned pointer, so block contents, batch
// lists and counters do not pass from one test to the next.
std::unique_ptr<THART_OstT600> T600() { return OstMember<THART_OstT600>(); }

QByteArray U8(uint8_t v) { return QByteArray(1, char(v)); }
// High byte first: 0x0102 becomes the bytes 01 02.
QByteArray U16(uint16_t v) { return QByteArray().append(char(v >> 8)).append(char(v & 0xFF)); }

// The fields of a 141 reply in the order Data141 sends them. The defaults describe a valid reply,
// so a test sets just the fields it is about. PV and Level are both 2.5, so a mix-up of these two
// would not show with the defaults.
struct TReply141
{
    uint16_t Error = 0;
    uint16_t Status = 0;
    uint16_t Warning = 0;
    uint8_t PVUnit = 45;
    float PV = 2.5f;
    uint8_t BaseUnit = 45;
    float Base = 7.5f;
    // One unit code serves both Level and Distance, just as TotUnit serves both totals.
    uint8_t LevDistUnit = 45;
    float Level = 2.5f;
    float Distance = 5.5f;
    uint8_t TotUnit = 41;
    float TOT1 = 100.0f;
    float TOT2 = 200.0f;
    uint8_t TempUnit = 32;
    float Temp = 21.5f;
    float Current = 8.0f;
    // The two percentages are single whole-number bytes here, while command 128 carries its sensor
    // percentage as a float.
    uint8_t SensorPercent = 25;
    uint8_t OutputPercent = 30;
};

// The layout adds up to 45 bytes: 6 for the three words, 5 each for PV and base, 9 each for level
// with distance and for the totals, 5 for temperature, 4 for current and 2 for the percentages. A
// field added or moved here shifts the offsets of those behind it.
QByteArray Data141(const TReply141 &r)
{
    return U16(r.Error) + U16(r.Status) + U16(r.Warning) + U8(r.PVUnit) + F(r.PV) + U8(r.BaseUnit) + F(r.Base)
           + U8(r.LevDistUnit) + F(r.Level) + F(r.Distance) + U8(r.TotUnit) + F(r.TOT1) + F(r.TOT2)
           + U8(r.TempUnit) + F(r.Temp) + F(r.Current) + U8(r.SensorPercent) + U8(r.OutputPercent);
}

// Sends the request before decoding the reply, so that the engine has a 141 to be answered. EXPECT
// is used because a function that returns a value cannot contain a gtest ASSERT.
TComError Answer141(THART_OstT600 &e, const QByteArray &aData)
{
    EXPECT_TRUE(e.RdDeviceVariablesExt_T600_CMD141());
    return ReplyLong(e, 141, aData);
}

// Replaces the block's change handler while aDo runs and does not put an earlier handler back.
int CountNotifications(THART_OstT600MeasBlock *aBlock, const std::function<void()> &aDo)
{
    int count = 0;
    aBlock->SetOnChanged([&count](QObject *) { ++count; });
    aDo();
    // The handler refers to the local count, so it has to be removed before the function returns;
    // a later change would otherwise write to a dead variable.
    aBlock->SetOnChanged({});
    return count;
}

} // namespace

TEST(T600Engine, IsMadeWithItsTypeTableSizePollingItemAndNames)
{
    auto e = T600();
    EXPECT_EQ(e->DeviceIdentData()->TypeID(), 12);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstT600"));
    EXPECT_EQ(e->FP00NumberID, 0);
    EXPECT_TRUE(e->DeviceIsSupportedWriteDevIDCmd140());
    EXPECT_TRUE(e->EnabledReadPollingParametersAtPolling());
    const TPollingParamItems *items = e->PollingParameterHolder()->PollingParameterTable();
    ASSERT_EQ(items->Count(), 1);
    EXPECT_EQ(items->GetItem(0)->NumberID(), 74);
    EXPECT_EQ(items->GetItem(0)->CaptionName(), QStringLiteral("Singal-to-noise ratio"));
    EXPECT_EQ(items->GetItem(0)->ValueUnitStr(), QStringLiteral("dB"));
    EXPECT_EQ(items->GetUplDwnlItemCount(), 1);
    // The item exists but starts unchecked; the trend window's legend is what checks it in the
    // main window test.
    EXPECT_EQ(items->GetCheckedItemCount(), 0);
    EXPECT_EQ(e->GetCommandNameStr(141), QStringLiteral("Read Device variables (EXT)"));
    // The expected text for 136 is taken from a THART_OstGenWithEchoMap instead of being written
    // out, so the two engines must agree whatever the wording is.
    std::unique_ptr<THART_OstGenWithEchoMap> base(NewObject<THART_OstGenWithEchoMap>(nullptr));
    EXPECT_EQ(e->GetCommandNameStr(136), base->GetCommandNameStr(136));
}

TEST(T600Engine, EchoMapParametersIncludeTheThreshold)
{
    auto e = T600();
    // Clearing first means that a Checked flag found below was set by the call under test.
    e->ClearParamTableChecked();
    e->SetEchoMapInfoParamsChecked();
    // P29 is the threshold; the main window test finds the uploaded threshold under the same
    // number.
    for (int p : {4, 5, 6, 10, 11, 29, 70, 71, 72, 73, 74, 75})
        EXPECT_TRUE(e->GetParam(p).Checked) << p;
    // P30 is the neighbour of the threshold and must stay out, which a range running past 29 would
    // break.
    EXPECT_FALSE(e->GetParam(30).Checked);
}

TEST(T600Engine, MeasurementStatusAndStartBatchesRead141)
{
    auto e = T600();
    e->PrepareMeasBatch();
    // The measurement batch may hold more steps, so just its first one is pinned to 141; the two
    // batches below must consist of that single step.
    ASSERT_GE(e->BatchList().size(), 1u);
    ASSERT_TRUE(e->BatchList()[0].QueryFnc());
    EXPECT_EQ(e->FCmdTransmitted, 141);
    for (auto add : {&THART_OstT600::AddBatchTo_GetDeviceStatusBatch, &THART_OstT600::AddBatchTo_StartInfoBatch}) {
        // The AddBatchTo methods append, so without clearing the list the size check would also
        // count the steps of the batch before.
        e->ClearBatchList();
        (e.get()->*add)();
        ASSERT_EQ(e->BatchList().size(), 1u);
        ASSERT_TRUE(e->BatchList()[0].QueryFnc());
        EXPECT_EQ(e->FCmdTransmitted, 141);
    }
}

TEST(T600Engine, Cmd141FillsTheBlockInOneUpdate)
{
    auto e = T600();
    THART_OstT600MeasBlock *m = e->GetMeasBlock();
    TReply141 r;
    r.Error = 0x0000;
    r.Status = 0x1001;
    r.Warning = 0x0102;
    // Starts as an error code, so the cerr_OK check below also fails if the lambda is never run.
    TComError result = cerr_UNKOWNCMD;
    // The setters notify one by one when called alone, so a count of 1 for a reply that changes
    // many fields shows that the block holds its notifications back until the whole reply is
    // stored. Observers therefore do not see a half-filled block.
    EXPECT_EQ(CountNotifications(m, [&] { result = Answer141(*e, Data141(r)); }), 1);
    EXPECT_EQ(result, cerr_OK);
    // The status word is kept in two places, the engine and its block, and both must follow the
    // reply.
    EXPECT_EQ(e->ErrStat().status, 0x1001);
    EXPECT_EQ(m->GetES().status, 0x1001);
    EXPECT_EQ(m->GetWarningBits(), 0x0102);
    EXPECT_FLOAT_EQ(m->PV(), 2.5f);
    EXPECT_EQ(m->PVUnit(), e->GetDim(45));
    EXPECT_FLOAT_EQ(m->GetBaseValue(), 7.5f);
    EXPECT_EQ(m->GetBaseUnitCode(), 45);
    EXPECT_FLOAT_EQ(m->GetLEV(), 2.5f);
    EXPECT_FLOAT_EQ(m->GetDist(), 5.5f);
    EXPECT_EQ(m->GetLEVDistUnit(), e->GetDim(45));
    EXPECT_EQ(m->GetDistUnit(), e->GetDim(45));
    EXPECT_DOUBLE_EQ(m->GetTOT1(), 100.0);
    EXPECT_DOUBLE_EQ(m->GetTOT2(), 200.0);
    EXPECT_EQ(m->GetTOTUnitCode(), 41);
    EXPECT_FLOAT_EQ(m->GetSensorTemperature(), 21.5f);
    // The text comes from unit code 32 in the reply, which carries no unit text itself.
    EXPECT_EQ(m->GetSensorTemperatureUnit(), QStringLiteral("\u00B0C"));
    EXPECT_FLOAT_EQ(m->Current(), 8.0f);
    EXPECT_EQ(m->GetSensorPercentRangeExt(), 25);
    EXPECT_EQ(m->GetOutputPercentRangeExt(), 30);
    EXPECT_TRUE(m->Valid());
}

TEST(T600Engine, AShort141IsRefusedAsSlaveErrorAndLeavesTheBlock)
{
    auto e = T600();
    // A complete reply first gives the block known values, PV 2.5 and temperature 21.5, which the
    // refused reply must not touch.
    ASSERT_EQ(Answer141(*e, Data141({})), cerr_OK);
    TReply141 other;
    other.PV = 9.0f;
    other.Temp = 40.0f;
    const QByteArray data = Data141(other);
    ASSERT_EQ(data.size(), 45);
    // Cutting one byte removes just the output percentage, the last field. The new PV (bytes 7 to
    // 10) and temperature (bytes 35 to 38) are still complete, so an engine that checked the
    // length while decoding would already have stored 9.0 and 40.0. Zero notifications and the old
    // values show that the length is checked first.
    EXPECT_EQ(CountNotifications(e->GetMeasBlock(), [&] { EXPECT_EQ(Answer141(*e, data.left(44)), cerr_SLAVEERROR); }),
              0);
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->PV(), 2.5f);
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->GetSensorTemperature(), 21.5f);
}

TEST(T600Engine, ANaNSingleOf141ReadsZero)
{
    auto e = T600();
    TReply141 r;
    r.PV = std::numeric_limits<float>::quiet_NaN();
    r.Temp = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(Answer141(*e, Data141(r)), cerr_OK);
    // NaN compares unequal to everything, itself included, so equality with 0 proves that it was
    // replaced.
    EXPECT_EQ(e->GetMeasBlock()->PV(), 0.0f);
    EXPECT_EQ(e->GetMeasBlock()->GetSensorTemperature(), 0.0f);
}

namespace {
// The engine with a request of any command.
class TT600AnyRequest : public THART_OstT600
{
public:
    using THART_OstT600::THART_OstT600;
    using THART_OstT600::BuildLongRequest;
};
} // namespace

TEST(T600Engine, ARepliedCommandNoLayerHandlesIsASlaveError)
{
    auto e = OstMember<TT600AnyRequest>();
    // The request is built and accepted for any number; it is the reply to 199 that finds no
    // decoder and must end as an error instead of passing as cerr_OK.
    ASSERT_TRUE(e->BuildLongRequest(199));
    EXPECT_EQ(ReplyLong(*e, 199, Bytes("0000 0000 01")), cerr_SLAVEERROR);
}

TEST(T600Engine, Cmd128And129StoreTheT600Fields)
{
    auto e = T600();
    THART_OstT600MeasBlock *m = e->GetMeasBlock();
    // ES, PV unit, PV, temperature unit, temperature, sensor percent of range, current.
    const QByteArray r128 = Bytes("0000 0001") + U8(45) + F(3.25f) + U8(33) + F(70.5f) + F(42.0f) + F(12.0f);
    // 4 bytes of error and status, 5 for PV with its unit, 5 for temperature with its unit, and 4
    // each for percentage and current.
    ASSERT_EQ(r128.size(), 22);
    ASSERT_TRUE(e->RdDevVar_Vol());
    EXPECT_EQ(ReplyLong(*e, 128, r128), cerr_OK);
    EXPECT_FLOAT_EQ(m->PV(), 3.25f);
    EXPECT_FLOAT_EQ(m->GetSensorTemperature(), 70.5f);
    EXPECT_EQ(m->GetSensorTemperatureUnitCode(), 33);
    EXPECT_EQ(m->GetSensorTemperatureUnit(), QStringLiteral("\u00B0F"));
    // This is the float percentage of 128, read through a different getter than the one-byte value
    // of 141, GetSensorPercentRangeExt.
    EXPECT_FLOAT_EQ(m->GetSensorPercentRange(), 42.0f);
    EXPECT_FLOAT_EQ(m->Current(), 12.0f);
    // Answers the same request once more, one byte short of the 22 that the layout needs.
    EXPECT_EQ(ReplyLong(*e, 128, r128.left(21)), cerr_SLAVEERROR);

    // The nine zero bytes at the end bring the reply to the required 23; the engine refuses it at
    // 22 although the fields checked below end at byte 14.
    const QByteArray r129 = Bytes("0000 0001") + U8(45) + F(4.5f) + U8(32) + F(19.0f) + Bytes("00000000 00000000 00");
    ASSERT_EQ(r129.size(), 23);
    ASSERT_TRUE(e->RdDevVar_Flow());
    EXPECT_EQ(ReplyLong(*e, 129, r129), cerr_OK);
    EXPECT_FLOAT_EQ(m->PV(), 4.5f);
    EXPECT_FLOAT_EQ(m->GetSensorTemperature(), 19.0f);
    // The 12.0 is left over from the 128 reply, so this check depends on 128 having been answered
    // earlier in the test.
    EXPECT_FLOAT_EQ(m->Current(), 12.0f); // 129 carries no current
    EXPECT_EQ(ReplyLong(*e, 129, r129.left(22)), cerr_SLAVEERROR);
}

TEST(T600Engine, UnitCode33ShowsFahrenheitWhateverTextWasStored)
{
    THART_OstT600MeasBlock block;
    block.SetSensorTempUnitANDUnitCode(QStringLiteral("degC"), 33);
    EXPECT_EQ(block.GetSensorTemperatureUnit(), QStringLiteral("\u00B0F"));
    // Code 35 is the counterexample: its stored text is returned as it is, so the replacement
    // belongs to code 33.
    block.SetSensorTempUnitANDUnitCode(QStringLiteral("K"), 35);
    EXPECT_EQ(block.GetSensorTemperatureUnit(), QStringLiteral("K"));
}

TEST(T600Engine, SettersNotifyOnlyAChangeAndANaNAlways)
{
    THART_OstT600MeasBlock block;
    int count = 0;
    block.SetOnChanged([&count](QObject *) { ++count; });
    // These setters share one signature and one rule, so they run through the same sequence. The
    // second 1.5 is no change, which leaves the count at 1; each NaN differs from the stored
    // value, even from a stored NaN, which brings it to 3.
    const std::function<void(float)> floats[] = {
        [&](float v) { block.SetBaseValue(v); }, [&](float v) { block.SetSensorTemp(v); },
        [&](float v) { block.SetSensorPercentRange(v); }};
    for (const auto &set : floats) {
        count = 0;
        set(1.5f);
        set(1.5f);
        EXPECT_EQ(count, 1);
        set(std::numeric_limits<float>::quiet_NaN());
        set(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(count, 3);
    }
    count = 0;
    // Each of the three integer setters is called twice with the same value and must notify once,
    // which makes 3 in total.
    block.SetWarningBits(3);
    block.SetWarningBits(3);
    block.SetSensorPercentRangeExt(7);
    block.SetSensorPercentRangeExt(7);
    block.SetOutputPercentRangeExt(9);
    block.SetOutputPercentRangeExt(9);
    EXPECT_EQ(count, 3);
    // Unit codes alone are stored silently; a new text notifies.
    count = 0;
    block.SetSensorTempUnitANDUnitCode(QString(), 33);
    block.SetBaseUnitANDUnitCode(QString(), 45);
    EXPECT_EQ(count, 0);
    // The code is 45 as in the call before, so the text is what triggers this notification.
    block.SetBaseUnitANDUnitCode(QStringLiteral("m"), 45);
    EXPECT_EQ(count, 1);
}

TEST(T600Engine, ErrorTextsOnePerBitAndOkHold)
{
    THART_OstT600MeasBlock block;
    // Stores both words through SetES and returns the text, so each call replaces the state left
    // by the one before.
    const auto texts = [&block](uint16_t aError, uint16_t aStatus) {
        THART_ERRSTAT es;
        es.error = aError;
        es.status = aStatus;
        block.SetES(es);
        return block.GetStatusStateInStr();
    };
    EXPECT_EQ(texts(0, 0), QStringLiteral("Ok"));
    // 0x1000 is bit 12, the hold bit; it changes the text only while no error bit is set.
    EXPECT_EQ(texts(0, 0x1000), QStringLiteral("Ok-Hold"));
    // The index is the number of the error bit. Bit 10 has an empty text, and its place must be
    // kept or the texts behind it would move to the wrong bits.
    const char *rows[16] = {
        "Err2 -> No Echo",
        "Err3 -> Hardware error (EEPROM communication error)",
        "Err16 -> Parameter checksum error",
        "Err13 -> Linearization table error: monotonicity error in the input (level) side of the table",
        "Err14 -> Linearization table error: monotonicity error in the output (volume or mass) side of the table",
        "Err12 -> Linearization error: Less than two items are in the table",
        "Err15 -> Linearization table error: The measured level is greater than the highest level of the table's "
        "input side",
        "Err18 -> Hardware error (Analogue card failure)",
        "Err7 -> Sensor or calibration error (Measured value is in the far-blocking zone)",
        "Err5 -> Sensor or calibration error (Measured value is in the close-end dead-zone)",
        "",
        "Temp. Error -> Temperature sensor error",
        "Err4 -> Display overflow",
        "Relay Error -> Relay error (hardware error)",
        "Err17 -> Incorrect parameter values. Stored parameters are damaged (Automatically corrected internal "
        "error)",
        "Calibration error -> Sensor calibration error"};
    // Hold is set throughout, so the loop also shows that an error text takes the place of
    // "Ok-Hold".
    for (int bit = 0; bit < 16; ++bit)
        EXPECT_EQ(texts(uint16_t(1u << bit), 0x1000), QString::fromUtf8(rows[bit])) << bit;
    // Only the lowest set bit is told.
    EXPECT_EQ(texts(0x0402, 0), QString::fromUtf8(rows[1]));
    // Bits 10 and 11 are set. The lowest one wins although its text is empty, so the temperature
    // error of bit 11 is not shown.
    EXPECT_EQ(texts(0x0C00, 0), QString());
}

namespace {

// Answers a background-image batch: 141 with the status word the device has, every other
// request as accepted without a reply; keeps the commands and the 141 count.
struct TBkgDevice
{
    uint16_t Status = 0;
    // The status after the write of P49 (the device's answer to it), unchanged when unset.
    std::optional<uint16_t> StatusAfterWrite;
    std::vector<uint16_t> Commands;

    // The cast is unchecked, so the functor may be used only with a THART_OstT600.
    TComError operator()(THART_Generic &g)
    {
        auto &e = static_cast<THART_OstT600 &>(g);
        Commands.push_back(e.FCmdTransmitted);
        // The status changes on the write itself, so a 141 sent before it still sees the old word
        // and the next one sees the new.
        if (e.FCmdTransmitted == 132 && StatusAfterWrite)
            Status = *StatusAfterWrite;
        // Nothing is decoded for these requests, so the value of P49 that the tests read
        // afterwards is the one the engine itself put there.
        if (e.FCmdTransmitted != 141)
            return cerr_OK;
        TReply141 r;
        r.Status = Status;
        return ReplyLong(e, 141, Data141(r));
    }
};

int Count141(const std::vector<uint16_t> &aCommands)
{
    return int(std::count(aCommands.begin(), aCommands.end(), uint16_t(141)));
}

} // namespace

TEST(T600Engine, BackgroundSaveWritesP49AndStopsAtTheFirstPollWhenTheBitIsSet)
{
    auto e = T600();
    TBkgDevice device;
    device.Status = 0x8000;
    e->PrepareBkgImageSaveBatch();
    // The lambda holds the device by reference, so the commands and the status stay in this object
    // even if the walker copies its callable.
    const TWalkResult walk = WalkBatch(*e, [&device](THART_Generic &g) { return device(g); });
    EXPECT_FALSE(walk.EndedByError());
    // The bit is already set at the first 141, yet P49 is still written with 132. The last 141 is
    // the poll that ends the batch.
    EXPECT_EQ(device.Commands, (std::vector<uint16_t>{141, 130, 132, 130, 141}));
    EXPECT_EQ(e->GetParam(49).Value, 1.0);
    EXPECT_TRUE(e->IsBkgImagePresent());
}

TEST(T600Engine, BackgroundSaveWithTheBitNeverSetPolls50TimesAndEndsNormally)
{
    auto e = T600();
    TBkgDevice device;
    e->PrepareBkgImageSaveBatch();
    const TWalkResult walk = WalkBatch(*e, [&device](THART_Generic &g) { return device(g); });
    EXPECT_FALSE(walk.EndedByError());
    // One 141 opens the batch before the write, and the other 50 are the polls after it.
    EXPECT_EQ(Count141(device.Commands), 1 + 50);
    // Running out of polls leaves the counter at zero and is not reported as an error, so a caller
    // has to look at IsBkgImagePresent to learn the outcome.
    EXPECT_EQ(e->BkgImageTimeOutCounter(), 0);
    EXPECT_FALSE(e->IsBkgImagePresent());
}

TEST(T600Engine, BackgroundClearWritesTwoAndWaitsForTheBitToClear)
{
    auto e = T600();
    TBkgDevice device;
    device.Status = 0x8000;
    device.StatusAfterWrite = 0x0000;
    e->PrepareBkgImageClearBatch();
    WalkBatch(*e, [&device](THART_Generic &g) { return device(g); });
    EXPECT_EQ(device.Commands, (std::vector<uint16_t>{141, 130, 132, 130, 141}));
    // P49 selects the action: 2 clears the image, where the save batch writes 1.
    EXPECT_EQ(e->GetParam(49).Value, 2.0);
    EXPECT_FALSE(e->IsBkgImagePresent());

    // A bit that stays set is polled until the count runs out.
    TBkgDevice stuck;
    stuck.Status = 0x8000;
    // The same engine is used again, so the full 50 polls counted below show that preparing a
    // batch starts a fresh list and count.
    e->PrepareBkgImageClearBatch();
    WalkBatch(*e, [&stuck](THART_Generic &g) { return stuck(g); });
    EXPECT_EQ(Count141(stuck.Commands), 51);
    EXPECT_TRUE(e->IsBkgImagePresent());
}

TEST(T600Engine, TheRepeatCheckAnswersIndexDoneAtTheLastCount)
{
    auto e = T600();
    e->PrepareBkgImageSaveBatch();
    int repeats = 0;
    // No reply has set the bit, so the check asks for a repeat 49 times. Together with the poll
    // that comes before the first check this gives the 50 polls counted above; the call that ends
    // the loop is the 50th.
    while (e->BkgImageSaveRepeatCheck() == 1)
        ++repeats;
    EXPECT_EQ(repeats, 49);
    EXPECT_EQ(e->BkgImageSaveRepeatCheck(), hartbatch::IndexDone);
}

// The KR700 and KV700 engines with scripted replies through their own dispatch, and
// the family rows of their measurement blocks.

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "HartEngineTestUtil.h"
#include "K700DeviceData.h"
#include "OstReplyReader.h"
#include "PollingParameterHolder.h"

#include <QtEndian>
#include <cmath>
#include <map>

namespace {

using namespace hartenginetest;

// The keys differ in their second, third and fifth values. The fifth is what
// DeviceIdentData()->TypeID() returns in the construction test: 0x970D for the KR700 and 0x970E
// for the KV700.
const TDevice KR700Key{true, 1, 0x000101, 0x97, 0x970D, 3, 7};
const TDevice KV700Key{true, 2, 0x000202, 0x97, 0x970E, 3, 7};

template <class T> std::unique_ptr<T> Engine(const TDevice &key)
{
    // Created without a parent, so the unique_ptr is the only owner. The key is set before the
    // engine is handed out; a test that needs an engine without an address has to create it
    // directly instead.
    std::unique_ptr<T> e(NewObject<T>(nullptr));
    e->SetDeviceIDData(key);
    return e;
}

QByteArray U16(uint16_t v)
{
    // The buffer must have its full size before qToBigEndian writes into it. 0x4001 becomes the
    // bytes 40 01.
    QByteArray b(2, 0);
    qToBigEndian(v, b.data());
    return b;
}
QByteArray U32(uint32_t v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}
QByteArray ES(uint16_t error, uint16_t status)
{
    // The error word comes before the status word, so ES(0x0800, 0x4001) gives 08 00 40 01.
    return U16(error) + U16(status);
}

// Hands data to the engine as the reply to a request of cmd it has just sent.
template <class T> TComError Reply(T &e, uint16_t cmd, const QByteArray &data)
{
    // No request is really sent here, so the transmitted command is set by hand to make the reply
    // match it. Batches that send their own frames use ReplyLong directly.
    e.FCmdTransmitted = cmd;
    return ReplyLong(e, cmd, data);
}

// A KR700 command 141 record (58 data bytes after the response code and status).
QByteArray Record141(uint16_t error = 0, uint16_t status = 0x4001)
{
    // The pieces add up to 4 + 2 + 5 + 5 + 9 + 17 + 5 + 4 + 2 + 4 + 1 = 58 bytes. Each float has a
    // value of its own, so a parser that swaps two fields or reads at a shifted offset is noticed.
    QByteArray d = ES(error, status);
    d += U16(0x0003);                        // warnings
    d += char(45) + F(1.25f);                // PV
    d += char(41) + F(2.5f);                 // base value
    // One unit byte serves both values; the distance has none of its own.
    d += char(45) + F(3.75f) + F(4.5f);      // level, distance
    // One unit code, then the integer and fraction words of the first total (10, 20) and of the
    // second (30, 40).
    d += char(41) + U32(10) + U32(20) + U32(30) + U32(40);
    d += char(32) + F(22.5f);                // sensor temperature
    d += F(12.0f);                           // output current
    // 0x37 and 0x42 are read back as 55 and 66.
    d += QByteArray("\x37\x42", 2);           // percentages
    d += F(7.0f);                            // P76
    d += char(1);                            // P01
    return d;
}

// --- measurement block rows ---

TEST(K700MeasBlocks, StatusTextsOfEachFamily)
{
    struct TCase
    {
        uint16_t Error;
        const char *KRLong;
        const char *KRShort;
        const char *KVLong;
        const char *KVShort;
    };
    // A long text is the short text, " -> " and a description, so 0x8000, which has no short text
    // on the KR700, starts with the arrow. On the KV700, 0x8000 and 0x4000 give empty texts, not
    // "Ok".
    const TCase cases[] = {
        {0x0000, "Ok", "", "Ok", ""},
        {0x0003, "No Echo (Err2) -> No echo", "No Echo (Err2)",
         "No Echo (Err2) -> Echo loss (No echo received (no reflection))", "No Echo (Err2)"},
        {0x8000, " -> Sensor power faliure", "", "", ""},
        {0x4000, "Err17 -> Internal integrity error", "Err17", "", ""},
        {0x0800, "t. Err -> Temperature sensor error", "t. Err", "Pt. Err -> Break in the temperature sensor circuit",
         "Pt. Err"},
    };
    std::unique_ptr<THART_OstKR700MeasBlock> kr(NewObject<THART_OstKR700MeasBlock>(nullptr));
    std::unique_ptr<THART_OstKV700MeasBlock> kv(NewObject<THART_OstKV700MeasBlock>(nullptr));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Error);
        // The blocks are reused for each row, so SetES has to replace the previous state, not add
        // to it. The status word stays 0, which leaves the error word as the only cause of a text.
        kr->SetES(THART_ERRSTAT{c.Error, 0});
        kv->SetES(THART_ERRSTAT{c.Error, 0});
        EXPECT_EQ(kr->GetStatusStateInStr(), QString::fromLatin1(c.KRLong));
        EXPECT_EQ(kr->GetShortStatusStateInStr(), QString::fromLatin1(c.KRShort));
        EXPECT_EQ(kv->GetStatusStateInStr(), QString::fromLatin1(c.KVLong));
        EXPECT_EQ(kv->GetShortStatusStateInStr(), QString::fromLatin1(c.KVShort));
    }
}

TEST(K700MeasBlocks, KV700LevelInVolumeModeWithoutAHolderIsZero)
{
    std::unique_ptr<THART_OstKV700MeasBlock> kv(NewObject<THART_OstKV700MeasBlock>(nullptr));
    // With status 2 this stored level is not returned: the block has no holder to take a level
    // from, so LEV() gives 0. With status 1 LEV() returns the PV, 1.75, and again not 3.5.
    kv->SetLEV(3.5f);
    kv->SetES(THART_ERRSTAT{0, 2});
    EXPECT_FLOAT_EQ(kv->LEV(), 0.0f);
    kv->SetES(THART_ERRSTAT{0, 1});
    kv->SetPV(1.75f);
    EXPECT_FLOAT_EQ(kv->LEV(), 1.75f);
}

// --- construction ---

TEST(K700Engines, ConstructionSetsTheInfoParametersPollingItemsAndMaps)
{
    auto e = Engine<THART_OstKR700>(KR700Key);
    EXPECT_EQ(e->DeviceIdentData()->TypeID(), 0x970D);
    EXPECT_EQ(e->FP00NumberID, 0);
    struct TInfo
    {
        int32_t Param;
        int32_t Group;
        uint16_t Security;
        bool Used;
    };
    // P82 starts as used on although its use depends on the firmware; TakeOverFwVersionInfo later
    // switches it off when P96 is too low, as the firmware gate test shows.
    const TInfo infos[] = {{34, 1, 0xC0FF, true},  {4, 1, 0xC0FF, true},   {31, 1, 0xC0FF, true},
                           {75, 2, 0xC0FF, true},  {67, 2, 0xC0FF, true},  {98, 1, 0xC0FF, true},
                           {7, 1, 0xC0FF, true},   {82, 2, 0xC0FF, true}, {50, 1, 0xC0F0, true},
                           {58, 1, 0xC0F0, true}};
    TEchoMapInfoParamItems *items = e->EchoInfoStorageHolder()->EchoInfoParameters();
    EXPECT_EQ(items->FindItemByParamNumberID(29), nullptr);
    for (const TInfo &i : infos) {
        SCOPED_TRACE(i.Param);
        TEchoMapInfoParamItem *item = items->FindItemByParamNumberID(i.Param);
        // An assertion, not an expectation, because the lines below dereference the item.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GroupID(), i.Group);
        EXPECT_EQ(item->SecurityLevel(), i.Security);
        EXPECT_EQ(item->UsedOn(), i.Used);
        EXPECT_TRUE(item->UplDwnChecked());
    }
    TPollingParamItems *polling = e->PollingParameterHolder()->PollingParameterTable();
    ASSERT_EQ(polling->Count(), 2);
    EXPECT_NE(polling->FoundItem(72), nullptr);
    EXPECT_NE(polling->FoundItem(77), nullptr);
    // Of the four echo maps only map 0 starts checked for transfer.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(e->EchoInfoStorageHolder()->EchoMap(k)->UplDwlChecked(), k == 0) << k;
    // The KR700 block reads from the engine's own holder, so a parsed record reaches both. The
    // KV700 block below has no holder.
    EXPECT_EQ(e->GetMeasBlock()->VariablesExtHolder(), e->VariablesExtHolder());

    auto v = Engine<THART_OstKV700>(KV700Key);
    EXPECT_EQ(v->DeviceIdentData()->TypeID(), 0x970E);
    EXPECT_EQ(v->GetMeasBlock()->VariablesExtHolder(), nullptr);
    // -2 is the end index that reads pair 0 and then only the selected peak's pair; the pair loop
    // test covers it.
    EXPECT_EQ(v->CalOperation().EchomapReadEndIndex(), -2);
    EXPECT_TRUE(v->CalOperation().LoadDefaultAtEnterCalMode());
    EXPECT_NE(v->GetDevFeatureFlagsHolder(), nullptr);
    EXPECT_NE(v->GetAdditionalDevStatusAndError(), nullptr);
}

// --- command 141 ---

TEST(K700Engines, KR700RecordOneByteShortIsRefusedAndStoresNothing)
{
    auto e = Engine<THART_OstKR700>(KR700Key);
    // The error word is not zero, so a status stored from the refused record would differ from the
    // empty one expected below in the engine and in the block.
    QByteArray rec = Record141(0x0800);
    rec.chop(1);
    EXPECT_EQ(Reply(*e, 141, rec), cerr_UNKOWNCMD);
    EXPECT_EQ(e->VariablesExtHolder()->DistValue(), 0.0);
    EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
    EXPECT_EQ(e->GetMeasBlock()->GetES(), THART_ERRSTAT{});
}

TEST(K700Engines, KR700RecordIsParsedAtItsOffsetsIntoHolderBlockAndEngine)
{
    auto e = Engine<THART_OstKR700>(KR700Key);
    const QByteArray rec = Record141(0x0800, 0x4001);
    // Stops here if the built record and the parser's length differ, since the offset checks after
    // it would then mean nothing.
    ASSERT_EQ(rec.size(), THART_OstKR700::Record141Bytes);
    EXPECT_EQ(Reply(*e, 141, rec), cerr_OK);
    const TOstKR700VariablesExtHolder *h = e->VariablesExtHolder();
    EXPECT_EQ(h->ErrorAndStatusBits(), (THART_ERRSTAT{0x0800, 0x4001}));
    EXPECT_EQ(h->WarningBits(), 3);
    EXPECT_EQ(h->PVValue(), 1.25);
    EXPECT_EQ(h->BaseValueUnitCode(), 41);
    EXPECT_EQ(h->BaseValue(), 2.5);
    EXPECT_EQ(h->LevelValue(), 3.75);
    EXPECT_EQ(h->DistValue(), 4.5);
    EXPECT_EQ(h->TOTUnitCode(), 41);
    EXPECT_EQ(h->TOT1Int(), 10u);
    EXPECT_EQ(h->TOT1Fract(), 20u);
    EXPECT_EQ(h->TOT2Int(), 30u);
    EXPECT_EQ(h->TOT2Fract(), 40u);
    EXPECT_EQ(h->SensorTempValue(), 22.5);
    EXPECT_EQ(h->OutputCurrentValue(), 12.0);
    // The record has no unit byte in front of the output current, so code 39 does not come from
    // the reply.
    EXPECT_EQ(h->OutputCurrentValueUnitCode(), 39);
    EXPECT_EQ(h->SensorPercentRange(), 55);
    EXPECT_EQ(h->OutputPercentRange(), 66);
    EXPECT_EQ(h->P76Value(), 7.0);
    EXPECT_EQ(h->P01ValuePVMode(), 1);
    // The holder's unit texts must be the ones the engine gives for the codes 45 and 32 in the
    // record.
    EXPECT_EQ(h->PVValueUnitStr(), e->GetDim(45));
    EXPECT_EQ(h->SensorTempValueUnitStr(), e->GetDim(32));
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0x0800, 0x4001}));
    // The block took the holder over.
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->Dist(), 4.5f);
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->LEV(), 3.75f);
    EXPECT_EQ(e->GetMeasBlock()->GetStatusStateInStr(), QStringLiteral("t. Err -> Temperature sensor error"));
}

TEST(K700Engines, KV700RecordTakesOnlyTheStatusWords)
{
    auto e = Engine<THART_OstKV700>(KV700Key);
    // This is the full 58-byte record with a distance of 4.5 in it, yet the KV700 holder's
    // distance stays 0.
    EXPECT_EQ(Reply(*e, 141, Record141(0x0001, 0x0002)), cerr_OK);
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0x0001, 0x0002}));
    EXPECT_EQ(e->GetMeasBlock()->GetES(), (THART_ERRSTAT{0x0001, 0x0002}));
    EXPECT_EQ(e->VariablesExtHolder()->DistValue(), 0.0);
}

// Every parser one byte short of its minimum stores nothing.
TEST(K700Engines, RepliesOneByteShortStoreNothing)
{
    struct TCase
    {
        uint16_t Command;
        int Minimum;
    };
    // The minimum counts the four bytes of the ES words. For command 180 it is 4 + 2 + 2 + 4 + 4 +
    // 1 = 17; for 137 and 183 the two words are the whole reply.
    const TCase cases[] = {{141, 58}, {137, 4}, {148, 38}, {180, 17}, {183, 4}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Command);
        auto e = Engine<THART_OstKV700>(KV700Key);
        // P84 gets a known value so that a refused simulation reply that still wrote it would
        // show.
        e->SetParam(84, 3);
        // The buffer is built four bytes too long and then cut: for command 141, 62 bytes become
        // 57. The filler is not zero, so that stored bytes would be seen.
        QByteArray data = ES(0x0101, 0x0202) + QByteArray(c.Minimum, char(0x11));
        data.truncate(c.Minimum - 1);
        EXPECT_EQ(Reply(*e, c.Command, data), cerr_UNKOWNCMD);
        EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
        EXPECT_EQ(e->GetMeasBlock()->GetES(), THART_ERRSTAT{});
        EXPECT_EQ(e->GetParam(84).Value, 3.0);
        // The same reply at exactly its minimum length must be accepted, which shows that the
        // length alone caused the refusal above.
        data = ES(0x0101, 0x0202) + QByteArray(c.Minimum, char(0));
        data.truncate(c.Minimum);
        EXPECT_EQ(Reply(*e, c.Command, data), cerr_OK);
        EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0x0101, 0x0202}));
    }
    // The calibration pair reply.
    auto e = Engine<THART_OstKV700>(KV700Key);
    e->SetDeviceCalUzemMod(true);
    // No pair request was sent, so the index that the reply belongs to is set by hand.
    e->FLastRDWRIndex = 0;
    // A full pair reply has 4 + 12 = 16 bytes; 15 are delivered.
    QByteArray pair = ES(0x0101, 0x0202) + QByteArray(12, char(2));
    pair.chop(1);
    EXPECT_EQ(Reply(*e, 136, pair), cerr_UNKOWNCMD);
    EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
    EXPECT_EQ(e->EchoInfoStorageHolder()->EchoList()->Count(), 0);
    // -1 means no selected peak; the pair loop test expects the same value when the device reports
    // no echoes.
    EXPECT_EQ(e->CalOperation().EchomapAktSPIndex(), -1);
}

// --- firmware ---

TEST(K700Engines, FirmwareGatesFollowP96)
{
    struct TCase
    {
        double P96;
        bool FastPage, Sweep, Near, Simulation;
        int Tables;
    };
    // Table paging is off at 114 and on at 115 with four tables. Simulation is off at 115 and on
    // at 119.5, the sweep and feature flags with seven tables are on at 120, and the near range is
    // still off there but on at 130. NaN opens every gate.
    const TCase cases[] = {
        {0, false, false, false, false, 0},    {114, false, false, false, false, 0},
        {115, true, false, false, false, 4},   {119.5, true, false, false, true, 4},
        {120, true, true, false, true, 7},     {130, true, true, true, true, 7},
        {NAN, true, true, true, true, 7},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.P96);
        auto e = Engine<THART_OstKR700>(KR700Key);
        e->SetParam(96, c.P96);
        EXPECT_EQ(e->IsFastTableByPageReadWriteModeSupported(), c.FastPage);
        EXPECT_EQ(e->IsDevSweepControlRWSupported(), c.Sweep);
        EXPECT_EQ(e->IsDevFeatureFlagsRWSupported(), c.Sweep);
        EXPECT_EQ(e->IsDevSupportedKozelMeresMod(), c.Near);
        EXPECT_EQ(e->IsSimulationModeSupported(), c.Simulation);
        // The set is a bit mask with one bit for each table, so the number of set bits is the
        // number of tables.
        EXPECT_EQ(std::popcount(e->GetSupportedPageReadTablesSet().toInt()), c.Tables);
        EXPECT_EQ(e->GetSupportedPageWriteTablesSet().toInt(), 0u);
        // The gates above follow P96 directly, but the used flag of P82 changes only when the
        // version is taken over. It is off at 120 and on at 130.
        e->TakeOverFwVersionInfo();
        EXPECT_EQ(e->EchoInfoStorageHolder()->EchoInfoParameters()->FindItemByParamNumberID(82)->UsedOn(), c.Near);
    }
    // No P96 is set here: the KV700 has all these functions without it.
    auto v = Engine<THART_OstKV700>(KV700Key);
    EXPECT_TRUE(v->IsFastTableByPageReadWriteModeSupported());
    EXPECT_TRUE(v->IsDevSweepControlRWSupported());
    EXPECT_TRUE(v->IsDevFeatureFlagsRWSupported());
    EXPECT_TRUE(v->IsDevSupportedKozelMeresMod());
    EXPECT_TRUE(v->IsSimulationModeSupported());
    EXPECT_EQ(std::popcount(v->GetSupportedPageReadTablesSet().toInt()), 7);
}

// P96 (and its attribute) through a command 131 reply, as the device sends it.
template <class T> void ReplyP96(T &e, uint8_t aAttrib, const QByteArray &aValue, uint8_t aIndex = 96)
{
    // The read request comes first so that the reply has something to answer. The helper returns
    // void because ASSERT_EQ needs that, and a failed assertion leaves only the helper, not the
    // calling test.
    e.RdParam(aIndex);
    ASSERT_EQ(Reply(e, 131, ES(0, 0) + char(aIndex) + char(aAttrib) + char(0) + aValue), cerr_OK);
}

TEST(K700Engines, FirmwareDecoding)
{
    auto e = Engine<THART_OstKR700>(KR700Key);
    ReplyP96(*e, 2, U32(0x1203), 95); // not a float: only P95's slot is used below
    // P95 has to be in place before the P96 reply is decoded. 1203 splits into 12 and 03, giving
    // 1.2 for the first sub-controller and 0.3 for the second.
    e->SetParam(95, 1203);
    // Read as four decimal digits, 130 is 0130: special version 0, major 1, minor 30.
    ReplyP96(*e, 2, F(130));
    TDevInfoDevStaticControllersFwVersionsType fw = e->DeviceIdentData()->DevFwInfo();
    EXPECT_EQ(fw.MainCFwVer.SpecVer, 0);
    EXPECT_EQ(fw.MainCFwVer.MajorVer, 1);
    EXPECT_EQ(fw.MainCFwVer.MinorVer, 30);
    EXPECT_EQ(fw.SubC01FwVer.MajorVer, 1);
    EXPECT_EQ(fw.SubC01FwVer.MinorVer, 2);
    EXPECT_TRUE(fw.SubC01Used);
    EXPECT_EQ(fw.SubC02FwVer.MajorVer, 0);
    EXPECT_EQ(fw.SubC02FwVer.MinorVer, 3);
    EXPECT_TRUE(fw.SubC02Used);
    EXPECT_FALSE(fw.SubC03Used);

    // Not decodable: a NaN, a decimal value beyond four digits. The fields stay.
    for (double bad : {double(NAN), 12345.0, -1.0}) {
        SCOPED_TRACE(bad);
        e->SetParam(96, bad);
        e->TakeOverFwVersionInfo();
        EXPECT_EQ(e->DeviceIdentData()->DevFwInfo().MainCFwVer, fw.MainCFwVer);
    }

    auto v = Engine<THART_OstKV700>(KV700Key);
    // With attribute 17 the hex digits are the version: 0001, 1, 3 and 02 give build 1, special 1,
    // major 3 and minor 2.
    ReplyP96(*v, 17, U32(0x00011302));
    fw = v->DeviceIdentData()->DevFwInfo();
    EXPECT_EQ(fw.MainCFwVer.BuildVer, 1);
    EXPECT_EQ(fw.MainCFwVer.SpecVer, 1);
    EXPECT_EQ(fw.MainCFwVer.MajorVer, 3);
    EXPECT_EQ(fw.MainCFwVer.MinorVer, 2);
    // A group with a letter ends the decoding: 0002 goes in, "a" and after stay.
    ReplyP96(*v, 17, U32(0x0002a405));
    fw = v->DeviceIdentData()->DevFwInfo();
    EXPECT_EQ(fw.MainCFwVer.BuildVer, 2);
    // These three values are still those of the previous reply; the 4 and 05 after the letter must
    // not be taken over.
    EXPECT_EQ(fw.MainCFwVer.SpecVer, 1);
    EXPECT_EQ(fw.MainCFwVer.MajorVer, 3);
    EXPECT_EQ(fw.MainCFwVer.MinorVer, 2);
    // Attribute 2: decimal.
    ReplyP96(*v, 2, F(1234));
    fw = v->DeviceIdentData()->DevFwInfo();
    // 1234 splits into 1, 2 and 34. The decimal form has no build digits.
    EXPECT_EQ(fw.MainCFwVer.SpecVer, 1);
    EXPECT_EQ(fw.MainCFwVer.MajorVer, 2);
    EXPECT_EQ(fw.MainCFwVer.MinorVer, 34);
}

// --- batches ---

// Answers each request with the ES words and zeros after them, and records
// "cmd" or "cmd/byte0" ("130/1", "131/84").
struct TScriptedDevice
{
    std::map<uint16_t, QByteArray> Replies; // by command; default: ES(0, Status) + zeros
    // Goes into the default replies and into those of 131 and 132. Entries in Replies bring their
    // own status.
    uint16_t Status = 0;
    QStringList Sent;
    std::vector<QByteArray> Requests;

    // The returned function keeps a pointer to this object, so the device must outlive the walk.
    // Assigning a fresh TScriptedDevice to the same variable clears the script and the records for
    // the next batch.
    std::function<TComError(THART_Generic &)> Exchange()
    {
        return [this](THART_Generic &e) {
            THARTFrame request;
            // A frame that cannot be parsed ends the exchange before anything is recorded.
            if (ParseHARTFrame(e.GetOutgoingFrame(), request) != hferr_NONE)
                return cerr_WRONGCMD;
            Requests.push_back(request.Data);
            const uint16_t cmd = request.Command;
            // Gives -1 for a byte the request does not have, so a request that is too short shows
            // up in Sent as "/-1".
            const auto byte = [&](int i) { return request.Data.size() > i ? int(uint8_t(request.Data[i])) : -1; };
            // Command 130 is recorded by its third data byte, the other commands in this chain by
            // their first.
            if (cmd == 130)
                Sent << QStringLiteral("130/%1").arg(byte(2));
            else if (cmd == 131 || cmd == 132 || cmd == 136 || cmd == 183)
                Sent << QStringLiteral("%1/%2").arg(cmd).arg(byte(0));
            else
                Sent << QString::number(cmd);
            // The default reply has 64 bytes, more than the longest minimum of 58.
            QByteArray data = Replies.count(cmd) ? Replies[cmd] : ES(0, Status) + QByteArray(60, 0);
            // Replaces any scripted reply for 131 and 132. The reply repeats the parameter index
            // and the four value bytes of the request, so a written value comes back as stored. A
            // read request has no value bytes and gets four zeros, which is the value 0.
            if (cmd == 131 || cmd == 132)
                data = ES(0, Status) + char(byte(0)) + char(0) + char(0) + request.Data.mid(1, 4) +
                       QByteArray(4 - qMin(4, int(request.Data.size()) - 1), 0);
            return ReplyLong(e, cmd, data);
        };
    }
};

TEST(K700Engines, SimulationStepsAndRequestBytes)
{
    auto e = Engine<THART_OstKR700>(KR700Key);
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(2, 30, 1.5f, 4.0f));
    TScriptedDevice dev;
    // The reply repeats the requested values, so the engine stores them as P84 to P87; the exit
    // below depends on that.
    dev.Replies[180] = ES(0, 0x0020) + U16(2) + U16(30) + F(1.5f) + F(4.0f) + char(0);
    const TWalkResult walk = WalkBatch(*e, dev.Exchange());
    EXPECT_FALSE(walk.EndedByError());
    EXPECT_EQ(dev.Sent, (QStringList{"130/1", "180", "130/0", "128"}));
    // Request 0 is the 130/1. The bytes are mode 2, 30 as 00 1e, 1.5 as 3f c0 00 00 and 4.0 as 40
    // 80 00 00.
    EXPECT_EQ(dev.Requests[1].toHex(' '), QByteArray("00 02 00 1e 3f c0 00 00 40 80 00 00"));

    // The exit keeps the stored P85..P87 and sends P84 = 0.
    ASSERT_TRUE(e->PrepareExitSimulationMode());
    dev = TScriptedDevice{};
    dev.Replies[180] = ES(0, 0) + U16(0) + U16(30) + F(1.5f) + F(4.0f) + char(0);
    WalkBatch(*e, dev.Exchange());
    EXPECT_EQ(dev.Requests[1].toHex(' '), QByteArray("00 00 00 1e 3f c0 00 00 40 80 00 00"));
    EXPECT_EQ(e->GetParam(85).Value, 30.0);

    // A stored P85 without a 16-bit form: nothing is built.
    for (double bad : {double(NAN), 70000.0, -1.0}) {
        SCOPED_TRACE(bad);
        // 70000 is above 65535 and -1 below 0, and NaN has no integer form, so P85 cannot go into
        // its two bytes. The check must come before anything is queued, hence the empty batch
        // list.
        e->SetParam(85, bad);
        EXPECT_FALSE(e->PrepareExitSimulationMode());
        EXPECT_TRUE(e->IsBatchListEmpty());
    }
}

TEST(K700Engines, TotaliserClearAndReadSimulationParameters)
{
    auto e = Engine<THART_OstKR700>(KR700Key);
    e->PrepareTOT1ClearBatch();
    TScriptedDevice dev;
    EXPECT_FALSE(WalkBatch(*e, dev.Exchange()).EndedByError());
    EXPECT_EQ(dev.Sent, (QStringList{"130/1", "137", "130/0"}));

    ASSERT_TRUE(e->PrepareReadSimulationParameters());
    dev = TScriptedDevice{};
    WalkBatch(*e, dev.Exchange());
    // Only the last four requests are compared; what the batch sends before them is left open.
    EXPECT_EQ(dev.Sent.mid(dev.Sent.size() - 4), (QStringList{"131/84", "131/85", "131/86", "131/87"}));
}

TEST(K700Engines, KV700RelayTestStates)
{
    struct TCase
    {
        uint8_t Mode;
        bool Exit;
        bool Save;
        QStringList Sent;
    };
    // Leaving adds a last 130, with 0 when saving and 2 when not. Mode 7 sends no 183, but the
    // builder still returns true and the steps around it run.
    const TCase cases[] = {
        {0, false, false, {"128", "130/85", "183/0", "128"}},
        {1, true, true, {"128", "130/85", "183/1", "128", "130/0"}},
        {2, true, false, {"128", "130/85", "183/2", "128", "130/2"}},
        {7, false, false, {"128", "130/85", "128"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Mode);
        auto e = Engine<THART_OstKV700>(KV700Key);
        EXPECT_TRUE(e->PrepareRelayTestMode(c.Mode, c.Exit, c.Save));
        TScriptedDevice dev;
        EXPECT_FALSE(WalkBatch(*e, dev.Exchange()).EndedByError());
        EXPECT_EQ(dev.Sent, c.Sent);
    }
}

TEST(K700Engines, KV700CalibrationParameterBatches)
{
    auto e = Engine<THART_OstKV700>(KV700Key);
    // With paging on, parameters would be read in tables and the single 131 requests checked below
    // would not appear.
    e->SetUserFastTableByPageReadWriteModeEnabled(false); // one parameter per request
    e->PrepareCalParamReadAndSettingsReadBatch();
    TScriptedDevice dev;
    WalkBatch(*e, dev.Exchange());
    EXPECT_EQ(dev.Sent.first(), QStringLiteral("128"));
    EXPECT_TRUE(dev.Sent.contains(QStringLiteral("131/50")));
    EXPECT_TRUE(dev.Sent.contains(QStringLiteral("131/98")));
    EXPECT_FALSE(dev.Sent.contains(QStringLiteral("131/59")));
    EXPECT_EQ(dev.Sent.mid(dev.Sent.size() - 3), (QStringList{"12", "13", "20"}));

    // The marks are cleared first so that P54 is the only parameter written. The batch reads each
    // written parameter back, hence 131/54 after 132/54.
    e->ClearParamTableChecked();
    e->SetParamChecked(54, true);
    e->PrepareCalParamWriteBatch();
    dev = TScriptedDevice{};
    WalkBatch(*e, dev.Exchange());
    EXPECT_EQ(dev.Sent, (QStringList{"130/85", "132/54", "131/54"}));

    e->PrepareCalParamDefaultParameterToltesBatch();
    dev = TScriptedDevice{};
    WalkBatch(*e, dev.Exchange());
    EXPECT_EQ(dev.Sent, (QStringList{"128", "130/85", "135"}));
}

TEST(K700Engines, LeavingCalibrationOperationClearsItsOptionsAndNoBuilderBuildsWithoutALongAddress)
{
    auto e = Engine<THART_OstKV700>(KV700Key);
    // The options below are set while calibration is on, so the later switch to off has something
    // to clear, including the fixed current of 12.
    e->SetDeviceCalUzemMod(true);
    e->SetEnabledCmd003ReadAtPolling(true);
    e->SetEnabledReadEchomapAtPolling(true, -1);
    e->SetEnabledEnterFactCalModeAtDevMeasPolling(true);
    e->PrepareEnterFixCurrentMode(12.0f);
    e->SetDeviceCalUzemMod(false);
    const TEchoCalOperation &cal = e->CalOperation();
    EXPECT_FALSE(cal.ReadOnCmd003AtCalPolling());
    EXPECT_FALSE(cal.ReadEnabledEchoMapAtDevMeasPolling());
    EXPECT_FALSE(cal.EnabledEnterFactCalModeAtDevMeasPolling());
    EXPECT_EQ(cal.FixCurrentValueAtCalMode(), 0.0f);

    // Created without the Engine helper, so it has no device key. Each builder must return false
    // and leave the outgoing frame empty.
    std::unique_ptr<THART_OstKV700> none(NewObject<THART_OstKV700>(nullptr));
    EXPECT_FALSE(none->ClearTOT1());
    EXPECT_FALSE(none->ReadDistanceTestBlock());
    EXPECT_FALSE(none->WriteRelayTestMode(1));
    EXPECT_FALSE(none->WriteHARTTestSignalMode(1));
    EXPECT_FALSE(none->WrSimulationCmd180());
    EXPECT_TRUE(none->GetOutgoingFrame().isEmpty());
}

TEST(K700Engines, KV700CalibrationPollingByItsFlags)
{
    struct TCase
    {
        bool EnterFact, Echo, Cmd3;
        uint16_t Status;
        QStringList Sent;
    };
    // Entering factory calibration puts a 130/85 before the 148, unless status bit 0x2000 is
    // already set. The echo read comes before the 148 and command 3 after it.
    const TCase cases[] = {
        {false, false, false, 0, {"148"}},
        {true, false, false, 0, {"130/85", "148"}},
        {true, false, false, 0x2000, {"148"}},
        {false, false, true, 0, {"148", "3"}},
        {false, true, false, 0, {"136/0", "148"}},
    };
    for (const TCase &c : cases) {
        auto e = Engine<THART_OstKV700>(KV700Key);
        e->SetDeviceCalUzemMod(true);
        e->SetEnabledEnterFactCalModeAtDevMeasPolling(c.EnterFact);
        // The default reply is all zeros after the status, so it reports no echoes and the pair
        // loop ends after 136/0.
        e->SetEnabledReadEchomapAtPolling(c.Echo, -2);
        e->SetEnabledCmd003ReadAtPolling(c.Cmd3);
        // The engine decides from the status it last stored, so that is set before the batch is
        // built. The scripted device returns the same word so that it does not change during the
        // walk.
        e->FErrStat = THART_ERRSTAT{0, c.Status};
        e->PrepareMeasBatch();
        TScriptedDevice dev;
        dev.Status = c.Status;
        dev.Replies[3] = QByteArray(24, 0);
        WalkBatch(*e, dev.Exchange());
        EXPECT_EQ(dev.Sent, c.Sent) << c.EnterFact << c.Echo << c.Cmd3;
    }
    auto e = Engine<THART_OstKV700>(KV700Key);
    e->PrepareMeasBatch();
    TScriptedDevice dev;
    WalkBatch(*e, dev.Exchange());
    EXPECT_EQ(dev.Sent.mid(0, 3), (QStringList{"131/98", "128", "129"}));
}

// A pair reply: ES, echo count, pair number, selected peak, distance unit, distance, amplitude.
QByteArray Pair(uint8_t count, uint8_t number, uint8_t peak)
{
    // The distance is 1 plus the pair number, so it tells the pairs apart. The reply is 16 bytes
    // long.
    return ES(0, 0) + char(count) + char(number) + char(peak) + char(45) + F(1.0f + number) + F(10.0f);
}

TEST(K700Engines, KV700PairLoopByItsEndIndex)
{
    struct TCase
    {
        int32_t EndIndex;
        uint8_t Count;
        uint8_t Peak;
        QStringList Sent;
    };
    // End index -1 reads pair 0 and one pair for each echo, so a count of 5 makes six requests. A
    // positive index stops at that pair. -2 goes from pair 0 to the selected peak's pair, which is
    // the peak plus one: peak 3 is pair 4.
    const TCase cases[] = {
        {-1, 5, 0, {"136/0", "136/1", "136/2", "136/3", "136/4", "136/5"}},
        {3, 5, 0, {"136/0", "136/1", "136/2", "136/3"}},
        {-2, 5, 3, {"136/0", "136/4"}},
        {-2, 0, 0, {"136/0"}},
        // The peak's pair would be the end marker, or pair 256: the loop ends.
        {-2, 255, 254, {"136/0"}},
        {-2, 255, 255, {"136/0"}},
        // A peak beyond the list has no pair.
        {-2, 3, 5, {"136/0"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("end %1 count %2 peak %3").arg(c.EndIndex).arg(c.Count).arg(c.Peak).toStdString());
        auto e = Engine<THART_OstKV700>(KV700Key);
        e->SetDeviceCalUzemMod(true);
        e->SetEnabledReadEchomapAtPolling(true, c.EndIndex);
        // Removes whatever is queued, so that the walk runs the pair loop alone.
        e->ClearBatchList();
        e->CalOperation().AddBatchTo_PairLoop();
        TScriptedDevice dev;
        // Every request gets this same reply with pair number 0, so the loop has to advance by its
        // own index and not by the number in the reply.
        dev.Replies[136] = Pair(c.Count, 0, c.Peak);
        int walks = 0;
        auto exchange = dev.Exchange();
        const TWalkResult walk = WalkBatch(*e, [&](THART_Generic &g) {
            // The longest expected loop has six requests. After 20 the error ends the walk, and
            // the EndedByError check fails instead of the test hanging.
            if (++walks > 20)
                return cerr_TIMEDOUT; // a loop that does not end
            return exchange(g);
        });
        EXPECT_FALSE(walk.EndedByError());
        EXPECT_EQ(dev.Sent, c.Sent);
        EXPECT_FALSE(e->EchoInfoStorageHolder()->RefreshFlag());
        // The peak is stored as the device reports it, even when it has no pair to read, as with
        // peak 5 of 3 echoes. Only a count of 0 gives -1.
        EXPECT_EQ(e->CalOperation().EchomapAktSPIndex(), c.Count ? int(c.Peak) : -1);
    }
}

TEST(K700Engines, KV700FixedCurrentThroughParametersOrCommand40AndNaNIsZero)
{
    struct TCase
    {
        bool Cmd40;
        float Value;
        uint16_t Status;
        QStringList Sent;
        float P8;
        float P12;
    };
    // The 130/1 is sent only for a current above zero and only while status bit 0x0010 is clear.
    // P12 becomes 10 with a current and 0 without one. The last two columns are not used in the
    // command 40 rows.
    const TCase cases[] = {
        {false, 12.5f, 0, {"130/1", "132/8", "132/12", "130/0"}, 12.5f, 10.0f},
        {false, 12.5f, 0x0010, {"132/8", "132/12", "130/0"}, 12.5f, 10.0f},
        {false, 0.0f, 0, {"132/8", "132/12", "130/0"}, 0.0f, 0.0f},
        {false, NAN, 0, {"132/8", "132/12", "130/0"}, 0.0f, 0.0f},
        {true, 12.5f, 0, {"40"}, 0, 0},
        {true, NAN, 0, {"40"}, 0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        auto e = Engine<THART_OstKV700>(KV700Key);
        e->SetEnabledUseCmd040AtFixCurrentMode(c.Cmd40);
        e->FErrStat = THART_ERRSTAT{0, c.Status};
        e->PrepareEnterFixCurrentMode(c.Value);
        // NaN > 0 is false, so a NaN current is expected to leave the mode off, just like 0.
        EXPECT_EQ(e->CalOperation().FixCurrentModeOnAtCalMode(), c.Value > 0);
        TScriptedDevice dev;
        dev.Status = c.Status;
        dev.Replies[40] = F(std::isfinite(c.Value) ? c.Value : 0) + F(std::isfinite(c.Value) ? c.Value : 0);
        WalkBatch(*e, dev.Exchange());
        EXPECT_EQ(dev.Sent, c.Sent);
        if (c.Cmd40) {
            ASSERT_FALSE(dev.Requests.empty());
            const float sent = qFromBigEndian<float>(dev.Requests[0].constData());
            EXPECT_EQ(sent, std::isfinite(c.Value) ? c.Value : 0.0f);
        } else {
            // The scripted device sends written values back, so the parameter table shows what the
            // two 132 requests carried.
            EXPECT_EQ(e->GetParam(8).Value, double(c.P8));
            EXPECT_EQ(e->GetParam(12).Value, double(c.P12));
        }
    }
}

TEST(K700Engines, EndOfAnEchoReadTakesTheMeasuredDistance)
{
    auto e = Engine<THART_OstKR700>(KR700Key);
    ASSERT_EQ(Reply(*e, 141, Record141()), cerr_OK);
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    // The echo has the same distance and unit as the record above, 4.5 in unit 45, and is marked
    // as the selected peak before the read is finished.
    storage->EchoList()->AddNewItem(0, 4.5, 45, 20.0, 244, QString())->SetSelectedPeak(true);
    ASSERT_NE(storage->EchoList()->SelectedPeakItem(), nullptr);
    e->EchoListAndLFMapReadDone();
    EXPECT_TRUE(storage->MDistValueValid());
    EXPECT_EQ(storage->MDistValue(), 4.5);
    EXPECT_EQ(storage->MDistValueUnitCode(), 45);
    // Finishing a read with an empty list must withdraw the distance that was valid before, so
    // that no old value stays in use.
    storage->EchoList()->DelAllItems();
    e->FinishEchoListAndMapsRead();
    EXPECT_FALSE(storage->MDistValueValid());
}

} // namespace

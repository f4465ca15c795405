// The echo transmitter engine layer: the factory identification tables of commands 170
// and 171 with their take-over into the identification, command 138, and the echo list
// pairs of the calibration operation.

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "HARTOstEchoTransmitter.h"
#include "HARTOstKx700Pro.h"
#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"

#include <QtEndian>

namespace {

using namespace hartenginetest;

// Shared by Transmitter() and the Kx700Pro maker of the calibration test; the T400 maker there
// sets a key of its own.
const TDevice EchoTransmitterKey{true, 3, 0x000303, 0x97, 0x970D, 2, 7};

// Supplies the two firmware version steps itself: the read builds a request for parameter 96, and
// the take-over evaluates nothing and just answers bcNext.
class TTestEchoTransmitter : public THART_OstEchoTransmitter
{
public:
    using THART_OstEchoTransmitter::THART_OstEchoTransmitter;
    bool RdFwVersionParamForBatch() override { return RdParam(96); }
    uint8_t TakeOverFwVersionInfo() override { return hartbatch::bcNext; }
};

std::unique_ptr<TTestEchoTransmitter> Transmitter()
{
    // Created with a null argument and held by the unique_ptr, so each test owns its engine and no
    // state passes from one test to the next.
    std::unique_ptr<TTestEchoTransmitter> e(NewObject<TTestEchoTransmitter>(nullptr));
    e->SetDeviceIDData(EchoTransmitterKey);
    return e;
}

// The four status bytes that open each reply here. The engine reads them as two big-endian words,
// so a reply it accepts leaves ErrStat at {0x0102, 0x0304}; an untouched ErrStat shows that the
// reply was refused before its status was taken.
QByteArray ES() { return QByteArray::fromHex("01020304"); }

// Fills the text up to the 16 bytes of a string table with zeros, so "ART-1" gets 11 of them. The
// text must not be longer than 16 characters, as nothing is cut here.
QByteArray IDText(const char *aText)
{
    QByteArray b(aText);
    b.append(QByteArray(16 - b.size(), 0));
    return b;
}

TComError Reply(THART_Generic &e, uint16_t cmd, const QByteArray &data)
{
    // Set by hand so that the reply counts as the answer to cmd, even where a test has built no
    // request or hands in a second reply to the same one.
    e.FCmdTransmitted = cmd;
    return ReplyLong(e, cmd, data);
}

TEST(EchoTransmitter, RequestsOfTheFactoryTablesAndTotaliserTwo)
{
    auto e = Transmitter();
    struct TCase
    {
        const char *Name;
        std::function<bool(TTestEchoTransmitter &)> Build;
        const char *Hex;
    };
    // Expected request data in hex. A 170 request is the table number alone (0f is 15, f0 is 240,
    // fa is 250). A 171 request is the table number and 16 text bytes: "ABC" is followed by 13
    // zeros, and of the 20 letters A to T only A to P (41 to 50) remain.
    const TCase cases[] = {
        {"170 basic", [](TTestEchoTransmitter &t) { return t.ReadFactoryID_BasicID(); }, "00"},
        {"170 strings", [](TTestEchoTransmitter &t) { return t.ReadFactoryID_AllExluseBasic(); }, "0f"},
        {"170 version", [](TTestEchoTransmitter &t) { return t.ReadFactoryID_ProgramVersionTable(); }, "f0"},
        {"170 flash", [](TTestEchoTransmitter &t) { return t.ReadFactoryID_FlashID(); }, "fa"},
        {"171 ABC", [](TTestEchoTransmitter &t) { return t.WriteFactoryIDTables_CMD171(2, QStringLiteral("ABC")); },
         "02414243" "00000000000000000000000000"},
        {"171 cut", [](TTestEchoTransmitter &t) {
             return t.WriteFactoryIDTables_CMD171(1, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
         },
         "0141424344454647484" "94a4b4c4d4e4f50"},
        {"138 clear", [](TTestEchoTransmitter &t) { return t.ClearTOT2(); }, "7e19000000000000000000"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Must stop the test on failure: the engine is reused for all cases, so the data compared
        // next could otherwise be that of the case before.
        ASSERT_TRUE(c.Build(*e));
        EXPECT_EQ(RequestData(*e).toHex(), QByteArray(c.Hex));
    }
    // Preparing only fills the batch list; the request comes into being when a step's QueryFnc
    // runs. The second of the three steps carries the value: 4321 is 0x10e1, at the end of an
    // eight-byte big-endian field.
    ASSERT_TRUE(e->PrepareTOT2SetToValueBatch(4321));
    ASSERT_EQ(e->BatchList().size(), 3u);
    ASSERT_TRUE(e->BatchList()[1].QueryFnc());
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("7e1955" "00000000000010e1"));
}

TEST(EchoTransmitter, FactoryTableRepliesAtTheirMinimumAndOneByteShort)
{
    struct TCase
    {
        uint8_t Mask;
        // Three more than the data bytes handed in. For table 0 that is 23 - 3 = 20: four status
        // bytes, the table number and 15 bytes of content. For table 15 it is 72 - 3 = 69, with
        // four strings of 16 bytes as content.
        int Inbound; // the minimum inbound count
    };
    const TCase cases[] = {{0, 23}, {1, 24}, {2, 24}, {4, 24}, {8, 24}, {15, 72}, {240, 84}, {250, 24}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Mask));
        // A new engine for each case, since the checks after the short reply need a holder that no
        // earlier reply has filled.
        auto e = Transmitter();
        ASSERT_TRUE(e->ReadFactoryIDTables_CMD170(c.Mask));
        // Built longer than needed on purpose, then cut to the exact length, so the same line
        // serves every table size.
        QByteArray data = ES() + char(c.Mask) + QByteArray(c.Inbound, 'A');
        data.truncate(c.Inbound - 3 - 1);
        EXPECT_EQ(Reply(*e, 170, data), cerr_UNKOWNCMD);
        // A refused reply must leave no trace: neither the status, nor the holder's validity, nor
        // the identification may change.
        EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
        EXPECT_FALSE(e->FactoryIDTablesHolder()->Valid());
        EXPECT_TRUE(e->DeviceIdentData()->DevicePartNumber().isEmpty());
        data = ES() + char(c.Mask) + QByteArray(c.Inbound, 'A');
        data.truncate(c.Inbound - 3);
        EXPECT_EQ(Reply(*e, 170, data), cerr_OK);
        EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0x0102, 0x0304}));
    }
}

TEST(EchoTransmitter, TheFourStringsAndTheBasicTableReachTheIdentification)
{
    auto e = Transmitter();
    ASSERT_TRUE(e->ReadFactoryID_BasicID());
    QByteArray basic = ES() + char(0);
    // Each value becomes a big-endian word: 94 is 5e, padded to 005e, and 2418 becomes 0972. With
    // the byte and three words added below, the reply has the 20 bytes that table 0 needs at
    // least.
    for (uint16_t v : {94, 95, 208, 2418})
        basic += QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(4, '0'));
    basic += char(19) + QByteArray::fromHex("0012") + QByteArray::fromHex("0000") + QByteArray::fromHex("0001");
    ASSERT_EQ(Reply(*e, 170, basic), cerr_OK);
    EXPECT_EQ(e->FactoryIDTablesHolder()->P96WValue(), 208);
    EXPECT_EQ(e->FactoryIDTablesHolder()->P98WValue(), 2418);
    EXPECT_EQ(e->DeviceIdentData()->SubTypeID(), 1);
    EXPECT_EQ(e->DeviceIdentData()->SubTypeName(), QStringLiteral("KR700"));

    // The identification takes a serial number of its own only when it does not show the device id.
    e->DeviceIdentData()->SetDevSerialNumberEQDevID(false);
    ASSERT_TRUE(e->ReadFactoryID_AllExluseBasic());
    // The order of the strings matters: the second arrives as the serial number and the fourth as
    // the sensor serial number. The third is sent empty, as 16 zeros.
    ASSERT_EQ(Reply(*e, 170, ES() + char(15) + IDText("ART-1") + IDText("OS-2") + IDText("") + IDText("SN-4")),
              cerr_OK);
    EXPECT_TRUE(e->DevFactoryIDTablesReadedOk());
    EXPECT_EQ(e->DeviceIdentData()->DevicePartNumber(), QStringLiteral("ART-1"));
    EXPECT_EQ(e->DeviceIdentData()->SerialNumber(), QStringLiteral("OS-2"));
    EXPECT_EQ(e->DeviceIdentData()->DeviceSensorSerialNumber(), QStringLiteral("SN-4"));

    ASSERT_TRUE(e->WriteFactoryIDTables_CMD171(2, QStringLiteral("OS-9")));
    QByteArray written = ES() + char(2) + IDText("OS-9");
    // One byte short, the reply is refused and the old text stays. The full reply then updates
    // both the holder and the identification, with no further read.
    EXPECT_EQ(Reply(*e, 171, written.left(written.size() - 1)), cerr_UNKOWNCMD);
    EXPECT_EQ(e->FactoryIDTablesHolder()->OstrandSerialNumber(), QStringLiteral("OS-2"));
    EXPECT_EQ(Reply(*e, 171, written), cerr_OK);
    EXPECT_EQ(e->FactoryIDTablesHolder()->OstrandSerialNumber(), QStringLiteral("OS-9"));
    EXPECT_EQ(e->DeviceIdentData()->SerialNumber(), QStringLiteral("OS-9"));
}

TEST(EchoTransmitter, Command138IsParsedAsCommand137)
{
    auto e = Transmitter();
    // The reply needs nothing beyond the status: three bytes are refused with ErrStat unchanged,
    // four are enough.
    ASSERT_TRUE(e->ClearTOT2());
    EXPECT_EQ(Reply(*e, 138, ES().left(3)), cerr_UNKOWNCMD);
    EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
    EXPECT_EQ(Reply(*e, 138, ES()), cerr_OK);
    EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0x0102, 0x0304}));
}

TEST(EchoTransmitter, FactoryTableReadsOfASet)
{
    struct TCase
    {
        TFactoryIDTableTypes Set;
        int Mask; // -1: nothing built
    };
    // The four strings together are read at once as table 15. Two of them do not combine into a
    // mask of 2 + 8 = 10: the single step built asks for table 2.
    const TCase cases[] = {
        {{}, -1},
        {FactoryIDTables({tFactIDTable_ArticleNumber, tFactIDTable_SerialNumber, tFactIDTable_ElteroSzam,
                          tFactIDTable_SensorSerialNumber}),
         15},
        {FactoryIDTables({tFactIDTable_SerialNumber, tFactIDTable_SensorSerialNumber}), 2},
        {FactoryIDTables({tFactIDTable_FlashID}), 250},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Mask);
        auto e = Transmitter();
        EXPECT_EQ(e->PrepareRdFactoryIDTables(c.Set), c.Mask >= 0);
        if (c.Mask < 0) {
            // An empty set must return false and also leave no step behind in the batch list.
            EXPECT_TRUE(e->IsBatchListEmpty());
            continue;
        }
        ASSERT_EQ(e->BatchList().size(), 1u);
        ASSERT_TRUE(e->BatchList()[0].QueryFnc());
        // Both sides are cast to uint8_t because 250 would compare as -6 where char is signed.
        EXPECT_EQ(uint8_t(RequestData(*e).at(0)), uint8_t(c.Mask));
    }
}

// One echo list pair reply: the list of two echoes, the pair number, no selected peak
// and, for pair p, the distance p metres at -20 dB.
QByteArray EchoPair(uint8_t aPair)
{
    // The distance equals the pair number, so it tells which pair filled an echo: pair 1 gives 1.0
    // and pair 2 gives 2.0.
    return ES() + char(2) + char(aPair) + char(0) + char(45) + F(1.0f * aPair) + F(-20.0f);
}

// A pair 0 reply after a read of both echoes: in the calibration operation the echoes
// keep their values, marked not valid until their pairs come again; outside it they are
// cleared. Either way none of them shows as a value the device gave in this read.
TEST(EchoTransmitter, ACalibrationListHeaderMarksTheEchoesNotValidWhereTheNormalReadClearsThem)
{
    struct TCase
    {
        const char *Name;
        std::function<std::unique_ptr<THART_OstEchoDeviceCommands>()> Make;
        bool CalMode;
        double DistanceAfter; // of echo 1
    };
    // Both makers return the common base type, so the loop below runs the same steps on either
    // device.
    const auto t400 = [] {
        std::unique_ptr<THART_OstEchoDeviceCommands> e(NewObject<THART_OstT400>(nullptr));
        e->SetDeviceIDData(TDevice{true, 2, 0x000400, 0x97, 0x973C, 1, 7});
        return e;
    };
    const auto kx700pro = [] {
        std::unique_ptr<THART_OstEchoDeviceCommands> e(NewObject<THART_OstKx700Pro>(nullptr));
        e->SetDeviceIDData(EchoTransmitterKey);
        return e;
    };
    const TCase cases[] = {
        {"T400, calibration", t400, true, 1.0},
        {"Kx700Pro, calibration", kx700pro, true, 1.0},
        {"T400, normal read", t400, false, 0.0},
        {"Kx700Pro, normal read", kx700pro, false, 0.0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = c.Make();
        // Set before the first reply, so that the whole sequence runs in one mode.
        e->SetDeviceCalUzemMod(c.CalMode);
        for (uint8_t pair : {0, 1, 2}) {
            // No request is built here, so the pair the reply belongs to is set by hand, matching
            // the number inside the reply.
            e->FLastRDWRIndex = pair;
            ASSERT_EQ(Reply(*e, 136, EchoPair(pair)), cerr_OK);
        }
        const TEchoListItems *list = e->EchoInfoStorageHolder()->EchoList();
        ASSERT_EQ(list->Count(), 2);
        // Echo 1 is item 0. It has to be valid at 1.0 m first, or the checks after the second pair
        // 0 reply would prove no change.
        ASSERT_TRUE(list->GetItem(0)->GetValueOkValid());
        ASSERT_DOUBLE_EQ(list->GetItem(0)->DistValue(), 1.0);

        e->FLastRDWRIndex = 0;
        ASSERT_EQ(Reply(*e, 136, EchoPair(0)), cerr_OK);
        ASSERT_EQ(list->Count(), 2);
        for (int i = 0; i < 2; ++i) {
            const TEchoListItem *item = list->GetItem(i);
            EXPECT_FALSE(item->GetValueOkValid()) << i;
            EXPECT_FALSE(item->DistValueValid()) << i;
            EXPECT_FALSE(item->AmplValueValid()) << i;
        }
        // The validity flags are the same in both modes; only the kept distance tells them apart,
        // 1.0 in the calibration operation and 0.0 after a normal read.
        EXPECT_DOUBLE_EQ(list->GetItem(0)->DistValue(), c.DistanceAfter);
        EXPECT_TRUE(e->EchoInfoStorageHolder()->RefreshFlag());
    }
}

} // namespace

// The WVxxxx engines without a line: their replies, requests, batches, names and
// the dispatch of replies no parser takes.

#include "HartOstTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTOstWxxxxx.h"
#include "HARTOstWxxxxxMBlock.h"

#include <functional>

#include <gtest/gtest.h>

using namespace hartenginetest;

namespace {

using hartosttest::OstMember;

// Any name other than the first two yields a WVQ600 engine, so a misspelt name in a case table
// does not fail here but silently runs the WVQ600's checks.
std::unique_ptr<THART_OstWxxxxx> MemberNamed(const std::string &aName)
{
    if (aName == "WVR600")
        return OstMember<THART_OstWVR600>();
    if (aName == "WVB600")
        return OstMember<THART_OstWVB600>();
    return OstMember<THART_OstWVQ600>();
}

const char *const Members[] = {"WVR600", "WVB600", "WVQ600"};

// What a reply that no parser takes ends with.
TComError RefusedResult(const std::string &aMember) { return aMember == "WVQ600" ? cerr_SLAVEERROR : cerr_UNKOWNCMD; }

// Error word 0x0201 and status word 0x0010 as a reply's first four data bytes.
QByteArray ES(const char *rest = "") { return Bytes((QByteArray("0201 0010 ") + rest).constData()); }

// The handler answers each request with cerr_OK and feeds no reply data into the engine. A walk
// therefore tells which commands are sent but leaves open anything the engine learns from a reply,
// such as the hardware code.
std::vector<uint16_t> Walked(THART_Generic &e)
{
    return WalkBatch(e, [](THART_Generic &) { return cerr_OK; }).Sent;
}

// A command 128 reply: PV 7.25 pH (unit 59), 21.5 °C (32), range 14.0, 12.0 mA.
QByteArray DevVarVolReply()
{
    // The layout adds up to the 22 bytes the parser asks for: 4 of ES, 1 unit, 4 PV, 1 unit, then
    // three floats of 4. Changing a field here also shifts the one-byte-short case cut from it
    // with left(21).
    return ES() + Bytes("3B") + F(7.25f) + Bytes("20") + F(21.5f) + F(14.0f) + F(12.0f);
}

} // namespace

TEST(WVxxxxEngine, MembersAreMadeWithTheirTypeBlockAndNames)
{
    const struct
    {
        const char *Member;
        uint16_t Type;
        const char *ClassName;
        const char *LongMode;
        const char *ShortMode;
    } cases[] = {{"WVR600", 7, "HART_OstWVR600", "pH measurement", "pH"},
                 {"WVB600", 8, "HART_OstWVB600", "Redox potential (ORP) measurement", "QRP"},
                 {"WVQ600", 9, "HART_OstWVQ600", "Dissolved oxygen measurement", "Dissolved oxygen"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Member);
        auto e = MemberNamed(c.Member);
        EXPECT_EQ(e->DeviceIdentData()->TypeID(), c.Type);
        EXPECT_EQ(e->GetClassName(), QString::fromUtf8(c.ClassName));
        EXPECT_EQ(e->FP00NumberID, 0);
        EXPECT_TRUE(e->DeviceIsSupportedWriteDevIDCmd140());
        ASSERT_NE(e->GetMeasBlock(), nullptr);
        // No relay is shown before the device's hardware code tells there is one.
        EXPECT_FALSE(e->GetMeasBlock()->GetRelayPresent());
        EXPECT_FALSE(e->HwCodeAnswered());
        EXPECT_EQ(e->GetMeasBlock()->GetModeStateInStr(), QString::fromUtf8(c.LongMode));
        EXPECT_EQ(e->GetMeasBlock()->GetShortModeStateInStr(), QString::fromUtf8(c.ShortMode));
        EXPECT_EQ(e->GetCommandNameStr(142), QStringLiteral("Read Ostrand ID"));
        EXPECT_EQ(e->GetCommandNameStr(143), QStringLiteral("Read Sensor Test Block"));
    }
    // The common base is made directly to pin what each member must override: without a type of
    // its own, FP00NumberID stays -1, command 140 is unsupported and the mode texts are the bare
    // parameter label.
    std::unique_ptr<THART_OstWxxxxx> base(NewObject<THART_OstWxxxxx>(nullptr));
    EXPECT_EQ(base->GetClassName(), QStringLiteral("HART_OstWxxxxx"));
    EXPECT_EQ(base->FP00NumberID, -1);
    EXPECT_FALSE(base->DeviceIsSupportedWriteDevIDCmd140());
    EXPECT_EQ(base->GetMeasBlock()->GetModeStateInStr(), QStringLiteral("P01 (Mode)"));
    EXPECT_EQ(base->GetMeasBlock()->GetShortModeStateInStr(), QStringLiteral("P01 (Mode)"));
    // Command 240 has a name of its own on the WVQ600. The 142 check beside it shows that the
    // shared names still come through there.
    auto q = OstMember<THART_OstWVQ600>();
    EXPECT_EQ(q->GetCommandNameStr(240), QStringLiteral("Set Force test value"));
    EXPECT_EQ(q->GetCommandNameStr(142), QStringLiteral("Read Ostrand ID"));
}

TEST(WVxxxxEngine, UnitCode243IsPptOnTheWVQ600Only)
{
    for (const char *name : Members) {
        SCOPED_TRACE(name);
        auto e = MemberNamed(name);
        std::unique_ptr<THART_OstGeneric> generic(NewObject<THART_OstGeneric>(nullptr));
        // The expected text for the other two comes from a generic engine, so the test needs no
        // copy of its unit table. The name is wrapped in std::string because comparing two const
        // char pointers would compare addresses, not text.
        const QString expected = std::string(name) == "WVQ600" ? QStringLiteral("ppt") : generic->GetDim(243);
        EXPECT_EQ(e->GetDim(243), expected);
        EXPECT_EQ(e->GetDim(32), generic->GetDim(32));
    }
}

TEST(WVxxxxEngine, DevVarVolReplyNeedsTwentyTwoBytesAndFillsTheBlockWithTheESLast)
{
    for (const char *name : Members) {
        SCOPED_TRACE(name);
        auto e = MemberNamed(name);
        THART_OstWxxxxxMeasBlock *m = e->GetMeasBlock();
        // PV gets a value that differs from the reply's 7.25, so a refused reply that had been
        // parsed in part would show up as a changed PV.
        m->SetPV(1.0f);
        ASSERT_TRUE(e->RdDevVar_Vol());
        // One byte short must leave both the block and the engine's error status as they were: the
        // length is checked before any field is stored.
        EXPECT_EQ(ReplyLong(*e, 128, DevVarVolReply().left(21)), RefusedResult(name));
        EXPECT_EQ(m->PV(), 1.0f);
        EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});

        std::vector<uint8_t> changes;
        // The listener is attached after the refused reply, so the list holds just what the
        // accepted one reports: a single change carrying 128, not one per field.
        e->SetOnChange([&](QObject *, uint8_t cmd) { changes.push_back(cmd); });
        ASSERT_TRUE(e->RdDevVar_Vol());
        EXPECT_EQ(ReplyLong(*e, 128, DevVarVolReply()), cerr_OK);
        EXPECT_TRUE(m->Valid());
        // The ES comes last: its bit 0 decides PV's validity over the number just read.
        EXPECT_EQ(m->GetES(), (THART_ERRSTAT{0x0201, 0x0010}));
        // Valid() and GetPV_Valid() differ here on purpose: the block as a whole was filled, but
        // 0x0201 has bit 0 set, which marks the PV invalid although 7.25 is stored and can be
        // read.
        EXPECT_FALSE(m->GetPV_Valid());
        EXPECT_EQ(changes, std::vector<uint8_t>{128});
        EXPECT_EQ(m->PV(), 7.25f);
        EXPECT_EQ(m->PVUnitCode(), 59);
        EXPECT_EQ(m->GetTempValue(), 21.5f);
        EXPECT_EQ(m->GetTempUnitCode(), 32);
        EXPECT_EQ(m->GetTempUnit(), e->GetDim(32));
        EXPECT_EQ(m->GetSensPRange(), 14.0f);
        EXPECT_EQ(m->Current(), 12.0f);
        EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0x0201, 0x0010}));
    }
}

// Each reply is tried twice per member, first one byte short and then at its exact minimum. The
// short one must change no status and notify nobody; the full one must store the ES and notify
// once with its command number.
TEST(WVxxxxEngine, RepliesAreTakenAtTheirMinimumAndRefusedOneByteShort)
{
    using TBuild = std::function<bool(THART_OstWxxxxx &)>;
    const struct
    {
        const char *Name;
        uint16_t Command;
        // The smallest accepted length, counting the 4 ES bytes. For 142 that is 4 + 5 words + 2
        // bytes = 16; for 143 it is 4 + 1 + 4 floats + 2 + 1 float = 27; for 240 it is 4 + 1 + 2
        // words + 1 float + 4 words = 21.
        int Bytes;
        TBuild Build;
        // Marks rows whose Build casts down to THART_OstWVQ600. The loop skips them for the other
        // members, since that static_cast on a different type would be undefined behaviour.
        bool WVQ600Only;
    } cases[] = {
        {"129", 129, 23, [](THART_OstWxxxxx &e) { return e.RdDevVar_Flow(); }, false},
        {"142", 142, 16, [](THART_OstWxxxxx &e) { return e.RDOstrandID(); }, false},
        {"143", 143, 27, [](THART_OstWxxxxx &e) { return e.RDSensorTestBlock(); }, false},
        {"240", 240, 21,
         [](THART_OstWxxxxx &e) { return static_cast<THART_OstWVQ600 &>(e).ForceTestValue(1, 2, 3); }, true},
    };
    for (const char *name : Members) {
        for (const auto &c : cases) {
            if (c.WVQ600Only && std::string(name) != "WVQ600")
                continue;
            SCOPED_TRACE(std::string(name) + " " + c.Name);
            auto e = MemberNamed(name);
            QByteArray data = ES();
            // Filler bytes carry their own index, starting at 4 right after the ES. Their values
            // do not matter here, only the length; the fields are checked in the next test.
            for (int i = data.size(); i < c.Bytes; ++i)
                data.append(char(i));
            std::vector<uint8_t> changes;
            e->SetOnChange([&](QObject *, uint8_t cmd) { changes.push_back(cmd); });
            ASSERT_TRUE(c.Build(*e));
            EXPECT_EQ(ReplyLong(*e, c.Command, data.left(c.Bytes - 1)), RefusedResult(name));
            EXPECT_EQ(e->ErrStat(), THART_ERRSTAT{});
            EXPECT_TRUE(changes.empty());
            ASSERT_TRUE(c.Build(*e));
            EXPECT_EQ(ReplyLong(*e, c.Command, data), cerr_OK);
            EXPECT_EQ(e->ErrStat(), (THART_ERRSTAT{0x0201, 0x0010}));
            EXPECT_EQ(changes, std::vector<uint8_t>{uint8_t(c.Command)});
        }
    }
}

TEST(WVxxxxEngine, OstrandIDSensorTestBlockAndForceTestValueTakeTheirFields)
{
    auto e = OstMember<THART_OstWVQ600>();
    // A borrowed pointer to reach the WVQ600's own methods; e keeps ownership and must outlive it.
    auto *q = static_cast<THART_OstWVQ600 *>(e.get());
    ASSERT_TRUE(q->RDOstrandID());
    EXPECT_EQ(RequestData(q->GetOutgoingFrame()), QByteArray());
    ASSERT_EQ(ReplyLong(*q, 142, ES("0001 0002 0003 0004 0005 06 07")), cerr_OK);
    const THART_RD_OstrandID id = q->GetOstrandID();
    EXPECT_EQ(id.ES, (THART_ERRSTAT{0x0201, 0x0010}));
    EXPECT_EQ(id.Words, (std::array<uint16_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(id.Bytes, (std::array<uint8_t, 2>{6, 7}));

    ASSERT_TRUE(q->RDSensorTestBlock());
    // Four floats follow the unit, then two single bytes, and the sensor temperature comes last.
    // Each value is different, so two swapped fields cannot pass unnoticed.
    ASSERT_EQ(ReplyLong(*q, 143, ES("3B") + F(1.5f) + F(2.5f) + F(3.5f) + F(4.5f) + Bytes("02 20") + F(25.0f)),
              cerr_OK);
    const THART_RD_SensorTestBlock b = q->GetSensorTestBlock();
    EXPECT_EQ(b.SensorUnit, 0x3B);
    EXPECT_EQ(b.TCompSensorWOCalib, 1.5f);
    EXPECT_EQ(b.CalSensorWODamp, 2.5f);
    EXPECT_EQ(b.SensorValuePV, 3.5f);
    EXPECT_EQ(b.TempValue, 4.5f);
    EXPECT_EQ(b.IndexOFUsedCalTableItem, 2);
    EXPECT_EQ(b.TempUnit, 0x20);
    EXPECT_EQ(b.SensorTemp, 25.0f);

    ASSERT_TRUE(q->ForceTestValue(1, 0x1234, 0x0567));
    // The request is the flag byte followed by both words, high byte first: 0x1234 goes out as 12
    // 34. The reply repeats these five bytes after the ES and then adds the PV and four words.
    EXPECT_EQ(RequestData(q->GetOutgoingFrame()), Bytes("01 1234 0567"));
    ASSERT_EQ(ReplyLong(*q, 240, ES("01 1234 0567") + F(8.5f) + Bytes("0001 0002 0003 0004")), cerr_OK);
    const THART_WVQ600_ForceTestValue v = q->GetForceTestValue();
    EXPECT_EQ(v.ForceFlag, 1);
    EXPECT_EQ(v.AD_Value, 0x1234);
    EXPECT_EQ(v.TempAD_Value, 0x0567);
    EXPECT_EQ(v.PV, 8.5f);
    EXPECT_EQ(v.Tassy100, 1);
    EXPECT_EQ(v.Tprogn100, 2);
    // The maximum cycle time comes before the minimum in the reply, so the third word is 3 here
    // and the fourth is 4.
    EXPECT_EQ(v.MaxCylceTime, 3);
    EXPECT_EQ(v.MinCycleTime, 4);

    // Init clears the three records.
    q->Init();
    EXPECT_EQ(q->GetOstrandID(), THART_RD_OstrandID{});
    EXPECT_EQ(q->GetSensorTestBlock(), THART_RD_SensorTestBlock{});
    EXPECT_EQ(q->GetForceTestValue(), THART_WVQ600_ForceTestValue{});
}

TEST(WVxxxxEngine, OnlyTheWVQ600TakesCommand240AndTurnsUnknownRepliesIntoSlaveErrors)
{
    for (const char *name : Members) {
        SCOPED_TRACE(name);
        auto e = MemberNamed(name);
        // The transmitted command is set by hand because no request is built here. That lets the
        // 240 reply reach members that have no method for sending 240.
        e->FCmdTransmitted = 240;
        const QByteArray data = ES("01 1234 0567") + F(8.5f) + Bytes("0001 0002 0003 0004");
        EXPECT_EQ(ReplyLong(*e, 240, data), std::string(name) == "WVQ600" ? cerr_OK : cerr_UNKOWNCMD);
        // 199 stands for a command without a parser. The WVQ600 reports a slave error for it and
        // the others an unknown command, even though the reply itself is well formed.
        e->FCmdTransmitted = 199;
        EXPECT_EQ(ReplyLong(*e, 199, ES()), RefusedResult(name));
    }
}

TEST(WVxxxxEngine, WVQ600CalibrationWriteSendsModeZeroAndTheItemsTarget)
{
    // Data is the mode byte, a float that is always zero in these rows, and the item's target:
    // 41200000 is 10.0 and 3F800000 is 1.0. Learn sets the top bit, so mode 3 becomes 83. Mode 11
    // goes out unchanged as 0B but takes its target from item 3, since 11 = 8 + 3.
    const struct
    {
        uint8_t Mode;
        bool Learn;
        const char *Data;
        uint8_t Index;
    } cases[] = {{3, true, "83 00000000 41200000", 3},
                 {3, false, "03 00000000 41200000", 3},
                 {0, false, "00 00000000 3F800000", 0},
                 {11, false, "0B 00000000 41200000", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Mode) * 10 + c.Learn);
        auto e = OstMember<THART_OstWVQ600>();
        auto *q = static_cast<THART_OstWVQ600 *>(e.get());
        // The source values 5.0 and 7.0 are not zero, so they would be seen in the request if they
        // were sent in place of the zero float.
        q->SetSensorCalibItem(0, 5.0f, 1.0f);
        q->SetSensorCalibItem(3, 7.0f, 10.0f);
        ASSERT_TRUE(q->WrSensCalTable(c.Mode, c.Learn));
        EXPECT_EQ(RequestData(q->GetOutgoingFrame()), Bytes(c.Data));
        EXPECT_EQ(q->LastRDWRIndex(), c.Index);
    }
    // The maker form sends the item's source value first; its reply is the maker parser's.
    auto r = OstMember<THART_OstWVR600>();
    r->SetSensorCalibItem(3, 7.0f, 10.0f);
    ASSERT_TRUE(r->WrSensCalTableItem(3, true));
    // 40E00000 is the source 7.0, which the WVQ600 form above replaces with zero; the learn bit
    // and the target are coded the same way in both.
    EXPECT_EQ(RequestData(r->GetOutgoingFrame()), Bytes("83 40E00000 41200000"));
    auto q = OstMember<THART_OstWVQ600>();
    ASSERT_TRUE(static_cast<THART_OstWVQ600 &>(*q).WrSensCalTable(2, false));
    // The two bytes after the ES are the table's total, 3, and the new index, 2. The reply arrives
    // as command 151.
    EXPECT_EQ(ReplyLong(*q, 151, ES("03 02")), cerr_OK);
    EXPECT_EQ(q->LastRDWRNewIndex(), 2);
    EXPECT_EQ(q->SensorTable().Total, 3);
}

TEST(WVxxxxEngine, NoRequestWithoutALongAddress)
{
    // Made with NewObject instead of OstMember, so the engine has no long address. Each request
    // method must then return false and leave the outgoing frame empty, so that nothing half built
    // can be sent.
    std::unique_ptr<THART_OstWVQ600> e(NewObject<THART_OstWVQ600>(nullptr));
    EXPECT_FALSE(e->RDOstrandID());
    EXPECT_FALSE(e->RDSensorTestBlock());
    EXPECT_FALSE(e->WrSensCalTable(1, false));
    EXPECT_FALSE(e->ForceTestValue(1, 2, 3));
    EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
}

TEST(WVxxxxEngine, MeasurementBatchIs128AndTheWVB600ReadsCommand3First)
{
    const struct
    {
        const char *Member;
        std::vector<uint16_t> Sent;
    } cases[] = {{"WVR600", {128}}, {"WVB600", {3, 128}}, {"WVQ600", {128}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Member);
        auto e = MemberNamed(c.Member);
        e->PrepareMeasBatch();
        // Until the device answers its hardware code, the batch reads it first.
        std::vector<uint16_t> first{131};
        first.insert(first.end(), c.Sent.begin(), c.Sent.end());
        EXPECT_EQ(Walked(*e), first);
        // The walk has already moved on to later commands, so the transmitted command is set back
        // to 131 before its reply is fed in.
        e->FCmdTransmitted = 131;
        ASSERT_EQ(ReplyLong(*e, 131, ES() + Bytes("62 00 00") + F(1320.0f)), cerr_OK);
        // The batch is not prepared again: the same list now leaves out 131. For the WVB600 the
        // first walk sends 131, 3, 128 and the second 3, 128.
        EXPECT_EQ(Walked(*e), c.Sent);
    }
}

// The hardware code (P98) is read once, with command 131 and nothing written: its tens
// digit tells the relay (1 or 3), and a definite refusal ends the asking with no relay
// shown. Silence asks again in the next cycle.
TEST(WVxxxxEngine, TheHardwareCodeReadOnceTellsTheRelayAndARefusalEndsTheAsking)
{
    // The relay follows from the tens digit of the float: 1310 gives 1 and 1330 gives 3, so a
    // relay is shown, while 1320 gives 2 and none is. NaN has no digits, yet it counts as an
    // answer without a relay.
    const struct
    {
        const char *Name;
        QByteArray Data;
        uint8_t ResponseCode;
        // Means the question is settled, not that a code arrived: response code 2 settles it
        // without data, while 32 (busy) leaves it open.
        bool Answered;
        bool Relay;
    } cases[] = {
        {"1310: relay", ES() + Bytes("62 00 00") + F(1310.0f), 0, true, true},
        {"1330: relay", ES() + Bytes("62 00 00") + F(1330.0f), 0, true, true},
        {"1320: none", ES() + Bytes("62 00 00") + F(1320.0f), 0, true, false},
        {"NaN: none", ES() + Bytes("62 00 00 7FC00000"), 0, true, false},
        {"invalid selection", QByteArray(), 2, true, false},
        {"busy: asked again", QByteArray(), 32, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = MemberNamed("WVQ600");
        e->PrepareMeasBatch();
        ASSERT_TRUE(e->BatchList()[0].QueryFnc());
        EXPECT_EQ(RequestCommand(*e), 131);
        // The request holds just the parameter number, 0x62 = 98. A value after it would turn the
        // read into a write.
        EXPECT_EQ(RequestData(*e).toHex(), QByteArray("62"));
        ReplyLong(*e, 131, c.Data, c.ResponseCode);
        EXPECT_EQ(e->HwCodeAnswered(), c.Answered);
        EXPECT_EQ(e->GetMeasBlock()->GetRelayPresent(), c.Relay);
        // Running the first batch item again stands in for the next cycle. It returns true in both
        // cases; a step with nothing to ask shows itself by an empty frame, not by false.
        ASSERT_TRUE(e->BatchList()[0].QueryFnc());
        EXPECT_EQ(e->GetOutgoingFrame().isEmpty(), c.Answered);
    }
}

TEST(WVxxxxMeasBlock, ErrorTextsTellTheLowestSetBit)
{
    // 0x0201 has bits 9 and 0 set and must give the text of bit 0, while 0x0200 alone gives that
    // of bit 9. Bit 8 has no text, so 0x0100 yields two empty strings, unlike 0x0000, whose long
    // form is "Ok". Otherwise the long form is the short one, an arrow and the detail.
    const struct
    {
        uint16_t Word;
        const char *Long;
        const char *Short;
    } cases[] = {
        {0x0000, "Ok", ""},
        {0x0201, "No input signal (Err2) -> No input signal (Hardware error)", "No input signal (Err2)"},
        {0x0200, "Sens. Service (Err5) -> Sensor slope and offset are out of tolerance limit", "Sens. Service (Err5)"},
        {0x0100, "", ""},
        {0x0010, "VTAB R Error (Err14) -> There r(i) values are not increasing continuously", "VTAB R Error (Err14)"},
        {0x1000, "Math overload -> Display overflow", "Math overload"},
        {0x8000, "Calibration error -> Calibration Error (Logic error - Check the sensor calibration table)",
         "Calibration error"},
    };
    for (const char *name : Members) {
        auto e = MemberNamed(name);
        THART_OstWxxxxxMeasBlock *m = e->GetMeasBlock();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.Word));
            // One block serves all rows, so each SetES must fully replace the text of the row
            // before. The status word stays 0, which ties the texts to the error word alone.
            m->SetES(THART_ERRSTAT{c.Word, 0});
            EXPECT_EQ(m->GetStatusStateInStr(), QString::fromUtf8(c.Long));
            EXPECT_EQ(m->GetShortStatusStateInStr(), QString::fromUtf8(c.Short));
        }
    }
}

TEST(WVxxxxMeasBlock, ClearingEmptiesTheTemperatureAndRangeAndKeepsTheRelay)
{
    std::unique_ptr<THART_OstWxxxxxMeasBlock> m(NewObject<THART_OstWxxxxxMeasBlock>(nullptr));
    EXPECT_FALSE(m->GetRelayPresent());
    // Set before the listener is attached, so it does not enter the count below.
    m->SetRelayPresentState(true);
    int changes = 0;
    m->SetOnChanged([&changes](QObject *) { ++changes; });
    m->SetTempUnitANDUnitCode(QStringLiteral("°C"), 32);
    m->SetTempValue(20.5f);
    m->SetSensPRange(14.0f);
    // One notification for each of the three setters: the unit text and its code are set together
    // and count once.
    EXPECT_EQ(changes, 3);
    m->SetTempValue(20.5f); // unchanged: no notification
    EXPECT_EQ(changes, 3);
    m->ClearValues();
    EXPECT_EQ(m->GetTempValue(), 0.0f);
    EXPECT_TRUE(m->GetTempUnit().isEmpty());
    EXPECT_EQ(m->GetTempUnitCode(), 0);
    EXPECT_EQ(m->GetSensPRange(), 0.0f);
    // The relay state must survive clearing because the hardware code is not asked for again once
    // answered; a cleared flag would stay lost.
    EXPECT_TRUE(m->GetRelayPresent());
}

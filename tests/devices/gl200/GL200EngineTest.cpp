// The GL200 engine's requests, replies, units, checks and names, byte by byte.

#include "GL200EngineFixture.h"

#include <QStringList>

using namespace gl200test;

namespace {

// Everything a reply may change: the parameter image, the volume table, the holders.
QStringList Snapshot(const TGL200Engine &e)
{
    // The state is flattened to text so that two moments can be compared as lists. The refusal
    // tests can notice only what is listed here, so a new holder that a reply can fill has to be
    // added or its changes go unseen.
    QStringList s;
    TParameterItems *items = e.Params->Parameters();
    for (int i = 0; i < items->Count(); ++i) {
        const TParameterItem *p = items->GetItem(i);
        // Unit name and unit code are both taken, as a reply can change the unit and leave the
        // number alone.
        s << QStringLiteral("P%1=%2|%3|%4").arg(p->ParameterNumberID()).arg(p->ValueInStr()).arg(p->ValueUnitDim()).arg(p->ValueUnitDimCode());
    }
    TVMTHolder *table = e.Engine->VMTTable();
    // The size comes first, so a reply that only resizes the table shows up too.
    s << QStringLiteral("table=%1").arg(table->GetTableSize());
    for (int i = 0; i < table->GetTableSize(); ++i)
        s << QStringLiteral("pt%1=%2/%3").arg(i).arg(table->GetItem(i)->InputValue()).arg(table->GetItem(i)->OutputValue());
    TOscilloscopeDataHolderForDorvex *osc = e.Engine->OscilloscopeDORVEX();
    s << QStringLiteral("osc=%1,%2,%3,%4,%5").arg(osc->ForcedGainValue()).arg(osc->StepInBetweenPoints())
             .arg(osc->NumberOfBlocks()).arg(osc->BlocksNumber()).arg(osc->ElecCalSpeed());
    s << QStringLiteral("pw=%1,%2,%3").arg(e.Engine->GetPassword()).arg(e.Engine->GetServicePassword())
             .arg(e.Engine->ServicePasswordIsCorrect());
    s << QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(e.Engine->StatusHistory().Data.data()), 24).toHex());
    s << QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(e.Engine->MeasureStatusHistory().Data.data()), 24).toHex());
    // The length covers 10 windows of 5 frames of 20 bytes, 1000 in all, and one byte more.
    s << QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(e.Engine->Osc1WindowData().WItems.data()), 1001).toHex());
    const TAdditionalTransmitterStatusAndErrorGL200 *status = e.Engine->GetAdditionalTransmitterStatusAndErrorGL200();
    s << QStringLiteral("status=%1,%2").arg(status->HardwareErrors().HW_Errors).arg(status->LevelStatus().LevelStatus);
    // The id and the last transaction number are kept by the engine itself, outside the parameter
    // list.
    s << QStringLiteral("id=%1 trans=%2").arg(e.Engine->GetDeviceIDData().DevID).arg(e.Engine->LastTransNum());
    return s;
}

// Prepare may be left empty and is then skipped. Build makes the request and tells whether it
// could be built.
struct TRequestCase
{
    const char *Name;
    std::function<void(TGL200Engine &)> Prepare;
    std::function<bool(THART_OstGL200 &)> Build;
    uint16_t Command;
    QByteArray Data;
};

} // namespace

TEST(GL200Requests, EveryBuilderSendsItsBytes)
{
    const uint16_t pw = gl200::DefaultServicePassword;
    // The password travels high byte first. It is split here by hand so that swapped bytes in a
    // builder are noticed.
    const int pwHi = pw >> 8, pwLo = pw & 0xFF;
    // Each row pins the layout on the wire. Texts are padded with zero bytes or cut to their
    // field: the customer password always takes 9 bytes after its leading 1, so 12 characters lose
    // the last 3, and P75 takes 11, so FR12 is followed by 7 zeros. P72 goes out as three bytes,
    // 66051 = 0x010203 giving 1, 2, 3. The service password stands before the item number in 161
    // and 165, but after the first byte in 175 and 179.
    const std::vector<TRequestCase> cases = {
        {"132", {}, [](auto &e) { return e.RdParam(); }, 132, {}},
        {"133", [](auto &t) { t.Set(11, 2); t.Set(12, 1); t.Set(13, 5); }, [](auto &e) { return e.WrParam(); }, 133, Bytes({2, 1, 5})},
        {"134 item 2", {}, [](auto &e) { return e.RdParamPairs(2); }, 134, Bytes({2})},
        {"135 item 0", [](auto &t) { t.Set(5, 1500); t.Set(7, 2000); }, [](auto &e) { return e.WrParamPairs(0); }, 135,
         Bytes({0}) + FloatBytes(1500) + FloatBytes(2000)},
        {"135 item 1 sends P03's characters", [](auto &t) { t.P(3)->SetValueInStr(QStringLiteral("gal")); t.Set(4, 2.5f); },
         [](auto &e) { return e.WrParamPairs(1); }, 135, Bytes({1, 'g', 'a', 'l', 0}) + FloatBytes(2.5f)},
        {"137 read", {}, [](auto &e) { return e.SetResetPassword(0); }, 137, Bytes({0})},
        {"137 write ABC", [](auto &t) { t.Engine->SetPassword(QStringLiteral("ABC")); },
         [](auto &e) { return e.SetResetPassword(1); }, 137, Bytes({1, 'A', 'B', 'C', 0, 0, 0, 0, 0, 0})},
        {"137 write of 12 characters keeps 9", [](auto &t) { t.Engine->SetPassword(QStringLiteral("ABCDEFGHIJKL")); },
         [](auto &e) { return e.SetResetPassword(1); }, 137, Bytes({1, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'})},
        {"137 write empty", {}, [](auto &e) { return e.SetResetPassword(1); }, 137, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"140", {}, [](auto &e) { return e.RdVTPoint(3); }, 140, Bytes({3})},
        {"141", [](auto &t) { t.Engine->VMTTable()->SetTableSize(2); t.Engine->VMTTable()->GetItem(1)->SetInputValue(10); t.Engine->VMTTable()->GetItem(1)->SetOutputValue(20); },
         [](auto &e) { return e.WrVTPoint(1); }, 141, Bytes({1}) + FloatBytes(10) + FloatBytes(20)},
        {"143 clear", {}, [](auto &e) { return e.ClearAllVTItem(); }, 143, Bytes({0})},
        {"151", [](auto &t) { t.Set(24, 12.5f); }, [](auto &e) { return e.InputDistance(); }, 151, FloatBytes(12.5f)},
        {"159", {}, [](auto &e) { return e.GetAuthorisationSpec(0x1234); }, 159, Bytes({0x12, 0x34})},
        {"160", {}, [](auto &e) { return e.RdIdentificationNumbers(4); }, 160, Bytes({4})},
        {"161 pads P75 with zero bytes", [](auto &t) { t.P(75)->SetValueInStr(QStringLiteral("FR12")); },
         [](auto &e) { return e.WrIdentificationNumbers(0); }, 161, Bytes({pwHi, pwLo, 0, 'F', 'R', '1', '2', 0, 0, 0, 0, 0, 0, 0})},
        {"161 empty P76 is all zeros", {}, [](auto &e) { return e.WrIdentificationNumbers(1); }, 161,
         Bytes({pwHi, pwLo, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"161 P73", [](auto &t) { t.P(73)->SetValueInStr(QStringLiteral("XY")); }, [](auto &e) { return e.WrIdentificationNumbers(2); }, 161,
         Bytes({pwHi, pwLo, 2, 'X', 'Y'})},
        {"161 P72", [](auto &t) { t.Set(72, 66051); }, [](auto &e) { return e.WrIdentificationNumbers(3); }, 161,
         Bytes({pwHi, pwLo, 3, 1, 2, 3})},
        {"163", [](auto &t) { t.Set(40, 3); t.Set(42, 200); t.Set(43, 1); }, [](auto &e) { return e.WrNonFloatServiceItems(); }, 163,
         Bytes({pwHi, pwLo, 3, 200, 1})},
        {"165 item 2", [](auto &t) { t.Set(45, 100); t.Set(46, 500); }, [](auto &e) { return e.WrFactoryParamPairs(2); }, 165,
         Bytes({pwHi, pwLo, 2}) + FloatBytes(100) + FloatBytes(500)},
        {"165 item 4", [](auto &t) { t.Set(49, 2); t.Set(50, -3); }, [](auto &e) { return e.WrFactoryParamPairs(4); }, 165,
         Bytes({pwHi, pwLo, 4}) + FloatBytes(2) + FloatBytes(-3)},
        {"171", {}, [](auto &e) { return e.ResetFactoryParameters(); }, 171, Bytes({pwHi, pwLo, 1})},
        {"174 save", [](auto &t) { t.Set(78, 1234); }, [](auto &e) { return e.SaveNewProbeLengthFromResults(); }, 174,
         Bytes({2}) + FloatBytes(1234)},
        {"175", {}, [](auto &e) { return e.ReadOffsetValueResults(); }, 175, Bytes({1, pwHi, pwLo})},
        {"176", {}, [](auto &e) { return e.OscilloscopeFNC(3, 4, 9); }, 176, Bytes({3, 4, 9})},
        {"177", {}, [](auto &e) { return e.WrSmallLargeWindowType(1); }, 177, Bytes({1})},
        {"179", {}, [](auto &e) { return e.ReadVoltagesResults(); }, 179, Bytes({2, pwHi, pwLo})},
        {"180", {}, [](auto &e) { return e.RdStatusHistory(); }, 180, Bytes({pwHi, pwLo})},
        {"182", {}, [](auto &e) { return e.RdMeasureStatusHistory(); }, 182, Bytes({pwHi, pwLo})},
        {"54", {}, [](auto &e) { return e.RdTransmitterVarInfo_Volume(); }, 54, Bytes({3})},
        {"53", [](auto &t) { t.Engine->SetLengthUnitCode(45); }, [](auto &e) { return e.WrTransmitterVarUnits_Distance(); }, 53, Bytes({2, 45})},
    };
    for (const TRequestCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new engine for each row, so neither parameters nor the last request leak from one row
        // into the next.
        TGL200Engine t;
        if (c.Prepare)
            c.Prepare(t);
        ASSERT_TRUE(c.Build(*t.Engine));
        EXPECT_EQ(t.RequestCommand(), c.Command);
        // Compared as spaced hex, which makes a wrong byte easy to find in the failure text.
        EXPECT_EQ(t.RequestData().toHex(' '), c.Data.toHex(' '));
    }
}

// Gains 0 to 3 are sent as asked. With 4 or 9 the request carries P22 instead, 7 here. The
// substitution touches the request alone: the asked value must still read 4 or 9 afterwards.
TEST(GL200Requests, TheOscilloscopeHeaderAsksTheGivenGainOrTheLevelPulseGain)
{
    for (int asked : {0, 1, 2, 3, 4, 9}) {
        SCOPED_TRACE(asked);
        TGL200Engine t;
        t.Set(22, 7);
        t.Engine->OscilloscopeDORVEX()->SetAskedGainValue(uint8_t(asked));
        ASSERT_TRUE(t.Engine->OscilloscopeFNC_FORDORVEX_Trans0());
        EXPECT_EQ(t.RequestData(), Bytes({0, asked <= 3 ? asked : 7}));
        EXPECT_EQ(t.Engine->OscilloscopeDORVEX()->AskedGainValue(), asked);
    }
    TGL200Engine t;
    // The second request takes its block from FLastRDWRIndex, so that field has to be set before
    // the call.
    t.Engine->FLastRDWRIndex = 5;
    ASSERT_TRUE(t.Engine->OscilloscopeFNC_FORDORVEX_Trans1());
    EXPECT_EQ(t.RequestData(), Bytes({1, 5}));
}

// P10 is kept in the chosen length unit while the device talks in millimetres. With unit 45 the
// 1000 of the reply is stored as 1.0, and the write multiplies it back to 1000. The unit code must
// be set before the reply is processed. The other value of the pair, 50, passes unconverted.
TEST(GL200Requests, ThePairWriteSendsTheThresholdDistanceInMillimetres)
{
    TGL200Engine t;
    t.Engine->SetLengthUnitCode(45);
    ASSERT_EQ(t.Reply(134, Bytes({3}) + FloatBytes(50) + FloatBytes(1000.0f)), cerr_OK);
    EXPECT_FLOAT_EQ(t.Value(10), 1.0f);
    EXPECT_EQ(t.P(10)->ValueUnitDimCode(), 45);
    ASSERT_TRUE(t.Engine->WrParamPairs(3));
    EXPECT_EQ(t.RequestData(), Bytes({3}) + FloatBytes(50) + FloatBytes(1000.0f));
}

TEST(GL200Requests, BuildersRefuseWithoutALongAddressAndTablePointsOutsideTheTable)
{
    TGL200Engine t;
    // A device id of 0 leaves the engine without a long address, which is the condition all these
    // builders have to refuse.
    t.Engine->SetDeviceIDData(TDevice{true, 0, 0, gl200::ManufacturerID, gl200::DeviceType, 1, 5});
    const std::vector<std::function<bool(THART_OstGL200 &)>> builders = {
        [](auto &e) { return e.RdParam(); },       [](auto &e) { return e.WrParamPairs(0); },
        [](auto &e) { return e.SetResetPassword(1); }, [](auto &e) { return e.RdVTPointNumber(); },
        [](auto &e) { return e.RdIdentificationNumbers(0); }, [](auto &e) { return e.WrFactoryParamPairs(3); },
        [](auto &e) { return e.OscilloscopeFNC(0, 0, 0); }, [](auto &e) { return e.OscilloscopeFNC_FORDORVEX(0, 1); },
        [](auto &e) { return e.RdStatusHistory(); }, [](auto &e) { return e.GetAuthorisationSpec(1); },
    };
    for (size_t i = 0; i < builders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(builders[i](*t.Engine));
        // Three outcomes count as nothing sent: no frame, no valid command, or a request without
        // data.
        EXPECT_TRUE(t.Engine->GetOutgoingFrame().isEmpty() || t.RequestCommand() == 0xFFFF || t.RequestData().isEmpty());
    }
    // A second engine with a valid address, so that the refusal below can come only from the table
    // index. Indexes start at 0: in a table of 3 points, 2 is the last and 3 is refused with an
    // error text.
    TGL200Engine u;
    u.Engine->VMTTable()->SetTableSize(3);
    EXPECT_TRUE(u.Engine->WrVTPoint(2));
    EXPECT_FALSE(u.Engine->WrVTPoint(3));
    EXPECT_FALSE(u.Engine->GetLastQueryErrorStr().isEmpty());
}

namespace {

// The data must be exactly as long as the parser demands. The test drops the last byte and expects
// a refusal, so one spare byte in a row would make the shortened reply pass.
struct TReplyCase
{
    const char *Name;
    uint16_t Command;
    QByteArray Data; // exactly the minimum
    std::function<void(TGL200Engine &)> Prepare;
};

std::vector<TReplyCase> MinimumReplies()
{
    // The 11 characters fill the identification fields that 161 writes for P75 and P76.
    const QByteArray text11 = QByteArray("ABCDEFGHIJK");
    // Values have to differ from those of a new engine, or the accepted reply would seem to store
    // nothing. The password row gives its length of 9, because a literal with zero bytes would
    // otherwise end at the first one. Replies 140 and 141 carry point 0 and so need a table with
    // one point, and the data block of 184 needs FLastRDWRIndex to match its block number 1.
    return {
        {"48", 48, Bytes({0x20, 0, 0, 0, 0, 0, 5}), {}},
        {"132", 132, Bytes({1, 0, 3, 2, 1}), {}},
        {"133", 133, Bytes({1, 1, 4}), {}},
        {"134", 134, Bytes({0}) + FloatBytes(1000) + FloatBytes(2000), {}},
        {"135", 135, Bytes({2}) + FloatBytes(100) + FloatBytes(50), {}},
        {"137", 137, QByteArray("ABC\0\0\0\0\0\0", 9), {}},
        {"140", 140, Bytes({0}) + FloatBytes(10) + FloatBytes(20), [](auto &t) { t.Engine->VMTTable()->SetTableSize(1); }},
        {"141", 141, Bytes({0}) + FloatBytes(10) + FloatBytes(20), [](auto &t) { t.Engine->VMTTable()->SetTableSize(1); }},
        {"142", 142, Bytes({4}), {}},
        {"143", 143, Bytes({3}), {}},
        {"148", 148, FloatBytes(1.5f) + Bytes({2}), {}},
        {"151", 151, FloatBytes(1234), {}},
        {"156", 156, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {}},
        {"159", 159, Bytes({0x11, 0x22, 1}), {}},
        {"160 trans 0", 160, Bytes({0}) + text11, {}},
        {"160 trans 3", 160, Bytes({3, 1, 2, 3}), {}},
        {"160 trans 4", 160, Bytes({4, 'N', 'M'}), {}},
        {"160 trans 5", 160, Bytes({5, 'C', 'K', 'S', 'M'}), {}},
        {"161 trans 1", 161, Bytes({1}) + text11, {}},
        {"161 trans 3", 161, Bytes({3, 1, 2, 3}), {}},
        {"162", 162, Bytes({1, 2, 3, 4, 5}), {}},
        {"163", 163, Bytes({1, 2, 3, 4}), {}},
        {"164", 164, Bytes({3}) + FloatBytes(2) + FloatBytes(3), {}},
        {"165", 165, Bytes({4}) + FloatBytes(2) + FloatBytes(3), {}},
        {"171", 171, Bytes({1}), {}},
        {"174 trans 2", 174, Bytes({2}) + FloatBytes(1500), {}},
        {"175 trans 1", 175, Bytes({1}) + FloatBytes(42), {}},
        {"176", 176, Bytes({2, 3, 9}) + QByteArray(20, '\x07'), {}},
        {"177", 177, Bytes({1}), {}},
        {"179 trans 1", 179, Bytes({1}) + FloatBytes(5) + Bytes({6}), {}},
        {"179 trans 2", 179, Bytes({2}) + FloatBytes(1) + FloatBytes(2) + FloatBytes(3) + FloatBytes(4), {}},
        {"180", 180, QByteArray(24, '\x41'), {}},
        {"182", 182, QByteArray(24, '\x01'), {}},
        {"184 trans 0", 184, Bytes({0, 2}) + FloatBytes(4) + FloatBytes(5) + FloatBytes(6) + Bytes({3}), {}},
        {"184 trans 1", 184, Bytes({1, 1}) + QByteArray(20, '\x09'), [](auto &t) { t.Engine->FLastRDWRIndex = 1; }},
    };
}

} // namespace

// A parser has to check the length before it stores anything: the short reply must leave the whole
// snapshot as it was, not just return an error. The two halves use separate engines, so the
// accepted reply starts from untouched state.
TEST(GL200Replies, EveryParserRefusesOneByteShortAndAcceptsItsMinimum)
{
    for (const TReplyCase &c : MinimumReplies()) {
        SCOPED_TRACE(c.Name);
        {
            TGL200Engine t;
            if (c.Prepare)
                c.Prepare(t);
            const QStringList before = Snapshot(t);
            EXPECT_EQ(t.Reply(c.Command, c.Data.left(c.Data.size() - 1)), cerr_SLAVEERROR);
            EXPECT_EQ(Snapshot(t), before);
        }
        {
            TGL200Engine t;
            if (c.Prepare)
                c.Prepare(t);
            const QStringList before = Snapshot(t);
            EXPECT_EQ(t.Reply(c.Command, c.Data), cerr_OK);
            // These two are left out of the check for a change. For every other command an
            // unchanged snapshot means that the parser accepted the reply and dropped its values.
            if (c.Command != 177 && c.Command != 171) {
                EXPECT_NE(Snapshot(t), before);
            }
        }
    }
}

// Both replies carry data, so the refusal is about the command and not about an empty reply.
TEST(GL200Replies, ACommandWithoutAParserIsRefused)
{
    TGL200Engine t;
    EXPECT_EQ(t.Reply(185, Bytes({1, 2, 3})), cerr_SLAVEERROR);
    EXPECT_EQ(t.Reply(150, Bytes({1})), cerr_SLAVEERROR);
}

TEST(GL200Replies, TheEdgeCasesOfTheDevice)
{
    {   // The optional unit is named by P03 and converted with P04.
        TGL200Engine t;
        // P0 = 2 selects the optional system, whose single length unit has code 240.
        t.Set(0, 2);
        t.P(3)->SetValueInStr(QStringLiteral("bbl"));
        t.Set(4, 2.0f);
        EXPECT_EQ(t.Engine->LengthUnitCodeFromParams(), 240);
        EXPECT_EQ(t.Engine->GetDim(240), QStringLiteral("bbl"));
        // P04 holds the millimetres in one optional unit: with a factor of 2, 10 mm are 5 units
        // and 5 units are 10 mm.
        EXPECT_FLOAT_EQ(t.Engine->ConvertFromMM(10.0f, 240), 5.0f);
        EXPECT_FLOAT_EQ(t.Engine->ConvertToMM(5.0f, 240), 10.0f);
    }
    {   // Variable 3 in gallons under the optional system: index 0 + 5, the system stays.
        TGL200Engine t;
        t.Set(0, 2);
        ASSERT_TRUE(t.Engine->RdTransmitterVarInfo_Volume());
        // After the variable number come three bytes of serial number, 0 0 1 read as 1, then unit
        // 112 and four floats. The optional system lists the five units of system 0 first and
        // those of system 1 after them, so 112, index 0 there, becomes index 5 here. P0 has to
        // stay 2, although 112 also belongs to system 1.
        ASSERT_EQ(t.Reply(54, Bytes({3, 0, 0, 1, 112}) + FloatBytes(1) + FloatBytes(0) + FloatBytes(0) + FloatBytes(0)), cerr_OK);
        EXPECT_FLOAT_EQ(t.Value(2), 5.0f);
        EXPECT_FLOAT_EQ(t.Value(0), 2.0f);
        EXPECT_FLOAT_EQ(t.Value(81), 112.0f);
        EXPECT_EQ(t.Engine->VolumeUnitCode(), 112);
        EXPECT_EQ(t.Engine->TransmitterVarInfo(3).SerialNumber, 1u);
    }
    {   // An empty table.
        TGL200Engine t;
        // P20 and P21 start from values other than zero, so the zeros below must come from the
        // reply.
        t.Set(20, 1);
        t.Set(21, 4);
        ASSERT_EQ(t.Reply(142, Bytes({0})), cerr_OK);
        EXPECT_FLOAT_EQ(t.Value(20), 0.0f);
        EXPECT_FLOAT_EQ(t.Value(21), 0.0f);
        EXPECT_FALSE(t.Engine->VMTTableEnabled());
    }
    {   // The customer password up to its first zero byte.
        TGL200Engine t;
        // The length is given because the literal holds zero bytes. Nine bytes arrive and three
        // characters remain.
        ASSERT_EQ(t.Reply(137, QByteArray("ABC\0\0\0\0\0\0", 9)), cerr_OK);
        EXPECT_EQ(t.Engine->GetPassword(), QStringLiteral("ABC"));
    }
    {   // The device id from command 161.
        TGL200Engine t;
        // Item 3 carries the id high byte first: 1 * 65536 + 2 * 256 + 3 = 66051. It must reach
        // both the engine's device data and P72, or the two would disagree.
        ASSERT_EQ(t.Reply(161, Bytes({3, 1, 2, 3})), cerr_OK);
        EXPECT_EQ(t.Engine->GetDeviceIDData().DevID, 66051u);
        EXPECT_FLOAT_EQ(t.Value(72), 66051.0f);
    }
    {   // The status history byte $C5.
        TGL200Engine t;
        // $C5 is 1100 0101. The error type and its status bits share this one byte, and of the
        // five flags checked below just the delay and the flange one are set. The other 23 bytes
        // are zero, and only the first record is looked at.
        ASSERT_EQ(t.Reply(180, Bytes({0xC5}) + QByteArray(23, '\0')), cerr_OK);
        const TStatusHistoryType_oneRecord first = t.Engine->GetStatusHistoryField()[0];
        EXPECT_EQ(first.ErrorType, tPulsesError);
        const TPulsesErStatus bits = THART_OstGL200::GetPulsesStatusHistory(first.ErStatus);
        EXPECT_TRUE(bits.Delayoutoflimits);
        EXPECT_FALSE(bits.Refnotfound);
        EXPECT_TRUE(bits.Flangenotfound);
        EXPECT_FALSE(bits.ReprogFPGA);
        EXPECT_FALSE(bits.FPGAparity);
    }
}

TEST(GL200Replies, UniversalRepliesFillTheRangeDampingAndAddress)
{
    TGL200Engine t;
    // The upper range value comes before the lower one on the wire: 10 goes to P17, 1 to P16, and
    // 3, the damping, to P18. Three different numbers make a swap visible.
    QByteArray d = Bytes({0, 0, 45}) + FloatBytes(10) + FloatBytes(1) + FloatBytes(3) + Bytes({0, 0});
    ASSERT_EQ(t.Reply(15, d), cerr_OK);
    EXPECT_FLOAT_EQ(t.Value(16), 1.0f);
    EXPECT_FLOAT_EQ(t.Value(17), 10.0f);
    EXPECT_FLOAT_EQ(t.Value(18), 3.0f);
    EXPECT_EQ(t.P(17)->ValueUnitDimCode(), 45);
}

TEST(GL200Units, TheMappingsBothWays)
{
    TGL200Engine t;
    struct L { int System, Index, Code; };
    // Each row is run both ways, from P0 and P1 to the code and from the code back to the pair.
    for (const L &l : {L{0, 0, 45}, L{0, 1, 48}, L{0, 2, 49}, L{1, 0, 47}, L{1, 1, 44}, L{2, 0, 240}}) {
        t.Set(0, float(l.System));
        t.Set(1, float(l.Index));
        EXPECT_EQ(t.Engine->LengthUnitCodeFromParams(), l.Code);
        // Starting from -1 shows that both results are really written, since 0 is a valid system
        // and index.
        int s = -1, i = -1;
        ASSERT_TRUE(t.Engine->ParamsFromLengthUnitCode(uint8_t(l.Code), s, i));
        EXPECT_EQ(s, l.System);
        EXPECT_EQ(i, l.Index);
    }
    struct V { int System, Index, Code; };
    // In the optional system the index runs through both lists: 5 is the first unit of system 1,
    // code 112, and 9 = 5 + 4 is code 65. Code 41 appears in both other systems, at index 1 of
    // system 0 and index 5 of system 1.
    for (const V &v : {V{0, 0, 43}, V{0, 1, 41}, V{0, 4, 62}, V{1, 0, 112}, V{1, 4, 65}, V{1, 5, 41}, V{2, 5, 112}, V{2, 9, 65}}) {
        t.Set(0, float(v.System));
        EXPECT_EQ(t.Engine->VolumeUnitCodeFromParams(v.Index), v.Code);
    }
    int s = -1, i = -1;
    // Code 41 alone does not tell its system, so the present P0 decides: with 1 the answer is (1,
    // 5), with 0 it is (0, 1). P0 must therefore be set before the call.
    t.Set(0, 1);
    ASSERT_TRUE(t.Engine->ParamsFromVolumeUnitCode(41, s, i));
    EXPECT_EQ(std::pair(s, i), std::pair(1, 5));
    t.Set(0, 0);
    ASSERT_TRUE(t.Engine->ParamsFromVolumeUnitCode(41, s, i));
    EXPECT_EQ(std::pair(s, i), std::pair(0, 1));
    // A code outside the table of its kind gives false, so the results may be used only after a
    // true.
    EXPECT_FALSE(t.Engine->ParamsFromLengthUnitCode(32, s, i));
    EXPECT_FALSE(t.Engine->ParamsFromVolumeUnitCode(200, s, i));
}

TEST(GL200Checks, EachCheckGivesItsCodeAndMessage)
{
    struct C { int Code; std::function<void(TGL200Engine &)> Break; };
    // Each row spoils one thing in a set of values that passes. The same parameter can fail
    // different checks: P5 = 70000 gives code 1, while 2500, more than the 2000 in P7, gives code
    // 7. Code 6 needs P11 = 3 as well as a table point, whose output is 5000 here. Code 9 needs
    // the optional system, as the factor in P04 counts only there.
    const std::vector<C> cases = {
        {0, {}},
        {1, [](auto &t) { t.Set(5, 70000); }},
        {2, [](auto &t) { t.Set(7, 30000); }},
        {3, [](auto &t) { t.Set(6, 3000); }},
        {4, [](auto &t) { t.Set(8, 600); }},
        {6, [](auto &t) { t.Set(11, 3); t.Engine->VMTTable()->SetTableSize(1); t.Engine->VMTTable()->GetItem(0)->SetOutputValue(5000); }},
        {7, [](auto &t) { t.Set(5, 2500); }},
        {8, [](auto &t) { t.Set(16, -10); }},
        {9, [](auto &t) { t.Set(0, 2); t.Set(4, 0); }},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.Code);
        TGL200Engine t;
        // The passing values go in before Break, which would otherwise be overwritten.
        t.Set(5, 1500); t.Set(7, 2000); t.Set(6, 500); t.Set(8, 100); t.Set(16, 0); t.Set(17, 2000);
        if (c.Break)
            c.Break(t);
        // Starts from -1, so that the passing row proves that 0 is written and not just left.
        int code = -1;
        QString message;
        EXPECT_EQ(t.Engine->CheckParameterValuesIsWrong(code, message), c.Code != 0);
        EXPECT_EQ(code, c.Code);
        if (c.Code == 0) {
            EXPECT_TRUE(message.isEmpty());
        } else {
            EXPECT_TRUE(message.endsWith(QStringLiteral("\r\nPlease check the value!"))) << message.toStdString();
        }
    }
    // The texts are also read directly by code, without an engine. A number with no check behind
    // it, such as 42, gets the general text instead of an empty one.
    EXPECT_EQ(THART_OstGL200::GetWrongParameterValuesErrorMessagesStr(1),
              QStringLiteral("The given height of the tank is not correct!\r\nPlease check the value!"));
    EXPECT_EQ(THART_OstGL200::GetWrongParameterValuesErrorMessagesStr(9),
              QStringLiteral("The given conversion factor of the optional unit is not correct!\r\nPlease check the value!"));
    EXPECT_EQ(THART_OstGL200::GetWrongParameterValuesErrorMessagesStr(5),
              QStringLiteral("The specified threshold distance is not correct!\r\nPlease check the value!"));
    EXPECT_EQ(THART_OstGL200::GetWrongParameterValuesErrorMessagesStr(42), QStringLiteral("Unknown error..."));
}

// Several names contain the progress of the current operation, so they depend on the engine's
// state when they are asked for. Changing the order of the steps below changes the expected texts.
TEST(GL200Names, CommandNamesNameTheirOperation)
{
    TGL200Engine t;
    t.Engine->VMTTable()->SetTableSize(6);
    t.Engine->FLastRDWRIndex = 2;
    // Table size, then the point counted from 1, both with two digits: size 6 and index 2 give
    // 06/03. The pair number of command 134 is shown as it is, 2.
    EXPECT_EQ(t.Engine->GetCommandNameStr(140), QStringLiteral("Read volume table point (06/03)"));
    EXPECT_EQ(t.Engine->GetCommandNameStr(134), QStringLiteral("Read « Customer » pairs parameters (2)"));
    EXPECT_EQ(t.Engine->GetCommandNameStr(171), QStringLiteral("Reset Customer/Factory parameters in EEPROM"));
    EXPECT_EQ(t.Engine->GetCommandNameStr(174), QStringLiteral("Probe length automatic search"));
    EXPECT_EQ(t.Engine->GetCommandNameStr(180), QStringLiteral("Read Status History"));
    // The name of 184 follows the last request. Transaction 0 asks for the header and has no
    // numbers to show. After the header's reply has announced 7 blocks, transaction 1 for block 3
    // reads 7/3, with the block not counted up by one.
    ASSERT_TRUE(t.Engine->OscilloscopeFNC_FORDORVEX(0, 1));
    EXPECT_EQ(t.Engine->GetCommandNameStr(184), QStringLiteral("Read Oscilloscope data..."));
    ASSERT_EQ(t.Reply(184, Bytes({0, 2}) + FloatBytes(4) + FloatBytes(5) + FloatBytes(6) + Bytes({7})), cerr_OK);
    ASSERT_TRUE(t.Engine->OscilloscopeFNC_FORDORVEX(1, 3));
    EXPECT_EQ(t.Engine->GetCommandNameStr(184), QStringLiteral("Read Oscilloscope data points(7/3)"));
    EXPECT_EQ(t.Engine->GetCommandNameStr(1), QStringLiteral("Read primary variable"));
    EXPECT_EQ(t.Engine->GetClassName(), QStringLiteral("HART_OstGL200"));
}

TEST(GL200Faults, ADigitiserFrameOutsideTheBufferIsRefusedAndStoresNothing)
{
    // Windows run from 0 to 9 and positions from 0 to 4. The first two pairs pass one limit each
    // by one step, the third both by far. Since the two numbers choose where the 20 bytes go, they
    // must be checked before anything is copied.
    for (auto [window, position] : {std::pair{10, 0}, std::pair{0, 5}, std::pair{255, 255}}) {
        TGL200Engine t;
        const QStringList before = Snapshot(t);
        EXPECT_EQ(t.Reply(176, Bytes({window, position, 9}) + QByteArray(20, '\x55')), cerr_SLAVEERROR);
        EXPECT_EQ(Snapshot(t), before);
    }
    TGL200Engine t;
    // The last valid place, window 9 and position 4, is still accepted. The reader has the same
    // limits as the parser: one step further in either direction gives false.
    ASSERT_EQ(t.Reply(176, Bytes({9, 4, 9}) + QByteArray(20, '\x55')), cerr_OK);
    std::array<uint8_t, 20> frame{};
    uint8_t last = 0;
    ASSERT_TRUE(t.Engine->GetOscWindow(9, 4, frame, last));
    EXPECT_EQ(frame[0], 0x55);
    EXPECT_EQ(last, 9);
    EXPECT_FALSE(t.Engine->GetOscWindow(10, 0, frame, last));
    EXPECT_FALSE(t.Engine->GetOscWindow(9, 5, frame, last));
}

TEST(GL200Faults, AZeroOrMissingOptionalFactorCountsAsMillimetres)
{
    // The NaN needs care of its own: a test such as factor <= 0 is false for it and would let it
    // through into the conversion.
    for (float factor : {0.0f, -2.0f, std::nanf("")}) {
        SCOPED_TRACE(factor);
        TGL200Engine t;
        t.Set(0, 2);
        t.Set(4, factor);
        // With the factor counted as 1, a value passes unchanged both ways instead of being
        // divided by zero or turned negative.
        EXPECT_FLOAT_EQ(t.Engine->ConvertFromMM(1234.0f, 240), 1234.0f);
        EXPECT_FLOAT_EQ(t.Engine->ConvertToMM(1234.0f, 240), 1234.0f);
        t.Set(10, 50.0f);
        t.Engine->SetLengthUnitCode(240);
        ASSERT_TRUE(t.Engine->WrParamPairs(3));
        // Skips the pair number and the first float, 1 + 4 bytes, to reach the threshold distance.
        // The 50 of P10 goes out as 50 mm.
        EXPECT_EQ(t.RequestData().mid(5, 4), FloatBytes(50.0f));
        int code = 0;
        // The fallback does not hide the bad factor: the parameter check still reports it with
        // code 9.
        EXPECT_TRUE(t.Engine->CheckParameterValuesIsWrong(code));
        EXPECT_EQ(code, 9);
        // The oscilloscope holder is given its own unit and factor, so it has to keep the same
        // rule separately from the engine.
        TOscilloscopeDataHolderForDorvex osc;
        osc.SetLengthUnitCode(240);
        osc.SetLengthUnitFactor(factor);
        EXPECT_DOUBLE_EQ(osc.ConvertDistanceInMMTo(100.0), 100.0);
        EXPECT_DOUBLE_EQ(osc.DistanceThresholdLepcso(), 2000.0);
    }
}

// Setting the device data again with another revision must not leave a holder of a different type,
// for which the getter would have nothing to return. Going from 5 to 7 and back to 5 covers a
// change in both directions.
TEST(GL200Engine, TheStatusHolderIsTheGL200sWhateverTheRevision)
{
    TGL200Engine t;
    for (int rev : {5, 7, 5}) {
        TDevice d = GL200Device;
        d.DevHARTType = rev;
        t.Engine->SetDeviceIDData(d);
        EXPECT_NE(t.Engine->GetAdditionalTransmitterStatusAndErrorGL200(), nullptr) << rev;
    }
}

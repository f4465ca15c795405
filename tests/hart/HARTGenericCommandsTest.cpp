// Requests and replies of the configuration commands of the generic engine, and the
// batches built from them.

#include "HartEngineTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace hartenginetest;

namespace {

using TBuild = std::function<bool(THART_Generic &)>;

// A 40-character message: only its first 32 characters go out.
const QString Message40 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ@#$%");

} // namespace

// --- requests ---

TEST(HARTGenericCommands, BuildersSendTheExactRequestFrames)
{
    // Each hex string runs from the delimiter 82 through five address bytes, the command number
    // and the data byte count to the data, with no checksum in the text. Traced for cmd35: 23 is
    // command 35, 09 announces nine data bytes, 2D is unit 45, 41 20 00 00 is the upper value 10.0
    // and 3F C0 00 00 the lower value 1.5, both big-endian. The same call can differ by key: cmd6
    // carries a loop current byte and cmd38 a counter for HART 7 alone.
    const TRequestCase cases[] = {
        {"cmd6 HART 5 address 0", Hart5Key,
         [](THART_Generic &e) { e.DeviceIdentData()->SetShortAddress(0); return e.WrPollAddr(); },
         Request("82 97 10 12 34 56 06 01 00")},
        {"cmd6 HART 5 address 5, no mode byte", Hart5Key,
         [](THART_Generic &e) { e.DeviceIdentData()->SetShortAddress(5); return e.WrPollAddr(); },
         Request("82 97 10 12 34 56 06 01 05")},
        {"cmd6 HART 7 address 0, loop current on", Hart7Key,
         [](THART_Generic &e) { e.DeviceIdentData()->SetShortAddress(0); return e.WrPollAddr(); },
         Request("82 A2 B4 00 AB CD 06 02 00 01")},
        {"cmd6 HART 7 address 33, loop current off", Hart7Key,
         [](THART_Generic &e) { e.DeviceIdentData()->SetShortAddress(33); return e.WrPollAddr(); },
         Request("82 A2 B4 00 AB CD 06 02 21 00")},
        {"cmd7", Hart7Key, [](THART_Generic &e) { return e.ReadLoopConfiguration(); },
         Request("82 A2 B4 00 AB CD 07 00")},
        {"cmd14", Hart5Key, [](THART_Generic &e) { return e.RdPVSensorInfo(); }, Request("82 97 10 12 34 56 0E 00")},
        {"cmd15", Hart5Key, [](THART_Generic &e) { return e.RdPVOutputInfo(); }, Request("82 97 10 12 34 56 0F 00")},
        {"cmd16", Hart5Key, [](THART_Generic &e) { return e.RdFinallAssNum(); }, Request("82 97 10 12 34 56 10 00")},
        {"cmd17 a 40-character message goes as 32", Hart5Key,
         [](THART_Generic &e) { e.SetMessage(Message40); return e.WrMessage(); },
         Request("82 97 10 12 34 56 11 18 C3 1C B3 D3 5D B7 E3 90 42 0C 41 46 1C 82 4A 2C C3 4E 3D 04 52 4D 45 56")},
        {"cmd17 empty message is packed blanks", Hart5Key,
         [](THART_Generic &e) { e.SetMessage(QString()); return e.WrMessage(); },
         Request("82 97 10 12 34 56 11 18 820820 820820 820820 820820 820820 820820 820820 820820")},
        {"cmd18 short tag padded, descriptor, date", Hart5Key,
         [](THART_Generic &e) {
             // Tag and descriptor travel as packed ASCII, four characters in three bytes with the
             // low six bits of each. "LT-7" becomes 31 4B 77, and the four blanks that pad it to
             // eight characters become 82 08 20.
             e.SetTag(QStringLiteral("LT-7"));
             // Lower case is raised before packing: "Leve" gives 30 55 85, which are the codes of
             // "LEVE". The ten characters are padded to 16, so the descriptor fills 12 bytes.
             e.SetDescriptor(QStringLiteral("Level tank"));
             // The date goes as day, month and year minus 1900: 17, 5 and 124 are sent as 11 05
             // 7C. With 6 tag bytes and 12 descriptor bytes this makes the 21 data bytes announced
             // by 15.
             e.SetDate(EncodeDate(2024, 5, 17));
             return e.WrTagDescDate();
         },
         Request("82 97 10 12 34 56 12 15 314B77 820820 305585 320501 38B820 820820 11 05 7C")},
        {"cmd18 a date that cannot be split goes as zeros", Hart5Key,
         [](THART_Generic &e) {
             e.SetTag(QStringLiteral("LT-7"));
             e.SetDescriptor(QString());
             // An unusable date does not stop the command. Tag and descriptor are still written,
             // and three zero bytes stand in the place of the date. This differs from a NaN
             // damping or range value, which makes its builder fail.
             e.SetDate(std::numeric_limits<double>::quiet_NaN());
             return e.WrTagDescDate();
         },
         Request("82 97 10 12 34 56 12 15 314B77 820820 820820 820820 820820 820820 00 00 00")},
        {"cmd18 a year before 1900 goes as zeros", Hart5Key,
         [](THART_Generic &e) {
             e.SetTag(QStringLiteral("LT-7"));
             e.SetDescriptor(QString());
             // The year byte counts from 1900, so 1850 would need -50. The whole date is zeroed,
             // not just the year: day 4 and month 3 are dropped too.
             e.SetDate(EncodeDate(1850, 3, 4));
             return e.WrTagDescDate();
         },
         Request("82 97 10 12 34 56 12 15 314B77 820820 820820 820820 820820 820820 00 00 00")},
        {"cmd19", Hart5Key, [](THART_Generic &e) { e.SetFinalAssNumber(0x0A0B0C); return e.WrFinallAssNum(); },
         Request("82 97 10 12 34 56 13 03 0A 0B 0C")},
        {"cmd22 long tag padded with NUL", Hart7Key,
         [](THART_Generic &e) { e.DeviceIdentData()->SetLongTag(QStringLiteral("Tank 2")); return e.WriteLongTag(); },
         Request("82 A2 B4 00 AB CD 16 20 54 61 6E 6B 20 32 0000000000000000000000000000000000000000000000000000")},
        {"cmd34", Hart5Key, [](THART_Generic &e) { e.SetDamping(2.5f); return e.WrDampingvalue(); },
         Request("82 97 10 12 34 56 22 04 40 20 00 00")},
        {"cmd35", Hart5Key,
         [](THART_Generic &e) { e.SetPVRangeValue({45, 10.0f, 1.5f}); return e.WrPVRangeValue(); },
         Request("82 97 10 12 34 56 23 09 2D 41 20 00 00 3F C0 00 00")},
        {"cmd36", Hart5Key, [](THART_Generic &e) { return e.SetupUpperRangeValue(); },
         Request("82 97 10 12 34 56 24 00")},
        {"cmd37", Hart5Key, [](THART_Generic &e) { return e.SetupLowerRangeValue(); },
         Request("82 97 10 12 34 56 25 00")},
        {"cmd38 HART 5 without counter", Hart5Key, [](THART_Generic &e) { return e.ResetConfigChangedFlag(0x0102); },
         Request("82 97 10 12 34 56 26 00")},
        {"cmd38 HART 7 with counter", Hart7Key, [](THART_Generic &e) { return e.ResetConfigChangedFlag(0x0102); },
         Request("82 A2 B4 00 AB CD 26 02 01 02")},
        {"cmd39", Hart5Key, [](THART_Generic &e) { return e.EEPROM_Control(1); },
         Request("82 97 10 12 34 56 27 01 01")},
        {"cmd40 enter", Hart5Key, [](THART_Generic &e) { return e.EnterExitFixCurrentMode(12.0f); },
         Request("82 97 10 12 34 56 28 04 41 40 00 00")},
        {"cmd40 exit", Hart5Key, [](THART_Generic &e) { return e.ExitFixCurrentMode(); },
         Request("82 97 10 12 34 56 28 04 00 00 00 00")},
        {"cmd42", Hart5Key, [](THART_Generic &e) { return e.PerformMasterReset(); },
         Request("82 97 10 12 34 56 2A 00")},
        {"cmd43", Hart5Key, [](THART_Generic &e) { return e.SetPrimaryVariableZero(); },
         Request("82 97 10 12 34 56 2B 00")},
        {"cmd44", Hart5Key, [](THART_Generic &e) { return e.WrPrimaryVariableUnits(32); },
         Request("82 97 10 12 34 56 2C 01 20")},
        {"cmd45", Hart5Key, [](THART_Generic &e) { return e.TrimDACZero(4.0f); },
         Request("82 97 10 12 34 56 2D 04 40 80 00 00")},
        {"cmd46", Hart5Key, [](THART_Generic &e) { return e.TrimDACGain(20.0f); },
         Request("82 97 10 12 34 56 2E 04 41 A0 00 00")},
        {"cmd49", Hart5Key, [](THART_Generic &e) { return e.WrPVSensorSerialNumber(0x123456); },
         Request("82 97 10 12 34 56 31 03 12 34 56")},
        {"cmd50", Hart5Key, [](THART_Generic &e) { return e.RdDynamicVarAssign(); },
         Request("82 97 10 12 34 56 32 00")},
        {"cmd51 PV only", Hart5Key,
         [](THART_Generic &e) { e.SetDynamicVarAssign(1, 2); return e.WrDynamicVarAssign(); },
         Request("82 97 10 12 34 56 33 01 02")},
        {"cmd51 a gap is sent as 0", Hart5Key,
         [](THART_Generic &e) { e.SetDynamicVarAssign(4, 1, 0, 3, -1); return e.WrDynamicVarAssign(); },
         Request("82 97 10 12 34 56 33 03 01 00 03")},
        {"cmd51 four codes", Hart7Key,
         [](THART_Generic &e) { e.SetDynamicVarAssign(4, 3, 2, 1, 4); return e.WrDynamicVarAssign(); },
         Request("82 A2 B4 00 AB CD 33 04 03 02 01 04")},
        {"cmd53", Hart5Key, [](THART_Generic &e) { return e.WrTransmitterVarUnits(1, 32); },
         Request("82 97 10 12 34 56 35 02 01 20")},
        {"cmd54", Hart7Key, [](THART_Generic &e) { return e.RdTransmitterVarInfo(2); },
         Request("82 A2 B4 00 AB CD 36 01 02")},
        {"cmd59", Hart5Key, [](THART_Generic &e) { return e.WrNumberOfResponsePreambles(6); },
         Request("82 97 10 12 34 56 3B 01 06")},
    };
    ExpectRequestFrames(cases);
}

// Some replies can only be interpreted with what was asked, so the builders store part of the
// request in the engine. The test reads those fields right after building, with no reply fed in.
TEST(HARTGenericCommands, RequestsKeepWhatTheirRepliesAreJudgedBy)
{
    auto e = EngineFor(Hart5Key);
    // The loop current mode follows from the polling address: 4 gives mode 0, and address 0 gives
    // mode 1. It is kept for HART 5 as well, although the HART 5 request has no byte for it.
    e->DeviceIdentData()->SetShortAddress(4);
    ASSERT_TRUE(e->WrPollAddr());
    EXPECT_EQ(e->FLoopCurrentMode, 0);
    e->DeviceIdentData()->SetShortAddress(0);
    ASSERT_TRUE(e->WrPollAddr());
    EXPECT_EQ(e->FLoopCurrentMode, 1);

    // The two arguments differ on purpose, 7 for the variable and 32 for the unit, so storing the
    // wrong one as the index would show.
    ASSERT_TRUE(e->WrTransmitterVarUnits(7, 32));
    EXPECT_EQ(e->FLastRDWRIndex, 7);
    // The requested current has a field of its own. Command 40 is judged later by comparing what
    // was asked with what the device reports, see FixedCurrentModeFollowsRequestAndReply.
    ASSERT_TRUE(e->EnterExitFixCurrentMode(12.0f));
    EXPECT_FLOAT_EQ(e->FFixedCurrentModeRequestedValue, 12.0f);
    // Only the device's answer changes the fixed current.
    EXPECT_EQ(e->FFixedCurrentModeValue, 0.0f);
    // The getter must agree with the stored value: until a reply arrives, a caller still sees 0
    // and not the 12 mA just asked for.
    EXPECT_EQ(e->GetFixedCurrentValue(), 0.0f);
}

// A builder that fails must do three things: return false, empty the outgoing frame and set an
// error text. The emptied frame matters most, since otherwise a caller that ignores the result
// could send the previous request again. The test reaches failure in two ways, through a missing
// device address and through values that cannot be encoded.
TEST(HARTGenericCommands, BuilderThatCannotBuildLeavesNoRequest)
{
    struct TCase
    {
        const char *Name;
        // Runs on a fresh engine and may first set the fields its builder reads. Its result is
        // that of the builder itself.
        TBuild Build;
    };
    // The values in these rows are ones the builders can encode, so the missing address is the
    // only reason left to fail. That is why cmd51 sets an assignment first: with none set it would
    // fail anyway, as the second table shows. PV code 0 is enough there, because 0 is a valid code
    // for PV.
    const TCase noAddress[] = {
        {"cmd6", [](THART_Generic &e) { return e.WrPollAddr(); }},
        {"cmd7", [](THART_Generic &e) { return e.ReadLoopConfiguration(); }},
        {"cmd14", [](THART_Generic &e) { return e.RdPVSensorInfo(); }},
        {"cmd15", [](THART_Generic &e) { return e.RdPVOutputInfo(); }},
        {"cmd16", [](THART_Generic &e) { return e.RdFinallAssNum(); }},
        {"cmd17", [](THART_Generic &e) { return e.WrMessage(); }},
        {"cmd18", [](THART_Generic &e) { return e.WrTagDescDate(); }},
        {"cmd19", [](THART_Generic &e) { return e.WrFinallAssNum(); }},
        {"cmd22", [](THART_Generic &e) { return e.WriteLongTag(); }},
        {"cmd34", [](THART_Generic &e) { return e.WrDampingvalue(); }},
        {"cmd35", [](THART_Generic &e) { return e.WrPVRangeValue(); }},
        {"cmd36", [](THART_Generic &e) { return e.SetupUpperRangeValue(); }},
        {"cmd37", [](THART_Generic &e) { return e.SetupLowerRangeValue(); }},
        {"cmd38", [](THART_Generic &e) { return e.ResetConfigChangedFlag(1); }},
        {"cmd39", [](THART_Generic &e) { return e.EEPROM_Control(0); }},
        {"cmd40", [](THART_Generic &e) { return e.EnterExitFixCurrentMode(4.0f); }},
        {"cmd42", [](THART_Generic &e) { return e.PerformMasterReset(); }},
        {"cmd43", [](THART_Generic &e) { return e.SetPrimaryVariableZero(); }},
        {"cmd44", [](THART_Generic &e) { return e.WrPrimaryVariableUnits(45); }},
        {"cmd45", [](THART_Generic &e) { return e.TrimDACZero(4.0f); }},
        {"cmd46", [](THART_Generic &e) { return e.TrimDACGain(20.0f); }},
        {"cmd49", [](THART_Generic &e) { return e.WrPVSensorSerialNumber(1); }},
        {"cmd50", [](THART_Generic &e) { return e.RdDynamicVarAssign(); }},
        {"cmd51", [](THART_Generic &e) { e.SetDynamicVarAssign(1, 0); return e.WrDynamicVarAssign(); }},
        {"cmd53", [](THART_Generic &e) { return e.WrTransmitterVarUnits(0, 45); }},
        {"cmd54", [](THART_Generic &e) { return e.RdTransmitterVarInfo(0); }},
        {"cmd59", [](THART_Generic &e) { return e.WrNumberOfResponsePreambles(5); }},
    };
    // A copy of the normal HART 5 key with its device ID zeroed. The ID is part of the long
    // address, so without it no request can be addressed.
    TDevice noID = Hart5Key;
    noID.DevID = 0;
    for (const TCase &c : noAddress) {
        SCOPED_TRACE(c.Name);
        auto e = EngineFor(Hart5Key);
        // This request has to be built while the identity is still valid, before the next line
        // replaces it. Without a frame from an earlier request, the check for an empty frame below
        // could pass on a buffer that was never filled.
        ASSERT_TRUE(e->RdCurrentPercentOfRange()); // an earlier request in the buffer
        e->SetDeviceIDData(noID);
        EXPECT_FALSE(c.Build(*e));
        EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
        EXPECT_FALSE(e->GetLastQueryErrorStr().isEmpty());
    }

    // The lambdas below capture this by copy. Unlike a const integer, a const float cannot simply
    // be read inside a lambda without a capture.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Here the address is valid and the value alone causes the failure. The limit for serial and
    // assembly numbers is three bytes: 0xFFFFFF is the largest that fits, and 0x1000000 is the
    // first that does not. Floats must be finite, so both NaN and infinity are refused. Command 51
    // needs at least a PV code, hence a byte number of 0, a negative PV or an engine with nothing
    // assigned all leave it without data.
    const TCase badValue[] = {
        {"cmd51 count 0", [](THART_Generic &e) { e.SetDynamicVarAssign(0, 1, 2); return e.WrDynamicVarAssign(); }},
        {"cmd51 negative PV", [](THART_Generic &e) { e.SetDynamicVarAssign(4, -1, 2); return e.WrDynamicVarAssign(); }},
        {"cmd51 nothing set", [](THART_Generic &e) { return e.WrDynamicVarAssign(); }},
        {"cmd49 above 24 bits", [](THART_Generic &e) { return e.WrPVSensorSerialNumber(0x1000000); }},
        {"cmd19 above 24 bits", [](THART_Generic &e) { e.SetFinalAssNumber(0x1000000); return e.WrFinallAssNum(); }},
        {"cmd40 NaN", [nan](THART_Generic &e) { return e.EnterExitFixCurrentMode(nan); }},
        {"cmd45 infinite", [](THART_Generic &e) { return e.TrimDACZero(std::numeric_limits<float>::infinity()); }},
        {"cmd34 NaN damping", [nan](THART_Generic &e) { e.SetDamping(nan); return e.WrDampingvalue(); }},
        {"cmd35 NaN range", [nan](THART_Generic &e) { e.SetPVRangeValue({45, nan, 0}); return e.WrPVRangeValue(); }},
    };
    for (const TCase &c : badValue) {
        SCOPED_TRACE(c.Name);
        // A new engine for each row keeps values from leaking between rows. "cmd51 nothing set"
        // depends on this, as an assignment left by an earlier row would let it build.
        auto e = EngineFor(Hart5Key);
        ASSERT_TRUE(e->RdCurrentPercentOfRange());
        EXPECT_FALSE(c.Build(*e));
        EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
        EXPECT_FALSE(e->GetLastQueryErrorStr().isEmpty());
    }
}

// The count is the position of the last usable code, not the number of codes given. With PV 5, SV
// 0, TV 7 and TH 0, TV is the third position, so the count is 3 and SV is sent as 0. Zeros after
// the last code are not counted. For SV, TV and TH a value outside 0 to 255 is stored as 0, while
// such a value for PV empties the whole assignment.
TEST(HARTGenericCommands, SetDynamicVarAssignCountRules)
{
    struct TCase
    {
        // Only zero or nonzero matters: 0 cancels the write, while 1 together with four codes
        // still yields a count of 4.
        uint8_t WrByteNumber;
        // Wider than the byte that is sent, so that -1 can mean "not given" and values such as 256
        // can be tested. Cut down to a byte, 256 would turn into the valid code 0.
        int32_t PV, SV, TV, TH;
        // Expected return value of GetDynamicVarAssign, which is also the number of data bytes in
        // the command 51 request.
        uint8_t Count;
        THART_RdDynamicVariableAssigments Codes;
    };
    const TCase cases[] = {
        {0, 1, 2, 3, 4, 0, {0, 0, 0, 0}},   // no bytes to write
        {4, -1, 2, 3, 4, 0, {0, 0, 0, 0}},  // no PV
        {4, 0, -1, -1, -1, 1, {0, 0, 0, 0}}, // PV code 0 is a code
        {1, 5, 6, 7, 8, 4, {5, 6, 7, 8}},   // the byte number only switches the write off
        {4, 5, 6, 0, 0, 2, {5, 6, 0, 0}},
        {4, 5, 0, 7, 0, 3, {5, 0, 7, 0}},   // a gap counts up to the last code given
        {4, 5, -3, -3, 8, 4, {5, 0, 0, 8}},
        {4, 256, 1, 2, 3, 0, {0, 0, 0, 0}}, // not a byte: nothing to write
        {4, 5, 300, 7, 0, 3, {5, 0, 7, 0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.WrByteNumber) << " " << c.PV << " " << c.SV << " " << c.TV << " "
                                        << c.TH);
        auto e = EngineFor(Hart5Key);
        // The nines make leftovers visible. If the second call only wrote the codes it was given,
        // a 9 would remain in a position that the table expects to be 0.
        e->SetDynamicVarAssign(9, 9, 9, 9, 9); // an earlier assignment is replaced
        e->SetDynamicVarAssign(c.WrByteNumber, c.PV, c.SV, c.TV, c.TH);
        THART_RdDynamicVariableAssigments a;
        // All four codes are compared whatever the count is, so positions beyond the count must
        // read as 0 too.
        EXPECT_EQ(e->GetDynamicVarAssign(a), c.Count);
        EXPECT_EQ(a.PV_VarCode, c.Codes.PV_VarCode);
        EXPECT_EQ(a.SV_VarCode, c.Codes.SV_VarCode);
        EXPECT_EQ(a.TV_VarCode, c.Codes.TV_VarCode);
        EXPECT_EQ(a.TH_VarCode, c.Codes.TH_VarCode);
    }
}

// --- replies ---

TEST(HARTGenericCommands, RepliesAreStoredAndShortRepliesRefused)
{
    // Each row builds its request on a new engine, feeds one reply and then inspects the engine.
    // Most commands come in pairs, one reply of the full length and one cut short.
    struct TCase
    {
        const char *Name;
        // Selects the protocol revision as well as the address, and with it the required reply
        // length. The same 17 bytes are a complete command 15 reply for HART 5 but one byte short
        // for HART 7.
        TDevice Key;
        TBuild Build;
        uint16_t Command;
        QByteArray Data;
        TComError Expected;
        // Runs after refused replies as well. There it shows that the fields still hold what they
        // held before, so a reply is stored completely or not at all.
        std::function<void(THART_Generic &)> Check;
    };
    // 17 bytes: alarm code 01, a byte 00 that the checks below do not read, unit 2D, three floats,
    // write protection 01 and label code 71. The short HART 5 case keeps 16 of them and so loses
    // only the label code. HART 7 needs an eighteenth byte, the channel flags.
    const QByteArray outputInfo5 =
        Bytes("01 00 2D") + F(10.0f) + F(1.5f) + F(2.5f) + Bytes("01 71");
    // 21 bytes: variable code, three bytes of serial number, unit, then upper limit, lower limit,
    // damping and minimum span as floats. Cutting it to 20 bytes damages only the last float, yet
    // the whole reply must be refused.
    const QByteArray varInfo5 = Bytes("02 0A 0B 0C 20") + F(150.0f) + F(-40.0f) + F(1.5f) + F(2.5f);
    // Seven more bytes for HART 7: classification 40, family 04, a four-byte acquisition period
    // and the properties 81. That makes 28, so the case cut to 27 lacks exactly the properties
    // byte.
    const QByteArray varInfo7 = varInfo5 + Bytes("40 04 00 00 01 00 81");
    // For commands where the return code and the notification are the only results checked.
    auto nothing = [](THART_Generic &) {};
    const TCase cases[] = {
        {"cmd6 HART 5 to address 5", Hart5Key, [](THART_Generic &e) { return e.WrPollAddr(); }, 6, Bytes("05"),
         cerr_OK,
         [](THART_Generic &e) {
             // The address comes from the reply, not from the request. With no mode byte in a HART
             // 5 reply, mode 0 is derived from the nonzero address, just as when the request is
             // built.
             EXPECT_EQ(e.DeviceIdentData()->ShortAddress(), 5);
             EXPECT_EQ(e.FLoopCurrentMode, 0);
         }},
        {"cmd6 HART 5 to address 0", Hart5Key, [](THART_Generic &e) { return e.WrPollAddr(); }, 6, Bytes("00"),
         cerr_OK, [](THART_Generic &e) { EXPECT_EQ(e.FLoopCurrentMode, 1); }},
        {"cmd6 HART 5 empty", Hart5Key, [](THART_Generic &e) { return e.WrPollAddr(); }, 6, QByteArray(),
         cerr_SLAVEERROR, nothing},
        {"cmd6 HART 7 mode from the reply", Hart7Key, [](THART_Generic &e) { return e.WrPollAddr(); }, 6,
         Bytes("21 01"), cerr_OK,
         [](THART_Generic &e) {
             // 21 is hexadecimal for 33. The mode byte of the reply wins here: by the address
             // alone, 33 would give mode 0, but the device answered 01.
             EXPECT_EQ(e.DeviceIdentData()->ShortAddress(), 33);
             EXPECT_EQ(e.FLoopCurrentMode, 1);
         }},
        {"cmd6 HART 7 without mode", Hart7Key, [](THART_Generic &e) { return e.WrPollAddr(); }, 6, Bytes("21"),
         cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_EQ(e.DeviceIdentData()->ShortAddress(), 1); }},
        {"cmd7", Hart7Key, [](THART_Generic &e) { return e.ReadLoopConfiguration(); }, 7, Bytes("03 01"), cerr_OK,
         [](THART_Generic &e) {
             // Reading the loop configuration updates the same two fields as writing the polling
             // address. It too needs both bytes, and a lone address byte leaves the old address 1
             // in place.
             EXPECT_EQ(e.DeviceIdentData()->ShortAddress(), 3);
             EXPECT_EQ(e.FLoopCurrentMode, 1);
         }},
        {"cmd7 short", Hart7Key, [](THART_Generic &e) { return e.ReadLoopConfiguration(); }, 7, Bytes("03"),
         cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_EQ(e.DeviceIdentData()->ShortAddress(), 1); }},
        {"cmd14", Hart5Key, [](THART_Generic &e) { return e.RdPVSensorInfo(); }, 14,
         Bytes("0A 0B 0C 2D") + F(20.0f) + F(-1.0f) + F(0.5f), cerr_OK,
         [](THART_Generic &e) {
             // The serial number is three bytes, high byte first. With one unit byte and three
             // floats the reply needs 16 bytes, and the short case below has 15.
             EXPECT_EQ(e.SensorInfo().SerNum, 0x0A0B0Cu);
             // The unit is stored as text: code 2D, which is 45, is looked up as "m".
             EXPECT_EQ(e.SensorInfo().UnitLimitSpan, QStringLiteral("m"));
             EXPECT_FLOAT_EQ(e.SensorInfo().UpperSensorLimit, 20.0f);
             EXPECT_FLOAT_EQ(e.SensorInfo().LowerSensorLimit, -1.0f);
             EXPECT_FLOAT_EQ(e.SensorInfo().Minimumspan, 0.5f);
         }},
        {"cmd14 short", Hart5Key, [](THART_Generic &e) { return e.RdPVSensorInfo(); }, 14,
         Bytes("0A 0B 0C 2D") + F(20.0f) + F(-1.0f) + Bytes("3F 00 00"), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.SensorInfo().SerNum, 0u); }},
        {"cmd15 HART 5", Hart5Key, [](THART_Generic &e) { return e.RdPVOutputInfo(); }, 15, outputInfo5, cerr_OK,
         [](THART_Generic &e) {
             const TPASCAL_RdPVOutputInfo &o = e.OutputInfo();
             EXPECT_EQ(o.AlarmSelectCode, 1);
             EXPECT_EQ(o.PVrangeUnitCode, 45);
             EXPECT_EQ(o.PVrangeUnit, QStringLiteral("m"));
             EXPECT_FLOAT_EQ(o.UpperRangeValue, 10.0f);
             EXPECT_FLOAT_EQ(o.LowerRangeValue, 1.5f);
             EXPECT_FLOAT_EQ(o.Damping, 2.5f);
             EXPECT_EQ(o.WriteProtectCode, 1);
             EXPECT_EQ(o.PrivateLabelCode, 0x71);
             // A HART 5 reply has no such byte, so the field stays 0.
             EXPECT_EQ(o.PVAnalogChannelFlags, 0);
             // The damping is stored twice, in the output information and in the value that
             // SetDamping changes and command 34 sends. After this read, a command 34 would
             // therefore write back the damping of the device.
             EXPECT_FLOAT_EQ(e.Damping(), 2.5f);
             EXPECT_TRUE(e.DeviceIsWriteProtected());
         }},
        {"cmd15 HART 5 short", Hart5Key, [](THART_Generic &e) { return e.RdPVOutputInfo(); }, 15,
         outputInfo5.left(16), cerr_SLAVEERROR,
         [](THART_Generic &e) {
             // The unit code is the third byte and did arrive, but it is not stored. The length
             // has to be checked before the first field is written.
             EXPECT_EQ(e.OutputInfo().PVrangeUnitCode, 0);
             EXPECT_EQ(e.Damping(), 0.0f);
         }},
        {"cmd15 HART 7 with the channel flags", Hart7Key, [](THART_Generic &e) { return e.RdPVOutputInfo(); }, 15,
         outputInfo5 + Bytes("01"), cerr_OK,
         [](THART_Generic &e) { EXPECT_EQ(e.OutputInfo().PVAnalogChannelFlags, 1); }},
        {"cmd15 HART 7 without the channel flags", Hart7Key, [](THART_Generic &e) { return e.RdPVOutputInfo(); }, 15,
         outputInfo5, cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_EQ(e.OutputInfo().PVrangeUnitCode, 0); }},
        {"cmd16", Hart5Key, [](THART_Generic &e) { return e.RdFinallAssNum(); }, 16, Bytes("01 02 03"), cerr_OK,
         [](THART_Generic &e) { EXPECT_EQ(e.GetFinalAssNumber(), 0x010203u); }},
        {"cmd16 short", Hart5Key, [](THART_Generic &e) { return e.RdFinallAssNum(); }, 16, Bytes("01 02"),
         cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_EQ(e.GetFinalAssNumber(), 0u); }},
        {"cmd19 echo", Hart5Key, [](THART_Generic &e) { e.SetFinalAssNumber(1); return e.WrFinallAssNum(); }, 19,
         Bytes("00 00 07"), cerr_OK, [](THART_Generic &e) { EXPECT_EQ(e.GetFinalAssNumber(), 7u); }},
        {"cmd19 short", Hart5Key, [](THART_Generic &e) { e.SetFinalAssNumber(1); return e.WrFinallAssNum(); }, 19,
         Bytes("00 07"), cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_EQ(e.GetFinalAssNumber(), 1u); }},
        {"cmd17 echo", Hart5Key, [](THART_Generic &e) { e.SetMessage("X"); return e.WrMessage(); }, 17,
         PackASCIIStrToBytes(QStringLiteral("NEW MESSAGE").leftJustified(32)), cerr_OK,
         [](THART_Generic &e) { EXPECT_EQ(e.GetMessage(), QStringLiteral("NEW MESSAGE")); }},
        {"cmd17 short", Hart5Key, [](THART_Generic &e) { e.SetMessage("X"); return e.WrMessage(); }, 17,
         PackASCIIStrToBytes(QStringLiteral("NEW MESSAGE").leftJustified(32)).left(23), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.GetMessage(), QStringLiteral("X")); }},
        {"cmd18 echo", Hart5Key, [](THART_Generic &e) { return e.WrTagDescDate(); }, 18,
         PackASCIIStrToBytes(QStringLiteral("FT-9").leftJustified(24)) + Bytes("01 02 64"), cerr_OK,
         [](THART_Generic &e) {
             // Also shows that the blanks which pad the tag to eight characters are removed when
             // it is unpacked.
             EXPECT_EQ(e.GetTag(), QStringLiteral("FT-9"));
             // The bytes 01 02 64 are day 1, month 2 and year 100, counted from 1900, hence 1
             // February 2000.
             EXPECT_EQ(e.GetDate(), EncodeDate(2000, 2, 1));
         }},
        {"cmd18 short", Hart5Key, [](THART_Generic &e) { return e.WrTagDescDate(); }, 18,
         PackASCIIStrToBytes(QStringLiteral("FT-9").leftJustified(24)) + Bytes("01 02"), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.GetTag(), QString()); }},
        {"cmd22 echo", Hart7Key, [](THART_Generic &e) { return e.WriteLongTag(); }, 22,
         QByteArray("Tank 9").leftJustified(32, '\0'), cerr_OK,
         [](THART_Generic &e) { EXPECT_EQ(e.DeviceIdentData()->LongTag(), QStringLiteral("Tank 9")); }},
        {"cmd22 short", Hart7Key, [](THART_Generic &e) { return e.WriteLongTag(); }, 22,
         QByteArray("Tank 9").leftJustified(31, '\0'), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.DeviceIdentData()->LongTag(), QString()); }},
        {"cmd34", Hart5Key, [](THART_Generic &e) { e.SetDamping(1.0f); return e.WrDampingvalue(); }, 34, F(1.5f),
         cerr_OK, [](THART_Generic &e) { EXPECT_FLOAT_EQ(e.Damping(), 1.5f); }},
        {"cmd34 short", Hart5Key, [](THART_Generic &e) { e.SetDamping(1.0f); return e.WrDampingvalue(); }, 34,
         Bytes("3F C0 00"), cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_FLOAT_EQ(e.Damping(), 1.0f); }},
        {"cmd35", Hart5Key, [](THART_Generic &e) { return e.WrPVRangeValue(); }, 35,
         Bytes("20") + F(150.0f) + F(-10.0f), cerr_OK,
         [](THART_Generic &e) {
             // No range was set before the request, so these values can only come from the reply.
             // 20 is hexadecimal for unit 32.
             EXPECT_EQ(e.PVRangeValue().RangeUnitCode, 32);
             EXPECT_FLOAT_EQ(e.PVRangeValue().Upper, 150.0f);
             EXPECT_FLOAT_EQ(e.PVRangeValue().Lower, -10.0f);
         }},
        {"cmd35 short", Hart5Key, [](THART_Generic &e) { return e.WrPVRangeValue(); }, 35,
         Bytes("20") + F(150.0f) + Bytes("C1 20 00"), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.PVRangeValue().RangeUnitCode, 0); }},
        {"cmd36 no data", Hart5Key, [](THART_Generic &e) { return e.SetupUpperRangeValue(); }, 36, QByteArray(),
         cerr_OK, nothing},
        {"cmd37 no data", Hart5Key, [](THART_Generic &e) { return e.SetupLowerRangeValue(); }, 37, QByteArray(),
         cerr_OK, nothing},
        {"cmd38 HART 5 no data", Hart5Key, [](THART_Generic &e) { return e.ResetConfigChangedFlag(0); }, 38,
         QByteArray(), cerr_OK, nothing},
        {"cmd38 HART 7 counter", Hart7Key, [](THART_Generic &e) { return e.ResetConfigChangedFlag(8); }, 38,
         Bytes("01 09"), cerr_OK, [](THART_Generic &e) { EXPECT_EQ(e.FDevConfigurationChangedCounter, 0x0109); }},
        {"cmd38 HART 7 short", Hart7Key, [](THART_Generic &e) { return e.ResetConfigChangedFlag(8); }, 38,
         Bytes("01"), cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_EQ(e.FDevConfigurationChangedCounter, 0); }},
        {"cmd39", Hart5Key, [](THART_Generic &e) { return e.EEPROM_Control(0); }, 39, Bytes("00"), cerr_OK, nothing},
        {"cmd39 empty", Hart5Key, [](THART_Generic &e) { return e.EEPROM_Control(0); }, 39, QByteArray(),
         cerr_SLAVEERROR, nothing},
        {"cmd40 short", Hart5Key, [](THART_Generic &e) { return e.EnterExitFixCurrentMode(12.0f); }, 40,
         Bytes("41 40 00"), cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_FALSE(e.FFixedCurrentModeOff); }},
        {"cmd42 no data", Hart5Key, [](THART_Generic &e) { return e.PerformMasterReset(); }, 42, QByteArray(),
         cerr_OK, nothing},
        {"cmd43 no data", Hart5Key, [](THART_Generic &e) { return e.SetPrimaryVariableZero(); }, 43, QByteArray(),
         cerr_OK, nothing},
        {"cmd44", Hart5Key, [](THART_Generic &e) { return e.WrPrimaryVariableUnits(32); }, 44, Bytes("20"), cerr_OK,
         nothing},
        {"cmd44 empty", Hart5Key, [](THART_Generic &e) { return e.WrPrimaryVariableUnits(32); }, 44, QByteArray(),
         cerr_SLAVEERROR, nothing},
        {"cmd45", Hart5Key, [](THART_Generic &e) { return e.TrimDACZero(4.0f); }, 45, F(4.0f), cerr_OK, nothing},
        {"cmd45 short", Hart5Key, [](THART_Generic &e) { return e.TrimDACZero(4.0f); }, 45, Bytes("40 80 00"),
         cerr_SLAVEERROR, nothing},
        {"cmd46", Hart5Key, [](THART_Generic &e) { return e.TrimDACGain(20.0f); }, 46, F(20.0f), cerr_OK, nothing},
        {"cmd46 short", Hart5Key, [](THART_Generic &e) { return e.TrimDACGain(20.0f); }, 46, Bytes("41 A0 00"),
         cerr_SLAVEERROR, nothing},
        {"cmd49", Hart5Key, [](THART_Generic &e) { return e.WrPVSensorSerialNumber(1); }, 49, Bytes("00 00 01"),
         cerr_OK, nothing},
        {"cmd49 short", Hart5Key, [](THART_Generic &e) { return e.WrPVSensorSerialNumber(1); }, 49, Bytes("00 01"),
         cerr_SLAVEERROR, nothing},
        {"cmd50 three codes", Hart5Key, [](THART_Generic &e) { return e.RdDynamicVarAssign(); }, 50,
         Bytes("04 05 06"), cerr_OK,
         [](THART_Generic &e) {
             // The number of reply bytes becomes the count: three bytes give 3, and the fourth
             // code reads as 0.
             THART_RdDynamicVariableAssigments a;
             EXPECT_EQ(e.GetDynamicVarAssign(a), 3);
             EXPECT_EQ(a.PV_VarCode, 4);
             EXPECT_EQ(a.TV_VarCode, 6);
             EXPECT_EQ(a.TH_VarCode, 0);
         }},
        {"cmd50 more than four", Hart5Key, [](THART_Generic &e) { return e.RdDynamicVarAssign(); }, 50,
         Bytes("01 02 03 04 05"), cerr_OK,
         [](THART_Generic &e) {
             // Only four positions exist, so the fifth byte is ignored and the reply still counts
             // as good.
             THART_RdDynamicVariableAssigments a;
             EXPECT_EQ(e.GetDynamicVarAssign(a), 4);
             EXPECT_EQ(a.TH_VarCode, 4);
         }},
        {"cmd50 none", Hart5Key,
         [](THART_Generic &e) { e.SetDynamicVarAssign(4, 1, 2, 3, 4); return e.RdDynamicVarAssign(); }, 50,
         QByteArray(), cerr_OK,
         [](THART_Generic &e) {
             // An empty reply is valid for this command, unlike for the other read commands in the
             // table. It means that nothing is assigned, so the four codes set before the request
             // must be cleared.
             THART_RdDynamicVariableAssigments a;
             EXPECT_EQ(e.GetDynamicVarAssign(a), 0);
             EXPECT_EQ(a.PV_VarCode, 0);
             EXPECT_EQ(a.SV_VarCode, 0);
         }},
        {"cmd51 echo", Hart5Key,
         [](THART_Generic &e) { e.SetDynamicVarAssign(4, 1, 2, 3, 4); return e.WrDynamicVarAssign(); }, 51,
         Bytes("01 02"), cerr_OK,
         [](THART_Generic &e) {
             // The device confirmed two of the four codes written. Its answer replaces the whole
             // assignment, so TV falls from 3 to 0.
             THART_RdDynamicVariableAssigments a;
             EXPECT_EQ(e.GetDynamicVarAssign(a), 2);
             EXPECT_EQ(a.SV_VarCode, 2);
             EXPECT_EQ(a.TV_VarCode, 0);
         }},
        {"cmd53", Hart5Key, [](THART_Generic &e) { return e.WrTransmitterVarUnits(1, 32); }, 53, Bytes("01 20"),
         cerr_OK, nothing},
        {"cmd53 short", Hart5Key, [](THART_Generic &e) { return e.WrTransmitterVarUnits(1, 32); }, 53, Bytes("01"),
         cerr_SLAVEERROR, nothing},
        {"cmd54 HART 5", Hart5Key, [](THART_Generic &e) { return e.RdTransmitterVarInfo(2); }, 54, varInfo5, cerr_OK,
         [](THART_Generic &e) {
             const THART_RdTransmitterVarInfoDelphi &v = e.GetTransmitterVarInfo();
             EXPECT_EQ(v.TransVarCode, 2);
             EXPECT_EQ(v.TransSerNum, 0x0A0B0Cu);
             EXPECT_EQ(v.TransVarLimitUnits, 32);
             EXPECT_FLOAT_EQ(v.TransVarUpperLimit, 150.0f);
             EXPECT_FLOAT_EQ(v.TransVarLowerLimit, -40.0f);
             EXPECT_FLOAT_EQ(v.TransVarDampingVal, 1.5f);
             EXPECT_FLOAT_EQ(v.TransVarMinSpanVal, 2.5f);
             // The HART 5 form ends before this field, so it stays 0.
             EXPECT_EQ(v.DeviceVariableAcquisitionPeriod, 0u);
         }},
        {"cmd54 HART 5 short", Hart5Key, [](THART_Generic &e) { return e.RdTransmitterVarInfo(2); }, 54,
         varInfo5.left(20), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.GetTransmitterVarInfo().TransVarCode, 0); }},
        {"cmd54 HART 7", Hart7Key, [](THART_Generic &e) { return e.RdTransmitterVarInfo(2); }, 54, varInfo7, cerr_OK,
         [](THART_Generic &e) {
             const THART_RdTransmitterVarInfoDelphi &v = e.GetTransmitterVarInfo();
             EXPECT_EQ(v.TransVarCode, 2);
             EXPECT_EQ(v.DeviceVariableClassificationCode, 0x40);
             EXPECT_EQ(v.DeviceVariableFamilyCode, 4);
             // Four bytes, high byte first: 00 00 01 00 is 0x100. Read in the opposite order they
             // would give 0x10000.
             EXPECT_EQ(v.DeviceVariableAcquisitionPeriod, 0x00000100u);
             EXPECT_EQ(v.DeviceVariableProperties, 0x81);
         }},
        {"cmd54 HART 7 without its last field", Hart7Key, [](THART_Generic &e) { return e.RdTransmitterVarInfo(2); },
         54, varInfo7.left(27), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.GetTransmitterVarInfo().TransVarCode, 0); }},
        {"cmd54 HART 7 in HART 5 form", Hart7Key, [](THART_Generic &e) { return e.RdTransmitterVarInfo(2); }, 54,
         varInfo5, cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_EQ(e.GetTransmitterVarInfo().TransVarCode, 0); }},
        {"cmd59", Hart5Key, [](THART_Generic &e) { return e.WrNumberOfResponsePreambles(6); }, 59, Bytes("06"),
         cerr_OK, nothing},
        {"cmd59 empty", Hart5Key, [](THART_Generic &e) { return e.WrNumberOfResponsePreambles(6); }, 59,
         QByteArray(), cerr_SLAVEERROR, nothing},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = EngineFor(c.Key);
        std::vector<int> notified;
        // Installed before the request is built, so a notification sent while building would be
        // recorded too and would break the comparison below.
        e->SetOnChange([&](QObject *, uint8_t cmd) { notified.push_back(cmd); });
        // The request has to come first. The handlers rely on what it leaves in the engine, such
        // as the fixed current that was asked for.
        ASSERT_TRUE(c.Build(*e));
        EXPECT_EQ(ReplyLong(*e, c.Command, c.Data), c.Expected);
        // A parsed reply notifies once with its command; a refused one does not.
        EXPECT_EQ(notified, c.Expected == cerr_OK ? std::vector<int>{c.Command} : std::vector<int>{});
        c.Check(*e);
    }
}

TEST(HARTGenericCommands, FixedCurrentModeFollowsRequestAndReply)
{
    struct TCase
    {
        float Requested;
        float Reported;
        bool Off;
        // What GetFixedCurrentValue returns, which is not always the reported current.
        float Value;
    };
    const TCase cases[] = {
        {0.0f, 4.0f, true, 0.0f},   // leaving the mode, whatever current the device reports
        {12.0f, 12.0f, false, 12.0f},
        {12.0f, 11.5f, false, 11.5f}, // the device's own current counts
        {12.0f, 0.0f, true, 0.0f},  // the device did not enter the mode
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Requested << " -> " << c.Reported);
        auto e = EngineFor(Hart5Key);
        ASSERT_TRUE(e->EnterExitFixCurrentMode(c.Requested));
        ASSERT_EQ(ReplyLong(*e, 40, F(c.Reported)), cerr_OK);
        EXPECT_EQ(e->FFixedCurrentModeOff, c.Off);
        // The field keeps the report unchanged even with the mode off. In the first row it holds
        // 4.0, while the getter gives 0 because of the off flag. Code that needs the effective
        // fixed current should use the getter.
        EXPECT_FLOAT_EQ(e->FFixedCurrentModeValue, c.Reported);
        EXPECT_FLOAT_EQ(e->GetFixedCurrentValue(), c.Value);
    }
}

// A derived engine takes over the output information and transmitter variable commands.
class TOwnVarInfoEngine : public THART_Generic
{
public:
    using THART_Generic::THART_Generic;
    // These counters show that the overrides really ran, since a good return code alone could also
    // come from the base class.
    int OwnOutputInfo = 0;
    int OwnVarInfo = 0;
    // Shifts the code and leaves the building to the base class. The shift makes the override
    // visible in the frame: code 1 is sent as 101. The cast keeps the sum in a byte, so codes
    // above 155 wrap around.
    bool RdTransmitterVarInfo(uint8_t TransmitterVarCode) override
    {
        return THART_Generic::RdTransmitterVarInfo(uint8_t(TransmitterVarCode + 100));
    }

protected:
    // Does not call the base version, which would refuse anything below 17 bytes for HART 5. The
    // override sets its own length rule, and one byte is enough.
    bool Process_RDPVOUTPUTINFO() override
    {
        ++OwnOutputInfo;
        return ReplyDataCount() >= 1;
    }
    // Accepts a reply of any length, even an empty one, which the base version would refuse.
    bool Process_RDTRANSMITTERVARINFO() override
    {
        ++OwnVarInfo;
        return true;
    }
};

// Both hooks must be reached through the normal reply path. The replies are far too short for the
// base class, so cerr_OK is possible only if the overrides decide.
TEST(HARTGenericCommands, DerivedEngineOverridesOutputAndVariableInfo)
{
    std::unique_ptr<TOwnVarInfoEngine> e(NewObject<TOwnVarInfoEngine>(nullptr));
    // Must come before the first builder: without a device ID the engine has no address and the
    // builders fail.
    e->SetDeviceIDData(Hart5Key);
    ASSERT_TRUE(e->RdPVOutputInfo());
    EXPECT_EQ(ReplyLong(*e, 15, Bytes("01")), cerr_OK);
    // Called through a base reference, so this passes only if RdTransmitterVarInfo is virtual. The
    // last byte 65 expected in the frame is 101, the code 1 plus the shift of 100.
    ASSERT_TRUE(static_cast<THART_Generic &>(*e).RdTransmitterVarInfo(1));
    EXPECT_EQ(e->GetOutgoingFrame(), Request("82 97 10 12 34 56 36 01 65"));
    EXPECT_EQ(ReplyLong(*e, 54, QByteArray()), cerr_OK);
    EXPECT_EQ(e->OwnOutputInfo, 1);
    EXPECT_EQ(e->OwnVarInfo, 1);
}

// --- batches ---

namespace {

// Runs the batch items in list order without sending anything and notes the command number each
// one built. The list is left as it is, so a second call goes through the same items again. The
// frame of the last item stays in the engine, and callers can compare it afterwards.
std::vector<int> BuiltCommands(THART_Generic &e)
{
    std::vector<int> cmds;
    for (const TBatchListItem &item : e.BatchList()) {
        // EXPECT and not ASSERT, because the ASSERT macros of gtest need a function returning
        // void.
        EXPECT_TRUE(item.IsRequestItem());
        EXPECT_TRUE(item.QueryFnc());
        // Has to be read before the next item runs, as each request overwrites it.
        cmds.push_back(e.FCmdTransmitted);
    }
    return cmds;
}

} // namespace

TEST(HARTGenericCommands, FixedCurrentBatchTrimsOnlyAtTheRangeEnds)
{
    struct TCase
    {
        float Value;
        std::vector<int> Commands;
        // Null skips the frame comparison, used for 4.0001, where the list of commands is what
        // matters.
        const char *LastRequest;
    };
    const TCase cases[] = {
        {4.0f, {40, 45}, "82 97 10 12 34 56 2D 04 40 80 00 00"},
        {20.0f, {40, 46}, "82 97 10 12 34 56 2E 04 41 A0 00 00"},
        {12.0f, {40}, "82 97 10 12 34 56 28 04 41 40 00 00"},
        {4.0001f, {40}, nullptr},
        {0.0f, {40}, "82 97 10 12 34 56 28 04 00 00 00 00"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        auto e = EngineFor(Hart5Key);
        // Puts other items in the list first. The expected commands contain none of them, so the
        // call below must clear the list and not append to it.
        e->PrepareMeasBatch();
        EXPECT_TRUE(e->PrepareEnterFixCurrentModeWithClearBatch(c.Value));
        EXPECT_EQ(BuiltCommands(*e), c.Commands);
        if (c.LastRequest) {
            EXPECT_EQ(e->GetOutgoingFrame(), Request(c.LastRequest));
        }
    }
}

// The Prepare call replaces the list, while the AddBatchTo calls append to it. Their order of
// calling is the order of sending, which is why the expected lists are compared in sequence.
TEST(HARTGenericCommands, WriteBatchBuilders)
{
    auto h5 = EngineFor(Hart5Key);
    // Gives PrepareWrSAddressBatch something to remove, so that command 6 is then the only item
    // left.
    h5->PrepareMeasBatch();
    h5->PrepareWrSAddressBatch();
    EXPECT_EQ(BuiltCommands(*h5), std::vector<int>{6});

    // Needed because the next calls append: without it command 6 would still head the list.
    h5->ClearBatchList();
    h5->AddBatchTo_WrTagDescDateBatch();
    h5->AddBatchTo_WrMessageBatch();
    h5->AddBatchTo_WrFinnalAssNBatch();
    h5->AddBatchTo_IfNeedWrLongTagBatch(); // not for a HART 5 device
    EXPECT_EQ(BuiltCommands(*h5), (std::vector<int>{18, 17, 19}));
    // This variant does not look at the revision and adds command 22 for a HART 5 device as well.
    // The expected list repeats the first three commands because running the batch did not empty
    // it.
    h5->AddBatchTo_WrLongTagBatch();
    EXPECT_EQ(BuiltCommands(*h5), (std::vector<int>{18, 17, 19, 22}));

    // The same conditional call as above, now with a HART 7 key, adds command 22.
    auto h7 = EngineFor(Hart7Key);
    h7->AddBatchTo_IfNeedWrLongTagBatch();
    EXPECT_EQ(BuiltCommands(*h7), std::vector<int>{22});
}

// --- names ---

TEST(HARTGenericCommands, CommandNamesAsTheProgramShowsThem)
{
    auto e = EngineFor(Hart5Key);
    // The texts are compared letter by letter, capitals and spelling included, so a changed
    // wording must be changed here too. The last four rows cover numbers without a name, which
    // give an empty string and no error. 255 is the highest value the byte parameter can hold.
    const std::pair<int, const char *> names[] = {
        {6, "Write polling address"},
        {7, "Read Loop Configuration"},
        {18, "Write TAG, Descriptor and Date"},
        {21, "Read Uniqued ID"},
        {40, "Enter/Exit fixed current mode 0=exit fixed mode"},
        {43, "SET PRIMARY VARIABLE ZERO"},
        {44, "WRITE PRIMARY VARIABLE UNITS"},
        {51, "Write dynamic variable assignments"},
        {54, "Read transmitter variable info"},
        {59, "Write number of response preambles"},
        {3, ""},
        {41, ""},
        {52, ""},
        {255, ""},
    };
    for (const auto &[cmd, name] : names) {
        EXPECT_EQ(e->GetCommandNameStr(uint8_t(cmd)), QString::fromLatin1(name)) << cmd;
    }
    // The name follows the last request built. No reply is needed, and command 40 has the same
    // name for entering and leaving the mode.
    ASSERT_TRUE(e->EnterExitFixCurrentMode(4.0f));
    EXPECT_EQ(e->GetLastTransmittedCommandNameStr(), QStringLiteral("Enter/Exit fixed current mode 0=exit fixed mode"));
}

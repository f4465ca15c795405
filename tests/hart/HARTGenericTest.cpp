/*
 * Exercises the generic HART engine without a line or a device: a test builds a request, feeds a
 * hand-made reply to Process, then checks the result code and what was stored. The request has to
 * come first, because a reply is checked against the command and address last sent. NewEngine
 * gives an engine that knows no device, while EngineFor gives one that already holds a device key
 * and can send long requests at once. Further tests call batch items directly or walk a batch with
 * a faked exchange, and cover identity copying, counters and names.
 */
#include "HartEngineTestUtil.h"

#include "DevIdentDataHolder.h"
#include "Exceptions.h"
#include "DevSlotItemsHolder.h"
#include "DeviceComStatisticDataHolders.h"
#include "HARTEncoding.h"
#include "HARTGenAStatusErrors.h"
#include "HARTGenMBlock.h"
#include "HARTNameTables.h"
#include "HARTV7GenAStatusErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace hartenginetest;

namespace {

// Pads with blanks, or cuts, to the fixed field length before packing. Four characters go into
// three bytes, so 8 characters make 6 bytes, 16 make 12 and 32 make 24. Use lengths that are
// multiples of four.
QByteArray Packed(const QString &text, int length)
{
    return PackASCIIStrToBytes(text.leftJustified(length, QLatin1Char(' '), true));
}

// Command 0 data: 12 bytes for HART 5.
const QByteArray Hart5Ident = Bytes("FE 97 10 05 05 01 02 0A 00 12 34 56");
// 22 bytes for HART 7: distributor 113 labels a device of manufacturer 0x0097.
const QByteArray Hart7Ident = Bytes("FE E2 B4 05 07 03 04 0A 00 00 AB CD 08 04 00 07 00 00 97 00 71 01");

} // namespace

// --- creation ---

TEST(HARTGeneric, NewEngineHasItsDefaults)
{
    auto e = NewEngine();
    EXPECT_EQ(e->DeviceIdentData()->DeviceHARTRev(), 5);
    EXPECT_NE(qobject_cast<TAdditionalTransmitterStatusAndError *>(e->AdditionalTransmitterStatusAndError()), nullptr);
    // Matches the five FF bytes that open the request frames below.
    EXPECT_EQ(e->FPreamableCount, 5);
    EXPECT_TRUE(e->FPrimary);
    EXPECT_TRUE(e->IsBatchListEmpty());
    EXPECT_NE(e->MeasBlock(), nullptr);
    EXPECT_NE(e->SlotItemsHolder(), nullptr);
    EXPECT_NE(e->DevComStatDataHolder(), nullptr);
    // As a QObject child the block is deleted with the engine, so callers must not delete it or
    // keep the pointer longer than the engine.
    EXPECT_EQ(e->MeasBlock()->parent(), e.get());
    EXPECT_TRUE(e->FEnabledReadDevIDInfosAtDetect);
    // While this is off, long requests to device id 0 are refused, so a new engine cannot send one
    // until it knows a device.
    EXPECT_FALSE(e->DevIDIsPossibleZeroModeOn());
    EXPECT_FALSE(e->IsLongAddressValid());
    EXPECT_EQ(e->ComError, cerr_OK);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_Generic"));
    EXPECT_EQ(e->CommandSeparatorForBatch(), 4);
    // The engine names devices itself, not the identification data.
    EXPECT_FALSE(e->DeviceIdentData()->FactoryNameAutoComplementByFactoryID());
    EXPECT_FALSE(e->DeviceIdentData()->DeviceTypeNameAutoComplementByDeviceTypeID());
    // The frame code and the device data share one object, so a change of identity takes effect in
    // frame handling at once.
    EXPECT_EQ(e->FrameIdentData(), e->DeviceIdentData());
}

// --- requests ---

TEST(HARTGeneric, BuildersSendTheExactRequestFrames)
{
    // The first case spells out a whole frame: five FF preambles, delimiter 02, address 80,
    // command 00, count 00 and checksum 82, the XOR from the delimiter on (02 ^ 80 = 82). The
    // others give the part between preambles and checksum and leave the rest to Request. A short
    // address carries the master bit 80, so device 5 is 85. In a long address the first byte keeps
    // its low six bits plus that master bit: type E2B4 becomes A2 B4.
    const TRequestCase cases[] = {
        {"cmd0 short to 0", Hart5Key, [](THART_Generic &e) { return e.RdUniqueID(0); },
         Bytes("FF FF FF FF FF 02 80 00 00 82")},
        {"cmd0 short to 5", Hart5Key, [](THART_Generic &e) { return e.RdUniqueID(5); }, Request("02 85 00 00")},
        {"cmd0 long", Hart5Key, [](THART_Generic &e) { return e.ReadUniqueIDWithLongAddress(); },
         Request("82 97 10 12 34 56 00 00")},
        {"cmd1", Hart5Key, [](THART_Generic &e) { return e.RdPrimaryVariable(); }, Request("82 97 10 12 34 56 01 00")},
        {"cmd1 HART 7", Hart7Key, [](THART_Generic &e) { return e.RdPrimaryVariable(); },
         Request("82 A2 B4 00 AB CD 01 00")},
        {"cmd2", Hart5Key, [](THART_Generic &e) { return e.RdCurrentPercentOfRange(); },
         Request("82 97 10 12 34 56 02 00")},
        {"cmd3", Hart5Key, [](THART_Generic &e) { return e.RdCurrAndFourDVar(); }, Request("82 97 10 12 34 56 03 00")},
        {"cmd8", Hart7Key, [](THART_Generic &e) { return e.ReadDynamicVariableClassifications(); },
         Request("82 A2 B4 00 AB CD 08 00")},
        {"cmd9 two slots", Hart7Key, [](THART_Generic &e) { return e.ReadDeviceVariablesWithStatus(2, 0, 246); },
         Request("82 A2 B4 00 AB CD 09 02 00 F6")},
        {"cmd9 eight slots", Hart7Key,
         [](THART_Generic &e) { return e.ReadDeviceVariablesWithStatus(8, 0, 1, 2, 3, 4, 5, 6, 7); },
         Request("82 A2 B4 00 AB CD 09 08 00 01 02 03 04 05 06 07")},
        {"cmd11 pads the tag with blanks", Hart5Key, [](THART_Generic &e) { return e.RdUniqueIDWithTAG("ABC"); },
         Request("02 80 0B 06 04 20 E0 82 08 20")},
        {"cmd12", Hart5Key, [](THART_Generic &e) { return e.RdMessage(); }, Request("82 97 10 12 34 56 0C 00")},
        {"cmd13", Hart5Key, [](THART_Generic &e) { return e.RdTagDescDate(); }, Request("82 97 10 12 34 56 0D 00")},
        {"cmd20", Hart7Key, [](THART_Generic &e) { return e.ReadLongTag(); }, Request("82 A2 B4 00 AB CD 14 00")},
        {"cmd21 pads the long tag with NUL", Hart7Key,
         [](THART_Generic &e) { return e.ReadUniqueIDWithLongTag(QStringLiteral("Tank 2")); },
         Request("02 81 15 20 54 61 6E 6B 20 32 0000000000000000000000000000000000000000000000000000")},
        {"cmd33 two variables", Hart5Key, [](THART_Generic &e) { return e.RDTransVars(2, 0, 1); },
         Request("82 97 10 12 34 56 21 02 00 01")},
        {"cmd33 sends at most four codes", Hart5Key, [](THART_Generic &e) { return e.RDTransVars(6, 1, 2, 3, 4); },
         Request("82 97 10 12 34 56 21 04 01 02 03 04")},
        {"cmd48 without data", Hart7Key, [](THART_Generic &e) { return e.RdAllAdditionalTransmitteStatus(); },
         Request("82 A2 B4 00 AB CD 30 00")},
        {"cmd48 with the holder's bytes", Hart7Key,
         [](THART_Generic &e) {
             // Bytes 0 and 2 are set and byte 1 is left at zero, so the expected data AB 00 CD
             // shows that bytes are sent by index, gaps included.
             e.AdditionalTransmitterStatusAndError()->SetByte(0, 0xAB);
             e.AdditionalTransmitterStatusAndError()->SetByte(2, 0xCD);
             return e.ReadAdditionalTransmitteStatus(3);
         },
         Request("82 A2 B4 00 AB CD 30 03 AB 00 CD")},
        {"cmd48 skips indexes the holder lacks", Hart7Key,
         [](THART_Generic &e) { return e.ReadAdditionalTransmitteStatus(30); },
         Request("82 A2 B4 00 AB CD 30 19 00000000000000000000000000000000000000000000000000")},
    };
    // Two cases show limits in the count byte: command 33 asked for 6 variables sends 04, and
    // command 48 asked for 30 bytes sends 19 hex, the 25 bytes the holder has.
    ExpectRequestFrames(cases);
}

TEST(HARTGeneric, ShortCommand0ClearsTheLongAddressAndTheIdentificationFlags)
{
    auto e = EngineFor(Hart5Key);
    // All three flags start as true, since on a fresh engine they are false already and the
    // clearing would not show.
    e->FReadCmd000SuccessfullOk = e->FReadCmd000TagDateRdSuccessfull = e->FReadCmd000MsgRdSuccessfull = true;
    ASSERT_TRUE(e->RdUniqueID(3));
    // A new search must not keep the address of the device found before; the long address becomes
    // valid again when the command 0 reply is parsed.
    EXPECT_EQ(e->FLaddress, THART_Laddress());
    EXPECT_FALSE(e->FReadCmd000SuccessfullOk);
    EXPECT_FALSE(e->FReadCmd000TagDateRdSuccessfull);
    EXPECT_FALSE(e->FReadCmd000MsgRdSuccessfull);
    // The polled address is stored when the request is built, before there is any answer.
    EXPECT_EQ(e->DeviceIdentData()->ShortAddress(), 3);
}

TEST(HARTGeneric, BuilderThatCannotBuildLeavesNoRequest)
{
    struct TCase
    {
        const char *Name;
        TDevice Key;
        std::function<bool(THART_Generic &)> Build;
    };
    // A device id of 0 stands for "not known yet" unless the zero mode is switched on.
    TDevice noID = Hart5Key;
    noID.DevID = 0;
    const TCase cases[] = {
        {"long request without device id", noID, [](THART_Generic &e) { return e.RdPrimaryVariable(); }},
        {"long cmd0 without device id", noID, [](THART_Generic &e) { return e.ReadUniqueIDWithLongAddress(); }},
        {"cmd9 count 0", Hart7Key, [](THART_Generic &e) { return e.ReadDeviceVariablesWithStatus(0, 0); }},
        {"cmd9 count 9", Hart7Key, [](THART_Generic &e) { return e.ReadDeviceVariablesWithStatus(9, 0); }},
        {"cmd11 empty tag", Hart5Key, [](THART_Generic &e) { return e.RdUniqueIDWithTAG(QString()); }},
        {"cmd21 empty long tag", Hart7Key, [](THART_Generic &e) { return e.ReadUniqueIDWithLongTag(QString()); }},
        {"cmd33 count 0", Hart5Key, [](THART_Generic &e) { return e.RDTransVars(0, 0); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = EngineFor(Hart5Key);
        ASSERT_TRUE(e->RdCurrentPercentOfRange()); // an earlier request in the buffer
        // The key of the case replaces the first one after the earlier request was built, so a
        // case with no device id still starts with a filled buffer.
        e->SetDeviceIDData(c.Key);
        EXPECT_FALSE(c.Build(*e));
        // The old request must be gone as well: a caller that ignored the false result would
        // otherwise send the previous command again.
        EXPECT_TRUE(e->GetOutgoingFrame().isEmpty());
        EXPECT_FALSE(e->GetLastQueryErrorStr().isEmpty());
    }
}

// Some devices may really have id 0. The same engine and key are used before and after the switch,
// so the mode alone decides whether the request is built.
TEST(HARTGeneric, DeviceIdZeroModeAllowsLongRequestsToDeviceIdZero)
{
    TDevice key = Hart5Key;
    key.DevID = 0;
    auto e = EngineFor(key);
    EXPECT_FALSE(e->RdPrimaryVariable());
    e->SetDevIDIsPossibleZeroModeOn(true);
    EXPECT_TRUE(e->RdPrimaryVariable());
    // The three id bytes of the long address are zero; manufacturer 97 and type 10 still come from
    // the key.
    EXPECT_EQ(e->GetOutgoingFrame(), Request("82 97 10 00 00 00 01 00"));
}

TEST(HARTGeneric, FrameAssembledNotificationGetsACopyOfTheRequest)
{
    auto e = EngineFor(Hart5Key);
    QByteArray seen;
    // Starts at a value no count can have, so the comparison below fails if the handler is not
    // called.
    int seenCount = -1;
    // The count is passed by reference, so a handler could change it; this one just records what
    // it receives.
    e->SetOnOutgoingFrameAssembled([&](QObject *sender, const QByteArray &frame, uint8_t &count) {
        EXPECT_EQ(sender, e.get());
        seen = frame;
        seenCount = count;
    });
    ASSERT_TRUE(e->RdPrimaryVariable());
    EXPECT_EQ(seen, e->GetOutgoingFrame());
    // The count covers the entire frame: 5 preambles, 8 bytes from delimiter to data count and the
    // checksum, 14 in all.
    EXPECT_EQ(seenCount, seen.size());
}

// --- reply dispatch ---

TEST(HARTGeneric, ProcessReportsEachKindOfFailure)
{
    // Each case uses a new engine. Result and frame error text are separate: when the frame is
    // sound but its command is unknown or its data too short, the text stays "OK" and the result
    // code alone tells of the failure.
    struct TCase
    {
        const char *Name;
        std::function<QByteArray(THART_Generic &)> Exchange; // builds the request, answers the reply
        TComError Expected;
        const char *FrameError;
    };
    const TCase cases[] = {
        {"parsed", [](THART_Generic &e) { e.RdPrimaryVariable(); return LongReply(e.FLaddress, 1, Bytes("2D") + F(1)); },
         cerr_OK, "OK"},
        {"unknown command",
         [](THART_Generic &e) {
             // Sets the expected command by hand, because no builder exists for 41. The frame
             // check then passes and the dispatch is what fails to find a parser.
             e.SetReceivedTransmittedCmdNum(0, 41);
             return LongReply(e.FLaddress, 41, QByteArray());
         },
         cerr_UNKOWNCMD, "OK"},
        {"reply to another command",
         [](THART_Generic &e) { e.RdPrimaryVariable(); return LongReply(e.FLaddress, 2, F(4) + F(0)); },
         cerr_FRAMEERROR, "CMD"},
        {"checksum",
         [](THART_Generic &e) {
             e.RdPrimaryVariable();
             QByteArray r = LongReply(e.FLaddress, 1, Bytes("2D") + F(1));
             // Flips the lowest bit of the last byte, the checksum, and leaves the rest of the
             // frame intact, so no other check can be the cause.
             r[r.size() - 1] = char(r.at(r.size() - 1) ^ 0x01);
             return r;
         },
         cerr_FRAMEERROR, "CRC"},
        {"another device",
         [](THART_Generic &e) {
             e.RdPrimaryVariable();
             // Same manufacturer and type, another device id, and a correct checksum: the address
             // comparison alone has to turn it down.
             return LongReply(THART_Laddress::FromV5(0x97, 0x10, 0x654321), 1, Bytes("2D") + F(1));
         },
         cerr_FRAMEERROR, "LADDR"},
        {"nothing received", [](THART_Generic &e) { e.RdPrimaryVariable(); return QByteArray(); }, cerr_FRAMEERROR,
         "NOFRAME"},
        {"too short for its fields",
         [](THART_Generic &e) { e.RdPrimaryVariable(); return LongReply(e.FLaddress, 1, Bytes("2D 3F A0 00")); },
         cerr_SLAVEERROR, "OK"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = EngineFor(Hart5Key);
        const QByteArray reply = c.Exchange(*e);
        EXPECT_EQ(e->Process(reply), c.Expected);
        // The result is also kept in ComError, and the two must agree for success and for failure.
        EXPECT_EQ(e->ComError, c.Expected);
        EXPECT_EQ(e->GetLastFrameErrorStr(), QString::fromLatin1(c.FrameError));
    }
}

TEST(HARTGeneric, ErrorResponseCodeIsAFrameErrorWithItsText)
{
    auto e = EngineFor(Hart5Key);
    ASSERT_TRUE(e->RdPrimaryVariable());
    // The last argument is the response code placed in the reply. Such a code makes the exchange a
    // frame error even though frame and checksum are correct, and the reply needs no data.
    EXPECT_EQ(ReplyLong(*e, 1, QByteArray(), 16), cerr_FRAMEERROR);
    EXPECT_EQ(e->FHARTErrorStr, QStringLiteral("ACCESS RESTRICTED!"));
    // The raw code stays available next to its text.
    EXPECT_EQ(e->LastResponseCodes().ResponsesCMD, 16);
}

TEST(HARTGeneric, ParsedReplyNotifiesOnceWithTheCommand)
{
    auto e = EngineFor(Hart5Key);
    // Keeps every call in order, so a second notification for the same reply would show as an
    // extra entry.
    std::vector<int> commands;
    e->SetOnChange([&](QObject *sender, uint8_t cmd) {
        EXPECT_EQ(sender, e.get());
        commands.push_back(cmd);
    });
    ASSERT_TRUE(e->RdCurrentPercentOfRange());
    ASSERT_EQ(ReplyLong(*e, 2, F(4) + F(0)), cerr_OK);
    ASSERT_TRUE(e->RdPrimaryVariable());
    ASSERT_EQ(ReplyLong(*e, 1, Bytes("2D")), cerr_SLAVEERROR); // refused: no notification
    // One entry for two replies: command 2 was accepted, the short reply to command 1 was not.
    EXPECT_EQ(commands, std::vector<int>{2});
}

// A derived engine adds its own commands (and may take over one) through the dispatch table.
class TExtendedEngine : public THART_Generic
{
public:
    using THART_Generic::THART_Generic;
    // Command 41 adds 1 and command 2 adds 10, so one number tells how often each parser ran.
    int Parsed = 0;
    // Stays at -1 until the parser of command 1000 has run.
    int LastDataCount = -1;
    // Sends a command without data. BeginLongRequest returns false when no long request is
    // possible, and then the frame must not be closed with EndRequest.
    bool BuildCmd(uint16_t cmd)
    {
        if (!BeginLongRequest(cmd))
            return false;
        return EndRequest(true);
    }

protected:
    void RegisterReplyParsers() override
    {
        // The generic parsers go in first. A later registration of the same number replaces the
        // earlier one, so calling this last would undo the override of command 2.
        THART_Generic::RegisterReplyParsers();
        // A parser returns whether it accepts the reply; false makes Process report
        // cerr_SLAVEERROR. The counter goes up before the length check, so refused replies are
        // counted too.
        RegisterReplyParser(41, [this] { ++Parsed; return ReplyDataCount() >= 1; });
        // Accepts any length, unlike the generic parser of command 2, which needs eight bytes. An
        // accepted empty reply therefore proves that this one ran.
        RegisterReplyParser(2, [this] { Parsed += 10; return true; });
        RegisterReplyParser(42, []() -> bool { throw Exception(QStringLiteral("broken parser")); });
        // An expanded command whose reply needs four data bytes.
        RegisterReplyParser(1000, [this] {
            // Stored before the check so that the test can also see the count of a refused reply.
            LastDataCount = ReplyDataCount();
            return LastDataCount >= 4;
        });
    }
};

TEST(HARTGeneric, DerivedEngineExtendsTheReplyDispatch)
{
    // Goes through NewObject as the engine's own tests do, with a null parent, so the unique_ptr
    // is the sole owner.
    std::unique_ptr<TExtendedEngine> e(NewObject<TExtendedEngine>(nullptr));
    e->SetDeviceIDData(Hart5Key);
    ASSERT_TRUE(e->BuildCmd(41));
    EXPECT_EQ(ReplyLong(*e, 41, Bytes("01")), cerr_OK);
    ASSERT_TRUE(e->BuildCmd(41));
    EXPECT_EQ(ReplyLong(*e, 41, QByteArray()), cerr_SLAVEERROR);
    ASSERT_TRUE(e->RdCurrentPercentOfRange());
    EXPECT_EQ(ReplyLong(*e, 2, QByteArray()), cerr_OK);
    // Two replies to command 41, the refused one included, give 2, and the reply to command 2 adds
    // 10.
    EXPECT_EQ(e->Parsed, 12);
    // A parser that fails on a reply refuses it; nothing raises past Process.
    ASSERT_TRUE(e->BuildCmd(42));
    // The exception thrown in the parser is caught inside Process and ends as an ordinary refusal,
    // so one faulty parser does not stop the caller.
    EXPECT_EQ(ReplyLong(*e, 42, QByteArray()), cerr_SLAVEERROR);
    // The generic commands are still there.
    ASSERT_TRUE(e->RdPrimaryVariable());
    EXPECT_EQ(ReplyLong(*e, 1, Bytes("2D") + F(3)), cerr_OK);
    EXPECT_FLOAT_EQ(e->MeasBlock()->PV(), 3.0f);
}

TEST(HARTGeneric, ReplyDataOfAnExpandedCommandLeavesOutItsNumber)
{
    std::unique_ptr<TExtendedEngine> e(NewObject<TExtendedEngine>(nullptr));
    e->SetDeviceIDData(Hart7Key); // expanded commands need HART 7
    ASSERT_TRUE(e->BuildCmd(1000));
    EXPECT_EQ(ReplyLong(*e, 1000, Bytes("01 02 03 04")), cerr_OK);
    // An expanded command carries its 16-bit number in the data field. The parser sees the four
    // bytes after it, not six, so length checks are written as for any other command.
    EXPECT_EQ(e->LastDataCount, 4);
    ASSERT_TRUE(e->BuildCmd(1000));
    EXPECT_EQ(ReplyLong(*e, 1000, Bytes("01 02")), cerr_SLAVEERROR) << "two bytes short";
    EXPECT_EQ(e->LastDataCount, 2);
}

// --- command 0 ---

TEST(HARTGeneric, Command0OfAHart5DeviceFillsTheIdentification)
{
    // Reading Hart5Ident in order: FE, manufacturer 97, type 10, preambles 05, HART revision 05,
    // device revision 01, software 02, hardware and signalling 0A, flags 00, and the device id 12
    // 34 56.
    auto e = NewEngine();
    ASSERT_TRUE(e->RdUniqueID(0));
    ASSERT_EQ(e->Process(ShortReply(0, 0, Hart5Ident)), cerr_OK);
    const TDeviceIdentData *id = e->DeviceIdentData();
    EXPECT_EQ(id->DeviceHARTRev(), 5);
    EXPECT_EQ(id->FactoryID(), 0x97);
    EXPECT_EQ(id->OrigFactoryID(), 0x97);
    EXPECT_EQ(id->TypeID(), 0x10);
    EXPECT_EQ(id->DevID(), 0x123456u);
    EXPECT_EQ(id->PrivateLabelDistributorCode(), 0);
    // The expected names come from the same tables the engine uses, so the test does not depend on
    // their wording. The two functions take their arguments in opposite order.
    EXPECT_EQ(id->FactoryName(), GetLabelingFactoryStrByID(0x97, 0x10));
    EXPECT_EQ(id->TypeName(), GetLabelingDevTypeStrByID(0x10, 0x97));
    EXPECT_EQ(e->FDevNeedMinPreamblesNum, 5);
    EXPECT_EQ(e->FDevRevisionLevel, 1);
    EXPECT_EQ(e->FDevSWRevisionLevel, 2);
    EXPECT_EQ(e->FDevHWRevLevelOfElectronics, 1); // 0x0A >> 3
    EXPECT_EQ(e->FDevPhysicalSignalingCode, 2);   // 0x0A & 7
    // The 12-byte reply has no field for this, so it stays 0.
    EXPECT_EQ(e->FDevMaxVariablesNum, 0);
    // The reply to a short request is what makes long addressing possible from here on.
    EXPECT_EQ(e->FLaddress, THART_Laddress::FromV5(0x97, 0x10, 0x123456));
    EXPECT_TRUE(e->FReadCmd000SuccessfullOk);
    EXPECT_TRUE(e->IsLongAddressValid());
    const TDevice key = e->GetDeviceIDData();
    EXPECT_EQ(key.DevID, 0x123456u);
    EXPECT_EQ(key.DevSWRev, 2);
    EXPECT_EQ(key.DevHARTType, 5);
}

TEST(HARTGeneric, Command0LengthRuleByRevision)
{
    // The revision byte at index 4 sets the length that is needed: 12 bytes for HART 5 and 22 for
    // HART 7. Twelve bytes of a HART 7 reply are refused although they would do for HART 5, and
    // four bytes end just before the revision itself.
    struct TCase
    {
        const char *Name;
        bool LongForm;
        QByteArray Data;
        TComError Expected;
    };
    const TCase cases[] = {
        {"HART 5 short, 12 bytes", false, Hart5Ident, cerr_OK},
        {"HART 5 short, 11 bytes", false, Hart5Ident.left(11), cerr_SLAVEERROR},
        {"HART 5 long, 12 bytes", true, Hart5Ident, cerr_OK},
        {"HART 5 long, 11 bytes", true, Hart5Ident.left(11), cerr_SLAVEERROR},
        {"HART 7 short, 22 bytes", false, Hart7Ident, cerr_OK},
        {"HART 7 short, 21 bytes", false, Hart7Ident.left(21), cerr_SLAVEERROR},
        {"HART 7 short, 12 bytes", false, Hart7Ident.left(12), cerr_SLAVEERROR},
        {"no revision byte", false, Hart5Ident.left(4), cerr_SLAVEERROR},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The key is needed for the long form, which cannot be built without a device id.
        auto e = EngineFor(Hart5Key);
        QByteArray reply;
        if (c.LongForm) {
            ASSERT_TRUE(e->ReadUniqueIDWithLongAddress());
            reply = LongReply(e->FLaddress, 0, c.Data);
        } else {
            ASSERT_TRUE(e->RdUniqueID(0));
            reply = ShortReply(0, 0, c.Data);
        }
        EXPECT_EQ(e->Process(reply), c.Expected);
        // A refused reply must leave the flag false, since detection uses it to decide whether to
        // go on with the texts.
        EXPECT_EQ(e->FReadCmd000SuccessfullOk, c.Expected == cerr_OK);
        if (c.Expected != cerr_OK) { // nothing of a refused reply is stored
            // The cut HART 7 replies do contain revision 7, so a 5 here shows that the length is
            // checked before anything is stored.
            EXPECT_EQ(e->DeviceIdentData()->DeviceHARTRev(), 5);
        }
    }
}

TEST(HARTGeneric, Command0OfAHart7DeviceWithPrivateLabel)
{
    auto e = NewEngine();
    // The engine starts with the HART 5 holder; the reply has to bring about the change tested
    // below.
    EXPECT_EQ(qobject_cast<TAdditionalDevStatusAndErrorHV7 *>(e->AdditionalTransmitterStatusAndError()), nullptr);
    ASSERT_TRUE(e->RdUniqueID(1));
    ASSERT_EQ(e->Process(ShortReply(1, 0, Hart7Ident)), cerr_OK);
    const TDeviceIdentData *id = e->DeviceIdentData();
    EXPECT_EQ(id->DeviceHARTRev(), 7);
    EXPECT_EQ(id->TypeID(), 0xE2B4);
    EXPECT_EQ(id->DevID(), 0x00ABCDu);
    EXPECT_EQ(id->PrivateLabelDistributorCode(), 113);
    // Bytes 19 and 20 of the reply, 00 71, are the distributor 113. When it is not zero it takes
    // the place of the manufacturer, and bytes 17 and 18, 00 97, remain as OrigFactoryID.
    EXPECT_EQ(id->FactoryID(), 113);
    EXPECT_EQ(id->OrigFactoryID(), 0x97);
    EXPECT_EQ(id->FactoryName(), GetLabelingFactoryStrByID(113, 0xE2B4));
    EXPECT_EQ(e->FDevMinPreamblesNumFromSlave, 8);
    EXPECT_EQ(e->DevMaxVariablesNum(), 4);
    // Sent as two bytes, 00 07, at index 14 and 15.
    EXPECT_EQ(e->FDevConfigurationChangedCounter, 7);
    EXPECT_EQ(e->FDevExtendedFieldDeviceStatus, 0);
    EXPECT_EQ(e->FDevProfileCode, 1);
    EXPECT_EQ(e->FDevHWRevLevelOfElectronics, 1);
    EXPECT_EQ(e->FDevPhysicalSignalingCode, 2);
    // For HART 7 the address is built from the 16-bit type and the device id; neither manufacturer
    // nor distributor is part of it.
    EXPECT_EQ(e->FLaddress, THART_Laddress::FromV7(0xE2B4, 0x00ABCD));
    EXPECT_TRUE(e->IsHART7OrLater());

    // The HART 5 status holder gave way to the HART 7 one (the old one is deleted, so its
    // address may be reused: compare types, not pointers); a second reply keeps it.
    TBaseStatusAndErrorHolder *hart7Holder = e->AdditionalTransmitterStatusAndError();
    EXPECT_NE(qobject_cast<TAdditionalDevStatusAndErrorHV7 *>(hart7Holder), nullptr);
    ASSERT_TRUE(e->ReadUniqueIDWithLongAddress());
    ASSERT_EQ(e->Process(LongReply(e->FLaddress, 0, Hart7Ident)), cerr_OK);
    // The holder is replaced on a change of kind, not on every command 0, so its contents and
    // pointers to it survive a repeated identification.
    EXPECT_EQ(e->AdditionalTransmitterStatusAndError(), hart7Holder);

    // Without a distributor the reported manufacturer is the manufacturer.
    QByteArray unlabelled = Hart7Ident;
    // Index 20 is the low byte of the distributor. The high byte at 19 is 0 already, so this makes
    // the whole code 0.
    unlabelled[20] = 0;
    ASSERT_TRUE(e->ReadUniqueIDWithLongAddress());
    ASSERT_EQ(e->Process(LongReply(e->FLaddress, 0, unlabelled)), cerr_OK);
    EXPECT_EQ(id->FactoryID(), 0x97);
}

TEST(HARTGeneric, ScanFindsAHart7DeviceAboveAddress15AfterAHart5Device)
{
    // One engine asks address after address, as detection does.
    auto e = NewEngine();
    ASSERT_TRUE(e->RdUniqueID(1));
    ASSERT_EQ(e->Process(ShortReply(1, 0, Hart7Ident)), cerr_OK);
    // This answer sets the engine back to revision 5 just before the next address is asked.
    ASSERT_TRUE(e->RdUniqueID(2));
    ASSERT_EQ(e->Process(ShortReply(2, 0, Hart5Ident)), cerr_OK);
    // HART 5 knows addresses 0 to 15. If the revision left by the last device limited the request,
    // address 20 would be missed and the HART 7 device behind it not found.
    ASSERT_TRUE(e->RdUniqueID(20));
    EXPECT_EQ(e->Process(ShortReply(20, 0, Hart7Ident)), cerr_OK);
    EXPECT_EQ(e->DeviceIdentData()->ShortAddress(), 20);
    // The holder has changed from HART 7 to HART 5 and back within one scan.
    EXPECT_NE(qobject_cast<TAdditionalDevStatusAndErrorHV7 *>(e->AdditionalTransmitterStatusAndError()), nullptr);
}

TEST(HARTGeneric, Command11And21RepliesAreParsedAsCommand0)
{
    auto e = NewEngine();
    // The engine knows no device yet. The search by tag goes out as a short frame, so the reply is
    // a short one as well.
    ASSERT_TRUE(e->RdUniqueIDWithTAG(QStringLiteral("LT-101")));
    ASSERT_EQ(e->Process(ShortReply(0, 11, Hart5Ident)), cerr_OK);
    EXPECT_EQ(e->DeviceIdentData()->DevID(), 0x123456u);
    ASSERT_TRUE(e->ReadUniqueIDWithLongTag(QStringLiteral("Tank 2")));
    // The full 22 bytes are sent because the length rule of command 0 applies here too.
    ASSERT_EQ(e->Process(ShortReply(0, 21, Hart7Ident)), cerr_OK);
    EXPECT_EQ(e->DeviceIdentData()->DevID(), 0x00ABCDu);
}

// --- replies into the holders ---

struct TParseCase
{
    // Shown through SCOPED_TRACE when a check of this case fails.
    const char *Name;
    TDevice Key;
    // Builds the request and may first put old values into the holders, so that a case can show
    // they are cleared.
    std::function<bool(THART_Generic &)> Build;
    // The command number placed in the reply; it has to match the one sent by Build, or the frame
    // is refused before any parser runs.
    uint16_t Command;
    QByteArray Data;
    TComError Expected;
    // Runs after refused replies too, where it checks that the holders still have their initial
    // values.
    std::function<void(THART_Generic &)> Check;
};

TEST(HARTGeneric, RepliesAreStoredInTheHolders)
{
    // A quiet NaN, which HART devices send in place of a value they cannot give.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each byte is its index plus one, so a value also tells which position it was read from.
    const QByteArray status30 = Bytes("0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E");
    const TParseCase cases[] = {
        {"cmd1 PV and unit", Hart5Key, [](THART_Generic &e) { return e.RdPrimaryVariable(); }, 1, Bytes("2D") + F(1.25f),
         cerr_OK,
         [](THART_Generic &e) {
             // The reply is a unit byte and a big-endian float, five bytes: 2D is unit code 45,
             // metres.
             const THART_GenericMeasBlock *m = e.MeasBlock();
             EXPECT_FLOAT_EQ(m->PV(), 1.25f);
             EXPECT_EQ(m->PVUnit(), QStringLiteral("m"));
             EXPECT_EQ(m->PVUnitCode(), 45);
             EXPECT_TRUE(m->Valid());
         }},
        {"cmd1 NaN PV", Hart5Key, [](THART_Generic &e) { return e.RdPrimaryVariable(); }, 1, Bytes("2D 7F C0 00 00"),
         cerr_OK,
         [](THART_Generic &e) {
             // 7F C0 00 00 is a NaN. The reply is accepted, but the stored value is 0 and the
             // block is marked invalid, so Valid has to be checked before a 0 is taken for a
             // measurement.
             EXPECT_EQ(e.MeasBlock()->PV(), 0.0f);
             EXPECT_FALSE(e.MeasBlock()->Valid());
         }},
        {"cmd1 too short", Hart5Key, [](THART_Generic &e) { return e.RdPrimaryVariable(); }, 1, Bytes("2D 3F A0 00"),
         cerr_SLAVEERROR,
         [](THART_Generic &e) {
             // Not even the unit is stored, although its byte did arrive: a refused reply leaves
             // the block as it was.
             EXPECT_EQ(e.MeasBlock()->PVUnitCode(), 0);
             EXPECT_FALSE(e.MeasBlock()->Valid());
         }},
        {"cmd2 current and percent", Hart5Key, [](THART_Generic &e) { return e.RdCurrentPercentOfRange(); }, 2,
         F(12.0f) + F(50.0f), cerr_OK,
         [](THART_Generic &e) {
             // Two floats, current first, eight bytes in all. The refused case below has seven.
             EXPECT_FLOAT_EQ(e.MeasBlock()->Current(), 12.0f);
             EXPECT_FLOAT_EQ(e.MeasBlock()->Percent(), 50.0f);
             EXPECT_TRUE(e.MeasBlock()->Valid());
         }},
        {"cmd2 too short", Hart5Key, [](THART_Generic &e) { return e.RdCurrentPercentOfRange(); }, 2,
         F(12.0f) + Bytes("42 48 00"), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.MeasBlock()->Current(), 0.0f); }},
        {"cmd3 four variables", Hart5Key, [](THART_Generic &e) { return e.RdCurrAndFourDVar(); }, 3,
         F(8.0f) + Bytes("2D") + F(1.5f) + Bytes("20") + F(2.5f) + Bytes("21") + F(3.5f) + Bytes("27") + F(4.5f),
         cerr_OK,
         [](THART_Generic &e) {
             // Command 3 carries the current and up to four pairs of unit and value: 4 + 4 * 5 =
             // 24 bytes. The units 2D, 20, 21 and 27 are the codes 45, 32, 33 and 39.
             const THART_GenericMeasBlock *m = e.MeasBlock();
             EXPECT_FLOAT_EQ(m->Current(), 8.0f);
             EXPECT_FLOAT_EQ(m->PV(), 1.5f);
             EXPECT_EQ(m->PVUnit(), QStringLiteral("m"));
             EXPECT_FLOAT_EQ(m->SV(), 2.5f);
             EXPECT_EQ(m->SVUnit(), QStringLiteral("degC"));
             EXPECT_FLOAT_EQ(m->TV(), 3.5f);
             EXPECT_EQ(m->TVUnit(), QStringLiteral("degF"));
             EXPECT_FLOAT_EQ(m->QV(), 4.5f);
             EXPECT_EQ(m->QVUnit(), QStringLiteral("mA"));
             EXPECT_EQ(m->QPVUnitCode(), 39);
             EXPECT_TRUE(m->Valid());
         }},
        {"cmd3 PV and SV only", Hart5Key,
         [](THART_Generic &e) {
             // Old values from an imagined earlier reply. Without them the check for zero would
             // pass even if the parser left TV and QV alone.
             e.MeasBlock()->SetTV(9.0f);
             e.MeasBlock()->SetTVUnitANDUnitCode(QStringLiteral("m"), 45);
             e.MeasBlock()->SetQV(9.0f);
             return e.RdCurrAndFourDVar();
         },
         3, F(8.0f) + Bytes("2D") + F(1.5f) + Bytes("20") + F(2.5f), cerr_OK,
         [](THART_Generic &e) {
             // 4 + 2 * 5 = 14 bytes is a complete reply of a device with two variables. Those not
             // sent are reset in value, unit text and unit code, and the block is still valid.
             const THART_GenericMeasBlock *m = e.MeasBlock();
             EXPECT_FLOAT_EQ(m->SV(), 2.5f);
             EXPECT_EQ(m->TV(), 0.0f);
             EXPECT_EQ(m->TVUnit(), QString());
             EXPECT_EQ(m->TVUnitCode(), 0);
             EXPECT_EQ(m->QV(), 0.0f);
             EXPECT_EQ(m->QVUnit(), QString());
             EXPECT_TRUE(m->Valid());
         }},
        {"cmd3 PV only", Hart5Key, [](THART_Generic &e) { return e.RdCurrAndFourDVar(); }, 3,
         F(8.0f) + Bytes("2D") + F(1.5f), cerr_OK,
         [](THART_Generic &e) {
             // PV alone, 9 bytes, is the shortest command 3 reply accepted here; the one with 8
             // bytes is refused.
             EXPECT_EQ(e.MeasBlock()->SVUnit(), QString());
             EXPECT_EQ(e.MeasBlock()->SVUnitCode(), 0);
         }},
        {"cmd3 NaN PV, good SV", Hart5Key, [](THART_Generic &e) { return e.RdCurrAndFourDVar(); }, 3,
         F(8.0f) + Bytes("2D") + F(nan) + Bytes("20") + F(2.5f), cerr_OK,
         [](THART_Generic &e) {
             // A NaN affects its own value, stored as 0, while the good SV is kept. The block as a
             // whole becomes invalid all the same.
             EXPECT_EQ(e.MeasBlock()->PV(), 0.0f);
             EXPECT_FLOAT_EQ(e.MeasBlock()->SV(), 2.5f);
             EXPECT_FALSE(e.MeasBlock()->Valid());
         }},
        {"cmd3 good PV, NaN SV", Hart5Key, [](THART_Generic &e) { return e.RdCurrAndFourDVar(); }, 3,
         F(8.0f) + Bytes("2D") + F(1.5f) + Bytes("20") + F(nan), cerr_OK,
         [](THART_Generic &e) {
             // The other way round: a good PV does not make up for a NaN in a variable that was
             // sent.
             EXPECT_EQ(e.MeasBlock()->SV(), 0.0f);
             EXPECT_FALSE(e.MeasBlock()->Valid());
         }},
        {"cmd3 too short", Hart5Key, [](THART_Generic &e) { return e.RdCurrAndFourDVar(); }, 3,
         F(8.0f) + Bytes("2D 3F C0 00"), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.MeasBlock()->Current(), 0.0f); }},
        {"cmd8 classifications", Hart7Key, [](THART_Generic &e) { return e.ReadDynamicVariableClassifications(); }, 8,
         Bytes("40 41 42 FA"), cerr_OK,
         [](THART_Generic &e) {
             // One byte for each of PV, SV, TV and QV. They are kept in the engine and passed on
             // to the measurement block, so both places are checked.
             EXPECT_EQ(e.DynamicVariablesClassification().PV_VarClass, 0x40);
             EXPECT_EQ(e.DynamicVariablesClassification().QV_VarClass, 0xFA);
             EXPECT_EQ(e.MeasBlock()->PVClass(), 0x40);
             EXPECT_EQ(e.MeasBlock()->SVClass(), 0x41);
             EXPECT_EQ(e.MeasBlock()->TVClass(), 0x42);
             EXPECT_EQ(e.MeasBlock()->QVClass(), 0xFA);
         }},
        {"cmd8 too short", Hart7Key, [](THART_Generic &e) { return e.ReadDynamicVariableClassifications(); }, 8,
         Bytes("40 41 42"), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.MeasBlock()->PVClass(), 0); }},
        {"cmd9 two slots, D = 21", Hart7Key, [](THART_Generic &e) { return e.ReadDeviceVariablesWithStatus(2, 0, 246); },
         9,
         Bytes("10") + Bytes("00 05 2D") + F(1.5f) + Bytes("C0") + Bytes("F6 00 20") + F(21.0f) + Bytes("80")
             + Bytes("00 00 10 00"),
         cerr_OK,
         [](THART_Generic &e) {
             // The length is one status byte, eight for each slot and four for the time stamp: 1 +
             // 2 * 8 + 4 = 21. The next case leaves out the last byte, is refused at 20, and
             // creates no slots.
             TDevSlotItems *items = e.SlotItemsHolder()->SlotItems();
             ASSERT_EQ(items->Count(), 2);
             EXPECT_EQ(e.SlotItemsHolder()->ExtendedDeviceStatus(), 0x10);
             // A slot is code, class, unit, four float bytes and status: 00, 05, 2D, 1.5 and C0.
             const TDevSlotItem *s0 = items->GetItem(0);
             EXPECT_TRUE(s0->Enabled());
             EXPECT_EQ(s0->VariableCode(), 0);
             EXPECT_EQ(s0->VariableClass(), 5);
             EXPECT_EQ(s0->VariableUnitStr(), QStringLiteral("m"));
             EXPECT_DOUBLE_EQ(s0->VariableValue(), 1.5);
             EXPECT_EQ(s0->VariableStatus(), 0xC0);
             // The single time stamp 00 00 10 00 at the end of the reply is given to both slots.
             EXPECT_EQ(s0->TimeStamp(), 0x1000u);
             const TDevSlotItem *s1 = items->GetItem(1);
             // The code comes from the reply itself, F6 = 246.
             EXPECT_EQ(s1->VariableCode(), 246);
             EXPECT_EQ(s1->VariableUnitCode(), 32);
             EXPECT_DOUBLE_EQ(s1->VariableValue(), 21.0);
             EXPECT_EQ(s1->VariableStatus(), 0x80);
             EXPECT_EQ(s1->TimeStamp(), 0x1000u);
         }},
        {"cmd9 two slots, D = 20", Hart7Key, [](THART_Generic &e) { return e.ReadDeviceVariablesWithStatus(2, 0, 246); },
         9,
         Bytes("10") + Bytes("00 05 2D") + F(1.5f) + Bytes("C0") + Bytes("F6 00 20") + F(21.0f) + Bytes("80")
             + Bytes("00 00 10"),
         cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_EQ(e.SlotItemsHolder()->SlotItems()->Count(), 0); }},
        {"cmd12 message", Hart5Key, [](THART_Generic &e) { return e.RdMessage(); }, 12,
         Packed(QStringLiteral("HELLO WORLD"), 32), cerr_OK,
         [](THART_Generic &e) { EXPECT_EQ(e.GetMessage(), QStringLiteral("HELLO WORLD")); }},
        {"cmd12 too short", Hart5Key, [](THART_Generic &e) { return e.RdMessage(); }, 12,
         Packed(QStringLiteral("HELLO WORLD"), 32).left(23), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.GetMessage(), QString()); }},
        {"cmd13 tag, descriptor and date", Hart5Key, [](THART_Generic &e) { return e.RdTagDescDate(); }, 13,
         Packed(QStringLiteral("LT-101"), 8) + Packed(QStringLiteral("TANK ONE"), 16) + Bytes("11 05 7C"), cerr_OK,
         [](THART_Generic &e) {
             // The blanks used as padding are removed from both texts. The date is day, month and
             // year since 1900: 11 05 7C is 17, 5 and 124, which gives 17 May 2024.
             EXPECT_EQ(e.GetTag(), QStringLiteral("LT-101"));
             EXPECT_EQ(e.GetDescriptor(), QStringLiteral("TANK ONE"));
             EXPECT_EQ(e.GetDate(), EncodeDate(2024, 5, 17));
         }},
        {"cmd13 impossible date", Hart5Key, [](THART_Generic &e) { return e.RdTagDescDate(); }, 13,
         Packed(QStringLiteral("LT-101"), 8) + Packed(QString(), 16) + Bytes("1F 02 7C"), cerr_OK,
         [](THART_Generic &e) {
             // Sixteen blanks become an empty text. The date 1F 02 is 31 February, so 1 January
             // 1900 is stored in its place and the reply still counts as good.
             EXPECT_EQ(e.GetDescriptor(), QString());
             EXPECT_EQ(e.GetDate(), EncodeDate(1900, 1, 1));
         }},
        {"cmd20 long tag", Hart7Key, [](THART_Generic &e) { return e.ReadLongTag(); }, 20,
         QByteArray("Level, tank 2").leftJustified(32, '\0'), cerr_OK,
         [](THART_Generic &e) { EXPECT_EQ(e.DeviceIdentData()->LongTag(), QStringLiteral("Level, tank 2")); }},
        {"cmd20 too short", Hart7Key, [](THART_Generic &e) { return e.ReadLongTag(); }, 20,
         QByteArray("Level, tank 2").leftJustified(31, '\0'), cerr_SLAVEERROR,
         [](THART_Generic &e) { EXPECT_EQ(e.DeviceIdentData()->LongTag(), QString()); }},
        {"cmd33 two variables", Hart5Key, [](THART_Generic &e) { return e.RDTransVars(2, 0, 1); }, 33,
         Bytes("00 2D") + F(1.5f) + Bytes("01 20") + F(2.5f), cerr_OK,
         [](THART_Generic &e) {
             // Six bytes for each variable: code, unit and float. Unlike command 9 there is no
             // class, status or time stamp.
             TDevSlotItems *items = e.SlotItemsHolder()->SlotItems();
             ASSERT_EQ(items->Count(), 2);
             EXPECT_TRUE(items->GetItem(0)->Enabled());
             EXPECT_EQ(items->GetItem(0)->VariableUnitStr(), QStringLiteral("m"));
             EXPECT_DOUBLE_EQ(items->GetItem(0)->VariableValue(), 1.5);
             EXPECT_EQ(items->GetItem(1)->VariableCode(), 1);
             EXPECT_DOUBLE_EQ(items->GetItem(1)->VariableValue(), 2.5);
         }},
        {"cmd33 fewer variables than asked", Hart5Key, [](THART_Generic &e) { return e.RDTransVars(2, 0, 1); }, 33,
         Bytes("00 2D") + F(1.5f), cerr_OK,
         [](THART_Generic &e) {
             // The slot count follows the request, and the slot without data is there but
             // disabled. Check Enabled before reading a slot, as the count does not tell how many
             // values came.
             TDevSlotItems *items = e.SlotItemsHolder()->SlotItems();
             ASSERT_EQ(items->Count(), 2);
             EXPECT_TRUE(items->GetItem(0)->Enabled());
             EXPECT_FALSE(items->GetItem(1)->Enabled());
         }},
        {"cmd33 too short", Hart5Key, [](THART_Generic &e) { return e.RDTransVars(1, 0); }, 33, Bytes("00 2D 3F C0 00"),
         cerr_SLAVEERROR, [](THART_Generic &e) { EXPECT_EQ(e.SlotItemsHolder()->SlotItems()->Count(), 0); }},
        {"cmd48 30 bytes keep 25", Hart7Key, [](THART_Generic &e) { return e.RdAllAdditionalTransmitteStatus(); }, 48,
         status30, cerr_OK,
         [](THART_Generic &e) {
             // The holder has room for 25 bytes. The last five of the 30 are dropped without an
             // error, and index 24 holds 0x19, the 25th byte.
             TBaseStatusAndErrorHolder *h = e.AdditionalTransmitterStatusAndError();
             EXPECT_EQ(h->UsedByteNum(), 25);
             EXPECT_EQ(h->GetByteValue(0), 0x01);
             EXPECT_EQ(h->GetByteValue(24), 0x19);
             EXPECT_TRUE(h->UsedOn());
             EXPECT_TRUE(h->Valid());
         }},
        {"cmd48 25 bytes", Hart7Key, [](THART_Generic &e) { return e.RdAllAdditionalTransmitteStatus(); }, 48,
         status30.left(25), cerr_OK,
         [](THART_Generic &e) {
             // Exactly full: the last byte is stored and nothing is cut off.
             EXPECT_EQ(e.AdditionalTransmitterStatusAndError()->UsedByteNum(), 25);
             EXPECT_EQ(e.AdditionalTransmitterStatusAndError()->GetByteValue(24), 0x19);
         }},
        {"cmd48 no bytes", Hart7Key,
         [](THART_Generic &e) {
             // Leaves one used byte in the holder, as an earlier reply would.
             e.AdditionalTransmitterStatusAndError()->SetValueAndIncUsedByteNum(0, 0x55);
             return e.RdAllAdditionalTransmitteStatus();
         },
         48, QByteArray(), cerr_OK,
         [](THART_Generic &e) {
             // An empty reply is a valid answer. It resets the count and the old 0x55, yet UsedOn
             // is true because the status was read.
             TBaseStatusAndErrorHolder *h = e.AdditionalTransmitterStatusAndError();
             EXPECT_EQ(h->UsedByteNum(), 0);
             EXPECT_EQ(h->GetByteValue(0), 0);
             EXPECT_TRUE(h->UsedOn());
         }},
    };
    for (const TParseCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = EngineFor(c.Key);
        // Gives the message a known empty value, which the refused command 12 case compares with.
        e->SetMessage(QString());
        ASSERT_TRUE(c.Build(*e));
        EXPECT_EQ(ReplyLong(*e, c.Command, c.Data), c.Expected);
        c.Check(*e);
    }
}

TEST(HARTGeneric, TextsReadAfterCommand0MarkTheIdentificationReads)
{
    auto e = NewEngine();
    ASSERT_TRUE(e->RdUniqueID(0));
    ASSERT_EQ(e->Process(ShortReply(0, 0, Hart5Ident)), cerr_OK);
    ASSERT_TRUE(e->RdTagDescDate());
    ASSERT_EQ(ReplyLong(*e, 13, Packed("TAG", 8) + Packed("DESC", 16) + Bytes("01 01 64")), cerr_OK);
    // Each text read sets its own flag, so detection can tell which of the two is missing.
    EXPECT_TRUE(e->FReadCmd000TagDateRdSuccessfull);
    EXPECT_FALSE(e->FReadCmd000MsgRdSuccessfull);
    ASSERT_TRUE(e->RdMessage());
    ASSERT_EQ(ReplyLong(*e, 12, Packed("MSG", 32)), cerr_OK);
    EXPECT_TRUE(e->FReadCmd000MsgRdSuccessfull);

    // Without a command 0 first, the reads do not count as part of an identification.
    auto other = EngineFor(Hart5Key);
    // This engine got its long address from a key, so the request can be sent although no command
    // 0 was exchanged.
    ASSERT_TRUE(other->RdMessage());
    ASSERT_EQ(ReplyLong(*other, 12, Packed("MSG", 32)), cerr_OK);
    EXPECT_FALSE(other->FReadCmd000MsgRdSuccessfull);
}

// --- batches ---

TEST(HARTGeneric, IdentAndStatusBatchesDependOnTheRevision)
{
    auto h5 = EngineFor(Hart5Key);
    h5->PrepareIdentBatch();
    ASSERT_EQ(h5->BatchList().size(), 3u);
    std::vector<int> cmds;
    // The items hold functions, not finished frames. Calling QueryFnc builds the request, and
    // FCmdTransmitted then tells which command it was.
    for (const TBatchListItem &item : h5->BatchList()) {
        ASSERT_TRUE(item.IsRequestItem());
        ASSERT_TRUE(item.QueryFnc());
        cmds.push_back(h5->FCmdTransmitted);
    }
    EXPECT_EQ(cmds, (std::vector<int>{13, 12, 1}));
    h5->PrepareGetDeviceStatusBatch();
    // Preparing a batch drops the former one, so the three identification items are gone even
    // though nothing is added for HART 5.
    EXPECT_TRUE(h5->IsBatchListEmpty());

    auto h7 = EngineFor(Hart7Key);
    h7->PrepareIdentBatch();
    ASSERT_EQ(h7->BatchList().size(), 4u);
    ASSERT_TRUE(h7->BatchList().back().QueryFnc());
    // The fourth item, present for HART 7 alone, reads the long tag.
    EXPECT_EQ(h7->FCmdTransmitted, 20);
    h7->PrepareGetDeviceStatusBatch();
    ASSERT_EQ(h7->BatchList().size(), 1u);
    ASSERT_TRUE(h7->BatchList()[0].QueryFnc());
    EXPECT_EQ(h7->GetOutgoingFrame(), Request("82 A2 B4 00 AB CD 30 00"));
}

TEST(HARTGeneric, MeasBatchItemsRefuseWithoutADeviceId)
{
    TDevice key = Hart5Key;
    key.DevID = 0;
    auto e = EngineFor(key);
    e->PrepareMeasBatch();
    // The batch is prepared in full without a device id; the refusal comes later, when an item
    // builds its request.
    ASSERT_EQ(e->BatchList().size(), 3u);
    for (const TBatchListItem &item : e->BatchList()) {
        EXPECT_FALSE(item.QueryFnc());
    }
    // The list is not prepared again: its items look at the engine's state when they are called,
    // so the same three now succeed.
    e->SetDevIDIsPossibleZeroModeOn(true);
    std::vector<int> cmds;
    for (const TBatchListItem &item : e->BatchList()) {
        EXPECT_TRUE(item.QueryFnc());
        cmds.push_back(e->FCmdTransmitted);
    }
    EXPECT_EQ(cmds, (std::vector<int>{1, 2, 3}));
}

TEST(HARTGeneric, ClearBatchListAlsoClearsTheAbortBlock)
{
    auto e = EngineFor(Hart5Key);
    e->PrepareMeasBatch();
    // Set by hand to stand for a batch that must not be interrupted. If clearing left it on, the
    // next batch would inherit the block.
    e->FDisableAbortBatchListProcess = true;
    e->ClearBatchList();
    EXPECT_TRUE(e->IsBatchListEmpty());
    EXPECT_FALSE(e->FDisableAbortBatchListProcess);
    e->PrepareStartInfoBatch();
    EXPECT_TRUE(e->IsBatchListEmpty());
    e->PrepareMeasBatch();
    // This batch has no items in the generic engine, but preparing it still removes the
    // measurement batch put there just before.
    e->PrepareRecordingCMDBatch(0, 0);
    EXPECT_TRUE(e->IsBatchListEmpty());
}

TEST(HARTGeneric, IdentificationBatchStepsOverOnePollingAddress)
{
    auto e = NewEngine();
    // The three addresses 2 to 4 share one set of six items: a control step, command 0, a second
    // control step, commands 13 and 12, and the separator. The address is engine state, not part
    // of the items.
    e->PrepareReadCmd000AndDevIDInfos(2, 4);
    const TBatchList &list = e->BatchList();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_TRUE(list[0].IsControlItem());
    EXPECT_TRUE(list[1].IsRequestItem());
    EXPECT_TRUE(list[2].IsControlItem());
    EXPECT_TRUE(list[3].IsRequestItem());
    EXPECT_TRUE(list[4].IsRequestItem());
    EXPECT_TRUE(list[5].IsSeparatorItem());

    // This call has a side effect: it selects the address for the request that follows. The items
    // must therefore be called in list order.
    EXPECT_EQ(list[0].ControlAndAnswerFnc(), hartbatch::bcNext);
    EXPECT_EQ(e->FReadCmd000Batch_AktIndex, 2);
    EXPECT_TRUE(list[1].QueryFnc());
    // 82 is the master bit 80 plus polling address 2.
    EXPECT_EQ(e->GetOutgoingFrame(), Request("02 82 00 00"));
    // Before command 0 succeeded the texts are jumped over.
    EXPECT_EQ(list[2].ControlAndAnswerFnc(), hartbatch::bcJumpPastSeparator);
    ASSERT_EQ(e->Process(ShortReply(2, 0, Hart5Ident)), cerr_OK);
    // The same item gives another answer now, as it looks at the success flag each time it is
    // called.
    EXPECT_EQ(list[2].ControlAndAnswerFnc(), hartbatch::bcNext);
    // The switch is read when the step runs, so it also affects a batch that is already prepared.
    e->FEnabledReadDevIDInfosAtDetect = false;
    EXPECT_EQ(list[2].ControlAndAnswerFnc(), hartbatch::bcJumpPastSeparator);
    EXPECT_EQ(list[5].SeparatorCFnc(), 4);

    // An empty address range ends at once.
    e->PrepareReadCmd000AndDevIDInfos(5, 3);
    // First address 5 lies beyond last address 3, so the first control step leaves before any
    // request is built.
    EXPECT_EQ(e->BatchList()[0].ControlAndAnswerFnc(), hartbatch::bcJumpPastSeparator);
}

TEST(HARTGeneric, BatchStepControlSteersTheWalk)
{
    struct TCase
    {
        // The value returned by the control item at the head of the batch.
        uint8_t Control;
        // The commands expected to go out, in order.
        std::vector<uint16_t> Sent;
        // How often the separator function must be called. After a jump it is still called once.
        int SeparatorCalls;
    };
    // control, cmd 1, cmd 2, separator, cmd 3
    const TCase cases[] = {
        {hartbatch::bcEnd, {}, 0},
        {hartbatch::bcNext, {1, 2, 3}, 1},
        {hartbatch::bcSkipNext, {2, 3}, 1},
        {hartbatch::bcJumpPastSeparator, {3}, 1},
    };
    // The first step decides the rest: bcEnd sends nothing, bcNext goes on to command 1,
    // bcSkipNext leaves out command 1, and bcJumpPastSeparator leaves out 1 and 2 and resumes with
    // 3.
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Control));
        auto e = EngineFor(Hart5Key);
        int separatorCalls = 0;
        // The argument's position gives an item its role: the first is the request, the third the
        // control step, the fourth the separator. Empty functions mark the roles not used.
        e->AddBatchItem({}, {}, [&] { return c.Control; });
        e->AddBatchItem([&] { return e->RdPrimaryVariable(); });
        e->AddBatchItem([&] { return e->RdCurrentPercentOfRange(); });
        e->AddBatchItem({}, {}, {}, [&] { ++separatorCalls; return e->CommandSeparatorForBatch(); });
        e->AddBatchItem([&] { return e->RdCurrAndFourDVar(); });
        // The exchange is faked as successful, so nothing but the control value can change the
        // course of the walk.
        const TWalkResult r = WalkBatch(*e, [](THART_Generic &) { return cerr_OK; });
        EXPECT_EQ(r.Sent, c.Sent);
        EXPECT_EQ(separatorCalls, c.SeparatorCalls);
    }
}

TEST(HARTGeneric, JumpWithoutSeparatorGoesOnAndEndSeparatorEndsTheBatch)
{
    auto e = EngineFor(Hart5Key);
    e->AddBatchItem({}, {}, [] { return hartbatch::bcJumpPastSeparator; });
    e->AddBatchItem([&] { return e->RdPrimaryVariable(); });
    // With no separator to jump to, the walk simply goes on with the next item and command 1 is
    // sent.
    EXPECT_EQ(WalkBatch(*e, [](THART_Generic &) { return cerr_OK; }).Sent, std::vector<uint16_t>{1});

    // AddBatchItem appends, so the first batch has to be removed before the second is built.
    e->ClearBatchList();
    e->AddBatchItem({}, {}, [] { return hartbatch::bcJumpPastSeparator; });
    e->AddBatchItem([&] { return e->RdPrimaryVariable(); });
    e->AddBatchItem({}, {}, {}, [&] { return e->CommandSeparatorForBatch(); });
    // Here the separator is the last item. The jump passes command 1 and nothing follows, so the
    // batch is over.
    EXPECT_TRUE(WalkBatch(*e, [](THART_Generic &) { return cerr_OK; }).Sent.empty());
}

// --- identity ---

TEST(HARTGeneric, SetDeviceIDDataBuildsTheLongAddressByRevision)
{
    auto e = NewEngine();
    e->SetDeviceIDData(TDevice{true, 3, 0x010203, 0x97, 0x1A2B, 1, 7});
    // For revision 7 the address is the two type bytes 1A 2B and the three id bytes; the
    // manufacturer 0x97 is not in it.
    EXPECT_EQ(e->FLaddress.Bytes, (std::array<uint8_t, 5>{0x1A, 0x2B, 0x01, 0x02, 0x03}));
    EXPECT_NE(qobject_cast<TAdditionalDevStatusAndErrorHV7 *>(e->AdditionalTransmitterStatusAndError()), nullptr);
    EXPECT_EQ(e->DeviceIdentData()->ShortAddress(), 3);

    e->SetDeviceIDData(TDevice{true, 2, 0x010203, 0x97, 0x10, 1, 5});
    // For revision 5 the first two bytes are manufacturer and type. The same engine has changed
    // from revision 7, so nothing of the old address may remain.
    EXPECT_EQ(e->FLaddress.Bytes, (std::array<uint8_t, 5>{0x97, 0x10, 0x01, 0x02, 0x03}));
    // The status holder is exchanged on the way back to HART 5 as well, so a pointer to the former
    // holder must not be kept.
    EXPECT_NE(qobject_cast<TAdditionalTransmitterStatusAndError *>(e->AdditionalTransmitterStatusAndError()), nullptr);
    EXPECT_EQ(e->DeviceIdentData()->FactoryName(), GetLabelingFactoryStrByID(0x97, 0x10));
    EXPECT_EQ(e->DeviceIdentData()->TypeName(), GetLabelingDevTypeStrByID(0x10, 0x97));
    // The id is put together again from the last three address bytes.
    EXPECT_EQ(e->GetLongAddressDevID(), 0x010203u);

    const TDevice key = e->GetDeviceIDData();
    EXPECT_EQ(key.Saddress, 2);
    EXPECT_EQ(key.DevFactID, 0x97);
    EXPECT_EQ(key.DevTypeID, 0x10);
    EXPECT_EQ(key.DevHARTType, 5);
}

TEST(HARTGeneric, CopyUniqueIDDataFromOtherKeepsOwnLimitsAndAddress)
{
    auto detector = NewEngine();
    ASSERT_TRUE(detector->RdUniqueID(1));
    ASSERT_EQ(detector->Process(ShortReply(1, 0, Hart7Ident)), cerr_OK);

    auto device = NewEngine();
    // A null source is refused with false, so callers need no check of their own.
    EXPECT_FALSE(device->CopyUniqueIDDataFromOther(nullptr));
    // This setting belongs to the device and not to what was detected, so the copy below must
    // leave it alone.
    device->DeviceIdentData()->SetDevSerialNumberEQDevID(false);
    // The key comes first, as in detection; the copy then supplies the distributor, the revision
    // levels and the variable count.
    device->SetDeviceIDData(detector->GetDeviceIDData());
    ASSERT_TRUE(device->CopyUniqueIDDataFromOther(detector.get()));
    EXPECT_EQ(device->DeviceIdentData()->FactoryID(), 113);
    EXPECT_EQ(device->DeviceIdentData()->PrivateLabelDistributorCode(), 113);
    EXPECT_FALSE(device->DeviceIdentData()->DevSerialNumberEQDevID());
    EXPECT_EQ(device->FDevMaxVariablesNum, 4);
    // Byte 6 of Hart7Ident, the software revision; byte 5 is the device revision 03.
    EXPECT_EQ(device->FDevSWRevisionLevel, 4);
    EXPECT_EQ(device->FDevNeedMinPreamblesNum, 5);
    // The copy must not damage the address already built from the key.
    EXPECT_EQ(device->FLaddress, THART_Laddress::FromV7(0xE2B4, 0x00ABCD));
    EXPECT_NE(qobject_cast<TAdditionalDevStatusAndErrorHV7 *>(device->AdditionalTransmitterStatusAndError()), nullptr);
}

// --- counters and names ---

TEST(HARTGeneric, CountersCarryAndNotify)
{
    auto e = NewEngine();
    int notified = 0;
    e->SetOnStatisticCounterChanged([&](QObject *sender) {
        EXPECT_EQ(sender, e.get());
        ++notified;
    });
    // One below the 32-bit limit, so the next increment shows that the count carries into the
    // upper half and does not wrap to 0. Setting it on the holder sends no notification.
    e->DevComStatDataHolder()->SetTxCount(0xFFFFFFFFull);
    e->IncTxCount();
    EXPECT_EQ(e->GetTxCount(), 0x100000000ull);
    e->IncRxCount();
    e->IncLostRxCount();
    e->AddLostRxCount(4);
    e->IncWrongCRCErrorRxCount();
    e->AddWrongCRCErrorRxCount(2);
    e->IncDevBusyCount(3);
    EXPECT_EQ(e->RxCount(), 1u);
    EXPECT_EQ(e->LostRxCount(), 5u);
    EXPECT_EQ(e->WrongCRCErrorRxCount(), 3u);
    EXPECT_EQ(e->BusyDevCount(), 3u);
    // Seven calls changed a counter, and each notified once. Adding several at a time, such as 4
    // lost replies, counts as one change.
    EXPECT_EQ(notified, 7);

    e->ClearLostRxCountAndWroncCRCErrorRxCount();
    // The busy counter is cleared along with the two in the method's name, while the receive count
    // stays.
    EXPECT_EQ(e->LostRxCount() + e->WrongCRCErrorRxCount() + e->BusyDevCount(), 0u);
    EXPECT_EQ(e->RxCount(), 1u);
    e->ClearTxRxCounter();
    EXPECT_EQ(e->TxCount() + e->RxCount(), 0u);
    e->IncLostRxCount();
    e->ClearAllCountersValues();
    EXPECT_EQ(e->LostRxCount(), 0u);
    // Four more since the last check: three clearing calls and one increment. A clearing call
    // notifies once, however many counters it resets.
    EXPECT_EQ(notified, 11);
}

TEST(HARTGeneric, CommandNames)
{
    auto e = EngineFor(Hart5Key);
    EXPECT_EQ(e->GetCommandNameStr(0), QStringLiteral("Read Uniqued ID"));
    EXPECT_EQ(e->GetCommandNameStr(13), QStringLiteral("Read TAG, Descriptor and Date"));
    EXPECT_EQ(e->GetCommandNameStr(46), QStringLiteral("Trim DAC span (mA)}"));
    // A command without an entry gives an empty text and no error, even when the engine can send
    // it, as with command 2.
    EXPECT_EQ(e->GetCommandNameStr(2), QString());
    EXPECT_EQ(e->GetCommandNameStr(99), QString());
    ASSERT_TRUE(e->RdPrimaryVariable());
    // The name belongs to the request last built; no reply is needed for it.
    EXPECT_EQ(e->GetLastTransmittedCommandNameStr(), QStringLiteral("Read primary variable"));
    EXPECT_EQ(e->GetDim(45), QStringLiteral("m"));
}

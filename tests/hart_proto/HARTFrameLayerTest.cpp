/*
 * Checks the master side of the HART frame layer in both directions. A request passes through a
 * Begin call, the Put writers and an End call, and is then compared byte for byte as
 * GetOutgoingFrame returns it. A reply is written as hex text, given its checksum by a local
 * helper and passed to AcceptReply, after which the tests read the error, status and address
 * fields left in the layer. Tests that use AcceptReply build a request first, because a reply is
 * judged against the command and address just sent. Table cases that need a layer create a fresh
 * one, so no state carries over.
 */
#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"
#include "HARTFrameLayer.h"
#include "HartTestUtil.h"

#include <gtest/gtest.h>

using namespace harttest;

namespace {

// A primary master sends this address as A6 8A 12 34 56: the master bit 0x80 is added to 0x26, and
// the three device id bytes go out high byte first.
const THART_Laddress Addr = THART_Laddress::FromV5(0x26, 0x8A, 0x123456);

// A frame layer with identification data, counting the frames it finished.
struct TFrames : THART_FrameLayer
{
    // The base class is constructed before this member, so its constructor receives the address of
    // an object that does not exist yet. InitFrameState runs in the constructor body, by which
    // time Ident is ready to be read.
    TDeviceIdentData Ident;
    // Goes up by one for a frame that was completed and stays put for a refused one, so the tests
    // can tell an announced frame from a dropped one.
    int Assembled = 0;
    TFrames() : THART_FrameLayer(&Ident) { InitFrameState(); }
    void DoOutgoingFrameAssembled() override { ++Assembled; }
};

} // namespace

// The last byte of each expected frame is the XOR of everything from the delimiter on, without the
// preambles. For the first case that is 02 ^ 80 ^ 00 ^ 00 = 82.
TEST(HARTFrameLayer, RequestsAreBuiltByteExact)
{
    struct Case
    {
        const char *name;
        int hartRev;
        bool primary;
        std::function<void(TFrames &)> build;
        const char *expected;
    };
    // Short addresses are masked before the master bit is added: 0x45 & 0x3F = 5, sent as 85 by a
    // primary master and as 05 by a secondary one. An expanded command puts 1F in the command byte
    // and its real number in the first two data bytes, so 1024 gives 1F 02 04 00. Without
    // expansion the high byte is lost: 300 is 0x12C and goes out as 2C.
    const Case cases[] = {
        {"command 0 short to address 0", 5, true,
         [](TFrames &f) { f.BeginShortSlaveFrame(0, 0); f.EndShortSlaveFrame(); },
         "FF FF FF FF FF 02 80 00 00 82"},
        {"command 1 long", 5, true,
         [](TFrames &f) { f.BeginLongSlaveFrame(Addr, 1); f.EndLongSlaveFrame(); },
         "FF FF FF FF FF 82 A6 8A 12 34 56 01 00 DF"},
        {"secondary master, short address 5", 5, false,
         [](TFrames &f) { f.BeginShortSlaveFrame(5, 0); f.EndShortSlaveFrame(); },
         "FF FF FF FF FF 02 05 00 00 07"},
        {"short address keeps its low 6 bits", 5, true,
         [](TFrames &f) { f.BeginShortSlaveFrame(0x45, 0); f.EndShortSlaveFrame(); },
         "FF FF FF FF FF 02 85 00 00 87"},
        {"bits 6 and 7 of the long address are the master's", 5, true,
         [](TFrames &f) {
             // The first byte becomes 0x26 | 0xC0 = 0xE6, yet the frame must still carry A6.
             // Whatever the caller leaves in the top two bits is replaced by the layer's own
             // master and burst state.
             THART_Laddress a = Addr;
             a.Bytes[0] |= 0xC0;
             f.BeginLongSlaveFrame(a, 1);
             f.EndLongSlaveFrame();
         },
         "FF FF FF FF FF 82 A6 8A 12 34 56 01 00 DF"},
        {"command 35 with unit code and two floats", 5, true,
         [](TFrames &f) {
             // One unit byte and two four-byte floats make the byte count 09; 100.0f is sent as 42
             // C8 00 00.
             f.BeginLongSlaveFrame(Addr, 35);
             f.Put8bit(0x27);
             f.PutFloat(100.0f);
             f.PutFloat(0.0f);
             f.EndLongSlaveFrame();
         },
         "FF FF FF FF FF 82 A6 8A 12 34 56 23 09 27 42 C8 00 00 00 00 00 00 59"},
        {"command 1024 to a HART 7 device is expanded", 7, true,
         [](TFrames &f) { f.BeginLongSlaveFrame(THART_Laddress::FromV7(0x1F02, 1), 1024); f.EndLongSlaveFrame(); },
         "FF FF FF FF FF 82 9F 02 00 00 01 1F 02 04 00 07"},
        {"command 254 to a HART 5 device is sent as its low byte", 5, true,
         [](TFrames &f) { f.BeginLongSlaveFrame(Addr, 254); f.EndLongSlaveFrame(); },
         "FF FF FF FF FF 82 A6 8A 12 34 56 FE 00 20"},
        {"command 300 to a HART 5 device is sent as its low byte", 5, true,
         [](TFrames &f) { f.BeginLongSlaveFrame(Addr, 300); f.EndLongSlaveFrame(); },
         "FF FF FF FF FF 82 A6 8A 12 34 56 2C 00 F2"},
    };
    for (const auto &c : cases) {
        TFrames f;
        // Revision and master role have to be in place before the frame is built: the first
        // decides whether a command above 255 is expanded, the second sets bit 7 of the address
        // byte.
        f.Ident.SetDeviceHARTRev(c.hartRev);
        f.FPrimary = c.primary;
        c.build(f);
        EXPECT_EQ(hex(f.GetOutgoingFrame()), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(f.Assembled, 1) << c.name;
        EXPECT_EQ(f.FFerror, hferr_NONE) << c.name;
    }
}

// The same layer builds both frames, so the second one also shows that the expanded mode is
// switched off again and does not stick from the frame before.
TEST(HARTFrameLayer, CommandTransmittedIsTheExpandedNumberOnlyWhenExpanded)
{
    TFrames f;
    f.Ident.SetDeviceHARTRev(7);
    f.BeginLongSlaveFrame(Addr, 1024);
    f.EndLongSlaveFrame();
    EXPECT_TRUE(f.FExtendedCommandMode);
    EXPECT_EQ(f.FCmdTransmitted, 1024);

    // Revision 6 does not expand, so 1024 (0x0400) shrinks to its low byte, and 0x00 is what the
    // layer records as transmitted. A reply to such a request is therefore compared with command
    // 0.
    f.Ident.SetDeviceHARTRev(6);
    f.BeginLongSlaveFrame(Addr, 1024);
    f.EndLongSlaveFrame();
    EXPECT_FALSE(f.FExtendedCommandMode);
    EXPECT_EQ(f.FCmdTransmitted, 0x00);
}

TEST(HARTFrameLayer, ShortRequestSetsThePollingAddressWithinTheDevicesMaximum)
{
    TFrames f;
    f.BeginShortSlaveFrame(20, 0);
    EXPECT_EQ(f.Ident.ShortAddress(), 20);
    f.Ident.SetMaxPossibleDevShortAddress(15); // lowers the address to 15
    // Address 30 is above the maximum of 15, so the stored polling address has to stay at 15.
    f.BeginShortSlaveFrame(30, 0);
    EXPECT_EQ(f.Ident.ShortAddress(), 15);
}

// The preamble count is the larger of the program's setting and the device's minimum, cut off at
// 20. So 5 and 8 give 8, 5 and 30 give 20, and 0 with 0 sends no preambles at all.
TEST(HARTFrameLayer, PreamblesFollowTheProgramCountTheDeviceMinimumAndTheCap)
{
    struct Case { uint8_t count, deviceMin, expected; };
    const Case cases[] = {{5, 8, 8}, {3, 0, 3}, {5, 30, 20}, {25, 0, 20}, {8, 5, 8}, {0, 0, 0}};
    for (const auto &c : cases) {
        TFrames f;
        f.SetPreamableCount(c.count);
        f.FDevNeedMinPreamblesNum = c.deviceMin;
        f.BeginShortSlaveFrame(0, 0);
        ASSERT_TRUE(f.EndShortSlaveFrame());
        const QByteArray out = f.GetOutgoingFrame();
        // The five extra bytes are delimiter, address, command, byte count and checksum, since
        // command 0 has no data.
        EXPECT_EQ(out.size(), c.expected + 5) << int(c.count) << "/" << int(c.deviceMin);
        EXPECT_EQ(out.left(c.expected), QByteArray(c.expected, char(0xFF)));
        EXPECT_EQ(out.mid(c.expected), bytes("02 80 00 00 82"));
    }
}

TEST(HARTFrameLayer, SetPreamableCountCapsAt20)
{
    TFrames f;
    // The limit is applied when the value is stored, so code reading FPreamableCount never sees
    // the 21 that was asked for.
    f.SetPreamableCount(21);
    EXPECT_EQ(f.FPreamableCount, 20);
    f.SetPreamableCount(7);
    EXPECT_EQ(f.FPreamableCount, 7);
}

TEST(HARTFrameLayer, RequestsUpTo255BytesWithPreamblesAreBuilt)
{
    // 5 preambles + 4 header + 245 data + checksum = 255
    TFrames f;
    f.BeginShortSlaveFrame(0, 130);
    f.PutNByte(QByteArray(245, 'x'));
    ASSERT_TRUE(f.EndShortSlaveFrame());
    const QByteArray out = f.GetOutgoingFrame();
    EXPECT_EQ(out.size(), 255);
    // Five preambles, delimiter, address and command come first, which puts the byte count at
    // index 8. The cast matters because 245 would read as negative where char is signed.
    EXPECT_EQ(uint8_t(out[8]), 245); // byte count
}

TEST(HARTFrameLayer, RequestThatWouldNotFitIsRefusedAndLeavesNoStaleFrame)
{
    // The limit is 255 bytes with preambles, so 246 data bytes make 5 + 4 + 246 + 1 = 256, one too
    // many. The third case goes over through many small writes, the last one by needing 8 + 4 +
    // 245 + 1 = 258.
    const std::function<void(TFrames &)> overflows[] = {
        [](TFrames &f) { f.PutNByte(QByteArray(246, 'x')); },
        [](TFrames &f) { f.PutNByte(QByteArray(300, 'x')); },
        [](TFrames &f) {
            for (int i = 0; i < 62; ++i)
                f.Put32bit(0x01020304); // 248 bytes
        },
        [](TFrames &f) {
            f.PutNByte(QByteArray(245, 'x'));
            // Changed after Begin and after the data was written, so the preambles have to be
            // counted when the frame is ended; a size check made only in the writers would miss
            // this case.
            f.FDevNeedMinPreamblesNum = 8; // the device's preambles no longer fit
        },
    };
    int i = 0;
    for (const auto &overflow : overflows) {
        TFrames f;
        f.BeginShortSlaveFrame(0, 0); // a good frame first
        ASSERT_TRUE(f.EndShortSlaveFrame());
        f.BeginShortSlaveFrame(0, 130);
        overflow(f);
        EXPECT_FALSE(f.EndShortSlaveFrame()) << i;
        // The good frame built earlier must be gone as well. Otherwise a caller that ignores the
        // false result would send the previous request again.
        EXPECT_TRUE(f.GetOutgoingFrame().isEmpty()) << i;
        EXPECT_EQ(f.FFerror, hferr_LEN) << i;
        EXPECT_EQ(f.Assembled, 1) << i; // only the good frame was announced
        ++i;
    }
}

TEST(HARTFrameLayer, EndWithoutBeginBuildsNothing)
{
    TFrames f;
    EXPECT_FALSE(f.EndLongSlaveFrame());
    EXPECT_TRUE(f.GetOutgoingFrame().isEmpty());
    EXPECT_EQ(f.Assembled, 0);
}

// Each writer returns the position behind what it wrote. A long header takes 8 bytes (delimiter,
// five address bytes, command, byte count), so the first Put8bit returns 9. Preambles are not in
// the buffer at this point.
TEST(HARTFrameLayer, WritersAppendBigEndian)
{
    TFrames f;
    f.BeginLongSlaveFrame(Addr, 130);
    EXPECT_EQ(f.Put8bit(0xAB), 9);
    EXPECT_EQ(f.Put16bit(0x1234), 11);
    EXPECT_EQ(f.PutSmallInt(-2), 13);
    // Only the low three bytes are written; the leading FF is dropped and AB CD EF remains.
    EXPECT_EQ(f.Put24bit(0xFFABCDEF), 16);
    EXPECT_EQ(f.Put32bit(0x89ABCDEF), 20);
    EXPECT_EQ(f.PutFloat(1.0f), 24);
    EXPECT_EQ(f.PutU64bit(0x0102030405060708ull), 32);
    // Binary coded decimal puts two decimal digits in each byte, so 907 becomes 09 07 and not its
    // binary form 03 8B.
    EXPECT_EQ(f.Put16bitBCD(907), 34);
    // Starts behind the 8 header bytes and takes 34 - 8 = 26, exactly what the writers added.
    const QByteArray data(reinterpret_cast<const char *>(f.FOutgoingFrame.data()) + 8, 26);
    EXPECT_EQ(hex(data), QStringLiteral("AB 12 34 FF FE AB CD EF 89 AB CD EF 3F 80 00 00 01 02 03 04 05 06 07 08 09 07"));
}

// --- reply analysis ---

namespace {
// The byte count 07 covers the response code, the device status, the unit byte and a four-byte
// float. The checksum is left out because reply() adds it.
const char *ShortReply1 = "06 80 01 07 00 00 27 42 C8 00 00"; // command 1: mA, 100.0
const char *LongReply1 = "86 A6 8A 12 34 56 01 07 00 00 27 42 C8 00 00";

// The checksum is computed over the frame text alone, so preambles and garbage can be varied in
// front of it without making it wrong.
QByteArray reply(const char *preambleAndGarbage, const char *frame)
{
    return bytes(preambleAndGarbage) + withChecksum(frame);
}
} // namespace

// At least two FF bytes must stand directly before the delimiter, and bytes ahead of them are
// skipped. Address checks ignore the master and burst bits: C0 & 0x3F is 0 and matches polling
// address 0, while 81 is address 1 and fails.
TEST(HARTFrameLayer, ReplyAnalysisTellsEachFrameError)
{
    struct Case
    {
        const char *name;
        QByteArray reply;
        bool longRequest;
        THART_FRAMERROR expected;
    };
    QByteArray badCrc = reply("FF FF", ShortReply1);
    // Flipping one bit of the last byte leaves length, address and command valid, so the checksum
    // is the one thing that can fail.
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 0x01);
    // Replacing the delimiter with 01 also spoils the checksum, yet hferr_NOFRAME is expected, so
    // the delimiter is judged first. The expanded reply has byte count 3 but needs at least 4:
    // response code, status and two command bytes.
    const Case cases[] = {
        {"well-formed short reply", reply("FF FF FF", ShortReply1), false, hferr_NONE},
        {"well-formed long reply", reply("FF FF", LongReply1), true, hferr_NONE},
        {"garbage before FF FF is discarded", reply("12 FF 34 FF FF", ShortReply1), false, hferr_NONE},
        {"bytes after the checksum are allowed", reply("FF FF", ShortReply1) + bytes("00 11"), false, hferr_NONE},
        {"empty reply", QByteArray(), false, hferr_NOFRAME},
        {"one byte", bytes("FF"), false, hferr_SYNCH},
        {"three bytes", bytes("FF FF 06"), false, hferr_SYNCH},
        {"single FF before the delimiter", reply("00 FF", ShortReply1), false, hferr_SYNCH},
        {"only preambles", bytes("FF FF FF FF FF"), false, hferr_SYNCH},
        {"short reply from another polling address", reply("FF FF", "06 81 01 07 00 00 27 42 C8 00 00"), false,
         hferr_SADDR},
        {"burst bit is not part of the short address", reply("FF FF", "06 C0 01 07 00 00 27 42 C8 00 00"), false,
         hferr_NONE},
        {"long reply from another device id", reply("FF FF", "86 A6 8A 12 34 57 01 07 00 00 27 42 C8 00 00"), true,
         hferr_LADDR},
        {"long reply from another manufacturer bit", reply("FF FF", "86 A7 8A 12 34 56 01 07 00 00 27 42 C8 00 00"),
         true, hferr_LADDR},
        {"bits 6 and 7 are not part of the long address",
         reply("FF FF", "86 66 8A 12 34 56 01 07 00 00 27 42 C8 00 00"), true, hferr_NONE},
        {"bad checksum", badCrc, false, hferr_CRC},
        {"truncated reply", reply("FF FF", ShortReply1).chopped(3), false, hferr_LEN},
        {"truncated long reply", reply("FF FF", LongReply1).chopped(1), true, hferr_LEN},
        {"shorter than a short header", bytes("FF FF 06 80"), false, hferr_LEN},
        {"shorter than a long header", bytes("FF FF 86 A6 8A 12 34 56 01"), true, hferr_LEN},
        {"reply without response code and status", reply("FF FF", "06 80 01 01 00"), false, hferr_LEN},
        {"our own request echoed", reply("FF FF", "02 80 01 00"), false, hferr_NOFRAME},
        {"burst frame delimiter", reply("FF FF", ShortReply1).replace(2, 1, "\x01"), false, hferr_NOFRAME},
        {"expanded reply without its command number", reply("FF FF", "86 A6 8A 12 34 56 1F 03 00 00 04"), true,
         hferr_LEN},
    };
    for (const auto &c : cases) {
        TFrames f;
        if (c.longRequest) {
            // Set along with the request so that the address the layer holds agrees with the one
            // requested when the reply's address is checked.
            f.FLaddress = Addr;
            f.BeginLongSlaveFrame(Addr, 1);
            f.EndLongSlaveFrame();
        } else {
            f.BeginShortSlaveFrame(0, 1);
            f.EndShortSlaveFrame();
        }
        const TComError result = f.AcceptReply(c.reply);
        EXPECT_EQ(f.FFerror, c.expected) << c.name << ": " << f.GetLastFrameErrorStr().toStdString();
        // The return value says only that the reply was refused; the exact reason is in FFerror.
        EXPECT_EQ(result, c.expected == hferr_NONE ? cerr_OK : cerr_FRAMEERROR) << c.name;
        EXPECT_EQ(f.ComError, result) << c.name;
    }
}

// The counter is not the number of data bytes. For a short reply it counts from the delimiter, 4 +
// 7 + 1 = 12; for a long one it leaves out the 8 header bytes, 7 + 1 = 8. Trailing bytes are
// counted in both. The measured data is five bytes in every case.
TEST(HARTFrameLayer, AcceptedReplyStartsWithResponseCodeAndKeepsTheLengthCounter)
{
    struct Case
    {
        const char *name;
        QByteArray reply;
        bool longFrame;
        uint16_t counter;
    };
    const Case cases[] = {
        {"short: byte count + 5", reply("FF FF", ShortReply1), false, 12},
        {"short with two trailing bytes", reply("FF FF", ShortReply1) + bytes("AA BB"), false, 14},
        {"long: byte count + 1", reply("FF FF FF", LongReply1), true, 8},
        {"long with a trailing byte", reply("FF FF", LongReply1) + bytes("AA"), true, 9},
    };
    for (const auto &c : cases) {
        TFrames f;
        f.FLaddress = Addr;
        if (c.longFrame)
            f.BeginLongSlaveFrame(Addr, 1), f.EndLongSlaveFrame();
        else
            f.BeginShortSlaveFrame(0, 1), f.EndShortSlaveFrame();
        ASSERT_EQ(f.AcceptReply(c.reply), cerr_OK) << c.name;
        uint16_t count = 0;
        const uint8_t *p = f.GetInboundFrame(count);
        EXPECT_EQ(count, c.counter) << c.name;
        // FInboundFrame starts with the response code, whereas GetInboundFrame returns a pointer
        // past response code and status, to the unit byte 0x27.
        EXPECT_EQ(f.FInboundFrame[0], 0x00) << c.name;
        EXPECT_EQ(p[0], 0x27) << c.name;
        EXPECT_EQ(SwapFloat(p + 1), 100.0f) << c.name;
        EXPECT_EQ(f.FCmdReceived, 1) << c.name;
        EXPECT_EQ(f.FByteCountReceived, 7) << c.name;
        EXPECT_EQ(f.FLongFrameReceived, c.longFrame) << c.name;
        EXPECT_EQ(f.FHARTErrorStr, QStringLiteral("OK!")) << c.name;
    }
}

// The two command bytes 04 00 are taken out of the buffer, so data begins at index 2 just as in an
// ordinary reply. The counter shrinks with them: 7 + 1 - 2 = 6.
TEST(HARTFrameLayer, ExpandedReplyCarriesTheCommandNumber)
{
    TFrames f;
    f.Ident.SetDeviceHARTRev(7);
    f.FLaddress = Addr;
    f.BeginLongSlaveFrame(Addr, 1024);
    f.EndLongSlaveFrame();
    ASSERT_EQ(f.AcceptReply(reply("FF FF", "86 A6 8A 12 34 56 1F 07 00 40 04 00 AA BB CC")), cerr_OK);
    EXPECT_EQ(f.FCmdReceived, 1024);
    EXPECT_EQ(f.FInboundIndex, 6); // byte count - 1
    EXPECT_EQ(f.FHART_ErrorStatus.Status, 0x40);
    // response code, status, data, checksum; nothing behind them
    EXPECT_EQ(hex(QByteArray(reinterpret_cast<const char *>(f.FInboundFrame.data()), 8)),
              QStringLiteral("00 40 AA BB CC 5B 00 00"));
}

TEST(HARTFrameLayer, TruncatedReplyIsNeverCompletedFromAnEarlierReply)
{
    TFrames f;
    f.BeginShortSlaveFrame(0, 1);
    f.EndShortSlaveFrame();
    const QByteArray full = reply("FF FF", ShortReply1);
    ASSERT_EQ(f.AcceptReply(full), cerr_OK);
    // The same reply again, cut short: what is missing must not come from the buffer.
    f.SetInboundFrame(data(full), int(full.size()));
    // Two bytes fewer means that the checksum and the last data byte are missing. The longer copy
    // stored just before would supply both if its tail were still readable.
    f.SetInboundFrame(data(full), int(full.size()) - 2);
    EXPECT_EQ(f.FrameAnalize(0, f.FLaddress), hferr_LEN);
    EXPECT_EQ(f.AcceptReply(full.chopped(2)), cerr_FRAMEERROR);
    EXPECT_EQ(f.GetLastFrameErrorStr(), QStringLiteral("LENGTH"));
}

TEST(HARTFrameLayer, ShortReplyShorterThanItsHeaderLeavesASaneCounter)
{
    TFrames f;
    f.SetInboundFrame(data(bytes("FF FF 06 80")), 4);
    EXPECT_EQ(f.FrameAnalize(0, f.FLaddress), hferr_LEN);
    // Only 06 80 follow the two FF bytes, so the counter is 2 although a short header needs four
    // bytes.
    EXPECT_EQ(f.FInboundIndex, 2);
}

// With bit 7 clear the first reply byte goes to ResponsesCMD; with it set, as in 0x82, it goes to
// Com_Error and ResponsesCMD stays 0. A nonzero device status, 0x10 in the first case, does not
// refuse a reply.
TEST(HARTFrameLayer, ResponseCodesDecideAcceptance)
{
    struct Case
    {
        const char *frame;
        TComError result;
        const char *text;
        uint8_t responsesCmd, comError, status;
    };
    const Case cases[] = {
        {"06 80 01 03 00 10 AA", cerr_OK, "OK!", 0, 0, 0x10},
        {"06 80 01 02 10 00", cerr_FRAMEERROR, "ACCESS RESTRICTED!", 16, 0, 0},
        {"06 80 01 02 20 00", cerr_FRAMEERROR, "DEVICE BUSY!", 32, 0, 0},
        {"06 80 01 02 82 00", cerr_FRAMEERROR, "Communication error!", 0, 0x82, 0},
        {"06 80 01 02 01 00", cerr_FRAMEERROR, "Response Err.Code: 1", 1, 0, 0},
        {"06 80 01 02 08 00", cerr_FRAMEERROR, "Response Err.Code: 8", 8, 0, 0}, // warnings are refused too
    };
    for (const auto &c : cases) {
        TFrames f;
        f.BeginShortSlaveFrame(0, 1);
        f.EndShortSlaveFrame();
        EXPECT_EQ(f.AcceptReply(reply("FF FF", c.frame)), c.result) << c.frame;
        // These frames are well formed, so FFerror stays hferr_NONE even when the result is
        // cerr_FRAMEERROR. Callers have to look at the response code to learn why.
        EXPECT_EQ(f.FFerror, hferr_NONE) << c.frame;
        EXPECT_EQ(f.FHARTErrorStr, QString::fromLatin1(c.text)) << c.frame;
        EXPECT_EQ(f.FHART_ErrorStatus.ResponsesCMD, c.responsesCmd) << c.frame;
        EXPECT_EQ(f.FHART_ErrorStatus.Com_Error, c.comError) << c.frame;
        EXPECT_EQ(f.FHART_ErrorStatus.Status, c.status) << c.frame;
    }
}

// The reply is intact and comes from the right address, but it answers command 1 while command 2
// was sent.
TEST(HARTFrameLayer, ReplyToAnotherCommandIsACommandError)
{
    TFrames f;
    f.BeginShortSlaveFrame(0, 2);
    f.EndShortSlaveFrame();
    EXPECT_EQ(f.AcceptReply(reply("FF FF", ShortReply1)), cerr_FRAMEERROR);
    EXPECT_EQ(f.FFerror, hferr_CMD);
    EXPECT_EQ(f.GetLastFrameErrorStr(), QStringLiteral("CMD"));
}

TEST(HARTFrameLayer, ReplyAddressBitsSetMasterAndBurstState)
{
    TFrames f;
    f.BeginShortSlaveFrame(0, 1);
    f.EndShortSlaveFrame();
    // Address byte 0x40 has bit 7 clear and bit 6 set, hence secondary master and burst mode.
    // FPrimary is the same field that chooses the master bit of requests.
    ASSERT_EQ(f.AcceptReply(reply("FF FF", "06 40 01 07 00 00 27 42 C8 00 00")), cerr_OK);
    EXPECT_FALSE(f.FPrimary);
    EXPECT_TRUE(f.FBurstMode);
    // A reply from another address leaves them as they were.
    f.AcceptReply(reply("FF FF", "06 81 01 07 00 00 27 42 C8 00 00"));
    EXPECT_FALSE(f.FPrimary);
    EXPECT_TRUE(f.FBurstMode);
}

TEST(HARTFrameLayer, BadChecksumIsFlagged)
{
    TFrames f;
    f.BeginShortSlaveFrame(0, 1);
    f.EndShortSlaveFrame();
    QByteArray bad = reply("FF FF", ShortReply1);
    // Index 8 is the unit byte, behind two preambles, four header bytes, response code and status;
    // 0x27 becomes 0x37.
    bad[8] = char(bad[8] ^ 0x10); // a data byte
    f.AcceptReply(bad);
    EXPECT_TRUE(f.FLastFrameCRCError);
    f.AcceptReply(reply("FF FF", ShortReply1));
    EXPECT_FALSE(f.FLastFrameCRCError);
}

TEST(HARTFrameLayer, FrameErrorTexts)
{
    // Indexed by the enum value: an error added before hferr_SLAVEERROR needs its text at the same
    // position, or the loop reads past the array.
    const char *texts[] = {"OK", "NOFRAME", "CRC", "SYNCH", "SADDR", "LADDR", "CMD", "LENGTH", "DEVICE ERROR"};
    for (int i = 0; i <= hferr_SLAVEERROR; ++i) {
        EXPECT_EQ(HARTFrameErrorStr(THART_FRAMERROR(i)), QString::fromLatin1(texts[i]));
    }
}

// Codes without a text of their own are shown as a decimal number. From 0x80 on, the remaining
// bits no longer matter and one common text is used.
TEST(HARTFrameLayer, ResponseCodeTexts)
{
    const struct { uint8_t code; const char *text; } cases[] = {
        {0, "OK!"}, {2, "INVALID SELECTION!"}, {3, "PARAMETER TOO LARGE!"}, {4, "PARAMETER TOO SMALL!"},
        {5, "TOO FEW DATA!"}, {6, "DEVICE SPEC COMERR!"}, {7, "INWRITE PROTECT!"}, {16, "ACCESS RESTRICTED!"},
        {32, "DEVICE BUSY!"}, {64, "COMMAND NOT IMPLEMENTED!"}, {1, "Response Err.Code: 1"},
        {127, "Response Err.Code: 127"}, {0x80, "Communication error!"}, {0xC2, "Communication error!"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetHARTErrorMessage(c.code), QString::fromLatin1(c.text)) << int(c.code);
    }
}

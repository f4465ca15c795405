/*
 * Checks frames handled as plain values: BuildHARTFrame turns a THARTFrame into bytes, and
 * ParseHARTFrame fills one from bytes. Requests are compared with fixed byte strings, requests and
 * replies are sent through builder and parser and back, and built replies are also fed to the
 * frame layer, with the test playing the field device. The parser reports an error and, on
 * request, how many bytes it used up, which lets a reader walk through a stream frame by frame. An
 * empty result from the builder means that the frame cannot be sent.
 */
#include "DevIdentDataHolder.h"
#include "HARTFrame.h"
#include "HARTFrameLayer.h"
#include "HartTestUtil.h"

#include <gtest/gtest.h>

using namespace harttest;

// The value-level builder and parser used by peers that speak the other side of the
// line (the field-device simulator) and by anything that reads a byte stream.

namespace {
const THART_Laddress FrameAddr = THART_Laddress::FromV5(0x26, 0x8A, 0x123456);

// Fields not set here keep the defaults of THARTFrame, which the expected bytes show to be five
// preambles, primary master and polling address 0. The long address is filled in for short frames
// too, where it does not reach the wire.
THARTFrame request(bool longFrame, uint16_t cmd, QByteArray data = {})
{
    THARTFrame f;
    f.Kind = THARTFrameKind::Request;
    f.LongFrame = longFrame;
    f.Laddress = FrameAddr;
    f.Command = cmd;
    f.Data = std::move(data);
    return f;
}

// Response code and status are fields of their own, not part of Data. The builder writes them
// ahead of the data and includes them in the byte count.
THARTFrame reply(bool longFrame, uint16_t cmd, QByteArray data, uint8_t rc = 0, uint8_t status = 0)
{
    THARTFrame f = request(longFrame, cmd, std::move(data));
    f.Kind = THARTFrameKind::Reply;
    f.ResponseCode = rc;
    f.DeviceStatus = status;
    return f;
}
} // namespace

TEST(HARTFrame, LongAddressViews)
{
    // Only the low 24 bits of the device id are used, so the leading FF disappears and DeviceID
    // returns 0x123456.
    const THART_Laddress v5 = THART_Laddress::FromV5(0x26, 0x8A, 0xFF123456);
    EXPECT_EQ(hex(QByteArray(reinterpret_cast<const char *>(v5.Bytes.data()), 5)), QStringLiteral("26 8A 12 34 56"));
    EXPECT_EQ(v5.Manuf_ID(), 0x26);
    EXPECT_EQ(v5.Type_ID(), 0x8A);
    EXPECT_EQ(v5.DeviceID(), 0x123456u);
    EXPECT_EQ(v5.ExpandedDeviceTypeID(), 0x268A);
    EXPECT_EQ(THART_Laddress::FromV7(0x268A, 0x123456), v5);
}

TEST(HARTFrame, RequestsBuiltByValueMatchTheEngineFrames)
{
    struct Case { THARTFrame frame; const char *expected; };
    // Expanded is not set for command 1024: the builder works it out from the command number and
    // writes 1F 02 04 00.
    const Case cases[] = {
        {request(false, 0), "FF FF FF FF FF 02 80 00 00 82"},
        {request(true, 1), "FF FF FF FF FF 82 A6 8A 12 34 56 01 00 DF"},
        {request(true, 35, bytes("27 42 C8 00 00 00 00 00 00")),
         "FF FF FF FF FF 82 A6 8A 12 34 56 23 09 27 42 C8 00 00 00 00 00 00 59"},
        {[] { THARTFrame f = request(true, 1024); f.Laddress = THART_Laddress::FromV7(0x1F02, 1); return f; }(),
         "FF FF FF FF FF 82 9F 02 00 00 01 1F 02 04 00 07"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hex(BuildHARTFrame(c.frame)), QString::fromLatin1(c.expected));
    }
}

TEST(HARTFrame, RequestsRoundTrip)
{
    THARTFrame sent = request(true, 1024, bytes("01 02 03"));
    sent.Primary = false;
    sent.Preambles = 7;
    THARTFrame got;
    int consumed = 0;
    const QByteArray wire = BuildHARTFrame(sent);
    ASSERT_EQ(ParseHARTFrame(wire, got, &consumed), hferr_NONE);
    EXPECT_EQ(consumed, wire.size());
    EXPECT_EQ(got.Kind, THARTFrameKind::Request);
    EXPECT_TRUE(got.LongFrame);
    EXPECT_FALSE(got.Primary);
    EXPECT_EQ(got.Laddress, FrameAddr);
    EXPECT_EQ(got.Command, 1024);
    // Taken from the 1F command byte. The two bytes holding 1024 are stripped, so Data has just
    // the three bytes that were sent.
    EXPECT_TRUE(got.Expanded);
    EXPECT_EQ(got.Data, bytes("01 02 03"));
    EXPECT_EQ(got.Preambles, 7);

    THARTFrame shortSent = request(false, 11, bytes("AA"));
    shortSent.ShortAddress = 12;
    // Parses into the same object again, so Expanded and LongFrame, true from the first frame,
    // must be overwritten. The consumed count is optional and left out here.
    ASSERT_EQ(ParseHARTFrame(BuildHARTFrame(shortSent), got), hferr_NONE);
    EXPECT_FALSE(got.LongFrame);
    EXPECT_EQ(got.ShortAddress, 12);
    EXPECT_EQ(got.Command, 11);
    EXPECT_FALSE(got.Expanded);
}

TEST(HARTFrame, RepliesBuiltByValueAreAcceptedByTheEngine)
{
    struct Case { bool longFrame; uint16_t cmd; int hartRev; };
    const Case cases[] = {{false, 1, 5}, {true, 1, 5}, {true, 1024, 7}};
    for (const auto &c : cases) {
        TDeviceIdentData ident;
        // Command 1024 is expanded only from revision 7 on; with 5 the device side would read
        // command 0.
        ident.SetDeviceHARTRev(c.hartRev);
        THART_FrameLayer engine(&ident);
        engine.FLaddress = FrameAddr;
        if (c.longFrame) {
            engine.BeginLongSlaveFrame(FrameAddr, c.cmd);
            ASSERT_TRUE(engine.EndLongSlaveFrame());
        } else {
            engine.BeginShortSlaveFrame(0, uint8_t(c.cmd));
            ASSERT_TRUE(engine.EndShortSlaveFrame());
        }
        // What the field device sees ...
        THARTFrame req;
        ASSERT_EQ(ParseHARTFrame(engine.GetOutgoingFrame(), req), hferr_NONE);
        EXPECT_EQ(req.Command, c.cmd);
        // ... and its answer.
        THARTFrame rep = reply(req.LongFrame, req.Command, bytes("27 42 C8 00 00"), 0, 0x40);
        // The answer copies its addressing from the parsed request, since the engine refuses a
        // reply whose address differs from the one it asked.
        rep.Laddress = req.Laddress;
        rep.ShortAddress = req.ShortAddress;
        rep.Primary = req.Primary;
        EXPECT_EQ(engine.AcceptReply(BuildHARTFrame(rep)), cerr_OK) << c.cmd;
        EXPECT_EQ(engine.FCmdReceived, c.cmd);
        EXPECT_EQ(engine.FHART_ErrorStatus.Status, 0x40);
    }
}

// The parser carries response code 0x20 along without judging it and reports no error, whereas the
// frame layer's AcceptReply refuses such a reply. In the address byte, E6 is 0x26 with master bit
// 0x80 and burst bit 0x40.
TEST(HARTFrame, RepliesRoundTrip)
{
    THARTFrame sent = reply(true, 48, bytes("01 02"), 0x20, 0x10);
    sent.BurstMode = true;
    THARTFrame got;
    ASSERT_EQ(ParseHARTFrame(BuildHARTFrame(sent), got), hferr_NONE);
    EXPECT_EQ(got.Kind, THARTFrameKind::Reply);
    EXPECT_TRUE(got.BurstMode);
    EXPECT_EQ(got.ResponseCode, 0x20);
    EXPECT_EQ(got.DeviceStatus, 0x10);
    EXPECT_EQ(got.Data, bytes("01 02"));
    EXPECT_EQ(hex(BuildHARTFrame(sent)),
              QStringLiteral("FF FF FF FF FF 86 E6 8A 12 34 56 30 04 20 10 01 02 9D"));
}

// A reply spends two counted bytes on response code and status, so 254 data bytes would need a
// byte count of 256. The 245-byte request just fits: 5 + 4 + 245 + 1 = 255.
TEST(HARTFrame, BuilderRefusesWhatCannotBeSent)
{
    EXPECT_TRUE(BuildHARTFrame(request(false, 1024)).isEmpty()); // expansion needs a long frame
    EXPECT_TRUE(BuildHARTFrame(reply(true, 1, QByteArray(254, 'x'))).isEmpty()); // byte count above 255
    EXPECT_EQ(BuildHARTFrame(request(false, 130, QByteArray(245, 'x'))).size(), 255);
    EXPECT_TRUE(BuildHARTFrame(request(false, 130, QByteArray(246, 'x'))).isEmpty());
    THARTFrame many = request(false, 0);
    many.Preambles = 40;
    // Too many preambles are cut to 20 and not refused; the other five bytes are the frame without
    // data.
    EXPECT_EQ(BuildHARTFrame(many).size(), 20 + 5);
}

TEST(HARTFrame, ParserReadsAByteStream)
{
    const QByteArray first = BuildHARTFrame(request(false, 0));
    const QByteArray second = BuildHARTFrame(request(true, 1));
    const QByteArray stream = bytes("00 13") + first + second;
    THARTFrame got;
    int consumed = 0;
    ASSERT_EQ(ParseHARTFrame(stream, got, &consumed), hferr_NONE);
    EXPECT_EQ(got.Command, 0);
    // The two garbage bytes count as consumed too, 2 + 10 = 12, so the next call can start exactly
    // at the second frame.
    EXPECT_EQ(consumed, 2 + first.size());
    ASSERT_EQ(ParseHARTFrame(stream.mid(consumed), got, &consumed), hferr_NONE);
    EXPECT_EQ(got.Command, 1);
    EXPECT_EQ(consumed, second.size());
}

// The consumed count tells a stream reader what to do: 0 means keep the bytes and wait for more, a
// positive number means drop that many. The error alone is not enough, as hferr_LEN comes with 0
// for an unfinished frame and with 7 for a complete reply that lacks its response code.
TEST(HARTFrame, ParserTellsWhatToWaitForAndWhatToDrop)
{
    struct Case { const char *name; QByteArray bytes; THART_FRAMERROR error; int consumed; };
    QByteArray crc = BuildHARTFrame(request(false, 0));
    crc[crc.size() - 1] = char(crc.back() ^ 0xFF);
    const Case cases[] = {
        {"nothing", QByteArray(), hferr_NOFRAME, 0},
        {"preambles only", bytes("FF FF FF"), hferr_SYNCH, 0},
        {"header not complete", bytes("FF FF 82 A6 8A"), hferr_LEN, 0},
        {"data not complete", BuildHARTFrame(request(true, 35, bytes("01 02 03"))).chopped(2), hferr_LEN, 0},
        {"bad checksum: drop the frame", crc, hferr_CRC, int(crc.size())},
        {"unknown delimiter: drop up to it", bytes("FF FF 07 80 00 00"), hferr_NOFRAME, 3},
        {"reply without response code", withChecksum("06 80 01 00").prepend(bytes("FF FF")), hferr_LEN, 7},
    };
    for (const auto &c : cases) {
        THARTFrame got;
        // Starts at -1 because 0 is a valid answer; a parser that left the count unwritten would
        // otherwise pass.
        int consumed = -1;
        EXPECT_EQ(ParseHARTFrame(c.bytes, got, &consumed), c.error) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
    }
}

TEST(HARTFrame, DefiniteRefusalsAreTheErrorsThatAskingAgainDoesNotChange)
{
    for (const uint8_t code : {2, 3, 4, 5, 6, 7, 9, 11, 16, 64, 112}) {
        // The cast makes a failure print the code as a number, since a uint8_t would be streamed
        // as a character.
        EXPECT_TRUE(IsDefiniteRefusalCode(code)) << int(code);
    }
    // Success, warnings, busy and delayed responses, and communication errors.
    for (const uint8_t code : {0, 8, 14, 24, 30, 31, 32, 33, 36, 96, 111, 0x82, 0x88}) {
        EXPECT_FALSE(IsDefiniteRefusalCode(code)) << int(code);
    }
}

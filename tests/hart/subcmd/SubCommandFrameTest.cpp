// Frames, CRC and reply checks of the sub-command engine.

#include "SubCommandTestUtil.h"

#include <gtest/gtest.h>

using namespace subcmdtest;
using namespace subcmd;

TEST(SubCommandFrame, CRCOfTheCheckStringIs4B37)
{
    TSubCmdRig r;
    const QByteArray s("123456789");
    // The published check value of CRC-16/MODBUS for these nine digits, so the result fixes
    // polynomial, start value and bit order together.
    EXPECT_EQ(r.Engine->CalcCRC16(reinterpret_cast<const uint8_t *>(s.constData()), 0, int(s.size())), 0x4B37);
    // With no bytes the start value 0xFFFF comes back and the null pointer is not read.
    EXPECT_EQ(r.Engine->CalcCRC16(nullptr, 0, 0), 0xFFFF);
}

TEST(SubCommandFrame, RequestsInBothByteOrders)
{
    TSubCmdRig r;
    ASSERT_TRUE(r.Engine->SubCommandExecute(1, 0));
    // Code 01, data length 00, then the CRC 0x2000 with its low byte first.
    EXPECT_EQ(r.Out(), Hex("01000020"));
    r.Storage->DeviceCalibrationData()->SetCalibrationPointNumber(3);
    ASSERT_TRUE(r.Engine->SubCommandExecute(5, 0));
    // The one data byte is the point count set above. The CRC is 0x5020 and leaves as 20 50.
    EXPECT_EQ(r.Out(), Hex("0501032050"));
    EXPECT_TRUE(r.Engine->OutgoingFrameAssembledComplete());
    // The log line puts the last byte of the frame in square brackets.
    EXPECT_EQ(r.LastLog().Message, QStringLiteral("Sub command out frame assembled. OutFrame: 05 01 03 20 [50] ; SubCmd: 5"))
        << r.LastLog().Message.toStdString();

    // Switches the order of the CRC and of data words alike: the CRC now goes out as 50 20, and
    // the mask 0x00FF as 00 FF after its leading byte.
    r.Engine->SetLowByteFirst(false);
    ASSERT_TRUE(r.Engine->SubCommandExecute(5, 0));
    EXPECT_EQ(r.Out(), Hex("0501035020"));
    ASSERT_TRUE(r.Engine->SubCommandExecute(72, 2, uint16_t(0x00FF)));
    EXPECT_EQ(r.Out().mid(2, 3), Hex("0200FF"));
}

TEST(SubCommandFrame, OutgoingEventGetsACopyOfTheFrame)
{
    TSubCmdRig r;
    QByteArray seen;
    r.Engine->SetOnOutgoingFrameAssembledComplete([&](QObject *, const uint8_t *b, uint8_t &n) {
        // The bytes are copied inside the handler, so the check later on does not depend on the
        // pointer still being good.
        seen = QByteArray(reinterpret_cast<const char *>(b), n);
    });
    ASSERT_TRUE(r.Engine->SubCommandExecute(1, 0));
    // The handler gets the whole frame, CRC included.
    EXPECT_EQ(seen, Hex("01000020"));
}

TEST(SubCommandFrame, WritersRefuseDataThatWouldNotFit)
{
    TSubCmdRig r;
    r.Engine->BeginFrame(3);
    // Code, length and 253 data bytes make 255 bytes. With two CRC bytes the frame would have 257,
    // more than the one-byte count can express.
    for (int i = 0; i < 253; ++i)
        r.Engine->PutByte(uint8_t(i));
    // One more byte is answered with 255.
    EXPECT_EQ(r.Engine->PutByte(0), 255);
    r.Engine->EndFrame();
    // Ending such a frame does not complete it, and the getter below then hands out nothing.
    EXPECT_FALSE(r.Engine->OutgoingFrameAssembledComplete());
    uint8_t buffer[257] = {}, count = 0;
    EXPECT_FALSE(r.Engine->GetOutgoingFrame(buffer, count));
}

// A line logged "by class name" takes the class of "SUB_CMD", which names none.
struct TReplyCheckCase
{
    const char *Name;
    QByteArray Reply;
    // Frame and communication errors are kept apart because they can differ: extra bytes are a
    // frame error, while the communication error stays OK.
    TSubCommandFrameError Frame;
    TSubCommError Comm;
    uint8_t Level;
    const char *LogPart;
};

TEST(SubCommandFrame, ReplyChecks)
{
    // Each reply answers sub-command 16 (read polling address, one data byte).
    QByteArray extra = SubReply(16, Hex("07"));
    // Added after the reply was built, so the declared length and the CRC do not cover it.
    extra.append('\x55');
    // Declares more data than it carries, so the frame looks cut off.
    QByteArray longer = SubReply(16, Hex("07"), 0, 0, 3);
    // An error word without data is a proper answer, with data it is a frame error. That check
    // comes before the one for the code: 17 with error 5 gives a frame error, while 17 with error
    // 0 gives a wrong command. Extra bytes cause just a warning and the data is used.
    const TReplyCheckCase cases[] = {
        {"good", SubReply(16, Hex("07")), scfErr_None, SCmErr_OK, LogClass_None, "CommError: Ok - None; FrameError: None"},
        {"crc low byte first", SubReply(16, Hex("07"), 0, 0, 0, true), scfErr_CRC, SCmErr_FRAMEERROR, LogClass_FERR, "FrameError: CRC Error (Calculated: "},
        {"error word, no data", SubReply(16, {}, 5), scfErr_None, SCmErr_OK, LogClass_None, "Response error codes: 5, 0"},
        {"no data, error 0", SubReply(16, {}), scfErr_None, SCmErr_UNKOWNCMD, LogClass_FERR, "CommError: Unknown CMD"},
        {"error word with data", SubReply(16, Hex("07"), 5), scfErr_None, SCmErr_FRAMEERROR, LogClass_FERR, "Frame error"},
        {"wrong code", SubReply(17, Hex("07")), scfErr_None, SCmErr_WRONGCMD, LogClass_FERR, "CommError: Wrong CMD"},
        {"wrong code, error", SubReply(17, Hex("07"), 5), scfErr_None, SCmErr_FRAMEERROR, LogClass_FERR, "Frame error"},
        {"5 bytes", SubReply(16, {}).left(5), scfErr_LengthTooShort, SCmErr_FRAMEERROR, LogClass_FERR, "Length Error too short"},
        {"longer declared length", longer, scfErr_LengthTooShort, SCmErr_FRAMEERROR, LogClass_FERR, "Length Error too short"},
        {"extra bytes", extra, scfErr_Length, SCmErr_OK, LogClass_Warning, "FrameError: Length Error;"},
        {"nothing", QByteArray(), scfErr_NoFrame, SCmErr_FRAMEERROR, LogClass_FERR, "FrameError: No frame"},
    };
    for (const TReplyCheckCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSubCmdRig r;
        // The address starts at 3 and the replies carry 7, so the value at the end tells whether
        // the reply was stored.
        r.Id()->SetPollingAddress(3);
        ASSERT_TRUE(r.Engine->SubCommandExecute(16, 0));
        const bool ok = r.Process(c.Reply);
        // The communication error alone decides the result, so a reply with extra bytes still
        // succeeds.
        EXPECT_EQ(ok, c.Comm == SCmErr_OK);
        EXPECT_EQ(r.Engine->LastFrameError(), c.Frame);
        EXPECT_EQ(r.Engine->LastCommError(), c.Comm);
        EXPECT_EQ(r.LastLog().ClassType, c.Level);
        EXPECT_TRUE(r.LastLog().Message.contains(QLatin1String(c.LogPart))) << r.LastLog().Message.toStdString();
        EXPECT_TRUE(r.LastLog().Message.startsWith(QStringLiteral("Processing Sub command... -> CommError: ")));
        // An error word without data is accepted but brings nothing to store. The name goes into a
        // QByteArray because comparing two char pointers would compare addresses.
        const bool stored = c.Comm == SCmErr_OK && QByteArray(c.Name) != "error word, no data";
        EXPECT_EQ(r.Id()->PollingAddress(), stored ? 7 : 3);
    }
}

TEST(SubCommandFrame, ShortReplyReadsNothingOfAnEarlierReply)
{
    TSubCmdRig r;
    ASSERT_TRUE(r.Engine->SubCommandExecute(16, 0));
    // Fills the input buffer with a complete valid reply, which the short one below must not be
    // completed from.
    ASSERT_TRUE(r.Process(SubReply(16, Hex("07"))));
    // The same frame again, but with its last byte missing: the CRC would lie in bytes
    // that stayed from the first reply.
    EXPECT_FALSE(r.Process(SubReply(16, Hex("08")).left(8)));
    EXPECT_EQ(r.Engine->LastFrameError(), scfErr_LengthTooShort);
    // The short reply carried 8, so 7 shows that nothing of it was stored.
    EXPECT_EQ(r.Id()->PollingAddress(), 7);
}

// The simulator's sub-command layer of command 200, answered without a line.

#include "HartSimSubCmd.h"

#include <gtest/gtest.h>

namespace {

// Builds a request as code, length, data and CRC, with the CRC's low byte first. Code 15 with data
// 05 gives 0F 01 05 and two CRC bytes. The CRC covers everything before it, and aBadCRC flips its
// lowest bit, which is enough to make it wrong. The length is one byte, so data may not exceed 255
// bytes.
QByteArray HartSimSubCmdRequest(uint8_t aCode, const QByteArray &aData, bool aBadCRC = false)
{
    QByteArray f(1, char(aCode));
    f.append(char(uint8_t(aData.size())));
    f.append(aData);
    const uint16_t crc = uint16_t(THartSimSubCmd::CRC16(f) ^ (aBadCRC ? 1 : 0));
    f.append(char(uint8_t(crc)));
    f.append(char(uint8_t(crc >> 8)));
    return f;
}

// Error word, status word (low byte first), code and length of a reply.
struct THartSimSubCmdHead
{
    int Error, Status, Code, Length;
};

// Needs at least six bytes in the reply, as it reads them by index without looking at the size.
THartSimSubCmdHead HartSimSubCmdHeadOf(const QByteArray &r)
{
    const auto b = [&r](int i) { return int(uint8_t(r.at(i))); };
    return {b(0) | b(1) << 8, b(2) | b(3) << 8, b(4), b(5)};
}

} // namespace

TEST(HartSimSubCmd, ReplyCarriesItsCRCMostSignificantByteFirst)
{
    THartSimSubCmd s;
    s.Record[16] = QByteArray(1, '\x09');
    // Nine bytes are two for the error word, two for the status word, code, length, one data byte
    // and two for the CRC. The CRC covers the first seven, and its order is the reverse of the
    // request's.
    const QByteArray r = s.Answer(HartSimSubCmdRequest(16, {}));
    ASSERT_EQ(r.size(), 9);
    const uint16_t crc = THartSimSubCmd::CRC16(r.left(7));
    EXPECT_EQ(uint8_t(r.at(7)), crc >> 8);
    EXPECT_EQ(uint8_t(r.at(8)), crc & 0xFF);
    EXPECT_EQ(r.at(6), '\x09');
}

TEST(HartSimSubCmd, RefusedRequestsGetTheErrorWordWithoutData)
{
    THartSimSubCmd s;
    s.FactoryEnterCode = 0x01020304;
    const QByteArray refused[] = {
        HartSimSubCmdRequest(16, {}, true),                     // bad CRC
        HartSimSubCmdRequest(0, QByteArray::fromHex("01020305")), // wrong enter code
        HartSimSubCmdRequest(60, {}),                           // unknown code
        HartSimSubCmdRequest(15, QByteArray::fromHex("0102")),  // too much data
    };
    for (const QByteArray &request : refused) {
        const THartSimSubCmdHead h = HartSimSubCmdHeadOf(s.Answer(request));
        EXPECT_EQ(h.Error, THartSimSubCmd::ErrorWord);
        EXPECT_EQ(h.Length, 0);
    }
    // The refused enter code must not have set the factory bit either.
    EXPECT_EQ(s.Status, 0);
}

TEST(HartSimSubCmd, StatusBitsFollowTheirSubCommands)
{
    THartSimSubCmd s;
    s.FactoryEnterCode = 0x01020304;
    // The enter code goes low byte first: 0x01020304 is sent as 04 03 02 01.
    s.Answer(HartSimSubCmdRequest(0, QByteArray::fromHex("04030201")));
    EXPECT_EQ(s.Status, 0x0001);
    s.Answer(HartSimSubCmdRequest(43, QByteArray::fromHex("01")));
    EXPECT_EQ(s.Status, 0x0003);
    s.Answer(HartSimSubCmdRequest(72, QByteArray::fromHex("01FF00")));
    // The bits add up over the calls: 0x0001 from the enter code, 0x0002 from 43 and 0x0004 from
    // 72.
    EXPECT_EQ(s.Status, 0x0007);
    s.Answer(HartSimSubCmdRequest(1, {}));
    // Sub-command 1 takes back bit 0 alone, so 0x0007 becomes 0x0006, read here from a reply's
    // status word instead of the field.
    EXPECT_EQ(HartSimSubCmdHeadOf(s.Answer(HartSimSubCmdRequest(44, {}))).Status, 0x0006);
}

TEST(HartSimSubCmd, WritesAnswerLikeTheirReadAndFaultsApply)
{
    THartSimSubCmd s;
    const QByteArray w = s.Answer(HartSimSubCmdRequest(15, QByteArray::fromHex("05")));
    EXPECT_EQ(w.mid(4, 3), QByteArray::fromHex("0F0105"));
    // The value written with 15 is kept under 16, the code that reads it.
    EXPECT_EQ(s.Record[16], QByteArray::fromHex("05"));

    s.Faults[16].WrongCode = true;
    s.Faults[16].LongerDeclaredLength = 2;
    s.Faults[16].ErrorWithData = true;
    const THartSimSubCmdHead h = HartSimSubCmdHeadOf(s.Answer(HartSimSubCmdRequest(16, {})));
    // The faults stack in one reply: code 16 is answered as 17, the one data byte is declared as 1
    // + 2 = 3, and the error word is set although data follows.
    EXPECT_EQ(h.Code, 17);
    EXPECT_EQ(h.Length, 3);
    EXPECT_EQ(h.Error, THartSimSubCmd::ErrorWord);
}

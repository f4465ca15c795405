// The WMZ4xx sub-command layer: its frames, the reply check and the holders it fills.

#include "WMZ4xxTestUtil.h"

#include "DateTimeUtils.h"
#include "HARTOstTypes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace subcmd;
using namespace wmz4xxtest;

// Tests the layer without a line: a test builds a request through TLayer, hands the engine a reply
// frame written by hand, and looks at the result, the log and the holders. The engine takes what
// it sends from the storage and writes what it receives back there, so a test often sets a holder,
// sends, and reads the same holder again. A request has to come before its reply, because the
// echoed sub-command is checked against the one last sent. One request can serve several replies.
TEST(WMZ4xxLayer, TheCRCIsCRC16UmtsSentHighByteFirstBothWays)
{
    TLayer l;
    const QByteArray digits("123456789");
    const auto *bytes = reinterpret_cast<const uint8_t *>(digits.constData());
    EXPECT_EQ(l.Engine->CalcCRC16(bytes, 0, 9), 0xFEE8); // the catalogue's check value
    EXPECT_EQ(UmtsCRC(digits), 0xFEE8);

    const QByteArray request = l.Request(0);
    // Three identification bytes, the code, a length of 0 and two CRC bytes make 7.
    ASSERT_EQ(request.size(), 7);
    const uint16_t crc = UmtsCRC(request.left(5));
    EXPECT_EQ(uint8_t(request[5]), crc >> 8);
    EXPECT_EQ(uint8_t(request[6]), crc & 0xFF);

    // A reply whose CRC comes low byte first fails its check.
    QByteArray swapped = ReplyFrame(0, Hex("0302"));
    // The swap proves something only while the two CRC bytes differ, which matters if the data are
    // ever changed. The right reply is then accepted without a new request, so a failed check does
    // not use the request up.
    std::swap(swapped[swapped.size() - 1], swapped[swapped.size() - 2]);
    EXPECT_FALSE(l.Reply(swapped));
    EXPECT_EQ(l.Engine->LastFrameError(), scfErr_CRC);
    EXPECT_TRUE(l.Reply(ReplyFrame(0, Hex("0302"))));
    EXPECT_EQ(l.Storage->DeviceIdentification()->SWVersionMajor(), 3);
    EXPECT_EQ(l.Storage->DeviceIdentification()->SWVersionMinor(), 2);
}

TEST(WMZ4xxLayer, RequestsCarryIdentificationSubCommandLengthDataAndCRC)
{
    TLayer l;
    l.Storage->DeviceCalibrationData()->SetKCoefficient0_1024Value(1229);
    l.Storage->DeviceIdentification()->SetIdentificationNumber(0xAB123456); // the low 24 bits go
    // K goes out high byte first: 1229 is 0x04CD, sent as 04 CD with a length of 2.
    EXPECT_EQ(l.Request(18), WithCRC(Hex("123456 12 02 04CD")));
    EXPECT_EQ(l.Request(8), WithCRC(Hex("123456 08 00")));
    EXPECT_EQ(l.Request(9), WithCRC(Hex("123456 09 00")));
    EXPECT_EQ(l.Request(34), WithCRC(Hex("123456 22 00")));
    EXPECT_EQ(l.Engine->TransmittedCmd(), 34);
    EXPECT_EQ(l.Engine->LastRWIndex(), -1);
}

TEST(WMZ4xxLayer, OnlyItsSubCommandsAreBuiltAndOnlyWithAStorage)
{
    TLayer l;
    // The last code tests the width: cut to 8 bits, 256 + 8 would become the valid sub-command 8,
    // so SubCommandExecute has to refuse the uncut value. Request takes 8 bits and does build
    // sub-command 8 from it, hence the exception for codes above 255.
    for (uint16_t code : {1, 2, 5, 10, 19, 35, 41, 200, 256 + 8}) {
        EXPECT_TRUE(l.Request(uint8_t(code)).isEmpty() || code > 255) << code;
        EXPECT_FALSE(l.Engine->SubCommandExecute(code, 0)) << code;
    }
    EXPECT_TRUE(l.Engine->SubCommandExecute(uint16_t(8), 0, uint16_t(77)));
    EXPECT_TRUE(l.Engine->SubCommandExecute(uint16_t(8), 0, 1.5f));
    // The request's identification number comes from the storage, so without one each overload,
    // with no value, an integer or a float, must refuse.
    l.Engine->SetDataHolderStorage(nullptr);
    EXPECT_FALSE(l.Engine->SubCommandExecute(8, 0));
    EXPECT_FALSE(l.Engine->SubCommandExecute(uint16_t(8), 0, uint16_t(0)));
    EXPECT_FALSE(l.Engine->SubCommandExecute(uint16_t(8), 0, 0.0f));
}

TEST(WMZ4xxLayer, RepliesEndAsTheirCheckAndTheirHandlerSay)
{
    struct Case
    {
        const char *Name;
        QByteArray Reply;
        TSubCommError Result;
        TSubCommandFrameError Frame;
        bool Stored; // the K correction value took the reply's 0x0400
    };
    // The shortest whole reply is 11 bytes: identification 3, code 1, length 1, Error 2, Status 2
    // and CRC 2. Without data, a nonzero Error word is an acknowledgement, while an Error word of
    // 0 leads to the handler, which misses its two bytes and ends in a slave error. With data, a
    // nonzero Error word is a frame error, yet the frame itself is whole and Frame stays
    // scfErr_None. The wrong CRC row changes the first data byte, at index 9, and keeps the old
    // CRC.
    const Case cases[] = {
        {"right echo, no error, data", ReplyFrame(18, Hex("0400")), SCmErr_OK, scfErr_None, true},
        {"11 bytes, no error: the handler needs data", ReplyFrame(18, {}), SCmErr_SLAVEERROR, scfErr_None, false},
        {"11 bytes with an error word: acknowledged", ReplyFrame(18, {}, 0x0001), SCmErr_OK, scfErr_None, false},
        {"an error word with data", ReplyFrame(18, Hex("0400"), 0x0001), SCmErr_FRAMEERROR, scfErr_None, false},
        {"a wrong echo", ReplyFrame(19, Hex("0400")), SCmErr_WRONGCMD, scfErr_None, false},
        {"1 byte", Hex("12"), SCmErr_FRAMEERROR, scfErr_LengthTooShort, false},
        {"5 bytes", Hex("1234561202"), SCmErr_FRAMEERROR, scfErr_LengthTooShort, false},
        {"10 bytes", ReplyFrame(18, {}).left(10), SCmErr_FRAMEERROR, scfErr_LengthTooShort, false},
        {"a wrong CRC", ReplyFrame(18, Hex("0400")).replace(9, 1, Hex("05")), SCmErr_FRAMEERROR, scfErr_CRC, false},
        {"nothing", QByteArray(), SCmErr_FRAMEERROR, scfErr_NoFrame, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TLayer l;
        // 1229 differs from the reply's 0x0400, which is 1024, so an unwanted store would show.
        l.Storage->DeviceCalibrationData()->SetKCoefficient0_1024Value(1229);
        ASSERT_FALSE(l.Request(18).isEmpty());
        int changes = 0;
        l.Engine->SetOnChanged([&changes](QObject *) { ++changes; });
        EXPECT_EQ(l.Reply(c.Reply), c.Result == SCmErr_OK);
        EXPECT_EQ(l.Engine->LastCommError(), c.Result);
        EXPECT_EQ(l.Engine->LastFrameError(), c.Frame);
        EXPECT_EQ(l.Storage->DeviceCalibrationData()->KCoefficient0_1024Value(), c.Stored ? 0x0400 : 1229);
        // The notice follows a stored value and not mere success: the acknowledged reply ends in
        // SCmErr_OK without one.
        EXPECT_EQ(changes, c.Stored ? 1 : 0);
    }
}

TEST(WMZ4xxLayer, LogLinesNameTheResultAndACRCErrorShowsBothValues)
{
    TLayer l;
    ASSERT_FALSE(l.Request(18).isEmpty());
    QByteArray bad = ReplyFrame(18, Hex("0400"));
    const uint16_t good = uint16_t(uint8_t(bad[bad.size() - 2]) << 8 | uint8_t(bad[bad.size() - 1]));
    // Only the lowest bit of the received CRC is flipped. The bytes it covers are untouched, so
    // the layer calculates good and receives good ^ 1, the two values the log line must show.
    bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x01);
    EXPECT_FALSE(l.Reply(bad));
    const QString expected = QStringLiteral("Processing Sub command... -> CommError: Frame error; FrameError: CRC Error "
                                            "(Calculated: %1; Received: %2); SendCmd: 18; ReceivedCmd: 18; "
                                            "Response error codes: 0, 0")
                                 .arg(good, 4, 16, QLatin1Char('0'))
                                 .arg(good ^ 1, 4, 16, QLatin1Char('0'));
    EXPECT_TRUE(l.LogLines().contains(expected, Qt::CaseInsensitive)) << l.LogLines().join('\n').toStdString();

    EXPECT_FALSE(l.Reply(Hex("1234561202")));
    EXPECT_TRUE(l.LogLines().last().contains(
        QStringLiteral("CommError: Frame error; FrameError: Length Error too short")));
    // The log line ends with the Error and Status words, so a Status of 0x0004 reads as 0, 4 and
    // leaves the result Ok.
    EXPECT_TRUE(l.Reply(ReplyFrame(18, Hex("0400"), 0, 0x0004)));
    EXPECT_EQ(l.LogLines().last(), QStringLiteral("Processing Sub command... -> CommError: Ok - None; FrameError: "
                                                  "None; SendCmd: 18; ReceivedCmd: 18; Response error codes: 0, 4"));
    EXPECT_FALSE(l.Reply(ReplyFrame(19, Hex("0400"))));
    EXPECT_TRUE(l.LogLines().last().startsWith(QStringLiteral("Processing Sub command... -> CommError: Wrong CMD;")));
    EXPECT_FALSE(l.Reply(ReplyFrame(18, {})));
    EXPECT_TRUE(
        l.LogLines().last().startsWith(QStringLiteral("Processing Sub command... -> CommError: Slave engine error;")));
}

TEST(WMZ4xxLayer, TheDeviceDataBlockFillsEachHolderAndNeeds138Bytes)
{
    TLayer l;
    l.Storage->SetModified(false);
    const TDeviceBlock block;
    ASSERT_FALSE(l.Request(8).isEmpty());
    // One byte short of the block. The handler must refuse it before writing to a holder, or the
    // storage would be left with a mix of old and new values.
    EXPECT_FALSE(l.Reply(ReplyFrame(8, block.B.left(137))));
    EXPECT_EQ(l.Engine->LastCommError(), SCmErr_SLAVEERROR);
    EXPECT_EQ(l.Storage->DeviceIdentification()->Tag(), QString());
    EXPECT_FALSE(l.Storage->Modified());

    int identNotices = 0, calNotices = 0, userNotices = 0;
    l.Storage->DeviceIdentification()->SetOnChanged([&](QObject *) { ++identNotices; });
    l.Storage->DeviceCalibrationData()->SetOnChanged([&](QObject *) { ++calNotices; });
    l.Storage->DeviceCalibrationUserInfo()->SetOnChanged([&](QObject *) { ++userNotices; });
    ASSERT_FALSE(l.Request(9).isEmpty());
    // Sub-command 9 brings the same block as 8, and the two bytes past the 138th do no harm. Each
    // of the three holders takes several fields but gives one notice, so its listener is not
    // called for every field.
    ASSERT_TRUE(l.Reply(ReplyFrame(9, block.B + Hex("FFFF"))));
    EXPECT_EQ(identNotices, 1);
    EXPECT_EQ(calNotices, 1);
    EXPECT_EQ(userNotices, 1);

    const auto *id = l.Storage->DeviceIdentification();
    EXPECT_EQ(id->SWVersionMinor(), 7);
    EXPECT_EQ(id->SWVersionMajor(), 2);
    EXPECT_EQ(id->PollingAddress(), 4);
    EXPECT_EQ(id->IdentificationNumber(), 0x00654321u);
    EXPECT_EQ(id->Tag(), QStringLiteral("COND-1"));
    EXPECT_EQ(id->Destcriptor(), QStringLiteral("TANK LINE 2"));
    // The block holds day 14, month 3 and the year less 1900, so 124 gives 2024.
    EXPECT_EQ(id->Date(), EncodeDate(2024, 3, 14));
    EXPECT_EQ(id->Message(), QStringLiteral("HELLO"));
    EXPECT_EQ(id->FinalAssemblyNumber(), 0x000A0B0Cu);
    EXPECT_EQ(id->OstrandSerialNumber(), QStringLiteral("SN12345"));
    EXPECT_EQ(id->PartNumber(), QStringLiteral("PN-77"));
    const auto *cal = l.Storage->DeviceCalibrationData();
    EXPECT_EQ(cal->CurrentLoopPWMValue4mA(), 1200);
    EXPECT_EQ(cal->CurrentLoopPWMValue20mA(), 6000);
    // The field is signed: the block's bytes FB FF, low byte first, are 0xFFFB and must read as
    // -5, not 65531.
    EXPECT_EQ(cal->NegyszogPWMValue(), -5);
    EXPECT_EQ(cal->KCoefficient0(), 1100);
    EXPECT_EQ(cal->KCoefficient1(), -3);
    // This coefficient lies at byte 82, apart from the other two at 8 and 22, so the three can't
    // be read as one run.
    EXPECT_EQ(cal->KCoefficient2(), 1300);
    EXPECT_EQ(cal->KCoefficient0_1024Value(), 1229);
    EXPECT_EQ(cal->PVLowerRange4mAValue(), 100000u);
    EXPECT_EQ(cal->PVUpperRange20mAValue(), 2000000u);
    const auto *user = l.Storage->DeviceCalibrationUserInfo();
    EXPECT_EQ(user->DateInStr(), QStringLiteral("20240314083000"));
    // The user ID goes high byte first, unlike the block's other multi-byte numbers: 00 01 02 03
    // gives 0x00010203.
    EXPECT_EQ(user->UserID(), 0x00010203);
    EXPECT_EQ(user->UserName(), QStringLiteral("J. Tester"));
    // TLayer puts items 0 and 1 into the table beforehand, and the block's words at bytes 20 and
    // 24 land in them.
    EXPECT_EQ(l.Parameter(0), 0x0001);
    EXPECT_EQ(l.Parameter(1), 0x0008);
    // The next request goes to the identification number the block gave.
    EXPECT_EQ(l.Request(8).left(3), Hex("654321"));
}

TEST(WMZ4xxLayer, AnImpossibleDateInTheBlockIsStoredAs1900January1)
{
    TLayer l;
    TDeviceBlock block;
    // Byte 51 is the month. A 13 there does not fail the reply; just the date is replaced.
    block.B[51] = 13;
    ASSERT_FALSE(l.Request(8).isEmpty());
    ASSERT_TRUE(l.Reply(ReplyFrame(8, block.B)));
    EXPECT_EQ(l.Storage->DeviceIdentification()->Date(), EncodeDate(1900, 1, 1));
}

TEST(WMZ4xxLayer, TheConfirmationEchoesThePreviousReplyAndNeedsItsLength)
{
    TLayer l;
    // 0x12 is 18, the sub-command being confirmed. The inner CRC covers these three bytes alone,
    // which makes the confirmation 2 + 1 + 2 = 5 bytes.
    const QByteArray head = Hex("A5C3 12");
    ASSERT_EQ(hartost::WMZ4xxConfirmationCode, 0xA5C3);
    const uint16_t headCRC = UmtsCRC(head);
    const QByteArray confirmation = head + QByteArray(1, char(headCRC >> 8)) + QByteArray(1, char(headCRC & 0xFF));

    ASSERT_FALSE(l.Request(18).isEmpty());
    ASSERT_TRUE(l.Reply(ReplyFrame(18, Hex("04CD"))));
    // Index 1 asks for the echo: the two data bytes of the last reply follow the confirmation and
    // the length becomes 7. Index 0, further down, leaves them out and gives 5.
    const QByteArray withData = l.Request(21, 1);
    EXPECT_EQ(withData, WithCRC(Hex("123456 15 07") + confirmation + Hex("04CD")));
    EXPECT_TRUE(l.Engine->PutAskBackData());
    EXPECT_EQ(l.Engine->LastAskBackCmdNum(), 18);

    // Its reply needs 5 + 2 bytes, whether or not they were echoed; they are not compared.
    EXPECT_FALSE(l.Reply(ReplyFrame(21, Hex("A5C3120000 04"))));
    EXPECT_EQ(l.Engine->LastCommError(), SCmErr_SLAVEERROR);

    // The write is repeated so that the next confirmation again follows a reply to sub-command 18,
    // whose two data bytes set the length its own reply must have.
    ASSERT_FALSE(l.Request(18).isEmpty());
    ASSERT_TRUE(l.Reply(ReplyFrame(18, Hex("04CD"))));
    const QByteArray without = l.Request(21, 0);
    EXPECT_EQ(without, WithCRC(Hex("123456 15 05") + confirmation));
    EXPECT_FALSE(l.Engine->PutAskBackData());
    EXPECT_TRUE(l.Reply(ReplyFrame(21, Hex("A5C312000099 99"))));
}

TEST(WMZ4xxLayer, UserDataGoOutCutToTheirWidthsAndComeBackIntoTheHolders)
{
    TLayer l;
    auto *id = l.Storage->DeviceIdentification();
    auto *user = l.Storage->DeviceCalibrationUserInfo();
    id->SetOstrandSerialNumber(QStringLiteral("ABCDEFGHIJ"));
    id->SetPartNumber(QStringLiteral("P1"));
    user->SetDateInStr(QStringLiteral("20250102030405"));
    user->SetUserID(0x01020304);
    user->SetUserName(QStringLiteral("Operator"));
    const QByteArray request = l.Request(36);
    // The 50 data bytes are date 14, serial number 7, part number 9, user ID 4 and user name 16,
    // between a 5-byte header and the CRC. Texts too long for their field are cut, and shorter
    // ones are filled up with spaces.
    ASSERT_EQ(request.size(), 5 + 50 + 2);
    const QByteArray data = request.mid(5, 50);
    EXPECT_EQ(data.mid(0, 14), QByteArray("20250102030405"));
    EXPECT_EQ(data.mid(14, 7), QByteArray("ABCDEFG"));
    EXPECT_EQ(data.mid(21, 9), QByteArray("P1       "));
    EXPECT_EQ(data.mid(30, 4), Hex("01020304"));
    EXPECT_EQ(data.mid(34, 16), QByteArray("Operator        "));

    // The reply differs from the request in the serial number and the name, which shows that the
    // holders take what the device sent back, without the padding, and do not just keep what went
    // out.
    QByteArray reply = data;
    reply.replace(14, 7, "XY-9   ");
    reply.replace(34, 16, "Someone Else    ");
    ASSERT_TRUE(l.Reply(ReplyFrame(36, reply)));
    EXPECT_EQ(id->OstrandSerialNumber(), QStringLiteral("XY-9"));
    EXPECT_EQ(id->PartNumber(), QStringLiteral("P1"));
    EXPECT_EQ(user->UserName(), QStringLiteral("Someone Else"));
    EXPECT_EQ(user->UserID(), 0x01020304);
    EXPECT_EQ(user->DateInStr(), QStringLiteral("20250102030405"));
    ASSERT_FALSE(l.Request(36).isEmpty());
    EXPECT_FALSE(l.Reply(ReplyFrame(36, reply.left(49))));
}

TEST(WMZ4xxLayer, TheVariablesReplyStoresItsValuesAndANaNCurrentAsZero)
{
    TLayer l;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits = 0;
    // Copying the bytes gets the float's bit pattern without a pointer cast that would break the
    // aliasing rules. be32 then puts it high byte first.
    std::memcpy(&nanBits, &nan, 4);
    const float current = 12.5f;
    uint32_t currentBits = 0;
    std::memcpy(&currentBits, &current, 4);
    auto be32 = [](uint32_t v) {
        return QByteArray(1, char(v >> 24)) + char(v >> 16) + char(v >> 8) + char(v);
    };
    auto *v = l.Storage->DeviceVariables();
    ASSERT_FALSE(l.Request(34).isEmpty());
    // The reply is 4 + 4 + 4 + 2 = 14 bytes: two whole numbers that the holder gives back as
    // floats, the bits of a float, and K in 16 bits.
    ASSERT_TRUE(l.Reply(ReplyFrame(34, be32(1234) + be32(1500) + be32(currentBits) + Hex("04CD"))));
    EXPECT_FLOAT_EQ(v->NotKorPVValue(), 1234.0f);
    EXPECT_FLOAT_EQ(v->KorPVValue(), 1500.0f);
    EXPECT_FLOAT_EQ(v->CurrentValue(), 12.5f);
    EXPECT_EQ(v->KCoefficient(), 1229);
    ASSERT_FALSE(l.Request(34).isEmpty());
    ASSERT_TRUE(l.Reply(ReplyFrame(34, be32(1) + be32(2) + be32(nanBits) + Hex("0400"))));
    // The NaN does not fail the reply; just the current is replaced, so code that reads the holder
    // has no NaN to deal with.
    EXPECT_EQ(v->CurrentValue(), 0.0f);
    ASSERT_FALSE(l.Request(34).isEmpty());
    // 13 bytes are one short, so the 1 from the reply before must remain.
    EXPECT_FALSE(l.Reply(ReplyFrame(34, QByteArray(13, '\1'))));
    EXPECT_FLOAT_EQ(v->NotKorPVValue(), 1.0f);
}

TEST(WMZ4xxLayer, TagAndDescriptorGoPackedAndComeBackTrimmed)
{
    TLayer l;
    l.Storage->DeviceIdentification()->SetTag(QStringLiteral("A-TAG-LONGER"));
    l.Storage->DeviceIdentification()->SetDestcriptor(QStringLiteral("DESC"));
    const QByteArray request = l.Request(40);
    // Packing puts 4 characters into 3 bytes: the tag's 8 take 6 and the descriptor's 16 take 12,
    // together 18. The longer tag is cut to its first 8 characters before it is packed.
    ASSERT_EQ(request.size(), 5 + 18 + 2);
    EXPECT_EQ(request.mid(5, 6), PackASCIIStrToBytes(QStringLiteral("A-TAG-LO")));
    EXPECT_EQ(request.mid(11, 12), PackASCIIStrToBytes(QStringLiteral("DESC").leftJustified(16, ' ')));
    ASSERT_TRUE(l.Reply(ReplyFrame(40, PackASCIIStrToBytes(QStringLiteral("NEW     ")) +
                                           PackASCIIStrToBytes(QStringLiteral("NEW DESC").leftJustified(16, ' ')))));
    EXPECT_EQ(l.Storage->DeviceIdentification()->Tag(), QStringLiteral("NEW"));
    EXPECT_EQ(l.Storage->DeviceIdentification()->Destcriptor(), QStringLiteral("NEW DESC"));
}

TEST(WMZ4xxLayer, CalibratedOkMasksBits1To4OfWord0AndBits1And2OfWord1)
{
    struct Case
    {
        uint16_t Word0, Word1;
        bool Ok;
    };
    // The masks are 0x001E for word 0 and 0x0006 for word 1. 0xFFE1 and 0xFFF9 are their
    // complements, so that row sets every bit that must not matter and still passes. The failing
    // rows each set one masked bit, at the lower or upper end of its mask.
    for (const Case c : {Case{0, 0, true}, Case{0x0001, 0x0001, true}, Case{0xFFE1, 0xFFF9, true},
                         Case{0x0002, 0, false}, Case{0x0010, 0, false}, Case{0, 0x0002, false},
                         Case{0, 0x0004, false}}) {
        TLayer l;
        TDeviceBlock block;
        block.Le16(20, c.Word0);
        block.Le16(24, c.Word1);
        ASSERT_FALSE(l.Request(8).isEmpty());
        ASSERT_TRUE(l.Reply(ReplyFrame(8, block.B)));
        EXPECT_EQ(l.Engine->IsCalibratedOk(), c.Ok) << c.Word0 << " " << c.Word1;
    }
    TLayer missing;
    // With no status words to read, the answer has to be no. Taking a missing word as 0 would
    // report the device as calibrated.
    missing.Storage->DeviceParameters()->ParameterNTable()->Clear();
    EXPECT_FALSE(missing.Engine->IsCalibratedOk());
    missing.Engine->SetDataHolderStorage(nullptr);
    EXPECT_FALSE(missing.Engine->IsCalibratedOk());
}

TEST(WMZ4xxLayer, SavingBitsComeFromTheLastStatusWord)
{
    TLayer l;
    ASSERT_FALSE(l.Request(9).isEmpty());
    // In the Status word 0x0002 means that saving is under way and 0x0004 that it ended well. The
    // second reply's word replaces the first one's, so the two bits do not add up over replies.
    ASSERT_TRUE(l.Reply(ReplyFrame(9, TDeviceBlock().B, 0, 0x0002)));
    EXPECT_TRUE(l.Engine->IsParametersSavingProgressing());
    EXPECT_FALSE(l.Engine->IsParametersSavingOkEnd());
    ASSERT_TRUE(l.Reply(ReplyFrame(9, TDeviceBlock().B, 0, 0x0004)));
    EXPECT_FALSE(l.Engine->IsParametersSavingProgressing());
    EXPECT_TRUE(l.Engine->IsParametersSavingOkEnd());
}

TEST(WMZ4xxLayer, StorageModifiedCoversItsHoldersButNotTheNumberedParameters)
{
    TLayer l;
    auto &s = *l.Storage;
    s.SetModified(false);
    EXPECT_FALSE(s.Modified());
    // The status words sit in the storage too, but a change to them must not mark it as modified.
    s.DeviceParameters()->ParameterNTable()->UpdateItem(-1, 0, 0x55);
    EXPECT_FALSE(s.Modified());
    s.DeviceVariables()->SetKCoefficient(3);
    EXPECT_TRUE(s.Modified());
    s.SetModified(false);
    EXPECT_FALSE(s.Modified());
    // The setters run one at a time with the flag cleared in between, so each holder is shown to
    // raise the storage's flag by itself.
    for (auto set : std::initializer_list<std::function<void()>>{
             [&] { s.DeviceCalibrationData()->SetKCoefficient1(9); },
             [&] { s.DeviceCalibrationUserInfo()->SetUserID(9); },
             [&] { s.DeviceIdentification()->SetPollingAddress(9); }}) {
        set();
        EXPECT_TRUE(s.Modified());
        s.SetModified(false);
    }
    // Setting the flag on the storage also passes it down to the holders.
    s.SetModified(true);
    EXPECT_TRUE(s.DeviceCalibrationData()->Modified());
    EXPECT_TRUE(s.DeviceCalibrationUserInfo()->Modified());
    EXPECT_TRUE(s.DeviceVariables()->Modified());
}

TEST(WMZ4xxLayer, StorageAssignCopiesEveryHolderFromItsOwnClassOnly)
{
    TLayer a, b;
    a.Storage->DeviceCalibrationData()->SetKCoefficient0_1024Value(1300);
    a.Storage->DeviceCalibrationData()->SetKCoefficient2(-7);
    a.Storage->DeviceVariables()->SetKorPVValue(4.5f);
    a.Storage->DeviceCalibrationUserInfo()->SetUserName(QStringLiteral("Ann"));
    a.Storage->DeviceIdentification()->SetTag(QStringLiteral("T1"));
    a.Storage->DeviceParameters()->ParameterNTable()->UpdateItem(-1, 1, 0x0006);
    // The numbered parameters are copied as well, although they play no part in Modified.
    b.Storage->Assign(a.Storage.get());
    EXPECT_EQ(b.Storage->DeviceCalibrationData()->KCoefficient0_1024Value(), 1300);
    EXPECT_EQ(b.Storage->DeviceCalibrationData()->KCoefficient2(), -7);
    EXPECT_FLOAT_EQ(b.Storage->DeviceVariables()->KorPVValue(), 4.5f);
    EXPECT_EQ(b.Storage->DeviceCalibrationUserInfo()->UserName(), QStringLiteral("Ann"));
    EXPECT_EQ(b.Storage->DeviceIdentification()->Tag(), QStringLiteral("T1"));
    EXPECT_EQ(b.Parameter(1), 0x0006);
    EXPECT_TRUE(b.Storage->Modified());

    // The holders copy only into their own class.
    std::unique_ptr<TOstWMZ4xxVariablesHolderToSubCommandEngine> other(
        NewObject<TOstWMZ4xxVariablesHolderToSubCommandEngine>(nullptr));
    // A source of another class throws, and the value stays at its initial 0.
    EXPECT_ANY_THROW(other->Assign(a.Storage->DeviceCalibrationData()));
    EXPECT_FLOAT_EQ(other->KorPVValue(), 0.0f);
}

TEST(WMZ4xxLayer, KCoefficientsEqualOnlyWhenAllThreeAre)
{
    std::unique_ptr<TOstWMZ4xxCalDataHolderToSubCommandEngine> c(
        NewObject<TOstWMZ4xxCalDataHolderToSubCommandEngine>(nullptr));
    // A new holder starts with three equal coefficients. Setting them to 1024 one by one makes the
    // check false until the third has followed.
    EXPECT_TRUE(c->IsKCoefficientValueEQ());
    c->SetKCoefficient0(1024);
    EXPECT_FALSE(c->IsKCoefficientValueEQ());
    c->SetKCoefficient1(1024);
    EXPECT_FALSE(c->IsKCoefficientValueEQ());
    c->SetKCoefficient2(1024);
    EXPECT_TRUE(c->IsKCoefficientValueEQ());
    int notices = 0;
    c->SetOnChanged([&](QObject *) { ++notices; });
    // Notices are held back until EndUpdate, so the two changes give one.
    c->BeginUpdate();
    c->SetKCoefficient0(1);
    c->SetKCoefficient1(2);
    c->EndUpdate();
    EXPECT_EQ(notices, 1);
}

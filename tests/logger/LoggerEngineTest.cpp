/*
 * Runs the command engine without a device: a request goes out through SendCmd or one of the named
 * send methods, a hand-built reply comes back through Feed, and the checks look at the frame sent,
 * the engine's state, its holders and the log lines. The fixture's callbacks collect what the
 * engine emits. Order matters within a test, because the engine remembers the last request and the
 * sector mode and lets them decide how a reply is treated, and because counters and tables keep
 * their contents from one Feed to the next.
 */
#include "DeviceInfoRQJ2xxx.h"
#include "LoggerTestFrames.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJ2xxxUserSettings.h"
#include "RQJLogItems.h"
#include "SolvaryErrorStatusInfosRQJ2xxx.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <gtest/gtest.h>
#include <memory>

using namespace LoggerTestFrames;

namespace {

// One call of the log callback. SetUp fills the fields by position, so their order must stay that
// of the callback's text and kind arguments.
struct LogLine
{
    QString Class;
    QString Text;
    int32_t Kind;
};

// GoogleTest builds a new fixture for each test, so requests, counters and table contents do not
// carry over from one test to the next.
class LoggerEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.reset(NewObject<TRQJ2xxxCommandEngine>());
        // Holds one frame at a time: a later request overwrites it, and a request that sends
        // nothing leaves the old bytes standing.
        engine->SetOnOutgoingFrameAssembledComplete([this](QObject *, const QByteArray &frame, int32_t) {
            sent = frame;
        });
        engine->SetOnLogMsg([this](QObject *, const QString &c, const QString &t, int32_t k) {
            log.push_back({c, t, k});
        });
        engine->SetOnChanged([this](QObject *) { ++engineChanges; });
    }

    // The result follows LastCommError, not LastFrameError: a frame whose length field is below
    // two is recorded as a frame error and still returns true.
    bool Feed(const QByteArray &block) { return engine->ExecuteProcessRecivedData(block); }

    std::unique_ptr<TRQJ2xxxCommandEngine> engine;
    QByteArray sent;
    std::vector<LogLine> log;
    int engineChanges = 0;
};

// Appends the CRC low byte first, so a CRC of 0x8B5E ends the frame as 5E 8B. It uses the engine's
// own CRC16 and therefore cannot reveal a mistake in that function.
QByteArray WithCrc(const QByteArray &bytes)
{
    const uint16_t crc =
        TRQJ2xxxCommandEngine::CRC16(reinterpret_cast<const uint8_t *>(bytes.constData()), int32_t(bytes.size()));
    return bytes + Bytes({crc & 0xFF, crc >> 8});
}

// A frame is a 16-bit length, a tag, a 16-bit data length, the data and the CRC, with the low byte
// first in the numbers. The first length counts what follows it: 06 00 covers tag (1), data length
// (2), one data byte and CRC (2).
TEST_F(LoggerEngine, RequestFramesAreByteExact)
{
    struct Case
    {
        uint16_t cmd;
        int32_t param0;
        QByteArray expected;
    };
    // Differs from the addresses passed below (256 and 0x2000), so a frame built from the settings
    // instead of the parameter would fail the comparison.
    engine->DeviceSettings()->SetAktRDLoggerPageAddress(0x1000);
    // Requests 1 and 28 have their CRC bytes written out, which ties CRC16 to fixed values; the
    // others go through WithCrc. Requests 28 and 30 share tag 0x31 and differ in the byte after
    // the address, 0 for a page and 1 for a sector.
    const Case cases[] = {
        {1, -1, Bytes({0x06, 0x00, 0x30, 0x01, 0x00, 0x48, 0x5E, 0x8B})},
        {5, -1, WithCrc(Bytes({0x06, 0x00, 0x30, 0x01, 0x00, 'B'}))},
        {10, -1, WithCrc(Bytes({0x06, 0x00, 0x30, 0x01, 0x00, 'E'}))},
        {18, -1, WithCrc(Bytes({0x06, 0x00, 0x30, 0x01, 0x00, 0x40}))},
        {19, -1, WithCrc(Bytes({0x06, 0x00, 0x30, 0x01, 0x00, 'A'}))},
        {20, -1, WithCrc(Bytes({0x06, 0x00, 0x30, 0x01, 0x00, 'F'}))},
        {21, -1, WithCrc(Bytes({0x06, 0x00, 0x30, 0x01, 0x00, 'C'}))},
        {28, 256, Bytes({0x0A, 0x00, 0x31, 0x05, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xC6, 0x03})},
        {30, 0x2000, WithCrc(Bytes({0x0A, 0x00, 0x31, 0x05, 0x00, 0x00, 0x20, 0x00, 0x00, 0x01}))},
        {80, -1, WithCrc(Bytes({0x06, 0x00, 0x80, 0x01, 0x00, 'Q'}))},
    };
    for (const Case &c : cases) {
        // Without this, a command that sends nothing would be compared with the frame of the case
        // before.
        sent.clear();
        ASSERT_TRUE(engine->SendCmd(c.cmd, c.param0)) << c.cmd;
        EXPECT_EQ(sent.toHex(' '), c.expected.toHex(' ')) << c.cmd;
    }
    sent.clear();
    engine->SendSaveEndLogReadPozCmd(0x100, 0x200, 0x300);
    EXPECT_EQ(sent, WithCrc(Bytes({0x11, 0x00, 0x32, 0x0C, 0x00}) + U32LE(0x100) + U32LE(0x200) + U32LE(0x300)));
    EXPECT_FALSE(engine->SendCmd(2));
}

// Request 29 takes its addresses from the call as a set or not at all.
TEST_F(LoggerEngine, ReadPositionRequestUsesTheSettingsUnlessAllThreeAddressesAreGiven)
{
    TUserSettings_RQJ2xxx *s = engine->DeviceSettings();
    s->SetLoggerReadAddress(7);
    s->SetLoggerPrevStartAddress(8);
    s->SetLoggerPrevEndAddress(9);
    // The second address is -1, so the 100 is dropped as well: the frame carries 7, 8 and 9 from
    // the settings, and the settings keep their values.
    engine->SendCmd(29, 100, -1, 5, 6);
    EXPECT_EQ(sent, WithCrc(Bytes({0x11, 0x00, 0x32, 0x0C, 0x00}) + U32LE(7) + U32LE(8) + U32LE(9)));
    EXPECT_EQ(s->LoggerReadAddress(), 7u);
    // With three addresses given, the request also writes them into the settings.
    engine->SendCmd(29, 100, 101, 102);
    EXPECT_EQ(s->LoggerReadAddress(), 100u);
    EXPECT_EQ(s->LoggerPrevStartAddress(), 101u);
    EXPECT_EQ(s->LoggerPrevEndAddress(), 102u);
}

TEST_F(LoggerEngine, RequestSideEffects)
{
    // Request 1 forgets the presence.
    Feed(Frame(Tlv('H', "RQJ200")));
    ASSERT_TRUE(engine->LastPresenceState());
    engine->SendReadDataTableCmd();
    EXPECT_FALSE(engine->LastPresenceState());

    // 18 and 19 clear the read start, the last-read page and the counters.
    for (uint16_t cmd : {uint16_t(18), uint16_t(19)}) {
        // The acknowledgement with 0x40 sets the read-start flag, which gives the command under
        // test something to clear.
        Feed(Frame(Tlv('0', Bytes({0x40}))));
        engine->DeviceSettings()->SetLastRDLoggerPageAddress(0x500);
        engine->SendCmd(28, 0x100);
        // A log record with time 0 is not stored but counted as lost, which is the cheapest way to
        // bring that counter to 1.
        Feed(Frame(Tlv('1', Page(Log(0, {})))));
        ASSERT_EQ(engine->LostOrSkipedRecordCount(), 1u);
        ASSERT_TRUE(engine->LoggerReadStartOkSuccessfull());
        engine->SendCmd(cmd);
        EXPECT_FALSE(engine->LoggerReadStartOkSuccessfull()) << cmd;
        EXPECT_EQ(engine->DeviceSettings()->LastRDLoggerPageAddress(), 0u) << cmd;
        EXPECT_EQ(engine->LostOrSkipedRecordCount(), 0u) << cmd;
    }

    // 28 and 30 take the address into the settings, or read the settings' address for -1.
    engine->SendCmd(28, 0x300);
    EXPECT_EQ(engine->DeviceSettings()->AktRDLoggerPageAddress(), 0x300u);
    // No address is passed, so the frame must carry the 0x300 that request 28 stored just before.
    engine->SendCmd(30, -1);
    EXPECT_EQ(sent, WithCrc(Bytes({0x0A, 0x00, 0x31, 0x05, 0x00}) + U32LE(0x300) + Bytes({1})));
    EXPECT_EQ(engine->SectorReadOffset(), 0u);
}

TEST_F(LoggerEngine, IdentityTlvsInOneFrameFillBothTextsWithOneNotificationEach)
{
    int infoChanges = 0;
    engine->DeviceInfo()->SetOnChanged([&](QObject *) { ++infoChanges; });
    engine->SendReadDataTableCmd();
    // The zero byte inside the type code is dropped and the text goes on after it, giving RQJ. The
    // serial number has 20 characters and is cut to 16. Both texts must also reach the settings,
    // with one notification for each TLV.
    EXPECT_TRUE(Feed(Frame(Tlv('H', Bytes({'R', 0, 'Q', 'J'})) + Tlv('I', "12345678901234567890"))));
    EXPECT_EQ(engine->DeviceInfo()->DevTypeCode(), QStringLiteral("RQJ"));
    EXPECT_EQ(engine->DeviceInfo()->DevSerialNumber(), QStringLiteral("1234567890123456"));
    EXPECT_EQ(engine->DeviceSettings()->DevTypeCode(), QStringLiteral("RQJ"));
    EXPECT_EQ(engine->DeviceSettings()->DevSerialNumber(), QStringLiteral("1234567890123456"));
    EXPECT_EQ(infoChanges, 2);
    EXPECT_EQ(engineChanges, 2);
}

TEST_F(LoggerEngine, ReplyTlvsFillTheirHolders)
{
    // Two 32-bit numbers, software version first: 0x010107 reads as 1:1.07, and 0x0203 is shown as
    // four hex digits.
    Feed(Frame(Tlv('B', U32LE(0x010107) + U32LE(0x0203))));
    EXPECT_EQ(engine->DeviceInfo()->SW_VersionInStr(), QStringLiteral("1:1.07"));
    EXPECT_EQ(engine->DeviceInfo()->HW_VersionInStr(), QStringLiteral("0203"));

    // The 27 bytes are five single bytes, five 32-bit addresses and two flag bytes: 5 + 20 + 2.
    // The values differ from one address to the next, so a field read at the wrong offset shows
    // up. One reply feeds the transmitter info, the device info and the settings.
    const QByteArray e = Bytes({13, 1, 2, 3, 4}) + U32LE(0x100) + U32LE(0x1000000) + U32LE(0x20) + U32LE(0x30)
                         + U32LE(0x2000000) + Bytes({1, 1});
    ASSERT_EQ(e.size(), 27);
    Feed(Frame(Tlv('E', e)));
    TTransmitterDevInfo_RQJ2xxx *t = engine->TransmitterDevInfo();
    EXPECT_TRUE(t->ValuesValid());
    EXPECT_EQ(t->DevTypeCode(), 13);
    EXPECT_EQ(t->QVClassCode(), 4);
    EXPECT_EQ(t->LoggerWriteAddress(), 0x1000000u);
    EXPECT_EQ(t->LoggerMaxAddress(), 0x2000000u);
    EXPECT_TRUE(t->LoggerOverRun());
    EXPECT_EQ(t->LoggerParamValue_P011_C_Dekad(), 1);
    EXPECT_TRUE(engine->DeviceInfo()->LoggerIsLoopModeOn());
    EXPECT_EQ(engine->DeviceSettings()->LoggerReadAddress(), 0x100u);
    EXPECT_EQ(engine->DeviceSettings()->LoggerPrevEndAddress(), 0x30u);

    // ComStatus comes from the first byte pair, Error from the second and Status from the four
    // bytes after them.
    Feed(Frame(Tlv('T', Bytes({1, 0, 2, 0}) + U32LE(0x01020304))));
    EXPECT_EQ(engine->SolvaryErrorStatusInfo()->ComStatus(), 1);
    EXPECT_EQ(engine->SolvaryErrorStatusInfo()->Error(), 2);
    EXPECT_EQ(engine->SolvaryErrorStatusInfo()->Status(), 0x01020304u);

    Feed(Frame(Tlv('Q', Bytes({0xA1, 2, 3, 4, 5}))));
    EXPECT_EQ(t->DevLongAddress().LAByte0, 0xA1);
    EXPECT_EQ(t->DevLongAddress().LAByte4, 5);

    // Set by hand so that the '2' reply has something to reset: taking over the three addresses
    // also ends the read start.
    engine->SetLoggerReadStartOkSuccessfull(true);
    Feed(Frame(Tlv('2', U32LE(1) + U32LE(2) + U32LE(3))));
    EXPECT_EQ(engine->DeviceSettings()->LoggerPrevStartAddress(), 2u);
    EXPECT_FALSE(engine->LoggerReadStartOkSuccessfull());
}

// Each value is one byte short of what its tag needs, or empty: 7 of 8 for 'B', 26 of 27 for 'E',
// 4 of 5 for 'Q'. The 'B' value does hold a complete software version, yet nothing is taken from
// it, so a holder is not left half updated.
TEST_F(LoggerEngine, ShortTlvsChangeNothing)
{
    int changes = 0;
    engine->DeviceInfo()->SetOnChanged([&](QObject *) { ++changes; });
    engine->TransmitterDevInfo()->SetOnChanged([&](QObject *) { ++changes; });
    Feed(Frame(Tlv('B', U32LE(0x010107) + Bytes({3, 2, 0}))));
    Feed(Frame(Tlv('E', QByteArray(26, '\1'))));
    Feed(Frame(Tlv('Q', Bytes({1, 2, 3, 4}))));
    Feed(Frame(Tlv('H', QByteArray())));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(engineChanges, 0);
    EXPECT_FALSE(engine->LastPresenceState());
}

TEST_F(LoggerEngine, ReadStartAcknowledgementClearsTheTableOnlyWhenAsked)
{
    for (bool clear : {true, false}) {
        engine->SetClearLogItemsTableHolderBeforeStartRead(clear);
        engine->SendCmd(28, 0);
        // Fills the table first, so that the count of 0 after the restart comes from clearing and
        // not from an empty table.
        Feed(Frame(Tlv('1', Page(Head(1000, 1) + Log(1000, Value(1, 32))))));
        TOneRQJPageLogItems *table = engine->LogItemsTableHolder()->GetLogItemsTable();
        ASSERT_GT(table->Count(), 0);
        const int before = table->Count();
        engine->SendStartReadLoggerCmd();
        // By the time the acknowledgement has been handled, the table is either empty or as it
        // was, depending on the flag.
        Feed(Frame(Tlv('0', Bytes({0x40}))));
        EXPECT_TRUE(engine->LoggerReadStartOkSuccessfull());
        EXPECT_EQ(table->Count(), clear ? 0 : before) << clear;
        // The page number must go back along with the items, because the next page stored takes
        // the number after LastPageID.
        if (clear) {
            EXPECT_EQ(table->LastPageID(), 0);
        }
    }
}

TEST_F(LoggerEngine, FrameErrorsAndTheirCommunicationErrors)
{
    struct Case
    {
        const char *name;
        QByteArray block;
        TCommandEngineFrameError frameError;
        TCommandEngineCommError commError;
    };
    QByteArray badCrc = Frame(Tlv('H', "X"));
    // XOR with a value other than zero is sure to change the byte, whatever the CRC was.
    badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 0x55);
    const QByteArray good = Frame(Tlv('H', "X"));
    // The cases share one engine, so each also shows that the errors of the case before are
    // replaced. A missing CRC byte counts as an invalid frame, since the length field promises
    // more than arrived. A length of 1 cannot even hold the two CRC bytes; it sets a frame error
    // but leaves the communication error at OK, so it is logged as a warning.
    const Case cases[] = {
        {"nothing received", QByteArray(), scfErr_NoFrame, SCmErr_FRAMEERROR},
        {"bad CRC", badCrc, scfErr_CRC, SCmErr_FRAMEERROR},
        {"last CRC byte missing", good.left(good.size() - 1), scfErr_InvalidFrame, SCmErr_FRAMEERROR},
        {"length below two", WithCrc(Bytes({1, 0})), scfErr_UnknownFrameError, SCmErr_OK},
    };
    for (const Case &c : cases) {
        // Makes log.back() below belong to this case.
        log.clear();
        const bool ok = Feed(c.block);
        EXPECT_EQ(engine->LastFrameError(), c.frameError) << c.name;
        EXPECT_EQ(engine->LastCommError(), c.commError) << c.name;
        EXPECT_EQ(ok, c.commError == SCmErr_OK) << c.name;
        EXPECT_EQ(engine->DeviceInfo()->DevTypeCode(), QString()) << c.name;
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().Kind, c.commError != SCmErr_OK ? LogClass_FERR : LogClass_Warning) << c.name;
    }
}

TEST_F(LoggerEngine, ResultLogLinesAreExact)
{
    engine->SendReadDataTableCmd();
    // Drops the lines that the request itself may have logged, so the reply's two lines can be
    // addressed by index.
    log.clear();
    Feed(Frame(Tlv('H', "AB")));
    ASSERT_EQ(log.size(), 2u);
    // The frame dump prints a blank after each byte, the last included. The length 07 covers five
    // bytes of TLV and two of CRC.
    EXPECT_EQ(log[0].Text, QStringLiteral("Received frame: 07 00 48 02 00 41 42 ") + QString(Frame(Tlv('H', "AB")).right(2).toHex(' ').toUpper()) + QStringLiteral(" "));
    EXPECT_EQ(log[1].Class, QStringLiteral("SUB_CMD"));
    // ReceivedCmd is 1 because tag 'H' answers request 1; the tag is printed in decimal, so 'H'
    // (0x48) appears as 72.
    EXPECT_EQ(log[1].Text, QStringLiteral("Processing... -> CommError: Ok - None; FrameError: None; SendCmd: 1; "
                                          "ReceivedCmd: 1; Response error & status codes: 0, 0; "
                                          "AktProcTLVTagTypeByte: 72; AktProcTLVLength: 2 "));
    EXPECT_EQ(log[1].Kind, LogClass_AutoByClassName);

    log.clear();
    QByteArray bad = Frame(Tlv('H', "AB"));
    bad[bad.size() - 2] = 0;
    bad[bad.size() - 1] = 0;
    Feed(bad);
    // The CRC covers the bytes before it, the length field included: 2 for the length, 3 for tag
    // and data length, 2 of text, 7 in all. The log pads it to four upper-case digits, so 0x3A
    // would read 003A.
    const QString crc = QString::number(TRQJ2xxxCommandEngine::CRC16(
                                            reinterpret_cast<const uint8_t *>(bad.constData()), 7),
                                        16)
                            .toUpper()
                            .rightJustified(4, QLatin1Char('0'));
    // After a CRC error the line ends with the frame error; the command and tag parts of the good
    // line are absent.
    EXPECT_EQ(log.back().Text, QStringLiteral("Processing... -> CommError: Frame error; FrameError: CRC Error "
                                              "(Calculated: ")
                                   + crc + QStringLiteral("; Received: 0000); "));
    EXPECT_EQ(log.back().Kind, LogClass_FERR);
}

// Outside sector mode the bytes after the first frame of a block are ignored, so the serial number
// stays empty until the mode is switched on.
TEST_F(LoggerEngine, OnlyBleSectorModeReadsFurtherFramesOfABlock)
{
    const QByteArray block = Frame(Tlv('H', "ONE")) + Frame(Tlv('I', "TWO"));
    Feed(block);
    EXPECT_EQ(engine->DeviceInfo()->DevTypeCode(), QStringLiteral("ONE"));
    EXPECT_EQ(engine->DeviceInfo()->DevSerialNumber(), QString());
    engine->SetBLESectorOlvasasModeOn(true);
    Feed(block);
    EXPECT_EQ(engine->DeviceInfo()->DevSerialNumber(), QStringLiteral("TWO"));

    // A damaged later frame ends the block; the earlier frames keep their effect.
    QByteArray damaged = Frame(Tlv('H', "NEW")) + Frame(Tlv('I', "BAD"));
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 1);
    // The block still counts as received, because its first frame was good. The serial number
    // keeps TWO from the block before.
    EXPECT_TRUE(Feed(damaged));
    EXPECT_EQ(engine->DeviceInfo()->DevTypeCode(), QStringLiteral("NEW"));
    EXPECT_EQ(engine->DeviceInfo()->DevSerialNumber(), QStringLiteral("TWO"));
}

TEST_F(LoggerEngine, FragmentsAreParsedOnceAfterTheLastAndIndexZeroRestarts)
{
    engine->SetBLESectorOlvasasModeOn(true);
    engine->SendCmd(30, 0);
    QByteArray sector;
    for (int i = 0; i < 16; ++i)
        sector += Page(Head(1000 + i, 1) + Log(1000 + i, Value(float(i), 32)));
    // The index of the last fragment, not their number: 3 means four fragments. The '~' value
    // carries this in its first byte and the fragment's own index in its third.
    const int k = 3;
    // The sector length must divide evenly by k + 1, or the loop would leave out its tail. Sixteen
    // pages of 256 bytes make 4096, hence 1024 a fragment.
    const int chunk = int(sector.size()) / (k + 1);
    // A stale start that index 0 throws away.
    Feed(Frame(Tlv('~', Bytes({k, 0, 0})) + Tlv('G', QByteArray(100, '\x7F'))));
    EXPECT_EQ(engineChanges, 0);
    for (int i = 0; i <= k; ++i) {
        Feed(Frame(Tlv('~', Bytes({k, 0, i})) + Tlv('G', sector.mid(i * chunk, chunk))));
        // Nothing is parsed before the last fragment; then there is one notification for each of
        // the 16 pages.
        EXPECT_EQ(engineChanges, i == k ? 16 : 0) << i;
    }
    EXPECT_EQ(engine->LogItemsTableHolder()->GetLogItemsTable()->Count(), 16);
    EXPECT_EQ(engine->ReadRecordCount(), 16u);
}

TEST_F(LoggerEngine, OversizeFragmentsAreRefusedWithoutParsing)
{
    engine->SetBLESectorOlvasasModeOn(true);
    engine->SendCmd(30, 0);
    // Two such fragments make 8000 bytes and the third would make 12000. It is refused on arrival,
    // although index 3 is still to come.
    const QByteArray big(4000, '\x05');
    Feed(Frame(Tlv('~', Bytes({3, 0, 0})) + Tlv('G', big)));
    Feed(Frame(Tlv('~', Bytes({3, 0, 1})) + Tlv('G', big)));
    EXPECT_FALSE(Feed(Frame(Tlv('~', Bytes({3, 0, 2})) + Tlv('G', big))));
    EXPECT_EQ(engine->LastFrameError(), scfErr_InvalidFrame);
    EXPECT_EQ(engine->LastCommError(), SCmErr_FRAMEERROR);
    // Reassembly starts over; a fitting sector afterwards parses.
    Feed(Frame(Tlv('~', Bytes({0, 0, 0})) + Tlv('G', Page(Head(5, 1) + Log(5, Value(1, 32))))));
    EXPECT_EQ(engine->ReadRecordCount(), 1u);
    EXPECT_EQ(engineChanges, 1);
}

TEST_F(LoggerEngine, ReassembledSectorLongerThanTheValueBufferIsRefused)
{
    engine->SetBLESectorOlvasasModeOn(true);
    engine->SendCmd(30, 0);
    // Two parts make 8194 bytes. Here the refusal falls on the last fragment, the point at which
    // parsing would otherwise begin.
    const QByteArray part(4097, '\x05');
    Feed(Frame(Tlv('~', Bytes({1, 0, 0})) + Tlv('G', part)));
    EXPECT_FALSE(Feed(Frame(Tlv('~', Bytes({1, 0, 1})) + Tlv('G', part))));
    EXPECT_EQ(engineChanges, 0);
}

TEST_F(LoggerEngine, MinimalByteCountFollowsTheLastRequest)
{
    struct Case
    {
        uint16_t cmd;
        bool ble;
        int32_t expected;
    };
    // The frame adds 7 bytes to the data: length 2, tag 1, data length 2, CRC 2. That gives 256 +
    // 7 = 263 for a page, 12 + 7 = 19 for three addresses and 4096 + 7 = 4103 for a sector.
    // Requests 1 and 10 yield -1 instead of a size.
    const Case cases[] = {{28, false, 263}, {29, false, 19}, {30, false, 4103}, {30, true, 4213}, {1, false, -1},
                          {10, true, -1}};
    for (const Case &c : cases) {
        engine->SendCmd(c.cmd, 0, 0, 0);
        // Set after the request on purpose: the mode in force when the count is asked for decides,
        // not the one at sending.
        engine->SetBLESectorOlvasasModeOn(c.ble);
        EXPECT_EQ(engine->GetMinimalByteCountAtCmd(), c.expected) << c.cmd << c.ble;
    }
}

} // namespace

/*
 * Tests how HART frames travel inside Modbus function 65, first on the command engine alone and
 * then on the transport that uses it. The engine tests send a request, read the built frame back
 * or feed in a reply, and check the error state, the unpacked bytes and the log line. A request
 * has to go out before a reply is processed, because the reply is judged against the pending
 * function. The transport tests run the same exchange through a fake gateway port, whose trace
 * shows the bytes written, while a recorder keeps answers, errors and log lines.
 */
#include "ComEngineTestUtil.h"
#include "MyPLModbusSettings.h"
#include "RBT400CommandEngine.h"

#include <gtest/gtest.h>

using namespace comengtest;

namespace {

// Uses EXPECT and not ASSERT, since the fatal macros only work in functions returning void. After
// a failure the caller therefore still gets a frame, possibly an empty one, and its own comparison
// fails too.
QByteArray Outgoing(TBaseCommandEngine &e)
{
    QByteArray frame;
    int32_t count = 0;
    EXPECT_TRUE(e.GetOutgoingFrame(frame, count));
    EXPECT_EQ(count, frame.size());
    return frame;
}

// The bytes with their Modbus CRC behind them, low byte first.
QByteArray WithCRC(QByteArray frame)
{
    // Taken before anything is appended, so the two CRC bytes never enter their own sum.
    const uint16_t crc =
        TRBT400CommandEngine::ModbusCRC16(reinterpret_cast<const uint8_t *>(frame.constData()), int32_t(frame.size()));
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

struct Gateway : public ::testing::Test
{
    // Declared before the engine, so it is destroyed after it; the engine holds only the raw
    // pointer from SetUp.
    std::unique_ptr<TMyPLModbusSettings> Settings{NewObject<TMyPLModbusSettings>()};
    std::unique_ptr<TRBT400CommandEngine> Engine{NewObject<TRBT400CommandEngine>()};
    QStringList Log;

    void SetUp() override
    {
        Engine->SetPLModbusSettings(Settings.get());
        Engine->SetOnLogMsg([this](QObject *, const QString &cls, const QString &msg, int32_t type) {
            // An entry reads "class type message", for example "SUB_CMD 1 Processing...". The
            // message is inserted last, so a percent marker inside it is not replaced.
            Log << QStringLiteral("%1 %2 %3").arg(cls).arg(type).arg(msg);
        });
    }
    bool Process(const QByteArray &reply) { return Engine->ExecuteProcessRecivedData(reply); }
};

} // namespace

TEST(ModbusCRC, IsTheModbusVariant)
{
    // The nine digits are the usual check input for CRC variants, and 0x4B37 is the known result
    // for Modbus. With no bytes the start value 0xFFFF comes back, and the null pointer is not
    // read.
    const QByteArray check("123456789");
    EXPECT_EQ(TRBT400CommandEngine::ModbusCRC16(reinterpret_cast<const uint8_t *>(check.constData()), 9), 0x4B37);
    EXPECT_EQ(TRBT400CommandEngine::ModbusCRC16(nullptr, 0), 0xFFFF);
}

TEST_F(Gateway, AHARTFrameTravelsInFunction65)
{
    const QByteArray hart = Bytes("AABB");
    ASSERT_TRUE(Engine->SendHARTFrame(reinterpret_cast<const uint8_t *>(hart.constData()), 2));
    // Address 01, function 0x41 (65), byte count 02, the two HART bytes, then the CRC with its low
    // byte 92 first.
    EXPECT_EQ(Hex(Outgoing(*Engine)), QStringLiteral("01 41 02 AA BB 92 EF"));
    EXPECT_EQ(Engine->SendedModbusFunctionCode(), 0x41);
}

TEST_F(Gateway, TheTagReadIsARegisterRead)
{
    ASSERT_TRUE(Engine->SendCMDGetDevTag());
    // Function 3 from register 3 for 4 registers. That is 8 bytes, the byte count the tag reply
    // further down carries.
    EXPECT_EQ(Hex(Outgoing(*Engine)), QStringLiteral("01 03 00 03 00 04 B4 09"));
}

TEST_F(Gateway, Function23PadsOddDataToWholeRegisters)
{
    const QByteArray data = Bytes("112233");
    // The arguments after the function are read start and count, then write start and count, then
    // the data and its length. Three bytes fill one and a half registers, so a zero follows them
    // and the byte count says 4, not 3.
    ASSERT_TRUE(Engine->SendMBusFncCmd(0x17, 0x0010, 2, 0x0020, 2, reinterpret_cast<const uint8_t *>(data.constData()), 3));
    EXPECT_EQ(Outgoing(*Engine), WithCRC(Bytes("0117001000020020000204112233" "00")));
    // A length of 2 without a pointer is refused.
    EXPECT_FALSE(Engine->SendMBusFncCmd(0x17, 0, 1, 0, 1, nullptr, 2));
    // Padded to whole registers, 255 bytes would become 256, one more than a one-byte count can
    // hold.
    const QByteArray big(255, 'x');
    EXPECT_FALSE(Engine->SendMBusFncCmd(0x17, 0, 1, 0, 1, reinterpret_cast<const uint8_t *>(big.constData()), 255));
}

TEST_F(Gateway, UnbuildableRequestsAreRefused)
{
    const QByteArray hart(256, 'x');
    const auto *p = reinterpret_cast<const uint8_t *>(hart.constData());
    EXPECT_FALSE(Engine->SendHARTFrame(p, 0));
    EXPECT_FALSE(Engine->SendHARTFrame(nullptr, 2));
    EXPECT_FALSE(Engine->SendHARTFrame(p, 256)); // its length byte cannot say 256
    // 255 is the longest HART frame the length byte can express, so the limit is checked from both
    // sides.
    EXPECT_TRUE(Engine->SendHARTFrame(p, 255));
    EXPECT_FALSE(Engine->SendMBusFncCmd(0x41, 0, 4, p, 2)); // more than the caller gave
    // One register needs two bytes and only one is given.
    EXPECT_FALSE(Engine->SendMBusFncCmd(0x10, 0, 1, p, 1));
    // The form with separate read and write ranges is refused for function 3, which only reads.
    EXPECT_FALSE(Engine->SendMBusFncCmd(0x03, 0, 1, 0, 1, p, 1));
}

TEST_F(Gateway, TheAddressComesFromTheSettingsWhenAttached)
{
    Settings->SetDeviceMBusAddress(7);
    EXPECT_EQ(Engine->ModbusAddress(), 7);
    // Setting the address through the engine writes it into the attached settings as well. After
    // detaching, the engine still answers 9, so the value does not depend on the settings object
    // staying attached.
    Engine->SetModbusAddress(9);
    EXPECT_EQ(Settings->DeviceMBusAddress(), 9);
    Engine->SetPLModbusSettings(nullptr);
    EXPECT_EQ(Engine->ModbusAddress(), 9);
}

TEST_F(Gateway, AHARTAnswerIsUnpacked)
{
    // Leaves function 65 pending, which the reply below has to match.
    ASSERT_TRUE(Engine->SendHARTFrame(reinterpret_cast<const uint8_t *>("\x01\x02"), 2));
    ASSERT_TRUE(Process(WithCRC(Bytes("014103112233"))));
    uint8_t buffer[16] = {};
    uint16_t count = 0;
    // The count comes back as the number of HART bytes, here 3; address, function, byte count and
    // CRC are stripped.
    ASSERT_TRUE(Engine->GetReceivedHARTFrame(buffer, sizeof buffer, count));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer), count), Bytes("112233"));
    EXPECT_EQ(Engine->ReceivedModbusFunctionCode(), 0x41);
    EXPECT_EQ(Log.last(), QStringLiteral("SUB_CMD 1 Processing... -> CommError: Ok - None; FrameError: None; "
                                         "SendFNC: 65; ReceivedFNC: 65; Response error & status codes: 0, 0"));
    EXPECT_FALSE(Engine->GetReceivedHARTFrame(buffer, 2, count)); // does not fit
}

TEST_F(Gateway, RepliesThatAreNotOursAreInvalidFrames)
{
    struct Case { const char *reply; TCommandEngineFrameError frame; };
    const Case cases[] = {
        {"024103112233", scfErr_InvalidFrame}, // another address
        {"010303112233", scfErr_InvalidFrame}, // another function
    };
    for (const Case &c : cases) {
        // Sent anew for each case, so that every reply meets a pending request of address 1 and
        // function 65.
        ASSERT_TRUE(Engine->SendHARTFrame(reinterpret_cast<const uint8_t *>("\x01"), 1));
        // The CRC is correct in both cases, so the refusal can only come from the address 02 or
        // the function 03.
        EXPECT_FALSE(Process(WithCRC(Bytes(c.reply))));
        EXPECT_EQ(Engine->LastFrameError(), c.frame);
        EXPECT_EQ(Engine->LastCommError(), SCmErr_FRAMEERROR);
    }
    // An empty reply has an error of its own, distinct from a frame that is present but wrong.
    EXPECT_FALSE(Process(QByteArray()));
    EXPECT_EQ(Engine->LastFrameError(), scfErr_NoFrame);
}

// A frame shorter than its byte count announces is refused, even when the CRC taken over
// the missing bytes (read as zeros) happens to match.
TEST_F(Gateway, AFrameShorterThanItsByteCountIsRefused)
{
    // The first reply ends after the function, so where a byte count belongs there is already a
    // CRC byte. The second announces 3 data bytes and brings 2, with no CRC. The third is an
    // exception reply (0x41 with the high bit set gives 0xC1) whose CRC is absent.
    for (const QByteArray &reply : {WithCRC(Bytes("0141")), Bytes("0141031122"), Bytes("01C106")}) {
        ASSERT_TRUE(Engine->SendHARTFrame(reinterpret_cast<const uint8_t *>("\x01"), 1));
        EXPECT_FALSE(Process(reply)) << reply.toHex().constData();
        EXPECT_EQ(Engine->LastFrameError(), scfErr_Length);
        EXPECT_EQ(Engine->LastCommError(), SCmErr_FRAMEERROR);
        uint8_t buffer[16] = {};
        uint16_t count = 0;
        // After a refused reply there is nothing to unpack, not even the bytes that did arrive.
        EXPECT_FALSE(Engine->GetReceivedHARTFrame(buffer, sizeof buffer, count));
    }
}

// With no request pending, a well-formed reply answers no function: not a success.
TEST_F(Gateway, AReplyWhenNoRequestIsPendingIsAnUnknownCommand)
{
    Engine->Init();
    // Function 0 with a correct CRC gets past the frame checks, so the result is an unknown
    // command and not a frame error.
    EXPECT_FALSE(Process(WithCRC(Bytes("010000"))));
    EXPECT_EQ(Engine->LastCommError(), SCmErr_UNKOWNCMD);
}

TEST_F(Gateway, ACRCMismatchNamesBothValues)
{
    ASSERT_TRUE(Engine->SendHARTFrame(reinterpret_cast<const uint8_t *>("\x01"), 1));
    QByteArray reply = WithCRC(Bytes("014103112233"));
    // Flips one bit in the high CRC byte. The payload stays intact, so the address, function and
    // length still fit and only the CRC can fail.
    reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x01);
    EXPECT_FALSE(Process(reply));
    EXPECT_EQ(Engine->LastFrameError(), scfErr_CRC);
    EXPECT_TRUE(Log.last().contains(QStringLiteral("FrameError: CRC Error (Calculated: ")));
    EXPECT_TRUE(Log.last().endsWith(QStringLiteral("; "))); // no function codes after a frame error
}

TEST_F(Gateway, AnExceptionReplyCarriesItsCode)
{
    ASSERT_TRUE(Engine->SendHARTFrame(reinterpret_cast<const uint8_t *>("\x01"), 1));
    // Pins the literal used in the next line, so a wrong CRC here is not mistaken for a fault in
    // the exception handling.
    EXPECT_EQ(WithCRC(Bytes("01C106")), Bytes("01C106F192"));
    // An exception reply is a valid frame, so processing succeeds. Callers have to look at the
    // Modbus error code to learn that the request failed.
    ASSERT_TRUE(Process(Bytes("01C106F192")));
    EXPECT_EQ(Engine->ModbusErrorCode(), 6);
    EXPECT_EQ(Engine->ErrorAndStatus().Error, 6);
    EXPECT_EQ(TRBT400CommandEngine::GetErrorMsgAtMBusErrorCode(6), QStringLiteral("Error during HART communication"));
    EXPECT_EQ(TRBT400CommandEngine::GetErrorMsgAtMBusErrorCode(2), QStringLiteral("Wrong \"Start\" value"));
    EXPECT_EQ(TRBT400CommandEngine::GetErrorMsgAtMBusErrorCode(99), QStringLiteral("unknow error code!"));
}

TEST_F(Gateway, TheTagReplyFillsTheDeviceInformation)
{
    int changes = 0;
    Engine->DeviceInfo()->SetOnChanged([&](QObject *) { ++changes; });
    ASSERT_TRUE(Engine->SendCMDGetDevTag());
    // The explicit length of 8 is needed because the literal contains a NUL, at which a plain
    // conversion would stop. Neither the NUL nor the two trailing spaces show up in the resulting
    // tag.
    ASSERT_TRUE(Process(WithCRC(Bytes("010308") + QByteArray("TAG\0 1  ", 8))));
    EXPECT_EQ(Engine->DeviceInfo()->DeviceTag(), QStringLiteral("TAG 1"));
    EXPECT_EQ(changes, 1);
}

TEST(DeviceInfoRBT400, VersionTextIsEmptyWhileUnknown)
{
    std::unique_ptr<TDeviceInfo_RBT400> info(NewObject<TDeviceInfo_RBT400>());
    EXPECT_EQ(info->SW_VersionInStr(), QString());
    int changes = 0;
    info->SetOnChanged([&](QObject *) { ++changes; });
    // Each byte becomes one two-digit part, 0x010203 giving "01.02.03". Setting the same value
    // again raises no second change event.
    info->SetSWVersion(0x010203);
    info->SetSWVersion(0x010203);
    EXPECT_EQ(info->SW_VersionInStr(), QStringLiteral("01.02.03"));
    EXPECT_EQ(changes, 1);
}

// ------------------------------------------------- the transport in this mode

namespace {

// The whole transport in gateway mode on a fake port. SetUp leaves it open and with empty records,
// so a test sees only what it causes itself.
struct GatewayEngine : public ::testing::Test
{
    TFakeSerialEngine F{tComM_PlurentaModBUSOverHART};
    // Bound to an object inside F, so it has to stay declared after it.
    TComEngine &E = *F.Engine;

    void SetUp() override
    {
        // Short times keep the tests fast; the 60 ms come back as the armed timeout in the retry
        // test.
        E.PLModbusSettings()->SetTimeOutTimeInMiliSec(60);
        E.PLModbusSettings()->SetGapTimeInMiliSec(20);
        E.SetPort(QStringLiteral("/dev/ttyGW0"));
        E.Open();
        ASSERT_TRUE(E.Connected());
        F.Rec.Clear();
        F.Gateway->Trace.clear();
    }
    QStringList Writes() const
    {
        QStringList out;
        for (const QString &t : F.Gateway->Trace)
            if (t.startsWith(QStringLiteral("write ")))
                out << t.mid(6).toUpper();
        return out;
    }
    // Sends AA BB and answers with the reply.
    void Exchange(const QByteArray &reply)
    {
        ASSERT_TRUE(E.Send(Bytes("AABB")));
        F.Gateway->Receive(reply);
        // Waits for any outcome, answer or error, since the failing replies never give an answer.
        ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
        Settle();
    }
};

} // namespace

TEST_F(GatewayEngine, OpenAndCloseNameTheGatewayMode)
{
    // SetUp has already opened the port and cleared the records, so the test closes first and
    // opens again to see both sets of messages.
    E.Close();
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("SYS HART-OVER ModBus mode off.")));
    EXPECT_EQ(F.Rec.Count(QStringLiteral("message /dev/ttyGW0 Port Closed.")), 1);
    E.Open();
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("SYS Spec. HART-OVER-ModBus activated...")));
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("SYS /dev/ttyGW0 Opened successfuly.")));
}

TEST_F(GatewayEngine, TheHARTFrameIsWrappedAndTheAnswerUnwrapped)
{
    Exchange(WithCRC(Bytes("014103112233")));
    EXPECT_EQ(Writes(), QStringList{"01 41 02 AA BB 92 EF"});
    // The log puts the CRC in brackets, while the bytes on the port are plain.
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("STX MBUS-OutFrame: 01 41 02 AA BB [92 EF]")));
    // The receiver gets the bare HART bytes; the Modbus wrapping shows only in the log.
    EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("112233")});
    EXPECT_EQ(F.Rec.Outcomes(), 1);
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("SYS MBUS-frame processed ok.")));
    EXPECT_TRUE(F.Rec.HasLine(
        QStringLiteral("SYS Unpacking HART frame from MBUS-frame ok. Send unpacked frame to HART engine...")));
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("ACK MBUS-InputFrame: 01 41 03 11 22 33 [")), 1);
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("ACK InputFrame: 11 22 33")), 1);
}

TEST_F(GatewayEngine, FailedRepliesGiveTheirOutcome)
{
    struct Case { const char *name; QByteArray reply; QString error; QString line; TComFault fault; };
    QByteArray badCrc = WithCRC(Bytes("014103112233"));
    // Bytes 0 to 5 are the frame, so index 6 is the low CRC byte.
    badCrc[6] = char(badCrc.at(6) ^ 0x10);
    // Replies that are not accepted and exception 6, the failed HART communication, end as "No
    // answer". Other failures, here exception 2 and a correct reply with zero HART bytes, are link
    // faults.
    const QList<Case> cases{
        {"another address", WithCRC(Bytes("024103112233")), "error No answer!",
         "SYS Error - not successfull processing received MBUS-frame...", comf_NoAnswer},
        {"another function", WithCRC(Bytes("010303112233")), "error No answer!",
         "SYS Error - not successfull processing received MBUS-frame...", comf_NoAnswer},
        {"bad CRC", badCrc, "error No answer!", "SYS Error - not successfull processing received MBUS-frame...", comf_NoAnswer},
        {"exception 6", Bytes("01C106F192"), "error No answer!",
         "ERR MBUS-frame received error! -> Error code: 6 ErrorMsg: Error during HART communication", comf_NoAnswer},
        {"exception 2", WithCRC(Bytes("01C102")), "error MBUS-frame received error!",
         "ERR MBUS-frame received error! -> Error code: 2 ErrorMsg: Wrong \"Start\" value", comf_Link},
        {"no HART bytes", WithCRC(Bytes("014100")), "error Error unpacking HARTFrame from MBUS-frame!",
         "ERR Error unpacking HART frame from MBUS-frame!", comf_Link},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        F.Rec.Clear();
        Exchange(c.reply);
        EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{c.error});
        EXPECT_EQ(F.Rec.Faults, QList<TComFault>{c.fault});
        EXPECT_EQ(F.Rec.Outcomes(), 1);
        EXPECT_TRUE(F.Rec.HasLine(c.line)) << F.Rec.Lines().join(QLatin1Char('\n')).toStdString();
        // Back in idle, so the next case can send on the same engine.
        EXPECT_EQ(E.ComState(), cst_IDLE);
    }
    // The records were cleared at the start of the last case, so this covers only the reply
    // without HART bytes. The exchange after it shows that exception 6 does write the line, once.
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("FERR No answer!")), 0);
    F.Rec.Clear();
    Exchange(Bytes("01C106F192"));
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("FERR No answer!")), 1);
    F.Rec.Clear();
    Exchange(badCrc);
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("SUB_CMD Processing... -> CommError: Frame error; FrameError: CRC Error (Calculated: ")), 1);
}

TEST_F(GatewayEngine, RetriesFollowTheGatewaySettings)
{
    // One retry means two writes of the same frame: the first and its repetition after 60 ms
    // without a reply.
    E.PLModbusSettings()->SetMaxRetryCount(1);
    EXPECT_EQ(E.GetAktMaxRetryCount(), 1u);
    ASSERT_TRUE(E.Send(Bytes("AABB")));
    EXPECT_EQ(E.ArmedTimeOut(), 60u);
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    EXPECT_EQ(Writes(), (QStringList{"01 41 02 AA BB 92 EF", "01 41 02 AA BB 92 EF"}));
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("RETRY MBUS-OutFrame: 01 41 02 AA BB [92 EF]")));
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{"error No answer!"});
    F.Rec.Clear();
    // Needs no data, as the last frame is kept after the failure. It is logged as a normal STX
    // frame, not as a RETRY one.
    ASSERT_TRUE(E.ReSendLastFrame());
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("RETRY Resend Last frame (Retry num: 1):")));
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("STX MBUS-OutFrame: 01 41 02 AA BB [92 EF]")));
}

TEST_F(GatewayEngine, AHARTFrameTooLongForFunction65IsRefused)
{
    // One byte over the limit of function 65. The send fails before anything reaches the port, and
    // the error is reported as a send error.
    EXPECT_FALSE(E.Send(QByteArray(256, 'x')));
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")),
              QStringList{"errorBySend Get outgoing frame from CmdEngine-MBUS error!"});
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("ERR Get outgoing frame from CmdEngine-MBUS error!")));
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(GatewayEngine, SettingsChangesReachTheGatewayPort)
{
    E.PLModbusSettings()->SetBaudRate(br19200);
    EXPECT_EQ(E.ComPortForMBusMode()->BaudRate(), br19200);
    // The change reaches the port that is already open, with no close and reopen in the test.
    EXPECT_TRUE(F.Gateway->Trace.contains(QStringLiteral("line 19200,8,O,1")));
}

TEST_F(GatewayEngine, ALostGatewayPortIsReportedOnce)
{
    ASSERT_TRUE(E.Send(Bytes("AABB")));
    // Lost while a request is waiting for its reply. The checks follow without a wait, so the
    // failure has to be handled within this call, and the pending request must give one error
    // only.
    F.Gateway->Lose();
    EXPECT_EQ(E.ComState(), cst_FAILED);
    EXPECT_EQ(F.Rec.CountPrefix(QStringLiteral("terminated ")), 1);
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{"error No Port for send!"});
    EXPECT_EQ(F.Rec.Faults, QList<TComFault>{comf_NoPort});
}

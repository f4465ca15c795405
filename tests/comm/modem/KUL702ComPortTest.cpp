/*
 * Checks how the modem port runs its configuration requests over a serial line: framing them with
 * DTR, switching line settings and back, matching replies, retrying, and reporting results. A test
 * sends a request, waits until the engine awaits the answer, and then feeds bytes into the
 * recording backend; the port's callbacks collect errors, successes, log lines and list ends.
 * Several tests stay on a closed port to check settings and refusals, which need no exchange. In
 * the replies used here, the last of three bytes is the sum of the two before it, as in 0D + 00 =
 * 0D.
 */
#include "KUL702TComPort.h"

#include "FakeComPortBackend.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// The modem port's transaction layer on a recording serial backend: what goes
// to the line (DTR, line settings, bytes) and what the port reports.

namespace {

QByteArray PortHex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Records what the port reports in lists. The callbacks are set once in SetUp, so a test that
// loops over cases has to clear a list itself if it wants one case's entries.
struct TKUL702Port : ::testing::Test
{
    TKUL702ComPort Port;
    TFakeComPortBackend *Fake = nullptr;
    QList<TCommandSendError> Errors;
    QList<uint16_t> Successes;
    QStringList Log;
    QList<bool> ListEnds;

    void SetUp() override
    {
        auto fake = std::make_unique<TFakeComPortBackend>();
        // Taken before the move, after which the port owns the backend and this raw pointer is the
        // test's access to it.
        Fake = fake.get();
        Port.SetBackend(std::move(fake));
        Port.SetPort(QStringLiteral("/dev/ttyUSB7"));
        // Shorter than the default of 220 ms, to keep the exchanges quick.
        Port.SetCommandGapTime(30);
        Port.OnCommandEngineError = [this](QObject *, TCommandSendError e) { Errors << e; };
        Port.OnCommandSuccessfull = [this](QObject *, uint16_t c) { Successes << c; };
        Port.OnLogMsg = [this](QObject *, const QString &c, const QString &m, int32_t) { Log << c + ": " + m; };
        Port.OnCommandListProcessEnd = [this](QObject *, bool ok) { ListEnds << ok; };
    }

    void Open()
    {
        Port.Open();
        ASSERT_TRUE(Port.Connected());
        // Drops the entries made by the opening, so that the traces compared later begin with the
        // request.
        Fake->Trace.clear();
    }

    // Waits until the port has written that many bytes in all.
    bool AwaitWrites(qsizetype bytes) { return testutil::waitFor([&] { return Fake->Written.size() >= bytes; }); }
    // The engine being idle is not enough: the port can still be busy with the rest of its work,
    // such as a list.
    bool AwaitIdle() { return testutil::waitFor([&] { return Port.IsCommandEngineIdle() && !Port.IsDeviceBusy(); }); }

    // One exchange: the request goes out, the modem answers.
    void Answer(const QByteArray &reply)
    {
        // A reply counts for a request that is waiting. Bytes fed in before the engine reaches
        // cmest_Wait would not be the answer to it.
        ASSERT_TRUE(testutil::waitFor([&] { return Port.CommandEngineState() == cmest_Wait; }));
        Fake->Receive(reply);
    }

    qsizetype TraceIndex(const QString &line, qsizetype from = 0) const { return Fake->Trace.indexOf(line, from); }
    int LogCount(const QString &prefix) const
    {
        int n = 0;
        for (const QString &l : Log)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

} // namespace

// The required order is command line settings, DTR on, write, DTR off, user settings back.
// Switching the line back before DTR goes off would change the speed inside the frame.
TEST_F(TKUL702Port, DtrFramesTheRequestOnTheCommandLineAndTheUserLineReturns)
{
    Open();
    Port.SendReadStatusCmdToModem();
    ASSERT_TRUE(AwaitWrites(2));
    Answer(PortHex("0d000d"));
    ASSERT_TRUE(AwaitIdle());

    const qsizetype line = TraceIndex(QStringLiteral("line 38400,8,N,1"));
    const qsizetype dtrOn = TraceIndex(QStringLiteral("dtr 1"));
    const qsizetype write = TraceIndex(QStringLiteral("write 04 04"));
    // Searched from the write onward, since the same entry may also occur earlier, before the
    // frame starts.
    const qsizetype dtrOff = TraceIndex(QStringLiteral("dtr 0"), write);
    const qsizetype back = TraceIndex(QStringLiteral("line 9600,8,N,1"), write);
    ASSERT_GE(line, 0) << Fake->Trace.join('|').toStdString();
    EXPECT_LT(line, dtrOn);
    EXPECT_LT(dtrOn, write);
    EXPECT_LT(write, dtrOff);
    EXPECT_LT(dtrOff, back) << "the user's line comes back once the layer is idle";
    EXPECT_EQ(Fake->Trace.count(QStringLiteral("dtr 1")), 1);
    EXPECT_FALSE(Fake->Dtr);
    EXPECT_EQ(Successes, QList<uint16_t>{KUL702Cmd::GetStatus});
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Port.BaudRate(), br9600);
    EXPECT_FALSE(Port.CommandModeActive());
}

// Both command sets are told to use the user's settings, so the request goes out without any
// switch to 38400.
TEST_F(TKUL702Port, UserSettingsOnBothCommandSetsKeepTheUserLine)
{
    Port.CommandEngineComPortSettings()->SetUseUserComportSettings(true);
    Port.CommandEngineBTComPortSettings()->SetUseUserComportSettings(true);
    Open();
    Port.SendReadStatusCmdToModem();
    Answer(PortHex("0d000d"));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(TraceIndex(QStringLiteral("line 38400,8,N,1")), -1) << Fake->Trace.join('|').toStdString();
    EXPECT_GE(TraceIndex(QStringLiteral("write 04 04")), 0);
    EXPECT_EQ(Successes.size(), 1);
}

// A value out of range leaves the former one in place instead of being clamped: after 11 the retry
// count is still the default 3. The limit 10 itself is accepted. A fresh port is used because
// SetUp has already changed the gap time.
TEST_F(TKUL702Port, OutOfRangeTimingsAreIgnored)
{
    TKUL702ComPort fresh;
    fresh.SetCommandMaxRetryCount(11);
    fresh.SetCommandGapTime(0);
    fresh.SetCommandTimeoutTime(-5);
    EXPECT_EQ(fresh.CommandMaxRetryCount(), 3);
    EXPECT_EQ(fresh.CommandGapTime(), 220);
    EXPECT_EQ(fresh.CommandTimeoutTime(), 220);
    fresh.SetCommandMaxRetryCount(10);
    EXPECT_EQ(fresh.CommandMaxRetryCount(), 10);
}

// The order of the steps matters. Subtype 2001 does not switch to Bluetooth by itself; 2000 does,
// and a following 2001 then keeps the Bluetooth mode that is already active.
TEST_F(TKUL702Port, SubTypeDecidesTheCommunicationMode)
{
    Port.SetDevSubTypeID(2001);
    EXPECT_EQ(Port.CommunicationMode(), kulCommMode_USBSerialPort) << "2001 only while talking through Bluetooth";
    EXPECT_TRUE(Port.IsBLEModulType());
    Port.SetDevSubTypeID(2000);
    EXPECT_EQ(Port.CommunicationMode(), kulCommMode_BTSerialPort);
    EXPECT_TRUE(Port.SendCommandThroughBluetooth());
    Port.SetDevSubTypeID(2001);
    EXPECT_EQ(Port.CommunicationMode(), kulCommMode_BTSerialPort);
    EXPECT_TRUE(Port.IsShouldBeBluetoothModule());
    EXPECT_FALSE(Port.IsServiceProgIntfImplemented());
}

TEST_F(TKUL702Port, FirmwareDecidesTheBluetoothLEType)
{
    EXPECT_EQ(Port.GetFWVersionInStr(), "??");
    struct TCase
    {
        const char *Reply;
        const char *Text;
        bool BLE;
    };
    const TCase cases[] = {{"4780c7", "7.1", true}, {"4680c6", "7.0", false}};
    Open();
    for (const TCase &c : cases) {
        // Written keeps growing over the cases, so the wait has to count from the bytes already
        // there.
        const qsizetype before = Fake->Written.size();
        Port.SendReadFwVersionCmdToModem();
        ASSERT_TRUE(AwaitWrites(before + 2));
        Answer(PortHex(c.Reply));
        ASSERT_TRUE(AwaitIdle());
        EXPECT_EQ(Port.GetFWVersionInStr(), c.Text);
        EXPECT_EQ(Port.IsBLEModulType(), c.BLE) << c.Text;
    }
}

// The refused request must not touch the state of the running one: the last command number stays
// that of the status read, and the bytes 04 04 are all that was written.
TEST_F(TKUL702Port, RequestWhileAnotherWaitsLeavesTheFirstIntact)
{
    Open();
    Port.SendReadStatusCmdToModem();
    ASSERT_TRUE(testutil::waitFor([&] { return Port.CommandEngineState() == cmest_Wait; }));
    Port.SendReadFwVersionCmdToModem();
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_DeviceBusy});
    EXPECT_EQ(Port.CommandEngine()->LastTransmittedCmdNum(), KUL702Cmd::GetStatus);
    Fake->Receive(PortHex("0d000d"));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Successes, QList<uint16_t>{KUL702Cmd::GetStatus});
    EXPECT_EQ(Fake->Written, PortHex("0404"));
}

TEST_F(TKUL702Port, OverlongReplyIsCutAtTheBufferAndEvaluatedOnce)
{
    Open();
    Port.SendReadStatusCmdToModem();
    // 3 + 197 = 200 bytes arrive, the buffer takes 128, and 200 - 128 = 72 are dropped. The valid
    // status at the front is still evaluated, once.
    Answer(PortHex("0d000d") + QByteArray(197, '\x55'));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Successes.size(), 1) << "a length error is still parsed";
    EXPECT_EQ(LogCount(QStringLiteral("WARNING: Reply longer than 128 bytes! 72 bytes dropped.")), 1)
        << Log.join('\n').toStdString();
    EXPECT_EQ(LogCount(QStringLiteral("ACK: ")), 1);
}

// After an answered turn-off, a port that disappears is expected, so the loss gives neither an
// error nor a log line, even though the port was reopened in between.
TEST_F(TKUL702Port, PortExceptionAfterTurnOffEndsQuietly)
{
    Open();
    Port.SendTurnOffCmdToModem();
    Answer("OK");
    ASSERT_TRUE(testutil::waitFor([&] { return !Port.Connected(); })) << "the answered turn-off closes the port";
    ASSERT_TRUE(AwaitIdle());
    EXPECT_TRUE(Port.ModemTurnedOffSuccesfull());
    EXPECT_EQ(Port.ModemPowerState(), KULPwState_PwShoutdown);

    Open();
    EXPECT_EQ(Port.ModemPowerState(), KULPwState_Normal);
    Port.SendReadStatusCmdToModem();
    ASSERT_TRUE(testutil::waitFor([&] { return Port.CommandEngineState() == cmest_Wait; }));
    // The same loss as in the next test, where no turn-off came before and the result is
    // csErr_UnknownError.
    Fake->Lose();
    ASSERT_TRUE(AwaitIdle());
    EXPECT_TRUE(Errors.isEmpty()) << "no csErr_UnknownError after the turn-off";
    EXPECT_EQ(LogCount(QStringLiteral("Err: Exception Error")), 0);
}

TEST_F(TKUL702Port, PortExceptionInATransactionIsAnUnknownError)
{
    bool userHandler = false;
    // Set to prove that it stays unused: during a transaction the port turns the exception into an
    // error of the request.
    Port.OnException = [&](QObject *, TComException, const QString &, int64_t, const QString &) { userHandler = true; };
    Open();
    Port.SendReadStatusCmdToModem();
    ASSERT_TRUE(testutil::waitFor([&] { return Port.CommandEngineState() == cmest_Wait; }));
    Fake->Lose();
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_UnknownError});
    EXPECT_FALSE(userHandler) << "the transaction layer handles it";
    EXPECT_EQ(LogCount(QStringLiteral("Err: Exception Error: ComportMsg: ReadFile function failed")), 1)
        << Log.join('\n').toStdString();
}

// The exception of the first link must not escape or leave the engine stuck. The port's own
// callback is still served, the last error is kept and the engine returns to idle; the second link
// goes without the call.
TEST_F(TKUL702Port, ListenerThatRaisesDoesNotSilenceThePort)
{
    TKUL702EventLink first, second;
    int secondCalls = 0;
    first.FOnCommandEngineError = [](QObject *, TCommandSendError) { throw std::runtime_error("listener fault"); };
    second.FOnCommandEngineError = [&](QObject *, TCommandSendError) { ++secondCalls; };
    Port.RegisterEventLink(&first);
    Port.RegisterEventLink(&second);
    Port.RegisterEventLink(&first);
    Port.SendReadStatusCmdToModem(); // closed, not opened automatically
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_DevicePortNotOpen});
    EXPECT_EQ(secondCalls, 0) << "the fault ends the visit of the links";
    EXPECT_EQ(Port.LastCommandSendError(), csErr_DevicePortNotOpen);
    EXPECT_TRUE(Port.IsCommandEngineIdle());
    EXPECT_EQ(LogCount(QStringLiteral("Err: No Port for send - Not open!")), 1);
}

// Calling the copies counts up the variable captured by the originals, which shows that the
// functions themselves were taken over.
TEST_F(TKUL702Port, EventLinkAssignCopiesTheCallbacks)
{
    TKUL702EventLink source, dest;
    int calls = 0;
    source.FOnFindBTModemEnd = [&](QObject *, bool, const QString &) { ++calls; };
    source.FOnPowerStateChanged = [&](QObject *, TKUL702PowerState) { ++calls; };
    dest.Assign(&source);
    ASSERT_TRUE(dest.FOnFindBTModemEnd);
    dest.FOnFindBTModemEnd(nullptr, true, QString());
    dest.FOnPowerStateChanged(nullptr, KULPwState_Normal);
    EXPECT_EQ(calls, 2);
}

TEST_F(TKUL702Port, NothingWrittenIsAFailedSend)
{
    Open();
    // The backend accepts no byte, so the log shows 0 of the 2 request bytes.
    Fake->WriteLimit = 0;
    Port.SendReadStatusCmdToModem();
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_SendDataNotSuccessfull});
    EXPECT_EQ(LogCount(QStringLiteral("Err: Failed to send bytes of data! Send byte: 0/2")), 1);
}

// 0D + 00 is not 0E, so the first reply fails on its checksum. In the second, 0D + 01 = 0E is
// right, and it is the word 01 that makes it an error reported by the device.
TEST_F(TKUL702Port, RejectedRepliesMapToTheirErrors)
{
    struct TCase
    {
        const char *Name;
        QByteArray Reply;
        TCommandSendError Error;
    };
    const TCase cases[] = {
        {"checksum", PortHex("0d000e"), csErr_CommandChecksumError},
        {"error word", PortHex("0d010e"), csErr_DevAnsweredErrorSeeErrorCode},
    };
    Open();
    for (const TCase &c : cases) {
        // Cleared for each case, so that the comparison sees this reply's error alone.
        Errors.clear();
        Port.SendReadStatusCmdToModem();
        Answer(c.Reply);
        ASSERT_TRUE(AwaitIdle()) << c.Name;
        EXPECT_EQ(Errors, QList<TCommandSendError>{c.Error}) << c.Name;
    }
    EXPECT_TRUE(Successes.isEmpty());
}

// With one retry the unanswered firmware request is written twice, 07 07 07 07, and the list then
// goes on with 04 04, six bytes in all. The answered status does not make up for it: the list ends
// with false.
TEST_F(TKUL702Port, UnansweredItemDoesNotStopTheListButFailsIt)
{
    Port.SetCommandTimeoutTime(20);
    Port.SetCommandMaxRetryCount(1);
    Open();
    Port.SendReadFwVerAndStatusCmdToModem(); // firmware (never answered), then status
    ASSERT_TRUE(AwaitWrites(6)) << "firmware twice, then status";
    EXPECT_EQ(Fake->Written, PortHex("070707070404"));
    Answer(PortHex("0d202d")); // status bit 5: no Bluetooth module
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(ListEnds, QList<bool>{false});
    EXPECT_TRUE(Errors.isEmpty()) << "inside a list no csErr_NoAnswerTimeOut";
}

// Speeds that have a TBaudRate value use it; 460800 and 921600 have none here and become brCustom
// with the number beside it.
TEST_F(TKUL702Port, ServiceInterfaceSpeedBecomesTheUserBaud)
{
    struct TCase
    {
        TKUL702SerIntfBaud Speed;
        TBaudRate Baud;
        int32_t Custom;
    };
    const TCase cases[] = {{kulServIntfBaudRate57600, br57600, 0},
                           {kulServIntfBaudRate460800, brCustom, 460800},
                           {kulServIntfBaudRate921600, brCustom, 921600}};
    int changes = 0;
    TBasePropetyHolderEventLink link;
    link.SetOnChanged([&](QObject *) { ++changes; });
    Port.UserComPortSettings()->RegisterEventLink(&link);
    for (const TCase &c : cases) {
        changes = 0;
        Port.AdditionalConfigSettings()->SetServiceInterfaceBaudSettings(c.Speed);
        EXPECT_TRUE(Port.ChangeUserPortBaudToServiceIntfBaud());
        // One notification per change: the baud rate and the custom value must arrive together, so
        // that a listener does not see brCustom with an outdated number.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(Port.UserComPortSettings()->BaudRate(), c.Baud);
        // 0 marks the case without a custom rate, where that value is not checked.
        if (c.Custom) {
            EXPECT_EQ(Port.UserComPortSettings()->CustomBaudRate(), c.Custom);
        }
    }
    EXPECT_EQ(Port.EffectiveBaudRate(), 921600) << "a closed port takes the user's settings at once";
}

// Switching loop power off takes just that part away and leaves RS on. The setting changes even
// though the request itself fails on the closed port.
TEST_F(TKUL702Port, LoopPowerOffKeepsRSOn)
{
    Port.AdditionalConfigSettings()->SetLPRSSettings(kulLPRSMode_LoopPowerOnRSOn);
    Port.SendLPOffCmdToModem();
    EXPECT_EQ(Port.AdditionalConfigSettings()->LPRSSettings(), kulLPRSMode_RSOnlyOn);
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_DevicePortNotOpen}) << "the closed port is not opened";
}

// In this mode changing the configuration already sends it. The explicit send must not add a
// second request, which is why the count has to stop at 2 bytes.
TEST_F(TKUL702Port, ImmediateSendWritesEveryConfigurationChange)
{
    Port.SetCommandSendSettings(CmdSendSet_SendImmediately);
    Open();
    Port.SendOperatingModeServIntfCmdToModem();
    ASSERT_TRUE(AwaitWrites(2));
    EXPECT_EQ(Fake->Written.size(), 2) << "sent once, by the change itself";
    // The cast avoids a comparison with a char, whose sign depends on the platform.
    EXPECT_EQ(uint8_t(Fake->Written.at(0)), 0x02);
    Answer(PortHex("020002"));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Successes, QList<uint16_t>{KUL702Cmd::CompleteConfig});
    EXPECT_EQ(Port.AdditionalConfigSettings()->OperatingMode(), kulMMode_ServiceIntf);
}

// Asking for a Bluetooth module search on subtype 2001 is refused with an error, while the two
// switches of the communication mode are passed over silently. In neither case is the serial line
// touched.
TEST_F(TKUL702Port, OperationsThatDoNotApplyDoNothing)
{
    Port.SetDevSubTypeID(2001);
    EXPECT_FALSE(Port.SendFindBTModulCmdToModem(QStringLiteral("/dev/rfcomm0")));
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_NotCompatibleDevice});
    Errors.clear();
    Port.SendSwitchToUsbSerialCommMode();
    Port.SendSwitchToBTSerialCommModeWithBTPortPTest(QStringLiteral("/dev/rfcomm0"));
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_FALSE(Port.IsDeviceBusy());
    EXPECT_TRUE(Fake->Trace.isEmpty());
}

// The two sides follow each other: a baud rate set in the user settings reaches the port, and one
// set on the open port reaches the settings. A new port name also spreads to the command settings,
// so that requests go to the same device.
TEST_F(TKUL702Port, UserSettingsFollowThePortWhileIdle)
{
    Port.UserComPortSettings()->SetBaudRate(br1200);
    EXPECT_EQ(Port.BaudRate(), br1200);
    Open();
    Port.SetBaudRate(br4800);
    EXPECT_EQ(Port.UserComPortSettings()->BaudRate(), br4800);
    Port.SetPort(QStringLiteral("/dev/ttyUSB8"));
    EXPECT_EQ(Port.UserComPortSettings()->Port(), "/dev/ttyUSB8");
    EXPECT_EQ(Port.CommandEngineComPortSettings()->Port(), "/dev/ttyUSB8");
}

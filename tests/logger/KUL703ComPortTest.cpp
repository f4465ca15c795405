/*
 * Runs the adapter port's request cycle without hardware. A test starts an operation, the port
 * writes a three-byte frame to the fake backend, and a responder hooked to the engine-state event
 * posts the simulator's reply. Replies travel through the Qt event loop, so a test either passes
 * true to make the call wait or uses AwaitIdle() before it checks results. Port callbacks collect
 * errors, log lines and list ends in the fixture, while the backend's trace keeps the order of
 * line, DTR and write actions. Faults are injected by setting the responder's counters before
 * sending.
 */
#include "KUL703TComPort.h"

#include "FakeComPortBackend.h"
#include "LoggerSimulator.h"
#include "TestUtil.h"

#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// The adapter port on the recording serial backend: what goes to the line
// (DTR, line settings, frames) and what the port reports. The adapter's
// answers come from the logger simulator's adapter model.

namespace {

// Adds the first n bytes modulo 256, the checksum used in both directions: the request 35 05 is
// closed by 35 + 05 = 3A, and byte 3 of a reply holds the sum of bytes 0 to 2.
uint8_t Sum(const QByteArray &b, int n)
{
    uint8_t s = 0;
    for (int i = 0; i < n; ++i)
        s = uint8_t(s + uint8_t(b[i]));
    return s;
}

// Answers each request the port writes, once the port waits for the reply.
struct TAdapterResponder
{
    TLoggerSimulator Model;
    TFakeComPortBackend *Fake = nullptr;
    TKUL703EventLink Link;
    QList<uint8_t> Commands;  // command bytes heard
    int Silent = 0;           // the next n requests get no answer
    int BadSum = 0;           // the next n answers carry a wrong sum
    int Short = 0;            // the next n answers lose their last byte
    uint8_t ErrorByte = 0;    // every answer carries this error byte
    QByteArray Extra;         // bytes after every answer

    void Attach(TKUL703ComPort &aPort, TFakeComPortBackend *aFake)
    {
        Fake = aFake;
        Link.FOnCommandEngineStateChanged = [this](QObject *, TCommandEngineState s) {
            // A zero timer defers the answer to a later event loop turn, so the bytes arrive after
            // the state-change handler has returned and not in the middle of the port's own step
            // into waiting.
            if (s == cmest_Wait)
                QTimer::singleShot(0, &Link, [this] { Answer(); });
        };
        aPort.RegisterEventLink(&Link);
    }

    void Answer()
    {
        // Taking the last three bytes picks the newest request even when earlier frames or resends
        // are still in Written; the command code is the middle byte.
        const QByteArray request = Fake->Written.right(3);
        if (request.size() < 3)
            return;
        // Recorded before the silence check, so unanswered requests and their resends are listed
        // too.
        Commands << uint8_t(request[1]);
        if (Silent > 0) {
            --Silent;
            return;
        }
        QByteArray reply = Model.AnswerAdapter(uint8_t(request[1]));
        // The sum is rebuilt after the error byte is planted, so the reply passes the checksum
        // test and the port has to judge it by byte 1.
        if (ErrorByte != 0) {
            reply[1] = char(ErrorByte);
            reply[3] = char(Sum(reply, 3));
        }
        // Inverting every bit always gives a different sum, e.g. 10 becomes EF. It has to follow
        // the error-byte step, which would put a correct sum back.
        if (BadSum > 0) {
            --BadSum;
            reply[3] = char(~uint8_t(reply[3]));
        }
        if (Short > 0) {
            --Short;
            reply.chop(1);
        }
        Fake->Receive(reply + Extra);
    }
};

// Gives each test a fresh port and responder. Adapter is declared before Port, so the port is
// destroyed first and the registered link still exists while the port goes down.
struct TKUL703Port : ::testing::Test
{
    TAdapterResponder Adapter;
    TKUL703ComPort Port;
    TFakeComPortBackend *Fake = nullptr;
    QList<TCommandSendError> Errors;
    QStringList Log;
    QList<bool> ListEnds;
    QList<TKUL703BridgeMode> BridgeModes;

    void SetUp() override
    {
        auto fake = std::make_unique<TFakeComPortBackend>();
        Fake = fake.get();
        Port.SetBackend(std::move(fake));
        Port.SetPort(QStringLiteral("/dev/ttyUSB3"));
        // These times are far below the defaults of 200 for DTR and 420 for gap and reply. Four
        // unanswered attempts then cost about 4 * 120 = 480 ms of reply waits.
        Port.SetDTRWaitTimeMs(5);
        Port.SetCommandGapTime(30);
        Port.SetCommandTimeoutTime(120);
        Port.OnCommandEngineError = [this](QObject *, TCommandSendError e) { Errors << e; };
        Port.OnLogMsg = [this](QObject *, const QString &c, const QString &m, int32_t) { Log << c + ": " + m; };
        Port.OnCommandListProcessEnd = [this](QObject *, bool ok) { ListEnds << ok; };
        Port.OnBridgeModeChanged = [this](QObject *, TKUL703BridgeMode m) { BridgeModes << m; };
        Adapter.Attach(Port, Fake);
    }

    // The trace is cleared once connected, so counts and indexes in a test start with its first
    // operation. A failed assertion leaves only this helper, not the calling test.
    void Open()
    {
        Port.Open();
        ASSERT_TRUE(Port.Connected());
        Fake->Trace.clear();
    }

    bool AwaitIdle(int ms = 8000)
    {
        return testutil::waitFor([&] { return Port.IsCommandEngineIdle() && !Port.IsDeviceBusy(); }, ms);
    }
    int FrameCount() const { return int(Fake->Trace.filter(QStringLiteral("write 35 ")).size()); }
    qsizetype TraceIndex(const QString &line, qsizetype from = 0) const { return Fake->Trace.indexOf(line, from); }
    int LogCount(const QString &text) const { return int(Log.filter(text).size()); }
};

QList<uint8_t> CmdBytes(std::initializer_list<int> b)
{
    QList<uint8_t> out;
    for (int v : b)
        out << uint8_t(v);
    return out;
}

} // namespace

TEST_F(TKUL703Port, DtrFramesEachRequestOnTheCommandLineAndTheUserLineReturnsAtIdle)
{
    EXPECT_EQ(TKUL703ComPort().DTRWaitTimeMs(), 200);
    Port.UserComPortSettings()->SetBaudRate(br115200);
    Open();
    ASSERT_TRUE(Port.SendReadStatusCmdTo());
    ASSERT_TRUE(AwaitIdle());

    const qsizetype line = TraceIndex(QStringLiteral("line 9600,8,N,1"));
    const qsizetype dtrOn = TraceIndex(QStringLiteral("dtr 1"));
    const qsizetype write = TraceIndex(QStringLiteral("write 35 05 3a"));
    // The search starts at the write, because an earlier DTR-off or user-rate entry would say
    // nothing about what follows the request.
    const qsizetype dtrOff = TraceIndex(QStringLiteral("dtr 0"), write);
    const qsizetype back = TraceIndex(QStringLiteral("line 115200,8,N,1"), write);
    // Only the first index is compared with 0; the chain of strict comparisons below makes any
    // later entry that is missing (-1) fail too.
    ASSERT_GE(line, 0) << Fake->Trace.join('|').toStdString();
    EXPECT_LT(line, dtrOn);
    EXPECT_LT(dtrOn, write);
    EXPECT_LT(write, dtrOff);
    EXPECT_LT(dtrOff, back) << Fake->Trace.join('|').toStdString();
    EXPECT_EQ(Fake->Trace.count(QStringLiteral("dtr 1")), 1);
    EXPECT_FALSE(Fake->Dtr);
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Port.BaudRate(), br115200);
    EXPECT_FALSE(Port.CommandModeActive());
    EXPECT_EQ(Port.LastCommandSendError(), csErr_NoErrorCmdSuccessfull);
}

TEST_F(TKUL703Port, ReplyTimeOutsAndGapsGoByCommand)
{
    struct TCase
    {
        uint8_t Cmd;
        int32_t TimeOut;
        int32_t Gap;
    };
    // With a base of 420, commands 0 and 4 to 7 wait 3000, commands 16, 31 and 32 wait 5000, and
    // the others keep the base. Command 16 is the one case with a longer gap.
    const TCase cases[] = {{0, 3000, 420},  {4, 3000, 420},  {5, 3000, 420}, {6, 3000, 420},
                           {7, 3000, 420},  {16, 5000, 500}, {31, 5000, 420}, {32, 5000, 420},
                           {1, 420, 420},   {2, 420, 420},   {33, 420, 420},  {17, 420, 420}};
    for (const TCase &c : cases) {
        EXPECT_EQ(TKUL703ComPort::CommandReplyTimeOut(c.Cmd, 420), c.TimeOut) << int(c.Cmd);
        EXPECT_EQ(TKUL703ComPort::CommandReplyGap(c.Cmd, 420), c.Gap) << int(c.Cmd);
    }
    TKUL703ComPort fresh;
    EXPECT_EQ(fresh.CommandTimeoutTime(), 420);
    EXPECT_EQ(fresh.CommandGapTime(), 420);
    EXPECT_EQ(fresh.CommandMaxRetryCount(), 3);
    EXPECT_EQ(fresh.DevSubTypeID(), -1);
}

TEST_F(TKUL703Port, SilenceIsResentThenNoAnswerOutsideAList)
{
    Open();
    // 100 is more than the port can use up: one send plus three resends makes 4 frames and 3 RETRY
    // lines, then a single error.
    Adapter.Silent = 100;
    ASSERT_TRUE(Port.SendReadStatusCmdTo());
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(FrameCount(), 1 + Port.CommandMaxRetryCount());
    EXPECT_EQ(LogCount(QStringLiteral("RETRY: ")), Port.CommandMaxRetryCount());
    EXPECT_EQ(LogCount(QStringLiteral("Err: No answer!")), 1);
    EXPECT_EQ(Errors, QList<TCommandSendError>{csErr_NoAnswerTimeOut});
}

TEST_F(TKUL703Port, SilenceInsideAListMovesOnWithTheStepUnanswered)
{
    Open();
    // 1 + 3 silences use up every attempt for code 07, so the fifth request heard is 05, the next
    // step of the list.
    Adapter.Silent = 1 + Port.CommandMaxRetryCount(); // the firmware request stays unanswered
    ASSERT_TRUE(Port.SendReadFwVerAndStatusCmdTo(false));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Adapter.Commands.mid(0, 5), CmdBytes({0x07, 0x07, 0x07, 0x07, 0x05}));
    // One unanswered step makes the whole list unsuccessful, although no time-out error is raised
    // for it.
    EXPECT_EQ(ListEnds, QList<bool>{false});
    EXPECT_FALSE(Errors.contains(csErr_NoAnswerTimeOut));
}

TEST_F(TKUL703Port, ChecksumFailuresAreResentThenReported)
{
    struct TCase
    {
        int BadSums;
        int Short;
        int Frames;
        QList<TCommandSendError> Errors;
    };
    // One bad sum costs one resend, so 2 frames and no error. Lasting faults use all 4 attempts
    // and end in one error. A reply cut to three bytes counts as a checksum failure, not as
    // silence.
    const TCase cases[] = {{1, 0, 2, {}},
                           {100, 0, 4, {csErr_CommandChecksumError}},
                           {0, 100, 4, {csErr_CommandChecksumError}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.BadSums * 1000 + c.Short);
        Port.Close();
        Errors.clear();
        Log.clear();
        Adapter.BadSum = c.BadSums;
        Adapter.Short = c.Short;
        Open();
        ASSERT_TRUE(Port.SendReadStatusCmdTo());
        ASSERT_TRUE(AwaitIdle());
        EXPECT_EQ(FrameCount(), c.Frames);
        EXPECT_GE(LogCount(QStringLiteral("Err: CRC Error!")), 1);
        EXPECT_EQ(Errors, c.Errors);
        Adapter.BadSum = Adapter.Short = 0;
    }
}

TEST_F(TKUL703Port, AnErrorByteEndsTheListUnsuccessful)
{
    Open();
    // Powering off starts with a status request. Its error answer ends the list there, so 05 stays
    // the only code heard and is not resent.
    Adapter.ErrorByte = 0x01;
    ASSERT_TRUE(Port.SendPowerOffCmdTo());
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Errors.value(0), csErr_DevAnsweredErrorSeeErrorCode);
    EXPECT_EQ(ListEnds, QList<bool>{false});
    EXPECT_EQ(Adapter.Commands, CmdBytes({0x05}));
}

TEST_F(TKUL703Port, AnOperationDuringAListIsRefusedAndLeavesTheListAlone)
{
    Open();
    // With false the call returns at once and the list goes on in the event loop, so both calls
    // below meet a running list.
    ASSERT_TRUE(Port.SendReadFwVerAndStatusCmdTo(false));
    EXPECT_FALSE(Port.SendPowerOnCmdTo());
    EXPECT_FALSE(Port.SendProgammingModeCmdTo(kulmodes_RX231_Prg, kulIntfBR57600, kulPWMode_TargetPowerOn));
    EXPECT_EQ(Errors, (QList<TCommandSendError>{csErr_DeviceBusy, csErr_DeviceBusy}));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(ListEnds, QList<bool>{true});
    EXPECT_EQ(Adapter.Commands, CmdBytes({0x07, 0x05, 0x0E, 0x0D}));
}

TEST_F(TKUL703Port, NormalBridgeSkipsTheSupplyCommandWhenTheAdapterAlreadySupplies)
{
    struct TCase
    {
        bool Supplied;
        QList<uint8_t> Commands;
    };
    // The status is read first in either case; its supply state decides whether 03 goes out before
    // the bridge command 02.
    const TCase cases[] = {{true, CmdBytes({0x05, 0x02})}, {false, CmdBytes({0x05, 0x03, 0x02})}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Supplied);
        Adapter.Commands.clear();
        ListEnds.clear();
        BridgeModes.clear();
        Adapter.Model.Adapter().TargetVoltage = c.Supplied;
        Open();
        ASSERT_TRUE(Port.SendNormalBridgeModeOnCmdTo(kulIntfBR115200, 0, kulPWMode_TargetPowerOn, false, 0));
        ASSERT_TRUE(AwaitIdle());
        EXPECT_EQ(Adapter.Commands, c.Commands);
        EXPECT_EQ(ListEnds, QList<bool>{true});
        EXPECT_EQ(BridgeModes, QList<TKUL703BridgeMode>{kulBridgeMode_NormalBridgeModeOn});
        Port.Close();
    }
}

TEST_F(TKUL703Port, VersionsListAsksForApiAndBootloaderFromFirmware30On)
{
    struct TCase
    {
        uint8_t Firmware;
        QList<uint8_t> Commands;
        QString Api;
    };
    const TCase cases[] = {{29, CmdBytes({0x07, 0x05}), QStringLiteral("??")},
                           {30, CmdBytes({0x07, 0x05, 0x0E, 0x0D}), QStringLiteral("1.0 (0)")}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Firmware));
        Adapter.Commands.clear();
        Adapter.Model.Adapter().Firmware = c.Firmware;
        Open();
        EXPECT_TRUE(Port.SendReadFwVerAndStatusCmdTo(true)) << Log.join('\n').toStdString();
        EXPECT_EQ(Adapter.Commands, c.Commands);
        EXPECT_EQ(Port.FWVersionInStr(), QStringLiteral("%1.%2").arg(c.Firmware / 10).arg(c.Firmware % 10));
        EXPECT_EQ(Port.ApiVersionInStr(), c.Api);
        Port.Close();
    }
}

TEST_F(TKUL703Port, BridgeModeMovesTheUserLineToTheBridgeRate)
{
    struct TCase
    {
        TKUL703IntfBaud Baud;
        int32_t Custom;
        TBaudRate Rate;
        int32_t CustomRate;
    };
    // 25000 comes out as brCustom with the number beside it, just like 921600, while 115200 maps
    // to its own constant. A CustomRate of -1 skips the custom comparison.
    const TCase cases[] = {{kulIntfBRCustom, 921600, brCustom, 921600},
                           {kulIntfBR25000, 0, brCustom, 25000},
                           {kulIntfBR115200, 0, br115200, -1}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Baud));
        Open();
        ASSERT_TRUE(Port.SendNormalBridgeModeOnCmdTo(c.Baud, c.Custom, kulPWMode_TargetPowerOff, true, 0));
        EXPECT_EQ(Port.UserComPortSettings()->BaudRate(), c.Rate);
        EXPECT_EQ(Port.BaudRate(), c.Rate);
        if (c.CustomRate > 0) {
            EXPECT_EQ(Port.UserComPortSettings()->CustomBaudRate(), c.CustomRate);
            EXPECT_EQ(Port.CustomBaudRate(), c.CustomRate);
        }
        EXPECT_TRUE(Port.SendBridgeModeOffCmdTo(true));
        Port.Close();
    }
}

TEST_F(TKUL703Port, ProgrammingModesWithoutARowOrRateAreRefused)
{
    struct TCase
    {
        TKUL703PrModesType Mode;
        TKUL703IntfBaud Baud;
        TCommandSendError Error;
    };
    // The first two modes have no programming row to look a rate up in; the last two pair a usable
    // mode with a rate its row lacks.
    const TCase cases[] = {{kulmodes_Adapter, kulIntfBR57600, csErr_NotCompatibleDevice},
                           {kulmodes_NotDef, kulIntfBR57600, csErr_NotCompatibleDevice},
                           {kulmodes_RX231_Prg, kulIntfBRNoneSupported, csErr_IllegalBaudError},
                           {kulmodes_RX231_Prg, kulIntfBR9600, csErr_IllegalBaudError}};
    Open();
    for (const TCase &c : cases) {
        Errors.clear();
        EXPECT_FALSE(Port.SendProgammingModeCmdTo(c.Mode, c.Baud, kulPWMode_TargetPowerOn));
        EXPECT_EQ(Errors, QList<TCommandSendError>{c.Error});
    }
    EXPECT_TRUE(Fake->Written.isEmpty());
    EXPECT_FALSE(Port.IsDeviceBusy());
}

TEST_F(TKUL703Port, ProgrammingModeMovesTheUserLineToItsRate)
{
    bool entered = false;
    Port.OnEnteredProgramedMode = [&](QObject *, bool ok, TKUL703PrModesType mode) {
        entered = ok && mode == kulmodes_RX231_Prg;
    };
    Open();
    ASSERT_TRUE(Port.SendProgammingModeCmdTo(kulmodes_RX231_Prg, kulIntfBR57600, kulPWMode_TargetPowerOn));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_TRUE(entered) << Log.join('\n').toStdString();
    EXPECT_TRUE(Port.EnteredProgramedModeSuccessfullOk());
    EXPECT_EQ(Port.BaudRate(), br57600);
    EXPECT_EQ(Adapter.Commands.last(), uint8_t(0x30));
}

TEST_F(TKUL703Port, FlashingOnAnotherPortTogglesSixTimesAndReturnsToThePortUsedBefore)
{
    Open();
    Port.FlashingDTR(QStringLiteral("/dev/ttyUSB9"), 3, 10);
    EXPECT_EQ(Port.Port(), QStringLiteral("/dev/ttyUSB9"));
    ASSERT_TRUE(testutil::waitFor([&] { return !Port.FlashingDTREnabled(); }));
    // The predicate is never true, so this only runs the event loop for another 40 ms, giving a
    // surplus toggle the chance to show.
    testutil::waitFor([] { return false; }, 40);
    // After the reopen under the other name: off, then three on-off pairs' toggles.
    const QStringList dtr = Fake->Trace.filter(QStringLiteral("dtr "));
    EXPECT_EQ(dtr.count(QStringLiteral("dtr 1")), 3);
    // Starting one entry before the first dtr 1 includes the off state it rises from, and
    // comparing the list checks the alternation as well.
    EXPECT_EQ(dtr.mid(dtr.indexOf(QStringLiteral("dtr 1")) - 1, 6),
              (QStringList{"dtr 0", "dtr 1", "dtr 0", "dtr 1", "dtr 0", "dtr 1"}));
    EXPECT_EQ(Port.Port(), QStringLiteral("/dev/ttyUSB3"));
}

TEST_F(TKUL703Port, BytesBeyondTheReceiveBufferAreDropped)
{
    Open();
    // The reply grows to 4 + 200 = 204 bytes. The buffer takes 128, so the log has to name 76
    // dropped bytes.
    Adapter.Extra = QByteArray(200, char(0x55));
    ASSERT_TRUE(Port.SendReadStatusCmdTo());
    ASSERT_TRUE(AwaitIdle());
    EXPECT_GE(LogCount(QStringLiteral("Reply longer than 128 bytes! 76 bytes dropped.")), 1)
        << Log.join('\n').toStdString();
    EXPECT_FALSE(Port.IsDeviceBusy());
}

TEST_F(TKUL703Port, AnOperationDuringAWaitIsRefusedAsBusy)
{
    Open();
    bool refused = false;
    Port.OnCommandListStartProcess = [&](QObject *, int32_t) {
        // The timer starts inside the call under test and can fire only while that call's wait
        // runs the event loop. If it did not fire, refused would stay false and fail the test.
        QTimer::singleShot(20, &Port, [&] { refused = !Port.SendResetCmdTo(false); });
    };
    EXPECT_TRUE(Port.SendReadFwVerAndStatusCmdTo(true));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(Errors.contains(csErr_DeviceBusy));
}

TEST(TKUL703PortLife, FreeingThePortDuringAWaitEndsTheWait)
{
    auto *port = new TKUL703ComPort;
    auto fake = std::make_unique<TFakeComPortBackend>();
    port->SetBackend(std::move(fake));
    port->SetPort(QStringLiteral("/dev/ttyUSB3"));
    port->SetDTRWaitTimeMs(5);
    port->Open();
    ASSERT_TRUE(port->Connected());
    QPointer<TKUL703ComPort> watch(port);
    // Nobody answers: the wait would last 10 s. The port goes once its request is out and
    // the answer wait has begun, not inside the short DTR settle wait before it.
    QTimer freeOnceWaiting;
    QObject::connect(&freeOnceWaiting, &QTimer::timeout, [&freeOnceWaiting, watch] {
        if (watch && watch->CommandEngineState() == cmest_Wait && !watch->InTransaction()) {
            freeOnceWaiting.stop();
            delete watch.data();
        }
    });
    freeOnceWaiting.start(5);
    // The call returns after its own object is gone, so the port has to notice the deletion when
    // its wait ends and touch no member from there on.
    EXPECT_FALSE(port->SendReadFwVerAndStatusCmdTo(true));
    EXPECT_TRUE(watch.isNull());
}

TEST_F(TKUL703Port, LinksHearEachEventBeforeThePortsOwnEventAndCopyAllCallbacks)
{
    QStringList order;
    TKUL703EventLink link;
    link.FOnBridgeModeChanged = [&](QObject *, TKUL703BridgeMode) { order << QStringLiteral("link bridge"); };
    link.FOnCommandListProcessEnd = [&](QObject *, bool) { order << QStringLiteral("link end"); };
    link.FOnConn = [&](QObject *, bool on) { order << QStringLiteral("link conn %1").arg(on); };
    Port.OnBridgeModeChanged = [&](QObject *, TKUL703BridgeMode) { order << QStringLiteral("port bridge"); };
    Port.OnCommandListProcessEnd = [&](QObject *, bool) { order << QStringLiteral("port end"); };
    // Only the copy is registered, so each link entry in order also proves that AssignTo() carried
    // that callback over.
    TKUL703EventLink copy;
    link.AssignTo(&copy);
    Port.RegisterEventLink(&copy);
    Open();
    ASSERT_TRUE(Port.SendNormalBridgeModeOnCmdTo(kulIntfBR115200, 0, kulPWMode_TargetPowerOff, true, 0));
    EXPECT_EQ(order, (QStringList{"link conn 1", "link bridge", "port bridge", "link end", "port end"}));
    // The copy is a local that dies before the fixture's port, so it is unregistered while it
    // still exists.
    Port.UnRegisterEventLink(&copy);
}

/*
 * Tests the serial port component in two settings: on a real pseudo-terminal, where the test acts
 * as the device on the master end, and on a fake backend that records the calls it gets as lines
 * of a trace. An event log hooks the port's callbacks and turns them into text lines, so order and
 * number are checked by comparing string lists. Tests usually set the line while the port is
 * closed, open it, note the trace length and compare what came after. On the pseudo-terminal,
 * input and loss show up once the event loop runs; the fake delivers them inside the test's own
 * call.
 */
#include "ComPort.h"
#include "FakeComPortBackend.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// A pseudo-terminal pair: the port opens the slave, the test plays the device
// on the master.
struct TPty
{
    int Master = -1;
    QString SlaveName;

    TPty()
    {
        int slave = -1;
        char name[128] = {};
        // Only the slave's name is needed, because the port opens the device itself; the
        // descriptor from openpty is closed so that the port holds the slave alone. If openpty
        // fails, SlaveName stays empty, which a test can check before opening.
        if (::openpty(&Master, &slave, name, nullptr, nullptr) == 0) {
            SlaveName = QString::fromLocal8Bit(name);
            ::close(slave);
        }
    }
    ~TPty() { CloseMaster(); }
    void CloseMaster()
    {
        if (Master >= 0)
            ::close(Master);
        // Makes a second call harmless: a test may close the master early to play a lost device,
        // and the destructor comes here again. Without it the second close could hit a descriptor
        // number that has been reused.
        Master = -1;
    }
    // Reads from the master until count bytes came or the wait ends.
    QByteArray ReadMaster(int count)
    {
        QByteArray got;
        testutil::waitFor([&] {
            char buf[256];
            // The master has to be non-blocking here, or a read with nothing waiting would hold up
            // waitFor and with it the port's own work. A result of -1 then just means another try
            // on the next round.
            const ssize_t n = ::read(Master, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            return got.size() >= count;
        });
        // May be shorter than count when the wait runs out, or longer, since up to 256 bytes are
        // taken at a time; callers compare the whole array, so both show as a failure.
        return got;
    }
};

// Records every event of a port as a line, in order.
struct TEventLog
{
    QStringList Lines;
    int Exceptions = 0;
    // Starts at a real kind, so it says something only once Exceptions is above 0.
    TComException LastKind = CE_OpenFailed;
    QString LastMessage;
    int64_t LastCode = 0;
    QByteArray Received;
    bool RxOffGuiThread = false;

    // The callbacks keep a pointer to this log. In the fixture and in the fake port the log is
    // declared after the port and so destroyed before it, which works because a port closed by its
    // destructor raises no close events.
    void Attach(TCustomComPort &port)
    {
        port.OnBeforeOpen = [this](QObject *s) {
            // The connected state is read at the moment of the event, so the digit shows on which
            // side of the state change it fired: 0 before an open, 1 after it.
            Lines << QStringLiteral("before-open %1").arg(Conn(s));
        };
        port.OnAfterOpen = [this](QObject *s) { Lines << QStringLiteral("after-open %1").arg(Conn(s)); };
        port.OnBeforeClose = [this](QObject *s) {
            Lines << QStringLiteral("before-close %1").arg(Conn(s));
        };
        port.OnAfterClose = [this](QObject *s) {
            Lines << QStringLiteral("after-close %1").arg(Conn(s));
        };
        port.OnException = [this](QObject *, TComException kind, const QString &msg, int64_t code,
                                  const QString &) {
            ++Exceptions;
            LastKind = kind;
            LastMessage = msg;
            LastCode = code;
            Lines << QStringLiteral("exception ") + msg;
        };
        port.OnRxChar = [this, &port](QObject *, int32_t count) {
            if (QThread::currentThread() != qApp->thread())
                RxOffGuiThread = true;
            QByteArray chunk;
            // Takes exactly the announced bytes out of the input. A test that wants them left in
            // the port has to replace this callback.
            port.ReadStr(chunk, count);
            Received += chunk;
        };
    }
    // The cast is unchecked, so the sender handed to the callbacks must be the port itself.
    static int Conn(QObject *s) { return static_cast<TCustomComPort *>(s)->Connected() ? 1 : 0; }
};

void SetHartLine(TCustomComPort &port)
{
    port.BeginUpdate();
    port.SetBaudRate(br1200);
    port.SetDataBits(dbEight);
    port.Parity()->SetBits(prOdd);
    port.SetStopBits(sbOneStopBit);
    port.FlowControl()->SetControlDTR(dtrDisable);
    port.FlowControl()->SetControlRTS(rtsToggle);
    // Bytes that arrive while evRxChar is not in this set stay in the input without OnRxChar being
    // raised.
    port.SetEvents(TComEvents(evRxChar) | evTxEmpty);
    port.EndUpdate();
}

// A port open on a fresh pseudo-terminal, on the HART line, its events logged.
struct SerialPortOnPty : public ::testing::Test
{
    // Declared first and so destroyed last: the port closes before the master does, and the end of
    // a test does not look like a lost device.
    TPty Pty;
    TComPort Port;
    TEventLog Log;

    void SetUp() override
    {
        // Attached before the open, so Lines already holds the two open events when a test body
        // starts; a test that compares Lines has to clear them first.
        Log.Attach(Port);
        SetHartLine(Port);
        Port.SetPort(Pty.SlaveName);
        Port.Open();
        ASSERT_TRUE(Port.Connected());
    }
};

// A port on the fake backend; the fake stays owned by the port.
struct TFakePort
{
    TComPort Port;
    // Points into the backend the port owns, so it is valid only as long as the port lives and
    // keeps that backend.
    TFakeComPortBackend *Fake;
    TEventLog Log;

    TFakePort()
    {
        auto fake = std::make_unique<TFakeComPortBackend>();
        // Taken before the move, which leaves the unique_ptr empty.
        Fake = fake.get();
        Port.SetBackend(std::move(fake));
        Port.SetPort(QStringLiteral("/dev/ttyUSB0"));
        Log.Attach(Port);
    }
    // Trace lines after the ones already seen.
    QStringList TraceFrom(qsizetype start) const { return Fake->Trace.mid(start); }
};

} // namespace

// --- real pseudo-terminal

TEST(SerialPortPty, OpenAndCloseFireTheirEventsInOrderAndSetTheLineSpeed)
{
    TPty pty;
    ASSERT_FALSE(pty.SlaveName.isEmpty());
    TComPort port;
    TEventLog log;
    log.Attach(port);
    SetHartLine(port);
    port.SetPort(pty.SlaveName);

    port.Open();
    ASSERT_TRUE(port.Connected()) << log.Lines.join(QLatin1Char('|')).toStdString();
    termios tio{};
    // On Linux the master shows the attributes set through the slave, so the speed the port chose
    // can be read here without opening the slave a second time.
    ASSERT_EQ(::tcgetattr(pty.Master, &tio), 0);
    // A pseudo-terminal keeps the speed but always runs 8N1; parity and data
    // bits are checked on the fake backend.
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B1200));

    port.Close();
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(log.Lines, (QStringList{"before-open 0", "after-open 1", "before-close 1", "after-close 0"}));
    EXPECT_EQ(log.Exceptions, 0);
}

TEST(SerialPortPty, OpeningAMissingPortRaisesOneOpenFailureAndNoAfterOpen)
{
    TComPort port;
    TEventLog log;
    log.Attach(port);
    port.SetPort(QStringLiteral("/dev/verimo-no-such-port"));
    port.Open();
    EXPECT_FALSE(port.Connected());
    // The event before opening fires ahead of the attempt, so it is logged although the open
    // fails; the exception then takes the place of the after-open event.
    EXPECT_EQ(log.Lines, (QStringList{"before-open 0", "exception Unable to open the port"}));
    EXPECT_EQ(log.LastKind, CE_OpenFailed);
    EXPECT_NE(log.LastCode, 0);
}

TEST_F(SerialPortOnPty, ReceivedBytesAreDeliveredOnTheGuiThread)
{
    const QByteArray frame = QByteArray::fromHex("ffffff8280000000000001ff");
    std::thread device([&] { (void)!::write(Pty.Master, frame.constData(), size_t(frame.size())); });
    // Joined before the wait, so all 12 bytes are already written when the event loop starts to
    // deliver them.
    device.join();
    // Waits for the total, because the bytes may come in several chunks, each with its own
    // OnRxChar.
    ASSERT_TRUE(testutil::waitFor([&] { return Log.Received.size() >= frame.size(); }));
    EXPECT_EQ(Log.Received, frame);
    EXPECT_FALSE(Log.RxOffGuiThread);
}

TEST_F(SerialPortOnPty, WrittenFrameReachesTheOtherSideAndTxEmptyFollowsLater)
{
    ::fcntl(Pty.Master, F_SETFL, ::fcntl(Pty.Master, F_GETFL) | O_NONBLOCK);

    int txEmpty = 0;
    Port.OnTxEmpty = [&](QObject *) { ++txEmpty; };

    const QByteArray frame = QByteArray::fromHex("ffffff02800082");
    EXPECT_EQ(Port.WriteStr(frame), frame.size());
    EXPECT_EQ(txEmpty, 0); // never from inside the write
    EXPECT_EQ(Pty.ReadMaster(int(frame.size())), frame);
    // Checks that a notice comes, not how many; the log does not hook OnTxEmpty, so the counter
    // above is the only trace of it.
    EXPECT_TRUE(testutil::waitFor([&] { return txEmpty > 0; }));
    // A pseudo-terminal has no RTS line, yet the HART setup toggles RTS around the write; this
    // must not surface as an exception.
    EXPECT_EQ(Log.Exceptions, 0) << Log.LastMessage.toStdString();
}

TEST_F(SerialPortOnPty, PortLossIsRaisedOnceAndClosesThePort)
{
    Log.Lines.clear();

    Pty.CloseMaster(); // the device goes away: hang-up on the slave
    ASSERT_TRUE(testutil::waitFor([&] { return !Port.Connected(); }));
    // Let anything still queued come in: a second report would show here.
    testutil::waitFor([] { return false; }, 200);

    EXPECT_EQ(Log.Exceptions, 1);
    EXPECT_EQ(Log.LastKind, CE_ReadFailed);
    EXPECT_EQ(Log.LastMessage, QStringLiteral("ReadFile function failed"));
    EXPECT_EQ(Log.LastCode, EIO);
    // The exception comes first and the close after it, so a handler of OnException still finds
    // the port connected.
    EXPECT_EQ(Log.Lines, (QStringList{"exception ReadFile function failed", "before-close 1",
                                      "after-close 0"}));
    // A write on the port that closed itself answers 0 and raises no further exception.
    EXPECT_EQ(Port.WriteStr(QByteArray("x")), 0);
    EXPECT_EQ(Log.Exceptions, 1);
}

TEST_F(SerialPortOnPty, BytesEmptiedBetweenTheirNoticeAndItsReadingLeaveThePortOpen)
{
    // A resend empties the input in a turn of the event loop that has already seen an
    // answer arrive late: the port then reads nothing where the notice said bytes were.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Port.Connected()) << Log.Lines.join(QLatin1Char('|')).toStdString();
        const QByteArray late = QByteArray::fromHex("ffff86");
        ASSERT_EQ(::write(Pty.Master, late.constData(), size_t(late.size())), late.size());
        // Wait, without running the event loop, until the bytes reach the port's side.
        QElapsedTimer waited;
        waited.start();
        // ArrivedCount sees the bytes without the event loop, so they can be waited for while the
        // port has not yet been told of them. The loop gives up after 2 seconds and the next check
        // then fails.
        while (Port.ArrivedCount() < late.size() && waited.elapsed() < 2000)
            QThread::usleep(200);
        ASSERT_EQ(Port.ArrivedCount(), late.size());
        // Queued so that the clearing runs inside the coming turn of the event loop; called here
        // directly, it would empty the input before that turn began. The rounds leave errno at 0,
        // EAGAIN and 0.
        QMetaObject::invokeMethod(qApp, [&] {
            Port.ClearBuffer(true, false);
            // The empty read leaves errno as it was: QSerialPort judges the fault by it.
            errno = round == 1 ? EAGAIN : 0;
        }, Qt::QueuedConnection);
        // Has to run the queued call within this round, because the lambda refers to the loop
        // variable by reference.
        QCoreApplication::processEvents();
        testutil::waitFor([] { return false; }, 50);
    }
    EXPECT_TRUE(Port.Connected());
    EXPECT_EQ(Log.Exceptions, 0) << Log.LastMessage.toStdString();
    EXPECT_TRUE(Log.Received.isEmpty());

    // The line still works.
    const QByteArray frame = QByteArray::fromHex("ffffff8280000000000001ff");
    ASSERT_EQ(::write(Pty.Master, frame.constData(), size_t(frame.size())), frame.size());
    ASSERT_TRUE(testutil::waitFor([&] { return Log.Received.size() >= frame.size(); }));
    EXPECT_EQ(Log.Received, frame);
}

// --- fake backend

TEST(SerialPortFake, OpenAppliesTheHartLineAndLowersDtrAndRts)
{
    TFakePort p;
    SetHartLine(p.Port);
    EXPECT_TRUE(p.Fake->Trace.isEmpty()); // nothing reaches a closed port
    p.Port.Open();
    // The order matters: open, then the line, then DTR and RTS. RTS starts low under the toggle
    // because it is raised only for a frame.
    EXPECT_EQ(p.Fake->Trace, (QStringList{"open /dev/ttyUSB0", "line 1200,8,O,1", "dtr 0", "rts 0"}));
    EXPECT_EQ(p.Log.Lines, (QStringList{"before-open 0", "after-open 1"}));
}

TEST(SerialPortFake, ControlModesSetTheLinesAtOpen)
{
    const struct { TDTRFlowControl dtr; TRTSFlowControl rts; QStringList lines; } cases[] = {
        {dtrEnable, rtsEnable, {"dtr 1", "rts 1"}},
        {dtrDisable, rtsDisable, {"dtr 0", "rts 0"}},
        {dtrDisable, rtsToggle, {"dtr 0", "rts 0"}},
        {dtrDisable, rtsHandshake, {"dtr 0"}}, // the driver owns RTS
    };
    for (const auto &c : cases) {
        TFakePort p;
        p.Port.FlowControl()->SetControlDTR(c.dtr);
        p.Port.FlowControl()->SetControlRTS(c.rts);
        p.Port.Open();
        // Skips the first two trace lines, the open and the line settings, and leaves the control
        // lines. With the handshake no RTS line may appear at all.
        EXPECT_EQ(p.TraceFrom(2), c.lines) << int(c.dtr) << int(c.rts);
    }
}

TEST(SerialPortFake, DtrAndRtsFollowTheCallsInOrderAndNeedAnOpenPort)
{
    TFakePort p;
    EXPECT_FALSE(p.Port.SetDTR(true));
    EXPECT_FALSE(p.Port.SetRTS(true));
    EXPECT_TRUE(p.Fake->Trace.isEmpty());
    p.Port.Open();
    // Taken after the open, which itself sets both lines and would otherwise be counted with the
    // calls below.
    const qsizetype start = p.Fake->Trace.size();
    EXPECT_TRUE(p.Port.SetDTR(true));
    EXPECT_TRUE(p.Port.SetRTS(true));
    EXPECT_TRUE(p.Port.SetDTR(false));
    EXPECT_TRUE(p.Port.SetRTS(false));
    EXPECT_EQ(p.TraceFrom(start), (QStringList{"dtr 1", "rts 1", "dtr 0", "rts 0"}));
    EXPECT_FALSE(p.Fake->Dtr);
}

TEST(SerialPortFake, RtsToggleRaisesRtsForTheFrameAndDropsItAfterTheDrain)
{
    TFakePort p;
    SetHartLine(p.Port);
    p.Port.Open();
    p.Port.SetDTR(true); // DTR is the caller's; the toggle leaves it alone
    const qsizetype start = p.Fake->Trace.size();
    EXPECT_EQ(p.Port.WriteStr(QByteArray::fromHex("0282")), 2);
    // The drain has to come before RTS drops; otherwise the carrier would go while bytes are still
    // leaving the port.
    EXPECT_EQ(p.TraceFrom(start), (QStringList{"rts 1", "write 02 82", "drain", "rts 0"}));
    EXPECT_TRUE(p.Fake->Dtr);

    // Without the toggle a write touches no line.
    p.Port.FlowControl()->SetControlRTS(rtsDisable);
    const qsizetype plain = p.Fake->Trace.size();
    p.Port.WriteStr(QByteArray("\x01", 1));
    EXPECT_EQ(p.TraceFrom(plain), (QStringList{"write 01"}));
}

TEST(SerialPortFake, SwitchingToRtsToggleOnAnOpenPortDropsRts)
{
    TFakePort p;
    p.Port.FlowControl()->SetControlRTS(rtsEnable);
    p.Port.Open();
    const qsizetype start = p.Fake->Trace.size();
    p.Port.FlowControl()->SetControlRTS(rtsToggle);
    // The change applies the line again, here with the default settings, and then drops RTS: the
    // high level left by rtsEnable must not last into a mode where RTS is high only during a
    // write.
    EXPECT_EQ(p.TraceFrom(start), (QStringList{"line 9600,8,N,1", "rts 0"}));
    EXPECT_FALSE(p.Fake->Rts);
}

TEST(SerialPortFake, UpdateBracketAppliesTheLineOnceAtTheOutermostEnd)
{
    TFakePort p;
    p.Port.Open();
    const qsizetype start = p.Fake->Trace.size();
    p.Port.BeginUpdate();
    p.Port.BeginUpdate();
    p.Port.SetBaudRate(br38400);
    p.Port.Parity()->SetBits(prEven);
    p.Port.EndUpdate();
    // The inner end only closes one of two open brackets, so the rate and parity set so far wait;
    // the outer end sends them with the later data and stop bits as a single line.
    EXPECT_EQ(p.TraceFrom(start), QStringList());
    p.Port.SetDataBits(dbSeven);
    p.Port.SetStopBits(sbTwoStopBits);
    p.Port.EndUpdate();
    EXPECT_EQ(p.TraceFrom(start), (QStringList{"line 38400,7,E,2"}));

    // A bracket without a change applies nothing; a single setter applies at once.
    p.Port.BeginUpdate();
    p.Port.SetBaudRate(br38400);
    p.Port.EndUpdate();
    p.Port.EndUpdate(); // unbalanced: nothing
    // One line since start: setting 38400 again is no change, so neither the second bracket nor
    // the extra end added another.
    EXPECT_EQ(p.Fake->Trace.size(), start + 1);
    p.Port.SetBaudRate(br1200);
    EXPECT_EQ(p.Fake->Trace.last(), QStringLiteral("line 1200,7,E,2"));
}

TEST(SerialPortFake, CustomBaudRatesGoToTheLineAsGiven)
{
    TFakePort p;
    p.Port.Open();
    // The bracket keeps brCustom from being applied before its rate is given.
    p.Port.BeginUpdate();
    p.Port.SetBaudRate(brCustom);
    p.Port.SetCustomBaudRate(230400);
    p.Port.EndUpdate();
    EXPECT_EQ(p.Fake->Trace.last(), QStringLiteral("line 230400,8,N,1"));
    p.Port.SetCustomBaudRate(460800);
    EXPECT_EQ(p.Fake->Trace.last(), QStringLiteral("line 460800,8,N,1"));
    // The custom value is not used while a listed rate is chosen.
    p.Port.SetBaudRate(br57600);
    const qsizetype n = p.Fake->Trace.size();
    p.Port.SetCustomBaudRate(921600);
    EXPECT_EQ(p.Fake->Trace.size(), n);
    EXPECT_EQ(p.Port.EffectiveBaudRate(), 57600);
}

TEST(SerialPortFake, BaudRateEnumerationMapsBothWays)
{
    const struct { TBaudRate rate; int32_t baud; } cases[] = {
        {br110, 110}, {br1200, 1200}, {br38400, 38400}, {br56000, 56000}, {br115200, 115200},
        {br3000000, 3000000}};
    for (const auto &c : cases) {
        EXPECT_EQ(BaudRateToInt(c.rate), c.baud);
        EXPECT_EQ(IntToBaudRate(c.baud), c.rate);
    }
    EXPECT_EQ(BaudRateToInt(brCustom), 0);
    // Rates outside the enumeration, and values that are no rate, come back as brCustom, which
    // maps to 0 in the other direction. 230400 therefore does not survive the round trip and has
    // to be kept in the custom rate.
    for (int32_t baud : {230400, 460800, 921600, 0, -1}) {
        EXPECT_EQ(IntToBaudRate(baud), brCustom) << baud;
    }
}

TEST(SerialPortFake, RenamingAnOpenPortReopensItOnceEvenInsideABracket)
{
    TFakePort p;
    p.Port.Open();
    p.Log.Lines.clear();
    p.Port.SetPort(QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(p.Fake->PortName, QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(p.Log.Lines, (QStringList{"before-close 1", "after-close 0", "before-open 0", "after-open 1"}));

    const qsizetype start = p.Fake->Trace.size();
    p.Port.BeginUpdate();
    p.Port.SetPort(QStringLiteral("/dev/ttyACM0"));
    p.Port.SetBaudRate(br1200);
    p.Port.EndUpdate();
    // The rename and the rate share one reopening: the port opens under the new name with 1200
    // already set, and no separate line call follows.
    EXPECT_EQ(p.TraceFrom(start),
              (QStringList{"close", "open /dev/ttyACM0", "line 1200,8,N,1", "dtr 0", "rts 0"}));
}

TEST(SerialPortFake, ReceivedBytesRaiseRxCharOnlyWhenWatched)
{
    TFakePort p;
    p.Port.Open();
    p.Fake->Receive(QByteArray("\x06\x01", 2));
    EXPECT_EQ(p.Log.Received, QByteArray("\x06\x01", 2));

    int fired = 0;
    // Replaces the logging callback, so nothing would read the bytes even if the event came.
    p.Port.OnRxChar = [&](QObject *, int32_t) { ++fired; };
    p.Port.SetEvents(TComEvents(evTxEmpty));
    p.Fake->Receive(QByteArray("\x02", 1));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(p.Port.InputCount(), 1); // still there to read
    p.Port.ClearBuffer(true, false);
    EXPECT_EQ(p.Port.InputCount(), 0);
}

TEST(SerialPortFake, PortLossIsRaisedOnceThenThePortClosesItself)
{
    TFakePort p;
    p.Port.Open();
    p.Log.Lines.clear();
    p.Fake->Lose();
    p.Fake->Lose();
    EXPECT_EQ(p.Log.Exceptions, 1);
    EXPECT_EQ(p.Log.Lines, (QStringList{"exception ReadFile function failed", "before-close 1",
                                        "after-close 0"}));
    // A new session reports its own loss again.
    p.Port.Open();
    p.Fake->Lose();
    // The second loss above stayed silent, but opening again lets the next one be reported: one
    // exception for each session.
    EXPECT_EQ(p.Log.Exceptions, 2);
}

TEST(SerialPortFake, FailedWriteOnALostDeviceReportsWriteFailureAndCloses)
{
    TFakePort p;
    SetHartLine(p.Port);
    p.Port.Open();
    p.Fake->WriteFails = true;
    const qsizetype start = p.Fake->Trace.size();
    EXPECT_EQ(p.Port.WriteStr(QByteArray("\x02", 1)), 0);
    EXPECT_EQ(p.Log.Exceptions, 1);
    EXPECT_EQ(p.Log.LastKind, CE_WriteFailed);
    EXPECT_EQ(p.Log.LastMessage, QStringLiteral("WriteFile function failed"));
    EXPECT_FALSE(p.Port.Connected());
    // After the failed write there is neither a drain nor a drop of RTS; the port goes straight to
    // closing.
    EXPECT_EQ(p.TraceFrom(start), (QStringList{"rts 1", "write 02", "close"}));
}

TEST(SerialPortFake, ShortWriteAnswersTheCountTaken)
{
    TFakePort p;
    p.Port.Open();
    p.Fake->WriteLimit = 3;
    // Six bytes are offered and three taken. A short count is no exception, so sending the rest is
    // left to the caller.
    EXPECT_EQ(p.Port.WriteStr(QByteArray("abcdef")), 3);
    EXPECT_EQ(p.Log.Exceptions, 0);
    EXPECT_EQ(p.Port.WriteStr(QByteArray()), 0);
}

TEST(SerialPortFake, OpenFailureAndRejectedSettingsAreExceptionsNotThrows)
{
    TFakePort p;
    p.Fake->OpenResult = false;
    p.Port.Open();
    EXPECT_FALSE(p.Port.Connected());
    EXPECT_EQ(p.Log.LastKind, CE_OpenFailed);
    EXPECT_EQ(p.Log.LastCode, 13);
    EXPECT_EQ(p.Log.Lines, (QStringList{"before-open 0", "exception Unable to open the port"}));

    p.Fake->OpenResult = true;
    p.Port.Open();
    ASSERT_TRUE(p.Port.Connected());
    p.Fake->LineSettingsFail = true;
    p.Port.SetBaudRate(br2400);
    EXPECT_EQ(p.Log.LastKind, CE_SetStateFailed);
    // Unlike a lost device, a rejected setting is reported without closing the port.
    EXPECT_TRUE(p.Port.Connected()); // the port stays usable on its old settings

    TComPort unnamed;
    TEventLog log;
    log.Attach(unnamed);
    unnamed.Open();
    EXPECT_EQ(log.LastKind, CE_OpenFailed);
}

TEST(SerialPortFake, DestroyingAnOpenPortClosesItWithoutEvents)
{
    auto port = std::make_unique<TComPort>();
    auto fake = std::make_unique<TFakeComPortBackend>();
    TFakeComPortBackend *f = fake.get();
    port->SetBackend(std::move(fake));
    port->SetPort(QStringLiteral("/dev/ttyUSB0"));
    port->Open();
    int events = 0;
    port->OnBeforeClose = port->OnAfterClose = [&](QObject *) { ++events; };
    EXPECT_EQ(f->Trace.last(), QStringLiteral("rts 0"));
    // The fake is destroyed with the port, so f must not be used after this; what remains to check
    // is the counter held by the test.
    port.reset();
    EXPECT_EQ(events, 0);
}

TEST(SerialPortFake, BackendFactoryGivesEveryNewPortItsBackend)
{
    int made = 0;
    TCustomComPort::SetBackendFactory([&] {
        ++made;
        return std::make_unique<TFakeComPortBackend>();
    });
    TComPort a, b;
    // The factory is shared by all ports and its lambda refers to a local variable, so it is taken
    // back before the test ends. The third port, made after this, gets the default backend.
    TCustomComPort::SetBackendFactory(nullptr);
    TComPort c;
    EXPECT_EQ(made, 2);
    EXPECT_NE(dynamic_cast<TFakeComPortBackend *>(a.Backend()), nullptr);
    EXPECT_EQ(dynamic_cast<TFakeComPortBackend *>(c.Backend()), nullptr);
}

TEST(SerialPortPty, NonStandardBaudRateIsAcceptedByTheDriver)
{
    TPty pty;
    TComPort port;
    TEventLog log;
    log.Attach(port);
    port.SetBaudRate(brCustom);
    // The system headers have no speed constant for 14400, nor for the 56000 set below on the open
    // port, so both need the driver's way for free rates.
    port.SetCustomBaudRate(14400);
    port.SetPort(pty.SlaveName);
    port.Open();
    ASSERT_TRUE(port.Connected());
    port.SetBaudRate(br56000);
    EXPECT_EQ(log.Exceptions, 0) << log.LastMessage.toStdString();
}

TEST(SerialPortFake, LossFoundOnAControlLineReadsAsAFailedWriteAndClosesOnce)
{
    TFakePort p;
    SetHartLine(p.Port);
    p.Port.Open();
    p.Fake->ControlLinesFail = true;
    EXPECT_EQ(p.Port.WriteStr(QByteArray("\x02", 1)), 0); // RTS cannot rise: the line is gone
    // The toggle raises RTS before any byte goes out, so a loss found there belongs to the write
    // and is reported as one.
    EXPECT_EQ(p.Log.Exceptions, 1);
    EXPECT_EQ(p.Log.LastKind, CE_WriteFailed);
    EXPECT_FALSE(p.Port.Connected());

    // A control line that merely refuses (not a loss) is reported as such.
    TFakePort q;
    q.Port.Open();
    q.Fake->ControlLinesFail = true;
    // The same failure without the loss: the call answers false and the kind names the control
    // line, while the port stays open.
    q.Fake->ControlLinesError.Lost = false;
    EXPECT_FALSE(q.Port.SetDTR(true));
    EXPECT_EQ(q.Log.LastKind, CE_EscapeComFailed);
    EXPECT_TRUE(q.Port.Connected());
}

/*
 * Exercises the transport engine on a serial line against a simulated HART device. A request
 * leaves through Send, and the exchange ends in one outcome, an answer or an error, which the
 * recorder counts and the tests wait for. Around this rule the tests check the end of an answer by
 * a gap, retries, the length and precision of the time-outs, late answers and the loss of the
 * port. Many tests settle for a while after the expected outcome, to catch one too many.
 */
#include "TransportTestUtil.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace comengtest;
using namespace hartsimtest;

namespace {

// The transport engine in the serial mode on the simulator's line, one device
// at polling address 0.
struct SerialTransport : public ::testing::Test
{
    THartSimulator Sim;
    TEngineRecorder Rec;
    std::unique_ptr<TComEngine> Engine;
    int Device = -1;

    // The simulator must run before its port name is asked for. Clearing Rec at the end keeps the
    // events of opening the port out of the counts.
    void SetUp() override
    {
        THartSimDevice d;
        d.PollingAddress = 0;
        d.Tag = QStringLiteral("LT-101");
        Device = Sim.AddDevice(d);
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(Sim.PortName());
        Rec.Attach(*Engine);
        Engine->Open();
        ASSERT_TRUE(Engine->Connected());
        Engine->SetWaitTimeout(300);
        Engine->SetGapTime(60);
        Rec.Clear();
    }
    void TearDown() override
    {
        // The engine goes first, so that stopping the simulator is not taken for a lost port.
        Engine.reset();
        Sim.Stop();
    }

    TComEngine &E() { return *Engine; }
    static QByteArray Request(uint8_t address, uint16_t command, QByteArray data = {})
    {
        return BuildHARTFrame(ShortRequest(address, command, std::move(data)));
    }
    // Commands other than 0 go to the device's long address.
    QByteArray LongReq(uint16_t command) const
    {
        return BuildHARTFrame(LongRequest(Sim.Device(Device).LongAddress(), command));
    }
    bool WaitOutcomes(int n, int ms = 5000)
    {
        // True as soon as there are at least n outcomes, so the exact number has to be checked
        // separately.
        return testutil::waitFor([&] { return Rec.Outcomes() >= n; }, ms);
    }
};

} // namespace

TEST_F(SerialTransport, EachExchangeGetsExactlyOneAnswer)
{
    // Like the HART network: the next request goes out from the answer handler.
    int sent = 1;
    // The handler fills Rec itself, because the outcomes and answers checked below are read from
    // there. Sending from inside it works only if the engine has finished the exchange before it
    // calls the handler.
    E().SetOnReceived([&](QObject *, TComEngineBuffer &buffer, uint16_t &count) {
        const QByteArray answer(reinterpret_cast<const char *>(buffer.data()), count);
        Rec.Answers << answer;
        Rec.Events << QStringLiteral("received ") + Hex(answer);
        if (sent < 3) {
            ++sent;
            // sent is already raised here: 2 sends command 1 and 3 sends command 13, after which
            // the chain ends.
            EXPECT_TRUE(E().Send(LongReq(sent == 2 ? 1 : 13)));
        }
    });
    ASSERT_TRUE(E().Send(Request(0, 0)));
    ASSERT_TRUE(WaitOutcomes(3)) << Rec.Events.join(QLatin1Char('\n')).toStdString() << "\n"
                                 << Rec.Lines().join(QLatin1Char('\n')).toStdString();
    Settle(500);
    ASSERT_EQ(Rec.Answers.size(), 3);
    EXPECT_EQ(Rec.Outcomes(), 3);
    const uint16_t commands[] = {0, 1, 13};
    for (int i = 0; i < 3; ++i) {
        THART_FRAMERROR error = hferr_NOFRAME;
        const THARTFrame reply = ParseReply(Rec.Answers[i], &error);
        EXPECT_EQ(error, hferr_NONE);
        EXPECT_EQ(reply.Kind, THARTFrameKind::Reply);
        EXPECT_EQ(reply.Command, commands[i]);
        EXPECT_EQ(reply.ResponseCode, 0);
    }
    // Three requests for three answers: none was repeated.
    EXPECT_EQ(Sim.RequestCount(Device), 3);
    EXPECT_EQ(Rec.CountLines(QStringLiteral("ACK InputFrame: ")), 3);
    EXPECT_EQ(Rec.CountLines(QStringLiteral("WARNING")), 0);
}

TEST_F(SerialTransport, AnAnswerPacedAtLineSpeedEndsOneGapAfterItsLastByte)
{
    Sim.SetPaced(true); // 9 ms a byte, well inside the 60 ms gap
    ASSERT_TRUE(E().Send(Request(0, 0)));
    ASSERT_TRUE(WaitOutcomes(1));
    Settle(300);
    // One answer that parses without error shows that the pauses between bytes did not cut the
    // frame in pieces.
    ASSERT_EQ(Rec.Answers.size(), 1);
    THART_FRAMERROR error = hferr_NOFRAME;
    EXPECT_EQ(ParseReply(Rec.Answers[0], &error).Command, 0);
    EXPECT_EQ(error, hferr_NONE);
    EXPECT_EQ(Rec.CountLines(QStringLiteral("WARNING")), 0);
}

TEST_F(SerialTransport, ASilentDeviceIsRetriedThenNoAnswerOnce)
{
    THartSimFault silent;
    silent.Silent = true;
    Sim.SetFault(Device, 0, silent);
    E().SetWaitTimeout(100);
    // One request and two retries give the three counted below, with one error at the end for all
    // of them.
    E().SetMaxRetryCount(2);
    ASSERT_TRUE(E().Send(Request(0, 0)));
    ASSERT_TRUE(WaitOutcomes(1));
    Settle(300);
    EXPECT_EQ(Sim.RequestCount(Device, 0), 3);
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{"error No answer!"});
    EXPECT_EQ(Rec.CountLines(QStringLiteral("RETRY OutFrame: ")), 2);
    EXPECT_EQ(Rec.CountLines(QStringLiteral("FERR No answer!")), 1);

    // The caller resends, as the network does after "No answer!": one more outcome.
    Sim.ClearFaults();
    ASSERT_TRUE(E().ReSendLastFrame());
    ASSERT_TRUE(WaitOutcomes(2));
    EXPECT_EQ(Rec.Answers.size(), 1);
    // Counts the caller's resend alone; the two retries made by the engine before it are not
    // included.
    EXPECT_EQ(E().GetReSendLastFrameNum(), 1);
}

// Qt's default coarse timers fire up to 5 % of their interval late: every unanswered
// request of a detection would wait that much beyond its time-out.
TEST_F(SerialTransport, TheResponseTimeOutAndTheGapArePreciseTimers)
{
    THartSimFault silent;
    silent.Silent = true;
    Sim.SetFault(Device, 0, silent);
    // Looks at the engine's child timers that are active at this moment. The count must be above
    // zero, or the check would pass without having seen a timer.
    const auto expectRunningTimersPrecise = [&](const char *aWhat) {
        int running = 0;
        for (const QTimer *timer : E().findChildren<QTimer *>()) {
            if (!timer->isActive())
                continue;
            ++running;
            EXPECT_EQ(timer->timerType(), Qt::PreciseTimer) << aWhat;
        }
        EXPECT_GT(running, 0) << aWhat;
    };
    ASSERT_TRUE(E().Send(Request(0, 0)));
    expectRunningTimersPrecise("the response time-out");
    ASSERT_TRUE(WaitOutcomes(1));
    Sim.ClearFaults();
    // With the answer spread over time the gap timer is restarted again and again, which gives the
    // polling below a chance to see it.
    Sim.SetPaced(true);
    bool gapRunning = false;
    ASSERT_TRUE(E().Send(Request(0, 0)));
    // The answer's bytes come one by one: the gap timer runs between them.
    ASSERT_TRUE(testutil::waitFor([&] {
        // The gap phase is recognised by the armed time: 60 ms for the gap against a longer
        // response time-out. The second comparison keeps the two apart should they ever be equal.
        if (E().ArmedTimeOut() == E().AktGapTime() && E().ArmedTimeOut() != E().AktResponseTimeOut()) {
            gapRunning = true;
            expectRunningTimersPrecise("the gap");
        }
        // Also stops at a complete answer, so a gap that was never seen fails at once in the last
        // check and not by a time-out.
        return gapRunning || !Rec.Answers.isEmpty();
    }));
    EXPECT_TRUE(gapRunning);
}

TEST_F(SerialTransport, TheResponseTimeOutFollowsFrameLengthAndRetriesWhateverTheBaudRate)
{
    struct Case { TBaudRate baud; int dataBytes; };
    const Case cases[] = {{br1200, 0}, {br1200, 24}, {br9600, 0}, {br9600, 24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << BaudRateToInt(c.baud) << " baud, " << c.dataBytes << " data bytes");
        Rec.Clear();
        E().SetBaudRate(c.baud);
        E().SetWaitTimeout(60);
        E().SetMaxRetryCount(1);
        QList<uint32_t> armed;
        // cst_WAIT is announced from within the engine, so the armed time is read by a queued
        // call, once the engine has finished that step and control is back in the event loop.
        E().SetOnComStateChanged([&](QObject *, TComState s) {
            if (s == cst_WAIT)
                QMetaObject::invokeMethod(&Rec.Log, [&] { armed << E().ArmedTimeOut(); }, Qt::QueuedConnection);
        });
        // Address 9 has no device: the line stays silent.
        const QByteArray frame = Request(9, 17, QByteArray(c.dataBytes, '\x20'));
        ASSERT_TRUE(E().Send(frame));
        ASSERT_TRUE(WaitOutcomes(1));
        const auto n = uint16_t(frame.size());
        // Two entries, one for the first send and one for the single retry. The baud rate is not
        // among the arguments, so 1200 and 9600 must give the same times.
        EXPECT_EQ(armed, (QList<uint32_t>{TComEngine::SerialResponseTimeOut(n, 60, 0),
                                          TComEngine::SerialResponseTimeOut(n, 60, 1)}));
        // The handler refers to armed, which ends with this round of the loop, so it must be
        // removed before then.
        E().SetOnComStateChanged(nullptr);
    }
    // 10 bytes: 91 ms on the line beats the 60 ms base; 34 bytes: 311 ms.
    EXPECT_EQ(TComEngine::SerialResponseTimeOut(10, 60, 0), 100u);
    // A retry gets more time than the first attempt: 160 ms instead of 100 for the same 10 bytes.
    EXPECT_EQ(TComEngine::SerialResponseTimeOut(10, 60, 1), 160u);
    // For 34 bytes the line time decides even on a retry: 342 is 311 ms and about a tenth more,
    // just as 100 is for the 91 ms of 10 bytes.
    EXPECT_EQ(TComEngine::SerialResponseTimeOut(34, 60, 1), 342u);
}

TEST_F(SerialTransport, ALateAnswerIsNotDeliveredToTheNextExchange)
{
    THartSimFault late;
    // The engine gives up after 150 ms with no retry, so the answer at 700 ms finds no exchange
    // open. The fault applies once, which leaves the next exchange undisturbed.
    late.DelayMs = 700;
    late.Times = 1;
    Sim.SetFault(Device, 0, late);
    E().SetWaitTimeout(150);
    E().SetMaxRetryCount(0);
    ASSERT_TRUE(E().Send(Request(0, 0)));
    ASSERT_TRUE(WaitOutcomes(1));
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{"error No answer!"});
    // The late answer comes while the engine is idle: logged as stray bytes.
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.CountLines(QStringLiteral("WARNING Undefined Receive activity!")) > 0; }, 3000));
    ASSERT_TRUE(E().Send(LongReq(1)));
    ASSERT_TRUE(WaitOutcomes(2));
    ASSERT_EQ(Rec.Answers.size(), 1) << Rec.Events.join(QLatin1Char('\n')).toStdString() << "\n"
                                     << Rec.Lines().join(QLatin1Char('\n')).toStdString();
    // Different commands tell the two answers apart: a late one taken for the new exchange would
    // show command 0.
    EXPECT_EQ(ParseReply(Rec.Answers[0]).Command, 1);
}

TEST_F(SerialTransport, ALostPortIsAStateALogLineAndOneReport)
{
    THartSimFault silent;
    silent.Silent = true;
    Sim.SetFault(Device, 0, silent);
    // Far longer than the test needs, so that the error comes from the lost port and not from the
    // silent device.
    E().SetWaitTimeout(5000);
    ASSERT_TRUE(E().Send(Request(0, 0)));
    // TearDown stops the simulator once more, so Stop has to tolerate a second call.
    Sim.Stop(); // the modem is unplugged
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.CountPrefix(QStringLiteral("terminated ")) > 0; }));
    Settle(300);
    EXPECT_EQ(E().ComState(), cst_FAILED);
    EXPECT_FALSE(E().Connected());
    EXPECT_EQ(Rec.CountPrefix(QStringLiteral("terminated A kommunikációs port megszünt! -1")), 1);
    EXPECT_EQ(Rec.CountLines(QStringLiteral("ERR ComEngineError:  ComportMsg: ReadFile function failed")), 1);
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{"error No Port for send!"});
    // A send without a port is refused by its return value alone; the number of outcomes stays at
    // 1.
    EXPECT_FALSE(E().Send(Request(0, 0)));
    EXPECT_EQ(Rec.Outcomes(), 1);
}

/*
 * Runs the transport engine in its gateway mode from end to end: the engine wraps a HART frame in
 * a Modbus request, the peer forwards it to the simulated device, and the answer comes back the
 * same way. The recorder collects the engine's events, answers and log lines, and the tests wait
 * on its number of outcomes. The tests cover a good exchange, failures reported or caused by the
 * gateway, and a gateway that says nothing.
 */
#include "MyPLModbusSettings.h"
#include "TransportTestUtil.h"

#include <gtest/gtest.h>

using namespace comengtest;
using namespace hartsimtest;
using namespace transporttest;

namespace {

// The transport engine in the gateway mode: its gateway port on a pty where a
// gateway peer forwards the HART frames to the simulator.
struct GatewayTransport : public ::testing::Test
{
    THartSimulator Sim;
    std::unique_ptr<TGatewayPeer> Peer;
    TEngineRecorder Rec;
    std::unique_ptr<TComEngine> Engine;
    int Device = -1;

    // The chain is built from the far end, since each part needs the port name of the one before:
    // simulator, peer, engine. Rec is cleared last so that the events of opening the port do not
    // count in a test.
    void SetUp() override
    {
        THartSimDevice d;
        d.PollingAddress = 0;
        Device = Sim.AddDevice(d);
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        Peer = std::make_unique<TGatewayPeer>(Sim.PortName());
        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_PlurentaModBUSOverHART);
        Engine->PLModbusSettings()->SetTimeOutTimeInMiliSec(1500);
        Engine->PLModbusSettings()->SetGapTimeInMiliSec(60);
        Engine->SetPort(Peer->PortName());
        Rec.Attach(*Engine);
        Engine->Open();
        ASSERT_TRUE(Engine->Connected());
        Rec.Clear();
    }
    // Taken down from the near end, so that the engine does not see its port vanish and report it.
    void TearDown() override
    {
        Engine.reset();
        Peer.reset();
        Sim.Stop();
    }

    TComEngine &E() { return *Engine; }
    // Waits for at least n, so a surplus outcome passes here; tests that need exactly n compare
    // the count again afterwards.
    bool WaitOutcomes(int n) { return testutil::waitFor([&] { return Rec.Outcomes() >= n; }); }
};

} // namespace

TEST_F(GatewayTransport, AHARTExchangeTravelsThroughTheGateway)
{
    const QByteArray hart = BuildHARTFrame(ShortRequest(0, 0));
    ASSERT_TRUE(E().Send(hart));
    ASSERT_TRUE(WaitOutcomes(1));
    // Leaves time for a second request or outcome to turn up, which the counts below would then
    // catch.
    Settle(200);
    // On the line: address 1, function 65, the length, the HART frame, the CRC.
    ASSERT_EQ(Peer->Requests().size(), 1);
    EXPECT_EQ(Peer->Requests()[0], WithReferenceCRC(QByteArray("\x01\x41", 2) + char(hart.size()) + hart));
    ASSERT_EQ(Rec.Answers.size(), 1);
    THART_FRAMERROR error = hferr_NOFRAME;
    const THARTFrame reply = ParseReply(Rec.Answers[0], &error);
    EXPECT_EQ(error, hferr_NONE);
    EXPECT_EQ(reply.Command, 0);
    EXPECT_EQ(Rec.Outcomes(), 1);
    EXPECT_EQ(Sim.RequestCount(Device, 0), 1);
}

TEST_F(GatewayTransport, GatewayFailuresGiveTheirOutcomes)
{
    struct Case { const char *name; int exception; bool corrupt; int address; QString error; QString line; };
    const Case cases[] = {
        {"HART silence at the gateway", 6, false, 1, "error No answer!",
         "ERR MBUS-frame received error! -> Error code: 6 ErrorMsg: Error during HART communication"},
        {"bad start", 2, false, 1, "error MBUS-frame received error!",
         "ERR MBUS-frame received error! -> Error code: 2 ErrorMsg: Wrong \"Start\" value"},
        {"damaged reply", 0, true, 1, "error No answer!", "SYS Error - not successfull processing received MBUS-frame..."},
        {"another gateway", 0, false, 2, "error No answer!", "SYS Error - not successfull processing received MBUS-frame..."},
    };
    // All three settings of the peer are written in each round, so nothing carries over from the
    // case before. Exception 6 ends as "No answer!", like a silent device, whereas exception 2 is
    // reported as a frame error. A reply with a damaged CRC or from address 2 is dropped, because
    // the engine asked address 1, and the exchange ends without an answer.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rec.Clear();
        Peer->ExceptionCode = c.exception;
        Peer->CorruptCRC = c.corrupt;
        Peer->Address = c.address;
        ASSERT_TRUE(E().Send(BuildHARTFrame(ShortRequest(0, 0))));
        ASSERT_TRUE(WaitOutcomes(1));
        Settle(100);
        // The filter keeps each event containing "error", so comparing with a one-entry list also
        // rules out a second report.
        EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{c.error});
        EXPECT_EQ(Rec.Outcomes(), 1);
        EXPECT_TRUE(Rec.HasLine(c.line)) << Rec.Lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(GatewayTransport, ASilentGatewayIsRetriedByItsOwnLimit)
{
    Peer->Silent = true;
    E().PLModbusSettings()->SetTimeOutTimeInMiliSec(100);
    // Two retries after the first request make three on the line, but still a single "No answer!"
    // for the caller. The limit is taken from the gateway settings, not from the engine's own
    // SetMaxRetryCount.
    E().PLModbusSettings()->SetMaxRetryCount(2);
    ASSERT_TRUE(E().Send(BuildHARTFrame(ShortRequest(0, 0))));
    ASSERT_TRUE(WaitOutcomes(1));
    EXPECT_EQ(Rec.Events.filter(QStringLiteral("error")), QStringList{"error No answer!"});
    EXPECT_EQ(Rec.CountLines(QStringLiteral("RETRY MBUS-OutFrame: 01 41 ")), 2);
    EXPECT_EQ(Peer->Requests().size(), 3);
}
